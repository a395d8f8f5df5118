// The journal's command dispatcher with the hand-overs to the other windows of the
// books, and its message table.
#include "FBJOURNL.h"
#include "FBJOURNL_open.h"

#include "Dialogs.h"
#include "Windows.h"
#include "ADR_F.h"
#include "CMNDLG_dialogs.h"
#include "FBKNN_F.h"
#include "FBKNN_F_dialog.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "RBX_F.h"
#include "dlgCmnDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace FIBU_F;
using FIBU_U::FbJahr;
using FIBU_U::FbMonat;

std::map<Windows::Target, FBJOURNL::Opener>& FBJOURNL::Targets()
{
    static std::map<Windows::Target, Opener> targets = JournalOpeners();
    return targets;
}

std::map<FBJOURNL::Routine, FBJOURNL::Opener>& FBJOURNL::Routines()
{
    static std::map<Routine, Opener> routines = JournalRoutines();
    return routines;
}

// ---- message table ---------------------------------------------------------------------------

void FBJOURNL::MsgShow(int code, const QString& text, const QString& about)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString del = QStringLiteral("Soll die Buchung Nr. ") + text + QStringLiteral(" wirklich gelöscht werden?");
    QString title, msg;
    bool question = false;
    switch (code) {
    case 3:
        title = QStringLiteral("Fehler Buchungsdatum");
        msg = QStringLiteral("Das Buchungsdatum liegt nicht im Buchungsmonat!");
        break;
    case 4:
        title = QStringLiteral("Fehler Buchungskonten");
        msg = QStringLiteral("Per-Konto und An-Konto dürfen nicht gleich sein!");
        break;
    case 5:
        title = QStringLiteral("Fehler Buchungskonten");
        msg = QStringLiteral("Es muß ein gültiges Konto angegeben werden!");
        break;
    case 6:
        title = QStringLiteral("Belegerstellung");
        msg = QStringLiteral("Das Journal hat keine weiteren freien Einträge!");
        break;
    case 7:
        title = QStringLiteral("Fehler Unterkonto");
        msg = QStringLiteral("Der ausgewählte Unterkonto-Typ ist hier nicht gültig!");
        break;
    case 10:
        title = QStringLiteral("Löschen Grundbuchung");
        msg = del + crlf + crlf + QStringLiteral("- Automatische Löschung des zugehörenden Belegs -");
        // The receipt or payment that goes with the entry, by its number.
        if (!about.isEmpty()) msg += crlf + about;
        question = true;
        break;
    case 11:
        title = QStringLiteral("Löschen Grundbuchung");
        msg = del;
        question = true;
        break;
    case 12:
        title = QStringLiteral("Ändern Grundbuchung");
        msg = QStringLiteral("Buchungen der Personenbuchhaltung können nicht geändert werden! - Löschen Sie die "
                             "Buchung und legen Sie eine neue an. (Beachten Sie die Querverbindungen zum Belegbuch!)");
        break;
    case 13:
        title = QStringLiteral("Löschen Grundbuchung");
        msg = del + crlf + crlf
              + QStringLiteral("Buchungen der Personenbuchhaltung müssen eventuell auch im Belegbuch (Rechnungsbuch) "
                               "gelöscht werden! - Beachten Sie die Querverbindungen zum Belegbuch!");
        question = true;
        break;
    case 21:
        title = QStringLiteral("Kein Kontenplan");
        msg = QStringLiteral("Der Programmteil kann nur mit") + ChrCr + QStringLiteral("gültigem Kontenplan benutzt werden!")
              + ChrCr + QStringLiteral("Wählen Sie ein anderes Jahr oder") + ChrCr
              + QStringLiteral("einen anderen Mandanten.");
        break;
    default:
        break;
    }
    const int style = question ? rt::YesNo | rt::Question | rt::DefaultButton2 : rt::OkOnly | rt::Exclamation;
    switch (rt::MsgBox(msg, style, title)) {
    case rt::Answer::Yes: RetKey = QStringLiteral("J"); break;
    case rt::Answer::No: RetKey = QStringLiteral("N"); break;
    case rt::Answer::Cancel: RetKey = ChrEsc; break;
    default: RetKey = ChrCr; break;
    }
}

void FBJOURNL::AcctPairCheck(int per, int an, int& err)
{
    err = (per == an && per != 0) ? 1 : 0;
}

// ---- helpers of the hand-overs ----------------------------------------------------------------

