// The receivables window's command dispatcher, its buttons and letter keys, and the
// hand-overs to the windows it opens.
#include "ADRFRD.h"

#include "ADR_F.h"
#include "CMNDLG.h"
#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "Globals.h"
#include "Grid.h"
#include "OfpWindow.h"
#include "PrnGlobals.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "RBX_F.h"
#include "RBX_U.h"
#include "Windows.h"
#include "dlgDrCopy.h"

#include <QApplication>
#include <QPushButton>

namespace {

void doEvents() { QApplication::processEvents(); }

} // namespace

void ADRFRD::notAvailable(const QString& caption)
{
    QString name = caption;
    name.remove('&');
    while (name.endsWith('.')) name.chop(1);
    Windows::NotAvailable(name.trimmed());
    ListFocus();
}

const OfpForm::Traits& ADRFRD::traits() const
{
    static const Traits t{
        "ADRFRD",
        {{'P', 1, 0}, {'K', 9, 0}, {' ', 2, 0}, {'V', 2, 1}, {'R', 2, 2}, {'Z', 2, 4}, {'B', 2, 5}, {'D', 3, 0},
         {'M', 3, 2}, {'O', 1, 1}, {'L', 3, 4}},
        {{3, 9, 0}, {9, 1, 0}, {10, 9, 4}},
        true,
    };
    return t;
}

// ---- "&Forderungen" ---------------------------------------------------------------------------

void ADRFRD::cmdParameters()
{
    // The parameter dialog works on this window's variables and stores them itself.
    if (!Windows::Has(Windows::Target::dlgParmFrd)) {
        notAvailable(mnuSub1->caption(0));
        return;
    }
    parameterDialog(Windows::Target::dlgParmFrd, [this] { Parms(QStringLiteral("load")); });
}

// ---- "&Bearbeiten" ----------------------------------------------------------------------------

void ADRFRD::cmdEdit(int item)
{
    if (cmdStatus(item)) return;
    switch (item) {
    case 5:
        if (ListModus == 1) {
            // From the account list this only goes back, with the marks taken over.
            cmdJump(0);
        } else {
            cmdBookPayments();
        }
        ListModus = 0;
        FormArrange();
        ImportReset();
        // Captions and enabling follow the open-item list, whatever state it came from.
        StateSet();
        ListFocus();
        return;
    case 7: (ListModus == 0 ? flxgLst : flxgLstV)->copyToClipboard(); return;
    case 8:
    case 9:
    case 10: cmdJump(item - 7); return;
    default: return;
    }
}

// ---- "&Druck/Zahlungsverkehr" -----------------------------------------------------------------

void ADRFRD::cmdPrint(int item)
{
    if (ListModus == 1) OfpMarkByVrr();
    switch (item) {
    case 0:
    case 1:
    case 2: cmdPrintList(item); return;
    case 4:
    case 5: cmdPaymentOrders(item); return;
    case 7:
        SubCall = 1;
        Windows::Open(Windows::Target::CLEARING, QStringLiteral("Clearing Datei DTA erstellen"));
        return;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14: cmdTemplate(item); return;
    default: return;
    }
}

// The lists and the dunning letters: of the open items, or of the settlement accounts
// while their list is shown. The bank import shows the open items, so it prints those.
void ADRFRD::cmdPrintList(int item)
{
    struct Print {
        const char* info;
        int mode;
    };
    static const Print open[] = {{"Ausdruck Belegliste", 0}, {"Ausdruck Mahnliste", 1}, {"Ausdruck Mahnungen", 2}};
    static const Print accounts[] = {
        {"Ausdruck Kontenliste VRR", 10}, {"Ausdruck Mahnliste VRR", 11}, {"Ausdruck Mahnungen VRR", 12}};
    const Print& p = ListModus == 1 ? accounts[item] : open[item];
    CallerForm = this;
    if (!dlgDrCopy::Ask(this, QStringLiteral("Drucken"), QString::fromUtf8(p.info), ::PrnCopies)) return;
    const int r = PrintMahnungen(p.mode);
    if (p.mode != 2 && p.mode != 12) return;
    // The parameters keep the date of the last dunning run.
    if (r == 0) Parms(QStringLiteral("save"));
    ListOfp();
    if (p.mode == 12) {
        ListVrr();
        StateSet();
        ListFocus();
    }
    ParmShow();
}

