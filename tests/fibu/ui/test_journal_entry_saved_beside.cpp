// The journal window goes on to the next new entry right after it wrote the one the user
// finished ("Ok"). Another copy that posts without the Fibu lock (a cancellation, a
// debit run) or the repair of one that ended inside its move may change the month just
// then, between the window's write and the mark the next entry takes. The next entry is
// not begun then; what the user is told must say that the entry typed is in the journal:
// told to type it again, the user would book it twice.
#include "BooksCheck.h"
#include "JournalListSupport.h"
#include "JournalMoveSupport.h"
#include "JournalTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>

#include <memory>

using namespace fibutest;

namespace {

struct SavedCase {
    const char* name;
    // What another copy does once the typed entry is in the journal, just before the
    // window takes the mark for the next entry: "remove" takes entry 3 out; "killed"
    // ends inside that removal (after its note and first place), leaving it to the next
    // mark's repair; "hold" holds the year's posting mark until the user gives up
    // waiting; "post" appends two entries.
    const char* other;
    std::vector<const char*> boxes;   // what the window says then, in order
};

class JournalEntrySavedBeside : public ::testing::TestWithParam<SavedCase> {};

const char* const Typed = "Tankstelle";

int typedCount(const QList<QByteArray>& entries)
{
    int n = 0;
    for (const QByteArray& b : entries) n += rt::decodeRecord<FIBU_F::JrnRecord>(b).Text.trimmed() == Typed ? 1 : 0;
    return n;
}

// The window opened on March, a new entry begun and typed, not yet finished.
FBJOURNL* typedIntoNewEntry(JournalBooks& b)
{
    FBJOURNL* w = b.open();
    if (w->State() != JState::List) return w;
    w->CmdExec(2, 1);
    fill(w, "02.03.26", Typed, "119,00", "4530", "1200");
    return w;
}

// The window closed, its month saved: the balances are those of every entry.
void closedBooksAgree(FBJOURNL* w)
{
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectBooksAgree(FIBU_F::KplMax);
}

} // namespace

TEST_P(JournalEntrySavedBeside, TheEntryWrittenIsToldSavedAndStandsOnce)
{
    const SavedCase c = GetParam();
    const QString other = QString::fromLatin1(c.other);
    JournalBooks b;
    const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
    FBJOURNL* w = typedIntoNewEntry(b);
    ASSERT_EQ(w->State(), JState::Entry);

    // The other copy acts when the window lets its month go to take the mark for the next
    // entry, once the typed entry is in the file: the window holds no mark then.
    std::unique_ptr<rt::test::Helper> copy;
    QList<QByteArray> theirs;
    FIBU_F::OnMonthClosing = [&] {
        if (copy || typedCount(monthEntries(journal)) == 0) return;
        if (other == "remove" || other == "killed") {
            const QList<QByteArray> before = monthEntries(journal);
            copy = rt::test::spawnHelper("entry-remove-and-stop", b.dir,
                                         QStringList{"3", "3", other == "remove" ? "99" : "2"});
            ASSERT_TRUE(copy->ready());
            theirs = monthEntries(journal);
            if (other == "killed") {
                copy->kill();
                theirs = before;
                theirs.removeAt(2);   // as the repair finishes the removal
            }
        } else if (other == "hold") {
            copy = rt::test::spawnHelper("post-mark-hold", b.dir, QStringList{"1", "126", "3"});
            ASSERT_TRUE(copy->ready());
            theirs = monthEntries(journal);
        } else {
            copy = rt::test::spawnHelper("post-many", b.dir, QStringList{"1", "126", "3", "2", "1", "500"});
            ASSERT_TRUE(copy->ready());
            ASSERT_EQ(copy->send("go"), "started");
            ASSERT_EQ(copy->send("posted"), "2");
            theirs = monthEntries(journal);
        }
    };
    {
        rt::test::NoLockPatience quick;
        rt::test::MsgScript boxes;
        for (const char* box : c.boxes)
            boxes.add({QString::fromUtf8(box), QString::fromUtf8(box) == "FPOST26.001" ? rt::Answer::Cancel : rt::Answer::Ok});
        w->cmdKeys[1]->click();   // "Ok": the entry is written, the next new one is begun
        FIBU_F::OnMonthClosing = nullptr;
        ASSERT_TRUE(copy) << "the other copy acted after the entry was written";
        for (const rt::DialogRequest& r : boxes.seen()) {
            EXPECT_FALSE(r.text.contains("wiederholen")) << "the entry was written: " << qPrintable(r.text);
            EXPECT_FALSE(r.text.contains("nicht gespeichert")) << "the entry was written: " << qPrintable(r.text);
        }
    }
    copy.reset();

    const QList<QByteArray> after = monthEntries(journal);
    EXPECT_EQ(typedCount(after), 1) << "the entry typed stands in the journal once";
    if (other == "post") {
        // Entries appended leave the window's places as they were: the next entry opens
        // behind them, and the user leaves it empty.
        ASSERT_EQ(w->State(), JState::Entry);
        w->cmdKeys[0]->click();
    }
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_TRUE(monthEntries(journal) == theirs) << "the other copy's entries and the typed one, nothing else";
    expectListIsFile(w, 3);

    closedBooksAgree(w);
}

