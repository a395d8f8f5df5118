/*
 * Shows one grid row per account of the loaded chart, grid row i being chart position i, and lets
 * the user copy or print the table. The constructor builds the controls, fills the grid and only
 * then sizes the window from the column widths that result. The two balance arrays are held by
 * reference, so they must outlive the window, and a refill shows whatever they hold by then. On
 * activation a successful Reread rewrites the amounts alone. Printing takes its texts from the
 * grid, and closing stores the selected row in KplHead.
 */
#include "dlgFbSld.h"
#include "Fit.h"

#include "ADR_U_print.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "Dialogs.h"
#include "Grid.h"
#include "MDT_F.h"
#include "dlgDrCopy.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

using FIBU_F::KplHead;
using FIBU_F::KplLst;

namespace {

constexpr double TitleHeight = 240;   // twips
// The title row counts as one of these, so 17 accounts are in view at a time. The window height,
// the scroll bar estimate in lastColumnFit and the scroll test in selectRow all rest on this
// number.
constexpr int VisibleRows = 18;

// The account key of chart position i, 0 where the list has no such position.
int keyAt(int i)
{
    return i >= 0 && std::size_t(i) < KplLst.size() ? KplLst[i].Index : 0;
}

// A key outside the array counts as a zero balance, so an odd key in the chart cannot read past
// the end.
double at(const dlgFbSld::Balances& a, int key) { return key >= 0 && key < int(a.size()) ? a[key] : 0.0; }

} // namespace

dlgFbSld::dlgFbSld(const Balances& sldVor, const Balances& sldMon, QWidget* parent)
    : rt::Form(parent, rt::Form::Dialog), sldVor_(sldVor), sldMon_(sldMon)
{
    rt::HourGlass wait;
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle(QV_Sys::FamilyName() + QStringLiteral(" - Kontensalden"));

    flxgLst = new rt::Grid(client());
    flxgLst->installEventFilter(this);
    // Keys arrive at the grid itself but mouse presses and size changes at its viewport, so
    // eventFilter has to watch both.
    flxgLst->viewport()->installEventFilter(this);
    connect(flxgLst, &rt::Grid::rowColChanged, this, [this] { SelRow = flxgLst->row(); });
    connect(flxgLst, &QTableWidget::cellDoubleClicked, this, [this] { close(); });

    cmdPrint = new QPushButton(QStringLiteral("&Drucken"), client());
    cmdClose = new QPushButton(QStringLiteral("Schließen"), client());
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    setDefaultButton(cmdClose);
    setCancelButton(cmdClose);

    mnuEdit = popupMenu(1);
    mnuEdit->setCaption(0, QStringLiteral("Kopieren (Clip)"));

    // The letter D prints, also while the print button is disabled.
    bindLetter(QChar('D'), [this] { cmdPrint_Click(); });
    routeLetters(flxgLst);

    // Has to run before the layout below, which measures the column widths and the row height that
    // the fill sets.
    ListInit();

    // The designed layout: the grid with 18 rows over the buttons, as wide as its
    // columns of names and amounts (the names whole, the window cannot be widened), on
    // the screen at most.
    int columns = 0;
    for (int c = 0; c < 4; ++c) columns += flxgLst->columnWidth(c);
    // The client area is 16 pixels wider than the grid, so the cap of 40 leaves 24 pixels of a
    // narrow screen free.
    const int w = std::min(columns + rt::toPx(600), rt::screenArea().width() - 40);
    const int h = rt::toPx(flxgLst->rowHeight(0)) * VisibleRows + 2 * flxgLst->frameWidth()
                  + flxgLst->horizontalScrollBar()->sizeHint().height();
    flxgLst->setGeometry(8, 8, w, h);
    lastColumnFit();
    cmdPrint->setGeometry(8, h + 16, 110, 28);
    cmdClose->setGeometry(8 + w - 110, h + 16, 110, 28);
    client()->setMinimumSize(w + 16, h + 52);
    adjustSize();
    // Centred over the caller, which stays in sight (mode 0 would hide it for good).
    QV_Sys::FormPlace(this, parent, 0, 0, 2);
}

dlgFbSld::~dlgFbSld() = default;

void dlgFbSld::ListInit()
{
    rt::HourGlass wait;
    GridFill();
    // NoData is set by GridDef in the course of GridFill, so the button can be switched only after
    // the fill.
    cmdPrint->setEnabled(NoData == 0);
}

