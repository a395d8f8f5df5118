// Speed of the journal writer: a full Fibu year (90 entries in each of the 14 periods)
// posted entry by entry through JrnPostRec, each call loading and saving the chart and
// opening the month and balance files as a single posting does. Reported as entries
// (items) per second, beside its floor: a minimal writer of the same bytes into the same
// files with the same open and close per entry (append the entry, rewrite the month
// header, add to two balances, read and write the whole chart).
//
// The same year posted as one run of postings (as an import posts its lines), beside
// the floor of a writer that holds the same files open for the run.
//
// One iteration is a year's files written from nothing, so single figures move with the
// machine's load; the multiples are the medians of five repetitions. Run from a Release
// build:
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPH_BENCH=ON
//   cmake --build build-rel --target bench_posting
//   build-rel/bench/bench_posting --benchmark_repetitions=5
#include "BenchSupport.h"
#include "FIBU_U.h"

#include "FloorReporter.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

constexpr int Mdt = 1;
constexpr int Year = 126;
constexpr int Accounts = 120;

struct DataDir {
    QTemporaryDir tmp;
    DataDir() { bench::useDataDir(tmp, Mdt); }
};

DataDir& data()
{
    static DataDir d;
    return d;
}

// An empty year with a chart of 120 accounts.
void freshYear()
{
    data();
    QStringList names;
    for (int i = 1; i <= Accounts; ++i) names << QString::number(1000 + i) + "-Konto " + QString::number(i);
    bench::freshYear(Mdt, Year, names);
}

void setEntry(int per, int i)
{
    FIBU_F::Jrn = FIBU_F::JrnRecord();
    FIBU_F::Jrn.Datum = rt::PackedDate(Year, per, 1 + i % 28);
    FIBU_F::Jrn.Text = QStringLiteral("Buchung");
    FIBU_F::Jrn.Betrag = (i % 2 ? -1 : 1) * (10.0 + i);
    FIBU_F::Jrn.Per = qint16(1 + i % Accounts);
    FIBU_F::Jrn.An = qint16(1 + (i + 7) % Accounts);
}

constexpr int Entries = FIBU_F::JrnMax * FIBU_F::SldPeriods;

void countEntries(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * Entries);
    state.counters["entries/s"] = benchmark::Counter(double(state.iterations()) * Entries, benchmark::Counter::kIsRate);
}

// The year through JrnPostRec, entry by entry or inside one posting run.
void postYear(benchmark::State& state, bool asRun)
{
    for (auto _ : state) {
        state.PauseTiming();
        freshYear();
        state.ResumeTiming();
        int posted = 0;
        {
            std::optional<FIBU_U::PostRun> run;
            if (asRun && !run.emplace(Mdt, Year).ok()) state.SkipWithError("the run did not start");
            for (int per = 0; per < FIBU_F::SldPeriods; ++per)
                for (int i = 0; i < FIBU_F::JrnMax; ++i) {
                    setEntry(per, i);
                    posted += FIBU_U::JrnPostRec(Mdt);
                }
        }
        if (posted != Entries) state.SkipWithError("an entry was refused");
    }
    countEntries(state);
}

// The same bytes through the minimal writer, its files opened per entry or held.
void floorYear(benchmark::State& state, bool held)
{
    data();
    for (auto _ : state) {
        state.PauseTiming();
        freshYear();
        state.ResumeTiming();
        bench::PostingFloor floor(Mdt, Year, held);
        for (int per = 0; per < FIBU_F::SldPeriods; ++per)
            for (int i = 0; i < FIBU_F::JrnMax; ++i)
                if (!floor.post(per, i, 1 + i % Accounts, 1 + (i + 7) % Accounts, 10.0 + i)) state.SkipWithError("write");
        if (!floor.finish()) state.SkipWithError("write");
    }
    countEntries(state);
}

void BM_PostFullYear(benchmark::State& state) { postYear(state, false); }
BENCHMARK(BM_PostFullYear)->Unit(benchmark::kMillisecond);
void BM_PostFullYearFloor(benchmark::State& state) { floorYear(state, false); }
BENCHMARK(BM_PostFullYearFloor)->Unit(benchmark::kMillisecond);
void BM_PostFullYearRun(benchmark::State& state) { postYear(state, true); }
BENCHMARK(BM_PostFullYearRun)->Unit(benchmark::kMillisecond);
void BM_PostFullYearRunFloor(benchmark::State& state) { floorYear(state, true); }
BENCHMARK(BM_PostFullYearRunFloor)->Unit(benchmark::kMillisecond);

} // namespace

BENCH_MAIN_WITH_FLOORS()
