// A payment copy ended after it noted its step on the receipt book's header and before it
// wrote the header. A copy whose repair ran while that copy was still alive (it passed
// the living copy's mark) then takes the header's lock the plain way, with the lock
// command, and moves the open count and balance: the header note left on the book is
// finished under that lock first, so that the payment's repair, which comes after, finds
// the step recorded and the header stands as a recount of the receipts counts it.
//
// One fixture, one row for each way a caller takes the header: the cancellation of a
// payment and of a receipt (both past their own repair), a new receipt and the entry of
// a receipt as its window books it.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RbEntry.h"
#include "RbLists.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rt::test::MsgScript;
using rbxtest::marks;

namespace {

constexpr int Y = BookYear;

// The helpers' stop after a booking's mark named a step and before the step's write.
constexpr int Noted = 200;

struct Caller {
    std::string name;
    // Runs the caller in this copy; kd is the customer of the receipts.
    std::function<void(int kd)> run;
    // The header's open count and balance afterwards, as a recount counts them.
    int open;
    double balance;
};

void PrintTo(const Caller& c, std::ostream* os) { *os << c.name; }

class HeaderNoteLeft : public ::testing::TestWithParam<Caller> {};

} // namespace

TEST_P(HeaderNoteLeft, IsFinishedUnderThePlainHeaderLock)
{
    const Caller& c = GetParam();
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-2", kd, 10, 1.9)), 2);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-3", kd, 50, 9.5)), 3);
    // R-4 only stands in its book: its removal deletes no journal entry.
    ASSERT_EQ(paytest::append("DBT", paytest::receipt("R-4", kd, 20, 3.8)), 4);
    paytest::prepare("DBT", 3, rt::PackedDate(Y, 3, 20));
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::expectReceiptsAgree("DBT");

    // Another copy pays R-1 in full and ends once its mark names the header's step
    // (open count 3 -> 2, balance 154,70 -> 35,70), before it writes the header.
    paytest::closeBooks();
    auto copy = rt::test::spawnHelper("zb-pay-and-stop", d.dir, QStringList{QString::number(Noted + ZbStepHeader), "DBT", "1", "21"});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    ASSERT_EQ(marks(d).size(), 1);
    {
        RbHead.Gruppe = "DBT";
        RbFile("get", 1, Y, 0);
        ASSERT_EQ(RbHead.AnzOP, 3) << "the header is not written yet";
        paytest::closeBooks();
    }

    // The caller moves the header; the repair finishes the payment and says so, once.
    MsgScript told;
    told.add(rt::test::Expect("Die unterbrochene Zahlungsbuchung zum Beleg \"R-1\" (DBT) über 119,00 wurde abgeschlossen."));
    c.run(kd);
    RbRepairBookings("DBT", 1, Y);
    EXPECT_TRUE(told.done()) << "the repair told what it did";
    EXPECT_TRUE(marks(d).isEmpty());

    paytest::closeBooks();
    EXPECT_NEAR(paytest::stored("DBT", 1).Bezahlt, 119.0, 0.001) << "R-1 paid once";
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzOP, c.open);
    EXPECT_NEAR(RbHead.SaldoOP, c.balance, 0.001);
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
}

namespace {

std::vector<Caller> callers()
{
    return {
        // R-3's payment leaves its book: R-3 is open again (+1, +59,50).
        {"PaymentCancellation",
         [](int) {
             ADR_F::AdrHead.Grp = "DBT";
             Zb = paytest::payment("DBT", 1);
             ASSERT_EQ(Zb.BelNr.str().trimmed(), "R-3");
             ASSERT_EQ(RbLists::ZbCancelMarked(1, 1, 0, [] { return -1; }), 1);
         },
         3, 11.9 + 59.5 + 23.8},
        // R-4 leaves its book (-1, -23,80).
        {"ReceiptCancellation",
         [](int) {
             ADR_F::AdrHead.Grp = "DBT";
             Rb = paytest::stored("DBT", 4);
             ASSERT_EQ(Rb.BelNr.str().trimmed(), "R-4");
             ASSERT_EQ(RbLists::RbCancelMarked(1, 4, false, [] { return -1; }), 1);
         },
         1, 11.9},
        // R-5 is booked (+1, +5,95).
        {"NewReceipt", [](int kd) { ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-5", kd, 5, 0.95)), 5); }, 3,
         11.9 + 23.8 + 5.95},
        // R-5 is entered and booked as the receipt window books it (+1, +5,95).
        {"ReceiptEntry",
         [](int kd) {
             Rb = paytest::receipt("R-5", kd, 5, 0.95);
             QString msg;
             EXPECT_EQ(RbEntry::Book("DBT", 1, Y, 3, {QStringLiteral("Rechnung"), 0, -1, 0}, 0, msg), RbEntry::Outcome::Booked)
                 << qPrintable(msg);
         },
         3, 11.9 + 23.8 + 5.95},
    };
}

} // namespace

INSTANTIATE_TEST_SUITE_P(HeaderLock, HeaderNoteLeft, ::testing::ValuesIn(callers()),
                         [](const ::testing::TestParamInfo<Caller>& i) { return i.param.name; });
