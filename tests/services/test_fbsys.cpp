/*
 * Checks the parameter files FBSYS.CFG, one global and one for each client, both made of 8-byte
 * records. The calls under test exchange values through reference arguments and through globals
 * such as WhgModus and UstSatz, while the tests look at the stored bytes directly to see which
 * file and record a value reached. First use creates the files, and the client file starts as a
 * copy of the global one when it is opened through CfgUst. Later tests cover kept values, number
 * limits, nested opens and refused locks.
 */
#include "sys_test_env.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace QVWSW;

namespace {

struct FbsysEnv : SysEnv {
    FbsysEnv()
    {
        MDT_F::MdtLast();
        MDT_F::MdtNr = 1;
    }
    QByteArray global() const { return bytes("DATA/FBSYS.CFG"); }
    QByteArray client() const { return bytes("DATA/MDT001/FBSYS.CFG"); }
};

// Reads number i of record rec, both counted from 1, where a record holds four 16-bit numbers.
// Record 8, number 4 starts at byte 7 * 8 + 3 * 2 = 62. The bytes passed in must reach that far.
qint16 intAt(const QByteArray& b, int rec, int i)
{
    qint16 v = 0;
    std::memcpy(&v, b.constData() + (rec - 1) * 8 + (i - 1) * 2, 2);
    return v;
}

void setInt(QByteArray& b, int rec, int i, qint16 v) { std::memcpy(b.data() + (rec - 1) * 8 + (i - 1) * 2, &v, 2); }

} // namespace

TEST(Fbsys, FirstUseCreatesGlobalAndClientFiles)
{
    FbsysEnv env;
    EXPECT_EQ(CfgGlobal("exist"), 0);
    EXPECT_EQ(CfgUst("get"), 1);                   // opens the client file, which copies the global one
    EXPECT_EQ(env.global(), SysEnv::golden("FBSYS_global_new.CFG"));
    EXPECT_EQ(env.client(), SysEnv::golden("FBSYS_client_new.CFG"));
    EXPECT_EQ(QV_STD::WhgModus, 2);                // EUR stored and shown
    EXPECT_EQ(QV_FIL::UstSatz[1], 19.0);
    EXPECT_EQ(QV_FIL::UstSatz[2], 7.0);
    EXPECT_EQ(QV_FIL::UstSatz[0], 0.0);
    EXPECT_EQ(CfgGlobal("e"), 1);
    EXPECT_EQ(CfgMdt("e"), 1);
}

TEST(Fbsys, ClientFileWithoutGlobalFileIsZero)
{
    FbsysEnv env;
    // Opening the client file directly does not create the global file, so there is nothing to
    // copy and the new file holds 128 zero bytes.
    EXPECT_GT(CfgMdt("open"), 0);
    CfgMdt("close");
    EXPECT_EQ(env.client(), QByteArray(128, '\0'));
    EXPECT_EQ(CfgGlobal("exist"), 0);
}

TEST(Fbsys, CurrencyModeAboveTwoReadsAsOne)
{
    FbsysEnv env;
    CfgGlobal("open");
    CfgGlobal("close");
    QByteArray g = env.global();
    // Only the global file is changed between the passes, so the mode read has to follow that
    // file. The preset -7 is a value no pass expects, which shows that the mode was really loaded.
    for (auto [stored, read] : {std::pair{5, 1}, std::pair{2, 2}, std::pair{0, 0}}) {
        setInt(g, 8, 4, qint16(stored));
        env.write("DATA/FBSYS.CFG", g);
        QV_STD::WhgModus = -7;
        // A mode out of range is told (once) with the path of the file.
        rt::test::MsgScript boxes;
        if (stored > 2) boxes.add(rt::test::Expect("Parameterdatei: Währungsmodus 5 ist ungültig und gilt als 1: "));
        CfgUst("get");
        EXPECT_EQ(QV_STD::WhgModus, read) << stored;
        EXPECT_TRUE(boxes.done());
    }
}

TEST(Fbsys, ParmGetStoresTodayForAnEmptyPeriodAndKeepsTheCurrencyMode)
{
    FbsysEnv env;
    CfgGlobal("open");
    CfgGlobal("close");
    QByteArray g = env.global();
    setInt(g, 8, 4, 2);                            // EUR, not yet loaded into memory
    env.write("DATA/FBSYS.CFG", g);
    // Memory says 0 while the file says 2. Storing the missing period writes to the global file
    // too, and must not carry this 0 into record 8.
    QV_STD::WhgModus = 0;
    int a, b, c, d, month, year;
    EXPECT_EQ(CfgParm("get", a, b, c, d, month, year), 1);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(year, 126);
    EXPECT_EQ(intAt(env.global(), 6, 1), 3);
    EXPECT_EQ(intAt(env.global(), 6, 2), 126);
    EXPECT_EQ(intAt(env.global(), 8, 4), 2);
    EXPECT_EQ(QV_STD::WhgModus, 2);
}

