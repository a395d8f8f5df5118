/*
 * Tests the client table MDTLIB.DAT, a file of 256-byte records in which record 0 is the header
 * and record n belongs to client n. The calls under test work on shared globals: MdtFile moves a
 * client record between the file and Mdt, and "get" with 0 loads the header into MdtHead. A test
 * therefore reads the header again before it checks a count or a user slot. Tests that need a
 * table start from a fresh SysEnv, build clients with makeTable and then bend the header through
 * MdtHeadChange.
 */
#include "sys_test_env.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace MDT_F;

namespace {

// A table with clients 1..n, all used.
void makeTable(int n)
{
    // Needs a data directory without a table: MdtLast then creates one holding client 1, and each
    // MdtNew appends, so it returns i. A failing ASSERT leaves this helper but not the calling
    // test.
    ASSERT_EQ(MdtLast(), 1);
    for (int i = 2; i <= n; ++i) ASSERT_EQ(MdtNew(), i);
}

} // namespace

TEST(MdtLayout, FieldOffsets)
{
    struct Case { const char* field; int offset; };
    // The structs are stored byte for byte, so a shifted field would misread existing tables.
    // OptBits at 254 sits at the very end of the 256-byte record.
    for (auto c : {Case{"Anz", 4}, Case{"MdtLast", 8}, Case{"MdtChgFlag", 10}, Case{"Reserve", 14},
                   Case{"UsrMdt", 164}, Case{"Res2", 206}, Case{"Res3", 230}, Case{"Res4", 238},
                   Case{"OptBits", 254}})
        EXPECT_EQ(rt::fieldOffset<MdtHeader>(c.field), c.offset) << c.field;
    for (auto c : {Case{"Nr", 128}, Case{"ParmBits", 132}, Case{"AktMonat", 134}, Case{"SteuerNr", 138},
                   Case{"Finanzamt", 154}, Case{"BuchMonat", 188}, Case{"BuchJahr", 190},
                   Case{"HausBank", 192}, Case{"Flags", 200}, Case{"TermBits", 202}, Case{"BankKey", 208},
                   Case{"Res5", 224}})
        EXPECT_EQ(rt::fieldOffset<MdtRecord>(c.field), c.offset) << c.field;
}

TEST(MdtTable, FirstStartCreatesTableWithClientOne)
{
    SysEnv env;
    QV_Sys::SysVar[1] = "Hausverwaltung Müller";
    QV_Sys::SysVar[2] = "GmbH";
    QV_Sys::SysVar[3] = "Lindenstraße 4";
    QV_Sys::SysVar[4] = "12345 Neustadt";
    EXPECT_EQ(MdtFile("exist"), 0);
    EXPECT_EQ(MdtLast(), 1);
    const QByteArray b = env.bytes("DATA/MDTLIB.DAT");
    // Header plus client 1: 2 * 256 bytes.
    EXPECT_EQ(b.size(), 512);
    EXPECT_EQ(b, SysEnv::golden("MDTLIB_new.DAT"));
    EXPECT_EQ(Mdt.Name.trimmed(), "Hausverwaltung Müller");
    EXPECT_EQ(Mdt.AktMonat, 3);
    // Years count from 1900, so 126 is 2026.
    EXPECT_EQ(Mdt.BuchJahr, 126);
    EXPECT_EQ(MdtFile("exist"), 1);
}

TEST(MdtTable, LastSelectedIsFoundAndUnreadableTableIsReported)
{
    SysEnv env;
    makeTable(3);
    MdtHeadChange([](MdtHeader& h) { h.MdtLast = 2; });
    EXPECT_EQ(MdtLast(), 2);
    EXPECT_EQ(Mdt.Nr, 2);
    EXPECT_EQ(Mdt.Name.trimmed(), "Mandant 002");

    // A table whose open is given up reads as unreachable: message, no client company.
    const int blocker = QV_STD::FileOpen("rw", QV_Sys::DataPath + "MDTLIB.DAT", 256);
    // The test's own write open keeps the table locked, so the open inside MdtLast runs into the
    // "gesperrt" box, and Cancel there leads to the second message and the answer 0.
    ASSERT_GT(blocker, 0);
    {
        rt::test::MsgScript boxes{{"ist gesperrt!", rt::Answer::Cancel},
                                  {"Kein Zugriff auf die Mandantendatei!", rt::Answer::Ok}};
        EXPECT_EQ(MdtLast(), 0);
    }
    QV_STD::FileClose(blocker);
}

TEST(MdtTable, BookingPeriodFallsBackToCurrentPeriodBelowFifty)
{
    SysEnv env;
    makeTable(1);
    // A stored year below 50 replaces month and year together: 49 with month 7 reads back as
    // 3/126, while 50 is the first year kept, with its month 7.
    struct Case { qint16 stored, month, year; } cases[] = {{0, 3, 126}, {49, 3, 126}, {50, 7, 50}};
    for (auto c : cases) {
        MdtFile("get", 1);
        Mdt.BuchMonat = 7;
        Mdt.BuchJahr = c.stored;
        MdtFile("put", 1);
        // Clearing Mdt proves that the values checked below come from the read and are not left
        // over in memory.
        Mdt = MdtRecord{};
        MdtFile("get", 1);
        EXPECT_EQ(Mdt.BuchMonat, c.month) << c.stored;
        EXPECT_EQ(Mdt.BuchJahr, c.year) << c.stored;
    }
}

