// A receipt booking cut after its person-account write, before it recorded the step, and
// another copy's removal moving the receipt up a place before anyone repairs it. The first
// repair notes the receipt's new place in the mark and is cut before its next write; the
// next repair decides the person step from the note the booking left: the account moves
// once, and its clearing month equals what the journal books on it, also after the
// receipt is paid and the payment cancelled.
#include "CopyCuts.h"
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

#include "BooksCheck.h"
#include "RbLists.h"

#include <gtest/gtest.h>

#include <memory>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rbxtest::marks;

namespace {

constexpr int Y = BookYear;
// The booking helper's stop after the write of a step, before its record.
constexpr int Written = 100;

// A repair cut before the first write of the file named (a copy killed there).
struct RepairCut {
    const char* name;
    const char* file;
};

class RepairCutAfterPlace : public ::testing::TestWithParam<RepairCut> {};

} // namespace

TEST_P(RepairCutAfterPlace, ThePersonAccountMovesOnce)
{
    PostDir d;
    const int other = PostDir::address("DBT", "KD000", "Erste GmbH");
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("E-1", other, 50, 9.5)), 1);
    paytest::closeBooks();

    // R-2 (238,00) at place 2: its person account written, the step not recorded.
    auto booking = rt::test::spawnHelper("rb-book-and-stop", d.dir,
                                         {QString::number(Written + RbStepClearing), "DBT", "R-2", QString::number(kd), "200", "38"});
    ASSERT_TRUE(booking->ready());
    booking->kill();
    ASSERT_EQ(marks(d).size(), 1);
    ASSERT_NEAR(paytest::vrrMonth("DBT", kd, 3), 238.0, 0.001) << "the cut booking wrote the person account";

    // Another copy's removal of E-1 closes up the book: R-2 stands at place 1 now.
    auto removal = rt::test::spawnHelper("rb-deldat", d.dir, {"DBT", "1", QString::number(Y), "1"});
    ASSERT_TRUE(removal->ready());
    ASSERT_EQ(removal->send("go"), "1");
    removal->finish();
    ASSERT_EQ(paytest::stored("DBT", 1).BelNr.str().trimmed(), "R-2");

    // The first repair finds R-2 at its new place, notes it, and is cut.
    ASSERT_TRUE(rt::test::endedAtWrite(d.dir, "file-write-kill", {GetParam().file, "1", "rb-repair-and-stop", "999", "DBT"}))
        << "the repair was not cut";
    ASSERT_EQ(marks(d).size(), 1);

    rt::test::MsgScript boxes;
    boxes.add(rt::test::Expect("wurde abgeschlossen"));
    EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
    EXPECT_TRUE(marks(d).isEmpty());
    paytest::closeBooks();

    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), 238.0, 0.001) << "the person account moved once";
    bookscheck::expectPersonAgrees('D', kd, 3, 1, Y);

    // R-2 paid, then the payment cancelled: the account follows the journal each time.
    paytest::prepare("DBT", 1, rt::PackedDate(Y, 3, 21));
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::closeBooks();
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), 0.0, 0.001);
    bookscheck::expectPersonAgrees('D', kd, 3, 1, Y);
    ADR_F::AdrHead.Grp = "DBT";
    RbHead.Gruppe = "DBT";
    ZbHead.Gruppe = "DBT";
    Zb = paytest::payment("DBT", 1);
    paytest::closeBooks();
    ADR_F::AdrHead.Grp = "DBT";
    EXPECT_EQ(RbLists::ZbCancel(1, 1), 1);
    paytest::closeBooks();
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), 238.0, 0.001);
    bookscheck::expectPersonAgrees('D', kd, 3, 1, Y);
    EXPECT_TRUE(marks(d).isEmpty());
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(Files, RepairCutAfterPlace,
                         ::testing::Values(RepairCut{"BeforeTheLastReceipt", "DBTBELX.qvd"},
                                           RepairCut{"BeforeThePersonAccount", "DBTVRR24.qvd"}),
                         [](const ::testing::TestParamInfo<RepairCut>& i) { return std::string(i.param.name); });
