// Speed of the period settlement: a year's books of one tenant group with 1,000 to
// 20,000 receipts and as many payments (each paying a receipt of the book) settled
// through CalcAbr, the whole year or January to May, reported as time per receipt,
// beside its floor: one open of each book, one pread of each, every record decoded once
// and the settlement's sums made of them (checked against the settlement's to the cent).
#include "ADRABR_calc.h"
#include "BenchBooks.h"
#include "Dialogs.h"
#include "FloorReporter.h"
#include "FBKNN_F.h"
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
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr int Mdt = 1;
constexpr int Year = 126;

void writeFile(const QString& stored, const QByteArray& bytes)
{
    const QString path = QV_STD::FileNative(stored);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::fprintf(stderr, "not written: %s\n", qPrintable(path));
}

QByteArray list(const QStringList& keys)
{
    FIBU_F::ListFileHead head;
    head.Tag = "JX";
    head.Format = FBKNN_F::KnnFormat;
    head.Anz = qint16(keys.size());
    QByteArray out = rt::encodeRecord(head);
    int group = 0;
    for (const QString& k : keys) {
        FBKNN_F::KnnRecord r;
        r.Kenner = k;
        r.KnnBez = k;
        r.PerKonto = "8400";
        r.AnKonto = "8400";
        r.Gruppe = qint16(++group % 10);
        out += rt::encodeRecord(r);
    }
    return out;
}

struct Books {
    QTemporaryDir tmp;
    explicit Books(int Receipts)
    {
        const int Payments = Receipts;
        rt::setProgramDir(tmp.path());
        QV_Sys::DataPath = rt::storedDir(tmp.path());
        MDT_F::MdtNr = Mdt;
        // No copy competes here; a box would mean a fault in the benchmark.
        rt::setDialogHandler([](const rt::DialogRequest& r) {
            std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(r.text));
            return rt::DialogReply{rt::Answer::Cancel, {}, {}};
        });
        QByteArray cfg(128, '\0');
        const qint16 euro = 2;
        std::memcpy(cfg.data() + 7 * 8 + 3 * 2, &euro, 2);
        writeFile(QV_Sys::DataPath + "FBSYS.CFG", cfg);
        const QString dir = MDT_F::MdtDir(Mdt);
        writeFile(dir + "UMSK.cfg", list({"MTE", "BKV", "HKV", "ERL", "MTE1", "BKV1", "HKV1"}));
        writeFile(dir + "ZEK.cfg", list({"BANK", "KASS", "VRR"}));
        writeFile(dir + "FBK.cfg", list({"UST", "VRRM", "SKT"}));
        QDir().mkpath(QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year)));

        using namespace RBX_F;
        static const char* const keys[] = {"MTE", "ERL", "MTE1", "NONE"};
        RbHead.Gruppe = "MTR";
        ZbHead.Gruppe = "MTR";
        RbFile("ot", Mdt, Year, 0);
        for (int i = 1; i <= Receipts; ++i) {
            Rb = RbRecord();
            Rb.BelNr = QString::number(i);
            Rb.BelDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
            Rb.UmsCode = keys[i % 4];
            Rb.Netto = 100.0 + i % 50;
            Rb.USt = Rb.Netto * 0.19;
            Rb.GrpBtg[1] = 20.0;
            Rb.GrpBtg[2] = 10.0;
            if (i % 10 == 0) {   // paid on the receipt (900, so that the payment list stays below 9,999)
                Rb.Bezahlt = Rb.Netto + Rb.USt;
                Rb.ZahlDatum = Rb.BelDatum;
                Rb.ZahlKonto = "KASS";
            }
            RbFile("put", Mdt, Year, i);
        }
        RbHead.AnzDat = Receipts;
        RbFile("put", Mdt, Year, 0);
        RbFile("ct", Mdt, Year, 0);
        ZbFile("ot", Mdt, Year, 0);
        for (int i = 1; i <= Payments; ++i) {
            Zb = ZbRecord();
            Zb.BelIdx = qint16(i);
            Zb.BelDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
            Zb.ZahlDatum = Zb.BelDatum;
            Zb.Betrag = 119.0;
            Zb.ZahlKonto = i % 20 == 0 ? "SKT" : "BANK";
            Zb.GrpBtg[1] = 11.9;
            ZbFile("put", Mdt, Year, i);
        }
        ZbHead.AnzDat = Payments;
        ZbFile("put", Mdt, Year, 0);
        ZbFile("ct", Mdt, Year, 0);
    }
};

// The books of n receipts, each size in a data directory of its own.
void useBooks(int n)
{
    static std::map<int, std::unique_ptr<Books>> made;
    auto& b = made[n];
    if (!b) b = std::make_unique<Books>(n);
    rt::setProgramDir(b->tmp.path());
    QV_Sys::DataPath = rt::storedDir(b->tmp.path());
}

