// The balance file and the cost-centre list.
#include "FibuTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace FIBU_F;
using fibutest::FibuDir;
using fibutest::readAll;
using fibutest::writeAll;
using rt::test::testData;

// Key 0 addresses the head of a period, and keys from 1 address one account's value in it. SldHead
// and SldWert are the global buffers that a put writes from and a get fills.
TEST(Balances, WritesTheGoldenFile)
{
    FibuDir d;
    SldHead.Anz = 2;
    SldHead.Reserve.fill(0x55);   // always written as Chr(0)
    EXPECT_EQ(SldFile("put", 1, 107, 3, 0), 1);
    SldWert = 119.0;
    EXPECT_EQ(SldFile("put", 1, 107, 3, 1), 1);
    SldWert = -119.0;
    EXPECT_EQ(SldFile("put", 1, 107, 3, 2), 1);
    // Each put opened the file for itself and closed it again, as no "ot" was holding it open.
    EXPECT_FALSE(SldIsOpen());
    EXPECT_EQ(readAll(d.year(1, 107, "FSLD07.001")), readAll(testData("FSLD07.001")));
}

// The file holds values for period 3 only. Periods 2 and 4 catch a read that is one slot off, and
// period 13 of key 250 is the last slot there is.
TEST(Balances, ReadsTheGoldenFile)
{
    FibuDir d;
    writeAll(d.year(1, 107, "FSLD07.001"), readAll(testData("FSLD07.001")));
    struct Case { int per, key; double value; } cases[] = {
        {3, 1, 119.0}, {3, 2, -119.0}, {2, 1, 0.0}, {4, 2, 0.0}, {13, 250, 0.0},
    };
    for (const Case& c : cases) {
        // A leftover that no case expects, so a 0.0 afterwards must have been set by the get and
        // not been there before.
        SldWert = 99;
        EXPECT_EQ(SldFile("get", 1, 107, c.per, c.key), 1);
        EXPECT_DOUBLE_EQ(SldWert, c.value) << c.per << "/" << c.key;
    }
    EXPECT_EQ(SldFile("get", 1, 107, 3, 0), 1);
    EXPECT_EQ(SldHead.Anz, 2);
    SldHead.Anz = 9;
    EXPECT_EQ(SldFile("get", 1, 107, 12, 0), 1);
    EXPECT_EQ(SldHead.Anz, 0);   // a period never written reads as count 0
}

// A get behind the end of the file succeeds with 0, so a short file is as good as a full one.
TEST(Balances, PutBehindTheEndFillsWithZeros)
{
    FibuDir d;
    const QString path = d.year(1, 107, "FSLD07.001");
    EXPECT_EQ(SldFile("open", 1, 107, 0, 0), 0);
    EXPECT_EQ(SldFile("close", 1, 107, 0, 0), 1);
    EXPECT_FALSE(QFile::exists(path)) << "an open that only reads makes no balance file";
    SldWert = 12.5;
    EXPECT_EQ(SldFile("put", 1, 107, 3, 5), 1);   // the first write makes it
    const QByteArray bytes = readAll(path);
    // Slots are 8 bytes wide with 14 periods to a key, so key 5 in period 3 is slot 5 * 14 + 3 =
    // 73. Counted from 0, that makes 74 slots, of which the first 73 are the zero fill.
    ASSERT_EQ(bytes.size(), 74 * 8);
    EXPECT_EQ(bytes.left(73 * 8), QByteArray(73 * 8, '\0'));
    EXPECT_EQ(SldFile("get", 1, 107, 13, 250), 1);
    EXPECT_DOUBLE_EQ(SldWert, 0.0);
    EXPECT_EQ(SldFile("get", 1, 107, 3, 5), 1);
    EXPECT_DOUBLE_EQ(SldWert, 12.5);
}

