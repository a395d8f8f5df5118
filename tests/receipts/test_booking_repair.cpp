// Interrupted receipt bookings: a copy killed at each step boundary of a receipt booking
// leaves its mark beside the receipt book; the next booking of that book finishes the
// booking where the journal holds its entries and otherwise leaves the receipt unposted,
// moving the person account exactly once.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rt::test::MsgScript;

namespace {

constexpr int Y = BookYear;

double clearing(int month = 3)
{
    const auto b = rbxtest::balances(month);
    return b.count("1400") ? b.at("1400") : 0.0;
}

QStringList marks(const PostDir& d)
{
    return QDir(d.year(1, Y)).entryList({"RBMK*"}, QDir::Files);
}

QString lastReceipt(int adr)
{
    ADR_F::AdrHead.Grp = "DBT";
    RbRecord last;
    ADR_F::BelxFile("get", adr, last);
    return last.BelNr.str().trimmed();
}

struct KillCase {
    int step;
    bool posted;   // the killed copy's receipt ends up posted
    const char* box;
};

class BookingKilled : public ::testing::TestWithParam<KillCase> {};

} // namespace

TEST_P(BookingKilled, TheNextBookingFinishesOrTakesItBackOnce)
{
    const KillCase c = GetParam();
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
    const int perReceipt = int(rbxtest::journal(3).size());
    ASSERT_GT(perReceipt, 0);
    EXPECT_TRUE(marks(d).isEmpty()) << "a finished booking leaves no mark";
    RbFile("close", 1, Y, 0);

    auto copy = rt::test::spawnHelper("rb-book-and-stop", d.dir,
                                      QStringList{QString::number(c.step), "DBT", "R-2", QString::number(kd), "200", "38"});
    ASSERT_TRUE(copy->ready());
    ASSERT_EQ(marks(d).size(), 1);
    copy->kill();

    {
        MsgScript boxes{{c.box}};
        ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-3", kd, 10, 1.9)), 3);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_TRUE(boxes.seen()[0].text.contains("\"R-2\"")) << qPrintable(boxes.seen()[0].text);
    }
    EXPECT_TRUE(marks(d).isEmpty());

    const RbRecord r2 = paytest::stored("DBT", 2);
    EXPECT_EQ(QV_STD::BitTest(r2.Status, RbPosted) != 0, c.posted);
    const int posted = c.posted ? 3 : 2;
    EXPECT_EQ(int(rbxtest::journal(3).size()), posted * perReceipt) << "each booking's entries once";
    const double gross = 119.0 + 11.9 + (c.posted ? 238.0 : 0.0);
    EXPECT_NEAR(clearing(), gross, 0.001);
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001) << "the person account moved once";
    EXPECT_EQ(lastReceipt(kd), "R-3");
    RbFile("close", 1, Y, 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BookingKilled,
    ::testing::Values(KillCase{RbStepAppended, false, "wurde zurückgenommen"}, KillCase{RbStepJournal, true, "wurde abgeschlossen"},
                      KillCase{RbStepPosted, true, "wurde abgeschlossen"}, KillCase{RbStepClearing, true, "wurde abgeschlossen"},
                      KillCase{RbStepLastReceipt, true, "wurde abgeschlossen"}),
    [](const ::testing::TestParamInfo<KillCase>& i) { return "AfterStep" + std::to_string(i.param.step); });

// A mark whose copy still books is never touched; once that copy has finished, no
// repair is left to do.
TEST(BookingRepair, AMarkHeldByALivingCopyIsLeftAlone)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    auto copy = rt::test::spawnHelper("rb-book-and-stop", d.dir,
                                      QStringList{QString::number(RbStepPosted), "DBT", "R-1", QString::number(kd), "100", "19"});
    ASSERT_TRUE(copy->ready());
    EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 0);   // no box
    EXPECT_EQ(marks(d).size(), 1);
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), 0.0, 0.001) << "the living copy moves the person account itself";
    EXPECT_EQ(copy->finish(), 0);
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 0);
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), 119.0, 0.001);
    EXPECT_NEAR(clearing(), 119.0, 0.001);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

// Two copies book for the same customer; one stops inside its booking, the other books on
// meanwhile, then the first is killed: the survivor's bookings stay as they are and the
// killed one's is finished by the next booking, never doubled.
TEST(BookingRepair, TwoCopiesOneKilledMidBooking)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
    const int perReceipt = int(rbxtest::journal(3).size());
    RbFile("close", 1, Y, 0);
    auto copy = rt::test::spawnHelper("rb-book-and-stop", d.dir,
                                      QStringList{QString::number(RbStepPosted), "DBT", "K-1", QString::number(kd), "200", "38"});
    ASSERT_TRUE(copy->ready());
    {
        MsgScript none;
        ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-2", kd, 10, 1.9)), 3);
    }
    RbFile("close", 1, Y, 0);
    copy->kill();
    {
        MsgScript boxes{{"\"K-1\" (DBT) wurde abgeschlossen"}};
        ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-3", kd, 1, 0.19)), 4);
    }
    EXPECT_TRUE(marks(d).isEmpty());
    for (int n = 1; n <= 4; ++n) EXPECT_NE(QV_STD::BitTest(paytest::stored("DBT", n).Status, RbPosted), 0) << n;
    EXPECT_EQ(int(rbxtest::journal(3).size()), 4 * perReceipt);
    EXPECT_NEAR(clearing(), 119.0 + 238.0 + 11.9 + 1.19, 0.001);
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001);
    RbFile("close", 1, Y, 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}
