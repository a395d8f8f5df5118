// Speed of the reorganisation of a Fibu year: every period's balances and entry count
// and the chart's booking counts rebuilt from the month journals (JrnReorgYear), for
// one year of 14 x 90 entries over a chart of 120 accounts and for ten such years of
// one client company. Each beside its floor: a minimal reader and writer of the same
// bytes in the same files (open each month journal, read it whole and sum it; open the
// balance file and write the balances; read and write the chart whole).
//
// The years are made once, outside the timing; the reorganisation writes back the
// values the files already hold, so every iteration runs on the same data. After the
// report each figure is printed as a multiple of its floor. Run from a Release build:
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPH_BENCH=ON
//   cmake --build build-rel --target bench_fibu_reorg
//   build-rel/bench/bench_fibu_reorg --benchmark_repetitions=5
#include "BenchSupport.h"
#include "FBJOURNL_reorg.h"
#include "FloorReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Mdt = 1;
constexpr int Accounts = 120;
constexpr int FirstYear = 117;   // 2017..2026
constexpr int Years = 10;
constexpr int LastYear = FirstYear + Years - 1;

void writeFile(const QString& stored, const QByteArray& bytes)
{
    QFile f(QV_STD::FileNative(stored));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "not written: %s\n", qPrintable(stored));
}

// A year with a chart of 120 accounts and 90 entries in each of its 14 periods, its
// balances and counts as the reorganisation keeps them.
void makeYear(int year)
{
    QStringList names;
    for (int i = 1; i <= Accounts; ++i) names << QString::number(1000 + i) + "-Konto " + QString::number(i);
    bench::freshYear(Mdt, year, names);
    const QString dir = QV_FIL::FibuYearDir(Mdt, year);
    for (int per = 0; per < FIBU_F::SldPeriods; ++per) {
        FIBU_F::JrnHeader head;
        head.Tag = "JX";
        head.Format = FIBU_F::JrnFormat;
        head.Anz = FIBU_F::JrnMax;
        head.Mdt = Mdt;
        head.Jahr = qint16(year);
        head.Per = qint16(per);
        QByteArray bytes = rt::encodeRecord(head);
        for (int i = 0; i < FIBU_F::JrnMax; ++i) {
            FIBU_F::JrnRecord e;
            e.Datum = rt::PackedDate(year, per == 0 ? 1 : per == 13 ? 12 : per, 1 + i % 28);
            e.Text = QStringLiteral("Buchung");
            e.Betrag = (i % 2 ? -1 : 1) * (10.0 + i + per / 100.0);
            e.Per = qint16(1 + (i + per) % Accounts);
            e.An = qint16(1 + (i + per + 7) % Accounts);
            bytes += rt::encodeRecord(e);
        }
        writeFile(dir + FIBU_F::JrnFileName(Mdt, year, per), bytes);
    }
    if (!FIBU_U::JrnReorgYear(Mdt, year)) std::fprintf(stderr, "year %d not reorganised\n", year);
    FIBU_F::KplFile("clear", 0, 0);
}

struct Books {
    QTemporaryDir tmp;
    Books()
    {
        bench::useDataDir(tmp, Mdt);
        for (int year = FirstYear; year <= LastYear; ++year) makeYear(year);
    }
};

Books& books()
{
    static Books b;
    return b;
}

