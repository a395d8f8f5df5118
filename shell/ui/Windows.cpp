/*
 * Keeps a table from window targets to the functions that open them, and connects the data tier to
 * its dialogs. Register() enters an opener; Open() checks the row through Has(), runs the opener
 * and passes its text back, or ends in NotAvailable() when the row is missing or empty. Install()
 * sets the hooks first and then lets the folders enter their rows, so it has to run before a
 * window is opened by target. The table is shared by all these functions and used without a lock,
 * so calls belong on one thread.
 */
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
    // Built on the first call, so a registration works however early it comes.
    static std::map<Target, Opener> r;
    return r;
}

} // namespace

Opener Register(Target target, Opener opener)
{
    // For a target without a row this creates an empty one, so prev is then an empty function.
    // Registering prev again restores the earlier state, as Has() counts an empty opener as none.
    Opener prev = rows()[target];
    rows()[target] = std::move(opener);
    return prev;
}

bool Has(Target target)
{
    // Searches with find(), since the index operator would add an empty row for each target merely
    // asked about.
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
    // Written only after the opener has returned; when the target is not available, *result keeps
    // its old value.
    if (result) *result = r;
    return true;
}

QString Name(Target target)
{
    // Without a default branch, a compiler that warns about unhandled enumerators can point out a
    // new Target that lacks a name here.
    switch (target) {
    case Target::QVTEXT: return QStringLiteral("Dokumente bearbeiten");
    case Target::QVTBLED: return QStringLiteral("Tabellen bearbeiten");
    case Target::FBSTAMM: return QStringLiteral("Mandantenstamm");
    case Target::ADRBOOK: return QStringLiteral("Adressbuch");
    case Target::CLEARING: return QStringLiteral("Clearing");
    case Target::TERMZAHL: return QStringLiteral("Zahlungstermine");
    case Target::FBJOURNL: return QStringLiteral("Journal, Buchungszentrum");
    case Target::FBKONTO: return QString::fromUtf8("Kontenblätter");
    case Target::FBABRBTR: return QStringLiteral("Betriebsabrechnung");
    case Target::TERMIN: return QStringLiteral("Terminverwaltung");
    case Target::SWPARM: return QStringLiteral("Softwareparameter");
    case Target::dlgMdtChg: return QStringLiteral("Mandantenwahl");
    case Target::dlgDataLW: return QStringLiteral("Datenverzeichnis");
    case Target::dlgDrParm: return QStringLiteral("Druckparameter");
    case Target::dlgAdrZe: return QStringLiteral("Zahlungsbeleg");
    case Target::dlgAdrRe: return QStringLiteral("Einnahmebeleg");
    case Target::dlgAdrVrr: return QStringLiteral("Verrechnungskonto");
    case Target::ADRKTO: return QStringLiteral("Personenkonto");
    case Target::ADRFRD: return QStringLiteral("Forderungen");
    case Target::ADRVBL: return QStringLiteral("Verbindlichkeiten");
    case Target::IMPORT: return QString::fromUtf8("Bankumsätze");
    case Target::dlgFbSld: return QStringLiteral("Kontensalden");
    case Target::dlgFBParm: return QStringLiteral("Einstellungen Fibu");
    case Target::dlgFbKnn: return QStringLiteral("Kennerliste");
    case Target::dlgDrCopy: return QStringLiteral("Druck");
    case Target::ADRABR: return QStringLiteral("Abrechnung");
    case Target::dlgDSort: return QStringLiteral("Reorganisation");
    case Target::ADRRB: return QStringLiteral("Belegbuch");
    case Target::dlgParmFrd: return QStringLiteral("Parameter Forderungen");
    case Target::dlgParmVbl: return QStringLiteral("Parameter Verbindlichkeiten");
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
        // Action 0 is handled before instance() is called, which would otherwise create a window
        // just to delete it.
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
            // Any action but 0 and 1 is a step text. It does not show the window, so a run has to
            // send action 1 first.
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
    // A later registration replaces an earlier one, so a test that wants its own opener enters it
    // after Install().
    FillShell();
    FillFibu();
    FillPayments();
    FillDocuments();
    FillAddresses();
    FillReceipts();
    FillExchange();
    FillOpenitems();
}

} // namespace Windows
