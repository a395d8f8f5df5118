// The person account loader on small fixture books: carry-forward row, receipts,
// payments and journal bookings, their texts, accounts, signs and split marks, the
// order on one date, and the row limit.
#include "ADRKTO_list.h"
#include "KtoTestSupport.h"

#include <gtest/gtest.h>

using namespace ktotest;

namespace {

// Writes small books through KtoBooks, loads one address with KtoLoad and compares the resulting
// rows with tables written out by hand. A test fills the clearing balances, receipts, payments and
// journals it needs first, then takes a KtoCalc from account, which also sets the range and the
// auto-balancing option. expectRows checks the rows one by one, and expectSums checks row 0 and
// the last balances against them. The loader also works through the shared ADR_F and FIBU_F
// buffers, so some tests look at what it leaves there.
struct Row {
    const char* art;
    rt::PackedDate datum;
    const char* text;
    const char* konto;
    double betrag, grp1, grp2, grp3, ust;
    const char* ausgl;
};

// The count is asserted first, because rows[i - 1] could otherwise run past the table; a failure
// there ends this helper and not the calling test. Texts and accounts are compared trimmed, but
// Art and AusglKz as they stand, so a row without a split mark must hold one blank.
void expectRows(const KtoCalc& k, const std::vector<Row>& rows, const char* what)
{
    ASSERT_EQ(k.KtoLstAnz, int(rows.size())) << what;
    for (int i = 1; i <= k.KtoLstAnz; ++i) {
        const KtoLstRow& r = k.KtoLst[i];
        const Row& e = rows[i - 1];
        const std::string at = std::string(what) + " row " + std::to_string(i);
        EXPECT_EQ(r.Art.str(), QString::fromUtf8(e.art)) << at;
        EXPECT_EQ(r.Datum, e.datum) << at;
        EXPECT_EQ(r.Text.trimmed(), QString::fromUtf8(e.text)) << at;
        EXPECT_EQ(r.Konto.trimmed(), QString::fromUtf8(e.konto)) << at;
        EXPECT_DOUBLE_EQ(r.Betrag, e.betrag) << at;
        EXPECT_DOUBLE_EQ(r.Grp1, e.grp1) << at;
        EXPECT_DOUBLE_EQ(r.Grp2, e.grp2) << at;
        EXPECT_DOUBLE_EQ(r.Grp3, e.grp3) << at;
        EXPECT_DOUBLE_EQ(r.USt, e.ust) << at;
        EXPECT_EQ(r.AusglKz.str(), QString::fromUtf8(e.ausgl)) << at;
    }
}

// Row 0 holds the sums of the rows and the last row's balances equal them.
void expectSums(const KtoCalc& k)
{
    double s[5] = {};
    // Adds the amounts as stored, without rounding; the tolerance of 1e-9 leaves room for
    // floating-point error and not for a fraction of a cent.
    for (int i = 1; i <= k.KtoLstAnz; ++i) {
        const KtoLstRow& r = k.KtoLst[i];
        s[0] += r.Betrag, s[1] += r.Grp1, s[2] += r.Grp2, s[3] += r.Grp3, s[4] += r.USt;
    }
    const KtoLstRow& z = k.KtoLst[0];
    const KtoLstRow& last = k.KtoLst[k.KtoLstAnz];
    EXPECT_NEAR(z.Betrag, s[0], 1e-9);
    EXPECT_NEAR(z.Grp1, s[1], 1e-9);
    EXPECT_NEAR(z.Grp2, s[2], 1e-9);
    EXPECT_NEAR(z.Grp3, s[3], 1e-9);
    EXPECT_NEAR(z.USt, s[4], 1e-9);
    EXPECT_NEAR(last.SaldBetrag, s[0], 1e-9);
    EXPECT_NEAR(last.SaldGrp1, s[1], 1e-9);
    EXPECT_NEAR(last.SaldGrp2, s[2], 1e-9);
    EXPECT_NEAR(last.SaldGrp3, s[3], 1e-9);
    EXPECT_NEAR(last.SaldUSt, s[4], 1e-9);
}

QString withNul(const QString& s) { return s + QString(3, QChar(0)); }

} // namespace

