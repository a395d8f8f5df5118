// The credit clearing as one booking: a copy killed between its payments leaves its mark,
// and the next taker of the Fibu lock finishes the clearing from the payment it names, so
// that the credit is neither lost nor spent twice. The split of the clearing's payments
// over VAT and group shares. A receipt booking killed before its person-account step is
// finished before the year's person accounts are carried forward.
#include "ClearingTestSupport.h"
#include "CopyCuts.h"

#include "ADRVRR_calc.h"
#include "BWJW_U.h"
#include "FIBU_U.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>
#include <memory>

using namespace RBX_F;
using clearingtest::Person;
using paytest::BookYear;
using rt::test::MsgScript;

namespace {

constexpr int Y = BookYear;
constexpr int Written = 100;
const rt::PackedDate March20(Y, 3, 20);

double clearingAccount(int month = 3)
{
    const auto b = rbxtest::balances(month);
    return b.count("1400") ? b.at("1400") : 0.0;
}

// Takes the Fibu lock as the next piece of work does and gives it back; the boxes its
// repairs show, answered Ok.
QStringList nextOpen()
{
    QStringList texts;
    rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
        texts << r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    });
    EXPECT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
    FIBU_F::FibuLock(0, 1, Y);
    return texts;
}

struct ClearingKill {
    const char* name;
    int step;
    bool finished;   // the clearing stands booked after the repair (else nothing was booked)
};

class ClearingKilled : public ::testing::TestWithParam<ClearingKill> {};

} // namespace

