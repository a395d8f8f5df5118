// Speed of the payables evaluation: a KRD receipt book of 10,000 and of 20,000 open
// receipts over 2,000 supplier addresses (every tenth collecting by direct debit) is
// evaluated on a key date -- house-bank keys, collection, pre-marks -- and the list of
// liabilities filled, as one evaluation of the window does. Reported as evaluations per
// second, beside the floor: a minimal reader of the same receipt-book bytes (one open,
// one pread of each record) that decodes every receipt once and computes its open amount.
#include "ADRVBL.h"
#include "ADR_F.h"
#include "BenchBooks.h"
#include "BenchSupport.h"
#include "Codec.h"
#include "FloorReporter.h"
#include "RBX_F.h"
#include "RecordAt.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Mdt = 1;
constexpr int Year = 126;
constexpr int Addresses = 2000;

struct DataDir {
    QTemporaryDir tmp;
    int receipts = 0;
    DataDir()
    {
        bench::useDataDir(tmp, Mdt);
        MDT_F::Mdt = MDT_F::MdtRecord();
        MDT_F::Mdt.AktJahr = Year;
        MDT_F::Mdt.BuchJahr = Year;
        MDT_F::Mdt.BuchMonat = 12;

        // The supplier book written whole, then its header made from the file length.
        bench::writeAddressBook("KRD", Addresses, [](int n, ADR_F::AdrRecord& a, ADR_F::AdrValRecord& v) {
            a.Code = QString::number(n).rightJustified(5, '0');
            a.Name = QStringLiteral("Lieferant %1").arg(n);
            v.Flags = n % 10 == 0 ? 1 : 0;
        });
    }

    // The receipt book of the year with n receipts, every one open, a third partly paid.
    void book(int n)
    {
        if (receipts == n) return;
        RBX_F::RbHead.Gruppe = "KRD";
        RBX_F::RbFile("close", Mdt, Year, 0);
        RBX_F::RbFile("open", Mdt, Year, 0);
        RBX_F::RbFile("close", Mdt, Year, 0);
        bench::writeReceiptBook("KRD", Mdt, Year, n, [](int r, RBX_F::RbRecord& rec) {
            rec.BelNr = QString::number(r);
            rec.BelDatum = rt::PackedDate(Year, 1 + r % 12, 1 + r % 28);
            rec.AdrIdx = qint16(1 + r % Addresses);
            rec.AdrCode = QString::number(rec.AdrIdx).rightJustified(5, '0');
            rec.Name = QStringLiteral("Lieferant");
            rec.Betreff = QStringLiteral("Rechnung");
            rec.Netto = 100 + r % 50;
            rec.Brutto = rec.Netto;
            if (r % 3 == 0) {
                rec.Bezahlt = 40;
                rec.ZahlDatum = rt::PackedDate(Year, 1, 15);
            }
        });
        receipts = n;
    }
};

DataDir& data()
{
    static DataDir d;
    return d;
}

void BM_VblEvaluation(benchmark::State& state)
{
    const int n = int(state.range(0));
    data().book(n);
    ADRVBL w;
    w.Stichtag = rt::PackedDate(Year, 12, 31).chars();
    w.ZahlZiel = 14;
    int listed = 0;
    for (auto _ : state) {
        w.BankKeysInit();
        w.ReadOfp();
        w.OfpPremark();
        w.ListOfp();
        w.CloseBook();
        listed = w.OfpCount();
    }
    state.counters["evaluations/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (listed != n) state.SkipWithError("not every open receipt was listed");
}
BENCHMARK(BM_VblEvaluation)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same bytes through a minimal reader: the header for the count, then every receipt
// read and decoded once and its open amount at the key date computed.
void BM_VblEvaluationFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    data().book(n);
    const QByteArray path = QFile::encodeName(bench::bookPath("RB", "KRD", Mdt, Year));
    const int anzDat = rt::fieldOffset<RBX_F::RbHeadRecord>("AnzDat");
    const rt::PackedDate key(Year, 12, 31);
    int listed = 0;
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        unsigned char rec[384];
        qint16 count = 0;
        if (fd < 0 || ::pread(fd, rec, 384, 0) != 384) {
            state.SkipWithError("no book");
            break;
        }
        std::memcpy(&count, rec + anzDat, 2);
        double sum = 0;
        listed = 0;
        RBX_F::RbRecord receipt;
        for (int r = 1; r <= count; ++r) {
            if (::pread(fd, rec, 384, off_t(r) * 384) != 384) break;
            rt::decodeRecordAt(reinterpret_cast<const char*>(rec), receipt);
            double open = receipt.Netto + receipt.USt;
            if (receipt.ZahlDatum.b <= key.b) open -= receipt.Bezahlt + receipt.Skonto;
            if (open != 0 && receipt.BelDatum.b <= key.b) {
                ++listed;
                if (open > 0) sum += open;
            }
        }
        ::close(fd);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["evaluations/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (listed != n) state.SkipWithError("not every open receipt was read");
}
BENCHMARK(BM_VblEvaluationFloor)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
