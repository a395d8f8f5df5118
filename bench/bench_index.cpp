// Speed of the sorted index files: building, appending, reading, searching and removing,
// reported as records (items) per second. Record numbers are 16-bit Integers in the
// file, so file benchmarks stop at the format's 32,767 positions; the in-memory order
// lists of the sort dialogs are measured up to 100,000 entries. Finding and removing
// print beside their figure the floor: a minimal reader/writer of the same bytes of the
// same index file (read the positions, scan or close up in memory, write them back),
// holding the file open as the index layer does while its index is open. Appending
// prints its floor too: a plain writer of the same bytes into the index held open, each
// position written, the header read once and written when it changes (no lock file:
// the index layer's lock around each header look is its own cost).
#include "BenchSupport.h"
#include "Dialogs.h"
#include "IDX_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include "FloorReporter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <numeric>
#include <random>

namespace {

struct DataDir {
    QTemporaryDir tmp;
    DataDir()
    {
        bench::useDataDir(tmp, 0);
        MDT_F::Mdt = MDT_F::MdtRecord();
    }
};

DataDir& data()
{
    static DataDir d;
    return d;
}

// A fresh index of n positions in creation order.
void freshIndex(int n)
{
    data();
    IDX_F::IdxFile("close", "DBTSTM");
    IDX_F::IdxFile("kill", "DBTSTM");
    IDX_F::IdxFile("create", "DBTSTM", n);
}

void BM_IndexBuild(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) freshIndex(n);
    state.SetItemsProcessed(state.iterations() * n);
}

// New records one by one as the address book appends them: "put" and the header.
void BM_IndexAppend(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        freshIndex(0);
        for (int rec = 1; rec <= n; ++rec) {
            IDX_F::IdxRec("put", rec, 0, rec);
            int first = rec;
            IDX_F::IdxHeader(2, first);
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_IndexGet(benchmark::State& state)
{
    const int n = int(state.range(0));
    freshIndex(n);
    std::mt19937 rng(1);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            int v = 0;
            benchmark::DoNotOptimize(IDX_F::IdxRec("get", 1 + int(rng() % n), int(i & 3), v));
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// A prefix search as the address search runs it: a binary search over the positions,
// one "get" per step; here the key of a record is its number.
void BM_IndexKeySearch(benchmark::State& state)
{
    const int n = int(state.range(0));
    freshIndex(n);
    std::mt19937 rng(2);
    constexpr int Searches = 1000;
    for (auto _ : state) {
        for (int i = 0; i < Searches; ++i) {
            const int want = 1 + int(rng() % n);
            int lo = 1, hi = n + 1;
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                int rec = 0;
                IDX_F::IdxRec("get", mid, 0, rec);
                if (rec < want) lo = mid + 1;
                else hi = mid;
            }
            benchmark::DoNotOptimize(lo);
        }
    }
    state.SetItemsProcessed(state.iterations() * Searches);
}

// Finding a record chosen elsewhere: one pass over the positions each time; records per
// second counts the positions read.
void BM_IndexFindRec(benchmark::State& state)
{
    const int n = int(state.range(0));
    freshIndex(n);
    std::mt19937 rng(3);
    constexpr int Searches = 20;
    for (auto _ : state)
        for (int i = 0; i < Searches; ++i)
            benchmark::DoNotOptimize(IDX_F::IdxFindRec(1 + int(rng() % n), 1, n));
    state.SetItemsProcessed(state.iterations() * Searches * n);
}

// Removing records: each removal rewrites the four orders; records per second counts
// the positions rewritten.
void BM_IndexRemove(benchmark::State& state)
{
    const int n = int(state.range(0));
    constexpr int Removals = 20;
    std::mt19937 rng(4);
    for (auto _ : state) {
        state.PauseTiming();
        freshIndex(n);
        int live = n, first = 0;
        state.ResumeTiming();
        for (int i = 0; i < Removals; ++i) {
            int l = live;
            IDX_F::IdxRemove(1 + int(rng() % live), l, n, first);
            live = l;
        }
    }
    state.SetItemsProcessed(state.iterations() * Removals * n);
}

// The index file as the floors read it: header record, then 8 bytes per position.
QByteArray indexFile()
{
    return QFile::encodeName(QV_STD::FileNative(IDX_F::IdxPath("DBTSTM") + "DBTSTM.dix"));
}

void BM_IndexAppendFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        freshIndex(0);
        IDX_F::IdxFile("close", "DBTSTM");
        const QByteArray path = indexFile();
        state.ResumeTiming();
        const int fd = ::open(path.constData(), O_RDWR);
        // The header as the fresh index holds it, read once; written when it changes.
        qint16 head[4] = {0, 0, 0, 0};
        if (::pread(fd, head, 8, 0) < 0) state.SkipWithError("read");
        for (int rec = 1; rec <= n; ++rec) {
            const qint16 v[4] = {qint16(rec), qint16(rec), qint16(rec), qint16(rec)};
            if (::pwrite(fd, v, 8, off_t(rec) * 8) != 8) state.SkipWithError("write");
            if (head[0] == 0) {
                for (qint16& h : head) h = qint16(rec);
                if (::pwrite(fd, head, 8, 0) != 8) state.SkipWithError("write");
            }
        }
        ::close(fd);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_IndexFindRecFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    freshIndex(n);
    IDX_F::IdxFile("close", "DBTSTM");
    const QByteArray path = indexFile();
    std::vector<char> buf(size_t(n) * 8);
    std::mt19937 rng(3);
    constexpr int Searches = 20;
    const int fd = ::open(path.constData(), O_RDONLY);
    for (auto _ : state) {
        for (int i = 0; i < Searches; ++i) {
            const qint16 want = qint16(1 + int(rng() % n));
            const ssize_t got = ::pread(fd, buf.data(), buf.size(), 8);
            int found = 0;
            for (int pos = 0; pos * 8 < got; ++pos) {
                qint16 v;
                std::memcpy(&v, buf.data() + pos * 8 + 2, 2);
                if (v == want) {
                    found = pos + 1;
                    break;
                }
            }
            benchmark::DoNotOptimize(found);
        }
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations() * Searches * n);
}

void BM_IndexRemoveFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    constexpr int Removals = 20;
    std::mt19937 rng(4);
    std::vector<char> buf(size_t(n) * 8);
    for (auto _ : state) {
        state.PauseTiming();
        freshIndex(n);
        IDX_F::IdxFile("close", "DBTSTM");
        const QByteArray path = indexFile();
        int live = n;
        state.ResumeTiming();
        const int fd = ::open(path.constData(), O_RDWR);
        for (int i = 0; i < Removals; ++i) {
            const qint16 rec = qint16(1 + int(rng() % live));
            if (::pread(fd, buf.data(), buf.size(), 8) != ssize_t(buf.size())) state.SkipWithError("read");
            // Each of the four orders: the record moves behind the live part.
            for (int k = 0; k < 4; ++k) {
                int at = -1;
                for (int pos = 0; pos < live; ++pos) {
                    qint16 v;
                    std::memcpy(&v, buf.data() + pos * 8 + 2 * k, 2);
                    if (v == rec) {
                        at = pos;
                        break;
                    }
                }
                if (at < 0) continue;
                for (int pos = at; pos + 1 < live; ++pos) std::memcpy(buf.data() + pos * 8 + 2 * k, buf.data() + (pos + 1) * 8 + 2 * k, 2);
                std::memcpy(buf.data() + (live - 1) * 8 + 2 * k, &rec, 2);
            }
            if (::pwrite(fd, buf.data(), buf.size(), 8) != ssize_t(buf.size())) state.SkipWithError("write");
            --live;
        }
        ::close(fd);
    }
    state.SetItemsProcessed(state.iterations() * Removals * n);
}

