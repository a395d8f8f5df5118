// Reorganisation of the journal month: the month's movement from its entries and the
// booking counts of the chart from all fourteen periods of the year.
#include "ExportTestSupport.h"
#include "FBJOURNL_reorg.h"

#include <gtest/gtest.h>

#include <random>

using namespace FIBU_F;
using namespace fibutest;
using FIBU_U::JrnReorgBuild;
using FIBU_U::JrnReorgRun;
using FIBU_U::SldArray;

namespace {

// A year whose stored counts are all wrong: entries in the carry-forward, February,
// March (one negative, one of a tenth of a cent) and the closing period, whose count (2)
// differs from March's (3).
struct YearBooks : SmallBooks {
    YearBooks()
    {
        KplFile("load", 1, Year);
        for (int i = 1; i <= KplHead.Anz; ++i) KplLst[std::size_t(i)].AnzBu = 99;
        KplFile("save", 1, Year);
        KplFile("clear", 0, 0);
        writeMonth(0, {entry(1, 1, "Vortrag Bank", 5000.00, kBank, k0027)});
        writeMonth(2, {entry(2, 3, "Kasse", 20.00, kKasse, kBank), entry(2, 4, "Miete", 700.00, kBank, k8400)});
        writeMonth(3, {
            entry(3, 5, "Miete", 1190.004, kBank, k8400),
            entry(3, 9, "Storno", -50.00, kKasse, kBank),
            entry(3, 10, "Wareneingang", 119.00, k3400, kBank),
        });
        writeMonth(13, {entry(12, 31, "Abschluss", 10.00, k8400, k1410), entry(12, 31, "Abschluss 2", 5.00, kUst, kBank)});
    }
};

int count(int key) { return KplAcct(key).AnzBu; }

} // namespace

TEST(JournalReorg, RebuildsTheMonthMovementAndTheYearsCounts)
{
    YearBooks b;
    SldArray sld;
    sld.fill(777);
    JrnReorgBuild(1, Year, 3, sld);

    // Per + amount, An - amount, negative amounts signed as stored; exactly the amounts
    // the entries hold, unrounded, as the postings added them.
    EXPECT_DOUBLE_EQ(sld[kBank], 1190.004 + 50.00 - 119.00);
    EXPECT_DOUBLE_EQ(sld[k8400], -1190.004);
    EXPECT_DOUBLE_EQ(sld[kKasse], -50.00);
    EXPECT_DOUBLE_EQ(sld[k3400], 119.00);
    EXPECT_DOUBLE_EQ(sld[0], 0.0);
    EXPECT_DOUBLE_EQ(sld[k8300], 0.0) << "an account without a March entry";
    EXPECT_DOUBLE_EQ(sld[250], 0.0);

    // Counts over periods 0, 2, 3 and 13; unused accounts drop to 0.
    EXPECT_EQ(count(kBank), 1 + 2 + 3 + 1);
    EXPECT_EQ(count(kKasse), 1 + 1);
    EXPECT_EQ(count(k8400), 1 + 1 + 1);
    EXPECT_EQ(count(k0027), 1);
    EXPECT_EQ(count(k1410), 1);
    EXPECT_EQ(count(kUst), 1);
    EXPECT_EQ(count(k3400), 1);
    EXPECT_EQ(count(k8300), 0);
    EXPECT_EQ(count(k4980), 0);
    EXPECT_EQ(KplHead.Chg, 1);

    // The open month's header is in memory for the save, not that of the closing period.
    EXPECT_TRUE(JrnIsOpen());
    EXPECT_EQ(JrnHead.Anz, 3);
    EXPECT_EQ(JrnHead.Per, 3);
    JrnFile("close", 1, Year, 3, 0);
    for (int p : {1, 4, 12}) EXPECT_FALSE(QFile::exists(b.year(1, Year, JrnFileName(1, Year, p)))) << p;
}

TEST(JournalReorg, MonthWithoutEntries)
{
    YearBooks b;
    SldArray sld;
    sld.fill(5);
    JrnReorgBuild(1, Year, 4, sld);
    for (double v : sld) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(JrnHead.Anz, 0);
    EXPECT_EQ(JrnHead.Per, 4);
    EXPECT_EQ(count(kBank), 7);
    JrnFile("close", 1, Year, 4, 0);
    EXPECT_FALSE(QFile::exists(b.year(1, Year, JrnFileName(1, Year, 4)))) << "no empty journal left behind";
}

