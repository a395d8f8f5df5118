/*
 * Runs the commands, key routing and display states that two list windows share, while each
 * derived window supplies its own steps through virtual methods and its own data through traits().
 * Menus, buttons and letters meet in MenuCmd, which passes a group and item on to the command
 * methods. Control alternates between the key-date input and the list: keyDateInputStart opens the
 * input, and keyDateTaken ends it and starts the evaluation. The mode variables belong to the
 * derived window and are reached through references, so bindState must have run before any
 * command. Hand-overs to other windows go through the globals CallerForm, SubCall and AdrHead,
 * which are set before the other window opens.
 */
#include "OfpForm.h"

#include "ADR_F.h"
#include "CMNDLG.h"
#include "DatePicker.h"
#include "Dialogs.h"
#include "Fit.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "OfpWindow.h"
#include "PayRunUi.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "RBX_U.h"
#include "Windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QGroupBox>
#include <QPushButton>

#include <utility>

void OfpForm::cmdWindow(int item)
{
    switch (item) {
    case 0: cmdParameters(); return;
    case 1: ParmInput(QStringLiteral("start")); return;
    case 3: cmdImportToggle(); return;
    case 2:
    case 4: return;
    default: close(); return;
    }
}

void OfpForm::parameterDialog(Windows::Target dialog, const std::function<void()>& taken)
{
    // The import mode is left before FormArrange, so the window is arranged as a plain list before
    // the dialog opens. The window's own step in taken must come before InfoShow and
    // StartAuswertung, which are to work with the new parameters.
    listMode() = 0;
    FormArrange();
    CallerForm = this;
    Windows::Open(dialog, QStringLiteral("Parameter"));
    taken();
    InfoShow();
    StartAuswertung();
}

void OfpForm::cmdImportToggle()
{
    QV_STD::FocusSet(cmdKeys[5]);
    // A reference to the window's own variable, so the assignments below change the mode that
    // FormArrange and StateSet read. The import grid is emptied in both directions, so rows of an
    // earlier file do not come back when the import is switched on again.
    int& mode = listMode();
    if (mode == 0) {
        mode = 2;
        importEmpty();
    } else {
        mode = 0;
        importEmpty();
        fraImp->setTitle(OfpWindow::ImportCaptionPlain());
    }
    FormArrange();
    QApplication::processEvents();
    StateSet();
    ListFocus();
}

bool OfpForm::cmdStatus(int item)
{
    const int row = flxgLst->row();
    switch (item) {
    case 0:
        OfpStatus(QStringLiteral("set"), row);
        ListFocus();
        return true;
    case 1: OfpStatus(QStringLiteral("next"), row); return true;
    case 2: OfpStatus(QStringLiteral("back"), row); return true;
    case 4: OfpStatus(QStringLiteral("ze"), row); return true;
    // False tells the caller that the item is none of the status steps and is still to be handled.
    default: return false;
    }
}

QString OfpForm::paymentsTitle() const
{
    return QLatin1String(traits().name) == QLatin1String("ADRVBL") ? QStringLiteral("Zahlungsausgänge")
                                                                   : QStringLiteral("Zahlungseingänge");
}

void OfpForm::cmdBookPayments()
{
    // ZahlBuchen reports the refused rows through this member, which outlives the call, so the
    // count starts at 0 for each run. With 3 booked and 2 refused the box gets two lines and the
    // exclamation mark; with 0 and 0 no box appears.
    PayRefused = 0;
    const int n = ZahlBuchen(MDT_F::MdtNr);
    if (n > 0 || PayRefused > 0) {
        // Both counts, the refused rows named in the error log shown before.
        QString text = PayRunUi::Payments(n) + QStringLiteral(" gebucht");
        if (PayRefused > 0)
            text += QStringLiteral("\r\n") + PayRunUi::Payments(PayRefused)
                    + QStringLiteral(" nicht gebucht (im Fehler-Log genannt)");
        rt::MsgBox(text, rt::OkOnly | (PayRefused > 0 ? rt::Exclamation : rt::Information), paymentsTitle());
    }
    // Refused rows alone change nothing in the list, so the evaluation runs again only when
    // something was booked.
    if (n > 0) StartAuswertung();
}

