// Helper-process commands of the tests of month journals that readers and writers of
// several copies meet in: a reader held as it lets a month go, a writer held before it
// writes a month it found missing or as it makes it, and readers that walk the year
// again and again.
#include "ADRKTO_list.h"
#include "FBABRBTR_data.h"
#include "FBKONTO_sheet.h"
#include "FIBU_F.h"
#include "FIBU_F_check.h"
#include "FIBU_U.h"
#include "FIBU_U_export.h"
#include "FileWhole.h"
#include "Globals.h"
#include "Ktb.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

// Every box the copy shows is kept and answered Cancel.
QStringList& boxes()
{
    static QStringList b;
    return b;
}

void start(int mdt)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = mdt;
    rt::setDialogHandler([](const rt::DialogRequest& r) {
        boxes() << r.text;
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    });
}

// Holds the copy: READY, then one line from the test, answered "going".
void hold(rt::test::HelperContext& ctx)
{
    ctx.ready();
    QString line;
    ctx.readLine(line);
    ctx.reply("going");
}

// Builds the account sheet of the bank (key 1) over the year and lets its journals go.
void bankSheet(KtbSheet& s, int year)
{
    Ktb = KtbRecord();
    Ktb.KtbJahr = qint16(year);
    Ktb.KtbKonto = 1;
    Ktb.KtbVonMonat = 1;
    Ktb.KtbBisMonat = 12;
    s.MakeKTB();
    s.JournalClose();
}

} // namespace

// month-sheet-held MDT YEAR MONTH: builds the account sheet of the bank (key 1) over the
// year and stops as it lets MONTH's journal go: READY comes from there. The first line
// lets it go on (answered "going"); every further line is answered with the entry count the sheet read for
// MONTH and the boxes shown, joined by "|".
ZEPH_HELPER("month-sheet-held", monthSheetHeld)
{
    const int mdt = ctx.args.value(0).toInt(), year = ctx.args.value(1).toInt(), month = ctx.args.value(2).toInt();
    start(mdt);
    const QString name = FIBU_F::JrnFileName(mdt, year, month);
    bool held = false;
    FIBU_F::OnMonthClosing = [&] {
        if (held || FIBU_F::JrnOpenName() != name) return;
        held = true;
        hold(ctx);
    };
    KtbSheet s;
    bankSheet(s, year);
    FIBU_F::OnMonthClosing = nullptr;
    if (!held) return 3;
    QString line;
    while (ctx.readLine(line)) ctx.reply((QStringList(QString::number(s.MonatAnz[std::size_t(month)])) << boxes()).join('|'));
    return 0;
}

// month-header-held MDT YEAR MONTH AT: writes the empty header of MONTH, which it finds
// missing, without the year's mark, and stops AT "look" (after reading the month, before
// the write) or AT "make" (its header written beside the file, not yet in place): READY
// comes from there. The first line lets it go on (answered "going"); every further line is answered with
// what the header write gave and the boxes shown, joined by "|".
ZEPH_HELPER("month-header-held", monthHeaderHeld)
{
    const int mdt = ctx.args.value(0).toInt(), year = ctx.args.value(1).toInt(), month = ctx.args.value(2).toInt();
    const QString at = ctx.args.value(3);
    start(mdt);
    static rt::test::HelperContext* held = nullptr;
    held = &ctx;
    if (at == "make") QV_STD::OnMakeWritten = [](const QString&) { hold(*held); };
    FIBU_F::JrnFile("open", mdt, year, month, 0);
    if (FIBU_F::JrnFile("get", mdt, year, month, 0) != 0) return 3;   // the month must be missing
    if (at == "look") hold(ctx);
    FIBU_F::JrnFile("init", mdt, year, month, 0);
    const int put = FIBU_F::JrnFile("put", mdt, year, month, 0);
    FIBU_F::JrnFile("close", mdt, year, month, 0);
    QV_STD::OnMakeWritten = nullptr;
    QString line;
    while (ctx.readLine(line)) ctx.reply((QStringList(QString::number(put)) << boxes()).join('|'));
    return 0;
}

