// Speed of the bookings into the person books at a property manager's size: one payment
// booked as the receipt book window books it (the person's open shares, the split, the
// booking), one receipt booked, each into a book of 2,000 and of 20,000 receipts; and
// the batch booking of the receivables and payables lists (500 and 900 rows) into a
// book of 20,000 receipts, and of 2,000 payments whose key has no accounts (a month
// journal holds 90 entries, a year's twelve fewer than 2,000). The bookings are dated
// over the months so that no month journal runs full. Each beside its floor: a minimal
// writer of the same bytes (the receipt and the person's records read, the payment
// appended, the receipt and the headers written, the journal entry and its balances,
// the person's clearing record), each file opened once per booking (once per run for
// the batch), plain pread/pwrite, no locks.
#include "ADRFRD.h"
#include "ADR_F.h"
#include "ADR_U.h"
#include "BenchBooks.h"
#include "BenchSupport.h"
#include "FBKNN_F.h"
#include "FIBU_F.h"
#include "FloorReporter.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "OfpPay.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_U.h"
#include "Windows.h"
#include "dlgFrdZe.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Mdt = 1;
constexpr int Year = 126;

// Chart: "number name"; keys follow the order.
const QStringList Chart = {"1200 Bank", "1400 Forderungen", "1600 Verbindlichkeiten", "8400 Erlöse",
                           "1776 Umsatzsteuer", "3400 Wareneingang", "1576 Vorsteuer"};

QByteArray list(const std::vector<std::array<const char*, 4>>& rows)
{
    FIBU_F::ListFileHead head;
    head.Tag = "JX";
    head.Format = FBKNN_F::KnnFormat;
    head.Anz = qint16(rows.size());
    QByteArray out = rt::encodeRecord(head);
    for (const auto& r : rows) {
        FBKNN_F::KnnRecord k;
        k.Kenner = r[0];
        k.KnnBez = r[0];
        k.PerKonto = r[1];
        k.AnKonto = r[2];
        k.UStID = qint16(QString(r[3]).toInt());
        out += rt::encodeRecord(k);
    }
    return out;
}