// True when the window is built into this program; otherwise the user is told so.
bool FBJOURNL::target(Windows::Target t)
{
    if ((Targets().count(t) && Targets()[t]) || Windows::Has(t)) return true;
    Windows::NotAvailable(Windows::Name(t));
    ListFocus();
    return false;
}

// Opens a window: the journal's own opener, else the registry's with the journal as caller.
void FBJOURNL::handOver(Windows::Target t)
{
    if (Targets().count(t) && Targets()[t]) {
        Targets()[t](*this);
        return;
    }
    QWidget* const caller = CallerForm;
    CallerForm = this;
    Windows::Open(t, Windows::Name(t));
    if (CallerForm == this) CallerForm = caller;
}

// The person of the current entry: its group and number go into the address-book
// header; false for an entry without a person or with a rental unit.
bool FBJOURNL::personOfEntry()
{
    QString letter, code;
    const FIBU_F::JrnRecord& e = JrnEntry[2];
    if (FIBU_U::SubAcctText(e.UTyp, e.UIdx, letter, code) < 1) return false;
    ADR_F::AdrHead.AktRec = e.UIdx;
    return true;
}

QString FBJOURNL::firstOfMonth() const
{
    const int m = FbMonat < 1 ? 1 : (FbMonat > 12 ? 12 : FbMonat);
    return QV_STD::DateText(FbJahr, m, 1);
}

void FBJOURNL::modalHandOver(const QString& word, Windows::Target t)
{
    setState(JState::Modal, word);
    CallerForm = this;
    handOver(t);
    CallerForm = MainForm;
    update();
    JrnShow();
}

void FBJOURNL::modelessHandOver(JState state, Windows::Target t)
{
    ButtonsOff();
    QApplication::processEvents();
    KeepEntry = JrnHead.Akt;
    JrnSave();
    lockRelease();
    setState(state);
    CallerForm = this;
    handOver(t);
}

// ---- the dispatcher ----------------------------------------------------------------------------

bool FBJOURNL::chartGate(int group, int item)
{
    if (KplHead.Anz > 0) return true;
    if (group == 1 && (item == 0 || item >= 5)) return true;
    MsgShow(21, QString());
    return false;
}

void FBJOURNL::CmdExec(int group, int item)
{
    const Command running(this);
    if (!chartGate(group, item)) return;
    switch (group) {
    case 1: cmdJournal(item); return;
    case 2: cmdEdit(item); return;
    case 3: cmdPrint(item); return;
    case 4: cmdPersonBooks(item); return;
    case 5: cmdExtra(item); return;
    default: cmdHelp(item); return;
    }
}

// "&Journal": month, chart, balances, account sheet, parameters, client company, booking
// keys; every item past the menu's closes the window.
void FBJOURNL::cmdJournal(int item)
{
    switch (item) {
    case 0:
        cmdKeys[1]->setFocus();
        JrnSave();
        MonthChoose("monat");
        return;
    case 1:
        // The balances go with the chart: saving the chart alone would clear its
        // changed flag and leave the month's movement unsaved.
        BalSave();
        FBKNN_F::KplDialog(QStringLiteral("Kontenplanhilfe"), 1, MDT_F::MdtNr, FbJahr);
        ListRefresh();
        return;
    case 2:
        if (target(Windows::Target::dlgFbSld)) {
            // The table shows the balances as the files hold them now.
            monthRead();
            handOver(Windows::Target::dlgFbSld);
            ListFocus();
        }
        return;
    case 3:
        if (!target(Windows::Target::FBKONTO)) return;
        ButtonsOff();
        KeepEntry = JrnHead.Akt;
        Hand.KtbKonto = KplHead.PosKey;
        JrnSave();
        Hand.KtbTitel = QStringLiteral("Kontenblatt/Journal");
        Hand.KtbJahr = FbJahr;
        Hand.KtbVonMonat = Hand.KtbBisMonat = FbMonat;
        Hand.SubCall = 1;
        modalHandOver(QStringLiteral("KTB"), Windows::Target::FBKONTO);
        return;
    case 4:   // separator
        return;
    case 5:
        if (!target(Windows::Target::dlgFBParm)) return;
        handOver(Windows::Target::dlgFBParm);
        VatTextsBuild();
        ListRefresh();
        QApplication::processEvents();
        return;
    case 6:
        if (!target(Windows::Target::dlgMdtChg)) return;
        cmdKeys[1]->setFocus();
        JrnSave();
        picWindow[1]->hide();
        vscListe->hide();
        flxgLst->hide();
        flxgSum->hide();
        handOver(Windows::Target::dlgMdtChg);
        QApplication::processEvents();
        WinFormDef();
        QApplication::processEvents();
        MonthChoose("monat");
        return;
    case 7:
        if (!target(Windows::Target::dlgFbKnn)) return;
        JrnSave();
        Hand.KnnTitel = QStringLiteral("Fibukenner");
        Hand.KnnKey = QStringLiteral("FBK");
        handOver(Windows::Target::dlgFbKnn);
        QApplication::processEvents();
        JrnShow();
        ListRefresh();
        return;
    default:
        close();
        return;
    }
}

