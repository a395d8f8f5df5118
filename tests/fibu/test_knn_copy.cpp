// The client company's own copy of an identifier list: made whole from the standard, and
// never removed by a load.
#include "FibuTestSupport.h"

#include "FBKNN_F.h"
#include "QV_STD.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using fibutest::FibuDir;

// Another copy loading the list for the first time is held with the company's copy
// written beside its name: this copy's load meanwhile makes the copy whole; the held
// one then finds it there and loads it. Neither leaves anything beside it.
TEST(IdentifierListCopy, TwoCopiesLoadingFirstMakeTheCompanysCopyOnceAndWhole)
{
    FibuDir d;
    const QString own = d.mdt(1, FBKNN_F::KnnCfgName("ZEK"));
    auto other = rt::test::spawnHelper("knn-load-held", d.dir, QStringList{"1", "ZEK"});
    ASSERT_TRUE(other->ready());
    EXPECT_FALSE(QFile::exists(own)) << "nothing in place while it is written";
    ASSERT_EQ(FBKNN_F::KnnFile("load", "ZEK"), 1);
    const int count = FBKNN_F::KnnHead.Anz;
    ASSERT_GT(count, 0);
    const QByteArray made = rt::test::readFile(own);
    EXPECT_EQ(other->send("go"), "going");
    EXPECT_EQ(other->send("state"), "1|" + QString::number(count));
    EXPECT_EQ(other->finish(), 0);
    EXPECT_EQ(rt::test::readFile(own), made);
    EXPECT_EQ(QDir(d.mdt(1)).entryList({"*ZEK*"}, QDir::Files | QDir::Hidden), QStringList{FBKNN_F::KnnCfgName("ZEK")});
}

// A company's copy of 0 bytes was cut (every copy is made whole): the load reports it
// with its path and leaves it as it is.
TEST(IdentifierListCopy, ACopyOfZeroBytesIsReportedNotRemoved)
{
    FibuDir d;
    const QString own = d.mdt(1, FBKNN_F::KnnCfgName("ZEK"));
    rt::test::writeFile(own, QByteArray());
    rt::test::MsgScript boxes{{"Kennerliste beschädigt: " + QDir::toNativeSeparators(own)}};
    EXPECT_EQ(FBKNN_F::KnnFile("load", "ZEK"), 0);
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(rt::test::readFile(own), QByteArray());
}
