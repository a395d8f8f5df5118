// Removing receipts and payments, the status text, the reorganisation of a receipt book,
// the repair of payment links and the lookups.
#include "RbxTestSupport.h"

#include "ADR_F.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "RBX_U.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using namespace RBX_U;
using rbxtest::fillBook;
using rbxtest::numbers;
using rbxtest::RbxDir;
using rbxtest::readAll;
using rbxtest::receipt;
using rt::test::MsgScript;
using rt::test::spawnHelper;

namespace {

constexpr int Y = 124;
const QString Busy = QStringLiteral("Daten in Bearbeitung!");

// The address-file group the procedures take the books' group from.
void group(const QString& g)
{
    ADR_F::AdrHead.Grp = g;
    RbHead.Gruppe = g;
    ZbHead.Gruppe = g;
}

RbHeadRecord head()
{
    RbFile("get", 1, Y, 0);
    return RbHead;
}

RbRecord receiptAt(int n)
{
    RbFile("get", 1, Y, n);
    return Rb;
}

ZbRecord paymentAt(int n)
{
    ZbFile("get", 1, Y, n);
    return Zb;
}

// A payment of amount for receipt idx (number and date as the receipt holds them).
void pay(int idx, double amount)
{
    const RbRecord r = receiptAt(idx);
    Zb = ZbRecord();
    Zb.BelIdx = qint16(idx);
    Zb.BelNr = r.BelNr;
    Zb.BelDatum = r.BelDatum;
    Zb.ZahlDatum = rt::PackedDate(Y, 4, 2);
    Zb.Betrag = amount;
    Zb.Text = "Zahlung " + r.BelNr.trimmed();
    ZbFile("newdat", 1, Y, 0);
    Rb = r;
    const bool openBefore = std::fabs(Rb.Brutto - Rb.Bezahlt - Rb.Skonto) >= 0.01;
    Rb.Bezahlt += amount;
    // Counted as a recount counts: an overpaid receipt is open again.
    const bool openAfter = std::fabs(Rb.Brutto - Rb.Bezahlt - Rb.Skonto) >= 0.01;
    if (!openAfter) RbSetPaid();
    else QV_STD::BitClear(Rb.Status, RbPaid);
    EXPECT_EQ(RbHeadAdjust(1, Y, 0, int(openAfter) - int(openBefore), -amount), QV_STD::Read::Found);
    RbFile("put", 1, Y, idx);
}

void fiveReceipts()
{
    std::vector<RbRecord> recs;
    for (const char* nr : {"A", "B", "C", "D", "E"}) recs.push_back(receipt(nr, 100.0, 19.0));
    fillBook("DBT", recs);
}

} // namespace

TEST(RbxStorno, StatusTextHasOneLetterPerBit)
{
    struct Case {
        const char* group;
        int status;
        QString text;
    };
    const Case cases[] = {
        {"DBT", 0, "........"},
        {"DBT", 1 + 2 + 64, "ZM....r."},
        {"KRD", 2 + 4, QString(".") + QChar(0xDC) + QChar(0xDC) + "....."},
        {"DBT", 1 + 2 + 4 + 8 + 16 + 32 + 64 + 128, "ZMMM.arz"},
        {"DBT", 256 + 2048, "........"},
    };
    for (const Case& c : cases) {
        RbHead.Gruppe = c.group;
        EXPECT_EQ(RbStatusText(c.status), c.text) << c.group << " " << c.status;
    }
}

TEST(RbxStorno, SetPaidCountsTheOpenItemOnceAndClearsDunning)
{
    Rb = RbRecord();
    Rb.Status = 2 + 4 + 64;
    RbSetPaid();
    EXPECT_EQ(RbArg, -1);
    EXPECT_EQ(Rb.Status, 1 + 64);
    RbSetPaid();
    EXPECT_EQ(RbArg, 0);
}

TEST(RbxStorno, RemovingAReceiptMovesTheLaterPaymentLinks)
{
    RbxDir d;
    group("DBT");
    fiveReceipts();
    ZbHead.Gruppe = "DBT";
    for (int idx : {5, 2}) {
        Zb = ZbRecord();
        Zb.BelIdx = qint16(idx);
        Zb.ZahlDatum = rt::PackedDate(Y, 4, 1);
        Zb.Betrag = 1.0;
        ZbFile("newdat", 1, Y, 0);
    }
    // The payment book's group comes from the address book, not from ZbHead.
    ZbHead.Gruppe = "KRD";
    ASSERT_EQ(RbCanDelete(1, Y, 3), 1);
    EXPECT_EQ(RbStorno(1, 3), 1);
    EXPECT_EQ(numbers(4), QStringList({"A", "B", "D", "E"}));
    const RbHeadRecord h = head();
    EXPECT_EQ(h.AnzDat, 4);
    EXPECT_EQ(h.AnzOP, 4);
    EXPECT_DOUBLE_EQ(h.SaldoOP, 4 * 119.0);
    ZbHead.Gruppe = "DBT";
    EXPECT_EQ(paymentAt(1).BelIdx, 4);
    EXPECT_EQ(paymentAt(2).BelIdx, 2);
    EXPECT_FALSE(QFile::exists(d.year(1, Y, "ZBKRD24.001")));
}

