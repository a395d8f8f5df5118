// Speed of the whole-book procedures of the receipt books: the carry-forward of the
// group turnovers and the reorganisation, over a year of 10,000 receipts and 10,000
// payments of 2,000 tenants. Reported as records (receipts + payments, respectively
// receipts) per second. Then the receipt and payment lists: the payment list printed
// and both lists paged through page by page, at two sizes, each beside its floor (the
// same records read and the same lines formatted into a string).
#include "BenchSupport.h"
#include "FloorReporter.h"
#include "Globals.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QV_PRN.h"
#include "RbLists.h"
#include "dlgAdrReList.h"
#include "dlgAdrZaList.h"
#include "ADR_F.h"
#include "Dialogs.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_U.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The year, tenant count and group here shape the books and every floor. Address indexes are made
// as 1 + i % Addresses, so they run from 1 to 2000, matching the addresses DataDir creates and the
// rows the carry-forward floor allocates. Indexes and counts are stored as qint16, so no size may
// pass 32767; the largest one run is 20000.
constexpr int Mdt = 1;
constexpr int Year = 125;
constexpr int Addresses = 2000;
constexpr int Receipts = 10000;
constexpr int Payments = 10000;
const QString Group = QStringLiteral("MTR");

// Both the writer and the floors take the path of a book from here, with "RB" for receipts and
// "ZB" for payments, so they reach the same file for the same group and year.
QString native(const QString& kind)
{
    return QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year) + RBX_F::BookFileName(kind, Group, Mdt, Year));
}

// WriteOnly truncates the file, so a shorter book written after a longer one keeps no records from
// it. The year's folder has to exist already, which is why callers run data() first.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::fprintf(stderr, "not written: %s\n", qPrintable(path));
}

// Receipt book of n receipts and payment book of n payments: every tenth receipt empty
// when withEmpty (for the reorganisation).
void writeBooks(bool withEmpty, int n = Receipts)
{
    // The header fills slot 0 and record i follows in slot i, so the floors find receipt i at i
    // times the record length.
    RBX_F::RbHeadRecord rh;
    rh.Gruppe = Group;
    rh.Jahr = Year;
    rh.AnzDat = qint16(n);
    rh.AnzSatz = qint16(n);
    QByteArray rb = rt::encodeRecord(rh);
    for (int i = 1; i <= n; ++i) {
        RBX_F::RbRecord r;
        // An empty receipt keeps its date and address index but gets no number or amounts. With
        // 10,000 receipts that makes 1,000 empty ones: 10, 20, up to 10000.
        if (!(withEmpty && i % 10 == 0)) {
            r.BelNr = QString::number(i);
            // The amounts agree with each other: 100 + 19 = 119 gross, and the group split 60 + 40
            // gives the net 100. Change them together, or the sums in the carry-forward stop
            // matching.
            r.Netto = 100.0;
            r.USt = 19.0;
            r.Brutto = 119.0;
            r.GrpBtg[1] = 60.0;
            r.GrpBtg[2] = 40.0;
        }
        // Days stop at 28 so that the date exists in every month. Receipt 12, for example, falls
        // in month 1 on day 13 and belongs to address 13.
        r.BelDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
        r.AdrIdx = qint16(1 + i % Addresses);
        rb += rt::encodeRecord(r);
    }
    writeFile(native("RB"), rb);

    RBX_F::ZbHeadRecord zh;
    zh.Gruppe = Group;
    zh.AnzDat = qint16(n);
    QByteArray zb = rt::encodeRecord(zh);
    for (int i = 1; i <= n; ++i) {
        RBX_F::ZbRecord z;
        // Payment i points to receipt i and repeats its number, date and address, so the link is
        // already right and a relink has nothing to mend. 59.5 is half of the gross 119.
        z.BelIdx = qint16(i);
        z.BelNr = QString::number(i);
        z.BelDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
        z.ZahlDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
        z.Betrag = 59.5;
        z.AdrIdx = qint16(1 + i % Addresses);
        zb += rt::encodeRecord(z);
    }
    writeFile(native("ZB"), zb);
}