void perReceipt(benchmark::State& state, int n)
{
    state.SetItemsProcessed(state.iterations() * 2 * n);
    state.counters["s/receipt"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// What the floor computes, in cents: the SOLL net and VAT of the receipts dated in the
// range, the IST gross of their payments (no discount or extraordinary key) and the
// payments of the range (entered on receipts without a payment record, and those of the
// payment book but discounts and extraordinary items).
struct Sums {
    qint64 sollNetto = 0, sollUst = 0, istBrutto = 0, zeBrutto = 0;
    bool operator==(const Sums&) const = default;
};

qint64 cents(double v) { return qRound64(v * 100); }

bool isSpecial(const QString& key)
{
    const QString k = key.left(3);
    return k == "SKT" || k == "AFA" || k == "AOA" || k == "AOE";
}

// The floor: one open of each book, each read whole with one pread, every receipt and
// every payment decoded once, and the sums above made of them.
class Floor {
public:
    explicit Floor(int n)
        : n_(n), rb_(std::size_t(n + 1) * rl), zb_(std::size_t(n + 1) * zl),
          rbPath_(QFile::encodeName(bench::bookPath("RB", "MTR", Mdt, Year))),
          zbPath_(QFile::encodeName(bench::bookPath("ZB", "MTR", Mdt, Year)))
    {
    }
    bool run(const rt::PackedDate& von, const rt::PackedDate& bis, Sums& out)
    {
        const int r = ::open(rbPath_.constData(), O_RDONLY), z = ::open(zbPath_.constData(), O_RDONLY);
        const bool read = r >= 0 && z >= 0 && ::pread(r, rb_.data(), rb_.size(), 0) == ssize_t(rb_.size())
                          && ::pread(z, zb_.data(), zb_.size(), 0) == ssize_t(zb_.size());
        if (r >= 0) ::close(r);
        if (z >= 0) ::close(z);
        if (!read) return false;
        const auto in = [&](const rt::PackedDate& d) { return d.b >= von.b && d.b <= bis.b; };
        double sollNetto = 0, sollUst = 0, istBrutto = 0, zeBrutto = 0;
        RBX_F::RbRecord receipt;
        for (int i = 1; i <= n_; ++i) {
            rt::decodeRecordAt(rb_.data() + std::size_t(i) * rl, receipt);
            if (in(receipt.BelDatum)) {
                sollNetto += QV_STD::AmtRound(receipt.Netto);
                sollUst += QV_STD::AmtRound(receipt.USt);
            }
            if (receipt.Bezahlt != 0 && in(receipt.ZahlDatum) && !QV_STD::BitTest(receipt.Status, RBX_F::RbPaidHasRecord))
                zeBrutto += QV_STD::AmtRound(receipt.Bezahlt);
        }
        RBX_F::ZbRecord pay;
        for (int i = 1; i <= n_; ++i) {
            rt::decodeRecordAt(zb_.data() + std::size_t(i) * zl, pay);
            if (!in(pay.ZahlDatum) || isSpecial(pay.ZahlKonto.str())) continue;
            zeBrutto += QV_STD::AmtRound(pay.Betrag);
            if (pay.BelIdx > 0) istBrutto += QV_STD::AmtRound(pay.Betrag);
        }
        out = Sums{cents(sollNetto), cents(sollUst), cents(istBrutto), cents(zeBrutto)};
        return true;
    }

private:
    static constexpr int rl = rt::recordSize<RBX_F::RbRecord>(), zl = rt::recordSize<RBX_F::ZbRecord>();
    int n_;
    std::vector<char> rb_, zb_;
    QByteArray rbPath_, zbPath_;
};

rt::PackedDate rangeEnd(int to) { return rt::PackedDate(Year, to, QV_STD::DaysInMonth(to, 1900 + Year)); }

// One settlement of the range from January to the last day of month `to` over the
// books of n receipts; before the clock runs, its sums are checked against the floor's.
void settle(benchmark::State& state, int n, int to)
{
    useBooks(n);
    AbrCalc calc;
    RBX_F::RbHead.Gruppe = "MTR";
    RBX_F::ZbHead.Gruppe = "MTR";
    calc.InitVars();
    calc.AbrVon = rt::PackedDate(Year, 1, 1);
    calc.AbrBis = rangeEnd(to);
    calc.AbrJahr = Year;
    calc.CalcAbrArt();
    Sums floor;
    if (calc.CalcAbr() != 0 || !Floor(n).run(calc.AbrVon, calc.AbrBis, floor)) {
        state.SkipWithError("the settlement failed");
        return;
    }
    const Sums got{cents(calc.SollSum.Netto), cents(calc.SollSum.Ust), cents(calc.IstSum.Brutto), cents(calc.ZeSum.Brutto)};
    if (!(got == floor)) {
        std::fprintf(stderr, "settlement %lld %lld %lld %lld, floor %lld %lld %lld %lld\n", got.sollNetto, got.sollUst,
                     got.istBrutto, got.zeBrutto, floor.sollNetto, floor.sollUst, floor.istBrutto, floor.zeBrutto);
        state.SkipWithError("the settlement and its floor disagree");
        return;
    }
    for (auto _ : state) {
        if (calc.CalcAbr() != 0) state.SkipWithError("the settlement failed");
        benchmark::DoNotOptimize(calc.DiffSum);
    }
    if (to == 12 && RBX_F::RbGrpTab1[0] != n) state.SkipWithError("not every receipt was settled");
    perReceipt(state, n);
}

void settleFloor(benchmark::State& state, int n, int to)
{
    useBooks(n);
    Floor floor(n);
    Sums sums;
    for (auto _ : state) {
        if (!floor.run(rt::PackedDate(Year, 1, 1), rangeEnd(to), sums)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(sums);
    }
    perReceipt(state, n);
}

// The whole year: at most 9,999 receipts fit the settlement's lists.
void BM_SettleYear(benchmark::State& state) { settle(state, int(state.range(0)), 12); }
void BM_SettleYearFloor(benchmark::State& state) { settleFloor(state, int(state.range(0)), 12); }
BENCHMARK(BM_SettleYear)->Arg(1000)->Arg(9000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettleYearFloor)->Arg(1000)->Arg(9000)->Unit(benchmark::kMillisecond);

// January to May of a year's books of 2,000 and 20,000 receipts: the whole books are
// read, five twelfths of them are settled.
void BM_SettleMonths(benchmark::State& state) { settle(state, int(state.range(0)), 5); }
void BM_SettleMonthsFloor(benchmark::State& state) { settleFloor(state, int(state.range(0)), 5); }
BENCHMARK(BM_SettleMonths)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettleMonthsFloor)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
