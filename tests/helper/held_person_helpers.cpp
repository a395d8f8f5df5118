// Helper-process commands of the tests in which another copy moves the records of a
// book while this copy holds its books for a run.
#include "Paths.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_U.h"
#include "TestSupport.h"

// rb-reorg GROUP MDT YEAR: once the first line comes after READY, reorganises the group's
// receipt book (empty places closed up) as the receipt window does, and answers its
// result to that line and each later one.
ZEPH_HELPER("rb-reorg", rbReorg)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const QStringList& a = ctx.args;
    const int mdt = a.value(1).toInt(), year = a.value(2).toInt();
    ctx.ready();
    QString line;
    if (!ctx.readLine(line)) return 0;
    RBX_F::RbHead.Gruppe = a.value(0);
    RBX_F::ZbHead.Gruppe = a.value(0);
    const int done = RBX_U::RbReorg(mdt, year);
    RBX_F::RbFile("close", mdt, year, 0);
    do ctx.reply(QString::number(done));
    while (ctx.readLine(line));
    return 0;
}

// zb-deldat GROUP MDT YEAR N: once the first line comes after READY, removes payment N
// from the group's payment book (the later payments close up), and answers the result of
// the removal to that line and each later one.
ZEPH_HELPER("zb-deldat", zbDeldat)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const QStringList& a = ctx.args;
    const int mdt = a.value(1).toInt(), year = a.value(2).toInt(), n = a.value(3).toInt();
    ctx.ready();
    QString line;
    if (!ctx.readLine(line)) return 0;
    RBX_F::ZbHead.Gruppe = a.value(0);
    const int removed = RBX_F::ZbFile("deldat", mdt, year, n);
    RBX_F::ZbFile("close", mdt, year, 0);
    do ctx.reply(QString::number(removed));
    while (ctx.readLine(line));
    return 0;
}
