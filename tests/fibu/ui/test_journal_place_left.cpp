// The empty place of a new or inserted entry that the journal window writes before its
// user fills it. A copy killed while its user types leaves it: the next copy that posts
// into the year takes it out, whether or not it opens a journal window. Another copy
// that deletes in the month while the user types shows the month again: what the user
// typed is offered again, not thrown away.
#include "BooksCheck.h"
#include "CopyCuts.h"
#include "JournalEntrySupport.h"
#include "JournalListSupport.h"
#include "JournalMoveSupport.h"
#include "JournalTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>

#include <memory>

using namespace fibutest;

namespace {

bool blank(const FIBU_F::JrnRecord& e) { return e.Per == 0 && e.An == 0 && e.Betrag == 0 && e.Text.str().trimmed().isEmpty(); }

int blanks(int per)
{
    int n = 0;
    for (int i = 1; i <= entryCount(per); ++i) n += blank(entryAt(per, i)) ? 1 : 0;
    return n;
}

void closeWindow(FBJOURNL* w)
{
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The window copy is killed while its user types a new entry; no journal window opens
// afterwards. The next posting of another copy into the year repairs the month first:
// the empty entry goes, and the user is told.
TEST(JournalPlaceLeft, APostingAfterAKilledWindowTakesItsEmptyEntryOut)
{
    JournalBooks b;   // booking month March
    const int march = b.marchCount;
    auto copy = rt::test::spawnHelper("journal-edit-and-stop", b.dir, QStringList{});
    ASSERT_TRUE(copy->ready());
    EXPECT_EQ(copy->send("count"), QString::number(march + 2));
    copy->kill();
    ASSERT_EQ(blanks(3), 1) << "the killed copy's place is in the month";
    ASSERT_TRUE(blank(entryAt(3, march + 2)));

    FIBU_F::Jrn = FIBU_F::JrnRecord();
    FIBU_F::Jrn.Datum = rt::PackedDate(Year, 3, 20);
    FIBU_F::Jrn.Text = QStringLiteral("Miete März");
    FIBU_F::Jrn.Betrag = 700;
    FIBU_F::Jrn.Per = qint16(b.k1200);
    FIBU_F::Jrn.An = qint16(b.k8400);
    {
        rt::test::MsgScript boxes{{"MÄRZ 2026 wurden aus den Journalen neu aufgebaut"}};
        EXPECT_EQ(FIBU_U::JrnPostRec(1), 1);
        ASSERT_TRUE(boxes.done());
        EXPECT_TRUE(boxes.seen()[0].text.contains("Leere Buchungen wurden entfernt: MÄRZ Nr. " + QString::number(march + 2)))
            << qPrintable(boxes.seen()[0].text);
    }
    EXPECT_EQ(blanks(3), 0);
    ASSERT_EQ(entryCount(3), march + 2);
    EXPECT_EQ(entryAt(3, march + 1).Text.str().trimmed(), "Porto");
    EXPECT_EQ(entryAt(3, march + 2).Text.str().trimmed(), "Miete März");
    // Repaired once: the next posting finds nothing left.
    FIBU_F::Jrn.Text = QStringLiteral("Miete April");
    EXPECT_EQ(FIBU_U::JrnPostRec(1), 1);   // the test main fails any box
    EXPECT_EQ(entryCount(3), march + 3);
    expectBooksAgree(FIBU_F::KplMax);
}

// A living window's place is not taken for one left behind: another copy posting into the
// month while the user types leaves it, and the entry typed is written into it.
TEST(JournalPlaceLeft, ALivingWindowsPlaceStaysBesideAnotherCopysPosting)
{
    JournalBooks b;
    const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->State(), JState::List);
    const int count = FIBU_F::JrnHead.Anz;
    w->CmdExec(2, 1);
    ASSERT_EQ(w->State(), JState::Entry);
    {
        auto copy = rt::test::spawnHelper("post-many", b.dir, QStringList{"1", "126", "3", "1", "1", "500"});
        ASSERT_TRUE(copy->ready());
        ASSERT_EQ(copy->send("go"), "started");
        ASSERT_EQ(copy->send("posted"), "1");
    }
    ASSERT_EQ(entryCount(3), count + 2);
    EXPECT_TRUE(blank(entryAt(3, count + 1))) << "the window's place stands";
    fill(w, "02.03.26", "Tankstelle", "119,00", "4530", "1200");
    w->cmdKeys[1]->click();
    ASSERT_EQ(w->State(), JState::Entry) << "the next new entry";
    w->cmdKeys[0]->click();
    EXPECT_EQ(entryAt(3, count + 1).Text.str().trimmed(), "Tankstelle");
    EXPECT_EQ(blanks(3), 0);
    closeWindow(w);
    expectBooksAgree(FIBU_F::KplMax);
}

// The user types an inserted entry; meanwhile another copy takes an entry of the month
// out. The month is shown again, and the entry typed is offered again behind the entry it
// followed, filled as typed: "Ok" writes it there, once.
TEST(JournalPlaceLeft, TypedTextIsOfferedAgainWhenAnotherCopyDeletesInTheMonth)
{
    JournalBooks b;
    const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->State(), JState::List);
    const QList<QByteArray> before = monthEntries(journal);
    ASSERT_GE(before.size(), 5);
    w->vscListe->setValue(4);
    ASSERT_EQ(FIBU_F::JrnHead.Akt, 4);
    w->CmdExec(2, 3);   // inserted before entry 4
    ASSERT_EQ(w->State(), JState::Entry);
    fill(w, "02.03.26", "Tankstelle", "119,00", "4530", "1200");
    {
        auto copy = rt::test::spawnHelper("entry-remove-and-stop", b.dir, QStringList{"3", "1", "99"});
        ASSERT_TRUE(copy->ready());
    }
    {
        rt::test::MsgScript boxes{{"inzwischen an einem anderen Arbeitsplatz gebucht"}};
        w->cmdKeys[1]->click();   // "Ok"
        EXPECT_TRUE(boxes.done());
    }
    ASSERT_EQ(w->State(), JState::Entry) << "the entry typed is offered again";
    EXPECT_EQ(w->txtData[2]->text(), "Tankstelle");
    EXPECT_TRUE(w->txtData[3]->text().startsWith("119,00")) << qPrintable(w->txtData[3]->text());
    EXPECT_EQ(FIBU_F::JrnHead.Akt, 3) << "behind the entry it followed, one place up";
    w->cmdKeys[1]->click();   // "Ok": written
    EXPECT_EQ(w->State(), JState::List);

