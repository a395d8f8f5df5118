// The repair of a receipt booking finds its receipt by number and date, under the
// receipt's lock, wherever other copies' removals have moved it since the mark noted its
// place.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RBX_U.h"
#include "RbLists.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rbxtest::clearing;
using rbxtest::marks;

namespace {

constexpr int Y = BookYear;

// Receipts R-1..R-3 of one customer, behind the records the book holds; its number.
int bookThree(int before = 0)
{
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), before + i);
    paytest::closeBooks();
    return kd;
}

// Removes R-1 as the lists do while copy holds what the removal waits for: at the first
// box the copy ends, and Retry goes on.
void removeFirstBeside(rt::test::Helper& copy)
{
    bool killed = false;
    rt::test::ScopedDialogHandler h([&](const rt::DialogRequest&) {
        if (killed) return rt::DialogReply{rt::Answer::Ok, {}, {}};
        copy.kill();
        killed = true;
        return rt::DialogReply{rt::Answer::Retry, {}, {}};
    });
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 1);
    EXPECT_EQ(RbLists::RbCancel(1, 1), 1);
    EXPECT_TRUE(killed) << "the removal waited for the copy";
    paytest::closeBooks();
}

// The boxes of a booking of receipt r, each answered Ok.
QString bookTelling(const RbRecord& r, int expected)
{
    QStringList told;
    rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& req) {
        told << req.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    });
    EXPECT_EQ(paytest::book("DBT", r), expected);
    paytest::closeBooks();
    return told.join("\n");
}

// Moves of the book beside the booking copy that holds R-4 (or once it is gone): a
// removal shifts R-4 from the place the mark noted to where the mark's place is R-5's; a
// reorganisation does not move the book while the booking is left.
struct Shift {
    const char* name;
    bool blankFirst;              // the book begins with a blank receipt
    void (*move)(rt::test::Helper& copy);
    QStringList receipts;         // the book after the move
    int r4;                       // R-4's place then
};

// The receipt book's reorganisation, as the window runs it when it is activated, once
// the copy is gone: it would close up the blank receipt and recount the header over the
// left booking, so it does not run while the booking's mark stands, and R-4 stays where
// the mark noted it for the repair.
void reorganiseBeside(rt::test::Helper& copy)
{
    copy.kill();
    RbHead.Gruppe = "DBT";
    ADR_F::AdrHead.Grp = "DBT";
    ASSERT_EQ(RbFile("lock", 1, Y, 0), 1);
    EXPECT_EQ(RBX_U::RbReorg(1, Y), 0);
    RbFile("unlock", 1, Y, 0);
    paytest::closeBooks();
}

const Shift Shifts[] = {
    {"ARemovalOfAnEarlierReceipt", false, removeFirstBeside, {"R-2", "R-3", "R-4", "R-5"}, 3},
    {"AReorganisationThatWaitsForTheLeftBooking", true, reorganiseBeside, {"", "R-1", "R-2", "R-3", "R-4", "R-5"}, 5},
};

void PrintTo(const Shift& s, std::ostream* os) { *os << s.name; }

class RepairFindsItsReceiptAfter : public ::testing::TestWithParam<Shift> {};

// A copy books R-4 and ends after its journal entries while it holds R-4; R-5 is booked
// beside it, and another copy moves the book meanwhile: the next booking's repair
// finishes R-4, never R-5, and every figure counts each receipt once.
TEST_P(RepairFindsItsReceiptAfter, TheRepairFinishesItsOwnReceipt)
{
    const Shift& s = GetParam();
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    if (s.blankFirst) {
        RbFile("init", 1, Y, 0);
        ASSERT_EQ(paytest::append("DBT", Rb), 1);
        paytest::closeBooks();
    }
    const int kd = bookThree(s.blankFirst ? 1 : 0);
    // R-4 is appended and posted; the copy stops holding it, before its bit and its
    // person account.
    auto copy = rt::test::spawnHelper("rb-book-and-stop", d.dir,
                                      {QString::number(RbStepJournal), "DBT", "R-4", QString::number(kd), "100", "19"});
    ASSERT_TRUE(copy->ready());
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-5", kd, 200, 38)), s.blankFirst ? 6 : 5);
    paytest::closeBooks();
    s.move(*copy);
    ASSERT_EQ(paytest::receiptNumbers(), s.receipts);
    ASSERT_EQ(marks(d).size(), 1);

    const QString all = bookTelling(paytest::receipt("R-6", kd, 10, 1.9), int(s.receipts.size()) + 1);
    EXPECT_TRUE(all.contains("Buchung des Belegs \"R-4\" (DBT) wurde abgeschlossen.")) << qPrintable(all);
    EXPECT_FALSE(all.contains("\"R-5\"")) << qPrintable(all);
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_NE(QV_STD::BitTest(paytest::stored("DBT", s.r4).Status, RbPosted), 0) << "R-4 is posted";
    paytest::closeBooks();
    paytest::expectReceiptsAgree("DBT");
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001) << "each receipt moved the person account once";
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(Moves, RepairFindsItsReceiptAfter, ::testing::ValuesIn(Shifts),
                         [](const ::testing::TestParamInfo<Shift>& i) { return std::string(i.param.name); });

