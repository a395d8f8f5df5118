// A payment and the rent debit run, each killed at every one of its writes in turn; before
// the next open a side file of the address book is damaged (the clearing account's year
// file, or the tenants' rent data, cut inside its last record). Over the damage no command
// writes the file or says a step was made that was not; put back, the next open and the
// run again finish what was left, and the books agree with the journal: payments,
// receipts, headers and person accounts.
#include "../receipts/PaymentTestSupport.h"
#include "CopyCuts.h"
#include "RunTestSupport.h"

#include "FIBU_F.h"
#include "RBX_F.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

using namespace rbxtest;

namespace {

constexpr int Y = BookYear;   // 2024

// Every box this process shows, with its title, answered Ok.
struct TitledBoxes {
    QStringList texts;
    rt::test::ScopedDialogHandler handler{[this](const rt::DialogRequest& r) {
        texts << r.title + ": " + r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    }};
    QString all() const { return texts.join("\n"); }
};

// The next open: whoever takes the Fibu lock repairs first; its boxes.
QString nextOpen()
{
    TitledBoxes open;
    EXPECT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
    FIBU_F::FibuLock(0, 1, Y);
    return open.all();
}

QString native(const QString& stored) { return QFileInfo(QV_STD::FileNative(stored)).absoluteFilePath(); }

// Cuts the file inside its last record (a file still empty stays as it is); its bytes
// before the cut.
QByteArray cutInside(const QString& path, int recLen)
{
    const QByteArray whole = rt::test::readAll(path);
    if (whole.size() >= recLen) rt::test::writeAll(path, whole.left(whole.size() - recLen / 2));
    return whole;
}

// What the sweep counts.
struct Counts {
    int points = 0;          // kill points
    int damaged = 0;         // the file held something to damage
    int damagedTold = 0;     // the damaged file was named while it was damaged
    int notedLeft = 0;       // a booking's mark stood over the damage
    int finishedBeside = 0;  // a repair over the damage said it finished a booking
    int untouched = 0;       // the damaged file kept its bytes through every command
    int agree = 0;           // put back: the books agree and no mark is left
    int unposted = 0;        // a rent stood without its journal entries, and the run said so
};

} // namespace

// A receipt of 59,50 of the customer; its payment of 20 March, killed at each write.
TEST(SideFileKillSweep, PaymentKilledThenClearingFileDamaged)
{
    Counts n;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        PostDir d;
        const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
        {
            TitledBoxes booking;
            ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 50.0, 9.5)), 1);
        }
        paytest::closeBooks();
        ADR_F::AdrReset();
        const QString vrr = d.year(1, Y, "DBTVRR24.qvd");

        if (!rt::test::endedAtWrite(d.dir, "write-kill", {QString::number(k), "zb-pay-and-stop", "999", "DBT", "1", "20"}))
            break;   // past the payment's last write: it ran to its end
        ++n.points;
        const QByteArray whole = cutInside(vrr, 112);
        const QByteArray cut = rt::test::readAll(vrr);
        const bool marked = !marks(d).isEmpty();

        const QString open = nextOpen();
        if (open.contains("beschädigt: " + native(vrr))) ++n.damagedTold;
        // A repair may finish the steps that do not touch the file; what it says it
        // finished is checked once the file is put back (the person account agrees).
        if (open.contains("abgeschlossen")) ++n.finishedBeside;
        if (marked && !marks(d).isEmpty()) ++n.notedLeft;
        if (rt::test::readAll(vrr) == cut) ++n.untouched;
        EXPECT_EQ(rt::test::readAll(vrr), cut);

        rt::test::writeAll(vrr, whole);
        nextOpen();
        EXPECT_TRUE(marks(d).isEmpty());
        paytest::expectReceiptsAgree("DBT");
        paytest::expectBooksAgree();
        const double paid = paytest::stored("DBT", 1).Bezahlt;
        EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), 59.5 - paid, 0.001);
        paytest::closeBooks();
        ADR_F::AdrReset();
        if (!HasFailure()) ++n.agree;
        if (HasFailure()) break;
    }
    EXPECT_GT(n.points, 5);
    std::printf("payment killed at %d writes, clearing file damaged: damage named %d, marks kept %d, finished beside it %d, "
                "file untouched %d, books agree after put back %d\n",
                n.points, n.damagedTold, n.notedLeft, n.finishedBeside, n.untouched, n.agree);
}

