// A payment's receipt step beside the other writers of that receipt. A payment writes the
// receipt as its mark holds it and records that step before the receipt's lock goes; until
// a payment left on the way (or being finished by another copy's repair) has made that
// step, no other writer writes the receipt: it refuses with a box that names the receipt,
// and writes once the payment is done.
#include "PaymentTestSupport.h"

#include "ADRKTO_list.h"
#include "FIBU_U.h"
#include "RBX_F_bookmark.h"
#include "RbLists.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using namespace RBX_F;
using paytest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

const QString StepLeft = QStringLiteral("eine unterbrochene Zahlung zu diesem Beleg ist noch nicht abgeschlossen");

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

class WriterBesideLeftPayment : public ::testing::TestWithParam<Writer> {};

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
    EXPECT_EQ(first, 0) << "written beside the payment still to write the receipt";
    EXPECT_EQ(boxes.size(), 1) << qPrintable(boxes.join('\n'));
    EXPECT_TRUE(boxes.size() == 1 && boxes[0].contains("R-2") && boxes[0].contains(StepLeft)) << qPrintable(boxes.join('\n'));
    EXPECT_EQ(b.marks(), 0) << "the repair has finished the payment";

    if (first != 1) {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            ADD_FAILURE() << "box: " << qPrintable(r.text);
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        EXPECT_EQ(w.write(b), 1) << "written once the payment is done";
    }
    paytest::closeBooks();
    w.check(b);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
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
        Writer{"PersonAccountEdit", editShares,
               [](const Book&) {
                   const RbRecord r = paytest::stored("DBT", 2);
                   paytest::closeBooks();
                   EXPECT_DOUBLE_EQ(r.GrpBtg[1], 30.0);
                   EXPECT_DOUBLE_EQ(r.GrpBtg[2], 10.0);
                   EXPECT_DOUBLE_EQ(r.GrpBtg[15], 38.0);
                   EXPECT_NEAR(r.Bezahlt, 238.0, 0.001);
               }},
        Writer{"DebitIssuedBit", markIssued,
               [](const Book&) {
                   const RbRecord r = paytest::stored("DBT", 2);
                   paytest::closeBooks();
                   EXPECT_NE(QV_STD::BitTest(r.Status, RbDebitIssued), 0);
                   EXPECT_NEAR(r.Bezahlt, 238.0, 0.001);
               }}),
    [](const auto& info) { return std::string(info.param.name); });
