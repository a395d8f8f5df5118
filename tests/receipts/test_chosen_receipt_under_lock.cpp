// A receipt or a payment chosen from what a window or list showed, written by a copy
// after another copy moved the records of the book: the receipt window's payment, the
// receipt list's and the payment list's cancellation, the open-item list's batch row.
// Customers A and B each have an invoice "X-1" of 1 March (A's 238,00, B's 476,00); the
// copy chose B's. The write lands on B's receipt wherever it stands once the book is
// moved, never on the receipt now at B's old place nor on A's namesake; where two
// receipts answer to B's, nothing is written and the copy is told which receipt.
#include "PaymentTestSupport.h"
#include "RbLists.h"

#include "FIBU_U.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

// What the other copy does meanwhile.
enum class Rival {
    RemoveFirst,   // the receipt list's cancellation of R-1
    CloseUp,       // the receipt window's reorganisation over the freed first place
    Twin,          // a new receipt just like B's X-1: same person, number, date and gross
};

// The book: place 1 R-1 of A (freed for the close-up), 2 X-1 of A 238,00, 3 R-3 of B,
// 4 X-1 of B 476,00, 5 R-5 of B. typedPaid: B's X-1 carries 50,00 typed in as paid, with
// no payment record yet; paidBoth: both X-1 are paid in full.
struct Book : PostDir {
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, Y};
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    rt::test::Restore<int> rbJahr{RBX_U::RbJahr, Y};
    int a = 0, b = 0;
    Book(Rival rival, bool typedPaid, bool paidBoth)
    {
        a = PostDir::address("DBT", "KD001", "Kunde A");
        b = PostDir::address("DBT", "KD002", "Kunde B");
        if (rival == Rival::CloseUp) EXPECT_EQ(paytest::append("DBT", RbRecord{}), 1);
        else EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-1", a, 100, 19)), 1);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("X-1", a, 200, 38)), 2);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-3", b, 300, 57)), 3);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("X-1", b, 400, 76)), 4);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-5", b, 500, 95)), 5);
        if (typedPaid) {
            // As the receipt window saves a paid amount typed in: receipt and header.
            RbRecord r = paytest::stored("DBT", 4);
            r.Bezahlt = 50;
            r.ZahlDatum = rt::PackedDate(Y, 3, 5);
            r.ZahlKonto = "BANK";
            Rb = r;
            EXPECT_EQ(RbFile("put", 1, Y, 4), 1);
            EXPECT_EQ(RbHeadAdjust(1, Y, 0, 0, -50), 1);
        }
        if (paidBoth) {
            for (int n : {2, 4}) {
                paytest::prepare("DBT", n, rt::PackedDate(Y, 3, 10));
                EXPECT_EQ(paytest::bookPayment("DBT"), 1);
            }
        }
        // Both invoices marked received for the open-item list's batch.
        for (int n : {2, 4}) {
            RbHead.Gruppe = "DBT";
            EXPECT_EQ(RbStatusSet(1, Y, n, RbPayReceived, 1), 1);
        }
        paytest::closeBooks();
    }
};

void rivalRuns(Rival r, int b)
{
    ADR_F::AdrHead.Grp = "DBT";
    RbHead.Gruppe = "DBT";
    ZbHead.Gruppe = "DBT";
    switch (r) {
    case Rival::RemoveFirst:
        RbFile("get", 1, Y, 1);
        EXPECT_EQ(RbLists::RbCancel(1, 1), 1);
        break;
    case Rival::CloseUp:
        ASSERT_EQ(RBX_U::RbLockQuiet(1, Y, 0), 1);
        EXPECT_EQ(RBX_U::RbReorg(1, Y), 1);
        RbFile("unlock", 1, Y, 0);
        break;
    case Rival::Twin:
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("X-1", b, 400, 76)), 6);
        break;
    }
    paytest::closeBooks();
}

// Each payment: the receipt its link names (number and customer, as it stands at that
// place) and its amount, "X-1 KD002 426,00"; the payment's own number and customer must be
// that receipt's.
QStringList paymentsWithReceipt()
{
    QStringList out;
    const int count = paytest::paymentCount("DBT");
    for (int i = 1; i <= count; ++i) {
        const ZbRecord z = paytest::payment("DBT", i);
        const RbRecord r = paytest::stored("DBT", z.BelIdx);
        out << QStringLiteral("%1 %2 %3").arg(QV_STD::RTrim(r.BelNr.str()), paytest::customer(r.AdrIdx), QV_STD::AmtFormat(0, 0, z.Betrag));
        EXPECT_EQ(z.BelNr.str().toStdString(), r.BelNr.str().toStdString()) << "payment " << i;
        EXPECT_EQ(z.AdrIdx, r.AdrIdx) << "payment " << i;
    }
    paytest::closeBooks();
    return out;
}

const QString Twice = QStringLiteral("Der Beleg X-1 vom 01.03.24 steht mehrfach im Belegbuch; es wurde nichts geschrieben.");

