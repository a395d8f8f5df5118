/*
 * Checks the date routines of QV_STD with tables of input and expected result. DateParse turns a
 * typed or packed date into year, month and day, DateToPacked makes the three-character packed
 * form of it, and the text routines lead back to dd.mm.yy or dd.mm.yyyy. Parsed years count from
 * 1900, so 2028 is 128. Where a routine is called both with an rt::PackedDate and with its
 * characters, the two forms must agree.
 */
#include "Globals.h"
#include "QV_STD.h"

#include <gtest/gtest.h>

namespace {

// Gives the character form of a packed date. The date itself is not checked here: packed(127, 2,
// 29) can be built, and it is DateParse that refuses it.
QString packed(int y, int m, int d)
{
    return rt::PackedDate(y, m, d).chars();
}

} // namespace

TEST(Dates, ParseTable)
{
    // Return 0 is a date, 1 a refused text, 2 an empty or blank one. Two-digit years split at 50:
    // "49" gives 149 and "50" gives 50. Four-digit years are taken at the bounds 1950 and 2049 and
    // refused at 1900 and 2050. "1.1." with its empty year means 2000, but "1.1" is read as
    // packed, and neither '1' (49) nor '.' (46) can be a month.
    struct Case { const char* in; int rc, y, m, d; } cases[] = {
        {"1.2.3", 0, 103, 2, 1},        {"01.02.49", 0, 149, 2, 1},    {"01.02.50", 0, 50, 2, 1},
        {"01.02.1950", 0, 50, 2, 1},    {"01.02.2049", 0, 149, 2, 1},  {"01.02.2050", 1, 0, 0, 0},
        {"01.02.1900", 1, 0, 0, 0},     {"01.02.150", 1, 0, 0, 0},     {"1.1.", 0, 100, 1, 1},
        {"31.04.10", 1, 0, 0, 0},       {"29.02.09", 1, 0, 0, 0},      {"00.05.10", 1, 0, 0, 0},
        {"12.13.10", 1, 0, 0, 0},       {".1.10", 1, 0, 0, 0},         {"1..10", 1, 0, 0, 0},
        {"01-02-10", 1, 0, 0, 0},       {"29.02.08", 0, 108, 2, 29},   {"29.02.00", 0, 100, 2, 29},
        {"", 2, 0, 0, 0},               {"     ", 2, 0, 0, 0},         {"31.12.2027  ", 0, 127, 12, 31},
        {"1.1.28", 0, 128, 1, 1},       {"15.6.2028", 0, 128, 6, 15},  {"32.1.10", 1, 0, 0, 0},
        {"1.1", 1, 0, 0, 0},            // three characters are always a packed date
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that a refused or empty text really sets all three outputs to 0 and
        // does not just leave them alone.
        int y = -1, m = -1, d = -1;
        EXPECT_EQ(QV_STD::DateParse(QString::fromUtf8(c.in), y, m, d), c.rc) << c.in;
        EXPECT_EQ(y, c.y) << c.in;
        EXPECT_EQ(m, c.m) << c.in;
        EXPECT_EQ(d, c.d) << c.in;
    }
}

TEST(Dates, ParseAcceptsPackedDatesAndTodayText)
{
    qint16 y = 0, m = 0, d = 0;
    EXPECT_EQ(QV_STD::DateParse(packed(128, 2, 29), y, m, d), 0);   // year byte 0x80
    EXPECT_EQ(y, 128);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(d, 29);
    EXPECT_EQ(QV_STD::DateParse(DtmNull, y, m, d), 2);
    EXPECT_EQ(QV_STD::DateParse(packed(127, 2, 29), y, m, d), 1);   // 2027 is no leap year
    EXPECT_EQ(QV_STD::DateParse("07.03.2026", y, m, d), 0);
    EXPECT_EQ(y, 126);
}

