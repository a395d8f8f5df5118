// Speed of loading a person's credit clearing: the credit, the open receipts and the
// payments on them, from a year's books of N receipts and N payments of 1,000 customers
// (N = 2,000 and 20,000). Reported as loads per second, beside the floor: reading the
// same receipt- and payment-book bytes (one open and one pread of each) and decoding
// the person's records, picked by address, once.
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

void BM_VrrLoad(benchmark::State& state)
{
    data(int(state.range(0)));
    auto c = std::make_unique<VrrClearing>();
    c->AdrTyp = Group;
    c->AdrIdx = Person;
    c->VrrMdt = Mdt;
    c->VrrJahr = Year;
    for (auto _ : state) {
        c->Guthaben = c->CalcGuthaben(Mdt, Year, Person);
        c->VrrReadBelege();
        benchmark::DoNotOptimize(c->VrrVorschlag[1].Brutto);
    }
    state.counters["rows"] = c->BelAnz;
    state.counters["loads/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VrrLoad)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The floor: one open of each book, each read whole with one pread, and the person's
// records picked by their address field and decoded once.
void BM_VrrLoadFloor(benchmark::State& state)
{
    data(int(state.range(0)));
    constexpr int rbLen = rt::recordSize<RBX_F::RbRecord>();
    constexpr int zbLen = rt::recordSize<RBX_F::ZbRecord>();
    const int rbAdr = adrOffset<RBX_F::RbRecord>();
    const int zbAdr = adrOffset<RBX_F::ZbRecord>();
    const QByteArray rbPath = QFile::encodeName(native("RB")), zbPath = QFile::encodeName(native("ZB"));
    std::vector<char> buf;
    const auto readWhole = [&buf](const QByteArray& path) {
        const int fd = ::open(path.constData(), O_RDONLY);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) return qsizetype(0);
        buf.resize(std::size_t(st.st_size));
        const ssize_t got = ::pread(fd, buf.data(), buf.size(), 0);
        ::close(fd);
        return qsizetype(got < 0 ? 0 : got);
    };
    const auto adrAt = [](const char* p) {
        qint16 a = 0;
        std::memcpy(&a, p, sizeof a);
        return int(a);
    };
    for (auto _ : state) {
        double sum = 0;
        RBX_F::RbRecord r;
        qsizetype size = readWhole(rbPath);
        for (qsizetype p = rbLen; p + rbLen <= size; p += rbLen) {
            if (adrAt(buf.data() + p + rbAdr) != Person) continue;
            rt::decodeRecordAt(buf.data() + p, r);
            sum += r.Netto + r.USt - r.Bezahlt - r.Skonto;
        }
        RBX_F::ZbRecord z;
        size = readWhole(zbPath);
        for (qsizetype p = zbLen; p + zbLen <= size; p += zbLen) {
            if (adrAt(buf.data() + p + zbAdr) != Person) continue;
            rt::decodeRecordAt(buf.data() + p, z);
            sum += z.Betrag;
        }
        benchmark::DoNotOptimize(sum);
    }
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