void OfpForm::cmdImportOpen()
{
    // The dialog works on the CMNDLG globals, so the window's remembered folder and file are
    // copied in first and taken back afterwards.
    CMNDLG::ImpDir = importDir();
    CMNDLG::ImpFile = importFile();
    ImportOpen();
    fraImp->setTitle(OfpWindow::ImportCaption(CMNDLG::ImpDir, CMNDLG::ImpFile));
    importDir() = CMNDLG::ImpDir;
    // An empty name means that no file was opened; the name remembered from last time then stays
    // as the next proposal.
    if (!CMNDLG::ImpFile.isEmpty()) importFile() = CMNDLG::ImpFile;
    StateSet();
    ListFocus();
}

void OfpForm::MenuCmd(int group, int item)
{
    switch (group) {
    case 1: cmdWindow(item); return;
    case 2: cmdEdit(item); return;
    case 3: cmdPrint(item); return;
    case 9: cmdJump(item); return;
    default: OfpWindow::Help(item, QString::fromLatin1(traits().name), HelpContextId); return;
    }
}

void OfpForm::cmdKeys_Click(int index)
{
    // In the key-date input only the first two act: they end the window or the input.
    if (keyDateInput()) {
        // 99 is no item of the first menu, so cmdWindow reaches its default branch and closes the
        // window.
        if (index == 0) Dispatch(1, 99);
        else if (index == 1) ParmInput(QStringLiteral("exit"));
        return;
    }
    switch (index) {
    case 0: Dispatch(1, 99); return;
    case 1: Dispatch(1, 1); return;
    case 2: Dispatch(2, 0); return;
    case 4: Dispatch(2, 5); return;
    case 5: Dispatch(1, 3); return;
    case 6: cmdImportOpen(); return;
    case 7:
        ImportRun();
        ListFocus();
        return;
    case 8: ImportPosDelete(); return;
    default: break;
    }
    // Indexes without a case above, such as 3 or 9, are looked up in the window's own table. The
    // first entry with the index wins; an index found nowhere does nothing.
    for (const KeyCmd& b : traits().buttons)
        if (b.key == index) {
            MenuCmd(b.group, b.item);
            return;
        }
}

void OfpForm::HotKey(int keyAscii)
{
    // A window whose letters rest in the key-date input: the evaluation has ended while
    // the list still holds its rows, and no letter may book, print or step them.
    if (!traits().lettersInInput && inputMode() != 0) return;
    // Letters are compared in upper case, so the tables in traits() must hold capitals: 'u' and
    // 'U' both switch the import.
    const int k = QChar(keyAscii).toUpper().unicode();
    if (k == 'U') {
        OfpWindow::Press(cmdKeys[5]);
        return;
    }
    // In the bank import these letters press the import's buttons.
    static const std::pair<int, int> importKeys[] = {{'O', 6}, {'T', 7}, {'L', 8}};
    // The import's letters are tried before the window's own, so while the import shows, O, T and
    // L never reach traits().letters. Other letters still do.
    if (listMode() == 2)
        for (const auto& [letter, button] : importKeys)
            if (k == letter) {
                OfpWindow::Press(cmdKeys[button]);
                return;
            }
    for (const KeyCmd& l : traits().letters)
        if (l.key == k) {
            MenuCmd(l.group, l.item);
            return;
        }
}

void OfpForm::StatusText(const QString& text)
{
    stbStatus->setPanelText(1, text);
    // Repaints at once, so the text is seen even while a long run keeps the event loop from
    // turning.
    stbStatus->repaint();
}

QString OfpForm::StatusTextShown() const { return stbStatus->panelText(1); }

void OfpForm::fieldAction(std::function<void()> action)
{
    // The first function lets the deferred run find out whether the window has been unloaded in
    // the meantime.
    fieldAction_.run(this, [this] { return !unloaded_; }, std::move(action));
}

void OfpForm::loadStart(const QString& caption)
{
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle(caption + QV_Sys::FamilyName());
    // Both globals are overwritten by the next hand-over, for example in openReceiptBook, so this
    // window keeps its own copies from load time.
    AufrufForm = CallerForm;
    AufrufModus = SubCall;
}

