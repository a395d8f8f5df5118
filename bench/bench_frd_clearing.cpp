// Speed of the receivables' clearing records: 999 orders (a full collector) written
// through ADRFRD_F::ClgSatz, each taking the collector lock, appending its 316-byte
// record and counting it in the header. Beside it its floor: the same 999 records
// appended to a file by a plain writer. Orders per second.
#include "ADRFRD_slips.h"
#include "BenchSupport.h"
#include "Codec.h"
#include "FloorReporter.h"
#include "Globals.h"
#include "ZVX_U.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

ADRFRD_F::SlipFields fields(int i)
{
    ADRFRD_F::SlipFields f;
    f.AbsDaten = {"Sparkasse Muster", "12345 Musterstadt", "20050000", "4711", "Sparkasse Muster"};
    f.EmpDaten = {QStringLiteral("Kunde %1").arg(i), "12345 Musterstadt", "30060000", QString::number(100000 + i),
                  "Postbank"};
    f.ZweckText = {QStringLiteral("R-%1 K%1").arg(i), "vom 01.03.26"};
    f.AdrNr = i;
    f.Betrag = 10 + i;
    return f;
}

void BM_ClgSatz(benchmark::State& state)
{
    QTemporaryDir tmp;
    bench::useDataDir(tmp, 1);
    Heute = QStringLiteral("15.05.2026");
    int last = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ZVX_U::ZvxKill();
        state.ResumeTiming();
        for (int i = 1; i <= ZVX_U::ZvxMax; ++i) last = ADRFRD_F::ClgSatz("L", 1, fields(i));
    }
    if (last != 0) state.SkipWithError("an order was refused");
    state.counters["orders/s"] = benchmark::Counter(double(state.iterations()) * ZVX_U::ZvxMax, benchmark::Counter::kIsRate);
}

void BM_ClgSatzFloor(benchmark::State& state)
{
    QTemporaryDir tmp;
    const QByteArray record = rt::encodeRecord(ZVX_U::ZvxRecord());
    for (auto _ : state) {
        QFile f(tmp.filePath("ZVX.qvd"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QByteArray(316, ' '));
        for (int i = 1; i <= ZVX_U::ZvxMax; ++i) {
            f.write(record);
            f.flush();
        }
    }
    state.counters["orders/s"] = benchmark::Counter(double(state.iterations()) * ZVX_U::ZvxMax, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ClgSatz)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClgSatzFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