TEST(KtoLoad, TenantAccount)
{
    KtoBooks b("MTR");
    // Entry 0 is the balance brought into the year and becomes the carry-forward row. Entry 5
    // belongs to May and must not enter an account that starts in January.
    b.clearing(1, {{0, 100}, {5, 999}});
    // Share 0 goes to column 1 and share 1 to column 2; the tests below also use share 2 for
    // column 3 and share 15 for VAT.
    b.carried(1, {{0, 60}, {1, 40}});
    // R-2 has another address and R-3 is dated the year before, so neither may appear. R-1 gives
    // 80 to column 2 and the remaining 420 to column 1. R-4 has no total of its own and gets 10 +
    // 20 = 30 from its shares.
    b.receipts({
        receipt(1, day(3, 10), "R-1", "Miete März", 500, 0, {{1, 80}}),
        receipt(2, day(3, 10), "R-2", "andere Adresse", 700, 0),
        receipt(1, day(12, 15, Year - 1), "R-3", "anderes Jahr", 300, 0),
        receipt(1, day(4, 5), " R-4 ", " Nebenkosten ", 0, 0, {{0, 10}, {1, 20}}),
    });
    // The account decides the prefix: SKT stays SKT, MSVV becomes VRR, and BANK and KASS give ZE,
    // or GS for the negative amount. The text that already starts with ZE/ gets neither a second
    // prefix nor the receipt number. Payments count against the tenant, so 200 turns into -200 and
    // the refund of -5 into 5. The payment dated the year before is kept, unlike the receipt.
    b.payments({
        payment(1, day(3, 10), "SKT", 10, "Skonto", "R-1"),
        payment(1, day(3, 12), "MSVV", 100, "Umbuchung", "R-1"),
        payment(1, day(3, 20), "BANK", 200, "Miete", "R-1", {{0, 120}, {1, 80}}),
        payment(1, day(3, 21), "BANK", -5, "Erstattung", ""),
        payment(1, day(3, 22), "BANK", 50, "ZE/schon da", "R-1"),
        payment(1, day(3, 23), "KASS", 30, withNul(""), "R-9"),
        payment(1, day(3, 10, Year - 1), "BANK", 15, "Vorjahr", "R-0"),
        payment(2, day(3, 10), "BANK", 44, "andere Adresse", "R-2"),
        payment(1, day(4, 5), "BANK", 25, "April", "R-4"),
    });
    // A booking shows up when VrrM is on one side and it has type M, address 1 and no booking
    // code. With VrrM credited, 500 becomes -500; with VrrM debited, 120 stays positive. Konto
    // names the other side, here #1200 and #8400.
    b.journal(3, {
        entry(day(3, 10), "Bank an Mieter", 500, Bank, VrrM, 'M', 1),
        entry(day(3, 11), "Mieter an Erlöse", 120, VrrM, Erloese, 'M', 1),
        entry(day(3, 12), "Aufwand an WEG", 50, Aufwand, VrrW, 'M', 1),
        entry(day(3, 13), "Kasse an Erlöse", 70, Kasse, Erloese, 'M', 1),
        entry(day(3, 14), "Aufwand an Mieter", 30, Aufwand, VrrM, 'M', 1),
        entry(day(3, 15), "mit Buchungscode", 99, Bank, VrrM, 'M', 1, 50),
        entry(day(3, 16), "anderer Typ", 77, Bank, VrrM, 'D', 1),
        entry(day(3, 17), "andere Adresse", 66, Bank, VrrM, 'M', 2),
    });
    b.journal(4, {entry(day(4, 5), "Bank April", 40, Bank, VrrM, 'M', 1)});

    KtoCalc k = b.account();
    EXPECT_EQ(k.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found);
    // Rows come by date, and within one date as receipt, payment, journal booking, as on 10 March
    // and 5 April. The payment from the year before therefore stands ahead of the carry-forward
    // row of 1 January.
    expectRows(k, {
        {"Z", day(3, 10, Year - 1), "ZE/Vorjahr/R-0", "BANK", -15, -15, 0, 0, 0, " "},
        {"V", day(1, 1), "Vortrag", "", 100, 60, 40, 0, 0, " "},
        {"R", day(3, 10), "R-1/Miete März", "MTE", 500, 420, 80, 0, 0, " "},
        {"Z", day(3, 10), "SKT/Skonto/R-1", "SKT", -10, -10, 0, 0, 0, " "},
        {"J", day(3, 10), "Bank an Mieter", "#1200", -500, -500, 0, 0, 0, " "},
        {"J", day(3, 11), "Mieter an Erlöse", "#8400", 120, 0, 0, 0, 0, " "},
        {"Z", day(3, 12), "VRR/Umbuchung/R-1", "MSVV", -100, -100, 0, 0, 0, " "},
        {"J", day(3, 14), "Aufwand an Mieter", "#4900", -30, -30, 0, 0, 0, " "},
        {"Z", day(3, 20), "ZE/Miete/R-1", "BANK", -200, -120, -80, 0, 0, " "},
        {"Z", day(3, 21), "GS/Erstattung/", "BANK", 5, 0, 0, 0, 0, " "},
        {"Z", day(3, 22), "ZE/schon da", "BANK", -50, -50, 0, 0, 0, " "},
        {"Z", day(3, 23), "ZE//R-9", "KASS", -30, -30, 0, 0, 0, " "},
        {"R", day(4, 5), "R-4/Nebenkosten", "MTE", 30, 10, 20, 0, 0, " "},
        {"Z", day(4, 5), "ZE/April/R-4", "BANK", -25, -25, 0, 0, 0, " "},
        {"J", day(4, 5), "Bank April", "#1200", -40, -40, 0, 0, 0, " "},
    }, "tenant");
    expectSums(k);
    // SatzNr is the record's place in its own book, which the sort must not disturb: row 3 is the
    // first receipt, row 13 the fourth, and row 1 the seventh payment.
    EXPECT_EQ(k.KtoLst[3].SatzNr, 1);
    EXPECT_EQ(k.KtoLst[13].SatzNr, 4);
    EXPECT_EQ(k.KtoLst[1].SatzNr, 7);
    EXPECT_EQ(k.KtoLst[6].SatzNr, 2) << "a journal row keeps its entry number";
    EXPECT_EQ(k.KtoAktZeile, 1);
    EXPECT_FALSE(k.KtoAbgeschnitten);
    // The address of the account stays in the shared buffers.
    EXPECT_EQ(ADR_F::Adr.Name.trimmed(), "Person 1");
    EXPECT_DOUBLE_EQ(ADR_F::Vrr[5], 999);

    // A payment text with no prefix the text holds: a receipt number as stored, ten
    // characters, ends it.
    EXPECT_EQ(k.KtoLst[4].Text.str().left(18), "SKT/Skonto/R-1    ");
}

