// scripts/soak stopped in the middle of a round (SIGTERM, SIGINT, SIGKILL) leaves none of
// the processes it started running: its copies and its lock-free readers, which otherwise
// spin on until someone ends them by hand.
//
// The round is held where every one of those processes is running: a replay whose copies
// wait before their first operation, and the soak's gate, at which each copy stops between
// two operations for as long as the gate file stands.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The live processes whose command line names the folder (their --root): pid and line.
std::vector<std::pair<pid_t, QString>> processesOf(const QString& folder)
{
    std::vector<std::pair<pid_t, QString>> found;
    const QStringList pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : pids) {
        bool number = false;
        const pid_t pid = name.toInt(&number);
        if (!number || pid == ::getpid()) continue;
        // A process that ended and waits to be reaped has an empty command line.
        QByteArray line = rt::test::readAll("/proc/" + name + "/cmdline");
        line.replace('\0', ' ');
        const QString text = QString::fromLocal8Bit(line);
        if (text.contains(folder)) found.emplace_back(pid, text);
    }
    return found;
}

int countOf(const std::vector<std::pair<pid_t, QString>>& procs, const QString& word)
{
    return int(std::count_if(procs.begin(), procs.end(), [&](const auto& p) { return p.second.contains(word); }));
}

// Waits, a poll every 10 ms, until done() holds or a minute has passed (a hang guard
// only): whether it holds is the answer.
template <class F>
bool waitFor(F done)
{
    for (int i = 0; i < 6000; ++i) {
        if (done()) return true;
        QThread::msleep(10);
    }
    return done();
}

class SoakStop : public ::testing::TestWithParam<int> {};

TEST_P(SoakStop, EndsEveryProcessItStartedWhenStoppedInsideARound)
{
    const int sig = GetParam();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString kept = tmp.filePath("held");
    // A round of two copies and one reader, nothing cut and nothing damaged, whose copies
    // start their first receipt a day after the round began.
    rt::test::writeFile(kept + "/round.json",
                        R"({"seed": 500, "copies": 2, "readers": 1, "ops": 3, "kill_rate": 0, "steps": 20,)"
                        R"( "kill_op": "", "mix": "R", "cancel_rate": 0, "damage_rate": 0, "damage_files": ""})");
    rt::test::writeFile(kept + "/ops.txt", "1 1 R 86400000\n2 1 R 86400000\n");
    const QString root = kept + "-replay/round-500";
    const QByteArray soak = QFile::encodeName(rt::test::testsSourceDir() + "/../scripts/soak");
    const QByteArray helper = QFile::encodeName(QCoreApplication::applicationDirPath() + "/zeph_testhelper");
    const QByteArray replay = QFile::encodeName(kept);
    const QByteArray log = QFile::encodeName(tmp.filePath("soak.log"));

    const pid_t script = ::fork();
    ASSERT_GE(script, 0);
    if (script == 0) {
        ::setpgid(0, 0);
        const int out = ::open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execlp("python3", "python3", soak.constData(), "--replay", replay.constData(), "--helper",
                 helper.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Whatever the outcome, nothing of the round is left behind by the test itself.
    rt::test::OnScopeExit cleanup([&] {
        ::kill(-script, SIGKILL);
        for (const auto& [pid, line] : processesOf(root)) ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(script, &status, WNOHANG);
    });

    // The copies stop at the gate before any operation (and wait for their first one's time).
    ASSERT_TRUE(waitFor([&] { return QDir(root).exists(); })) << rt::test::readAll(tmp.filePath("soak.log")).constData();
    rt::test::writeFile(root + "/soak-gate", "");
    ASSERT_TRUE(waitFor([&] {
        const auto procs = processesOf(root);
        return countOf(procs, " soak-copy ") == 2 && countOf(procs, " month-readers ") == 1;
    })) << rt::test::readAll(tmp.filePath("soak.log")).constData();

    ASSERT_EQ(::kill(script, sig), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(script, &status, 0), script);
    if (sig == SIGKILL) {
        // No handler sees SIGKILL: the kernel ends the children as their parent dies.
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_TRUE(waitFor([&] { return processesOf(root).empty(); }));
    } else {
        // The script ends what it started before it ends, and says it was stopped.
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        EXPECT_TRUE(processesOf(root).empty());
        EXPECT_TRUE(rt::test::readAll(tmp.filePath("soak.log")).contains("stopped by"));
    }
    for (const auto& [pid, line] : processesOf(root)) ADD_FAILURE() << "left running: " << pid << " " << line.toStdString();
}

// A round that fails inside the script itself (here: the setup made no data folder, so the
// round cannot write its year for the readers after its copies started) fails that round
// and ends its copies; before, the script died of the error with the copies left running.
TEST(SoakStop, EndsARoundsCopiesWhenTheRoundFailsInsideTheScript)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString helper = tmp.filePath("helper");
    rt::test::writeFile(helper, "#!/bin/sh\n"
                                "# --root ROOT COMMAND ...: a setup that makes nothing, copies that never end\n"
                                "case \"$3\" in soak-copy) exec python3 -c 'import time; time.sleep(86400)' \"$@\";; esac\n"
                                "exit 0\n");
    ASSERT_TRUE(QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString kept = tmp.filePath("kept");
    const QString root = kept + "/round-700";

    QProcess soak;
    soak.setProcessChannelMode(QProcess::MergedChannels);
    soak.start("python3", {rt::test::testsSourceDir() + "/../scripts/soak", "--seed", "700", "--rounds", "1",
                           "--copies", "2", "--damage-rate", "0", "--helper", helper, "--keep", kept});
    rt::test::OnScopeExit cleanup([&] {
        soak.kill();
        soak.waitForFinished();
        for (const auto& [pid, line] : processesOf(root)) ::kill(pid, SIGKILL);
    });
    ASSERT_TRUE(soak.waitForFinished(120000));
    const QString said = QString::fromLocal8Bit(soak.readAll());
    EXPECT_EQ(soak.exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains("the soak itself failed in this round")) << said.toStdString();
    for (const auto& [pid, line] : processesOf(root)) ADD_FAILURE() << "left running: " << pid << " " << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, SoakStop, ::testing::Values(SIGTERM, SIGINT, SIGKILL),
                         [](const auto& info) { return std::string(::sigabbrev_np(info.param)); });

} // namespace
