// The payables window's list of liabilities: its layout, its rows after an evaluation
// and the status commands as the user gives them on a row.
#include "../VblEvalSupport.h"

#include "ADRVBL.h"
#include "Grid.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace vbleval;

namespace {

// Evaluates a small receipt book in the payables window and checks what the list shows against
// what the book stores. Win writes the receipts, sets term and key date, and then reads, pre-marks
// and lists the items in that order. The tests give status commands on a row through command() and
// compare the cells, the cursor, the running sum of marked items and the stored status bits. Sums
// are also recomputed from the visible cells, so that window state and display cannot drift apart
// unnoticed.
struct Win : EvalDir {
    std::unique_ptr<ADRVBL> w;
    explicit Win(const std::vector<Receipt>& book)
    {
        writeBook(book);
        w = std::make_unique<ADRVBL>();
        // These values decide the pre-marking: 1 March plus 14 days is 15 March, the key date, so
        // A is due, while B of 10 March is due only on the 24th.
        w->ZahlZiel = 14;
        w->Vorlauf = 0;
        w->Stichtag = packed(15, 3);
        w->BankKeysInit();
        w->ReadOfp();
        w->OfpPremark();
        w->ListOfp();
    }
    ~Win()
    {
        // The book is closed through the window, so this comes before the reset; both happen
        // before the base class is torn down.
        w->CloseBook();
        w.reset();
    }
    rt::Grid& grid() { return *w->flxgLst; }
    // The row showing receipt number nr.
    int rowOf(const char* nr)
    {
        // Starts below the title row. The 0 returned for an unknown number is that title row,
        // hence no item.
        for (int r = 1; r < grid().rows(); ++r)
            if (grid().text(r, 1) == nr) return r;
        return 0;
    }
    // The command as the user gives it: on the row the cursor stands on.
    void command(const char* cmd, int row)
    {
        // The command gets the row back from the grid, so it works on the row the cursor really
        // reached.
        grid().setRow(row);
        w->OfpStatus(cmd, grid().row());
    }
    // Adds up the amount cells of the marked items as an independent check of SumMarkiert; item i
    // stands in row i. Rounding after each addition keeps binary remainders from piling up.
    double markedRecount()
    {
        double s = 0;
        for (int i = 1; i <= w->OfpCount(); ++i) {
            if (!w->OfpMarked(i)) continue;
            s = QV_STD::Round2(s + QV_STD::AmtParse(grid().text(i, 5)));
        }
        return s;
    }
};

const std::vector<Receipt> SmallBook = {
    {"A", day(1, 3), 2, 100},                          // due: pre-marked
    {"B", day(10, 3), 2, 50.5},                        // not due
    {"L", day(1, 3), 1, 70, 0, 0, {}, bits({11})},     // direct debit, transfer issued
    {"R", day(1, 2), 2, 119, 50, 0, day(15, 3)},       // partly paid
};

TEST(AdrvblList, AnEvaluationFillsTheRowsAndTheSumsRow)
{
    Win f(SmallBook);
    rt::Grid& g = f.grid();
    ASSERT_EQ(g.rows(), 5);
    ASSERT_EQ(g.cols(), 13);
    EXPECT_FALSE(f.w->ListeLeer);
    EXPECT_TRUE(f.w->picListe->isVisibleTo(f.w.get()));
    const QStringList titles = {"", "Beleg", "vom", "Name * Betreff", "AdrCode", "Betrag", "Art",
                                "Status", "BE", "ZBetrag", "ZDatum", "BankCode", "VWZ"};
    for (int c = 0; c < 13; ++c) EXPECT_EQ(g.text(0, c), titles[c]) << c;
    const char* rows[][9] = {
        {"Z", "A", "01.03.26", "Lieferant * Rechnung A", "L2", "100,00", "", "", ""},
        {" ", "B", "10.03.26", "Lieferant * Rechnung B", "L2", "50,50", "", "", ""},
        {" ", "L", "01.03.26", "Abbucher * Rechnung L", "L1", "70,00", "", "", "BE"},
        {"Z", "R", "01.02.26", "Lieferant * Rechnung R", "L2", "69,00", "Rest", "", ""},
    };
    for (int r = 1; r <= 4; ++r)
        for (int c = 0; c <= 8; ++c) EXPECT_EQ(g.text(r, c), rows[r - 1][c]) << r << "/" << c;
    // 100 + 50.50 + 70 + 69 = 289.50; R counts with its rest, 119 - 50.
    EXPECT_EQ(f.w->flxgSum->text(0, 5), "289,50");
    EXPECT_EQ(f.w->flxgSum->text(0, 6), QV_STD::CurrName(QV_STD::WhgModus));
    // Only A and R are pre-marked: 100 + 69.
    EXPECT_DOUBLE_EQ(f.w->SumMarkiert, 169.0);
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.topRow(), 1);

