// The journal window beside a copy that posts into its month without the Fibu lock (the
// debit and clearing runs, a cancellation: they take the year's posting mark only). The
// window shows the month; the other copy posts into it or takes an entry out; then the
// window's user enters, changes or deletes. Entries the other copy appended leave every
// place the window knows as it was: the window's write goes through at once. An entry
// taken out moved them: the window's first write finds that under the mark, shows the
// month as the file holds it, says so and writes nothing; the user's next try acts on the
// entry shown. Every entry of both copies is in the journal once, the window's list is
// the file, the balances those of the entries.
#include "BooksCheck.h"
#include "JournalEntrySupport.h"
#include "JournalListSupport.h"
#include "JournalMoveSupport.h"
#include "JournalTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace fibutest;

namespace {

struct BesideCase {
    const char* name;
    int month;            // 3: March with its entries; 4: April, no file yet
    // "post": two entries posted; "remove": entry 3 taken out; "killed": the copy taking
    // entry 3 out ended inside its move, leaving its mark for the next writer to finish
    const char* other;
    const char* action;   // the window's "new", "change" or "delete"
};

class JournalBesidePoster : public ::testing::TestWithParam<BesideCase> {};

FIBU_F::JrnRecord decoded(const QByteArray& bytes) { return rt::decodeRecord<FIBU_F::JrnRecord>(bytes); }

} // namespace

TEST_P(JournalBesidePoster, TheWindowShowsTheMonthAgainAndWritesAtItsPlaceNow)
{
    const BesideCase c = GetParam();
    const QString other = QString::fromLatin1(c.other), action = QString::fromLatin1(c.action);
    JournalBooks b(c.month);
    const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, c.month));
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->State(), JState::List);
    const QList<QByteArray> before = monthEntries(journal);
    // The entry the user means to change or delete, made current in the window.
    const int shownAt = 5;
    QByteArray meant;
    if (action != "new") {
        ASSERT_GT(before.size(), shownAt);
        meant = before[shownAt - 1];
        w->vscListe->setValue(shownAt);
        ASSERT_EQ(FIBU_F::JrnHead.Akt, shownAt);
    }

    // The other copy's posting, done before the window writes.
    if (other == "post") {
        auto poster = rt::test::spawnHelper("post-many", b.dir, QStringList{"1", "126", QString::number(c.month), "2", "1", "500"});
        ASSERT_TRUE(poster->ready());
        ASSERT_EQ(poster->send("go"), "started");
        ASSERT_EQ(poster->send("posted"), "2");
    } else if (other == "remove") {
        auto remover = rt::test::spawnHelper("entry-remove-and-stop", b.dir, QStringList{QString::number(c.month), "3", "99"});
        ASSERT_TRUE(remover->ready());
        ASSERT_EQ(remover->send("count"), QString::number(before.size() - 1));
    } else {
        // Killed after its note and the first place it wrote.
        auto remover = rt::test::spawnHelper("entry-remove-and-stop", b.dir, QStringList{QString::number(c.month), "3", "2"});
        ASSERT_TRUE(remover->ready());
        remover->kill();
    }
    QList<QByteArray> theirs = monthEntries(journal);
    if (other == "killed") {
        theirs = before;
        theirs.removeAt(2);
    }
    ASSERT_NE(theirs, before);

    const int command = action == "new" ? 1 : action == "change" ? 0 : 2;
    if (other != "post") {
        // A move left by a copy that ended is finished first, and says so.
        rt::test::MsgScript boxes;
        if (other == "killed") boxes.add({"MÄRZ 2026 wurden aus den Journalen neu aufgebaut"});
        boxes.add({"inzwischen an einem anderen Arbeitsplatz gebucht"});
        w->CmdExec(2, command);
        EXPECT_EQ(w->State(), JState::List);
        EXPECT_TRUE(monthEntries(journal) == theirs) << "the first try writes nothing";
        expectListIsFile(w, c.month);
    }

    // The user tries again, on the entry meant, wherever it stands now.
    QList<QByteArray> expected = theirs;
    const int at = int(theirs.indexOf(meant)) + 1;
    if (action == "new") {
        w->CmdExec(2, 1);
        ASSERT_EQ(w->State(), JState::Entry);
        fill(w, QStringLiteral("02.%1.26").arg(c.month, 2, 10, QChar('0')), "Tankstelle", "119,00", "4530", "1200");
        w->cmdKeys[1]->click();   // "Ok"; the next new entry opens and is cancelled
        ASSERT_EQ(w->State(), JState::Entry);
        w->cmdKeys[0]->click();
        const QList<QByteArray> after = monthEntries(journal);
        ASSERT_EQ(after.size(), theirs.size() + 1);
        EXPECT_TRUE(after.mid(0, theirs.size()) == theirs) << "the other copy's entries stay";
        EXPECT_EQ(decoded(after.last()).Text.trimmed(), "Tankstelle");
        EXPECT_DOUBLE_EQ(decoded(after.last()).Betrag, 119.0);
        expected = after;
    } else if (action == "change") {
        ASSERT_GT(at, 0);
        w->vscListe->setValue(at);
        w->CmdExec(2, 0);
        ASSERT_EQ(w->State(), JState::Entry);
        w->txtData[3]->setText("999,00");
        FIBU_F::JrnHead.Chg = 1;
        w->cmdKeys[1]->click();
        FIBU_F::JrnRecord changed = decoded(meant);
        changed.Betrag = 999.0;
        expected[at - 1] = rt::encodeRecord(changed);
    } else {
        ASSERT_GT(at, 0);
        w->vscListe->setValue(at);
        rt::test::MsgScript boxes{{"wirklich gelöscht", rt::Answer::Yes}};
        w->CmdExec(2, 2);
        expected.removeAt(at - 1);
    }
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_TRUE(monthEntries(journal) == expected) << "every entry of both copies once";
    expectListIsFile(w, c.month);

    // The month save writes the balances of every entry, the other copy's too.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectBooksAgree(FIBU_F::KplMax);
}

