// The prepayment change (heating costs, kind HKV) of three units, cut at each of its
// writes in turn by another copy's end, then the next open and the run again (or the run
// again at once): every unit and every tenant's rent data carries the amount once; the
// next open tells what the cut run made and what is missing, from the run's own note; the
// run again makes only what is missing, says what it found, and the kind is no longer due.
#include "CopyCuts.h"
#include "RunTestSupport.h"

#include "FIBU_F.h"
#include "MDT_F.h"
#include "RBX_F.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>

using namespace rbxtest;

namespace {

constexpr int Y = BookYear;   // 2024
constexpr int Kind = 1;       // HKV: rent data amount 5, unit value 5
const double Heating[] = {50, 60, 70};
const double Raise[] = {20, 30, 40};

// How many times a figure carries the raise: 0, 1, 2 (or -1 for anything else).
int raised(double now, double base, double raise)
{
    for (int k = 0; k <= 2; ++k)
        if (std::fabs(now - (base + k * raise)) < 0.001) return k;
    return -1;
}

// Three units with a tenant each, the change of kind HKV due for each with its raise.
bool threeUnits(int tenants[3])
{
    RunDir::clientRecord();
    RunDir::object(3);
    for (int u = 0; u < 3; ++u) {
        tenants[u] = RunDir::tenant(QString("M%1").arg(u + 1), 500, Heating[u]);
        RunDir::unit(u + 1, [&](auto& unit, auto& v) {
            unit.MtrNr[0] = qint16(tenants[u]);
            v.Wert[1][5] = Heating[u];
        });
    }
    SLL_F::SllFile("ot", 1);
    for (int u = 0; u < 3; ++u) {
        SLL_F::Sll = {};
        SLL_F::Sll.SllValue[Kind] = Raise[u];
        SLL_F::SllFile("put", 1, u + 1);
    }
    SLL_F::SllFile("ct", 1);
    const bool set = SLL_F::SllKindSet(1, Kind, rt::PackedDate(Y, 4, 1)) == 1;
    RunDir::clear();
    return set;
}

// The change is due: the due-entries window offers the run (again).
bool due()
{
    SLL_F::SllFile("get", 1, 0);
    const bool is = !SLL_F::SllHead.SllDue[Kind].isNull();
    SLL_F::SllFile("close", 1);
    return is;
}

// The change run by another copy that ends before its k-th write; false when the run
// ended before it, having no k-th write (or when the copy did not start).
bool cutAt(const RunDir& d, int k)
{
    return rt::test::endedAtWrite(d.dir, "write-kill", {QString::number(k), "vu-run", QString::number(Kind)});
}

enum class Order { OpenThenRun, RunAtOnce };

class PrepaymentCut : public ::testing::TestWithParam<Order> {};

} // namespace

TEST_P(PrepaymentCut, RunAgainMakesWhatIsMissingOnce)
{
    const Order order = GetParam();
    int points = 0, told = 0, found = 0;
    int once = 0, missing = 0, twice = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        RunDir d;
        int tenants[3] = {};
        ASSERT_TRUE(threeUnits(tenants));
        if (!cutAt(d, k)) break;
        ++points;

        // The next open: whoever takes the Fibu lock repairs first.
        auto open = [&] {
            Boxes boxes;
            EXPECT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
            FIBU_F::FibuLock(0, 1, Y);
            const QString said = boxes.all();
            if (said.contains("Die Sollstellung HKV-Änderung (MTR) wurde unterbrochen.")) ++told;
            else EXPECT_FALSE(said.contains("HKV")) << qPrintable(said);
        };
        if (order == Order::OpenThenRun) open();
        int done = 1;
        QString log;
        if (due()) {
            Boxes again;
            done = SLL_U::VorschussUpdate(1, Kind, Y);
            log = again.all();
            if (log.contains("schon")) ++found;
        }
        if (order == Order::RunAtOnce) open();
        EXPECT_EQ(done, 1) << qPrintable(log);

        for (int u = 0; u < 3; ++u) {
            const int inRent = raised(RunDir::rentData(tenants[u]).HvxBetrag[4], Heating[u], Raise[u]);
            const int inUnit = raised(RunDir::values(u + 1).Wert[1][5], Heating[u], Raise[u]);
            for (int n : {inRent, inUnit}) (n == 0 ? missing : n == 1 ? once : twice) += 1;
            EXPECT_EQ(inRent, 1) << "rent data of unit " << u + 1 << "\n" << qPrintable(log);
            EXPECT_EQ(inUnit, 1) << "unit " << u + 1 << "\n" << qPrintable(log);
        }
        SLL_F::SllFile("get", 1, 0);
        EXPECT_TRUE(SLL_F::SllHead.SllDue[Kind].isNull()) << "the change is no longer due";
        SLL_F::SllFile("close", 1);
        EXPECT_TRUE(marks(d).isEmpty());
        if (HasFailure()) break;
    }
    EXPECT_GT(points, 6);
    EXPECT_GT(found, 0);
    EXPECT_GT(told, 0);
    std::printf("prepayment change cut at %d writes: %d told by its note, %d run again finding changes made; "
                "figures once %d, missing %d, twice %d\n",
                points, told, found, once, missing, twice);
}

INSTANTIATE_TEST_SUITE_P(Orders, PrepaymentCut, ::testing::Values(Order::OpenThenRun, Order::RunAtOnce),
                         [](const ::testing::TestParamInfo<Order>& i) {
                             return std::string(i.param == Order::OpenThenRun ? "OpenThenRun" : "RunAtOnce");
                         });

// While the change stands cut, another user sets unit 1's figure to one that is neither
// its figure before the change nor after it. The run started again, and once more, never
// takes unit 1 as made without raising it: either the unit was raised before the cut, or
// the run raises what it finds, or the change stays due and says why.
TEST(PrepaymentCutBesideAnEdit, AUnitChangedBesideTheCutIsNeverTakenAsMade)
{
    int points = 0, stillDue = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        RunDir d;
        int tenants[3] = {};
        ASSERT_TRUE(threeUnits(tenants));
        if (!cutAt(d, k)) break;
        ++points;
        const bool raisedBefore = raised(RunDir::values(1).Wert[1][5], Heating[0], Raise[0]) == 1;
        constexpr double Edited = 999;
        RunDir::unit(1, [](auto&, auto& v) { v.Wert[1][5] = Edited; });
        RunDir::clear();
        QString log;
        for (int run = 0; run < 2 && due(); ++run) {
            Boxes again;
            SLL_U::VorschussUpdate(1, Kind, Y);
            log += again.all();
        }
        const double figure = RunDir::values(1).Wert[1][5];
        if (due()) {
            ++stillDue;
            EXPECT_TRUE(log.contains("Sie bleibt fällig")) << qPrintable(log);
        } else {
            EXPECT_TRUE(raisedBefore || std::fabs(figure - (Edited + Raise[0])) < 0.001)
                << "unit 1 stands at " << figure << " and the change is done\n" << qPrintable(log);
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(points, 6);
    EXPECT_GT(stillDue, 0) << "no cut left unit 1 begun";
}