TEST(Dates, PackingKeepsYearBytesFrom2028)
{
    // The years lie on both sides of 128, the first value that needs the eighth bit of the year
    // byte.
    struct Case { const char* in; int y, m, d; } cases[] = {
        {"01.01.2028", 128, 1, 1}, {"31.12.49", 149, 12, 31}, {"1.2.99", 99, 2, 1}, {"1.1.", 100, 1, 1},
    };
    for (const auto& c : cases) {
        const QString p = QV_STD::DateToPacked(c.in);
        ASSERT_EQ(p.size(), 3) << c.in;
        EXPECT_EQ(p, packed(c.y, c.m, c.d)) << c.in;
        EXPECT_EQ(QV_STD::DateToPackedDate(c.in), rt::PackedDate(c.y, c.m, c.d)) << c.in;
    }
    // A refused text and an empty one both pack to DtmNull. Only the return code of DateParse, 1
    // or 2, tells them apart.
    EXPECT_EQ(QV_STD::DateToPacked("30.02.10"), DtmNull);
    EXPECT_EQ(QV_STD::DateToPacked(""), DtmNull);
    // Packed, written into a record field and read back, the date is unchanged.
    EXPECT_EQ(QV_STD::PackedToTextLong(rt::PackedDate::fromChars(QV_STD::DateToPacked("15.8.2031"))),
              "15.08.2031");
}

TEST(Dates, TextsOfPackedDates)
{
    // Length decides how the text is read. Day 0 stands for a whole month and drops the day part,
    // so {110, 3, 0} is "03.10". A long enough text that names no real day, such as 31 February,
    // comes out empty just as DtmNull does.
    struct Case { QString in; const char* shortText; const char* longText; } cases[] = {
        {packed(128, 2, 1), "01.02.28", "01.02.2028"},
        {packed(99, 12, 31), "31.12.99", "31.12.1999"},
        {packed(110, 3, 0), "03.10", "03.2010"},
        {DtmNull, "", ""},
        {"1.2.2028", "01.02.28", "01.02.2028"},     // eight or more characters: a date text
        {"01.02.28", "01.02.28", "01.02.2028"},
        {"1.2.28", "", ""},                         // shorter texts count as no date
        {"31.02.2028", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QV_STD::PackedToText(c.in), QString::fromUtf8(c.shortText)) << c.in.toStdString();
        EXPECT_EQ(QV_STD::PackedToTextLong(c.in), QString::fromUtf8(c.longText)) << c.in.toStdString();
    }
    EXPECT_EQ(QV_STD::PackedToText(rt::PackedDate(130, 7, 4)), "04.07.30");
    EXPECT_EQ(QV_STD::PackedToTextLong(rt::PackedDate()), "");
}

TEST(Dates, DateTextTable)
{
    // The month decides whether there is a text at all: month 0 or -1 gives none even with a valid
    // day, while day 0 still gives month and year.
    struct Case { int y, m, d; const char* shortText; const char* longText; } cases[] = {
        {110, 3, 0, "03.10", "03.2010"}, {110, 0, 5, "", ""},          {110, 3, 7, "07.03.10", "07.03.2010"},
        {100, 1, 1, "01.01.00", "01.01.2000"}, {149, 12, 31, "31.12.49", "31.12.2049"},
        {50, 6, 15, "15.06.50", "15.06.1950"}, {110, -1, 3, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QV_STD::DateText(c.y, c.m, c.d), c.shortText) << c.y << "/" << c.m << "/" << c.d;
        EXPECT_EQ(QV_STD::DateTextLong(c.y, c.m, c.d), c.longText) << c.y << "/" << c.m << "/" << c.d;
    }
}

