// Helper-process commands of the scheduled-entry tests.
#include "MDT_F.h"
#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "SLL_F.h"
#include "TRMZAHL_F.h"
#include "TestSupport.h"

// sll-lock MDT: holds the lock of the client's scheduled-entry file. "set KIND DATE"
// enters a due date as a copy holding the lock does (answer: the result), "release"
// gives the lock back.
ZEPH_HELPER("sll-lock", sllLock)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const int mdt = ctx.args.value(0).toInt();
    if (SLL_F::SllFile("lock", mdt) != 1) return 3;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        const QStringList w = line.split(' ');
        if (w.value(0) == "set") {
            const int r = SLL_F::SllKindSet(mdt, w.value(1).toInt(), QV_STD::DateToPackedDate(w.value(2)));
            ctx.reply(QString::number(r));
        } else if (w.value(0) == "release") {
            SLL_F::SllFile("unlock", mdt);
            ctx.reply("released");
        } else {
            ctx.reply("ok");
        }
    }
    return 0;
}

// trm-lock MDT: holds the lock of the client's payment-dates list until "release".
ZEPH_HELPER("trm-lock", trmLock)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const int mdt = ctx.args.value(0).toInt();
    if (TRMZAHL_F::TrmFile("lock", mdt) != 1) return 3;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        if (line == "release") {
            TRMZAHL_F::TrmFile("unlock", mdt);
            ctx.reply("released");
        } else {
            ctx.reply("ok");
        }
    }
    return 0;
}
