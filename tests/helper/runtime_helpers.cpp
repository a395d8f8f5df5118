// Helper-process commands of the runtime tests.
#include "File.h"
#include "FileWriteHook.h"
#include "TestSupport.h"

#include <csignal>
#include <unistd.h>

// lock-byte PATH OFFSET: holds an exclusive lock on one byte until its input ends.
ZEPH_HELPER("lock-byte", lockByte)
{
    rt::File f;
    if (!f.open(ctx.args[0], rt::File::ReadWrite, true)) return 3;
    if (!f.lock(ctx.args[1].toLongLong(), 1)) return 4;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply("ok");
    return 0;
}

// write-killed PATH K: makes PATH and writes four 4-byte records "rec1".."rec4", then
// cuts the file to two records; the copy kills itself at the K-th write of file data
// (rt::OnFileWrite), as the soak kills a copy (K 0: never).
ZEPH_HELPER("write-killed", writeKilled)
{
    static int at = 0, writes = 0;
    at = ctx.args.value(1).toInt();
    rt::OnFileWrite = [](const rt::File&) {
        if (++writes == at) ::kill(::getpid(), SIGKILL);
    };
    rt::File f;
    if (!f.open(ctx.args.value(0), rt::File::ReadWrite, true, true)) return 3;
    ctx.ready();
    for (int n = 1; n <= 4; ++n)
        if (!f.writeRecord(n, QByteArray("rec") + QByteArray::number(n))) return 4;
    return f.resize(8) ? 0 : 5;
}
