// Column letters and the number texts of the table editor's sums.
#include "TableText.h"

#include <gtest/gtest.h>

// There is no digit for zero, so 26 is "Z" and 27 already "AA"; 702 = 26 * 26 + 26 is the last
// pair. Column 0 gives an empty text.
TEST(TableText, ColumnLetters)
{
    struct Case { int col; const char* letters; } cases[] = {
        {1, "A"}, {7, "G"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TableText::ColLetter(c.col), QString::fromLatin1(c.letters)) << c.col;
}

// A point only counts as a separator before groups of three digits, so "1.5" is refused, not read
// as 15.
TEST(TableText, CellsThatReadAsNumbers)
{
    struct Case { const char* text; bool number; double value; } cases[] = {
        {"1.234,50", true, 1234.5}, {"10", true, 10},      {" -3,25 ", true, -3.25}, {"+7", true, 7},
        {"1234567", true, 1234567}, {"12.345.678", true, 12345678},
        {"abc", false, 0},          {"", false, 0},        {"1.5", false, 0},        {"12,5 EUR", false, 0},
        {"1,2,3", false, 0},        {"--1", false, 0},
    };
    for (const Case& c : cases) {
        // No row expects -99, so a value left unset shows up.
        double v = -99;
        EXPECT_EQ(TableText::NumberRead(QString::fromUtf8(c.text), v), c.number) << c.text;
        if (c.number) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

// 0.1 + 0.2 is slightly more than 0.3 in binary, so the text must be rounded; negative zero must
// lose its sign.
TEST(TableText, SumTextsArePlainWithDecimalComma)
{
    struct Case { double v; const char* text; } cases[] = {
        {1244.5, "1244,5"}, {-3, "-3"}, {0.1 + 0.2, "0,3"}, {0, "0"}, {1234567.25, "1234567,25"}, {-0.0, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(TableText::NumberText(c.v), QString::fromLatin1(c.text)) << c.v;
}
