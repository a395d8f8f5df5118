// Month change of a client company's current period.
#include "ShellTestSupport.h"

#include "FIBU_U_month.h"

using rt::Answer;
using rt::test::MsgScript;

TEST(MonthChange, DueWhenTodayLiesBeyondTheCurrentPeriod)
{
    // Years count from 1900, so 108 is 2008. Year and month must be compared together: 15.05.2008
    // is not beyond March 2009 although 5 > 3, while 02.01.2008 is beyond December 2007 although 1
    // < 12. Text that is no date gives 0, not due.
    struct Case { const char* today; int month, year; int due; } cases[] = {
        {"03.06.2008", 5, 108, -1}, {"15.05.2008", 3, 109, 0}, {"02.01.2008", 12, 107, -1},
        {"31.12.2008", 12, 108, 0}, {"01.05.2008", 5, 108, 0}, {"kein Datum", 1, 100, 0},
    };
    rt::test::Restore today(Heute);
    rt::test::Restore client(MDT_F::Mdt);
    for (const Case& c : cases) {
        Heute = c.today;
        MDT_F::Mdt.AktMonat = qint16(c.month);
        MDT_F::Mdt.AktJahr = qint16(c.year);
        EXPECT_EQ(FIBU_U::MonthDue(), c.due) << c.today;
    }
}

namespace {
// Client company n with the current period given; the table and parameter files live
// in the data directory of env.
void setPeriod(int n, int month, int year)
{
    // Reading the record first keeps its other fields when it is written back.
    MDT_F::MdtFile("get", n);
    MDT_F::Mdt.AktMonat = qint16(month);
    MDT_F::Mdt.AktJahr = qint16(year);
    MDT_F::MdtFile("put", n);
}
void globalPeriod(int& month, int& year)
{
    // The first four parameters are not wanted here, so they share one variable.
    int i = 0;
    QVWSW::CfgParm("get", i, i, i, i, month, year);
}
} // namespace

TEST(MonthChange, OkMovesOneMonthAndRaisesTheGlobalPeriodOnlyWhenLater)
{
    ShellEnv env;
    env.makeTable(2);
    QV_Sys::DataPath = rt::storedDir(env.dir.data());
    MDT_F::MdtNr = 1;
    Heute = "03.06.2008";
    setPeriod(1, 5, 108);
    setPeriod(2, 5, 108);
    // The global period starts at July 2008, ahead of both companies' May, so the first change to
    // June must not touch it.
    int i = -1, month = 7, year = 108;
    QVWSW::CfgParm("put", i, i, i, i, month, year);

    {
        MsgScript s{{"Monatswechsel! - Soll der aktuelle Monat MAI 2008 des Mandanten", Answer::Ok}};
        // Company 2 is changed while MdtNr is 1: the argument decides, not the current company.
        FIBU_U::MonthChange(2);
    }
    // Read again from the file, so that the check sees what was stored and not what the buffer
    // happened to hold.
    MDT_F::MdtFile("get", 2);
    EXPECT_EQ(MDT_F::Mdt.AktMonat, 6);
    globalPeriod(month, year);
    EXPECT_EQ(month, 7);       // July stays: June is not later

    {
        MsgScript s{{"Monatswechsel", Answer::Cancel}};
        FIBU_U::MonthChange(1);
    }
    MDT_F::MdtFile("get", 1);
    EXPECT_EQ(MDT_F::Mdt.AktMonat, 5);

    Heute = "03.09.2008";
    // Today is two months past July, yet one OK moves the company only to August. August is later
    // than the global July, so the global period follows to 8.
    setPeriod(1, 7, 108);
    {
        MsgScript s{{"JULI 2008", Answer::Ok}};
        FIBU_U::MonthChange(1);
    }
    globalPeriod(month, year);
    EXPECT_EQ(month, 8);
    EXPECT_EQ(year, 108);
}

TEST(MonthChange, DecemberOnlyPointsToTheYearChange)
{
    ShellEnv env;
    env.makeTable(1);
    QV_Sys::DataPath = rt::storedDir(env.dir.data());
    MDT_F::MdtNr = 1;

    // December 2007 is over, but the change would cross into a new year: the message is all that
    // happens, and 12/107 stays stored.
    Heute = "10.01.2008";
    setPeriod(1, 12, 107);
    {
        MsgScript s{{"Jahreswechsel 2007/2008! ", Answer::Ok}};
        FIBU_U::MonthChange(1);
        EXPECT_EQ(s.seen().at(0).title, "Jahreswechsel");
    }
    MDT_F::MdtFile("get", 1);
    EXPECT_EQ(MDT_F::Mdt.AktMonat, 12);
    EXPECT_EQ(MDT_F::Mdt.AktJahr, 107);

    // Today still lies in the period, a case for which MonthDue gives 0. Called directly,
    // MonthChange shows a message all the same, and OK leaves December in place.
    Heute = "10.12.2008";
    setPeriod(1, 12, 108);
    {
        MsgScript s{{"DEZEMBER 2008", Answer::Ok}};
        FIBU_U::MonthChange(1);
    }
    MDT_F::MdtFile("get", 1);
    EXPECT_EQ(MDT_F::Mdt.AktMonat, 12);
}
