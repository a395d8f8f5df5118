// Helper-process command of the address exchange tests.
#include "ADR_F.h"
#include "ADR_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

// adrimport GRP COUNT TAG: a second copy that imports COUNT exchange rows into the book
// of group GRP of client company 1 right after READY; each row sets the code TAG + i
// and the name "Import TAG i". Then one command a line:
//   done   -> the number of rows that were taken in
ZEPH_HELPER("adrimport", adrimport)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    Heute = "14.12.2026";
    ADR_F::AdrHead.Grp = ctx.args.value(0);
    const int count = ctx.args.value(1).toInt();
    const QString tag = ctx.args.value(2);
    ctx.ready();
    int taken = 0;
    for (int i = 1; i <= count; ++i) {
        const QStringList values{tag + QString::number(i), "Import " + tag + " " + QString::number(i)};
        if (ADR_U::AdrImport({"AdrNr", "NName"}, values)) ++taken;
    }
    QString line;
    while (ctx.readLine(line)) ctx.reply(line == "done" ? QString::number(taken) : QStringLiteral("?"));
    ADR_F::AdrReset();
    return 0;
}
