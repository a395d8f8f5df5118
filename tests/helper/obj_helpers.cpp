// Helper-process commands of the rental object tests.
#include "Globals.h"
#include "MDT_F.h"
#include "OBJ_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

// obj: a second copy working on the rental object of client company 1. It answers READY
// at once, then one command a line:
//   lock    -> "lock" (1 or 0; a refusal is answered Cancel)
//   unlock  -> "unlock"
ZEPH_HELPER("obj", obj)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    Heute = "14.12.2026";
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        if (line == "lock")
            ctx.reply(QString::number(OBJ_F::ObjFile("lock", 1)));
        else if (line == "unlock")
            ctx.reply(QString::number(OBJ_F::ObjFile("unlock", 1)));
        else
            ctx.reply("?");
    }
    OBJ_F::ObjReset();
    return 0;
}