// Text fields that were never filled hold Chr(0); the rows built from them do not, so
// that opening such a row in the window never takes it for an uninitialised one.
TEST(KtoLoad, RowTextsHoldNoNul)
{
    // The zeros sit in a receipt's text, a payment's receipt number and a journal text, one for
    // each source. Four rows come out because the carry-forward row counts too.
    KtoBooks b("DBT");
    RBX_F::RbRecord r = receipt(1, day(2, 1), "R-1", withNul("Miete"), 100, 0);
    b.receipts({r});
    b.payments({payment(1, day(2, 2), "BANK", 50, "Zahlung", withNul("R-1"))});
    b.journal(2, {entry(day(2, 3), withNul("Bank"), 10, Bank, VrrD, 'D', 1)});
    KtoCalc k = b.account();
    ASSERT_EQ(k.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found);
    ASSERT_EQ(k.KtoLstAnz, 4);
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(k.KtoLst[i].Text.str().contains(QChar(0))) << i;
    EXPECT_EQ(k.KtoLst[2].Text.trimmed(), "R-1/Miete");
    EXPECT_EQ(k.KtoLst[3].Text.trimmed(), "ZE/Zahlung/R-1");
}

// The journal window keeps its month open while it opens the account: every month is
// still read from its own file, and the window's journal is open again afterwards with
// its header as it was.
TEST(KtoLoad, AJournalHeldOpenByTheCallerStaysOpen)
{
    KtoBooks b("MTR");
    b.journal(3, {entry(day(3, 10), "März", 500, Bank, VrrM, 'M', 1), entry(day(3, 11), "März 2", 20, Bank, VrrM, 'M', 1)});
    b.journal(4, {entry(day(4, 5), "April", 40, Bank, VrrM, 'M', 1)});
    FIBU_F::KplFile("load", Mdt, Year);
    const int charted = int(FIBU_F::KplLst.size());
    ASSERT_EQ(FIBU_F::JrnFile("open", Mdt, Year, 3, 0), 1);
    FIBU_F::JrnFile("get", Mdt, Year, 3, 0);
    // Changed in memory and not put into the file here, so the check of Akt after the load shows
    // that the header itself comes back and not just the open file.
    FIBU_F::JrnHead.Akt = 2;   // the window's current entry
    FIBU_F::JrnFile("get", Mdt, Year, 3, 2);

    KtoCalc k = b.account();
    ASSERT_EQ(k.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found);
    QStringList texts;
    for (int i = 1; i <= k.KtoLstAnz; ++i) texts << k.KtoLst[i].Text.trimmed();
    EXPECT_EQ(texts, QStringList({"Vortrag", "März", "März 2", "April"}));
    EXPECT_TRUE(FIBU_F::JrnIsOpen());
    EXPECT_EQ(FIBU_F::JrnOpenName(), FIBU_F::JrnFileName(Mdt, Year, 3));
    EXPECT_EQ(FIBU_F::JrnHead.Anz, 2);
    EXPECT_EQ(FIBU_F::JrnHead.Akt, 2);
    EXPECT_EQ(FIBU_F::Jrn.Text.trimmed(), "März 2");
    EXPECT_EQ(int(FIBU_F::KplLst.size()), charted) << "the caller's chart stays loaded";
    FIBU_F::JrnFile("close", Mdt, Year, 3, 0);
}

