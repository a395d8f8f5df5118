// A credit clearing was cut after its first payment; another copy's repair is going on
// with it (it holds the clearing's mark, has paid the second invoice and has still to pay
// the third and to spend the credit notes) when a receipt is removed as its list does it.
// The removal's own repairs pass over a mark a living copy holds, and the payment book
// holds no payment of that receipt yet: the removal must still see that the clearing will
// pay it and leave it where it is. A receipt the clearing does not pay goes as ever, and
// the clearing finds the credit receipts it pays by who they are, wherever they moved.
#include "ClearingTestSupport.h"
#include "CopyCuts.h"
#include "RemovalBoxes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace RBX_F;
using clearingtest::creditLeft;
using rbxtest::marks;

namespace {

constexpr int Y = paytest::BookYear;

struct Removal {
    const char* name;
    int held;           // the clearing step after which the repair is held
    int place;          // the receipt removed, as the list shows it
    const char* nr;
    bool stays;         // the removal is refused while the clearing is under way
    bool enteredAgain;  // removed, it is entered again at once with a smaller amount
};

class RemovalBesideClearing : public ::testing::TestWithParam<Removal> {};

} // namespace

// Another customer's R-3 of the same day stands first; then the customer's invoices R-1,
// of 50,00 each and credit notes G-1 of 100,00 and G-2 of 30,00. The clearing
// pays 50,00, 50,00 and 30,00 on the invoices and takes 100,00 and 30,00 from the credit
// notes; it is cut after the first payment.
TEST_P(RemovalBesideClearing, AReceiptTheClearingStillPaysStays)
{
    const Removal r = GetParam();
    rbxtest::PostDir d;
    rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
    rt::test::Restore<int> fbJahr(FIBU_U::FbJahr, Y);
    const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
    const int other = rbxtest::PostDir::address("DBT", "KD002", "Andere GmbH");
    paytest::book("DBT", paytest::receipt("R-3", other, 80, 0));
    for (const char* nr : {"R-1", "R-2", "R-3"}) paytest::book("DBT", paytest::receipt(nr, kd, 50, 0));
    paytest::book("DBT", paytest::receipt("G-1", kd, -100, 0));
    paytest::book("DBT", paytest::receipt("G-2", kd, -30, 0));
    ASSERT_DOUBLE_EQ(creditLeft(kd), 130.0);
    // The list shows the receipt before the clearing begins.
    const RbRecord row = paytest::stored("DBT", r.place);
    ASSERT_EQ(row.BelNr.str().trimmed(), QString(r.nr));
    paytest::closeBooks();

    ASSERT_TRUE(rt::test::killedAtStop(d.dir, "vrr-clear-and-stop", {QString::number(VcStepPaid), QString::number(kd)}));
    ASSERT_EQ(marks(d).size(), 1);
    // A copy's repair takes the clearing up, pays R-2 and is held before R-3 (or goes on
    // to pay G-1 and is held before G-2).
    auto repairer = rt::test::spawnHelper("rb-repair-and-stop", d.dir, QStringList{QString::number(r.held), "DBT"});
    ASSERT_TRUE(repairer->ready());

    const auto [done, told] = removaltest::removeAsList(row, r.place);
    // A receipt removed and entered again, as a user corrects its amount.
    if (done == 1 && r.enteredAgain) paytest::book("DBT", paytest::receipt(r.nr, kd, 20, 0));
    const int refusals =
        told.filter("wurde nicht gelöscht: eine Zahlung zu diesem Beleg wird an einem anderen Arbeitsplatz gebucht").size();
    EXPECT_EQ(done, r.stays ? 0 : 1) << qPrintable(told.join("\n"));
    EXPECT_EQ(refusals, r.stays ? 1 : 0) << qPrintable(told.join("\n"));

    // The repair goes on to its end; the next open finds nothing left.
    EXPECT_EQ(repairer->finish(), 0);
    ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
    FIBU_F::FibuLock(0, 1, Y);
    EXPECT_TRUE(marks(d).isEmpty()) << qPrintable(marks(d).join(","));

    // The clearing is booked whole, each payment on the receipt it was made for.
    QStringList want{"R-3 KD002 0,00", "R-1 KD001 50,00", "R-2 KD001 50,00", "R-3 KD001 30,00", "G-1 KD001 -100,00",
                     "G-2 KD001 -30,00"};
    if (!r.stays) want.removeAt(r.place - 1);
    EXPECT_EQ(paytest::receiptsWithPerson().join(" | ").toStdString(), want.join(" | ").toStdString());
    // No receipt is paid beyond its amount, and the credit notes pay exactly what the
    // invoices were paid: no money is cleared that no credit note holds.
    double cleared = 0;
    for (int i = 1; i <= paytest::paymentCount("DBT"); ++i) cleared += paytest::payment("DBT", i).Betrag;
    EXPECT_NEAR(cleared, 0.0, 0.001) << "the clearing's payments add up to nothing";
    for (int n = 1; n <= int(want.size()); ++n) {
        const RbRecord s = paytest::stored("DBT", n);
        EXPECT_LE(std::fabs(s.Bezahlt), std::fabs(s.Brutto) + 0.001) << qPrintable(s.BelNr.str());
    }
    paytest::closeBooks();
    EXPECT_DOUBLE_EQ(creditLeft(kd), 0.0);
    paytest::paymentNumbers();   // each payment names its receipt's place
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(
    Receipts, RemovalBesideClearing,
    ::testing::Values(
        // an invoice the clearing has still to pay, entered again with 20,00 once removed
        Removal{"AnInvoiceItHasStillToPay", VcStepPaid, 4, "R-3", true, true},
        // a credit note it has still to spend
        Removal{"ACreditNoteItHasStillToSpend", VcStepPaid, 5, "G-1", true, false},
        // the other customer's receipt of the same number and day
        Removal{"AnotherCustomersReceiptOfTheSameNumber", VcStepPaid, 1, "R-3", false, false},
        // the same while the credit notes are paid: G-2 moves up behind the paid G-1
        Removal{"AReceiptBeforeTheCreditNotesWhileTheyArePaid", VcStepCredited, 1, "R-3", false, false}),
    [](const ::testing::TestParamInfo<Removal>& i) { return std::string(i.param.name); });