    // Widths from the grid's width less 2000 twips, the last column as wide as the panel.
    const double w = rt::toTwips(g.width()) - 2000;
    // The tolerance of 15 twips is one pixel at 96 dpi, since widths are rounded to whole pixels.
    EXPECT_NEAR(g.colWidth(1), 1200, 15);
    EXPECT_NEAR(g.colWidth(4), 1000, 15);
    EXPECT_NEAR(g.colWidth(3), 0.32 * w, 15);
    EXPECT_NEAR(g.colWidth(5), 0.12 * w, 15);
    EXPECT_NEAR(g.colWidth(7), 0.08 * w, 15);
    EXPECT_NEAR(g.colWidth(12), rt::toTwips(f.w->picListe->contentsRect().width()), 15);
    for (int c = 0; c < 13; ++c) EXPECT_NEAR(f.w->flxgSum->colWidth(c), g.colWidth(c), 15) << c;
    EXPECT_EQ(f.w->flxgSum->x(), g.x());
    EXPECT_GT(f.w->flxgSum->y(), g.y() + g.height());
}

TEST(AdrvblList, AnEmptyEvaluationShowsOneEmptyRowAndTheCommandsDoNothing)
{
    // Dated 1 April, after the key date of 15 March, so the evaluation finds nothing although the
    // book holds a receipt.
    Win f({{"late", day(1, 4), 2, 10}});
    rt::Grid& g = f.grid();
    EXPECT_TRUE(f.w->ListeLeer);
    ASSERT_EQ(g.rows(), 2);
    for (int c = 0; c < 13; ++c) EXPECT_EQ(g.text(1, c), "") << c;
    EXPECT_EQ(f.w->flxgSum->text(0, 5), "0,00");
    for (const char* cmd : {"set", "next", "back", "ze"}) f.command(cmd, 1);
    // The empty row must not be taken for item 1: the receipt stored there keeps its status.
    EXPECT_EQ(stored(1).Status, 0);
    for (int c = 0; c < 13; ++c) EXPECT_EQ(g.text(1, c), "") << c;
}

// One item stepped through its payment states as a user would, reading back after each
// step what the receipt book holds.
TEST(AdrvblList, SetNextNextBackBackOnOneItem)
{
    Win f(SmallBook);
    const int row = f.rowOf("A");
    ASSERT_EQ(row, 1);
    // A starts pre-marked, so "set" takes the mark off and the sum falls from 169 to 69. "next"
    // adds bit 1, then bit 12; "back" removes them in reverse, and a last "back" brings the mark
    // and the 169 back. Only "set" moves the cursor down.
    struct Step {
        const char* cmd;
        qint16 status;
        const char* col0;
        const char* col7;
        double markiert;
        int cursorAfter;
    } steps[] = {
        {"set", 0, " ", "", 69.0, 2},
        {"next", bits({1}), " ", "Ü", 69.0, 1},
        {"next", bits({1, 12}), " ", "ÜZ", 69.0, 1},
        {"back", bits({1}), " ", "Ü", 69.0, 1},
        {"back", 0, "Z", "", 169.0, 1},
    };
    for (const Step& s : steps) {
        // Puts the cursor on the item again each time, so the move made by "set" does not carry
        // over to the next step.
        f.command(s.cmd, row);
        EXPECT_EQ(stored(1).Status, s.status) << s.cmd;
        EXPECT_EQ(f.w->OfpMarked(row), QString(s.col0) == "Z") << s.cmd;
        EXPECT_EQ(f.grid().text(row, 0), s.col0) << s.cmd;
        EXPECT_EQ(f.grid().text(row, 7), s.col7) << s.cmd;
        EXPECT_DOUBLE_EQ(f.w->SumMarkiert, s.markiert) << s.cmd;
        EXPECT_DOUBLE_EQ(f.w->SumMarkiert, f.markedRecount()) << s.cmd;
        EXPECT_EQ(f.grid().row(), s.cursorAfter) << s.cmd;
        EXPECT_EQ(f.grid().rowSel(), s.cursorAfter) << s.cmd;
    }
}