namespace {

// Two tenants in two units; the rent debit run of March, killed at each write; then the
// clearing year file or the rent data damaged, the next open and the run again over it,
// then put back, the next open and the run again.
void sweepDebitRun(bool rentData)
{
    const double rent[] = {650, 480};
    Counts n;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        RunDir d;
        const int t1 = RunDir::tenant("M1", rent[0]);
        const int t2 = RunDir::tenant("M2", rent[1]);
        RunDir::object(2);
        RunDir::unit(1, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t1); });
        RunDir::unit(2, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t2); });
        ADR_F::AdrHead.Grp = "MTR";
        const QString file = rentData ? native(ADR_F::AdrDataDir() + "MTRHVX.qvd") : d.year(1, Y, "MTRVRR24.qvd");
        ADR_F::AdrReset();

        if (!rt::test::endedAtWrite(d.dir, "write-kill", {QString::number(k), "sll-run", "3", "0"})) break;
        ++n.points;
        // A clearing file the killed run had not begun holds nothing to cut.
        const QByteArray whole = cutInside(file, rentData ? 256 : 112);
        const QByteArray cut = rt::test::readAll(file);
        const bool damaged = cut != whole;
        if (damaged) ++n.damaged;
        const bool marked = !marks(d).isEmpty();

        QString seen = nextOpen();
        {
            TitledBoxes again;
            const int done = SLL_U::MieteSoll(1, 3, Y);
            seen += "\n" + again.all();
            // Over damaged rent data the run books nothing.
            if (damaged && rentData) {
                EXPECT_EQ(done, 0) << qPrintable(seen);
            }
        }
        if (damaged) {
            if (seen.contains("beschädigt: " + QFileInfo(file).absoluteFilePath())) ++n.damagedTold;
            if (seen.contains("abgeschlossen")) ++n.finishedBeside;
            if (marked && !marks(d).isEmpty()) ++n.notedLeft;
            if (rt::test::readAll(file) == cut) ++n.untouched;
            EXPECT_EQ(rt::test::readAll(file), cut) << qPrintable(seen);
            rt::test::writeAll(file, whole);
        }
        nextOpen();
        QString log;
        int done = 0;
        {
            TitledBoxes again;
            done = SLL_U::MieteSoll(1, 3, Y);
            log = again.all();
        }
        EXPECT_TRUE(marks(d).isEmpty());
        // Each rent once in the book; posted with its person account moved, unless the run
        // says it stands without its journal entries (a cut booking's posting taken back).
        RBX_F::RbHead.Gruppe = "MTR";
        RBX_F::RbFile("get", 1, Y, 0);
        EXPECT_EQ(RBX_F::RbHead.AnzDat, 2);
        bool allPosted = true;
        for (int i = 1; i <= std::min<int>(RBX_F::RbHead.AnzDat, 2); ++i) {
            RBX_F::RbFile("get", 1, Y, i);
            const RBX_F::RbRecord r = RBX_F::Rb;
            const bool posted = (r.Status & 64) != 0;
            const int adr = r.AdrIdx;
            if (!posted) {
                allPosted = false;
                EXPECT_TRUE(log.contains(QStringLiteral("Der Beleg \"%1\" steht im Belegbuch, aber nicht im Journal.")
                                             .arg(r.BelNr.str().trimmed())))
                    << qPrintable(log);
            }
            ADR_F::AdrHead.Grp = "MTR";
            ADR_F::VrrFile("get", Y, adr);
            EXPECT_NEAR(ADR_F::Vrr[3], posted ? rent[adr == t1 ? 0 : 1] : 0.0, 0.001) << "tenant " << adr;
            ADR_F::VrrFile("close", Y);
        }
        RBX_F::RbFile("close", 1, Y, 0);
        if (!allPosted) ++n.unposted;
        EXPECT_EQ(done, allPosted ? 1 : 0) << qPrintable(log);
        bookscheck::expectBooksAgree(int(ChartRows.size()), 1, Y);
        ADR_F::AdrReset();
        if (::testing::Test::HasFailure()) break;
        ++n.agree;
    }
    EXPECT_GT(n.points, 5);
    EXPECT_GT(n.damaged, 0);
    std::printf("debit run killed at %d writes, %s damaged at %d of them: damage named %d, marks kept %d, finished beside "
                "it %d, file untouched %d; books agree after put back %d (%d with a rent told unposted)\n",
                n.points, rentData ? "rent data" : "clearing year file", n.damaged, n.damagedTold, n.notedLeft,
                n.finishedBeside, n.untouched, n.agree, n.unposted);
}

} // namespace

TEST(SideFileKillSweep, DebitRunKilledThenClearingFileDamaged) { sweepDebitRun(false); }

