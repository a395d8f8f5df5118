// The table editor's grid rules on a grid that is never shown: set-up, rows and
// columns, marking for Insert and Delete, cut, copy, paste, alignment, sums, widths and
// the moves of the cell editor's keys.
#include "Controls.h"
#include "Grid.h"
#include "LayoutCheck.h"
#include "QVTBLED_grid.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>

#include <cmath>
#include <vector>

using rt::Answer;
using rt::test::MsgScript;

namespace {

// Each test gets a fresh grid and table, but the clipboard belongs to the whole process, so its
// text carries over from one test to the next.
class TableGridTest : public ::testing::Test {
protected:
    // Tests that do not call fill() start from the default grid, which has seven data columns and
    // two numbered rows.
    void SetUp() override { t.GridInit(); }

    // Fills rows 1..rows with "<letter><row>" in every data column.
    void fill(int rows, int cols)
    {
        // GridInit takes the columns first and the rows second, the reverse of fill(). Both count
        // data only, so fill(3, 2) gives g.rows() == 4 and g.cols() == 3.
        t.GridInit(cols, rows);
        // Column 3 of row 2 becomes "c2", so a text found elsewhere after an insert, delete or
        // paste still tells which cell it came from.
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) g.setText(r, c, QChar('a' + c - 1) + QString::number(r));
    }
    // The first pair is the corner where the marking starts, the second the corner where it ends.
    // The end may lie above or left of the start, as in mark(4, 1, 1, 2).
    void mark(int row, int col, int rowSel, int colSel)
    {
        g.setRow(row);
        g.setCol(col);
        g.setRowSel(rowSel);
        g.setColSel(colSel);
    }
    // The list starts with the empty corner cell above the row numbers, so the index equals the
    // grid column.
    QStringList letters() const
    {
        QStringList l;
        for (int c = 0; c < g.cols(); ++c) l << g.text(0, c);
        return l;
    }
    // Skips the title row, so index 0 of the list is grid row 1.
    QStringList column(int c) const
    {
        QStringList l;
        for (int r = 1; r < g.rows(); ++r) l << g.text(r, c);
        return l;
    }

    // Must stay declared before t: t takes its address, and members are built in declaration order
    // and destroyed in reverse.
    rt::Grid g;
    TableGrid t{&g};
};

} // namespace

TEST_F(TableGridTest, NewGridHasColumnsAToGTitleRowAndOneRecordRow)
{
    // The counts include the fixed cells: the number column plus A to G, and the title row plus
    // two numbered rows.
    EXPECT_EQ(g.cols(), 8);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(letters(), QStringList({"", "A", "B", "C", "D", "E", "F", "G"}));
    EXPECT_EQ(g.text(0, 0), "");
    EXPECT_EQ(g.text(1, 0), "1");
    EXPECT_EQ(g.text(2, 0), "2");
    EXPECT_EQ(g.fixedRows(), 1);
    EXPECT_EQ(g.fixedCols(), 1);
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.col(), 1);
    // Widths in whole pixels of 15 twips.
    EXPECT_NEAR(g.colWidth(0), 400, 15);
    // 1600 twips are 106.67 pixels, so the width in whole pixels is 1590 or 1605; the tolerance of
    // one pixel allows both.
    EXPECT_NEAR(g.colWidth(3), 1600, 15);
    // 1 is the alignment code a cell has until CellsAlign gives it another.
    EXPECT_EQ(t.CellAlignCode(2, 3), 1);
}

TEST_F(TableGridTest, GridInitForgetsTextsAndAlignment)
{
    fill(4, 3);
    mark(2, 2, 2, 2);
    t.CellsAlign(7);
    // Without arguments the default size comes back too: the five rows made by fill(4, 3) shrink
    // to three.
    t.GridInit();
    EXPECT_EQ(g.text(2, 2), "");
    EXPECT_EQ(t.CellAlignCode(2, 2), 1);
    EXPECT_EQ(g.rows(), 3);
}