INSTANTIATE_TEST_SUITE_P(Beside, JournalBesidePoster,
                         ::testing::Values(BesideCase{"NewEntryAfterPostingIntoAMonthWithEntries", 3, "post", "new"},
                                           BesideCase{"NewEntryAfterPostingIntoANewMonth", 4, "post", "new"},
                                           BesideCase{"ChangeAfterAnEntryWasTakenOut", 3, "remove", "change"},
                                           BesideCase{"DeleteAfterAnEntryWasTakenOut", 3, "remove", "delete"},
                                           BesideCase{"DeleteAfterPosting", 3, "post", "delete"},
                                           BesideCase{"NewEntryAfterARemovalWasCut", 3, "killed", "new"},
                                           BesideCase{"DeleteAfterARemovalWasCut", 3, "killed", "delete"}),
                         [](const ::testing::TestParamInfo<BesideCase>& i) { return std::string(i.param.name); });

// Another copy is inside a posting into the year (it holds the posting mark) when the
// user starts a new entry, and the user gives up waiting: nothing is written and the
// user is told so; once the other copy is through, the entry goes behind its entries.
TEST(JournalBesideMarkHolder, AMarkNotTakenWritesNothingAndSaysSo)
{
    JournalBooks b;
    const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->State(), JState::List);
    const QList<QByteArray> before = monthEntries(journal);
    {
        auto holder = rt::test::spawnHelper("post-mark-hold", b.dir, QStringList{"1", "126", "3"});
        ASSERT_TRUE(holder->ready());
        rt::test::NoLockPatience quick;
        rt::test::MsgScript boxes{{"FPOST26.001", rt::Answer::Cancel}, {"Die Buchung wurde nicht gespeichert"}};
        w->CmdExec(2, 1);
    }
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_TRUE(monthEntries(journal) == before) << "nothing written without the mark";
    EXPECT_EQ(FIBU_F::JrnHead.Anz, before.size()) << "nothing listed as entered";
    expectListIsFile(w, 3);

    w->CmdExec(2, 1);
    ASSERT_EQ(w->State(), JState::Entry);
    EXPECT_EQ(FIBU_F::JrnHead.Anz, before.size() + 1);
    w->cmdKeys[0]->click();
    EXPECT_TRUE(monthEntries(journal) == before);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectBooksAgree(FIBU_F::KplMax);
}

