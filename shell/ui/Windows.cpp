#include "Windows.h"

#include "DialogBoxes.h"
#include "Dialogs.h"
#include "FBKNN_F.h"
#include "FBKNN_F_dialog.h"

#include <map>

namespace Windows {
namespace {

std::map<Target, Opener>& rows()
{
    static std::map<Target, Opener> r;
    return r;
}

} // namespace

Opener Register(Target target, Opener opener)
{
    Opener prev = rows()[target];
    rows()[target] = std::move(opener);
    return prev;
}

bool Has(Target target)
{
    const auto it = rows().find(target);
    return it != rows().end() && it->second;
}

bool Open(Target target, const QString& title, const QString& parameter, QString* result)
{
    if (!Has(target)) {
        NotAvailable(title);
        return false;
    }
    // A copy: the opener may replace its own row while it runs.
    const Opener open = rows()[target];
    const QString r = open(parameter);
    if (result) *result = r;
    return true;
}

void NotAvailable(const QString& name)
{
    rt::MsgBox(QString::fromUtf8("Die Funktion \"") + name + QString::fromUtf8("\" ist in dieser Version noch nicht verfügbar."),
               rt::OkOnly | rt::Information, QString::fromUtf8("Funktion nicht verfügbar"));
}

void Install()
{
    static bool done = false;
    if (done) return;
    done = true;
    rt::installWindowHooks();
    FBKNN_F::KplChooser = FBKNN_F::KplDialog;
    FillShell();
    FillFibu();
    FillDocuments();
}

} // namespace Windows