void dlgFbSld::GridDef()
{
    rt::Grid* g = flxgLst;
    NoData = KplHead.Anz > 0 ? 0 : -1;
    g->setCols(5);
    // 40 accounts give 41 rows. An empty chart still gets one blank row under the titles, so that
    // selectRow(1) has a row to go to.
    g->setRows(NoData == 0 ? KplHead.Anz + 1 : 2);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->clearTexts();
    g->setFontBold(false);
    g->setRowHeightMin(TitleHeight);
    g->setRowHeight(0, TitleHeight);

    const QString curr = QV_STD::CurrName(QV_STD::WhgModus);
    const struct {
        QString title;
        double width;
        Qt::Alignment align;
    } cols[] = {
        {QStringLiteral("Konto"), 2400, Qt::AlignLeft},
        {QStringLiteral("Vortrag ") + curr, 1200, Qt::AlignRight},
        {QStringLiteral("Saldo ") + curr, 1200, Qt::AlignRight},
        {QStringLiteral("Bestand ") + curr, 1200, Qt::AlignRight},
        {QString(), 6000, Qt::AlignLeft},
    };
    for (int c = 0; c < 5; ++c) {
        g->setColWidth(c, rt::columnTwips(g, cols[c].title, cols[c].width));
        g->setColAlignment(c, cols[c].align | Qt::AlignVCenter);
        g->setText(0, c, cols[c].title);
    }
}

void dlgFbSld::GridFill()
{
    GridDef();
    rt::Grid* g = flxgLst;
    g->setRedraw(false);
    // Position 0 of the list is not shown. The count in the header and the length of the list are
    // separate values, so both bound the loop.
    for (int i = 1; i <= KplHead.Anz && std::size_t(i) < KplLst.size(); ++i) g->setText(i, 0, KplLst[i].KtoBez.str());
    amountsFill();
    g->setRedraw(true);

    SelRow = KplHead.Pos;
    // A stored position that the chart does not have, such as 57 with 40 accounts, falls back to
    // the first row.
    if (SelRow < 1 || SelRow > KplHead.Anz) SelRow = 1;
    selectRow(SelRow);
}

void dlgFbSld::amountsFill()
{
    rt::Grid* g = flxgLst;
    for (int i = 1; i <= KplHead.Anz && std::size_t(i) < KplLst.size() && i < g->rows(); ++i) {
        // The balances are indexed by account key, not by chart position: if position 3 has key
        // 17, row 3 shows element 17 of both arrays.
        const int key = KplLst[i].Index;
        const double vor = at(sldVor_, key), mon = at(sldMon_, key);
        g->setText(i, 1, QV_STD::AmtFormat(0, 0, vor));
        g->setText(i, 2, QV_STD::AmtFormat(0, 0, mon));
        // Added from the stored numbers and not from the formatted texts: 250.00 brought in and a
        // movement of -75.50 give 174.50.
        g->setText(i, 3, QV_STD::AmtFormat(0, 0, QV_STD::AmtRound(vor + mon)));
    }
    // Each account's name and amount whole.
    g->setColWidth(4, 0);
    rt::columnsToTexts(g);
    lastColumnFit();
}

void dlgFbSld::lastColumnFit()
{
    rt::Grid* g = flxgLst;
    // Before the grid is shown its viewport is not laid out yet: its room is reckoned
    // (and fitted again as the viewport gets its size).
    int room = g->viewport()->width();
    if (!g->isVisible()) {
        room = g->width() - 2 * g->frameWidth();
        // From 19 rows on, the title included, a vertical scroll bar will take some of the width.
        // The larger of the two measures is deducted so that the last column does not come out too
        // wide.
        if (g->rows() > VisibleRows)
            room -= std::max(g->verticalScrollBar()->sizeHint().width(),
                             g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g->verticalScrollBar()));
    }
    for (int c = 0; c < 4; ++c) room -= g->columnWidth(c);
    // As narrow as that room, also below the least width a column otherwise keeps.
    g->horizontalHeader()->setMinimumSectionSize(0);
    // This Qt call takes pixels, whereas setColWidth takes twips. With 700 pixels of room and 620
    // used by the four columns, the last one gets 80; when they need more than the room, it gets
    // 0.
    g->setColumnWidth(4, std::max(0, room));
}

void dlgFbSld::onActivate()
{
    // Another copy may have posted since the table was filled.
    if (Reread && Reread()) {
        // The row is noted before the rewrite and selected again afterwards, so the user keeps
        // their place. Row 0 holds the titles and is not selected.
        const int row = flxgLst->row();
        flxgLst->setRedraw(false);
        amountsFill();
        flxgLst->setRedraw(true);
        if (row >= 1) selectRow(row);
    }
    lastColumnFit();
}

void dlgFbSld::selectRow(int r)
{
    rt::Grid* g = flxgLst;
    g->setRow(r);
    g->setCol(0);
    g->setColSel(g->cols() - 1);
    const int top = g->topRow();
    // Scrolls only when the row is out of view: with row 1 on top, row 17 leaves the grid as it
    // is, while row 18 becomes the new top row.
    if (r < top || r >= top + VisibleRows - 1) g->setTopRow(r);
    SelRow = r;
}

// ---- printing ----------------------------------------------------------------------------

void dlgFbSld::cmdPrint_Click()
{
    // An empty chart gets here through the letter D, since ListInit has disabled the button.
    if (NoData == -1) {
        rt::MsgBox(QStringLiteral("Es sind keine Daten angelegt!"), rt::Information, QStringLiteral("Drucken Kennerliste"));
    } else if (dlgDrCopy::Ask(this, QStringLiteral("Druck.."), QStringLiteral("Kontensalden Tabelle")) && PrnDlgOk == -1) {
        {
            // The inner block ends the hourglass before PrnEnd runs.
            rt::HourGlass wait;
            PrintData();
        }
        QV_PRN::PrnEnd(0);
    }
    QV_STD::FocusSet(flxgLst);
}

