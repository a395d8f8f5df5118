// The address master and value files held for a whole operation: opened once and kept
// open across the operation's closes, yet every read sees what this copy and other
// copies wrote meanwhile, another group's book is never read from the kept files, and
// a damaged master is told with its path and never written.
#include "AdrTestSupport.h"

#include "ADR_U.h"
#include "RBX_F.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

#include <gtest/gtest.h>

using namespace ADR_F;
using adrtest::AdrDir;
using adrtest::readAll;
using adrtest::writeAll;

namespace {

// Descriptors of this process open on the native path.
int opensOf(const QString& native)
{
    const QString target = QFileInfo(native).canonicalFilePath();
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target) ++n;
    return n;
}

QString nameOf(const QString& grp, int n)
{
    AdrHead.Grp = grp;
    if (AdrFile("get", n) != 1) return QStringLiteral("<not read>");
    return Adr.Name.str().trimmed();
}

void named(const QString& grp, int n, const QString& name)
{
    AdrHead.Grp = grp;
    int fu = 0;
    ASSERT_EQ(AdrNewRec(1, fu, 1), n);
    AdrFile("get", n);
    Adr.Name = name;
    ASSERT_EQ(AdrFile("put", n), 1);
}

} // namespace

TEST(AdrHold, HeldFilesStayOpenAndEveryReadSeesTheFile)
{
    AdrDir d("DBT");
    named("DBT", 1, "Debitor Eins");
    named("KRD", 1, "Kreditor Eins");
    AdrReset();
    const QString dbt = d.book("DBTSTM.qvd");
    const QString dbtVal = d.book("DBTVAL.qvd");
    auto other = rt::test::spawnHelper("adr", d.dir, QStringList{"DBT"});
    ASSERT_TRUE(other->ready());
    {
        RBX_F::BookHold hold;
        EXPECT_EQ(nameOf("DBT", 1), "Debitor Eins");
        AdrFile("close");
        // Kept open by the hold: one open of each file, however often it is used.
        EXPECT_EQ(opensOf(dbt), 1);
        EXPECT_EQ(opensOf(dbtVal), 1);

        // What this copy writes within the operation is read back.
        named("DBT", 2, "Debitor Zwei");
        AdrFile("close");
        EXPECT_EQ(nameOf("DBT", 2), "Debitor Zwei");

        // Another copy's new address and its header count are seen through the kept files.
        ASSERT_EQ(other->send("new"), "3");
        ASSERT_EQ(other->send("name 3 Debitor Drei"), "1");
        AdrHead.Grp = "DBT";
        ASSERT_EQ(AdrFile("get", 0), 1);
        EXPECT_EQ(AdrHead.RecMax, 3);
        EXPECT_EQ(nameOf("DBT", 3), "Debitor Drei");
        // This copy's next number follows the other copy's.
        named("DBT", 4, "Debitor Vier");

        // Another group's book is opened for it, never read from the kept files.
        AdrFile("close");
        EXPECT_EQ(nameOf("KRD", 1), "Kreditor Eins");
        EXPECT_EQ(nameOf("DBT", 1), "Debitor Eins");
        EXPECT_EQ(opensOf(dbt), 1);
        EXPECT_EQ(opensOf(d.book("KRDSTM.qvd")), 0);
        AdrFile("close");
        EXPECT_EQ(opensOf(dbt), 1);
    }
    // The end of the hold closes what was kept.
    EXPECT_EQ(opensOf(dbt), 0);
    EXPECT_EQ(opensOf(dbtVal), 0);
    EXPECT_EQ(other->send("head"), "4 4 126");
    EXPECT_EQ(other->finish(), 0);
    EXPECT_EQ(nameOf("DBT", 4), "Debitor Vier");
    AdrFile("close");
}

TEST(AdrHold, DamagedMasterIsToldWithItsPathAndNeverWrittenWhileHeld)
{
    AdrDir d("KRD");
    for (int i = 1; i <= 3; ++i) named("KRD", i, QStringLiteral("Kreditor %1").arg(i));
    AdrReset();
    const QString path = d.book("KRDSTM.qvd");
    QByteArray bytes = readAll(path);
    ASSERT_EQ(bytes.size(), 4 * 256);
    bytes.truncate(3 * 256 + 100);
    ASSERT_TRUE(writeAll(path, bytes));
    const QByteArray values = readAll(d.book("KRDVAL.qvd"));
    {
        RBX_F::BookHold hold;
        rt::test::MsgScript boxes{{"Adressdatei beschädigt: " + QFileInfo(path).absoluteFilePath()}};
        AdrHead.Grp = "KRD";
        EXPECT_EQ(AdrFile("get", 2), 0);
        Adr.Name = "Neu";
        EXPECT_EQ(AdrFile("put", 2), 0);
        int fu = 0;
        EXPECT_EQ(AdrNewRec(1, fu, 1), 0);
        EXPECT_EQ(AdrHeadParm("anzd", -1), 0);
        EXPECT_TRUE(boxes.done());
        // Nothing of it is kept open for the rest of the operation.
        EXPECT_EQ(opensOf(path), 0);
    }
    EXPECT_EQ(readAll(path), bytes);
    EXPECT_EQ(readAll(d.book("KRDVAL.qvd")), values);
}