// The moves beside a copy that holds the posting of R-4 from its append on (no other
// receipt is booked meanwhile).
const Shift UnplacedShifts[] = {
    {"ARemovalOfAnEarlierReceipt", false, removeFirstBeside, {"R-2", "R-3", "R-4"}, 3},
    {"AReorganisationThatWaitsForTheLeftBooking", true, reorganiseBeside, {"", "R-1", "R-2", "R-3", "R-4"}, 5},
};

class RepairFindsAnUnplacedReceiptAfter : public ::testing::TestWithParam<Shift> {};

// A copy appends R-4 and ends before its mark names R-4's place, while it holds R-4 (so
// nothing of R-4 is posted yet), and another copy moves the book meanwhile. The next
// booking's repair finds R-4 by who it is wherever the move put it, behind the receipts
// the book held when the booking began or not, and takes the booking back: R-4 stands
// unposted and the user is told so, never left in the book with no word of it.
TEST_P(RepairFindsAnUnplacedReceiptAfter, TheRepairTellsTheReceiptItsCopyAppended)
{
    const Shift& s = GetParam();
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    if (s.blankFirst) {
        RbFile("init", 1, Y, 0);
        ASSERT_EQ(paytest::append("DBT", Rb), 1);
        paytest::closeBooks();
    }
    const int kd = bookThree(s.blankFirst ? 1 : 0);
    auto copy = rt::test::spawnHelper("rb-book-stop-appended", d.dir, {"DBT", "R-4", QString::number(kd), "100", "19"});
    ASSERT_TRUE(copy->ready());
    s.move(*copy);
    ASSERT_EQ(paytest::receiptNumbers(), s.receipts);
    ASSERT_EQ(marks(d).size(), 1);
    ASSERT_EQ(QV_STD::BitTest(paytest::stored("DBT", s.r4).Status, RbPosted), 0) << "R-4 is not posted yet";
    paytest::closeBooks();

    const QString all = bookTelling(paytest::receipt("R-6", kd, 10, 1.9), int(s.receipts.size()) + 1);
    EXPECT_TRUE(all.contains("Die unterbrochene Buchung des Belegs \"R-4\" (DBT) wurde zurückgenommen: der Beleg bleibt "
                             "ungebucht."))
        << qPrintable(all);
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_EQ(paytest::stored("DBT", s.r4).BelNr.trimmed(), "R-4");
    EXPECT_EQ(QV_STD::BitTest(paytest::stored("DBT", s.r4).Status, RbPosted), 0) << "R-4 stands unposted, as told";
    paytest::closeBooks();
    paytest::expectReceiptsAgree("DBT");
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001) << "each posted receipt moved the person account once";
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(Moves, RepairFindsAnUnplacedReceiptAfter, ::testing::ValuesIn(UnplacedShifts),
                         [](const ::testing::TestParamInfo<Shift>& i) { return std::string(i.param.name); });

} // namespace

// The repair's receipt is held by another copy and the "Daten in Bearbeitung!" box is
// answered Cancel: a box names the booking left, nothing is written, and its mark stays
// for the next repair, which finishes it once the receipt is free.
TEST(RepairFindsItsReceipt, ALockBoxAnsweredCancelNamesTheBookingLeft)
{
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    const int kd = bookThree();
    {
        auto copy = rt::test::spawnHelper("rb-book-and-stop", d.dir,
                                          {QString::number(RbStepJournal), "DBT", "R-4", QString::number(kd), "100", "19"});
        ASSERT_TRUE(copy->ready());
        copy->kill();
    }
    auto holder = rt::test::spawnHelper("rbx-lock", d.dir, QStringList{"RB", "DBT", "1", QString::number(Y), "4"});
    ASSERT_TRUE(holder->ready());
    const auto before = fibutest::snapshot(d.dir.data());
    {
        rt::test::MsgScript boxes{{"Daten in Bearbeitung!", rt::Answer::Cancel},
                                  {"Die unterbrochene Buchung des Belegs \"R-4\" (DBT) konnte nicht abgeschlossen werden."}};
        EXPECT_LT(RbRepairBookings("DBT", 1, Y), 0);
        EXPECT_TRUE(boxes.done());
    }
    paytest::closeBooks();
    const auto after = fibutest::snapshot(d.dir.data());
    for (const auto& [p, bytes] : before) EXPECT_TRUE(after.count(p) && after.at(p) == bytes) << qPrintable(p);
    EXPECT_EQ(marks(d).size(), 1);

    EXPECT_EQ(holder->send("release"), "released");
    holder->finish();
    {
        rt::test::MsgScript boxes{{"Die unterbrochene Buchung des Belegs \"R-4\" (DBT) wurde abgeschlossen."}};
        EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
        EXPECT_TRUE(boxes.done());
    }
    paytest::closeBooks();
    EXPECT_TRUE(marks(d).isEmpty());
    paytest::expectReceiptsAgree("DBT");
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001);
    paytest::expectBooksAgree();
}

