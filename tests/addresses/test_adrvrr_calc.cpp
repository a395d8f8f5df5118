// Credit clearing of a person on small books: the credit, the open receipts with their
// payments, the proposal and the recalculation after inputs, and the booking of the
// offsetting payments with the books checked afterwards.
#include "../receipts/ClearingTestSupport.h"

#include "ADRVRR_calc.h"
#include "FIBU_U.h"
#include "QV_Sys.h"

#include <gtest/gtest.h>

#include <memory>

using paytest::BookYear;
using rt::test::MsgScript;

namespace {

// The booking day of the offsetting payments. It lies in month 3, the default month of booked(),
// so receipts and payments meet in the same journal month and the same monthly balance.
const rt::PackedDate March20(BookYear, 3, 20);

// A customer of client 1 in 2024 whose receipts are booked (or only appended).
struct Person : clearingtest::Person {
    // Shared by booked() and appended(), so the numbers R-1, R-2 and so on follow the order of
    // creation whichever of the two is used.
    int count = 0;

    // Goes through the booking, so journal and balances follow the receipt. Tests that end with
    // expectBooksAgree() on gross amounts need this one. The result is used as the record number
    // of the receipt.
    int booked(double gross, int month = 3)
    {
        return paytest::book("DBT", paytest::receipt("R-" + QString::number(++count), kd, gross, 0, month));
    }
    // Writes just the receipt record, with paid amount and discount set by hand. That is enough
    // for tests of the proposal, which read receipts and payments but compare no balances.
    int appended(double gross, double paid = 0, double discount = 0)
    {
        RBX_F::RbRecord r = paytest::receipt("R-" + QString::number(++count), kd, gross, 0);
        r.Bezahlt = paid;
        r.Skonto = discount;
        return paytest::append("DBT", r);
    }
};

// Sum of the open amounts of the person's receipts.
double openSum(int kd)
{
    // The group has to be set before the read, since it selects the receipt file. Record 0 is the
    // header, whose AnzDat gives the number of receipts; the receipts themselves count from 1.
    RBX_F::RbHead.Gruppe = "DBT";
    RBX_F::RbFile("get", 1, BookYear, 0);
    const int n = RBX_F::RbHead.AnzDat;
    double s = 0;
    for (int i = 1; i <= n; ++i) {
        const RBX_F::RbRecord r = paytest::stored("DBT", i);
        // Credits are negative and stay in the sum, so the result can fall below 0: 100 - 60 - 80
        // with payments of 100, -60 and -40 gives 0 - 0 - 40 = -40.
        if (r.AdrIdx == kd) s += r.Brutto - r.Bezahlt - r.Skonto;
    }
    return QV_STD::Round2(s);
}

} // namespace

