// Helper-process commands of the tests of the year's chart that a copy holds for a
// while: readers beside it read it without waiting for it.
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

// chart-run-held MDT YEAR MONTH AMOUNT PER AN: a posting run of the year (as an import
// or a debit run holds it: the year's mark, the chart held open for writing) posts one
// entry of AMOUNT into MONTH, PER against AN, and stops with the run still holding the
// chart, its booking counts not yet written: READY comes from there, or the exit code 3
// when the run or its posting was refused. The first line ends the run (answered
// "going"); every further line is answered with whether the run's end wrote the chart.
ZEPH_HELPER("chart-run-held", chartRunHeld)
{
    const int mdt = ctx.args.value(0).toInt(), year = ctx.args.value(1).toInt(), month = ctx.args.value(2).toInt();
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = mdt;
    bool finished = false;
    {
        FIBU_U::PostRun run(mdt, year);
        if (!run.ok()) return 3;
        FIBU_F::Jrn = FIBU_F::JrnRecord();
        FIBU_F::Jrn.Datum = rt::PackedDate(year, month, 2);
        FIBU_F::Jrn.Betrag = ctx.args.value(3).toDouble();
        FIBU_F::Jrn.Per = qint16(ctx.args.value(4).toInt());
        FIBU_F::Jrn.An = qint16(ctx.args.value(5).toInt());
        FIBU_F::Jrn.Text = QStringLiteral("Lauf");
        if (FIBU_U::JrnPostRec(mdt) != 1) return 3;
        ctx.ready();
        QString line;
        if (!ctx.readLine(line)) return 3;
        finished = run.finish();
        ctx.reply("going");
    }
    QString line;
    while (ctx.readLine(line)) ctx.reply(finished ? "written" : "not written");
    return 0;
}
