// Helper-process command of the clearing window tests.
#include "CLEARING.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QLineEdit>

// clearingwin: a copy whose clearing window is open (and holds the collector) until its
// input ends.
ZEPH_HELPER("clearingwin", clearingwin)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    Heute = "15.03.2026";
    QV_STD::FileOpenPatienceMs = 0;
    CLEARING::Window w;
    if (!w.Start()) return 3;
    w.show();
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply(w.txtData[0]->text());
    w.close();
    return 0;
}