// The usable credit is the smaller of all credits and all open amounts: -700 against 300 and 200
// gives 500. It is handed out in record order, and Gezahlt of a proposal row holds what is left
// after that row: 500 - 300 = 200, then 200 - 200 = 0. A credit without an open receipt counts as
// 0 and gives no rows.
TEST(VrrProposal, CreditAndProposal)
{
    struct Case {
        const char* what;
        std::vector<double> receipts;    // in record order
        double credit;
        std::vector<double> proposal, rest;   // VRR/Sum and VRR/Rest of the rows
    } cases[] = {
        {"300/200 against -100", {300, 200, -100}, 100, {100, 0}, {0, 0}},
        {"-700 against 500 in all", {-700, 300, 200}, 500, {300, 200}, {200, 0}},
        {"no credit", {300}, 0, {0}, {0}},
        {"no open receipt", {-50}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        Person p;
        for (double g : c.receipts) p.appended(g);
        auto v = p.load();
        EXPECT_DOUBLE_EQ(v->Guthaben, c.credit) << c.what;
        ASSERT_EQ(v->BelAnz, int(c.proposal.size())) << c.what;
        // The rows of the calculation count from 1, the expected vectors from 0. The size was
        // asserted before, so a wrong row count ends the test instead of running past the vectors.
        for (std::size_t i = 0; i < c.proposal.size(); ++i) {
            EXPECT_DOUBLE_EQ(v->VrrVorschlag[i + 1].Brutto, c.proposal[i]) << c.what << " row " << i + 1;
            EXPECT_DOUBLE_EQ(v->VrrVorschlag[i + 1].Anteil[0], c.proposal[i]) << c.what;
            EXPECT_DOUBLE_EQ(v->VrrVorschlag[i + 1].Gezahlt, c.rest[i]) << c.what << " row " << i + 1;
        }
    }
}

// One receipt of 300 with a booked payment of 120 leaves 180 open. The credit of 500 is cut to
// these 180, which shows that the closed receipt of 300 - 200 - 100 = 0 adds nothing to the limit.
TEST(VrrProposal, PaymentsAndDiscounts)
{
    Person p;
    const int n = p.booked(300);
    p.appended(300, 200, 100);   // closed by its discount: neither listed nor counted
    p.appended(-500);
    // The amount is replaced between prepare and bookPayment, because the booking takes the
    // payment from the shared record RBX_F::Zb.
    paytest::prepare("DBT", n, March20);
    RBX_F::Zb.Betrag = 120;
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);

    auto v = p.load();
    EXPECT_DOUBLE_EQ(v->Guthaben, 180);
    ASSERT_EQ(v->BelAnz, 1);
    EXPECT_EQ(v->VrrSoll[1].ReIdx, n);
    EXPECT_DOUBLE_EQ(v->VrrSoll[1].Brutto, 300);
    EXPECT_DOUBLE_EQ(v->VrrGezahlt[1].Brutto, 120);
    EXPECT_EQ(v->VrrGezahlt[1].BelDatum, March20);
    EXPECT_DOUBLE_EQ(v->VrrRest[1].Brutto, 180);
    EXPECT_DOUBLE_EQ(v->VrrVorschlag[1].Brutto, 180);
}

// VrrCalc() derives the gross of a typed row from its shares and passes the remaining credit on to
// the rows below. Both blocks load afresh, so the second starts from the untouched proposal of 100
// and 0.
TEST(VrrProposal, InputsAreRecalculated)
{
    Person p;
    p.appended(300);
    p.appended(200);
    p.appended(-100);
    {
        // 40 typed into row 1: row 2 takes the 60 that are left.
        auto v = p.load();
        // All shares are cleared first, as the gross is their sum; a share left over from the
        // proposal would be added to the 40.
        v->VrrVorschlag[1].Anteil = {};
        v->VrrVorschlag[1].Anteil[0] = 40;
        v->VrrCalc();
        EXPECT_DOUBLE_EQ(v->VrrVorschlag[1].Brutto, 40);
        EXPECT_DOUBLE_EQ(v->VrrVorschlag[1].Gezahlt, 60);
        EXPECT_DOUBLE_EQ(v->VrrVorschlag[2].Brutto, 60);
        EXPECT_DOUBLE_EQ(v->VrrVorschlag[2].Gezahlt, 0);
        EXPECT_EQ(v->VrrBadRow(), 0);
    }
    {
        // 150 typed into row 1: row 2 is left at -50, all of it in its share 1, and the
        // booking refuses naming row 2.
        auto v = p.load();
        // The proposal had put the whole 100 into share 0, so overwriting that share alone makes
        // the row 150. This is within the 300 open on row 1, so row 1 passes and the overdraft of
        // 100 - 150 = -50 shows up in row 2.
        v->VrrVorschlag[1].Anteil[0] = 150;
        v->VrrCalc();
        EXPECT_DOUBLE_EQ(v->VrrVorschlag[2].Brutto, -50);
        EXPECT_DOUBLE_EQ(v->VrrVorschlag[2].Anteil[1], -50);
        EXPECT_DOUBLE_EQ(v->VrrVorschlag[2].Anteil[0], 0);
        EXPECT_DOUBLE_EQ(v->VrrVorschlag[2].Gezahlt, 0);
        EXPECT_EQ(v->VrrBadRow(), 2);
        MsgScript boxes{{"Zeile 2: Der Verrechnungsbetrag muss zwischen 0 und dem Rest liegen!"}};
        // The refusal comes before anything is written: the result is 0 and the payment file stays
        // empty.
        EXPECT_EQ(v->VrrBuchen(March20, "VRR"), 0);
        EXPECT_EQ(boxes.seen()[0].title, "Buchen");
        EXPECT_EQ(paytest::paymentCount("DBT"), 0);
    }
}

