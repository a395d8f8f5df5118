// Interrupted receipt and payment bookings: a copy killed at each step boundary leaves
// its mark beside the receipt book; the next booking of that book finishes the booking
// where the journal holds its entries and otherwise takes back what was written, moving
// the person account exactly once.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rt::test::MsgScript;

namespace {

constexpr int Y = BookYear;

// A kill point of the helpers: a step (the copy stops after its record) or Written + a
// step (after the step's write, before its record).
constexpr int Written = 100;

std::string stepName(int step)
{
    return step >= Written ? "AfterTheWriteOfStep" + std::to_string(step - Written) : "AfterStep" + std::to_string(step);
}

double clearing(int month = 3)
{
    const auto b = rbxtest::balances(month);
    return b.count("1400") ? b.at("1400") : 0.0;
}

QStringList marks(const PostDir& d)
{
    return QDir(d.year(1, Y)).entryList({"??MK*"}, QDir::Files);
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
                      KillCase{RbStepLastReceipt, true, "wurde abgeschlossen"},
                      // between the person account's write and the record of its step
                      KillCase{Written + RbStepClearing, true, "wurde abgeschlossen"}),
    [](const ::testing::TestParamInfo<KillCase>& i) { return stepName(i.param.step); });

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

// A copy that ended after appending its receipt and before its mark named it: the
// repair finds the receipt behind the count the mark holds and names it.
TEST(BookingRepair, AReceiptAppendedBeforeTheMarkNamedItIsFound)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
    const RbRecord entered = paytest::receipt("R-2", kd, 200, 38);
    ASSERT_EQ(paytest::append("DBT", entered), 2);
    RbFile("close", 1, Y, 0);
    QFile mark(QDir(d.year(1, Y)).filePath(RbBookingMarkName("DBT", 1, Y, 999999)));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.write(QByteArray("RB;DBT;1;124;0;0;1").leftJustified(254, ' ') + "\r\n" + rt::encodeRecord(entered).toHex() + "\r\n");
    mark.close();
    {
        MsgScript boxes{{"\"R-2\" (DBT) wurde zurückgenommen"}};
        EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
    }
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_EQ(lastReceipt(kd), "R-2");
    EXPECT_EQ(QV_STD::BitTest(paytest::stored("DBT", 2).Status, RbPosted), 0);
    EXPECT_NEAR(clearing(), 119.0, 0.001);
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001);
    RbFile("close", 1, Y, 0);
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

namespace {

struct PayKillCase {
    int step;
    bool booked;   // the killed copy's payment ends up booked
    const char* box;
};

class PaymentKilled : public ::testing::TestWithParam<PayKillCase> {};

} // namespace

TEST_P(PaymentKilled, TheNextPaymentFinishesOrTakesItBackOnce)
{
    const PayKillCase c = GetParam();
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-2", kd, 10, 1.9)), 2);
    const int entries = int(rbxtest::journal(3).size());
    RbFile("close", 1, Y, 0);

    auto copy = rt::test::spawnHelper("zb-pay-and-stop", d.dir, QStringList{QString::number(c.step), "DBT", "1", "20"});
    ASSERT_TRUE(copy->ready());
    ASSERT_EQ(marks(d).size(), 1);
    copy->kill();

    {
        MsgScript boxes{{c.box}};
        paytest::prepare("DBT", 2, rt::PackedDate(Y, 3, 21));
        ASSERT_EQ(paytest::bookPayment("DBT"), 1);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_TRUE(boxes.seen()[0].text.contains("\"R-1\"")) << qPrintable(boxes.seen()[0].text);
    }
    EXPECT_TRUE(marks(d).isEmpty());

    const RbRecord r1 = paytest::stored("DBT", 1);
    EXPECT_NEAR(r1.Bezahlt, c.booked ? 119.0 : 0.0, 0.001);
    EXPECT_EQ(QV_STD::BitTest(r1.Status, RbPayPosted) != 0, c.booked);
    EXPECT_EQ(QV_STD::BitTest(r1.Status, RbPaidHasRecord) != 0, c.booked);
    EXPECT_EQ(QV_STD::BitTest(r1.Status, RbPaid) != 0, c.booked);
    EXPECT_EQ(paytest::paymentCount("DBT"), c.booked ? 2 : 1);
    EXPECT_EQ(int(rbxtest::journal(3).size()), entries + (c.booked ? 2 : 1)) << "each payment's entry once";
    EXPECT_NEAR(clearing(), c.booked ? 0.0 : 119.0, 0.001);
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001) << "the person account moved once";
    RbFile("close", 1, Y, 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PaymentKilled,
    ::testing::Values(PayKillCase{ZbStepBegun, false, "wurde zurückgenommen"}, PayKillCase{ZbStepJournal, true, "wurde abgeschlossen"},
                      PayKillCase{ZbStepClearing, true, "wurde abgeschlossen"}, PayKillCase{ZbStepRecord, true, "wurde abgeschlossen"},
                      PayKillCase{ZbStepReceipt, true, "wurde abgeschlossen"}, PayKillCase{ZbStepHeader, true, "wurde abgeschlossen"},
                      // between a write and the record of its step
                      PayKillCase{Written + ZbStepClearing, true, "wurde abgeschlossen"},
                      PayKillCase{Written + ZbStepReceipt, true, "wurde abgeschlossen"},
                      PayKillCase{Written + ZbStepHeader, true, "wurde abgeschlossen"}),
    [](const ::testing::TestParamInfo<PayKillCase>& i) { return stepName(i.param.step); });

