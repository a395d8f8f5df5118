// Speed of the receivables list: the rows of an evaluation of N open items formatted
// into their columns and printed line by line into the document engine, as
// ADRFRD::PrintOfpListe does (N = 10,000 and 20,000). Beside it its floor: the same
// 92-character lines written as plain text. Rows per second.
#include "ADRFRD_lists.h"
#include "BenchSupport.h"
#include "FloorReporter.h"
#include "QVPRNDOCU.h"
#include "QV_PRN.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Test data for both benchmarks, built before their timed loops. Rows occupy 1..n and slot 0 stays
// blank, hence the n + 1 elements. The OfpLst entries keep their default values; only the grid
// carries texts. Row 2001 gets the receipt R-2001 but the code K1 again, since the codes repeat
// after 2000 rows.
struct Evaluation {
    FrdData d;
    std::vector<ADRFRD_F::OfpGridRow> grid;
    explicit Evaluation(int n)
    {
        d.AdrTyp = "DBT";
        d.OfpLst.resize(size_t(n) + 1);
        d.OfpAnzahl = n;
        grid.resize(size_t(n) + 1);
        for (int r = 1; r <= n; ++r)
            grid[size_t(r)] = {QString(), QStringLiteral("R-%1").arg(r), "01.03.26",
                               QStringLiteral("Kunde %1 * Rechnung %1").arg(r), QStringLiteral("K%1").arg(r % 2000),
                               "1.234,50", " ", " "};
    }
};

// Built once during static initialisation, before main creates the QApplication, so OfpColSpec
// must not depend on one.
const QString Spec = ADRFRD_F::OfpColSpec(36);

void BM_OfpListe(benchmark::State& state)
{
    QTemporaryDir tmp;
    bench::useDataDir(tmp, 1);
    const Evaluation e(int(state.range(0)));
    for (auto _ : state) {
        QV_PRN::PrnBegin(0, QString(), false, false);
        // Declared inside the loop so that every pass hands OfpListRows a total of 0.
        double total = 0;
        for (const QStringList& row : ADRFRD_F::OfpListRows(e.d, 1, e.grid, total)) {
            QV_PRN::PrnText(3, QString(), 0);
            for (const QString& cell : ADRFRD_F::ListCells(Spec, row)) QV_PRN::PrnText(0, cell + " ", 0, QV_PRN::Text::Literal);
            QV_PRN::PrnText(0, QString(), 1);
        }
        QV_PRN::BufToDocu();
        QVPRNDOCU::instance().DocuCVQV(true);
    }
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)), benchmark::Counter::kIsRate);
}

void BM_OfpListeFloor(benchmark::State& state)
{
    QTemporaryDir tmp;
    const Evaluation e(int(state.range(0)));
    for (auto _ : state) {
        // Truncated on each pass and closed by its destructor at the end of the pass, so writing
        // out the buffer counts in the time.
        QFile f(tmp.filePath("liste.txt"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // 3 + 1 + 88 characters make 92 before the line end; leftJustified pads but does not cut,
        // so row 10000 gives 94.
        for (int r = 1; r <= e.d.OfpAnzahl; ++r)
            f.write((QString::number(r).leftJustified(3) + " " + e.grid[size_t(r)][1].leftJustified(88) + "\r\n").toLatin1());
    }
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_OfpListe)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OfpListeFloor)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin on construction; a value
    // already set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the options it knows from argv, so a leftover argument ends the run
    // with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
