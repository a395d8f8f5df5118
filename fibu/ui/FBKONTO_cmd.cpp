// The account-sheet window: listing the sheet, the command dispatcher, buttons, letter
// keys and the list grid's keys, clicks and scrolling.
#include "FBKONTO.h"

#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "FBKONTO_view.h"
#include "FIBU_F.h"
#include "Grid.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "Globals.h"
#include "MDT_F.h"
#include "dlgDrCopy.h"
#include "dlgFBParm.h"
#include "dlgKtbDStp.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

// ---- listing ---------------------------------------------------------------------------------

void FBKONTO::ShowKTB()
{
    // KtbErstellt marks that the sheet held in Sheet still fits the parameters. InitParms,
    // stepAccount and the text correction clear it to force a rebuild; while it is 1 this call
    // just lists the entries again.
    if (Ktb.KtbErstellt == 0) {
        rt::HourGlass wait;
        // Opened from the menu the window reads the journals without the Fibu lock, whose
        // taking repairs first: a posting or a person booking that a copy left half
        // written is finished or taken back here before the sheet is built. Opened by
        // another window, or with a window of this copy holding the lock, that lock's
        // repair has run.
        if (callMode_ == 0 && !FIBU_F::LockHeldByWindow()) {
            // The window's own journal access ends before the repair, so PostRepair does not work
            // on files this sheet still has open.
            Sheet.JournalClose();
            FIBU_F::PostRepair(MDT_F::MdtNr, Ktb.KtbJahr);
        }
        Sheet.MakeKTB();
        if (FIBU_F::KplHead.Anz <= 0)
            StatusText(QStringLiteral("Kein Kontenplan..."));
        else if (!Sheet.SuchText.isEmpty())
            StatusText(QStringLiteral("Kontenauszug/Belegliste zu ") + Sheet.SuchText);
        else
            StatusText(QStringLiteral("Kontenblatt"));
        Ktb.KtbErstellt = 1;
    }
    rt::HourGlass wait;
    ListKTB(Ktb.KtbAnzahl);
}

void FBKONTO::InitGrid(int rowsAbove, int count)
{
    flxgLst->clearTexts();
    flxgLst->setCols(KtbView::Cols);
    // A sheet without entries still gets one blank row below the fixed ones: InitGrid(2, 0) makes
    // 3 rows, InitGrid(2, 5) makes 7. ListeLeer tells that blank row from a real entry for the
    // search, the export and the edit menu.
    flxgLst->setRows(count < 1 ? rowsAbove + 1 : count + rowsAbove);
    ListeLeer = count < 1 ? -1 : 0;
    flxgLst->setFixedRows(rowsAbove);
    flxgLst->setFixedCols(0);
    flxgLst->setFontBold(false);
    flxgLst->setRowHeightMin(240);
    flxgLst->setRowHeight(0, 240);
    const KtbView::Row titles = KtbView::Titles();
    // Alignments of the grid control: 1 left centre, 7 right centre, 3 centre top.
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment align[KtbView::Cols] = {left, left, left, right, right, left, left,
                                                Qt::AlignHCenter | Qt::AlignTop, left};
    for (int col = 0; col < KtbView::Cols; ++col) {
        flxgLst->setText(0, col, titles[col]);
        flxgLst->setColAlignment(col, align[col]);
    }
    flxgSum->clearTexts();
    flxgSum->setCols(KtbView::Cols);
    flxgSum->setRows(2);
    flxgSum->setFixedRows(0);
    flxgSum->setFixedCols(0);
    flxgSum->setRowHeightMin(240);   // both rows within the grid's height
    flxgSum->setRowHeight(0, 240);
    flxgSum->setRowHeight(1, 240);
    for (int col = 0; col < KtbView::Cols; ++col) flxgSum->setColAlignment(col, col == 5 ? align[4] : align[col]);
    // FormArrange comes after the column counts are set, since it gives widths only to columns
    // that exist, and before the edit box is placed, since the box's position is computed from
    // those widths.
    FormArrange();
    // The booking-text edit box lies over the text column.
    QLineEdit* edit = txtEdit[0];
    edit->setGeometry(flxgLst->x() + rt::toPx(flxgLst->colWidth(0) + flxgLst->colWidth(1) + 40), edit->y(),
                      rt::toPx(flxgLst->colWidth(2) - 40), rt::toPx(flxgLst->rowHeight(0) - 40));
    edit->setFont(flxgLst->font());
    edit->raise();
}

