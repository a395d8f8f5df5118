// Speed of the person account loader: one tenant's account built from a year's books
// of 2,000 and of 20,000 receipts and as many payments of 2,000 tenants and twelve full
// month journals. Reported as accounts per second, beside the floor: one open and one
// pread of each book and journal, the tenant's records picked by address and decoded
// once, and its receipt and payment rows made of them (checked against the load's).
#include "BenchBooks.h"
#include "BenchSupport.h"
#include "ADRKTO_list.h"
#include "ADR_F.h"
#include "Dialogs.h"
#include "FloorReporter.h"
#include "FIBU_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RecordAt.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Mdt = 1;
constexpr int Year = 125;
constexpr int Addresses = 2000;
constexpr int Person = 7;
const QString Group = QStringLiteral("MTR");

void writeBooks(int n)
{
    bench::writeReceiptBook(Group, Mdt, Year, n, [](int i, RBX_F::RbRecord& r) {
        r.BelNr = QString::number(i);
        r.Betreff = QStringLiteral("Miete");
        r.Netto = 100.0;
        r.USt = 19.0;
        r.Brutto = 119.0;
        r.GrpBtg[1] = 60.0;
        r.GrpBtg[2] = 40.0;
        r.BelDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
        r.AdrIdx = qint16(1 + i % Addresses);
    });
    bench::writePaymentBook(Group, Mdt, Year, n, [](int i, RBX_F::ZbRecord& z) {
        z.BelIdx = qint16(i);
        z.BelNr = QString::number(i);
        z.ZahlDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
        z.ZahlKonto = "BANK";
        z.Text = "Miete";
        z.Betrag = 59.5;
        z.AdrIdx = qint16(1 + i % Addresses);
    });

    // Twelve full month journals; every fifth entry concerns a tenant.
    for (int m = 1; m <= 12; ++m) {
        FIBU_F::JrnFile("open", Mdt, Year, m, 0);
        for (int e = 1; e <= FIBU_F::JrnMax; ++e) {
            FIBU_F::Jrn = FIBU_F::JrnRecord();
            FIBU_F::Jrn.Datum = rt::PackedDate(Year, m, 1 + e % 28);
            FIBU_F::Jrn.Text = QStringLiteral("Buchung");
            FIBU_F::Jrn.Betrag = 10.0 + e;
            FIBU_F::Jrn.Per = qint16(1 + e % 20);
            FIBU_F::Jrn.An = qint16(1 + (e * 7) % 20);
            if (e % 5 == 0) {
                FIBU_F::Jrn.UTyp = qint16('M');
                FIBU_F::Jrn.UIdx = qint16(e % 2 ? Person : 1 + e % Addresses);
            }
            FIBU_F::JrnFile("put", Mdt, Year, m, e);
        }
        FIBU_F::JrnFile("init", Mdt, Year, m, 0);
        FIBU_F::JrnHead.Anz = FIBU_F::JrnMax;
        FIBU_F::JrnFile("put", Mdt, Year, m, 0);
        FIBU_F::JrnFile("close", Mdt, Year, m, 0);
    }
}

struct DataDir {
    QTemporaryDir tmp;
    explicit DataDir(int n)
    {
        bench::useDataDir(tmp, Mdt);
        QDir().mkpath(QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year)));
        ADR_F::AdrHead.Grp = Group;
        int fu = 0;
        for (int i = 0; i < Addresses; ++i) ADR_F::AdrNewRec(Mdt, fu, 0);
        ADR_F::AdrReset();
        writeBooks(n);
    }
};

// One data directory at a time, made for the size asked.
void data(int n)
{
    static std::unique_ptr<DataDir> d;
    static int made = 0;
    if (made != n) {
        d.reset();
        d = std::make_unique<DataDir>(n);
        made = n;
    }
}

// What the floor and the load agree on: the rows of the person's receipts and payments
// and the sum of their amounts, in cents.
struct Rows {
    int rows = 0;
    qint64 sum = 0;
    bool operator==(const Rows&) const = default;
};

qint64 cents(double v) { return qRound64(v * 100); }

// The bytes of a file, with one open and one pread, into buf; their count.
qsizetype readWhole(const QString& path, std::vector<char>& buf)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return 0;
    buf.resize(std::size_t(st.st_size));
    const ssize_t got = ::pread(fd, buf.data(), buf.size(), 0);
    ::close(fd);
    return got < 0 ? 0 : qsizetype(got);
}

