// Speed of the account sheet: the sheet of one account over a full Fibu year (14 month
// journals, every entry on that account) built by KtbSheet::MakeKTB and listed row by
// row as the window fills its grid (KtbView::EntryRow). Reported as entries per second
// beside its floor: reading the same 14 month journals whole (FIBU_F::JrnEntries).
// The print of the same sheet: its rows built and handed to the document engine, reported
// as rows per second beside writing the same 126-character rows as plain text.
// Argument: entries per month journal (45 and the full 90, 1,260 entries in the year).
#include "BenchSupport.h"
#include "FBJOURNL_reorg.h"
#include "FBKONTO_prnjob.h"
#include "FBKONTO_view.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QV_PRN.h"

#include "FloorReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

namespace {

constexpr int Mdt = 1;
constexpr int Year = 126;
constexpr int Konto = 3;

struct DataDir {
    QTemporaryDir tmp;
    DataDir() { bench::useDataDir(tmp, Mdt); }
};

DataDir& data()
{
    static DataDir d;
    return d;
}

// A year whose 14 month journals hold perMonth entries each, all on the sheet's account.
void year(int perMonth)
{
    static int made = 0;
    if (made == perMonth) return;
    made = perMonth;
    data();
    QStringList names;
    for (int i = 1; i <= 20; ++i) names << QString::number(1000 + i) + " Konto " + QString::number(i);
    bench::freshYear(Mdt, Year, names);
    for (int per = 0; per < FIBU_F::SldPeriods; ++per) {
        FIBU_F::JrnFile("open", Mdt, Year, per, 0);
        for (int j = 1; j <= perMonth; ++j) {
            FIBU_F::Jrn = FIBU_F::JrnRecord();
            FIBU_F::Jrn.Datum = rt::PackedDate(Year, qBound(1, per, 12), 1 + j % 28);
            FIBU_F::Jrn.Text = QStringLiteral("Buchung %1").arg(j);
            FIBU_F::Jrn.Betrag = 10.0 + j;
            FIBU_F::Jrn.Per = qint16(j % 2 ? Konto : 1 + j % 20);
            FIBU_F::Jrn.An = qint16(j % 2 ? 1 + (j + 7) % 20 : Konto);
            if (FIBU_F::Jrn.Per == FIBU_F::Jrn.An) FIBU_F::Jrn.An = Konto == 1 ? 2 : 1;
            FIBU_F::JrnFile("put", Mdt, Year, per, j);
        }
        FIBU_F::JrnHead.Anz = qint16(perMonth);
        FIBU_F::JrnFile("put", Mdt, Year, per, 0);
        FIBU_F::JrnFile("close", Mdt, Year, per, 0);
    }
    // The balances and booking counts the journals call for, as postings would have left them.
    if (!FIBU_U::JrnReorgYear(Mdt, Year)) std::fprintf(stderr, "the year was not rebuilt\n");
    FIBU_F::KplFile("load", Mdt, Year);
}

void countEntries(benchmark::State& state)
{
    const double entries = double(state.range(0)) * FIBU_F::SldPeriods;
    state.SetItemsProcessed(state.iterations() * int64_t(entries));
    state.counters["entries/s"] = benchmark::Counter(double(state.iterations()) * entries, benchmark::Counter::kIsRate);
}

void BM_AccountSheetYear(benchmark::State& state)
{
    year(int(state.range(0)));
    KtbSheet sheet;
    Ktb = KtbRecord();
    Ktb.KtbJahr = Year;
    Ktb.KtbKonto = Konto;
    Ktb.KtbVonMonat = 0;
    Ktb.KtbBisMonat = 13;
    for (auto _ : state) {
        sheet.MakeKTB();
        if (Ktb.KtbAnzahl != state.range(0) * FIBU_F::SldPeriods) state.SkipWithError("entries missing");
        for (int i = 1; i <= Ktb.KtbAnzahl; ++i) benchmark::DoNotOptimize(KtbView::EntryRow(sheet, i));
        sheet.JournalClose();
    }
    countEntries(state);
}
BENCHMARK(BM_AccountSheetYear)->Arg(45)->Arg(90)->Unit(benchmark::kMillisecond);

void BM_AccountSheetYearFloor(benchmark::State& state)
{
    year(int(state.range(0)));
    for (auto _ : state) {
        int read = 0;
        for (int per = 0; per < FIBU_F::SldPeriods; ++per) {
            FIBU_F::JrnFile("open", Mdt, Year, per, 0);
            FIBU_F::JrnFile("get", Mdt, Year, per, 0);
            const std::vector<FIBU_F::JrnRecord> entries = FIBU_F::JrnEntries(FIBU_F::JrnHead.Anz);
            read += int(entries.size());
            FIBU_F::JrnFile("close", Mdt, Year, per, 0);
        }
        if (read != state.range(0) * FIBU_F::SldPeriods) state.SkipWithError("entries missing");
    }
    countEntries(state);
}
BENCHMARK(BM_AccountSheetYearFloor)->Arg(45)->Arg(90)->Unit(benchmark::kMillisecond);

void sheetOfYear(KtbSheet& sheet, int perMonth)
{
    year(perMonth);
    Ktb = KtbRecord();
    Ktb.KtbJahr = Year;
    Ktb.KtbKonto = Konto;
    Ktb.KtbVonMonat = 0;
    Ktb.KtbBisMonat = 13;
    sheet.MakeKTB();
}

void countRows(benchmark::State& state, int rows)
{
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * rows, benchmark::Counter::kIsRate);
}

void BM_AccountSheetPrint(benchmark::State& state)
{
    KtbSheet sheet;
    sheetOfYear(sheet, int(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        KtbPrint::Sheet p;
        if (!KtbPrint::Build(sheet, p)) state.SkipWithError("entry not read");
        KtbSheetPrint(p);
        QV_PRN::BufToDocu();
        QVPRNDOCU::instance().DocuCVQV(true);
        rows = int(p.entries.size()) + 3;
        sheet.JournalClose();
    }
    QVPRNDOCU::instance().DocuClear();
    if (rows != state.range(0) * FIBU_F::SldPeriods + 3) state.SkipWithError("rows missing");
    countRows(state, rows);
}
BENCHMARK(BM_AccountSheetPrint)->Arg(45)->Arg(90)->Unit(benchmark::kMillisecond);

// The same rows written as plain text lines to a file.
void BM_AccountSheetPrintFloor(benchmark::State& state)
{
    KtbSheet sheet;
    sheetOfYear(sheet, int(state.range(0)));
    KtbPrint::Sheet p;
    KtbPrint::Build(sheet, p);
    sheet.JournalClose();
    std::vector<QString> lines{p.opening.text()};
    for (const KtbPrint::Row& r : p.entries) lines.push_back(r.text());
    lines.push_back(p.salden.text());
    lines.push_back(p.bestand.text());
    const QString file = data().tmp.filePath("rows.txt");
    for (auto _ : state) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("not written");
        for (const QString& l : lines) f.write((l + QStringLiteral("\r\n")).toLatin1());
        f.close();
    }
    countRows(state, int(lines.size()));
}
BENCHMARK(BM_AccountSheetPrintFloor)->Arg(45)->Arg(90)->Unit(benchmark::kMillisecond);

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
    return 0;
}
