// A payment's receipt step beside the other writers of that receipt. A payment writes the
// receipt as its mark holds it and records that step before the receipt's lock goes; until
// a payment left on the way (or being finished by another copy's repair) has made that
// step, no other writer writes the receipt: it refuses with a box that names the receipt,
// and writes once the payment is done. The same holds for a payment's cancellation, whose
// repair tells by the paid amount its mark noted whether it took its amount off.
#include "PaymentTestSupport.h"

#include "ADRKTO_list.h"
#include "CopyCuts.h"
#include "FIBU_U.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_run.h"
#include "RbLists.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace RBX_F;
using paytest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

const QString StepLeft =
    QStringLiteral("eine unterbrochene Buchung oder Löschung einer Zahlung zu diesem Beleg ist noch nicht abgeschlossen");

// R-1 (119,00) and R-2 (238,00) of one customer, booked.
struct Book : PostDir {
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, Y};
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    int kd = 0;
    Book()
    {
        kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100.0, 19.0)), 1);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-2", kd, 200.0, 38.0)), 2);
        paytest::closeBooks();
    }
    int marks() const { return int(QDir(year(1, Y)).entryList({"??MK*"}, QDir::Files).size()); }
};

// A payment of amount on receipt n on day March with the key BANK, prepared as the payment
// entry prepares a part payment: its shares split over the person's open group amounts.
void preparePart(int n, double amount, int day)
{
    paytest::prepare("DBT", n, rt::PackedDate(Y, 3, day));
    Zb.Betrag = amount;
    std::array<double, 16> open{};
    double total = 0;
    ASSERT_EQ(ADR_U::AdrSaldo(1, Zb.AdrIdx, 3, Y, open, total), QV_STD::Read::Found);
    RBX_U::ZbSplitShares("calcgf", amount, open);
}

} // namespace