// "&Bearbeiten": the entry commands, sorting, reorganisation, search and copying the page.
void FBJOURNL::cmdEdit(int item)
{
    switch (item) {
    case 0: EntryChange(); return;
    case 1: EntryNew(); return;
    case 2: EntryDeleteAsk(); return;
    case 3: EntryInsert(); return;
    case 5: JrnSortDate(); return;
    case 6:
        if (rt::MsgBox(QStringLiteral("Soll die Reorganisation des Journals gestartet werden?"),
                       rt::OkCancel | rt::Question, QStringLiteral("Reorganisation Journal")) == rt::Answer::Ok) {
            JrnSave();
            // A damaged file of the year stops the run; it was reported on its own.
            if (JrnReorg())
                rt::MsgBox(QStringLiteral("Die Reorganisation des Journals wurde durchgeführt!"),
                           rt::OkCancel | rt::Information, QStringLiteral("Reorganisation Journal"));
            JrnShow();
        }
        ListFocus();
        return;
    case 7:
        JrnSearch();
        ListFocus();
        return;
    case 8:
        flxgLst->copyToClipboard();
        return;
    default:
        return;
    }
}

// "&Druck": the journal or the account balances, after the copies were chosen.
void FBJOURNL::cmdPrint(int item)
{
    if (item != 0 && item != 1) return;
    const Routine what = item == 0 ? Routine::PrintDataJournal : Routine::PrintDataSld;
    if (!target(Windows::Target::dlgDrCopy) || !Routines()[what]) return;
    Hand.PrnInfo = item == 0 ? QStringLiteral("Journal") : QStringLiteral("Kontensalden");
    RetKey.clear();
    handOver(Windows::Target::dlgDrCopy);
    // Printed as the files hold the month now.
    if (RetKey == ChrCr) monthRead();
    if (RetKey == ChrCr) Routines()[what](*this);
    ListFocus();
}

// The buttons of the receipt and person books: receipt book, settlements, person account,
// receivables, liabilities, payment, address information. The receipt-book group was set
// by the button.
void FBJOURNL::cmdPersonBooks(int item)
{
    using T = Windows::Target;
    static const T names[] = {T::dlgAdrRe, T::dlgAdrVrr, T::ADRKTO, T::ADRFRD, T::ADRVBL, T::dlgAdrZe, T::ADRBOOK};
    if (item < 0 || item > 6) return;
    const T name = names[item];
    // Person commands on an entry without a person only give the list the focus.
    if ((item == 1 || item == 2 || item == 6) && !personOfEntry()) {
        ListFocus();
        return;
    }
    if (!target(name)) return;
    const FIBU_F::JrnRecord& e = JrnEntry[2];
    const QString entryDate = e.Datum.isNull() ? firstOfMonth() : QV_STD::PackedToText(e.Datum);
    switch (item) {
    case 0:
        ButtonsOff();
        KeepEntry = 0;
        JrnSave();
        Hand.RbDatum = entryDate;
        Hand.RbMonat = FbMonat;
        Hand.RbJahr = FbJahr;
        RBX_F::RbFile("init", 0, 0, 0);
        modalHandOver(RBX_F::RbHead.Gruppe.str(), name);
        return;
    case 1:
        ButtonsOff();
        KeepEntry = JrnHead.Akt;
        JrnSave();
        Hand.RbDatum = entryDate;
        Hand.RbMonat = FbMonat;
        Hand.RbJahr = FbJahr;
        RBX_F::RbHead.Gruppe = ADR_F::AdrHead.Grp.str();
        modalHandOver(ADR_F::AdrHead.Grp.str(), name);
        return;
    case 2:
        KeepEntry = JrnHead.Akt;
        JrnSave();
        ButtonsOff();
        Hand.SubCall = 1;
        Hand.AdrTyp = ADR_F::AdrHead.Grp.str();
        ADR_F::AdrFile("get", 0);
        Hand.AdrCode = txtData[7]->text().trimmed();
        modalHandOver(QStringLiteral("ADRK"), name);
        return;
    case 3:
        Hand.AdrTyp = RBX_F::RbHead.Gruppe.str();
        Hand.SubCall = 1;
        modelessHandOver(JState::Receivables, name);
        return;
    case 4:
        Hand.SubCall = 1;
        modelessHandOver(JState::Liabilities, name);
        return;
    case 5: {
        ButtonsOff();
        KeepEntry = 0;
        // The payment belongs to the entry at hand: its person's group (else the
        // group the button chose) and its date (else the first day of the month).
        if (personOfEntry()) RBX_F::RbHead.Gruppe = ADR_F::AdrHead.Grp.str();
        Hand.RbDatum = entryDate;
        Hand.ZbDatum = e.Datum.isNull() ? QV_STD::DateToPackedDate(firstOfMonth()) : e.Datum;
        if (Hand.ZbKto.trimmed().isEmpty()) Hand.ZbKto = QStringLiteral("BANK");
        Hand.RbMonat = FbMonat;
        Hand.RbJahr = FbJahr;
        JrnSave();
        RBX_F::ZbFile("init", 0, 0, 0);
        Hand.RbArg = 0;
        Hand.ZbBetrag = 0;
        RetKey.clear();
        setState(JState::Modal, RBX_F::RbHead.Gruppe.str());
        CallerForm = this;
        handOver(name);   // books the payment (and its receipt book header) when the user confirms
        CallerForm = MainForm;
        if (RetKey != ChrCr) Hand.ZbBetrag = 0;
        update();
        JrnShow();
        return;
    }
    case 6:
        Hand.SubCall = 2;
        modelessHandOver(JState::AddressBook, name);
        return;
    }
}

