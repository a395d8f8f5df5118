// Helper-process commands of the product-file tests.
#include "Globals.h"
#include "IDX_F.h"
#include "LGR_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

// lgr [COUNT [PATIENCE]]: a second copy working on the shared product files of client
// company 1. With COUNT it creates that many products (with locks) right after READY;
// PATIENCE is how long (ms) it waits out a refused lock before its box. Then one
// command a line:
//   list          -> the record numbers it created, blank-separated
//   new           -> the record number of one more new product (0 when refused)
//   lock N        -> "lock" N (1 or 0; a refusal is answered Cancel)
//   unlock        -> "unlock"
//   head          -> "SatzZahl Anzahl" of the header in the file
ZEPH_HELPER("lgr", lgr)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    Heute = "14.12.2026";
    if (ctx.args.size() > 1) QV_FIL::RecLockPatienceMs = ctx.args[1].toInt();
    LGR_F::LgrFile("open");
    ctx.ready();
    QStringList made;
    const int count = ctx.args.value(0).toInt();
    int pos = 0;
    for (int i = 0; i < count; ++i) made << QString::number(LGR_F::LgrNewRec(1, pos, 1));
    QString line;
    while (ctx.readLine(line)) {
        const QStringList w = line.split(' ');
        if (w[0] == "list") {
            ctx.reply(made.join(' '));
        } else if (w[0] == "new") {
            ctx.reply(QString::number(LGR_F::LgrNewRec(1, pos, 1)));
        } else if (w[0] == "lock" && w.size() == 2) {
            ctx.reply(QString::number(LGR_F::LgrFile("lock", w[1].toInt())));
        } else if (w[0] == "unlock") {
            ctx.reply(QString::number(LGR_F::LgrFile("unlock")));
        } else if (w[0] == "head") {
            const LGR_F::LgrHeadRecord mine = LGR_F::LgrHead;
            LGR_F::LgrFile("get", 0);
            ctx.reply(QString("%1 %2").arg(LGR_F::LgrHead.SatzZahl).arg(LGR_F::LgrHead.Anzahl));
            LGR_F::LgrHead = mine;
        } else {
            ctx.reply("?");
        }
    }
    LGR_F::LgrReset();
    IDX_F::IdxFile("close", QString());
    return 0;
}