void dlgFbSld::PrintData()
{
    const QString title = QStringLiteral("Kontensalden|") + QV_STD::MonthName(FIBU_U::FbMonat) + QChar(' ')
                          + QString::number(FIBU_U::FbJahr + 1900);
    // Widths in characters, used for the titles and the rows alike so that the columns line up on
    // paper.
    const int widths[] = {25, 16, 16, 16};
    const QString aligns[] = {QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">"), QStringLiteral(">")};
    QStringList titles;
    int lineWidth = 0;
    for (int c = 0; c < 4; ++c) {
        titles << QV_STD::StrFormat(aligns[c], widths[c], flxgLst->text(0, c));
        lineWidth += widths[c];
    }
    // The three blanks between the four columns: 25 + 16 + 16 + 16 + 3 makes a closing rule of 76
    // characters.
    lineWidth += 3;

    QV_PRN::PrnBegin(0, QString(), false, false);
    int lines = 0;
    ADR_U::PrnPageHeader(lines);
    QV_PRN::PrnHeader(0, title, Heute, QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8) == 0, titles.join(QChar(' ')), 4);
    // Row 0 is left out because its titles have already gone into the page header.
    for (int j = 1; j < flxgLst->rows(); ++j) {
        QV_PRN::PrnText(4, QString(), 0);
        QString row;
        for (int c = 0; c < 4; ++c) row += QV_STD::StrFormat(aligns[c], widths[c], flxgLst->text(j, c)) + QChar(' ');
        QV_PRN::PrnText(0, row, 0, QV_PRN::Text::Literal);
        QV_PRN::PrnText(0, QString(), 2);
    }
    QV_PRN::PrnRule(4, lineWidth, QStringLiteral("-"));
    QV_PRN::BufToDocu();
    QVPRNDOCU::instance().DocuCVQV(true);
}

// ---- events ------------------------------------------------------------------------------

void dlgFbSld::Dispatch(int group, int item)
{
    if (group == 1 && item == 0) flxgLst->copyToClipboard();
}

void dlgFbSld::GridKeyUp(int key, Qt::KeyboardModifiers mods)
{
    rt::Grid* g = flxgLst;
    const int last = g->rows() - 1;
    switch (key) {
    case Qt::Key_Home:
        selectRow(1);
        g->setTopRow(1);
        break;
    case Qt::Key_End:
        selectRow(last);
        // Overrides the top row that selectRow may have set: with 41 rows the view starts at row
        // 25, so the last 16 accounts show.
        g->setTopRow(std::max(1, g->rows() - 16));
        break;
    case Qt::Key_Up:
        // Alt with an arrow key scrolls by one row and leaves the selection alone. It stops at the
        // first row below the titles.
        if (mods == Qt::AltModifier && g->topRow() > g->fixedRows()) g->setTopRow(g->topRow() - 1);
        break;
    case Qt::Key_Down:
        if (mods == Qt::AltModifier && g->topRow() < g->rows() - 1) g->setTopRow(g->topRow() + 1);
        break;
    default:
        break;
    }
}

bool dlgFbSld::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == flxgLst && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool alt = k->modifiers() == Qt::AltModifier;
        const bool ours = k->key() == Qt::Key_Home || k->key() == Qt::Key_End
                          || (alt && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down));
        // Press and release are both swallowed, repeats included, so a key held down acts once,
        // when it is let go. Arrow keys without Alt go on to the grid.
        if (ours) {
            // The grid's own moves would fight the window's: the key acts when released.
            if (e->type() == QEvent::KeyRelease && !k->isAutoRepeat()) GridKeyUp(k->key(), k->modifiers());
            return true;
        }
    }
    // The empty last column follows the room the grid's frame and scroll bar leave.
    if (watched == flxgLst->viewport() && e->type() == QEvent::Resize) lastColumnFit();
    if (watched == flxgLst->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        // The press is kept from the grid, so opening the menu does not move the selection.
        if (m->button() == Qt::RightButton) {
            mnuEdit->popup(m->globalPosition().toPoint());
            return true;
        }
    }
    return rt::Form::eventFilter(watched, e);
}

void dlgFbSld::done(int r)
{
    // The selection is stored once only. A second call would read the row of a grid that has
    // already been cleared.
    if (!closed_) {
        closed_ = true;
        rt::HourGlass wait;
        SelRow = flxgLst->row();
        KplHead.Pos = qint16(SelRow);
        // The key is stored beside the position: row 5 with account key 31 gives Pos 5 and PosKey
        // 31. A row without an account gives key 0.
        KplHead.PosKey = qint16(keyAt(SelRow));
        flxgLst->clear();
    }
    rt::Form::done(r);
}
