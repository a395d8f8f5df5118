// Payments follow their receipts by who they pay: the number and date the payment names
// and its person. Two customers may each have an invoice of one typed number and date;
// a payment never moves onto the other customer's, and where two receipts of its own
// person answer alike, none is chosen, not even the one its link names: the link stays
// and the payment is named.
#include "PaymentTestSupport.h"

#include "RBX_U.h"

#include <gtest/gtest.h>

#include <vector>

using namespace RBX_F;
using rbxtest::PostDir;

namespace {

constexpr int Y = rbxtest::BookYear;
constexpr int A = 1, B = 2;   // the two customers' address numbers

struct Receipt {
    const char* nr;
    int adr;
    double net;   // with 19 % VAT on top
};

// The receipts appended in their order (place 1 on), all of 1 March.
void bookOf(const std::vector<Receipt>& receipts)
{
    for (const Receipt& r : receipts)
        ASSERT_GT(paytest::append("DBT", paytest::receipt(r.nr, r.adr, r.net, r.net * 0.19)), 0);
}

// A payment of person adr on the receipt "X-1" of 1 March, written straight into the
// book with the link a move of the receipt book left it.
void paymentOf(int adr, int link)
{
    Zb = ZbRecord();
    Zb.BelIdx = qint16(link);
    Zb.BelNr = "X-1";
    Zb.BelDatum = rt::PackedDate(Y, 3, 1);
    Zb.ZahlDatum = rt::PackedDate(Y, 3, 20);
    Zb.Betrag = 50;
    Zb.AdrIdx = qint16(adr);
    ZbHead.Gruppe = "DBT";
    ASSERT_EQ(ZbFile("newdat", 1, Y, 0), 1);
}

const QString TwoAlike = QStringLiteral("der Beleg X-1 vom 01.03.24 steht mehrfach im Belegbuch");

struct RelinkCase {
    const char* name;
    std::vector<Receipt> book;   // as the move left it
    int adr, link;               // the payment's person and its link
    int linked, fixed;           // its link after the relink, the links it corrected
    QStringList unsure;          // what the relink names
};

class RelinkByPerson : public ::testing::TestWithParam<RelinkCase> {};

} // namespace

TEST_P(RelinkByPerson, APaymentFollowsOnlyItsOwnPersonsReceipt)
{
    const RelinkCase& c = GetParam();
    PostDir d;
    bookOf(c.book);
    paymentOf(c.adr, c.link);
    paytest::closeBooks();
    RbHead.Gruppe = "DBT";
    QStringList unsure;
    EXPECT_EQ(RBX_U::ZbRelink(1, Y, &unsure).fixed, c.fixed);
    EXPECT_EQ(unsure, c.unsure);
    EXPECT_EQ(paytest::payment("DBT", 1).BelIdx, c.linked);
    paytest::closeBooks();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RelinkByPerson,
    ::testing::Values(
        RelinkCase{"AnotherPersonsNamesakeStandsBeforeItsReceipt", {{"X-1", A, 200}, {"R-3", B, 300}, {"X-1", B, 400}}, B, 4, 3, 1, {}},
        RelinkCase{"AnotherPersonsNamesakeStandsAtItsLink", {{"X-1", B, 400}, {"X-1", A, 200}}, B, 2, 1, 1, {}},
        RelinkCase{"ItsLinkIsRight", {{"X-1", A, 200}, {"R-3", B, 300}, {"X-1", B, 400}}, B, 3, 3, 0, {}},
        RelinkCase{"NoReceiptOfItsPerson", {{"X-1", A, 200}}, B, 2, 2, 0, {}},
        RelinkCase{"TwoOfItsPersonAlike", {{"X-1", A, 200}, {"X-1", A, 400}}, A, 3, 3, 0, {TwoAlike}},
        RelinkCase{"ItsLinkOnOneOfTwoAlike", {{"X-1", A, 200}, {"X-1", A, 400}}, A, 2, 2, 0, {TwoAlike}}),
    [](const ::testing::TestParamInfo<RelinkCase>& i) { return std::string(i.param.name); });

// A reorganisation closes up a freed place before two receipts of one person alike in
// number and date: the move's relink cannot tell which one the payment paid, so it keeps
// the payment's link, and the relink after it names the payment.
TEST(RelinkByPerson, AReorganisationChoosesNoneOfTwoAlike)
{
    PostDir d;
    bookOf({{"R-1", A, 100}, {"X-1", A, 200}, {"X-1", A, 400}});
    paymentOf(A, 3);
    RbFile("init", 1, Y, 0);
    ASSERT_EQ(RbFile("put", 1, Y, 1), 1);   // place 1 freed, as an older removal left it
    paytest::closeBooks();
    RbHead.Gruppe = "DBT";
    int relinked = -1;
    ASSERT_EQ(RBX_U::RbReorg(1, Y, &relinked), 1);
    EXPECT_EQ(relinked, 0);
    QStringList unsure;
    EXPECT_EQ(RBX_U::ZbRelink(1, Y, &unsure).fixed, 0);
    EXPECT_EQ(unsure, QStringList{TwoAlike});
    EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"X-1", "X-1"}));
    EXPECT_EQ(paytest::payment("DBT", 1).BelIdx, 3);
    paytest::closeBooks();
}