void FBKONTO::ListKTB(int count)
{
    // Row 0 holds the titles and row 1 the opening balance, so entry i stands in row i + 1: entry
    // 1 in row 2, entry 5 in row 6. Zeile, the edit box and the export rely on this offset through
    // KopfZeilen.
    KopfZeilen = 2;
    InitGrid(2, count);
    const KtbView::Row open = KtbView::OpeningRow(Sheet);
    for (int col = 0; col < KtbView::Cols; ++col) flxgLst->setText(1, col, open[col]);
    flxgLst->setRedraw(false);
    for (int i = 1; i <= count; ++i) {
        const KtbView::Row row = KtbView::EntryRow(Sheet, i);
        for (int col = 0; col < KtbView::Cols; ++col) flxgLst->setText(i + 1, col, row[col]);
    }
    flxgLst->setRedraw(true);
    const auto sums = KtbView::SumRows(Sheet);
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < KtbView::Cols; ++col) flxgSum->setText(r, col, sums[std::size_t(r)][col]);
    Zeile = 1;
    selectRow(2);
    const int top = flxgLst->topRow();
    // The list scrolls only if row 2 is out of view. With SichtZeilen 14 and KopfZeilen 2, twelve
    // entry rows show: top row 2 needs no move, top row 5 is set back to 2.
    if (2 < top || 2 >= top + qMax(1, SichtZeilen - KopfZeilen)) flxgLst->setTopRow(2);
}

// Current and selected row r, the whole row selected from column 1.
void FBKONTO::selectRow(int row)
{
    flxgLst->setRow(row);
    flxgLst->setRowSel(row);
    flxgLst->setCol(1);
    flxgLst->setColSel(KtbView::Cols - 1);
}

// ---- commands --------------------------------------------------------------------------------

void FBKONTO::MenuCmd(int group, int item)
{
    const bool noChart = FIBU_F::KplHead.Anz <= 0;
    auto chartMissing = [] {
        rt::MsgBox(QStringLiteral("Es ist kein Kontenplan eingerichtet!"), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("Kontenplan"));
    };
    // Menus, letter keys and buttons meet here as one number, group 3 with item 1 giving 301.
    // Items count from 0 with separators included; 114 and 115 have no menu entry and come from
    // the "<" and ">" buttons.
    switch (group * 100 + item) {
    case 100:
        Sheet.JournalClose();
        if (noChart) {
            chartMissing();
            ListFocus();
            return;
        }
        ParmEdit(QStringLiteral("parmedit"));
        return;
    case 101:
        // The menu entry and the button are hidden in a called window, but the letter J still
        // reaches this case, so the fixed year is guarded here too.
        if (callMode_ != 0) return;
        Sheet.JournalClose();
        ParmEdit(QStringLiteral("yearedit"));
        return;
    case 103: {
        {
            dlgFBParm dlg(this);
            dlg.showModal();
        }
        MenuCmd(1, 0);
        return;
    }
    case 105: close(); return;
    case 114:
    case 115:
        if (noChart) {
            chartMissing();
            ListFocus();
            return;
        }
        stepAccount(item == 14 ? -1 : +1);
        return;
    case 200:
        Zeile = flxgLst->rowSel() - 1;
        TextEdit(QStringLiteral("start"));
        return;
    case 201:
        if (ListeLeer == -1) return;
        flxgLst->setRedraw(false);
        SearchKTB();
        // SearchKTB moves the current row alone, with or without a match; selectRow then marks the
        // full row again. Painting is held back until both are done.
        selectRow(flxgLst->row());
        flxgLst->setRedraw(true);
        ListFocus();
        return;
    case 203:
        copyClip();
        ListFocus();
        return;
    case 300: printCurrent(); return;
    case 301: printBatch(); return;
    case 400: exportStep(); return;
    case 500:
        QV_Sys::ProgInfo(QStringLiteral("FBKONTO"));
        ListFocus();
        return;
    case 501:
        CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), 64000);
        ListFocus();
        return;
    default: return;
    }
}