// The list ends at 100 rows, yet the limit for the credit is formed from all 120 receipts: 120 *
// 10 = 1200 of the 2000. Row 100 is record 100 because the receipts were appended first and in
// order.
TEST(VrrProposal, AHundredRowsButTheCreditCountsAll)
{
    Person p;
    for (int i = 0; i < 120; ++i) p.appended(10);
    p.appended(-2000);
    auto v = p.load();
    EXPECT_EQ(v->BelAnz, 100);
    EXPECT_DOUBLE_EQ(v->Guthaben, 1200);
    EXPECT_EQ(v->VrrSoll[100].ReIdx, 100);
}

TEST(VrrProposal, MaldroneFillsTheGroupSharesFirst)
{
    for (const char* title : {"LEDRA Finanzbuchhaltung", "MALDRONE Hausverwaltung"}) {
        // The program title chooses the way the shares are filled. Restore puts the former title
        // back at the end of each pass, so later tests don't inherit it.
        rt::test::Restore<QString> t(QV_Sys::ProgTitle, title);
        Person p;
        RBX_F::RbRecord r = paytest::receipt("R-1", p.kd, 300, 0);
        r.GrpBtg[1] = 50;
        r.GrpBtg[2] = 30;
        paytest::append("DBT", r);
        p.appended(-100);
        auto v = p.load();
        // With the second title, 100 of credit goes to share 1 with 50, share 2 with 30, and share
        // 0 takes the remaining 20. Otherwise share 0 takes all 100. The gross of the row is 100
        // either way.
        const bool first = QString(title).contains("MALDRONE");
        EXPECT_DOUBLE_EQ(v->VrrVorschlag[1].Brutto, 100) << title;
        EXPECT_DOUBLE_EQ(v->VrrVorschlag[1].Anteil[1], first ? 50 : 0) << title;
        EXPECT_DOUBLE_EQ(v->VrrVorschlag[1].Anteil[2], first ? 30 : 0) << title;
        EXPECT_DOUBLE_EQ(v->VrrVorschlag[1].Anteil[0], first ? 20 : 100) << title;
    }
}

