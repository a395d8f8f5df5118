#include "Controls.h"
#include "Grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <vector>

namespace {
// The journal list's shape: a title row, a number column, nine columns.
struct JournalGrid : ::testing::Test {
    void SetUp() override
    {
        g.setCols(9);
        g.setRows(7);
        g.setFixedRows(1);
        g.setFixedCols(1);
        g.setRowHeightMin(460);
        const char* titles[] = {"BuNr.", "Datum", "Buchungstext", "Adr Typ", "AdrCode", "Betrag", "Per Konto", "An Konto", "KstSt."};
        for (int c = 0; c < 9; ++c) g.setText(0, c, titles[c]);
        g.setColAlignment(5, Qt::AlignRight | Qt::AlignTop);
    }
    rt::Grid g;
};
} // namespace

TEST_F(JournalGrid, ShapeTextsAndTwoLineCells)
{
    EXPECT_EQ(g.rows(), 7);
    EXPECT_EQ(g.cols(), 9);
    EXPECT_EQ(g.text(0, 2), "Buchungstext");
    g.setText(1, 4, "MEIER\r\nMeier,Hans");
    EXPECT_EQ(g.text(1, 4), "MEIER\r\nMeier,Hans");          // stored as given
    EXPECT_EQ(g.item(1, 4)->text(), "MEIER\nMeier,Hans");   // shown on two lines
    // Texts with and without breaks replace each other whole, in a cell made before and
    // in one made by the text, with drawing on and off.
    struct Case { int row, col; bool redraw; const char* text; const char* shown; } cells[] = {
        {1, 4, true, "MEIER", "MEIER"},     {1, 4, true, "A\rB", "A\nB"},   {1, 4, false, "", ""},
        {5, 7, false, "x\r\ny", "x\ny"}, {5, 7, false, "xy", "xy"},       {5, 6, true, "\r\n", "\n"},
    };
    for (const Case& c : cells) {
        g.setRedraw(c.redraw);
        g.setText(c.row, c.col, c.text);
        g.setRedraw(true);
        EXPECT_EQ(g.text(c.row, c.col), c.text) << c.row << "," << c.col;
        ASSERT_NE(g.item(c.row, c.col), nullptr);
        EXPECT_EQ(g.item(c.row, c.col)->text(), c.shown) << c.row << "," << c.col;
    }
    g.setText(1, 4, "MEIER\r\nMeier,Hans");
    EXPECT_DOUBLE_EQ(g.rowHeight(3), 465);                   // 460 twips to whole pixels
    EXPECT_EQ(g.text(6, 8), "");
    EXPECT_EQ(g.text(99, 0), "");                            // outside: empty, no crash
    g.setText(99, 0, "x");

    // Alignment holds for cells filled later too.
    g.setText(2, 5, "1.234,50 EUR");
    EXPECT_EQ(Qt::Alignment(g.item(2, 5)->textAlignment()), Qt::AlignRight | Qt::AlignTop);

    g.setColWidth(2, 0.25 * 9000);
    EXPECT_DOUBLE_EQ(g.colWidth(2), 2250);

    g.clearTexts();
    EXPECT_EQ(g.text(1, 4), "");
    EXPECT_EQ(g.text(0, 2), "");
    EXPECT_EQ(g.rows(), 7);
}