TEST(AdrHold, KeptIndexAndLockFileMeetAnotherCopy)
{
    AdrDir d("DBT");
    named("DBT", 1, "Debitor Eins");
    AdrReset();
    IDX_F::IdxFile("close", QString());
    const QString index = d.book("DBTSTM.dix");
    const QString lockFile = d.book("DBTSTM.FLR");
    auto other = rt::test::spawnHelper("adr", d.dir, QStringList{"DBT"});
    ASSERT_TRUE(other->ready());
    {
        RBX_F::BookHold hold;
        named("DBT", 2, "Debitor Zwei");
        AdrFile("close");
        // The index and the lock file stay open for the operation, the index not in use.
        EXPECT_EQ(opensOf(index), 1);
        EXPECT_EQ(opensOf(lockFile), 1);
        EXPECT_FALSE(IDX_F::IdxIsOpen());

        // Another copy's new address lands in the index behind this copy's; this copy's
        // next one follows it there.
        ASSERT_EQ(other->send("new"), "3");
        named("DBT", 4, "Debitor Vier");
        AdrFile("close");
        EXPECT_EQ(opensOf(index), 1);

        // A lock taken on the kept lock file is seen by the other copy, and its release too.
        AdrHead.Grp = "DBT";
        ASSERT_EQ(AdrFile("lock", 4), 1);
        EXPECT_EQ(other->send("lock 4"), "0");
        AdrFile("unlock");
        EXPECT_EQ(opensOf(lockFile), 1);
        EXPECT_EQ(other->send("lock 4"), "1");
        EXPECT_EQ(other->send("unlock"), "1");
        AdrFile("close");
    }
    EXPECT_EQ(opensOf(index), 0);
    EXPECT_EQ(opensOf(lockFile), 0);
    EXPECT_EQ(other->finish(), 0);
    EXPECT_EQ(adrtest::indexEntries("DBTSTM", 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(nameOf("DBT", 3), "");
    EXPECT_EQ(nameOf("DBT", 4), "Debitor Vier");
    AdrFile("close");
}

// Another copy repairs the index (removes it and makes it anew) while this copy's
// import holds it open between two rows: this copy's next address goes into the new
// file, not into the removed one.
TEST(AdrHold, AKeptIndexThatAnotherCopyRepairsIsTakenUpAnew)
{
    AdrDir d("DBT");
    named("DBT", 1, "Debitor Eins");
    AdrReset();
    IDX_F::IdxFile("close", QString());
    const QString index = d.book("DBTSTM.dix");
    auto other = rt::test::spawnHelper("adrrepair", d.dir, QStringList{"DBT"});
    ASSERT_TRUE(other->ready());
    {
        RBX_F::BookHold hold;
        ASSERT_TRUE(ADR_U::AdrImport({"NName"}, {"Debitor Zwei"}));
        AdrFile("close");
        EXPECT_EQ(opensOf(index), 1);   // kept for the next row
        ASSERT_EQ(other->send("repair"), "1");
        ASSERT_TRUE(ADR_U::AdrImport({"NName"}, {"Debitor Drei"}));
        AdrFile("close");
        // Read as another copy would, before anything else opens the index.
        const QByteArray bytes = readAll(index);
        ASSERT_EQ(bytes.size(), 4 * 8) << "the new index holds the header and three positions";
        for (int k = 0; k < 4; ++k) {
            qint16 v = 0;
            std::memcpy(&v, bytes.constData() + 3 * 8 + 2 * k, 2);
            EXPECT_TRUE(v == 3 || (k > 0 && v <= 0)) << "order " << k << ": " << v;
        }
    }
    EXPECT_EQ(other->finish(), 0);
    EXPECT_EQ(adrtest::indexEntries("DBTSTM", 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(nameOf("DBT", 3), "Debitor Drei");
    AdrFile("close");
}
