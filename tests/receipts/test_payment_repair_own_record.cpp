// The repair of a payment booking cut before it recorded its payment record finds that
// record as its own: wherever a repair cut after its append put it, and apart from
// payments alike to it (a customer paying the same part twice on one day), which other
// copies book meanwhile, also after a removal has moved the records up. A payment taken
// back takes its own record with it; where the mark cannot tell which of the payments
// alike is its own, nothing is written and the user is told.
#include "CopyCuts.h"
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RbLists.h"
#include "ToldBoxes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace RBX_F;
using rbxtest::marks;
using rbxtest::PostDir;
using rt::test::MsgScript;

namespace {

constexpr int Y = paytest::BookYear;
constexpr int Written = 100;   // kill points as the helpers number them (BookingStops.h)

QString receiptBook() { return QV_STD::FileNative(QV_FIL::FibuYearDir(1, Y) + BookFileName("RB", "DBT", 1, Y)); }

// The payment of the open amount of receipt n dated 20 March, booked by this copy as the
// receipt window books it; amount (above 0) pays only that much.
int pay(int n, double amount = 0)
{
    paytest::prepare("DBT", n, rt::PackedDate(Y, 3, 20));
    if (amount > 0) {
        Zb.Betrag = amount;
        std::array<double, 16> open{};
        double total = 0;
        if (ADR_U::AdrSaldo(1, Zb.AdrIdx, 3, Y, open, total) != QV_STD::Read::Found) open.fill(0);
        RBX_U::ZbSplitShares("calcgf", Zb.Betrag, open);
    }
    const int booked = paytest::bookPayment("DBT");
    paytest::closeBooks();
    return booked;
}

// Books what book does while another copy holds the payment book's header: at the box
// that waits for it, that copy is ended, and Retry goes on; any other box is answered Ok.
// The boxes seen.
QStringList besideTheCutCopy(rt::test::Helper& held, const std::function<void()>& book)
{
    QStringList told;
    rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& req) {
        told << req.text;
        if (req.text != "Daten in Bearbeitung!") return rt::DialogReply{rt::Answer::Ok, {}, {}};
        held.kill();
        return rt::DialogReply{rt::Answer::Retry, {}, {}};
    });
    book();
    return told;
}

// The receipt book written as it stands without its last receipt, header recounted: as
// another copy's restore of the book from before that receipt leaves it, with what was
// booked on the other receipts since.
void withoutLastReceipt()
{
    QFile f(receiptBook());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    constexpr int headLen = rt::recordSize<RbHeadRecord>(), recLen = rt::recordSize<RbRecord>();
    RbHeadRecord head = rt::decodeRecord<RbHeadRecord>(bytes.left(headLen));
    ASSERT_GE(head.AnzDat, 1);
    head.AnzDat = qint16(head.AnzDat - 1);
    head.AnzSatz = head.AnzDat;
    head.AnzOP = 0;
    head.SaldoOP = 0;
    for (int i = 1; i <= head.AnzDat; ++i) {
        const RbRecord r = rt::decodeRecord<RbRecord>(bytes.mid(headLen + qsizetype(i - 1) * recLen, recLen));
        const double open = QV_STD::AmtRound(r.Brutto - r.Bezahlt - r.Skonto);
        if (open != 0) ++head.AnzOP;
        head.SaldoOP = QV_STD::AmtRound(head.SaldoOP + open);
    }
    bytes = rt::encodeRecord(head) + bytes.mid(headLen, qsizetype(head.AnzDat) * recLen);
    rt::test::writeAll(receiptBook(), bytes);
}

} // namespace