// Another copy pays R-2 in full and is held right after writing the receipt. A payment of
// R-2 here meets the receipt still locked ("Daten in Bearbeitung!"), and once the other
// copy has gone on it books beside it: the other payment's mark is past its receipt step
// when the lock comes free, so nothing reads as a payment cut on the way.
TEST(PaymentReceiptStep, ASecondPaymentWaitsForTheReceiptAndBooks)
{
    Book b;
    rt::test::NoLockPatience quick;
    auto copy = rt::test::spawnHelper("pay-kept-and-stop", b.dir, QStringList{"found", "DBT", "2", "20"});
    ASSERT_TRUE(copy->ready());
    ASSERT_EQ(copy->send("go").toStdString(), "written");

    preparePart(2, 50.0, 21);
    QStringList boxes;
    QString answer;
    int booked = 0;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            boxes << r.text;
            if (answer.isEmpty()) answer = copy->send("go");
            return rt::DialogReply{rt::Answer::Retry, {}, {}};
        });
        booked = paytest::bookPayment("DBT");
    }
    if (answer.isEmpty()) answer = copy->send("go");
    EXPECT_EQ(copy->finish(), 0);
    EXPECT_EQ(answer.toStdString(), "booked 1");
    EXPECT_EQ(booked, 1) << qPrintable(boxes.join('\n'));
    EXPECT_EQ(boxes, QStringList{"Daten in Bearbeitung!"});
    paytest::closeBooks();
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 0,00", "R-2 288,00"}));
    EXPECT_EQ(paytest::paymentNumbers(), (QStringList{"R-2", "R-2"}));
    EXPECT_EQ(b.marks(), 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

namespace {

// A writer of R-2 other than a payment, as the program calls it: 1 written.
struct Writer {
    const char* name;
    std::function<int(const Book&)> write;
    // What the writer leaves in the books once it has written.
    std::function<void(const Book&)> check;
};

// The payment list's cancellation of the first payment (50,00 on 10 March).
int cancelFirstPayment(const Book&)
{
    ADR_F::AdrHead.Grp = "DBT";
    RBX_U::RbJahr = Y;
    Zb = paytest::payment("DBT", 1);
    if (std::abs(Zb.Betrag - 50.0) > 0.001) return 0;
    const int done = RbLists::ZbCancel(1, 1);
    paytest::closeBooks();
    return done;
}

// The person account's edit of R-2's row: shares 30,00 and 10,00, VAT 38,00.
int editShares(const Book& b)
{
    KtoCalc k;
    k.AdrTyp = "DBT";
    k.KtoMdt = 1;
    k.KtoJahr = Y;
    k.KtoJahrBis = Y;
    k.KtoLstAnz = 1;
    KtoLstRow& r = k.KtoLst[1];
    r.Art = "R";
    r.BelNr = "R-2";
    r.Datum = rt::PackedDate(Y, 3, 1);
    r.SatzNr = 2;
    r.Betrag = 238.0;
    r.Grp2 = 30.0;
    r.Grp3 = 10.0;
    r.USt = 38.0;
    const RbRecord was = paytest::stored("DBT", 2);
    paytest::closeBooks();
    k.calcMtrBel(1, Y, b.kd, 1);
    paytest::closeBooks();
    const RbRecord now = paytest::stored("DBT", 2);
    paytest::closeBooks();
    return rt::encodeRecord(now) != rt::encodeRecord(was) ? 1 : 0;
}

// The open items' "debit issued" bit on R-2.
int markIssued(const Book&)
{
    RbHead.Gruppe = "DBT";
    const int done = RbStatusSet(1, Y, 2, RbDebitIssued, 1);
    paytest::closeBooks();
    return done;
}

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

// The writer w here, beside the repair (held in another copy) of a booking that still has
// to write R-2: it refuses with a box that names the receipt and changes nothing; once the
// repair is done it writes. At the end the receipt's paid amount is the sum of its
// payments, the writer's change stands, the header is a recount's, and journal and person
// account agree.
void writesOnceTheRepairIsDone(const Writer& w, const Book& b, std::unique_ptr<rt::test::Helper>& repairer)
{
    auto repairDone = [&] {
        if (!repairer) return;
        EXPECT_EQ(repairer->finish(), 0);
        repairer.reset();
    };

    QStringList boxes;
    int first = 0;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            boxes << r.text;
            // A lock the repair holds: it goes on, and the writer tries again.
            if (r.text.contains("Bearbeitung")) {
                repairDone();
                return rt::DialogReply{rt::Answer::Retry, {}, {}};
            }
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        first = w.write(b);
    }
    repairDone();
    paytest::closeBooks();
    EXPECT_EQ(first, 0) << "written beside the booking still to write the receipt";
    EXPECT_EQ(boxes.size(), 1) << qPrintable(boxes.join('\n'));
    EXPECT_TRUE(boxes.size() == 1 && boxes[0].contains("R-2") && boxes[0].contains(StepLeft)) << qPrintable(boxes.join('\n'));
    EXPECT_EQ(b.marks(), 0) << "the repair has finished the booking";

    if (first != 1) {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            ADD_FAILURE() << "box: " << qPrintable(r.text);
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        EXPECT_EQ(w.write(b), 1) << "written once the booking is done";
    }
    paytest::closeBooks();
    w.check(b);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

class WriterBesideLeftPayment : public ::testing::TestWithParam<Writer> {};

// The person account's edit stands in R-2, which is paid `paid`.
std::function<void(const Book&)> sharesEdited(double paid)
{
    return [paid](const Book&) {
        const RbRecord r = paytest::stored("DBT", 2);
        paytest::closeBooks();
        EXPECT_DOUBLE_EQ(r.GrpBtg[1], 30.0);
        EXPECT_DOUBLE_EQ(r.GrpBtg[2], 10.0);
        EXPECT_DOUBLE_EQ(r.GrpBtg[15], 38.0);
        EXPECT_NEAR(r.Bezahlt, paid, 0.001);
    };
}

// R-2's "debit issued" bit stands, and R-2 is paid `paid`.
std::function<void(const Book&)> debitIssued(double paid)
{
    return [paid](const Book&) {
        const RbRecord r = paytest::stored("DBT", 2);
        paytest::closeBooks();
        EXPECT_NE(QV_STD::BitTest(r.Status, RbDebitIssued), 0);
        EXPECT_NEAR(r.Bezahlt, paid, 0.001);
    };
}

} // namespace

// R-2 has a payment of 50,00; a second payment of R-2 (the rest, 188,00) ended after its
// journal entry, and another copy's repair finishing it is held before its person account
// write, its receipt step still to come. The writer here refuses with a box that names
// the receipt and changes nothing; once the repair is done it writes. At the end the
// receipt's paid amount is the sum of its payments, the writer's change stands, the header
// is a recount's, and journal and person account agree.
TEST_P(WriterBesideLeftPayment, WritesOnlyOnceThePaymentHasWrittenTheReceipt)
{
    const Writer& w = GetParam();
    Book b;
    rt::test::NoLockPatience quick;
    preparePart(2, 50.0, 10);
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::closeBooks();

    auto payer = rt::test::spawnHelper("zb-pay-and-stop", b.dir, QStringList{QString::number(ZbStepJournal), "DBT", "2", "20"});
    ASSERT_TRUE(payer->ready());
    payer->kill();
    ASSERT_EQ(b.marks(), 1);
    auto repairer = rt::test::spawnHelper("file-write-stop", b.dir,
                                          QStringList{"DBTVRR24.qvd", "1", "rb-repair-and-stop", "-1", "DBT"});
    ASSERT_TRUE(repairer->ready());
    writesOnceTheRepairIsDone(w, b, repairer);
}

INSTANTIATE_TEST_SUITE_P(
    Receipts, WriterBesideLeftPayment,
    ::testing::Values(
        Writer{"PaymentCancellation", cancelFirstPayment,
               [](const Book&) {
                   EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 0,00", "R-2 188,00"}));
                   EXPECT_EQ(paytest::paymentCount("DBT"), 1);
                   EXPECT_NEAR(paytest::payment("DBT", 1).Betrag, 188.0, 0.001);
                   paytest::closeBooks();
               }},
        Writer{"PersonAccountEdit", editShares, sharesEdited(238.0)},
        Writer{"DebitIssuedBit", markIssued, debitIssued(238.0)}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A payment of 20,00 on R-2, on 21 March.
int payTwenty(const Book&)
{
    preparePart(2, 20.0, 21);
    const int booked = paytest::bookPayment("DBT");
    paytest::closeBooks();
    return booked;
}

// Whether the copy ended its cancellation of payment n after marking the payment record
// ("*Storno:") and before its mark recorded that step: its repair then begins at the
// payment record and records that step before it comes to the receipt.
bool cancellationCutAfterMarking(int n)
{
    const std::vector<MarkSeen> left = RbMarksSeen(QStringLiteral("SZ"), QStringLiteral("DBT"), 1, Y);
    const bool marked = paytest::payment("DBT", n).Text.str().startsWith(QStringLiteral("*Storno:"));
    paytest::closeBooks();
    return left.size() == 1 && left[0].data.step < SzStepMarked && marked;
}

class WriterBesideLeftCancellation : public ::testing::TestWithParam<Writer> {};

} // namespace

// R-2 has payments of 50,00 and 100,00; a copy cancelling the 100,00 ended after marking
// its payment record, before the receipt's paid amount was taken back; another copy's
// repair finishing it is held before it comes to the receipt. The writer here refuses
// with a box that names the receipt and changes nothing; once the repair is done it
// writes. The repair takes exactly the cancelled 100,00 off the receipt, whatever the
// writer would have written into it meanwhile.
TEST_P(WriterBesideLeftCancellation, WritesOnlyOnceTheCancellationHasWrittenTheReceipt)
{
    const Writer& w = GetParam();
    std::unique_ptr<Book> b;
    // The copy ended at each of its writes in turn, on fresh books, until it ended at the
    // moment looked for.
    bool cut = false;
    for (int k = 1; k <= 60 && !cut; ++k) {
        b.reset();
        b = std::make_unique<Book>();
        preparePart(2, 50.0, 10);
        ASSERT_EQ(paytest::bookPayment("DBT"), 1);
        preparePart(2, 100.0, 12);
        ASSERT_EQ(paytest::bookPayment("DBT"), 1);
        paytest::closeBooks();
        if (!rt::test::endedAtWrite(b->dir, "write-kill", {QString::number(k), "st-cancel-and-stop", "99", "SZ", "DBT", "2"}))
            break;   // the cancellation ran to its end
        cut = cancellationCutAfterMarking(2);
    }
    ASSERT_TRUE(cut) << "no write of the cancellation falls between marking the payment and recording it";
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 0,00", "R-2 150,00"}));

    const QStringList left = QDir(b->year(1, Y)).entryList({"SZMK*"}, QDir::Files);
    ASSERT_EQ(left.size(), 1);
    auto repairer = rt::test::spawnHelper("file-write-stop", b->dir, QStringList{left[0], "1", "rb-repair-and-stop", "-1", "DBT"});
    ASSERT_TRUE(repairer->ready());
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 0,00", "R-2 150,00"})) << "the repair is held before the receipt";
    writesOnceTheRepairIsDone(w, *b, repairer);
}

INSTANTIATE_TEST_SUITE_P(
    Receipts, WriterBesideLeftCancellation,
    ::testing::Values(
        Writer{"Payment", payTwenty,
               [](const Book&) {
                   EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 0,00", "R-2 70,00"}));
                   EXPECT_EQ(paytest::paymentCount("DBT"), 2);
                   paytest::closeBooks();
               }},
        Writer{"CancellationOfTheOtherPayment", cancelFirstPayment,
               [](const Book&) {
                   EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 0,00", "R-2 0,00"}));
                   EXPECT_EQ(paytest::paymentCount("DBT"), 0);
                   paytest::closeBooks();
               }},
        Writer{"PersonAccountEdit", editShares, sharesEdited(50.0)},
        Writer{"DebitIssuedBit", markIssued, debitIssued(50.0)}),
    [](const auto& info) { return std::string(info.param.name); });
