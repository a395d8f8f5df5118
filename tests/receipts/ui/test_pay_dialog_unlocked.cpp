// While a user types a payment in the receipt window, the customer is not locked: another
// copy books a receipt for that customer meanwhile, and its person account moves without a
// box. The payment takes the customer's lock for its own movement alone.
#include "AdrRbOpsSupport.h"
#include "../PaymentTestSupport.h"

#include "QV_FIL.h"
#include "dlgAdrZe.h"

#include <QPushButton>

using namespace RBX_F;
using namespace rbops;
using rbxtest::PostDir;

TEST(AdrRbPayDialog, TheCustomerIsNotLockedWhileThePaymentIsTyped)
{
    OpsEnv e;
    rt::test::Restore<int> patience{QV_FIL::RecLockPatienceMs, 0};
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(bookReceipt("R-1", kd, 100, 19), 1);

    auto typing = rt::test::spawnHelper("rb-pay-dialog-hold", e.dir, QStringList{"DBT"});
    ASSERT_TRUE(typing->ready());
    QStringList told;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            told << r.text;
            return rt::DialogReply{rt::Answer::Cancel, {}, {}};
        });
        EXPECT_EQ(bookReceipt("R-2", kd, 200, 38), 1);
    }
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join("\n"));
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), 357, 0.001) << "R-2 moved the customer's account";
    EXPECT_EQ(typing->send("cancel"), "closed");
    EXPECT_EQ(typing->finish(), 0);
    expectHeaderAgrees("DBT");
    expectBooksAgree();
}
