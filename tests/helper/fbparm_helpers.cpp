// Helper-process commands of the Fibu parameter dialog tests.
#include "Paths.h"
#include "QVWSW.h"
#include "QV_Sys.h"
#include "TestSupport.h"

// fbparm-lock: a second copy with the Fibu parameter dialog open, holding record 7 of
// the global parameter lock file until its input closes.
ZEPH_HELPER("fbparm-lock", fbparmLock)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    QVWSW::CfgGlobal("open");
    if (QVWSW::LockGlobal(1, 7) < 1) return 1;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply(line);
    QVWSW::LockGlobal(0, 7);
    QVWSW::CfgGlobal("close");
    return 0;
}
