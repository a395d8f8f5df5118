// A new file made whole: written beside its name and linked into place, never over a
// file that is there, and of two copies making it at once one makes it.
#include "FileWhole.h"
#include "QV_STD.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using rt::test::TempDataDir;
using rt::test::readFile;

TEST(FileMakeWhole, MakesAMissingFileAndLeavesOneThatIsThere)
{
    TempDataDir dir;
    QDir().mkpath(dir.data());
    const QString path = dir.data() + "/FJRN2604.001";
    struct Case {
        const char* what;
        QByteArray before;   // "<missing>" or the file's bytes
        QV_STD::Made made;
        QByteArray after;
    } cases[] = {
        {"missing", "<missing>", QV_STD::Made::Made, "JX new"},
        {"there", "JX old", QV_STD::Made::There, "JX old"},
        {"there with 0 bytes", "", QV_STD::Made::There, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        if (c.before != "<missing>") rt::test::writeFile(path, c.before);
        EXPECT_EQ(QV_STD::FileMakeWhole(path, "JX new"), c.made);
        EXPECT_EQ(readFile(path), c.after);
        EXPECT_EQ(QDir(dir.data()).entryList(QDir::Files | QDir::Hidden), QStringList{"FJRN2604.001"})
            << "nothing left beside it";
    }
}

// One copy is held with its bytes written beside the name while this copy makes the same
// file: this copy's file is in place at once and whole; the held copy then finds it there
// and leaves it as it is.
TEST(FileMakeWhole, OfTwoCopiesMakingAtOnceOneMakesItAndTheOtherFindsIt)
{
    TempDataDir dir;
    QDir().mkpath(dir.data());
    const QString path = dir.data() + "/FSLD26.001";
    auto other = rt::test::spawnHelper("make-whole-held", dir, QStringList{path, "JX other"});
    ASSERT_TRUE(other->ready());
    EXPECT_EQ(readFile(path), "<missing>") << "nothing in place while its bytes are written";
    EXPECT_EQ(QV_STD::FileMakeWhole(path, "JX this"), QV_STD::Made::Made);
    EXPECT_EQ(readFile(path), "JX this");
    EXPECT_EQ(other->send("go"), "going");
    EXPECT_EQ(other->send("result"), "there");
    EXPECT_EQ(other->finish(), 0);
    EXPECT_EQ(readFile(path), "JX this");
    EXPECT_EQ(QDir(dir.data()).entryList(QDir::Files | QDir::Hidden), QStringList{"FSLD26.001"});
}
