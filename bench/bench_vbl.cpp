// Speed of the open-item evaluations: a KRD and a DBT receipt book of 10,000 and of
// 20,000 open receipts over 2,000 supplier or customer addresses (every tenth collecting
// or paying by direct debit) are evaluated on a key date -- open amounts, direct-debit
// flags, pre-marks and sums -- as one evaluation of the payables or the receivables
// window makes it before it fills its grid. Reported as evaluations per second, beside
// the floor: a minimal reader of the same receipt-book and value-file bytes (one open
// and one pread of each) that decodes every receipt once and makes the same count and
// sums (checked against the evaluation's to the cent). The grid fill of the list of
// liabilities is measured on its own.
#include "ADRFRD_data.h"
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

#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Mdt = 1;
constexpr int Year = 126;
constexpr int Addresses = 2000;

// The supplier (KRD) and customer (DBT) books: 2,000 addresses each (every tenth with
// direct debit) and a receipt book of the year made for the size asked.
struct DataDir {
    QTemporaryDir tmp;
    std::map<QString, int> receipts;
    DataDir()
    {
        bench::useDataDir(tmp, Mdt);
        MDT_F::Mdt = MDT_F::MdtRecord();
        MDT_F::Mdt.AktJahr = Year;
        MDT_F::Mdt.BuchJahr = Year;
        MDT_F::Mdt.BuchMonat = 12;

        // The address books written whole, then their headers made from the file length.
        for (const QString& group : {QStringLiteral("KRD"), QStringLiteral("DBT")})
            bench::writeAddressBook(group, Addresses, [](int n, ADR_F::AdrRecord& a, ADR_F::AdrValRecord& v) {
                a.Code = QString::number(n).rightJustified(5, '0');
                a.Name = QStringLiteral("Partner %1").arg(n);
                v.Flags = n % 10 == 0 ? 1 : 0;
            });
    }

    // The receipt book of the year with n receipts, every one open, a third partly paid;
    // some dunned, some with the debit issued or the payment received.
    void book(const QString& group, int n)
    {
        if (receipts[group] == n) return;
        RBX_F::RbHead.Gruppe = group;
        RBX_F::RbFile("close", Mdt, Year, 0);
        RBX_F::RbFile("open", Mdt, Year, 0);
        RBX_F::RbFile("close", Mdt, Year, 0);
        bench::writeReceiptBook(group, Mdt, Year, n, [](int r, RBX_F::RbRecord& rec) {
            rec.BelNr = QString::number(r);
            rec.BelDatum = rt::PackedDate(Year, 1 + r % 12, 1 + r % 28);
            rec.AdrIdx = qint16(1 + r % Addresses);
            rec.AdrCode = QString::number(rec.AdrIdx).rightJustified(5, '0');
            rec.Name = QStringLiteral("Partner");
            rec.Betreff = QStringLiteral("Rechnung");
            rec.Netto = 100 + r % 50;
            rec.USt = r % 2 ? 0.19 * rec.Netto : 0;
            if (r % 3 == 0) {
                rec.Bezahlt = 40;
                rec.ZahlDatum = rt::PackedDate(Year, 1, 15);
            }
            if (r % 13 == 0) QV_STD::BitSet(rec.Status, RBX_F::RbDun1);
            if (r % 7 == 0) QV_STD::BitSet(rec.Status, RBX_F::RbDebitIssued);
            if (r % 11 == 0) QV_STD::BitSet(rec.Status, RBX_F::RbPayReceived);
        });
        receipts[group] = n;
    }
};

DataDir& data()
{
    static DataDir d;
    return d;
}

// What an evaluation gives: the items listed, the sum of their open amounts (the
// payables sum only the positive ones) and the sum of the items marked, in cents.
struct Result {
    int listed = 0;
    qint64 sum = 0, marked = 0;
    bool operator==(const Result&) const = default;
};

qint64 cents(double v) { return qRound64(v * 100); }

constexpr int ZahlZiel = 14;   // payables: paid this many days before due
constexpr int Ziel = 30;       // receivables: due this many days after the receipt
const rt::PackedDate KeyDate(Year, 12, 31);