INSTANTIATE_TEST_SUITE_P(
    NextEntry, JournalEntrySavedBeside,
    ::testing::Values(
        SavedCase{"AnEntryTakenOut", "remove", {"inzwischen an einem anderen Arbeitsplatz gebucht.\r\nIhre Buchung wurde gespeichert"}},
        SavedCase{"ARemovalCutAndRepaired", "killed",
                  {"MÄRZ 2026 wurden aus den Journalen neu aufgebaut",
                   "inzwischen an einem anderen Arbeitsplatz gebucht.\r\nIhre Buchung wurde gespeichert"}},
        SavedCase{"TheMarkHeldUntilTheUserGivesUp", "hold",
                  {"FPOST26.001", "kann gerade nicht gebucht werden.\r\nIhre Buchung wurde gespeichert"}},
        SavedCase{"EntriesAppended", "post", {}}),
    [](const ::testing::TestParamInfo<SavedCase>& i) { return std::string(i.param.name); });

namespace {

struct LeftCase {
    const char* name;
    // What another copy did to the month while the next new entry stood open and empty:
    // "remove" took entry 3 out; "killed" ended inside that removal, which the window's
    // next mark repairs (leaving the place the window holds, which it takes out itself).
    const char* other;
    std::vector<const char*> boxes;
};

class JournalEntryLeftBeside : public ::testing::TestWithParam<LeftCase> {};

} // namespace

// The user finished an entry, the next new one opened, and the user leaves it empty
// ("Abbruch") after another copy changed the month. The month is shown again and the
// empty place is gone: there is nothing to type again, and the window does not ask for it.
TEST_P(JournalEntryLeftBeside, TheMonthShownAgainAsksNothingToBeTypedAgain)
{
    const LeftCase c = GetParam();
    const QString other = QString::fromLatin1(c.other);
    JournalBooks b;
    const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
    FBJOURNL* w = typedIntoNewEntry(b);
    ASSERT_EQ(w->State(), JState::Entry);
    w->cmdKeys[1]->click();   // "Ok": written, the next new entry opens at the end
    ASSERT_EQ(w->State(), JState::Entry);
    const QList<QByteArray> before = monthEntries(journal);
    ASSERT_EQ(typedCount(before), 1);

    // The other copy acts when the window lets its month go to take the mark for the
    // cancel, the empty place still in the file.
    std::unique_ptr<rt::test::Helper> copy;
    FIBU_F::OnMonthClosing = [&] {
        if (copy) return;
        copy = rt::test::spawnHelper("entry-remove-and-stop", b.dir, QStringList{"3", "3", other == "remove" ? "99" : "2"});
        ASSERT_TRUE(copy->ready());
        if (other == "killed") copy->kill();
    };
    {
        rt::test::MsgScript boxes;
        for (const char* box : c.boxes) boxes.add({QString::fromUtf8(box)});
        w->cmdKeys[0]->click();   // "Abbruch"
        FIBU_F::OnMonthClosing = nullptr;
        ASSERT_TRUE(copy) << "the other copy acted while the empty entry stood open";
        for (const rt::DialogRequest& r : boxes.seen())
            EXPECT_FALSE(r.text.contains("wiederholen")) << "nothing is to be typed again: " << qPrintable(r.text);
    }
    copy.reset();

    // Entry 3 out, the empty place gone, the typed entry once.
    QList<QByteArray> expected = before;
    expected.removeAt(2);
    expected.removeLast();
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_TRUE(monthEntries(journal) == expected);
    expectListIsFile(w, 3);

    closedBooksAgree(w);
}

INSTANTIATE_TEST_SUITE_P(
    EmptyEntryLeft, JournalEntryLeftBeside,
    ::testing::Values(
        LeftCase{"AnEntryTakenOut", "remove", {"inzwischen an einem anderen Arbeitsplatz gebucht.\r\nDas Journal wird so gezeigt"}},
        LeftCase{"ARemovalCutAndRepaired", "killed",
                 {"MÄRZ 2026 wurden aus den Journalen neu aufgebaut", "inzwischen an einem anderen Arbeitsplatz gebucht.\r\nDas Journal wird so gezeigt"}}),
    [](const ::testing::TestParamInfo<LeftCase>& i) { return std::string(i.param.name); });
