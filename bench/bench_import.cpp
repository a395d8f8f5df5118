// Speed of the import posting: a year of journal lines (90 in each month 1..12) imported
// line by line through JrnImportLine, month by month as the journal window opens them.
// Each line resolves its two accounts by number, looks through the open month for the
// same booking and posts through the journal writer. Reported as lines per second,
// beside the floor: a minimal writer of the same postings into the same files. Once
// line by line, each line a posting of its own, and once as one posting run (as a file
// is imported), beside the floor of a writer that holds the files open as the run does.
//
// The import window's run over a table of journal rows that are all refused (dated
// outside the open month, every fourth naming an account the chart lacks), each refusal
// a line of the error log, at 5,000, 10,000 and 20,000 rows: the time grows with the
// rows. The journal window, which opens the import of journal lines, holds the year's
// chart loaded. Beside its floor: the chart read once, its designations looked up for
// each row's two accounts, the row's date read, and the same lines collected, each line
// kept once.
//
// The error log alone: 2,000 lines added (1,000 new, 1,000 already there) to a log that
// holds 5,000 or 50,000 lines, beside its floor (each line looked up in a set of the
// lines kept and appended): the cost of a line does not grow with the log.
#include "BenchSupport.h"
#include "FIBU_U.h"
#include "FIBU_U_import.h"
#include "ImportRun.h"

#include "FloorReporter.h"

#include <benchmark/benchmark.h>

#include <QSet>

#include <optional>
#include <vector>

namespace {

constexpr int Mdt = 1;
constexpr int Year = 126;
constexpr int Months = 12;
constexpr int PerMonth = FIBU_F::JrnMax;

struct DataDir {
    QTemporaryDir tmp;
    DataDir() { bench::useDataDir(tmp, Mdt); }
};

DataDir& data()
{
    static DataDir d;
    return d;
}

const QStringList Accounts = {"1000", "1200", "1210", "1400", "1600", "4210", "8400"};

// An empty year with a chart of the seven accounts the lines use.
void freshYear()
{
    data();
    QStringList names;
    for (int i = 1; i <= Accounts.size(); ++i) names << Accounts[i - 1] + " Konto " + QString::number(i);
    bench::freshYear(Mdt, Year, names);
}

// The year's lines month by month, as the import reads them from its file.
std::vector<QStringList> yearLines()
{
    std::vector<QStringList> lines;
    for (int month = 1; month <= Months; ++month)
        for (int i = 0; i < PerMonth; ++i)
            lines.push_back({QString("%1.%2.2026").arg(1 + i % 28).arg(month),
                             QString("Zeile %1/%2").arg(month).arg(i), QString("%1,50").arg(10 + i),
                             Accounts[i % Accounts.size()], Accounts[(i + 3) % Accounts.size()]});
    return lines;
}

// The year's lines imported month by month; inside one posting run when asked.
int importYear(const std::vector<QStringList>& lines, bool asRun)
{
    const QStringList titles = {"BuDatum", "BuText", "Betrag", "PerKtoNr", "AnKtoNr"};
    std::optional<FIBU_U::PostRun> run;
    if (asRun) run.emplace(Mdt, Year);
    int posted = 0;
    for (int month = 1; month <= Months; ++month) {
        FIBU_U::FbMonat = month;
        FIBU_U::FbJahr = Year;
        for (int i = 0; i < PerMonth; ++i)
            posted += FIBU_U::JrnImportLine(titles, lines[std::size_t((month - 1) * PerMonth + i)]) == 1 ? 1 : 0;
    }
    return posted;
}

void importBenchmark(benchmark::State& state, bool asRun)
{
    constexpr int lines = Months * PerMonth;
    const std::vector<QStringList> input = yearLines();
    for (auto _ : state) {
        state.PauseTiming();
        freshYear();
        QV_STD::ErrLog("open");
        state.ResumeTiming();
        const int posted = importYear(input, asRun);
        state.PauseTiming();
        QV_STD::ErrLog("close");
        state.ResumeTiming();
        if (posted != lines) state.SkipWithError("a line was refused");
    }
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()) * lines, benchmark::Counter::kIsRate);
}

void BM_ImportYearOfJournalLinesRun(benchmark::State& state) { importBenchmark(state, true); }
BENCHMARK(BM_ImportYearOfJournalLinesRun)->Unit(benchmark::kMillisecond);

// The same postings through the minimal writer, its files opened per line or held.
void floorBenchmark(benchmark::State& state, bool held)
{
    constexpr int lines = Months * PerMonth;
    const int n = int(Accounts.size());
    data();
    for (auto _ : state) {
        state.PauseTiming();
        freshYear();
        state.ResumeTiming();
        bench::PostingFloor floor(Mdt, Year, held);
        for (int month = 1; month <= Months; ++month)
            for (int i = 0; i < PerMonth; ++i)
                if (!floor.post(month, i, 1 + i % n, 1 + (i + 3) % n, 10.5 + i)) state.SkipWithError("write");
        if (!floor.finish()) state.SkipWithError("write");
    }
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()) * lines, benchmark::Counter::kIsRate);
}

void BM_ImportYearOfJournalLinesRunFloor(benchmark::State& state) { floorBenchmark(state, true); }
BENCHMARK(BM_ImportYearOfJournalLinesRunFloor)->Unit(benchmark::kMillisecond);

void BM_ImportYearOfJournalLines(benchmark::State& state) { importBenchmark(state, false); }
BENCHMARK(BM_ImportYearOfJournalLines)->Unit(benchmark::kMillisecond);

