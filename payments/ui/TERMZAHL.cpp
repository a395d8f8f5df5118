// The payment-dates window: list area, scroll bar and editing of positions.
#include "TERMZAHL.h"
#include "Fit.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "DatePicker.h"
#include "Dialogs.h"
#include "Grid.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys_window.h"
#include "Wheel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using TRMZAHL_F::Trm;

namespace {

// Column order used throughout: 0 mark, 1 date, 2 payee, 3 two-line text, 4 amount, 5 paid sign, 6
// debit sign, 7 filler. RowFill, BoxCol and the sum row address columns by these numbers.
constexpr int ListCols = 8;
// The row height must hold two text lines, because RowFill writes Text1 and Text2 into one cell
// and box 3 is laid over the second line.
constexpr double RowMin = 480;            // twips
constexpr double GridLine = 15;           // twips
// Shares of the grid width of columns 0..6; column 7 fills the rest.
constexpr int ColShare[ListCols - 1] = {3, 8, 9, 42, 20, 6, 4};
const char* const ColTitle[ListCols] = {"", "Termin", "Empf", "Text", "Betrag", "Status", "BE", ""};

// Columns of the edit boxes 0..4 (boxes 2 and 3 share the text column).
constexpr int BoxCol[5] = {1, 2, 3, 3, 4};
constexpr int BoxMaxLen[5] = {10, 10, 40, 40, 16};
constexpr int BoxKind[5] = {31, 1, 0, 0, 22};   // field types of the text-box helper

} // namespace

// Builds the widgets first and arranges them last: InitGrids touches both grids, the scroll bar
// and all five edit boxes, so it may run only once they exist. The final StateSet gives buttons
// and menus the look of the current state.
TERMZAHL::TERMZAHL(QWidget* owner) : rt::Form(owner, WorkWindow)
{
    setWindowTitle(QStringLiteral("Zahlungstermine"));
    auto* outer = new QVBoxLayout(client());
    auto* top = new QWidget(client());
    buildFrames(top);
    outer->addWidget(top);
    picList = new QWidget(client());
    picList->setMinimumHeight(rt::toPx(RowMin * 6));
    outer->addWidget(picList, 1);
    // The list takes the room its layout gives it, which comes after the window's size.
    picList->installEventFilter(this);

    // The grid shows only a window onto Trm.Pos: its own scroll bars are off, and scrolling means
    // rewriting the rows from ErstePos on. It takes no focus, so keys go to vscList, where
    // eventFilter handles them.
    flxgList = new rt::Grid(picList);
    flxgList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgList->setFocusPolicy(Qt::NoFocus);
    flxgList->setWordWrap(true);
    flxgSum = new rt::Grid(picList);
    flxgSum->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgSum->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgSum->setFocusPolicy(Qt::NoFocus);
    flxgSum->installEventFilter(this);
    connect(flxgList, &QTableWidget::cellClicked, this, [this](int row, int) { listClicked(row); });
    // Outside the list state a double click only puts the focus back. Otherwise pending events are
    // worked off first, then the position in AktPos is marked, which the preceding click has
    // already chosen through listClicked.
    connect(flxgList, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        if (State != 0) return ListFocus();
        QApplication::processEvents();
        Dispatch(2, mnuMark);
    });

    // The value of the scroll bar is the current position, counted from 1, and not the first
    // visible row. Moving the bar therefore moves the highlight, and scrolled decides whether the
    // rows must shift as well.
    vscList = new QScrollBar(Qt::Vertical, picList);
    vscList->setMinimum(1);
    vscList->setMaximum(1);
    vscList->setFocusPolicy(Qt::StrongFocus);
    vscList->installEventFilter(this);
    rt::hookWheelOnFocus(vscList);
    connect(vscList, &QScrollBar::valueChanged, this, [this](int v) { scrolled(v); });

    for (int i = 0; i < 5; ++i) {
        auto* box = new QLineEdit(picList);
        box->setMaxLength(BoxMaxLen[i]);
        box->hide();
        QV_Sys::TxtEditAttach(box, BoxKind[i]);
        box->installEventFilter(this);
        txtEdit.set(i, box);
        // textEdited comes from typing only, not from setText. Filling the boxes in ListEdit or
        // putting back a found code in EditCheck therefore does not count as a change.
        connect(box, &QLineEdit::textEdited, this, [this, i] {
            if (State != 11) return;
            Trm.Geaendert = true;
            if (i == 1) payeeChanged_ = true;
        });
    }

    // Left: "Termine &zum ..", "&Neue Position", "&Markieren"; right: "&Eingabe", "Schließen".
    auto* row = new QHBoxLayout;
    const char* captions[5] = {"&Schließen", "Termine &zum ..", "&Markieren", "&Eingabe", "&Neue Position"};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), client());
        // Push buttons in a dialog react to Enter by default. That is switched off here because
        // StateSet alone chooses the default button, and during editing there is none.
        b->setAutoDefault(false);
        // Without focus of their own, the buttons leave it in the list or edit box when clicked,
        // so a click does not count as leaving the payee box.
        b->setFocusPolicy(Qt::NoFocus);
        cmdKeys.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeysClick(i); });
    }
    // The indexes are fixed by cmdKeysClick and StateSet; only the order on screen is set here.
    for (int i : {1, 4, 2}) row->addWidget(cmdKeys[i]);
    row->addStretch(1);
    for (int i : {3, 0}) row->addWidget(cmdKeys[i]);
    outer->addLayout(row);
    // The hot keys of the window (HotKey): letters typed on the list and the buttons.
    bindLetter(QChar('P'), 1, 0);
    bindLetter(QChar('Z'), 1, 1);
    bindLetter(QChar('T'), 1, 1);
    bindLetter(QChar('M'), 2, mnuMark);
    bindLetter(QChar('V'), 2, mnuNext);
    bindLetter(QChar('R'), 2, mnuBack);
    bindLetter(QChar('D'), 3, 0);
    bindLetter(QChar('S'), 2, mnuSort);
    bindLetter(QChar('N'), 2, mnuNew);
    statusBar()->setPanelCount(1);
    resize(rt::toPx(12000), rt::toPx(7200));
    InitGrids();
    StateSet();
}

