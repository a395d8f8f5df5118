// Month journals and the Fibu lock.
#include "FibuTestSupport.h"

#include <gtest/gtest.h>

using namespace FIBU_F;
using fibutest::FibuDir;
using fibutest::readAll;
using fibutest::writeAll;
using rt::test::testData;

// Each row compares the offset computed for a field with the one the file layout fixes, so an
// inserted, widened or moved field fails under its own name. For example, Betrag starts at 44 and
// is an 8-byte double, so Per has to start at 52.
TEST(FibuRecords, FieldOffsetsFollowTheFileLayouts)
{
    struct Case { const char* field; int got, want; } cases[] = {
        {"Jrn.Kst", rt::fieldOffset<JrnRecord>("Kst"), 0},
        {"Jrn.Datum", rt::fieldOffset<JrnRecord>("Datum"), 1},
        {"Jrn.Text", rt::fieldOffset<JrnRecord>("Text"), 4},
        {"Jrn.Betrag", rt::fieldOffset<JrnRecord>("Betrag"), 44},
        {"Jrn.Per", rt::fieldOffset<JrnRecord>("Per"), 52},
        {"Jrn.BuchCode", rt::fieldOffset<JrnRecord>("BuchCode"), 58},
        {"Jrn.UIdx", rt::fieldOffset<JrnRecord>("UIdx"), 62},
        {"JrnHead.Per", rt::fieldOffset<JrnHeader>("Per"), 16},
        {"JrnHead.Reserve", rt::fieldOffset<JrnHeader>("Reserve"), 18},
        {"Kpl.Index", rt::fieldOffset<KplRecord>("Index"), 32},
        {"Kpl.WegVts", rt::fieldOffset<KplRecord>("WegVts"), 42},
        {"Kpl.UStID", rt::fieldOffset<KplRecord>("UStID"), 46},
        {"KplHead.Reserve", rt::fieldOffset<KplHeader>("Reserve"), 16},
        {"Kst.Nr", rt::fieldOffset<KstStlRecord>("Nr"), 38},
        {"Kst.Reserve", rt::fieldOffset<KstStlRecord>("Reserve"), 40},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.field;
}

// Journal names take the year modulo 100, the period in two digits and the client in three: client
// 12, year 100, period 13 gives FJRN0013.012. The lock name puts the client before the year, so
// client 1 in year 107 gives FB, 001, 07. Changing a pattern would leave existing books unfound
// under their old names.
TEST(FibuNames, FileNamesOfClientYearAndPeriod)
{
    EXPECT_EQ(JrnFileName(1, 107, 3), "FJRN0703.001");
    EXPECT_EQ(JrnFileName(12, 100, 13), "FJRN0013.012");
    EXPECT_EQ(JrnFileName(1, 128, 0), "FJRN2800.001");
    EXPECT_EQ(KplFileName(1, 107), "FKPL07.001");
    EXPECT_EQ(SldFileName(1, 107), "FSLD07.001");
    EXPECT_EQ(FibuLockName(1, 107), "FB00107.FLG");
    EXPECT_EQ(KplStdName(), "FKPLSTD_FV.qvd");
    EXPECT_EQ(KplStdName(1, 91), "FKPLSTD_HV.qvd");
    EXPECT_EQ(KplStdName(5, 60), "FKPLSTD_HV.qvd");
    EXPECT_EQ(KplStdName(4, 91), "FKPLSTD_FW.qvd");
    // Each account owns 14 consecutive records, for periods 0 to 13, and the first 14 records are
    // the period headers. Counting from 1, account 5 in period 3 is 5 * 14 + 3 + 1 = 74, and
    // account 250 in period 13 is 250 * 14 + 13 + 1 = 3514.
    EXPECT_EQ(SldRecNo(5, 3), 74);
    EXPECT_EQ(SldRecNo(250, 13), 3514);
}

TEST(MonthJournal, WritesTheGoldenFile)
{
    FibuDir d;
    JrnFile("init", 1, 107, 3, 0);
    // The result is 0 because the month has no file yet; the open still succeeds, and the puts
    // below create the file.
    EXPECT_EQ(JrnFile("open", 1, 107, 3, 0), 0);
    Jrn.Kst[0] = 1;
    Jrn.Datum = rt::PackedDate(107, 3, 15);
    Jrn.Text = "Tankstelle Müller";
    Jrn.Betrag = 119.0;
    Jrn.Per = 17;
    Jrn.An = 58;
    // The last argument is the record number: 0 is the header and n is entry n at byte n * 64, so
    // this entry fills bytes 64 to 127.
    EXPECT_EQ(JrnFile("put", 1, 107, 3, 1), 1);
    // Jrn is one global record that every put writes from, so fields not assigned below, such as
    // Kst, go into entry 2 as this call leaves them.
    JrnFile("leer", 0, 0, 0, 0);
    Jrn.Datum = rt::PackedDate(107, 3, 31);
    Jrn.Text = ">VSt19%,Tankstelle Müller";
    Jrn.Betrag = 19.0;
    Jrn.Per = 34;
    Jrn.An = 17;
    Jrn.BuchCode = 9;
    Jrn.UTyp = 'K';
    Jrn.UIdx = 12;
    EXPECT_EQ(JrnFile("put", 1, 107, 3, 2), 1);
    // Count and current entry are kept; the reserved word and the changed flag are
    // always written 0.
    JrnHead.Anz = 2;
    JrnHead.Akt = 2;
    JrnHead.Res = 7;
    JrnHead.Chg = 1;
    JrnHead.Reserve.fill(0xEE);
    EXPECT_EQ(JrnFile("put", 1, 107, 3, 0), 1);
    EXPECT_EQ(JrnFile("close", 1, 107, 3, 0), 1);
    // The comparison comes after the close and covers every byte, so padding and unset fields
    // count as much as the values assigned above.
    EXPECT_EQ(readAll(d.year(1, 107, "FJRN0703.001")), readAll(testData("FJRN0703.001")));
}

TEST(MonthJournal, ReadsTheGoldenFile)
{
    FibuDir d;
    ASSERT_TRUE(writeAll(d.year(1, 107, "FJRN0703.001"), readAll(testData("FJRN0703.001"))));
    // Here 1 says that the month's file was there to open, where a month without one gives 0.
    EXPECT_EQ(JrnFile("open", 1, 107, 3, 0), 1);
    EXPECT_EQ(JrnFile("get", 1, 107, 3, 0), 1);
    EXPECT_EQ(JrnHead.Anz, 2);
    EXPECT_EQ(JrnHead.Akt, 2);
    EXPECT_EQ(JrnHead.Mdt, 1);
    EXPECT_EQ(JrnHead.Jahr, 107);
    EXPECT_EQ(JrnHead.Per, 3);
    EXPECT_EQ(JrnFile("get", 1, 107, 3, 1), 1);
    EXPECT_EQ(Jrn.Kst[0], 1);
    // The text sits in a fixed field of 40 bytes, from 4 up to Betrag at 44, so padding is trimmed
    // before the comparison.
    EXPECT_EQ(Jrn.Text.trimmed(), "Tankstelle Müller");
    EXPECT_EQ(JrnFile("get", 1, 107, 3, 2), 1);
    EXPECT_EQ(Jrn.Datum, rt::PackedDate(107, 3, 31));
    EXPECT_DOUBLE_EQ(Jrn.Betrag, 19.0);
    EXPECT_EQ(Jrn.Per, 34);
    EXPECT_EQ(Jrn.An, 17);
    EXPECT_EQ(Jrn.BuchCode, 9);
    EXPECT_EQ(Jrn.UTyp, 'K');
    EXPECT_EQ(Jrn.UIdx, 12);
    JrnFile("close", 1, 107, 3, 0);
    // Reading never changes the file.
    EXPECT_EQ(readAll(d.year(1, 107, "FJRN0703.001")), readAll(testData("FJRN0703.001")));
}

TEST(MonthJournal, EmptyMonthLeavesNoFileAndReadsAsFreshHeader)
{
    FibuDir d;
    const QString path = d.year(1, 107, "FJRN0705.001");
    // A stale count is planted in the global header to prove that the get below replaces it,
    // rather than leaving the previous month's 17 in place.
    JrnHead.Anz = 17;
    EXPECT_EQ(JrnFile("open", 1, 107, 5, 0), 0);
    // Opening makes nothing: a month without a file reads as empty, and another copy
    // that makes it meanwhile finds no file of this one in its way.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(JrnIsOpen());
    EXPECT_EQ(JrnOpenName(), "FJRN0705.001");
    // The 0 means no header was read from disk, yet JrnHead is filled with a fresh one for the
    // client, year and period. Callers can therefore use the count without checking the result
    // first.
    EXPECT_EQ(JrnFile("get", 1, 107, 5, 0), 0);
    EXPECT_EQ(JrnHead.Tag.str(), "JX");
    EXPECT_EQ(JrnHead.Format, 9900);
    EXPECT_EQ(JrnHead.Anz, 0);
    EXPECT_EQ(JrnHead.Mdt, 1);
    EXPECT_EQ(JrnHead.Jahr, 107);
    EXPECT_EQ(JrnHead.Per, 5);
    EXPECT_EQ(JrnFile("get", 1, 107, 5, 1), 0);
    EXPECT_TRUE(JrnEntries(1).empty());
    EXPECT_EQ(JrnFile("close", 1, 107, 5, 0), 1);
    EXPECT_FALSE(QFile::exists(path));

    // The first write makes the month, its header first: an entry written alone leaves
    // a month whose header counts none yet, never a file of 0 bytes.
    EXPECT_EQ(JrnFile("open", 1, 107, 5, 0), 0);
    Jrn = JrnRecord();
    Jrn.Text = "Erste";
    EXPECT_EQ(JrnFile("put", 1, 107, 5, 1), 1);
    const QByteArray made = readAll(path);
    // 128 bytes are the 64-byte header plus one entry of 64. The put of an entry does not raise
    // the count; the caller has to put record 0 with the new Anz afterwards.
    ASSERT_EQ(made.size(), 128);
    EXPECT_TRUE(made.startsWith("JX"));
    EXPECT_EQ(rt::decodeRecord<JrnHeader>(made.left(64)).Anz, 0);
    EXPECT_EQ(rt::decodeRecord<JrnHeader>(made.left(64)).Per, 5);
    JrnFile("close", 1, 107, 5, 0);
    // Once made, a month stays, empty or not.
    EXPECT_TRUE(QFile::exists(path));
    // Hidden files are listed too, so a temporary or helper file left beside the journal would
    // fail the comparison.
    EXPECT_EQ(QDir(d.year(1, 107)).entryList(QDir::Files | QDir::Hidden), QStringList{"FJRN0705.001"});
}

TEST(MonthJournal, ForeignHeaderIsReportedReadsAsEmptyMonthAndIsKept)
{
    FibuDir d;
    QByteArray bytes = readAll(testData("FJRN0703.001"));
    // The format is a 16-bit number with its low byte first: 9900 is 0x26AC, and this change makes
    // it 0x2611, which is 9745. Tag, count and entries stay as they were, so the format alone
    // causes the rejection.
    bytes[2] = 0x11;   // another format number
    ASSERT_TRUE(writeAll(d.year(1, 107, "FJRN0703.001"), bytes));
    {
        rt::test::MsgScript boxes{{"Journal beschädigt"}};
        // The open still returns 1, so that result tells that a file exists, not that its contents
        // are usable.
        EXPECT_EQ(JrnFile("open", 1, 107, 3, 0), 1);
    }
    EXPECT_EQ(JrnFile("get", 1, 107, 3, 0), 0);
    EXPECT_EQ(JrnHead.Anz, 0);
    EXPECT_EQ(JrnHead.Format, 9900);
    // JrnHead now holds a fresh header with count 0. Writing it would hide the two entries still
    // in the file, so the put is refused.
    EXPECT_EQ(JrnFile("put", 1, 107, 3, 0), 0);
    JrnFile("close", 1, 107, 3, 0);
    EXPECT_EQ(readAll(d.year(1, 107, "FJRN0703.001")), bytes);
}

TEST(MonthJournal, NestedOpensCloseWithTheLastClose)
{
    FibuDir d;
    ASSERT_TRUE(writeAll(d.year(1, 107, "FJRN0703.001"), readAll(testData("FJRN0703.001"))));
    EXPECT_EQ(JrnFile("ot", 1, 107, 3, 0), 1);
    EXPECT_EQ(JrnFile("ot", 1, 107, 3, 0), 1);
    EXPECT_EQ(JrnFile("ct", 1, 107, 3, 0), 1);
    EXPECT_TRUE(JrnIsOpen());
    // The second ct matches the first ot, and only here does the file close. A caller that opens
    // with ot can thus work inside another's open journal without closing it.
    EXPECT_EQ(JrnFile("ct", 1, 107, 3, 0), 1);
    EXPECT_FALSE(JrnIsOpen());

    // "close" ends every nesting at once.
    JrnFile("ot", 1, 107, 3, 0);
    JrnFile("ot", 1, 107, 3, 0);
    EXPECT_EQ(JrnFile("close", 1, 107, 3, 0), 1);
    EXPECT_FALSE(JrnIsOpen());
    // A ct left over after "close" still returns 1 and changes nothing, so an outer caller may
    // finish normally.
    EXPECT_EQ(JrnFile("ct", 1, 107, 3, 0), 1);
    EXPECT_FALSE(JrnIsOpen());
}

TEST(MonthJournal, CommandsActOnTheOpenFileWhateverPeriodTheyName)
{
    FibuDir d;
    ASSERT_TRUE(writeAll(d.year(1, 107, "FJRN0703.001"), readAll(testData("FJRN0703.001"))));
    EXPECT_EQ(JrnFile("open", 1, 107, 3, 0), 1);
    // March is already open, so this only nests on it; period 5 is neither opened nor created.
    EXPECT_EQ(JrnFile("ot", 1, 107, 5, 0), 1);
    EXPECT_EQ(JrnFile("get", 1, 107, 5, 0), 1);
    EXPECT_EQ(JrnHead.Per, 3);
    EXPECT_EQ(JrnHead.Anz, 2);
    // Client, year and period are all ignored while a file is open; only the command and the
    // record number count, so this reads entry 1 of March.
    EXPECT_EQ(JrnFile("get", 2, 108, 5, 1), 1);
    EXPECT_EQ(Jrn.Text.trimmed(), "Tankstelle Müller");
    JrnFile("ct", 1, 107, 5, 0);
    JrnFile("ct", 1, 107, 5, 0);
    EXPECT_FALSE(QFile::exists(d.year(1, 107, "FJRN0705.001")));
}

TEST(MonthJournal, FileOfTheOlderLayoutMovesIntoTheYearDirectory)
{
    FibuDir d;
    // The file is placed in the client's directory, one level above where the year's books are now
    // looked for. The open has to find it there and move it, leaving no second copy behind.
    ASSERT_TRUE(writeAll(d.mdt(1, "FJRN0703.001"), readAll(testData("FJRN0703.001"))));
    EXPECT_EQ(JrnFile("open", 1, 107, 3, 0), 1);
    EXPECT_EQ(JrnFile("get", 1, 107, 3, 0), 1);
    EXPECT_EQ(JrnHead.Anz, 2);
    JrnFile("close", 1, 107, 3, 0);
    EXPECT_TRUE(QFile::exists(d.year(1, 107, "FJRN0703.001")));
    EXPECT_FALSE(QFile::exists(d.mdt(1, "FJRN0703.001")));
}

// The second copy runs "fibu-lock" of tests/helper/fibu_helpers.cpp.
TEST(FibuLock, SecondCopyIsRefusedUntilTheFirstReleases)
{
    FibuDir d;
    // A separate process holds the lock, as a second running copy would; ready() is awaited so
    // that the attempt below cannot run before the lock is taken.
    auto other = rt::test::spawnHelper("fibu-lock", d.dir, 1, 107);
    ASSERT_TRUE(other->ready());
    {
        rt::test::MsgScript boxes{{"Buchhaltung wird bearbeitet!", rt::Answer::Cancel}};
        // Cancel in the box gives up the attempt, which then returns 0 with the other copy's lock
        // unaffected.
        EXPECT_EQ(FibuLock(1, 1, 107), 0);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Datenzugriff..");
    }
    // Another year, and another client company, are free.
    EXPECT_EQ(FibuLock(1, 1, 108), 1);
    // Releasing returns 0, the same value as a refused lock, so only the result of mode 1 tells
    // whether the books are held.
    EXPECT_EQ(FibuLock(0, 0, 0), 0);
    EXPECT_EQ(FibuLock(1, 2, 107), 1);
    EXPECT_EQ(FibuLock(0, 0, 0), 0);

    EXPECT_EQ(other->send("release"), "released");
    EXPECT_EQ(FibuLock(1, 1, 107), 1);
    EXPECT_TRUE(QFile::exists(d.data("FB00107.FLG")));
    EXPECT_EQ(readAll(d.data("FB00107.FLG")).size(), 0);   // a lock file is never written
    EXPECT_EQ(FibuLock(0, 1, 107), 0);
    EXPECT_EQ(other->finish(), 0);
}

TEST(FibuLock, ReleaseWithoutLockAndUnknownModesDoNothing)
{
    FibuDir d;
    EXPECT_EQ(FibuLock(0, 1, 107), 0);
    EXPECT_EQ(FibuLock(2, 1, 107), 0);
    // Neither the release nor the unknown mode may create the lock file; only taking the lock
    // does.
    EXPECT_FALSE(QFile::exists(d.data("FB00107.FLG")));
}

TEST(FibuLock, LockOfACopyThatDiesIsFree)
{
    FibuDir d;
    auto other = rt::test::spawnHelper("fibu-lock", d.dir, 3, 126);
    ASSERT_TRUE(other->ready());
    // A killed process cannot run its own release, so the lock has to end with the process.
    // Otherwise a crash would keep client 3 out of its books for year 126.
    other->kill();
    EXPECT_EQ(FibuLock(1, 3, 126), 1);
    FibuLock(0, 3, 126);
}
