// The quiet retry of a refused open: only another copy's open is waited out, with the
// hourglass up and the windows painted; every other failure is told at once.
#include "Busy.h"
#include "Globals.h"
#include "OpenRetry.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

using rt::test::MsgScript;
using rt::test::TempDataDir;

namespace {

// Counts what the file layer asks of the window tier while it lives.
struct BusyWatch {
    int hourglass = 0, events = 0, depth = 0, deepest = 0;
    std::function<void()> atFirstEvent;   // runs once, while the copy first waits
    rt::BusyHook prevBusy;
    rt::EventsHook prevEvents;
    BusyWatch()
    {
        prevBusy = rt::setBusyHook([this](bool on) {
            if (on) {
                ++hourglass;
                deepest = std::max(deepest, ++depth);
            } else {
                --depth;
            }
        });
        prevEvents = rt::setEventsHook([this] {
            if (++events == 1 && atFirstEvent) atFirstEvent();
        });
    }
    ~BusyWatch()
    {
        rt::setBusyHook(prevBusy);
        rt::setEventsHook(prevEvents);
    }
};

} // namespace

TEST(OpenRetry, FailuresThatWaitingCannotCureAreToldAtOnce)
{
    TempDataDir dir;
    QDir().mkpath(dir.data() + "/AFOLDER");
    struct Case {
        const char* name;
        const char* mode;
        QString path;
    };
    const Case cases[] = {
        {"missing input file", "i", dir.data() + "/NONE.TXT"},
        {"missing read-only file", "rr", dir.data() + "/NONE.DAT"},
        {"missing folder", "r", dir.data() + "/NOFOLDER/MDTLIB.DAT"},
        {"a folder in place of the file", "b", dir.data() + "/AFOLDER"},
    };
    ASSERT_GE(QV_STD::FileOpenPatienceMs, 100);   // a quiet retry would have its time
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BusyWatch watch;
        MsgScript boxes{{"Datei: " + c.path, rt::Answer::Cancel}};
        EXPECT_EQ(QV_STD::FileOpen(c.mode, c.path, 8), 0);
        EXPECT_EQ(RetKey, ChrEsc);
        EXPECT_EQ(watch.hourglass, 0);
        EXPECT_EQ(watch.events, 0);
    }
    EXPECT_FALSE(QDir(dir.data() + "/NOFOLDER").exists());
}

TEST(OpenRetry, AnotherCopysOpenIsWaitedOutWithHourglassAndPaintedWindows)
{
    TempDataDir dir;
    const QString path = dir.data() + "/MDTLIB.DAT";
    rt::test::writeFile(path, "data");
    auto other = rt::test::spawnHelper("files", dir, QStringList{});
    ASSERT_TRUE(other->ready());
    const QString otherNr = other->send("open rw " + path);
    ASSERT_NE(otherNr, "0");
    BusyWatch watch;
    // The other copy lets go while this one waits, after its first refusal.
    watch.atFirstEvent = [&] { EXPECT_EQ(other->send("close " + otherNr), "ok"); };
    MsgScript none;   // no box: the wait is quiet
    const int nr = retry::fileOpen("r", path, 4);
    EXPECT_NE(nr, 0);
    EXPECT_GT(watch.hourglass, 0);
    EXPECT_GT(watch.events, 0);
    EXPECT_EQ(watch.depth, 0);       // the hourglass is taken back
    QV_STD::FileClose(nr);
}

TEST(OpenRetry, LockHeldByAnotherCopyIsWaitedOutWithHourglass)
{
    TempDataDir dir;
    const QString lockPath = dir.data() + "/MDTLIB.FLR";
    auto other = rt::test::spawnHelper("files", dir, QStringList{});
    ASSERT_TRUE(other->ready());
    const QString otherNr = other->send("open bs " + lockPath);
    ASSERT_EQ(other->send("lock " + otherNr + " 3"), "1");
    const int mine = QV_FIL::FileOpenShared(lockPath);
    ASSERT_NE(mine, 0);
    BusyWatch watch;
    {
        const int patience = QV_FIL::RecLockPatienceMs;
        QV_FIL::RecLockPatienceMs = 60;
        MsgScript boxes{{"Daten in Bearbeitung!", rt::Answer::Cancel}};
        EXPECT_EQ(QV_FIL::RecLock(1, mine, 3, "Daten in Bearbeitung!"), 0);
        QV_FIL::RecLockPatienceMs = patience;
    }
    EXPECT_GT(watch.hourglass, 0);
    EXPECT_GT(watch.events, 0);
    EXPECT_EQ(watch.depth, 0);
    QV_STD::FileClose(mine);
    other->finish();
}
