// Damaged files of the system services: each reader finds the damage, names the file
// once, and nothing is written into it.
#include "test_index_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

using Damage = std::function<void(QByteArray&)>;
// The damage works on an in-memory copy of a sound file's bytes, which the test then writes back;
// the name labels failures through SCOPED_TRACE.
struct Case {
    const char* name;
    Damage damage;
};

// NaN deserves its own cases because both "below 0" and "above 100" are false for it, so a range
// check built from those two tests would accept it.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Stores the low 16 bits of v in the machine's byte order at a byte offset, which need not be
// aligned because memcpy does the copy. A write past the end first grows the array with zero
// bytes, so it would also change the file's length.
void putI16(QByteArray& b, int at, int v)
{
    const qint16 x = qint16(v);
    if (at + 2 > b.size()) b.resize(at + 2, '\0');
    std::memcpy(b.data() + at, &x, 2);
}
// The same for an eight-byte double; memcpy keeps the exact bit pattern, including that of NaN.
void putDbl(QByteArray& b, int at, double v)
{
    if (at + 8 > b.size()) b.resize(at + 8, '\0');
    std::memcpy(b.data() + at, &v, 8);
}
// Inverts one bit, counted from 0 at the low end, so the byte is certain to change. Unlike the put
// helpers it does not grow the array: the offset must lie inside it.
void flip(QByteArray& b, int at, int bit) { b[at] = char(b[at] ^ (1 << bit)); }

// The box that names a damaged file.
rt::test::Expect damagedBox(const QString& kind, const QString& native)
{
    // The script expects the absolute path, so a box that named only the file or its folder would
    // not match.
    return rt::test::Expect(kind + " beschädigt: " + QFileInfo(native).absoluteFilePath());
}

} // namespace

// ---- Client-company table ------------------------------------------------------------