TEST(RbxStorno, CancellingPaymentsReopensTheReceiptOnlyWhenSomethingIsOpen)
{
    RbxDir d;
    group("DBT");
    fillBook("DBT", {receipt("A", 100.0, 19.0), receipt("B", 100.0, 19.0)});
    pay(1, 119.0);           // payment 1: A fully
    pay(2, 119.0);           // payment 2: B fully
    pay(2, 10.0);            // payment 3: B overpaid, open again by -10
    RbHeadRecord h = head();
    ASSERT_EQ(h.AnzOP, 1);
    ASSERT_DOUBLE_EQ(h.SaldoOP, -10.0);

    // One of two payments of B: the rest still covers it? 119 of 119 - yes.
    Zb = paymentAt(3);
    EXPECT_EQ(ZbStorno(1, 3), 1);
    EXPECT_EQ(receiptAt(2).Status & 1, 1);
    EXPECT_DOUBLE_EQ(receiptAt(2).Bezahlt, 119.0);
    h = head();
    EXPECT_EQ(h.AnzOP, 0);
    EXPECT_DOUBLE_EQ(h.SaldoOP, 0.0);

    // The only payment of A reopens it.
    Zb = paymentAt(1);
    EXPECT_EQ(ZbStorno(1, 1), 1);
    const RbRecord a = receiptAt(1);
    EXPECT_EQ(a.Status & 1, 0);
    EXPECT_DOUBLE_EQ(a.Bezahlt, 0.0);
    h = head();
    EXPECT_EQ(h.AnzOP, 1);
    EXPECT_DOUBLE_EQ(h.SaldoOP, 119.0);
    ZbFile("get", 1, Y, 0);
    EXPECT_EQ(ZbHead.AnzDat, 1);
    EXPECT_EQ(paymentAt(1).BelIdx, 2);
}

TEST(RbxStorno, APaymentWithAStrayLinkFindsItsReceiptByNumberAndDate)
{
    RbxDir d;
    group("DBT");
    fillBook("DBT", {receipt("A", 100.0, 19.0), receipt("B", 100.0, 19.0), receipt("C", 100.0, 19.0)});
    pay(2, 119.0);
    pay(3, 50.0);
    // Links gone astray: payment 1 points at C, payment 2 at a receipt that is no more.
    Zb = paymentAt(1);
    Zb.BelIdx = 3;
    ZbFile("put", 1, Y, 1);
    Zb = paymentAt(2);
    Zb.BelNr = "X";
    ZbFile("put", 1, Y, 2);
    const double saldo = head().SaldoOP;

    Zb = paymentAt(2);
    EXPECT_EQ(ZbStorno(1, 2), 1);
    EXPECT_DOUBLE_EQ(head().SaldoOP, saldo);   // no receipt found: nothing to reopen
    EXPECT_DOUBLE_EQ(receiptAt(3).Bezahlt, 50.0);

    Zb = paymentAt(1);
    EXPECT_EQ(ZbStorno(1, 1), 1);
    EXPECT_DOUBLE_EQ(receiptAt(2).Bezahlt, 0.0);
    EXPECT_EQ(receiptAt(2).Status & 1, 0);
    EXPECT_DOUBLE_EQ(receiptAt(3).Bezahlt, 50.0);
    EXPECT_DOUBLE_EQ(head().SaldoOP, saldo + 119.0);
}

