// Who a receipt is when a payment finds it again: two customers may each have an
// invoice of the same typed number and date, and a book may still hold a move that an
// ended copy noted but did not finish. The payment lands on the receipt that was chosen,
// as the book stands once the move is finished; the namesake stays untouched.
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

} // namespace

// Customers A and B each have an invoice "X-1" of 1 March: A's 238,00 at place 2, B's
// 476,00 at place 4. A copy prepares B's payment from the place the receipt window shows;
// another copy removes R-1 before it books.
TEST(ReceiptIdentity, APaymentLandsOnItsOwnCustomersNamesake)
{
    PostDir d;
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, Y};
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    const int a = PostDir::address("DBT", "KD001", "Kunde A");
    const int b = PostDir::address("DBT", "KD002", "Kunde B");
    ASSERT_EQ(a, 1);
    ASSERT_EQ(b, 2);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", a, 100, 19)), 1);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("X-1", a, 200, 38)), 2);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-3", b, 300, 57)), 3);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("X-1", b, 400, 76)), 4);
    paytest::closeBooks();

    auto copy = rt::test::spawnHelper("pay-kept-and-stop", d.dir, QStringList{"found", "DBT", "4", "20"});
    ASSERT_TRUE(copy->ready());
    ADR_F::AdrHead.Grp = "DBT";
    RbHead.Gruppe = "DBT";
    RBX_U::RbJahr = Y;
    RbFile("get", 1, Y, 1);
    ASSERT_EQ(RbLists::RbCancel(1, 1), 1);
    paytest::closeBooks();
    QString answer = copy->send("go");
    if (answer == "written") answer = copy->send("go");
    EXPECT_EQ(copy->finish(), 0);
    EXPECT_EQ(answer.toStdString(), "booked 1");

    EXPECT_EQ(paytest::receiptsWithPerson(), (QStringList{"X-1 KD001 0,00", "R-3 KD002 0,00", "X-1 KD002 476,00"}));
    ASSERT_EQ(paytest::paymentCount("DBT"), 1);
    const ZbRecord z = paytest::payment("DBT", 1);
    EXPECT_EQ(z.AdrIdx, b);
    EXPECT_EQ(z.BelIdx, 3) << "the payment links B's receipt";
    paytest::closeBooks();
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
}

// A reorganisation ended after noting its move (R-3.. move up over the freed place 2);
// a third copy holds the receipt book's header. A payment of R-4, prepared from the
// place shown before the move, waits for the header, finishes the move and pays R-4 where
// the move left it.
TEST(ReceiptIdentity, APaymentOverALeftMoveLandsWhereTheMoveLeftItsReceipt)
{
    PostDir d;
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, Y};
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    rt::test::NoLockPatience quick;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
    paytest::closeBooks();
    // Place 2 freed, as a removal by an older version left it: the reorganisation closes it up.
    const RbRecord second = paytest::stored("DBT", 2);
    RbFile("init", 1, Y, 0);
    ASSERT_EQ(RbFile("put", 1, Y, 2), 1);
    ASSERT_EQ(RbHeadAdjust(1, Y, 0, -1, -(second.Brutto)), 1);
    paytest::closeBooks();
    paytest::prepare("DBT", 4, rt::PackedDate(Y, 3, 20));
    const ZbRecord prepared = Zb;
    const RbRecord shown = Rb;
    paytest::closeBooks();

    auto mover = rt::test::spawnHelper("move-reorg-and-stop", d.dir, {QString::number(MoveMarked), "DBT"});
    ASSERT_TRUE(mover->ready());
    mover->kill();
    ASSERT_EQ(QDir(d.year(1, Y)).entryList({"*.MOV"}, QDir::Files).size(), 1);
    auto holder = rt::test::spawnHelper("rbx-lock", d.dir, QStringList{"RB", "DBT", "1", "124", "0"});
    ASSERT_TRUE(holder->ready());

    QStringList boxes;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            boxes << r.text;
            if (boxes.size() == 1) {
                EXPECT_EQ(holder->send("release"), "released");
            }
            return rt::DialogReply{rt::Answer::Retry, {}, {}};
        });
        Zb = prepared;
        Rb = shown;
        EXPECT_EQ(paytest::bookPayment("DBT"), 1);
    }
    paytest::closeBooks();
    holder->finish();
    EXPECT_EQ(boxes, QStringList{"Daten in Bearbeitung!"});
    EXPECT_TRUE(QDir(d.year(1, Y)).entryList({"*.MOV"}, QDir::Files).isEmpty());
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 0,00", "R-3 0,00", "R-4 476,00", "R-5 0,00"}));
    EXPECT_EQ(paytest::paymentNumbers(), QStringList{"R-4"});
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
}