// "E&xtra": the exports of the month, the imports, and the address books by group.
void FBJOURNL::cmdExtra(int item)
{
    switch (item) {
    case 0:
    case 1:
    case 2:
        exportRun(item);
        ListFocus();
        return;
    case 4:
    case 5:
        if (!target(Windows::Target::IMPORT)) return;
        ButtonsOff();
        KeepEntry = 0;
        JrnSave();
        WinFormStatus(item == 4 ? QStringLiteral("Import Daten") : QStringLiteral("Import Bankumsätze"));
        Hand.ImpFile = item == 4 ? QStringLiteral("*.tsv") : QStringLiteral("*.csv");
        Hand.ImportTyp = item == 4 ? QStringLiteral("JRN") : QStringLiteral("BUF");
        modalHandOver(QStringLiteral("IMPORT"), Windows::Target::IMPORT);
        return;
    case 7: case 8: case 9: case 10: case 11: {
        if (!target(Windows::Target::ADRBOOK)) return;
        static const char* groups[] = {"KRD", "DBT", "MTR", "EGT", "VSA"};
        ADR_F::AdrHead.Grp = QString::fromLatin1(groups[item - 7]);
        Hand.SubCall = 1;
        modelessHandOver(JState::AddressBook, Windows::Target::ADRBOOK);
        return;
    }
    default:
        return;
    }
}

// "&Hilfe": the program information and the help pages.
void FBJOURNL::cmdHelp(int item)
{
    if (item == 1) {
        CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), 62000);
    } else if (item == 0) {
        QV_Sys::ProgInfo(QStringLiteral("FBJOURNL"));
    }
}

void FBJOURNL::exportRun(int item)
{
    static const Routine names[] = {Routine::ExportQv, Routine::ExportDatev, Routine::ExportUni};
    const Routine routine = names[item];
    if (!Routines()[routine]) return;
    Hand.ExpFile = QStringLiteral("BUCHDAT") + QV_STD::NumZero(3, MDT_F::Mdt.Nr) + QV_STD::NumZero(4, FbJahr + 1900)
                   + QV_STD::NumZero(2, FbMonat) + (item == 1 ? QStringLiteral(".csv") : QStringLiteral(".tsv"));
    Hand.ExpDir = QV_FIL::PathSlash(QV_Sys::DataPath);
    if (CMNDLG::ExportDlg(Hand.ExpFile, Hand.ExpDir) > 0) {
        rt::HourGlass wait;
        Hand.ExpDir = QV_FIL::PathSlash(Hand.ExpDir);
        Routines()[routine](*this);
    }
}
