// A receipt is removed ("Löschen" of its list) while a payment to it, booked by another
// copy, was cut at one of its writes. The removal finishes what that copy left before it
// looks for payments, and looks under the locks of its own write: the receipt either
// stays with its payment whole, or goes when no payment to it is left. Never is a receipt
// removed with its payment left in the book, linked to the receipt behind it. The same
// for a credit clearing cut at one of its writes.
#include "CopyCuts.h"
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RbLists.h"
#include "RemovalBoxes.h"

#include "FIBU_F.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace RBX_F;
using rbxtest::marks;
using removaltest::Boxes;

namespace {

constexpr int Y = paytest::BookYear;

// The next open after the removal: whoever takes the Fibu lock finishes what the cut copy
// left (where the removal was refused before it repaired anything).
void nextOpen()
{
    ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
    FIBU_F::FibuLock(0, 1, Y);
}

// The copy runs command (args) and kills itself at its write k; true when it was killed
// (it ran to its end otherwise and answered).
bool cutAt(const rbxtest::PostDir& d, int k, const QString& command, const QStringList& args)
{
    return rt::test::endedAtWrite(d.dir, "write-kill", QStringList{QString::number(k), command} + args);
}

// The books after the removal of receipt nr: the receipt stands with every payment that
// names it at its place, or is gone and no payment names it; receipts and payments,
// journal and person accounts agree.
void expectNoPaymentWithoutItsReceipt(const QString& nr, bool& stays)
{
    const QStringList receipts = paytest::receiptNumbers();
    const QStringList paid = paytest::paymentNumbers();   // each names its receipt's place
    stays = receipts.contains(nr);
    if (!stays) {
        EXPECT_FALSE(paid.contains(nr)) << "a payment of the removed receipt is left: " << qPrintable(paid.join(","));
    }
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
}

} // namespace

// Three invoices of 238,00; the payment of R-2 is cut at each of its writes in turn, then
// R-2 is removed as its list does it.
TEST(DeleteBesideKilledPayment, AReceiptWithAPaymentLeftStaysAndSaysWhy)
{
    int points = 0, refused = 0, removed = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        rbxtest::PostDir d;
        rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
        const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
        for (const char* nr : {"R-1", "R-2", "R-3"}) paytest::book("DBT", paytest::receipt(nr, kd, 200, 38));
        paytest::closeBooks();
        // The list shows R-2 before the payment is cut.
        ASSERT_EQ(paytest::placeOf("DBT", "R-2"), 2);

        if (!cutAt(d, k, "zb-pay-and-stop", {"999", "DBT", "2", "10"})) break;
        ++points;
        Boxes boxes;
        ADR_F::AdrHead.Grp = "DBT";
        RbHead.Gruppe = "DBT";
        Rb = paytest::stored("DBT", 2);   // the list's row
        const int done = RbLists::RbDeleteAsk(1, Y, 2, false);
        paytest::closeBooks();
        nextOpen();
        EXPECT_TRUE(marks(d).isEmpty()) << qPrintable(marks(d).join(","));
        bool stays = false;
        expectNoPaymentWithoutItsReceipt("R-2", stays);
        if (stays) {
            ++refused;
            EXPECT_EQ(done, 0);
            EXPECT_TRUE(boxes.refusedAsPaid()) << qPrintable(boxes.texts.join("\n"));
            EXPECT_EQ(paytest::paymentNumbers(), QStringList{"R-2"}) << "its payment is whole and names it";
            EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-1", "R-2", "R-3"})) << "nothing removed";
        } else {
            ++removed;
            EXPECT_EQ(done, 1) << qPrintable(boxes.texts.join("\n"));
            EXPECT_EQ(paytest::paymentCount("DBT"), 0);
            EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-1", "R-3"}));
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(removed, 0);
    std::printf("payment cut at %d writes: removal refused %d, receipt removed %d\n", points, refused, removed);
}

// An invoice R-1 of 119,00 and two credit notes of 59,50 and 30,00: the clearing of the
// credit is cut at each of its writes, then R-1 is removed.
TEST(DeleteBesideKilledPayment, AReceiptWithAClearingLeftStaysAndSaysWhy)
{
    int points = 0, refused = 0, removed = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        rbxtest::PostDir d;
        rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
        rt::test::Restore<int> fbJahr(FIBU_U::FbJahr, Y);
        const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
        paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19));
        paytest::book("DBT", paytest::receipt("G-1", kd, -50, -9.5));
        paytest::book("DBT", paytest::receipt("G-2", kd, -30, 0));
        paytest::closeBooks();

        if (!cutAt(d, k, "vrr-clear-and-stop", {"999", QString::number(kd)})) break;
        ++points;
        Boxes boxes;
        ADR_F::AdrHead.Grp = "DBT";
        RbHead.Gruppe = "DBT";
        Rb = paytest::stored("DBT", 1);   // the list's row
        const int done = RbLists::RbDeleteAsk(1, Y, 1, false);
        paytest::closeBooks();
        nextOpen();
        EXPECT_TRUE(marks(d).isEmpty()) << qPrintable(marks(d).join(","));
        bool stays = false;
        expectNoPaymentWithoutItsReceipt("R-1", stays);
        if (stays) {
            ++refused;
            EXPECT_EQ(done, 0);
            EXPECT_TRUE(boxes.refusedAsPaid()) << qPrintable(boxes.texts.join("\n"));
            EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-1", "G-1", "G-2"})) << "nothing removed";
        } else {
            ++removed;
            EXPECT_EQ(done, 1) << qPrintable(boxes.texts.join("\n"));
            EXPECT_EQ(paytest::paymentCount("DBT"), 0);
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(removed, 0);
    std::printf("clearing cut at %d writes: removal refused %d, receipt removed %d\n", points, refused, removed);
}