// The floor: the same reads and writes with nothing in between.
class ReorgFloor {
public:
    explicit ReorgFloor(int year)
    {
        const QString dir = QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, year)) + "/";
        chart_ = QFile::encodeName(dir + FIBU_F::KplFileName(Mdt, year));
        balances_ = QFile::encodeName(dir + FIBU_F::SldFileName(Mdt, year));
        for (int per = 0; per < FIBU_F::SldPeriods; ++per)
            months_[per] = QFile::encodeName(dir + FIBU_F::JrnFileName(Mdt, year, per));
    }

    bool run()
    {
        sums_.fill({});
        bookings_.fill(0);
        std::array<qint16, FIBU_F::SldPeriods> counts{};
        for (int per = 0; per < FIBU_F::SldPeriods; ++per) {
            const int fd = ::open(months_[per].constData(), O_RDONLY);
            const ssize_t got = ::read(fd, month_, sizeof month_);
            ::close(fd);
            if (got < 64) return false;
            std::memcpy(&counts[per], month_ + 4, 2);
            for (int n = 1; n <= counts[per] && (n + 1) * 64 <= got; ++n) {
                double amount = 0;
                qint16 debit = 0, credit = 0;
                std::memcpy(&amount, month_ + n * 64 + 44, 8);
                std::memcpy(&debit, month_ + n * 64 + 52, 2);
                std::memcpy(&credit, month_ + n * 64 + 54, 2);
                sums_[per][debit] += amount;
                sums_[per][credit] -= amount;
                ++bookings_[debit];
                ++bookings_[credit];
            }
        }
        // Period headers, then the balances of keys 1..120 of the 14 periods.
        char balances[FIBU_F::SldPeriods * (Accounts + 1) * 8] = {};
        for (int per = 0; per < FIBU_F::SldPeriods; ++per) {
            std::memcpy(balances + per * 8, &counts[per], 2);
            for (int key = 1; key <= Accounts; ++key)
                std::memcpy(balances + (FIBU_F::SldRecNo(key, per) - 1) * 8, &sums_[per][key], 8);
        }
        int fd = ::open(balances_.constData(), O_RDWR);
        bool ok = ::pwrite(fd, balances, sizeof balances, 0) == ssize_t(sizeof balances);
        ::close(fd);
        // The chart whole, its booking counts (behind designation, key and contra key) set.
        fd = ::open(chart_.constData(), O_RDWR);
        const ssize_t got = ::pread(fd, chart_bytes_, sizeof chart_bytes_, 0);
        for (int i = 1; (i + 1) * 48 <= got; ++i) {
            qint16 key = 0;
            std::memcpy(&key, chart_bytes_ + i * 48 + 32, 2);
            const qint16 n = key >= 1 && key <= FIBU_F::KplMax ? qint16(bookings_[key]) : 0;
            std::memcpy(chart_bytes_ + i * 48 + 36, &n, 2);
        }
        ok = ok && got > 0 && ::pwrite(fd, chart_bytes_, size_t(got), 0) == got;
        ::close(fd);
        return ok;
    }

private:
    QByteArray chart_, balances_, months_[FIBU_F::SldPeriods];
    char month_[(FIBU_F::JrnMax + 1) * 64] = {};
    char chart_bytes_[48 * (FIBU_F::KplMax + 1)] = {};
    std::array<std::array<double, FIBU_F::KplMax + 1>, FIBU_F::SldPeriods> sums_{};
    std::array<int, FIBU_F::KplMax + 1> bookings_{};
};

constexpr int EntriesPerYear = FIBU_F::JrnMax * FIBU_F::SldPeriods;

void count(benchmark::State& state, int years)
{
    state.SetItemsProcessed(state.iterations() * years * EntriesPerYear);
    state.counters["entries/s"] =
        benchmark::Counter(double(state.iterations()) * years * EntriesPerYear, benchmark::Counter::kIsRate);
}

void BM_ReorgYear(benchmark::State& state)
{
    books();
    for (auto _ : state)
        if (!FIBU_U::JrnReorgYear(Mdt, LastYear)) state.SkipWithError("the reorganisation stopped");
    count(state, 1);
}
BENCHMARK(BM_ReorgYear)->Unit(benchmark::kMicrosecond);

void BM_ReorgYearFloor(benchmark::State& state)
{
    books();
    ReorgFloor floor(LastYear);
    for (auto _ : state)
        if (!floor.run()) state.SkipWithError("read or write");
    count(state, 1);
}
BENCHMARK(BM_ReorgYearFloor)->Unit(benchmark::kMicrosecond);

void BM_ReorgTenYears(benchmark::State& state)
{
    books();
    for (auto _ : state)
        for (int year = FirstYear; year <= LastYear; ++year)
            if (!FIBU_U::JrnReorgYear(Mdt, year)) state.SkipWithError("the reorganisation stopped");
    count(state, Years);
}
BENCHMARK(BM_ReorgTenYears)->Unit(benchmark::kMicrosecond);

void BM_ReorgTenYearsFloor(benchmark::State& state)
{
    books();
    std::vector<ReorgFloor> floors;
    for (int year = FirstYear; year <= LastYear; ++year) floors.emplace_back(year);
    for (auto _ : state)
        for (ReorgFloor& floor : floors)
            if (!floor.run()) state.SkipWithError("read or write");
    count(state, Years);
}
BENCHMARK(BM_ReorgTenYearsFloor)->Unit(benchmark::kMicrosecond);

// The console report, followed by each benchmark's time as a multiple of its floor (the
// benchmark of the same name with "Floor" appended): the median of its repetitions.

} // namespace

BENCH_MAIN_WITH_FLOORS()
