// The period settlement window: the command dispatcher, the range input, the books and
// the automatic run of a caller.
#include "ADRABR.h"

#include "Busy.h"
#include "CMNDLG_dialogs.h"
#include "DatePicker.h"
#include "Dialogs.h"
#include "Fit.h"
#include "Globals.h"
#include "Grid.h"
#include "JoinFilled.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "RBX_F.h"
#include "RBX_U.h"
#include "dlgAdrReList.h"
#include "dlgAdrZaList.h"
#include "RBX_F_bookmark.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs the settlement window from command words and menu numbers. PeriodEdit takes the two date
// pickers into AbrVon and AbrBis, checks them, opens the books of that year through AbrCmd and
// lets CalcAbr and ListAbr produce the figures. AbrRun repeats the calculation for the period
// already set, or posts the result. MenuCmd leads user choices to these methods, and AutoRun plays
// the same steps for a calling window, then closes. The steps share AbrVon, AbrBis, AbrJahr,
// AbrArt and AbrUnread, so the period has to be settled before the books are opened.
QDate toDate(const rt::PackedDate& d) { return QDate(1900 + d.year(), d.month(), d.day()); }
rt::PackedDate toPacked(const QDate& d) { return rt::PackedDate(d.year() - 1900, d.month(), d.day()); }
// Both tables must have 0 in their first element to count as empty; an entry in one of them is
// enough for posting to go on.
bool noData() { return RBX_F::RbGrpTab1[0] == 0 && RBX_F::RbGrpTab2[0] == 0; }

} // namespace

// ---- activation and the automatic run --------------------------------------------------------

void ADRABR::Form_Activate()
{
    // A calling window hands over its period in RbJahr and RbMonat. RbJahr counts from 1900, so
    // 124 with month 2 gives 1 February 2024 to the last day of that month; DaysInMonth gets the
    // full year because of leap years.
    if (CallMode != 0) {
        if (CallerForm) QV_Sys::FormPlace(this, CallerForm, MinWidth, MinHeight, 12);
        const int y = RBX_U::RbJahr, m = RBX_U::RbMonat;
        AbrVon = rt::PackedDate(y, m, 1);
        AbrBis = rt::PackedDate(y, m, QV_STD::DaysInMonth(m, 1900 + y));
    } else if (MainForm) {
        QV_Sys::FormPlace(this, MainForm, MinWidth, MinHeight, 10);
    }
    StateSet();
    AbrCmd(QStringLiteral("info"));
    if (CallMode == 0) PeriodEdit(QStringLiteral("edit"));
    // Set before AutoRun, which handles events and ends by closing the window.
    Activated = -1;
    if (CallMode != 0) AutoRun();
}

void ADRABR::AutoRun()
{
    QApplication::processEvents();
    // Puts the caller's period into the pickers first: "exit" reads AbrVon and AbrBis back from
    // them and would otherwise take whatever they held.
    AbrCmd(QStringLiteral("out"));
    PeriodEdit(QStringLiteral("exit"));
    // "exit" has just shown the frames. They are hidden and the buttons disabled before events are
    // handled, so that no click starts another command during the posting.
    framesVisible(false);
    for (int i = 0; i <= 5; ++i) cmdKeys[i]->setEnabled(false);
    QApplication::processEvents();
    // Books that did not read post nothing; the calculation has said so.
    if (AbrUnread.isEmpty()) MenuCmd(2, 4);
    QApplication::processEvents();
    // In group 1 every item except 0 closes the window.
    MenuCmd(1, 9);
}

// ---- the books and the view ------------------------------------------------------------------

