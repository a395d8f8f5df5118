// Speed of the document engine on long printouts: a list of n lines as the line printer
// writes it (codes for size and bold, a page break every 60 lines) added and converted, the
// page parts of the result, and a letter whose variables are all replaced; reported as
// lines (items) per second.
#include "QVPRNDOCU.h"
#include "QV_Sys.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

QString listText(int lines)
{
    QString buf = "$BREIT>Journal$NORM>\r\n";
    for (int i = 1; i <= lines; ++i) {
        buf += QString("%1 01.03.26 Miete Wohnung %1   $FON>1.234,56$FOFF> 1200 1800\r\n").arg(i, 5);
        if (i % 60 == 0) buf += "$NORM>$XENG>$NEWPAGE " + QString(40, '.') + "$NORM>\r\n";
    }
    return buf;
}

void BM_ListConvert(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString text = listText(n);
    QVPRNDOCU& docu = QVPRNDOCU::instance();
    for (auto _ : state) {
        docu.DocuClear();
        docu.DocuAdd(text);
        docu.DocuCVQV(false);
        benchmark::DoNotOptimize(docu.PageParts());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_LetterMerge(benchmark::State& state)
{
    const int n = int(state.range(0));
    QString text;
    for (int i = 0; i < n; ++i) text += QString("$NAME, $STRASSE, $ORT: $BETRAG######## am $DATUM\r\n");
    QVPRNDOCU& docu = QVPRNDOCU::instance();
    for (auto _ : state) {
        docu.DocuClear();
        docu.DocuAdd(text);
        for (const char* v : {"$NAME", "$STRASSE", "$ORT", "$BETRAG", "$DATUM"}) {
            QString name = v;
            if (docu.DocuVarExists(name)) docu.DocuReplaceVar(v, "12,50", false);
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_ListConvert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LetterMerge)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