// The sort dialog's in-memory work: finding a record and moving it within a list.
void BM_OrderListFindMove(benchmark::State& state)
{
    const int n = int(state.range(0));
    IDX_F::IdxList list(n + 1);
    std::iota(list.begin(), list.end(), 0);
    std::mt19937 rng(5);
    constexpr int Steps = 100;
    for (auto _ : state) {
        for (int i = 0; i < Steps; ++i) {
            const int pos = IDX_F::IdxFind(1 + int(rng() % n), n, list);
            IDX_F::IdxMove(pos, 1 + int(rng() % n), list);
        }
    }
    state.SetItemsProcessed(state.iterations() * Steps * n);
}

} // namespace

BENCHMARK(BM_IndexBuild)->Arg(10000)->Arg(IDX_F::IdxMaxPos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexAppend)->Arg(10000)->Arg(IDX_F::IdxMaxPos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexAppendFloor)->Arg(10000)->Arg(IDX_F::IdxMaxPos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexGet)->Arg(10000)->Arg(IDX_F::IdxMaxPos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexKeySearch)->Arg(10000)->Arg(IDX_F::IdxMaxPos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexFindRec)->Arg(1000)->Arg(10000)->Arg(16000)->Arg(17000)->Arg(IDX_F::IdxMaxPos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexFindRecFloor)->Arg(1000)->Arg(10000)->Arg(16000)->Arg(17000)->Arg(IDX_F::IdxMaxPos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexRemove)->Arg(1000)->Arg(10000)->Arg(16000)->Arg(17000)->Arg(IDX_F::IdxMaxPos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexRemoveFloor)->Arg(1000)->Arg(10000)->Arg(16000)->Arg(17000)->Arg(IDX_F::IdxMaxPos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderListFindMove)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCH_MAIN_WITH_FLOORS()
