// Empty and out-of-range settings files. A client table, parameter file or system
// variables file that is there with 0 bytes is made new by its open, and the user is
// told once, with its path; a missing one is made without a word. A currency mode out
// of range is told with the path, read as 1, and left in the file.
#include "sys_test_env.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstring>
#include <functional>

namespace {

struct Kind {
    const char* name;                 // the name the notice gives
    const char* rel;                  // below the test root
    std::function<void()> open;       // one use through the program, closing again
    QByteArray after;                 // length of the new file, "<missing>" when removed
};

void useTable() { MDT_F::MdtLast(); }
void useGlobal()
{
    QVWSW::CfgGlobal("o");
    QVWSW::CfgGlobal("c");
}
void useClient()
{
    MDT_F::MdtNr = 1;
    QVWSW::CfgMdt("o");
    QVWSW::CfgMdt("c");
}
// The start-up's use: a file that could not be loaded and is not there (an empty one
// counts as none) is written new.
void useSysVar()
{
    if (QV_Sys::SysVarFile("load") == 0 && QV_Sys::SysVarFile("exist") == 0) {
        QV_Sys::DataPath = QStringLiteral("DATA");
        QV_Sys::SysVarFile("save");
    }
}

const Kind kinds[] = {
    {"Mandantendatei", "DATA/MDTLIB.DAT", useTable, QByteArray(2 * 256, 'x')},
    {"Parameterdatei", "DATA/FBSYS.CFG", useGlobal, QByteArray(128, 'x')},
    {"Parameterdatei", "DATA/MDT001/FBSYS.CFG", useClient, QByteArray(128, 'x')},
    // An empty file counts as none: the load leaves it, and the start-up writes a new one.
    {"Systemvariablen", "PROG/SYSVAR.PRG", useSysVar, QByteArray(20 * 80, 'x')},
};

QByteArray shape(const QByteArray& bytes) { return bytes == "<missing>" ? bytes : QByteArray(bytes.size(), 'x'); }

void putI16(QByteArray& b, int at, int v)
{
    const qint16 x = qint16(v);
    std::memcpy(b.data() + at, &x, 2);
}

} // namespace

TEST(EmptySettings, AnEmptyFileIsMadeNewAndToldOnceWithItsPath)
{
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.rel);
        SysEnv env;
        const QString path = env.dir.path(k.rel);
        rt::test::writeFile(path, QByteArray());
        {
            rt::test::MsgScript boxes{rt::test::Expect(QString(k.name) + " war leer und wurde neu angelegt: "
                                                       + QFileInfo(path).absoluteFilePath())};
            k.open();
            k.open();   // the file is new now, or gone: nothing more is said
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(shape(rt::test::readFile(path)), k.after);
    }
}

// A file this copy made itself, emptied later while the copy runs, lost what was stored
// in it since: told as any other.
TEST(EmptySettings, AFileThisCopyMadeAndThatIsEmptiedLaterIsTold)
{
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.rel);
        SysEnv env;
        const QString path = env.dir.path(k.rel);
        k.open();   // made without a word
        ASSERT_EQ(shape(rt::test::readFile(path)), k.after);
        rt::test::writeFile(path, QByteArray());
        {
            rt::test::MsgScript boxes{rt::test::Expect(QString(k.name) + " war leer und wurde neu angelegt: "
                                                       + QFileInfo(path).absoluteFilePath())};
            k.open();
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(shape(rt::test::readFile(path)), k.after);
    }
}

TEST(EmptySettings, AMissingFileIsMadeWithoutAWord)
{
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.rel);
        SysEnv env;
        const QString path = env.dir.path(k.rel);
        ASSERT_FALSE(QFileInfo::exists(path));
        k.open();   // the test main fails any box
        EXPECT_EQ(shape(rt::test::readFile(path)), k.after);
    }
}

// The reads of the settings leave the global file as it is: a currency mode out of
// range is told once with the path and read as 1; a period of month 0 is completed
// with today's in its own record alone, and not at all in a file told to stay
// unchanged.
TEST(EmptySettings, ACurrencyModeOutOfRangeIsToldReadAsOneAndLeftInTheFile)
{
    struct Case {
        const char* name;
        int mode, month;
        int wantMode;          // WhgModus after the reads
        bool told;
        int readMonth;         // the month the read gives
        int storedMonth;       // month of record 6 afterwards
    } cases[] = {
        {"mode 512", 512, 4, 1, true, 4, 4},
        {"mode 3", 3, 4, 1, true, 4, 4},
        {"mode 2", 2, 4, 2, false, 4, 4},
        {"mode 2, no period yet", 2, 0, 2, false, 3, 3},
        {"mode 512, no period yet", 512, 0, 1, true, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SysEnv env;
        MDT_F::MdtNr = 1;
        useGlobal();
        QByteArray bytes = env.bytes("DATA/FBSYS.CFG");
        ASSERT_EQ(bytes.size(), 128);
        putI16(bytes, 7 * 8 + 6, c.mode);
        putI16(bytes, 5 * 8, c.month);
        putI16(bytes, 5 * 8 + 2, 126);
        env.write("DATA/FBSYS.CFG", bytes);
        QByteArray want = bytes;
        putI16(want, 5 * 8, c.storedMonth);   // Heute is 15.03.2026
        {
            rt::test::MsgScript boxes;
            if (c.told)
                boxes.add(rt::test::Expect("Parameterdatei: Währungsmodus " + QString::number(c.mode)
                                           + " ist ungültig und gilt als 1: "
                                           + QFileInfo(env.dir.path("DATA/FBSYS.CFG")).absoluteFilePath()));
            QV_STD::WhgModus = 0;
            QVWSW::CfgUst("get");
            EXPECT_EQ(QV_STD::WhgModus, c.wantMode);
            QV_STD::WhgModus = 0;
            int i1 = 0, i2 = 0, i3 = 0, i4 = 0, month = 0, year = 0;
            EXPECT_EQ(QVWSW::CfgParm("get", i1, i2, i3, i4, month, year), 1);
            EXPECT_EQ(QV_STD::WhgModus, c.wantMode);
            EXPECT_EQ(month, c.readMonth);
            QVWSW::CfgUst("get");
            EXPECT_TRUE(boxes.done());
        }
        QVWSW::CfgGlobal("c");
        QVWSW::CfgMdt("c");
        EXPECT_EQ(env.bytes("DATA/FBSYS.CFG"), want);
    }
}