// Debits (item 4) and credit transfers (item 5): printed slips, or clearing records
// after which the clearing file may be written at once.
void ADRFRD::cmdPaymentOrders(int item)
{
    const bool debits = item == 4;
    if (AbsIdx <= 0) {
        rt::MsgBox(debits ? QStringLiteral("Es wurde keine Empfängerbank eingetragen!")
                          : QStringLiteral("Es wurde keine Absenderbank eingetragen!"),
                   rt::OkOnly | rt::Critical, debits ? QStringLiteral("Druck") : QStringLiteral("Zahlungsverkehr"));
        return;
    }
    if (ClgFlag > 0) {
        if (rt::MsgBox(debits ? QStringLiteral("Lastschrift-Clearing durchführen?")
                              : QStringLiteral("Gutschriften-Clearing durchführen?"),
                       rt::OkCancel | rt::Question, debits ? QStringLiteral("Lastschriften") : QStringLiteral("Gutschriften"))
            != rt::Answer::Ok)
            return;
    } else {
        CallerForm = this;
        if (!dlgDrCopy::Ask(this, QStringLiteral("Drucken"),
                            debits ? QStringLiteral("Ausdruck Lastschriften")
                                   : QStringLiteral("Ausdruck Zahlungsanweisungen Gutschriften"),
                            ::PrnCopies))
            return;
    }
    const int r = PrintMahnungen(debits ? 3 : 4);
    if (r == 0) Parms(QStringLiteral("save"));
    ListOfp();
    ParmShow();
    if (ClgFlag >= 1
        && rt::MsgBox(QStringLiteral("Soll die Clearingdatei erstellt werden?"), rt::OkCancel | rt::Question,
                      QV_Sys::ProductName())
               == rt::Answer::Ok)
        cmdPrint(7);
}

// The letter and slip templates in the document editor; a changed name is kept.
void ADRFRD::cmdTemplate(int item)
{
    QString* name = item <= 11 ? &MahnText[size_t(item - 8)] : item == 12 ? &LsForm : item == 13 ? &UeForm : &SammlerForm;
    doEvents();
    QString folder = DocuPfad;
    int help = HelpContextId;
    if (CMNDLG::DocOpenDlg(folder, *name, QString(), help) != 0) Parms(QStringLiteral("save"));
}

// ---- jumps into other windows -----------------------------------------------------------------

void ADRFRD::cmdJump(int item)
{
    switch (item) {
    case 0:
        if (ListModus == 0) {
            ListModus = 1;
        } else if (ListModus == 1) {
            ListModus = 0;
            OfpMarkByVrr();
        }
        FormArrange();
        StateSet();
        ListFocus();
        return;
    case 1:
    case 2:
    case 3: cmdPerson(item); return;
    case 4:
        ListModus = 0;
        FormArrange();
        doEvents();
        receiptDate(OfpJahr);
        // Shown again, the window takes the client and the evaluation afresh.
        openReceiptBook(AdrTyp, NeuLaden);
        return;
    default: return;
    }
}

// The person account (1), the settlements (2) and the address information (3) of the
// person in the current row of the list shown.
void ADRFRD::cmdPerson(int item)
{
    const bool accounts = ListModus == 1;
    const int count = accounts ? VrrAnzahl : OfpAnzahl;
    const int row = accounts ? flxgLstV->row() : flxgLst->row();
    const bool any = count >= 1 && row >= 1 && row <= count;
    ListModus = 0;
    FormArrange();
    doEvents();

    if (item == 1) {
        QString address;
        if (any) address = accounts ? "+" + VrrLst[size_t(row)].Text.trimmed() : flxgLst->text(row, 4).trimmed();
        openPersonAccount(AdrTyp, address);
        StateSet();
        ListFocus();
        return;
    }

    receiptDate(OfpJahr);
    RBX_F::RbHead.Gruppe = AdrTyp;
    int person = 0;
    if (any) {
        if (accounts) {
            person = VrrLst[size_t(row)].AdrIdx;
        } else {
            OfpRow(QStringLiteral("get"), row);
            person = RBX_F::Rb.AdrIdx;
        }
    }
    // Nobody to open: the window shows the open-item list it switched to.
    openForPerson(AdrTyp, person, item == 3);
}