// The folder and addresses shared by all benchmarks here. The temporary directory is a member, so
// it exists before the constructor body points the data paths at it; the year's folder must be
// made before any book is written.
struct DataDir {
    QTemporaryDir tmp;
    DataDir()
    {
        bench::useDataDir(tmp, Mdt);
        QDir().mkpath(QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year)));
        ADR_F::AdrHead.Grp = Group;
        int fu = 0;
        // One new address per tenant, 2000 in all, so that the address indexes in the books have
        // records behind them.
        for (int i = 0; i < Addresses; ++i) ADR_F::AdrNewRec(Mdt, fu, 0);
        ADR_F::AdrReset();
    }
};

// Built at the first call and kept until the program ends, so the 2000 addresses are created once.
// Each benchmark calls it ahead of its timing loop, which keeps that cost out of the figures.
DataDir& data()
{
    static DataDir d;
    return d;
}

// The carry-forward over n receipts and n payments, reported per receipt.
void BM_CarryGroupSums(benchmark::State& state)
{
    // The books are written once, untimed, and each iteration carries the same files of Year into
    // the year after it. Items count receipts and payments together, hence 2 * n.
    const int n = int(state.range(0));
    data();
    writeBooks(false, n);
    for (auto _ : state) RBX_F::RbCarryGroupSums(Group, Mdt, Year + 1, 0);
    state.SetItemsProcessed(state.iterations() * 2 * n);
    // The two flags together give time divided by n times the iterations: 9000 receipts in 9 ms
    // per iteration show as one microsecond. A figure that climbs over the four sizes means the
    // cost grows faster than the book.
    state.counters["s/receipt"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CarryGroupSums)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(9000)->Unit(benchmark::kMillisecond);

// Its floor: both books read whole, each receipt's split written back, each payment's
// receipt read at its place in the receipt book and the payment written back, the sums
// of every address kept in memory and written as one carry-forward file.
void BM_CarryGroupSumsFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    data();
    writeBooks(false, n);
    constexpr int rl = rt::recordSize<RBX_F::RbRecord>(), zl = rt::recordSize<RBX_F::ZbRecord>();
    const QString carry = QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year)) + "/floor.vtrg";
    for (auto _ : state) {
        // The files are opened inside the loop and closed by their destructors at its end, so each
        // iteration pays for open and close as well.
        QFile r(native("RB")), z(native("ZB")), v(carry);
        if (!r.open(QIODevice::ReadWrite) || !z.open(QIODevice::ReadWrite) || !v.open(QIODevice::WriteOnly))
            state.SkipWithError("open");
        // One row per address index, with row 0 left unused because indexes start at 1, and
        // likewise columns 1 to 15 in use. It is created anew in each iteration so that sums do
        // not pile up.
        std::vector<std::array<double, 16>> t(Addresses + 1, std::array<double, 16>{});
        const QByteArray rb = r.readAll();
        for (int i = 1; i <= n; ++i) {
            auto rec = rt::decodeRecord<RBX_F::RbRecord>(rb.mid(qint64(i) * rl, rl));
            // Group 15 takes the tax. It is assigned, not added, so repeated iterations over the
            // same book write the same value.
            rec.GrpBtg[15] = rec.USt;
            r.seek(qint64(i) * rl);
            r.write(rt::encodeRecord(rec));
            for (int j = 1; j <= 15; ++j) t[std::size_t(rec.AdrIdx)][std::size_t(j)] += rec.GrpBtg[std::size_t(j)];
        }
        const QByteArray zb = z.readAll();
        for (int i = 1; i <= n; ++i) {
            auto pay = rt::decodeRecord<RBX_F::ZbRecord>(zb.mid(qint64(i) * zl, zl));
            r.seek(qint64(pay.BelIdx) * rl);
            const auto rec = rt::decodeRecord<RBX_F::RbRecord>(r.read(rl));
            // The tax share of a payment follows the receipt's own ratio: 59.5 * 19 / 119 = 9.5. A
            // receipt with no gross amount gives 0 instead of a division by zero. The sums below
            // subtract it, so tax of 19 less 9.5 leaves 9.5 open for the pair.
            pay.GrpBtg[15] = rec.Brutto != 0 ? pay.Betrag * rec.USt / rec.Brutto : 0.0;
            z.seek(qint64(i) * zl);
            z.write(rt::encodeRecord(pay));
            for (int j = 1; j <= 15; ++j) t[std::size_t(pay.AdrIdx)][std::size_t(j)] -= pay.GrpBtg[std::size_t(j)];
        }
        QByteArray out;
        // The rows go out as raw doubles, the unused row 0 included: 2001 rows of 16 doubles make
        // 256,128 bytes whatever n is.
        for (const auto& row : t) out.append(reinterpret_cast<const char*>(row.data()), qsizetype(sizeof(double) * 16));
        v.write(out);
    }
    state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_CarryGroupSumsFloor)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(9000)->Unit(benchmark::kMillisecond);

