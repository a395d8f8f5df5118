// The rent debit run started again while another copy finishes the booking of one of its
// receipts that a cut run left: the first copy's run is killed at each of its writes into
// the first receipt's booking; a second copy repairs that booking and is held before its
// write into "Letzte Belege", with the receipt's mark locked; the run starts again beside
// it. The receipt's booking is the repair's alone: the run does not post it meanwhile and
// says so; once the repairing copy is ended too, the run started once more books what is
// missing, and the tenant's account is moved once, as the journal says.
#include "CopyCuts.h"
#include "RunTestSupport.h"

#include "FIBU_F.h"
#include "RBX_F.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace rbxtest;

namespace {

constexpr int Y = BookYear;   // 2024
const QStringList Numbers{"M2403001", "M2403002"};
const double Rent[] = {650, 480};

} // namespace

TEST(DebitRunBesideRepair, TheReceiptABookingLeftIsPostedByItsRepairAloneAndMovedOnce)
{
    int points = 0, held = 0, unposted = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        RunDir d;
        const int t1 = RunDir::tenant("M1", Rent[0]);
        const int t2 = RunDir::tenant("M2", Rent[1]);
        RunDir::object(2);
        RunDir::unit(1, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t1); });
        RunDir::unit(2, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t2); });

        if (!rt::test::endedAtWrite(d.dir, "write-kill", {QString::number(k), "sll-run", "3", "0"}))
            break;   // past the run's last write
        ++points;
        // Only the cuts that leave the first receipt's booking to its mark, the receipt
        // standing in the book without its posting.
        const std::vector<RunReceipt> left = mtrBook();
        if (!noteWritten(d.year(1, Y), "RBMK*") || left.empty() || left[0].nr != Numbers[0] || left[0].posted) continue;
        ++held;

        // The repairing copy holds the receipt's mark before its write into "Letzte Belege",
        // the run goes beside it, and the repairing copy ends at that write as well.
        const QStringList repair{"MTRBELX.qvd", "1", "rb-repair-and-stop", "-1", "MTR"};
        ASSERT_TRUE(rt::test::killedAtStop(d.dir, "file-write-stop", repair, [&] {
            // The repair has decided the posting from its mark: found whole in the journal (the
            // receipt now posted), or taken back (the receipt stays without it).
            const bool repairPosted = mtrBook()[0].posted;
            if (!repairPosted) ++unposted;
            Boxes beside;
            const int done = SLL_U::MieteSoll(1, 3, Y);
            const std::vector<RunReceipt> book = mtrBook();
            ASSERT_EQ(book.size(), 2u);
            EXPECT_EQ(book[0].posted, repairPosted) << "posted beside the repair of its booking";
            EXPECT_TRUE(book[1].posted);
            if (!repairPosted) {
                EXPECT_EQ(done, 0) << qPrintable(beside.all());
                EXPECT_TRUE(beside.all().contains(QStringLiteral(
                    "Der Beleg \"M2403001\" (MTR) wurde jetzt nicht gebucht: seine Buchung wird an einem anderen "
                    "Arbeitsplatz abgeschlossen oder ist noch nicht abgeschlossen.")))
                    << qPrintable(beside.all());
            }
        }));

        Boxes again;
        EXPECT_EQ(SLL_U::MieteSoll(1, 3, Y), 1) << qPrintable(again.all());
        const std::vector<RunReceipt> book = mtrBook();
        ASSERT_EQ(book.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(book[i].nr, Numbers[int(i)]);
            EXPECT_TRUE(book[i].posted) << qPrintable(book[i].nr) << "\n" << qPrintable(again.all());
            EXPECT_NEAR(marchClearing(book[i].address), Rent[i], 0.001) << qPrintable(book[i].nr);
        }
        EXPECT_TRUE(QDir(d.year(1, Y)).entryList({"??MK*"}, QDir::Files).isEmpty());
        bookscheck::expectBooksAgree(int(ChartRows.size()), 1, Y);
        if (HasFailure()) break;
    }
    EXPECT_GT(points, 10);
    EXPECT_GT(unposted, 0);
    std::printf("debit run cut at %d writes, %d of them leaving the first receipt to its mark's repair, %d of those "
                "taking its posting back\n",
                points, held, unposted);
}
