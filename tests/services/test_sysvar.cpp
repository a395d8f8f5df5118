/*
 * Checks how the program settings travel between the globals of QV_Sys and the file SYSVAR.PRG.
 * The file is a row of 80-byte lines, 20 in the current format: a tag and data path in the first,
 * 16-bit page values in the second, text or flags in the rest. The tests build such files byte by
 * byte, call SysVarFile with "load" or "save", and then look at the globals or at the bytes
 * written. Since the globals outlive a call, a save writes what the last load or assignment left
 * there.
 */
#include "sys_test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cstring>

using namespace QV_Sys;

namespace {

// Gives one text line of 80 bytes, cut or filled up with blanks. The text is cut before the
// conversion, which relies on Windows-1252 using one byte for a character.
QByteArray line(const QString& text)
{
    QByteArray b = rt::toCp1252(text.left(80));
    return b + QByteArray(80 - b.size(), ' ');
}

// Builds the first line: the tag from column 0 and the path from column 16, which leaves 64 bytes
// for the path. The final cut keeps the line at 80 bytes when a longer path has stretched it.
QByteArray line1(const QString& tag, const QString& path)
{
    QByteArray b(80, ' ');
    b.replace(0, tag.size(), rt::toCp1252(tag));
    b.replace(16, path.size(), rt::toCp1252(path));
    return b.left(80);
}

// Puts the values in binary form into a blank line, two bytes apiece in the byte order of the
// machine. Value n therefore stands at offset 2 * n, and the bytes behind the last value stay
// blanks.
QByteArray pageLine(std::initializer_list<qint16> v)
{
    QByteArray b(80, ' ');
    int i = 0;
    for (qint16 x : v) std::memcpy(b.data() + 2 * i++, &x, 2);
    return b;
}

// A current-format file with the given lines; unspecified lines are blank.
QByteArray file2005(std::map<int, QByteArray> lines)
{
    QByteArray b;
    for (int n = 1; n <= 20; ++n) b += lines.count(n) ? lines[n] : line("");
    return b;
}

const QString SysVarFileRel = "PROG/SYSVAR.PRG";

} // namespace

// The start-up road: no file, defaults, save.
TEST(SysVar, StartUpWithoutFileWritesNewFile)
{
    SysEnv env;
    // Without a file the load answers 0 but still leaves usable page values, which the save
    // further down writes out.
    EXPECT_EQ(SysVarFile("load"), 0);
    EXPECT_EQ(PrnPage[1], 20);
    EXPECT_EQ(PrnPage[5], 16);
    DataPath = "DATA";
    PrnFontName = "Lucida Console";
    PrnFontSize = 9;
    EXPECT_EQ(SysVarFile("save"), 1);
    EXPECT_EQ(env.bytes(SysVarFileRel), SysEnv::golden("SYSVAR_new.PRG"));
    // --data stands in for the stored "DATA\" without being stored.
    EXPECT_EQ(DataPath, rt::storedDir(env.dir.data()));
    EXPECT_EQ(SysVarFile("load"), 1);
    EXPECT_EQ(DataPath, rt::storedDir(env.dir.data()));
    EXPECT_EQ(SysVarFile("save"), 1);
    // Just the first line is compared here, because the load has meanwhile filled the sender line
    // and the file as a whole no longer equals the golden one.
    EXPECT_EQ(env.bytes(SysVarFileRel).left(80), SysEnv::golden("SYSVAR_new.PRG").left(80));
    // The blank sender line was built from the (empty) letterhead lines on load.
    EXPECT_EQ(env.bytes(SysVarFileRel).mid(11 * 80, 5), " , , ");
}

TEST(SysVar, RelativeAndAbsoluteDataPathsLoadFull)
{
    SysEnv env;
    // A null override lets the path from the file count; otherwise the test's data directory would
    // stand in for it.
    rt::test::ScopedDataDirOverride noOverride{QString()};
    const QString inst = rt::storedDir(env.dir.program());
    // A path that starts with a backslash is kept as it is, another one is placed below the
    // installation directory. Both come back with a closing backslash, whether or not one was
    // stored.
    struct Case { QString stored, loaded; } cases[] = {
        {"DATA", inst + "DATA\\"},
        {"DATA\\", inst + "DATA\\"},
        {"\\srv\\daten", "\\srv\\daten\\"},
        {"\\srv\\daten\\", "\\srv\\daten\\"},
    };
    for (const auto& c : cases) {
        env.write(SysVarFileRel, file2005({{1, line1("SVC2005", c.stored)}}));
        EXPECT_EQ(SysVarFile("load"), 1) << qPrintable(c.stored);
        EXPECT_EQ(DataPath, c.loaded) << qPrintable(c.stored);
    }
    // A path below the installation directory is stored relative to it.
    DataPath = inst + "MANDANTEN\\";
    EXPECT_EQ(SysVarFile("save"), 1);
    EXPECT_EQ(env.bytes(SysVarFileRel).mid(16, 64).trimmed(), "MANDANTEN\\");
}

