/*
 * Checks rounding, formatting and parsing of money amounts, plus small text and integer helpers,
 * mostly by running tables of inputs against exact expected results. Amounts are stored in one
 * currency and may be shown in another, depending on the global QV_STD::WhgModus, so tests that
 * set it run on the Currency fixture and the others are plain tests. The lenient parsers take what
 * number they can find in typed text, while AmtReadGerman accepts a whole well-formed number or
 * nothing. The last test ties the largest permitted amount to its printed width and to the message
 * box shown beyond it.
 */
#include "QV_STD.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>

namespace {

// Sets the currency mode for one test and restores it after.
class Currency : public ::testing::Test {
protected:
    // Writes the global directly, so a test may switch modes several times; the fixture puts back
    // only the value from before the first switch.
    void mode(int m) { QV_STD::WhgModus = m; }

private:
    // Initialised when the fixture is constructed, before the test body can call mode(), so it
    // holds the value from outside the test.
    rt::test::Restore<int> saved_{QV_STD::WhgModus};
};

} // namespace

// Halves go toward positive infinity, not away from zero: 0.125 becomes 0.13, but -0.125 becomes
// -0.12 and -0.005 becomes 0.
TEST(Amounts, Round2HalvesGoUp)
{
    // 10.5 * 0.19 is a tax calculation whose exact result is 1.995. It must give 2.00 although the
    // binary product may lie slightly lower, so plain scaling and flooring is not enough.
    struct Case { double in, out; } cases[] = {
        {0.125, 0.13},   {-0.125, -0.12}, {-0.126, -0.13}, {1.234, 1.23},  {1.235, 1.24},
        {-1.235, -1.23}, {0.004, 0.0},    {-0.005, 0.0},   {100.0, 100.0}, {-7.5, -7.5},
        // decimal halves that binary doubles hold a hair below the half
        {1.995, 2.0},    {2.675, 2.68},   {1.005, 1.01},   {10.5 * 0.19, 2.0},
        {1234567.125, 1234567.13},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(QV_STD::Round2(c.in), c.out) << c.in;
}

// Rounding comes before grouping and sign: 999.995 becomes 1.000,00 and gains a thousands point,
// and -0.001 becomes 0,00 without a minus.
TEST(Amounts, NumFormatIsGermanWhateverTheLocale)
{
    struct Case { double in; const char* out; } cases[] = {
        {0, "0,00"},          {1234.5, "1.234,50"},        {-1234567.891, "-1.234.567,89"},
        {100, "100,00"},      {1000, "1.000,00"},          {999.995, "1.000,00"},
        {-0.001, "0,00"},     {0.5, "0,50"},               {123456789012.34, "123.456.789.012,34"},
        {-999999.99, "-999.999,99"},
    };
    for (const auto& c : cases) EXPECT_EQ(QV_STD::NumFormat(c.in), c.out) << c.in;
}

TEST_F(Currency, ModeOneShowsEuroAndStoresMark)
{
    // In mode 1 the stored amount is in DM and the view in euro, at 1.95583 DM per euro: 195.583 /
    // 1.95583 = 100. Format and ToView divide, Parse and FromView multiply, so the pairs must stay
    // inverse.
    mode(1);
    EXPECT_EQ(QV_STD::AmtFormat(0, 0, 195.583), "100,00");
    EXPECT_DOUBLE_EQ(QV_STD::AmtParse("100,00"), 195.583);
    EXPECT_DOUBLE_EQ(QV_STD::AmtToView(195.583), 100.0);
    EXPECT_DOUBLE_EQ(QV_STD::AmtFromView(100.0), 195.583);
    // 1 DM is 0.51 EUR once rounded to cents; stored back in DM with more decimals
    EXPECT_DOUBLE_EQ(QV_STD::AmtRound(1.0), 0.51 * 1.95583);
    EXPECT_EQ(QV_STD::AmtFormat(0, 2, 1.0), "0,51 EUR");
}

TEST_F(Currency, ModesZeroAndTwoDoNotConvert)
{
    // Both modes store and show the same currency, so only the rounding to two decimals remains:
    // 1.005 becomes 1.01.
    for (int m : {0, 2}) {
        mode(m);
        EXPECT_DOUBLE_EQ(QV_STD::AmtToView(12.34), 12.34);
        EXPECT_DOUBLE_EQ(QV_STD::AmtParse("12,34"), 12.34);
        EXPECT_DOUBLE_EQ(QV_STD::AmtRound(1.005), 1.01);
        EXPECT_DOUBLE_EQ(QV_STD::AmtRound(-2.344), -2.34);
    }
}

TEST_F(Currency, FormatPlacesTheCurrencyName)
{
    // The width covers the number alone and the name is added outside it: 5 in width 8 is four
    // blanks and 5,00, with DM in front. Position 1 puts the name before the number without a gap,
    // 2 puts it after a blank, and 0 or an unknown position such as 9 leaves it out.
    struct Case { int mode, width, pos; double amount; const char* out; } cases[] = {
        {2, 0, 2, -5, "-5,00 EUR"},        {2, 0, 1, -5, "EUR-5,00"},      {2, 0, 0, -5, "-5,00"},
        {0, 0, 2, 12.5, "12,50 DM"},       {0, 0, 1, 12.5, "DM12,50"},     {0, 8, 1, 5, "DM    5,00"},
        {2, 10, 2, 1234.5, "  1.234,50 EUR"}, {1, 0, 1, 195.583, "EUR100,00"}, {2, 0, 9, 1, "1,00"},
    };
    for (const auto& c : cases) {
        mode(c.mode);
        EXPECT_EQ(QV_STD::AmtFormat(c.width, c.pos, c.amount), c.out) << c.amount << " mode " << c.mode;
    }
}

TEST_F(Currency, TooNarrowFieldIsMarkedNotCut)
{
    mode(0);
    // Cutting would have shown 4.567,50 for 1.234.567,50.
    EXPECT_EQ(QV_STD::AmtFormat(8, 0, 1234567.5), "********");
    // The number -1.234,50 needs nine characters, so width 8 is filled with stars; the currency
    // name still follows because it is not part of the field.
    EXPECT_EQ(QV_STD::AmtFormat(8, 2, -1234.5), "******** DM");
    EXPECT_EQ(QV_STD::AmtFormat(12, 0, 1234567.5), "1.234.567,50");   // just fits
    EXPECT_EQ(QV_STD::AmtFormat(15, 0, 1234567.5), "   1.234.567,50");
    EXPECT_EQ(QV_STD::AmtFormat(9, 0, -1234.5), "-1.234,50");
}

TEST_F(Currency, ParseTypedAmounts)
{
    // Mode 2 keeps the parsed number unconverted, so the table shows the reading rules alone.
    // Leading foreign characters are skipped (Ä5 gives 5), points and blanks between digits are
    // dropped, and reading ends at a second comma or a later sign: 1,2,3 gives 1.2 and 1-2 gives
    // 1.
    mode(2);
    struct Case { const char* in; double out; } cases[] = {
        {"", 0},             {"abc", 0},           {"1,2,3", 1.2},       {"1 234,56", 1234.56},
        {"1.234,56", 1234.56}, {"12,5 EUR", 12.5}, {"-3,00", -3},        {"+4", 4},
        {"12/5", 12},        {"Ä5", 5},            {"  - 7,25", -7.25},  {"0,5", 0.5},
        {",75", 0.75},       {"1-2", 1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(QV_STD::AmtParse(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(Amounts, NumParseCleansTheCallersText)
{
    struct Case { const char* in; double out; const char* cleaned; } cases[] = {
        {"19 %", 19, "19 "}, {"7,5%", 7.5, "7.5"}, {"1.000,5", 1000.5, "1000.5"}, {"x", 0, ""},
    };
    for (const auto& c : cases) {
        // NumParse rewrites its argument, so each case needs its own variable. The text left
        // behind has a decimal point and no thousands points: 1.000,5 becomes 1000.5, while the
        // blank in "19 %" stays.
        QString text = QString::fromUtf8(c.in);
        EXPECT_DOUBLE_EQ(QV_STD::NumParse(text), c.out) << c.in;
        EXPECT_EQ(text, c.cleaned) << c.in;
    }
}

TEST(Amounts, CurrencyNames)
{
    // The DM name carries a trailing blank to be three characters wide like EUR. Modes outside 0
    // to 2 give an empty name.
    EXPECT_EQ(QV_STD::CurrName(0), "DM ");
    EXPECT_EQ(QV_STD::CurrName(1), "EUR");
    EXPECT_EQ(QV_STD::CurrName(2), "EUR");
    EXPECT_EQ(QV_STD::CurrName(3), "");
    EXPECT_EQ(QV_STD::CurrName(-1), "");
}

TEST(Amounts, NumZeroTable)
{
    // Numbers too long for the width lose their leading digits: 12345 in width 3 is 345. Zero
    // padding stops at five digits, so 7 in width 8 is 00007, yet 123456 in width 7 comes out
    // whole.
    struct Case { int width, n; const char* out; } cases[] = {
        {3, 7, "007"}, {3, 12345, "345"}, {5, 42, "00042"}, {8, 7, "00007"}, {0, 7, ""}, {7, 123456, "123456"},
    };
    for (const auto& c : cases) EXPECT_EQ(QV_STD::NumZero(c.width, c.n), c.out) << c.width << " " << c.n;
}

TEST(Amounts, StrFormatTable)
{
    const QString t20 = "ABCDEFGHIJKLMNOPQRST";
    // In cntr mode a long text keeps its two ends around four dots: width 11 leaves (11 - 4) / 2 =
    // 3 letters per side and one blank of padding, which short omits. Width 0 means no cutting for
    // left and right, but an unknown mode then returns an empty text. The vgl mode keeps letters
    // and digits in upper case and leaves ß alone.
    struct Case { const char* mode; int width; QString in; QString out; } cases[] = {
        {"cntr", 11, t20, "ABC....RST "},  {"short", 11, t20, "ABC....RST"},
        {"cntr", 10, t20, "ABC....RST"},   {"s", 10, t20, "ABC....RST"},
        {"^", 6, "ab", "  ab  "},          {"c", 6, "abc", " abc  "},
        {"short", 6, "abc", "abc   "},     {"short", 3, "abcdef", "abc"},
        {"cntr", 2, "abcdef", "ab"},       {"cntr", 5, "abcdef", ".... "},
        {"left", 5, "abc", "abc  "},       {"l", 3, "abcdef", "abc"},
        {"<", 0, "abcdef", "abcdef"},      {"f", 4, "ab", "ab  "},
        {"right", 5, "abc", "  abc"},      {"r", 3, "abcdef", "def"},
        {">", 0, "abc", "abc"},
        {"punkt", 8, "Konto", "Konto..."}, {"p", 5, "Kontostand", "Konto"},
        {"zero", 0, QString("AB") + QChar(0) + "CD  ", "AB"},  {"z", 9, "AB  ", "AB"},
        {"z", 0, " AB", " AB"},
        {"vgl", 0, "12-34 / ab", "1234AB"}, {"v", 0, "- /", ""},
        {"<>", 5, QString::fromUtf8("müller-lüdenscheid"), QString::fromUtf8("MÜLLERLÜDENSCHEID")},
        {"vgl", 0, QString::fromUtf8("Straße 5"), QString::fromUtf8("STRAßE5")},
        {"line", 0, "12-34-5", "12345"},
        {"txtcrlf", 0, "a\r\nb\nc", "a||b|c"}, {"txtcut", 0, "a||b|c", "a\r\nb|c"},
        {"xyz", 5, "abc", "abc  "},        {"xyz", 0, "abc", ""},   {"", 2, "abc", "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QV_STD::StrFormat(c.mode, c.width, c.in), c.out) << c.mode << " " << c.width << " "
                                                                  << c.in.toStdString();
}

TEST(Amounts, IntegerHelpers)
{
    EXPECT_EQ(QV_STD::MaxInt(3, -4), 3);
    EXPECT_EQ(QV_STD::MaxInt(-4, 3), 3);
    EXPECT_EQ(QV_STD::MinInt(3, -4), -4);
    EXPECT_EQ(QV_STD::MinInt(-4, 3), -4);
    qint16 a = 1, b = 2;
    QV_STD::SwapInt(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    QString s = "x", t = "y";
    QV_STD::SwapStr(s, t);
    EXPECT_EQ(s, "y");
    EXPECT_EQ(t, "x");
}

TEST(Amounts, FormattingIgnoresTheLocale)
{
    {
        // The inner block ends the American locale before the French one is set, so the two
        // overrides do not overlap.
        rt::test::ScopedDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(QV_STD::NumFormat(1234567.5), "1.234.567,50");
        // This test sets no currency mode and expects the number unconverted, so it depends on the
        // fixture restoring the mode after earlier tests.
        EXPECT_DOUBLE_EQ(QV_STD::AmtParse("1.234,56"), 1234.56);
    }
    rt::test::ScopedDefaultLocale fr(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(QV_STD::NumFormat(-9876.54), "-9.876,54");
}

// Imports take an amount only as a German number; anything else is no amount at all.
TEST(Amounts, GermanNumbersAreReadStrictly)
{
    struct Case {
        const char* in;
        bool ok;
        double out;
    } cases[] = {
        {"1,00", true, 1.0},
        {"-1.234,56", true, -1234.56},
        {"+12,5", true, 12.5},
        {"1.234", true, 1234.0},
        {"1.234.567,89", true, 1234567.89},
        {" 999.999.999,99 ", true, 999999999.99},
        {"1234567", true, 1234567.0},
        {"0", true, 0.0},
        {"12,34,56", false, 0},
        {"1e5", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1.23", false, 0},        // a point before fewer than three digits is no thousands point
        {"1234.567", false, 0},    // nor after more than three
        {"1.234.56", false, 0},
        {"1,234", false, 0},       // three decimals
        {"1,", false, 0},
        {",50", false, 0},
        {"1 234,00", false, 0},
        {"12,5 EUR", false, 0},
        {"--1", false, 0},
        {"0x10", false, 0},
    };
    for (const Case& c : cases) {
        // The start value -7 appears in no case, so a refused text must actively set the result to
        // 0 rather than leave it untouched.
        double v = -7;
        EXPECT_EQ(QV_STD::AmtReadGerman(QString::fromUtf8(c.in), v), c.ok) << c.in;
        EXPECT_DOUBLE_EQ(v, c.out) << c.in;
    }
    double v = -7;
    // The explicit length 5 carries the NUL and the text behind it into the string; without it the
    // string would end after the 1.
    EXPECT_FALSE(QV_STD::AmtReadGerman(QString::fromLatin1("1\0,00", 5), v)) << "a NUL byte inside";
    EXPECT_FALSE(QV_STD::AmtReadGerman(QString(400, QChar('9')), v)) << "beyond every double";
}

TEST(Amounts, TheBoundTakesTheWidestColumnAndNothingBeyond)
{
    struct Case {
        double amount;
        bool in;
    } cases[] = {
        {999999999.99, true}, {-999999999.99, true}, {0, true},
        {1000000000.00, false}, {-1000000000.00, false}, {1e300, false},
        {std::numeric_limits<double>::infinity(), false}, {std::numeric_limits<double>::quiet_NaN(), false},
    };
    // NaN compares false with everything, so a check written as "not above the limit" would let it
    // through.
    for (const Case& c : cases) EXPECT_EQ(QV_STD::AmtInBound(c.amount), c.in) << c.amount;
    EXPECT_EQ(QV_STD::NumFormat(QV_STD::AmtMax), "999.999.999,99");

    EXPECT_TRUE(QV_STD::AmtBoundCheck(999999999.99, "999.999.999,99"));   // no box
    rt::test::MsgScript boxes{{"Betrag zu groß: 1.000.000.000,00 (höchstens 999.999.999,99)"}};
    // The box quotes the text passed in, not a newly formatted number, so callers decide how the
    // refused amount is shown.
    EXPECT_FALSE(QV_STD::AmtBoundCheck(1e9, "1.000.000.000,00"));
    EXPECT_EQ(boxes.seen().at(0).title, "Betrag");
}
