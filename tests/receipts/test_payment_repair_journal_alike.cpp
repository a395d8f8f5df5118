// A second payment alike to one already booked (the same receipt, day and amount) that is
// cut before it recorded its journal step: the repair tells its own journal entry from
// the first payment's by the count of alike entries the booking noted, so it finishes the
// payment with an entry of its own or takes it back, and never takes the first payment's
// entry for its own.
#include "CopyCuts.h"
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using rbxtest::marks;
using rbxtest::PostDir;

namespace {

constexpr int Y = paytest::BookYear;

// Payments booked on R-1 on 20 March as the journal holds them.
int paymentEntries()
{
    int n = 0;
    for (const QString& e : rbxtest::journal(3))
        if (e.contains(" 119.00 ZE/")) ++n;
    return n;
}

} // namespace

// R-1 of 238,00 for customer A, half paid (119,00 on 20 March). The same part payment
// again is cut at each of its writes in turn; the next booking's repair and a booking of
// another receipt after it leave R-1 paid by as many records as the journal holds
// payment entries, each of 119,00, and the books agree.
TEST(PaymentRepairJournalAlike, ASecondAlikePaymentCutAtAnyWriteKeepsAnEntryOfItsOwn)
{
    int cuts = 0;
    for (int k = 1; k <= 40; ++k) {
        SCOPED_TRACE(k);
        PostDir d;
        rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
        rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
        const int a = PostDir::address("DBT", "KD001", "Kunde A");
        ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", a, 200, 38)), 1);
        paytest::closeBooks();
        paytest::prepare("DBT", 1, rt::PackedDate(Y, 3, 20));
        Zb.Betrag = 119;
        std::array<double, 16> open{};
        double total = 0;
        ASSERT_EQ(ADR_U::AdrSaldo(1, Zb.AdrIdx, 3, Y, open, total), QV_STD::Read::Found);
        RBX_U::ZbSplitShares("calcgf", Zb.Betrag, open);
        ASSERT_EQ(paytest::bookPayment("DBT"), 1);
        paytest::closeBooks();
        ASSERT_EQ(paymentEntries(), 1);

        if (!rt::test::endedAtWrite(d.dir, "write-kill", {QString::number(k), "zb-pay-and-stop", "999", "DBT", "1", "20"}))
            break;   // the second payment ran to its end before write k
        ++cuts;
        // The next booking repairs what the cut payment left: every box is answered Ok.
        QStringList told;
        {
            rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& req) {
                told << req.text;
                return rt::DialogReply{rt::Answer::Ok, {}, {}};
            });
            ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-2", a, 10, 1.9)), 2);
        }
        paytest::closeBooks();
        EXPECT_TRUE(marks(d).isEmpty()) << qPrintable(told.join("\n"));

        const int records = paytest::paymentCount("DBT");
        ASSERT_TRUE(records == 1 || records == 2) << records;
        EXPECT_EQ(paymentEntries(), records) << "each payment record has its own journal entry:\n"
                                             << qPrintable(rbxtest::journal(3).join("\n")) << "\n"
                                             << qPrintable(told.join("\n"));
        EXPECT_EQ(paytest::receiptsPaid(), (QStringList{records == 2 ? "R-1 238,00" : "R-1 119,00", "R-2 0,00"}))
            << qPrintable(told.join("\n"));
        paytest::expectReceiptsAgree("DBT");
        paytest::closeBooks();
        bookscheck::expectPersonAgrees('D', a, 3, 1, Y);
        paytest::expectBooksAgree();
        if (HasFatalFailure()) return;
    }
    EXPECT_GE(cuts, 5) << "the payment was cut at too few writes to reach its journal step";
}