TEST(SysVar, TooLongDataPathIsRefusedNotCut)
{
    SysEnv env;
    rt::test::ScopedDataDirOverride noOverride{QString()};
    DataPath = "DATA";
    ASSERT_EQ(SysVarFile("save"), 1);
    const QByteArray before = env.bytes(SysVarFileRel);
    // This makes 5 + 70 = 75 characters, too many for the 64 bytes of the path field. A cut path
    // would name a different directory, so the save gives 0 and leaves the file byte for byte as
    // it was.
    DataPath = "\\srv\\" + QString(70, 'x');
    {
        rt::test::MsgScript boxes{{"Der Pfad des Datenverzeichnisses ist zu lang", rt::Answer::Ok}};
        EXPECT_EQ(SysVarFile("save"), 0);
    }
    EXPECT_EQ(env.bytes(SysVarFileRel), before);
    DataPath = "\\srv\\" + QString(58, 'x');        // 64 with both backslashes
    EXPECT_EQ(SysVarFile("save"), 1);
    EXPECT_EQ(SysVarFile("load"), 1);
    EXPECT_EQ(DataPath, "\\srv\\" + QString(58, 'x') + "\\");
}

TEST(SysVar, LoadRules)
{
    SysEnv env;
    struct Case { std::map<int, QByteArray> lines; int fontSize; QString font; };
    // The tenth page value is the font size, which the load brings into the range 8 to 14: 20
    // becomes 14, 5 becomes 8 and 11 stays. A font name stored as "0" turns into "Lucida Console",
    // a blank one stays empty.
    Case cases[] = {
        {{{2, pageLine({0, 20, 20, 0, 20, 16, 0, 1, 1, 20})}}, 14, ""},
        {{{2, pageLine({0, 20, 20, 0, 20, 16, 0, 1, 1, 5})}, {20, line("0")}}, 8, "Lucida Console"},
        {{{2, pageLine({0, 20, 20, 0, 20, 16, 0, 0, 1, 11})}, {20, line("Arial")}}, 11, "Arial"},
    };
    for (auto& c : cases) {
        c.lines[1] = line1("SVC2005", "DATA");
        env.write(SysVarFileRel, file2005(c.lines));
        EXPECT_EQ(SysVarFile("load"), 1);
        EXPECT_EQ(PrnFontSize, c.fontSize);
        EXPECT_EQ(PrnFontName, c.font);
    }
    // These two flags come from the last case, where the values at index 7 and 8 are 0 and 1.
    EXPECT_FALSE(PrnStdFlag);
    EXPECT_TRUE(PrnFrame);
}

TEST(SysVar, BlankSenderLineIsBuiltFromLetterhead)
{
    SysEnv env;
    QByteArray flag = line("");
    // The flag is the byte value 1, not the character "1".
    flag[0] = 1;
    env.write(SysVarFileRel, file2005({{1, line1("SVC2005", "DATA")}, {3, line("Am Markt 1")},
                                        {4, line("12345 Neustadt")}, {10, line("Müller")},
                                        {11, line("Hausverwaltung")}, {19, flag}}));
    EXPECT_EQ(SysVarFile("load"), 1);
    EXPECT_EQ(SysVar[9], "Hausverwaltung Müller, Am Markt 1, 12345 Neustadt");
    EXPECT_TRUE(FamilyFlag);
}

TEST(SysVar, LongTextIsStoredCutAndOlderTailKept)
{
    SysEnv env;
    // The file has 21 lines, one more than the format knows. A save replaces the first 20 and must
    // not shorten the file, so its size stays 21 * 80 bytes.
    QByteArray old = file2005({{1, line1("SVC2005", "DATA")}}) + line("tail of an older file");
    env.write(SysVarFileRel, old);
    ASSERT_EQ(SysVarFile("load"), 1);
    SysVar[6] = QString(100, 'f');
    ASSERT_EQ(SysVarFile("save"), 1);
    const QByteArray b = env.bytes(SysVarFileRel);
    EXPECT_EQ(b.mid(5 * 80, 80), QByteArray(80, 'f'));
    EXPECT_EQ(b.size(), 21 * 80);
    EXPECT_EQ(b.mid(20 * 80), line("tail of an older file"));
}

