// Speed of the person account loader: one tenant's account built from a year's books
// of 2,000 and of 20,000 receipts and as many payments of 2,000 tenants and twelve full
// month journals. Reported as accounts per second, beside the floor: one open and one
// pread of each book and journal, the tenant's records picked by address and decoded
// once.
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

void BM_KtoLoad(benchmark::State& state)
{
    data(int(state.range(0)));
    KtoCalc k;
    k.AdrTyp = Group;
    k.KtoMdt = Mdt;
    k.KtoJahr = k.KtoJahrBis = Year;
    k.KtoMntAb = 1;
    k.KtoMntBis = 12;
    k.AutoAusgleich = -1;
    for (auto _ : state) {
        k.KtoLoad(Mdt, Year, Person);
        benchmark::DoNotOptimize(k.KtoLst[0].Betrag);
    }
    state.counters["rows"] = k.KtoLstAnz;
    state.counters["accounts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KtoLoad)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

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
// entries (by sub-account) decoded once.
void BM_KtoLoadFloor(benchmark::State& state)
{
    data(int(state.range(0)));
    constexpr int rl = rt::recordSize<RBX_F::RbRecord>(), zl = rt::recordSize<RBX_F::ZbRecord>();
    constexpr int jl = rt::recordSize<FIBU_F::JrnRecord>();
    const int rbAdr = rt::fieldOffset<RBX_F::RbRecord>("AdrIdx"), zbAdr = rt::fieldOffset<RBX_F::ZbRecord>("AdrIdx");
    const int jrnIdx = rt::fieldOffset<FIBU_F::JrnRecord>("UIdx");
    const QString rbPath = bench::bookPath("RB", Group, Mdt, Year), zbPath = bench::bookPath("ZB", Group, Mdt, Year);
    QStringList journals;
    for (int m = 1; m <= 12; ++m)
        journals << QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year) + FIBU_F::JrnFileName(Mdt, Year, m));
    std::vector<char> buf;
    int rows = 0;
    for (auto _ : state) {
        double sum = 0;
        rows = 0;
        RBX_F::RbRecord r;
        qsizetype size = readWhole(rbPath, buf);
        for (qsizetype p = rl; p + rl <= size; p += rl) {
            if (int16At(buf.data() + p + rbAdr) != Person) continue;
            rt::decodeRecordAt(buf.data() + p, r);
            sum += r.Netto + r.USt;
            ++rows;
        }
        RBX_F::ZbRecord z;
        size = readWhole(zbPath, buf);
        for (qsizetype p = zl; p + zl <= size; p += zl) {
            if (int16At(buf.data() + p + zbAdr) != Person) continue;
            rt::decodeRecordAt(buf.data() + p, z);
            sum += z.Betrag;
            ++rows;
        }
        FIBU_F::JrnRecord j;
        for (const QString& path : journals) {
            size = readWhole(path, buf);
            for (qsizetype p = jl; p + jl <= size; p += jl) {
                if (int16At(buf.data() + p + jrnIdx) != Person) continue;
                rt::decodeRecordAt(buf.data() + p, j);
                sum += j.Betrag;
                ++rows;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = rows;
    state.counters["accounts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KtoLoadFloor)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCH_MAIN_WITH_FLOORS()
