// Helper-process commands of the runtime tests.
#include "File.h"
#include "TestSupport.h"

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