TEST(SysVar, OlderFormatsAreConvertedOnLoad)
{
    SysEnv env;
    // This older format has nine lines, and its last one ends up in SysVar[0]. The load also
    // rewrites the file at once as 1600 bytes with the new tag.
    env.write(SysVarFileRel, line1("SVC93", "DATA") + pageLine({0, 25, 25, 0, 25, 15, 0, 0, 0, 10})
                                 + line("Straße") + line("Ort") + line("Kontakt") + line("Fuß 1")
                                 + line("Fuß 2") + line("Fuß 3") + line("alt"));
    EXPECT_EQ(SysVarFile("load"), 1);
    EXPECT_EQ(SysVar[3], "Straße");
    EXPECT_EQ(SysVar[0], "alt");
    EXPECT_EQ(PrnPage[1], 25);
    QByteArray b = env.bytes(SysVarFileRel);
    ASSERT_EQ(b.size(), 1600);
    EXPECT_EQ(b.left(8), "SVC2005 ");
    // The values at index 7 and 8 were 0 in the old file and are 1 after the conversion.
    qint16 pv = 0, fr = 0;
    std::memcpy(&pv, b.constData() + 80 + 14, 2);
    std::memcpy(&fr, b.constData() + 80 + 16, 2);
    EXPECT_EQ(pv, 1);
    EXPECT_EQ(fr, 1);
    EXPECT_EQ(b.mid(9 * 80, 240), line("") + line("") + line(" "));

    // The intermediate format: 8 characters of path, margins in line 3.
    QByteArray mid = line1("SVC200", QString("DATEN") + QChar(255) + "xx");
    env.write(SysVarFileRel, mid + line("") + pageLine({0, 30, 30, 0, 30, 30, 0, 1, 1, 9}));
    EXPECT_EQ(SysVarFile("load"), 1);
    EXPECT_EQ(PrnPage[1], 30);
    EXPECT_EQ(env.bytes(SysVarFileRel).mid(16, 64).trimmed(), "DATEN\\");
}

// The load leaves an empty file as it is (the test main fails any box: nothing was made
// new yet); it counts as none, and the save that writes it new says so.
TEST(SysVar, EmptyFileIsLeftGivesDefaultsAndIsToldWhenWrittenNew)
{
    SysEnv env;
    env.write(SysVarFileRel, QByteArray());
    EXPECT_EQ(SysVarFile("load"), 0);
    EXPECT_EQ(rt::test::readFile(env.dir.path(SysVarFileRel)), QByteArray());
    EXPECT_EQ(PrnPage[7], 1);
    EXPECT_EQ(SysVarFile("exist"), 0);
    DataPath = "DATA";
    {
        // What the file held may be lost: the user is told.
        rt::test::MsgScript boxes{rt::test::Expect("Systemvariablen war leer und wurde neu angelegt: ")};
        EXPECT_EQ(SysVarFile("save"), 1);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(rt::test::readFile(env.dir.path(SysVarFileRel)).size(), 20 * 80);
}

TEST(SysVar, UnknownFormatIsToldAndNeverOverwritten)
{
    SysEnv env;
    const QByteArray foreign = line1("XYZ2010", "D:\\ANDERS") + line("fremd");
    env.write(SysVarFileRel, foreign);
    {
        rt::test::MsgScript boxes{{"Systemvariablen beschädigt", rt::Answer::Ok}};
        EXPECT_EQ(SysVarFile("load"), 0);
    }
    // A missing or empty file gives the default margins, a file with an unknown tag gives zeros.
    // The save that follows is refused with 0, so the foreign file stays intact.
    EXPECT_EQ(PrnPage[1], 0);                       // reset values, margins 0
    DataPath = "DATA";
    EXPECT_EQ(SysVarFile("save"), 0);               // told once already
    EXPECT_EQ(env.bytes(SysVarFileRel), foreign);
    EXPECT_FALSE(QFileInfo::exists(env.dir.path("PROG/SYSVAR.BAK")));
}

TEST(SysVar, Helpers)
{
    EXPECT_EQ(StrCutFF(QString("ab") + QChar(255) + "cd"), "ab");
    EXPECT_EQ(StrCutFF(QString(QChar(255)) + "cd"), "");
    EXPECT_EQ(StrCutFF("abc"), "abc");
    SysEnv env;
    {
        // A missing file is dated today by the program's clock, even a tenth before midnight.
        rt::test::FixedClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 900)));
        EXPECT_EQ(FileDate(QV_Sys::DataPath + "NIXDA.DAT"), QDate(2026, 12, 31));
    }
    env.write("DATA/DA.DAT", "x");
    QFile f(env.dir.path("DATA/DA.DAT"));
    // Qt sets a file time only on an open file, hence the open before and the close after it.
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime(QDate(2020, 5, 17), QTime(23, 59)), QFileDevice::FileModificationTime);
    f.close();
    EXPECT_EQ(FileDate(QV_Sys::DataPath + "DA.DAT"), QDate(2020, 5, 17));
}
