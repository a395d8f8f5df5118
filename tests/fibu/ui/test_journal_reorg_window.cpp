// The journal window's reorganisation: from the menu, with its confirmation, and the
// in-memory balances and counts of the window against what the reorganisation rebuilds.
#include "ExportTestSupport.h"
#include "FBJOURNL_reorg.h"
#include "JournalTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace FIBU_F;
using namespace fibutest;

namespace {

void damage(JournalBooks& b)
{
    // Wrong counts in the chart, a wrong movement and period header in the balance file.
    KplFile("load", 1, Year);
    for (int i = 1; i <= KplHead.Anz; ++i) KplLst[std::size_t(i)].AnzBu = 0;
    KplFile("save", 1, Year);
    KplFile("clear", 0, 0);
    SldFile("open", 1, Year, 3, 0);
    SldHead = SldHeader();
    SldHead.Anz = 77;
    SldFile("put", 1, Year, 3, 0);
    SldWert = 999.99;
    SldFile("put", 1, Year, 3, b.k1200);
    SldFile("close", 1, Year, 3, 0);
}

int periodCount(int per)
{
    SldFile("get", 1, Year, per, 0);
    return SldHead.Anz;
}

} // namespace

TEST(JournalReorgWindow, MenuCommandRepairsTheMonthAndKeepsItsCount)
{
    JournalBooks b;
    const double march1200 = balance(3, b.k1200);
    // A closing period with a count of its own, read last by the rebuild.
    writeMonth(13, {entry(12, 31, "Abschluss", 10.00, b.k8400, b.k1200), entry(12, 31, "Abschluss", 5.00, b.k1200, b.k1000)});
    damage(b);
    FBJOURNL* w = b.open();
    rt::test::MsgScript boxes{{"Soll die Reorganisation des Journals gestartet werden?", rt::Answer::Ok},
                              {"Die Reorganisation des Journals wurde durchgeführt!", rt::Answer::Ok}};
    w->CmdExec(2, 6);
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(w->State(), JState::List) << "the month is open again";
    EXPECT_TRUE(w->LockHeld());
    EXPECT_DOUBLE_EQ(SldMon[std::size_t(b.k1200)], march1200);

    KplFile("clear", 0, 0);
    JrnFile("close", 1, Year, 3, 0);
    EXPECT_DOUBLE_EQ(balance(3, b.k1200), march1200);
    EXPECT_EQ(periodCount(3), b.marchCount) << "the open month's count, not that of the closing period";
    EXPECT_EQ(bookings(b.k1200), 10 + 12 + 19 + 2);
    EXPECT_EQ(bookings(b.k4930), 2);
    EXPECT_EQ(bookings(b.k8400), 10 + 17 + 1);
}

TEST(JournalReorgWindow, CancelLeavesEverythingAsItWas)
{
    JournalBooks b;
    damage(b);
    FBJOURNL* w = b.open();
    const auto files = snapshot(b.data());
    rt::test::MsgScript boxes{{"Soll die Reorganisation des Journals gestartet werden?", rt::Answer::Cancel}};
    w->CmdExec(2, 6);
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(snapshot(b.data()), files);
    EXPECT_EQ(periodCount(3), 77);
}

