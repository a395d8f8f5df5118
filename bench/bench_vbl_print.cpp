// Speed of the liabilities list print: the list grid of the payables window filled with
// 10,000 and with 20,000 liabilities is printed whole into the document (column layout,
// one line per row, the total, the markup conversion), as the print command does before
// the preview. Reported as rows per second, beside the floor: a minimal writer of the
// same line text, each row's cells padded to their columns into one buffer.
#include "ADRVBL.h"
#include "BenchSupport.h"
#include "FloorReporter.h"
#include "Grid.h"
#include "QVPRNDOCU.h"
#include "QV_PRN.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

constexpr int Mdt = 1;

struct Fixture {
    QTemporaryDir tmp;
    std::unique_ptr<ADRVBL> w;
    int rows = 0;
    Fixture()
    {
        bench::useDataDir(tmp, Mdt);
        MDT_F::Mdt = MDT_F::MdtRecord();
        QV_Sys::PrnPage[1] = 20;
        w = std::make_unique<ADRVBL>();
        w->Stichtag = rt::PackedDate(126, 12, 31).chars();
    }
    // The grid with n liability rows, as an evaluation leaves it.
    void fill(int n)
    {
        if (rows == n) return;
        w->InitGrids(n);
        rt::Grid& g = *w->flxgLst;
        for (int r = 1; r <= n; ++r) {
            g.setText(r, 1, QString::number(r));
            g.setText(r, 2, QStringLiteral("%1.%2.26").arg(1 + r % 28, 2, 10, QChar('0')).arg(1 + r % 12, 2, 10, QChar('0')));
            g.setText(r, 3, QStringLiteral("Lieferant %1 * Rechnung %2").arg(r % 2000).arg(r));
            g.setText(r, 4, QString::number(r % 2000).rightJustified(5, '0'));
            g.setText(r, 5, QV_STD::AmtFormat(0, 0, 100 + r % 50));
            g.setText(r, 6, r % 3 == 0 ? QStringLiteral("Rest") : QString());
            g.setText(r, 7, QString());
        }
        rows = n;
    }
};

std::unique_ptr<Fixture> made;   // goes before the application does

Fixture& fixture()
{
    if (!made) made = std::make_unique<Fixture>();
    return *made;
}

void BM_VblListPrint(benchmark::State& state)
{
    const int n = int(state.range(0));
    fixture().fill(n);
    for (auto _ : state) {
        const bool stopped = fixture().w->PrintOfpListe(1);
        benchmark::DoNotOptimize(stopped);
        QVPRNDOCU::instance().DocuClear();
    }
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VblListPrint)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same line text through a minimal writer.
void BM_VblListPrintFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    fixture().fill(n);
    const rt::Grid& g = *fixture().w->flxgLst;
    static const int width[8] = {4, 8, 8, 35, 8, 14, 5, 6};
    for (auto _ : state) {
        QString out;
        out.reserve(qsizetype(n) * 104);
        for (int r = 1; r <= n; ++r) {
            out += QString::number(r).leftJustified(width[0], QChar(' '), true);
            for (int c = 1; c <= 7; ++c) {
                out += QChar(' ');
                const QString t = g.text(r, c);
                out += c == 5 ? t.rightJustified(width[c], QChar(' '), true) : t.leftJustified(width[c], QChar(' '), true);
            }
            out += QStringLiteral("\r\n");
        }
        benchmark::DoNotOptimize(out);
    }
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VblListPrintFloor)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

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
    made.reset();
    return 0;
}