TEST(RbxStorno, ReorganisationDropsEmptyReceiptsAndSetsTheCounters)
{
    RbxDir d;
    group("DBT");
    fillBook("DBT", {receipt("", 0.0, 0.0), receipt("B", 100.0, 19.0), receipt("C", 50.0, 0.0)});
    pay(3, 50.0);
    // Header figures gone wrong, and a stale paid bit on B.
    RbFile("get", 1, Y, 2);
    Rb.Status = 1;
    RbFile("put", 1, Y, 2);
    RbFile("get", 1, Y, 0);
    RbHead.AnzOP = 7;
    RbHead.SaldoOP = 1.0;
    RbHead.AktPos = 3;
    RbFile("put", 1, Y, 0);

    RbHead.AktPos = 3;
    ASSERT_EQ(RbReorg(1, Y), 1);
    EXPECT_EQ(RbHead.AktPos, 2);
    EXPECT_EQ(numbers(2), QStringList({"B", "C"}));
    const RbHeadRecord h = head();
    EXPECT_EQ(h.AnzDat, 2);
    EXPECT_EQ(h.AktPos, 2);
    EXPECT_EQ(h.AnzOP, 1);
    EXPECT_DOUBLE_EQ(h.SaldoOP, 119.0);
    EXPECT_EQ(receiptAt(1).Status & 1, 0);
    EXPECT_EQ(receiptAt(2).Status & 1, 1);
    EXPECT_EQ(paymentAt(1).BelIdx, 2);   // relinked after the move
    EXPECT_EQ(QFileInfo(d.year(1, Y, "RBDBT24.001")).size(), 3 * 384);
    EXPECT_FALSE(QFile::exists(d.year(1, Y, "RBDBT24.REO")));

    int a1 = 0, a2 = 0, a3 = 0, a4 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, r = 0;
    QVWSW::CfgRec23("get", a1, a2, a3, a4, b1, b2, b3, b4, r);
    EXPECT_EQ(b1, 2);
    EXPECT_EQ(b2, 1);
    EXPECT_EQ(b3, 0);

    // A second run changes nothing.
    const QByteArray before = readAll(d.year(1, Y, "RBDBT24.001"));
    ASSERT_EQ(RbReorg(1, Y), 1);
    EXPECT_EQ(readAll(d.year(1, Y, "RBDBT24.001")), before);
}

TEST(RbxStorno, AReorganisationBrokenOffIsFinishedFromItsSideFile)
{
    RbxDir d;
    group("DBT");
    fillBook("DBT", {receipt("", 0.0, 0.0), receipt("B", 100.0, 19.0), receipt("C", 50.0, 0.0)});
    RbHeadRecord h = head();
    // What a run broken off after writing the side file and the first receipt leaves.
    RbRecord b = receiptAt(2), c = receiptAt(3);
    h.AnzDat = 2;
    h.AnzSatz = 2;
    h.AnzOP = 2;
    h.SaldoOP = 169.0;
    QByteArray side;
    const qint16 old = 3;
    side.append(reinterpret_cast<const char*>(&old), 2);
    side.append(rt::encodeRecord(h));
    side.append(rt::encodeRecord(b));
    side.append(rt::encodeRecord(c));
    rbxtest::writeAll(d.year(1, Y, "RBDBT24.REO"), side);
    Rb = b;
    RbFile("put", 1, Y, 1);   // B now twice

    ASSERT_EQ(RbReorg(1, Y), 1);
    EXPECT_EQ(head().AnzDat, 2);
    EXPECT_EQ(numbers(2), QStringList({"B", "C"}));
    EXPECT_FALSE(QFile::exists(d.year(1, Y, "RBDBT24.REO")));
}

TEST(RbxStorno, RelinkRepairsLinksByNumberAndDate)
{
    RbxDir d;
    group("DBT");
    fiveReceipts();
    pay(4, 1.0);
    pay(2, 1.0);
    Zb = paymentAt(1);
    Zb.BelIdx = 5;
    ZbFile("put", 1, Y, 1);
    Zb = paymentAt(2);
    Zb.BelNr = "Z";   // no such receipt: keeps its link
    ZbFile("put", 1, Y, 2);
    EXPECT_EQ(ZbRelink(1, Y).fixed, 1);
    EXPECT_EQ(paymentAt(1).BelIdx, 4);
    EXPECT_EQ(paymentAt(2).BelIdx, 2);
}

TEST(RbxStorno, FindByAddressWalksTheAddressesReceipts)
{
    RbxDir d;
    group("DBT");
    std::vector<RbRecord> recs;
    for (int i = 1; i <= 6; ++i) {
        RbRecord r = receipt(QString::number(i), 10.0, 0.0);
        r.AdrIdx = qint16(i % 2 == 0 ? 7 : 8);
        recs.push_back(r);
    }
    fillBook("DBT", recs);
    int mode = 3;
    EXPECT_EQ(RbFindByAdr(mode, 1, Y, 7).place, 0);
    mode = 1;   // no position yet: works as mode 0
    EXPECT_EQ(RbFindByAdr(mode, 1, Y, 7).place, 6);
    EXPECT_EQ(mode, 0);
    mode = 2;
    EXPECT_EQ(RbFindByAdr(mode, 1, Y, 7).place, 4);
    EXPECT_EQ(Rb.BelNr.trimmed(), "4");
    EXPECT_EQ(RbFindByAdr(mode, 1, Y, 7).place, 2);
    EXPECT_EQ(RbFindByAdr(mode, 1, Y, 7).place, 2);   // nothing before: stays
    mode = 1;
    EXPECT_EQ(RbFindByAdr(mode, 1, Y, 7).place, 4);
    mode = 0;
    EXPECT_EQ(RbFindByAdr(mode, 1, Y, 9).place, 0);
}

