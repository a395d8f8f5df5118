// A payment whose receipt another copy moves meanwhile. The paying copy took the
// receipt's place from what it showed; another copy removes an earlier receipt,
// closes up the book or books a new receipt, either before the payment begins or
// while the payment holds its receipt after its journal step. Neither copy holds the
// Fibu lock of the payment. The payment lands on the receipt that was chosen, by its
// number and date, wherever it stands now; a move waits for a receipt being paid.
#include "PaymentTestSupport.h"
#include "RbLists.h"

#include "FIBU_U.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using paytest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

enum class Rival { RemoveFirst, CloseUp, NewReceipt };

// R-1, R-2 (a blank place where the close-up has something to close), R-3, R-4 of one
// customer: R-3 is 357,00.
struct Book : PostDir {
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, Y};
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    int kd = 0;
    explicit Book(bool blankSecond)
    {
        kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
        for (int i = 1; i <= 4; ++i) {
            if (i == 2 && blankSecond) {
                EXPECT_EQ(paytest::append("DBT", RbRecord{}), 2);
                continue;
            }
            EXPECT_EQ(paytest::book("DBT", paytest::receipt(QString("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
        }
        paytest::closeBooks();
    }
};

// What the other copy does meanwhile, in this process, as the program does it: the
// removal as the receipt list does it, the close-up as the receipt window's activation
// runs it, a new receipt as the receipt entry books it.
void rivalRuns(Rival r, int kd)
{
    ADR_F::AdrHead.Grp = "DBT";
    RbHead.Gruppe = "DBT";
    ZbHead.Gruppe = "DBT";
    RBX_U::RbJahr = Y;
    switch (r) {
    case Rival::RemoveFirst:
        RbFile("get", 1, Y, 1);
        EXPECT_EQ(RbLists::RbCancel(1, 1), 1);
        break;
    case Rival::CloseUp:
        if (RBX_U::RbLockQuiet(1, Y, 0) == 1) {
            RBX_U::RbReorg(1, Y);
            RbFile("unlock", 1, Y, 0);
        }
        break;
    case Rival::NewReceipt:
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-5", kd, 500.0, 95.0)), 5);
        break;
    }
    paytest::closeBooks();
}

struct Case {
    const char* name;
    const char* stop;    // where the paying copy is held: "found" (before it books) or "locked"
    Rival rival;
    QStringList after;   // the book once both copies are done
    bool waits;          // the rival met the held receipt ("Daten in Bearbeitung!", Retry)
};

class PaymentKeptPlace : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(PaymentKeptPlace, TheChosenReceiptIsPaidWhereverItStandsNow)
{
    const Case& c = GetParam();
    Book b(c.rival == Rival::CloseUp);
    rt::test::NoLockPatience quick;
    // The paying copy prepared the payment of place 3 from what it showed.
    auto copy = rt::test::spawnHelper("pay-kept-and-stop", b.dir, QStringList{c.stop, "DBT", "3", "20"});
    ASSERT_TRUE(copy->ready());
    QString answer;
    // Lets the copy go on until it has booked (or ended): once it has written its
    // receipt it still holds it until the step is recorded.
    auto letGo = [&] {
        if (answer.isEmpty()) answer = copy->send("go");
        if (answer == "written") answer = copy->send("go");
    };
    QStringList boxes;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            boxes << r.text;
            letGo();
            return rt::DialogReply{rt::Answer::Retry, {}, {}};
        });
        rivalRuns(c.rival, b.kd);
    }
    letGo();
    EXPECT_EQ(copy->finish(), 0);
    EXPECT_EQ(answer.toStdString(), "booked 1") << "the copy paid without a box";
    EXPECT_EQ(paytest::receiptsPaid(), c.after);
    EXPECT_EQ(paytest::paymentNumbers(), QStringList{"R-3"});
    EXPECT_EQ(boxes, c.waits ? QStringList{"Daten in Bearbeitung!"} : QStringList{});
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(
    Receipts, PaymentKeptPlace,
    ::testing::Values(
        Case{"RemovalBeforeThePayment", "found", Rival::RemoveFirst, {"R-2 0,00", "R-3 357,00", "R-4 0,00"}, false},
        Case{"RemovalWaitsForThePayment", "locked", Rival::RemoveFirst, {"R-2 0,00", "R-3 357,00", "R-4 0,00"}, true},
        Case{"CloseUpBeforeThePayment", "found", Rival::CloseUp, {"R-1 0,00", "R-3 357,00", "R-4 0,00"}, false},
        // The activation's close-up is skipped quietly while a receipt is held.
        Case{"CloseUpLeavesAHeldReceipt", "locked", Rival::CloseUp,
             {"R-1 0,00", "(leer) 0,00", "R-3 357,00", "R-4 0,00"}, false},
        Case{"NewReceiptBeforeThePayment", "found", Rival::NewReceipt,
             {"R-1 0,00", "R-2 0,00", "R-3 357,00", "R-4 0,00", "R-5 0,00"}, false},
        Case{"NewReceiptBesideThePayment", "locked", Rival::NewReceipt,
             {"R-1 0,00", "R-2 0,00", "R-3 357,00", "R-4 0,00", "R-5 0,00"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The receipt chosen left its book before the payment began: nothing is paid, and the
// box says the receipt is gone, not that its date lies in another year.
TEST(PaymentKeptPlace, AReceiptRemovedMeanwhileIsToldAsGone)
{
    Book b(false);
    auto copy = rt::test::spawnHelper("pay-kept-and-stop", b.dir, QStringList{"found", "DBT", "3", "20"});
    ASSERT_TRUE(copy->ready());
    ADR_F::AdrHead.Grp = "DBT";
    RbHead.Gruppe = "DBT";
    RBX_U::RbJahr = Y;
    RbFile("get", 1, Y, 3);
    EXPECT_EQ(RbLists::RbCancel(1, 3), 1);
    paytest::closeBooks();
    const QString answer = copy->send("go");
    EXPECT_EQ(copy->finish(), 0);
    EXPECT_EQ(answer.toStdString(), "booked 0 | Der Beleg R-3 steht nicht mehr im Belegbuch.  - Zahlung nicht gebucht -");
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 0,00", "R-2 0,00", "R-4 0,00"}));
    EXPECT_EQ(paytest::paymentCount("DBT"), 0);
    paytest::closeBooks();
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}
