// A repair that cannot finish holds the group's person books back: the cancellation of a
// payment is cut between its header note and its header write while its payment book does
// not open; the next receipt of the same customer is not booked meanwhile (its figures
// are those the repair still has to change), and the user is told which booking waits.
// With the payment book back, the repair finishes from its note, the receipt is booked,
// and the header and person account hold each movement once.
//
// A copy whose booking had begun before the mark was left never meets that repair: a
// booking ended between the note of a person-account step and its write, and such a copy
// moves the same customer's account (or the same book's header) meanwhile. The movement
// finishes the left step from its note first, under the account's (or the header's) lock,
// so each booking counts once.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_who.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rbxtest::clearing;
using rbxtest::marks;

namespace {

constexpr int Y = BookYear;
constexpr int Noted = 200;   // a copy stopped after its mark named step + Noted

// Every box of a scope, each answered Ok.
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler h{[this](const rt::DialogRequest& r) {
        texts << r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    }};
    QString all() const { return texts.join("\n"); }
};

struct Step {
    const char* name;
    int stop;   // where the cancelling copy is killed
};

const Step Steps[] = {
    {"BetweenHeaderNoteAndHeaderWrite", Noted + SzStepHeader},
    {"BetweenPersonNoteAndPersonWrite", Noted + SzStepClearing},
};

void PrintTo(const Step& s, std::ostream* os) { *os << s.name; }

class RepairHeldBack : public ::testing::TestWithParam<Step> {};

TEST_P(RepairHeldBack, NoBookingMovesTheFiguresTheRepairStillChanges)
{
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
    paytest::prepare("DBT", 1, rt::PackedDate(Y, 3, 20));
    Zb.Betrag = 50;
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::closeBooks();

    auto copy = rt::test::spawnHelper("st-cancel-and-stop", d.dir,
                                      {QString::number(GetParam().stop), "SZ", "DBT", "1"});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    ASSERT_EQ(marks(d).size(), 1);

    // The payment book does not open: its header counts payments the file lacks.
    const QString zbPath = QDir(d.year(1, Y)).filePath(BookFileName("ZB", "DBT", 1, Y));
    const QByteArray zbBytes = rt::test::readAll(zbPath);
    QByteArray spoilt = zbBytes;
    ZbHeadRecord h = rt::decodeRecord<ZbHeadRecord>(spoilt.left(rt::recordSize<ZbHeadRecord>()));
    h.AnzDat = 40;
    spoilt.replace(0, rt::recordSize<ZbHeadRecord>(), rt::encodeRecord(h));
    ASSERT_TRUE(rt::test::writeAll(zbPath, spoilt));
    const QString rbPath = QDir(d.year(1, Y)).filePath(BookFileName("RB", "DBT", 1, Y));
    const QByteArray rbBytes = rt::test::readAll(rbPath);
    {
        Boxes told;
        paytest::book("DBT", paytest::receipt("R-4", kd, 200, 38));
        paytest::closeBooks();
        EXPECT_FALSE(told.all().contains("wurde abgeschlossen")) << qPrintable(told.all());
        EXPECT_TRUE(told.all().contains("ist noch nicht abgeschlossen")) << qPrintable(told.all());
        EXPECT_TRUE(told.all().contains("\"R-1\"")) << qPrintable(told.all());
        // A list or a batch row that looks a receipt up meanwhile is told the book is held
        // back, not that it is damaged: the receipt book itself reads whole.
        RbHead.Gruppe = "DBT";
        const RbRecord r2 = paytest::receipt("R-2", kd, 200, 38);
        EXPECT_EQ(RbFindKept(1, Y, RbWho(r2.BelNr, r2.BelDatum, kd, r2.Brutto), 2).read, QV_STD::Read::Held);
        paytest::closeBooks();
    }
    EXPECT_EQ(rt::test::readAll(rbPath), rbBytes) << "nothing was booked into the held receipt book";
    EXPECT_EQ(marks(d).size(), 1);

    // The payment book is back: the next booking's repair finishes the cancellation from
    // its note, then the receipt is booked.
    ASSERT_TRUE(rt::test::writeAll(zbPath, zbBytes));
    {
        Boxes told;
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-4", kd, 200, 38)), 4);
        EXPECT_TRUE(told.all().contains("wurde abgeschlossen.")) << qPrintable(told.all());
    }
    paytest::closeBooks();
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_EQ(paytest::paymentCount("DBT"), 0);
    paytest::closeBooks();
    paytest::expectReceiptsAgree("DBT");
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001) << "the person account moved once for each";
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(PaymentCancel, RepairHeldBack, ::testing::ValuesIn(Steps),
                         [](const ::testing::TestParamInfo<Step>& i) { return std::string(i.param.name); });