// The credits of 60 and 80 are used in record order until the 100 are covered: 60 from the first,
// 40 from the second. The three payments 100, -60 and -40 add up to 0, so clearing moves the
// amount between receipts without changing the person's balance.
TEST(VrrBooking, OpenReceiptPaidByTwoCredits)
{
    Person p;
    const int open = p.booked(100);
    const int c1 = p.booked(-60);
    const int c2 = p.booked(-80);
    const int paymentsBefore = paytest::paymentCount("DBT");
    auto v = p.load();
    ASSERT_DOUBLE_EQ(v->Guthaben, 100);
    EXPECT_EQ(v->VrrBuchen(March20, "VRR"), 1);

    ASSERT_EQ(paytest::paymentCount("DBT"), paymentsBefore + 3);
    const struct { int receipt; double amount; } want[] = {{open, 100}, {c1, -60}, {c2, -40}};
    for (int i = 0; i < 3; ++i) {
        const RBX_F::ZbRecord z = paytest::payment("DBT", paymentsBefore + 1 + i);
        EXPECT_EQ(z.BelIdx, want[i].receipt) << i;
        EXPECT_DOUBLE_EQ(z.Betrag, want[i].amount) << i;
        EXPECT_EQ(z.ZahlDatum, March20) << i;
        EXPECT_TRUE(z.Text.str().startsWith("VRR/")) << z.Text.str().toStdString();
    }
    EXPECT_DOUBLE_EQ(paytest::stored("DBT", open).Bezahlt, 100);
    EXPECT_DOUBLE_EQ(paytest::stored("DBT", c1).Bezahlt, -60);
    EXPECT_DOUBLE_EQ(paytest::stored("DBT", c2).Bezahlt, -40);

    // Reloaded from the files: the rest of the second credit stays, nothing is open.
    auto again = p.load();
    // The second credit still has 40 left, but with no open receipt the usable credit is 0.
    EXPECT_EQ(again->BelAnz, 0);
    EXPECT_DOUBLE_EQ(again->Guthaben, 0);

    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
    EXPECT_DOUBLE_EQ(paytest::vrrMonth("DBT", p.kd, 3), openSum(p.kd));
    EXPECT_DOUBLE_EQ(openSum(p.kd), -40);
}