TEST_F(JournalGrid, FixedCellsLookLikeHeadersAndAreNeverSelected)
{
    EXPECT_EQ(g.cellBackColor(0, 3), g.palette().color(QPalette::Button));
    EXPECT_EQ(g.cellBackColor(4, 0), g.palette().color(QPalette::Button));
    EXPECT_EQ(g.cellBackColor(4, 3), g.palette().color(QPalette::Base));
    // A selection that reaches up into the title row leaves the titles out.
    g.setRow(2);
    g.setCol(3);
    g.setRowSel(0);
    EXPECT_FALSE(g.selectionModel()->isSelected(g.model()->index(0, 3)));
    EXPECT_TRUE(g.selectionModel()->isSelected(g.model()->index(1, 3)));
    EXPECT_FALSE(g.item(2, 0)->flags() & Qt::ItemIsSelectable);
    // The title strip draws the titles: a long one needs more room than a short one.
    const auto* strip = g.findChild<QTableView*>(QStringLiteral("fixedRows"));
    ASSERT_NE(strip, nullptr);
    const QStyleOptionViewItem opt;
    EXPECT_GT(strip->itemDelegate()->sizeHint(opt, g.model()->index(0, 2)).width(),
              strip->itemDelegate()->sizeHint(opt, g.model()->index(0, 8)).width());
    g.setCellBackColor(3, 2, QColor(Qt::yellow));
    EXPECT_EQ(g.cellBackColor(3, 2), QColor(Qt::yellow));
    g.setCellBackColor(3, 2, QColor());
    EXPECT_EQ(g.cellBackColor(3, 2), g.palette().color(QPalette::Base));
    g.setCellForeColor(3, 2, QColor(Qt::red));
    EXPECT_EQ(g.cellForeColor(3, 2), QColor(Qt::red));
}

TEST_F(JournalGrid, RowSelectionAndClipText)
{
    for (int r = 1; r < 7; ++r)
        for (int c = 0; c < 9; ++c) g.setText(r, c, QString("%1/%2").arg(r).arg(c));
    // Select the row of the current entry apart from the number column.
    g.setRow(3);
    g.setCol(1);
    g.setColSel(8);
    EXPECT_EQ(g.row(), 3);
    EXPECT_EQ(g.col(), 1);
    EXPECT_EQ(g.colSel(), 8);
    EXPECT_EQ(g.currentRow(), 3);
    const auto ranges = g.selectedRanges();
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0].topRow(), 3);
    EXPECT_EQ(ranges[0].leftColumn(), 1);
    EXPECT_EQ(ranges[0].rightColumn(), 8);
    EXPECT_EQ(g.clip(), "3/1\t3/2\t3/3\t3/4\t3/5\t3/6\t3/7\t3/8");

    g.setRowSel(4);
    g.setColSel(2);
    EXPECT_EQ(g.clip(), "3/1\t3/2\r4/1\t4/2");
    g.copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), "3/1\t3/2\r4/1\t4/2");
    g.setClip("a\tb\r\nc\td");
    EXPECT_EQ(g.text(3, 1), "a");
    EXPECT_EQ(g.text(4, 2), "d");

    // Setting the row moves both ends of the selection.
    g.setRow(5);
    EXPECT_EQ(g.rowSel(), 5);
    EXPECT_EQ(g.currentText(), "5/1");

    // With highlighting off the selection stays but is not drawn.
    g.setHighLight(false);
    EXPECT_EQ(g.palette().color(QPalette::Highlight), g.palette().color(QPalette::Base));
    g.setHighLight(true);
    EXPECT_NE(g.palette().color(QPalette::Highlight), g.palette().color(QPalette::Base));
}

TEST_F(JournalGrid, RedrawSwitchAndRowMoves)
{
    g.setRedraw(false);
    EXPECT_FALSE(g.updatesEnabled());
    for (int r = 1; r < 7; ++r) g.setText(r, 2, QString("Text %1").arg(r));
    // Moving cell texts up by one row, as the one-row scroll does.
    for (int r = 1; r <= 5; ++r)
        for (int c = 0; c < 9; ++c) g.setText(r, c, g.text(r + 1, c));
    g.setRedraw(true);
    EXPECT_TRUE(g.updatesEnabled());
    EXPECT_EQ(g.text(1, 2), "Text 2");
    EXPECT_EQ(g.text(5, 2), "Text 6");
}