// A copy killed inside the Fibu posting of its payment's journal entry leaves the Fibu's
// mark and its own: the Fibu lock's repair rebuilds the balances and then finishes the
// payment, whose entry the journal holds.
TEST(BookingRepair, TheFibuRepairFinishesAPaymentKilledInsideItsPosting)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
    const int entries = int(rbxtest::journal(3).size());
    RbFile("close", 1, Y, 0);
    auto copy = rt::test::spawnHelper("zb-pay-and-stop", d.dir, QStringList{"-1", "DBT", "1", "20"});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    {
        MsgScript boxes{{"Salden und Buchungszähler von MÄRZ 2024"}, {"Zahlungsbuchung zum Beleg \"R-1\" (DBT)"}};
        ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
        FIBU_F::FibuLock(0, 1, Y);
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.seen().size(), 2u);
        EXPECT_TRUE(boxes.seen()[1].text.contains("wurde abgeschlossen")) << qPrintable(boxes.seen()[1].text);
    }
    EXPECT_TRUE(marks(d).isEmpty());
    const RbRecord r1 = paytest::stored("DBT", 1);
    EXPECT_NEAR(r1.Bezahlt, 119.0, 0.001);
    EXPECT_NE(QV_STD::BitTest(r1.Status, RbPayPosted), 0);
    EXPECT_NE(QV_STD::BitTest(r1.Status, RbPaid), 0);
    EXPECT_EQ(paytest::paymentCount("DBT"), 1);
    EXPECT_EQ(int(rbxtest::journal(3).size()), entries + 1);
    EXPECT_NEAR(clearing(), 0.0, 0.001);
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001);
    RbFile("close", 1, Y, 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

// Cancellations: a copy killed at each step of cancelling a receipt or a payment; the
// next booking of the book finishes the cancellation once the record has left (or been
// marked in) its book and leaves the record where it was when nothing was written.
namespace {

struct CancelKillCase {
    const char* kind;   // "SR" a receipt, "SZ" a payment
    int step;
    bool done;          // the killed copy's cancellation ends up done
};

class CancelKilled : public ::testing::TestWithParam<CancelKillCase> {};

int paymentOf(const QString& nr)
{
    for (int i = 1; i <= paytest::paymentCount("DBT"); ++i)
        if (paytest::payment("DBT", i).BelNr.str().trimmed() == nr) return i;
    return 0;
}

} // namespace

TEST_P(CancelKilled, TheNextBookingFinishesItOnce)
{
    const CancelKillCase c = GetParam();
    const bool receipt = QString(c.kind) == "SR";
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-2", kd, 200, 38)), 2);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-3", kd, 50, 9.5)), 3);
    const int perReceipt = int(rbxtest::journal(3).size()) / 3;
    // Amounts in halves, so that the balances of the journal's sums compare exactly after
    // entries are deleted. are paid; the cancelled record is R-2 (a receipt) or R-1's payment.
    paytest::prepare("DBT", 1, rt::PackedDate(Y, 3, 20));
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::prepare("DBT", 3, rt::PackedDate(Y, 3, 20));
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    const int entries = int(rbxtest::journal(3).size());
    RbFile("close", 1, Y, 0);
    ZbFile("close", 1, Y, 0);

    auto copy = rt::test::spawnHelper("st-cancel-and-stop", d.dir,
                                      QStringList{QString::number(c.step), c.kind, "DBT", receipt ? "2" : "1"});
    ASSERT_TRUE(copy->ready());
    ASSERT_EQ(marks(d).size(), 1);
    copy->kill();

    {
        MsgScript boxes{{c.done ? "wurde abgeschlossen" : "wurde zurückgenommen"}};
        paytest::book("DBT", paytest::receipt("R-4", kd, 150, 28.5));
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_TRUE(boxes.seen()[0].text.contains(receipt ? "\"R-2\"" : "\"R-1\"")) << qPrintable(boxes.seen()[0].text);
    }
    EXPECT_TRUE(marks(d).isEmpty());

    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    double gross = 119.0 + 238.0 + 59.5 + 178.5;
    double paid = 119.0 + 59.5;
    if (receipt) {
        EXPECT_EQ(RbHead.AnzDat, c.done ? 3 : 4);
        if (c.done) gross -= 238.0;
        EXPECT_EQ(int(rbxtest::journal(3).size()), entries + perReceipt * (c.done ? 0 : 1)) << "R-2's entries go once";
        // R-3's payment follows its receipt.
        const ZbRecord p3 = paytest::payment("DBT", paymentOf("R-3"));
        EXPECT_EQ(paytest::stored("DBT", p3.BelIdx).BelNr.str().trimmed(), "R-3");
    } else {
        EXPECT_EQ(paytest::paymentCount("DBT"), c.done ? 1 : 2);
        EXPECT_EQ(paymentOf("R-1") == 0, c.done);
        const RbRecord r1 = paytest::stored("DBT", 1);
        EXPECT_NEAR(r1.Bezahlt, c.done ? 0.0 : 119.0, 0.001);
        EXPECT_EQ(QV_STD::BitTest(r1.Status, RbPaid) != 0, !c.done);
        if (c.done) paid -= 119.0;
        EXPECT_EQ(int(rbxtest::journal(3).size()), entries + perReceipt - (c.done ? 1 : 0)) << "the payment's entry goes once";
    }
    EXPECT_NEAR(clearing(), gross - paid, 0.001);
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001) << "the person account moved once";
    RbFile("close", 1, Y, 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CancelKilled,
    ::testing::Values(CancelKillCase{"SR", SrStepBegun, false}, CancelKillCase{"SR", SrStepRemoved, true},
                      CancelKillCase{"SR", SrStepRelinked, true}, CancelKillCase{"SR", SrStepSimple, true},
                      CancelKillCase{"SR", SrStepJournal, true}, CancelKillCase{"SR", SrStepClearing, true},
                      CancelKillCase{"SZ", SzStepBegun, false}, CancelKillCase{"SZ", SzStepMarked, true},
                      CancelKillCase{"SZ", SzStepReceipt, true}, CancelKillCase{"SZ", SzStepHeader, true},
                      CancelKillCase{"SZ", SzStepRemoved, true}, CancelKillCase{"SZ", SzStepJournal, true},
                      CancelKillCase{"SZ", SzStepClearing, true},
                      // between a write and the record of its step
                      CancelKillCase{"SR", Written + SrStepClearing, true}, CancelKillCase{"SZ", Written + SzStepReceipt, true},
                      CancelKillCase{"SZ", Written + SzStepHeader, true}, CancelKillCase{"SZ", Written + SzStepClearing, true}),
    [](const ::testing::TestParamInfo<CancelKillCase>& i) { return std::string(i.param.kind) + stepName(i.param.step); });

