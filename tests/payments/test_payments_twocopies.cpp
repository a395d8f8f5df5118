/*
 * Runs the payment code here beside a helper process on the same data folder, to check that the
 * two exclude each other from the payment collector and the target file. The helper holds its
 * lock, or stands still in the middle of its run, until the test tells it to go on. Meanwhile this
 * copy's attempt must be refused with a box and change nothing; once the helper lets go, the same
 * call must succeed.
 */
#include "DtausReader.h"
#include "PaymentsTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

using rt::test::Expect;
using rt::test::MsgScript;

TEST(PaymentsTwoCopies, AnAddMeetsTheCollectorLockOfAnotherCopy)
{
    PayEnv env;
    auto other = rt::test::spawnHelper("zvxlock", env.dir, QStringList());
    ASSERT_TRUE(other->ready());
    {
        MsgScript s({Expect("Zahlungsverkehr in Bearbeitung!", rt::Answer::Cancel)});
        EXPECT_FALSE(addItem(zvxItem("Z", "A", "1", "2", 1.0, "x")));
    }
    // The refused add must neither create the collector file nor leave this process holding its
    // lock.
    EXPECT_FALSE(QFile::exists(env.zvxFile()));
    EXPECT_FALSE(ZVX_U::ZvxLocked());
    EXPECT_EQ(other->finish(), 0);
    EXPECT_TRUE(addItem(zvxItem("Z", "A", "1", "2", 1.0, "x")));   // free again
}

TEST(PaymentsTwoCopies, RunsIntoOneTargetFolderNeverMixTheirFiles)
{
    PayEnv env;
    QV_STD::BitSet(MDT_F::Mdt.ParmBits, 9);
    auto other = rt::test::spawnHelper("clearrun", env.dir, 2);
    ASSERT_TRUE(other->ready());
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(addItem(zvxItem("Z", QString("Eigen %1").arg(i), "300 300 30",
                                    QString::number(i), 1.0 * i, "eigen", i)));
    CLEARING::V.ZielPfad = QV_Sys::DataPath + "ZIEL\\";
    CLEARING::V.DiskFlag = 0;
    const QString file = env.dir.data() + "/ZIEL/DTAUS1";

    // The other copy has written its file and stands at its slip print.
    ASSERT_EQ(other->send("run"), "printing");
    const QByteArray theirs = rt::test::readFile(file);
    ASSERT_EQ(theirs.size(), 256 + 2 * 256);
    CLEARING::MakeAufDat();
    {
        MsgScript s({Expect("ist gesperrt!", rt::Answer::Cancel)});
        EXPECT_FALSE(CLEARING::MakeDisk());
    }
    EXPECT_EQ(rt::test::readFile(file), theirs);
    bool marked = false;
    ASSERT_EQ(ZVX_U::ZvxOpen(), 1);
    ZVX_U::ZvxGetHead();
    EXPECT_EQ(ZVX_U::ZvxHead.Anzahl, 3);
    for (int i = 1; i <= 3; ++i) {
        ZVX_U::ZvxGet(i);
        // One marked payment among the three is enough to fail the check: a refused run must not
        // count a payment as handed over.
        marked = marked || (ZVX_U::Zvx.Status & 1);
    }
    ZVX_U::ZvxClose();
    EXPECT_FALSE(marked);

    EXPECT_EQ(other->send("go"), "done 1");
    const DtausFile d = readDtaus(rt::test::readFile(file));
    EXPECT_TRUE(d.faults.isEmpty()) << d.faults.join("; ").toStdString();
    EXPECT_EQ(d.senderName, QByteArray("Kopie 2").leftJustified(27));
    EXPECT_EQ(d.count, 2);

    // Now free: this copy's run writes its own file whole.
    {
        MsgScript s({Expect("Clearingdaten wurden erstellt!", rt::Answer::Yes)});
        // MakeAufDat is not called again, so this run works from what was prepared before the
        // refusal and still finds all three payments.
        EXPECT_TRUE(CLEARING::MakeDisk());
    }
    const DtausFile mine = readDtaus(rt::test::readFile(file));
    EXPECT_TRUE(mine.faults.isEmpty()) << mine.faults.join("; ").toStdString();
    EXPECT_EQ(mine.count, 3);
    EXPECT_EQ(mine.payments[0].payee, QByteArray("Eigen 1").leftJustified(27));
    EXPECT_EQ(other->finish(), 0);
}
