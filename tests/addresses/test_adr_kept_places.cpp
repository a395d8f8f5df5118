// The credit clearing and the person account write into receipts and payments they
// loaded earlier; another copy removes a receipt or a payment in between, in its own
// process, so that the loaded places hold other records. Each write finds its record by
// who it is; one that is gone is not written, and the user is told.
#include "../receipts/PaymentTestSupport.h"

#include "ADRKTO_list.h"
#include "ADRVRR_calc.h"
#include "FIBU_U.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

#include <memory>

using paytest::BookYear;
using rbxtest::PostDir;

namespace {

const rt::PackedDate March20(BookYear, 3, 20);

struct Books : PostDir {
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, BookYear};
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    int kd = 0;
    Books() { kd = PostDir::address("DBT", "KD001", "Kunde GmbH"); }
    // Another copy cancels receipt ("SR") or payment ("SZ") n as the lists do, to its end.
    void cancelInOtherCopy(const char* kind, int n) const
    {
        paytest::closeBooks();
        const int step = QString(kind) == "SR" ? int(RBX_F::SrStepRemoved) : int(RBX_F::SzStepRemoved);
        auto other = rt::test::spawnHelper("st-cancel-and-stop", dir,
                                           QStringList{QString::number(step), kind, "DBT", QString::number(n)});
        ASSERT_TRUE(other->ready());
        EXPECT_EQ(other->send("go\nresult"), "1");
        EXPECT_EQ(other->finish(), 0);
    }
};

// The receipt of number nr as the book holds it now.
RBX_F::RbRecord receiptNumbered(const QString& nr)
{
    RBX_F::RbHead.Gruppe = "DBT";
    RBX_F::RbFile("get", 1, BookYear, 0);
    const int count = RBX_F::RbHead.AnzDat;
    for (int n = 1; n <= count; ++n) {
        const RBX_F::RbRecord r = paytest::stored("DBT", n);
        if (r.BelNr.str().trimmed() == nr) return r;
    }
    return RBX_F::RbRecord();
}

// The payments of the book as they stand: their receipt's number and group share 1.
QStringList paymentShares()
{
    QStringList out;
    const int count = paytest::paymentCount("DBT");
    for (int n = 1; n <= count; ++n) {
        const RBX_F::ZbRecord z = paytest::payment("DBT", n);
        out << QString("%1 %2").arg(z.BelNr.str().trimmed()).arg(z.GrpBtg[1], 0, 'f', 2);
    }
    return out;
}

} // namespace

// The clearing window loaded the customer's open receipt and credit; another copy then
// removes an earlier receipt of another customer, and "Buchen" books: the credit pays the
// receipt the row showed, not the one that moved into its place.
TEST(VrrKeptRows, TheClearingPaysTheReceiptItsRowShowed)
{
    Books b;
    const int other = PostDir::address("DBT", "KD002", "Anderer Kunde");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("X-1", other, 100, 0)), 1);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-2", b.kd, 100, 0)), 2);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-3", b.kd, 50, 0)), 3);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("G-4", b.kd, -60, 0)), 4);
    paytest::closeBooks();
    VrrClearing v;
    v.AdrTyp = "DBT";
    v.AdrIdx = b.kd;
    v.VrrMdt = 1;
    v.VrrJahr = BookYear;
    v.Guthaben = v.CalcGuthaben(1, BookYear, b.kd);
    v.VrrReadBelege();
    paytest::closeBooks();
    ASSERT_DOUBLE_EQ(v.Guthaben, 60);
    // The proposal as the window shows it: all 60,00 of the credit on R-2.
    ASSERT_EQ(v.BelAnz, 2);
    ASSERT_EQ(v.VrrVorschlag[1].BelNr.str().trimmed(), "R-2");
    ASSERT_DOUBLE_EQ(v.VrrVorschlag[1].Brutto, 60);
    ASSERT_DOUBLE_EQ(v.VrrVorschlag[2].Brutto, 0);

    b.cancelInOtherCopy("SR", 1);

    rt::test::MsgScript noBox;
    EXPECT_EQ(v.VrrBuchen(March20, "VRR"), 1);
    EXPECT_DOUBLE_EQ(receiptNumbered("R-2").Bezahlt, 60);
    EXPECT_DOUBLE_EQ(receiptNumbered("R-3").Bezahlt, 0);
    EXPECT_DOUBLE_EQ(receiptNumbered("G-4").Bezahlt, -60);
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
}