TEST_F(TableGridTest, RowsAreAddedAndInsertedWithTheirNumbers)
{
    fill(3, 2);
    g.setRow(2);
    // The new row goes to the end as row 4, while the current row only moves on by one, from 2 to
    // 3.
    t.RowAdd();
    EXPECT_EQ(g.rows(), 5);
    EXPECT_EQ(g.text(4, 0), "4");
    EXPECT_EQ(g.row(), 3);

    g.setRow(2);
    t.RowInsert();
    // The blank row takes the place of row 2 and pushes a2 and a3 down. The empty text at the end
    // is the row that RowAdd appended before.
    EXPECT_EQ(column(1), QStringList({"a1", "", "a2", "a3", ""}));
    for (int r = 1; r < g.rows(); ++r) EXPECT_EQ(g.text(r, 0), QString::number(r));
    EXPECT_EQ(g.row(), 3) << "the current row moves down with its texts";
}

TEST_F(TableGridTest, DeletingRowsAsksAndNoKeepsThem)
{
    fill(5, 2);
    // Only column 1 is marked, yet whole rows are deleted: RowDelete goes by the rows of the
    // marking, here 2 to 4, which gives the 3 in the question.
    mark(2, 1, 4, 1);
    {
        // The inner block ends this script before the one for the second deletion is set up.
        MsgScript s{{"Löschen von 3 Zeile(n)?", Answer::No}};
        EXPECT_FALSE(t.RowDelete());
        EXPECT_EQ(s.seen().at(0).title, "Löschen");
        EXPECT_EQ(s.seen().at(0).style, rt::YesNo | rt::Question | rt::DefaultButton2);
    }
    EXPECT_EQ(g.rows(), 6);
    EXPECT_EQ(g.row(), 4) << "the selection end becomes the current row";
    EXPECT_EQ(g.rowSel(), 4);

    // The refused deletion left only row 4 marked, so the three rows have to be marked again.
    mark(2, 1, 4, 1);
    MsgScript s{{"Löschen von 3 Zeile(n)?", Answer::Yes}};
    EXPECT_TRUE(t.RowDelete());
    EXPECT_EQ(column(1), QStringList({"a1", "a5"}));
    EXPECT_EQ(g.text(2, 0), "2");
}

TEST_F(TableGridTest, DeletingAllRowsLeavesOneEmptyRow)
{
    fill(4, 2);
    mark(4, 1, 1, 2);   // marked upwards
    MsgScript s{{"Löschen von 4 Zeile(n)?", Answer::Yes}};
    t.RowDelete();
    // The title row and one record row remain; the last record row is emptied instead of removed.
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.text(1, 0), "1");
    EXPECT_EQ(g.text(1, 1), "");
    EXPECT_EQ(g.text(1, 2), "") << "the one row left keeps none of the deleted texts";
}

TEST_F(TableGridTest, ColumnsInsertAtBMoveTextsAndKeepLetters)
{
    fill(2, 3);
    g.setCol(2);
    t.ColInsert();
    // Letters belong to positions, not to contents: the old B texts now stand under C, and the
    // list merely grows by D.
    EXPECT_EQ(letters(), QStringList({"", "A", "B", "C", "D"}));
    EXPECT_EQ(g.text(1, 1), "a1");
    EXPECT_EQ(g.text(1, 2), "");
    EXPECT_EQ(g.text(1, 3), "b1");
    EXPECT_EQ(g.text(2, 4), "c2");

    t.ColAdd();
    EXPECT_EQ(letters().last(), "E");
}

TEST_F(TableGridTest, DeletingColumnsMovesTheRestLeft)
{
    fill(2, 4);
    // One marked row is enough here as well. Columns 2 and 3 go, and d2 moves from column 4 to
    // column 2.
    mark(1, 2, 1, 3);
    MsgScript s{{"Löschen von 2 Spalte(n)?", Answer::Yes}};
    EXPECT_TRUE(t.ColDelete());
    EXPECT_EQ(letters(), QStringList({"", "A", "B"}));
    EXPECT_EQ(g.text(1, 1), "a1");
    EXPECT_EQ(g.text(2, 2), "d2");
}

