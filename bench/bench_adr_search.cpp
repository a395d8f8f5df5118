// Speed of the address search on a full book: 32,766 addresses (the largest book the
// address file layer opens: a count of 32,767 counts as damaged), sorted by code and by
// name, searched by a whole code and by "+" and a whole name. Every key comparison
// reads one index record and one address from the files, so the figure is searches per
// second through the file layer. Beside it stands its floor: the same halving search
// reading the same index record and address record with the files held open, the key
// made as the search makes it. searches/s also shows the least we accept: a typed code
// or name must be found at once even on the largest book.
#include "ADR_F.h"
#include "ADR_U.h"
#include "Codec.h"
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

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int BookSize = IDX_F::IdxMaxPos - 1;
constexpr double FloorPerSecond = 200;

QString codeOf(int n) { return QString::number(n).rightJustified(5, QChar('0')); }

QString nameOf(int n)
{
    static const char* const stems[] = {"Müller", "Meier", "Schulz", "Özdemir", "Weiß", "Bäcker", "Krause", "Zorn"};
    return QString::fromUtf8(stems[n % 8]) + QString::number(n * 7919 % 100003);
}

struct Book {
    QTemporaryDir tmp;
    Book()
    {
        rt::setProgramDir(tmp.path());
        QV_Sys::DataPath = rt::storedDir(tmp.path());
        MDT_F::MdtNr = 0;
        MDT_F::Mdt = MDT_F::MdtRecord();
        rt::setDialogHandler([](const rt::DialogRequest& r) {
            std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(r.text));
            return rt::DialogReply{rt::Answer::Cancel, {}, {}};
        });
        ADR_F::AdrHead.Grp = "DBT";
        const QString dir = rt::nativePath(ADR_F::AdrDataDir());
        // The files written whole: a header place and the records in creation order.
        QByteArray stm(256, '\0'), val(1024, '\0');
        stm.reserve(256 * (BookSize + 1));
        val.reserve(1024 * (BookSize + 1));
        const QByteArray emptyVal = rt::encodeRecord(ADR_F::AdrValRecord());
        for (int n = 1; n <= BookSize; ++n) {
            ADR_F::AdrRecord a;
            a.Code = codeOf(n);
            a.Name = nameOf(n);
            a.Vorname = "Vorname";
            stm += rt::encodeRecord(a);
            val += emptyVal;
        }
        write(dir + "/DBTSTM.qvd", stm);
        write(dir + "/DBTVAL.qvd", val);
        ADR_F::AdrFile("create");
        ADR_F::AdrFile("get", 0);
        // Sorted as the reorganisation leaves the index.
        QString master = "DBTSTM";
        IDX_F::IdxFile("create", master, BookSize);
        IDX_F::IdxList list;
        IDX_F::IdxSortIO("load", list, BookSize, 0);
        for (int k = 0; k < 2; ++k) {
            std::vector<std::pair<QByteArray, int>> keyed;
            for (int n = 1; n <= BookSize; ++n)
                keyed.emplace_back(rt::toCp1252(ADR_F::AdrSortKey(n, ADR_F::AdrHead.SortFeld[k])), n);
            std::sort(keyed.begin(), keyed.end());
            list.assign(BookSize + 1, 0);
            for (int p = 1; p <= BookSize; ++p) list[p] = keyed[p - 1].second;
            IDX_F::IdxSortIO("savetrans", list, BookSize, k);
        }
        IDX_F::IdxSortIO("save", list, BookSize, 0);
        // Nothing left unsorted: the search halves over the whole book.
        int none = 0;
        IDX_F::IdxHeader(2, none);
        ADR_F::AdrFile("open");
        ADR_F::AdrFile("get", 0);
        indexPath = QFile::encodeName(QV_STD::FileNative(IDX_F::IdxPath(master) + "DBTSTM.dix"));
        masterPath = QFile::encodeName(dir + "/DBTSTM.qvd");
    }
    QByteArray indexPath, masterPath;
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
};

Book& book()
{
    static Book b;
    return b;
}

void search(benchmark::State& state, bool byName)
{
    book();
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> pick(1, BookSize);
    int64_t missed = 0;
    for (auto _ : state) {
        const int n = pick(rng);
        int position = 0;
        const int found = byName ? ADR_U::AdrSearch("DBT", "+" + nameOf(n) + ", Vorname", -1, 1, position)
                                 : ADR_U::AdrSearch("DBT", codeOf(n), -1, 1, position);
        if (found != n) ++missed;
        benchmark::DoNotOptimize(found);
    }
    state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["floor/s"] = FloorPerSecond;
    if (missed != 0) state.SkipWithError("an address was not found");
}

// The floor: the halving search over positions 1..BookSize of one order, each step one
// index record and one address record read from the files held open.
void searchFloor(benchmark::State& state, bool byName)
{
    Book& b = book();
    const int idx = ::open(b.indexPath.constData(), O_RDONLY);
    const int stm = ::open(b.masterPath.constData(), O_RDONLY);
    const int order = byName ? 1 : 0;
    const auto keyAt = [&](int p) {
        qint16 rec[4] = {0, 0, 0, 0};
        if (::pread(idx, rec, 8, off_t(p) * 8) != 8) return QByteArray();
        QByteArray bytes(256, '\0');
        if (::pread(stm, bytes.data(), 256, off_t(rec[order]) * 256) != 256) return QByteArray();
        ADR_F::AdrRecord a;
        rt::decodeRecord(bytes, a);
        const QString key = byName ? a.Name.str().trimmed() + ", " + a.Vorname.str().trimmed() : a.Code.str();
        return rt::toCp1252(QV_STD::StrFormat("v", 0, key));
    };
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> pick(1, BookSize);
    int64_t missed = 0;
    for (auto _ : state) {
        const int n = pick(rng);
        const QByteArray want = rt::toCp1252(QV_STD::StrFormat("v", 0, byName ? nameOf(n) + ", Vorname" : codeOf(n)));
        int lo = 1, hi = BookSize + 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (keyAt(mid).left(want.size()) < want) lo = mid + 1;
            else hi = mid;
        }
        qint16 rec[4] = {0, 0, 0, 0};
        if (::pread(idx, rec, 8, off_t(lo) * 8) != 8 || rec[order] != n) ++missed;
        benchmark::DoNotOptimize(lo);
    }
    ::close(stm);
    ::close(idx);
    if (missed != 0) state.SkipWithError("an address was not found");
}

void BM_AdrSearchByCode(benchmark::State& state) { search(state, false); }
void BM_AdrSearchByName(benchmark::State& state) { search(state, true); }
void BM_AdrSearchByCodeFloor(benchmark::State& state) { searchFloor(state, false); }
void BM_AdrSearchByNameFloor(benchmark::State& state) { searchFloor(state, true); }

} // namespace

BENCHMARK(BM_AdrSearchByCode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdrSearchByCodeFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdrSearchByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdrSearchByNameFloor)->Unit(benchmark::kMicrosecond);

BENCH_MAIN_WITH_FLOORS()