TEST(AdrvblList, ReceivedTakenBackEmptiesThePaymentCellsButKeepsThePurpose)
{
    Win f(SmallBook);
    rt::Grid& g = f.grid();
    const int row = f.rowOf("B");
    f.command("ze", row);
    EXPECT_EQ(g.text(row, 7), "Z");
    EXPECT_EQ(g.row(), row + 1);
    // What a matched bank turnover leaves in the row.
    const QStringList payment = {"50,50", "14.03.26", "BANK", "Rechnung B"};
    // Cells 9 to 12 take the entries 0 to 3.
    for (int c = 9; c <= 12; ++c) g.setText(row, c, payment[c - 9]);
    // The second "ze" on the same row takes back the first.
    f.command("ze", row);
    EXPECT_EQ(stored(2).Status, 0);
    EXPECT_EQ(g.text(row, 7), "");
    for (int c = 9; c <= 11; ++c) EXPECT_EQ(g.text(row, c), "") << c;
    EXPECT_EQ(g.text(row, 12), "Rechnung B");
}

TEST(AdrvblList, SetOnADirectDebitWithATransferMarksThePaymentReceived)
{
    Win f(SmallBook);
    const int row = f.rowOf("L");
    f.command("set", row);
    // Bit 11 was already in the book, and "set" adds bit 12 instead of marking the item; its 70
    // therefore never enters the marked sum.
    EXPECT_EQ(stored(3).Status, bits({11, 12}));
    EXPECT_EQ(f.grid().text(row, 0), " ");
    EXPECT_EQ(f.grid().text(row, 7), "Z");
    EXPECT_DOUBLE_EQ(f.w->SumMarkiert, 169.0);
    EXPECT_EQ(f.grid().row(), row + 1);
}

TEST(AdrvblList, TheCurrentRowIsScrolledIntoViewAndTheLastRowKeepsTheCursor)
{
    std::vector<Receipt> book;
    // The receipts are built from pointers into these byte arrays, so the arrays must outlive
    // them. All names are stored before the first pointer is taken.
    static std::vector<QByteArray> names;
    names.clear();
    for (int i = 1; i <= 80; ++i) names.push_back(QByteArray::number(i));
    for (int i = 0; i < 80; ++i) book.push_back({names[std::size_t(i)].constData(), day(1, 3), 2, 10});
    Win f(book);
    // Scrolling is checked on the shown window, where the grid has its real height.
    f.w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.w.get()));
    rt::Grid& g = f.grid();
    g.setTopRow(1);
    f.command("set", 60);
    EXPECT_GT(g.topRow(), 1);
    EXPECT_EQ(g.row(), 61);
    f.command("set", 80);
    // There is no row 81, so the cursor stays on the last one.
    EXPECT_EQ(g.row(), 80);
    EXPECT_EQ(g.text(80, 0), " ");
    // All 80 items of 10 were pre-marked; two were unmarked, which leaves 78 times 10.
    EXPECT_DOUBLE_EQ(f.w->SumMarkiert, 780.0);
    EXPECT_EQ(QApplication::focusWidget(), &g);
}

} // namespace
