// Speed of the payment-dates list: a full list of 999 positions loaded, evaluated
// (every position's payee address read for its direct-debit option) and saved, beside
// a floor that reads and writes the same 999 records and reads the same addresses raw.
#include "BenchSupport.h"
#include "FloorReporter.h"

#include "ADR_F.h"
#include "Dialogs.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "TRMZAHL_F.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int Mdt = 1;

struct Fixture {
    QTemporaryDir tmp;
    QString dat, stm, val;
    int count = 0;

    explicit Fixture(int positions)
    {
        bench::useDataDir(tmp, Mdt);
        ADR_F::AdrHead = ADR_F::AdrHeadRecord();
        ADR_F::AdrHead.Grp = "KRD";
        // One supplier per position, every third collecting by direct debit.
        for (int i = 1; i <= positions; ++i) {
            int firstUnsorted = 0;
            const int n = ADR_F::AdrNewRec(1, firstUnsorted, 0);
            ADR_F::AdrFile("get", n);
            ADR_F::Adr.Code = QStringLiteral("K%1").arg(i);
            ADR_F::AdrVal.Flags = i % 3 == 0 ? 1 : 0;
            ADR_F::AdrFile("put", n);
        }
        ADR_F::AdrFile("close");
        TRMZAHL_F::Trm = TRMZAHL_F::TrmList();
        for (int i = 1; i <= positions; ++i) {
            auto& p = TRMZAHL_F::Trm.Pos[i];
            p.Termin = rt::PackedDate(126, 1 + i % 12, 1 + i % 28);
            p.KredNr = QStringLiteral("K%1").arg(i);
            p.KredIdx = qint16(i);
            p.Text1 = QStringLiteral("Rechnung %1").arg(i);
            p.Betrag = 10.0 + i;
        }
        TRMZAHL_F::Trm.PosAnz = positions;
        TRMZAHL_F::TrmFile("save", Mdt);
        TRMZAHL_F::Prm.StichDatum = rt::PackedDate(126, 6, 15);
        TRMZAHL_F::Prm.Vorlauf = 10;
        dat = QV_STD::FileNative(TRMZAHL_F::TrmPath(Mdt, ".DAT"));
        stm = QV_STD::FileNative(ADR_F::AdrDataDir() + "KRDSTM.qvd");
        val = QV_STD::FileNative(ADR_F::AdrDataDir() + "KRDVAL.qvd");
        count = positions;
    }
};

void BM_TrmList(benchmark::State& state)
{
    Fixture f(int(state.range(0)));
    for (auto _ : state) {
        if (TRMZAHL_F::TrmFile("load", Mdt) != 1) state.SkipWithError("not loaded");
        TRMZAHL_F::DueMark();
        TRMZAHL_F::TrmFile("save", Mdt);
        benchmark::DoNotOptimize(TRMZAHL_F::Trm.SumMarkiert);
    }
    state.SetItemsProcessed(state.iterations() * f.count);
}

// The same bytes: the list read whole, each position's master and value record read
// at its offset, the list written whole.
void BM_TrmListFloor(benchmark::State& state)
{
    Fixture f(int(state.range(0)));
    std::vector<char> rec(1024);
    for (auto _ : state) {
        QFile d(f.dat), s(f.stm), v(f.val);
        if (!d.open(QIODevice::ReadWrite) || !s.open(QIODevice::ReadOnly) || !v.open(QIODevice::ReadOnly))
            state.SkipWithError("no files");
        QByteArray list = d.readAll();
        for (int i = 1; i <= f.count; ++i) {
            s.seek(qint64(i) * 256);
            s.read(rec.data(), 256);
            v.seek(qint64(i) * 1024);
            v.read(rec.data(), 1024);
        }
        d.seek(0);
        d.write(list);
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * f.count);
}

} // namespace

BENCHMARK(BM_TrmList)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrmListFloor)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);

BENCH_MAIN_WITH_FLOORS()
