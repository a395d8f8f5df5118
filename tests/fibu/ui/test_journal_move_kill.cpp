// The journal window's delete and insert move the later entries of the month by one
// place. A copy killed at any write of such a move leaves the month, after the next open,
// with every entry once: the deleted one gone, the inserted (still empty) one taken out,
// the count what the file holds, and the balances and booking counts those of the entries.
// A deleted plain person entry (one on a tenant's clearing account, no receipt or payment
// behind it) leaves the tenant's account as well: after the next open it holds what the
// journal books on it, wherever the copy was killed.
#include "ADR_F.h"
#include "ADR_U.h"
#include "BooksCheck.h"
#include "JournalTestSupport.h"
#include "JournalEntrySupport.h"
#include "JournalMoveSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

using namespace fibutest;

namespace {

struct MoveCase {
    const char* name;
    const char* op;   // "delete", "insert"
    int where;        // 1 the first entry, 0 one in the middle, -1 the last
    bool person = false;   // the entry deleted is tenant 3's, the one before the last
};

constexpr int Tenant = 3;

// Five tenants in the book, and two plain entries of tenant 3 at the end of March: the
// rent raised on the clearing account and a part paid into the bank. The tenant's
// account holds them, as the journal window books them. The new count of March.
int addTenantEntries(JournalBooks& b)
{
    ADR_F::AdrHead.Grp = "MTR";
    for (int i = 0; i < 5; ++i) {
        int firstUnsorted = 0;
        EXPECT_GT(ADR_F::AdrNewRec(1, firstUnsorted, 0), 0);
    }
    ADR_F::AdrFile("close");
    FIBU_F::KplFile("load", 1, Year);
    const int vrrm = FIBU_U::FbkKonto("VRRM"), bank = FIBU_U::FbkKonto("BANK");
    EXPECT_GT(vrrm, 0);
    EXPECT_GT(bank, 0);
    setEntry(3, 25, 450.0, vrrm, bank, 0, 'M', Tenant, Year, QStringLiteral("Miete März"));
    b.marchCount += FIBU_U::JrnPostRec(1);
    setEntry(3, 26, 120.0, bank, b.k8400, 0, 'M', Tenant, Year, QStringLiteral("Zahlung Miete"));
    b.marchCount += FIBU_U::JrnPostRec(1);
    FIBU_F::KplFile("clear", 0, 0);
    ADR_F::AdrHead.Grp = "MTR";
    ADR_U::AdrSaldoPut(Tenant, rt::PackedDate(Year, 3, 25), QString(), bookscheck::personRecount('M', Tenant, 3), 0);
    return b.marchCount;
}

class JournalMoveKilled : public ::testing::TestWithParam<MoveCase> {};

} // namespace

TEST_P(JournalMoveKilled, EveryWriteOfTheMoveIsFinishedByTheNextOpen)
{
    const MoveCase c = GetParam();
    JournalBooks b;   // booking month March
    const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
    const QString mark = b.year(1, Year, FIBU_F::PostMarkName(1, Year));
    const int count = c.person ? addTenantEntries(b) : b.marchCount;
    ASSERT_GE(count, 5);
    const int n = c.person ? count - 1 : c.where == 1 ? 1 : c.where == 0 ? count / 2 : count;
    const bool insert = QByteArray(c.op) == "insert";
    // The note, each place from n to the end, the header; the tenant's account.
    const int writes = 1 + (insert ? count + 1 : count) - n + 1 + 1 + (c.person ? 1 : 0);
    if (c.person) {
        bookscheck::expectPersonAgrees('M', Tenant, 3);
        ASSERT_NE(bookscheck::personRecount('M', Tenant, 3), 0.0);
    }

    const QList<QByteArray> before = monthEntries(journal);
    ASSERT_EQ(before.size(), count);
    QList<QByteArray> expected = before;
    if (!insert) expected.removeAt(n - 1);   // an inserted entry left empty goes again
    const auto pristine = snapshot(b.dir.data());

    for (int write = 0; write < writes; ++write) {
        SCOPED_TRACE(::testing::Message() << c.name << ", killed after write " << write);
        restoreSnapshot(b.dir.data(), pristine);
        auto copy = rt::test::spawnHelper("journal-move-and-stop", b.dir,
                                          QStringList{c.op, QString::number(n), QString::number(write)});
        ASSERT_TRUE(copy->ready());
        copy->kill();
        ASSERT_TRUE(QFile::exists(mark)) << "the killed copy's mark stays";

        QStringList told;
        {
            rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
                told << r.text;
                return rt::DialogReply{rt::Answer::Ok, {}, {}};
            });
            FBJOURNL* w = b.open();
            EXPECT_EQ(w->State(), JState::List);
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ASSERT_EQ(told.size(), 1) << qPrintable(told.join("|"));
        EXPECT_TRUE(told[0].contains("MÄRZ 2026 wurden aus den Journalen neu aufgebaut")) << qPrintable(told[0]);
        EXPECT_FALSE(told[0].contains("beschädigt"));
        EXPECT_FALSE(QFile::exists(mark));

        const QList<QByteArray> after = monthEntries(journal);
        EXPECT_EQ(after.size(), expected.size());
        EXPECT_TRUE(after == expected) << "no entry twice, none lost, each in its place";
        expectBooksAgree(FIBU_F::KplMax);
        if (c.person) bookscheck::expectPersonAgrees('M', Tenant, 3);
    }

    // The table of writes is whole: killed nowhere, the move ends after the last one.
    restoreSnapshot(b.dir.data(), pristine);
    auto copy = rt::test::spawnHelper("journal-move-and-stop", b.dir,
                                      QStringList{c.op, QString::number(n), QString::number(writes)});
    ASSERT_TRUE(copy->ready());
    EXPECT_EQ(copy->send("count"), QString::number(insert ? count + 1 : count - 1));
    copy->kill();
}

INSTANTIATE_TEST_SUITE_P(Moves, JournalMoveKilled,
                         ::testing::Values(MoveCase{"DeleteFirst", "delete", 1}, MoveCase{"DeleteMiddle", "delete", 0},
                                           MoveCase{"DeleteLast", "delete", -1}, MoveCase{"InsertFirst", "insert", 1},
                                           MoveCase{"InsertMiddle", "insert", 0}, MoveCase{"InsertLast", "insert", -1},
                                           MoveCase{"DeletePlainPersonEntry", "delete", 0, true}),
                         [](const ::testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

