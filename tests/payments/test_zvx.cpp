#include "CopyCuts.h"
#include "PaymentsTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sys/inotify.h>
#include <unistd.h>


using rt::test::Expect;
using rt::test::MsgScript;
using namespace ZVX_U;

namespace {

// A collector of n default items (EmpNr = item number) written byte for byte.
QByteArray collectorBytes(int n)
{
    ZvxHeadRecord head;
    head.Anzahl = qint16(n);
    QByteArray b = rt::encodeRecord(head);
    for (int i = 1; i <= n; ++i) {
        ZvxRecord r;
        r.EmpNr = qint16(i);
        b += rt::encodeRecord(r);
    }
    return b;
}

qint16 int16At(const QByteArray& b, int pos)
{
    return qint16(quint8(b[pos]) | (quint8(b[pos + 1]) << 8));
}

} // namespace

TEST(Zvx, DigitsOfBankCodesAndAccounts)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"12 34", "1234"},
        {"12-34/56", "123456"},
        {"Kto. 345", "345"},
        {"1234567890123456", "1234567890123456"},    // 16 digits stay
        {"12345678901234567", ""},                   // 17 are no account
        {"1234 5678 9012 3456 7", ""},
        {"keine", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZvxDigits(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Zvx, FirstAddCreatesTheFileWithHeaderAndOneItem)
{
    PayEnv env;
    ZvxRecord r = zvxItem("L", "Anna Weber", "100 100 10", "98765", 12.5, "Miete April", 7);
    ASSERT_TRUE(addItem(r));
    const QByteArray b = env.bytes(env.zvxFile());
    ASSERT_EQ(b.size(), 2 * 316);
    EXPECT_EQ(b.left(2), "JX");
    EXPECT_EQ(int16At(b, 2), 10800);
    EXPECT_EQ(b.mid(4, 8), "ZVX     ");
    EXPECT_EQ(int16At(b, 12), 1);
    EXPECT_EQ(b.mid(14, 242), QByteArray(242, '\0'));
    EXPECT_EQ(b.mid(256, 60), QByteArray(60, ' '));
    const QByteArray item = b.mid(316);
    EXPECT_EQ(item.left(1), "L");
    EXPECT_EQ(item.mid(6, 1), "K");
    EXPECT_EQ(int16At(item, 114), 7);
    EXPECT_EQ(item.mid(170, 8), "10010010");
    EXPECT_EQ(item.mid(178, 16), "98765           ");
    double betrag = 0;
    std::memcpy(&betrag, item.constData() + 221, 8);   // unaligned, packed without gaps
    EXPECT_EQ(betrag, 12.5);
    EXPECT_EQ(item.mid(229, 11), "Miete April");
    EXPECT_EQ(item.mid(309, 7), "       ");
    EXPECT_FALSE(ZvxLocked());   // the add released the collector lock
}

TEST(Zvx, TheCollectorHoldsAtMost999Items)
{
    PayEnv env;
    rt::test::writeFile(env.zvxFile(), collectorBytes(998));
    ZvxRecord r = zvxItem("Z", "Letzter", "1", "2", 1.0, "x", 999);
    ASSERT_TRUE(addItem(r));
    const QByteArray full = env.bytes(env.zvxFile());
    EXPECT_EQ(int16At(full, 12), 999);
    EXPECT_EQ(full.size(), 1000 * 316);
    EXPECT_EQ(int16At(full, 999 * 316 + 114), 999);

    r.EmpNr = 1000;
    EXPECT_FALSE(addItem(r));
    EXPECT_EQ(env.bytes(env.zvxFile()), full);
}

// A copy killed while it purges, with the new collector written beside the old one:
// the collector stays as it was, each order once, and the next purge removes the marked
// ones once. The file the killed copy wrote beside the collector goes with the next
// purge, which holds the lock every purge holds.
TEST(Zvx, PurgeKilledOnTheWayLeavesEachOrderOnce)
{
    PayEnv env;
    QByteArray before = collectorBytes(5);
    for (int n : {1, 3}) {
        ZvxRecord r = rt::decodeRecord<ZvxRecord>(before.mid(n * 316, 316));
        QV_STD::BitSet(r.Status, 0);
        before.replace(n * 316, 316, rt::encodeRecord(r));
    }
    rt::test::writeFile(env.zvxFile(), before);
    ASSERT_TRUE(rt::test::killedAtStop(env.dir, "zvx-purge-and-stop", {}));
    EXPECT_EQ(env.bytes(env.zvxFile()), before);
    const auto beside = [&] {
        return QDir(env.dir.data()).entryList(QStringList{"ZVX.qvd.*"}, QDir::Files | QDir::Hidden);
    };
    // Where the file system has no unnamed temporary files (network shares), the killed
    // copy's new collector stays beside the old one under a name of six letters.
    if (beside().isEmpty()) rt::test::writeFile(env.dir.data() + "/ZVX.qvd.aB3xYz", before.left(316));

    ASSERT_EQ(ZvxLock(-1), 1);
    ASSERT_EQ(ZvxOpen(), 1);
    ZvxPurge();
    ZvxGetHead();
    std::vector<int> kept;
    for (int i = 1; i <= ZvxHead.Anzahl; ++i) {
        ZvxGet(i);
        kept.push_back(Zvx.EmpNr);
    }
    ZvxClose();
    ZvxUnlock(-1);
    EXPECT_EQ(kept, (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(beside(), QStringList());
}

TEST(Zvx, PurgeKeepsTheOrderOfTheUnmarkedItems)
{
    PayEnv env;
    rt::test::writeFile(env.zvxFile(), collectorBytes(5));
    ASSERT_EQ(ZvxOpen(), 1);
    for (int n : {2, 3}) {
        ZvxGet(n);
        QV_STD::BitSet(Zvx.Status, 0);
        ZvxPut(n);
    }
    ZvxPurge();
    ZvxGetHead();
    EXPECT_EQ(ZvxHead.Anzahl, 3);
    std::vector<int> kept;
    for (int i = 1; i <= 5; ++i) {
        ZvxGet(i);
        kept.push_back(Zvx.EmpNr);
    }
    ZvxClose();
    EXPECT_EQ(kept, (std::vector<int>{1, 4, 5, 0, 0}));   // the freed slots hold default items
    EXPECT_EQ(env.bytes(env.zvxFile()).size(), 6 * 316);
}

TEST(Zvx, ResetMarksRewritesOnlyMarkedItems)
{
    PayEnv env;
    rt::test::writeFile(env.zvxFile(), collectorBytes(3));
    ASSERT_EQ(ZvxOpen(), 1);
    // The kernel reports every write to the file: none may come for a collector
    // without marks.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(env.zvxFile()).constData(), IN_MODIFY), 0);
    auto writes = [&] {
        char buf[4096];
        int n = 0;
        for (ssize_t r; (r = ::read(watch, buf, sizeof buf)) > 0;) n += int(r);
        return n;
    };
    ZvxResetMarks();
    EXPECT_EQ(writes(), 0);

    ZvxGet(2);
    QV_STD::BitSet(Zvx.Status, 0);
    ZvxPut(2);
    EXPECT_GT(writes(), 0);   // the watch sees a write
    ZvxResetMarks();
    EXPECT_GT(writes(), 0);
    ZvxGet(2);
    EXPECT_EQ(Zvx.Status, 0);
    ZvxClose();
    ::close(watch);
}

TEST(Zvx, Bit9GivesEachClientCompanyItsOwnCollector)
{
    PayEnv env;
    const QString shared = QV_FIL::PathSlash(QV_Sys::DataPath);
    for (int nr : {1, 2}) {
        MDT_F::MdtNr = nr;
        EXPECT_EQ(ZvDataDir(), shared);
        ASSERT_TRUE(addItem(zvxItem("Z", "A", "1", "2", 1.0, "x", nr)));
    }
    EXPECT_EQ(int16At(env.bytes(env.zvxFile()), 12), 2);   // both in the data directory

    QV_STD::BitSet(MDT_F::Mdt.ParmBits, 9);
    for (int nr : {1, 2}) {
        MDT_F::MdtNr = nr;
        EXPECT_EQ(ZvDataDir(), MDT_F::MdtDir(nr) + "ZV\\");
        ASSERT_TRUE(addItem(zvxItem("Z", "A", "1", "2", 1.0, "x", nr)));
        const QString own = env.dir.data() + QString("/MDT00%1/ZV/ZVX.qvd").arg(nr);
        EXPECT_EQ(int16At(env.bytes(own), 12), 1) << nr;
    }
    EXPECT_EQ(int16At(env.bytes(env.zvxFile()), 12), 2);
}

TEST(Zvx, AFileThatIsNoCollectorIsReportedAndLeftAlone)
{
    PayEnv env;
    const struct { const char* name; QByteArray bytes; } cases[] = {
        {"other tag", QByteArray("XX") + collectorBytes(1).mid(2)},
        {"count beyond the file", collectorBytes(3).left(3 * 316)},
    };
    for (const auto& c : cases) {
        rt::test::writeFile(env.zvxFile(), c.bytes);
        {
            MsgScript s({Expect("ZVX.qvd ist keine gültige Zahlungsverkehrsdatei!")});
            EXPECT_FALSE(addItem(zvxItem("Z", "A", "1", "2", 1.0, "x"))) << c.name;
        }
        EXPECT_EQ(env.bytes(env.zvxFile()), c.bytes) << c.name;
    }
}

TEST(Zvx, AnAddKeepsTheLockThisCopyAlreadyHolds)
{
    PayEnv env;
    ASSERT_EQ(ZvxLock(-1), 1);
    EXPECT_TRUE(addItem(zvxItem("Z", "A", "1", "2", 1.0, "x")));
    EXPECT_TRUE(ZvxLocked());
    ZvxUnlock(-1);
    EXPECT_FALSE(ZvxLocked());
}
