// A copy that holds its books for a run reads a person's open shares from the books as
// they stand now: another copy may have removed, moved or given to another person any
// receipt or payment since the hold began, and the shares and the split a payment writes
// from them follow what the books hold then.
#include "PaymentTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace RBX_F;
using rbxtest::BookYear;

const QString Y = QString::number(BookYear);

// A receipt of the person with its amount as its share of group 1 (or 2).
RbRecord shared(const char* nr, int person, double share, int group = 1)
{
    RbRecord r = paytest::receipt(nr, person, share, 0);
    r.GrpBtg[group] = share;
    return r;
}

// Appends a payment of the person with its amount as its share of group 1: 1 when written.
int appendPayment(const char* nr, int person, double share)
{
    ZbHead.Gruppe = "DBT";
    Zb = ZbRecord();
    Zb.BelNr = nr;
    Zb.AdrIdx = qint16(person);
    Zb.ZahlDatum = rt::PackedDate(BookYear, 4, 1);
    Zb.Betrag = share;
    Zb.GrpBtg[1] = share;
    return ZbFile("newdat", 1, BookYear, 0);
}

// Person 3's open share of group 1 up to December, read as AdrSaldo reads it.
double share3()
{
    ADR_F::AdrHead.Grp = "DBT";
    std::array<double, 16> s{};
    double balance = 0;
    EXPECT_EQ(ADR_U::AdrSaldo(1, 3, 12, BookYear, s, balance), QV_STD::Read::Found);
    return s[1];
}

} // namespace

// Receipts R-1 (person 7, 10), R-2 (person 3, 60), R-3 (person 3, 40); payments Z-1
// (person 7, 5), Z-2 (person 3, 25): person 3's share is 75. A copy holds its books and
// reads the share; another copy changes the books; the share read under the same hold
// is the one a fresh read gives afterwards.
TEST(HeldPersonRecords, SharesFollowAnotherCopysChangeUnderAHold)
{
    struct Case {
        const char* name;
        bool emptyFirst;      // place 1 holds an emptied receipt instead of R-1
        QStringList change;   // the other copy's helper command and arguments
        double share;
    };
    const Case cases[] = {
        {"a receipt of another person before them removed", false, {"rb-deldat", "DBT", "1", Y, "1"}, 75},
        {"an emptied place before them closed up", true, {"rb-reorg", "DBT", "1", Y}, 75},
        {"another person's receipt given to the person", false,
         {"rb-edit", "DBT", "1", Y, "1", "R-1", "3", "10", "0"}, 85},
        {"one of the person's receipts given to another person", false,
         {"rb-edit", "DBT", "1", Y, "2", "R-2", "7", "60", "0"}, 15},
        {"a payment of another person before theirs removed", false, {"zb-deldat", "DBT", "1", Y, "1"}, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rbxtest::PostDir books;
        rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
        ASSERT_EQ(paytest::append("DBT", c.emptyFirst ? RbRecord() : shared("R-1", 7, 10)), 1);
        ASSERT_EQ(paytest::append("DBT", shared("R-2", 3, 60)), 2);
        ASSERT_EQ(paytest::append("DBT", shared("R-3", 3, 40)), 3);
        ASSERT_EQ(appendPayment("Z-1", 7, 5), 1);
        ASSERT_EQ(appendPayment("Z-2", 3, 25), 1);
        paytest::closeBooks();
        double held = 0;
        {
            BookHold hold;
            EXPECT_EQ(share3(), 75);
            auto other = rt::test::spawnHelper(c.change.first(), books.dir, c.change.mid(1));
            ASSERT_TRUE(other->ready());
            EXPECT_EQ(other->send("go"), "1");
            EXPECT_EQ(other->finish(), 0);
            held = share3();
        }
        paytest::closeBooks();
        EXPECT_EQ(share3(), c.share);
        EXPECT_EQ(held, c.share) << "read under the hold begun before the change";
    }
}

// The batch booking holds its books for the whole run and splits each payment over the
// person's open shares, group by group. Receipts R-1 (person 5, the first row), R-2
// (person 7, 60 of group 1), R-3 (person 3, 40 of group 2, the second row), R-4 (person 3,
// 30 of group 1): while the first row is booked, another copy changes the book; the
// second row's 40,00 is split over person 3's open shares as the book stands then.
TEST(HeldPersonRecords, BatchSplitsLaterRowsOverTheBookAsItStandsNow)
{
    struct Case {
        const char* name;
        QStringList change;
        double group1, group2;
    };
    const Case cases[] = {
        {"a receipt of another person before them removed", {"rb-deldat", "DBT", "1", Y, "2"}, 30, 10},
        {"another person's receipt given to the person", {"rb-edit", "DBT", "1", Y, "2", "R-2", "3", "60", "0"}, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rbxtest::PostDir books;
        rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
        const RbRecord r1 = shared("R-1", 5, 30), r3 = shared("R-3", 3, 40, 2);
        ASSERT_EQ(paytest::append("DBT", r1), 1);
        ASSERT_EQ(paytest::append("DBT", shared("R-2", 7, 60)), 2);
        ASSERT_EQ(paytest::append("DBT", r3), 3);
        ASSERT_EQ(paytest::append("DBT", shared("R-4", 3, 30)), 4);
        for (int n : {1, 3}) {
            RbHead.Gruppe = "DBT";
            ASSERT_EQ(RbStatusSet(1, BookYear, n, RbPayReceived, 1), 1);
        }
        paytest::closeBooks();

        auto other = rt::test::spawnHelper(c.change.first(), books.dir, c.change.mid(1));
        ASSERT_TRUE(other->ready());
        OfpPay::Run run = paytest::batchRun("DBT");
        run.groupShares = true;
        bool changed = false;
        run.progress = [&](const QString& nr) {
            if (nr != "R-1" || changed) return;
            changed = true;
            EXPECT_EQ(other->send("go"), "1");
        };
        QV_STD::ErrLog("open");
        EXPECT_EQ(OfpPay::Book(run, {paytest::batchRow(1, r1), paytest::batchRow(3, r3)}), 2)
            << qPrintable(QV_STD::ErrLogTxt);
        QV_STD::ErrLog("close");
        EXPECT_TRUE(changed);
        EXPECT_EQ(other->finish(), 0);

        ASSERT_EQ(paytest::paymentCount("DBT"), 2);
        const ZbRecord paid = paytest::payment("DBT", 2);
        EXPECT_EQ(QV_STD::RTrim(paid.BelNr.str()), "R-3");
        EXPECT_EQ(paid.Betrag, 40);
        EXPECT_EQ(paid.GrpBtg[1], c.group1);
        EXPECT_EQ(paid.GrpBtg[2], c.group2);
        paytest::closeBooks();
    }
}