// The run saves before and after the rebuild; the second save sees the open month's
// entry count, the rebuilt movement and the chart marked changed.
TEST(JournalReorg, RunSavesAroundTheRebuild)
{
    struct Seen { int anz, per, chg; double bank; bool open; };
    std::vector<Seen> saves;
    YearBooks b;
    SldArray sld{};
    auto save = [&] {
        saves.push_back({JrnHead.Anz, JrnHead.Per, KplHead.Chg, sld[kBank], JrnIsOpen()});
        KplFile("clear", 0, 0);
        if (JrnIsOpen()) JrnFile("close", 1, Year, 3, 0);
    };
    JrnFile("open", 1, Year, 3, 0);
    JrnFile("get", 1, Year, 3, 0);
    JrnReorgRun(1, Year, 3, sld, save);
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_TRUE(saves[0].open) << "the first save closes the month the window had open";
    EXPECT_EQ(saves[1].anz, 3);
    EXPECT_EQ(saves[1].per, 3);
    EXPECT_EQ(saves[1].chg, 1);
    EXPECT_DOUBLE_EQ(saves[1].bank, 1121.004);
    EXPECT_FALSE(JrnIsOpen());
    EXPECT_EQ(KplHead.Anz, 0);
}

// Whatever the posting services did in the year, what they kept in the balance file and
// the chart equals what the reorganisation rebuilds from the journals.
TEST(JournalReorg, PostingsAndDeletionsAgreeWithTheRebuild)
{
    std::mt19937 rng(4711);
    for (int round = 0; round < 4; ++round) {
        SmallBooks b;
        const int accounts = int(SmallChart.size());
        for (int step = 0; step < 60; ++step) {
            const int per = std::uniform_int_distribution<int>(0, 13)(rng);
            const int month = per == 0 ? 0 : per;
            if (step % 4 == 3) {
                const int n = entryCount(per);
                if (n > 0) {
                    const int k = std::uniform_int_distribution<int>(1, n)(rng);
                    const JrnRecord e = entryAt(per, k);
                    ASSERT_EQ(FIBU_U::JrnDelEntry(1, e.Datum, k, per), 1);
                }
                continue;
            }
            const int a = std::uniform_int_distribution<int>(1, accounts)(rng);
            const int c = 1 + (a + std::uniform_int_distribution<int>(0, accounts - 2)(rng)) % accounts;
            const double amt = std::uniform_int_distribution<int>(-50000, 50000)(rng) / 100.0;
            setEntry(month, std::uniform_int_distribution<int>(1, 28)(rng), amt, a, c);
            FIBU_U::JrnPostRec(1);
        }
        KplFile("load", 1, Year);
        std::vector<int> counts;
        for (int k = 1; k <= accounts; ++k) counts.push_back(count(k));
        KplFile("clear", 0, 0);
        for (int per = 0; per <= 13; ++per) {
            SldArray sld{};
            JrnReorgBuild(1, Year, per, sld);
            JrnFile("close", 1, Year, per, 0);
            for (int k = 1; k <= accounts; ++k) {
                EXPECT_NEAR(sld[std::size_t(k)], balance(per, k), 0.001) << "period " << per << " key " << k;
                EXPECT_EQ(count(k), counts[std::size_t(k - 1)]) << "key " << k;
            }
            KplFile("clear", 0, 0);
        }
    }
}

// In every currency mode the rebuilt movement is exactly what the postings added: amounts
// stored in DM are not rounded in EUR on the way.
TEST(JournalReorg, EveryCurrencyModeRebuildsTheStoredSums)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        SmallBooks b;
        SmallBooks::storeCurrency(mode);
        for (double amt : {10.00, 0.01, 33.33, 1190.00, 19.55830}) {
            setEntry(3, 2, amt, kBank, k8400);
            ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
        }
        SldArray sld{};
        ASSERT_TRUE(JrnReorgBuild(1, Year, 3, sld));
        JrnFile("close", 1, Year, 3, 0);
        KplFile("clear", 0, 0);
        EXPECT_EQ(sld[kBank], balance(3, kBank));
        EXPECT_EQ(sld[k8400], balance(3, k8400));
    }
    QV_STD::WhgModus = 2;
}

// Another copy holds the year's posting mark (it is posting into the year) and the user
// gives up waiting for it: the run writes nothing, neither the month's journal nor the
// balance file nor the chart, and is not done. Its rebuilt figures would otherwise
// replace what the other copy is posting.
TEST(JournalReorg, ARunThatCannotHoldTheMarkWritesNothing)
{
    YearBooks b;
    const QStringList files{b.year(1, Year, JrnFileName(1, Year, 3)), b.year(1, Year, SldFileName(1, Year)),
                            b.year(1, Year, KplFileName(1, Year))};
    QList<QByteArray> before;
    for (const QString& f : files) before << readAll(f);
    auto holder = rt::test::spawnHelper("post-mark-hold", b.dir, QStringList{"1", QString::number(Year), "3"});
    ASSERT_TRUE(holder->ready());
    int saves = 0;
    SldArray sld{};
    {
        rt::test::NoLockPatience quick;
        rt::test::MsgScript boxes{{PostMarkName(1, Year), rt::Answer::Cancel}};
        EXPECT_FALSE(JrnReorgRun(1, Year, 3, sld, [&] { ++saves; }));
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(holder->finish(), 0);
    EXPECT_EQ(saves, 0) << "no save of the window's month without the mark";
    for (int i = 0; i < files.size(); ++i) EXPECT_EQ(readAll(files[i]), before[i]) << qPrintable(files[i]);
}
