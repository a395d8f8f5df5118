// Speed of the product files: creating products with their index entries and movement
// records, and the prefix search in the product index, as products per second.
#include "BenchSupport.h"
#include "Dialogs.h"
#include "Globals.h"
#include "IDX_F.h"
#include "LGR_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <random>

namespace {

struct DataDir {
    QTemporaryDir tmp;
    DataDir()
    {
        bench::useDataDir(tmp, 1);
        MDT_F::Mdt = MDT_F::MdtRecord();
        Heute = "14.12.2026";
    }
    ~DataDir()
    {
        LGR_F::LgrReset();
        IDX_F::IdxFile("close", QString());
    }
};

// n new products in a fresh folder, with the files, the index and the movement file
// held open as a run of the import holds them.
std::unique_ptr<DataDir> createProducts(int n)
{
    auto d = std::make_unique<DataDir>();
    LGR_F::LgrFile("open");
    IDX_F::IdxFile("ot", QString("LGRSTM"));
    LGR_F::LgrFile("get", 0);
    LGR_F::SldFile("ot", LGR_F::LgrHead.Jahr);
    LGR_F::LgrFile("lock", 0);
    for (int i = 0; i < n; ++i) {
        int pos = 0;
        LGR_F::LgrNewRec(1, pos, 0);
    }
    LGR_F::LgrFile("unlock");
    LGR_F::SldFile("ct", LGR_F::LgrHead.Jahr);
    IDX_F::IdxFile("ct", QString("LGRSTM"));
    return d;
}

void BM_ProductCreate(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        auto d = createProducts(n);
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Searches of random code prefixes in sort order 0, whose codes ascend with the records.
void BM_ProductPrefixSearch(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto d = createProducts(n);
    LGR_F::LgrFile("ot");
    IDX_F::IdxFile("ot", QString("LGRSTM"));
    std::mt19937 rng(7);
    int misses = 0;
    for (auto _ : state) {
        QString key = "001" + QString::number(1 + int(rng() % n)).rightJustified(5, QChar('0')).left(4);
        int pos = 0, first = 0, last = 0;
        misses += LGR_F::LgrIdxSearch(key, 0, pos, first, last, n);
    }
    IDX_F::IdxFile("ct", QString("LGRSTM"));
    LGR_F::LgrFile("ct");
    if (misses != 0) state.SkipWithError("a prefix of an existing code was not found");
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_ProductCreate)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProductPrefixSearch)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