    const QList<QByteArray> after = monthEntries(journal);
    ASSERT_EQ(after.size(), before.size());
    // Entry 1 is gone, the typed one stands where the user put it: after the entry that
    // was 3rd, before the one that was 4th.
    EXPECT_EQ(after.mid(0, 2), before.mid(1, 2));
    const FIBU_F::JrnRecord typed = rt::decodeRecord<FIBU_F::JrnRecord>(after[2]);
    EXPECT_EQ(typed.Text.str().trimmed(), "Tankstelle");
    EXPECT_DOUBLE_EQ(typed.Betrag, 119.0);
    EXPECT_EQ(after.mid(3), before.mid(3));
    EXPECT_EQ(blanks(3), 0);
    expectListIsFile(w, 3);
    closeWindow(w);
    expectBooksAgree(FIBU_F::KplMax);
}

namespace {

// Another copy's posting into the window's month, ended after its entry is in the
// journal and before its balances are: its mark names the month.
void postingCutInMarch(const JournalBooks& b)
{
    ASSERT_TRUE(rt::test::endedAtWrite(b.dir, "file-write-kill",
                                       {FIBU_F::SldFileName(1, Year), "1", "post-one", "1", QString::number(Year), "3", "500"}));
}

// The next booking of a copy of its own, into April: it takes the year's mark first and
// repairs what it finds. What it said: its result and the boxes it showed.
QString postingInApril(const JournalBooks& b)
{
    auto copy = rt::test::spawnHelper("post-one", b.dir, QStringList{"1", QString::number(Year), "4", "700"});
    if (!copy->ready()) return QString();
    return copy->send("result");
}

const QString MarchRepaired = QStringLiteral("MÄRZ 2026 wurden aus den Journalen neu aufgebaut");

struct HeldCase {
    const char* name;
    bool another;   // another copy repairs before the window saves; else the window, as it saves
};

class JournalPlaceHeld : public ::testing::TestWithParam<HeldCase> {};

} // namespace

