// The receivables window's debit and transfer runs with printed slips, cut at each write
// of another copy in turn, then the window opened again and the run made (or made from a
// window that was open before the cut), and made once more as the user starts it again:
// each receipt's slip is printed once over the prints and the receipt marked issued; a
// slip printed twice only where a box said that the slips may have been printed already,
// and named it there. The run in which that box came leaves those receipts out and names
// them; the next run prints them.
#include "ADRFRD.h"

#include "ADRFRD_slips.h"
#include "FrdOrdersSupport.h"

#include "../../documents/ui/PdfSupport.h"
#include "QV_Sys.h"

#include <cstdio>

using namespace frdtest;

namespace {

enum class Order { OpenThenRun, OpenBeforeTheCut };

// The run cut, the window's order, and the run's title.
struct Case {
    ADRFRD_F::SlipKind kind;
    Order order;
    const char* title;
};

class FrdSlipsCut : public ::testing::TestWithParam<Case> {};

// How many slip pages of the files name customer i.
int slips(const QStringList& files, int i)
{
    int n = 0;
    for (const QString& file : files)
        for (int p = 1; p <= pdf::pages(file); ++p) n += pdf::text(file, p).contains(Customers[i]) ? 1 : 0;
    return n;
}

} // namespace

TEST_P(FrdSlipsCut, RunAgainPrintsEachSlipOnce)
{
    const Case c = GetParam();
    const Order order = c.order;
    const bool debit = c.kind == ADRFRD_F::SlipKind::Debit;
    int points = 0, told = 0, unsure = 0, found = 0, leftOut = 0;
    int once = 0, missing = 0, twice = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        OrdersEnv env(false, !debit);
        const QString cut = env.dir.path("cut.pdf"), again = env.dir.path("again.pdf"), next = env.dir.path("next.pdf");
        Boxes boxes;
        rt::test::Restore<bool> atOnce{QV_Sys::PrnStdFlag, false};
        ADRFRD* w = order == Order::OpenBeforeTheCut ? env.open("DBT") : nullptr;
        if (!cutAt(env, k, cut, debit ? "L" : "G")) break;
        ++points;

        pdf::ScopedOutput output(again);
        if (!w) w = env.open("DBT");
        const QString atOpen = boxes.all();
        const qsizetype ranFrom = boxes.texts.size();
        const auto run = [&] {
            if (debit) w->PrintLastschriften();
            else w->PrintGutschriften();
        };
        run();
        const QStringList inRun = boxes.texts.mid(ranFrom);
        // What the repair in this run says may have been printed is named, not printed again
        // in this run.
        const QString cutBox = inRun.filter("gehören zu einem unterbrochenen Lauf").join("\n");
        // What the open told was before this run: the run prints it.
        if (order == Order::OpenThenRun) EXPECT_EQ(cutBox, QString()) << qPrintable(boxes.all());
        const QString maybeHere = inRun.filter("vielleicht schon gedruckt").join("\n");
        for (int i = 0; i < 3; ++i) {
            if (!maybeHere.contains(Named[i])) continue;
            ++leftOut;
            EXPECT_TRUE(cutBox.contains(Named[i])) << Numbers[i] << " not named\n" << qPrintable(boxes.all());
            EXPECT_EQ(slips({again}, i), 0) << Numbers[i] << " printed in the run its repair spoke in\n"
                                            << qPrintable(boxes.all());
        }
        // The user starts the run again: what is missing is printed now.
        {
            pdf::ScopedOutput output(next);
            run();
        }
        const QString said = boxes.all();
        if (said.contains(QString(c.title) + " vom 15.05.2011 wurde")) ++told;
        if (said.contains("waren schon ausgegeben und wurden nicht noch einmal ausgegeben")) ++found;
        // The box that says the slips may have been printed names them.
        const QStringList maybe = boxes.texts.filter("vielleicht schon gedruckt");
        const QString unsureBox = maybe.join("\n");
        unsure += maybe.isEmpty() ? 0 : 1;
        if (order == Order::OpenThenRun && said.contains("wurde unterbrochen")) {
            EXPECT_TRUE(atOpen.contains("wurde unterbrochen")) << "told at the open\n" << qPrintable(said);
        }

        for (int i = 0; i < 3; ++i) {
            const int n = slips({cut, again, next}, i);
            (n == 0 ? missing : n == 1 ? once : twice) += 1;
            EXPECT_GE(n, 1) << Numbers[i] << "\n" << qPrintable(said);
            EXPECT_LE(n, 2) << Numbers[i] << "\n" << qPrintable(said);
            if (n == 2) {
                EXPECT_TRUE(unsureBox.contains(Named[i])) << Numbers[i] << " printed twice, not told\n" << qPrintable(said);
            }
            EXPECT_TRUE(OrdersEnv::issued(i + 1)) << Numbers[i] << "\n" << qPrintable(said);
        }
        env.closeWindow();
        EXPECT_TRUE(env.marks().isEmpty()) << qPrintable(env.marks().join(", "));
    }
    EXPECT_GT(points, 3);
    EXPECT_GT(told, 0);
    EXPECT_GT(unsure, 0);
    if (order == Order::OpenBeforeTheCut) {
        EXPECT_GT(found, 0);
        EXPECT_GT(leftOut, 0);
    }
    std::printf("receivables %s slips cut at %d writes: %d told (%d of them: perhaps printed), %d run again finding "
                "orders issued, %d slips left to the next run; slips once %d, missing %d, twice %d\n",
                debit ? "debit" : "transfer", points, told, unsure, found, leftOut, once, missing, twice);
}

INSTANTIATE_TEST_SUITE_P(Runs, FrdSlipsCut,
                         ::testing::Values(Case{ADRFRD_F::SlipKind::Debit, Order::OpenThenRun, "Der Lastschriftlauf"},
                                           Case{ADRFRD_F::SlipKind::Debit, Order::OpenBeforeTheCut, "Der Lastschriftlauf"},
                                           Case{ADRFRD_F::SlipKind::Transfer, Order::OpenThenRun, "Der Überweisungslauf"}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.kind == ADRFRD_F::SlipKind::Debit ? "Debit" : "Transfer")
                                    + (i.param.order == Order::OpenThenRun ? "OpenThenRun" : "OpenBeforeTheCut");
                         });