void OfpForm::loadPlace()
{
    StatusText(QString());
    // Keeps the present corner and sets only the least size; with a caller, FormPlace then decides
    // the place.
    rt::moveWindow(this, rt::windowRect(this).left, rt::windowRect(this).top, MinWidth, MinHeight);
    if (CallerForm) QV_Sys::FormPlace(this, CallerForm, MinWidth, MinHeight, 12);
}

bool OfpForm::routeKeys(QObject* watched, QEvent* e, rt::Grid* grid, bool scrolls)
{
    if (watched == cboBankCode && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ListFocus();
            return true;
        }
    }
    // The delete function checks button 8 itself, because a key does not pass through the button
    // and would otherwise call the deletion even while stateList has it disabled.
    return OfpWindow::RouteKey(
        e, grid, grid == flxgLst, scrolls, grid && grid == flxGImp, cmdKeys.indexOf(watched) >= 0,
        [this] {
            if (cmdKeys[8]->isEnabled()) cmdKeys_Click(8);
        },
        [this](int key) { HotKey(key); });
}

void OfpForm::activate(bool& first, bool& reload)
{
    // first is false until the first activation has happened. It is set before the events are
    // processed below, so an activation arriving there does not repeat the set-up. User input is
    // held back until the evaluation has been started by ParmInput, and reload is cleared because
    // that evaluation already serves it.
    if (!first) {
        OfpWindow::TakePlace(this, MinWidth, MinHeight);
        first = true;
        reload = false;
        firstActivation();
        InfoShow();
        ParmShow();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ParmInput(QStringLiteral("exit"));
    }
    reactivated(reload);
}

void OfpForm::keyDateInputStart()
{
    inputMode() = 1;
    StateSet();
    QV_STD::FocusSet(DTPicker[0]);
}

bool OfpForm::keyDateTaken(int year, const QString& title)
{
    // Years count from 1900 here, and so must the year passed in. With AktJahr 124 the years 114
    // to 125 are accepted, and the message for any other names 2014-2025.
    const int y = MDT_F::Mdt.AktJahr;
    if (year >= y - 10 && year <= y + 1) {
        DTPicker[0]->setTabStop(false);
        // Button 0 stays disabled and button 2 hidden until stateKeys brings them back. The input
        // mode ends before FormArrange and StartAuswertung, which are to find the list state.
        cmdKeys[0]->setEnabled(false);
        cmdKeys[2]->setVisible(false);
        inputMode() = 0;
        FormArrange();
        StartAuswertung();
        return true;
    }
    rt::MsgBox(QStringLiteral("Das Datum liegt außerhalb des möglichen Bereichs (") + QString::number(y - 10 + 1900)
                   + "-" + QString::number(y + 1 + 1900) + ")",
               rt::OkOnly | rt::Exclamation, title);
    QV_STD::FocusSet(DTPicker[0]);
    return false;
}

void OfpForm::reactivated(bool& reload)
{
    if (reload) {
        InfoShow();
        StartAuswertung();
        reload = false;
    }
    StateSet();
    ListFocus();
}

void OfpForm::openReceiptBook(const QString& group, bool& reload)
{
    // The request is set before the book opens, so it is already in place when this window is
    // activated again. If the book did not open, the request is withdrawn and the states and focus
    // are restored here.
    reload = true;
    CallerForm = this;
    SubCall = 1;
    if (!Windows::Open(Windows::Target::ADRRB, QStringLiteral("Belegbuch"), group)) {
        reload = false;
        StateSet();
        ListFocus();
    }
}

namespace {

// The group's address file header, read afresh for the window opened next.
void readGroupHead(const QString& group)
{
    // The file calls take no group, so it has to stand in the header before the first of them.
    ADR_F::AdrHead.Grp = group;
    ADR_F::AdrFile("ot");
    ADR_F::AdrFile("get", 0);
    ADR_F::AdrFile("ct");
}

} // namespace

void OfpForm::openPersonAccount(const QString& group, const QString& address)
{
    CallerForm = this;
    SubCall = 1;
    readGroupHead(group);
    // The person account takes the group and, after a TAB, the address.
    Windows::Open(Windows::Target::ADRKTO, QStringLiteral("Personenkonto"), group + '\t' + address);
}

