// Another member of the family built from the same code: this executable is built with
// the product code of family 5, edition 60 (the build setting ZEPH_PRODUCT_CODE), and
// its journal shows that edition's buttons.
#include "JournalTestSupport.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace fibutest;

TEST(FamilyMember, TheProductCodeSettingChoosesTheEditionWhoseButtonsTheJournalShows)
{
    EXPECT_EQ(QV_Sys::ProductCode, QStringLiteral("500600000001"));
    EXPECT_EQ(QV_Sys::FamilyDigit(), 5);
    EXPECT_EQ(QV_Sys::EditionNo(), 60);

    JournalBooks b;
    FBJOURNL* w = b.open();
    ASSERT_NE(w, nullptr);
    // Edition 60 shows the rent receipt, person account and receivables buttons, and not
    // the ones of the other editions.
    for (int i : {7, 8, 11, 13, 18}) EXPECT_TRUE(w->cmdKeys[i]->isVisibleTo(w)) << "button " << i;
    for (int i : {9, 10, 14}) EXPECT_FALSE(w->cmdKeys[i]->isVisibleTo(w)) << "button " << i;
    EXPECT_EQ(w->cmdKeys[8]->text(), QStringLiteral("&Einnahme MTR"));
}
