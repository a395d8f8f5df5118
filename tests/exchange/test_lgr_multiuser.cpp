// Two copies on the shared product files: new records, record and file locks.
#include "LgrTestSupport.h"

#include "File.h"

#include <gtest/gtest.h>

#include <set>

using namespace LGR_F;
using lgrtest::LgrDir;
using lgrtest::headInFile;

// Both copies add 25 products to the same files at the same time. The numbers handed out must
// together be exactly 1 to 50: a double would mean two products in one record, a gap a record
// counted but never given to anyone.
TEST(LgrMultiUser, TwoCopiesCreatingAtOnceGetDifferentRecordNumbers)
{
    LgrDir d;
    // The files are made before the helper starts, so the copies compete for record numbers and
    // not for creating the files.
    ASSERT_EQ(LgrFile("open"), 1);
    LgrFile("close");
    constexpr int Count = 25;
    // Both copies wait out each other's short locks, however busy the machine is.
    const int patience = QV_FIL::RecLockPatienceMs;
    QV_FIL::RecLockPatienceMs = 20000;
    auto other = rt::test::spawnHelper("lgr", d.dir, QStringList{QString::number(Count), "20000"});
    ASSERT_TRUE(other->ready());
    std::set<int> numbers;
    for (int i = 0; i < Count; ++i) {
        int pos = 0;
        const int n = LgrNewRec(1, pos, 1);
        ASSERT_GT(n, 0);
        EXPECT_TRUE(numbers.insert(n).second) << n;
    }
    const QStringList theirs = other->send("list").split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(theirs.size(), Count);
    // The helper's numbers go into the same set as this copy's, so a number given to both fails
    // the insert.
    for (const QString& s : theirs) EXPECT_TRUE(numbers.insert(s.toInt()).second) << s.toStdString();
    EXPECT_EQ(other->finish(), 0);
    QV_FIL::RecLockPatienceMs = patience;

    std::set<int> all;
    for (int i = 1; i <= 2 * Count; ++i) all.insert(i);
    EXPECT_EQ(numbers, all);
    const LgrHeadRecord h = headInFile(d.products("LGRSTM.qvd"));
    EXPECT_EQ(h.SatzZahl, 2 * Count);
    EXPECT_EQ(h.Anzahl, 2 * Count);
    // Every product holds its own code, and the index lists each record once.
    ASSERT_EQ(IDX_F::IdxFile("open", QString("LGRSTM")), 1);
    std::set<int> listed;
    for (int p = 1; p <= 2 * Count; ++p) {
        int v = 0;
        IDX_F::IdxRec("get", p, 0, v);
        listed.insert(v);
        LgrFile("get", p);
        // The code is built from the record number, such as 00100007 for record 7, so a product
        // written into another's record would show here.
        EXPECT_EQ(LgrStm.Code.trimmed(), "001" + QString::number(p).rightJustified(5, QChar('0')));
    }
    IDX_F::IdxFile("close", QString("LGRSTM"));
    EXPECT_EQ(listed, all);
    // One record more than there are products: 51 * 336 = 17136 bytes.
    EXPECT_EQ(QFileInfo(d.products("LGRSLD26.qvd")).size(), (2 * Count + 1) * 336);
}

// The helper is a second process, as the locks have to hold between program copies and not merely
// inside one.
TEST(LgrMultiUser, LocksOfOneCopyAreRefusedToTheOther)
{
    LgrDir d;
    auto other = rt::test::spawnHelper("lgr", d.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("lock 5"), "1");
    {
        // "lock" 5 holds byte 6 of the lock file.
        rt::File f;
        ASSERT_TRUE(f.open(d.products("LGRSTM.FLR"), rt::File::ReadWrite));
        // Offsets count from 0, so byte 6 is offset 5. Its neighbours are free, so each product
        // takes a single byte.
        EXPECT_TRUE(f.isLockedByOther(5, 1));
        EXPECT_FALSE(f.isLockedByOther(4, 1));
        EXPECT_FALSE(f.isLockedByOther(6, 1));
    }
    const int patience = QV_FIL::RecLockPatienceMs;
    QV_FIL::RecLockPatienceMs = 0;
    {
        rt::test::MsgScript boxes{{"Datensatz ist in Bearbeitung!", rt::Answer::Cancel},
                                  {"Datei ist in Bearbeitung!", rt::Answer::Cancel}};
        EXPECT_EQ(LgrFile("lock", 5), 0);
        // The file lock covers the byte of product 5 as well, so it is refused while the other
        // copy holds that one product.
        EXPECT_EQ(LgrFile("lock", 0), 0);
    }
    EXPECT_EQ(LgrFile("lock", 4), 1);
    // Without a number, "unlock" gives back the lock just taken. The helper must release product 5
    // too, or the file lock below would be refused.
    LgrFile("unlock");
    ASSERT_EQ(other->send("unlock"), "1");
    // The whole file held by this copy keeps the other from new records.
    ASSERT_EQ(LgrFile("lock", 0), 1);
    EXPECT_EQ(other->send("new"), "0");
    LgrFile("unlock");
    EXPECT_EQ(other->send("new"), "1");
    // One record and one product after two attempts: the refused "new" left nothing counted in the
    // header.
    EXPECT_EQ(other->send("head"), "1 1");
    QV_FIL::RecLockPatienceMs = patience;
    EXPECT_EQ(other->finish(), 0);
}
