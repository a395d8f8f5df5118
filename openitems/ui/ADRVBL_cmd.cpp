// The payables window's command dispatcher, its buttons and letter keys, and the
// hand-overs to the windows it opens.
#include "ADRVBL.h"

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
#include "RBX_F.h"
#include "RBX_U.h"
#include "Windows.h"
#include "dlgDrCopy.h"

#include <QApplication>
#include <QPushButton>

namespace {

// Turns a command group and index into an action on the supplier list. Letters are mapped through
// traits, and cmdParameters, cmdEdit, cmdPrint or cmdJump carries the command out; cmdEdit passes
// its last entries on to cmdJump, and cmdPrint goes through MenuCmd for the clearing file. Jumps
// and payment booking leave the import state by clearing ImpModus and laying the form out again.
// Opened windows find their context in shared variables such as CallerForm and SubCall, which are
// therefore set before the opening call.
void doEvents() { QApplication::processEvents(); }

} // namespace

// Each letter carries a group and an index: {'B', 2, 5} leads to case 5 of cmdEdit and {'C', 3, 4}
// to case 4 of cmdPrint. The blank and 'M' share one command.
const OfpForm::Traits& ADRVBL::traits() const
{
    static const Traits t{
        "ADRVBL",
        {{'P', 1, 0}, {' ', 2, 0}, {'M', 2, 0}, {'V', 2, 1}, {'R', 2, 2}, {'Z', 2, 4}, {'B', 2, 5}, {'D', 3, 0},
         {'C', 3, 4}, {'O', 1, 1}},
        {{3, 1, 0}, {9, 9, 4}},
        false,
    };
    return t;
}

// ---- "&Verbindlichkeiten" ---------------------------------------------------------------------

void ADRVBL::cmdParameters()
{
    // The dialog works on this window's variables; whatever its outcome, they are
    // stored and the list evaluated anew.
    parameterDialog(Windows::Target::dlgParmVbl, [this] { Parms(QStringLiteral("save")); });
}

// ---- "&Bearbeiten" ----------------------------------------------------------------------------

void ADRVBL::cmdEdit(int index)
{
    if (cmdStatus(index)) return;
    switch (index) {
    case 5:
        cmdBookPayments();
        // Reached whatever the booking came to, a cancelled prompt included: the import state ends
        // and its grid is emptied.
        ImpModus = 0;
        FormArrange();
        ImportClear();
        ListFocus();
        return;
    case 7: flxgLst->copyToClipboard(); return;
    case 8:
    case 9:
    // Indexes 8, 9 and 10 become jumps 1, 2 and 3.
    case 10: cmdJump(index - 7); return;
    default: return;
    }
}

// ---- "&Druck/Zahlungsverkehr" -----------------------------------------------------------------

void ADRVBL::cmdPrint(int index)
{
    if (OfpCount() < 1)
        rt::MsgBox(QStringLiteral("Es liegen keine Posten vor"), rt::OkOnly | rt::Exclamation, windowTitle());
    switch (index) {
    case 0:
    case 1: {
        CallerForm = this;
        const bool ok = dlgDrCopy::Ask(this, QStringLiteral("Drucken"),
                                       index == 0 ? QStringLiteral("Ausdruck Verbindlichkeitsliste")
                                                  : QStringLiteral("Ausdruck markierte Posten"),
                                       DruckCopies);
        // Copied before ok is looked at, so a cancelled dialog writes it too; the next copies
        // dialog is given this number.
        DruckCopies = ::PrnCopies;
        if (ok) PrintStart(index);
        return;
    }
    case 2: {
        bool go = false;
        if (ClgFlag >= 1) {
            go = rt::MsgBox(QStringLiteral("Sollen Überweisungen per Clearing durchgeführt werden?"),
                            rt::OkCancel | rt::Question, QStringLiteral("Lastschriften"))
                 == rt::Answer::Ok;
            DruckCopies = 0;
        } else {
            CallerForm = this;
            go = dlgDrCopy::Ask(this, QStringLiteral("Drucken"), QStringLiteral("Ausdruck Zahlungsanweisungen"),
                                DruckCopies);
            DruckCopies = ::PrnCopies;
        }
        if (!go) return;
        // A result of 1 means that the transfer template or the sender bank was missing, and the
        // parameters are then not stored here. The list and the frame are refreshed either way.
        if (PrintStart(2) == 0) Parms(QStringLiteral("save"));
        ListOfp();
        ParmShow();
        if (ClgFlag >= 1
            && rt::MsgBox(QStringLiteral("Soll die Clearingdatei erstellt werden?"), rt::OkCancel | rt::Question)
                   == rt::Answer::Ok)
            MenuCmd(3, 4);
        return;
    }
    case 4:
        SubCall = 1;
        Windows::Open(Windows::Target::CLEARING, QStringLiteral("Clearing Datei DTA erstellen"));
        SubCall = 0;
        return;
    case 6: cmdTemplate(FormFileName); return;
    case 7: cmdTemplate(SamlFileName); return;
    default: return;
    }
}

// A payment-order template chosen and opened in the document editor; the parameters
// are stored when the editor reports it saved.
void ADRVBL::cmdTemplate(QString& fileName)
{
    int cancelled = 0;
    // The dialog gets copies, so cancelling leaves the file name and the folder as they were.
    // TextFilePath serves both templates: choosing one sets the folder for the other as well.
    QString name = fileName;
    QString folder = TextFilePath;
    CMNDLG::FileOpenDlg(name, folder, QStringLiteral("*.rtf;*.txt"), QStringLiteral("Formular öffnen"), 1, cancelled);
    if (cancelled != 0) return;
    fileName = name;
    TextFilePath = folder;
    int help = HelpContextId;
    if (CMNDLG::DocOpenDlg(TextFilePath, fileName, QString(), help) != 0) Parms(QStringLiteral("save"));
}

// ---- jumps into other windows -----------------------------------------------------------------

void ADRVBL::cmdJump(int index)
{
    if (index < 1 || index > 4) return;
    if (index == 4) QV_STD::FocusSet(cmdKeys[9]);
    ImpModus = 0;
    FormArrange();
    doEvents();
    // Count and row are read only after doEvents, since the events handled there may change the
    // list or its current row.
    const bool any = OfpCount() >= 1;
    const int row = flxgLst->row();

    if (index == 1) {
        openPersonAccount(QStringLiteral("KRD"), any ? flxgLst->text(row, 4).trimmed() : QString());
        SubCall = 0;
        StateSet();
        ListFocus();
        return;
    }

    receiptDate(OfpJahr);
    if (index == 4) {
        openReceiptBook(QStringLiteral("KRD"), NeuLaden);
        return;
    }

    RBX_F::RbHead.Gruppe = "KRD";
    int person = 0;
    // Only rows 1 to OfpCount() hold an item: with five items, row 5 yields its person, while row
    // 6 leaves 0. OfpRow has to come first, because the person is taken from the receipt it reads
    // into RBX_F::Rb.
    if (any && row >= 1 && row <= OfpCount()) {
        OfpRow(QStringLiteral("get"), row);
        person = RBX_F::Rb.AdrIdx;
    }
    openForPerson(QStringLiteral("KRD"), person, index != 2);
}