// B's payment of R-2 is cut after the person account; A's payment of R-1, waiting for
// the payment book, takes the place behind the payments B's booking counted; a repair
// appends R-2's record behind it and is cut before it records that step. R-2 then leaves
// the receipt book. The next repair takes B's payment back: its record goes with its
// journal entry and its person-account movement, each once, and A's payment stays.
TEST(PaymentRepairOwnRecord, ATakeBackRemovesTheRecordACutRepairAppendedFurtherBack)
{
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
    const int a = PostDir::address("DBT", "KD001", "Kunde A");
    const int b = PostDir::address("DBT", "KD002", "Kunde B");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", a, 100, 19)), 1);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-2", b, 10, 1.9)), 2);
    paytest::closeBooks();
    const int entries = int(rbxtest::journal(3).size());

    auto payer = rt::test::spawnHelper("zb-pay-and-stop", d.dir, {QString::number(ZbStepClearing), "DBT", "2", "20"});
    ASSERT_TRUE(payer->ready());
    int booked = 0;
    EXPECT_EQ(besideTheCutCopy(*payer, [&] { booked = pay(1); }), QStringList{"Daten in Bearbeitung!"});
    ASSERT_EQ(booked, 1);
    auto repairer = rt::test::spawnHelper("rb-repair-and-stop", d.dir, {QString::number(Written + ZbStepRecord), "DBT"});
    ASSERT_TRUE(repairer->ready());
    repairer->kill();
    ASSERT_EQ(paytest::paymentCount("DBT"), 2) << "R-2's record stands behind R-1's";
    paytest::closeBooks();
    withoutLastReceipt();
    ASSERT_EQ(marks(d).size(), 1);

    toldtest::Boxes boxes;
    EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
    paytest::closeBooks();
    ASSERT_EQ(boxes.texts.size(), 1) << qPrintable(boxes.texts.join("\n"));
    EXPECT_TRUE(boxes.texts[0].startsWith("Die unterbrochene Zahlungsbuchung zum Beleg \"R-2\" (DBT) über 11,90 vom 20.03.24 "
                                          "wurde zurückgenommen: der Beleg \"R-2\" vom 01.03.24 über 11,90 steht nicht mehr "
                                          "im Belegbuch."))
        << qPrintable(boxes.texts[0]);
    EXPECT_TRUE(marks(d).isEmpty()) << qPrintable(marks(d).join(","));
    EXPECT_EQ(paytest::paymentNumbers(), QStringList{"R-1"}) << "R-2's record has left the payment book";
    EXPECT_EQ(paytest::receiptsPaid(), QStringList{"R-1 119,00"});
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    EXPECT_EQ(int(rbxtest::journal(3).size()), entries + 1) << "only R-1's payment entry is added:\n"
                                                           << qPrintable(rbxtest::journal(3).join("\n"));
    bookscheck::expectPersonAgrees('D', a, 3, 1, Y);
    bookscheck::expectPersonAgrees('D', b, 3, 1, Y);
    EXPECT_NEAR(paytest::vrrMonth("DBT", b, 3), 11.90, 0.001) << "B's account holds R-2's posting, not its payment";
    EXPECT_NEAR(paytest::vrrMonth("DBT", a, 3), 0.0, 0.001);
    paytest::expectBooksAgree();
}