// A copy killed inside the Fibu posting of its receipt: after the main entry (its VAT
// entry still to come) or after its last entry (before that entry's balances). The next
// booking of the book takes back a posting that ended part-way (a receipt counts as
// posted with all its entries or with none) and finishes a complete one; the Fibu's
// repair of the interrupted posting rebuilds the balances either way.
namespace {

struct PostingKillCase {
    int stop;             // the helper's kill point inside the posting
    bool posted;          // the killed copy's receipt ends up posted
    const char* boxes[2]; // in the order they come
};

class PostingKilled : public ::testing::TestWithParam<PostingKillCase> {};

} // namespace

TEST_P(PostingKilled, TheNextBookingLeavesEachEntryOnce)
{
    const PostingKillCase c = GetParam();
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
    const int perReceipt = int(rbxtest::journal(3).size());
    ASSERT_EQ(perReceipt, 2) << "a main entry and a VAT entry";
    RbFile("close", 1, Y, 0);

    auto copy = rt::test::spawnHelper("rb-book-and-stop", d.dir,
                                      QStringList{QString::number(c.stop), "DBT", "R-2", QString::number(kd), "200", "38"});
    ASSERT_TRUE(copy->ready());
    copy->kill();

    {
        MsgScript boxes{{c.boxes[0]}, {c.boxes[1]}};
        ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-3", kd, 10, 1.9)), 3);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_EQ(QV_STD::BitTest(paytest::stored("DBT", 2).Status, RbPosted) != 0, c.posted);
    const auto entries = rbxtest::journal(3);
    EXPECT_EQ(int(entries.size()), (c.posted ? 3 : 2) * perReceipt) << "each posting's entries once, or none";
    EXPECT_NEAR(clearing(), 119.0 + 11.9 + (c.posted ? 238.0 : 0.0), 0.001);
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001);
    RbFile("close", 1, Y, 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(
    InsidePosting, PostingKilled,
    ::testing::Values(PostingKillCase{-1, false, {"Salden und Buchungszähler von MÄRZ 2024", "\"R-2\" (DBT) wurde zurückgenommen"}},
                      PostingKillCase{-2, true, {"\"R-2\" (DBT) wurde abgeschlossen", "Salden und Buchungszähler von MÄRZ 2024"}}),
    [](const ::testing::TestParamInfo<PostingKillCase>& i) {
        return i.param.posted ? std::string("AfterItsLastEntry") : std::string("AfterItsMainEntry");
    });

// The Fibu's own repair (the next Fibu lock) rebuilds the balances; the new holder of the
// lock then finishes or takes back the person bookings of that year, so the posting that
// ended part-way is taken back before anything reads the books.
TEST(BookingRepair, APartPostingIsTakenBackWhenTheFibuLockIsTaken)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
    RbFile("close", 1, Y, 0);
    auto copy = rt::test::spawnHelper("rb-book-and-stop", d.dir, QStringList{"-1", "DBT", "R-2", QString::number(kd), "200", "38"});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    {
        // The Fibu repair takes back R-2's main entry, then the person books follow at once.
        MsgScript boxes{{"Salden und Buchungszähler von MÄRZ 2024"}, {"\"R-2\" (DBT) wurde zurückgenommen"}};
        ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
        FIBU_F::FibuLock(0, 1, Y);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_EQ(int(rbxtest::journal(3).size()), 2) << "R-1's two entries only";
    paytest::expectBooksAgree();
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-3", kd, 10, 1.9)), 3);
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_EQ(QV_STD::BitTest(paytest::stored("DBT", 2).Status, RbPosted), 0);
    EXPECT_EQ(int(rbxtest::journal(3).size()), 4);
    EXPECT_NEAR(clearing(), 119.0 + 11.9, 0.001);
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001);
    RbFile("close", 1, Y, 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

// Two receipts alike in date, kind, amount, person and number: one posted, the other's
// copy killed before its posting. The journal holds an entry that looks like the second
// one's; the repair asks only the place its own posting named, so the second stays
// unposted and the person account is not moved for it.
TEST(BookingRepair, AnEqualPostedReceiptDoesNotMakeAKilledOnePosted)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
    const int perReceipt = int(rbxtest::journal(3).size());
    RbFile("close", 1, Y, 0);
    auto copy = rt::test::spawnHelper("rb-book-and-stop", d.dir,
                                      QStringList{QString::number(RbStepAppended), "DBT", "R-1", QString::number(kd), "100", "19"});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    {
        MsgScript boxes{{"\"R-1\" (DBT) wurde zurückgenommen: der Beleg bleibt ungebucht."}};
        EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(marks(d).isEmpty());
    const RbRecord first = paytest::stored("DBT", 1), second = paytest::stored("DBT", 2);
    EXPECT_EQ(rt::encodeRecord(second).mid(0, 60), rt::encodeRecord(first).mid(0, 60)) << "alike as the journal sees them";
    EXPECT_NE(QV_STD::BitTest(first.Status, RbPosted), 0);
    EXPECT_EQ(QV_STD::BitTest(second.Status, RbPosted), 0);
    EXPECT_EQ(int(rbxtest::journal(3).size()), perReceipt);
    EXPECT_NEAR(clearing(), 119.0, 0.001);
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001) << "the person account moved for the posted one only";
    RbFile("close", 1, Y, 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

// The repair itself records its steps in the mark it finishes: a copy killed while it
// repairs another's booking (after a person-account or header write and before that
// step's record) leaves the next repair to go on from there, writing nothing twice.
namespace {

struct RepairKillCase {
    bool payment;     // a payment booking (R-1 paid), else a receipt booking
    int bookingStop;  // where the booking's copy was killed
    int repairStop;   // where the repairing copy was killed
};

class RepairKilled : public ::testing::TestWithParam<RepairKillCase> {};

} // namespace

TEST_P(RepairKilled, TheNextRepairGoesOnOnce)
{
    const RepairKillCase c = GetParam();
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-2", kd, 10, 1.9)), 2);
    const int entries = int(rbxtest::journal(3).size());
    RbFile("close", 1, Y, 0);

    auto booking = c.payment ? rt::test::spawnHelper("zb-pay-and-stop", d.dir,
                                                     QStringList{QString::number(c.bookingStop), "DBT", "1", "20"})
                             : rt::test::spawnHelper("rb-book-and-stop", d.dir,
                                                     QStringList{QString::number(c.bookingStop), "DBT", "R-3",
                                                                 QString::number(kd), "200", "38"});
    ASSERT_TRUE(booking->ready());
    booking->kill();
    auto repair = rt::test::spawnHelper("rb-repair-and-stop", d.dir, QStringList{QString::number(c.repairStop), "DBT"});
    ASSERT_TRUE(repair->ready());
    repair->kill();
    ASSERT_EQ(marks(d).size(), 1);

    {
        MsgScript boxes{{c.payment ? "Zahlungsbuchung zum Beleg \"R-1\" (DBT)" : "Buchung des Belegs \"R-3\" (DBT)"}};
        EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_TRUE(boxes.seen()[0].text.contains("wurde abgeschlossen")) << qPrintable(boxes.seen()[0].text);
    }
    EXPECT_TRUE(marks(d).isEmpty());
    if (c.payment) {
        EXPECT_NEAR(paytest::stored("DBT", 1).Bezahlt, 119.0, 0.001);
        EXPECT_EQ(paytest::paymentCount("DBT"), 1);
        EXPECT_EQ(int(rbxtest::journal(3).size()), entries + 1);
        EXPECT_NEAR(clearing(), 11.9, 0.001);
    } else {
        EXPECT_NE(QV_STD::BitTest(paytest::stored("DBT", 3).Status, RbPosted), 0);
        EXPECT_EQ(int(rbxtest::journal(3).size()), entries * 3 / 2);
        EXPECT_NEAR(clearing(), 119.0 + 11.9 + 238.0, 0.001);
    }
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001) << "the person account moved once";
    RbFile("close", 1, Y, 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RepairKilled,
    ::testing::Values(RepairKillCase{false, RbStepPosted, Written + RbStepClearing},
                      RepairKillCase{true, ZbStepJournal, Written + ZbStepClearing},
                      RepairKillCase{true, ZbStepReceipt, Written + ZbStepHeader}),
    [](const ::testing::TestParamInfo<RepairKillCase>& i) {
        return std::string(i.param.payment ? "Payment" : "Receipt") + "RepairKilled" + stepName(i.param.repairStop);
    });
