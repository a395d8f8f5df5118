// The scheduled-entry file: its commands, its layout, the kind tables and the due-date
// services with the client record's kind bits.
#include "SllTestSupport.h"
#include "CommandWordCheck.h"

#include <gtest/gtest.h>

using namespace SLL_F;
using rt::test::MsgScript;
using slltest::date;
using slltest::dues;
using slltest::SllDir;
using slltest::termBits;

TEST(SllLayout, FieldOffsets)
{
    EXPECT_EQ(rt::fieldOffset<SllHeader>("SllVersion"), 2);
    EXPECT_EQ(rt::fieldOffset<SllHeader>("SllDue"), 4);
    EXPECT_EQ(rt::fieldOffset<SllHeader>("SllFiller"), 52);
    EXPECT_EQ(SllFileName(7), "SLL.007");
}

TEST(SllFile, FirstOpenWritesTheHeaderAndTheNextFindsData)
{
    SllDir d;
    SllHead.SllTag = "??";
    EXPECT_EQ(SllFile("open", 1), 0);
    EXPECT_EQ(SllHead.SllTag.str(), "JX");     // the fresh header is in the buffer too
    EXPECT_EQ(SllFile("close", 1), 1);
    EXPECT_EQ(d.bytes(1), rt::test::readFile(rt::test::testData("SLL_new.bin")));
    EXPECT_EQ(SllFile("open", 1), 1);
    SllFile("close", 1);
    EXPECT_EQ(d.bytes(1).size(), 128);
}

TEST(SllFile, GetPastTheEndGivesZerosAndLeavesTheFileClosed)
{
    SllDir d;
    SllFile("open", 1);
    SllFile("close", 1);
    Sll.SllValue.fill(7.0);
    EXPECT_EQ(SllFile("get", 1, 5), 1);
    for (double v : Sll.SllValue) EXPECT_EQ(v, 0.0);
    // Closed: the file can be deleted, which an open file refuses.
    SllFile("open", 1);
    EXPECT_EQ(SllFile("clear", 1), 0);
    SllFile("close", 1);
    SllFile("get", 1, 0);
    EXPECT_EQ(SllFile("clear", 1), 1);
    EXPECT_EQ(d.bytes(1), "<missing>");
    EXPECT_EQ(SllFile("clear", 1), 1);     // no file: no error
}

TEST(SllFile, PutBeyondTheEndFillsTheGapWithZeroRecords)
{
    SllDir d;
    SllHead.SllDue[9] = date("20.03.24");
    SllHead.SllDue[13] = date("01.04.24");
    ASSERT_EQ(SllFile("put", 1, 0), 1);     // onto a new file: the buffer is written
    SllFile("init", 1);
    Sll.SllValue[3] = 99.0;
    SllFile("put", 1, 1);
    SllFile("init", 1);
    EXPECT_EQ(Sll.SllValue[3], 0.0);
    Sll.SllValue[0] = 12.5;
    Sll.SllValue[7] = -3.25;
    Sll.SllValue[15] = 1000.0;
    // Entry 1 becomes zero again through a put of the cleared buffer; entry 3 is new.
    const SllRecord third = Sll;
    SllFile("init", 1);
    SllFile("put", 1, 1);
    Sll = third;
    SllFile("put", 1, 3);
    EXPECT_EQ(d.bytes(1).size(), 512);
    const QByteArray golden = rt::test::readFile(rt::test::testData("SLL_entries.bin"));
    EXPECT_EQ(d.bytes(1).left(256), golden.left(256));
    EXPECT_EQ(d.bytes(1).mid(256, 128), QByteArray(128, '\0'));   // the gap
    EXPECT_EQ(d.bytes(1).mid(384), golden.mid(256));
    // The next get finds the appended entry.
    SllFile("init", 1);
    SllFile("get", 1, 3);
    EXPECT_EQ(Sll.SllValue[7], -3.25);
}

TEST(SllFile, NestedUseClosesAtTheLastClose)
{
    SllDir d;
    SllFile("ot", 1);
    SllFile("get", 1, 0);     // wraps itself in ot/ct: closes the file
    EXPECT_EQ(SllFile("clear", 1), 1);
    SllFile("ot", 1);
    SllFile("ot", 1);         // sets the counter to 1, it does not add
    SllFile("ct", 1);
    EXPECT_EQ(SllFile("clear", 1), 1);
    EXPECT_UNKNOWN_COMMAND(SllFile("word", 1), 1);
}