TEST(Grid, SortIgnoresCaseAddAndRemoveRows)
{
    rt::Grid g;
    g.setCols(3);
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.addItem("1\tbeta\tx");
    g.addItem("2\tAlpha\ty");
    g.addItem("3\tgamma\tz");
    g.addItem("0\tDelta\tw", 1);
    ASSERT_EQ(g.rows(), 5);
    EXPECT_EQ(g.text(1, 1), "Delta");
    g.sortRows(1, 4, 1);
    EXPECT_EQ(g.text(1, 1), "Alpha");
    EXPECT_EQ(g.text(1, 2), "y");   // whole rows move
    EXPECT_EQ(g.text(2, 1), "beta");
    EXPECT_EQ(g.text(3, 1), "Delta");
    EXPECT_EQ(g.text(4, 1), "gamma");
    EXPECT_EQ(g.text(0, 1), "");    // the title row stays put
    g.removeItem(2);
    EXPECT_EQ(g.rows(), 4);
    EXPECT_EQ(g.text(2, 1), "Delta");
}

TEST(Grid, CellGeometryPlacesAnEditBoxOverTheCurrentCell)
{
    QWidget win;
    win.resize(600, 400);
    auto* g = new rt::Grid(&win);
    g->setGeometry(30, 40, 500, 300);
    g->setCols(4);
    g->setRows(10);
    for (int c = 0; c < 4; ++c) g->setColWidth(c, 1500);
    win.show();
    g->setRow(3);
    g->setCol(2);
    EXPECT_DOUBLE_EQ(g->cellWidth(), 1500);
    const QRect vr = g->visualRect(g->model()->index(3, 2));
    EXPECT_DOUBLE_EQ(g->cellLeft(), rt::toTwips(vr.x() + g->viewport()->x()));
    EXPECT_DOUBLE_EQ(g->cellTop(), rt::toTwips(vr.y() + g->viewport()->y()));
    auto* box = new QLineEdit(&win);
    const QRect r = g->cellRectIn(&win);
    box->setGeometry(r);
    EXPECT_EQ(box->mapTo(&win, QPoint(0, 0)), g->viewport()->mapTo(&win, vr.topLeft()));
    EXPECT_EQ(r.size(), vr.size());
}

namespace {
// The row of the grid drawn at a point of the grid (pixels), -1 when no cell is there.
int rowShownAt(QWidget* grid, QPoint p)
{
    QWidget* w = grid->childAt(p);
    while (w && w != grid && !qobject_cast<QAbstractItemView*>(w)) w = w->parentWidget();
    auto* view = qobject_cast<QAbstractItemView*>(w);
    if (!view) return -1;
    return view->indexAt(view->viewport()->mapFrom(grid, p)).row();
}
} // namespace

