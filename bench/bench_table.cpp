// Speed of the table editor's files: a table of 20,000 lines of 24 columns (";" fields,
// quoted) loaded into the editor's grid and saved again, as TAB and as ";" table;
// reported as lines (items) per second.
#include "Dialogs.h"
#include "Grid.h"
#include "Paths.h"
#include "QVTBLED.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int Lines = 20000, Cols = 24;

struct Bench {
    QTemporaryDir dir;
    QVTBLED* ed = nullptr;
    QString path(const QString& name) const { return dir.path() + "/" + name; }

    Bench()
    {
        rt::setProgramDir(dir.path());
        rt::setInstallDir(dir.path());
        QV_Sys::DataPath = rt::storedDir(dir.path());
        QFile f(path("gross.csv"));
        f.open(QIODevice::WriteOnly);
        for (int r = 0; r < Lines; ++r) {
            QByteArray line;
            for (int c = 0; c < Cols; ++c) {
                if (c) line += ';';
                line += r == 0 ? "\"Spalte " + QByteArray::number(c) + "\""
                               : "\"Wert " + QByteArray::number(r) + "/" + QByteArray::number(c) + "\"";
            }
            f.write(line + "\r\n");
        }
        f.close();
        ed = new QVTBLED;
    }
    // Opens a file through the editor's open command, the dialog answered with it.
    void open(const QString& file)
    {
        const QString p = path(file);
        rt::setDialogHandler([p](const rt::DialogRequest& r) {
            return rt::DialogReply{rt::Answer::Ok, r.kind == rt::DialogRequest::FileOpen ? p : QString(), {}};
        });
        ed->TableOpenCmd();
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

void BM_TableLoad(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        b.ed->TableChanged = 0;
        b.open("gross.csv");
        benchmark::DoNotOptimize(b.ed->flxgLst->rows());
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

void BM_TableSave(benchmark::State& state)
{
    Bench& b = bench();
    b.open("gross.csv");
    const QString name = state.range(0) == 0 ? QStringLiteral("kopie.tsv") : QStringLiteral("kopie.csv");
    b.ed->TableName = name;   // saving under this name, held after the first save
    for (auto _ : state) benchmark::DoNotOptimize(b.ed->TableSave(0));
    state.SetItemsProcessed(state.iterations() * Lines);
}

} // namespace

BENCHMARK(BM_TableLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