TEST_F(TableGridTest, DeletingAllColumnsLeavesOneEmptyColumnA)
{
    fill(2, 3);
    mark(1, 1, 2, 3);
    MsgScript s{{"Löschen von 3 Spalte(n)?", Answer::Yes}};
    t.ColDelete();
    EXPECT_EQ(letters(), QStringList({"", "A"}));
    // Both rows survive the deletion of all columns, hence two empty texts.
    EXPECT_EQ(column(1), QStringList({"", ""}));
}

TEST_F(TableGridTest, MarkingDecidesBetweenRowsAndColumns)
{
    fill(4, 3);
    struct Case { int r, c, rs, cs; TableGrid::Range kind; } cases[] = {
        {2, 1, 3, 3, TableGrid::Range::Rows},   // whole rows from the number column
        {1, 2, 4, 2, TableGrid::Range::Cols},   // whole columns from the letter row
        {2, 2, 3, 3, TableGrid::Range::None},
    };
    for (const Case& c : cases) {
        mark(c.r, c.c, c.rs, c.cs);
        MsgScript s;
        // RangeKind itself shows the message, so the answer must be in the script before the call.
        // The whole-row and whole-column cases run with an empty script because no message is
        // expected.
        if (c.kind == TableGrid::Range::None)
            s.add({"Markieren Sie komplette Spalten- oder Zeilenbereiche", Answer::Ok});
        EXPECT_EQ(t.RangeKind(), c.kind) << c.r << c.c;
        if (c.kind == TableGrid::Range::None) {
            EXPECT_EQ(s.seen().at(0).title, "Einfügen von Spalten und Zeilen");
        }
    }
}

TEST_F(TableGridTest, OneDataColumnMakesEveryCellAWholeRow)
{
    t.GridInit(1, 4);
    // With a single data column the first and the last column are the same, so one current cell
    // already spans its row from edge to edge.
    g.setRow(3);
    EXPECT_EQ(t.RangeKind(), TableGrid::Range::Rows);
}

TEST_F(TableGridTest, ColumnSumAddsAllButTheLastMarkedCell)
{
    g.setRows(6);
    // Numbers are read the German way, with a dot for thousands and a comma for decimals. "abc"
    // adds nothing, so the sum is 1234.5 + 10 = 1244.5, written "1244,5" without a thousands dot
    // or trailing zero.
    g.setText(2, 2, "1.234,50");
    g.setText(3, 2, "abc");
    g.setText(4, 2, "10");
    g.setText(5, 2, "999");   // replaced by the sum
    mark(2, 2, 5, 2);
    EXPECT_TRUE(t.RangeSum());
    EXPECT_EQ(g.text(5, 2), "1244,5");

    g.setText(3, 1, "2");
    g.setText(3, 2, "3,5");
    g.setText(3, 3, "x");
    // The same rule along a row: 2 + 3.5, nothing for "x", and the result goes into the fourth
    // column.
    mark(3, 1, 3, 4);
    EXPECT_TRUE(t.RangeSum());
    EXPECT_EQ(g.text(3, 4), "5,5");
}

