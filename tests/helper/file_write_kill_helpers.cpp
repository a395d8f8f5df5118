// Helper-process commands that kill or stop any helper command at its K-th write into one
// file: a copy ended from outside (or held) between two writes that a booking makes into
// different files.
#include "File.h"
#include "FileWriteHook.h"
#include "TestSupport.h"

#include <QFileInfo>

#include <csignal>
#include <unistd.h>

namespace {

QString killName;
int killAt = 0;
int killSeen = 0;

} // namespace

// file-write-kill NAME K COMMAND ARGS...: says READY, then runs the helper command COMMAND
// with ARGS and kills itself with SIGKILL before its K-th write of data into a file called
// NAME (the file name alone, any case), as a copy ended from outside at that write.
ZEPH_HELPER("file-write-kill", fileWriteKill)
{
    killName = ctx.args.value(0);
    killAt = ctx.args.value(1).toInt();
    killSeen = 0;
    const auto& cmds = rt::test::helperCommands();
    const auto it = cmds.find(ctx.args.value(2));
    if (it == cmds.end()) return 2;
    rt::test::HelperContext inner;
    inner.args = ctx.args.mid(3);
    rt::OnFileWrite = [](const rt::File& f) {
        if (QFileInfo(f.path()).fileName().compare(killName, Qt::CaseInsensitive) == 0 && ++killSeen == killAt)
            ::kill(::getpid(), SIGKILL);
    };
    ctx.ready();
    return it->second(inner);
}

namespace {

rt::test::HelperContext* stopContext = nullptr;

} // namespace

// file-write-stop NAME K COMMAND ARGS...: runs the helper command COMMAND with ARGS and,
// before its K-th write of data into a file called NAME (the file name alone, any case),
// says READY and waits for a line, holding every lock and mark it holds there (the test
// kills it meanwhile, as a copy ended at that write, or lets it go on).
ZEPH_HELPER("file-write-stop", fileWriteStop)
{
    killName = ctx.args.value(0);
    killAt = ctx.args.value(1).toInt();
    killSeen = 0;
    const auto& cmds = rt::test::helperCommands();
    const auto it = cmds.find(ctx.args.value(2));
    if (it == cmds.end()) return 2;
    stopContext = &ctx;
    rt::test::HelperContext inner;
    inner.args = ctx.args.mid(3);
    rt::OnFileWrite = [](const rt::File& f) {
        if (QFileInfo(f.path()).fileName().compare(killName, Qt::CaseInsensitive) != 0 || ++killSeen != killAt) return;
        stopContext->ready();
        QString line;
        stopContext->readLine(line);
    };
    return it->second(inner);
}
