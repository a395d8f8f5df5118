// Speed of the product catalogue's list: paging row by row through 10,000 products, each
// step moving the page by one row and reading one product, as rows per second.
#include "Dialogs.h"
#include "Globals.h"
#include "IDX_F.h"
#include "LGR_F.h"
#include "LgrCatalog.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Builds the selection the benchmark pages through: n new positions in a temporary data directory,
// listed by walking the LGRSTM index. The object must outlive every Page that reads it, because
// both the directory and the global selection belong to its lifetime.
struct Catalogue {
    QTemporaryDir tmp;
    int n = 0;
    explicit Catalogue(int count) : n(count)
    {
        rt::setProgramDir(tmp.path());
        QV_Sys::DataPath = rt::storedDir(tmp.path());
        MDT_F::MdtNr = 1;
        MDT_F::Mdt = MDT_F::MdtRecord();
        Heute = "14.12.2026";
        // Nobody can answer a dialog here, so each one is logged to stderr and cancelled.
        rt::setDialogHandler([](const rt::DialogRequest& r) {
            std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(r.text));
            return rt::DialogReply{rt::Answer::Cancel, {}, {}};
        });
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
        // The selection the catalogue's caller hands over: every position of order 0.
        LGR_F::LgrSel.assign(std::size_t(n + 1), 0);
        LGR_F::LgrSelRec.assign(std::size_t(n + 1), 0);
        // Slot 0 of both arrays holds the count, so entries run from 1 to n and the arrays need n
        // + 1 slots.
        LGR_F::LgrSel[0] = LGR_F::LgrSelRec[0] = n;
        for (int k = 1; k <= n; ++k) {
            int v = 0;
            IDX_F::IdxRec("get", k, 0, v);
            // The two arrays run in parallel: for k = 3, LgrSel[3] is -3 and LgrSelRec[3] is the
            // record number the index gave for place 3.
            LGR_F::LgrSel[std::size_t(k)] = -k;
            LGR_F::LgrSelRec[std::size_t(k)] = v;
        }
        IDX_F::IdxFile("ct", QString("LGRSTM"));
    }
    // Members are destroyed after this body, so the files are let go before tmp removes their
    // directory.
    ~Catalogue()
    {
        LGR_F::LgrReset();
        IDX_F::IdxFile("close", QString());
    }
};

void BM_CataloguePageRowByRow(benchmark::State& state)
{
    const int n = int(state.range(0));
    Catalogue c(n);
    // The catalogue holds the files open while it shows.
    LGR_F::LgrFile("ot");
    IDX_F::IdxFile("ot", QString("LGRSTM"));
    long long rows = 0;
    for (auto _ : state) {
        LgrCatalog::Page page;
        page.setup(20, 0);
        page.open(1);
        for (int p = 2; p <= n; ++p) page.scrollTo(p);
        rows += n;
        // The sum comes to n: 19 reads expected for the first page and one for each later row.
        // With 10,000 rows that is 19 + 9,981, so a step that reloaded the page would push the
        // count over. It is checked once per pass, not after each step.
        if (page.reads() != 19 + (n - 19)) state.SkipWithError("a step read more than one row");
    }
    IDX_F::IdxFile("ct", QString("LGRSTM"));
    LGR_F::LgrFile("ct");
    state.counters["rows_per_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(rows);
}

} // namespace

BENCHMARK(BM_CataloguePageRowByRow)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