void BM_Reorg(benchmark::State& state)
{
    data();
    for (auto _ : state) {
        // The reorganisation drops the empty receipts, so a second run over its result would have
        // less to do. The books and the group in both global headers are therefore set up again
        // before each run, with the clock stopped.
        state.PauseTiming();
        writeBooks(true);
        ADR_F::AdrHead.Grp = Group;
        RBX_F::RbHead.Gruppe = Group;
        state.ResumeTiming();
        if (RBX_U::RbReorg(Mdt, Year) != 1) state.SkipWithError("reorganisation skipped");
    }
    // Counts receipts alone, although the payment book is rewritten in the setup too.
    state.SetItemsProcessed(state.iterations() * Receipts);
    state.counters["records/s"] = benchmark::Counter(double(state.iterations()) * Receipts, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Reorg)->Unit(benchmark::kMillisecond);

// The receipt book window's run at every activation: the reorganisation and the relink
// of the payments over a book with nothing to drop (and nothing to write), of n receipts
// and n payments, beside its floor: one read of each book (one open, one pread), each
// record's amounts, status and receipt key looked at once, nothing written.
void BM_ActivationRun(benchmark::State& state)
{
    const int n = int(state.range(0));
    data();
    writeBooks(false, n);
    ADR_F::AdrHead.Grp = Group;
    RBX_F::RbHead.Gruppe = Group;
    // The first run brings the paid bits and counts in line; the timed ones find the
    // book in order.
    RBX_U::RbReorg(Mdt, Year);
    auto book = [] {
        QFile f(native("RB"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    // This copy is taken after the untimed first run and compared once the loop is over. A
    // difference means the timed runs changed the receipt book, so they measured something other
    // than a book in order.
    const QByteArray before = book();
    for (auto _ : state) {
        int relinked = 0;
        if (RBX_U::RbReorg(Mdt, Year, &relinked) != 1) state.SkipWithError("reorganisation skipped");
        // The results are passed on so that the compiler must treat both counts as used.
        benchmark::DoNotOptimize(relinked + RBX_U::ZbRelink(Mdt, Year).fixed);
    }
    if (book() != before) state.SkipWithError("a book in order was changed");
    state.counters["records/s"] = benchmark::Counter(double(state.iterations()) * 2 * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ActivationRun)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ActivationRunFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    data();
    writeBooks(false, n);
    const QByteArray rbPath = QFile::encodeName(native("RB")), zbPath = QFile::encodeName(native("ZB"));
    constexpr int RbLen = rt::recordSize<RBX_F::RbRecord>(), ZbLen = rt::recordSize<RBX_F::ZbRecord>();
    // Offsets are looked up by field name before the timing starts, so the loop does plain address
    // arithmetic and the floor follows the record layout if fields move.
    const int netto = rt::fieldOffset<RBX_F::RbRecord>("Netto"), ust = rt::fieldOffset<RBX_F::RbRecord>("USt"),
              paid = rt::fieldOffset<RBX_F::RbRecord>("Bezahlt"), skonto = rt::fieldOffset<RBX_F::RbRecord>("Skonto"),
              status = rt::fieldOffset<RBX_F::RbRecord>("Status"), rbDat = rt::fieldOffset<RBX_F::RbRecord>("BelDatum");
    const int zbIdx = rt::fieldOffset<RBX_F::ZbRecord>("BelIdx"), zbNr = rt::fieldOffset<RBX_F::ZbRecord>("BelNr"),
              zbDat = rt::fieldOffset<RBX_F::ZbRecord>("BelDatum");
    // n + 1 slots, since the header takes slot 0. The read below must fill the whole buffer, so a
    // book shorter than its n records fails the run.
    std::vector<char> rb(std::size_t(n + 1) * RbLen), zb(std::size_t(n + 1) * ZbLen);
    for (auto _ : state) {
        const int r = ::open(rbPath.constData(), O_RDONLY), z = ::open(zbPath.constData(), O_RDONLY);
        const bool read = ::pread(r, rb.data(), rb.size(), 0) == ssize_t(rb.size())
                          && ::pread(z, zb.data(), zb.size(), 0) == ssize_t(zb.size());
        ::close(r);
        ::close(z);
        if (!read) state.SkipWithError("books not read");
        double saldo = 0;
        int open = 0, linked = 0;
        for (int i = 1; i <= n; ++i) {
            const char* p = rb.data() + std::size_t(i) * RbLen;
            double v[4];
            qint16 st;
            // Fields are copied out with memcpy because a double or qint16 inside a packed record
            // need not lie on an aligned address.
            std::memcpy(&v[0], p + netto, 8);
            std::memcpy(&v[1], p + ust, 8);
            std::memcpy(&v[2], p + paid, 8);
            std::memcpy(&v[3], p + skonto, 8);
            std::memcpy(&st, p + status, 2);
            const double rest = v[0] + v[1] - v[2] - v[3];
            saldo += rest;
            // A receipt counts as open when its rest reaches one cent either way; below that, the
            // lowest status bit is added instead. With 100 + 19 and nothing paid or deducted, the
            // rest is 119 and counts 1.
            open += std::fabs(rest) >= 0.01 ? 1 : (st & 1);
        }
        for (int i = 1; i <= n; ++i) {
            const char* q = zb.data() + std::size_t(i) * ZbLen;
            qint16 idx;
            std::memcpy(&idx, q + zbIdx, 2);
            // Index 0 would land on the header and one above n past the buffer, so both are passed
            // over before the receipt's address is formed.
            if (idx < 1 || idx > n) continue;
            const char* p = rb.data() + std::size_t(idx) * RbLen;
            // A payment is linked when the 10 bytes of number and 3 bytes of date equal those of
            // its receipt. The receipt's number is read at the very start of its record, so this
            // comparison depends on BelNr staying the first field.
            linked += std::memcmp(p, q + zbNr, 10) == 0 && std::memcmp(p + rbDat, q + zbDat, 3) == 0;
        }
        benchmark::DoNotOptimize(saldo + open + linked);
    }
    state.counters["records/s"] = benchmark::Counter(double(state.iterations()) * 2 * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ActivationRunFloor)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// ---- The lists -----------------------------------------------------------------------------

// The first n receipts and payments in the hand-over arrays, as the receipt book lists them.
void listFirst(int n)
{
    data();
    // The full books of 10,000 are written whatever n is; n limits just the entries handed over.
    // Slot 0 of the first two arrays holds that count and the entries start at 1, here in book
    // order.
    writeBooks(false);
    ADR_F::AdrHead.Grp = Group;
    RBX_F::RbHead.Gruppe = Group;
    RBX_F::ZbHead.Gruppe = Group;
    RBX_U::RbJahr = Year;
    RBX_F::RbGrpTab1[0] = n;
    RBX_F::RbGrpTab2[0] = n;
    for (int i = 1; i <= n; ++i) {
        RBX_F::RbGrpTab1[std::size_t(i)] = i;
        RBX_F::RbGrpTab2[std::size_t(i)] = i;
        RBX_F::RbGrpTab3[std::size_t(i)] = 1;
    }
}

// The floor: both books read whole with a plain file read, the records decoded.
struct Plain {
    std::vector<RBX_F::RbRecord> rb;
    std::vector<RBX_F::ZbRecord> zb;
};
// Reads both files whole but decodes the first n records of each. The vectors start at 0 while the
// books count from 1, so receipt k sits at rb[k - 1].
Plain readPlain(int n)
{
    Plain p;
    QFile r(native("RB")), z(native("ZB"));
    r.open(QIODevice::ReadOnly);
    z.open(QIODevice::ReadOnly);
    const QByteArray rb = r.readAll(), zb = z.readAll();
    constexpr int rl = rt::recordSize<RBX_F::RbRecord>(), zl = rt::recordSize<RBX_F::ZbRecord>();
    for (int i = 1; i <= n; ++i) {
        p.zb.push_back(rt::decodeRecord<RBX_F::ZbRecord>(zb.mid(qint64(i) * 256, zl)));
        p.rb.push_back(rt::decodeRecord<RBX_F::RbRecord>(rb.mid(qint64(i) * 384, rl)));
    }
    return p;
}

QString amount(double v) { return QV_STD::AmtFormat(0, 0, v); }

void BM_PaymentListPrint(benchmark::State& state)
{
    const int n = int(state.range(0));
    listFirst(n);
    QV_Sys::PrnStdFlag = false;
    // Clears a leftover abort request before the list is printed.
    QV_PRN::PrnAbortReq = 0;
    dlgAdrZaList list;
    list.BereichTxt = QStringLiteral("2025");
    for (auto _ : state) {
        if (list.PrintListe() != 0) state.SkipWithError("print stopped");
        // Empties the document after each print so that iterations do not add to one another's
        // output. The clearing falls within the measured time.
        QVPRNDOCU::instance().DocuClear();
    }
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaymentListPrint)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);

void BM_PaymentListPrintFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    listFirst(n);
    const RbLists::PrintLayout l = RbLists::PaymentPrintLayout(Group);
    for (auto _ : state) {
        const Plain p = readPlain(n);
        QString out;
        for (int i = 0; i < n; ++i) {
            // BelIdx counts from 1, hence the - 1. It stays inside the n decoded receipts because
            // writeBooks links payment i to receipt i.
            const RBX_F::RbRecord& r = p.rb[std::size_t(p.zb[std::size_t(i)].BelIdx - 1)];
            const RBX_F::ZbRecord& z = p.zb[std::size_t(i)];
            out += RbLists::PrintLine(l, {QString::number(i + 1), r.BelNr.str(), QV_STD::PackedToText(r.BelDatum),
                                          r.Name.str(), r.AdrCode.str(), amount(r.Brutto), amount(z.Betrag), QString(),
                                          QString(), QV_STD::PackedToText(z.ZahlDatum), z.ZahlKonto.str()});
            out += QStringLiteral("\r\n");
        }
        benchmark::DoNotOptimize(out);
    }
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaymentListPrintFloor)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);

// Pages down from the first entry to the last, one page step at a time.
template <class List>
int pageThrough(List& list)
{
    int pages = 0;
    // After an iteration the bar stands at its end, so it has to go back to the first entry for
    // the next one to page again.
    list.vscListe->setValue(1);
    while (list.vscListe->value() < list.vscListe->maximum()) {
        list.vscListe->setValue(list.vscListe->value() + list.vscListe->pageStep());
        ++pages;
    }
    return pages;
}

void BM_ListPaging(benchmark::State& state)
{
    const int n = int(state.range(0));
    // The hand-over arrays are filled before either dialog is built, and both are built and shown
    // outside the timing, so the loop measures paging alone.
    listFirst(n);
    dlgAdrReList receipts;
    dlgAdrZaList payments;
    receipts.show();
    payments.show();
    int pages = 0;
    for (auto _ : state) pages = pageThrough(receipts) + pageThrough(payments);
    // Pages of both lists together, from the last iteration; it is a plain count, not a rate.
    state.counters["pages"] = pages;
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * 2 * n, benchmark::Counter::kIsRate);
    receipts.reject();
    payments.reject();
}
BENCHMARK(BM_ListPaging)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);