TEST(DamagedFiles, ClientTableIsToldOnceAndNeverWritten)
{
    // The offsets follow 256-byte records: the header at 0 and client n at n * 256. Cutting at 700
    // ends 188 bytes into client 2, while cutting at 512 leaves whole records but fewer than the
    // three clients counted in the header. The user slot case writes to 164 + 2 * 3 = 170, entry 3
    // of a table of 16-bit values.
    const Case cases[] = {
        {"cut inside a record", [](QByteArray& b) { b.truncate(700); }},
        {"cut before its count", [](QByteArray& b) { b.truncate(512); }},
        {"tag bit flipped", [](QByteArray& b) { flip(b, 0, 1); }},
        {"format bit flipped", [](QByteArray& b) { flip(b, 3, 6); }},
        {"huge count", [](QByteArray& b) { putI16(b, 4, 32767); }},
        {"negative count", [](QByteArray& b) { putI16(b, 4, -1); }},
        {"last client out of range", [](QByteArray& b) { putI16(b, 8, -7); }},
        {"user slot table", [](QByteArray& b) { putI16(b, 164 + 2 * 3, 4000); }},
        {"client carries another number", [](QByteArray& b) { putI16(b, 2 * 256 + 128, 7); }},
        {"booking year of a far future", [](QByteArray& b) { putI16(b, 2 * 256 + 190, 31354); }},
        {"negative current year", [](QByteArray& b) { putI16(b, 3 * 256 + 136, -2); }},
        {"text over the header", [](QByteArray& b) { b.replace(0, 12, "Mandanten..."); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SysEnv env;
        // On the fresh directory this first call yields client 1, and the two calls after it add 2
        // and 3, so the offsets used by the damage exist.
        ASSERT_EQ(MDT_F::MdtLast(), 1);
        ASSERT_EQ(MDT_F::MdtNew(), 2);
        ASSERT_EQ(MDT_F::MdtNew(), 3);
        // The table must be closed before its bytes are swapped, so that the next call opens the
        // file anew and meets the damage.
        MDT_F::MdtFile("close");
        QByteArray bytes = env.bytes("DATA/MDTLIB.DAT");
        c.damage(bytes);
        env.write("DATA/MDTLIB.DAT", bytes);
        {
            rt::test::MsgScript boxes{damagedBox("Mandantendatei", env.dir.path("DATA/MDTLIB.DAT"))};
            EXPECT_EQ(MDT_F::MdtLast(), 0);
            // Every later use finds the same damage without a second box.
            int user = 0;
            // The script holds a single box, so a second message from any of these calls would not
            // be covered by it. The calls include those that would write: adding, deleting,
            // changing the header, reorganising and creating anew.
            EXPECT_EQ(MDT_F::MdtSelect(2, user), 0);
            EXPECT_EQ(MDT_F::MdtNew(), 0);
            EXPECT_EQ(MDT_F::MdtDelete(3), 0);
            EXPECT_EQ(MDT_F::MdtHeadChange([](MDT_F::MdtHeader& h) { h.MdtLast = 2; }), 0);
            EXPECT_EQ(MDT_F::MdtFile("reorg"), 0);
            EXPECT_EQ(MDT_F::MdtFile("create"), 0);
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(env.bytes("DATA/MDTLIB.DAT"), bytes);
        // One case puts number 7 into the record of client 2. Had that number been believed, a
        // folder for client 7 could have appeared.
        EXPECT_FALSE(QDir(env.dir.path("DATA/MDT007")).exists());
    }
}

// ---- Parameter files -----------------------------------------------------------------

TEST(DamagedFiles, GlobalParameterFileIsToldAndNeverWritten)
{
    // The file is 16 slots of 8 bytes, so offsets are written as slot * 8. Slot 5 holds month and
    // year as 16-bit values, and the last two bytes of slot 7 hold the currency mode. Cutting to
    // 100 bytes leaves 12.5 slots and appending four gives 16.5; neither is a whole number of
    // slots.
    const Case cases[] = {
        {"cut", [](QByteArray& b) { b.truncate(100); }},
        {"half a record more", [](QByteArray& b) { b.append("\1\2\3\4", 4); }},
        {"NaN rate", [](QByteArray& b) { putDbl(b, 8 * 8, NaN); }},
        {"infinite rate", [](QByteArray& b) { putDbl(b, 9 * 8, Inf); }},
        {"rate of 150 %", [](QByteArray& b) { putDbl(b, 8 * 8, 150.0); }},
        {"negative rate", [](QByteArray& b) { putDbl(b, 14 * 8, -3.0); }},
        {"month 13", [](QByteArray& b) { putI16(b, 5 * 8, 13); }},
        {"negative year", [](QByteArray& b) { putI16(b, 5 * 8 + 2, -1); }},
        {"negative currency mode", [](QByteArray& b) { putI16(b, 7 * 8 + 6, -2); }},
        {"text in the period", [](QByteArray& b) { b.replace(5 * 8, 4, "MoJa"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SysEnv env;
        // Opening creates the file with its defaults; it is closed at once so that the damaged
        // bytes can replace it on disk.
        ASSERT_NE(QVWSW::CfgGlobal("o"), 0);
        QVWSW::CfgGlobal("c");
        QByteArray bytes = env.bytes("DATA/FBSYS.CFG");
        // The damage offsets hold only for this size, so a changed layout stops the test here
        // instead of damaging some other field.
        ASSERT_EQ(bytes.size(), 128);
        c.damage(bytes);
        env.write("DATA/FBSYS.CFG", bytes);
        {
            rt::test::MsgScript boxes{damagedBox("Parameterdatei", env.dir.path("DATA/FBSYS.CFG"))};
            EXPECT_EQ(QVWSW::CfgGlobal("o"), 0);
            EXPECT_EQ(QVWSW::CfgUst("get"), 0);
            int i = 1, month = 4, year = 126;
            // The put carries a plausible period, April 126, so the refusal comes from the state
            // of the file and not from the values.
            EXPECT_EQ(QVWSW::CfgParm("put", i, i, i, i, month, year), 0);
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(env.bytes("DATA/FBSYS.CFG"), bytes);
    }
}

// With the global file damaged the copy works in the currency mode of a new file, never
// in DM; the rates are the client's own where its file can be read, else those of a new
// file.
TEST(DamagedFiles, DamagedGlobalParameterFileLeavesTheNewFileDefaults)
{
    // The clientFile flag decides where the rates must come from: without a client file the
    // defaults 19 and 7 are expected, with one the stored 16 and 5. The two pairs differ so that
    // the source can be told from the result.
    struct Row { const char* name; Damage damage; bool clientFile; double ust1, ust2; } rows[] = {
        {"cut, no client file", [](QByteArray& b) { b.truncate(100); }, false, 19, 7},
        {"NaN rate, no client file", [](QByteArray& b) { putDbl(b, 8 * 8, NaN); }, false, 19, 7},
        {"negative mode, no client file", [](QByteArray& b) { putI16(b, 7 * 8 + 6, -2); }, false, 19, 7},
        {"month 13, client file", [](QByteArray& b) { putI16(b, 5 * 8, 13); }, true, 16, 5},
        {"infinite rate, client file", [](QByteArray& b) { putDbl(b, 9 * 8, Inf); }, true, 16, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SysEnv env;
        ASSERT_NE(QVWSW::CfgGlobal("o"), 0);
        QVWSW::CfgGlobal("c");
        ASSERT_EQ(MDT_F::MdtLast(), 1);
        MDT_F::MdtNr = 1;
        if (r.clientFile) {
            // These rates are stored through the regular put while the global file is still sound,
            // and the client file is closed afterwards so that the later get has to read it.
            QV_FIL::UstSatz[1] = 16;
            QV_FIL::UstSatz[2] = 5;
            ASSERT_EQ(QVWSW::CfgUst("put"), 1);
            QVWSW::CfgMdt("c");
        }
        QByteArray bytes = env.bytes("DATA/FBSYS.CFG");
        r.damage(bytes);
        env.write("DATA/FBSYS.CFG", bytes);
        // As at the start of the program: nothing read yet.
        QV_STD::WhgModus = 0;
        // Without clearing, the 16 and 5 left in memory by the put would satisfy the checks even
        // if nothing had been read.
        QV_FIL::UstSatz.fill(0);
        {
            rt::test::MsgScript boxes{damagedBox("Parameterdatei", env.dir.path("DATA/FBSYS.CFG"))};
            QVWSW::CfgUst("get");
            EXPECT_EQ(QV_STD::WhgModus, 2);
            EXPECT_EQ(QV_FIL::UstSatz[1], r.ust1);
            EXPECT_EQ(QV_FIL::UstSatz[2], r.ust2);
            // The period read keeps the mode too.
            QV_STD::WhgModus = 0;
            // The get returns 0 because no period can be read, yet the mode must have moved from 0
            // to 2. A caller therefore cannot take a result of 0 to mean that nothing was set.
            int i1 = 0, i2 = 0, i3 = 0, i4 = 0, month = 0, year = 0;
            EXPECT_EQ(QVWSW::CfgParm("get", i1, i2, i3, i4, month, year), 0);
            EXPECT_EQ(QV_STD::WhgModus, 2);
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(env.bytes("DATA/FBSYS.CFG"), bytes);
    }
}

TEST(DamagedFiles, ClientParameterFileIsToldAndNeverWritten)
{
    // The client's file uses the same 8-byte slots: 64 bytes are 8 whole slots, so this cut is
    // found by the missing slots and not by a broken one. The value 1e300 is finite, so a test for
    // NaN and infinity alone would miss it.
    const Case cases[] = {
        {"cut", [](QByteArray& b) { b.truncate(64); }},
        {"NaN discount rate", [](QByteArray& b) { putDbl(b, 15 * 8, NaN); }},
        {"huge rate", [](QByteArray& b) { putDbl(b, 10 * 8, 1e300); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SysEnv env;
        // The client must exist and be the current one before its parameter file can be opened,
        // hence this order.
        ASSERT_EQ(MDT_F::MdtLast(), 1);
        MDT_F::MdtNr = 1;
        ASSERT_NE(QVWSW::CfgMdt("o"), 0);
        QVWSW::CfgMdt("c");
        QByteArray bytes = env.bytes("DATA/MDT001/FBSYS.CFG");
        c.damage(bytes);
        env.write("DATA/MDT001/FBSYS.CFG", bytes);
        {
            rt::test::MsgScript boxes{damagedBox("Parameterdatei", env.dir.path("DATA/MDT001/FBSYS.CFG"))};
            EXPECT_EQ(QVWSW::CfgUst("ust"), 0);
            EXPECT_EQ(QVWSW::CfgCounter("rd", 1, 1), 0);
            EXPECT_EQ(QVWSW::CfgRec78Next(0), 0);
            // A valid rate, so that the failed put can only be due to the damaged file.
            QV_FIL::UstSatz[1] = 19;
            EXPECT_EQ(QVWSW::CfgUst("put"), 0);
        }
        EXPECT_EQ(env.bytes("DATA/MDT001/FBSYS.CFG"), bytes);
    }
}

namespace {

// Adds to SysEnv a current client with number 1, which the yearly rate file needs. The base
// constructor has already reset the shared state and set the data path when this body runs.
struct YearEnv : SysEnv {
    YearEnv()
    {
        // Called for its effect, not its result: in an empty data directory it sets up the table
        // with client 1.
        MDT_F::MdtLast();
        MDT_F::MdtNr = 1;
    }
    // Years are passed as an offset from 1900, so year 126 belongs to folder FIBU2026.
    const QString rel = QStringLiteral("DATA/MDT001/FIBU2026/FbParm.qvd");
};

} // namespace

TEST(DamagedFiles, RateFileIsToldNeverReadAsZeroAndNeverWritten)
{
    // Layout of the 120 bytes: a two-byte tag, the format at 2, the VAT count at 4, nine doubles
    // from 6 to 77, the discount count at 78 and five doubles from 80. Cutting at 79 therefore
    // splits the discount count, and 6 + 8 and 80 + 8 address rate 1 of each kind.
    const Case cases[] = {
        {"empty", [](QByteArray& b) { b.clear(); }},
        {"cut in the rates", [](QByteArray& b) { b.truncate(50); }},
        {"cut before the discount rates", [](QByteArray& b) { b.truncate(79); }},
        {"tag bit flipped", [](QByteArray& b) { flip(b, 1, 0); }},
        {"text as format", [](QByteArray& b) { b.replace(2, 2, "AB"); }},
        {"negative format", [](QByteArray& b) { putI16(b, 2, -10509); }},
        {"VAT slot count 9", [](QByteArray& b) { putI16(b, 4, 9); }},
        {"VAT slot count -1", [](QByteArray& b) { putI16(b, 4, -1); }},
        {"huge discount slot count", [](QByteArray& b) { putI16(b, 78, 32000); }},
        {"NaN rate", [](QByteArray& b) { putDbl(b, 6 + 8, NaN); }},
        {"rate of 1900 %", [](QByteArray& b) { putDbl(b, 6 + 8, 1900.0); }},
        {"negative discount", [](QByteArray& b) { putDbl(b, 80 + 8, -2.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YearEnv env;
        QV_FIL::UstSatz.fill(0);
        QV_FIL::UstSatz[1] = 19;
        QV_FIL::UstSatz[2] = 7;
        QV_FIL::SktSatz[1] = 2;
        // Saving through the program gives a sound file to start from, so each refusal below stems
        // from the one change made to it.
        ASSERT_EQ(QV_FIL::FbParmFile("save", 1, 126), 1);
        QByteArray bytes = env.bytes(env.rel);
        ASSERT_EQ(bytes.size(), 120);
        c.damage(bytes);
        env.write(env.rel, bytes);
        {
            rt::test::MsgScript boxes{damagedBox("Steuersatzdatei", env.dir.path(env.rel))};
            EXPECT_EQ(QV_FIL::FbParmFile("load", 1, 126), 0);
            // The changed rate makes an unwanted save visible: writing 19 again could leave the
            // bytes as they were.
            QV_FIL::UstSatz[1] = 16;
            EXPECT_EQ(QV_FIL::FbParmFile("save", 1, 126), 0);
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(env.bytes(env.rel), bytes);
    }
}

TEST(DamagedFiles, DamagedPreviousYearStartsNoNewYear)
{
    YearEnv env;
    // The helper that writes test files creates no folders and stays silent when it cannot open
    // one, so the year's folder has to exist first.
    QV_FIL::FibuYearDir(1, 125);
    // Two bytes end before the format field, so the previous year's file is damaged whatever its
    // tag says.
    env.write("DATA/MDT001/FIBU2025/FbParm.qvd", QByteArray("JX"));
    rt::test::MsgScript boxes{damagedBox("Steuersatzdatei", env.dir.path("DATA/MDT001/FIBU2025/FbParm.qvd"))};
    // Year 126 has no file yet, so its rates would come from year 125. Since those cannot be read
    // the load fails, and no file for the new year may be left behind with empty rates.
    EXPECT_EQ(QV_FIL::FbParmFile("load", 1, 126), 0);
    EXPECT_FALSE(QFileInfo::exists(env.dir.path(env.rel)));
    EXPECT_EQ(env.bytes("DATA/MDT001/FIBU2025/FbParm.qvd"), QByteArray("JX"));
}

TEST(DamagedFiles, BatchRunLogsTheDamageInPlaceOfABox)
{
    YearEnv env;
    QV_FIL::FibuYearDir(1, 126);
    env.write(env.rel, QByteArray());
    // While the error log is open, messages are collected in ErrLogTxt instead of being shown,
    // which is why this test has no box script.
    QV_STD::ErrLog("open");
    EXPECT_EQ(QV_FIL::FbParmFile("load", 1, 126), 0);
    EXPECT_TRUE(QV_STD::ErrLogTxt.contains("Steuersatzdatei beschädigt: "
                                           + QFileInfo(env.dir.path(env.rel)).absoluteFilePath()));
    // The log is global state; left open, it would swallow the boxes that later tests wait for.
    QV_STD::ErrLog("close");
}

TEST(VatRates, RatesThatAreNoPercentageAreRefusedWithAMessage)
{
    // Rates run from 0 to 100 inclusive. The list has values just outside both ends, a very large
    // one, and NaN and both infinities.
    const double bad[] = {NaN, Inf, -Inf, -0.5, 100.01, 1e12};
    for (double v : bad) {
        SCOPED_TRACE(v);
        YearEnv env;
        QV_FIL::UstSatz.fill(0);
        QV_FIL::SktSatz.fill(0);
        // The first half puts the bad value in a VAT rate and saves to the year's file; the second
        // puts it in a discount rate and saves to the client's file.
        QV_FIL::UstSatz[1] = v;
        {
            rt::test::MsgScript boxes{{"Ungültiger Steuersatz", rt::Answer::Ok}};
            EXPECT_EQ(QV_FIL::FbParmFile("save", 1, 126), 0);
        }
        EXPECT_FALSE(QFileInfo::exists(env.dir.path(env.rel)));
        // Creates the client file before its bytes are taken, so the later comparison is between
        // real contents and not two empty reads.
        ASSERT_NE(QVWSW::CfgMdt("o"), 0);
        QVWSW::CfgMdt("c");
        const QByteArray before = env.bytes("DATA/MDT001/FBSYS.CFG");
        // VAT rate 1 is made valid again so that the discount rate is the only reason left to
        // refuse.
        QV_FIL::UstSatz[1] = 19;
        QV_FIL::SktSatz[2] = v;
        {
            rt::test::MsgScript boxes{{"Ungültiger Steuersatz", rt::Answer::Ok}};
            EXPECT_EQ(QVWSW::CfgUst("put"), 0);
        }
        EXPECT_EQ(env.bytes("DATA/MDT001/FBSYS.CFG"), before);
    }
    // The edges of the range are rates.
    YearEnv env;
    QV_FIL::UstSatz.fill(0);
    QV_FIL::SktSatz.fill(0);
    QV_FIL::UstSatz[1] = 100;
    QV_FIL::UstSatz[2] = 0;
    EXPECT_EQ(QV_FIL::FbParmFile("save", 1, 126), 1);
    EXPECT_EQ(QVWSW::CfgUst("put"), 1);
}

// ---- System variables ------------------------------------------------------------------

TEST(DamagedFiles, SystemVariablesAreToldAndKept)
{
    // The seven-character tag opens the file, and byte 18 lies within the stored data path. The
    // two cuts check that a file is not accepted for a sound beginning alone.
    const Case cases[] = {
        {"unknown tag", [](QByteArray& b) { b.replace(0, 7, "XYZ2010"); }},
        {"tag bit flipped", [](QByteArray& b) { flip(b, 2, 3); }},
        {"cut", [](QByteArray& b) { b.truncate(800); }},
        {"one line", [](QByteArray& b) { b.truncate(80); }},
        {"control bytes in the data path", [](QByteArray& b) { b[18] = '\x01'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SysEnv env;
        // A path different from the test directory, so that the fallback after the failed load
        // shows up as a change of DataPath.
        QV_Sys::DataPath = "D:\\BUCHHALTUNG";
        QV_Sys::SysVar[1] = "Hausverwaltung Müller";
        ASSERT_EQ(QV_Sys::SysVarFile("save"), 1);
        QByteArray bytes = env.bytes("PROG/SYSVAR.PRG");
        c.damage(bytes);
        env.write("PROG/SYSVAR.PRG", bytes);
        {
            rt::test::MsgScript boxes{damagedBox("Systemvariablen", env.dir.path("PROG/SYSVAR.PRG"))};
            EXPECT_EQ(QV_Sys::SysVarFile("load"), 0);
            // --data stands in for the data path the file no longer gives.
            EXPECT_EQ(QV_Sys::DataPath, rt::storedDir(env.dir.data()));
            // As with the rates, a new value is set so that a save that went through would alter
            // the file.
            QV_Sys::SysVar[1] = "Neu";
            EXPECT_EQ(QV_Sys::SysVarFile("save"), 0);
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(env.bytes("PROG/SYSVAR.PRG"), bytes);
    }
}

// ---- Index files -----------------------------------------------------------------------

TEST(DamagedFiles, IndexIsToldAndNeitherUsedNorCompleted)
{
    // Three positions for a master file opened below with six records. A sound index this short
    // would be completed on opening, so the damaged ones also show that completion does not start.
    const std::vector<IdxPos> good = {{1, 2, 3, 1}, {2, 1, 1, 2}, {3, 3, 2, 3}};
    struct IdxCase {
        const char* name;
        std::function<void(IndexEnv&, const QString&)> write;
    };
    // The second argument of writeDix is the first unsorted position. Besides broken lengths, the
    // cases cover positions that do not name a record: numbers start at 1, and a record may occur
    // once only, or another would be unreachable through the index.
    const IdxCase cases[] = {
        {"half a record", [&](IndexEnv& e, const QString& rel) {
             // A sound index is written first and then extended by three bytes, so only the
             // incomplete tail can give it away.
             e.writeDix(rel, 0, good);
             QFile f(e.path(rel));
             f.open(QIODevice::Append);
             f.write("\1\2\3");
         }},
        {"negative first unsorted", [&](IndexEnv& e, const QString& rel) { e.writeDix(rel, -4, good); }},
        {"record number 0", [&](IndexEnv& e, const QString& rel) { e.writeDix(rel, 0, {{1, 0, 0, 0}, {0, 0, 0, 0}, {3, 0, 0, 0}}); }},
        {"negative record number", [&](IndexEnv& e, const QString& rel) { e.writeDix(rel, 0, {{1, 0, 0, 0}, {-2, 0, 0, 0}}); }},
        {"one record twice", [&](IndexEnv& e, const QString& rel) { e.writeDix(rel, 0, {{1, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 0, 0}}); }},
    };
    for (const IdxCase& c : cases) {
        SCOPED_TRACE(c.name);
        IndexEnv env;
        const QString rel = "ADRBOOK/DBTSTM.dix";
        c.write(env, rel);
        const QByteArray bytes = env.bytes("DATA/" + rel);
        {
            rt::test::MsgScript boxes{damagedBox("Indexdatei", env.path(rel))};
            EXPECT_EQ(IDX_F::IdxFile("open", "DBTSTM", 6), 0);
            // A refused open must leave no index open, since the later put relies on that to
            // return 0.
            EXPECT_FALSE(IDX_F::IdxIsOpen());
            EXPECT_EQ(IDX_F::IdxFile("ot", "DBTSTM", 6), 0);
            int v = 5;
            EXPECT_EQ(IDX_F::IdxRec("put", 2, 0, v), 0);
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(env.bytes("DATA/" + rel), bytes);
    }
    // A sound index with fewer positions is completed as before.
    IndexEnv env;
    env.writeDix("ADRBOOK/DBTSTM.dix", 0, good);
    // Five records against three positions: the missing ones are added and written, and readDix
    // then returns six entries for the five records.
    EXPECT_EQ(IDX_F::IdxFile("open", "DBTSTM", 5), 1);
    IDX_F::IdxFile("close", QString());
    EXPECT_EQ(env.readDix("ADRBOOK/DBTSTM.dix").size(), 6u);
}

// ---- Exchange tables -------------------------------------------------------------------

TEST(FieldSplit, MegabyteLineOfUnclosedQuotesSplitsWhole)
{
    // Every field opens a quote that never closes: each is a plain field.
    QString line;
    // Each field has 8 characters plus a separator, about 900,000 in all. A splitter that searched
    // to the end of the line for a closing quote at each of the 100,000 fields would take
    // quadratic time.
    const int fields = 100000;
    line.reserve(fields * 11);
    // The quote after x is followed by y, not by a separator or the line end, so it closes
    // nothing. The number repeats after 10,000 fields, which is why the last one, 99,999, ends in
    // 9999.
    for (int i = 0; i < fields; ++i) line += (i ? ";" : "") + QStringLiteral("\"x\"y%1").arg(i % 10000, 4, 10, QChar('0'));
    ASSERT_GT(line.size(), 1000000 - 200000);
    const QStringList out = QV_FIL::FieldSplit(line, ";");
    ASSERT_EQ(out.size(), fields);
    EXPECT_EQ(out[0], QV_STD::Unquote("\"x\"y0000"));
    EXPECT_EQ(out[fields - 1], QV_STD::Unquote("\"x\"y9999"));

    // One megabyte-long quoted field with doubled quotes and separators inside.
    QString big;
    // Each round adds five characters, giving a million. The separators inside must not split the
    // field, and each doubled quote must come back as one.
    for (int i = 0; i < 200000; ++i) big += "a;\"\"b";
    const QString line2 = "\"" + big + "\";tail";
    const QStringList out2 = QV_FIL::FieldSplit(line2, ";");
    ASSERT_EQ(out2.size(), 2);
    EXPECT_EQ(out2[0], QString(big).replace("\"\"", "\""));
    EXPECT_EQ(out2[1], "tail");
}

TEST(FieldSplit, QuoteRunsReadAsBefore)
{
    struct SplitCase {
        const char* line;
        QStringList fields;
    };
    // A quote closes the field only before a separator or the line end, so the lone one in "a"b"
    // stays as text. If no closing quote is found, the field is taken verbatim with its quotes and
    // ends at the next separator, as in """a;b. A separator at the end of the line yields one
    // more, empty field.
    const SplitCase cases[] = {
        {"\"\"", {""}},
        {"\"\"\"\"", {"\""}},
        {"\"a\"\"\";b", {"a\"", "b"}},
        {"\"a\"b\";c", {"a\"b", "c"}},
        {"\"\"\"a;b", {"\"\"\"a", "b"}},
        {"\"a;\"\"\";\"x\"", {"a;\"", "x"}},
        {"a;\"b\"\"", {"a", "b\""}},
        {"\"\"\"\";", {"\"", ""}},
    };
    for (const SplitCase& c : cases) {
        QStringList expect;
        for (const QString& f : c.fields) expect << f;
        EXPECT_EQ(QV_FIL::FieldSplit(QString::fromUtf8(c.line), ";"), expect) << c.line;
    }
}
