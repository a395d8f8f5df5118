// A booking of R-2 was cut after its posting, before it moved the person account; another
// copy's repair is finishing it (it holds the booking's mark and is held before its first
// write) when a third copy removes R-2 as its list does. The removal's own repairs pass
// over a mark a living copy holds, so R-2 stands in the book and its entries in the
// journal: removed now, its cancellation would take back a movement of the person account
// that the booking has not made yet, and a repair that then finds R-2 gone makes it no
// more. The removal must see the booking under way and leave R-2 where it is, whether the
// repairing copy goes on or ends at that write.
#include "BooksCheck.h"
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

struct Row {
    const char* name;
    bool repairEnds;   // the repairing copy ends at its held write (else it goes on)
};

class RemovalBesideReceiptRepair : public ::testing::TestWithParam<Row> {};

} // namespace

// of 238,00 each, both dated 1 March, for one customer.
TEST_P(RemovalBesideReceiptRepair, TheReceiptStaysWhileAnotherCopyFinishesItsBooking)
{
    const Row& r = GetParam();
    rbxtest::PostDir d;
    rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
    const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 200, 38)), 1);
    paytest::closeBooks();

    // The booking of R-2 ends once it is posted, before the person account moves.
    ASSERT_TRUE(rt::test::killedAtStop(d.dir, "rb-book-and-stop",
                                       {QString::number(RbStepPosted), "DBT", "R-2", QString::number(kd), "200", "38"}));
    ASSERT_EQ(marks(d).size(), 1);
    ASSERT_NEAR(paytest::vrrMonth("DBT", kd, 3), 238.0, 0.001) << "the cut booking never moved the person account";
    // The list shows R-2, as the book holds it now.
    const RbRecord row = paytest::stored("DBT", 2);
    ASSERT_EQ(row.BelNr.str().trimmed(), "R-2");
    paytest::closeBooks();

    // A copy's repair takes the booking up and is held before its first write (the
    // address's last receipt), the booking's mark locked.
    const QStringList repair{"DBTBELX.qvd", "1", "rb-repair-and-stop", "0", "DBT"};
    removaltest::Removed removed;
    auto removeBeside = [&] { removed = removaltest::removeAsList(row, 2); };
    if (r.repairEnds) {
        ASSERT_TRUE(rt::test::killedAtStop(d.dir, "file-write-stop", repair, removeBeside));
    } else {
        auto repairer = rt::test::spawnHelper("file-write-stop", d.dir, repair);
        ASSERT_TRUE(repairer->ready());
        removeBeside();
        EXPECT_EQ(repairer->finish(), 0);
    }

    EXPECT_EQ(removed.done, 0) << qPrintable(removed.told.join("\n"));
    EXPECT_EQ(removed.told.filter("wurde nicht gelöscht: seine Buchung wird an einem anderen Arbeitsplatz abgeschlossen").size(), 1)
        << qPrintable(removed.told.join("\n"));
    EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-1", "R-2"})) << "nothing removed";

    // The next open finishes what the ended copy left: R-2 booked whole, once.
    QStringList told;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& q) {
            told << q.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
        FIBU_F::FibuLock(0, 1, Y);
    }
    const QStringList finished{"Die unterbrochene Buchung des Belegs \"R-2\" (DBT) wurde abgeschlossen."};
    EXPECT_EQ(told, r.repairEnds ? finished : QStringList{});
    EXPECT_TRUE(marks(d).isEmpty()) << qPrintable(marks(d).join(","));
    EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-1", "R-2"}));
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), 476.0, 0.001) << "both receipts moved the person account, once each";
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
    bookscheck::expectPersonAgrees('D', kd, 3, 1, Y);
}

INSTANTIATE_TEST_SUITE_P(Repairer, RemovalBesideReceiptRepair,
                         ::testing::Values(Row{"EndsAtItsWrite", true}, Row{"GoesOn", false}),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });
