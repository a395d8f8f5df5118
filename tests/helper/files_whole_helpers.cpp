// Helper-process commands of the tests of shared files: a copy holding the year's chart,
// a copy killed as it makes a file, and a writer held half-way through an append.
#include "FBKNN_F.h"
#include "FIBU_F.h"
#include "FIBU_F_check.h"
#include "FIBU_U.h"
#include "FileWhole.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

namespace {

// Every box the copy shows is kept and answered Cancel.
QStringList& shown()
{
    static QStringList b;
    return b;
}

void startCopy(int mdt)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = mdt;
    rt::setDialogHandler([](const rt::DialogRequest& r) {
        shown() << r.text;
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    });
}

rt::test::HelperContext* heldCtx = nullptr;

// Holds the copy once: READY, then one line from the test, answered "going".
void holdOnce(const QString&)
{
    if (!heldCtx) return;
    rt::test::HelperContext& ctx = *heldCtx;
    heldCtx = nullptr;
    ctx.ready();
    QString line;
    ctx.readLine(line);
    ctx.reply("going");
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

// month-read-held MDT YEAR PER: opens a month journal as the readers that take no lock
// do, and stops right after its first read of the file: READY comes from there. The
// first line lets it go on (answered "going"); every further line is answered with the
// entry count it then read and the boxes shown, joined by "|".
ZEPH_HELPER("month-read-held", monthReadHeld)
{
    const int mdt = ctx.args.value(0).toInt(), year = ctx.args.value(1).toInt(), per = ctx.args.value(2).toInt();
    startCopy(mdt);
    heldCtx = &ctx;
    FIBU_F::check::OnMonthRead = holdOnce;
    FIBU_F::JrnFile("ot", mdt, year, per, 0);
    FIBU_F::check::OnMonthRead = nullptr;
    FIBU_F::JrnFile("get", mdt, year, per, 0);
    const int count = FIBU_F::JrnHead.Anz;
    FIBU_F::JrnFile("ct", mdt, year, per, 0);
    if (heldCtx) return 3;   // never read the month
    QString line;
    while (ctx.readLine(line)) ctx.reply((QStringList(QString::number(count)) << shown()).join('|'));
    return 0;
}

// month-poster MDT FIRST LAST FROM COUNT [nolinks]: after READY waits for "go" (answered
// "started"), then posts COUNT entries of key 1 to key 3 into each year FIRST..LAST
// without the Fibu lock, entry i of the year into month i % 12 + 1, the amounts FROM
// and up, one more each entry. The next line is answered with the entries posted and
// the boxes shown, joined by "|". With "nolinks" files are made as on a file system
// without links.
ZEPH_HELPER("month-poster", monthPoster)
{
    const int mdt = ctx.args.value(0).toInt(), first = ctx.args.value(1).toInt(), last = ctx.args.value(2).toInt();
    const int from = ctx.args.value(3).toInt(), count = ctx.args.value(4).toInt();
    QV_STD::MakeWithoutLinks = ctx.args.value(5) == "nolinks";
    startCopy(mdt);
    ctx.ready();
    QString line;
    if (!ctx.readLine(line)) return 3;
    ctx.reply("started");
    int posted = 0, amount = from;
    for (int year = first; year <= last; ++year) {
        for (int i = 0; i < count; ++i) {
            FIBU_F::Jrn = FIBU_F::JrnRecord();
            FIBU_F::Jrn.Datum = rt::PackedDate(year, i % 12 + 1, 3);
            FIBU_F::Jrn.Text = QStringLiteral("Andere Kopie");
            FIBU_F::Jrn.Betrag = amount++;
            FIBU_F::Jrn.Per = 1;
            FIBU_F::Jrn.An = 3;
            if (FIBU_U::JrnPostRec(mdt) == 1) ++posted;
        }
    }
    while (ctx.readLine(line)) ctx.reply((QStringList(QString::number(posted)) << shown()).join('|'));
    return 0;
}

// knn-load-held MDT KEY: loads the identifier list KEY of a client company that has no
// copy of its own yet, which makes that copy from the standard, and stops with the copy
// written beside its name, before it is put in place: READY comes from there. The
// first line lets it go on (answered "going"); every further line is answered with the
// load's result and the count of identifiers it holds, joined by "|".
ZEPH_HELPER("knn-load-held", knnLoadHeld)
{
    startCopy(ctx.args.value(0).toInt());
    heldCtx = &ctx;
    QV_STD::OnMakeWritten = holdOnce;
    const int loaded = FBKNN_F::KnnFile("load", ctx.args.value(1));
    QV_STD::OnMakeWritten = nullptr;
    if (heldCtx) return 3;   // made nothing
    const QString said = QString::number(loaded) + "|" + QString::number(FBKNN_F::KnnHead.Anz);
    QString line;
    while (ctx.readLine(line)) ctx.reply(said);
    return 0;
}
