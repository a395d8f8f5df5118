// A receipt's booking is cut at one of its writes: its posting may have written the
// journal entries while the receipt still stands unposted in its book. The list shows it
// so; then "Löschen". The removal finishes what the cut copy left before it removes the
// receipt, and takes the entries along as the receipt stands under its lock, not as the
// list read it: a removed receipt leaves no entry of its own in the journal, nor in the
// person account.
#include "CopyCuts.h"
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RbLists.h"
#include "RemovalBoxes.h"

#include "FIBU_F.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using rbxtest::marks;

namespace {

constexpr int Y = paytest::BookYear;

// The entries of the March journal whose text names nr (its main entry and the ">"
// entries of its tax and shares).
QStringList entriesOf(const QString& nr)
{
    QStringList l;
    for (const QString& e : rbxtest::journal(3))
        if (e.contains(" " + nr + " ") || e.contains("," + nr + " ") || e.contains(" " + nr + "|")
            || e.contains(" " + nr + "/"))
            l << e;
    return l;
}

} // namespace

struct LeftPosting {
    const char* name;
    double net, vat;
};

class RemovalAfterLeftPosting : public ::testing::TestWithParam<LeftPosting> {};

// R-1 is booked by another copy, killed at each of its writes in turn; R-2 stands beside
// it, booked whole. The list reads R-1 as it stands after the kill, the user removes it.
TEST_P(RemovalAfterLeftPosting, TheRemovedReceiptTakesItsEntriesAlong)
{
    const LeftPosting& c = GetParam();
    int points = 0, listedUnposted = 0, removed = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        rbxtest::PostDir d;
        rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
        const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
        paytest::book("DBT", paytest::receipt("R-2", kd, 100, 19));
        paytest::closeBooks();
        const QStringList before = rbxtest::journal(3);

        // The copy is killed at write k, or it booked to its end before.
        if (!rt::test::endedAtWrite(d.dir, "write-kill",
                                    {QString::number(k), "rb-book-and-stop", "999", "DBT", "R-1", QString::number(kd),
                                     QString::number(c.net), QString::number(c.vat)}))
            break;
        ++points;

        // The list as it reads the book: R-1 appended behind R-2, or not there yet.
        const int n = paytest::placeOf("DBT", "R-1");
        paytest::closeBooks();
        if (n <= 0) continue;
        const RbRecord listed = paytest::stored("DBT", n);
        paytest::closeBooks();
        if (QV_STD::BitTest(listed.Status, RbPosted) == 0) ++listedUnposted;

        const auto [done, told] = removaltest::removeAsList(listed, n);
        EXPECT_TRUE(marks(d).isEmpty()) << qPrintable(marks(d).join(","));
        EXPECT_EQ(done, 1) << qPrintable(told.join("\n"));
        if (done == 1) ++removed;
        EXPECT_EQ(paytest::receiptNumbers(), QStringList{"R-2"});
        EXPECT_TRUE(entriesOf("R-1").isEmpty()) << "entries of the removed receipt left in the journal:\n"
                                                << qPrintable(entriesOf("R-1").join("\n"));
        EXPECT_EQ(rbxtest::journal(3).join("\n").toStdString(), before.join("\n").toStdString())
            << "the journal as before the cut booking";
        paytest::expectReceiptsAgree("DBT");
        paytest::closeBooks();
        paytest::expectBooksAgree();
        if (HasFailure()) break;
    }
    EXPECT_GT(points, 0);
    EXPECT_GT(listedUnposted, 0) << "no cut left the receipt listed unposted";
    std::printf("booking cut at %d writes: listed unposted %d, removed %d\n", points, listedUnposted, removed);
}

INSTANTIATE_TEST_SUITE_P(Receipts, RemovalAfterLeftPosting,
                         ::testing::Values(LeftPosting{"WithTax", 200, 38}, LeftPosting{"WithoutTax", 300, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
