#include "Windows.h"
#include "BWJW_U.h"

#include "DialogBoxes.h"
#include "Dialogs.h"
#include "FBJOURNL.h"
#include "FBKNN_F.h"
#include "FBKNN_F_dialog.h"

#include "OBJ_F.h"
#include "dlgRunInfo.h"

#include <QLabel>
#include <QPushButton>
#include "ADR_U.h"
#include "dlgAdrLstADB.h"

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

QString Name(Target target)
{
    switch (target) {
    case Target::QVTEXT: return QStringLiteral("QVTEXT");
    case Target::QVTBLED: return QStringLiteral("QVTBLED");
    case Target::FBSTAMM: return QStringLiteral("FBSTAMM");
    case Target::ADRBOOK: return QStringLiteral("ADRBOOK");
    case Target::CLEARING: return QStringLiteral("CLEARING");
    case Target::TERMZAHL: return QStringLiteral("TERMZAHL");
    case Target::FBJOURNL: return QStringLiteral("FBJOURNL");
    case Target::FBKONTO: return QStringLiteral("FBKONTO");
    case Target::FBABRBTR: return QStringLiteral("FBABRBTR");
    case Target::TERMIN: return QStringLiteral("TERMIN");
    case Target::SWPARM: return QStringLiteral("SWPARM");
    case Target::dlgMdtChg: return QStringLiteral("dlgMdtChg");
    case Target::dlgDataLW: return QStringLiteral("dlgDataLW");
    case Target::dlgDrParm: return QStringLiteral("dlgDrParm");
    case Target::dlgAdrZe: return QStringLiteral("dlgAdrZe");
    case Target::dlgAdrRe: return QStringLiteral("dlgAdrRe");
    case Target::dlgAdrVrr: return QStringLiteral("dlgAdrVrr");
    case Target::ADRKTO: return QStringLiteral("ADRKTO");
    case Target::ADRFRD: return QStringLiteral("ADRFRD");
    case Target::ADRVBL: return QStringLiteral("ADRVBL");
    case Target::IMPORT: return QStringLiteral("IMPORT");
    case Target::dlgFbSld: return QStringLiteral("dlgFbSld");
    case Target::dlgFBParm: return QStringLiteral("dlgFBParm");
    case Target::dlgFbKnn: return QStringLiteral("dlgFbKnn");
    case Target::dlgDrCopy: return QStringLiteral("dlgDrCopy");
    case Target::ADRABR: return QStringLiteral("ADRABR");
    case Target::dlgDSort: return QStringLiteral("dlgDSort");
    case Target::ADRRB: return QStringLiteral("ADRRB");
    case Target::dlgParmFrd: return QStringLiteral("dlgParmFrd");
    }
    return QString();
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
    // The year-change runs show their steps in the progress window, without its button.
    BWJW_U::RunInfo = [](int action, const QString& text) {
        if (action == 0) {
            dlgRunInfo::unload();
            return;
        }
        dlgRunInfo* info = dlgRunInfo::instance();
        if (action == 1) {
            info->setWindowTitle(text);
            info->cmdKeys->setVisible(false);
            info->show();
        } else {
            info->lblInfo->setText(text);
        }
        info->Refresh();
    };
    // Several addresses found by a search: the user picks one in the pick list.
    ADR_U::AdrLstShow = dlgAdrLstADB::Show;
    // The journal's prepayment keys and unit numbers read the rental object.
    FBJOURNL::ObjRead() = [](int mdt) {
        FBJOURNL::RentalObject obj;
        obj.exists = OBJ_F::ObjPrepayments(mdt, obj.hkv, obj.bkv);
        return obj;
    };
    FillShell();
    FillFibu();
    FillPayments();
    FillDocuments();
    FillAddresses();
    FillReceipts();
}

} // namespace Windows