// Formats each entry once with no window or scroll bar involved, so the gap to the paging figure
// is what the dialogs add. The receipt fields shown in the payment list come through BelIdx - 1,
// as in the print floor.
void BM_ListPagingFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    listFirst(n);
    for (auto _ : state) {
        const Plain p = readPlain(n);
        QString out;
        for (int i = 0; i < n; ++i) {
            const RBX_F::RbRecord& r = p.rb[std::size_t(i)];
            out += r.BelNr.str() + QV_STD::PackedToText(r.BelDatum) + r.Name.str() + r.AdrCode.str() + r.UmsCode.str()
                + amount(r.Brutto) + r.ProvCode.str() + RBX_U::RbStatusText(r.Status) + QString::number(i + 1);
            const RBX_F::ZbRecord& z = p.zb[std::size_t(i)];
            out += z.BelNr.str() + QV_STD::PackedToText(z.BelDatum) + p.rb[std::size_t(z.BelIdx - 1)].Name.str()
                + z.AdrCode.str() + amount(p.rb[std::size_t(z.BelIdx - 1)].Brutto) + amount(z.Betrag)
                + QV_STD::PackedToText(z.ZahlDatum) + z.ZahlKonto.str() + QString::number(i + 1)
                + QString::number(z.BelIdx);
        }
        benchmark::DoNotOptimize(out);
    }
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * 2 * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ListPagingFloor)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is created, so this has to come first. A
    // value already set in the environment is kept, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The list dialogs are widgets and need an application object, so it is made before any
    // benchmark runs and outlives them. Qt takes its own arguments out of argv here, and the
    // benchmark library then takes its own; what is left over ends the program with 1.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
