// The evaluation, saving and due-date notice of the payment-dates list.
#include "TrmTestSupport.h"

#include "TRMZAHL_run.h"

#include <gtest/gtest.h>

using namespace trmtest;
using TRMZAHL_F::Prm;
using TRMZAHL_F::Trm;

namespace {

// The list stored as it stands and the notice written from it.
QString noticeFor(int lead, int modus)
{
    // Lead and mode are set before the save because ListSave derives the notice from them. EXPECT
    // is used since the ASSERT macros cannot stand in a function that returns a value.
    Prm.Vorlauf = lead;
    Prm.TrmModus = modus;
    Trm.Geaendert = true;
    EXPECT_EQ(TRMZAHL_F::ListSave(1), 1);
    return TrmMdtDir::ztr();
}

} // namespace

// The due day itself counts as the first day of the lead, so the notice moves back by lead - 1
// days: 20.05. with lead 5 gives 16.05., with 30 gives 21.04., and leads 0 and 1 both give 20.05.
// With mode 0 no notice is written.
TEST(TrmNoticeTest, EarliestOpenPositionLessTheLead)
{
    struct Case {
        int lead, modus;
        const char* notice;
    } cases[] = {{5, -1, "16.05.2026"}, {1, -1, "20.05.2026"}, {0, -1, "20.05.2026"}, {30, -1, "21.04.2026"},
                 {5, 0, ""}};
    for (const auto& c : cases) {
        TrmMdtDir d;
        const int collects = supplier("STADTW", "Stadtwerke", true);
        // Only 01.07. and 20.05. compete for the notice. The earlier rows drop out as paid, as
        // direct debit or because 0.001 counts as no amount, and the row without date gives no
        // day.
        setList({pos("01.07.2026", "", "später", 10), pos("20.05.2026", "", "fällig", 5),
                 pos("", "", "ohne Datum", 7), pos("01.05.2026", "", "bezahlt", 3), pos("02.05.2026", "", "null", 0.001),
                 pos("03.05.2026", "STADTW", "Lastschrift", 9, collects)});
        QV_STD::BitSet(Trm.Pos[4].Status, TRMZAHL_F::StPaid);
        QV_STD::BitSet(Trm.Pos[6].Status, TRMZAHL_F::StDebit);
        EXPECT_EQ(noticeFor(c.lead, c.modus), c.notice) << c.lead << " " << c.modus;
    }
}

TEST(TrmNoticeTest, NothingOpenClearsTheNotice)
{
    TrmMdtDir d;
    TrmMdtDir::setZtr("01.04.2026");
    // Confirms that the old notice is there, otherwise its removal would prove nothing.
    ASSERT_EQ(TrmMdtDir::ztr(), "01.04.2026");
    setList({pos("20.05.2026", "", "bezahlt", 5)});
    QV_STD::BitSet(Trm.Pos[1].Status, TRMZAHL_F::StPaid);
    EXPECT_EQ(noticeFor(0, -1), "");
    EXPECT_EQ(slltest::termBits(1) & (1 << SLL_F::SllKindNo("ZTR")), 0);
}

TEST(TrmNoticeTest, AnEmptiedListIsSavedAndItsNoticeCleared)
{
    TrmMdtDir d;
    setList({pos("20.05.2026", "", "fällig", 5)});
    EXPECT_EQ(noticeFor(0, -1), "20.05.2026");
    ASSERT_TRUE(TRMZAHL_F::ListDelete(1));
    EXPECT_EQ(Trm.PosAnz, 0);
    // An empty list must still be written, or the evaluation below would bring the deleted
    // position back.
    EXPECT_EQ(TRMZAHL_F::ListSave(1), 1);
    EXPECT_EQ(TrmMdtDir::ztr(), "");
    EXPECT_EQ(TRMZAHL_F::Auswertung(1), 1);
    EXPECT_EQ(Trm.PosAnz, 0) << "the deletion was saved";
}

// The list and its notice are stored separately: when the schedule file is locked and the message
// is cancelled, ListSave still returns 1 and the old notice of 01.04. stays.
TEST(TrmNoticeTest, ALockedScheduleFileStillSavesTheList)
{
    TrmMdtDir d;
    TrmMdtDir::setZtr("01.04.2026");
    auto other = rt::test::spawnHelper("sll-lock", d.dir, 1);
    ASSERT_TRUE(other->ready());
    setList({pos("20.05.2026", "", "fällig", 5)});
    Trm.Geaendert = true;
    {
        rt::test::MsgScript s({rt::test::Expect("Daten in Bearbeitung!", rt::Answer::Cancel)});
        EXPECT_EQ(TRMZAHL_F::ListSave(1), 1);
    }
    EXPECT_EQ(other->send("release"), "released");
    EXPECT_EQ(TrmMdtDir::ztr(), "01.04.2026");
    // Clearing the memory makes the evaluation fetch the position from disk.
    Trm = TRMZAHL_F::TrmList();
    EXPECT_EQ(TRMZAHL_F::Auswertung(1), 1);
    EXPECT_EQ(Trm.PosAnz, 1);
}

TEST(TrmNoticeTest, EvaluationLoadsAndMarks)
{
    TrmMdtDir d;
    setList({pos("01.03.2026", "", "fällig", 5), pos("01.09.2026", "", "später", 7)});
    ASSERT_EQ(TRMZAHL_F::TrmFile("save", 1), 1);
    Trm = TRMZAHL_F::TrmList();
    Prm.StichDatum = date("15.03.2026");
    EXPECT_EQ(TRMZAHL_F::Auswertung(1), 1);
    EXPECT_EQ(Trm.PosAnz, 2);
    // Loading and marking do not count as a change to the list.
    EXPECT_FALSE(Trm.Geaendert);
    EXPECT_DOUBLE_EQ(Trm.SumBetrag, 12);
    EXPECT_DOUBLE_EQ(Trm.SumMarkiert, 5);
}