namespace {

struct KtoCase {
    const char* name;
    int removed;            // the payment another copy removes
    QStringList after;      // the payments afterwards: receipt number and share 1
    bool told;
};

class KtoKeptPayment : public ::testing::TestWithParam<KtoCase> {};

void PrintTo(const KtoCase& c, std::ostream* os) { *os << c.name; }

} // namespace

// The person account loaded the customer's three payments; another copy removes one,
// then the split of R-3's payment row is saved: it lands on R-3's payment wherever it
// stands now, or, with that payment gone, nowhere, and the user is told.
TEST_P(KtoKeptPayment, ThePaymentRowWritesThePaymentItShowed)
{
    const KtoCase& c = GetParam();
    Books b;
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(paytest::book("DBT", paytest::receipt(QString("R-%1").arg(i), b.kd, 100.0 * i, 0)), i);
        paytest::prepare("DBT", i, rt::PackedDate(BookYear, 3, 10 + i));
        ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    }
    paytest::closeBooks();
    ASSERT_EQ(paymentShares(), (QStringList{"R-1 0.00", "R-2 0.00", "R-3 0.00"}));

    KtoCalc k;
    k.AdrTyp = "DBT";
    k.KtoMntAb = 1;
    k.KtoMntBis = 12;
    ASSERT_EQ(k.KtoLoad(1, BookYear, b.kd), QV_STD::Read::Found);
    paytest::closeBooks();
    int row = 0;
    for (int i = 1; i <= k.KtoLstAnz; ++i)
        if (k.KtoLst[i].Art.str() == "Z" && k.KtoLst[i].BelNr.str().trimmed() == "R-3") row = i;
    ASSERT_GT(row, 0);

    b.cancelInOtherCopy("SZ", c.removed);

    // The user moves 25,00 of the payment into share 1.
    KtoLstRow& r = k.KtoLst[row];
    r.Grp2 = r.Grp1 < 0 ? -25 : 25;
    r.Grp1 = r.Betrag - r.Grp2 - r.Grp3 - r.USt;
    {
        rt::test::MsgScript boxes;
        if (c.told) boxes.add(rt::test::Expect("zum Beleg R-3"));
        k.calcMtrBel(1, BookYear, b.kd, row);
        EXPECT_TRUE(boxes.done());
    }
    paytest::closeBooks();
    EXPECT_EQ(paymentShares(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Addresses, KtoKeptPayment,
                         ::testing::Values(KtoCase{"AnEarlierPaymentRemoved", 1, {"R-2 0.00", "R-3 25.00"}, false},
                                           KtoCase{"ThePaymentRemoved", 3, {"R-1 0.00", "R-2 0.00"}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The person account loaded and the unposted X-3; another copy removes R-1, then
// the balance check runs: each receipt row is judged by its own receipt (R-2 posted, X-3
// not, R-1 gone), not by what moved into its place, so the sums agree with the account.
TEST(KtoKeptCheck, TheCheckJudgesEachReceiptRowByItsOwnReceipt)
{
    Books b;
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", b.kd, 100, 0)), 1);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-2", b.kd, 200, 0)), 2);
    ASSERT_EQ(paytest::append("DBT", paytest::receipt("X-3", b.kd, 300, 0)), 3);
    paytest::closeBooks();
    KtoCalc k;
    k.AdrTyp = "DBT";
    k.KtoMdt = 1;
    k.KtoMntAb = 1;
    k.KtoMntBis = 12;
    ASSERT_EQ(k.KtoLoad(1, BookYear, b.kd), QV_STD::Read::Found);
    paytest::closeBooks();
    ASSERT_EQ(k.KtoLstAnz, 4);   // the carry-forward row and the three receipts

    b.cancelInOtherCopy("SR", 1);

    rt::test::MsgScript boxes{{"Es wurden keine Differenzen gefunden!"}};
    k.reorgAdrKto(BookYear, b.kd);
    EXPECT_TRUE(boxes.done());
    EXPECT_DOUBLE_EQ(paytest::vrrMonth("DBT", b.kd, 3), 200);
}