// A client company whose receipts and payments post: chart, identifier lists, VAT rate.
// The receipt book of group g holds n receipts of n / 10 persons (each open; of the
// persons given instead), the payment book n / 2 payments.
struct Books {
    QTemporaryDir tmp;
    QString group;
    int n;
    int persons;
    // marked(i): receipt i is marked as paid in (every receipt when not given).
    Books(const QString& g, int receipts, const std::function<bool(int)>& marked = {}, int personsGiven = 0)
        : group(g), n(receipts), persons(personsGiven > 0 ? personsGiven : receipts / 10)
    {
        bench::useDataDir(tmp, Mdt);
        MDT_F::Mdt = MDT_F::MdtRecord();
        MDT_F::Mdt.AktJahr = Year;
        bench::freshYear(Mdt, Year, Chart);
        const QString dir = QV_STD::FileNative(MDT_F::MdtDir(Mdt));
        bench::writeFile(dir + "/FBK.cfg", list({{"VRRD", "1400", "1400", "0"}, {"VRRK", "1600", "1600", "0"},
                                                 {"UST", "1776", "1776", "1"}, {"VST", "1576", "1576", "1"}}));
        bench::writeFile(dir + "/UMSK.cfg", list({{"ERL", "8400", "8400", "1"}}));
        bench::writeFile(dir + "/EINK.cfg", list({{"WARE", "3400", "3400", "1"}}));
        bench::writeFile(dir + "/ZEK.cfg", list({{"BANK", "1200", "1200", "0"}}));
        bench::writeFile(dir + "/ZAK.cfg", list({{"BANK", "1200", "1200", "0"}}));
        FBKNN_F::KnnFile("clear", QString());
        QV_FIL::FbParmRecord parm;
        parm.Ust[1] = 19.0;
        bench::writeFile(QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year) + "FbParm.qvd"), rt::encodeRecord(parm));
        const int persons = this->persons;
        bench::writeAddressBook(g, persons, [](int i, ADR_F::AdrRecord& a, ADR_F::AdrValRecord&) {
            a.Code = QString::number(i).rightJustified(5, '0');
            a.Name = QStringLiteral("Person %1").arg(i);
        });
        RBX_F::RbHead.Gruppe = g;
        RBX_F::RbFile("open", Mdt, Year, 0);
        RBX_F::RbFile("close", Mdt, Year, 0);
        bench::writeReceiptBook(g, Mdt, Year, n, [persons, &marked](int i, RBX_F::RbRecord& r) {
            r.BelNr = QString::number(i);
            r.BelDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
            r.UmsCode = "ERL";
            r.AdrIdx = qint16(1 + i % persons);
            r.AdrCode = QString::number(r.AdrIdx).rightJustified(5, '0');
            r.Name = QStringLiteral("Person");
            r.Betreff = QStringLiteral("Rechnung");
            r.Netto = 100;
            r.USt = 19;
            r.Brutto = 119;
            r.GrpBtg[1] = 60;
            r.GrpBtg[2] = 40;
            r.UStKey = 1;
            r.Status = !marked || marked(i) ? qint16(1 << RBX_F::RbPayReceived) : qint16(0);
        });
        // The header counts every receipt open, as a recount would.
        RBX_F::RbHead.Gruppe = g;
        (void)RBX_F::RbHeadAdjust(Mdt, Year, 0, n, 119.0 * n);
        RBX_F::RbFile("close", Mdt, Year, 0);
        bench::writePaymentBook(g, Mdt, Year, n / 2, [persons](int i, RBX_F::ZbRecord& z) {
            z.BelIdx = qint16(2 * i);
            z.BelNr = QString::number(2 * i);
            z.ZahlDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
            z.Betrag = 10;
            z.ZahlKonto = "BANK";
            z.AdrIdx = qint16(1 + (2 * i) % persons);
        });
        ADR_F::AdrReset();
    }
    QString native(const QString& kind) const { return bench::bookPath(kind, group, Mdt, Year); }
};

// The payment of receipt i as the receipt book window books it, on the 28th of the
// receipt's month.
int payReceipt(int i)
{
    using namespace RBX_F;
    const QString g = RbHead.Gruppe.str();
    ADR_F::AdrHead.Grp = g;
    ZbHead.Gruppe = g;
    {
        // The window has the receipt in its buffer and asks for the person's open
        // shares: one operation before the payment dialog, the booking another after it.
        BookHold hold;
        if (RbFile("get", Mdt, Year, i) != 1) return 0;
        RBX_U::ZbInitFromBeleg(rt::PackedDate(Year, Rb.BelDatum.month(), 28), "BANK", i);
        std::array<double, 16> open{};
        const int month = Rb.BelDatum.month();
        double total = 0;
        if (ADR_U::AdrSaldo(Mdt, Rb.AdrIdx, month, Year, open, total) != QV_STD::Read::Found) return 0;
        RBX_U::ZbSplitShares(QStringLiteral("calcgf"), Zb.Betrag, open);
    }
    ADR_F::AdrHead.Grp = g;
    return ADR_U::ZbBookPayment(Mdt);
}

void BM_PaymentBooked(benchmark::State& state)
{
    Books books("DBT", int(state.range(0)));
    int i = 1, booked = 0;
    RBX_F::RbHead.Gruppe = "DBT";
    for (auto _ : state) {
        booked += payReceipt(i) > 0 ? 1 : 0;
        i += 2;   // a receipt without payment each time
    }
    if (booked != int(state.iterations())) state.SkipWithError("a payment was not booked");
    FIBU_F::JrnFile("close", 0, 0, 0, 0);
    ADR_F::AdrReset();
}
// The odd receipts fall into six months: 500 payments fill each month journal to 84.
constexpr int Payments = 500;
BENCHMARK(BM_PaymentBooked)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(Payments);

