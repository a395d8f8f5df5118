#include "Dialogs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

using rt::Answer;
using rt::test::Expect;
using rt::test::MsgScript;

TEST(Dialogs, ScriptAnswersExpectedBoxesInOrder)
{
    MsgScript script{{"gesperrt", Answer::Retry}, {"gesperrt", Answer::Cancel},
                     {"Name", Answer::Ok, "Meier", rt::DialogRequest::Input}};
    EXPECT_EQ(rt::MsgBox("Datei ist gesperrt!", rt::RetryCancel | rt::DefaultButton2, "Netzwerk"), Answer::Retry);
    EXPECT_EQ(rt::MsgBox("Datei ist gesperrt!", rt::RetryCancel, "Netzwerk"), Answer::Cancel);
    bool ok = false;
    EXPECT_EQ(rt::InputBox("Name?", "Eingabe", "", &ok), "Meier");
    EXPECT_TRUE(ok);
    ASSERT_EQ(script.seen().size(), 3u);
    EXPECT_EQ(script.seen()[0].style, rt::RetryCancel | rt::DefaultButton2);
    EXPECT_EQ(script.seen()[0].title, "Netzwerk");
}

// The second box uses up the entry for A, so that only the unexpected B fails:
// EXPECT_NONFATAL_FAILURE accepts exactly one failure.
static void unexpectedBox()
{
    MsgScript script{{"A", Answer::Ok}};
    rt::MsgBox("B");
    rt::MsgBox("A");
}

// The failure is raised when the script goes out of scope with its entry unused.
static void missingBox()
{
    MsgScript script{{"never", Answer::Ok}};
}

TEST(Dialogs, UnexpectedOrMissingBoxFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(unexpectedBox(), "Unexpected dialog");
    EXPECT_NONFATAL_FAILURE(missingBox(), "did not come");
}

TEST(Dialogs, CancelledInputGivesEmptyText)
{
    MsgScript script{{"Wert", Answer::Cancel, "x", rt::DialogRequest::Input}};
    // Starts as true so that the check below proves the cancel cleared it.
    bool ok = true;
    EXPECT_EQ(rt::InputBox("Wert", "", "vorgabe", &ok), "");
    EXPECT_FALSE(ok);
}
