#include "File.h"
#include "Paths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using rt::test::TempDataDir;

// A hole inside the file reads as zeros; what lies past its end is not read at all, so
// that a cut file never passes for a whole one.
TEST(File, ReadsPastTheEndAreShort)
{
    TempDataDir dir;
    rt::File f;
    ASSERT_TRUE(f.open(dir.data() + "/T.DAT", rt::File::ReadWrite, true));
    EXPECT_TRUE(f.writeRecord(3, QByteArray("abcd")));
    EXPECT_EQ(f.size(), 12);
    EXPECT_EQ(f.readRecord(1, 4), QByteArray(4, '\0'));
    EXPECT_EQ(f.readRecord(3, 4), QByteArray("abcd"));
    EXPECT_EQ(f.readRecord(9, 4), QByteArray());
    EXPECT_EQ(f.readAt(10, 4), QByteArray("cd"));
    EXPECT_EQ(f.readAt(12, 4), QByteArray());
    EXPECT_EQ(f.recordCount(4), 3);
}

TEST(File, LocksConflictBetweenTwoOpensOfOneProcess)
{
    TempDataDir dir;
    const QString p = dir.data() + "/L.FLR";
    rt::File a, b;
    ASSERT_TRUE(a.open(p, rt::File::ReadWrite, true));
    ASSERT_TRUE(b.open(p, rt::File::ReadWrite, true));
    EXPECT_TRUE(a.lock(5, 1));
    EXPECT_FALSE(b.lock(5, 1));
    EXPECT_TRUE(b.lock(6, 1));
    EXPECT_TRUE(b.isLockedByOther(5, 1));
    // Closing another descriptor of the same file keeps a's lock.
    { rt::File c; ASSERT_TRUE(c.open(p, rt::File::Read)); }
    EXPECT_FALSE(b.lock(5, 1));
    a.unlock(5, 1);
    EXPECT_TRUE(b.lock(5, 1));
    // Shared locks go together; an exclusive one is refused beside them.
    rt::File c, d;
    ASSERT_TRUE(c.open(p, rt::File::ReadWrite));
    ASSERT_TRUE(d.open(p, rt::File::ReadWrite));
    EXPECT_TRUE(c.lock(100, 1, false));
    EXPECT_TRUE(d.lock(100, 1, false));
    EXPECT_FALSE(a.lock(100, 1, true));
}

// The second process runs "lock-byte" of tests/helper/runtime_helpers.cpp.
TEST(File, LockHeldByAnotherProcessIsRefusedUntilItEnds)
{
    TempDataDir dir;
    const QString p = dir.data() + "/MDTLIB.FLR";
    {
        auto other = rt::test::spawnHelper("lock-byte", dir, QStringList{p, "2"});
        ASSERT_TRUE(other->ready());
        rt::File mine;
        ASSERT_TRUE(mine.open(p, rt::File::ReadWrite, true));
        EXPECT_FALSE(mine.lock(2, 1));
        EXPECT_TRUE(mine.lock(3, 1));
        EXPECT_EQ(other->finish(), 0);
        EXPECT_TRUE(mine.lock(2, 1));
    }
    {
        // A copy that dies while holding the lock leaves it free.
        auto other = rt::test::spawnHelper("lock-byte", dir, QStringList{p, "7"});
        ASSERT_TRUE(other->ready());
        rt::File mine;
        ASSERT_TRUE(mine.open(p, rt::File::ReadWrite));
        EXPECT_FALSE(mine.lock(7, 1));
        other->kill();
        EXPECT_TRUE(mine.lock(7, 1));
    }
}

// A file opened by its name in a directory opened once, and read whole: at most the bytes
// asked in one read, a longer file whole all the same.
TEST(File, OpenedByNameInAHeldDirectoryAndReadWhole)
{
    TempDataDir dir;
    QDir(dir.data()).mkpath("sub/deeper");
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.data() + "/sub/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put("SHORT.DAT", "abc");
    put("EXACT.DAT", "abcdefgh");
    put("LONG.DAT", QByteArray(5000, 'x'));
    put("EMPTY.DAT", QByteArray());
    rt::File held;
    ASSERT_TRUE(held.openDir(dir.data() + "/sub"));
    struct Case {
        const char* name;
        rt::File::Access access;
        bool opens;
        QByteArray whole;   // readWhole(8)
    } cases[] = {
        {"SHORT.DAT", rt::File::ReadWrite, true, "abc"},
        {"EXACT.DAT", rt::File::Read, true, "abcdefgh"},
        {"LONG.DAT", rt::File::ReadWrite, true, QByteArray(5000, 'x')},
        {"EMPTY.DAT", rt::File::ReadWrite, true, QByteArray()},
        {"short.dat", rt::File::ReadWrite, false, {}},     // names are looked up as written
        {"MISSING.DAT", rt::File::ReadWrite, false, {}},   // and nothing is made
        {"deeper/X.DAT", rt::File::ReadWrite, false, {}},  // a name, no path
        {"deeper", rt::File::Read, false, {}},             // no directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::File f;
        ASSERT_EQ(f.openAt(held, c.name, c.access), c.opens);
        if (c.opens) {
            EXPECT_EQ(f.readWhole(8), c.whole);
        }
    }
    EXPECT_FALSE(QFile::exists(dir.data() + "/sub/MISSING.DAT"));
    rt::File none;
    EXPECT_FALSE(rt::File().openAt(none, "SHORT.DAT", rt::File::Read)) << "no directory held";
}

TEST(Paths, ResolvesNamesIgnoringCaseAndKeepsNewSpelling)
{
    TempDataDir dir;
    QDir().mkpath(dir.data() + "/Mdt001/fibu2026");
    QFile f(dir.data() + "/Mdt001/fibu2026/fjrn01.dat");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(rt::nativePath("MDT001\\FIBU2026\\FJRN01.DAT", dir.data()), dir.data() + "/Mdt001/fibu2026/fjrn01.dat");
    EXPECT_EQ(rt::nativePath("MDT001\\FIBU2027\\FJRN01.DAT", dir.data()), dir.data() + "/Mdt001/FIBU2027/FJRN01.DAT");
    EXPECT_EQ(rt::nativePath(dir.data() + "\\mdt001\\"), dir.data() + "/Mdt001");
    EXPECT_EQ(rt::slashes("C:\\QV\\DATA\\"), "/QV/DATA/");
    EXPECT_EQ(rt::storedDir("/x/DATA"), "\\x\\DATA\\");
}