// ---- layout and drawing ----------------------------------------------------------------

void TERMZAHL::InitGrids()
{
    // Recomputes the whole geometry from the present size of picList, then redraws rows and sum.
    // The edit boxes are placed from AktPos and ErstePos, so both must be settled before the call
    // when editing is to start.
    const double areaW = rt::toTwips(picList->width());
    const double areaH = rt::toTwips(picList->height());
    const double barW = rt::toTwips(vscList->sizeHint().width());
    // The lower limit keeps the column widths usable while the layout has not yet given the area a
    // real size.
    const double gridW = std::max(1000.0, areaW - barW);
    // rowCount_ includes the title row. An area of 4950 twips holds 10 rows of 495; one goes to
    // the sum, so rowCount_ is 9: the title and 8 positions. The minimum of 2 keeps one position
    // visible.
    rowCount_ = std::max(2, int(areaH / (RowMin + GridLine)) - 1);   // the sum row takes one

    flxgList->setRedraw(false);
    flxgList->clearTexts();
    flxgList->setRowHeightMin(RowMin);
    flxgList->setCols(ListCols);
    flxgList->setRows(rowCount_);
    flxgList->setFixedRows(1);
    flxgList->setFixedCols(0);
    flxgList->setFontBold(false);
    for (int c = 0; c < ListCols; ++c) {
        const QString title = QString::fromUtf8(ColTitle[c]);
        flxgList->setText(0, c, title);
        // The shares add up to 92 percent; with gridW 10000 the text column asks for 4200 twips.
        // Column 7 gets the full area width, so it reaches past the right edge and leaves no gap
        // whatever the others take.
        flxgList->setColWidth(c, c < ListCols - 1 ? rt::columnTwips(flxgList, title, std::round(gridW * ColShare[c] / 100.0)) : areaW);
        flxgList->setColAlignment(c, c == 4 ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    }
    for (int r = 0; r < rowCount_; ++r) flxgList->setRowHeight(r, RowMin);
    const double rowH = RowMin + GridLine;
    flxgList->setGeometry(0, 0, rt::toPx(gridW), rt::toPx(rowCount_ * rowH));
    flxgList->setRedraw(true);

    flxgSum->setRedraw(false);
    flxgSum->clearTexts();
    flxgSum->setCols(ListCols);
    flxgSum->setRows(1);
    flxgSum->setFixedRows(0);
    flxgSum->setFixedCols(0);
    flxgSum->setFontBold(false);
    for (int c = 0; c < ListCols; ++c) {
        // Widths and alignment are copied from the list, not computed again, so that the sum
        // stands exactly under the amounts.
        flxgSum->setColWidth(c, flxgList->colWidth(c));
        flxgSum->setColAlignment(c, flxgList->colAlignment(c));
    }
    flxgSum->setRowHeight(0, RowMin);
    // The currency name stands in the column right of the sum, which SumShow writes into column 4.
    flxgSum->setText(0, 5, QV_STD::CurrName(QV_STD::WhgModus));
    flxgSum->setGeometry(0, flxgList->geometry().bottom() + 1, rt::toPx(gridW), rt::toPx(rowH));
    flxgSum->setRedraw(true);
    vscList->setGeometry(rt::toPx(gridW), 0, rt::toPx(barW), flxgSum->geometry().bottom() + 1);

    // The edit boxes lie over the current row: box 3 over the second line of the text.
    const double top = rowH * (AktPos - ErstePos + 1) + 20;
    // The offset of one row skips the title. With ErstePos 3 and AktPos 5 the boxes start at 495 *
    // 3 + 20 = 1505 twips, and box 3 lies 200 lower. The left edge is the sum of the widths of the
    // columns before the box.
    for (int i = 0; i < 5; ++i) {
        double left = 0;
        for (int c = 0; c < BoxCol[i]; ++c) left += flxgList->colWidth(c);
        double width = flxgList->colWidth(BoxCol[i]) - 80;
        if (i == 3) width -= 80;
        txtEdit[i]->setGeometry(rt::toPx(left + 40), rt::toPx(top + (i == 3 ? 200 : 0)), rt::toPx(width),
                                rt::toPx(RowMin / 2 + 60));
    }
    ListShow();
    SumShow();
}

void TERMZAHL::ListShow()
{
    for (int r = 1; r < rowCount_; ++r) RowShow(ErstePos + r - 1);
}

// Redraws one position if it is in view: with ErstePos 3, position 5 is grid row 3. Positions
// outside the window are ignored, so callers need not check. Rows behind the last position are
// blanked, which also removes the texts of deleted entries.
void TERMZAHL::RowShow(int pos)
{
    const int r = pos - ErstePos + 1;
    if (r < 1 || r >= rowCount_) return;
    if (pos > Trm.PosAnz || Trm.PosAnz == 0) {
        for (int c = 0; c < ListCols; ++c) flxgList->setText(r, c, QString());
        return;
    }
    RowFill(pos);
}

void TERMZAHL::RowFill(int pos)
{
    const int r = pos - ErstePos + 1;
    if (r < 1 || r >= rowCount_ || pos < 1 || pos > Trm.PosAnz) return;
    const auto& p = Trm.Pos[pos];
    // Status is a set of bits, so the mark, the paid sign and the debit sign are tested separately
    // and can appear together.
    flxgList->setText(r, 0, QV_STD::BitTest(p.Status, TRMZAHL_F::StMarked) ? QStringLiteral("Z") : QStringLiteral(" "));
    flxgList->setText(r, 1, QV_STD::PackedToTextLong(p.Termin));
    flxgList->setText(r, 2, p.KredNr.str());
    flxgList->setText(r, 3, p.Text1.str() + QChar('\n') + p.Text2.str());
    flxgList->setText(r, 4, QV_STD::AmtFormat(0, 0, p.Betrag));
    flxgList->setText(r, 5, QV_STD::BitTest(p.Status, TRMZAHL_F::StPaid) ? QStringLiteral("Ü") : QString());
    flxgList->setText(r, 6, QV_STD::BitTest(p.Status, TRMZAHL_F::StDebit) ? QStringLiteral("BE") : QString());
}

// Only displays the total kept in Trm; nothing is added up here. After a change of the amounts
// Trm.SumBetrag must be current before this call.
void TERMZAHL::SumShow() { flxgSum->setText(0, 4, QV_STD::AmtFormat(0, 0, Trm.SumBetrag)); }

void TERMZAHL::ListRowSelect()
{
    const int r = AktPos - ErstePos + 1;
    if (r < 1 || r >= rowCount_) return;
    // The current cell is set first and the opposite corner of the selection after it, so that the
    // highlight spans the whole row.
    flxgList->setRow(r);
    flxgList->setCol(0);
    flxgList->setRowSel(r);
    flxgList->setColSel(ListCols - 1);
}

// Brings scroll bar, window and highlight in line with Trm after the number of positions or the
// current one has changed. It ends by enabling the bar and setting the focus, so it belongs to the
// list state, not to running editing.
void TERMZAHL::ListInit()
{
    picList->hide();
    // While the bar is disabled, scrolled ignores its signals. Otherwise the changes of range and
    // value below would alter AktPos and ErstePos half way through.
    vscList->setEnabled(false);
    vscList->setMinimum(1);
    const int max = Trm.PosAnz == 0 ? 1 : Trm.PosAnz < TRMZAHL_F::TrmMax ? Trm.PosAnz + 1 : TRMZAHL_F::TrmMax;
    vscList->setMaximum(max);
    vscList->setPageStep(rowCount_ + 1);
    if (AktPos < 1) AktPos = 1;
    if (AktPos > max) AktPos = max;
    vscList->setValue(AktPos);
    // The window starts at the top and moves down only as far as needed. With rowCount_ 9,
    // positions 1 to 8 fit; for AktPos 12 ErstePos becomes 12 - 9 + 2 = 5, which puts the current
    // position on the last line.
    ErstePos = 1;
    if (AktPos > ErstePos + rowCount_ - 2) ErstePos = AktPos - rowCount_ + 2;
    if (AktPos < ErstePos) ErstePos = AktPos;
    vscList->setEnabled(true);
    picList->show();
    ListShow();
    SumShow();
    ListRowSelect();
    ListFocus();
}

// Follows the bar: takes over the new position and shifts the window just enough to keep it
// visible. With rowCount_ 9 and ErstePos 1, value 9 gives ErstePos 2. Going up, the current
// position becomes the first line.
void TERMZAHL::scrolled(int value)
{
    if (!vscList->isEnabled()) return;
    AktPos = value;
    if (AktPos >= ErstePos + rowCount_ - 2) {
        ErstePos = std::max(vscList->minimum(), AktPos - rowCount_ + 2);
        ListShow();
    } else if (AktPos < ErstePos) {
        ErstePos = AktPos;
        ListShow();
    }
    ListRowSelect();
}

void TERMZAHL::listClicked(int row)
{
    // A click changes the position through the bar, so scrolled does the rest. With ErstePos 5,
    // row 3 means position 7. The title row and lines behind the range only restore the highlight;
    // outside the list state the click just returns the focus.
    if (State == 0) {
        const int p = ErstePos + row - 1;
        if (row >= 1 && p >= vscList->minimum() && p <= vscList->maximum()) vscList->setValue(p);
        else ListRowSelect();
    }
    ListFocus();
}

// ---- states -----------------------------------------------------------------------------

void TERMZAHL::StateSet()
{
    // State is 0 for the list, 1 for the parameter entry and 11 for editing a position. Buttons 0
    // and 3 change their meaning with it, so their captions must agree with the branches in
    // cmdKeysClick.
    const bool list = State == 0;
    cmdKeys[0]->setText(list ? QStringLiteral("&Schließen") : QStringLiteral("&Abbruch"));
    cmdKeys[3]->setText(list ? QStringLiteral("&Eingabe") : QStringLiteral("&Ok"));
    for (int i : {1, 2, 4}) cmdKeys[i]->setEnabled(list);
    // While a position is edited there is no default button, because Enter then moves from box to
    // box and must not press Ok.
    setDefaultButton(State == 11 ? nullptr : cmdKeys[3]);
    for (int g = 1; g <= 4; ++g)
        if (rt::MenuArray* m = menuArray(g)) m->setMenuEnabled(list);
    // State 11 sets no text here; ListEdit writes its own.
    if (State == 0) StatusText(QStringLiteral("Termine/Fälligkeiten"));
    else if (State == 1) StatusText(QStringLiteral("Parameter eingeben"));
}

// Puts the focus where the present state takes its keys. During editing a box that already has the
// focus keeps it, so that the user is not thrown back to the first box.
void TERMZAHL::ListFocus()
{
    if (State == 0) QV_STD::FocusSet(vscList);
    else if (State == 1 && DTPicker) QV_STD::FocusSet(DTPicker->editor());
    else if (State == 11 && txtEdit.indexOf(QApplication::focusWidget()) < 0) QV_STD::FocusSet(txtEdit[0]);
}

void TERMZAHL::StatusText(const QString& text) { statusBar()->setPanelText(1, text); }

// The same two buttons serve all states: during editing 0 cancels and 3 stores, during parameter
// entry 0 closes and 3 ends the entry. Only in the list state do the clicks become menu commands.
void TERMZAHL::cmdKeysClick(int i)
{
    if (State == 11) {
        if (i == 0) ListEditEnd(false);
        else if (i == 3) ListEditEnd(true);
        return;
    }
    if (State == 1) {
        if (i == 3) ParmInput(QStringLiteral("exit"));
        else if (i == 0) CloseCmd();
        return;
    }
    switch (i) {
    case 0: CmdExec(1, 9); break;
    case 1: CmdExec(1, 1); break;
    case 2: CmdExec(2, mnuMark); break;
    case 3: CmdExec(2, mnuEdit); break;
    case 4: CmdExec(2, mnuNew); break;
    default: break;
    }
}

void TERMZAHL::Dispatch(int group, int item) { CmdExec(group, item); }

void TERMZAHL::cmdBearbeiten(int item)
{
    // These commands change or depend on AktPos, so they are ignored while a position is being
    // edited or parameters are entered.
    if (State != 0) return;
    switch (item) {
    case mnuMark: PosStatus(QStringLiteral("mark"), AktPos); break;
    case mnuNext: PosStatus(QStringLiteral("next"), AktPos); break;
    case mnuBack: PosStatus(QStringLiteral("back"), AktPos); break;
    case mnuEdit: ListEdit(QStringLiteral("start"), AktPos); break;
    case mnuDelete: ListDelete(AktPos); break;
    case mnuInsert: ListInsert(AktPos); break;
    case mnuSort: ListSort(); break;
    case mnuCopy: ListCopy(); break;
    case mnuNew: ListNew(); break;
    case 4:
    case 5: FormSetup(item); break;
    default: break;
    }
}

// ---- status, insert, delete, sort ---------------------------------------------------

void TERMZAHL::PosStatus(const QString& cmd, int pos)
{
    // Redraws only the one row, and only if the status was changed. After marking, the bar moves
    // on by one, so that repeated marking runs down the list; at the end of the range it stays.
    if (TRMZAHL_F::PosStatus(cmd, pos)) {
        RowShow(pos);
        if (cmd == QLatin1String("mark")) ParmShow();
        if (cmd == QLatin1String("mark") && vscList->value() < vscList->maximum())
            vscList->setValue(vscList->value() + 1);
    }
    ListFocus();
}

void TERMZAHL::ListInsert(int pos)
{
    if (!TRMZAHL_F::ListInsert(pos)) {
        rt::MsgBox(QStringLiteral("Die Terminliste ist voll - es sind keine weiteren Positionen mehr möglich"),
                   rt::OkOnly);
        return;
    }
    // The insertion has changed the number of positions, so the range of the bar must be set again
    // along with the rows.
    ListInit();
}

void TERMZAHL::ListDelete(int pos)
{
    // The empty line behind the last position has nothing to delete, so no question is asked
    // there. The question defaults to No.
    if (pos <= Trm.PosAnz) {
        const rt::Answer answer = rt::MsgBox(QStringLiteral("Soll die Position ") + QString::number(AktPos)
                                          + QStringLiteral(" gelöscht werden?"),
                                      rt::YesNo | rt::Question | rt::DefaultButton2,
                                      QStringLiteral("Löschen Position"));
        if (answer == rt::Answer::Yes && TRMZAHL_F::ListDelete(pos)) {
            // If the last position was deleted, the current one steps back: of 5 positions,
            // deleting number 5 leaves 4, and AktPos becomes 4. Without this, ListInit would leave
            // it on the empty line. It never goes below 1.
            if (Trm.PosAnz < pos) AktPos = std::max(1, AktPos - 1);
            ListInit();
        }
    }
    // This refresh runs on every path, also after No. DueMark comes first so that rows, sum and
    // parameters are drawn from its result.
    TRMZAHL_F::DueMark();
    ListShow();
    SumShow();
    ParmShow();
}

// While the list has room, the highest value of the bar is the empty line behind the positions.
// With 5 positions that is 6, and ListEdit inserts the new entry there before it opens the boxes.
void TERMZAHL::ListNew()
{
    vscList->setValue(vscList->maximum());
    AktPos = vscList->value();
    ListEdit(QStringLiteral("start"), AktPos);
}

// AktPos keeps its number, so the highlighted line may hold another entry after sorting.
void TERMZAHL::ListSort()
{
    TRMZAHL_F::ListSort();
    ListShow();
}

void TERMZAHL::ListCopy() { flxgList->copyToClipboard(); }

// ---- editing ------------------------------------------------------------------------------

void TERMZAHL::ListEdit(const QString& cmd, int pos)
{
    if (cmd == QLatin1String("exit")) return ListEditEnd(true);
    if (cmd != QLatin1String("start") || State != 0 || pos < 1 || pos > TRMZAHL_F::TrmMax) return;
    // Remembered before a possible insertion, so that cancelling restores the change flag as it
    // was before the whole operation.
    editGeaendert_ = Trm.Geaendert;
    editInserted_ = false;
    if (pos > Trm.PosAnz) {
        if (!TRMZAHL_F::ListInsert(pos)) return;
        editInserted_ = true;
        // Must run while State is still 0: it widens the range and brings the new line into view,
        // so that the boxes can be placed over it.
        ListInit();
    }
    // The copy is what cancelling puts back. It is taken after the insertion, since before it a
    // new position has no entry to copy.
    editOrig_ = Trm.Pos[pos];
    StatusText(QStringLiteral("Zahlungsdaten"));
    // The current position must not move under the open boxes. ListInit enables the bar again when
    // editing ends.
    vscList->setEnabled(false);
    flxgList->setHighLight(false);
    InitGrids();   // places the boxes over the current row
    const auto texts = TRMZAHL_F::EditTextsOf(pos);
    State = 11;
    for (int i = 0; i < 5; ++i) {
        txtEdit[i]->setText(texts[i]);
        txtEdit[i]->show();
    }
    payeeChanged_ = false;
    StateSet();
    QV_STD::FocusSet(txtEdit[0]);
}

// Ends editing in one of three ways: storing the boxes, removing a position that was inserted for
// this edit, or restoring the saved copy. Restoring is needed because EditCheck may already have
// written the boxes into Trm.
void TERMZAHL::ListEditEnd(bool ok)
{
    if (State != 11) return;
    const int pos = AktPos;
    if (ok) {
        if (Trm.Geaendert) EditStore(pos);
    } else if (editInserted_) {
        TRMZAHL_F::ListDelete(pos);
        Trm.Geaendert = editGeaendert_;
    } else {
        Trm.Pos[pos] = editOrig_;
        Trm.Geaendert = editGeaendert_;
    }
    State = 0;   // before the boxes go, so that leaving them checks nothing
    for (int i = 0; i < 5; ++i) txtEdit[i]->hide();
    TRMZAHL_F::DueMark();
    ParmShow();
    StateSet();
    flxgList->setHighLight(true);
    // Needs State 0, so that its ListFocus gives the focus to the list and not to a hidden box.
    ListInit();
    // Comes after StateSet, which writes its own text for the list state and would overwrite this
    // one.
    StatusText(QStringLiteral("Terminliste"));
}

void TERMZAHL::EditStore(int pos)
{
    TRMZAHL_F::EditTexts t;
    for (int i = 0; i < 5; ++i) t[i] = txtEdit[i]->text();
    TRMZAHL_F::EditStore(pos, t);
}

void TERMZAHL::EditCheck(const QString& cmd)
{
    // Looks up the payee typed in box 1. checking_ keeps focus changes during the search from
    // starting a second one.
    if (cmd != QLatin1String("adrtest") || checking_ || State != 11) return;
    checking_ = true;
    // All boxes are stored first, because the payee fields set below would otherwise be
    // overwritten by the typed text.
    EditStore(AktPos);
    auto& p = Trm.Pos[AktPos];
    const int n = ADR_U::AdrSearch(QStringLiteral("KRD"), QV_STD::RTrim(txtEdit[1]->text()), 0);
    if (n < 1) {
        // The typed code stays in the box and is stored again at the end, without address.
        p.KredNr = QString();
        // Index 0 means that no address belongs to the position.
        p.KredIdx = 0;
    } else {
        ADR_F::AdrFile(QStringLiteral("get"), n);
        const QString code = ADR_F::Adr.Code.str().trimmed();
        p.KredNr = code;
        p.KredIdx = qint16(n);
        txtEdit[1]->setText(code);
    }
    // The focus returns to the payee box so that the user sees the result. With payeeChanged_
    // cleared, leaving it again without typing starts no new search.
    QV_STD::FocusSet(txtEdit[1]);
    payeeChanged_ = false;
    checking_ = false;
    RowShow(AktPos);
}

// ---- events -------------------------------------------------------------------------------

bool TERMZAHL::eventFilter(QObject* watched, QEvent* e)
{
    // Arranged once per size the list is given: showing its rows hides and shows it,
    // which tells the same size again.
    if (watched == picList && e->type() == QEvent::Resize && State == 0 && picList->size() != listArranged_) {
        // Recorded before the redraw: ListInit hides and shows the area, and the repeated resize
        // must then find the size already known, or it would start over.
        listArranged_ = picList->size();
        InitGrids();
        ListInit();
    }
    if (e->type() == QEvent::MouseButtonPress) {
        // A click into the status frame asks for a key date; elsewhere in the frames it
        // only gives the focus back.
        const bool status = txtStatus.indexOf(watched) >= 0 || (DTPicker && watched == DTPicker->editor());
        if (status && State == 0) {
            CmdExec(1, 1);
            return true;
        }
        if (status || lblInfo.indexOf(watched) >= 0) {
            ListFocus();
            // The click is swallowed, except on the status fields during parameter entry, where it
            // must reach the field being filled in.
            return State != 1 || !status;
        }
    }
    if (watched == vscList && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Insert) {
            Dispatch(2, mnuInsert);
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            Dispatch(2, mnuDelete);
            return true;
        }
        if (k->key() == Qt::Key_Space) {
            Dispatch(2, mnuMark);
            return true;
        }
        // Alt with an arrow key moves one position and stops at both ends of the range; the key is
        // consumed even there.
        if (k->modifiers().testFlag(Qt::AltModifier) && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            const int v = vscList->value() + (k->key() == Qt::Key_Up ? -1 : 1);
            if (v >= vscList->minimum() && v <= vscList->maximum()) vscList->setValue(v);
            return true;
        }
        const QString t = k->text();
        // Only plain or shifted letters count as hot keys. Other keys fall through to the scroll
        // bar, which moves the position with its own key handling.
        if (t.size() == 1 && t[0].isLetter() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            hotKey(t[0].unicode());
            return true;
        }
        return false;
    }
    const int box = txtEdit.indexOf(watched);
    if (box >= 0 && State == 11) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (box < 4) QV_STD::FocusSet(txtEdit[box + 1]);
                return true;   // Enter in the amount box does nothing
            }
        } else if (e->type() == QEvent::FocusIn && box == 1) {
            // Only typing since the box was entered triggers a search when it is left.
            payeeChanged_ = false;
        } else if (e->type() == QEvent::FocusOut && box == 1 && payeeChanged_) {
            EditCheck(QStringLiteral("adrtest"));
        }
    }
    // Letters typed into the edit boxes are text, not hot keys of the window.
    if (box >= 0) return QDialog::eventFilter(watched, e);
    if (watched == flxgSum && e->type() == QEvent::MouseButtonPress) ListFocus();
    return rt::Form::eventFilter(watched, e);
}

void TERMZAHL::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    // During editing the layout stays as it is, because ListInit would enable the bar again and
    // let the position move away from the open boxes.
    if (State == 0) {
        InitGrids();
        ListInit();
    }
}
