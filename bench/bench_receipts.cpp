// Speed of the whole-book procedures of the receipt books: the carry-forward of the
// group turnovers and the reorganisation, over a year of 10,000 receipts and 10,000
// payments of 2,000 tenants. Reported as records (receipts + payments, respectively
// receipts) per second. Then the receipt and payment lists: the payment list printed
// and both lists paged through page by page, at two sizes, each beside its floor (the
// same records read and the same lines formatted into a string).
#include "BenchSupport.h"
#include "FloorReporter.h"
#include "Globals.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QV_PRN.h"
#include "RbLists.h"
#include "dlgAdrReList.h"
#include "dlgAdrZaList.h"
#include "ADR_F.h"
#include "Dialogs.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_U.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Mdt = 1;
constexpr int Year = 125;
constexpr int Addresses = 2000;
constexpr int Receipts = 10000;
constexpr int Payments = 10000;
const QString Group = QStringLiteral("MTR");

QString native(const QString& kind)
{
    return QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year) + RBX_F::BookFileName(kind, Group, Mdt, Year));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::fprintf(stderr, "not written: %s\n", qPrintable(path));
}

// Receipt book: every tenth receipt empty when withEmpty (for the reorganisation).
void writeBooks(bool withEmpty)
{
    RBX_F::RbHeadRecord rh;
    rh.Gruppe = Group;
    rh.Jahr = Year;
    rh.AnzDat = Receipts;
    rh.AnzSatz = Receipts;
    QByteArray rb = rt::encodeRecord(rh);
    for (int i = 1; i <= Receipts; ++i) {
        RBX_F::RbRecord r;
        if (!(withEmpty && i % 10 == 0)) {
            r.BelNr = QString::number(i);
            r.Netto = 100.0;
            r.USt = 19.0;
            r.Brutto = 119.0;
            r.GrpBtg[1] = 60.0;
            r.GrpBtg[2] = 40.0;
        }
        r.BelDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
        r.AdrIdx = qint16(1 + i % Addresses);
        rb += rt::encodeRecord(r);
    }
    writeFile(native("RB"), rb);

    RBX_F::ZbHeadRecord zh;
    zh.Gruppe = Group;
    zh.AnzDat = Payments;
    QByteArray zb = rt::encodeRecord(zh);
    for (int i = 1; i <= Payments; ++i) {
        RBX_F::ZbRecord z;
        z.BelIdx = qint16(i);
        z.BelNr = QString::number(i);
        z.BelDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
        z.ZahlDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
        z.Betrag = 59.5;
        z.AdrIdx = qint16(1 + i % Addresses);
        zb += rt::encodeRecord(z);
    }
    writeFile(native("ZB"), zb);
}

struct DataDir {
    QTemporaryDir tmp;
    DataDir()
    {
        bench::useDataDir(tmp, Mdt);
        QDir().mkpath(QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year)));
        ADR_F::AdrHead.Grp = Group;
        int fu = 0;
        for (int i = 0; i < Addresses; ++i) ADR_F::AdrNewRec(Mdt, fu, 0);
        ADR_F::AdrReset();
    }
};

DataDir& data()
{
    static DataDir d;
    return d;
}

