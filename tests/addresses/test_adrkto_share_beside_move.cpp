// The person account writes a row's split into its payment or receipt while another copy
// moves the receipt book in its own process: the cancellation of an earlier receipt
// (the receipts behind it move up, their payments' links with them) or a reorganisation
// (an emptied place closed up, the payments relinked). The other copy runs at the worst
// moment, when the edit has read its record and is about to write it: it either waits
// for the edit's locks (and is refused, its box answered Cancel) or has moved nothing
// the edit writes. Afterwards the move runs to its end; every payment links its own
// receipt, paid amounts equal the payments, and the split stands where it was saved.
#include "../receipts/PaymentTestSupport.h"

#include "ADRKTO_list.h"
#include "File.h"
#include "FileWriteHook.h"
#include "RBX_F.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using paytest::BookYear;

namespace {

// The edit is held at its first write into the book file named `at`; the other copy
// moves the book there, once.
struct HoldAt {
    static inline QString at;
    static inline rt::test::Helper* mover = nullptr;
    static inline QString answer;
    static void onWrite(const rt::File& f)
    {
        if (!mover || QFileInfo(f.path()).fileName().compare(at, Qt::CaseInsensitive) != 0) return;
        rt::test::Helper* m = mover;
        mover = nullptr;
        answer = m->send("go");
    }
};

struct ShareCase {
    const char* name;
    const char* row;        // "Z" the payment row of R-3, "R" its receipt row
    bool emptyFirst;        // place 1 holds an emptied receipt instead of X-1
    QStringList move;       // the other copy's move-on-line arguments
    QStringList shares;     // afterwards: each payment's receipt and share 1
    QStringList receipts;   // afterwards: each receipt and its share 1
};

class ShareBesideMove : public ::testing::TestWithParam<ShareCase> {};

void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.name; }

QStringList paymentShares()
{
    QStringList out;
    for (int n = 1; n <= paytest::paymentCount("DBT"); ++n) {
        const RBX_F::ZbRecord z = paytest::payment("DBT", n);
        out << QString("%1 %2").arg(z.BelNr.str().trimmed()).arg(z.GrpBtg[1], 0, 'f', 2);
    }
    paytest::closeBooks();
    return out;
}

QStringList receiptShares()
{
    QStringList out;
    RBX_F::RbHead.Gruppe = "DBT";
    RBX_F::RbFile("get", 1, BookYear, 0);
    const int count = RBX_F::RbHead.AnzDat;
    for (int n = 1; n <= count; ++n) {
        const RBX_F::RbRecord r = paytest::stored("DBT", n);
        out << QString("%1 %2").arg(r.BelNr.str().trimmed()).arg(r.GrpBtg[1], 0, 'f', 2);
    }
    paytest::closeBooks();
    return out;
}

} // namespace

namespace {

// X-1 (or an emptied place), then R-2 and R-3 of the customer, each of these paid in
// full; the person account loaded, and 25,00 of R-3's payment row (Z) or receipt row (R)
// moved into share 1 by the user, not yet saved.
struct SplitTyped {
    rbxtest::PostDir d;
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    int kd = 0, row = 0;
    KtoCalc k;
    explicit SplitTyped(const char* kind, bool emptyFirst = false)
    {
        kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
        if (emptyFirst) EXPECT_EQ(paytest::append("DBT", RBX_F::RbRecord()), 1);
        else EXPECT_EQ(paytest::book("DBT", paytest::receipt("X-1", kd, 50, 0)), 1);
        for (int i = 2; i <= 3; ++i) {
            EXPECT_EQ(paytest::book("DBT", paytest::receipt(QString("R-%1").arg(i), kd, 100.0 * i, 0)), i);
            paytest::prepare("DBT", i, rt::PackedDate(BookYear, 3, 10 + i));
            EXPECT_EQ(paytest::bookPayment("DBT"), 1);
        }
        paytest::closeBooks();
        k.AdrTyp = "DBT";
        k.KtoMntAb = 1;
        k.KtoMntBis = 12;
        EXPECT_EQ(k.KtoLoad(1, BookYear, kd), QV_STD::Read::Found);
        paytest::closeBooks();
        for (int i = 1; i <= k.KtoLstAnz; ++i)
            if (k.KtoLst[i].Art.str() == kind && k.KtoLst[i].BelNr.str().trimmed() == "R-3") row = i;
        EXPECT_GT(row, 0);
        KtoLstRow& r = k.KtoLst[row];
        r.Grp2 = r.Grp1 < 0 ? -25 : 25;
        r.Grp1 = r.Betrag - r.Grp2 - r.Grp3 - r.USt;
    }
    void save() { k.calcMtrBel(1, BookYear, kd, row); }
};

} // namespace

