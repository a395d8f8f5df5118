// Info lines and prints join the filled fields only: an empty field leaves no separator.
#include "JoinFilled.h"

#include <gtest/gtest.h>

TEST(JoinFilled, AnEmptyFieldLeavesNoSeparatorBehind)
{
    // A field of blanks counts as empty, so a street of three spaces drops out with its separator.
    // Trailing padding is cut as well, and three empty fields give an empty string.
    const struct {
        QString name, city, street, joined;
    } rows[] = {
        {"Müller GmbH", "70173 Stuttgart", "Königstr. 1", "Müller GmbH, 70173 Stuttgart, Königstr. 1"},
        {"Müller GmbH", "", "Königstr. 1", "Müller GmbH, Königstr. 1"},
        {"Müller GmbH", "70173 Stuttgart", "   ", "Müller GmbH, 70173 Stuttgart"},
        {"", "70173 Stuttgart", "", "70173 Stuttgart"},
        {"Müller GmbH          ", "", "", "Müller GmbH"},
        {"", "", "", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(QV_STD::JoinFilled({r.name, r.city, r.street}), r.joined) << r.joined.toStdString();
    // The second argument replaces the default separator ", ".
    EXPECT_EQ(QV_STD::JoinFilled({"001", "", "Müller"}, " - "), "001 - Müller");
}