// The bytes a booking of a payment or a receipt reads and writes, by a minimal writer.
class BookingFloor {
public:
    // posted false: payments without journal entry (their key has no accounts).
    BookingFloor(const Books& b, bool held, bool posted = true)
        : books_(b), held_(held), posted_(posted), posting_(Mdt, Year, held)
    {
        paths_ = {QFile::encodeName(b.native("RB")), QFile::encodeName(b.native("ZB")),
                  QFile::encodeName(QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year) + b.group + "VRR"
                                                       + QString::number(Year % 100) + ".qvd")),
                  QFile::encodeName(QV_STD::FileNative(ADR_F::AdrDataDir() + b.group + "VAL.qvd"))};
        if (held_) openAll();
    }
    ~BookingFloor()
    {
        posting_.finish();
        closeAll();
    }

    // The payment of receipt i: the receipt and the person's receipts and payments read
    // (every tenth receipt and the payments of the book's person), the payment appended,
    // receipt and both headers written, one journal entry, the clearing record.
    bool payment(int i)
    {
        if (!held_) openAll();
        char rb[384], head[384], zb[256], zhead[256];
        bool ok = ::pread(fd_[0], head, 384, 0) == 384 && ::pread(fd_[0], rb, 384, off_t(i) * 384) == 384;
        const int persons = books_.persons;
        double shares = 0;
        for (int r = 1 + (i % persons + persons - 1) % persons; r <= books_.n; r += persons) {
            char p[384];
            ok = ok && ::pread(fd_[0], p, 384, off_t(r) * 384) == 384;
            double v;
            std::memcpy(&v, p + 200, 8);
            shares += v;
        }
        ok = ok && ::pread(fd_[1], zhead, 256, 0) == 256;
        qint16 count;
        std::memcpy(&count, zhead + 6, 2);
        std::memset(zb, 0, sizeof zb);
        std::memcpy(zb + 20, &shares, 8);
        ++count;
        std::memcpy(zhead + 6, &count, 2);
        ok = ok && ::pwrite(fd_[1], zb, 256, off_t(count) * 256) == 256 && ::pwrite(fd_[1], zhead, 256, 0) == 256;
        ok = ok && ::pwrite(fd_[0], rb, 384, off_t(i) * 384) == 384 && ::pwrite(fd_[0], head, 384, 0) == 384;
        if (posted_) {
            ok = ok && posting_.post(1 + i % 12, ++entries_, 1, 2, 119.0);
            ok = ok && person(i % persons + 1);
        }
        if (!held_) closeAll();
        return ok;
    }

    // A receipt appended: header read and written, the receipt, two journal entries
    // (gross and VAT), the clearing record.
    bool receipt(int i)
    {
        if (!held_) openAll();
        char head[384], rb[384] = {};
        bool ok = ::pread(fd_[0], head, 384, 0) == 384;
        qint16 count;
        std::memcpy(&count, head + 6, 2);
        ++count;
        std::memcpy(head + 6, &count, 2);
        ok = ok && ::pwrite(fd_[0], rb, 384, off_t(count) * 384) == 384 && ::pwrite(fd_[0], head, 384, 0) == 384;
        const int month = 1 + i % 12;
        ok = ok && posting_.post(month, ++entries_, 2, 4, 119.0) && posting_.post(month, ++entries_, 2, 5, 19.0);
        ok = ok && person(i % books_.persons + 1);
        if (!held_) closeAll();
        return ok;
    }