TEST(VrrBooking, FullJournalMonthLeavesTheCreditsUntouched)
{
    Person p;
    p.booked(100);
    const int c1 = p.booked(-100);
    const int held = fibutest::entryCount(3, 1, BookYear);
    // Fills the March journal up to JrnMax, starting from the entries which the two receipts have
    // already made. The clearing is dated in March and so finds no room.
    for (int i = held; i < FIBU_F::JrnMax; ++i) {
        fibutest::setEntry(3, 2, 1.0, rbxtest::key("1200"), rbxtest::key("1590"), 0, 0, 0, BookYear);
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
    auto v = p.load();
    MsgScript boxes{{"nicht in das Journal MÄRZ 2024"}, {"Folgende Verrechnungen wurden nicht gebucht:"}};
    // The first box comes from the full journal, the second lists the receipts that were not
    // booked. The credit must not be used up when the payment on the open receipt failed, hence
    // Bezahlt 0 below.
    EXPECT_EQ(v->VrrBuchen(March20, "VRR"), 0);
    EXPECT_TRUE(boxes.seen().back().text.contains("Beleg R-1"));
    EXPECT_DOUBLE_EQ(paytest::stored("DBT", c1).Bezahlt, 0);
    EXPECT_EQ(paytest::paymentCount("DBT"), 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

TEST(VrrBooking, ReceiptWithoutGrossBooksWithoutVat)
{
    Person p;
    // A receipt of nothing on which a refund of 50 was paid out: open 50.
    const int n = p.appended(0, -50);
    // The refund is stored as a payment of -50 to match the Bezahlt of the receipt. The open
    // amount is 0 - (-50) = 50, although the gross itself is 0.
    RBX_F::ZbFile("init", 0, 0, 0);
    RBX_F::Zb.BelIdx = qint16(n);
    RBX_F::Zb.AdrIdx = qint16(p.kd);
    RBX_F::Zb.ZahlDatum = March20;
    RBX_F::Zb.Betrag = -50;
    RBX_F::ZbHead.Gruppe = "DBT";
    ASSERT_EQ(RBX_F::ZbFile("newdat", 1, BookYear, 0), 1);
    p.appended(-50);
    auto v = p.load();
    ASSERT_EQ(v->BelAnz, 1);
    ASSERT_DOUBLE_EQ(v->VrrVorschlag[1].Brutto, 50);
    EXPECT_EQ(v->VrrBuchen(March20, "VRR"), 1);
    // Payment 1 is the refund, so the first clearing payment is number 2. With a gross of 0 there
    // is no VAT ratio to split by, so the full 50 lands in share 0 and share 15 stays 0.
    const RBX_F::ZbRecord z = paytest::payment("DBT", 2);
    EXPECT_EQ(z.BelIdx, n);
    EXPECT_DOUBLE_EQ(z.Betrag, 50);
    EXPECT_DOUBLE_EQ(z.GrpBtg[15], 0);
    EXPECT_DOUBLE_EQ(z.GrpBtg[0], 50);
    paytest::expectBooksAgree();
}

// Two customers whose receipts, credits and payments lie interleaved in the books: each
// one's load lists only its own open receipts with its own payments on them.
TEST(VrrLoad, EachPersonAmongTheRecordsOfAnother)
{
    Person p;
    const int a = p.kd;
    const int b = p.address("DBT", "KD002", "Zweite KG");
    const auto receipt = [](const char* nr, int adr, double gross, double paid = 0, double discount = 0) {
        RBX_F::RbRecord r = paytest::receipt(nr, adr, gross, 0);
        r.Bezahlt = paid;
        r.Skonto = discount;
        return paytest::append("DBT", r);
    };
    const int a1 = receipt("A-1", a, 300);
    const int b1 = receipt("B-1", b, 250);
    receipt("A-2", a, -100);
    receipt("B-2", b, -400);
    const int a3 = receipt("A-3", a, 150, 50);
    receipt("B-3", b, 80, 0, 80);   // closed by its discount
    const auto pay = [](int adr, int rec, double amount, int day) {
        RBX_F::ZbHead.Gruppe = "DBT";
        // The record is emptied on each call so that no field of the previous payment is carried
        // over.
        RBX_F::Zb = RBX_F::ZbRecord();
        RBX_F::Zb.AdrIdx = qint16(adr);
        RBX_F::Zb.BelIdx = qint16(rec);
        RBX_F::Zb.BelNr = "R";
        RBX_F::Zb.ZahlDatum = rt::PackedDate(BookYear, 3, day);
        RBX_F::Zb.Betrag = amount;
        RBX_F::Zb.GrpBtg[0] = amount;
        return RBX_F::ZbFile("newdat", 1, BookYear, 0);
    };
    ASSERT_GT(pay(a, a1, 120, 5), 0);
    ASSERT_GT(pay(b, b1, 100, 6), 0);
    ASSERT_GT(pay(a, a1, 30, 7), 0);
    ASSERT_GT(pay(b, a3, 40, 8), 0);   // another's receipt: no row of either

    struct Case {
        int adr;
        double credit;
        std::vector<int> rows;
        std::vector<double> gross, paid, rest, proposal;
    } cases[] = {
        {a, 100, {a1, a3}, {300, 150}, {150, 0}, {150, 150}, {100, 0}},
        {b, 250, {b1}, {250}, {100}, {150}, {150}},
    };
    // For the second person the limit is therefore 250 of the 400, but the row can take no more
    // than its rest of 250 - 100 = 150. The 40 that one person paid on the other's receipt change
    // neither list.
    for (const Case& c : cases) {
        auto v = clearingtest::loaded(c.adr);
        EXPECT_DOUBLE_EQ(v->Guthaben, c.credit) << c.adr;
        ASSERT_EQ(v->BelAnz, int(c.rows.size())) << c.adr;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(v->VrrSoll[i + 1].ReIdx, c.rows[i]) << c.adr;
            EXPECT_DOUBLE_EQ(v->VrrSoll[i + 1].Brutto, c.gross[i]) << c.adr;
            EXPECT_DOUBLE_EQ(v->VrrGezahlt[i + 1].Brutto, c.paid[i]) << c.adr;
            EXPECT_DOUBLE_EQ(v->VrrRest[i + 1].Brutto, c.rest[i]) << c.adr;
            EXPECT_DOUBLE_EQ(v->VrrVorschlag[i + 1].Brutto, c.proposal[i]) << c.adr;
        }
    }
}
