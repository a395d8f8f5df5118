// The empty place of a new or inserted entry that the journal window writes before its
// user fills it. A copy killed while its user types leaves it: the next copy that posts
// into the year takes it out, whether or not it opens a journal window. Another copy
// that deletes in the month while the user types shows the month again: what the user
// typed is offered again, not thrown away.
#include "BooksCheck.h"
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
