// Stored paths resolved to native ones ignoring case, with names created and removed
// by others between two look-ups.
#include "Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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
