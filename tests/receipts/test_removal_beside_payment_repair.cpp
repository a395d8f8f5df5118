// A payment of R-2 was cut after its journal entry; another copy's repair is finishing it
// (it holds the payment's mark, has moved the person account and has not yet written the
// payment record) when a third copy removes R-2 as its list does. The removal's own
// repairs pass over a mark a living copy holds, and the payment book holds no payment of
// R-2 yet: the removal must still see the payment under way and leave R-2 where it is,
// so that the repair's payment record lands on R-2 and not on the receipt behind it.
#include "CopyCuts.h"
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RemovalBoxes.h"

#include "FIBU_F.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using rbxtest::marks;

namespace {

constexpr int Y = paytest::BookYear;

} // namespace

TEST(RemovalBesidePaymentRepair, TheReceiptStaysWhileAnotherCopyFinishesItsPayment)
{
    rbxtest::PostDir d;
    rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
    const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (const char* nr : {"R-1", "R-2", "R-3"}) paytest::book("DBT", paytest::receipt(nr, kd, 200, 38));
    // The list shows R-2 before its payment begins.
    const RbRecord row = paytest::stored("DBT", 2);
    paytest::closeBooks();

    // The payment of R-2 ends right after its journal entry.
    ASSERT_TRUE(rt::test::killedAtStop(d.dir, "zb-pay-and-stop", {QString::number(ZbStepJournal), "DBT", "2", "10"}));
    ASSERT_EQ(marks(d).size(), 1);
    // A copy's repair takes it up and is held once the person account has moved, before
    // the payment record is written.
    auto repairer = rt::test::spawnHelper("rb-repair-and-stop", d.dir, QStringList{QString::number(100 + ZbStepClearing), "DBT"});
    ASSERT_TRUE(repairer->ready());

    const auto [done, told] = removaltest::removeAsList(row, 2);
    EXPECT_EQ(done, 0) << qPrintable(told.join("\n"));
    EXPECT_EQ(told.filter("wurde nicht gelöscht: eine Zahlung zu diesem Beleg wird an einem anderen Arbeitsplatz gebucht").size(), 1)
        << qPrintable(told.join("\n"));
    EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-1", "R-2", "R-3"})) << "nothing removed";

    // The repair goes on to its end; the next open finds nothing left.
    EXPECT_EQ(repairer->finish(), 0);
    ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
    FIBU_F::FibuLock(0, 1, Y);
    EXPECT_TRUE(marks(d).isEmpty()) << qPrintable(marks(d).join(","));
    EXPECT_EQ(paytest::paymentNumbers(), QStringList{"R-2"}) << "the payment is on R-2";
    EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-1", "R-2", "R-3"}));
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
}
