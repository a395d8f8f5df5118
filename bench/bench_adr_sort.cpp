// Time of the index reorganisation of an address book: the full run and the update run
// on books of 10,000 and 32,766 addresses (the largest book the address file layer
// opens: a count of 32,767 counts as damaged) with random names, sorted
// in two orders (code and name). The update run inserts 100 addresses whose keys
// changed after the full run. Every key is read from the address file, so the figure
// is the run through the file layer as the sort dialog makes it. The full run stands
// beside its floor: the address file read whole, each key made once, both orders sorted
// in memory and the index written in one piece.
#include "ADR_F.h"
#include "AdrSort.h"
#include "Codec.h"
#include "Dialogs.h"
#include "IDX_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include "FloorReporter.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int Fresh = 100;   // addresses the update run inserts

QString nameOf(std::mt19937& rng)
{
    static const char* const stems[] = {"Müller", "Meier", "Schulz", "Özdemir", "Weiß", "Bäcker", "Krause", "Zorn"};
    return QString::fromUtf8(stems[rng() % 8]) + QString::number(rng() % 100003);
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

struct Book {
    QTemporaryDir tmp;
    std::mt19937 rng{23};
    int size;

    explicit Book(int n) : size(n)
    {
        rt::setProgramDir(tmp.path());
        QV_Sys::DataPath = rt::storedDir(tmp.path());
        MDT_F::MdtNr = 0;
        MDT_F::Mdt = MDT_F::MdtRecord();
        rt::setDialogHandler([](const rt::DialogRequest& r) {
            std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(r.text));
            return rt::DialogReply{rt::Answer::Cancel, {}, {}};
        });
        ADR_F::AdrReset();
        ADR_F::AdrHead = ADR_F::AdrHeadRecord();
        ADR_F::AdrHead.Grp = "DBT";
        const QString dir = rt::nativePath(ADR_F::AdrDataDir());
        QByteArray stm(256, '\0'), val(1024, '\0');
        const QByteArray emptyVal = rt::encodeRecord(ADR_F::AdrValRecord());
        for (int i = 1; i <= n; ++i) {
            ADR_F::AdrRecord a;
            a.Code = QString::number(rng() % 1000000).rightJustified(6, QChar('0'));
            a.Name = nameOf(rng);
            a.Vorname = "Vorname";
            stm += rt::encodeRecord(a);
            val += emptyVal;
        }
        write(dir + "/DBTSTM.qvd", stm);
        write(dir + "/DBTVAL.qvd", val);
        ADR_F::AdrFile("create");
        ADR_F::AdrFile("get", 0);
        // The index in creation order, every position unsorted.
        IDX_F::IdxFile("create", "DBTSTM", n);
        IDX_F::IdxFile("close", "DBTSTM");
        ADR_F::AdrFile("close");
    }
    ~Book() { ADR_F::AdrReset(); }

    double run(AdrSort::Mode mode)
    {
        ADR_F::AdrFile("get", 0);
        AdrSort::Starts start{};
        bool locked = false;
        QElapsedTimer t;
        t.start();
        const int r = AdrSort::SortStart(mode, ADR_F::AdrHead.anzd, start, {}, &locked);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (r != 1 || !locked) std::fprintf(stderr, "the run was not made\n");
        if (r != 1 || !locked) std::exit(1);
        return ms;
    }

    // The last Fresh addresses get new names and count as appended since the sort.
    void freshen()
    {
        ADR_F::AdrFile("open");
        for (int i = size - Fresh + 1; i <= size; ++i) {
            ADR_F::AdrFile("get", i);
            ADR_F::Adr.Name = nameOf(rng);
            ADR_F::Adr.Code = QString::number(rng() % 1000000).rightJustified(6, QChar('0'));
            ADR_F::AdrFile("put", i);
        }
        ADR_F::AdrFile("close");
        // Appended addresses stand at the end of every order, unsorted from there.
        IDX_F::IdxFile("create", "DBTSTM", size);
        IDX_F::IdxList list;
        IDX_F::IdxSortIO("load", list, size, 0);
        for (int k = 0; k < 2; ++k) {
            IDX_F::IdxSortIO("loadtrans", list, size, k);
            for (int i = size - Fresh + 1; i <= size; ++i) {
                const int p = IDX_F::IdxFind(i, size, list);
                IDX_F::IdxMove(p, size, list);
            }
            IDX_F::IdxSortIO("savetrans", list, size, k);
        }
        IDX_F::IdxSortIO("save", list, size, 0);
        int first = size - Fresh + 1;
        IDX_F::IdxHeader(2, first);
        IDX_F::IdxFile("close", "DBTSTM");
    }
};

void BM_AdrSortFull(benchmark::State& state)
{
    const int n = int(state.range(0));
    double update = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<Book>(n);
        state.ResumeTiming();
        book->run(AdrSort::Full);
        state.PauseTiming();
        book->freshen();
        update = book->run(AdrSort::Update);
        book.reset();
        state.ResumeTiming();
    }
    std::printf("%d addresses: update run (%d new) %.0f ms\n", n, Fresh, update);
    state.counters["update_ms"] = update;
}

// The same keys read once and the same index written in one piece.
void BM_AdrSortFullFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<Book>(n);
        ADR_F::AdrReset();
        IDX_F::IdxFile("close", "DBTSTM");
        const QString stmPath = rt::nativePath(ADR_F::AdrDataDir()) + "/DBTSTM.qvd";
        const QString dixPath = QV_STD::FileNative(IDX_F::IdxPath("DBTSTM") + "DBTSTM.dix");
        state.ResumeTiming();
        QFile in(stmPath);
        if (!in.open(QIODevice::ReadOnly)) state.SkipWithError("read");
        const QByteArray all = in.readAll();
        in.close();
        std::vector<std::pair<QByteArray, int>> byCode, byName;
        byCode.reserve(size_t(n));
        byName.reserve(size_t(n));
        ADR_F::AdrRecord a;
        for (int i = 1; i <= n; ++i) {
            rt::decodeRecord(all.mid(qsizetype(i) * 256, 256), a);
            byCode.emplace_back(rt::toCp1252(QV_STD::StrFormat("v", 0, a.Code.str())), i);
            byName.emplace_back(rt::toCp1252(QV_STD::StrFormat("v", 0, a.Name.str().trimmed() + ", " + a.Vorname.str().trimmed())), i);
        }
        std::stable_sort(byCode.begin(), byCode.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        std::stable_sort(byName.begin(), byName.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        QByteArray index(qsizetype(n + 1) * 8, '\0');
        for (int p = 1; p <= n; ++p) {
            const qint16 v[4] = {qint16(byCode[size_t(p - 1)].second), qint16(byName[size_t(p - 1)].second),
                                 qint16(byCode[size_t(p - 1)].second), qint16(byCode[size_t(p - 1)].second)};
            std::memcpy(index.data() + qsizetype(p) * 8, v, 8);
        }
        QFile out(dixPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(index) != index.size()) state.SkipWithError("write");
        out.close();
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_AdrSortFull)->Arg(10000)->Arg(IDX_F::IdxMaxPos - 1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdrSortFullFloor)->Arg(10000)->Arg(IDX_F::IdxMaxPos - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCH_MAIN_WITH_FLOORS()
