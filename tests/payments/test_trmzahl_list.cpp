// The evaluation of the payment-dates list and its operations in memory.
#include "TrmTestSupport.h"

#include <gtest/gtest.h>

using namespace trmtest;
using TRMZAHL_F::Prm;
using TRMZAHL_F::Trm;

namespace {

// Positions count from 1, as in Trm.Pos.
bool marked(int i) { return QV_STD::BitTest(Trm.Pos[i].Status, TRMZAHL_F::StMarked); }
bool debit(int i) { return QV_STD::BitTest(Trm.Pos[i].Status, TRMZAHL_F::StDebit); }

} // namespace

// The lead is added to the day, and every 30 days beyond the 30th move one month on. 15.02. plus
// 20 is day 35, so 05.03.; 31.01. with lead 0 is already day 31, so 01.02. For 25.01. plus 35, day
// 60 becomes 30 February, which is cut to the 28th.
TEST(TrmDueTest, LimitFollowsThirtyDayMonths)
{
    struct Case {
        const char* key;
        int lead;
        const char* limit;
    } cases[] = {
        {"31.01.2026", 0, "01.02.2026"},
        {"15.02.2026", 20, "05.03.2026"},
        {"25.01.2026", 35, "28.02.2026"},
        {"10.12.2026", 25, "05.01.2027"},
        {"15.03.2026", 0, "15.03.2026"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QV_STD::PackedToTextLong(TRMZAHL_F::DueLimit(date(c.key), c.lead)), c.limit) << c.key << " + " << c.lead;
}

// Which positions are marked, against key date 31.01. (limit 01.02.) without lead.
TEST(TrmDueTest, MarksFollowDueDatePaymentAmountAndDirectDebit)
{
    TrmDir d;
    const int plain = supplier("MEIER", "Meier Bau");
    const int collects = supplier("STADTW", "Stadtwerke", true);
    Prm.StichDatum = date("31.01.2026");
    Prm.Vorlauf = 0;
    // Each row covers one rule; the limit itself still counts as due, and a position without date
    // is due at once. Rows 4 and 7 differ in the address link: row 4 is linked to a payee who
    // collects, row 7 has only a typed code.
    setList({
        pos("01.02.2026", "MEIER", "due on the limit", 100.10, plain),       // 1 marked
        pos("02.02.2026", "MEIER", "after the limit", 50, plain),             // 2 not due
        pos("15.01.2026", "", "amount 0", 0),                                 // 3 due, 0
        pos("10.01.2026", "STADTW", "direct debit", 80, collects),            // 4 "BE"
        pos("", "", "without date", 20.05),                                   // 5 due
        pos("20.01.2026", "", "paid", 30),                                    // 6 paid
        pos("20.01.2026", "ALT", "typed code keeps BE", 40),                  // 7 bit 8 kept
    });
    // These bits are set before the evaluation to show what it changes: the old mark on row 2 is
    // removed, while the paid bit on row 6 and the debit bit on row 7 keep their rows unmarked.
    QV_STD::BitSet(Trm.Pos[2].Status, TRMZAHL_F::StMarked);   // an old mark goes
    QV_STD::BitSet(Trm.Pos[6].Status, TRMZAHL_F::StPaid);
    QV_STD::BitSet(Trm.Pos[7].Status, TRMZAHL_F::StDebit);
    TRMZAHL_F::DueMark();
    // The arrays count from 0 and the positions from 1, hence i - 1 below.
    const bool expectMarked[] = {true, false, false, false, true, false, false};
    const bool expectDebit[] = {false, false, false, true, false, false, true};
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(marked(i), expectMarked[i - 1]) << i;
        EXPECT_EQ(debit(i), expectDebit[i - 1]) << i;
    }
    // The total takes in all seven rows, including paid and collected ones. The marked sum is
    // 100.10 + 20.05.
    EXPECT_DOUBLE_EQ(Trm.SumBetrag, 320.15);
    EXPECT_DOUBLE_EQ(Trm.SumMarkiert, 120.15);

    // The payee stops collecting: the next evaluation marks the position.
    ADR_F::AdrFile("get", collects);
    // Clearing the flags in the stored address ends the direct debit. DueMark then drops the debit
    // bit of row 4, marks the row, and the marked sum grows by its 80 to 200.15.
    ADR_F::AdrVal.Flags = 0;
    ADR_F::AdrFile("put", collects);
    TRMZAHL_F::DueMark();
    EXPECT_FALSE(debit(4));
    EXPECT_TRUE(marked(4));
    EXPECT_DOUBLE_EQ(Trm.SumMarkiert, 200.15);
}

// With lead 0 the limit is 15.02., with lead 20 it is 05.03.; the first position falls exactly on
// it and the second lies one day beyond.
TEST(TrmDueTest, LeadMovesTheLimit)
{
    TrmDir d;
    Prm.StichDatum = date("15.02.2026");
    setList({pos("05.03.2026", "", "", 10), pos("06.03.2026", "", "", 20)});
    Prm.Vorlauf = 0;
    TRMZAHL_F::DueMark();
    EXPECT_FALSE(marked(1));
    Prm.Vorlauf = 20;
    TRMZAHL_F::DueMark();
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(2));
    EXPECT_DOUBLE_EQ(Trm.SumMarkiert, 10);
}

