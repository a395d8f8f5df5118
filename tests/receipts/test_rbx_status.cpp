// Dunning levels, status bits and header counters of the receipt book.
#include "RbxTestSupport.h"

#include "QV_STD.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using rbxtest::fillBook;
using rbxtest::RbxDir;
using rbxtest::receipt;

TEST(RbxDunLevel, RaisesAndLowersOneLevelAtATime)
{
    // Status bits: 0 paid, 1..3 dunning levels, 5 and 8 must survive every change.
    struct Case { qint16 before; int direction; qint16 after; } cases[] = {
        {0x0000, 1, 0x0002},   // level 0 -> 1
        {0x0002, 1, 0x0006},   // 1 -> 2
        {0x0006, 1, 0x000E},   // 2 -> 3
        {0x000E, 1, 0x000E},   // 3 stays 3
        {0x0006, -1, 0x0002},  // 2 -> 1: bit 2 cleared, bit 1 kept
        {0x000E, -1, 0x0006},  // 3 -> 2
        {0x0002, -1, 0x0000},  // 1 -> 0
        {0x0000, -1, 0x0000},  // 0 stays 0
        {0x0121, 1, 0x0123},   // paid, bit 5 and bit 8 stay
        {0x0004, 1, 0x000C},   // only bit 2 set: level 2, raised to 3
        {0x0006, 0, 0x0006},   // no direction: nothing changes
    };
    for (const Case& c : cases) {
        RbxDir d;
        fillBook("DBT", {receipt("A", 1.0, 0.0), receipt("B", 2.0, 0.0, c.before)});
        EXPECT_EQ(RbDunLevel(1, 124, 2, c.direction), 1);
        EXPECT_EQ(Rb.Status, c.after) << c.before << " " << c.direction;
        Rb = {};
        RbFile("get", 1, 124, 2);
        EXPECT_EQ(Rb.Status, c.after) << c.before << " " << c.direction;
        EXPECT_EQ(Rb.BelNr.trimmed(), "B");
        RbFile("get", 1, 124, 1);
        EXPECT_EQ(Rb.Status, 0);
    }
}

TEST(RbxStatusSet, SetsAndClearsOneBit)
{
    struct Case { qint16 before; int bit, on; qint16 after; } cases[] = {
        {0x0000, RbDebitIssued, 1, 0x0800},
        {0x1800, RbPayReceived, 0, 0x0800},
        {0x0041, RbPaid, 0, 0x0040},
        {0x0040, RbPayReceived, 5, 0x1040},   // any non-zero switch sets
    };
    for (const Case& c : cases) {
        RbxDir d;
        fillBook("KRD", {receipt("A", 1.0, 0.0, c.before)});
        EXPECT_EQ(RbStatusSet(1, 124, 1, c.bit, c.on), 1);
        Rb = {};
        RbFile("get", 1, 124, 1);
        EXPECT_EQ(Rb.Status, c.after) << c.before << " bit " << c.bit;
    }
}

TEST(RbxHeadAdjust, AddsToTheStoredHeaderAndKeepsTheCallersPosition)
{
    RbxDir d;
    fillBook("MTR", {receipt("A", 100.0, 0.0), receipt("B", 50.0, 0.0)});
    RbFile("get", 1, 124, 0);
    RbHead.AktPos = 1;
    RbFile("put", 1, 124, 0);
    RbHead.AktPos = 2;   // the caller stands on another receipt than the file says
    EXPECT_EQ(RbHeadAdjust(1, 124, 0, -1, -50.004), QV_STD::Read::Found);
    EXPECT_EQ(RbHead.AktPos, 2);
    EXPECT_EQ(RbHead.AnzDat, 2);
    EXPECT_EQ(RbHead.AnzSatz, 2);
    EXPECT_EQ(RbHead.AnzOP, 1);
    EXPECT_DOUBLE_EQ(RbHead.SaldoOP, 100.0);   // rounded to cents
    RbHead = {};
    RbHead.Gruppe = "MTR";
    RbFile("get", 1, 124, 0);
    EXPECT_EQ(RbHead.AktPos, 1);
    EXPECT_EQ(RbHead.AnzOP, 1);
    EXPECT_EQ(RbHead.Jahr, 124);
}