// Opened from the menu the window holds the Fibu lock of the client company and year while
// it prints; opened by another window, that window's lock covers the print.
void FBKONTO::printCurrent()
{
    if (Ktb.KtbAnzahl == 0) {
        rt::MsgBox(QStringLiteral("Keine Daten im Kontenblatt!"), rt::OkOnly, QStringLiteral("Druck"));
        ListFocus();
        return;
    }
    if (dlgDrCopy::Ask(this, QStringLiteral("Druck.."), QStringLiteral("Aktuelles Kontenblatt"), 0)) {
        const bool lock = callMode_ == 0;
        if (!lock || FIBU_F::FibuLock(1, MDT_F::MdtNr, Ktb.KtbJahr) != 0) {
            PrintKTB(0);
            if (lock) FIBU_F::FibuLock(0, MDT_F::MdtNr, Ktb.KtbJahr);
        }
    }
    ListFocus();
}

void FBKONTO::printBatch()
{
    ListEnable(QStringLiteral("off"));
    const bool lock = callMode_ == 0;
    // Unlike the single print, the batch takes the lock before its dialogs and keeps it until the
    // last sheet is done. held records that this call got it, so only then is it released; a
    // refused lock skips dialogs and print.
    const bool held = lock && FIBU_F::FibuLock(1, MDT_F::MdtNr, Ktb.KtbJahr) != 0;
    if (!lock || held) {
        {
            dlgKtbDStp dlg(this);
            dlg.showModal();
        }
        if (RetKey == ChrCr && dlgDrCopy::Ask(this, QStringLiteral("Druck.."), QStringLiteral("Aktuelles Kontenblatt"), 0))
            PrintKTB(1);
    }
    if (held) FIBU_F::FibuLock(0, MDT_F::MdtNr, Ktb.KtbJahr);
    ListEnable(QStringLiteral("on"));
    ListFocus();
}

// The previous or next account of the chart: the parameter input runs on the account's
// designation and ends at once, with the periods, sub-account and search text of the fields.
void FBKONTO::stepAccount(int step)
{
    const int pos = KtbView::ChartStep(Ktb.KtbKonto, step);
    if (pos < 1) {
        ListFocus();
        return;
    }
    Sheet.JournalClose();
    txtParm[0]->setText(QV_STD::RTrim(FIBU_F::KplLst[std::size_t(pos)].KtoBez.str()));
    // Clearing the mark makes the next ShowKTB build the new account's sheet instead of listing
    // the old one again.
    Ktb.KtbErstellt = 0;
    ParmEdit(QStringLiteral("parmedit"));
    ParmEdit(QStringLiteral("parmtest"));
}

void FBKONTO::copyClip()
{
    if (QClipboard* cb = QApplication::clipboard()) {
        cb->clear();
        cb->setText(flxgLst->clip());
    }
}

void FBKONTO::HotKey(int keyAscii)
{
    if (Modus != 0) return;
    switch (QChar(keyAscii).toUpper().unicode()) {
    case 'K': MenuCmd(1, 0); return;
    case 'J': MenuCmd(1, 1); return;
    case 'W': MenuCmd(1, 3); return;
    case 'E': MenuCmd(2, 0); return;
    case 'S': MenuCmd(2, 1); return;
    case 'D': MenuCmd(3, 0); return;
    case 'X': MenuCmd(4, 0); return;
    default: return;
    }
}