TEST_F(TableGridTest, MarkedRangeIsTheSameWhicheverCornerItStartedFrom)
{
    // B2:B5 and B3:E3, each marked from either end: the sum goes into the last cell.
    struct Case { int r, c, rs, cs, sumRow, sumCol; const char* status; } cases[] = {
        {2, 2, 5, 2, 5, 2, "Zelle B2 : B5"}, {5, 2, 2, 2, 5, 2, "Zelle B2 : B5"},
        {3, 2, 3, 5, 3, 5, "Zelle B3 : E3"}, {3, 5, 3, 2, 3, 5, "Zelle B3 : E3"},
    };
    for (const Case& k : cases) {
        // Every case starts on an empty grid, since the sum and the cut of the case before have
        // changed cells that the ranges share.
        t.GridInit(6, 6);
        g.setText(2, 2, "2");
        g.setText(3, 2, "3");
        g.setText(4, 2, "4");   // B2..B4: 9
        g.setText(3, 3, "30");
        g.setText(3, 4, "40");   // B3..D3: 73
        mark(k.r, k.c, k.rs, k.cs);
        EXPECT_EQ(t.CellStatusText(), k.status) << k.r << k.c << k.rs << k.cs;
        EXPECT_TRUE(t.RangeSum()) << k.status;
        // Only the vertical ranges end in column 2, so the column of the sum tells which total to
        // expect.
        EXPECT_EQ(g.text(k.sumRow, k.sumCol), k.sumCol == 2 ? "9" : "73") << k.r << k.c << k.rs << k.cs;

        // Cut and alignment take the same cells.
        mark(k.r, k.c, k.rs, k.cs);
        t.CellsAlign(7);
        EXPECT_EQ(t.CellAlignCode(k.sumRow, k.sumCol), 7) << k.status;
        // B3 lies in both ranges, inside B2:B5 and at the start of B3:E3, so one check serves all
        // four cases.
        EXPECT_EQ(t.CellAlignCode(3, 2), 7) << k.status;
        // Works on the marking set before CellsAlign, so aligning must leave the marking as it
        // was.
        t.CellsCut();
        EXPECT_EQ(g.text(k.sumRow, k.sumCol), "") << k.status;
        EXPECT_EQ(g.text(3, 2), "") << k.status;
    }

    // Whole rows marked from the right edge leftwards are whole rows too.
    t.GridInit(4, 4);
    mark(2, 4, 3, 1);
    EXPECT_EQ(t.RangeKind(), TableGrid::Range::Rows);
    mark(4, 2, 1, 2);
    EXPECT_EQ(t.RangeKind(), TableGrid::Range::Cols);
}

TEST_F(TableGridTest, SumWarningsChangeNothing)
{
    g.setRows(6);
    g.setText(5, 2, "keep");
    // The last marked cell receives the result, so two cells would leave only one to add. The
    // fourth case is long enough but two columns wide, so it is neither a single column nor a
    // single row.
    struct Case { int r, c, rs, cs; const char* warning; } cases[] = {
        {3, 2, 2, 2, "Markieren Sie mindestens 3 Zeilen einer Spalte"},   // marked upwards
        {2, 2, 3, 2, "Markieren Sie mindestens 3 Zeilen einer Spalte"},
        {2, 3, 2, 2, "Markieren Sie mindestens 3 Spalten einer Zeile"},
        {2, 2, 5, 3, "Markieren Sie mindestens 3 Spalten- oder Zeilenbereiche"},
    };
    for (const Case& c : cases) {
        mark(c.r, c.c, c.rs, c.cs);
        MsgScript s{{c.warning, Answer::Ok}};
        EXPECT_FALSE(t.RangeSum()) << c.warning;
        EXPECT_EQ(s.seen().at(0).title, "Summieren von Spalten oder Zeilen");
        // B5 is the last row of the block in the fourth case and holds "keep" throughout, which
        // shows that a refused sum writes nothing there.
        EXPECT_EQ(g.text(5, 2), "keep");
    }
}

TEST_F(TableGridTest, CopyPutsTabsAndCarriageReturnsAndPasteFillsTheMarking)
{
    fill(3, 3);
    mark(2, 2, 3, 3);
    t.Copy();
    // Tabs separate cells and carriage returns separate rows, with no separator after the last
    // row.
    EXPECT_EQ(QApplication::clipboard()->text(), "b2\tc2\rb3\tc3");

    // The target overlaps the source in cell (2, 2), which changes from b2 to c3.
    mark(1, 1, 2, 2);
    EXPECT_TRUE(t.Paste());
    EXPECT_EQ(g.text(1, 1), "b2");
    EXPECT_EQ(g.text(1, 2), "c2");
    EXPECT_EQ(g.text(2, 1), "b3");
    EXPECT_EQ(g.text(2, 2), "c3");

    // The copied text would otherwise still be there; with nothing to paste, Paste reports false.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(t.Paste());
}

