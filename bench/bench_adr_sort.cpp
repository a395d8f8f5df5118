// Time of the index reorganisation of an address book: the full run and the update run
// on books of 10,000 and 32,766 addresses (the largest book the address file layer
// opens: a count of 32,767 counts as damaged) with random names, sorted
// in two orders (code and name). The update run inserts 100 addresses whose keys
// changed after the full run. Every key is read from the address file, so the figure
// is the run through the file layer as the sort dialog makes it. The full run stands
// beside its floor: the address file read whole with one read, each key made once from
// its record's bytes, both orders sorted in memory and the index written in one write.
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

#include <fcntl.h>
#include <unistd.h>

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

// The compare key of a field's bytes as the address layer makes it (StrFormat "v"),
// made on the stored bytes: blanks, control bytes, "-" and "/" dropped, every other byte
// its upper case where the code page holds one. One table for all 256 bytes.
struct KeyFold {
    char to[256];
    bool drop[256];
    KeyFold()
    {
        for (int b = 0; b < 256; ++b) {
            const QChar c = rt::fromCp1252(static_cast<unsigned char>(b));
            drop[b] = c.unicode() <= 32 || c == QChar('-') || c == QChar('/');
            const QChar u = c.toUpper();
            to[b] = (u == c || rt::toCp1252(u) != '?') ? rt::toCp1252(u) : char(b);
        }
    }
    // The field trimmed at its ends (as QString::trimmed does for the code page's
    // blanks), folded, appended to key.
    void add(QByteArray& key, const char* field, int len, bool trim) const
    {
        int from = 0, to_ = len;
        auto blank = [](char ch) { return quint8(ch) <= 32 || quint8(ch) == 0xA0; };
        if (trim) {
            while (from < to_ && blank(field[from])) ++from;
            while (to_ > from && blank(field[to_ - 1])) --to_;
        }
        for (int i = from; i < to_; ++i)
            if (!drop[quint8(field[i])]) key += to[quint8(field[i])];
    }
};

// The same keys read once and the same index written in one piece: one open and one
// read of the address file, each key made from its record's bytes, both orders sorted
// in memory, the index written with one write.
void BM_AdrSortFullFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    static const KeyFold fold;
    const int codeAt = rt::fieldOffset<ADR_F::AdrRecord>("Code");
    const int nameAt = rt::fieldOffset<ADR_F::AdrRecord>("Name");
    const int firstAt = rt::fieldOffset<ADR_F::AdrRecord>("Vorname");
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<Book>(n);
        ADR_F::AdrReset();
        IDX_F::IdxFile("close", "DBTSTM");
        const QByteArray stmPath = QFile::encodeName(rt::nativePath(ADR_F::AdrDataDir()) + "/DBTSTM.qvd");
        const QByteArray dixPath = QFile::encodeName(QV_STD::FileNative(IDX_F::IdxPath("DBTSTM") + "DBTSTM.dix"));
        state.ResumeTiming();
        std::vector<char> all(size_t(n + 1) * 256);
        int fd = ::open(stmPath.constData(), O_RDONLY);
        if (fd < 0 || ::pread(fd, all.data(), all.size(), 0) != ssize_t(all.size())) state.SkipWithError("read");
        ::close(fd);
        std::vector<std::pair<QByteArray, int>> byCode, byName;
        byCode.reserve(size_t(n));
        byName.reserve(size_t(n));
        for (int i = 1; i <= n; ++i) {
            const char* rec = all.data() + size_t(i) * 256;
            QByteArray code, name;
            fold.add(code, rec + codeAt, 8, false);
            fold.add(name, rec + nameAt, 32, true);
            name += ',';
            fold.add(name, rec + firstAt, 32, true);
            byCode.emplace_back(std::move(code), i);
            byName.emplace_back(std::move(name), i);
        }
        std::stable_sort(byCode.begin(), byCode.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        std::stable_sort(byName.begin(), byName.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<qint16> index(size_t(n + 1) * 4, 0);
        for (int p = 1; p <= n; ++p) {
            const qint16 c = qint16(byCode[size_t(p - 1)].second);
            const qint16 v[4] = {c, qint16(byName[size_t(p - 1)].second), c, c};
            std::memcpy(index.data() + size_t(p) * 4, v, 8);
        }
        fd = ::open(dixPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const ssize_t bytes = ssize_t(index.size() * sizeof(qint16));
        if (fd < 0 || ::pwrite(fd, index.data(), size_t(bytes), 0) != bytes) state.SkipWithError("write");
        ::close(fd);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_AdrSortFull)->Arg(10000)->Arg(IDX_F::IdxMaxPos - 1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdrSortFullFloor)->Arg(10000)->Arg(IDX_F::IdxMaxPos - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCH_MAIN_WITH_FLOORS()
