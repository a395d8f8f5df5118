#pragma once
// Payments against receipts: receipts booked or only appended, a payment prepared as the
// payment entry leaves it, booked as its callers book it, and the checks of the receipt
// and payment books after it.
#include "RbxPostingSupport.h"

#include "ADR_U.h"
#include "BooksCheck.h"
#include "OfpPay.h"
#include "RBX_U.h"

#include <gtest/gtest.h>

#include <cmath>

namespace paytest {

using rbxtest::BookYear;

// The books of client company 1 in the book year with a customer "KD001" (address kd),
// the Fibu year set to the book year: the customer whose receipts a test books, pays,
// removes or clears.
struct Customer : rbxtest::PostDir {
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, BookYear};
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    int kd = 0;
    Customer() { kd = PostDir::address("DBT", "KD001", "Kunde GmbH"); }
};

// A receipt of gross net + vat for address adr (0 none), dated day.month of the book year.
inline RBX_F::RbRecord receipt(const QString& nr, int adr, double net, double vat, int month = 3, int day = 1)
{
    RBX_F::RbRecord r;
    r.BelNr = nr;
    r.BelDatum = rt::PackedDate(BookYear, month, day);
    r.UmsCode = "ERL";
    r.AdrIdx = qint16(adr);
    r.Name = "Person";
    r.Betreff = "Rechnung";
    r.Netto = net;
    r.USt = vat;
    r.Brutto = net + vat;
    r.BelTyp = 10;
    r.UStKey = vat != 0 ? 1 : 0;
    return r;
}

// Books the receipt (book, journal, person account); its number.
inline int book(const QString& group, const RBX_F::RbRecord& r)
{
    RBX_F::Rb = r;
    int vat = r.UStKey;
    RBX_F::RbNewBeleg(group, 1, vat);
    RBX_F::RbHead.Gruppe = group;
    RBX_F::RbFile("get", 1, BookYear, 0);
    return RBX_F::RbHead.AnzDat;
}

// Only appends the receipt to its book; its number.
inline int append(const QString& group, const RBX_F::RbRecord& r)
{
    RBX_F::RbHead.Gruppe = group;
    RBX_F::Rb = r;
    return RBX_F::RbFile("newdat", 1, BookYear, 0);
}

inline RBX_F::RbRecord stored(const QString& group, int n, int year = BookYear)
{
    RBX_F::RbHead.Gruppe = group;
    RBX_F::RbFile("get", 1, year, n);
    return RBX_F::Rb;
}

// The payment of the open amount of receipt n on the date with the key, split over the
// address's open group amounts, as the payment entry leaves it.
inline void prepare(const QString& group, int n, const rt::PackedDate& date, const QString& key = "BANK")
{
    ADR_F::AdrHead.Grp = group;
    RBX_F::Rb = stored(group, n);
    RBX_U::RbPaidShare();
    RBX_U::ZbInitFromBeleg(date, key, n);
    std::array<double, 16> open{};
    double total = 0;
    // Over a clearing file that does not read the shares stay 0: the booking tells it.
    if (ADR_U::AdrSaldo(1, RBX_F::Zb.AdrIdx, date.month(), BookYear, open, total) != QV_STD::Read::Found) open.fill(0);
    RBX_U::ZbSplitShares("calcgf", RBX_F::Zb.Betrag, open);
}

// Books the prepared payment as the receipt book window and the journal do (the header
// follows within the booking).
inline int bookPayment(const QString& group)
{
    ADR_F::AdrHead.Grp = group;
    return ADR_U::ZbBookPayment(1);
}

inline int paymentCount(const QString& group, int year = BookYear)
{
    RBX_F::ZbHead.Gruppe = group;
    RBX_F::ZbFile("get", 1, year, 0);
    return RBX_F::ZbHead.AnzDat;
}

inline RBX_F::ZbRecord payment(const QString& group, int n)
{
    RBX_F::ZbHead.Gruppe = group;
    RBX_F::ZbFile("get", 1, BookYear, n);
    return RBX_F::Zb;
}

inline double vrrMonth(const QString& group, int adr, int month)
{
    ADR_F::AdrHead.Grp = group;
    ADR_F::VrrFile("get", BookYear, adr);
    const double v = ADR_F::Vrr[month];
    ADR_F::VrrFile("close", BookYear);
    return QV_STD::Round2(v);
}

// Every receipt's paid amount is the sum of its payments, and the header's open count
// and open balance are those of a recount of the receipts.
inline void expectReceiptsAgree(const QString& group)
{
    const int payments = paymentCount(group);
    std::vector<double> paid;
    for (int i = 1; i <= payments; ++i) {
        const RBX_F::ZbRecord z = payment(group, i);
        if (z.BelIdx >= int(paid.size())) paid.resize(std::size_t(z.BelIdx) + 1, 0.0);
        paid[std::size_t(z.BelIdx)] += z.Betrag;
    }
    RBX_F::RbHead.Gruppe = group;
    RBX_F::RbFile("get", 1, BookYear, 0);
    const RBX_F::RbHeadRecord head = RBX_F::RbHead;
    int open = 0;
    double balance = 0;
    for (int n = 1; n <= head.AnzDat; ++n) {
        const RBX_F::RbRecord r = stored(group, n);
        const double p = n < int(paid.size()) ? paid[std::size_t(n)] : 0.0;
        EXPECT_NEAR(r.Bezahlt, p, 0.001) << "receipt " << n;
        if (QV_STD::BitTest(r.Status, RBX_F::RbPaid) == 0) ++open;
        balance += r.Brutto - r.Bezahlt - r.Skonto;
    }
    EXPECT_EQ(head.AnzOP, open);
    EXPECT_NEAR(head.SaldoOP, balance, 0.001);
}