TEST(Fbsys, ParmPutKeepsNegativeValues)
{
    FbsysEnv env;
    int a = 1, b = 2, c = 3, d = 64, month = 5, year = 125;
    CfgParm("put", a, b, c, d, month, year);
    const QByteArray before = env.client();
    QV_STD::WhgModus = 2;
    // A negative argument means "leave the stored value", so one variable can serve for all six.
    // Month and year are kept in record 6 of the global file, the other values in the client file.
    int n = -1;
    CfgParm("put", n, n, n, n, n, n);
    EXPECT_EQ(env.client(), before);
    EXPECT_EQ(intAt(env.global(), 6, 1), 5);
    EXPECT_EQ(intAt(env.global(), 6, 2), 125);
    EXPECT_EQ(intAt(env.global(), 8, 4), 2);
    CfgParm("get", a, b, c, d, month, year);
    EXPECT_EQ(d, 64);
    EXPECT_EQ(c, 3);
}

TEST(Fbsys, RecordOperations)
{
    FbsysEnv env;
    int r = 10, l = 20, o = 30;
    CfgRec78("put", r, l, o);
    int keep = -1, nl = 21;
    CfgRec78("put", keep, nl, keep);
    CfgRec78("get", r, l, o);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(l, 21);
    EXPECT_EQ(o, 30);
    // The argument picks the number to advance: 0 is the first value of CfgRec78, 1 the second, 2
    // the third. The new value is both returned and stored, so 10 gives 11 in record 7.
    EXPECT_EQ(CfgRec78Next(0), 11);
    EXPECT_EQ(CfgRec78Next(2), 31);
    EXPECT_EQ(CfgRec78Next(1), 22);
    EXPECT_EQ(intAt(env.client(), 7, 3), 11);
    EXPECT_EQ(intAt(env.client(), 8, 1), 31);

    // The last argument lands in front of the middle one: "rk", 2, 5 comes back as b3 = 5 and b4 =
    // 2, and "rd", 1, 4 as b1 = 4 and b2 = 1. An unknown kind gives 0.
    EXPECT_EQ(CfgCounter("rk", 2, 5), 1);
    EXPECT_EQ(CfgCounter("rd", 1, 4), 1);
    EXPECT_EQ(CfgCounter("xx", 1, 4), 0);
    int a1, a2, a3, a4, b1, b2, b3, b4, repl;
    CfgRec23("get", a1, a2, a3, a4, b1, b2, b3, b4, repl);
    EXPECT_EQ(b1, 4);
    EXPECT_EQ(b2, 1);
    EXPECT_EQ(b3, 5);
    EXPECT_EQ(b4, 2);
    // The -1 leaves the 0 already stored in the second place. The third place is given 3 but reads
    // back as 9, the value of repl.
    a1 = 7, a2 = -1, a3 = 3, a4 = 99, repl = 9;
    CfgRec23("put", a1, a2, a3, a4, b1, b2, b3, b4, repl);
    CfgRec23("get", a1, a2, a3, a4, b1, b2, b3, b4, repl);
    EXPECT_EQ(a1, 7);
    EXPECT_EQ(a2, 0);
    EXPECT_EQ(a3, 9);                              // the replacement won
    EXPECT_EQ(a4, 0);                              // the fourth is never written
    EXPECT_EQ(repl, 9);
}

// The 16-bit numbers stop at their top: the last one is given once, then 0 and no change.
TEST(Fbsys, NumbersStopAt32767)
{
    FbsysEnv env;
    struct Case { int which, rec, pos; } cases[] = {{0, 7, 3}, {1, 7, 4}, {2, 8, 1}};
    for (const Case& c : cases) {
        // The conditional below yields one of these three variables itself, so the assignment sets
        // just that one; the two left at -1 keep their stored values.
        int r = -1, l = -1, o = -1;
        (c.which == 0 ? r : c.which == 1 ? l : o) = 32766;
        CfgRec78("put", r, l, o);
        EXPECT_EQ(CfgRec78Next(c.which), 32767) << c.which;
        EXPECT_EQ(CfgRec78Next(c.which), 0) << c.which;
        EXPECT_EQ(intAt(env.client(), c.rec, c.pos), 32767) << c.which;
    }
}

TEST(Fbsys, RatesRoundTrip)
{
    FbsysEnv env;
    CfgUst("get");
    QV_FIL::UstSatz[3] = 10.7;
    QV_FIL::SktSatz[2] = 3.0;
    QV_FIL::UstSatz[7] = 99;                       // not stored in the parameter file
    CfgUst("put");
    // "ust" reads the rates back into the arrays, and slot 7 is cleared rather than left at its
    // 99.
    CfgUst("ust");
    EXPECT_EQ(QV_FIL::UstSatz[3], 10.7);
    EXPECT_EQ(QV_FIL::SktSatz[2], 3.0);
    EXPECT_EQ(QV_FIL::UstSatz[7], 0.0);
}