qint16 int16At(const char* p)
{
    qint16 v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The floor: the receipt and payment book and the twelve month journals each read with
// one open and one pread, the tenant's receipts and payments (by address) and journal
// entries (by sub-account) decoded once; the rows of the receipts and payments of the
// year and their sum made of them.
class Floor {
public:
    Floor()
        : rbPath_(bench::bookPath("RB", Group, Mdt, Year)), zbPath_(bench::bookPath("ZB", Group, Mdt, Year))
    {
        for (int m = 1; m <= 12; ++m)
            journals_ << QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year) + FIBU_F::JrnFileName(Mdt, Year, m));
    }
    Rows run()
    {
        constexpr int rl = rt::recordSize<RBX_F::RbRecord>(), zl = rt::recordSize<RBX_F::ZbRecord>();
        constexpr int jl = rt::recordSize<FIBU_F::JrnRecord>();
        static const int rbAdr = rt::fieldOffset<RBX_F::RbRecord>("AdrIdx");
        static const int zbAdr = rt::fieldOffset<RBX_F::ZbRecord>("AdrIdx");
        static const int jrnIdx = rt::fieldOffset<FIBU_F::JrnRecord>("UIdx");
        Rows out;
        double sum = 0;
        RBX_F::RbRecord r;
        qsizetype size = readWhole(rbPath_, buf_);
        for (qsizetype p = rl; p + rl <= size; p += rl) {
            if (int16At(buf_.data() + p + rbAdr) != Person) continue;
            rt::decodeRecordAt(buf_.data() + p, r);
            if (r.BelDatum.year() != Year) continue;
            sum += r.Netto + r.USt;
            ++out.rows;
        }
        RBX_F::ZbRecord z;
        size = readWhole(zbPath_, buf_);
        for (qsizetype p = zl; p + zl <= size; p += zl) {
            if (int16At(buf_.data() + p + zbAdr) != Person) continue;
            rt::decodeRecordAt(buf_.data() + p, z);
            sum -= z.Betrag;
            ++out.rows;
        }
        // The journal entries of the person are read; none of the bench's is on a
        // clearing account, so none makes a row.
        FIBU_F::JrnRecord j;
        for (const QString& path : journals_) {
            size = readWhole(path, buf_);
            for (qsizetype p = jl; p + jl <= size; p += jl) {
                if (int16At(buf_.data() + p + jrnIdx) != Person) continue;
                rt::decodeRecordAt(buf_.data() + p, j);
                benchmark::DoNotOptimize(j.Betrag);
            }
        }
        out.sum = cents(sum);
        return out;
    }

private:
    QString rbPath_, zbPath_;
    QStringList journals_;
    std::vector<char> buf_;
};

void setUp(KtoCalc& k)
{
    k.AdrTyp = Group;
    k.KtoMdt = Mdt;
    k.KtoJahr = k.KtoJahrBis = Year;
    k.KtoMntAb = 1;
    k.KtoMntBis = 12;
    k.AutoAusgleich = -1;
}

// Before the clock runs, the load's receipt and payment rows are checked against the
// floor's.
void BM_KtoLoad(benchmark::State& state)
{
    data(int(state.range(0)));
    KtoCalc k;
    setUp(k);
    if (k.KtoLoad(Mdt, Year, Person) != QV_STD::Read::Found) {
        state.SkipWithError("the load did not read its books");
        return;
    }
    Rows got;
    for (int i = 1; i <= k.KtoLstAnz; ++i) {
        const KtoLstRow& r = k.KtoLst[i];
        if (r.Art.str() != "R" && r.Art.str() != "Z") continue;
        ++got.rows;
        got.sum += cents(r.Betrag);
    }
    const Rows floor = Floor().run();
    if (!(got == floor) || got.rows == 0) {
        std::fprintf(stderr, "load %d rows %lld, floor %d rows %lld\n", got.rows, got.sum, floor.rows, floor.sum);
        state.SkipWithError("the load and its floor disagree");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(k.KtoLoad(Mdt, Year, Person));
        benchmark::DoNotOptimize(k.KtoLst[0].Betrag);
    }
    state.counters["rows"] = k.KtoLstAnz;
    state.counters["accounts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KtoLoad)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_KtoLoadFloor(benchmark::State& state)
{
    data(int(state.range(0)));
    Floor floor;
    Rows rows;
    for (auto _ : state) {
        rows = floor.run();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows.rows;
    state.counters["accounts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KtoLoadFloor)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCH_MAIN_WITH_FLOORS()
