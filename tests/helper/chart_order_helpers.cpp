// Helper-process command that looks from outside whether a receipt book's header is
// held by another copy at a chosen moment.
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_U.h"
#include "TestSupport.h"

// rb-header-free GROUP MDT YEAR: says READY; each line is answered "free" when this copy
// can take the header lock of the group's receipt book at once (it lets it go again), or
// "held" when another copy holds it.
ZEPH_HELPER("rb-header-free", rbHeaderFree)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const QString g = ctx.args.value(0);
    const int mdt = ctx.args.value(1).toInt(), year = ctx.args.value(2).toInt();
    MDT_F::MdtNr = mdt;
    rt::setDialogHandler([](const rt::DialogRequest&) { return rt::DialogReply{rt::Answer::Cancel, {}, {}}; });
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        RBX_F::RbHead.Gruppe = g;
        const bool free = RBX_U::RbLockQuiet(mdt, year, 0) == 1;
        if (free) RBX_F::RbFile("unlock", mdt, year, 0);
        ctx.reply(free ? "free" : "held");
    }
    return 0;
}