TEST(Grid, TitleRowStaysInViewWhenTheRowsScroll)
{
    rt::Grid g;
    g.resize(400, 200);
    g.setCols(3);
    g.setRows(60);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setRowHeightMin(300);
    g.setRowHeight(0, 400);   // a taller title row
    for (int c = 0; c < 3; ++c) g.setText(0, c, QString("Titel %1").arg(c));
    for (int r = 1; r < 60; ++r) g.setText(r, 1, QString::number(r));
    g.show();
    const QPoint top(g.width() / 2, g.frameWidth() + 2);
    EXPECT_EQ(rowShownAt(&g, top), 0);
    EXPECT_DOUBLE_EQ(g.rowHeight(0), 405);   // 400 twips to whole pixels
    EXPECT_EQ(g.topRow(), 1) << "the first scrollable row";

    struct Case { const char* how; std::function<void()> move; } cases[] = {
        {"top row set", [&] { g.setTopRow(30); }},
        {"last row made current", [&] { g.setRow(59); }},
        {"page down", [&] {
             g.setRow(1);
             QTest::keyClick(&g, Qt::Key_PageDown);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        g.setTopRow(1);
        c.move();
        QApplication::processEvents();
        ASSERT_GT(g.topRow(), 1);
        EXPECT_EQ(rowShownAt(&g, top), 0);
        // The first scrollable row shown comes right below the titles.
        const QPoint below(g.width() / 2, g.frameWidth() + rt::toPx(g.rowHeight(0)) + 2);
        EXPECT_EQ(rowShownAt(&g, below), g.topRow());
        EXPECT_EQ(g.text(0, 1), "Titel 1");
    }
    // A title is never selected, also while it stands above the rows.
    g.setRow(59);
    g.setCol(1);
    g.setRowSel(0);
    EXPECT_FALSE(g.selectionModel()->isSelected(g.model()->index(0, 1)));
}

// Widths set as a whole land on every column as if set one by one, the title strip
// above the rows follows them, and columns before the first one given keep theirs.
TEST(Grid, WidthsSetAsAWholeReachEveryColumnAndTheTitleStrip)
{
    rt::Grid g;
    g.horizontalHeader()->setMinimumSectionSize(1);   // narrow columns too, as the table editor has them
    g.setFixedRows(1);
    g.setCols(6);
    g.setRows(3);
    g.setColWidth(0, 405);
    g.setColWidth(1, 2250);
    g.show();
    const auto* strip = g.findChild<QTableView*>(QStringLiteral("fixedRows"));
    ASSERT_NE(strip, nullptr);
    struct Case { const char* how; int from; std::vector<double> widths; } cases[] = {
        {"all the same", 1, {1005, 1005, 1005, 1005, 1005}},
        {"most the same, two others", 1, {1500, 600, 1500, 1500, 3000}},
        {"fewer widths than columns", 2, {750, 1800}},
        {"every one another", 1, {300, 600, 900, 1200, 1500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::vector<double> before;
        for (int col = 0; col < g.cols(); ++col) before.push_back(g.colWidth(col));
        g.setColWidths(c.from, c.widths);
        for (int col = 0; col < g.cols(); ++col) {
            const std::size_t i = std::size_t(col - c.from);
            const double want = col >= c.from && i < c.widths.size() ? c.widths[i] : before[std::size_t(col)];
            EXPECT_DOUBLE_EQ(g.colWidth(col), want) << "column " << col;
            EXPECT_EQ(strip->columnWidth(col), g.columnWidth(col)) << "column " << col;
        }
    }
    // Columns added later take the default width; those there keep theirs.
    g.setColWidthDefault(1200);
    g.setCols(9);
    const double kept[] = {405, 300, 600, 900, 1200, 1500, 1200, 1200, 1200};
    for (int col = 0; col < 9; ++col) {
        EXPECT_DOUBLE_EQ(g.colWidth(col), kept[col]) << "column " << col;
        EXPECT_EQ(strip->columnWidth(col), g.columnWidth(col)) << "column " << col;
    }
}

// Cells filled and styled while drawing is off hold their texts, flags, colours and
// alignment as at once; the views hear of them once, as one change of the whole grid,
// when drawing is on again. With drawing on, a text is one change of its cell.
TEST(Grid, CellsFilledWhileDrawingIsOffReachTheViewsOnceWhenItIsOn)
{
    rt::Grid g;
    g.setFixedRows(1);
    g.setCols(4);
    g.setRows(3);
    QSignalSpy changes(g.model(), &QAbstractItemModel::dataChanged);
    g.setRedraw(false);
    g.setCols(6);
    g.setText(0, 5, "F");
    g.setText(1, 2, "zwei\r\nZeilen");
    g.setColAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    g.setRows(4);
    EXPECT_EQ(changes.count(), 0);
    struct Case { int row, col; const char* text; bool fixed; } cases[] = {
        {0, 5, "F", true}, {0, 4, "", true}, {1, 0, "", true}, {1, 2, "zwei\r\nZeilen", false}, {3, 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "/" << c.col);
        EXPECT_EQ(g.text(c.row, c.col), QString::fromLatin1(c.text));
        EXPECT_EQ(g.cellBackColor(c.row, c.col), g.palette().color(c.fixed ? QPalette::Button : QPalette::Base));
        if (c.row < g.fixedRows()) continue;   // drawn by the title strip, not an item
        const QTableWidgetItem* it = g.item(c.row, c.col);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->flags(), c.fixed ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        EXPECT_EQ(it->background().style() != Qt::NoBrush, c.fixed);
    }
    EXPECT_EQ(g.item(1, 2)->text(), "zwei\nZeilen");
    EXPECT_EQ(Qt::Alignment(g.item(1, 2)->textAlignment()), Qt::AlignRight | Qt::AlignVCenter);
    g.setRedraw(true);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex(), g.model()->index(0, 0));
    EXPECT_EQ(changes[0][1].toModelIndex(), g.model()->index(3, 5));
    g.setText(2, 3, "drei");
    ASSERT_GT(changes.count(), 1);
    for (qsizetype i = 1; i < changes.count(); ++i) {
        EXPECT_EQ(changes[i][0].toModelIndex(), g.model()->index(2, 3));
        EXPECT_EQ(changes[i][1].toModelIndex(), g.model()->index(2, 3));
    }
}

// The cells of the fixed rows keep their texts and looks through every change of shape:
// a row that joins or leaves the fixed rows takes its cells along, rows added or removed
// among the titles move them, and rows or columns dropped take theirs with them.
TEST(Grid, FixedRowCellsFollowEveryChangeOfShape)
{
    struct Case {
        const char* how;
        std::function<void(rt::Grid&)> change;
        std::vector<std::vector<const char*>> rows;   // texts of columns 0..2 afterwards
        int lookRow;                                  // the row whose cell 2 keeps its colour, -1 none
    } cases[] = {
        {"nothing", [](rt::Grid&) {}, {{"T0", "T1", "T2"}, {"U0", "U1", "U2"}, {"a", "b", "c"}}, 1},
        {"two fixed rows to one", [](rt::Grid& g) { g.setFixedRows(1); },
         {{"T0", "T1", "T2"}, {"U0", "U1", "U2"}, {"a", "b", "c"}}, 1},
        {"to three", [](rt::Grid& g) { g.setFixedRows(3); },
         {{"T0", "T1", "T2"}, {"U0", "U1", "U2"}, {"a", "b", "c"}}, 1},
        {"a row inserted among the titles", [](rt::Grid& g) { g.addItem("n0\tn1", 1); },
         {{"T0", "T1", "T2"}, {"n0", "n1", ""}, {"U0", "U1", "U2"}, {"a", "b", "c"}}, 2},
        {"a title row removed", [](rt::Grid& g) { g.removeItem(0); },
         {{"U0", "U1", "U2"}, {"a", "b", "c"}}, 0},
        {"a column dropped and made again", [](rt::Grid& g) { g.setCols(2); g.setCols(3); },
         {{"T0", "T1", ""}, {"U0", "U1", ""}, {"a", "b", ""}}, -1},
        {"every row dropped and made again", [](rt::Grid& g) { g.setRows(0); g.setRows(3); },
         {{"", "", ""}, {"", "", ""}, {"", "", ""}}, -1},
        {"texts cleared", [](rt::Grid& g) { g.clearTexts(); }, {{"", "", ""}, {"", "", ""}, {"", "", ""}}, 1},
        {"two titles replaced many times, longer and shorter",
         [](rt::Grid& g) {
             for (int i = 0; i < 5000; ++i)
                 for (int col = 0; col < 2; ++col) g.setText(0, col, QString(1 + (i + col) % 9, QChar('x')));
             g.setText(0, 0, "T0");
             g.setText(0, 1, "T1");
         },
         {{"T0", "T1", "T2"}, {"U0", "U1", "U2"}, {"a", "b", "c"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        rt::Grid g;
        g.setCols(3);
        g.setRows(3);
        g.setFixedRows(2);
        g.setFixedCols(1);
        const char* start[3][3] = {{"T0", "T1", "T2"}, {"U0", "U1", "U2"}, {"a", "b", "c"}};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) g.setText(r, col, start[r][col]);
        g.setCellFontBold(1, 2, true);
        g.setCellBackColor(1, 2, QColor(Qt::yellow));
        c.change(g);
        ASSERT_EQ(g.rows(), int(c.rows.size()));
        for (int r = 0; r < g.rows(); ++r)
            for (int col = 0; col < 3; ++col) EXPECT_EQ(g.text(r, col), c.rows[r][col]) << r << "/" << col;
        for (int r = 0; r < g.rows(); ++r) {
            const bool held = r == c.lookRow;
            EXPECT_EQ(g.cellBackColor(r, 2) == QColor(Qt::yellow), held) << r;
        }
    }
}

// A row's texts set in one go: each cell as setText would leave it, texts beyond the
// last column dropped, an empty text making no cell where there was none and emptying
// one that was there; the title row keeps its texts in the grid. The views hear of the
// row once, and while drawing is off not until it is on again.
TEST(Grid, RowTextsSetInOneGo)
{
    rt::Grid g;
    g.setCols(5);
    g.setRows(4);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    g.setText(2, 4, "alt");
    QSignalSpy changes(g.model(), &QAbstractItemModel::dataChanged);
    for (bool drawing : {true, false}) {
        SCOPED_TRACE(drawing ? "drawing" : "drawing off");
        changes.clear();
        g.setRedraw(drawing);
        g.setTexts(2, 0, {"2", "a", "", "zwei\r\nZeilen", "", "zu viel"});
        g.setTexts(0, 1, {"Titel A", "Titel B"});
        EXPECT_EQ(changes.count(), drawing ? 1 : 0);
        g.setRedraw(true);
        EXPECT_EQ(changes.count(), 1);
        const char* texts[] = {"2", "a", "", "zwei\r\nZeilen", ""};
        for (int c = 0; c < 5; ++c) EXPECT_EQ(g.text(2, c), QString::fromLatin1(texts[c])) << c;
        EXPECT_EQ(g.item(2, 2), nullptr);
        ASSERT_NE(g.item(2, 4), nullptr);
        EXPECT_EQ(g.item(2, 3)->text(), "zwei\nZeilen");
        EXPECT_EQ(g.item(2, 3)->flags(), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        EXPECT_EQ(Qt::Alignment(g.item(2, 3)->textAlignment()), Qt::AlignRight | Qt::AlignVCenter);
        EXPECT_EQ(g.cellBackColor(2, 0), g.palette().color(QPalette::Button));
        EXPECT_EQ(g.text(0, 1), "Titel A");
        EXPECT_EQ(g.text(0, 2), "Titel B");
        EXPECT_EQ(g.item(0, 1), nullptr);
        g.setText(2, 4, "alt");
    }
}

// A cell is drawn with its column's alignment however it came by it: made in a column
// of the views' own alignment, made in another column that then took it, or set on the
// cell itself.
TEST(Grid, CellsAreDrawnWithTheirColumnsAlignment)
{
    auto drawn = [](const std::function<void(rt::Grid&)>& align) {
        rt::Grid g;
        g.setCols(3);
        g.setRows(3);
        g.setFixedRows(1);
        g.setFixedCols(1);
        g.resize(400, 150);
        g.setColWidth(2, 3000);
        g.setRow(1);
        g.setCol(1);
        align(g);
        g.setText(2, 2, "Betrag");
        g.setTexts(1, 2, {"Summe"});
        return g.grab().toImage();
    };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter;
    struct Case {
        const char* how;
        std::function<void(rt::Grid&)> align;
        std::function<void(rt::Grid&)> same;
    } cases[] = {
        {"left by the views' own alignment", [](rt::Grid&) {},
         [&](rt::Grid& g) { g.setColAlignment(2, right); g.setText(2, 2, "x"); g.setText(1, 2, "y"); g.setColAlignment(2, left); }},
        {"right, the cells made left first", [&](rt::Grid& g) { g.setColAlignment(2, right); },
         [&](rt::Grid& g) { g.setText(2, 2, "x"); g.setText(1, 2, "y"); g.setColAlignment(2, right); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const QImage made = drawn(c.align);
        EXPECT_EQ(drawn(c.same), made);
        // Each cell aligned on its own to the same.
        EXPECT_EQ(drawn([&](rt::Grid& g) {
                      c.align(g);
                      const Qt::Alignment a = g.colAlignment(2);
                      g.setCellAlignment(1, 2, a);
                      g.setCellAlignment(2, 2, a);
                  }),
                  made);
        EXPECT_NE(drawn([&](rt::Grid& g) { g.setColAlignment(2, Qt::AlignHCenter | Qt::AlignVCenter); }), made);
    }
}