TEST(KtoLoad, RangeFromAprilAndCarryForwardAlone)
{
    struct Case { const char* what; int from, to; double vortrag; int rows; } cases[] = {
        {"whole year", 1, 12, 100, 2},
        {"from April: carry-forward plus rounded January to March", 4, 12, 100 + 10 + 20 + 30, 2},
        {"March: the carry-forward row alone", 3, 3, 130, 1},
    };
    for (const Case& c : cases) {
        KtoBooks b("MTR");
        // The carry-forward adds the months before the range: from April 100 + 10 + 20 + 30 = 160,
        // with 20.001 and 29.999 rounded, and for March 100 + 10 + 20 = 130. The 1000 of April
        // would give away a sum that runs one month too far.
        b.clearing(3, {{0, 100}, {1, 10}, {2, 20.001}, {3, 29.999}, {4, 1000}});
        b.receipts({receipt(3, day(4, 1), "R-1", "April", 50, 0)});
        KtoCalc k = b.account(c.from, c.to);
        ASSERT_EQ(k.KtoLoad(Mdt, Year, 3), QV_STD::Read::Found);
        EXPECT_EQ(k.KtoLstAnz, c.rows) << c.what;
        EXPECT_EQ(k.KtoLst[1].Art.str(), "V") << c.what;
        // The carry-forward row is dated the first day of the range. With March alone, the receipt
        // of 1 April falls outside and this row is left by itself.
        EXPECT_EQ(k.KtoLst[1].Datum, day(c.from, 1)) << c.what;
        EXPECT_DOUBLE_EQ(k.KtoLst[1].Betrag, c.vortrag) << c.what;
        EXPECT_DOUBLE_EQ(k.KtoLst[0].Betrag, k.KtoLst[c.rows].SaldBetrag) << c.what;
    }
}

