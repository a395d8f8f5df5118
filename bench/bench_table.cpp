// Speed of the table editor's files: tables of 20,000 lines of 24 columns, and of
// 100,000 and 500,000 lines of 4 columns (";" fields, quoted), loaded into the editor's
// grid, each beside its floor: a plain fill of a Qt table with the same cells; the
// 20,000-line table saved again, as TAB and as ";" table; reported as lines (items) per
// second.
//
// A single line of n ";" (n + 1 empty fields, so n + 1 columns) opened in the shown
// editor, at 250,000 and 1,000,000, beside its floor: the shown plain Qt table filled
// with the same cells (the column letters); beside it, reading the same bytes with one
// open and splitting them into their fields.
#include "Dialogs.h"
#include "Grid.h"
#include "Paths.h"
#include "QVTBLED.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "QVTBLED_grid.h"
#include "TableText.h"

#include "FloorReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int Lines = 20000, Cols = 24;

// The fields of line r (0: the title line) of a table of `cols` columns.
QByteArray field(int r, int c) { return r == 0 ? "Spalte " + QByteArray::number(c) : "Wert " + QByteArray::number(r) + "/" + QByteArray::number(c); }

QString tableName(int lines, int cols) { return QStringLiteral("tabelle%1x%2.csv").arg(lines).arg(cols); }

struct Bench {
    QTemporaryDir dir;
    QVTBLED* ed = nullptr;
    QString path(const QString& name) const { return dir.path() + "/" + name; }

    Bench()
    {
        rt::setProgramDir(dir.path());
        rt::setInstallDir(dir.path());
        QV_Sys::DataPath = rt::storedDir(dir.path());
        table(Lines, Cols);
        QFile::copy(path(tableName(Lines, Cols)), path("gross.csv"));
        ed = new QVTBLED;
    }
    // A table file of `lines` lines of `cols` quoted fields, made once.
    QString table(int lines, int cols)
    {
        const QString name = tableName(lines, cols);
        if (QFile::exists(path(name))) return name;
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        for (int r = 0; r < lines; ++r) {
            QByteArray line;
            for (int c = 0; c < cols; ++c) {
                if (c) line += ';';
                line += '"' + field(r, c) + '"';
            }
            f.write(line + "\r\n");
        }
        return name;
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
    const int lines = int(state.range(0)), cols = int(state.range(1));
    const QString name = b.table(lines, cols);
    const QString small = b.table(1, 1);
    for (auto _ : state) {
        // Each load goes into an empty grid, as the floor's fill does.
        state.PauseTiming();
        b.ed->TableChanged = 0;
        b.open(small);
        state.ResumeTiming();
        b.open(name);
        if (b.ed->flxgLst->rows() != lines + 1) state.SkipWithError("not every line loaded");
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

// The cells a table load makes: the column letters, and per line its number and fields.
std::vector<QStringList> cellsOf(int lines, int cols)
{
    std::vector<QStringList> rows(size_t(lines) + 1);
    for (int c = 1; c <= cols; ++c) rows[0] << TableText::ColLetter(c);
    for (int r = 1; r <= lines; ++r) {
        rows[size_t(r)] << TableGrid::RowNumber(r);
        for (int c = 0; c < cols; ++c) rows[size_t(r)] << QString::fromLatin1(field(r - 1, c));
    }
    return rows;
}

// A plain Qt table filled with the given cells, one item each (the first row from
// column 1, the others from column 0); emptied again after each fill.
void plainFill(benchmark::State& state, QTableWidget& t, const std::vector<QStringList>& rows, int cols)
{
    for (auto _ : state) {
        t.setRowCount(int(rows.size()));
        t.setColumnCount(cols + 1);
        for (int c = 0; c < rows[0].size(); ++c) t.setItem(0, c + 1, new QTableWidgetItem(rows[0][c]));
        for (size_t r = 1; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) t.setItem(int(r), c, new QTableWidgetItem(rows[r][c]));
        benchmark::DoNotOptimize(t.item(1, 0));
        state.PauseTiming();
        t.clear();
        t.setRowCount(0);
        t.setColumnCount(0);
        state.ResumeTiming();
    }
}

void BM_TableLoadFloor(benchmark::State& state)
{
    const int lines = int(state.range(0)), cols = int(state.range(1));
    const std::vector<QStringList> rows = cellsOf(lines, cols);
    QTableWidget t;
    plainFill(state, t, rows, cols);
    state.SetItemsProcessed(state.iterations() * lines);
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
    const int n = int(state.range(0));
    std::vector<QStringList> rows(2);
    for (int c = 1; c <= n + 1; ++c) rows[0] << TableText::ColLetter(c);
    rows[1] << TableGrid::RowNumber(1);
    QTableWidget t;
    t.show();
    plainFill(state, t, rows, n + 1);
}

void BM_TableSemicolonLineRead(benchmark::State& state)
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
BENCHMARK(BM_TableSemicolonLineFloor)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TableSemicolonLineRead)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableLoad)->Args({Lines, Cols})->Args({100000, 4})->Args({500000, 4})->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TableLoadFloor)->Args({Lines, Cols})->Args({100000, 4})->Args({500000, 4})->Unit(benchmark::kMillisecond)->Iterations(2);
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
