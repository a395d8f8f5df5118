// The receivables window's debit run into the collector, cut at each write of another
// copy in turn, then the window opened again and the run made (or made from a window that
// was open before the cut), and made once more as the user starts it again: the open after
// a cut tells what went out; a run from a list read before says which receipts it found
// issued, and names those whose cut order the repair in that run left open, which the
// next run debits. In the end every receipt's debit stands in the collector exactly once
// and the receipt is marked issued.
#include "ADRFRD.h"

#include "FrdOrdersSupport.h"

#include <cstdio>

using namespace frdtest;

namespace {

enum class Order { OpenThenRun, OpenBeforeTheCut };

class FrdOrdersCut : public ::testing::TestWithParam<Order> {};

} // namespace

TEST_P(FrdOrdersCut, RunAgainDebitsEachReceiptOnce)
{
    const Order order = GetParam();
    int points = 0, told = 0, found = 0, leftOut = 0;
    int once = 0, missing = 0, twice = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        OrdersEnv env;
        Boxes boxes;
        ADRFRD* w = order == Order::OpenBeforeTheCut ? env.open("DBT") : nullptr;
        if (!cutAt(env, k)) break;
        ++points;
        bool wentOut[3] = {};
        for (int i = 0; i < 3; ++i) wentOut[i] = OrdersEnv::items(i + 1) > 0;

        if (!w) w = env.open("DBT");
        const QString atOpen = boxes.all();
        if (atOpen.contains("Der Lastschriftlauf vom 15.05.2011 wurde unterbrochen.")) {
            ++told;
            // What went out is named marked, what did not is named open.
            const qsizetype open = atOpen.indexOf("Nicht ausgegeben");
            for (int i = 0; i < 3; ++i) {
                const qsizetype at = atOpen.indexOf(Named[i]);
                EXPECT_GE(at, 0) << Named[i] << "\n" << qPrintable(atOpen);
                EXPECT_EQ(open >= 0 && at > open, !wentOut[i]) << Named[i] << "\n" << qPrintable(atOpen);
            }
        }
        const qsizetype ranFrom = boxes.texts.size();
        w->PrintLastschriften();
        const QStringList inRun = boxes.texts.mid(ranFrom);
        QString said = boxes.all();
        if (said.contains("waren schon ausgegeben und wurden nicht noch einmal ausgegeben")) ++found;
        // What the repair in this run left open is named, not debited in this run.
        const QString cutBox = inRun.filter("gehören zu einem unterbrochenen Lauf").join("\n");
        // What the open told was before this run: the run debits it.
        if (order == Order::OpenThenRun) EXPECT_EQ(cutBox, QString()) << qPrintable(said);
        for (const QString& box : inRun.filter("wurde unterbrochen.")) {
            const qsizetype open = box.indexOf("Nicht ausgegeben");
            for (int i = 0; i < 3 && open >= 0; ++i) {
                if (box.indexOf(Named[i]) <= open) continue;
                ++leftOut;
                EXPECT_TRUE(cutBox.contains(Named[i])) << Named[i] << " not named\n" << qPrintable(said);
                EXPECT_EQ(OrdersEnv::items(i + 1), 0) << Named[i] << " debited in the run its repair spoke in\n"
                                                      << qPrintable(said);
            }
        }
        for (int i = 0; i < 3; ++i) EXPECT_LE(OrdersEnv::items(i + 1), 1) << Numbers[i] << "\n" << qPrintable(said);

        // The user starts the run again: what is missing is debited now, once.
        w->PrintLastschriften();
        said = boxes.all();
        for (int i = 0; i < 3; ++i) {
            const int n = OrdersEnv::items(i + 1);
            (n == 0 ? missing : n == 1 ? once : twice) += 1;
            EXPECT_EQ(n, 1) << Numbers[i] << "\n" << qPrintable(said);
            EXPECT_TRUE(OrdersEnv::issued(i + 1)) << Numbers[i] << "\n" << qPrintable(said);
        }
        env.closeWindow();
        EXPECT_TRUE(env.marks().isEmpty()) << qPrintable(env.marks().join(", "));
    }
    EXPECT_GT(points, 6);
    if (order == Order::OpenThenRun) EXPECT_GT(told, 0);
    else EXPECT_GT(found, 0);
    if (order == Order::OpenBeforeTheCut) EXPECT_GT(leftOut, 0);
    std::printf("receivables debit run cut at %d writes: %d told at the open, %d run again finding debits issued, "
                "%d debits left to the next run; debits once %d, missing %d, twice %d\n",
                points, told, found, leftOut, once, missing, twice);
}

INSTANTIATE_TEST_SUITE_P(Orders, FrdOrdersCut, ::testing::Values(Order::OpenThenRun, Order::OpenBeforeTheCut),
                         [](const ::testing::TestParamInfo<Order>& i) {
                             return std::string(i.param == Order::OpenThenRun ? "OpenThenRun" : "OpenBeforeTheCut");
                         });
