// Record and header locks of the receipt books between two copies of the program.
#include "RbxTestSupport.h"

#include "QV_FIL.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace RBX_F;
using rbxtest::fillBook;
using rbxtest::numbers;
using rbxtest::RbxDir;
using rbxtest::readAll;
using rbxtest::receipt;
using rt::test::MsgScript;
using rt::test::spawnHelper;

namespace {

const QString Busy = QStringLiteral("Daten in Bearbeitung!");

std::unique_ptr<rt::test::Helper> holdLock(const RbxDir& d, const QString& kind, int rec)
{
    return spawnHelper("rbx-lock", d.dir, QStringList{kind, "DBT", "1", "124", QString::number(rec)});
}

void fiveReceipts()
{
    std::vector<RbRecord> recs;
    for (const char* nr : {"A", "B", "C", "D", "E"}) recs.push_back(receipt(nr, 100.0, 19.0));
    fillBook("DBT", recs);
}

} // namespace

TEST(RbxLocks, ARecordLockedByAnotherCopyIsLeftAloneOnCancel)
{
    rt::test::NoLockPatience quick;   // the other copy holds on until told
    RbxDir d;
    fiveReceipts();
    auto other = holdLock(d, "RB", 3);
    ASSERT_TRUE(other->ready());
    RbHead.Gruppe = "DBT";
    {
        MsgScript boxes{{Busy, rt::Answer::Cancel}, {Busy, rt::Answer::Cancel}, {Busy, rt::Answer::Cancel}};
        EXPECT_EQ(RbDunLevel(1, 124, 3, 1), 0);
        EXPECT_EQ(RbStatusSet(1, 124, 3, RbDebitIssued, 1), 0);
        EXPECT_EQ(RbFile("lock", 1, 124, 3), 0);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.seen().front().title, "Datenzugriff..");
    }
    RbFile("get", 1, 124, 3);
    EXPECT_EQ(Rb.Status, 0);

    // Other receipts and the header stay free.
    EXPECT_EQ(RbDunLevel(1, 124, 2, 1), 1);
    EXPECT_EQ(RbHeadAdjust(1, 124, 0, 0, 1.0), QV_STD::Read::Found);
    EXPECT_EQ(RbFile("lock", 1, 124, 4), 1);
    RbFile("unlock", 1, 124, 4);

    EXPECT_EQ(other->send("release"), "released");
    EXPECT_EQ(RbDunLevel(1, 124, 3, 1), 1);
    EXPECT_EQ(Rb.Status, 2);
}