void OfpForm::openAddressBook(const QString& group, int person)
{
    // The header is read before AktRec is set, since reading it afterwards could replace the
    // record number. The number must fit into 16 bits.
    readGroupHead(group);
    ADR_F::AdrHead.AktRec = qint16(person);
    CallerForm = this;
    SubCall = 2;
    Windows::Open(Windows::Target::ADRBOOK, QStringLiteral("Adressbuch"), group);
}

void OfpForm::receiptDate(int year)
{
    RBX_U::RbDatum = QV_STD::PackedToText(Heute);
    RBX_U::RbMonat = 0;
    RBX_U::RbJahr = year;
}

void OfpForm::openForPerson(const QString& group, int person, bool addressBook)
{
    // Set here for the credit clearing, which is given only the group; openAddressBook sets it
    // again after its own read of the header.
    ADR_F::AdrHead.AktRec = qint16(person);
    if (person < 1) {
        StateSet();
        ListFocus();
        return;
    }
    if (addressBook) openAddressBook(group, person);
    else cmdCreditClearing(group);
}

void OfpForm::cmdCreditClearing(const QString& group)
{
    // The settlements book under the Fibu lock of the year shown.
    if (OfpWindow::CreditClearing(this, group)) {
        InfoShow();
        StartAuswertung();
    }
    StateSet();
    ListFocus();
}

bool OfpForm::infoClient(const QString& first, int bank)
{
    txtInfo[0]->setText(first);
    rt::showStart(txtInfo[0]);   // on a small screen: its beginning, the whole as tooltip
    // AktJahr 124 shows as 2024, and client number 7 below as 007.
    txtInfo[1]->setText(QV_STD::MonthName(MDT_F::Mdt.AktMonat) + " "
                        + QString::number(MDT_F::Mdt.AktJahr + 1900).rightJustified(4, '0'));
    txtInfo[2]->setText(MDT_F::MdtKind(MDT_F::MdtNr));
    txtInfo[3]->setText(QString::number(MDT_F::MdtNr).rightJustified(3, '0'));
    // True leaves the two bank fields untouched for the caller to fill.
    if (bank > 0) return true;
    txtParm[5]->clear();
    txtParm[6]->clear();
    return false;
}

void OfpForm::stateInput()
{
    const int y = MDT_F::Mdt.AktJahr + 1900;
    for (rt::MenuArray* m : {mnuSub1, mnuSub2, mnuSub3, mnuSub4})
        if (m) m->setMenuEnabled(false);
    picListe->setVisible(false);
    fraImp->setVisible(false);
    // Buttons 0 and 1 stay usable and get new captions below, matching the two branches that
    // cmdKeys_Click has for the input.
    for (int i = 2; i <= cmdKeys.ubound(); ++i) cmdKeys[i]->setEnabled(false);
    cmdKeys[2]->setVisible(false);
    cmdKeys[0]->setText(QStringLiteral("&Abbruch"));
    cmdKeys[1]->setText(QStringLiteral("&Ok"));
    DTPicker[0]->setTabStop(true);
    DTPicker[0]->setEnabled(true);
    // With AktJahr 124 the picker runs from 1 January 2014 to 31 December 2024.
    DTPicker[0]->setRange(QDate(y - 10, 1, 1), QDate(y, 12, 31));
    StatusText(QStringLiteral("Auswertungsparameter eingeben"));
}