private:
    // The person's clearing record and value record read and written.
    bool person(int a)
    {
        char vrr[112], val[1024];
        bool ok = ::pread(fd_[2], vrr, 112, off_t(a) * 112) >= 0 && ::pwrite(fd_[2], vrr, 112, off_t(a) * 112) == 112;
        ok = ok && ::pread(fd_[3], val, 1024, off_t(a) * 1024) == 1024 && ::pwrite(fd_[3], val, 1024, off_t(a) * 1024) == 1024;
        return ok;
    }
    void openAll()
    {
        for (std::size_t f = 0; f < paths_.size(); ++f) fd_[f] = ::open(paths_[f].constData(), O_RDWR | O_CREAT, 0644);
    }
    void closeAll()
    {
        for (int& fd : fd_) {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
    }

    const Books& books_;
    bool held_;
    bool posted_;
    bench::PostingFloor posting_;
    std::vector<QByteArray> paths_;
    int fd_[4] = {-1, -1, -1, -1};
    int entries_ = 0;
};

void BM_PaymentBookedFloor(benchmark::State& state)
{
    Books books("DBT", int(state.range(0)));
    BookingFloor floor(books, false);
    int i = 1;
    for (auto _ : state) {
        if (!floor.payment(i)) state.SkipWithError("floor not written");
        i += 2;
    }
}
BENCHMARK(BM_PaymentBookedFloor)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(Payments);

// The payment of a customer who holds the whole book (2,000 or 20,000 receipts), as the
// receipt book window books it.
void BM_PaymentOneCustomer(benchmark::State& state)
{
    Books books("DBT", int(state.range(0)), {}, 1);
    int i = 1, booked = 0;
    RBX_F::RbHead.Gruppe = "DBT";
    for (auto _ : state) {
        booked += payReceipt(i) > 0 ? 1 : 0;
        i += 2;
    }
    if (booked != int(state.iterations())) state.SkipWithError("a payment was not booked");
    FIBU_F::JrnFile("close", 0, 0, 0, 0);
    ADR_F::AdrReset();
}
constexpr int CustomerPayments = 100;
BENCHMARK(BM_PaymentOneCustomer)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(CustomerPayments);

// Its floor reads the customer's receipts for the open shares, as the floor above.
void BM_PaymentOneCustomerFloor(benchmark::State& state)
{
    Books books("DBT", int(state.range(0)), {}, 1);
    BookingFloor floor(books, false);
    int i = 1;
    for (auto _ : state) {
        if (!floor.payment(i)) state.SkipWithError("floor not written");
        i += 2;
    }
}
BENCHMARK(BM_PaymentOneCustomerFloor)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(CustomerPayments);

void BM_ReceiptBooked(benchmark::State& state)
{
    Books books("DBT", int(state.range(0)));
    const int persons = books.n / 10;
    int i = 0, booked = 0;
    for (auto _ : state) {
        using namespace RBX_F;
        ++i;
        Rb = RbRecord();
        Rb.BelNr = QStringLiteral("N%1").arg(i);
        Rb.BelDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
        Rb.UmsCode = "ERL";
        Rb.AdrIdx = qint16(1 + i % persons);
        Rb.Name = QStringLiteral("Person");
        Rb.Betreff = QStringLiteral("Rechnung");
        Rb.Netto = 100;
        Rb.USt = 19;
        Rb.Brutto = 119;
        Rb.BelTyp = 10;
        Rb.UStKey = 1;
        int vat = 1;
        booked += RbNewBeleg("DBT", Mdt, vat) == 1 ? 1 : 0;
    }
    if (booked != int(state.iterations())) state.SkipWithError("a receipt was not booked");
    FIBU_F::JrnFile("close", 0, 0, 0, 0);
    ADR_F::AdrReset();
}
// Two entries a receipt: 480 receipts fill each month journal to 80.
constexpr int Receipts = 480;
BENCHMARK(BM_ReceiptBooked)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(Receipts);

void BM_ReceiptBookedFloor(benchmark::State& state)
{
    Books books("DBT", int(state.range(0)));
    BookingFloor floor(books, false);
    int i = 0;
    for (auto _ : state)
        if (!floor.receipt(++i)) state.SkipWithError("floor not written");
}
BENCHMARK(BM_ReceiptBookedFloor)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(Receipts);