TEST(RbxLocks, AHeldHeaderLockStopsAppendAndRemovalUntilReleased)
{
    rt::test::NoLockPatience quick;   // the other copy holds on until told
    RbxDir d;
    fiveReceipts();
    const QString path = d.year(1, 124, "RBDBT24.001");
    const QByteArray before = readAll(path);
    auto other = holdLock(d, "RB", 0);
    ASSERT_TRUE(other->ready());
    RbHead.Gruppe = "DBT";
    {
        MsgScript boxes{{Busy, rt::Answer::Cancel}, {Busy, rt::Answer::Cancel}, {Busy, rt::Answer::Cancel}};
        Rb = receipt("F", 1.0, 0.0);
        EXPECT_EQ(RbFile("newdat", 1, 124, 0), 0);
        RbFile("get", 1, 124, 2);
        EXPECT_EQ(RbFile("deldat", 1, 124, 2), 0);
        EXPECT_EQ(RbHeadAdjust(1, 124, 0, -1, -10.0), QV_STD::Read::Held);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(readAll(path), before);

    // Retry after the other copy let go appends the receipt.
    int asked = 0;
    int nr = 0;
    {
        rt::test::ScopedDialogHandler retry([&](const rt::DialogRequest& r) {
            ++asked;
            EXPECT_EQ(r.text, Busy);
            EXPECT_EQ(other->send("release"), "released");
            return rt::DialogReply{rt::Answer::Retry, {}, {}};
        });
        Rb = receipt("F", 1.0, 0.0);
        nr = RbFile("newdat", 1, 124, 0);
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(nr, 6);
    EXPECT_EQ(numbers(6).last(), "F");
}

TEST(RbxLocks, TheWholeFileLockOfTheRepairShutsOutRecordLocks)
{
    rt::test::NoLockPatience quick;   // the other copy holds on until told
    RbxDir d;
    fiveReceipts();
    auto other = holdLock(d, "RB", -1);
    ASSERT_TRUE(other->ready());
    RbHead.Gruppe = "DBT";
    MsgScript boxes{{Busy, rt::Answer::Cancel}, {Busy, rt::Answer::Cancel}};
    EXPECT_EQ(RbFile("lock", 1, 124, 5), 0);
    EXPECT_EQ(RbFile("lock", 1, 124, -1), 0);
    // The payment book of the same group has a lock file of its own.
    ZbHead.Gruppe = "DBT";
    EXPECT_EQ(ZbFile("lock", 1, 124, 5), 1);
    ZbFile("unlock", 1, 124, 5);
}

TEST(RbxLocks, TwoCopiesAppendingAtOnceLoseNoReceipt)
{
    RbxDir d;
    RbHead.Gruppe = "DBT";
    RbFile("open", 1, 124, 0);
    RbFile("close", 1, 124, 0);
    constexpr int Each = 200;
    // Each copy waits for the other's short locks; a slow machine (a sanitizer build)
    // must not turn a wait into the "in Bearbeitung" question.
    rt::test::Restore<int> patience(QV_FIL::RecLockPatienceMs, 20000);
    auto other = spawnHelper("rbx-newdat", d.dir, QStringList{"DBT", "1", "124", QString::number(Each), "H"});
    ASSERT_TRUE(other->ready());
    int failed = 0;
    for (int i = 1; i <= Each; ++i) {
        RbFile("init", 1, 124, 0);
        Rb.BelNr = "M" + QString::number(i);
        Rb.Netto = 1.0;
        if (RbFile("newdat", 1, 124, 0) <= 0) ++failed;
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(other->send("result"), "0");
    RbFile("get", 1, 124, 0);
    EXPECT_EQ(RbHead.AnzDat, 2 * Each);
    EXPECT_EQ(RbHead.AnzOP, 2 * Each);
    EXPECT_DOUBLE_EQ(RbHead.SaldoOP, 2.0 * Each);
    const QStringList got = numbers(2 * Each);
    const std::set<QString> distinct(got.begin(), got.end());
    EXPECT_EQ(int(distinct.size()), 2 * Each);
    EXPECT_EQ(readAll(d.year(1, 124, "RBDBT24.001")).size(), (2 * Each + 1) * 384);
}

TEST(RbxLocks, TheCallersRecordLockSurvivesTheLocksOfOtherCommands)
{
    RbxDir d;
    fiveReceipts();
    auto other = holdLock(d, "RB", 9);
    ASSERT_TRUE(other->ready());
    RbHead.Gruppe = "DBT";
    // The receipt book window holds the lock of its current receipt 4 ...
    ASSERT_EQ(RbFile("lock", 1, 124, 4), 1);
    // ... while this copy changes other receipts, appends and adjusts the header.
    EXPECT_EQ(RbStatusSet(1, 124, 2, RbDebitIssued, 1), 1);
    EXPECT_EQ(RbDunLevel(1, 124, 4, 1), 1);   // its own lock does not stop it
    Rb = receipt("F", 1.0, 0.0);
    EXPECT_EQ(RbFile("newdat", 1, 124, 0), 6);
    EXPECT_EQ(RbHeadAdjust(1, 124, 0, 0, 0.0), QV_STD::Read::Found);
    EXPECT_EQ(other->send("try 4"), "0");
    EXPECT_EQ(other->send("try 2"), "1");
    RbFile("unlock", 1, 124, 4);
    EXPECT_EQ(other->send("try 4"), "1");
}
