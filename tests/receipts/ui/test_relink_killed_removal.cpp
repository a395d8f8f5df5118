// Customers A and B each have an invoice "X-1" of 1 March; B's is paid. Another copy
// removing R-1 ends after the receipts moved up, before the payments followed: B's
// payment still names place 4 of a book of 3. Whatever finishes that removal in the
// receipt book window (opening the book, the restore) links the payment to B's own X-1
// again, never to A's, which now stands first.
#include "AdrRbOpsSupport.h"
#include "../PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

using namespace rbops;
using rt::test::Expect;
using rt::test::MsgScript;

namespace {

const QString Finished = QStringLiteral("Die unterbrochene Löschung des Belegs \"R-1\" (DBT) wurde abgeschlossen.");

struct FinishCase {
    const char* name;
    bool openFirst;                // the window is open before the removal ends
    int group, item;               // the menu command run afterwards (0, 0: none)
    std::vector<Expect> boxes;     // what the window asks and says, in order
};

class RelinkKilledRemoval : public ::testing::TestWithParam<FinishCase> {};

} // namespace

TEST_P(RelinkKilledRemoval, ThePaymentStaysWithItsOwnCustomersReceipt)
{
    const FinishCase& c = GetParam();
    OpsEnv e;
    const int a = rbxtest::PostDir::address("DBT", "KD001", "Kunde A");
    const int b = rbxtest::PostDir::address("DBT", "KD002", "Kunde B");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", a, 100, 19)), 1);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("X-1", a, 200, 38)), 2);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-3", b, 300, 57)), 3);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("X-1", b, 400, 76)), 4);
    paytest::prepare("DBT", 4, rt::PackedDate(Y, 3, 20));
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::closeBooks();

    ADRRB* w = c.openFirst ? e.open("DBT") : nullptr;
    auto copy = rt::test::spawnHelper("move-cancel-and-stop", e.dir, {QString::number(RBX_F::MoveTailFreed), "SR", "DBT", "1"});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    ASSERT_EQ(paytest::payment("DBT", 1).BelIdx, 4) << "the removal ended before the payments followed";
    paytest::closeBooks();
    {
        MsgScript boxes;
        for (const Expect& x : c.boxes) boxes.add(x);
        if (!w) w = e.open("DBT");
        if (c.group || c.item) w->MenuCmd(c.group, c.item);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(rbxtest::marks(e).isEmpty());
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"X-1 0,00", "R-3 0,00", "X-1 476,00"}));
    const RBX_F::ZbRecord z = paytest::payment("DBT", 1);
    EXPECT_EQ(z.AdrIdx, b);
    EXPECT_EQ(z.BelIdx, 3) << "B's own X-1";
    paytest::closeBooks();
    expectHeaderAgrees("DBT");
    expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(
    Finishers, RelinkKilledRemoval,
    ::testing::Values(
        FinishCase{"OpeningTheBook", false, 0, 0, {Expect(Finished)}},
        FinishCase{"Restore", true, 1, 8,
                   {Expect("Prüfung und Wiederherstellung des Belegbuches starten"), Expect(Finished),
                    Expect("Das Belegbuch wurde geprüft und wiederhergestellt.")}}),
    [](const ::testing::TestParamInfo<FinishCase>& i) { return std::string(i.param.name); });

// Two invoices "X-1" of 1 March of one customer, the second paid; the removal of R-1
// ends after the receipts moved up, before the payment followed. The payment's link is
// noted with the removal's own move, which the open finishes: the repair says only that
// it finished the removal, and the payment stays on the X-1 it paid. The menu's reorganisation, which looks each payment's
// receipt up by who it pays, cannot tell the two apart and names the payment; its link
// stays.
TEST(RelinkKilledRemoval, APaymentOfOneOfTwoAlikeMovesWithItsReceipt)
{
    OpsEnv e;
    const int a = rbxtest::PostDir::address("DBT", "KD001", "Kunde A");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", a, 100, 19)), 1);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("X-1", a, 200, 38)), 2);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("X-1", a, 400, 76)), 3);
    paytest::prepare("DBT", 3, rt::PackedDate(Y, 3, 20));
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::closeBooks();
    auto copy = rt::test::spawnHelper("move-cancel-and-stop", e.dir, {QString::number(RBX_F::MoveTailFreed), "SR", "DBT", "1"});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    ASSERT_EQ(paytest::payment("DBT", 1).BelIdx, 3) << "the removal ended before the payment followed";
    paytest::closeBooks();

    const QString named = QStringLiteral("\r\nNicht neu zugeordnet (der Verweis der Zahlung blieb, wie er war): der Beleg "
                                         "X-1 vom 01.03.24 steht mehrfach im Belegbuch.");
    ADRRB* w = nullptr;
    {
        MsgScript boxes{{Finished}};
        w = e.open("DBT");
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text, Finished);
    }
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"X-1 0,00", "X-1 476,00"}));
    EXPECT_EQ(paytest::payment("DBT", 1).BelIdx, 2) << "the X-1 it paid";
    paytest::closeBooks();
    {
        MsgScript boxes{{"Start Reorganisation?"}, {"Korrekturen: 0" + named}};
        w->MenuCmd(1, 0);
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.seen().size(), 2u);
        EXPECT_EQ(boxes.seen()[1].text, "Korrekturen: 0" + named);
    }
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"X-1 0,00", "X-1 476,00"}));
    EXPECT_EQ(paytest::payment("DBT", 1).BelIdx, 2) << "its link as it was";
    paytest::closeBooks();
}