TEST(Fbsys, NestedOpens)
{
    FbsysEnv env;
    CfgMdt("ct");                                  // without "ot": nothing
    CfgMdt("ot");
    CfgMdt("ot");
    CfgMdt("ct");
    // Two "ot" and one "ct" leave a count of 1, so the file is still open here. This "open" sets
    // the count back to 0, so the next "ot" and "ct" go to 1 and back to 0 and close the file,
    // whatever was nested before.
    EXPECT_GT(CfgMdt("open"), 0);                 // still open: the same file number
    CfgMdt("ot");
    CfgMdt("ct");                                  // "open" counts from 0: this closes
    const int again = CfgMdt("open");
    EXPECT_GT(again, 0);
    CfgMdt("close");
}

TEST(Fbsys, RefusedLockAsksAndCancelGivesUp)
{
    FbsysEnv env;
    CfgMdt("open");
    CfgMdt("close");
    EXPECT_EQ(LockMdt(1, 3), 1);                   // the caller's own lock of record 3
    {
        rt::test::MsgScript boxes{{"Mandanten-Parameter in Bearbeitung!", rt::Answer::Cancel}};
        // A lock held by the same process refuses the counter too, so CfgCounter must not be
        // called while its record 3 is locked. After Cancel nothing is stored, as the 0 in record
        // 3 shows below.
        EXPECT_EQ(CfgCounter("rd", 1, 1), 0);
        EXPECT_EQ(boxes.seen().at(0).title, "Datenzugriff..");
    }
    LockMdt(0, 3);
    EXPECT_EQ(intAt(env.client(), 3, 1), 0);
    EXPECT_EQ(CfgCounter("rd", 1, 1), 1);
}

// The starting values of a new parameter file are written under its creation lock.
// When another copy holds a record of the lock file and the user cancels, nothing is
// opened: a value stored now would make the file look prepared without them.
TEST(Fbsys, CancelledCreationLockLeavesTheNewFileUnopened)
{
    rt::test::NoLockPatience quick;   // the other copy holds on until told
    FbsysEnv env;
    auto other = rt::test::spawnHelper("files", env.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    const QString otherNr = other->send("open bs " + env.dir.data() + "/FBSYS.FLR");
    ASSERT_EQ(other->send("lock " + otherNr + " 7"), "1");   // its Fibu parameter window
    {
        rt::test::MsgScript boxes{{"Globalparameter in Bearbeitung!", rt::Answer::Cancel},
                                  {"Globalparameter in Bearbeitung!", rt::Answer::Cancel},
                                  {"Globalparameter in Bearbeitung!", rt::Answer::Cancel}};
        EXPECT_EQ(CfgGlobal("open"), 0);
        // Memory holds 0 while a prepared file starts with mode 2, so the check of record 8 at the
        // end would reveal a file that was begun with the value from memory.
        QV_STD::WhgModus = 0;
        int keep = -1, month = 4, year = 126;
        EXPECT_EQ(CfgParm("put", keep, keep, keep, keep, month, year), 0);
    }
    EXPECT_EQ(env.global().size(), 0);
    EXPECT_EQ(env.client().size(), 0);
    ASSERT_EQ(other->send("unlock " + otherNr + " 7"), "0");
    EXPECT_GT(CfgGlobal("open"), 0);
    CfgGlobal("close");
    const QByteArray g = env.global();
    ASSERT_EQ(g.size(), 128);
    EXPECT_EQ(intAt(g, 8, 4), 2);
    double rate = 0;
    // Byte 64 is the start of record 9, where a rate is stored as an 8-byte double.
    std::memcpy(&rate, g.constData() + 8 * 8, 8);
    EXPECT_EQ(rate, 19.0);
}

TEST(Fbsys, ParameterLists)
{
    EXPECT_EQ(ParmListItems("adrtyp", 0, 0), QStringList({" ", "A", "M", "E", "D", "K", "W", "V"}));
    // Years run from the first bound down to the second and are shown with 1900 added. Both bounds
    // belong to the list, so months 0 to 13 give 14 entries; a start above the end gives none, as
    // does an unknown list name.
    EXPECT_EQ(ParmListItems("jahre", 126, 124), QStringList({"2026", "2025", "2024"}));
    EXPECT_EQ(ParmListItems("zahlen", 1, 3), QStringList({"1", "2", "3"}));
    const QStringList months = ParmListItems("monate", 0, 13);
    ASSERT_EQ(months.size(), 14);
    EXPECT_EQ(months[1], QV_STD::MonthName(1));
    EXPECT_TRUE(ParmListItems("monate", 5, 4).isEmpty());
    EXPECT_TRUE(ParmListItems("anders", 7, 9).isEmpty());
}
