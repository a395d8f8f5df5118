// The receipt book's reorganisation beside a payment of another copy. The payment
// writes its receipt and moves the header's open count and balance after it; a
// reorganisation recounts the header from the receipts. Run in between, it counted the
// payment once and the payment's header step counted it again. The reorganisation
// leaves the book alone while a booking of it is under way in a copy, or was left
// unfinished by a copy that ended, and closes it up once that booking is done.
#include "PaymentTestSupport.h"

#include "FIBU_U.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using paytest::BookYear;

namespace {

constexpr int Y = BookYear;

// R-1, a blank place the reorganisation closes up, R-3 (357,00) and R-4 of one customer.
struct Book : paytest::Customer {
    Book()
    {
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100.0, 19.0)), 1);
        EXPECT_EQ(paytest::append("DBT", RbRecord{}), 2);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-3", kd, 300.0, 57.0)), 3);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-4", kd, 400.0, 76.0)), 4);
        paytest::closeBooks();
    }
};

// The reorganisation as the receipt window's activation runs it; its result.
int reorganise()
{
    ADR_F::AdrHead.Grp = "DBT";
    RbHead.Gruppe = "DBT";
    int done = -1;
    if (RBX_U::RbLockQuiet(1, Y, 0) == 1) {
        done = RBX_U::RbReorg(1, Y);
        RbFile("unlock", 1, Y, 0);
    }
    paytest::closeBooks();
    return done;
}

const QStringList WithBlank{"R-1 0,00", "(leer) 0,00", "R-3 357,00", "R-4 0,00"};
const QStringList ClosedUp{"R-1 0,00", "R-3 357,00", "R-4 0,00"};

} // namespace

// The other copy has written R-3 as paid and not yet moved the header: the
// reorganisation here is skipped; once the payment is done the next one closes up, and
// the header counts what the receipts hold.
TEST(ReorgBesideBookings, APaymentBetweenItsReceiptAndItsHeaderIsNotCountedTwice)
{
    Book b;
    auto copy = rt::test::spawnHelper("pay-kept-and-stop", b.dir, QStringList{"found", "DBT", "3", "20"});
    ASSERT_TRUE(copy->ready());
    ASSERT_EQ(copy->send("go").toStdString(), "written");
    EXPECT_EQ(reorganise(), 0) << "skipped while the payment is under way";
    EXPECT_EQ(copy->send("go").toStdString(), "booked 1");
    EXPECT_EQ(copy->finish(), 0);
    EXPECT_EQ(paytest::receiptsPaid(), WithBlank);
    paytest::expectReceiptsAgree("DBT");
    EXPECT_EQ(reorganise(), 1) << "the next activation closes up";
    EXPECT_EQ(paytest::receiptsPaid(), ClosedUp);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

// The paying copy ended after writing R-3 as paid: its header step is left to the
// repair, which moves the header from what the mark noted. The reorganisation waits for
// that repair (the next booking of the book runs it) and then closes up.
TEST(ReorgBesideBookings, APaymentLeftUnfinishedIsRepairedBeforeTheBookIsRecounted)
{
    Book b;
    auto copy = rt::test::spawnHelper("pay-kept-and-stop", b.dir, QStringList{"found", "DBT", "3", "20"});
    ASSERT_TRUE(copy->ready());
    ASSERT_EQ(copy->send("go").toStdString(), "written");
    copy->kill();
    EXPECT_EQ(reorganise(), 0) << "skipped while the payment's mark stands";
    EXPECT_EQ(paytest::receiptsPaid(), WithBlank);
    // The next booking of the book finishes the payment first.
    ADR_F::AdrHead.Grp = "DBT";
    rt::test::ScopedDialogHandler boxes([](const rt::DialogRequest& r) {
        EXPECT_TRUE(r.text.contains("abgeschlossen")) << qPrintable(r.text);
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    });
    EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-5", b.kd, 500.0, 95.0)), 5);
    paytest::closeBooks();
    EXPECT_EQ(reorganise(), 1);
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 0,00", "R-3 357,00", "R-4 0,00", "R-5 0,00"}));
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}
