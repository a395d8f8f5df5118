// Stored paths resolved to native ones ignoring case, with names created and removed
// by others between two look-ups.
#include "Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <utime.h>

namespace {

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Puts the directory's change time an hour back, as for a directory nobody touched
// lately.
void ageDir(const QString& dir)
{
    struct utimbuf t;
    t.actime = t.modtime = ::time(nullptr) - 3600;
    ASSERT_EQ(::utime(QFile::encodeName(dir).constData(), &t), 0);
}

} // namespace

TEST(Paths, NamesResolveIgnoringCaseAndTellWhetherTheyExist)
{
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath("MDT001/FIBU2026");
    touch(tmp.path() + "/MDT001/FIBU2026/FJRN2603.001");
    struct Case { const char* stored; const char* native; bool exists; } cases[] = {
        {"MDT001\\FIBU2026\\FJRN2603.001", "/MDT001/FIBU2026/FJRN2603.001", true},
        {"mdt001\\fibu2026\\fjrn2603.001", "/MDT001/FIBU2026/FJRN2603.001", true},
        {"MDT001\\fibu2026\\NEU.DAT", "/MDT001/FIBU2026/NEU.DAT", false},
        {"mdt002\\fibu2026\\x.dat", "/mdt002/fibu2026/x.dat", false},
    };
    for (const Case& c : cases) {
        bool exists = !c.exists;
        EXPECT_EQ(rt::nativePath(c.stored, tmp.path(), exists), tmp.path() + c.native) << c.stored;
        EXPECT_EQ(exists, c.exists) << c.stored;
    }
}

TEST(Paths, ANameAnotherCopyCreatesOrRemovesIsSeenAtOnce)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/DATA";
    QDir().mkpath(dir);
    touch(dir + "/ALT.DAT");
    ageDir(dir);
    bool exists = true;
    // A missing name: the directory is listed once and its listing kept.
    EXPECT_EQ(rt::nativePath("neu.dat", dir, exists), dir + "/neu.dat");
    EXPECT_FALSE(exists);
    touch(dir + "/NEU.DAT");   // another copy creates it
    EXPECT_EQ(rt::nativePath("neu.dat", dir, exists), dir + "/NEU.DAT");
    EXPECT_TRUE(exists);
    ageDir(dir);
    EXPECT_EQ(rt::nativePath("alt.dat", dir, exists), dir + "/ALT.DAT");
    ASSERT_TRUE(QFile::remove(dir + "/ALT.DAT"));   // and removes another
    EXPECT_EQ(rt::nativePath("alt.dat", dir, exists), dir + "/alt.dat");
    EXPECT_FALSE(exists);
}

// A directory changed a moment ago is looked through for the name instead of being
// listed; what the look finds is what the listing of a directory nobody touched lately
// gives: the entry whose name differs only in case, the first of the listing among
// several, the name as given when there is none.
TEST(Paths, ANameInADirectoryJustChangedResolvesAsInOneUntouchedLately)
{
    const struct Case {
        QStringList files;
        QString stored;
        QString native;   // empty: one of the files, the same both times
        bool exists;
    } cases[] = {
        {{"fjrn2601.001"}, "FJRN2601.001", "fjrn2601.001", true},
        {{"FJRN2601.001", "FSLD26.001"}, "fjrn2602.001", "fjrn2602.001", false},
        {{"fjrn2601.0010", "fjrn2601.00"}, "FJRN2601.001", "FJRN2601.001", false},
        {{QString::fromUtf8("übersicht.txt")}, QString::fromUtf8("ÜBERSICHT.TXT"), QString::fromUtf8("übersicht.txt"), true},
        {{"xk.dat"}, QString::fromUtf8("X\u212A.DAT"), "xk.dat", true},   // the Kelvin sign folds to k
        {{QString::fromUtf8("x\u212A.dat")}, "XK.DAT", QString::fromUtf8("x\u212A.dat"), true},
        {{"abc.dat", "ABC.DAT", "Abc.dat"}, "aBC.dat", QString(), true},
    };
    QTemporaryDir tmp;
    int n = 0;
    for (const Case& c : cases) {
        const QString dir = tmp.path() + "/D" + QString::number(++n);
        QDir().mkpath(dir);
        for (const QString& f : c.files) touch(dir + "/" + f);
        bool exists = !c.exists;
        const QString fresh = rt::nativePath(c.stored, dir, exists);
        EXPECT_EQ(exists, c.exists) << qPrintable(c.stored);
        ageDir(dir);
        bool existsAged = !c.exists;
        const QString aged = rt::nativePath(c.stored, dir, existsAged);
        EXPECT_EQ(fresh, aged) << qPrintable(c.stored);
        EXPECT_EQ(existsAged, c.exists) << qPrintable(c.stored);
        if (!c.native.isEmpty()) EXPECT_EQ(fresh, dir + "/" + c.native) << qPrintable(c.stored);
        else EXPECT_TRUE(c.files.contains(QFileInfo(fresh).fileName())) << qPrintable(fresh);
    }
}

// A window shows a path with the system's separators whatever form it is kept in.
TEST(Paths, ShownPathHasTheSystemsSeparators)
{
    const struct {
        const char *kept, *shown;
    } rows[] = {
        {"DATA\\", "DATA/"},
        {"C:\\QV\\DATA\\MDT001\\", "/QV/DATA/MDT001/"},
        {"\\tmp\\x\\KONTO.sta", "/tmp/x/KONTO.sta"},
        {"/tmp/x/KONTO.sta", "/tmp/x/KONTO.sta"},
        {"", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(rt::shownPath(r.kept), QString::fromUtf8(r.shown)) << r.kept;
}