TEST_F(TableGridTest, CutEmptiesTheMarkedCellsWhicheverWayTheyWereMarked)
{
    fill(3, 3);
    mark(2, 2, 3, 3);
    t.CellsCut();
    EXPECT_EQ(QApplication::clipboard()->text(), "b2\tc2\rb3\tc3");
    EXPECT_EQ(g.text(2, 2), "");
    EXPECT_EQ(g.text(3, 3), "");
    EXPECT_EQ(g.text(1, 2), "b1");
    // The marking outlives the cut, so the same cells can be filled again at once.
    EXPECT_EQ(g.row(), 2);
    EXPECT_EQ(g.rowSel(), 3);

    // The first cut emptied the block, so the texts are needed anew for the marking in the other
    // direction.
    fill(3, 3);
    mark(3, 3, 2, 2);   // marked up and left: the same cells
    t.CellsCut();
    EXPECT_EQ(QApplication::clipboard()->text(), "b2\tc2\rb3\tc3");
    EXPECT_EQ(g.text(3, 3), "");
    EXPECT_EQ(g.text(2, 2), "");
    EXPECT_EQ(g.text(1, 2), "b1");
}

TEST_F(TableGridTest, AlignmentGoesToTheMarkedCells)
{
    fill(3, 3);
    mark(1, 2, 2, 3);
    t.CellsAlign(7);
    EXPECT_EQ(t.CellAlignCode(1, 2), 7);
    EXPECT_EQ(t.CellAlignCode(2, 3), 7);
    // Row 3 lies just below the marked block and keeps the initial code.
    EXPECT_EQ(t.CellAlignCode(3, 2), 1);
    mark(1, 2, 1, 2);
    t.CellsAlign(4);
    EXPECT_EQ(t.CellAlignCode(1, 2), 4);
    t.RowAdd();
    EXPECT_EQ(t.CellAlignCode(1, 2), 4) << "a new row keeps the cells' alignment";
}

TEST_F(TableGridTest, CellPositionText)
{
    fill(5, 4);
    mark(3, 2, 5, 4);
    // Column numbers turn into letters and row numbers stay: column 2, row 3 is B3, and column 4,
    // row 5 is D5.
    EXPECT_EQ(t.CellStatusText(), "Zelle B3 : D5");
}

TEST_F(TableGridTest, WidthsFitTheTexts)
{
    t.measureFont = QFont(QStringLiteral("Courier New"), 9);
    fill(2, 2);
    g.setText(2, 2, QString(60, 'W'));
    g.setText(0, 1, QString(80, 'W'));   // the letter row is not measured
    t.ColWidthsFit();
    // "a1" and "a2" are narrower than the minimum of 1000 twips, so the minimum applies.
    EXPECT_NEAR(g.colWidth(1), 1000, 15);
    // The text width in pixels times 15 gives twips, and 120 twips of margin are added: a text of
    // 400 pixels needs 6120.
    const double wide = std::round(QFontMetricsF(t.measureFont).horizontalAdvance(QString(60, 'W')) * 15 + 120);
    EXPECT_NEAR(g.colWidth(2), wide, 15);
}

// In a font that kerns pairs and joins some of them into one glyph, and in the print
// font, every data column is as wide as its widest text laid out whole (at least 1000
// twips): texts of kerned pairs, ligatures, umlauts and the euro sign, marks, symbols
// beyond the code page, and two lines.
TEST_F(TableGridTest, WidthsFitTextsAsTheFontLaysThemOut)
{
    // Each inner list is one data column from the top down; rows without an entry stay empty. The
    // last column holds only an empty text and "x", so it tests the minimum width.
    const std::vector<std::vector<QString>> columns = {
        {QStringLiteral("AVATAR Tower"), QStringLiteral("To")},
        {QStringLiteral("office ").repeated(8), QStringLiteral("Waffel")},
        {QString::fromUtf8("Wolf-Tür 12,50 € "), QString::fromUtf8("„Zitat“ … ‰ – Œuvre")},
        {QString::fromUtf8("Cafe\u0301 \uFB01nal"), QString::fromUtf8("\u2192 \u03A9")},
        {QStringLiteral("zwei\r\nZeilen, die zweite lang")},
        {QString(), QStringLiteral("x")},
    };
    for (const char* family : {"DejaVu Serif", "Courier New"}) {
        SCOPED_TRACE(family);
        t.measureFont = QFont(QString::fromLatin1(family), 9);
        t.GridInit(int(columns.size()), 4);
        // Indexed by grid column. Entry 0 stands for the number column and is not compared below.
        std::vector<double> want(columns.size() + 1, 1000);
        for (size_t c = 0; c < columns.size(); ++c)
            for (size_t r = 0; r < columns[c].size(); ++r) {
                const QString& text = columns[c][r];
                g.setText(int(r) + 1, int(c) + 1, text);
                if (!text.isEmpty())
                    want[c + 1] = std::max(want[c + 1], std::round(QFontMetricsF(t.measureFont).horizontalAdvance(text) * 15 + 120));
            }
        t.ColWidthsFit();
        // The expected width takes the same way through whole pixels as the grid's own, since 1000
        // twips are not a multiple of 15. That allows an exact comparison.
        for (size_t c = 1; c < want.size(); ++c) EXPECT_EQ(g.colWidth(int(c)), rt::toTwips(rt::toPx(want[c]))) << c;
    }
}