inline void expectBooksAgree() { bookscheck::expectBooksAgree(int(rbxtest::ChartRows.size()), 1, BookYear); }

// Lets go of the DBT receipt and payment books of client company 1 in the test year.
inline void closeBooks()
{
    RBX_F::RbFile("close", 1, BookYear, 0);
    RBX_F::ZbFile("close", 1, BookYear, 0);
}

// Each receipt of the group's book as it stands, in order: its number ("(leer)" for a
// blank place) and what it was paid, "R-3 357,00".
inline QStringList receiptsPaid(const QString& group = QStringLiteral("DBT"))
{
    QStringList out;
    RBX_F::RbHead.Gruppe = group;
    RBX_F::RbFile("get", 1, BookYear, 0);
    const int count = RBX_F::RbHead.AnzDat;
    for (int n = 1; n <= count; ++n) {
        const RBX_F::RbRecord r = stored(group, n);
        const QString nr = QV_STD::RTrim(r.BelNr.str());
        out << (nr.isEmpty() ? QStringLiteral("(leer)") : nr) + " " + QV_STD::AmtFormat(0, 0, r.Bezahlt);
    }
    RBX_F::RbFile("close", 1, BookYear, 0);
    RBX_F::ZbFile("close", 1, BookYear, 0);
    return out;
}

// Customer n of the receipts the tests book for two customers: "KD001", "KD002", "-".
inline QString customer(int n) { return n == 1 ? QStringLiteral("KD001") : n == 2 ? QStringLiteral("KD002") : QStringLiteral("-"); }

// Each DBT receipt as it stands, in order: its number, its customer and what it was
// paid, "X-1 KD002 476,00".
inline QStringList receiptsWithPerson()
{
    QStringList out;
    RBX_F::RbHead.Gruppe = "DBT";
    RBX_F::RbFile("get", 1, BookYear, 0);
    const int count = RBX_F::RbHead.AnzDat;
    for (int n = 1; n <= count; ++n) {
        const RBX_F::RbRecord r = stored("DBT", n);
        out << QStringLiteral("%1 %2 %3").arg(QV_STD::RTrim(r.BelNr.str()), customer(r.AdrIdx), QV_STD::AmtFormat(0, 0, r.Bezahlt));
    }
    closeBooks();
    return out;
}

// The numbers of the DBT receipts as their book holds them, in order.
inline QStringList receiptNumbers()
{
    RBX_F::RbHead.Gruppe = "DBT";
    RBX_F::RbFile("get", 1, BookYear, 0);
    const int count = RBX_F::RbHead.AnzDat;
    QStringList nrs;
    for (int n = 1; n <= count; ++n) nrs << stored("DBT", n).BelNr.str().trimmed();
    closeBooks();
    return nrs;
}

// The receipt number of each DBT payment, in order; each payment must name the place of
// the receipt of that number.
inline QStringList paymentNumbers()
{
    QStringList paid;
    for (int i = 1; i <= paymentCount("DBT"); ++i) {
        const RBX_F::ZbRecord p = payment("DBT", i);
        paid << p.BelNr.str().trimmed();
        EXPECT_EQ(stored("DBT", p.BelIdx).BelNr.str().trimmed(), paid.last()) << "payment " << i;
    }
    closeBooks();
    return paid;
}

// The place of the receipt of number nr in the group's book, read as a list reads it (0
// none); Rb holds that receipt then.
inline int placeOf(const QString& group, const QString& nr)
{
    RBX_F::RbHead.Gruppe = group;
    RBX_F::RbFile("get", 1, BookYear, 0);
    const int count = RBX_F::RbHead.AnzDat;
    int at = 0;
    for (int n = 1; n <= count && at == 0; ++n)
        if (stored(group, n).BelNr.str().trimmed() == nr) at = n;
    RBX_F::RbFile("close", 1, BookYear, 0);
    return at;
}

// The open-item list's batch booking of the group's receipts marked received, as the
// list runs it: client company 1, paid on 28 December with the key BANK, the mark
// cleared with each payment.
inline OfpPay::Run batchRun(const QString& group)
{
    OfpPay::Run run;
    run.mdt = 1;
    run.year = BookYear;
    run.group = group;
    run.date = rt::PackedDate(BookYear, 12, 28);
    run.key = "BANK";
    run.clearBits = {RBX_F::RbPayReceived};
    return run;
}

// The list's row of receipt r at place n: who the receipt is and the open amount shown.
inline OfpPay::Row batchRow(int n, const RBX_F::RbRecord& r)
{
    OfpPay::Row row;
    row.rec = n;
    row.BelNr = r.BelNr;
    row.BelDatum = r.BelDatum;
    row.shown = QV_STD::AmtRound(r.Brutto - r.Bezahlt - r.Skonto);
    return row;
}

} // namespace paytest