// The batch booking of rows receipts (every other one from the first) of group g in a
// book of 2,000 or 20,000 receipts (the fourth argument): kind 0 receivables (DBT), 1
// payables (KRD); posted 1 pays by the bank, dated over the twelve months, 0 by a key
// without accounts (no journal entry).
const char* batchGroup(int kind) { return kind == 0 ? "DBT" : "KRD"; }

void BM_BatchBooking(benchmark::State& state)
{
    const QString g = batchGroup(int(state.range(0)));
    const int rows = int(state.range(1));
    const bool posted = state.range(2) != 0;
    Books books(g, int(state.range(3)));
    OfpPay::Run run;
    run.mdt = Mdt;
    run.year = Year;
    run.group = g;
    run.date = rt::PackedDate(Year, 12, 20);
    run.key = posted ? QStringLiteral("BANK") : QStringLiteral("NONE");
    run.groupShares = true;
    run.clearBits = {RBX_F::RbPayReceived};
    std::vector<OfpPay::Row> list;
    for (int r = 0; r < rows; ++r)
        list.push_back({1 + 2 * r, {}, QStringLiteral("28.%1.%2").arg(1 + r % 12, 2, 10, QChar('0')).arg(1900 + Year), {}, {}});
    QV_STD::ErrLog(QStringLiteral("open"));
    int booked = 0;
    for (auto _ : state) booked = OfpPay::Book(run, list);
    if (booked != rows) {
        std::fprintf(stderr, "%d of %d rows booked:\n%s", booked, rows, qPrintable(QV_STD::ErrLogTxt.left(2000)));
        state.SkipWithError("a row was not booked");
    }
    QV_STD::ErrLog(QStringLiteral("close"));
    FIBU_F::JrnFile("close", 0, 0, 0, 0);
    ADR_F::AdrReset();
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchBooking)
    ->Args({0, 500, 1, 2000})
    ->Args({0, 500, 1, 20000})
    ->Args({1, 900, 1, 20000})
    ->Args({0, 2000, 0, 20000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_BatchBookingFloor(benchmark::State& state)
{
    const QString g = batchGroup(int(state.range(0)));
    const int rows = int(state.range(1));
    Books books(g, int(state.range(3)));
    bool ok = true;
    for (auto _ : state) {
        BookingFloor floor(books, true, state.range(2) != 0);
        for (int r = 0; r < rows; ++r) ok = floor.payment(1 + 2 * r) && ok;
    }
    if (!ok) state.SkipWithError("floor not written");
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchBookingFloor)
    ->Args({0, 500, 1, 2000})
    ->Args({0, 500, 1, 20000})
    ->Args({1, 900, 1, 20000})
    ->Args({0, 2000, 0, 20000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same batch as the receivables window books it, from "&Buchen.." to the list shown
// again: rows receipts of a book of 2,000 or 20,000 (every other one from the first)
// marked as paid in,
// their payment dates over the twelve months as the bank import leaves them; the prompt
// started as it stands, the months' room read, the progress box at each row, the books,
// the end box and the evaluation afresh.
class PromptStarted : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show) return false;
        if (auto* d = qobject_cast<dlgFrdZe*>(o)) QTimer::singleShot(0, d, [d] { d->cmdKeys[1]->click(); });
        return false;
    }
};

void BM_BatchWindow(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const int size = int(state.range(1));
    Books books("DBT", size, [rows](int i) { return i % 2 == 1 && i < 2 * rows; });
    Heute = QStringLiteral("31.12.2026");
    // The window reads the client company from the client table.
    MDT_F::MdtNr = MDT_F::MdtLast();
    MDT_F::MdtFile("get", 1);
    MDT_F::Mdt.Name = "Muster GmbH";
    MDT_F::Mdt.AktJahr = Year;
    MDT_F::Mdt.AktMonat = 12;
    MDT_F::Mdt.BuchJahr = Year;
    MDT_F::Mdt.BuchMonat = 12;
    MDT_F::MdtFile("put", 1);
    MDT_F::MdtNr = Mdt;
    int ended = 0;
    rt::setDialogHandler([&ended](const rt::DialogRequest& r) {
        if (r.text.endsWith(QStringLiteral("Zahlungen gebucht"))) ++ended;
        else std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(r.text));
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    });
    auto* w = new ADRFRD;
    w->AdrTyp = QStringLiteral("DBT");
    w->show();
    w->activateWindow();
    for (int i = 0; i < 50 && w->OfpAnzahl == 0; ++i) QApplication::processEvents();
    // The bank import's dates, over the months so that no month journal runs full.
    int marked = 0;
    for (int i = 1; i <= w->OfpAnzahl && i < int(w->OfpLst.size()); ++i) {
        OfpItem& item = w->OfpLst[std::size_t(i)];
        if (!w->flxgLst->text(i, 7).contains(QChar('Z'))) continue;
        item.Zahl.ZDatum = QStringLiteral("28.%1.%2").arg(1 + marked++ % 12, 2, 10, QChar('0')).arg(1900 + Year);
    }
    if (marked != rows) state.SkipWithError("the list does not show the marked rows");
    PromptStarted starter;
    qApp->installEventFilter(&starter);
    for (auto _ : state) w->cmdKeys[4]->click();   // "&Buchen.."
    qApp->removeEventFilter(&starter);
    if (ended != 1 || w->OfpAnzahl != size - rows) {
        std::fprintf(stderr, "end boxes %d, %d items left\n", ended, w->OfpAnzahl);
        state.SkipWithError("the rows were not booked");
    }
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->close();
    delete w;
    FIBU_F::JrnFile("close", 0, 0, 0, 0);
    ADR_F::AdrReset();
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchWindow)->Args({500, 2000})->Args({500, 20000})->Unit(benchmark::kMillisecond)->Iterations(1);

