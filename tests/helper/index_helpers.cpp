// Helper-process commands of the index tests.
#include "IDX_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

// index MASTER N: a second copy with the index of MASTER open for N positions; one
// command a line:
//   lock          -> IdxLock(1, -1), the whole index
//   unlock        -> IdxLock(0, -1)
//   batch         -> IdxBatchRemove begin (holds the whole index until "end")
//   end           -> IdxBatchRemove end
//   header        -> the first unsorted position (IdxHeader read), "x" when refused
//   remove R L    -> IdxRemove of record R with live count L: "result live"
ZEPH_HELPER("index", index)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    QString master = ctx.args.value(0);
    const int n = ctx.args.value(1).toInt();
    if (IDX_F::IdxFile("create", master, n) != 1) return 3;
    ctx.ready();
    QString line;
    int live = n, first = 0;
    while (ctx.readLine(line)) {
        const QStringList w = line.split(' ');
        if (w[0] == "lock") {
            ctx.reply(QString::number(IDX_F::IdxLock(1, -1)));
        } else if (w[0] == "unlock") {
            ctx.reply(QString::number(IDX_F::IdxLock(0, -1)));
        } else if (w[0] == "batch") {
            ctx.reply(QString::number(IDX_F::IdxBatchRemove(1, 0, live, n, first)));
        } else if (w[0] == "end") {
            ctx.reply(QString::number(IDX_F::IdxBatchRemove(0, 0, live, n, first)));
        } else if (w[0] == "header") {
            int v = 0;
            ctx.reply(IDX_F::IdxHeader(1, v) == 1 ? QString::number(v) : QStringLiteral("x"));
        } else if (w[0] == "remove" && w.size() == 3) {
            int l = w[2].toInt(), p = 0;
            const int r = IDX_F::IdxRemove(w[1].toInt(), l, n, p);
            ctx.reply(QString("%1 %2").arg(r).arg(l));
        } else {
            ctx.reply("?");
        }
    }
    IDX_F::IdxFile("close", master);
    return 0;
}
