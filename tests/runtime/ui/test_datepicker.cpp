// The date box with its calendar: typed dates, two-digit years, the narrowed range.
#include "DatePicker.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(DatePicker, TypedDates)
{
    struct Case {
        const char* keys;
        QDate expected;
    } cases[] = {
        {"30.06.26", QDate(2026, 6, 30)},
        {"1.2.25", QDate(2025, 2, 1)},
        {"01.03.1999", QDate(1999, 3, 1)},
        {"010349", QDate(2049, 3, 1)},     // below 50: this century
        {"01.03.50", QDate(1950, 3, 1)},
        {"31.02.26", QDate(2026, 12, 14)}, // no date: the last one stays
        {"", QDate(2026, 12, 14)},
    };
    for (const Case& c : cases) {
        rt::DatePicker p;
        // The starting date differs from each date typed below, so a rejected entry shows as this
        // one.
        p.setValue(QDate(2026, 12, 14));
        p.editor()->clear();
        QTest::keyClicks(p.editor(), c.keys);
        EXPECT_EQ(p.value(), c.expected) << c.keys;
        // The text is always rewritten from the value: "1.2.25" ends as "01.02.25", and the
        // refused "31.02.26" as "14.12.26".
        EXPECT_EQ(p.text(), p.value().toString("dd.MM.yy")) << c.keys;
    }
}

TEST(DatePicker, TheRangeRefusesAndMovesDates)
{
    rt::DatePicker p;
    p.setValue(QDate(2011, 3, 1));
    EXPECT_EQ(p.text(), "01.03.11");
    p.setRange(QDate(2000, 1, 1), QDate(2010, 12, 31));
    // Narrowing the range moves a date outside it to the nearer end.
    EXPECT_EQ(p.value(), QDate(2010, 12, 31));
    // Read as 1999, one year before the range starts, while "01.01.00" below is its first day and
    // accepted.
    p.editor()->setText("01.01.99");
    EXPECT_EQ(p.value(), QDate(2010, 12, 31));   // refused
    p.editor()->setText("01.01.00");
    EXPECT_EQ(p.value(), QDate(2000, 1, 1));
    p.clearRange();
    p.setValue(QDate(2011, 3, 1));
    EXPECT_EQ(p.value(), QDate(2011, 3, 1));
    // An invalid date is ignored and does not empty the box.
    p.setValue(QDate());
    EXPECT_EQ(p.value(), QDate(2011, 3, 1));
}

} // namespace