TEST_P(ShareBesideMove, TheSplitAndTheLinksBothStand)
{
    const ShareCase& c = GetParam();
    SplitTyped t(c.row, c.emptyFirst);
    ASSERT_GT(t.row, 0);
    rbxtest::PostDir& d = t.d;

    auto mover = rt::test::spawnHelper("move-on-line", d.dir, c.move);
    ASSERT_TRUE(mover->ready());
    HoldAt::at = RBX_F::BookFileName(QString(c.row) == "Z" ? "ZB" : "RB", "DBT", 1, BookYear);
    HoldAt::mover = mover.get();
    HoldAt::answer.clear();
    {
        rt::test::Restore<void (*)(const rt::File&)> keep(rt::OnFileWrite, &HoldAt::onWrite);
        rt::test::MsgScript noBox;
        t.save();
    }
    EXPECT_EQ(HoldAt::mover, nullptr) << "the edit wrote its book";
    EXPECT_EQ(HoldAt::answer.toStdString(), "0") << "the move waits for the edit's locks";
    paytest::closeBooks();
    EXPECT_EQ(mover->send("go").toStdString(), "1") << "and moves once the edit is done";
    EXPECT_EQ(mover->finish(), 0);

    EXPECT_EQ(paymentShares(), c.shares);
    EXPECT_EQ(receiptShares(), c.receipts);
    EXPECT_EQ(paytest::paymentNumbers(), (QStringList{"R-2", "R-3"})) << "each payment links its own receipt";
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ShareBesideMove,
    ::testing::Values(
        ShareCase{"PaymentRowBesideAnEarlierReceiptCancelled", "Z", false, {"cancel", "DBT", "1"},
                  {"R-2 0.00", "R-3 25.00"}, {"R-2 0.00", "R-3 0.00"}},
        ShareCase{"PaymentRowBesideAReorganisation", "Z", true, {"reorg", "DBT"},
                  {"R-2 0.00", "R-3 25.00"}, {"R-2 0.00", "R-3 0.00"}},
        ShareCase{"ReceiptRowBesideAnEarlierReceiptCancelled", "R", false, {"cancel", "DBT", "1"},
                  {"R-2 0.00", "R-3 0.00"}, {"R-2 0.00", "R-3 25.00"}},
        ShareCase{"ReceiptRowBesideAReorganisation", "R", true, {"reorg", "DBT"},
                  {"R-2 0.00", "R-3 0.00"}, {"R-2 0.00", "R-3 25.00"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The payment book's header is held by another copy (a move of it under way): the edit
// waits with the "Daten in Bearbeitung!" box; cancelled, it writes nothing and says so.
TEST(ShareUnderLocks, ABookHeldElsewhereLeavesThePaymentAndSaysSo)
{
    SplitTyped t("Z");
    ASSERT_GT(t.row, 0);
    auto other = rt::test::spawnHelper("rbx-lock", t.d.dir, QStringList{"ZB", "DBT", "1", QString::number(BookYear), "0"});
    ASSERT_TRUE(other->ready());
    {
        rt::test::MsgScript boxes{{"Daten in Bearbeitung!", rt::Answer::Cancel},
                                  {"zum Beleg R-3: ihre Anteile wurden nicht geändert, das Beleg- oder Zahlungsbuch ist "
                                   "in Bearbeitung."}};
        t.save();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(other->send("release").toStdString(), "released");
    EXPECT_EQ(other->finish(), 0);
    paytest::closeBooks();
    EXPECT_EQ(paymentShares(), (QStringList{"R-2 0.00", "R-3 0.00"}));
    paytest::expectReceiptsAgree("DBT");
}

// A copy ended inside the cancellation of X-1, its move of the receipts (and of the
// payments' links behind them) noted and half written. The edit finishes that move
// under both books' headers before it looks for the payment, and writes the split into
// R-3's payment as the books stand then: the link the move gives it stays.
TEST(ShareUnderLocks, AMoveLeftByAnEndedCopyIsFinishedFirst)
{
    SplitTyped t("Z");
    ASSERT_GT(t.row, 0);
    auto copy = rt::test::spawnHelper("move-cancel-and-stop", t.d.dir,
                                      QStringList{QString::number(RBX_F::MoveRecordsWritten), "SR", "DBT", "1"});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    {
        rt::test::MsgScript noBox;
        t.save();
    }
    // The next copy to open the receipt book finishes whatever is left of the move.
    RBX_F::RbHead.Gruppe = "DBT";
    EXPECT_EQ(RBX_F::RbFile("get", 1, BookYear, 0), 1);
    paytest::closeBooks();
    EXPECT_EQ(paymentShares(), (QStringList{"R-2 0.00", "R-3 25.00"}));
    EXPECT_EQ(paytest::paymentNumbers(), (QStringList{"R-2", "R-3"}));
    paytest::expectReceiptsAgree("DBT");
}