TEST(MdtTable, NewReusesFreeRecordOrAppends)
{
    SysEnv env;
    makeTable(3);
    EXPECT_EQ(MdtDelete(2), 1);
    MdtFile("get", 0);
    EXPECT_EQ(MdtHead.Anz, 3);                 // a free record in the middle keeps the count
    EXPECT_EQ(MdtNew(), 2);
    EXPECT_EQ(Mdt.Name.trimmed(), "Mandant 002");
    MdtFile("get", 0);
    EXPECT_EQ(MdtHead.Anz, 3);
    EXPECT_EQ(MdtHead.MdtChgFlag, 1);
    EXPECT_EQ(MdtNew(), 4);
    MdtFile("get", 0);
    EXPECT_EQ(MdtHead.Anz, 4);
    // Header plus four clients; reusing record 2 did not lengthen the file.
    EXPECT_EQ(env.bytes("DATA/MDTLIB.DAT").size(), 5 * 256);
}

TEST(MdtTable, DeleteLowersCountOnlyForTheLastAndNeverDeletesOne)
{
    SysEnv env;
    makeTable(4);
    EXPECT_EQ(MdtDelete(1), 0);
    EXPECT_EQ(MdtDelete(4), 1);
    MdtFile("get", 0);
    EXPECT_EQ(MdtHead.Anz, 3);
    MdtFile("get", 4);
    // The deleted record stays readable in the file, with Nr 0 marking it free.
    EXPECT_EQ(Mdt.Nr, 0);
    EXPECT_EQ(MdtDelete(2), 1);
    MdtFile("get", 0);
    EXPECT_EQ(MdtHead.Anz, 3);
}

TEST(MdtTable, NoClientBeyond999)
{
    SysEnv env;
    makeTable(1);
    MdtFile("null");
    // Writing far behind the end makes the file long enough at once, and the records skipped in
    // between read as free.
    MdtFile("put", 999);                       // the file reaches record 999; 2..998 are free
    MdtHeadChange([](MdtHeader& h) { h.Anz = 999; });
    EXPECT_EQ(MdtNew(), 2);                    // record 2 is free
    // Mdt still holds client 2 from MdtNew, so changing Nr alone is enough to mark records 3 to
    // 999 as used.
    for (int i = 3; i <= 999; ++i) {
        Mdt.Nr = qint16(i);
        MdtFile("put", i);
    }
    {
        rt::test::MsgScript boxes{{"höchstens 999 Mandanten", rt::Answer::Ok}};
        EXPECT_EQ(MdtNew(), 0);
    }
    MdtFile("get", 0);
    EXPECT_EQ(MdtHead.Anz, 999);
    // 1000 would share the directory of client 000 under "n mod 1000": it has none.
    EXPECT_EQ(MdtDir(1000, 1), QString());
    // Starting at -1 shows that MdtSelect sets user to 0 itself when it refuses without a holder.
    int user = -1;
    EXPECT_EQ(MdtSelect(1000, user), 0);
    EXPECT_EQ(user, 0);
    Mdt.Nr = 1000;
    MdtFile("put", 1000);
    // The put to record 1000 wrote nothing: the size is still the header plus 999 clients.
    EXPECT_EQ(env.bytes("DATA/MDTLIB.DAT").size(), 1000 * 256);
}

TEST(MdtTable, ClientDirectories)
{
    SysEnv env;
    const QString data = QV_Sys::DataPath;
    // With 1 as second argument MdtDir just names the path; with 0 it also creates the directory,
    // as the two checks of exists() show.
    EXPECT_EQ(MdtDir(7, 1), data + "MDT007\\");
    EXPECT_FALSE(QDir(env.dir.path("DATA/MDT007")).exists());
    EXPECT_EQ(MdtDir(7, 0), data + "MDT007\\");
    EXPECT_TRUE(QDir(env.dir.path("DATA/MDT007")).exists());
    EXPECT_EQ(MdtDir(0, 0), data);
    QV_Sys::DataPath.chop(1);                  // the shared path gets its backslash back
    EXPECT_EQ(MdtDir(0, 0), data);
    EXPECT_EQ(QV_Sys::DataPath, data);
}

