// Helper-process command of the prepayment change's tests, to be cut by write-kill.
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "SLL_U.h"
#include "TestSupport.h"

// vu-run KIND: the prepayment change of kind KIND of 2024 in client company 1, as the
// due-entries window starts it; answers its result to every line.
ZEPH_HELPER("vu-run", vuRun)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    rt::setDialogHandler([](const rt::DialogRequest&) { return rt::DialogReply{rt::Answer::Ok, {}, {}}; });
    const int done = SLL_U::VorschussUpdate(1, ctx.args.value(0).toInt(), 124);
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(done));
    return 0;
}
