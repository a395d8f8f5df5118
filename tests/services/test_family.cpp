/*
 * Checks the fixed product identity of the build and the small configuration file that carries a
 * flag and a short mark. Both file tests go through shared state: save takes the flag from the
 * global FamilyFlag and the mark from its argument, and load puts them back in the same places.
 * The DATA copy is edited as raw bytes between the calls to show how load treats odd content.
 */
#include "sys_test_env.h"
#include "CommandWordCheck.h"

#include <gtest/gtest.h>

using namespace QV_Sys;

TEST(Family, BuildConstants)
{
    EXPECT_EQ(FamilyDigit(), 5);
    EXPECT_EQ(EditionNo(), 91);
    EXPECT_EQ(FamilyName(), "ZEPHANY");
    EXPECT_EQ(EditionName(), "LEDRA");
    EXPECT_EQ(ProductCode.size(), 12);
    // The edition is taken from the fourth and fifth characters: in "900910000000" they are "91",
    // which is EditionNo(), so it is LEDRA, while the leading 9 is not the family digit 5.
    struct Case { const char* code; const char* family; const char* edition; } cases[] = {
        {"900910000000", "Software", "LEDRA"},
        {"X00910000000", "Software", "LEDRA"},
        {"500000000000", "ZEPHANY", "UNKNOWN"},
        {"5009X0000000", "ZEPHANY", "UNKNOWN"},    // "9X" has the value 9
        {"", "Software", "UNKNOWN"},
    };
    for (auto c : cases) {
        EXPECT_EQ(FamilyNameOf(c.code), c.family) << c.code;
        EXPECT_EQ(EditionNameOf(c.code), c.edition) << c.code;
    }
}

TEST(Family, SaveWritesBothCopiesAndLoadReadsTheDataCopy)
{
    SysEnv env;
    FamilyFlag = true;
    QString mark = "DAT2000";
    EXPECT_EQ(CfgFile("save", mark), 1);
    EXPECT_EQ(env.bytes("PROG/ZEPHANY.CFG"), SysEnv::golden("ZEPHANY.CFG"));
    EXPECT_EQ(env.bytes("DATA/ZEPHANY.CFG"), SysEnv::golden("ZEPHANY.CFG"));

    QByteArray b = SysEnv::golden("ZEPHANY.CFG");
    b[4] = 7;
    env.write("DATA/ZEPHANY.CFG", b);
    FamilyFlag = false;
    QString got;
    EXPECT_EQ(CfgFile("load", got), 1);
    EXPECT_EQ(got, "DAT2000");
    EXPECT_TRUE(FamilyFlag);
    mark = "DAT2000XYZ";                            // cut after 8 characters
    CfgFile("save", mark);
    EXPECT_EQ(env.bytes("DATA/ZEPHANY.CFG").at(4), 1);
    EXPECT_EQ(env.bytes("DATA/ZEPHANY.CFG").mid(128), "DAT2000X");
    EXPECT_UNKNOWN_COMMAND(CfgFile("other", mark), 0);
}

TEST(Family, LoadFallBacks)
{
    SysEnv env;
    QString mark = "x";
    FamilyFlag = true;
    EXPECT_EQ(CfgFile("load", mark), 0);            // missing: flag kept, mark empty
    EXPECT_EQ(mark, "");
    EXPECT_TRUE(FamilyFlag);

    env.write("DATA/ZEPHANY.CFG", SysEnv::golden("ZEPHANY.CFG").left(4));
    EXPECT_EQ(CfgFile("load", mark), 1);            // tag and format only
    EXPECT_FALSE(FamilyFlag);
    EXPECT_EQ(mark, "");

    QByteArray wrong = SysEnv::golden("ZEPHANY.CFG");
    // Byte 2 lies in the format value behind the two-byte tag. A result of 0 therefore does not
    // mean that the outputs are untouched.
    wrong[2] = 0;
    env.write("DATA/ZEPHANY.CFG", wrong);
    EXPECT_EQ(CfgFile("load", mark), 0);            // other format: flag and mark still taken
    EXPECT_TRUE(FamilyFlag);
    EXPECT_EQ(mark, "DAT2000");

    // A longer older file keeps its tail.
    env.write("DATA/ZEPHANY.CFG", SysEnv::golden("ZEPHANY.CFG") + "TAIL");
    mark = "DAT2000";
    CfgFile("save", mark);
    // The mark fills bytes 128 to 135, so 136 is the first byte behind the saved data; save
    // overwrites in place and does not shorten the file.
    EXPECT_EQ(env.bytes("DATA/ZEPHANY.CFG").mid(136), "TAIL");
}
