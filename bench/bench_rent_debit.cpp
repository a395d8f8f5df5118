// Speed of the monthly rent debit run under the simple rent bookkeeping: an object of
// 100 or 300 units with two tenants each (half a month each), every run booking one
// receipt per tenant into the receipt book and the tenant's clearing account. Beside it
// the floor: the same receipt records appended raw to a file. Reported as receipts per
// second.
#include "ADR_F.h"
#include "BenchSupport.h"
#include "FloorReporter.h"
#include "Globals.h"
#include "OBJ_F.h"
#include "RBX_F.h"
#include "SLL_U.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

constexpr int Mdt = 1;
constexpr int Year = 124;   // April 2024, 30 days
constexpr int Month = 4;

// A data directory with an object of units units and two tenants per unit.
struct Object {
    QTemporaryDir tmp;
    int units = 0;
    explicit Object(int count) : units(count)
    {
        bench::useDataDir(tmp, Mdt);
        Heute = QStringLiteral("01.04.2024");
        MDT_F::Mdt = MDT_F::MdtRecord();
        MDT_F::Mdt.ParmBits = 1;   // simple rent bookkeeping: no journal entries
        ADR_F::AdrHead.Grp = QStringLiteral("MTR");
        ADR_F::AdrFile("open");
        std::vector<int> tenants;
        int fu = 0;
        for (int i = 0; i < 2 * units; ++i) {
            const int n = ADR_F::AdrNewRec(Mdt, fu, 0);
            ADR_F::Adr.Name = QStringLiteral("Mieter %1").arg(n);
            ADR_F::AdrFile("put", n);
            ADR_F::AdrHvx = {};
            ADR_F::AdrHvx.HvxFlags = 1;
            ADR_F::AdrHvx.HvxBetrag[3] = 500;   // basic rent
            ADR_F::AdrHvx.HvxBetrag[4] = 60;    // heating
            ADR_F::AdrHvx.HvxBetrag[7] = 90;    // operating costs
            ADR_F::AdrHvx.HvxBetrag[2] = 650;
            ADR_F::HvxFile("put", n);
            tenants.push_back(n);
        }
        ADR_F::AdrReset();
        OBJ_F::ObjFile("open", Mdt);
        OBJ_F::ObjFile("get", Mdt, 0);
        OBJ_F::ObjHead.Anzahl = qint16(units);
        OBJ_F::ObjFile("put", Mdt, 0);
        for (int u = 1; u <= units; ++u) {
            OBJ_F::ObjFile("init", Mdt);
            OBJ_F::ObjUnit.MtrNr[0] = qint16(tenants[std::size_t(2 * u - 2)]);
            OBJ_F::ObjUnit.MtrBis[0] = rt::PackedDate(Year, Month, 15);
            OBJ_F::ObjUnit.MtrNr[1] = qint16(tenants[std::size_t(2 * u - 1)]);
            OBJ_F::ObjUnit.MtrVon[1] = rt::PackedDate(Year, Month, 16);
            OBJ_F::ObjFile("put", Mdt, u);
        }
        OBJ_F::ObjReset();
    }
    // The receipt book and the clearing accounts of the year, removed before each run.
    void clearBooks() const
    {
        RBX_F::RbHead.Gruppe = QStringLiteral("MTR");
        RBX_F::RbFile("kill", Mdt, Year, 0);
        ADR_F::AdrHead.Grp = QStringLiteral("MTR");
        ADR_F::VrrFile("close", Year);
        ADR_F::VrrFile("clear", Year);
        ADR_F::AdrReset();
    }
};

Object& object(int units)
{
    static std::map<int, std::unique_ptr<Object>> made;
    auto& o = made[units];
    if (!o) o = std::make_unique<Object>(units);
    else bench::useDataDir(o->tmp, Mdt);
    MDT_F::Mdt.ParmBits = 1;
    return *o;
}

void BM_RentDebit(benchmark::State& state)
{
    Object& o = object(int(state.range(0)));
    int receipts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        o.clearBooks();
        state.ResumeTiming();
        SLL_U::MieteSoll(Mdt, Month, Year);
        state.PauseTiming();
        RBX_F::RbHead.Gruppe = QStringLiteral("MTR");
        RBX_F::RbFile("get", Mdt, Year, 0);
        receipts = RBX_F::RbHead.AnzDat;
        RBX_F::RbFile("close", Mdt, Year, 0);
        state.ResumeTiming();
    }
    if (receipts != 2 * o.units) state.SkipWithError("not every tenant got a receipt");
    state.counters["receipts/s"] = benchmark::Counter(double(state.iterations()) * receipts, benchmark::Counter::kIsRate);
}

// The same number of receipt records appended raw, one write each, after the header.
void BM_RentDebitFloor(benchmark::State& state)
{
    Object& o = object(int(state.range(0)));
    const QString path = o.tmp.filePath(QStringLiteral("floor.rb"));
    RBX_F::RbRecord r;
    r.BelNr = QStringLiteral("M2404001A");
    r.Brutto = 325;
    const QByteArray head = rt::encodeRecord(RBX_F::RbHeadRecord());
    const QByteArray rec = rt::encodeRecord(r);
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state.SkipWithError("no floor file");
            return;
        }
        f.write(head);
        for (int i = 0; i < 2 * o.units; ++i) {
            f.write(rec);
            f.flush();
        }
        f.close();
    }
    state.counters["receipts/s"] =
        benchmark::Counter(double(state.iterations()) * 2 * o.units, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_RentDebit)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RentDebitFloor)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    bench::FloorReporter reporter;
    ::benchmark::RunSpecifiedBenchmarks(&reporter);
    ::benchmark::Shutdown();
    return 0;
}
