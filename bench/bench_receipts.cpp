// Speed of the whole-book procedures of the receipt books: the carry-forward of the
// group turnovers and the reorganisation, over a year of 10,000 receipts and 10,000
// payments of 2,000 tenants. Reported as records (receipts + payments, respectively
// receipts) per second.
#include "BenchSupport.h"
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

#include <QDir>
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

} // namespace

BENCHMARK_MAIN();