TEST(MdtTable, ReorgCountsRecordsAndRenumbersThoseWithDirectory)
{
    SysEnv env;
    makeTable(5);
    MdtDelete(4);                               // count 5 stays: record 4 free
    // Blanking record 5 by hand bypasses MdtDelete, which would have lowered the count for the
    // last client.
    MdtFile("get", 5);
    MdtFile("null");
    MdtFile("put", 5);                          // record 5 free too
    MdtHeadChange([](MdtHeader& h) { h.Anz = 3; });
    MdtDir(4, 0);                               // only client 4 still has its directory
    // The count is rebuilt from the records in the file, from 3 back to 5, although record 5 is
    // free. Record 4 gets its number back because its directory exists; record 5 has none and
    // stays 0.
    EXPECT_EQ(MdtFile("reorg"), 2);
    MdtFile("get", 0);
    EXPECT_EQ(MdtHead.Anz, 5);
    MdtFile("get", 4);
    EXPECT_EQ(Mdt.Nr, 4);
    MdtFile("get", 5);
    EXPECT_EQ(Mdt.Nr, 0);
    // The file holds five client records, so a count of 9 cannot be right.
    MdtHeadChange([](MdtHeader& h) { h.Anz = 9; });
    // Fewer records than counted: the table is damaged, told, and nothing changes.
    const QByteArray before = env.bytes("DATA/MDTLIB.DAT");
    {
        rt::test::MsgScript boxes{{"Mandantendatei beschädigt", rt::Answer::Ok}};
        EXPECT_EQ(MdtFile("reorg"), 0);
    }
    EXPECT_EQ(env.bytes("DATA/MDTLIB.DAT"), before);
}

TEST(MdtTable, NestedOpenCountsUses)
{
    SysEnv env;
    makeTable(1);
    // "ot" and "ct" keep a use count: two opens and one close leave one use, and the file is
    // released by the close that brings it to zero.
    EXPECT_EQ(MdtFile("ct"), 0);                // without an open: nothing
    MdtFile("ot");
    MdtFile("ot");
    MdtFile("ct");
    {
        // Still open after two nested opens and one close: another write open is refused.
        rt::test::MsgScript boxes{{"ist gesperrt!", rt::Answer::Cancel}};
        EXPECT_EQ(QV_STD::FileOpen("rw", QV_Sys::DataPath + "MDTLIB.DAT", 256), 0);
    }
    MdtFile("ct");
    const int f = QV_STD::FileOpen("rw", QV_Sys::DataPath + "MDTLIB.DAT", 256);
    EXPECT_GT(f, 0);
    QV_STD::FileClose(f);
}

TEST(MdtSelect, OwnSlotAndRefusal)
{
    SysEnv env;
    makeTable(3);
    UsrSlot = 2;
    // UsrMdt holds, per user slot, the client that user works on; here slot 5 occupies client 3.
    MdtHeadChange([](MdtHeader& h) { h.UsrMdt[5] = 3; });
    int user = -1;
    EXPECT_EQ(MdtSelect(3, user), 0);
    // On a refusal user names the slot that holds the client; 0 means that the client cannot be
    // chosen at all, such as 4 in a table of three.
    EXPECT_EQ(user, 5);
    EXPECT_EQ(MdtSelect(4, user), 0);           // above the count
    EXPECT_EQ(user, 0);
    EXPECT_EQ(MdtSelect(0, user), 0);
    EXPECT_EQ(MdtSelect(2, user), 1);
    EXPECT_EQ(MdtNr, 2);
    EXPECT_EQ(MdtPrev, 2);
    MdtFile("get", 0);
    EXPECT_EQ(MdtHead.UsrMdt[2], 2);
    // The same client again in the own slot: accepted, nothing written.
    MdtHeadChange([](MdtHeader& h) { h.UsrMdt[2] = 0; });
    EXPECT_EQ(MdtSelect(2, user), 1);
    MdtFile("get", 0);
    EXPECT_EQ(MdtHead.UsrMdt[2], 0);
}

TEST(MdtSelect, ChooseShowsItsMessages)
{
    SysEnv env;
    makeTable(2);
    UsrSlot = 1;
    MdtHeadChange([](MdtHeader& h) { h.UsrMdt[4] = 2; });
    {
        // Client 7 lies above the count of 2, so this box differs from the one for client 2, which
        // exists but is held by slot 4.
        rt::test::MsgScript boxes{{"Mandant/Objekt Nr. 7 ist nicht angelegt\r\noder als gelöscht markiert!"}};
        EXPECT_EQ(MdtChoose(7, 0), 0);
        EXPECT_EQ(boxes.seen().at(0).title, "Mandant/Objektwahl");
    }
    {
        rt::test::MsgScript boxes{{"Mandant/Objekt Nr. 2\r\nwird von User Nr. 4 bearbeitet.\r\n"
                                   "Zur Zeit ist daher kein Zugriff möglich!"}};
        EXPECT_EQ(MdtChoose(2, 2), 0);
    }
    EXPECT_EQ(MdtChoose(1, 1), 1);
    EXPECT_EQ(MdtNr, 1);
}

TEST(MdtTable, KindAndCondominiumFlag)
{
    SysEnv env;
    // No table is made here: with 0 the answer comes from Mdt in memory. Flags 1 gives 1 and Flags
    // 2 gives 0, so the lowest bit decides, not any nonzero value.
    Mdt.Flags = 1;
    EXPECT_EQ(MdtIsWeg(0), 1);
    EXPECT_EQ(MdtKind(1), "");                  // only the rental-management family knows kinds
    Mdt.Flags = 2;
    EXPECT_EQ(MdtIsWeg(0), 0);
}
