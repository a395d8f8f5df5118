// Files made whole beside their name: what a copy that ended on the way left there is
// removed once no running copy can still be writing it, and where the file system has
// neither links nor a rename that must not replace, files are still made whole.
#include "FileWhole.h"
#include "MoveNote.h"
#include "QV_STD.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <unistd.h>

#include <functional>

using rt::test::TempDataDir;
using rt::test::readFile;

namespace {

QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// This machine's part of the hidden names (letters, digits and '-').
QString host()
{
    QString t;
    for (QChar c : QSysInfo::machineHostName())
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == QChar('-'))) t += c;
    return t.isEmpty() ? QStringLiteral("host") : t;
}

} // namespace

// A copy killed with its bytes written beside the name, before the link, leaves its
// hidden file; the next make of that file removes it and makes the file.
TEST(FileLeftovers, AKillBeforeTheLinkLeavesNothingAfterTheNextMake)
{
    TempDataDir dir;
    QDir().mkpath(dir.data());
    const QString path = dir.data() + "/FJRN2604.001";
    auto other = rt::test::spawnHelper("make-whole-held", dir, QStringList{path, "JX dead"});
    ASSERT_TRUE(other->ready());
    other->kill();
    ASSERT_EQ(filesIn(dir.data()).size(), 1) << "the killed copy's file beside the name";
    EXPECT_EQ(QV_STD::FileMakeWhole(path, "JX new"), QV_STD::Made::Made);
    EXPECT_EQ(readFile(path), "JX new");
    EXPECT_EQ(filesIn(dir.data()), QStringList{"FJRN2604.001"});
}

// Which files beside a name are removed: only those that no running copy can be
// writing. Each row: a file's name beside FZVX.qvd, whether the caller holds the lock
// under which every such file is written, and whether the file goes.
TEST(FileLeftovers, OnlyFilesOfCopiesThatEndedAreRemoved)
{
    const QString self = QString::number(::getpid());
    // A pid that runs no process: the largest a system hands out is below it.
    const QString gone = QStringLiteral("2147483646");
    struct Case {
        const char* what;
        QString name;
        QV_STD::Cover cover;
        bool removed;
    } cases[] = {
        {"this machine, process gone", ".ZVX.qvd." + host() + "." + gone + ".3.new", QV_STD::Cover::None, true},
        {"this machine, process runs", ".ZVX.qvd." + host() + "." + self + ".3.new", QV_STD::Cover::Held, false},
        {"another machine", ".ZVX.qvd.otherhost." + gone + ".3.new", QV_STD::Cover::Held, false},
        {"older name without host, process gone", ".ZVX.qvd." + gone + ".1.new", QV_STD::Cover::None, true},
        {"older name without host, process runs", ".ZVX.qvd." + self + ".1.new", QV_STD::Cover::None, false},
        {"another file's", ".ZVX.qvdx." + host() + "." + gone + ".3.new", QV_STD::Cover::Held, false},
        {"rewrite's temporary file, lock held", "ZVX.qvd.aB3xYz", QV_STD::Cover::Held, true},
        {"rewrite's temporary file, no lock", "ZVX.qvd.aB3xYz", QV_STD::Cover::None, false},
        {"not such a temporary file", "ZVX.qvd.MOV", QV_STD::Cover::Held, false},
        {"seven letters", "ZVX.qvd.aB3xYzQ", QV_STD::Cover::Held, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataDir dir;
        QDir().mkpath(dir.data());
        rt::test::writeFile(dir.data() + "/ZVX.qvd", "JX");
        rt::test::writeFile(dir.data() + "/" + c.name, "left");
        EXPECT_EQ(QV_STD::RemoveLeftovers(dir.data() + "/ZVX.qvd", c.cover), c.removed ? 1 : 0);
        EXPECT_EQ(QFile::exists(dir.data() + "/" + c.name), !c.removed);
        EXPECT_EQ(readFile(dir.data() + "/ZVX.qvd"), "JX");
    }
}

// Where neither link() nor the rename that must not replace works: an empty file is made
// by an exclusive create, one with bytes under the lock every maker holds; without that
// lock nothing is made. A file that is there is left as it is. Nothing is left beside.
TEST(FileLeftovers, WithoutLinksFilesAreStillMadeWhole)
{
    rt::test::Restore<bool> noLinks(QV_STD::MakeWithoutLinks, true);
    struct Case {
        const char* what;
        QByteArray before;   // "<missing>" or the file's bytes
        QByteArray bytes;
        QV_STD::Cover cover;
        QV_STD::Made made;
        QByteArray after;
    } cases[] = {
        {"empty, no lock", "<missing>", "", QV_STD::Cover::None, QV_STD::Made::Made, ""},
        {"bytes, lock held", "<missing>", "JX new", QV_STD::Cover::Held, QV_STD::Made::Made, "JX new"},
        {"bytes, no lock", "<missing>", "JX new", QV_STD::Cover::None, QV_STD::Made::Failed, "<missing>"},
        {"there, empty", "JX old", "", QV_STD::Cover::None, QV_STD::Made::There, "JX old"},
        {"there, lock held", "JX old", "JX new", QV_STD::Cover::Held, QV_STD::Made::There, "JX old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataDir dir;
        QDir().mkpath(dir.data());
        const QString path = dir.data() + "/FSLD26.001";
        if (c.before != "<missing>") rt::test::writeFile(path, c.before);
        EXPECT_EQ(QV_STD::FileMakeWhole(path, c.bytes, c.cover), c.made);
        EXPECT_EQ(readFile(path), c.after);
        EXPECT_EQ(filesIn(dir.data()), c.after == "<missing>" ? QStringList() : QStringList{"FSLD26.001"});
    }
}

// What a copy left when it ended between two of its steps goes with the next writer of
// the file, also when there is nothing left to make: a copy killed between its link and
// the unlink of its hidden name made the file and left that name; a move's note written
// beside its name leaves a temporary file when the copy ends before the rename.
TEST(FileLeftovers, TheNextWriterRemovesWhatACopyLeftOnItsWay)
{
    const QString gone = QStringLiteral("2147483646");
    struct Case {
        const char* what;
        QString file;   // the file written, beside the data folder
        QString left;   // what the ended copy left beside it
        std::function<void(const QString& path)> write;
    } cases[] = {
        {"a list made whole that is there", "ZAK.cfg", ".ZAK.cfg." + host() + "." + gone + ".1.new",
         [](const QString& path) { EXPECT_EQ(QV_STD::FileMakeWhole(path, "JX new"), QV_STD::Made::There); }},
        {"a move's note", "RBDBT26.001.MOV", "RBDBT26.001.MOV.aB3xYz",
         [](const QString& path) {
             MoveNote::Note n;
             n.recLen = 4;
             n.first = 1;
             n.head = "HEAD";
             n.records = "REC1";
             EXPECT_TRUE(MoveNote::place(path, n));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataDir dir;
        QDir().mkpath(dir.data());
        const QString path = dir.data() + "/" + c.file;
        if (c.file == "ZAK.cfg") rt::test::writeFile(path, "JX old");
        rt::test::writeFile(dir.data() + "/" + c.left, "left");
        c.write(path);
        EXPECT_EQ(filesIn(dir.data()), QStringList{c.file});
    }
}
