// Who may order a receipt now (OfpShared::ClaimOrder): another copy's payment order of it,
// living or left, or its ordered bit in the book keeps it out of a new order; a left one
// is repaired first; the new order's note is made under the book's header lock, so that of
// two copies the second finds the first one's note.
#include "../receipts/PaymentTestSupport.h"

#include "OfpShared.h"
#include "PayablesListSupport.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_who.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using OfpShared::Claim;
using rbxtest::PostDir;

namespace {

constexpr int Y = rbxtest::BookYear;   // 2024

// The other copy: ordering of supplier 2 as collector items, one by one; it
// stops inside the first order, where it says ("noted" or "appended"), and then
// goes on, or ends there.
enum class Other { None, Living, Ended, Finished };

struct ClaimCase {
    const char* name;
    Other other;
    const char* where;
    Claim r1, r2;
    const char* told;   // what the repair's box says ("" no box)
    bool r1Ordered;     // R-1 marked ordered afterwards
};

class OrderClaim : public ::testing::TestWithParam<ClaimCase> {};

} // namespace

TEST_P(OrderClaim, AnotherOrderOrTheBookDecides)
{
    const ClaimCase& c = GetParam();
    PostDir d;
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    const int sender = PostDir::address("KRD", "S001", "Absender GmbH");
    ASSERT_EQ(PostDir::address("KRD", "L002", "Lieferant Zwei"), 2);
    vbltest::bankData(sender, "20050550", "123456");
    vbltest::bankData(2, "30060660", "777");
    std::vector<RbRecord> whose;
    for (const char* nr : {"R-1", "R-2"}) {
        RbRecord r = paytest::receipt(nr, 2, 100, 0, 3, 10);
        r.UmsCode = "WARE";
        ASSERT_GT(paytest::book("KRD", r), 0);
        whose.push_back(RbWho(r.BelNr, r.BelDatum, r.AdrIdx, 100));
    }
    paytest::closeBooks();

    std::unique_ptr<rt::test::Helper> copy;
    if (c.other != Other::None) {
        copy = rt::test::spawnHelper("vbl-order-held", d.dir, {QString::number(sender), c.where});
        ASSERT_TRUE(copy->ready());
        if (c.other == Other::Ended) copy->kill();
        if (c.other == Other::Finished) copy->finish();   // its run goes on to its end
    }
    // The header lock as a third copy finds it, while the note is made and afterwards.
    auto third = rt::test::spawnHelper("rb-header-free", d.dir, {"KRD", "1", QString::number(Y)});
    ASSERT_TRUE(third->ready());

    QStringList boxes;
    std::vector<Claim> claims;
    int made = 0;
    QString headerAtMake;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& q) {
            boxes << q.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        const RbRecord before = Rb;
        EXPECT_TRUE(OfpShared::ClaimOrder("KRD", 1, Y, whose, {false, false}, RbDun1, claims, [&] {
            ++made;
            headerAtMake = third->send("try");
        }));
        EXPECT_EQ(rt::encodeRecord(Rb), rt::encodeRecord(before)) << "the caller's receipt is kept";
    }
    ASSERT_EQ(claims.size(), 2u);
    EXPECT_EQ(claims[0], c.r1);
    EXPECT_EQ(claims[1], c.r2);
    const bool free = c.r1 == Claim::Free && c.r2 == Claim::Free;
    EXPECT_EQ(made, free ? 1 : 0);
    if (free) {
        EXPECT_EQ(headerAtMake, "held") << "the note is made under the header lock";
    }
    EXPECT_EQ(third->send("try"), "free") << "let go afterwards";
    if (*c.told) {
        ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join("\n"));
        EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(c.told))) << qPrintable(boxes[0]);
    } else {
        EXPECT_EQ(boxes, QStringList());
    }
    if (c.other == Other::Living) copy->finish();   // its run goes on and orders both
    EXPECT_TRUE(rbxtest::marks(d).isEmpty()) << qPrintable(rbxtest::marks(d).join(", "));
    EXPECT_EQ(QV_STD::BitTest(paytest::stored("KRD", paytest::placeOf("KRD", "R-1")).Status, RbDun1) != 0, c.r1Ordered);
    paytest::closeBooks();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderClaim,
    ::testing::Values(ClaimCase{"NoOtherOrder", Other::None, "", Claim::Free, Claim::Free, "", false},
                      ClaimCase{"ALivingCopyOrdersR1", Other::Living, "appended", Claim::Held, Claim::Free, "", true},
                      ClaimCase{"ACopyEndedAfterTheAppend", Other::Ended, "appended", Claim::Left, Claim::Free,
                                "er war ausgegeben", true},
                      ClaimCase{"ACopyEndedBeforeTheAppend", Other::Ended, "noted", Claim::Left, Claim::Free,
                                "lässt sich nicht feststellen", false},
                      ClaimCase{"ACopyOrderedBoth", Other::Finished, "appended", Claim::Issued, Claim::Issued, "", true}),
    [](const ::testing::TestParamInfo<ClaimCase>& i) { return std::string(i.param.name); });

// A receipt the book no longer holds as the list read it (here: another gross) is not
// ordered: the book did not answer for it.
TEST(OrderClaimBook, AReceiptNotInTheBookAsReadIsNotOrdered)
{
    PostDir d;
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    RbRecord r = paytest::receipt("R-1", 2, 100, 0, 3, 10);
    r.UmsCode = "WARE";
    ASSERT_EQ(paytest::book("KRD", r), 1);
    paytest::closeBooks();
    std::vector<Claim> claims;
    int made = 0;
    EXPECT_TRUE(OfpShared::ClaimOrder("KRD", 1, Y, {RbWho(r.BelNr, r.BelDatum, 2, 90)}, {false}, RbDun1, claims,
                                      [&] { ++made; }));
    EXPECT_EQ(claims, std::vector<Claim>{Claim::Unread});
    EXPECT_EQ(made, 0);
    paytest::closeBooks();
}
