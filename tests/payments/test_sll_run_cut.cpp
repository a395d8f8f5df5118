// The rent debit run of March, cut at each of its writes in turn by another copy's end,
// then the next open and the run again (or the run again at once): every tenant's rent
// stands once in the book, the journal and the person account; the next open tells that
// the run was cut and which receipts stand, from the run's own note; the run again books
// only what is missing, also the posting of a receipt whose own posting the cut took
// back, says what it found, and is done (the due date moves on).
#include "CopyCuts.h"
#include "RunTestSupport.h"

#include "FIBU_F.h"
#include "RBX_F.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>

using namespace rbxtest;

namespace {

constexpr int Y = BookYear;   // 2024
const QStringList Numbers{"M2403001", "M2403002"};
const double Rent[] = {650, 480};

// The numbers of the run's receipts that the book holds (each once at most, checked).
QStringList standing()
{
    QStringList nrs;
    for (const RunReceipt& r : mtrBook()) {
        EXPECT_FALSE(nrs.contains(r.nr)) << qPrintable(r.nr) << " twice";
        nrs << r.nr;
    }
    return nrs;
}

enum class Order { OpenThenRun, RunAtOnce };

class DebitRunCut : public ::testing::TestWithParam<Order> {};

} // namespace

// Two tenants in two units, March 2024, bookkeeping with the Fibu.
TEST_P(DebitRunCut, RunAgainBooksWhatIsMissingAndTheOpenTellsWhatWasLeft)
{
    const Order order = GetParam();
    int points = 0, told = 0, found = 0, postedAgain = 0;
    int once = 0, missing = 0, twice = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        RunDir d;
        const int t1 = RunDir::tenant("M1", Rent[0]);
        const int t2 = RunDir::tenant("M2", Rent[1]);
        RunDir::object(2);
        RunDir::unit(1, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t1); });
        RunDir::unit(2, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t2); });

        if (!rt::test::endedAtWrite(d.dir, "write-kill", {QString::number(k), "sll-run", "3", "0"})) {
            // Past the run's last write: it ran to its end.
            EXPECT_EQ(standing(), Numbers);
            break;
        }
        ++points;
        const bool noteLeft = noteWritten(d.year(1, Y), "RRMK*");

        QString told1;
        if (order == Order::OpenThenRun) {
            // The next open: whoever takes the Fibu lock repairs first.
            Boxes open;
            ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
            FIBU_F::FibuLock(0, 1, Y);
            told1 = open.all();
            const QStringList stand = standing();
            if (noteLeft) {
                ++told;
                EXPECT_TRUE(told1.contains("Die Sollstellung Miete 03/2024 (MTR) wurde unterbrochen.")) << qPrintable(told1);
                // What the box says stands is what the book holds.
                if (stand.isEmpty())
                    EXPECT_TRUE(told1.contains("Keiner ihrer 2 Belege steht im Belegbuch")) << qPrintable(told1);
                else if (stand.size() == 2)
                    EXPECT_TRUE(told1.contains("Alle 2 Belege stehen im Belegbuch")) << qPrintable(told1);
                else
                    EXPECT_TRUE(told1.contains(QStringLiteral("Im Belegbuch stehen 1 von 2 Belegen (%1); es fehlen: %2.")
                                                   .arg(stand[0], Numbers[stand[0] == Numbers[0] ? 1 : 0])))
                        << qPrintable(told1);
            } else {
                EXPECT_FALSE(told1.contains("Sollstellung")) << qPrintable(told1);
            }
        }
        const QStringList before = order == Order::OpenThenRun ? standing() : QStringList();

        Boxes again;
        const int done = SLL_U::MieteSoll(1, 3, Y);
        const QString log = again.all();
        if (order == Order::RunAtOnce && noteLeft) {
            ++told;
            EXPECT_TRUE(log.contains("Die Sollstellung Miete 03/2024 (MTR) wurde unterbrochen.")) << qPrintable(log);
        }
        if (order == Order::OpenThenRun) {
            if (before.isEmpty())
                EXPECT_FALSE(log.contains("standen schon")) << qPrintable(log);
            else
                EXPECT_TRUE(log.contains(QStringLiteral("%1 von 2 Belegen standen schon im Belegbuch").arg(before.size())))
                    << qPrintable(log);
        }
        if (log.contains("standen schon")) ++found;

        // Each rent once: in the book, posted (the books agree, below) and its person account
        // moved; the run is done.
        const std::vector<RunReceipt> book = mtrBook();
        for (const QString& nr : Numbers) {
            const auto n = std::count_if(book.begin(), book.end(), [&](const RunReceipt& r) { return r.nr == nr; });
            (n == 0 ? missing : n == 1 ? once : twice) += 1;
        }
        EXPECT_EQ(standing(), Numbers);
        ASSERT_EQ(book.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(book[i].address, i == 0 ? t1 : t2);
            EXPECT_DOUBLE_EQ(book[i].gross, Rent[i]);
            EXPECT_TRUE(book[i].posted) << qPrintable(book[i].nr) << "\n" << qPrintable(log);
            EXPECT_NEAR(marchClearing(book[i].address), Rent[i], 0.001);
        }
        if (log.contains("wurde jetzt gebucht")) ++postedAgain;
        EXPECT_EQ(done, 1) << qPrintable(log);
        EXPECT_TRUE(QDir(d.year(1, Y)).entryList({"??MK*"}, QDir::Files).isEmpty());
        bookscheck::expectBooksAgree(int(ChartRows.size()), 1, Y);
        if (HasFailure()) break;
    }
    EXPECT_GT(points, 10);
    EXPECT_GT(told, 0);
    EXPECT_GT(found, 0);
    EXPECT_GT(postedAgain, 0);
    EXPECT_EQ(missing + twice, 0);
    std::printf("debit run cut at %d writes: %d told by its note, %d run again finding receipts, %d posting a receipt "
                "again; receipts once %d, missing %d, twice %d\n",
                points, told, found, postedAgain, once, missing, twice);
}

INSTANTIATE_TEST_SUITE_P(Orders, DebitRunCut, ::testing::Values(Order::OpenThenRun, Order::RunAtOnce),
                         [](const ::testing::TestParamInfo<Order>& i) {
                             return std::string(i.param == Order::OpenThenRun ? "OpenThenRun" : "RunAtOnce");
                         });