TEST(SllKinds, CodesAndNames)
{
    struct NoCase { const char* code; int kind; } nos[] = {
        {"lsd", 10}, {"BKV", 0}, {"mte", 15}, {"Wgv", 7}, {"LSV", 13}, {"XXX", -1}, {"", -1}, {"KR", -1},
    };
    for (const NoCase& c : nos) EXPECT_EQ(SllKindNo(c.code), c.kind) << c.code;
    struct NameCase { int kind; const char* name; } names[] = {
        {6, "XXX inkompatibler Eintrag"},     {16, "XXX inkompatibler Eintrag"},
        {-1, "XXX inkompatibler Eintrag"},    {14, "WGS Wohngeldsoll "},
        {15, "MTE Mietsoll "},                {2, "BKZ Grundmieterhöhung BeKoVgl"},
        {7, "WGV Neuer Wohngeldvorschuß WEG"}, {13, "LSV Lastschriften, Versicherer"},
    };
    for (const NameCase& c : names) EXPECT_EQ(SllKindName(c.kind), QString::fromUtf8(c.name)) << c.kind;
    // Every name starts with the code it is read back by.
    for (int k = 0; k < SllKinds; ++k) {
        if (k != 6) {
            EXPECT_EQ(SllKindNo(SllKindName(k).left(3)), k);
        }
    }
}

TEST(SllKinds, UpdateKeepsTheEarliestDate)
{
    struct Case { const char* stored; const char* offered; const char* kept; int result; bool bit; } cases[] = {
        {"20.03.24", "15.03.24", "15.03.24", 1, true},
        {"20.03.24", "25.03.24", "20.03.24", 0, false},
        {"20.03.24", "20.03.24", "20.03.24", 0, false},
        {"", "25.03.24", "25.03.24", 1, true},
        {"20.03.24", "", "20.03.24", 0, false},           // no date offered: nothing removed
        {"20.12.27", "05.01.28", "20.12.27", 0, false},   // year byte 128 and above compares later
    };
    const int krd = SllKindNo("KRD");
    for (const Case& c : cases) {
        SllDir d;
        if (*c.stored) {
            SllFile("get", 1, 0);
            SllHead.SllDue[krd] = date(c.stored);
            SllFile("put", 1, 0);
        }
        EXPECT_EQ(SllKindUpdate(1, krd, date(c.offered)), c.result) << c.offered;
        EXPECT_EQ(dues(1)[krd], QString::fromLatin1(c.kept)) << c.offered;
        EXPECT_EQ(QV_STD::BitTest(termBits(1), krd), c.bit ? 1 : 0) << c.offered;
    }
}

TEST(SllKinds, SetAndClearChangeSlotAndBitOfThatClientOnly)
{
    SllDir d;
    const QString name1 = MDT_F::Mdt.Name.trimmed();
    ASSERT_EQ(SllKindSet(2, 10, date("10.03.24")), 1);
    ASSERT_EQ(SllKindSet(2, 13, date("12.03.24")), 1);
    // The current client record stays in the buffer.
    EXPECT_EQ(MDT_F::Mdt.Nr, 1);
    EXPECT_EQ(MDT_F::Mdt.Name.trimmed(), name1);
    EXPECT_EQ(termBits(2), qint16((1 << 10) | (1 << 13)));
    EXPECT_EQ(termBits(1), 0);
    EXPECT_EQ(dues(2)[10], "10.03.24");
    EXPECT_EQ(dues(1)[10], "");

    ASSERT_EQ(SllKindSetCur(2, 10), 1);
    EXPECT_EQ(dues(2)[10], "");
    EXPECT_EQ(dues(2)[13], "12.03.24");
    EXPECT_EQ(termBits(2), qint16(1 << 13));

    // The current client's own buffer follows the change of its bits.
    SllKindSet(1, 15, date("01.03.24"));
    EXPECT_EQ(QV_STD::BitTest(MDT_F::Mdt.TermBits, 15), 1);
    EXPECT_EQ(SllKindSet(1, 16, date("01.03.24")), 0);
    EXPECT_EQ(SllKindSet(1, -1, date("01.03.24")), 0);
}

TEST(SllKinds, AWriteKeepsTheDateAnotherCopyWroteMeanwhile)
{
    SllDir d;
    SllFile("get", 1, 0);               // this copy's buffer: no dates yet
    const SllHeader stale = SllHead;
    SllKindSet(1, 10, date("10.03.24"));
    SllHead = stale;
    // The slot write reads the header afresh under the lock.
    ASSERT_EQ(SllDueWrite(1, 9, date("11.03.24")), 1);
    EXPECT_EQ(dues(1)[10], "10.03.24");
    EXPECT_EQ(dues(1)[9], "11.03.24");
}

