// The due-entries window starting the rent debit of the rental editions (through the
// test seam of the edition): the due date moves on to the next month after a run that
// was done, and stays after one that was not.
#include "SllTestSupport.h"

#include "TERMIN.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

using namespace SLL_F;
using rt::Answer;
using rt::test::MsgScript;
using slltest::date;
using slltest::dues;

namespace {

void open(TERMIN& w)
{
    w.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Initialised() || !w.isVisible(); }, 10000));
}

int rowOf(const TERMIN& w, const QString& code)
{
    for (int i = 0; i < w.lstTerms->count(); ++i)
        if (w.lstTerms->item(i)->text().mid(11, 3) == code) return i;
    return -1;
}

} // namespace

TEST(TerminRuns, RentRunMovesItsDateToTheNextMonthOnlyWhenDone)
{
    slltest::SllDir env;
    MDT_F::MdtFile("get", 1);
    MDT_F::Mdt.AktMonat = 12;
    MDT_F::Mdt.AktJahr = 124;
    MDT_F::MdtFile("put", 1);
    Heute = "05.12.2024";
    rt::test::Restore<std::function<bool()>> seam(TERMIN::RentalEditionSeam, [] { return true; });
    rt::test::Restore<std::function<int(int, int, int)>> run(TERMIN::MieteSoll);
    const int kind = SllKindNo("MTE");
    ASSERT_GE(kind, 0);
    struct Case { int result; const char* after; } cases[] = {{0, "01.12.24"}, {1, "01.01.25"}};
    for (const Case& c : cases) {
        SllFile("get", 1, 0);
        SllHead.SllDue[kind] = date("01.12.24");
        SllFile("put", 1, 0);
        std::vector<std::array<int, 3>> calls;
        TERMIN::MieteSoll = [&](int mdt, int month, int year) {
            calls.push_back({mdt, month, year});
            return c.result;
        };
        TERMIN w;
        open(w);
        const int row = rowOf(w, "MTE");
        ASSERT_GE(row, 0);
        w.lstTerms->setCurrentRow(row);
        {
            MsgScript s{{"Sollstellung Miete zum 01.12.24?", Answer::Ok}};
            w.TrmCmd("trmstart");
            EXPECT_TRUE(s.done());
        }
        ASSERT_EQ(calls.size(), 1u) << c.result;
        EXPECT_EQ(calls[0], (std::array<int, 3>{1, 12, 124}));
        EXPECT_EQ(dues(1)[kind], c.after) << c.result;
        w.close();
    }
}
