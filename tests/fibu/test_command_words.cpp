// Command words the year flags and the account sheet's journal access do not know: a
// debug build stops there, a release build answers "not done".
#include "BWJW_U.h"
#include "CommandWordCheck.h"
#include "FBKONTO_sheet.h"

#include <gtest/gtest.h>

#include <functional>

TEST(CommandWords, AnUnknownWordStopsTheDebugBuild)
{
    KtbSheet sheet;
    const struct {
        const char* procedure;
        std::function<int()> call;
    } rows[] = {
        {"BWJW_U::YearFlags", [] { return BWJW_U::YearFlags(QStringLiteral("laden")); }},
        {"KtbSheet::JournalRec", [&sheet] { return sheet.JournalRec(QStringLiteral("lesen"), 1); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.procedure);
        EXPECT_UNKNOWN_COMMAND(r.call(), 0);
    }
}