namespace {

// The payment book of the customers: a copy cut at its first write into it is cut at the
// append of its payment record, after it noted where the record goes.
const QString PayBook = BookFileName("ZB", "DBT", 1, Y);

// The copy paying the open amount of R-1 on 20 March, stopped at stop (BookingStops.h)
// and ended there.
void payerEndedAt(const PostDir& d, int stop)
{
    auto payer = rt::test::spawnHelper("zb-pay-and-stop", d.dir, {QString::number(stop), "DBT", "1", "20"});
    ASSERT_TRUE(payer->ready());
    payer->kill();
}

// Cut after the person account, before it noted where its record goes.
void beforeItsPlace(const PostDir& d) { payerEndedAt(d, ZbStepClearing); }
// Cut after noting the place, at the append of its record.
void atItsAppend(const PostDir& d)
{
    ASSERT_TRUE(rt::test::endedAtWrite(d.dir, "file-write-kill", {PayBook, "1", "zb-pay-and-stop", "999", "DBT", "1", "20"}))
        << "the payment was not cut";
}
// Cut after appending its record, before it recorded that step.
void afterItsAppend(const PostDir& d) { payerEndedAt(d, Written + ZbStepRecord); }
// Cut before noting the place; a repair then noted the place anew and was cut at its append.
void repairAtItsAppend(const PostDir& d)
{
    beforeItsPlace(d);
    ASSERT_TRUE(rt::test::endedAtWrite(d.dir, "file-write-kill", {PayBook, "1", "rb-repair-and-stop", "999", "DBT"}))
        << "the repair was not cut";
}

// Where the copy paying R-1 is cut before it recorded its payment record.
struct Cut {
    const char* name;
    void (*cut)(const PostDir& d);
};

class PaymentRepairAlike : public ::testing::TestWithParam<Cut> {};

// R-1 of 238,00 for customer A, who paid 119,00 of it on 20 March.
struct HalfPaid : PostDir {
    int a = PostDir::address("DBT", "KD001", "Kunde A");
    HalfPaid()
    {
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-1", a, 200, 38)), 1);
        paytest::closeBooks();
        EXPECT_EQ(pay(1, 119), 1);
    }
};

} // namespace