struct Case {
    const char* name;
    const char* op;        // what the copy prepared: pay, cancel, cancel-payment, batch
    int n;                 // the receipt (the payment for cancel-payment) it chose
    Rival rival;
    bool typedPaid, paidBoth;
    QString answer;        // the copy's result, and each box or run-log line after " | "
    QStringList receipts;  // receiptsWithPerson() once both copies are done
    QStringList payments;  // paymentsWithReceipt()
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const QStringList Moved{"X-1 KD001 0,00", "R-3 KD002 0,00", "X-1 KD002 476,00", "R-5 KD002 0,00"};
const QStringList MovedPaid{"X-1 KD001 238,00", "R-3 KD002 0,00", "X-1 KD002 0,00", "R-5 KD002 0,00"};
const QStringList Twins{"R-1 KD001 0,00", "X-1 KD001 0,00", "R-3 KD002 0,00", "X-1 KD002 0,00", "R-5 KD002 0,00", "X-1 KD002 0,00"};

const Case Cases[] = {
    {"PaymentAfterACloseUp", "pay", 4, Rival::CloseUp, false, false, "1", Moved, {"X-1 KD002 476,00"}},
    {"PaymentOfATwin", "pay", 4, Rival::Twin, false, false, "0 | " + Twice, Twins, {}},
    // The paid amount typed in gets its record, linked to B's X-1 where it stands now.
    {"PaymentWithATypedPaidAmountAfterACloseUp", "pay", 4, Rival::CloseUp, true, false, "1", Moved,
     {"X-1 KD002 50,00", "X-1 KD002 426,00"}},
    {"PaymentWithATypedPaidAmountAfterARemoval", "pay", 4, Rival::RemoveFirst, true, false, "1", Moved,
     {"X-1 KD002 50,00", "X-1 KD002 426,00"}},
    {"CancellationAfterARemoval", "cancel", 4, Rival::RemoveFirst, false, false, "1",
     {"X-1 KD001 0,00", "R-3 KD002 0,00", "R-5 KD002 0,00"}, {}},
    {"CancellationAfterACloseUp", "cancel", 4, Rival::CloseUp, false, false, "1",
     {"X-1 KD001 0,00", "R-3 KD002 0,00", "R-5 KD002 0,00"}, {}},
    {"CancellationOfATwin", "cancel", 4, Rival::Twin, false, false, "0 | " + Twice, Twins, {}},
    // The window's question names the receipt it shows, and that one goes.
    {"WindowCancellationAfterARemoval", "window-cancel", 4, Rival::RemoveFirst, false, false,
     "1 | Löschen (Storno) des Belegs Nr. X-1", {"X-1 KD001 0,00", "R-3 KD002 0,00", "R-5 KD002 0,00"}, {}},
    {"WindowCancellationAfterACloseUp", "window-cancel", 4, Rival::CloseUp, false, false,
     "1 | Löschen (Storno) des Belegs Nr. X-1", {"X-1 KD001 0,00", "R-3 KD002 0,00", "R-5 KD002 0,00"}, {}},
    {"WindowCancellationOfATwin", "window-cancel", 4, Rival::Twin, false, false, "0 | " + Twice, Twins, {}},
    {"PaymentCancellationAfterARemoval", "cancel-payment", 2, Rival::RemoveFirst, false, true, "1", MovedPaid,
     {"X-1 KD001 238,00"}},
    {"PaymentCancellationAfterACloseUp", "cancel-payment", 2, Rival::CloseUp, false, true, "1", MovedPaid,
     {"X-1 KD001 238,00"}},
    {"PaymentCancellationOfATwin", "cancel-payment", 2, Rival::Twin, false, true, "0 | " + Twice,
     {"R-1 KD001 0,00", "X-1 KD001 238,00", "R-3 KD002 0,00", "X-1 KD002 476,00", "R-5 KD002 0,00", "X-1 KD002 0,00"},
     {"X-1 KD001 238,00", "X-1 KD002 476,00"}},
    {"BatchRowAfterARemoval", "batch", 4, Rival::RemoveFirst, false, false, "1", Moved, {"X-1 KD002 476,00"}},
    {"BatchRowAfterACloseUp", "batch", 4, Rival::CloseUp, false, false, "1", Moved, {"X-1 KD002 476,00"}},
    {"BatchRowOfATwin", "batch", 4, Rival::Twin, false, false,
     "0 | Beleg X-1: vom 01.03.24 steht mehrfach im Belegbuch - nicht gebucht", Twins, {}},
};

class ChosenReceiptUnderLock : public ::testing::TestWithParam<Case> {};

} // namespace