// The floor: the receipt book and the value file of the group each read with one open
// and one pread; every receipt decoded once, its open amount at the key date computed,
// its partner's direct-debit flag taken from the value record's bytes, and the items
// marked as the evaluation of the group marks them.
class Floor {
public:
    explicit Floor(const QString& group)
        : payables_(group == "KRD"), rbPath_(QFile::encodeName(bench::bookPath("RB", group, Mdt, Year))),
          valPath_(QFile::encodeName(rt::nativePath(ADR_F::AdrDataDir()) + "/" + group + "VAL.qvd"))
    {
    }
    Result run()
    {
        constexpr int rl = rt::recordSize<RBX_F::RbRecord>(), vl = rt::recordSize<ADR_F::AdrValRecord>();
        static const int anzDat = rt::fieldOffset<RBX_F::RbHeadRecord>("AnzDat");
        static const int flagsAt = rt::fieldOffset<ADR_F::AdrValRecord>("Flags");
        int back = payables_ ? -ZahlZiel : -Ziel;
        const rt::PackedDate due = QV_STD::PackedAddDays(KeyDate, back);
        Result out;
        const qsizetype size = readWhole(rbPath_, rb_), vals = readWhole(valPath_, val_);
        if (size < rl) return out;
        qint16 count = 0;
        std::memcpy(&count, rb_.data() + anzDat, 2);
        double sum = 0, marked = 0;
        RBX_F::RbRecord receipt;
        for (int r = 1; r <= count && qsizetype(r + 1) * rl <= size; ++r) {
            rt::decodeRecordAt(rb_.data() + qsizetype(r) * rl, receipt);
            double a = QV_STD::AmtRound(receipt.Netto + receipt.USt);
            if (receipt.ZahlDatum.b <= KeyDate.b) a = QV_STD::AmtRound(a - QV_STD::AmtRound(receipt.Bezahlt + receipt.Skonto));
            if (a == 0 || receipt.BelDatum.b > KeyDate.b) continue;
            qint16 flags = 0;
            if (receipt.AdrIdx > 0 && qsizetype(receipt.AdrIdx + 1) * vl <= vals)
                std::memcpy(&flags, val_.data() + qsizetype(receipt.AdrIdx) * vl + flagsAt, 2);
            ++out.listed;
            const bool isDue = due.b > receipt.BelDatum.b;
            const auto bit = [&](int b) { return QV_STD::BitTest(receipt.Status, b) != 0; };
            if (payables_) {
                if (a > 0) sum += a;
                if (isDue && !bit(RBX_F::RbDun1) && (flags & 1) == 0 && a > 0) marked += a;
            } else {
                sum += a;
                if (isDue && !bit(RBX_F::RbDebitIssued) && !bit(RBX_F::RbPayReceived)) marked += a;
            }
        }
        out.sum = cents(sum);
        out.marked = cents(marked);
        return out;
    }

private:
    static qsizetype readWhole(const QByteArray& path, std::vector<char>& buf)
    {
        const int fd = ::open(path.constData(), O_RDONLY);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) return 0;
        buf.resize(std::size_t(st.st_size));
        const ssize_t got = ::pread(fd, buf.data(), buf.size(), 0);
        ::close(fd);
        return got < 0 ? 0 : qsizetype(got);
    }
    bool payables_;
    QByteArray rbPath_, valPath_;
    std::vector<char> rb_, val_;
};

// Runs one evaluation once and checks what it gives against the floor's; then times it.
template <class Evaluate, class Got>
void evaluation(benchmark::State& state, const QString& group, Evaluate evaluate, Got got)
{
    const int n = int(state.range(0));
    evaluate();
    const Result mine = got(), floor = Floor(group).run();
    if (!(mine == floor) || mine.listed != n) {
        std::fprintf(stderr, "%s evaluation %d %lld %lld, floor %d %lld %lld\n", qPrintable(group), mine.listed,
                     mine.sum, mine.marked, floor.listed, floor.sum, floor.marked);
        state.SkipWithError("the evaluation and its floor disagree");
        return;
    }
    for (auto _ : state) evaluate();
    state.counters["evaluations/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void floorOf(benchmark::State& state, const QString& group)
{
    data().book(group, int(state.range(0)));
    Floor floor(group);
    for (auto _ : state) benchmark::DoNotOptimize(floor.run());
    state.counters["evaluations/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The payables evaluation as the window makes it (without filling its grid).
void BM_VblEvaluation(benchmark::State& state)
{
    data().book("KRD", int(state.range(0)));
    ADRVBL w;
    w.Stichtag = KeyDate.chars();
    w.ZahlZiel = ZahlZiel;
    evaluation(
        state, "KRD",
        [&w] {
            w.BankKeysInit();
            w.ReadOfp();
            w.OfpPremark();
            w.CloseBook();
        },
        [&w] { return Result{w.OfpCount(), cents(w.SumOffen), cents(w.SumMarkiert)}; });
}
void BM_VblEvaluationFloor(benchmark::State& state) { floorOf(state, "KRD"); }
BENCHMARK(BM_VblEvaluation)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VblEvaluationFloor)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The receivables evaluation's open items as the window reads them (without filling
// its grid).
void BM_FrdEvaluation(benchmark::State& state)
{
    data().book("DBT", int(state.range(0)));
    FrdData d;
    d.AdrTyp = QStringLiteral("DBT");
    d.ZIEL = Ziel;
    d.OfpJahr = Year;
    evaluation(
        state, "DBT",
        [&d] {
            ADRFRD_F::OpenBook(d);
            ADRFRD_F::ReadOfp(d, Mdt, KeyDate);
            ADRFRD_F::CloseBook(d);
        },
        [&d] { return Result{d.OfpAnzahl, cents(d.OfpSumme), cents(d.OfpMarkiert)}; });
}
void BM_FrdEvaluationFloor(benchmark::State& state) { floorOf(state, "DBT"); }
BENCHMARK(BM_FrdEvaluation)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrdEvaluationFloor)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The list of liabilities filled into the window's grid after an evaluation: each row's
// texts from its receipt. It has no floor of its own; it is shown to tell how much of
// a refresh of the window the grid takes beside the evaluation.
void BM_VblList(benchmark::State& state)
{
    const int n = int(state.range(0));
    data().book("KRD", n);
    ADRVBL w;
    w.Stichtag = KeyDate.chars();
    w.ZahlZiel = ZahlZiel;
    w.BankKeysInit();
    w.ReadOfp();
    w.OfpPremark();
    for (auto _ : state) w.ListOfp();
    w.CloseBook();
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VblList)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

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