// A's second payment of 119,00 on 20 March, alike to the first, is cut before it recorded
// its record. The repair books its record once, and only where it is missing: R-1 is
// paid by two records of 119,00, and the books agree.
TEST_P(PaymentRepairAlike, TheCutPaymentKeepsARecordOfItsOwn)
{
    HalfPaid d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
    ASSERT_NO_FATAL_FAILURE(GetParam().cut(d));
    ASSERT_EQ(marks(d).size(), 1);

    {
        MsgScript told;
        told.add(rt::test::Expect("Die unterbrochene Zahlungsbuchung zum Beleg \"R-1\" (DBT) über 119,00 wurde abgeschlossen."));
        EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
    }
    paytest::closeBooks();
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_EQ(paytest::paymentNumbers(), (QStringList{"R-1", "R-1"}));
    EXPECT_EQ(paytest::receiptsPaid(), QStringList{"R-1 238,00"});
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    bookscheck::expectPersonAgrees('D', d.a, 3, 1, Y);
    EXPECT_NEAR(paytest::vrrMonth("DBT", d.a, 3), 0.0, 0.001) << "R-1 and its two payments";
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(Cuts, PaymentRepairAlike,
                         ::testing::Values(Cut{"BeforeItsRecord", beforeItsPlace}, Cut{"AtItsAppend", atItsAppend},
                                           Cut{"AfterAppendingItsRecord", afterItsAppend},
                                           Cut{"ARepairAtItsAppend", repairAtItsAppend}),
                         [](const ::testing::TestParamInfo<Cut>& i) { return std::string(i.param.name); });

// A copy's payment of R-1's 119,00 on 20 March is cut after the person account, while this
// copy's payment alike to it waits for the payment book. That payment is not booked
// beside the cut one, and the user is told; once the repair has finished the cut payment,
// the same payment books as any other: R-1 is paid by two records, and the books agree.
TEST(PaymentRepairOwnRecord, APaymentOfTheReceiptWaitsForTheCutOne)
{
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
    const int a = PostDir::address("DBT", "KD001", "Kunde A");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", a, 100, 19)), 1);
    paytest::closeBooks();

    auto payer = rt::test::spawnHelper("zb-pay-and-stop", d.dir, {QString::number(ZbStepClearing), "DBT", "1", "20"});
    ASSERT_TRUE(payer->ready());
    int booked = -1;
    EXPECT_EQ(besideTheCutCopy(*payer, [&] { booked = pay(1); }),
              (QStringList{"Daten in Bearbeitung!",
                           "Die Zahlung zum Beleg R-1 wurde nicht gebucht: eine unterbrochene Buchung oder Löschung einer "
                           "Zahlung zu diesem Beleg ist noch nicht abgeschlossen. Sie wird bei der nächsten Buchung des Belegbuchs abgeschlossen; prüfen "
                           "Sie danach, ob Ihre Zahlung noch zu buchen ist."}));
    EXPECT_EQ(booked, 0);
    EXPECT_EQ(paytest::paymentCount("DBT"), 0) << "nothing of this copy's payment is written";
    paytest::closeBooks();

    {
        MsgScript told;
        told.add(rt::test::Expect("Die unterbrochene Zahlungsbuchung zum Beleg \"R-1\" (DBT) über 119,00 wurde abgeschlossen."));
        EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
    }
    {
        MsgScript none;
        EXPECT_EQ(pay(1, 119), 1) << "a payment alike to one in the book books as any other";
    }
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_EQ(paytest::paymentNumbers(), (QStringList{"R-1", "R-1"}));
    EXPECT_EQ(paytest::receiptsPaid(), QStringList{"R-1 238,00"});
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    bookscheck::expectPersonAgrees('D', a, 3, 1, Y);
    paytest::expectBooksAgree();
}

namespace {

// R-1 of 238,00 for customer A, R-2 of 11,90 for customer B; R-2 paid whole, then 119,00
// of R-1 paid on 20 March: R-2's payment stands before R-1's.
struct PaidTwice : PostDir {
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    rt::test::Restore<int> jahr{RBX_U::RbJahr, Y};
    int a = PostDir::address("DBT", "KD001", "Kunde A");
    int b = PostDir::address("DBT", "KD002", "Kunde B");
    PaidTwice()
    {
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-1", a, 200, 38)), 1);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-2", b, 10, 1.9)), 2);
        paytest::closeBooks();
        EXPECT_EQ(pay(2), 1);
        EXPECT_EQ(pay(1, 119), 1);
    }

    // A copy's second payment of R-1's 119,00 on 20 March holds where the helper command
    // stops it; this copy's cancellation of R-2's payment, past its own repair, waits for
    // the payment book that copy holds; the copy is ended there, and the cancellation
    // moves the payments behind R-2's up a place.
    void cancelledBeside(const QString& command, const QStringList& args)
    {
        auto payer = rt::test::spawnHelper(command, dir, args);
        ASSERT_TRUE(payer->ready());
        const ZbRecord first = paytest::payment("DBT", 1);
        paytest::closeBooks();
        ASSERT_EQ(first.BelNr.str().trimmed(), "R-2");
        int cancelled = 0;
        EXPECT_EQ(besideTheCutCopy(*payer,
                                   [&] {
                                       ADR_F::AdrHead.Grp = "DBT";
                                       Zb = first;
                                       cancelled = RbLists::ZbCancel(1, 1);
                                   }),
                  QStringList{"Daten in Bearbeitung!"});
        ASSERT_EQ(cancelled, 1);
        paytest::closeBooks();
        ASSERT_EQ(marks(*this).size(), 1);
    }
};

// Where the copy paying R-1's second 119,00 holds while the cancellation waits: at the
// append of its record (its place noted), or after the append, before it recorded it.
struct Held {
    const char* name;
    const char* command;
    QStringList args;
};

class PaymentRepairMovedUp : public ::testing::TestWithParam<Held> {};

// The figure of a payment mark that counts the payments alike standing before its record.
constexpr int AlikeFigure = 4;

// Sets figure i of the one mark left to v, keeping the line's length.
void setMarkFigure(const PostDir& d, int i, qint64 v)
{
    const QStringList left = marks(d);
    ASSERT_EQ(left.size(), 1);
    QFile mark(QDir(d.year(1, Y)).filePath(left[0]));
    ASSERT_TRUE(mark.open(QIODevice::ReadWrite));
    const QByteArray line = mark.readLine();
    QList<QByteArray> fields = line.trimmed().split(';');
    ASSERT_GT(fields.size(), 6 + i);
    fields[6 + i] = QByteArray::number(v);
    ASSERT_TRUE(mark.seek(0));
    mark.write(fields.join(';').leftJustified(line.size() - 2, ' '));
}

} // namespace