TEST(TrmStatusTest, MarkPaidAndOpen)
{
    setList({pos("01.01.2026", "", "", 10.5), pos("01.09.2026", "", "", 4)});
    // PosStatus adjusts this sum by the amount of the position, so it needs a known start: 0, then
    // 4, then 0 again.
    Trm.SumMarkiert = 0;
    EXPECT_TRUE(TRMZAHL_F::PosStatus("mark", 2));
    EXPECT_TRUE(marked(2)) << "a mark by hand needs no due date";
    EXPECT_DOUBLE_EQ(Trm.SumMarkiert, 4);
    // The same command a second time takes the mark away.
    EXPECT_TRUE(TRMZAHL_F::PosStatus("mark", 2));
    EXPECT_FALSE(marked(2));
    EXPECT_DOUBLE_EQ(Trm.SumMarkiert, 0);
    // "next" and "back" step the status forward and back, here from 0 to 1 and again to 0.
    EXPECT_TRUE(TRMZAHL_F::PosStatus("next", 1));
    EXPECT_EQ(Trm.Pos[1].Status, 1);
    EXPECT_TRUE(TRMZAHL_F::PosStatus("back", 1));
    EXPECT_EQ(Trm.Pos[1].Status, 0);
    Trm.Geaendert = false;
    for (const char* cmd : {"mark", "next", "back"}) EXPECT_FALSE(TRMZAHL_F::PosStatus(cmd, 3)) << cmd;
    EXPECT_FALSE(Trm.Geaendert) << "the empty row after the list is no position";
}

// Positions with the same date do not keep their order: B1 and B2 come out of the sort as B2 and
// B1. Code that holds a row number must look it up again after a sort.
TEST(TrmListOpsTest, InsertDeleteAndSort)
{
    setList({pos("10.05.2026", "", "B1", 1), pos("10.05.2026", "", "B2", 2), pos("01.05.2026", "", "A", 3)});
    TRMZAHL_F::ListSort();
    EXPECT_EQ(Trm.Pos[1].Text1.trimmed(), "A");
    EXPECT_EQ(Trm.Pos[2].Text1.trimmed(), "B2");
    EXPECT_EQ(Trm.Pos[3].Text1.trimmed(), "B1");

    // The new empty row takes place 2 and the rows from there on move down by one.
    ASSERT_TRUE(TRMZAHL_F::ListInsert(2));
    EXPECT_EQ(Trm.PosAnz, 4);
    EXPECT_TRUE(Trm.Pos[2].Termin.isNull());
    EXPECT_EQ(Trm.Pos[3].Text1.trimmed(), "B2");
    TRMZAHL_F::ListSort();
    EXPECT_TRUE(Trm.Pos[1].Termin.isNull()) << "positions without date come first";

    ASSERT_TRUE(TRMZAHL_F::ListDelete(1));
    EXPECT_EQ(Trm.PosAnz, 3);
    EXPECT_EQ(Trm.Pos[1].Text1.trimmed(), "A");
    // The place freed at the end is reset to an empty position, so no copy of the last row remains
    // behind the list.
    EXPECT_EQ(rt::encodeRecord(Trm.Pos[4]), rt::encodeRecord(TRMZAHL_F::EmptyPos()));
    EXPECT_FALSE(TRMZAHL_F::ListDelete(4));
}

// An insert right behind the last position appends, here at 999. Once the list is full, the
// refusal must come before any row is moved, which the text in row 1 shows.
TEST(TrmListOpsTest, FullListRefusesAnInsert)
{
    Trm = TRMZAHL_F::TrmList();
    Trm.PosAnz = 998;
    EXPECT_TRUE(TRMZAHL_F::ListInsert(999));
    EXPECT_EQ(Trm.PosAnz, 999);
    Trm.Pos[1].Text1 = "first";
    EXPECT_FALSE(TRMZAHL_F::ListInsert(1));
    EXPECT_EQ(Trm.PosAnz, 999);
    EXPECT_EQ(Trm.Pos[1].Text1.trimmed(), "first");
}

TEST(TrmListOpsTest, EditTextsAreStoredAndShown)
{
    TrmDir d;
    setList({pos("", "", "", 0)});
    Trm.Pos[1].KredIdx = 5;
    Trm.Pos[1].Status = 0x0100;
    // The texts come in the order date, code, first text, second text, amount. A short date such
    // as 3.4.26 is accepted, and 1.234,50 is read with a point for thousands and a decimal comma.
    // Fields without an edit text, the address link and the status, are left alone.
    TRMZAHL_F::EditStore(1, {"3.4.26", "KRD7  ", "Miete  ", "Mai", "1.234,50"});
    const auto& r = Trm.Pos[1];
    EXPECT_EQ(QV_STD::PackedToTextLong(r.Termin), "03.04.2026");
    EXPECT_EQ(r.KredNr.trimmed(), "KRD7");
    EXPECT_EQ(r.Text1.trimmed(), "Miete");
    EXPECT_DOUBLE_EQ(r.Betrag, 1234.5);
    EXPECT_EQ(r.KredIdx, 5) << "the address link stays";
    EXPECT_EQ(r.Status, 0x0100);
    const auto t = TRMZAHL_F::EditTextsOf(1);
    EXPECT_EQ(t[0], "03.04.2026");
    EXPECT_EQ(t[4], "1.234,50");
    Trm.Pos[1].Termin = rt::PackedDate();
    // Today's date is only offered for editing when the position has none.
    EXPECT_EQ(TRMZAHL_F::EditTextsOf(1)[0], "15.03.2026") << "a position without date is edited with today";
}
