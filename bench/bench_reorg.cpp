// Speed of the product index reorganisation: 10,000 products with names in random order
// sorted in two sort modes from the beginning, as products per second.
#include "Dialogs.h"
#include "Globals.h"
#include "IDX_F.h"
#include "LGR_F.h"
#include "LgrReorg.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <random>

namespace {

// Times one index reorganisation over a freshly filled product store. The constructor points the
// global paths at a temporary directory and writes n products there, all before the timed loop
// starts. The benchmark then runs a sort job on those global files, so the object must outlive the
// loop.
struct Products {
    QTemporaryDir tmp;
    explicit Products(int n)
    {
        rt::setProgramDir(tmp.path());
        QV_Sys::DataPath = rt::storedDir(tmp.path());
        MDT_F::MdtNr = 1;
        MDT_F::Mdt = MDT_F::MdtRecord();
        Heute = "14.12.2026";
        rt::setDialogHandler([](const rt::DialogRequest& r) {
            std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(r.text));
            return rt::DialogReply{rt::Answer::Cancel, {}, {}};
        });
        // The fixed seed gives the same names in the same order on every run, which keeps timings
        // comparable.
        std::mt19937 rng(11);
        LGR_F::LgrFile("open");
        IDX_F::IdxFile("ot", QString("LGRSTM"));
        LGR_F::LgrFile("get", 0);
        LGR_F::SldFile("ot", LGR_F::LgrHead.Jahr);
        LGR_F::LgrFile("lock", 0);
        for (int i = 0; i < n; ++i) {
            int pos = 0;
            const int rec = LGR_F::LgrNewRec(1, pos, 0);
            LGR_F::LgrFile("get", rec);
            QString name;
            // A remainder of 0 gives 'A' and 25 gives 'Z', so names are eight capitals in no
            // sorted order.
            for (int k = 0; k < 8; ++k) name += QChar('A' + int(rng() % 26));
            LGR_F::LgrStm.Artikel = name;
            LGR_F::LgrFile("put", rec);
        }
        LGR_F::LgrFile("unlock");
        LGR_F::SldFile("ct", LGR_F::LgrHead.Jahr);
        IDX_F::IdxFile("ct", QString("LGRSTM"));
        LGR_F::LgrFile("feld");
        LGR_F::LgrFile("get", 0);
    }
    ~Products()
    {
        // This body runs before tmp is destroyed, so the files are closed before their directory
        // is removed.
        LGR_F::LgrReset();
        IDX_F::IdxFile("close", QString());
    }
};

void BM_ProductReorganisation(benchmark::State& state)
{
    const int n = int(state.range(0));
    Products p(n);
    for (auto _ : state) {
        LgrReorg::SortJob job;
        if (job.RunMode(2) != 1) state.SkipWithError("the reorganisation did not run");
    }
    // A rate counter is divided by the measured time: 10,000 products in 2 s show as 5,000.
    state.counters["products_per_second"] =
        benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

// A single iteration, because the products are created once per call and a second pass would not
// start from fresh ones.
BENCHMARK(BM_ProductReorganisation)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