// The user types a new entry; another copy's posting into the month is killed, and the
// month is repaired while the user still types. The window's place is not taken for one
// left behind: the entry typed is written into it once, nothing else moves or goes.
TEST_P(JournalPlaceHeld, ARepairOfTheMonthLeavesTheWindowsPlace)
{
    JournalBooks b;
    const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->State(), JState::List);
    const QList<QByteArray> before = monthEntries(journal);
    const int count = int(before.size());
    w->CmdExec(2, 1);
    ASSERT_EQ(w->State(), JState::Entry);
    postingCutInMarch(b);
    ASSERT_EQ(entryCount(3), count + 2);
    ASSERT_TRUE(blank(entryAt(3, count + 1)));

    rt::test::MsgScript boxes;
    if (GetParam().another) {
        const QString said = postingInApril(b);
        EXPECT_TRUE(said.startsWith("1|") && said.contains(MarchRepaired)) << qPrintable(said);
        EXPECT_FALSE(said.contains("Leere Buchungen")) << qPrintable(said);
        EXPECT_TRUE(blank(entryAt(3, count + 1))) << "the window's place stands";
        ASSERT_EQ(entryCount(3), count + 2);
    } else {
        boxes.add({MarchRepaired});
    }
    // What the user typed meanwhile (the checks above read the journal through the
    // shared buffers, so it is typed now).
    fill(w, "02.03.26", "Tankstelle", "119,00", "4530", "1200");
    w->cmdKeys[1]->click();   // "Ok": written, and the next new entry opens
    EXPECT_TRUE(boxes.done());
    for (const rt::DialogRequest& r : boxes.seen()) {
        EXPECT_FALSE(r.text.contains("Leere Buchungen")) << qPrintable(r.text);
    }
    ASSERT_EQ(w->State(), JState::Entry) << "the next new entry";
    w->cmdKeys[0]->click();
    EXPECT_EQ(w->State(), JState::List);

    const QList<QByteArray> after = monthEntries(journal);
    ASSERT_EQ(after.size(), count + 2);
    EXPECT_TRUE(after.mid(0, count) == before) << "no entry before the window's place moved or changed";
    const FIBU_F::JrnRecord typed = rt::decodeRecord<FIBU_F::JrnRecord>(after[count]);
    EXPECT_EQ(typed.Text.str().trimmed(), "Tankstelle");
    EXPECT_DOUBLE_EQ(typed.Betrag, 119.0);
    EXPECT_EQ(entryAt(3, count + 2).Text.str().trimmed(), "Kopie 500");
    EXPECT_EQ(blanks(3), 0);
    expectListIsFile(w, 3);
    closeWindow(w);
    expectBooksAgree(FIBU_F::KplMax);
}

INSTANTIATE_TEST_SUITE_P(Beside, JournalPlaceHeld,
                         ::testing::Values(HeldCase{"AnotherCopyRepairs", true}, HeldCase{"TheWindowRepairsAsItSaves", false}),
                         [](const ::testing::TestParamInfo<HeldCase>& i) { return std::string(i.param.name); });

namespace {

struct HolderCase {
    const char* name;
    bool posts;   // the holder posts into the month (it is shown again), or holds the mark alone
};

class JournalPlaceNotTakenOut : public ::testing::TestWithParam<HolderCase> {};

} // namespace