// The cut payment's record was appended or not; either way the place its booking noted
// holds none of R-1's payments once R-2's has left the book, and R-1's first payment
// alike to it stands one place up. The repair books the record once: R-1 is paid by two
// records of 119,00, R-2 by none, and the journal, the person accounts and the header
// agree with that.
TEST_P(PaymentRepairMovedUp, TheCutPaymentKeepsARecordOfItsOwn)
{
    PaidTwice d;
    ASSERT_NO_FATAL_FAILURE(d.cancelledBeside(GetParam().command, GetParam().args));

    {
        MsgScript told;
        told.add(rt::test::Expect("Die unterbrochene Zahlungsbuchung zum Beleg \"R-1\" (DBT) über 119,00 wurde abgeschlossen."));
        EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
    }
    paytest::closeBooks();
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_EQ(paytest::paymentNumbers(), (QStringList{"R-1", "R-1"}));
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 238,00", "R-2 0,00"}));
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    bookscheck::expectPersonAgrees('D', d.a, 3, 1, Y);
    bookscheck::expectPersonAgrees('D', d.b, 3, 1, Y);
    EXPECT_NEAR(paytest::vrrMonth("DBT", d.a, 3), 0.0, 0.001) << "R-1 and its two payments";
    EXPECT_NEAR(paytest::vrrMonth("DBT", d.b, 3), 11.90, 0.001) << "R-2, its payment cancelled";
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(
    Holds, PaymentRepairMovedUp,
    ::testing::Values(Held{"AtItsAppend", "file-write-stop", {PayBook, "1", "zb-pay-and-stop", "999", "DBT", "1", "20"}},
                      Held{"AfterItsAppend", "zb-pay-and-stop", {QString::number(Written + ZbStepRecord), "DBT", "1", "20"}}),
    [](const ::testing::TestParamInfo<Held>& i) { return std::string(i.param.name); });

// The same after the append, with a mark that holds only the place noted (as a copy
// built before the mark counted the payments alike wrote it): two records alike stand,
// none at that place, and which one is its own cannot be told. The repair writes
// nothing, keeps its mark and says why.
TEST(PaymentRepairOwnRecord, AMarkWithThePlaceAloneLeavesTwoAlikeToldAndUnwritten)
{
    PaidTwice d;
    ASSERT_NO_FATAL_FAILURE(
        d.cancelledBeside("zb-pay-and-stop", {QString::number(Written + ZbStepRecord), "DBT", "1", "20"}));
    ASSERT_NO_FATAL_FAILURE(setMarkFigure(d, AlikeFigure, 0));
    ASSERT_EQ(paytest::paymentNumbers(), (QStringList{"R-1", "R-1"}));
    ASSERT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 119,00", "R-2 0,00"}));
    const auto files = toldtest::filesUnder(d.dir.data());

    // Told again by each repair: until then the books wait for it.
    for (int round = 0; round < 2; ++round) {
        toldtest::Boxes boxes;
        EXPECT_EQ(RbRepairBookings("DBT", 1, Y), -1);
        paytest::closeBooks();
        ASSERT_EQ(boxes.texts.size(), 1) << qPrintable(boxes.texts.join("\n"));
        EXPECT_EQ(boxes.texts[0],
                  "Die unterbrochene Zahlungsbuchung zum Beleg \"R-1\" (DBT) über 119,00 vom 20.03.24 konnte nicht "
                  "abgeschlossen werden: eine gleiche Zahlung steht mehrfach im Zahlungsbuch, und welcher der Sätze ihrer "
                  "ist, lässt sich nicht sagen. Es wurde nichts geändert; sie bleibt vermerkt.");
        EXPECT_EQ(marks(d).size(), 1);
        EXPECT_TRUE(toldtest::filesUnder(d.dir.data()) == files) << "nothing written";
    }
}
