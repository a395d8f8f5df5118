// Helper-process commands of the tests of shared files: a copy holding the year's chart,
// a copy killed as it makes a file, and a writer held half-way through an append.
#include "FIBU_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

namespace {

void startCopy(int mdt)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = mdt;
}

} // namespace

// chart-hold MDT YEAR: holds the year's chart for a run ("ot"), as a posting run does;
// READY then. The line "go" lets it go ("ct", answered with its result); the end of
// input lets it go too.
ZEPH_HELPER("chart-hold", chartHold)
{
    const int mdt = ctx.args.value(0).toInt(), year = ctx.args.value(1).toInt();
    startCopy(mdt);
    if (FIBU_F::KplFile("ot", mdt, year) != 1) return 3;
    bool held = true;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        if (line == "go" && held) {
            held = false;
            ctx.reply(QString::number(FIBU_F::KplFile("ct", mdt, year)));
        } else {
            ctx.reply(held ? "held" : "free");
        }
    }
    if (held) FIBU_F::KplFile("ct", mdt, year);
    return 0;
}