// Its floor: the data tier's floor of the rows, and the list shown again by a minimal
// reader: the receipt book read once, each receipt decoded, and the open ones in a plain
// table of the list's 13 columns.
void BM_BatchWindowFloor(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Books books("DBT", int(state.range(1)), [rows](int i) { return i % 2 == 1 && i < 2 * rows; });
    bool ok = true;
    for (auto _ : state) {
        {
            BookingFloor floor(books, true, true);
            for (int r = 0; r < rows; ++r) ok = floor.payment(1 + 2 * r) && ok;
        }
        QFile f(books.native("RB"));
        ok = f.open(QIODevice::ReadOnly) && ok;
        const QByteArray bytes = f.readAll();
        constexpr int len = rt::recordSize<RBX_F::RbRecord>();
        QTableWidget list(0, 13);
        list.setRowCount(books.n);
        int shown = 0;
        for (qsizetype at = len; at + len <= bytes.size(); at += len) {
            const RBX_F::RbRecord r = rt::decodeRecord<RBX_F::RbRecord>(bytes.mid(at, len));
            if (r.Brutto - r.Bezahlt == 0) continue;
            const QString cells[] = {QString(), r.BelNr.str(), QV_STD::PackedToText(r.BelDatum), r.AdrCode.str(), r.Name.str(),
                                     QV_STD::AmtFormat(0, 2, r.Brutto - r.Bezahlt)};
            for (int c = 0; c < 6; ++c) list.setItem(shown, c, new QTableWidgetItem(cells[c]));
            ++shown;
        }
        list.setRowCount(shown);
    }
    if (!ok) state.SkipWithError("floor not written");
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchWindowFloor)->Args({500, 2000})->Args({500, 20000})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The window benchmark shows its windows on no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Windows::Install();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