struct Cut {
    const char* name;
    const char* command;   // the copy that is killed inside its person-account or header step
    QStringList args;      // {stop, ...}; "KD" stands for the customer's number
    QString left;          // what the repair names
    QStringList receipts;  // the book after both bookings
    double vrr;            // the customer's March clearing figure then
    const char* other;     // the booking held before the kill and ended after it
    QStringList otherArgs;
};

// The other copy books R-5 (238,00) up to its person account: it has repaired what it
// found and holds no lock.
const char* const BookR5 = "rb-book-and-stop";
const QStringList BookR5Args{QString::number(RbStepPosted), "DBT", "R-5", "KD", "200", "38"};

// R-1..R-3 (714,00) and R-1's payment of 50,00 stand.
const Cut Cuts[] = {
    {"AReceiptBookingBetweenItsNoteAndItsWrite", "rb-book-and-stop",
     {QString::number(Noted + RbStepClearing), "DBT", "R-4", "KD", "100", "19"},
     "Buchung des Belegs \"R-4\"", {"R-1", "R-2", "R-3", "R-5", "R-4"}, 714 - 50 + 119 + 238, BookR5, BookR5Args},
    {"APaymentCancellationBetweenItsNoteAndItsWrite", "st-cancel-and-stop",
     {QString::number(Noted + SzStepClearing), "SZ", "DBT", "1"},
     "Löschung der Zahlung zum Beleg \"R-1\"", {"R-1", "R-2", "R-3", "R-5"}, 714 + 238, BookR5, BookR5Args},
    // The other copy pays R-2 whole (238,00) up to its header write; the cancellation
    // ends between its header note and its header write.
    {"APaymentCancellationBetweenItsHeaderNoteAndItsWrite", "st-cancel-and-stop",
     {QString::number(Noted + SzStepHeader), "SZ", "DBT", "1"},
     "Löschung der Zahlung zum Beleg \"R-1\"", {"R-1", "R-2", "R-3"}, 714 - 238, "zb-pay-and-stop",
     {QString::number(ZbStepReceipt), "DBT", "2", "25"}},
};

void PrintTo(const Cut& c, std::ostream* os) { *os << c.name; }

class PersonStepFromItsNote : public ::testing::TestWithParam<Cut> {};

TEST_P(PersonStepFromItsNote, AnotherCopysBookingOfTheSameCustomerIsNotTakenForTheStep)
{
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
    paytest::prepare("DBT", 1, rt::PackedDate(Y, 3, 20));
    Zb.Betrag = 50;
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::closeBooks();
    const Cut& c = GetParam();

    QStringList otherArgs = c.otherArgs;
    otherArgs.replaceInStrings(QRegularExpression("^KD$"), QString::number(kd));
    auto other = rt::test::spawnHelper(c.other, d.dir, otherArgs);
    ASSERT_TRUE(other->ready());
    // The copy ends inside its step.
    {
        QStringList args = c.args;
        args.replaceInStrings(QRegularExpression("^KD$"), QString::number(kd));
        auto copy = rt::test::spawnHelper(c.command, d.dir, args);
        ASSERT_TRUE(copy->ready());
        copy->kill();
    }
    // The other booking ends.
    EXPECT_EQ(other->finish(), 0);
    ASSERT_EQ(paytest::receiptNumbers(), c.receipts);

    QStringList told;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            told << r.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        RbRepairBookings("DBT", 1, Y);
    }
    paytest::closeBooks();
    EXPECT_FALSE(told.join("\n").contains("\"R-5\"")) << qPrintable(told.join("\n"));
    EXPECT_TRUE(told.join("\n").contains(c.left + " (DBT)")) << qPrintable(told.join("\n"));
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001) << "each receipt moved the person account once";
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), c.vrr, 0.001);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(Bookings, PersonStepFromItsNote, ::testing::ValuesIn(Cuts),
                         [](const ::testing::TestParamInfo<Cut>& i) { return std::string(i.param.name); });

} // namespace