void BM_ImportYearOfJournalLinesFloor(benchmark::State& state) { floorBenchmark(state, false); }
BENCHMARK(BM_ImportYearOfJournalLinesFloor)->Unit(benchmark::kMillisecond);

// n journal rows for the open month 3, none of which it takes: dated in April, every
// fourth with an account the chart lacks.
Import::Table refusedRows(int n)
{
    Import::Table t;
    t.titles = QStringList{"BuDatum", "BuText", "Betrag", "PerKtoNr", "AnKtoNr"};
    for (int i = 1; i <= n; ++i) {
        t.rows.push_back({QStringLiteral("%1.04.2026").arg(1 + i % 28), QStringLiteral("Miete %1").arg(i),
                          QStringLiteral("%1,00").arg(100 + i % 900), Accounts[i % Accounts.size()],
                          i % 4 == 0 ? QStringLiteral("9999") : Accounts[(i + 3) % Accounts.size()]});
        t.status << QString::number(i);
    }
    return t;
}

void BM_ImportRefusedRows(benchmark::State& state)
{
    freshYear();
    FIBU_U::FbJahr = Year;
    FIBU_U::FbMonat = 3;
    if (FIBU_F::KplFile("load", Mdt, Year) == 0) state.SkipWithError("no chart");
    // The boxes of the run (an account missing: go on; the error log at the end) are
    // answered without a word.
    rt::setDialogHandler([](const rt::DialogRequest&) { return rt::DialogReply{rt::Answer::No, {}, {}}; });
    const Import::Table rows = refusedRows(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Import::Table t = rows;
        Import::RunContext c;
        c.typ = QStringLiteral("JRN");
        state.ResumeTiming();
        Import::Run(t, c);
        if (t.status.back() != Import::NotWritten) state.SkipWithError("a row was taken");
    }
    bench::useDataDir(data().tmp, Mdt);
    FIBU_F::KplFile("clear", 0, 0);
}

void BM_ImportRefusedRowsFloor(benchmark::State& state)
{
    freshYear();
    const Import::Table rows = refusedRows(int(state.range(0)));
    const QByteArray chart = QFile::encodeName(
        QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year) + FIBU_F::KplFileName(Mdt, Year)));
    for (auto _ : state) {
        char bytes[48 * (FIBU_F::KplMax + 1)];
        const int fd = ::open(chart.constData(), O_RDONLY);
        const ssize_t got = ::pread(fd, bytes, sizeof bytes, 0);
        ::close(fd);
        QStringList designations;
        for (qsizetype at = 48; at + 48 <= got; at += 48) designations << QString::fromLatin1(bytes + at, 32);
        auto known = [&](const QString& number) {
            for (const QString& d : designations)
                if (d.startsWith(number)) return true;
            return false;
        };
        QString log;
        QSet<QString> seen;
        auto add = [&](const QString& line) {
            if (!seen.contains(line)) {
                seen.insert(line);
                log += line + "\r\n";
            }
        };
        for (std::size_t r = 0; r < rows.rows.size(); ++r) {
            const QStringList& v = rows.rows[r];
            const QString row = "Zeile " + QString::number(r + 1) + ": ";
            if (!known(v[3]) || !known(v[4])) {
                add("Kontofehler: Konto '" + v[4] + "' - nicht definiert");
                add(row + "Konto fehlt: " + v[1]);
            } else if (v[0].mid(3, 2) != "03") {
                add(row + "Buchungsdatum: " + v[0]);
            }
        }
        benchmark::DoNotOptimize(log.size());
    }
}

// The i-th line of the error log benchmarks: a refusal as the import writes it.
QString logLine(int i)
{
    return QStringLiteral("Zeile %1: Konto fehlt: Miete %2/%3").arg(i).arg(i % 97).arg(i % 13);
}

constexpr int LogAdds = 1000;

// n lines in the log, then LogAdds new ones and LogAdds it holds already.
void BM_ErrLogAdd(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QV_STD::ErrLog("open");
        for (int i = 1; i <= n; ++i) QV_STD::ErrLog("add", logLine(i));
        const qsizetype before = QV_STD::ErrLogTxt.size();
        state.ResumeTiming();
        for (int i = 1; i <= LogAdds; ++i) {
            QV_STD::ErrLog("add", logLine(n + i));
            QV_STD::ErrLog("add", logLine(i * (n / LogAdds)));
        }
        state.PauseTiming();
        if (QV_STD::ErrLogTxt.size() - before != [&] {
                qsizetype added = 0;
                for (int i = 1; i <= LogAdds; ++i) added += logLine(n + i).size() + 2;
                return added;
            }())
            state.SkipWithError("the log kept other lines");
        QV_STD::ErrLog("close");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * LogAdds);
}

void BM_ErrLogAddFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QString log;
        QSet<QString> seen;
        auto add = [&](const QString& line) {
            if (seen.contains(line)) return;
            seen.insert(line);
            log += line;
            log += QLatin1String("\r\n");
        };
        for (int i = 1; i <= n; ++i) add(logLine(i));
        state.ResumeTiming();
        for (int i = 1; i <= LogAdds; ++i) {
            add(logLine(n + i));
            add(logLine(i * (n / LogAdds)));
        }
        benchmark::DoNotOptimize(log.size());
    }
    state.SetItemsProcessed(state.iterations() * 2 * LogAdds);
}

} // namespace

BENCHMARK(BM_ImportRefusedRows)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportRefusedRowsFloor)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErrLogAdd)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ErrLogAddFloor)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

BENCH_MAIN_WITH_FLOORS()