// Entries made new, changed and deleted in the open month the way the entry editing
// does it (taken out of the balances when editing starts, written, put back with Ok):
// the window's movement and counts equal what the reorganisation rebuilds from the files.
TEST(JournalReorgWindow, BalancesInMemoryEqualTheRebuild)
{
    std::mt19937 rng(2026);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 3; ++round) {
        JournalBooks b;
        FBJOURNL* w = b.open();
        ASSERT_TRUE(JrnIsOpen());
        const int accounts = KplHead.Anz;
        auto randomEntry = [&] {
            const int per = KplLst[std::size_t(pick(1, accounts))].Index;
            int an = KplLst[std::size_t(pick(1, accounts))].Index;
            if (an == per) an = KplLst[std::size_t(per == KplLst[1].Index ? 2 : 1)].Index;
            return entry(3, pick(1, 31), "Zufall", pick(-90000, 90000) / 100.0, per, an);
        };
        auto apply = [&](int mode, JrnRecord e) { w->BalApply(mode, e.Betrag, e.Per, e.An); };
        auto read = [&](int n) {
            JrnFile("get", 1, Year, 3, n);
            return Jrn;
        };
        auto write = [&](int n, const JrnRecord& e) {
            Jrn = e;
            JrnFile("put", 1, Year, 3, n);
        };
        for (int step = 0; step < 80; ++step) {
            const int count = JrnHead.Anz;
            const int op = pick(0, 2);
            if ((op == 0 || count == 0) && count < JrnMax) {        // new entry at the end
                apply(0, JrnRecord());
                const JrnRecord e = randomEntry();
                JrnHead.Anz = qint16(count + 1);
                write(count + 1, e);
                JrnFile("put", 1, Year, 3, 0);
                apply(1, e);
            } else if (op == 1 && count > 0) {                     // change
                const int n = pick(1, count);
                apply(0, read(n));
                const JrnRecord e = randomEntry();
                write(n, e);
                apply(1, e);
            } else if (count > 0) {                                 // delete, later ones move up
                const int n = pick(1, count);
                apply(0, read(n));
                for (int i = n; i < count; ++i) write(i, read(i + 1));
                JrnHead.Anz = qint16(count - 1);
                JrnFile("put", 1, Year, 3, 0);
            }
        }
        const auto memory = SldMon;
        std::vector<int> counts(KplMax + 1, 0);
        for (int i = 1; i <= accounts; ++i) counts[std::size_t(KplLst[std::size_t(i)].Index)] = KplLst[std::size_t(i)].AnzBu;
        KplHead.Chg = 0;                     // nothing of this is saved: the files stay as written
        KplFile("clear", 0, 0);
        JrnFile("close", 1, Year, 3, 0);

        FIBU_U::SldArray rebuilt{};
        FIBU_U::JrnReorgBuild(1, Year, 3, rebuilt);
        JrnFile("close", 1, Year, 3, 0);
        for (int k = 0; k <= KplMax; ++k) {
            EXPECT_NEAR(rebuilt[std::size_t(k)], memory[std::size_t(k)], 0.001) << "round " << round << " key " << k;
            if (KplPos[std::size_t(k)] > 0) {
                EXPECT_EQ(KplAcct(k).AnzBu, counts[std::size_t(k)]) << "key " << k;
            }
        }
        KplFile("clear", 0, 0);
    }
}

// Amounts stored in DM and shown in EUR: opening and closing the month (which reorganises
// it) leaves every balance on the sum its entries hold, to the last bit.
TEST(JournalReorgWindow, OpenAndCloseInDmModeKeepTheBalancesOnTheirJournalSums)
{
    JournalBooks b;
    int keep = -1, k2 = -1, k3 = -1, k4 = -1, k5 = -1, k6 = -1;
    QV_STD::WhgModus = 1;
    QVWSW::CfgParm("put", keep, k2, k3, k4, k5, k6);
    for (double dm : {10.00, 0.01, 33.33}) JournalBooks::post(3, 2, dm, b.k1200, b.k8400);
    const double bank = balance(3, b.k1200);
    const double revenue = balance(3, b.k8400);
    FBJOURNL* w = b.open();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->close();
    EXPECT_EQ(balance(3, b.k1200), bank);
    EXPECT_EQ(balance(3, b.k8400), revenue);
    QV_STD::WhgModus = 2;
}

// A damaged month journal: the window says so once while it has the month open, and
// neither its balances on closing nor the reorganisation write anything of the year.
TEST(JournalReorgWindow, DamagedMonthIsReportedOnceAndTheYearStaysUntouched)
{
    JournalBooks b;
    const QString march = b.year(1, Year, JrnFileName(1, Year, 3));
    QByteArray bytes = readAll(march);
    const qint16 count = 120;
    std::memcpy(bytes.data() + 4, &count, sizeof count);
    writeAll(march, bytes);
    const auto before = snapshot(b.year(1, Year));
    {
        rt::test::MsgScript boxes{{"Journal beschädigt"}};
        FBJOURNL* w = b.open();
        EXPECT_EQ(JrnHead.Anz, 0) << "shown as an empty month";
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->close();
    }
    EXPECT_TRUE(snapshot(b.year(1, Year)) == before);
    EXPECT_EQ(readAll(march), bytes);
}