void BM_CarryGroupSums(benchmark::State& state)
{
    data();
    writeBooks(false);
    for (auto _ : state) RBX_F::RbCarryGroupSums(Group, Mdt, Year + 1, 0);
    const double records = double(Receipts + Payments);
    state.SetItemsProcessed(state.iterations() * (Receipts + Payments));
    state.counters["records/s"] = benchmark::Counter(double(state.iterations()) * records, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CarryGroupSums)->Unit(benchmark::kMillisecond);

void BM_Reorg(benchmark::State& state)
{
    data();
    for (auto _ : state) {
        state.PauseTiming();
        writeBooks(true);
        ADR_F::AdrHead.Grp = Group;
        RBX_F::RbHead.Gruppe = Group;
        state.ResumeTiming();
        if (RBX_U::RbReorg(Mdt, Year) != 1) state.SkipWithError("reorganisation skipped");
    }
    state.SetItemsProcessed(state.iterations() * Receipts);
    state.counters["records/s"] = benchmark::Counter(double(state.iterations()) * Receipts, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Reorg)->Unit(benchmark::kMillisecond);

// The receipt book window's run at every activation: the reorganisation and the relink
// of the payments over a book with nothing to drop (and nothing to write), beside its
// floor: one read of both books and one write of the receipt book.
void BM_ActivationRun(benchmark::State& state)
{
    data();
    writeBooks(false);
    ADR_F::AdrHead.Grp = Group;
    RBX_F::RbHead.Gruppe = Group;
    // The first run brings the paid bits and counts in line; the timed ones find the
    // book in order.
    RBX_U::RbReorg(Mdt, Year);
    auto book = [] {
        QFile f(native("RB"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray before = book();
    for (auto _ : state) {
        int relinked = 0;
        if (RBX_U::RbReorg(Mdt, Year, &relinked) != 1) state.SkipWithError("reorganisation skipped");
        benchmark::DoNotOptimize(relinked + RBX_U::ZbRelink(Mdt, Year));
    }
    if (book() != before) state.SkipWithError("a book in order was changed");
    state.counters["records/s"] =
        benchmark::Counter(double(state.iterations()) * (Receipts + Payments), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ActivationRun)->Unit(benchmark::kMillisecond);

void BM_ActivationRunFloor(benchmark::State& state)
{
    data();
    writeBooks(false);
    for (auto _ : state) {
        QFile r(native("RB")), z(native("ZB"));
        r.open(QIODevice::ReadWrite);
        z.open(QIODevice::ReadOnly);
        const QByteArray rb = r.readAll(), zb = z.readAll();
        r.seek(0);
        r.write(rb);
        benchmark::DoNotOptimize(zb.size());
    }
    state.counters["records/s"] =
        benchmark::Counter(double(state.iterations()) * (Receipts + Payments), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ActivationRunFloor)->Unit(benchmark::kMillisecond);

// ---- The lists -----------------------------------------------------------------------------

// The first n receipts and payments in the hand-over arrays, as the receipt book lists them.
void listFirst(int n)
{
    data();
    writeBooks(false);
    ADR_F::AdrHead.Grp = Group;
    RBX_F::RbHead.Gruppe = Group;
    RBX_F::ZbHead.Gruppe = Group;
    RBX_U::RbJahr = Year;
    RBX_F::RbGrpTab1[0] = n;
    RBX_F::RbGrpTab2[0] = n;
    for (int i = 1; i <= n; ++i) {
        RBX_F::RbGrpTab1[std::size_t(i)] = i;
        RBX_F::RbGrpTab2[std::size_t(i)] = i;
        RBX_F::RbGrpTab3[std::size_t(i)] = 1;
    }
}

// The floor: both books read whole with a plain file read, the records decoded.
struct Plain {
    std::vector<RBX_F::RbRecord> rb;
    std::vector<RBX_F::ZbRecord> zb;
};
Plain readPlain(int n)
{
    Plain p;
    QFile r(native("RB")), z(native("ZB"));
    r.open(QIODevice::ReadOnly);
    z.open(QIODevice::ReadOnly);
    const QByteArray rb = r.readAll(), zb = z.readAll();
    constexpr int rl = rt::recordSize<RBX_F::RbRecord>(), zl = rt::recordSize<RBX_F::ZbRecord>();
    for (int i = 1; i <= n; ++i) {
        p.zb.push_back(rt::decodeRecord<RBX_F::ZbRecord>(zb.mid(qint64(i) * 256, zl)));
        p.rb.push_back(rt::decodeRecord<RBX_F::RbRecord>(rb.mid(qint64(i) * 384, rl)));
    }
    return p;
}

QString amount(double v) { return QV_STD::AmtFormat(0, 0, v); }

void BM_PaymentListPrint(benchmark::State& state)
{
    const int n = int(state.range(0));
    listFirst(n);
    QV_Sys::PrnStdFlag = false;
    QV_PRN::PrnAbortReq = 0;
    dlgAdrZaList list;
    list.BereichTxt = QStringLiteral("2025");
    for (auto _ : state) {
        if (list.PrintListe() != 0) state.SkipWithError("print stopped");
        QVPRNDOCU::instance().DocuClear();
    }
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaymentListPrint)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);

void BM_PaymentListPrintFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    listFirst(n);
    const RbLists::PrintLayout l = RbLists::PaymentPrintLayout(Group);
    for (auto _ : state) {
        const Plain p = readPlain(n);
        QString out;
        for (int i = 0; i < n; ++i) {
            const RBX_F::RbRecord& r = p.rb[std::size_t(p.zb[std::size_t(i)].BelIdx - 1)];
            const RBX_F::ZbRecord& z = p.zb[std::size_t(i)];
            out += RbLists::PrintLine(l, {QString::number(i + 1), r.BelNr.str(), QV_STD::PackedToText(r.BelDatum),
                                          r.Name.str(), r.AdrCode.str(), amount(r.Brutto), amount(z.Betrag), QString(),
                                          QString(), QV_STD::PackedToText(z.ZahlDatum), z.ZahlKonto.str()});
            out += QStringLiteral("\r\n");
        }
        benchmark::DoNotOptimize(out);
    }
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaymentListPrintFloor)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);

// Pages down from the first entry to the last, one page step at a time.
template <class List>
int pageThrough(List& list)
{
    int pages = 0;
    list.vscListe->setValue(1);
    while (list.vscListe->value() < list.vscListe->maximum()) {
        list.vscListe->setValue(list.vscListe->value() + list.vscListe->pageStep());
        ++pages;
    }
    return pages;
}

void BM_ListPaging(benchmark::State& state)
{
    const int n = int(state.range(0));
    listFirst(n);
    dlgAdrReList receipts;
    dlgAdrZaList payments;
    receipts.show();
    payments.show();
    int pages = 0;
    for (auto _ : state) pages = pageThrough(receipts) + pageThrough(payments);
    state.counters["pages"] = pages;
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * 2 * n, benchmark::Counter::kIsRate);
    receipts.reject();
    payments.reject();
}
BENCHMARK(BM_ListPaging)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);

void BM_ListPagingFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    listFirst(n);
    for (auto _ : state) {
        const Plain p = readPlain(n);
        QString out;
        for (int i = 0; i < n; ++i) {
            const RBX_F::RbRecord& r = p.rb[std::size_t(i)];
            out += r.BelNr.str() + QV_STD::PackedToText(r.BelDatum) + r.Name.str() + r.AdrCode.str() + r.UmsCode.str()
                + amount(r.Brutto) + r.ProvCode.str() + RBX_U::RbStatusText(r.Status) + QString::number(i + 1);
            const RBX_F::ZbRecord& z = p.zb[std::size_t(i)];
            out += z.BelNr.str() + QV_STD::PackedToText(z.BelDatum) + p.rb[std::size_t(z.BelIdx - 1)].Name.str()
                + z.AdrCode.str() + amount(p.rb[std::size_t(z.BelIdx - 1)].Brutto) + amount(z.Betrag)
                + QV_STD::PackedToText(z.ZahlDatum) + z.ZahlKonto.str() + QString::number(i + 1)
                + QString::number(z.BelIdx);
        }
        benchmark::DoNotOptimize(out);
    }
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * 2 * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ListPagingFloor)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
