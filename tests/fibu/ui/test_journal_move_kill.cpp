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

#include <algorithm>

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
    EXPECT_EQ(ADR_U::AdrSaldoPut(Tenant, rt::PackedDate(Year, 3, 25), QString(), bookscheck::personRecount('M', Tenant, 3), 0),
              QV_STD::Read::Found);
    return b.marchCount;
}

class JournalMoveKilled : public ::testing::TestWithParam<MoveCase> {};

// The next open after a copy ended inside its step (its mark left): the repair says it
// rebuilt March, and nothing else is said. After a copy that ended between two writes
// (each whole, its mark given back) nothing at all is said.
void reopenRepaired(JournalBooks& b, bool repaired = true)
{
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
    ASSERT_EQ(told.size(), repaired ? 1 : 0) << qPrintable(told.join("|"));
    if (!repaired) return;
    EXPECT_TRUE(told[0].contains("MÄRZ 2026 wurden aus den Journalen neu aufgebaut")) << qPrintable(told[0]);
    EXPECT_FALSE(told[0].contains("beschädigt"));
}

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
    // The note, each place from n to the end, the header; the tenant's step: its mark
    // named, the step noted in it, its clearing month recorded as written, the account.
    const int writes = 1 + (insert ? count + 1 : count) - n + 1 + 1 + (c.person ? 4 : 0);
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

        reopenRepaired(b);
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


// The sort by date, and a person's entry typed new, inserted or changed in the journal
// window, each write the month and the tenants' accounts in one noted step. A copy killed
// at any of its writes leaves, after the next open, the month as a run to the end leaves
// it (no entry twice or lost) and every tenant's account equal to the journal's entries.
namespace {

struct EntryCase {
    const char* name;
    const char* op;         // "sort", "new", "insert", "change"
    double tenant3, tenant5;   // what March books on tenants 3 and 5 after the step (330,00 and 0 before)
};

class JournalEntryKilled : public ::testing::TestWithParam<EntryCase> {};

bool byDate(const QByteArray& a, const QByteArray& b)
{
    return rt::decodeRecord<FIBU_F::JrnRecord>(a).Datum.b < rt::decodeRecord<FIBU_F::JrnRecord>(b).Datum.b;
}

} // namespace

