// Speed of the table editor's files: a table of 20,000 lines of 24 columns (";" fields,
// quoted) loaded into the editor's grid and saved again, as TAB and as ";" table;
// reported as lines (items) per second.
//
// A single line of n ";" (n + 1 empty fields, so n + 1 columns) opened in the shown
// editor, at 250,000 and 1,000,000, beside its floor: reading the same bytes with one
// open and splitting them into their fields.
#include "Dialogs.h"
#include "Grid.h"
#include "Paths.h"
#include "QVTBLED.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include "FloorReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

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

// A file of one line of n ";", made once per size.
QString semicolons(int n)
{
    const QString name = QStringLiteral("zeile%1.csv").arg(n);
    if (!QFile::exists(bench().path(name))) {
        QFile f(bench().path(name));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(n, ';') + "\r\n");
    }
    return name;
}

void BM_TableSemicolonLine(benchmark::State& state)
{
    Bench& b = bench();
    const QString name = semicolons(int(state.range(0)));
    b.ed->show();
    for (auto _ : state) {
        b.ed->TableChanged = 0;
        b.open(name);
        if (b.ed->flxgLst->cols() != state.range(0) + 2) state.SkipWithError("not every column loaded");
    }
    b.ed->hide();
}

void BM_TableSemicolonLineFloor(benchmark::State& state)
{
    const QString path = bench().path(semicolons(int(state.range(0))));
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) state.SkipWithError("no table");
        const QByteArray bytes = f.readAll();
        std::vector<QByteArrayView> fields;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= bytes.size(); ++i)
            if (i == bytes.size() || bytes[i] == ';') {
                fields.emplace_back(bytes.constData() + start, i - start);
                start = i + 1;
            }
        benchmark::DoNotOptimize(fields.data());
    }
}

} // namespace

BENCHMARK(BM_TableSemicolonLine)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TableSemicolonLineFloor)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::FloorReporter reporter;
    ::benchmark::RunSpecifiedBenchmarks(&reporter);
    ::benchmark::Shutdown();
    return 0;
}
