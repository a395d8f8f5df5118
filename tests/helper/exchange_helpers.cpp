// Helper-process commands of the product-file tests.
#include "Globals.h"
#include "IDX_F.h"
#include "LGR_F.h"
#include "MDT_F.h"
#include "MasterCopy.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

// lgr [COUNT [PATIENCE]]: a second copy working on the shared product files of client
// company 1, with the commands of a master copy (MasterCopy.h; "head" gives "SatzZahl
// Anzahl"). PATIENCE is how long (ms) it waits out a refused lock before its box.
ZEPH_HELPER("lgr", lgr)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    Heute = "14.12.2026";
    if (ctx.args.size() > 1) QV_FIL::RecLockPatienceMs = ctx.args[1].toInt();
    LGR_F::LgrFile("open");
    int pos = 0;
    helper::MasterCopy m;
    m.newRec = [&] { return LGR_F::LgrNewRec(1, pos, 1); };
    m.file = [](const QString& cmd, int n) { return LGR_F::LgrFile(cmd, n); };
    m.head = [] {
        const LGR_F::LgrHeadRecord mine = LGR_F::LgrHead;
        LGR_F::LgrFile("get", 0);
        const QString r = QString("%1 %2").arg(LGR_F::LgrHead.SatzZahl).arg(LGR_F::LgrHead.Anzahl);
        LGR_F::LgrHead = mine;
        return r;
    };
    helper::runMasterCopy(ctx, ctx.args.value(0).toInt(), m);
    LGR_F::LgrReset();
    IDX_F::IdxFile("close", QString());
    return 0;
}