// The user leaves a new entry empty while another copy holds the year's mark, and gives
// up waiting for it: the window cannot take its place out. It says so, and the place
// stays noted: the next booking of any copy takes it out and says so, not the window's
// user's colleague at the next open alone.
TEST_P(JournalPlaceNotTakenOut, TheNextBookingTakesItOut)
{
    JournalBooks b;
    const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->State(), JState::List);
    const QList<QByteArray> before = monthEntries(journal);
    w->CmdExec(2, 1);
    ASSERT_EQ(w->State(), JState::Entry);
    {
        const QStringList year{"1", QString::number(Year)};
        auto holder = GetParam().posts ? rt::test::spawnHelper("file-write-stop", b.dir,
                                                               QStringList{FIBU_F::SldFileName(1, Year), "1", "post-one"}
                                                                   << year << QStringList{"3", "500"})
                                       : rt::test::spawnHelper("post-mark-hold", b.dir, QStringList(year) << "3");
        ASSERT_TRUE(holder->ready());
        {
            rt::test::NoLockPatience quick;
            rt::test::MsgScript boxes{{"FPOST26.001", rt::Answer::Cancel},
                                      {GetParam().posts ? "inzwischen an einem anderen Arbeitsplatz gebucht"
                                                        : "kann gerade nicht gebucht werden"},
                                      {"Sie bleibt vermerkt und wird bei der nächsten Buchung entfernt."}};
            w->cmdKeys[0]->click();   // the user leaves the new entry empty
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(w->State(), JState::List);
        if (GetParam().posts) {
            EXPECT_EQ(holder->send("go"), "READY") << "its posting went on to its end";
        }
    }
    ASSERT_EQ(blanks(3), 1) << "the window's place is still in the month";

    const QString said = postingInApril(b);
    EXPECT_TRUE(said.contains("Leere Buchungen wurden entfernt: MÄRZ Nr. " + QString::number(before.size() + 1)))
        << qPrintable(said);
    EXPECT_EQ(blanks(3), 0);
    const QList<QByteArray> after = monthEntries(journal);
    EXPECT_EQ(after.size(), before.size() + (GetParam().posts ? 1 : 0));
    EXPECT_TRUE(after.mid(0, before.size()) == before);
    closeWindow(w);
    expectBooksAgree(FIBU_F::KplMax);
}

INSTANTIATE_TEST_SUITE_P(Beside, JournalPlaceNotTakenOut,
                         ::testing::Values(HolderCase{"AnotherCopyHoldsTheMark", false},
                                           HolderCase{"AnotherCopyPostsIntoTheMonth", true}),
                         [](const ::testing::TestParamInfo<HolderCase>& i) { return std::string(i.param.name); });

// The user changes an entry's amount; meanwhile another copy takes an entry before it out.
// The month is shown again, and the change typed is offered again on the same entry, now
// one place up: "Ok" writes it there, once, and adds no entry.
TEST(JournalPlaceLeft, ATypedChangeIsOfferedAgainOnTheSameEntry)
{
    JournalBooks b;
    const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->State(), JState::List);
    const QList<QByteArray> before = monthEntries(journal);
    ASSERT_GE(before.size(), 5);
    w->vscListe->setValue(4);
    w->CmdExec(2, 0);   // "Ändern" of entry 4
    ASSERT_EQ(w->State(), JState::Entry);
    w->txtData[3]->setText("999,00");
    FIBU_F::JrnHead.Chg = 1;
    {
        auto copy = rt::test::spawnHelper("entry-remove-and-stop", b.dir, QStringList{"3", "1", "99"});
        ASSERT_TRUE(copy->ready());
    }
    {
        rt::test::MsgScript boxes{{"Ihre Eingabe wird Ihnen wieder angeboten."}};
        w->cmdKeys[1]->click();   // "Ok"
        EXPECT_TRUE(boxes.done());
    }
    ASSERT_EQ(w->State(), JState::Entry) << "the change typed is offered again";
    EXPECT_EQ(FIBU_F::JrnHead.Akt, 3) << "on the entry changed, one place up";
    EXPECT_TRUE(w->txtData[3]->text().startsWith("999,00")) << qPrintable(w->txtData[3]->text());
    w->cmdKeys[1]->click();   // "Ok": written
    EXPECT_EQ(w->State(), JState::List);

    const QList<QByteArray> after = monthEntries(journal);
    ASSERT_EQ(after.size(), before.size() - 1);
    FIBU_F::JrnRecord was = rt::decodeRecord<FIBU_F::JrnRecord>(before[3]);
    const FIBU_F::JrnRecord changed = rt::decodeRecord<FIBU_F::JrnRecord>(after[2]);
    EXPECT_DOUBLE_EQ(changed.Betrag, 999.0);
    was.Betrag = 999.0;
    EXPECT_EQ(rt::encodeRecord(changed), rt::encodeRecord(was)) << "the amount changed, nothing else";
    EXPECT_TRUE(after.mid(0, 2) == before.mid(1, 2));
    EXPECT_TRUE(after.mid(3) == before.mid(4));
    expectListIsFile(w, 3);
    closeWindow(w);
    expectBooksAgree(FIBU_F::KplMax);
}

