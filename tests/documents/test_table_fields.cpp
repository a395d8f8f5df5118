// Table fields that end in a quote read back whole.
#include "QV_FIL.h"

#include <gtest/gtest.h>

TEST(TableFields, FieldsEndingInAQuoteKeepTheirFirstAndLastCharacter)
{
    struct Case { const char* line; const char* sep; QStringList fields; } cases[] = {
        {"1\tTür \"hinten\"\tx", "\t", {"1", "Tür \"hinten\"", "x"}},
        {"sagt \"ja\"", "\t", {"sagt \"ja\""}},
        {"\"A\"\t\"B\"", "\t", {"A", "B"}},            // quoted TAB fields still lose their quotes
        {"a;Tür \"hinten\";b", ";", {"a", "Tür \"hinten\"", "b"}},
        {"\"Tür \"\"hinten\"\"\";b", ";", {"Tür \"hinten\"", "b"}},
        {"x\"", "\t", {"x\""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QV_FIL::FieldSplit(QString::fromUtf8(c.line), c.sep), c.fields) << c.line;
}
