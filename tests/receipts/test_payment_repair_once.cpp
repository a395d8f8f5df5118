// The repair of a payment booking cut before its payment record appends that record once:
// it looks for it in the whole payment book and appends it under one hold of the book's
// header, wherever payments booked meanwhile and a repair cut after its own append have
// put it.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

#include <memory>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rbxtest::marks;
using rt::test::MsgScript;

namespace {

constexpr int Y = BookYear;
constexpr int Written = 100, Noted = 200;   // kill points as the helpers number them

// Customer A's R-1 of 119,00 and customer B's R-2 of 11,90, booked and posted in March.
struct TwoCustomers : PostDir {
    int a = PostDir::address("DBT", "KD001", "Kunde A");
    int b = PostDir::address("DBT", "KD002", "Kunde B");
    TwoCustomers()
    {
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-1", a, 100, 19)), 1);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-2", b, 10, 1.9)), 2);
        paytest::closeBooks();
    }
};

// B's payment of R-2 booked by this copy, as the receipt window books it.
int payR2()
{
    paytest::prepare("DBT", 2, rt::PackedDate(Y, 3, 21));
    const int booked = paytest::bookPayment("DBT");
    paytest::closeBooks();
    return booked;
}

// The roads on which B's payment takes the place behind the payments A's cut booking
// counted, and a copy repairing A's booking appends R-1's record behind it and ends
// before it records that step.
struct Road {
    const char* name;
    void (*walk)(const TwoCustomers& d);
};

// A's copy holds the payment book's header before its payment record; B's payment, whose
// own repair passed over the living copy's mark, waits for that header: at its box A's
// copy ends, and Retry books B's payment. A repairing copy then appends R-1's record.
void paymentWaitsForTheCutCopy(const TwoCustomers& d)
{
    auto payer = rt::test::spawnHelper("zb-pay-and-stop", d.dir, {QString::number(ZbStepClearing), "DBT", "1", "20"});
    ASSERT_TRUE(payer->ready());
    QStringList told;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& req) {
            told << req.text;
            payer->kill();
            return rt::DialogReply{rt::Answer::Retry, {}, {}};
        });
        ASSERT_EQ(payR2(), 1);
    }
    ASSERT_EQ(told, QStringList{"Daten in Bearbeitung!"}) << "B's payment waited for A's payment book";
    ASSERT_EQ(paytest::paymentNumbers(), QStringList{"R-2"});
    auto repairer = rt::test::spawnHelper("rb-repair-and-stop", d.dir, {QString::number(Written + ZbStepRecord), "DBT"});
    ASSERT_TRUE(repairer->ready());
    repairer->kill();
}

// A's copy ends after its journal entry; a repairing copy holds its mark before the
// person account while B's payment is booked (its own repair passes over the held mark),
// then goes on and appends R-1's record.
void paymentBesideTheRepair(const TwoCustomers& d)
{
    auto payer = rt::test::spawnHelper("zb-pay-and-stop", d.dir, {QString::number(ZbStepJournal), "DBT", "1", "20"});
    ASSERT_TRUE(payer->ready());
    payer->kill();
    auto repairer = rt::test::spawnHelper("zb-repair-two-stops", d.dir,
                                          {QString::number(Noted + ZbStepClearing),
                                           QString::number(Written + ZbStepRecord), "DBT"});
    ASSERT_TRUE(repairer->ready());
    {
        MsgScript none;
        ASSERT_EQ(payR2(), 1);
    }
    ASSERT_EQ(paytest::paymentNumbers(), QStringList{"R-2"});
    ASSERT_EQ(repairer->send("go"), "STOPPED");
    repairer->kill();
}

const Road Roads[] = {
    {"APaymentThatWaitedForTheCutCopy", paymentWaitsForTheCutCopy},
    {"APaymentBesideTheRepair", paymentBesideTheRepair},
};

void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }

class PaymentRepairOnce : public ::testing::TestWithParam<Road> {};

} // namespace

// After either road the next repair finds R-1's record behind B's payment and appends
// none: R-1 is paid once, each receipt is paid by the payments linked to it, and journal
// and person accounts agree.
TEST_P(PaymentRepairOnce, TheNextRepairAppendsNoSecondRecord)
{
    TwoCustomers d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    GetParam().walk(d);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(paytest::paymentNumbers(), (QStringList{"R-2", "R-1"}));
    ASSERT_EQ(marks(d).size(), 1);

    {
        MsgScript told;
        told.add(rt::test::Expect("Die unterbrochene Zahlungsbuchung zum Beleg \"R-1\" (DBT) über 119,00 wurde abgeschlossen."));
        EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
    }
    paytest::closeBooks();
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_EQ(paytest::paymentNumbers(), (QStringList{"R-2", "R-1"})) << "R-1's payment record stands once";
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 119,00", "R-2 11,90"}));
    paytest::expectReceiptsAgree("DBT");
    EXPECT_NEAR(paytest::vrrMonth("DBT", d.a, 3), 0.0, 0.001) << "A's account moved once by receipt and payment";
    EXPECT_NEAR(paytest::vrrMonth("DBT", d.b, 3), 0.0, 0.001);
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(Roads, PaymentRepairOnce, ::testing::ValuesIn(Roads),
                         [](const ::testing::TestParamInfo<Road>& i) { return std::string(i.param.name); });