void ADRABR::AbrCmd(const QString& command)
{
    const int mdt = MDT_F::MdtNr;
    if (command == "init") {
        // Both books are opened for AbrJahr, then read at position 0, which holds the head of the
        // book. AbrJahr must be set beforehand.
        RBX_F::RbFile(QStringLiteral("open"), mdt, AbrJahr, 0);
        RBX_F::RbFile(QStringLiteral("get"), mdt, AbrJahr, 0);
        RBX_F::ZbFile(QStringLiteral("open"), mdt, AbrJahr, 0);
        RBX_F::ZbFile(QStringLiteral("get"), mdt, AbrJahr, 0);
        RangeError = 0;
    } else if (command == "close") {
        // Closes under AbrJahr, so it has to run while AbrJahr still names the year that was
        // opened; PeriodEdit does it on "edit", before a new year can be chosen.
        RBX_F::RbFile(QStringLiteral("close"), mdt, AbrJahr, 0);
        RBX_F::ZbFile(QStringLiteral("close"), mdt, AbrJahr, 0);
    } else if (command == "show") {
        lblParm[0]->setText(AbrArt);
        DTPicker[0]->setValue(toDate(AbrVon));
        DTPicker[1]->setValue(toDate(AbrBis));
    } else if (command == "vals") {
        // The way back from "show": what the pickers hold replaces the period.
        AbrVon = toPacked(DTPicker[0]->value());
        AbrBis = toPacked(DTPicker[1]->value());
    } else if (command == "out") {
        AbrCmd(QStringLiteral("show"));
        StatusText(QStringLiteral("Abrechnung"));
    } else if (command == "info") {
        const MDT_F::MdtRecord& m = MDT_F::Mdt;
        txtInfo[0]->setText(QV_STD::JoinFilled({m.Name.str(), m.Ort.str()}));
        rt::showStart(txtInfo[0]);   // on a small screen: its beginning, the whole as tooltip
        txtInfo[1]->setText(QV_STD::MonthName(m.AktMonat) + QChar(' ') + QString::number(1900 + m.AktJahr));
        txtInfo[2]->setText(MDT_F::MdtKind(mdt));
        // Padded to three digits: 7 is shown as 007.
        txtInfo[3]->setText(QStringLiteral("%1").arg(mdt, 3, 10, QChar('0')));
    }
}

// ---- range input -----------------------------------------------------------------------------

void ADRABR::PeriodEdit(const QString& command)
{
    if (command == "edit") {
        framesVisible(false);
        AbrCmd(QStringLiteral("close"));
        AbrCmd(QStringLiteral("out"));
        DTPicker[0]->setTabStop(true);
        DTPicker[1]->setTabStop(true);
        InputState = 1;
        StateSet();
        StatusText(QStringLiteral("Abrechnungszeitraum"));
        QV_STD::FocusSet(DTPicker[0]->editor());
    } else if (command == "test") {
        RangeError = 0;
        // Reversed dates are exchanged, not refused: 30 June to 1 June becomes 1 June to 30 June.
        // The packed bytes are compared, so the result rests on their order in PackedDate.
        if (AbrBis.b < AbrVon.b) std::swap(AbrVon, AbrBis);
        if (AbrVon.year() != AbrBis.year()) {
            // The books are opened for a single year, so a range across New Year is refused.
            MsgShow(10);
            RangeError = -1;
        } else if (AbrVon.year() < MDT_F::Mdt.AktJahr - 10) {
            // With a current year of 124 the limit is 114: 2014 is still accepted, 2013 is not.
            MsgShow(11);
            RangeError = -1;
        }
    } else if (command == "exit") {
        AbrCmd(QStringLiteral("vals"));
        AbrCmd(QStringLiteral("out"));
        PeriodEdit(QStringLiteral("test"));
        // After a refusal the window stays in range input. The error mark is cleared so that the
        // next try starts clean.
        if (RangeError == -1) {
            rt::beep();
            QV_STD::FocusSet(DTPicker[0]->editor());
            RangeError = 0;
            return;
        }
        // Must come before BookingItemsShow, which reads AbrArt. The "show" after it displays
        // AbrArt and the dates as "test" may have exchanged them.
        CalcAbrArt();
        BookingItemsShow();
        AbrCmd(QStringLiteral("show"));
        // Both dates lie in the same year by now. The year goes into RbJahr and both book heads
        // before "init" opens the books with it.
        AbrJahr = AbrBis.year();
        RBX_U::RbJahr = AbrJahr;
        RBX_F::RbHead.Jahr = qint16(AbrJahr);
        RBX_F::ZbHead.Jahr = qint16(AbrJahr);
        AbrCmd(QStringLiteral("init"));
        const int rc = CalcAbr();
        if (rc == 0) {
            ListAbr(QStringLiteral("out"));
            DTPicker[0]->setTabStop(false);
            DTPicker[1]->setTabStop(false);
            framesVisible(true);
            InputState = 0;
            StateSet();
            StatusText(QStringLiteral("Abrechnung"));
            ListFocus();
            return;
        }
        // Too large a range (1) is said once more by the window; a cancelled lock of the
        // payment book (2) was the user's own answer.
        if (rc == 1) MsgShow(13);
        rt::beep();
        QV_STD::FocusSet(DTPicker[0]->editor());
    }
}