void OfpForm::stateList(const QString& importEnd, bool autoBankCode)
{
    for (rt::MenuArray* m : {mnuSub1, mnuSub2, mnuSub3, mnuSub4})
        if (m) m->setMenuEnabled(true);
    // Everything is switched on first and the import part below takes back what does not apply, so
    // this loop must stay ahead of it.
    for (int i = 2; i <= cmdKeys.ubound(); ++i) cmdKeys[i]->setEnabled(true);
    DTPicker[0]->setTabStop(false);
    DTPicker[0]->clearRange();
    flxgLst->setFocusPolicy(Qt::StrongFocus);

    const bool imp = listMode() == 2;
    flxGImp->setVisible(imp);
    // While hidden, the import grid also leaves the tab order.
    flxGImp->setFocusPolicy(imp ? Qt::StrongFocus : Qt::NoFocus);
    if (imp) flxGImp->update();
    fraImp->setVisible(imp);
    if (mnuSub1)
        mnuSub1->setCaption(3, imp ? QStringLiteral("Bank&umsatzimport beenden") : QStringLiteral("Bank&umsatzimport.."));
    setDefaultButton(imp ? nullptr : cmdKeys[1]);
    cmdKeys[5]->setText(imp ? importEnd : QStringLiteral("Bank&umsatz"));
    if (imp) {
        // Without import rows there is nothing to transfer or delete; with rows the
        // bank-code list stays as the import grid's layout set it.
        const bool rows = CMNDLG::ImpRows >= 1;
        cmdKeys[7]->setEnabled(rows);
        cmdKeys[8]->setEnabled(rows);
        lblBankCode->setEnabled(rows);
        // With columns 3 and 4 found and autoBankCode true the list is disabled, as each row
        // brings its own bank code; if either column is -1 it is enabled for a choice by hand.
        if (!rows) cboBankCode->setEnabled(false);
        else cboBankCode->setEnabled(ImpBlzCol < 0 || ImpKtoCol < 0 || !autoBankCode);
    }
}

void OfpForm::stateKeys()
{
    cmdKeys[0]->setText(QStringLiteral("&Schließen"));
    cmdKeys[0]->setEnabled(true);
    cmdKeys[1]->setText(QStringLiteral("&OFP zum .."));
    cmdKeys[1]->setEnabled(true);
    cmdKeys[2]->setVisible(true);
}

void OfpForm::showPayment(int i, const OfpImport::Payment& p)
{
    // Columns 9 to 12 are the last four of the 13 that listGridStart sets up.
    flxgLst->setText(i, 9, p.ZBetrag);
    flxgLst->setText(i, 10, p.ZDatum);
    flxgLst->setText(i, 11, p.BankCode);
    flxgLst->setText(i, 12, p.Vwz);
}

void OfpForm::listShown(double sum)
{
    // The columns as wide as the rows just filled in need, the sums row with them.
    rt::columnsToTexts(flxgLst, OfpWindow::ListMeasuredRows);
    for (int c = 0; c < flxgLst->cols() && c < flxgSum->cols(); ++c) flxgSum->setColumnWidth(c, flxgLst->columnWidth(c));
    // Ends the drawing pause begun in listGridStart, after the widths are set, so the list appears
    // in one step.
    flxgLst->setRedraw(true);
    flxgSum->setText(0, 5, QV_STD::AmtFormat(0, 0, sum));
    flxgSum->setText(0, 6, QV_STD::CurrName(QV_STD::WhgModus));
    // Row 1 exists even in an empty list, because listGridStart keeps one row below the titles.
    flxgLst->setRow(1);
    flxgLst->setRowSel(1);
    flxgLst->setCol(0);
    flxgLst->setColSel(flxgLst->cols() - 1);
    flxgLst->setTopRow(1);
    picListe->setVisible(true);
    ListFocus();
}

void OfpForm::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    // A resize can arrive before the controls are built; fraInfo is still null then and there is
    // nothing to arrange.
    if (isMinimized() || !fraInfo) return;
    // A hidden window is arranged directly, without the size check; a shown one only when
    // keepMinimumSize returns true.
    if (!isVisible() || keepMinimumSize(MinWidth, MinHeight)) FormArrange();
}

void OfpForm::closeEvent(QCloseEvent* e)
{
    // Asked before Form_Unload, so a refused close leaves the evaluation and the parameters as
    // they are.
    if (closeRefused()) {
        e->ignore();
        return;
    }
    Form_Unload();
    rt::Form::closeEvent(e);
}

void OfpForm::listGridStart(int items)
{
    // Drawing stays off while the rows are filled; listShown turns it on again, so the two belong
    // together.
    flxgLst->setRedraw(false);
    flxgLst->clearTexts();
    flxgLst->move(rt::toPx(30), rt::toPx(30));
    flxgLst->setCols(13);
    // The title row counts too: 5 items give 6 rows, and 0 items give 2, the title and one empty
    // row.
    flxgLst->setRows(items < 1 ? 2 : items + 1);
    flxgLst->setFixedRows(1);
    flxgLst->setFixedCols(0);
    flxgLst->setFontBold(false);
}