TEST(SideFileKillSweep, DebitRunKilledThenRentDataDamaged) { sweepDebitRun(true); }

namespace {

// The rent debit run killed after a tenant's clearing month is written and before the
// tenant's values follow it; then the clearing year file loses what that write put there.
struct ClearingLoss {
    const char* name;
    int tenant;   // 1 or 2: whose values write the run was killed before
    bool empty;   // the file emptied, else cut by the tenant's record (its last)
};

const ClearingLoss ClearingLosses[] = {
    {"FirstTenantCutByItsRecord", 1, false},
    {"SecondTenantCutByItsRecord", 2, false},
    {"FirstTenantFileEmptied", 1, true},
};

void PrintTo(const ClearingLoss& c, std::ostream* os) { *os << c.name; }

class DebitRunClearingLost : public ::testing::TestWithParam<ClearingLoss> {};

} // namespace

// The cut file reads like one the run had not written yet; the run's mark says the
// clearing month was written, so the next open and the run again name the file damaged,
// leave its bytes and the mark as they are and book nothing over it. Put back, the run
// finishes: each rent once, in the tenant's clearing month, and the books agree.
TEST_P(DebitRunClearingLost, NamedDamagedAndFinishedOncePutBack)
{
    const ClearingLoss c = GetParam();
    const double rent[] = {650, 480};
    RunDir d;
    const int t[] = {RunDir::tenant("M1", rent[0]), RunDir::tenant("M2", rent[1])};
    RunDir::object(2);
    RunDir::unit(1, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t[0]); });
    RunDir::unit(2, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t[1]); });
    const QString vrr = native(d.year(1, Y, "MTRVRR24.qvd"));
    ADR_F::AdrReset();
    // The run's movements make the year's clearing file: each tenant's first movement
    // appends its record. (An address book whose working year is the run's gives each
    // new address an empty record there: that file goes, it holds no movement.)
    QFile::remove(vrr);

    ASSERT_TRUE(rt::test::endedAtWrite(d.dir, "file-write-kill", {"MTRVAL.qvd", QString::number(c.tenant), "sll-run", "3", "0"}))
        << "the run was not killed";
    const int who = t[c.tenant - 1];
    // The tenant's clearing record is the file's last: written, its values not.
    const QByteArray whole = rt::test::readAll(vrr);
    ASSERT_EQ(whole.size(), (who + 1) * 112);
    ASSERT_FALSE(marks(d).isEmpty());
    const QByteArray cut = c.empty ? QByteArray() : whole.left(whole.size() - 112);
    rt::test::writeAll(vrr, cut);
    const QStringList marksLeft = marks(d);

    QString seen = nextOpen();
    {
        TitledBoxes again;
        SLL_U::MieteSoll(1, 3, Y);
        seen += "\n" + again.all();
    }
    EXPECT_TRUE(seen.contains(QStringLiteral("beschädigt: ") + vrr)) << qPrintable(seen);
    EXPECT_FALSE(seen.contains(QStringLiteral("wurde abgeschlossen"))) << qPrintable(seen);
    EXPECT_EQ(rt::test::readAll(vrr), cut);
    EXPECT_EQ(marks(d), marksLeft);

    rt::test::writeAll(vrr, whole);
    nextOpen();
    QString log;
    int done = 0;
    {
        TitledBoxes again;
        done = SLL_U::MieteSoll(1, 3, Y);
        log = again.all();
    }
    EXPECT_EQ(done, 1) << qPrintable(log);
    EXPECT_TRUE(marks(d).isEmpty());
    RBX_F::RbHead.Gruppe = "MTR";
    RBX_F::RbFile("get", 1, Y, 0);
    EXPECT_EQ(RBX_F::RbHead.AnzDat, 2);
    RBX_F::RbFile("close", 1, Y, 0);
    for (int i = 0; i < 2; ++i) {
        ADR_F::AdrHead.Grp = "MTR";
        ADR_F::VrrFile("get", Y, t[i]);
        EXPECT_NEAR(ADR_F::Vrr[3], rent[i], 0.001) << "tenant " << t[i];
        ADR_F::VrrFile("close", Y);
    }
    bookscheck::expectBooksAgree(int(ChartRows.size()), 1, Y);
    ADR_F::AdrReset();
}

INSTANTIATE_TEST_SUITE_P(SideFileKillSweep, DebitRunClearingLost, ::testing::ValuesIn(ClearingLosses),
                         [](const auto& info) { return std::string(info.param.name); });
