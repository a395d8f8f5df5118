/*
 * Checks the path and file helpers of QV_FIL and QV_STD, first as plain string work and then
 * against real files in a temporary data folder. The string tests run tables of inputs through the
 * extension, slash and folder name rules. The disk tests create files with forward slashes and
 * mostly reach them again through backslash paths in another case, so a pass shows that the
 * helpers map both. The last test follows a file number from open through the whole read to close.
 */
#include "FileWhole.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using rt::test::TempDataDir;

namespace {
// Leaves an empty file at the path, truncating one already there; the destructor of QFile closes
// it. A failed ASSERT_TRUE returns from this helper alone, so the calling test runs on with the
// failure recorded.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

// The extension is whatever follows the last dot, in lower case, and backslashes do not stop the
// search: C:\QV.1\DATEN gives 1\daten. A name ending in its dot gives the dot itself, which keeps
// it apart from a name without one.
TEST(FilePaths, FileExtTable)
{
    struct Case { const char* in; const char* ext; } cases[] = {
        {"FbParm.qvd", "qvd"}, {"IMPORT.CSV", "csv"}, {"NAME", ""}, {"NAME.", "."},
        {"C:\\QV.1\\DATEN", "1\\daten"}, {"a.b.Sta", "sta"}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(QV_STD::FileExt(c.in), c.ext) << c.in;
}

TEST(FilePaths, TrailingBackslashes)
{
    EXPECT_EQ(QV_FIL::PathSlash(""), "");
    EXPECT_EQ(QV_FIL::PathSlash("C:\\DATA"), "C:\\DATA\\");
    // A path that already ends in a backslash does not get a second one, and an empty path stays
    // empty instead of turning into the root.
    EXPECT_EQ(QV_FIL::PathSlash("C:\\DATA\\"), "C:\\DATA\\");
    EXPECT_EQ(QV_FIL::PathUnslash("C:\\DATA\\"), "C:\\DATA");
    EXPECT_EQ(QV_FIL::PathUnslash("C:\\DATA"), "C:\\DATA");
    EXPECT_EQ(QV_FIL::PathUnslash(""), "");
}

// The name is put in upper case in place even when it is refused, as x.com shows. The flags are
// told apart from the verdict: 1 for wildcards, 2 for a drive or path, so C:\A+B is refused with
// rc 1 and still reports 2.
TEST(FilePaths, DirNameCheckTable)
{
    struct Case { const char* in; int rc; int flags; const char* upper; } cases[] = {
        {"DATA2", 0, 0, "DATA2"}, {"my data", 0, 0, "MY DATA"}, {"D:\\DATA", 0, 2, "D:\\DATA"},
        {"DAT*?", 0, 1, "DAT*?"}, {"@#$%&!-_.X", 0, 0, "@#$%&!-_.X"},
        {"DATA.EXE", 1, 0, "DATA.EXE"}, {"x.com", 1, 0, "X.COM"}, {"DÄTEN", 1, 0, "DÄTEN"},
        {"A.B.C", 1, 0, "A.B.C"}, {"", 1, 0, ""}, {"C:\\A+B", 1, 2, "C:\\A+B"},
    };
    for (const Case& c : cases) {
        QString name = QString::fromUtf8(c.in);
        // Starting at -1, a value outside the table, shows that the call writes the flags on
        // refusals too.
        int flags = -1;
        EXPECT_EQ(QV_FIL::DirNameCheck(name, flags), c.rc) << c.in;
        EXPECT_EQ(flags, c.flags) << c.in;
        EXPECT_EQ(name, QString::fromUtf8(c.upper)) << c.in;
    }
}

TEST(FilePaths, PathFullCompletesAgainstTheProgramDirectory)
{
    TempDataDir dir;
    QString cur = dir.program();
    // The expected values are joined with backslashes, so the program directory has to be in that
    // form before the comparison.
    cur.replace('/', '\\');
    EXPECT_EQ(QV_FIL::PathFull(""), cur);
    EXPECT_EQ(QV_FIL::PathFull("D"), cur + "\\D");
    EXPECT_EQ(QV_FIL::PathFull("DATA\\"), cur + "\\DATA\\");
    EXPECT_EQ(QV_FIL::PathFull("\\\\server\\share"), "\\\\server\\share");
    EXPECT_EQ(QV_FIL::PathFull("C:\\DATA"), "C:\\DATA");
    EXPECT_EQ(QV_FIL::PathFull("\\QV\\DATA"), "\\QV\\DATA");   // no drive letters here
    EXPECT_EQ(QV_FIL::PathFull("\\"), "\\");
}

TEST(FilePaths, ExistenceIgnoresCaseAndKnowsWildcards)
{
    TempDataDir dir;
    touch(dir.data() + "/mdtlib.flr");
    touch(dir.data() + "/Usr00001.qvl");
    QDir().mkpath(dir.data() + "/Mdt001");
    const QString data = QV_FIL::PathSlash(rt::storedDir(dir.data()).chopped(1));
    EXPECT_TRUE(QV_STD::FileExists(data + "MDTLIB.FLR"));
    EXPECT_TRUE(QV_STD::FileExists(data + "*.FLR"));
    // Five question marks stand for 00001 in Usr00001.qvl, while the fixed letters match without
    // regard to case.
    EXPECT_TRUE(QV_STD::FileExists(data + "USR?????.QVL"));
    EXPECT_TRUE(QV_STD::FileExists(data + "*.*"));
    EXPECT_FALSE(QV_STD::FileExists(data + "*.flg"));
    EXPECT_FALSE(QV_STD::FileExists(data + "MDT001"));   // a directory is no file
    EXPECT_FALSE(QV_STD::FileExists(""));
    EXPECT_TRUE(QV_FIL::PathExists(data + "MDT001"));
    // PathExists accepts files as well as folders, whereas FileExists above refuses the folder
    // MDT001.
    EXPECT_TRUE(QV_FIL::PathExists(data + "mdtlib.FLR"));
    EXPECT_FALSE(QV_FIL::PathExists(data + "MDT002"));
    EXPECT_FALSE(QV_FIL::PathExists(""));
    // Relative paths are taken below the program directory.
    touch(dir.program() + "/ZEPHANY.CFG");
    EXPECT_TRUE(QV_STD::FileExists("zephany.cfg"));
}

TEST(FilePaths, KillCopyRenameAndDirEnsure)
{
    TempDataDir dir;
    touch(dir.data() + "/A.FLR");
    touch(dir.data() + "/b.flr");
    touch(dir.data() + "/C.FLG");
    // The lower case pattern has to take both A.FLR and b.flr, and C.FLG must survive it.
    QV_STD::FileKill(dir.data() + "\\*.flr");
    EXPECT_FALSE(QFile::exists(dir.data() + "/A.FLR"));
    EXPECT_FALSE(QFile::exists(dir.data() + "/b.flr"));
    EXPECT_TRUE(QFile::exists(dir.data() + "/C.FLG"));
    QV_STD::FileKill(dir.data() + "\\NONE.FLG");   // nothing there: no error
    QV_STD::FileKill(dir.data() + "\\c.flg");
    EXPECT_FALSE(QFile::exists(dir.data() + "/C.FLG"));

    touch(dir.data() + "/FJRN2601.001");
    EXPECT_TRUE(QV_STD::FileCopy(dir.data() + "\\fjrn2601.001", dir.data() + "\\COPY.001"));
    // The same copy a second time meets an existing target and still succeeds. A rename is
    // stricter: at the end of this block it is refused because FJRN2601.001 exists.
    EXPECT_TRUE(QV_STD::FileCopy(dir.data() + "\\fjrn2601.001", dir.data() + "\\COPY.001"));
    EXPECT_FALSE(QV_STD::FileCopy(dir.data() + "\\NONE.001", dir.data() + "\\COPY2.001"));
    EXPECT_TRUE(QV_STD::FileRename(dir.data() + "\\COPY.001", dir.data() + "\\MOVED.001"));
    EXPECT_TRUE(QFile::exists(dir.data() + "/MOVED.001"));
    EXPECT_FALSE(QV_STD::FileRename(dir.data() + "\\MOVED.001", dir.data() + "\\FJRN2601.001"));

    EXPECT_EQ(QV_STD::DirEnsure(dir.data() + "\\MDT001\\"), 1);
    EXPECT_TRUE(QDir(dir.data() + "/MDT001").exists());
    EXPECT_EQ(QV_STD::DirEnsure(dir.data() + "\\mdt001"), 1);   // there already
    EXPECT_EQ(QV_STD::DirEnsure(dir.data() + "\\X\\Y"), 0);      // one level only
    EXPECT_EQ(QV_STD::DirEnsure(""), 0);
}

TEST(FilePaths, TemplateCopiedOnlyWhenMissing)
{
    TempDataDir dir;
    const QString shipped = dir.path("RES/STDDOCU");
    ASSERT_TRUE(QDir().mkpath(shipped));
    {
        QFile f(shipped + "/BRIEF.rtf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("shipped");
    }
    // The resources folder has to be set before the first TemplateEnsure, which looks for the
    // shipped file in STDDOCU below it.
    rt::setResourcesDir(dir.path("RES"));
    const QString docu = dir.data() + "/DOCU";

    EXPECT_TRUE(QV_STD::TemplateEnsure(docu, "BRIEF.rtf"));   // folder created, copied
    QFile copied(docu + "/BRIEF.rtf");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "shipped");
    copied.close();

    ASSERT_TRUE(copied.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Different text from the shipped one makes an unwanted second copy visible in the read that
    // follows.
    copied.write("edited");
    copied.close();
    EXPECT_TRUE(QV_STD::TemplateEnsure(docu, "BRIEF.rtf"));   // kept as edited
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "edited");

    EXPECT_FALSE(QV_STD::TemplateEnsure(docu, "FEHLT.rtf"));   // not shipped
    EXPECT_FALSE(QV_STD::TemplateEnsure(docu, "../BRIEF.rtf")); // names only
}

// An open tells a file it made from one that was there (also under another case, also
// empty), and the whole file comes in one read up to the size asked, in full beyond it.
TEST(FilePaths, AnOpenTellsAFileItMadeAndReadsTheWholeFile)
{
    TempDataDir dir;
    // With a limit of 64 the table covers an empty file, 3 bytes, exactly 64 and 200; the last
    // must come back with all 200 bytes, not cut at 64.
    struct Case { const char* there; const char* opened; const char* mode; QByteArray bytes; qint64 most; bool made; } cases[] = {
        {nullptr, "NEU.DAT", "rs", "", 64, true},
        {"leer.dat", "LEER.DAT", "rs", "", 64, false},
        {"KURZ.DAT", "KURZ.DAT", "r", "abc", 64, false},
        {"genau.dat", "genau.dat", "rs", QByteArray(64, 'g'), 64, false},
        {"lang.dat", "LANG.dat", "rs", QByteArray(200, 'l'), 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        if (c.there) rt::test::writeFile(dir.data() + "/" + c.there, c.bytes);
        const int nr = QV_STD::FileOpen(c.mode, dir.data() + "/" + c.opened, 1);
        ASSERT_NE(nr, 0);
        EXPECT_EQ(QV_STD::FileMade(nr), c.made);
        EXPECT_EQ(QV_STD::FileGetWhole(nr, c.most), c.bytes);
        QV_STD::FileClose(nr);
        // The mark belongs to the open number and ends with the close, which matters in the
        // NEU.DAT case, where it was true just before.
        EXPECT_FALSE(QV_STD::FileMade(nr));
    }
}