TEST(Dates, AddDaysInThirtyDayMonths)
{
    // The sum runs over months of 30 days. 28 January plus 3 is day 31, so 1 February; 20 December
    // plus 15 is day 35, so 5 January. Going back, 5 January with -10 raised to -9 is day -4, and
    // 30 more makes 26 December.
    struct Case { rt::PackedDate from; int days, daysAfter; rt::PackedDate to; } cases[] = {
        {{126, 1, 28}, 3, 3, {126, 2, 1}},       // day 31 goes to the next month
        {{126, 2, 15}, 14, 14, {126, 2, 28}},    // 29 February capped
        {{126, 3, 10}, -10, -9, {126, 3, 1}},    // a negative count is raised by one
        {{126, 1, 5}, -10, -9, {125, 12, 26}},
        {{126, 3, 31}, 0, 0, {126, 4, 1}},
        {{127, 12, 20}, 15, 15, {128, 1, 5}},    // into 2028: year byte 0x80
        {{126, 5, 1}, 90, 90, {126, 8, 1}},
        {{126, 2, 1}, -30, -29, {126, 1, 2}},
    };
    for (const auto& c : cases) {
        // The routine writes the count it used back into its argument, so it gets a copy, and the
        // copy is set again before the second call. Otherwise that call would start from -9
        // instead of -10.
        int days = c.days;
        EXPECT_EQ(QV_STD::PackedAddDays(c.from, days), c.to)
            << QV_STD::PackedToTextLong(c.from).toStdString() << " " << c.days;
        EXPECT_EQ(days, c.daysAfter);
        days = c.days;
        EXPECT_EQ(QV_STD::PackedAddDays(c.from.chars(), days), c.to.chars());
    }
}

TEST(Dates, DaysBetweenCountsBothEnds)
{
    // Unlike PackedAddDays this follows the real calendar: all of 2028 is 366 days. The same day
    // twice is 1, and an end one day before the start is 0.
    struct Case { rt::PackedDate a, b; qint32 n; } cases[] = {
        {{126, 5, 7}, {126, 5, 7}, 1},
        {{128, 1, 1}, {128, 12, 31}, 366},
        {{127, 2, 28}, {127, 3, 1}, 2},
        {{126, 1, 2}, {126, 1, 1}, 0},
        {{99, 12, 31}, {100, 1, 1}, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QV_STD::PackedDaysBetween(c.a, c.b), c.n);
        EXPECT_EQ(QV_STD::PackedDaysBetween(c.a.chars(), c.b.chars()), c.n);
    }
}

TEST(Dates, DaysInMonthTable)
{
    // The year may count from 1900 or be written in full, so 124 and 2024 give the same. Century
    // years follow the Gregorian rule: 0 (1900) and 2100 have 28 days in February, 100 (2000) has
    // 29. A month outside 1 to 12 gives 0.
    struct Case { int m, y, n; } cases[] = {
        {1, 126, 31}, {4, 126, 30}, {2, 100, 29}, {2, 0, 28}, {2, 124, 29}, {2, 2024, 29},
        {2, 2100, 28}, {2, 148, 29}, {11, 126, 30}, {12, 126, 31}, {0, 126, 0}, {13, 126, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(QV_STD::DaysInMonth(c.m, c.y), c.n) << c.m << "/" << c.y;
}

TEST(Dates, PeriodAndQuarterNames)
{
    const char* months[] = {"VORTRAG", "JANUAR",    "FEBRUAR", "MÄRZ",     "APRIL",    "MAI",      "JUNI",
                            "JULI",    "AUGUST",    "SEPTEMBER", "OKTOBER", "NOVEMBER", "DEZEMBER", "ABSCHLUSS"};
    const char* quarters[] = {"I", "I", "I", "I", "II", "II", "II", "III", "III", "III", "IV", "IV", "IV", "IV"};
    for (int p = 0; p <= 13; ++p) {
        EXPECT_EQ(QV_STD::MonthName(p), QString::fromUtf8(months[p])) << p;
        EXPECT_EQ(QV_STD::QuarterName(p), quarters[p]) << p;
    }
    EXPECT_EQ(QV_STD::MonthName(14), "");
    EXPECT_EQ(QV_STD::MonthName(-1), "");
    EXPECT_EQ(QV_STD::QuarterName(-1), "");
    EXPECT_EQ(QV_STD::QuarterName(14), "");
}