// month-readers MDT FIRST LAST: after READY waits for "go" (answered "started"), then reads the books
// again and again as the readers that take no lock do: the account sheet of the bank,
// the tenant 1's person account, the settlement's account sums and the journal export,
// each over the year the file "round-year" in the data folder names, FIRST..LAST (its
// month "round-month" for the export), until the file "readers-stop" is there. The next line is
// answered with the rounds read and the boxes shown, joined by "|"; before the box of a
// damaged file stands the check it failed.
ZEPH_HELPER("month-readers", monthReaders)
{
    const int mdt = ctx.args.value(0).toInt(), first = ctx.args.value(1).toInt(), last = ctx.args.value(2).toInt();
    start(mdt);
    const QDir data(rt::dataDirOverride());
    auto number = [&](const QString& file) { return rt::test::readAll(data.filePath(file)).trimmed().toInt(); };
    // The box of a damaged file names only the file: the check it failed goes beside it.
    FIBU_F::check::OnReport = [](FIBU_F::check::Kind, const QString& path, const QString& reason) {
        boxes() << QStringLiteral("check failed: ") + reason + QStringLiteral(" (") + path + QStringLiteral(")");
    };
    ctx.ready();
    QString line;
    if (!ctx.readLine(line)) return 3;
    ctx.reply("started");
    int rounds = 0;
    while (!QFile::exists(data.filePath("readers-stop"))) {
        const int year = number("round-year");
        if (year < first || year > last) continue;   // not written yet, or being written
        KtbSheet s;
        bankSheet(s, year);

        KtoCalc k;
        k.AdrTyp = QStringLiteral("MTR");
        // A load that did not read tells so in a box, which this reader answers with.
        [[maybe_unused]] const QV_STD::Read account = k.KtoLoad(mdt, year, 1);

        AbrDaten d;
        d.AbrJahr = year;
        d.CalcKtoSummen(mdt, year, 1, 12);

        FIBU_U::FbJahr = year;
        FIBU_U::FbMonat = qBound(1, number("round-month"), 12);
        FIBU_U::ExportQv(data.filePath("export.tsv"));
        ++rounds;
    }
    while (ctx.readLine(line)) ctx.reply((QStringList(QString::number(rounds)) << boxes()).join('|'));
    return 0;
}

// make-whole-held PATH TEXT: makes the file PATH (a stored path) whole with TEXT and
// stops with TEXT written beside it, before it is linked into place: READY comes from
// there. The first line lets it go on (answered "going"); every further line is answered
// with what the make gave: "made", "there" or "failed".
ZEPH_HELPER("make-whole-held", makeWholeHeld)
{
    static rt::test::HelperContext* held = nullptr;
    held = &ctx;
    QV_STD::OnMakeWritten = [](const QString&) { hold(*held); };
    const QV_STD::Made m = QV_STD::FileMakeWhole(ctx.args.value(0), ctx.args.value(1).toLatin1());
    QV_STD::OnMakeWritten = nullptr;
    const char* said = m == QV_STD::Made::Made ? "made" : m == QV_STD::Made::There ? "there" : "failed";
    QString line;
    while (ctx.readLine(line)) ctx.reply(said);
    return 0;
}

// chart-load-held MDT YEAR: loads the chart of a year that has none yet, which makes the
// year's chart from the year before, and stops with that chart written beside its name,
// before it is linked into place: READY comes from there. The first line lets it go on
// (answered "going"); every further line is answered with the booking count of key 1 as
// the load then holds it.
ZEPH_HELPER("chart-load-held", chartLoadHeld)
{
    const int mdt = ctx.args.value(0).toInt(), year = ctx.args.value(1).toInt();
    start(mdt);
    static rt::test::HelperContext* held = nullptr;
    held = &ctx;
    // Held at the chart: the year's rate file, which the load may make first, goes by.
    QV_STD::OnMakeWritten = [](const QString& path) {
        if (!path.endsWith(QStringLiteral("FbParm.qvd"), Qt::CaseInsensitive)) hold(*held);
    };
    const int loaded = FIBU_F::KplFile("load", mdt, year);
    QV_STD::OnMakeWritten = nullptr;
    if (loaded != 1) return 3;
    const int count = FIBU_F::KplAcct(1).AnzBu;
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(count));
    return 0;
}

// rates-load-held MDT YEAR: loads the rates of a year that has no rate file yet, which
// makes the year's file from the year before, and stops with that file written beside its
// name, before it is linked into place: READY comes from there. The first line lets it go
// on (answered "going"); every further line is answered with the load's result and the
// boxes shown, joined by "|".
ZEPH_HELPER("rates-load-held", ratesLoadHeld)
{
    const int mdt = ctx.args.value(0).toInt(), year = ctx.args.value(1).toInt();
    start(mdt);
    static rt::test::HelperContext* held = nullptr;
    held = &ctx;
    QV_STD::OnMakeWritten = [](const QString& path) {
        if (path.endsWith(QStringLiteral("FbParm.qvd"), Qt::CaseInsensitive)) hold(*held);
    };
    const int loaded = QV_FIL::FbParmFile("load", mdt, year);
    QV_STD::OnMakeWritten = nullptr;
    QString line;
    while (ctx.readLine(line)) ctx.reply((QStringList{QString::number(loaded)} + boxes()).join('|'));
    return 0;
}