// Another copy holds the chart when the window writes a changed entry, and the user
// cancels the chart's lock box: the entry and its balances are written, the chart's
// booking counts are not. The window says so, and the next hold of the year counts them
// again from the journals.
TEST(JournalBesideChartHolder, CountsTheChartDidNotTakeAreCountedAtTheNextHold)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->State(), JState::List);
    w->vscListe->setValue(5);
    w->CmdExec(2, 0);
    ASSERT_EQ(w->State(), JState::Entry);
    w->txtData[3]->setText("999,00");
    w->txtData[4]->setText("4530");
    FIBU_F::JrnHead.Chg = 1;
    {
        auto holder = rt::test::spawnHelper("chart-hold", b.dir, QStringList{"1", "126"});
        ASSERT_TRUE(holder->ready());
        rt::test::NoLockPatience quick;
        rt::test::MsgScript boxes{{"FKPL26.001", rt::Answer::Cancel},
                                  {"Buchungszähler des Kontenplans konnten nicht gespeichert werden"}};
        w->cmdKeys[1]->click();
    }
    ASSERT_EQ(w->State(), JState::List);
    {
        // The window's own closing read of the chart is the next hold.
        rt::test::MsgScript boxes{{"MÄRZ 2026 wurden aus den Journalen neu aufgebaut"}};
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(FIBU_F::FibuLock(1, 1, Year), 1);
    FIBU_F::FibuLock(0, 1, Year);
    expectBooksAgree(FIBU_F::KplMax);
}

// The user has a new entry open (its empty place written to the month) when another copy
// takes an earlier entry out without the Fibu lock; then the user gives "Ok" or cancels.
// The window shows the month again and writes nothing typed (after "Ok" it offers the
// typed entry again, and the user cancels it); its empty place goes too, wherever the
// move put it, so that no empty entry stays in the month and the next open has no
// interrupted booking to report.
struct OwnPlaceCase {
    const char* name;
    bool ok;   // "Ok" on the typed entry, or "Abbruch"
};

class JournalNewEntryBesideRemoval : public ::testing::TestWithParam<OwnPlaceCase> {};

TEST_P(JournalNewEntryBesideRemoval, TheNewEntrysEmptyPlaceGoesWhenTheMonthIsShownAgain)
{
    JournalBooks b;
    const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->State(), JState::List);
    const QList<QByteArray> before = monthEntries(journal);
    ASSERT_GT(before.size(), 3);

    w->CmdExec(2, 1);
    ASSERT_EQ(w->State(), JState::Entry);
    ASSERT_EQ(monthEntries(journal).size(), before.size() + 1) << "the new entry's place is written";
    fill(w, "02.03.26", "Tankstelle", "119,00", "4530", "1200");

    {
        auto remover = rt::test::spawnHelper("entry-remove-and-stop", b.dir, QStringList{"3", "3", "99"});
        ASSERT_TRUE(remover->ready());
        ASSERT_EQ(remover->send("count"), QString::number(before.size()));
    }
    QList<QByteArray> theirs = before;
    theirs.removeAt(2);

    {
        rt::test::MsgScript boxes{{"inzwischen an einem anderen Arbeitsplatz gebucht"}};
        w->cmdKeys[GetParam().ok ? 1 : 0]->click();
    }
    if (GetParam().ok) {
        // What was typed is offered again in a new place, and left there.
        ASSERT_EQ(w->State(), JState::Entry);
        EXPECT_EQ(w->txtData[2]->text(), "Tankstelle");
        w->cmdKeys[0]->click();
    }
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_TRUE(monthEntries(journal) == theirs) << "the other copy's entries, and no empty place";
    expectListIsFile(w, 3);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectBooksAgree(FIBU_F::KplMax);

    // The next open finds nothing to take out and says nothing.
    {
        rt::test::MsgScript none;
        FBJOURNL* again = b.open();
        EXPECT_EQ(again->State(), JState::List);
        again->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(monthEntries(journal) == theirs);
}

INSTANTIATE_TEST_SUITE_P(Beside, JournalNewEntryBesideRemoval,
                         ::testing::Values(OwnPlaceCase{"Ok", true}, OwnPlaceCase{"Cancel", false}),
                         [](const ::testing::TestParamInfo<OwnPlaceCase>& i) { return std::string(i.param.name); });