TEST_P(JournalEntryKilled, EveryWriteIsFinishedByTheNextOpenWithTheTenantsAccounts)
{
    const EntryCase c = GetParam();
    const QString op = QString::fromLatin1(c.op);
    JournalBooks b;   // booking month March, in date order
    const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
    // Two entries out of date order behind it, then tenant 3's two entries (25. and 26.).
    setEntry(3, 3, 77.0, b.k4930, b.k1000);
    b.marchCount += FIBU_U::JrnPostRec(1);
    setEntry(3, 22, 66.0, b.k4930, b.k1000);
    b.marchCount += FIBU_U::JrnPostRec(1);
    const int count = addTenantEntries(b);
    ASSERT_GE(count, 6);
    bookscheck::expectPersonAgrees('M', Tenant, 3);
    const QList<QByteArray> before = monthEntries(journal);
    ASSERT_EQ(before.size(), count);

    // The table of writes: each move's note, its places from the first it changes to the
    // end, its header; then the mark of each tenant's step the entry makes (named), and
    // for each step in turn the step noted in its mark, its clearing month recorded as
    // written and the tenant's account.
    QList<QByteArray> sorted = before;
    std::stable_sort(sorted.begin(), sorted.end(), byDate);
    int first = 0;
    while (first < count && sorted[first] == before[first]) ++first;
    ASSERT_LT(first, count - 4) << "the sort moves most of the month";
    const int n = count - 1;   // where the insert and the change act
    // The insert first moves an empty entry in, before the user types: killed there, the
    // empty entry goes again and nothing of the typed one is in the books.
    const int emptyMoved = op == "insert" ? 1 + (count + 1 - n + 1) + 1 : 0;
    const int writes = op == "sort" ? 1 + (count - first) + 1
        : op == "new"               ? 1 + 1 + 1 + 4
        : op == "insert"            ? emptyMoved + (1 + (count + 1 - n + 1) + 1 + 4)
                                    : 1 + (count - n + 1) + 1 + 8;
    const auto pristine = snapshot(b.dir.data());

    auto expectTenantsAgree = [](double tenant3, double tenant5) {
        EXPECT_NEAR(bookscheck::personRecount('M', Tenant, 3), tenant3, 1e-6);
        EXPECT_NEAR(bookscheck::personRecount('M', 5, 3), tenant5, 1e-6);
        bookscheck::expectPersonAgrees('M', Tenant, 3);
        bookscheck::expectPersonAgrees('M', 5, 3);
        expectBooksAgree(FIBU_F::KplMax);
    };

    // Run to its end, the copy then ended before its month save: the step's write was
    // whole with its balances and counts, nothing is left to repair.
    auto whole = rt::test::spawnHelper("journal-person-and-stop", b.dir, QStringList{op, "-1"});
    ASSERT_TRUE(whole->ready());
    EXPECT_EQ(whole->send("writes"), QString::number(writes)) << "every write of the step is a kill point";
    whole->kill();
    reopenRepaired(b, false);
    const QList<QByteArray> expected = monthEntries(journal);
    expectTenantsAgree(c.tenant3, c.tenant5);
    if (op == "sort") {
        EXPECT_TRUE(expected == sorted) << "ordered by date, equal dates in their order";
    } else {
        EXPECT_EQ(expected.size(), op == "change" ? count : count + 1);
        EXPECT_TRUE(expected.mid(0, n - 1) == before.mid(0, n - 1)) << "the entries before the step stay";
    }

    for (int write = 0; write < writes; ++write) {
        SCOPED_TRACE(::testing::Message() << c.name << ", killed after write " << write);
        restoreSnapshot(b.dir.data(), pristine);
        auto copy = rt::test::spawnHelper("journal-person-and-stop", b.dir, QStringList{op, QString::number(write)});
        ASSERT_TRUE(copy->ready());
        copy->kill();
        reopenRepaired(b);
        const bool typed = write >= emptyMoved;
        EXPECT_TRUE(monthEntries(journal) == (typed ? expected : before)) << "no entry twice, none lost, each in its place";
        expectTenantsAgree(typed ? c.tenant3 : 330.0, typed ? c.tenant5 : 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, JournalEntryKilled,
                         ::testing::Values(EntryCase{"SortByDate", "sort", 330.0, 0.0},
                                           EntryCase{"NewPersonEntry", "new", 530.0, 0.0},
                                           EntryCase{"InsertedPersonEntry", "insert", 530.0, 0.0},
                                           EntryCase{"ChangedPersonEntry", "change", -120.0, 300.0}),
                         [](const ::testing::TestParamInfo<EntryCase>& i) { return std::string(i.param.name); });

namespace {

struct LateCase {
    const char* name;
    const char* op;        // "new", "change"
    int write;             // the copy is killed after this write of the entry's step
    double tenant3, tenant5;   // what March books on tenants 3 and 5 after the step, before the late booking
};

class JournalPersonEntryKilled : public ::testing::TestWithParam<LateCase> {};

} // namespace

// Another copy's booking on tenant 3 had written its journal entry and moves the tenant's
// account only after the window's copy was killed inside its person entry, before the
// repair: the account's figure then no longer stands where the killed entry left it, and
// still the repair books the entry's step, once, beside the other booking's.
TEST_P(JournalPersonEntryKilled, TheStepIsBookedOnceThoughAnotherBookingMovedTheAccountMeanwhile)
{
    const LateCase c = GetParam();
    JournalBooks b;   // booking month March
    // The other booking's entry, the 10th of March, posted before the window's step.
    FIBU_F::KplFile("load", 1, Year);
    setEntry(3, 10, 40.0, FIBU_U::FbkKonto("VRRM"), FIBU_U::FbkKonto("BANK"), 0, 'M', Tenant, Year,
             QStringLiteral("Nebenkosten"));
    b.marchCount += FIBU_U::JrnPostRec(1);
    FIBU_F::KplFile("clear", 0, 0);
    addTenantEntries(b);
    bookscheck::expectPersonAgrees('M', Tenant, 3);
    // The other booking's move of the tenant's account is still to come.
    const rt::PackedDate march10(Year, 3, 10);
    ADR_F::AdrHead.Grp = "MTR";
    ASSERT_EQ(ADR_U::AdrSaldoPut(Tenant, march10, QString(), -40.0, 0), QV_STD::Read::Found);

    auto copy = rt::test::spawnHelper("journal-person-and-stop", b.dir, QStringList{c.op, QString::number(c.write)});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    // The other copy's booking moves the account now, as its booking goes on after its
    // journal entry: under the account's lock, without the year's posting mark.
    ADR_F::AdrHead.Grp = "MTR";
    ASSERT_EQ(ADR_U::AdrSaldoPut(Tenant, march10, QString(), 40.0, 0), QV_STD::Read::Found);

    reopenRepaired(b);
    EXPECT_NEAR(bookscheck::personRecount('M', Tenant, 3), c.tenant3 + 40.0, 1e-6);
    EXPECT_NEAR(bookscheck::personRecount('M', 5, 3), c.tenant5, 1e-6);
    bookscheck::expectPersonAgrees('M', Tenant, 3);
    bookscheck::expectPersonAgrees('M', 5, 3);
    expectBooksAgree(FIBU_F::KplMax);
}

// The writes of "new": note 0, entry 1, header 2, the step's mark named 3, the step noted
// 4, its clearing month recorded 5, tenant 3's account 6; of "change" (the entry before the
// last): note 0, the last two entries 1 and 2, header 3, the marks of the steps named 4 and
// 5, then tenant 3's step noted 6, its clearing month recorded 7 and booked 8, tenant 5's
// noted 9, recorded 10 and booked 11.
INSTANTIATE_TEST_SUITE_P(Entries, JournalPersonEntryKilled,
                         ::testing::Values(LateCase{"NewEntryBeforeItsStep", "new", 2, 530.0, 0.0},
                                           LateCase{"NewEntryWithItsStepsMarkMade", "new", 3, 530.0, 0.0},
                                           LateCase{"NewEntryWithItsStepNoted", "new", 4, 530.0, 0.0},
                                           LateCase{"NewEntryWithItsClearingMonthRecorded", "new", 5, 530.0, 0.0},
                                           LateCase{"NewEntryAfterItsStep", "new", 6, 530.0, 0.0},
                                           LateCase{"ChangedEntryBeforeItsSteps", "change", 3, -120.0, 300.0},
                                           LateCase{"ChangedEntryWithOneMarkMade", "change", 4, -120.0, 300.0},
                                           LateCase{"ChangedEntryBetweenItsSteps", "change", 8, -120.0, 300.0}),
                         [](const ::testing::TestParamInfo<LateCase>& i) { return std::string(i.param.name); });

// A person entry names no receipt, so the address book never names the tenant's record
// in the clearing year file; killed once the tenant's clearing month was written and
// recorded in its note, before the address's values, the copy leaves the note alone to
// name it. The file then cut by that record and those behind it (of tenants never
// booked) is damaged for every movement, also one of a tenant whose record it still holds: that movement is refused and told
// with the file's path, and the file keeps its bytes. Put back, the next open books the
// entry's step, and the tenants' accounts agree with the journal.
TEST(JournalPersonEntryKilled, AClearingFileCutByTheRecordOnlyItsNoteNamesIsDamagedForEveryTenant)
{
    JournalBooks b;   // booking month March
    addTenantEntries(b);
    const QString vrr = b.year(1, Year, "MTRVRR26.qvd");
    ASSERT_GT(QFile(vrr).size(), Tenant * 112);

    auto copy = rt::test::spawnHelper("journal-person-and-stop", b.dir, QStringList{"new", "5"});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    const QByteArray whole = rt::test::readAll(vrr);
    const QByteArray cut = whole.left(Tenant * 112);
    rt::test::writeAll(vrr, cut);

    constexpr int Other = 2;   // a tenant whose record the cut file still holds
    QStringList told;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            told << r.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        ADR_F::AdrHead.Grp = "MTR";
        EXPECT_EQ(ADR_U::AdrSaldoPut(Other, rt::PackedDate(Year, 3, 20), QString(), 10.0, 0), QV_STD::Read::Damaged);
        ADR_F::AdrReset();
    }
    EXPECT_FALSE(told.filter("beschädigt").filter(vrr).isEmpty()) << qPrintable(told.join("|"));
    EXPECT_EQ(rt::test::readAll(vrr), cut) << "a damaged file keeps its bytes";

    rt::test::writeAll(vrr, whole);
    reopenRepaired(b);
    EXPECT_NEAR(bookscheck::personRecount('M', Tenant, 3), 530.0, 1e-6);
    bookscheck::expectPersonAgrees('M', Tenant, 3);
    bookscheck::expectPersonAgrees('M', Other, 3);
    expectBooksAgree(FIBU_F::KplMax);
}