TEST(RbxStorno, JournalEntriesFindTheirReceiptOrPayment)
{
    RbxDir d;
    group("DBT");
    RbRecord r = receipt("A", 100.0, 19.0);
    r.AdrIdx = 3;
    fillBook("DBT", {r, receipt("B", 100.0, 19.0)});
    pay(1, 119.0);
    ZbFile("get", 1, Y, 1);
    Zb.AdrIdx = 3;
    ZbFile("put", 1, Y, 1);

    // The entries as the postings write them: a receipt's begins with its number, a
    // payment's is the payment's text.
    FIBU_F::JrnRecord e;
    e.Datum = r.BelDatum;
    e.Betrag = 119.0;
    e.UTyp = 'D';
    e.UIdx = 3;
    e.Text = "A Rechnung Person";
    EXPECT_EQ(RbFindForJournal(1, e).place, 1);
    e.UTyp = 'W';
    EXPECT_EQ(RbFindForJournal(1, e).place, 0);
    e.UTyp = 'D';
    e.UIdx = 4;
    EXPECT_EQ(RbFindForJournal(1, e).place, 0);
    e.UIdx = 3;
    e.Datum = rt::PackedDate(Y, 4, 2);
    e.Text = "Zahlung A";
    EXPECT_EQ(ZbFindForJournal(1, e).place, 1);
    e.Betrag = 118.0;
    EXPECT_EQ(ZbFindForJournal(1, e).place, 0);
}