TEST(Balances, KeyOrPeriodOutsideTheFileIsRefused)
{
    FibuDir d;
    writeAll(d.year(1, 107, "FSLD07.001"), readAll(testData("FSLD07.001")));
    // Period 14 of key 0 would be the value of key 1 in period 0, and so on.
    struct Case { int per, key; } cases[] = {{14, 0}, {-1, 2}, {0, 251}, {3, -1}};
    // Unchecked, these would hit other slots: period -1 of key 2 is slot 27, which is period 13 of
    // key 1. Key 251 starts at slot 3514, one behind the last.
    for (const Case& c : cases) {
        SldWert = 77;
        SldHead.Anz = 5;
        EXPECT_EQ(SldFile("put", 1, 107, c.per, c.key), 0);
        EXPECT_EQ(SldFile("get", 1, 107, c.per, c.key), 0);
        // The leftover 77 is gone after the refused calls, so a caller that ignores the result
        // works with 0 and not with an old balance.
        EXPECT_DOUBLE_EQ(SldWert, 0.0);
    }
    EXPECT_EQ(readAll(d.year(1, 107, "FSLD07.001")), readAll(testData("FSLD07.001")));
}

// "ot" and "ct" count levels: the file closes only with the "ct" that matches the first "ot".
// While it is open, the year in a call is ignored and "clear" is refused.
TEST(Balances, NestingAndClear)
{
    FibuDir d;
    const QString path = d.year(1, 107, "FSLD07.001");
    writeAll(path, readAll(testData("FSLD07.001")));
    EXPECT_EQ(SldFile("ot", 1, 107, 0, 0), 1);
    EXPECT_EQ(SldFile("ot", 1, 108, 0, 0), 1);   // acts on the open file
    EXPECT_EQ(SldFile("get", 1, 108, 3, 1), 1);
    EXPECT_DOUBLE_EQ(SldWert, 119.0);
    EXPECT_EQ(SldFile("clear", 1, 107, 0, 0), 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(SldFile("ct", 1, 107, 0, 0), 1);
    EXPECT_TRUE(SldIsOpen());
    EXPECT_EQ(SldFile("ct", 1, 107, 0, 0), 1);
    EXPECT_FALSE(SldIsOpen());
    EXPECT_EQ(SldFile("clear", 1, 107, 0, 0), 1);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(Balances, FileOfTheOlderLayoutMovesIntoTheYearDirectory)
{
    FibuDir d;
    // The older layout kept the file directly in the client's directory, and the get finds it
    // there when the year directory has none.
    writeAll(d.mdt(1, "FSLD07.001"), readAll(testData("FSLD07.001")));
    EXPECT_EQ(SldFile("get", 1, 107, 3, 1), 1);
    EXPECT_DOUBLE_EQ(SldWert, 119.0);
    EXPECT_TRUE(QFile::exists(d.year(1, 107, "FSLD07.001")));
}

TEST(CostCentres, LongerListLoadsThreeAndIsSavedWhole)
{
    FibuDir d;
    const QByteArray five = readAll(testData("KSTSTL5.qvd"));
    writeAll(d.mdt(1, "KSTSTL.qvd"), five);
    EXPECT_EQ(KstFile("load"), 1);
    EXPECT_EQ(KstHead.Anz, 3);
    EXPECT_EQ(KstLst[3].Code.trimmed(), "PR");
    EXPECT_EQ(KstLst[4].Code.trimmed(), "");
    // KstPos leads from a cost centre's number to its place in the list. 0 means not loaded, as
    // for number 4 here.
    EXPECT_EQ(KstPos[2], 2);
    EXPECT_EQ(KstPos[4], 0);
    // Entries 4 and 5 are not lost by a save.
    EXPECT_EQ(KstFile("save"), 1);
    EXPECT_EQ(readAll(d.mdt(1, "KSTSTL.qvd")), five);
    // An edit of the loaded ones is saved in place.
    KstLst[2].Name = "Vertrieb";
    KstFile("save");
    ASSERT_EQ(KstFile("load"), 1);
    EXPECT_EQ(KstLst[2].Name.trimmed(), "Vertrieb");
    // The head on disk still counts five, although only three entries were in memory when the edit
    // was saved.
    EXPECT_EQ(rt::decodeRecord<ListFileHead>(readAll(d.mdt(1, "KSTSTL.qvd"))).Anz, 5);
}

// The copy is taken from the file and not from the loaded list, so it keeps all five entries and
// not just the three in memory.
TEST(CostCentres, StandardListIsCopiedForTheClientCompany)
{
    FibuDir d;
    const QByteArray five = readAll(testData("KSTSTL5.qvd"));
    writeAll(d.data("KSTSTL.qvd"), five);
    EXPECT_EQ(KstFile("load"), 1);
    EXPECT_EQ(readAll(d.mdt(1, "KSTSTL.qvd")), five);
    EXPECT_EQ(readAll(d.data("KSTSTL.qvd")), five);
}

TEST(CostCentres, SaveWithoutEntriesDeletesTheClientsList)
{
    FibuDir d;
    KstFile("clear");
    KstHead.Anz = 0;
    // 251 slots give places 1 to 250, and slot 0 stays blank.
    KstLst.assign(251, KstStlRecord());
    KstLst[1].Code = "A";
    KstLst[1].Nr = 1;
    KstHead.Anz = 1;
    EXPECT_EQ(KstFile("save"), 1);
    ASSERT_TRUE(QFile::exists(d.mdt(1, "KSTSTL.qvd")));
    ASSERT_EQ(KstFile("load"), 1);
    EXPECT_EQ(KstHead.Anz, 1);
    KstHead.Anz = 0;
    // Saving a count of 0 removes the file instead of writing an empty one, which a load would
    // report as damaged if it had 0 bytes.
    EXPECT_EQ(KstFile("save"), 1);
    EXPECT_FALSE(QFile::exists(d.mdt(1, "KSTSTL.qvd")));
    // savestd of an empty list writes nothing.
    EXPECT_EQ(KstFile("savestd"), 1);
    EXPECT_FALSE(QFile::exists(d.data("KSTSTL.qvd")));
    // With neither a client list nor a standard list there is nothing to load, and no message
    // appears.
    EXPECT_EQ(KstFile("load"), 0);
}

TEST(CostCentres, ForeignFileIsReportedAndLeftAlone)
{
    FibuDir d;
    QByteArray foreign = readAll(testData("KSTSTL5.qvd"));
    // One changed byte near the start is enough for the file to be refused as foreign, though the
    // entries behind it are intact.
    foreign[2] = 0x01;
    writeAll(d.data("KSTSTL.qvd"), foreign);
    rt::test::MsgScript boxes{{"Kostenstellen beschädigt"}};
    EXPECT_EQ(KstFile("load"), 0);
    EXPECT_EQ(KstHead.Anz, 0);
    EXPECT_EQ(readAll(d.data("KSTSTL.qvd")), foreign);
    // A standard list that fails the check must not be copied to the client either.
    EXPECT_FALSE(QFile::exists(d.mdt(1, "KSTSTL.qvd")));
}

// A list is written whole, so one of 0 bytes was cut: a load, which only reads, reports
// it and leaves it there (it used to remove it, and with it a list another copy was
// writing at that moment).
TEST(CostCentres, AListOfNoBytesIsReportedAndLeftAlone)
{
    FibuDir d;
    writeAll(d.mdt(1, "KSTSTL.qvd"), QByteArray());
    rt::test::MsgScript boxes{{"Kostenstellen beschädigt"}};
    EXPECT_EQ(KstFile("load"), 0);
    EXPECT_EQ(KstHead.Anz, 0);
    ASSERT_TRUE(QFile::exists(d.mdt(1, "KSTSTL.qvd")));
    EXPECT_EQ(QFileInfo(d.mdt(1, "KSTSTL.qvd")).size(), 0);
}