// The user types a new entry; another copy takes an entry out, and when the window opens
// the entry typed again a third copy is inside a posting, and the user gives up waiting.
// What was typed is not lost: the next new entry starts filled with it, and is written
// once, with "Ok" alone.
TEST(JournalPlaceLeft, ATypedEntryNoEntryOpenedForIsOfferedInTheNextNewEntry)
{
    JournalBooks b;
    const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->State(), JState::List);
    const QList<QByteArray> before = monthEntries(journal);
    w->CmdExec(2, 1);
    ASSERT_EQ(w->State(), JState::Entry);
    fill(w, "02.03.26", "Tankstelle", "119,00", "4530", "1200");
    {
        auto copy = rt::test::spawnHelper("entry-remove-and-stop", b.dir, QStringList{"3", "1", "99"});
        ASSERT_TRUE(copy->ready());
    }
    // The holder comes when the window, back at the list, lets its month go to open the
    // entry offered again.
    std::unique_ptr<rt::test::Helper> holder;
    FIBU_F::OnMonthClosing = [&] {
        if (holder || w->State() != JState::List) return;
        holder = rt::test::spawnHelper("post-mark-hold", b.dir, QStringList{"1", QString::number(Year), "3"});
        ASSERT_TRUE(holder->ready());
    };
    {
        rt::test::NoLockPatience quick;
        rt::test::MsgScript boxes{{"Ihre Eingabe wird Ihnen wieder angeboten."},
                                  {"FPOST26.001", rt::Answer::Cancel},
                                  {"Ihre Eingabe wird Ihnen mit der nächsten neuen Buchung wieder angeboten."}};
        w->cmdKeys[1]->click();   // "Ok"
        FIBU_F::OnMonthClosing = nullptr;
        EXPECT_TRUE(boxes.done());
    }
    ASSERT_TRUE(holder);
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_TRUE(monthEntries(journal) == before.mid(1)) << "nothing of it written";
    holder.reset();   // the other copy's posting is through

    w->CmdExec(2, 1);   // "Neu"
    ASSERT_EQ(w->State(), JState::Entry);
    // An entry not filled is not finished here: its "Ok" would ask for the accounts.
    ASSERT_EQ(w->txtData[2]->text(), "Tankstelle");
    ASSERT_TRUE(w->txtData[3]->text().startsWith("119,00")) << qPrintable(w->txtData[3]->text());
    w->cmdKeys[1]->click();   // "Ok": written, and the next new entry opens
    ASSERT_EQ(w->State(), JState::Entry);
    EXPECT_TRUE(w->txtData[2]->text().trimmed().isEmpty()) << "offered once";
    w->cmdKeys[0]->click();
    EXPECT_EQ(w->State(), JState::List);

    const QList<QByteArray> after = monthEntries(journal);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(after.mid(0, before.size() - 1) == before.mid(1));
    const FIBU_F::JrnRecord typed = rt::decodeRecord<FIBU_F::JrnRecord>(after.last());
    EXPECT_EQ(typed.Text.str().trimmed(), "Tankstelle");
    EXPECT_DOUBLE_EQ(typed.Betrag, 119.0);
    EXPECT_EQ(blanks(3), 0);
    expectListIsFile(w, 3);
    closeWindow(w);
    expectBooksAgree(FIBU_F::KplMax);
}