// With the option on, a payment without shares is split by the open balances and marked. Before
// the 150, column 2 has 80 open and column 3 has 20, so they take -80 and -20 and column 1 gets
// the remaining -50. The payment that brings a share of 60 keeps it, gets -40 in column 1 and no
// mark.
TEST(KtoLoad, AutoBalancingMarks)
{
    KtoBooks b("MTR");
    b.clearing(1, {{0, -100}});
    b.carried(1, {{0, -95}, {15, -5}});
    b.receipts({receipt(1, day(2, 1), "R-1", "Miete", 500, 0, {{1, 80}, {2, 20}})});
    b.payments({
        payment(1, day(2, 10), "BANK", 150, "ohne Anteile", "R-1"),
        payment(1, day(2, 11), "BANK", 100, "mit Anteil", "R-1", {{1, 60}}),
    });
    KtoCalc k = b.account(1, 12, -1);
    ASSERT_EQ(k.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found);
    expectRows(k, {
        // A credit carried forward is split like a payment: nothing is open before it.
        {"V", day(1, 1), "Vortrag", "", -100, -100, 0, 0, 0, "*"},
        {"R", day(2, 1), "R-1/Miete", "MTE", 500, 400, 80, 20, 0, " "},
        {"Z", day(2, 10), "ZE/ohne Anteile/R-1", "BANK", -150, -50, -80, -20, 0, "*"},
        {"Z", day(2, 11), "ZE/mit Anteil/R-1", "BANK", -100, -40, -60, 0, 0, " "},
    }, "auto-balancing");
    expectSums(k);

    // Switched off, the same payment keeps its (empty) shares: the rest is column 1.
    KtoCalc off = b.account(1, 12, 0);
    ASSERT_EQ(off.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found);
    EXPECT_EQ(off.KtoLst[3].AusglKz.str(), " ");
    EXPECT_DOUBLE_EQ(off.KtoLst[3].Grp1, -150);
    EXPECT_DOUBLE_EQ(off.KtoLst[3].Grp2, 0);
    EXPECT_DOUBLE_EQ(off.KtoLst[1].Grp1, -95) << "the carry-forward row keeps its shares";
    EXPECT_DOUBLE_EQ(off.KtoLst[1].USt, -5);
}

TEST(KtoLoad, SupplierAccountSigns)
{
    KtoBooks b("KRD");
    b.clearing(1, {{0, 200}});
    b.carried(1, {{0, 150}, {1, 50}});
    // Net 100 plus VAT 19 makes a total of 119. Supplier receipts count negative and payments
    // positive, the reverse of a tenant, so this row shows -119 and its payment +119, with ZA as
    // the prefix.
    b.receipts({receipt(1, day(2, 1), "L-1", "Rechnung", 100, 19, {{0, 100}, {15, 19}})});
    b.payments({
        payment(1, day(2, 10), "BANK", 119, "Zahlung", "L-1", {{0, 100}, {15, 19}}),
        payment(1, day(2, 12), "BANK", -10, "Gutschrift", "L-1"),
    });
    // Types A and K both reach a supplier account, type M does not. The signs follow the same rule
    // as for a tenant: 50 credited to VrrK gives -50, 20 debited gives 20.
    b.journal(2, {
        entry(day(2, 15), "Bank an Kreditor", 50, Bank, VrrK, 'A', 1),
        entry(day(2, 16), "Kreditor an Aufwand", 20, VrrK, Aufwand, 'K', 1),
        entry(day(2, 17), "anderer Typ", 33, Bank, VrrK, 'M', 1),
    });
    KtoCalc k = b.account();
    ASSERT_EQ(k.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found);
    expectRows(k, {
        {"V", day(1, 1), "Vortrag", "", 200, -150, -50, 0, 0, " "},
        {"R", day(2, 1), "L-1/Rechnung", "MTE", -119, -100, 0, 0, -19, " "},
        {"Z", day(2, 10), "ZA/Zahlung/L-1", "BANK", 119, 100, 0, 0, 19, " "},
        {"Z", day(2, 12), "GS/Gutschrift/L-1", "BANK", -10, 0, 0, 0, 0, " "},
        {"J", day(2, 15), "Bank an Kreditor", "#1200", -50, 0, 0, 0, 0, " "},
        {"J", day(2, 16), "Kreditor an Aufwand", "#4900", 20, 0, 0, 0, 0, " "},
    }, "supplier");
    expectSums(k);
}