// The copy chose and prepared its write as its window or list does, and is held there
// (the payment dialog open, the question answered) while this copy moves the book.
TEST_P(ChosenReceiptUnderLock, TheChosenOneIsWrittenWhereItStandsOrNothingAndTold)
{
    const Case& c = GetParam();
    Book book(c.rival, c.typedPaid, c.paidBoth);
    auto copy = rt::test::spawnHelper("chosen-and-stop", book.dir, QStringList{c.op, "DBT", QString::number(c.n)});
    ASSERT_TRUE(copy->ready());
    rivalRuns(c.rival, book.b);
    const QString answer = copy->send("go");
    EXPECT_EQ(copy->finish(), 0);
    EXPECT_EQ(answer.toStdString(), c.answer.toStdString());
    EXPECT_EQ(paytest::receiptsWithPerson().join(", ").toStdString(), c.receipts.join(", ").toStdString());
    EXPECT_EQ(paymentsWithReceipt().join(", ").toStdString(), c.payments.join(", ").toStdString());
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(OtherCopyMoved, ChosenReceiptUnderLock, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

namespace {

struct LeftCase {
    const char* name;
    const char* op;   // cancel, cancel-payment, batch, as the lists prepare them
    QStringList receipts;
    QStringList payments;
};

void PrintTo(const LeftCase& c, std::ostream* os) { *os << c.name; }

const LeftCase LeftCases[] = {
    {"Cancellation", "cancel", {"X-1 KD001 0,00", "R-3 KD002 0,00", "R-5 KD002 0,00"}, {}},
    {"PaymentCancellation", "cancel-payment", MovedPaid, {"X-1 KD001 238,00"}},
    {"BatchRow", "batch", Moved, {"X-1 KD002 476,00"}},
};

class ChosenOverALeftMove : public ::testing::TestWithParam<LeftCase> {};

} // namespace

// A reorganisation ended after noting its move (the freed first place closed up, every
// receipt behind it one place up); a third copy holds the receipt book's header. This
// copy chose B's X-1 (its payment) from the book as it read before the move. Its write
// waits for the header, under which the move is finished first, and lands on B's X-1
// where the move left it.
TEST_P(ChosenOverALeftMove, TheMoveIsFinishedBeforeTheChosenOneIsReadUnderItsLock)
{
    const LeftCase& c = GetParam();
    const QString op = QString::fromLatin1(c.op);
    Book book(Rival::CloseUp, false, op == "cancel-payment");
    rt::test::NoLockPatience quick;
    ADR_F::AdrHead.Grp = "DBT";
    RbHead.Gruppe = "DBT";
    ZbHead.Gruppe = "DBT";
    // What the list shows, read before the move.
    const RbRecord row = paytest::stored("DBT", 4);
    const ZbRecord paymentRow = paytest::payment("DBT", 2);
    paytest::closeBooks();

    auto mover = rt::test::spawnHelper("move-reorg-and-stop", book.dir, {QString::number(MoveMarked), "DBT"});
    ASSERT_TRUE(mover->ready());
    mover->kill();
    ASSERT_EQ(QDir(book.year(1, Y)).entryList({"*.MOV"}, QDir::Files).size(), 1);
    auto holder = rt::test::spawnHelper("rbx-lock", book.dir, QStringList{"RB", "DBT", "1", "124", "0"});
    ASSERT_TRUE(holder->ready());

    QStringList boxes;
    int result = -1;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            if (r.text.startsWith(QStringLiteral("Löschen (Storno)"))) return rt::DialogReply{rt::Answer::Yes, {}, {}};
            boxes << r.text;
            if (r.text == "Daten in Bearbeitung!" && boxes.size() == 1) {
                EXPECT_EQ(holder->send("release"), "released");
            }
            return rt::DialogReply{rt::Answer::Retry, {}, {}};
        });
        if (op == "cancel") {
            result = RbLists::RbDeleteAsk(1, Y, 4, false);
        } else if (op == "cancel-payment") {
            Zb = paymentRow;
            result = RbLists::ZbCancel(1, 2);
        } else {
            OfpPay::Row r = paytest::batchRow(4, row);
            r.AdrIdx = row.AdrIdx;
            r.Brutto = row.Brutto;
            QV_STD::ErrLog("open");
            result = OfpPay::Book(paytest::batchRun("DBT"), {r});
            EXPECT_EQ(QV_STD::ErrLogTxt.toStdString(), "");
            QV_STD::ErrLog("close");
        }
    }
    paytest::closeBooks();
    holder->finish();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(boxes.join(" | ").toStdString(), "Daten in Bearbeitung!");
    EXPECT_TRUE(QDir(book.year(1, Y)).entryList({"*.MOV"}, QDir::Files).isEmpty());
    EXPECT_EQ(paytest::receiptsWithPerson().join(", ").toStdString(), c.receipts.join(", ").toStdString());
    EXPECT_EQ(paymentsWithReceipt().join(", ").toStdString(), c.payments.join(", ").toStdString());
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(ThirdCopyHoldsTheHeader, ChosenOverALeftMove, ::testing::ValuesIn(LeftCases),
                         [](const ::testing::TestParamInfo<LeftCase>& i) { return std::string(i.param.name); });