// An open invoice of 119.00 and two credit notes of 59.50 and 30.00: the clearing pays
// 89.50 on the invoice and takes 59.50 and 30.00 from the credit notes.
TEST_P(ClearingKilled, TheNextOpenFinishesTheClearingOnce)
{
    const ClearingKill c = GetParam();
    Person p;
    const int open = paytest::book("DBT", paytest::receipt("R-1", p.kd, 100, 19));
    const int g1 = paytest::book("DBT", paytest::receipt("G-1", p.kd, -50, -9.5));
    const int g2 = paytest::book("DBT", paytest::receipt("G-2", p.kd, -30, 0));
    ASSERT_DOUBLE_EQ(p.load()->Guthaben, 89.5);
    RbFile("close", 1, Y, 0);

    ASSERT_TRUE(rt::test::killedAtStop(p.dir, "vrr-clear-and-stop", {QString::number(c.step), QString::number(p.kd)}));
    ASSERT_FALSE(p.marks().isEmpty()) << "the killed clearing left its mark";

    const QStringList boxes = nextOpen();
    EXPECT_TRUE(p.marks().isEmpty()) << qPrintable(p.marks().join(", "));
    const QString told = boxes.filter("Guthabenverrechnung").join("|");
    EXPECT_TRUE(told.contains(c.finished ? "wurde abgeschlossen" : "wurde zurückgenommen")) << qPrintable(boxes.join("|"));

    const double paid[] = {paytest::stored("DBT", open).Bezahlt, paytest::stored("DBT", g1).Bezahlt,
                           paytest::stored("DBT", g2).Bezahlt};
    if (c.finished) {
        EXPECT_DOUBLE_EQ(paid[0], 89.5);
        EXPECT_DOUBLE_EQ(paid[1], -59.5);
        EXPECT_DOUBLE_EQ(paid[2], -30.0);
        EXPECT_EQ(paytest::paymentCount("DBT"), 3) << "each payment once";
    } else {
        for (double v : paid) EXPECT_DOUBLE_EQ(v, 0.0);
        EXPECT_EQ(paytest::paymentCount("DBT"), 0);
    }
    // The credit is spent at most once: nothing is left to clear after a finished one,
    // all of it after one taken back.
    EXPECT_DOUBLE_EQ(p.load()->Guthaben, c.finished ? 0.0 : 89.5);
    EXPECT_NEAR(paytest::vrrMonth("DBT", p.kd, 3), clearingAccount(), 0.001) << "person account and journal agree";
    EXPECT_NEAR(clearingAccount(), 29.5, 0.001) << "payments and credits move it alike";
    RbFile("close", 1, Y, 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ClearingKilled,
    ::testing::Values(ClearingKill{"BeforeTheFirstPayment", VcStepBegun, false},
                      // inside the first payment's own booking, its record written
                      ClearingKill{"InsideTheFirstPayment", ZbStepRecord, true},
                      // between the payments on the open receipts and those on the credits
                      ClearingKill{"BetweenTheTwoSets", VcStepPaid, true},
                      ClearingKill{"AfterTheFirstCredit", VcStepCredited, true},
                      // the first payment's person account written, its step not recorded
                      ClearingKill{"AfterTheFirstPersonMove", Written + ZbStepClearing, true}),
    [](const ::testing::TestParamInfo<ClearingKill>& i) { return std::string(i.param.name); });

// The payment on the open receipt carries its VAT share and the group shares the input
// gave it; the payment on the credit receipt splits its amount into the receipt's VAT
// share and the person's open group amounts.
TEST(ClearingSplit, VatAndGroupSharesOfBothSets)
{
    Person p;
    RbRecord invoice = paytest::receipt("R-1", p.kd, 100, 19);
    invoice.GrpBtg[1] = 30;
    invoice.GrpBtg[2] = 20;
    const int open = paytest::append("DBT", invoice);
    RbRecord credit = paytest::receipt("G-1", p.kd, -50, -9.5);
    credit.GrpBtg[1] = -10;
    const int g1 = paytest::append("DBT", credit);
    RbFile("close", 1, Y, 0);

    auto v = p.load();
    ASSERT_EQ(v->BelAnz, 1);
    ASSERT_DOUBLE_EQ(v->Guthaben, 59.5);
    // The input on the last row: its group shares are filled first.
    v->VrrCalc();
    EXPECT_DOUBLE_EQ(v->VrrVorschlag[1].Anteil[1], 30);
    EXPECT_DOUBLE_EQ(v->VrrVorschlag[1].Anteil[2], 20);
    EXPECT_DOUBLE_EQ(v->VrrVorschlag[1].Anteil[0], 9.5);
    ASSERT_EQ(v->VrrBuchen(March20, "VRR"), 1);

    ASSERT_EQ(paytest::paymentCount("DBT"), 2);
    struct Split {
        int receipt;
        double amount, vat, share0, share1, share2;
    } const want[] = {
        // 59.50 of 119.00 carries 9.50 VAT; shares 1 and 2 as given, share 0 the rest
        {open, 59.5, 9.5, 0.0, 30.0, 20.0},
        // the credit's 9.50 VAT; share 1 takes the person's open -10.00, share 0 the rest
        {g1, -59.5, -9.5, -40.0, -10.0, 0.0},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const ZbRecord z = paytest::payment("DBT", i + 1);
        EXPECT_EQ(z.BelIdx, want[i].receipt);
        EXPECT_DOUBLE_EQ(z.Betrag, want[i].amount);
        EXPECT_DOUBLE_EQ(z.GrpBtg[15], want[i].vat);
        EXPECT_DOUBLE_EQ(z.GrpBtg[0], want[i].share0);
        EXPECT_DOUBLE_EQ(z.GrpBtg[1], want[i].share1);
        EXPECT_DOUBLE_EQ(z.GrpBtg[2], want[i].share2);
        double sum = 0;
        for (double s : z.GrpBtg) sum += s;
        EXPECT_NEAR(sum, z.Betrag, 0.001) << "the shares add up to the payment";
    }
    paytest::expectReceiptsAgree("DBT");
}

// A receipt booking killed before it moved the person account: the carry-forward of the
// person accounts finishes it first and carries the whole receipt into the new year.
TEST(CarryForward, AHalfBookedReceiptIsFinishedBeforeItIsCarried)
{
    Person p;
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", p.kd, 100, 19)), 1);
    RbFile("close", 1, Y, 0);
    ASSERT_TRUE(rt::test::killedAtStop(p.dir, "rb-book-and-stop",
                                       {QString::number(RbStepPosted), "DBT", "R-2", QString::number(p.kd), "200", "38"}));
    ASSERT_NEAR(paytest::vrrMonth("DBT", p.kd, 3), 119.0, 0.001) << "the killed copy never moved the person account";

    {
        MsgScript boxes{{"Die unterbrochene Buchung des Belegs \"R-2\" (DBT) wurde abgeschlossen."}};
        BWJW_U::PersKtoVortrag("DBT", Y + 1, 1);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(p.marks().isEmpty());
    EXPECT_NEAR(paytest::vrrMonth("DBT", p.kd, 3), clearingAccount(), 0.001);
    EXPECT_NEAR(clearingAccount(), 357.0, 0.001);
    ADR_F::AdrHead.Grp = "DBT";
    ADR_F::VrrFile("get", Y + 1, p.kd);
    EXPECT_NEAR(ADR_F::Vrr[0], 357.0, 0.001) << "the new year starts with both receipts";
    ADR_F::VrrFile("close", Y + 1);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}
