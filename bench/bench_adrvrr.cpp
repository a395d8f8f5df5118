// Speed of loading a person's credit clearing: the credit, the open receipts and the
// payments on them, from a year's books of N receipts and N payments of 1,000 customers
// (N = 2,000 and 20,000), as the clearing window loads it. Reported as loads per second,
// beside the floor: reading the same receipt- and payment-book bytes (one open and one
// pread of each), decoding the person's records, picked by address, once, and making
// the same credit, rows and payment sums (checked against the load's to the cent).
#include "ADRVRR_calc.h"
#include "ADR_F.h"
#include "BenchBooks.h"
#include "BenchSupport.h"
#include "FloorReporter.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RecordAt.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Mdt = 1;
constexpr int Year = 125;
constexpr int Addresses = 1000;
constexpr int Person = 7;
const QString Group = QStringLiteral("DBT");

QString native(const QString& kind) { return bench::bookPath(kind, Group, Mdt, Year); }

// n receipts (every tenth a credit note) and n payments of half of each receipt.
void writeBooks(int n)
{
    bench::writeReceiptBook(Group, Mdt, Year, n, [](int i, RBX_F::RbRecord& r) {
        r.BelNr = QString::number(i);
        r.Betreff = QStringLiteral("Rechnung");
        const double sign = i % 10 == 0 ? -1 : 1;
        r.Netto = sign * 100.0;
        r.USt = sign * 19.0;
        r.Brutto = sign * 119.0;
        r.BelDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
        r.AdrIdx = qint16(1 + i % Addresses);
        if (i % 10 != 0) r.Bezahlt = 59.5;
    });
    bench::writePaymentBook(Group, Mdt, Year, n, [](int i, RBX_F::ZbRecord& z) {
        z.BelIdx = qint16(i);
        z.BelNr = QString::number(i);
        z.ZahlDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
        z.ZahlKonto = "BANK";
        z.Text = "Zahlung";
        z.Betrag = i % 10 == 0 ? 0 : 59.5;
        z.AdrIdx = qint16(1 + i % Addresses);
    });
}

struct DataDir {
    QTemporaryDir tmp;
    explicit DataDir(int n)
    {
        bench::useDataDir(tmp, Mdt);
        QDir().mkpath(QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year)));
        writeBooks(n);
    }
};

// One data directory at a time, made for the size asked.
DataDir& data(int n)
{
    static std::unique_ptr<DataDir> d;
    static int size = 0;
    if (!d || size != n) {
        RBX_F::RbFile("close", 0, 0, 0);
        RBX_F::ZbFile("close", 0, 0, 0);
        d.reset();
        d = std::make_unique<DataDir>(n);
        size = n;
    }
    return *d;
}

// Where a record keeps its address number: the first byte an address changes.
template <class R>
int adrOffset()
{
    R a, b;
    b.AdrIdx = 0x2345;
    const QByteArray x = rt::encodeRecord(a), y = rt::encodeRecord(b);
    for (int i = 0; i < x.size(); ++i)
        if (x[i] != y[i]) return i;
    return 0;
}

// What a load gives, in cents and rows: the credit, the open receipts listed and the
// sum of the payments on them.
struct Loaded {
    qint64 credit = 0;
    int rows = 0;
    qint64 paid = 0;
    bool operator==(const Loaded&) const = default;
};

qint64 cents(double v) { return qRound64(v * 100); }

// The floor: one open of each book, each read whole with one pread, and the person's
// records picked by their address field and decoded once, with the credit, the open
// receipts and the payments on them made of them.
class Floor {
public:
    Floor()
        : rbPath_(QFile::encodeName(native("RB"))), zbPath_(QFile::encodeName(native("ZB"))),
          rbAdr_(adrOffset<RBX_F::RbRecord>()), zbAdr_(adrOffset<RBX_F::ZbRecord>())
    {
    }
    Loaded run()
    {
        constexpr int rbLen = rt::recordSize<RBX_F::RbRecord>();
        constexpr int zbLen = rt::recordSize<RBX_F::ZbRecord>();
        Loaded out;
        double open = 0, credit = 0, paid = 0;
        listed_.clear();
        RBX_F::RbRecord r;
        qsizetype size = readWhole(rbPath_);
        for (qsizetype p = rbLen; p + rbLen <= size; p += rbLen) {
            if (adrAt(buf_.data() + p + rbAdr_) != Person) continue;
            rt::decodeRecordAt(buf_.data() + p, r);
            const double x = QV_STD::AmtRound(r.Netto + r.USt - r.Bezahlt - r.Skonto);
            if (x > 0) {
                open += x;
                if (out.rows < VrrClearing::VrrMax) {
                    ++out.rows;
                    listed_.push_back(int(p / rbLen));
                }
            } else {
                credit -= x;
            }
        }
        RBX_F::ZbRecord z;
        size = readWhole(zbPath_);
        for (qsizetype p = zbLen; p + zbLen <= size; p += zbLen) {
            if (adrAt(buf_.data() + p + zbAdr_) != Person) continue;
            rt::decodeRecordAt(buf_.data() + p, z);
            if (std::find(listed_.begin(), listed_.end(), z.BelIdx) != listed_.end()) paid += z.Betrag;
        }
        out.credit = cents(credit <= open ? credit : open);
        out.paid = cents(paid);
        return out;
    }

private:
    qsizetype readWhole(const QByteArray& path)
    {
        const int fd = ::open(path.constData(), O_RDONLY);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) return 0;
        buf_.resize(std::size_t(st.st_size));
        const ssize_t got = ::pread(fd, buf_.data(), buf_.size(), 0);
        ::close(fd);
        return got < 0 ? 0 : qsizetype(got);
    }
    static int adrAt(const char* p)
    {
        qint16 a = 0;
        std::memcpy(&a, p, sizeof a);
        return a;
    }
    QByteArray rbPath_, zbPath_;
    int rbAdr_, zbAdr_;
    std::vector<char> buf_;
    std::vector<int> listed_;
};

// The load as the clearing window makes it: the credit and the rows, under one hold of
// the books. Before the clock runs, what it gives is checked against the floor's.
void BM_VrrLoad(benchmark::State& state)
{
    data(int(state.range(0)));
    auto c = std::make_unique<VrrClearing>();
    c->AdrTyp = Group;
    c->AdrIdx = Person;
    c->VrrMdt = Mdt;
    c->VrrJahr = Year;
    const auto load = [&c] {
        RBX_F::BookHold hold;
        c->Guthaben = c->CalcGuthaben(Mdt, Year, Person);
        c->VrrReadBelege();
    };
    load();
    Loaded got{cents(c->Guthaben), c->BelAnz, 0};
    for (int i = 1; i <= c->BelAnz; ++i) got.paid += cents(c->VrrGezahlt[std::size_t(i)].Brutto);
    const Loaded floor = Floor().run();
    if (!(got == floor) || got.rows == 0) {
        std::fprintf(stderr, "load %lld %d %lld, floor %lld %d %lld\n", got.credit, got.rows, got.paid, floor.credit,
                     floor.rows, floor.paid);
        state.SkipWithError("the load and its floor disagree");
        return;
    }
    for (auto _ : state) {
        load();
        benchmark::DoNotOptimize(c->VrrVorschlag[1].Brutto);
    }
    state.counters["rows"] = c->BelAnz;
    state.counters["loads/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VrrLoad)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_VrrLoadFloor(benchmark::State& state)
{
    data(int(state.range(0)));
    Floor floor;
    for (auto _ : state) benchmark::DoNotOptimize(floor.run());
    state.counters["loads/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VrrLoadFloor)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
