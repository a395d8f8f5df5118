// A credit clearing is a payment too. Customer KD001 has an invoice R-1 of 119,00 and a
// credit note G-1 of 59,50; the clearing pays R-1 from G-1's credit and is cut at one of
// its writes, its mark left. Then a second copy deletes the entry of G-1 (or of R-1) in its
// journal window, which leaves the clearing's repair for later because it holds the month.
// While the clearing's mark stands, neither receipt leaves its book: the clearing may
// still pay R-1 or take its credit from G-1. The next open finishes the clearing whole:
// what it paid on R-1 is what it took from the credit notes.
#include "../PaymentTestSupport.h"
#include "AdrRbOpsSupport.h"

#include "FIBU_F.h"
#include "FIBU_U.h"
#include "RBX_F_bookmark.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

using namespace RBX_F;
using rbxtest::marks;

namespace {

constexpr int Y = paytest::BookYear;

// The position in the March journal of the main entry of receipt nr (0 none).
int receiptEntry(const QString& nr)
{
    const QStringList j = rbxtest::journal(3);
    for (int i = 0; i < j.size(); ++i)
        if (j[i].contains(" " + nr + " ") && j[i].contains("|10 D")) return i + 1;
    return 0;
}

// The sum of the clearing's payments (dated 20 March): what it paid on the open receipts
// and what it took from the credit notes.
double clearingSum()
{
    double sum = 0;
    for (int i = 1; i <= paytest::paymentCount("DBT"); ++i) {
        const ZbRecord z = paytest::payment("DBT", i);
        if (z.ZahlDatum == rt::PackedDate(Y, 3, 20)) sum += z.Betrag;
    }
    paytest::closeBooks();
    return QV_STD::AmtRound(sum);
}

class RemovalBesideClearingMark : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(RemovalBesideClearingMark, TheReceiptStaysWhileTheClearingsMarkStands)
{
    const QString removed = GetParam();
    int points = 0, refused = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        rbxtest::PostDir d;
        rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
        rt::test::Restore<int> fbJahr(FIBU_U::FbJahr, Y);
        rbops::BookingClient();
        const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
        paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19));
        paytest::book("DBT", paytest::receipt("G-1", kd, -50, -9.5));
        paytest::closeBooks();

        {
            auto clearing = rt::test::spawnHelper("write-kill", d.dir, QStringList{QString::number(k), "vrr-clear-and-stop", "999",
                                                                              QString::number(kd)});
            ASSERT_TRUE(clearing->ready());
            if (!clearing->send("result").isEmpty()) break;   // ran to its end
            clearing->finish();
        }
        // A clearing cut before its mark's line was written had booked nothing: its repair
        // drops the mark, and nothing is left to protect.
        bool clearingLeft = false;
        for (const QString& name : marks(d).filter(QRegularExpression("^VCMK")))
            clearingLeft = clearingLeft || rt::test::readAll(d.year(1, Y, name)).startsWith("VC;");
        if (!clearingLeft) continue;
        ++points;
        const int entry = receiptEntry(removed);
        ASSERT_GT(entry, 0) << qPrintable(rbxtest::journal(3).join("\n"));

        // The second copy's journal window deletes the receipt's entry, answering its
        // question Yes; a refusal's box ends it.
        {
            auto window = rt::test::spawnHelper("write-kill", d.dir, QStringList{"0", "journal-delete-and-stop", "999",
                                                                            QString::number(entry)});
            ASSERT_TRUE(window->ready());
            window->send("count");
            window->finish();
        }
        const bool stays = paytest::receiptNumbers().contains(removed);
        EXPECT_TRUE(stays) << "removed while the clearing's mark stood";
        if (stays) ++refused;

        // The next open finishes the clearing.
        {
            rt::test::ScopedDialogHandler boxes([](const rt::DialogRequest&) { return rt::DialogReply{rt::Answer::Ok, {}, {}}; });
            ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
            FIBU_F::FibuLock(0, 1, Y);
        }
        EXPECT_TRUE(marks(d).isEmpty()) << qPrintable(marks(d).join(","));
        EXPECT_EQ(clearingSum(), 0.0) << "paid on R-1 what was taken from the credit: "
                                      << qPrintable(paytest::receiptsPaid().join(", "));
        paytest::paymentNumbers();   // each payment names its receipt's place
        paytest::expectReceiptsAgree("DBT");
        paytest::closeBooks();
        paytest::expectBooksAgree();
        if (HasFailure()) break;
    }
    EXPECT_GT(points, 0);
    std::printf("clearing cut with its mark left at %d writes: removal of %s refused %d\n", points, qPrintable(removed), refused);
}

INSTANTIATE_TEST_SUITE_P(Receipts, RemovalBesideClearingMark, ::testing::Values("G-1", "R-1"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param[0] == 'G' ? "CreditNote" : "OpenInvoice");
                         });