TEST_F(TableGridTest, EditorKeysWrapInTheRowAndStopAtTheEdges)
{
    fill(3, 3);
    using M = TableGrid::Move;
    // The cases share one grid, and rows counts the title row. The appending case has to stay
    // last, because the others expect four rows. DownAppend above the last row neither moves nor
    // appends.
    struct Case { int r, c; M move; bool moved; int r2, c2, rows; } cases[] = {
        {2, 3, M::Right, true, 2, 1, 4},   // Tab in the last column: column 1, same row
        {2, 1, M::Left, true, 2, 3, 4},    // Shift+Tab in column 1: the last column
        {2, 2, M::Right, true, 2, 3, 4},
        {1, 2, M::Up, false, 1, 2, 4},     // not above the title row
        {2, 2, M::Up, true, 1, 2, 4},
        {3, 2, M::Down, false, 3, 2, 4},   // not below the last row
        {2, 2, M::DownAppend, false, 2, 2, 4},
        {3, 2, M::DownAppend, true, 4, 2, 5},   // Shift+Down on the last row appends
    };
    for (const Case& c : cases) {
        g.setRow(c.r);
        g.setCol(c.c);
        EXPECT_EQ(t.MoveKey(c.move), c.moved) << c.r << "," << c.c;
        EXPECT_EQ(g.row(), c.r2) << c.r << "," << c.c;
        EXPECT_EQ(g.col(), c.c2) << c.r << "," << c.c;
        EXPECT_EQ(g.rows(), c.rows) << c.r << "," << c.c;
    }
    // The row appended by the last case has been given its number.
    EXPECT_EQ(g.text(4, 0), "4");
}

// The number column shows the largest row number whole, however many rows the table
// has: after the set-up, after a row is added and once the widths are fitted to the texts.
TEST(TableGridNumbers, TheNumberColumnShowsTheLargestRowNumberWhole)
{
    // From 9, 999, 9999 and 99999 the added row brings one more digit, as in 9999 to 10000; 100000
    // starts with six digits and keeps them.
    for (int rows : {9, 999, 9999, 99999, 100000}) {
        SCOPED_TRACE(rows);
        QWidget window;
        window.resize(800, 400);
        // The window is the parent and deletes the grid, so there is no delete here. The table is
        // declared after the window and therefore goes first.
        auto* g = new rt::Grid(&window);
        g->setGeometry(0, 0, 800, 400);
        TableGrid t(g);
        window.show();
        // Keeps only the faults that mention column 0, as the check covers the whole window. An
        // empty result means none, and otherwise the failure message lists them.
        auto numberFaults = [&] {
            QStringList out;
            for (const QString& f : rt::test::layoutFaults(&window))
                if (f.contains(QStringLiteral("column 0 "))) out << f;
            return out.join('\n').toStdString();
        };
        t.GridInit(2, rows);
        EXPECT_EQ(numberFaults(), "") << "after the set-up";
        t.RowAdd();
        EXPECT_EQ(g->text(g->rows() - 1, 0), QString::number(rows + 1));
        EXPECT_EQ(numberFaults(), "") << "after a row was added";
        // Fitting sets widths anew from the texts, so the number column is checked once more with
        // the longer number in place.
        t.ColWidthsFit();
        EXPECT_EQ(numberFaults(), "") << "after the widths were fitted";
    }
}
