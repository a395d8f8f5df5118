// Helper-process commands of the receivables tests.
#include "ADR_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

// adrlock GRP N: a copy holding the record lock of address N of book GRP. Lines:
//   edit  -> writes "0171/999" as the address's telephone under its lock; "ok"
//   free  -> gives the lock back; "ok"
ZEPH_HELPER("adrlock", adrlock)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    const int n = ctx.args.value(1).toInt();
    ADR_F::AdrHead.Grp = ctx.args.value(0);
    if (ADR_F::AdrFile("ot") != 1 || ADR_F::AdrFile("lock", n) != 1) return 3;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        if (line == "edit") {
            ADR_F::AdrFile("get", n);
            ADR_F::AdrVal.Telefon = "0171/999";
            ADR_F::AdrFile("put", n);
            ctx.reply("ok");
        } else if (line == "free") {
            ADR_F::AdrFile("unlock", n);
            ctx.reply("ok");
        } else {
            ctx.reply("?");
        }
    }
    ADR_F::AdrFile("ct");
    return 0;
}