void FBKONTO::cmdKeys_Click(int index)
{
    // The same keys serve different states, so the click is read through Modus: key 1 starts the
    // text correction in state 0 and confirms the input in states 1 and 2.
    switch (Modus) {
    case 0: {
        // The index is the key, the pair is group and item for MenuCmd: key 4 gives {1, 14}, so
        // case 114, one account back.
        static const int cmds[7][2] = {{1, 5}, {2, 0}, {1, 0}, {1, 1}, {1, 14}, {1, 15}, {3, 0}};
        // The focus leaves the button before the command runs, because the command may itself put
        // the focus into an input field.
        ListFocus();
        if (index == 0) {
            close();
            return;
        }
        if (index >= 1 && index <= 6) MenuCmd(cmds[index][0], cmds[index][1]);
        return;
    }
    case 1:
        if (index == 0) ParmEdit(QStringLiteral("parmexit"));
        if (index == 1) ParmEdit(QStringLiteral("parmtest"));
        return;
    case 2:
        // Cancelling clears the change mark first, because TextEdit("exit") writes the text
        // whenever the mark is not 0.
        if (index == 0) Ktb.KtbTextGeaendert = 0;
        if (index == 0 || index == 1) TextEdit(QStringLiteral("exit"));
        return;
    case 3:
        if (index == 0 || index == 1) ParmEdit(QStringLiteral("yearexit"));
        return;
    default: return;
    }
}

// ---- the list grid ---------------------------------------------------------------------------

void FBKONTO::flxgLst_DblClick()
{
    if (Modus == 0)
        MenuCmd(2, 0);
    else
        QV_STD::FocusSet(txtEdit[0]);
}

bool FBKONTO::flxgLst_KeyPress(QKeyEvent* k)
{
    if (Modus != 0) return false;
    const int rows = flxgLst->rows();
    if (k->modifiers() & Qt::AltModifier) {
        // A wheel notch arrives as Alt+Up or Alt+Down: one row within the scrolling rows.
        const int top = flxgLst->topRow();
        if (k->key() == Qt::Key_Up) {
            if (top > 2) flxgLst->setTopRow(top - 1);
            return true;
        }
        if (k->key() == Qt::Key_Down) {
            if (top < rows - 1) flxgLst->setTopRow(top + 1);
            return true;
        }
        return false;
    }
    switch (k->key()) {
    case Qt::Key_Insert:
    case Qt::Key_Delete: return true;
    case Qt::Key_Home:
        flxgLst->setTopRow(KopfZeilen);
        selectRow(flxgLst->topRow());
        return true;
    case Qt::Key_End: {
        // The top row is chosen so that the last row is in view. With 50 rows and SichtZeilen 14
        // it becomes 39, and rows 39 to 49 show; with 7 rows the result is negative and the list
        // starts at KopfZeilen.
        const int top = rows - SichtZeilen + 3;
        flxgLst->setTopRow(top > 0 ? qMax(top, KopfZeilen) : KopfZeilen);
        selectRow(rows - 1);
        return true;
    }
    default: return false;
    }
}

// Scrolling keeps the selected row within the visible rows.
void FBKONTO::flxgLst_Scroll()
{
    // During the correction the selection stays on the edited entry, and the edit box follows its
    // cell instead.
    if (Modus == 2) {
        placeEditBox();
        return;
    }
    // selectRow can scroll the grid and so re-enter this handler; the flag stops that round.
    if (scrolling_) return;
    const int sel = flxgLst->rowSel();
    const int top = flxgLst->topRow();
    const int rows = flxgLst->rows();
    const int shown = SichtZeilen - 2;
    if (sel >= top && sel < top + shown) return;
    int row;
    // With SichtZeilen 14 and top row 10, rows 10 to 21 show. A selection on row 5 moves to 10,
    // one on row 30 of 50 moves to 21.
    if (sel < top)
        row = top;
    else
        row = rows - 1 < top + shown ? rows - 1 : top + shown - 1;
    if (row < KopfZeilen || row >= rows) return;
    scrolling_ = true;
    selectRow(row);
    scrolling_ = false;
}