// Receipts and payments of one customer alike in date and amount: a journal entry finds
// the one its text names (a receipt by its number, a payment by its text), never another
// alike one; where two answer alike in all that the entry tells, it finds none of them
// and says so.
TEST(RbxStorno, AJournalEntryFindsItsOwnOfReceiptsAlike)
{
    RbxDir d;
    group("DBT");
    std::vector<RbRecord> recs;
    for (const char* nr : {"R-1", "R-2", "T-1", "T-1", "R-10"}) {
        RbRecord r = receipt(nr, 100.0, 19.0);
        r.AdrIdx = 3;
        recs.push_back(r);
    }
    fillBook("DBT", recs);
    pay(1, 119.0);
    pay(2, 119.0);
    pay(3, 50.0);
    pay(3, 50.0);   // twin payments: T-1's number, date, amount and text alike
    for (int i = 1; i <= 4; ++i) {
        ZbFile("get", 1, Y, i);
        Zb.AdrIdx = 3;
        ZbFile("put", 1, Y, i);
    }

    struct Case {
        bool payment;
        const char* text;   // the entry's text
        int place;          // found there; 0 none
        bool ambiguous;
    } cases[] = {
        {false, "R-1 Rechnung Person", 1, false},
        {false, "R-2 Rechnung Person", 2, false},
        {false, "R-10 Rechnung Person", 5, false},   // not R-1, whose number begins it
        {false, "R-1", 1, false},
        {false, "T-1 Rechnung Person", 0, true},     // the twins: neither
        {false, "R-3 Rechnung Person", 0, false},
        {false, "Rechnung Person", 0, false},
        {true, "Zahlung R-1", 1, false},
        {true, "Zahlung R-2 Kunde GmbH,", 2, false},   // the journal's own payment entry
        {true, "Zahlung R-10", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FIBU_F::JrnRecord e;
        e.Datum = c.payment ? rt::PackedDate(Y, 4, 2) : rt::PackedDate(Y, 3, 1);
        e.Betrag = 119.0;
        e.UTyp = 'D';
        e.UIdx = 3;
        e.Text = c.text;
        const QV_STD::Placed p = c.payment ? ZbFindForJournal(1, e) : RbFindForJournal(1, e);
        EXPECT_EQ(p.read, c.place > 0 || c.ambiguous ? QV_STD::Read::Found : QV_STD::Read::NotThere);
        EXPECT_EQ(p.place, c.place);
        EXPECT_EQ(p.ambiguous, c.ambiguous);
        if (c.place > 0) {
            EXPECT_EQ((c.payment ? Zb.BelNr : Rb.BelNr).trimmed(), recs[std::size_t(c.place - 1)].BelNr.trimmed());
        }
    }
    // The twin payments of 50,00.
    FIBU_F::JrnRecord e;
    e.Datum = rt::PackedDate(Y, 4, 2);
    e.Betrag = 50.0;
    e.UTyp = 'D';
    e.UIdx = 3;
    e.Text = "Zahlung T-1";
    EXPECT_TRUE(ZbFindForJournal(1, e).ambiguous);
}

TEST(RbxStorno, DeleteCheckRefusesOtherYearsAndPaidReceipts)
{
    RbxDir d;
    group("DBT");
    RbRecord old = receipt("ALT", 10.0, 0.0);
    old.BelDatum = rt::PackedDate(Y - 1, 12, 31);
    fillBook("DBT", {old, receipt("B", 10.0, 0.0), receipt("C", 10.0, 0.0), receipt("D", 10.0, 0.0)});
    pay(3, 1.0);
    RbFile("get", 1, Y, 4);
    Rb.Bezahlt = 0.004;   // rounds to nothing
    RbFile("put", 1, Y, 4);
    {
        MsgScript boxes{{"Nur Belege des laufenden Belegbuchjahres können gelöscht werden.", rt::Answer::Ok}};
        EXPECT_EQ(RbCanDelete(1, Y, 1), 0);
        EXPECT_EQ(boxes.seen().front().title, "Löschung Beleg");
    }
    {
        MsgScript boxes{{"Für den Beleg wurden bereits Zahlungen gebucht!\r\nStornieren Sie zunächst die Zahlungen.",
                         rt::Answer::Ok}};
        EXPECT_EQ(RbCanDelete(1, Y, 3), 0);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(RbCanDelete(1, Y, 2), 1);
    EXPECT_EQ(RbCanDelete(1, Y, 4), 1);
    EXPECT_EQ(Rb.BelNr.trimmed(), "D");
    EXPECT_EQ(ZbFindForBeleg(1, Y, 3).place, 1);
    EXPECT_TRUE(ZbFindForBeleg(1, Y, 3).found());
    EXPECT_TRUE(ZbFindForBeleg(1, Y, 2).notThere());
}

TEST(RbxStorno, ALockHeldByAnotherCopyStopsRemovalAndReorganisation)
{
    RbxDir d;
    group("DBT");
    fillBook("DBT", {receipt("", 0.0, 0.0), receipt("B", 100.0, 19.0)});
    pay(2, 119.0);
    const QString rb = d.year(1, Y, "RBDBT24.001"), zb = d.year(1, Y, "ZBDBT24.001");
    const QByteArray rbBefore = readAll(rb), zbBefore = readAll(zb);
    auto other = spawnHelper("rbx-lock", d.dir, QStringList{"RB", "DBT", "1", "124", "2"});
    ASSERT_TRUE(other->ready());
    group("DBT");
    {
        MsgScript boxes{{Busy, rt::Answer::Cancel}};
        Zb = paymentAt(1);
        EXPECT_EQ(ZbStorno(1, 1), 0);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(Zb.Betrag, 119.0);
    EXPECT_EQ(RbReorg(1, Y), 0);   // quietly skipped
    EXPECT_EQ(readAll(rb), rbBefore);
    EXPECT_EQ(readAll(zb), zbBefore);

    EXPECT_EQ(other->send("release"), "released");
    Zb = paymentAt(1);
    EXPECT_EQ(ZbStorno(1, 1), 1);
    EXPECT_EQ(RbReorg(1, Y), 1);
    EXPECT_EQ(head().AnzDat, 1);
    EXPECT_EQ(head().AnzOP, 1);
    EXPECT_EQ(receiptAt(1).BelNr.trimmed(), "B");
}

TEST(RbxStorno, AHeldHeaderLockLeavesTheReceiptInPlace)
{
    RbxDir d;
    group("DBT");
    fiveReceipts();
    const QString rb = d.year(1, Y, "RBDBT24.001");
    const QByteArray before = readAll(rb);
    auto other = spawnHelper("rbx-lock", d.dir, QStringList{"ZB", "DBT", "1", "124", "0"});
    ASSERT_TRUE(other->ready());
    group("DBT");
    Rb = receiptAt(3);
    {
        MsgScript boxes{{Busy, rt::Answer::Cancel}};
        EXPECT_EQ(RbStorno(1, 3), 0);
    }
    EXPECT_EQ(Rb.BelNr.trimmed(), "C");
    EXPECT_DOUBLE_EQ(Rb.Brutto, 119.0);
    EXPECT_EQ(readAll(rb), before);
    EXPECT_EQ(other->send("release"), "released");
}