TEST(KtoLoad, NoAddressGivesAnEmptyCarryForward)
{
    KtoBooks b("DBT");
    b.receipts({receipt(0, day(2, 1), "R-1", "ohne Adresse", 100, 0)});
    KtoCalc k = b.account();
    ASSERT_EQ(k.KtoLoad(Mdt, Year, 0), QV_STD::Read::Found);
    // Receipts without an address belong to no account, even to the empty one.
    ASSERT_GE(k.KtoLstAnz, 1);
    EXPECT_EQ(k.KtoLst[1].Art.str(), "V");
    EXPECT_DOUBLE_EQ(k.KtoLst[1].Betrag, 0);
    EXPECT_TRUE(ADR_F::Adr.Name.trimmed().isEmpty());
}

TEST(KtoLoad, RowLimit)
{
    // The carry-forward row, the receipts, then one payment: the 500th row is cut.
    struct Case { int receipts; bool cut; int paymentRows; } cases[] = {
        {497, false, 1}, {498, true, 0}, {600, true, 0},
    };
    for (const Case& c : cases) {
        KtoBooks b("DBT", 1);
        std::vector<RBX_F::RbRecord> list;
        for (int i = 1; i <= c.receipts; ++i)
            list.push_back(receipt(1, day(1 + i % 12, 1 + i % 28), "R-" + QString::number(i), "x", 1, 0));
        b.receipts(list);
        // No receipt is dated earlier than this payment, yet it is the one dropped at 498
        // receipts: places are given in load order and not by date. With 497 receipts it still
        // fits, as 1 + 497 + 1 = 499.
        b.payments({payment(1, day(1, 1), "BANK", 1, "danach", "R-1")});
        rt::test::MsgScript script;
        if (c.cut) script.add({"mehr als 499 Zeilen", rt::Answer::Ok});
        KtoCalc k = b.account();
        ASSERT_EQ(k.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found);
        EXPECT_TRUE(script.done()) << c.receipts;
        if (c.cut) {
            ASSERT_EQ(script.seen().size(), 1u);
            EXPECT_EQ(script.seen()[0].text, KtoCutMessage());
            EXPECT_EQ(script.seen()[0].title, "Personenkonto");
            EXPECT_EQ(script.seen()[0].style & 48, int(rt::Exclamation));
        }
        EXPECT_EQ(k.KtoAbgeschnitten, c.cut) << c.receipts;
        EXPECT_EQ(k.KtoLstAnz, 499) << c.receipts;
        // No row before the cut is lost: the carry-forward row and the first 498 receipts.
        std::vector<int> seen(c.receipts + 1, 0);
        int payments = 0, carry = 0;
        for (int i = 1; i <= k.KtoLstAnz; ++i) {
            const QString art = k.KtoLst[i].Art.str();
            // Counting by SatzNr shows a receipt loaded twice as well as a lost one.
            if (art == "R") ++seen[k.KtoLst[i].SatzNr];
            if (art == "Z") ++payments;
            if (art == "V") ++carry;
        }
        EXPECT_EQ(carry, 1) << c.receipts;
        for (int n = 1; n <= std::min(c.receipts, 498); ++n) EXPECT_EQ(seen[n], 1) << c.receipts << " receipt " << n;
        EXPECT_EQ(payments, c.paymentRows) << c.receipts;
        expectSums(k);
    }
}
