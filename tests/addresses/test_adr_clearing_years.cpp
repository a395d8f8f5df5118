// The clearing year files an address's values keep as holding its record: per client
// company and year, in the reserve of the values record, which older records hold as
// zero bytes.
#include "ADR_F.h"
#include "ClearingYears.h"

#include <gtest/gtest.h>

using namespace ADR_F;

TEST(ClearingYears, KeptPerClientCompanyAndYear)
{
    struct Note {
        int mdt, year;
    };
    struct Ask {
        int mdt, year;
        bool written;
    };
    struct Case {
        const char* what;
        std::vector<Note> notes;
        std::vector<Ask> asks;
    } cases[] = {
        {"nothing noted", {}, {{1, 124, false}, {0, 124, false}}},
        {"one year", {{1, 124}}, {{1, 124, true}, {1, 123, false}, {1, 125, false}, {2, 124, false}}},
        {"two years of one client company", {{1, 124}, {1, 126}}, {{1, 124, true}, {1, 126, true}, {1, 125, false}}},
        {"two client companies sharing the book",
         {{1, 124}, {3, 125}},
         {{1, 124, true}, {1, 125, false}, {3, 125, true}, {3, 124, false}}},
        {"the first and last year a bit stands for", {{1, 100}, {1, 163}}, {{1, 100, true}, {1, 163, true}, {1, 131, false}}},
        {"client company 0", {{0, 124}}, {{0, 124, true}, {1, 124, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdrValRecord v;
        for (const Note& n : c.notes) EXPECT_TRUE(VrrYearNote(v, n.mdt, n.year));
        // Kept through the values file's bytes.
        const AdrValRecord stored = rt::decodeRecord<AdrValRecord>(rt::encodeRecord(v));
        for (const Ask& a : c.asks)
            EXPECT_EQ(VrrYearWritten(stored, a.mdt, a.year), a.written) << a.mdt << "/" << a.year;
    }
}

// Where a year cannot be kept the record is not required, as for every older record:
// nothing is noted, and nothing else in the values changes.
TEST(ClearingYears, WhatCannotBeKeptIsNotNoted)
{
    struct Case {
        const char* what;
        int mdt, year;
        bool otherBytes;   // the reserve holds bytes that are not a tag's
    } cases[] = {
        {"a year before 2000", 1, 99, false},
        {"a year after 2063", 1, 164, false},
        {"a reserve holding something else", 1, 124, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdrValRecord v;
        if (c.otherBytes) v.Res2[20] = 7;
        const QByteArray before = rt::encodeRecord(v);
        EXPECT_FALSE(VrrYearNote(v, c.mdt, c.year));
        EXPECT_EQ(rt::encodeRecord(v), before);
        EXPECT_FALSE(VrrYearWritten(v, c.mdt, c.year));
    }

    // Every slot taken by other client companies: a further one is not noted, the
    // others keep their years.
    AdrValRecord v;
    for (int mdt = 1; mdt <= clearing::SlotCount; ++mdt) ASSERT_TRUE(VrrYearNote(v, mdt, 124));
    EXPECT_TRUE(VrrYearNote(v, 5, 125)) << "a client company already kept takes more years";
    EXPECT_FALSE(VrrYearNote(v, clearing::SlotCount + 1, 124));
    EXPECT_FALSE(VrrYearWritten(v, clearing::SlotCount + 1, 124));
    for (int mdt = 1; mdt <= clearing::SlotCount; ++mdt) EXPECT_TRUE(VrrYearWritten(v, mdt, 124)) << mdt;
    EXPECT_TRUE(VrrYearWritten(v, 5, 125));

    // The fields around the reserve are untouched by a note.
    AdrValRecord w;
    w.Handy = "0171 555";
    w.Res3 = {1.5, 2.5, 3.5};
    ASSERT_TRUE(VrrYearNote(w, 1, 124));
    EXPECT_EQ(w.Handy.str().trimmed(), "0171 555");
    EXPECT_EQ(w.Res3[0], 1.5);
    EXPECT_EQ(w.Res3[2], 3.5);
}