// A copy pays R-3 and ends after its payment record while it holds R-3; a removal of R-1
// waits for R-3's lock until the copy is gone. R-3 now stands where the mark's place is
// R-4's: the repair pays R-3, never R-4, and the books count the payment once.
TEST(RepairFindsItsReceipt, APaymentsRepairPaysItsOwnReceiptAfterARemovalMovedIt)
{
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    const int kd = bookThree();
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-4", kd, 400, 76)), 4);
    paytest::closeBooks();
    auto copy = rt::test::spawnHelper("zb-pay-and-stop", d.dir, {QString::number(ZbStepRecord), "DBT", "3", "20"});
    ASSERT_TRUE(copy->ready());
    removeFirstBeside(*copy);
    ASSERT_EQ(paytest::receiptNumbers(), (QStringList{"R-2", "R-3", "R-4"}));
    ASSERT_EQ(marks(d).size(), 1);

    QStringList told;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& req) {
            told << req.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
    }
    paytest::closeBooks();
    const QString all = told.join("\n");
    EXPECT_TRUE(all.contains("Zahlungsbuchung zum Beleg \"R-3\" (DBT) über 357,00 wurde abgeschlossen.")) << qPrintable(all);
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_NEAR(paytest::stored("DBT", 2).Bezahlt, 357.0, 0.001) << "R-3 is paid";
    EXPECT_NE(QV_STD::BitTest(paytest::stored("DBT", 2).Status, RbPaid), 0);
    EXPECT_NEAR(paytest::stored("DBT", 3).Bezahlt, 0.0, 0.001) << "R-4 is not";
    paytest::closeBooks();
    paytest::expectReceiptsAgree("DBT");
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001);
    paytest::expectBooksAgree();
}

// A copy books R-4 and ends after its journal entries; R-4 has left the book since. While
// another copy holds the book's header, as every move and append of the book holds it,
// the repair does not say that R-4 is gone: the wait answered Cancel leaves the booking
// noted, and once the header is free the repair reads the book under it and says so.
TEST(RepairFindsItsReceipt, AReceiptGoneIsToldOnlyFromTheBookReadUnderItsHeaderLock)
{
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    const int kd = bookThree();
    {
        auto copy = rt::test::spawnHelper("rb-book-and-stop", d.dir,
                                          {QString::number(RbStepJournal), "DBT", "R-4", QString::number(kd), "100", "19"});
        ASSERT_TRUE(copy->ready());
        copy->kill();
    }
    RbHead.Gruppe = "DBT";
    ASSERT_EQ(RbFile("deldat", 1, Y, 4), 1);
    paytest::closeBooks();
    ASSERT_EQ(paytest::receiptNumbers(), (QStringList{"R-1", "R-2", "R-3"}));
    auto holder = rt::test::spawnHelper("rbx-lock", d.dir, QStringList{"RB", "DBT", "1", QString::number(Y), "0"});
    ASSERT_TRUE(holder->ready());
    {
        rt::test::MsgScript boxes{{"Daten in Bearbeitung!", rt::Answer::Cancel},
                                  {"Die unterbrochene Buchung des Belegs \"R-4\" (DBT) konnte nicht abgeschlossen werden."}};
        EXPECT_LT(RbRepairBookings("DBT", 1, Y), 0);
        EXPECT_TRUE(boxes.done());
    }
    paytest::closeBooks();
    EXPECT_EQ(marks(d).size(), 1) << "the booking stays noted";

    EXPECT_EQ(holder->send("release"), "released");
    holder->finish();
    {
        rt::test::MsgScript boxes{
            {"Die unterbrochene Buchung des Belegs \"R-4\" (DBT) wurde nicht abgeschlossen: der Beleg steht nicht mehr im "
             "Belegbuch."}};
        EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
        EXPECT_TRUE(boxes.done());
    }
    paytest::closeBooks();
    EXPECT_TRUE(marks(d).isEmpty());
}
