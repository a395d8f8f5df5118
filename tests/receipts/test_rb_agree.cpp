// Receipt book, payment book, clearing account and journal agree: the cancellation of a
// unit's receipt without address, the balance check of a person account, and the book
// header after a payment with discount and after cancellations.
#include "PaymentTestSupport.h"

#include "ADRKTO_list.h"
#include "ADR_U.h"
#include "RbLists.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rt::Answer;
using rt::test::MsgScript;

namespace {

constexpr int Y = BookYear;

// The clearing-account entries of a month: the balance of an account number.
double balance(const QString& account, int month = 3)
{
    const auto b = rbxtest::balances(month);
    return b.count(account) ? b.at(account) : 0.0;
}

} // namespace

// A tenant's receipt of a unit without address was posted to the unit ("W" and its
// number): cancelling it finds its entries and takes every one of them out.
TEST(BooksAgree, AUnitReceiptWithoutAddressLeavesTheJournalWhole)
{
    PostDir d;
    RbRecord r = paytest::receipt("M-1", 0, 500, 0);
    r.UmsCode = "MTE";
    r.WhgNr = 5;
    r.BelTyp = 40;
    r.GrpBtg[1] = 100;
    ASSERT_EQ(paytest::book("MTR", r), 1);
    const QStringList posted = rbxtest::journal(3);
    ASSERT_EQ(posted.size(), 2);
    EXPECT_TRUE(posted[0].contains("|40 W5")) << posted[0].toStdString();
    EXPECT_TRUE(posted[1].startsWith("8105/8110 100.00 >BKV")) << posted[1].toStdString();

    ADR_F::AdrHead.Grp = "MTR";
    Rb = paytest::stored("MTR", 1);
    EXPECT_EQ(RbLists::RbJournalEntry(1, Rb), 1);
    EXPECT_EQ(RbLists::RbCancel(1, 1), 1);
    EXPECT_TRUE(rbxtest::journal(3).isEmpty());
    RbHead.Gruppe = "MTR";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzDat, 0);
    EXPECT_EQ(RbHead.AnzOP, 0);
    EXPECT_EQ(RbHead.SaldoOP, 0.0);
    RbFile("close", 1, Y, 0);
    paytest::expectBooksAgree();
}

// The balance check counts what moved the clearing account: a receipt whose posting was
// refused (its identifier has no account) does not count.
TEST(BooksAgree, BalanceCheckCountsOnlyPostedReceipts)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
    RbRecord refused = paytest::receipt("R-2", kd, 10, 1.9);
    refused.UmsCode = "NOAC";
    {
        MsgScript boxes{{"ist nicht im Kontenplan enthalten!"}};
        ASSERT_EQ(paytest::book("DBT", refused), 2);
    }
    ASSERT_EQ(QV_STD::BitTest(paytest::stored("DBT", 2).Status, RbPosted), 0);
    ASSERT_DOUBLE_EQ(balance("1400"), 119.0);
    ASSERT_DOUBLE_EQ(paytest::vrrMonth("DBT", kd, 3), 119.0);
    RbFile("close", 1, Y, 0);

    auto check = [&](const char* box, Answer answer) {
        KtoCalc k;
        k.AdrTyp = "DBT";
        k.KtoMdt = 1;
        ADR_F::AdrHead.Grp = "DBT";
        ASSERT_EQ(k.KtoLoad(1, Y, kd), QV_STD::Read::Found);
        MsgScript boxes{{box, answer}};
        k.reorgAdrKto(Y, kd);
        EXPECT_TRUE(boxes.done()) << box;
    };
    check("Es wurden keine Differenzen gefunden!", Answer::Ok);
    // A clearing account gone wrong is put right to the journal's 119,00.
    ADR_F::AdrHead.Grp = "DBT";
    ADR_F::VrrFile("get", Y, kd);
    ADR_F::Vrr[3] = 0;
    ADR_F::VrrFile("put", Y, kd);
    ADR_F::VrrFile("close", Y);
    check("Es wurden Differenzen gefunden", Answer::Yes);
    EXPECT_DOUBLE_EQ(paytest::vrrMonth("DBT", kd, 3), 119.0);
    paytest::expectBooksAgree();
}

// The header follows every step as a recount finds it: a receipt booked without an open
// amount, a payment with discount, an overpayment and its cancellation, the cancellation
// of a receipt.
TEST(BooksAgree, HeaderEqualsARecountAfterEveryStep)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-2", kd, 200, 38)), 2);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-0", kd, 0, 0)), 3);   // nothing open
    paytest::expectReceiptsAgree("DBT");

    // R-1 paid with 3 % discount: 115,43 paid, 3,57 discount.
    paytest::prepare("DBT", 1, rt::PackedDate(Y, 3, 20));
    Rb.Skonto = 3.57;
    Zb.Betrag = 115.43;
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    EXPECT_EQ(QV_STD::BitTest(paytest::stored("DBT", 1).Status, RbPaid), 1);
    paytest::expectReceiptsAgree("DBT");

    // R-2 overpaid by 10, then that payment cancelled.
    paytest::prepare("DBT", 2, rt::PackedDate(Y, 3, 21));
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::prepare("DBT", 2, rt::PackedDate(Y, 3, 22));
    Zb.Betrag = 10;
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::expectReceiptsAgree("DBT");
    ADR_F::AdrHead.Grp = "DBT";
    Zb = paytest::payment("DBT", 3);
    ASSERT_EQ(RbLists::ZbCancel(1, 3), 1);
    paytest::expectReceiptsAgree("DBT");

    // The receipt without open amount cancelled.
    ADR_F::AdrHead.Grp = "DBT";
    Rb = paytest::stored("DBT", 3);
    ASSERT_EQ(RbLists::RbCancel(1, 3), 1);
    paytest::expectReceiptsAgree("DBT");
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzOP, 0);
    EXPECT_NEAR(RbHead.SaldoOP, 0.0, 0.001);
    RbFile("close", 1, Y, 0);
    // Each clearing account equals the journal entries booked to the person.
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), balance("1400"), 0.001);
    paytest::expectBooksAgree();
}

// Two receipts of one person alike in date, kind and amount, told apart by their number:
// cancelling the second takes out its own entries (their texts begin with its number),
// and the first receipt's stay.
TEST(BooksAgree, CancellingOneOfTwoEqualReceiptsTakesItsOwnEntries)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-2", kd, 100, 19)), 2);
    ASSERT_EQ(rbxtest::journal(3).size(), 4);
    RbFile("close", 1, Y, 0);

    ADR_F::AdrHead.Grp = "DBT";
    Rb = paytest::stored("DBT", 2);
    EXPECT_EQ(RbLists::RbJournalEntry(1, Rb), 3);
    EXPECT_EQ(RbLists::RbCancel(1, 2), 1);
    const QStringList left = rbxtest::journal(3);
    ASSERT_EQ(left.size(), 2);
    for (const QString& e : left) EXPECT_TRUE(e.contains("R-1 ")) << e.toStdString();
    EXPECT_NEAR(balance("1400"), 119.0, 0.001);
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), balance("1400"), 0.001);
    RbFile("close", 1, Y, 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}
