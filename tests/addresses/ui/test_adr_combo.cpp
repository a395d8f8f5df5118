// The fixed selection lists of the address forms.
#include "ADR_U_combo.h"

#include <gtest/gtest.h>

#include <QComboBox>

namespace {

QStringList items(const QComboBox& box)
{
    QStringList l;
    for (int i = 0; i < box.count(); ++i) l << box.itemText(i);
    return l;
}

} // namespace

// The two old items are there to be lost: had the fill appended, "berufstand" would count 13
// instead of 11. The size is asserted first because first() and last() need a list that is not
// empty.
TEST(AdrComboFill, ListsReplaceTheItemsInTheirOrder)
{
    struct Case {
        const char* list;
        int count;
        const char* first;
        const char* last;
    } cases[] = {
        {"adrtyp", 8, " ", "V"},
        {"geschlecht", 4, "- - -", "undefined"},
        {"famstand", 7, "- - -", "Lebensgemeinschaft"},
        {"berufstand", 11, "- - -", "Soldat"},
    };
    for (const Case& c : cases) {
        QComboBox box;
        box.addItems({"alt 1", "alt 2"});
        ADR_U::ComboFill(c.list, &box, 0, 0);
        const QStringList l = items(box);
        ASSERT_EQ(l.size(), c.count) << c.list;
        EXPECT_EQ(l.first(), QString::fromUtf8(c.first)) << c.list;
        EXPECT_EQ(l.last(), QString::fromUtf8(c.last)) << c.list;
    }
    QComboBox box;
    ADR_U::ComboFill("berufstand", &box);
    EXPECT_EQ(box.itemText(2), QString::fromUtf8("Öffentlicher Dienst"));
    EXPECT_EQ(box.itemText(7), QString::fromUtf8("Schüler/Student/Azubi"));
    // The same box is filled a second time, so "famstand" has to displace the "berufstand" list
    // for index 3 to match.
    ADR_U::ComboFill("famstand", &box);
    EXPECT_EQ(box.itemText(3), "getrennt lebend");
}

TEST(AdrComboFill, UnknownListLeavesTheBox)
{
    QComboBox box;
    box.addItems({"a", "b"});
    // Index 1 instead of 0, so that a box reset to its first item would fail.
    box.setCurrentIndex(1);
    ADR_U::ComboFill("sonstiges", &box);
    EXPECT_EQ(items(box), (QStringList{"a", "b"}));
    EXPECT_EQ(box.currentIndex(), 1);
    // A null box under a known list name: the call only has to return.
    ADR_U::ComboFill("geschlecht", nullptr);
}
