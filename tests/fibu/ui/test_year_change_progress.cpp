// The progress window of the year-change runs, as the window tier installs it.
#include "BWJW_U.h"
#include "dlgRunInfo.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

// Calls the RunInfo hook with codes 1, 2 and 0 in turn, which open the window with a title, set
// its text and unload it.
TEST(YearChangeProgress, StepsShowInTheProgressWindowWithoutItsButton)
{
    // Fatal, because the next line calls the hook.
    ASSERT_TRUE(BWJW_U::RunInfo);
    BWJW_U::RunInfo(1, "Jahresvorträge buchen");
    ASSERT_TRUE(dlgRunInfo::isLoaded());
    dlgRunInfo* info = dlgRunInfo::instance();
    EXPECT_EQ(info->windowTitle(), "Jahresvorträge buchen");
    EXPECT_TRUE(info->isVisible());
    EXPECT_FALSE(info->cmdKeys->isVisible());
    BWJW_U::RunInfo(2, "Buchung Bestandskontenvorträge...");
    EXPECT_EQ(info->lblInfo->text(), "Buchung Bestandskontenvorträge...");
    // After this call the test no longer touches info.
    BWJW_U::RunInfo(0, QString());
    EXPECT_FALSE(dlgRunInfo::isLoaded());
}