TEST(SllFile, ACancelledOpenChangesNothing)
{
    SllDir d;
    SllKindSet(1, 9, date("20.03.24"));
    const QByteArray before = d.bytes(1);
    const int patience = QV_STD::FileOpenPatienceMs;
    QV_STD::FileOpenPatienceMs = 0;
    // An exclusive open elsewhere refuses the shared one.
    const int other = QV_STD::FileOpen("b", d.file(1));
    ASSERT_NE(other, 0);
    {
        MsgScript s{{"ist gesperrt!", rt::Answer::Cancel},
                    {"ist gesperrt!", rt::Answer::Cancel},
                    {"ist gesperrt!", rt::Answer::Cancel}};
        EXPECT_EQ(SllFile("open", 1), -1);
        EXPECT_EQ(SllFile("get", 1, 0), 0);
        EXPECT_EQ(SllKindUpdate(1, 9, date("01.03.24")), 0);
        EXPECT_TRUE(s.done());
    }
    QV_STD::FileClose(other);
    QV_STD::FileOpenPatienceMs = patience;
    EXPECT_EQ(d.bytes(1), before);
    EXPECT_EQ(dues(1)[9], "20.03.24");
}

TEST(SllLocks, AnUpdateWaitsForTheCopyHoldingTheLockAndKeepsItsDate)
{
    SllDir d;
    SllFile("get", 1, 0);
    auto other = rt::test::spawnHelper("sll-lock", d.dir, 1);
    ASSERT_TRUE(other->ready());
    // While this copy waits in the lock question, the other enters its LSD date and
    // lets go; Retry then finds that date in the header.
    int asked = 0;
    rt::DialogHandler previous = rt::setDialogHandler([&](const rt::DialogRequest& r) {
        ++asked;
        EXPECT_EQ(r.text, "Daten in Bearbeitung!");
        EXPECT_EQ(r.title, "Datenzugriff..");
        if (asked == 1) {
            EXPECT_EQ(other->send("set 10 18.03.24"), "1");
            EXPECT_EQ(other->send("release"), "released");
        }
        return rt::DialogReply{rt::Answer::Retry, {}, {}};
    });
    const int r = SllKindUpdate(1, SllKindNo("KRD"), date("20.03.24"));
    rt::setDialogHandler(previous);
    other->finish();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r, 1);
    const QStringList l = dues(1);
    EXPECT_EQ(l[10], "18.03.24");
    EXPECT_EQ(l[9], "20.03.24");
    EXPECT_EQ(termBits(1), qint16((1 << 9) | (1 << 10)));
}

TEST(SllLocks, ARefusedLockChangesNeitherSlotNorBit)
{
    rt::test::NoLockPatience quick;   // the other copy holds on until told
    SllDir d;
    auto other = rt::test::spawnHelper("sll-lock", d.dir, 1);
    ASSERT_TRUE(other->ready());
    {
        MsgScript s{{"Daten in Bearbeitung!", rt::Answer::Cancel},
                    {"Daten in Bearbeitung!", rt::Answer::Cancel},
                    {"Daten in Bearbeitung!", rt::Answer::Cancel}};
        EXPECT_EQ(SllFile("lock", 1), 0);
        EXPECT_EQ(SllKindSet(1, 9, date("20.03.24")), 0);
        EXPECT_EQ(SllKindUpdate(1, 9, date("20.03.24")), 0);
    }
    other->finish();
    EXPECT_EQ(dues(1)[9], "");
    EXPECT_EQ(termBits(1), 0);
    // This copy's own lock serves its own writes.
    ASSERT_EQ(SllFile("lock", 1), 1);
    EXPECT_TRUE(SllLocked(1));
    EXPECT_EQ(SllKindSet(1, 9, date("20.03.24")), 1);
    SllFile("unlock", 1);
    EXPECT_FALSE(SllLocked(1));
    EXPECT_EQ(dues(1)[9], "20.03.24");
}

TEST(SllLocks, AClientRecordInUseElsewhereLeavesSlotAndBitAlone)
{
    SllDir d;
    auto other = rt::test::spawnHelper("fbstamm-edit", d.dir, 1);
    ASSERT_TRUE(other->ready());
    {
        MsgScript s{{"Daten in Bearbeitung!", rt::Answer::Cancel}};
        EXPECT_EQ(SllKindSet(1, 9, date("20.03.24")), 0);
        EXPECT_TRUE(s.done());
    }
    EXPECT_EQ(dues(1)[9], "");
    EXPECT_EQ(other->send("release"), "ok");
    EXPECT_EQ(SllKindSet(1, 9, date("20.03.24")), 1);
    other->finish();
    EXPECT_EQ(dues(1)[9], "20.03.24");
    EXPECT_EQ(termBits(1), qint16(1 << 9));
}