void ADRABR::BookingItemsShow()
{
    const QString g = Gruppe();
    // Posting is offered for these three groups, and there for a monthly settlement alone.
    const bool on = (g == "DBT" || g == "MTR" || g == "VSA") && AbrArt == "MONATSABRECHNUNG";
    for (int i = 2; i <= 4; ++i) menuArray(2)->setVisible(i, on);
    cmdKeys[5]->setVisible(on);
}

void ADRABR::AbrRun(const QString& command)
{
    if (command == "calcabr") {
        rt::HourGlass wait;
        // The settlement reads receipts, payments and their journal entries: the bookings
        // a copy left unfinished are finished or taken back first.
        RBX_F::RbRepairBookings(QString(), MDT_F::MdtNr, RBX_U::RbJahr);
        framesVisible(false);
        QApplication::processEvents();
        if (CalcAbr() == 1) MsgShow(13);
        ListAbr(QStringLiteral("out"));
        framesVisible(true);
        QApplication::processEvents();
    } else if (command == "buchea") {
        // Asked before the kind of settlement, so that unread books are named as the reason first.
        if (!AbrUnread.isEmpty()) {
            TellUnread(QStringLiteral("Es wurde nichts gebucht."));
            return;
        }
        if (AbrArt != "MONATSABRECHNUNG") {
            MsgShow(21);
            return;
        }
        MsgShow(22);
        // RetKey is looked at directly after the question; anything but "J" leaves the books as
        // they are.
        if (RetKey == "J") {
            StatusText(QStringLiteral("Buchung.."));
            rt::HourGlass wait;
            BookAbrechnung(1);
        }
        StatusText(QStringLiteral("Abrechnung"));
    }
}

// ---- dispatcher ------------------------------------------------------------------------------

void ADRABR::MenuCmd(int group, int item)
{
    switch (group) {
    case 1:
        if (item == 0) PeriodEdit(QStringLiteral("edit"));
        else close();
        return;
    case 2:
        switch (item) {
        case 0:
        case 1: {
            // The dialog finds this window as CallerForm while it is open; the former caller is
            // put back afterwards.
            QWidget* caller = CallerForm;
            CallerForm = this;
            if (item == 0) {
                dlgAdrReList dlg(this);
                dlg.BereichTxt = AbrTitel;
                dlg.showModal();
            } else {
                // The settlement's entries name payments by number: a booking a copy
                // left unfinished is repaired first and the settlement counted anew.
                if (dlgAdrZaList::RepairBooks(Gruppe(), MDT_F::MdtNr, RBX_U::RbJahr) > 0) AbrRun(QStringLiteral("calcabr"));
                dlgAdrZaList dlg(this);
                dlg.BereichTxt = AbrTitel;
                dlg.showModal();
            }
            CallerForm = caller;
            return;
        }
        case 3:
            // A settlement whose books did not read has no data to post, and says why.
            if (noData() && AbrUnread.isEmpty()) MsgShow(3);
            else AbrRun(QStringLiteral("buchea"));
            return;
        case 4: {
            const QString g = Gruppe();
            // AutoRun gets here without the menu, so the group is checked again and not left to
            // the hidden item.
            if (g == "DBT" || g == "MTR" || g == "VSA") {
                if (noData() && AbrUnread.isEmpty()) MsgShow(3);
                else BookUmbuchung();
            }
            StatusText(QStringLiteral("Abrechnung"));
            ListFocus();
            return;
        }
        // Items 6 and 7 copy the turnover and the payment grid; gridEvent shows the one that fits
        // the grid last clicked.
        case 6: CopyGrid(0); return;
        case 7: CopyGrid(2); return;
        default: return;
        }
    case 3:
        // The item number is the kind PrintAbr expects, 0 to 3. "out" then replaces the status
        // text left by the printing.
        PrintAbr(item);
        AbrCmd(QStringLiteral("out"));
        return;
    case 4:
        if (item != 0) return;
        // The item may have toggled its own mark already; the option decides.
        IstOption = IstOption == -1 ? 0 : -1;
        menuArray(4)->setChecked(0, IstOption == -1);
        rt::MsgBox(QStringLiteral("Es wird eine neue Auswertung gestartet"), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("Auswertung"));
        AbrRun(QStringLiteral("calcabr"));
        return;
    case 5:
        if (item == 0) QV_Sys::ProgInfo(QStringLiteral("ADRABR"));
        else if (item == 1) CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), HelpContext);
        return;
    default: return;
    }
}
