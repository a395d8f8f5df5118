// A copy killed while its user types in its journal window: each write of the window was
// whole (its entries, balances and booking counts written under the year's mark, which
// went again), but the place of the entry begun is in the month journal, empty. The next
// window that opens the year takes it out and counts the month again.
#include "JournalTestSupport.h"
#include "JournalEntrySupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace fibutest;

TEST(JournalCrash, AKilledWindowsMonthIsRepairedWhenTheNextCopyOpensAnother)
{
    JournalBooks b;   // booking month March
    const int march = b.marchCount;
    const QString mark = b.year(1, Year, FIBU_F::PostMarkName(1, Year));
    FIBU_F::KplFile("load", 1, Year);
    const int k4530 = keyOf("4530"), k4910 = keyOf("4910");
    FIBU_F::KplFile("clear", 0, 0);
    const double fuel = balance(3, k4530);
    const FIBU_F::JrnRecord second = entryAt(3, 2);

    auto copy = rt::test::spawnHelper("journal-edit-and-stop", b.dir, QStringList{});
    ASSERT_TRUE(copy->ready());
    EXPECT_FALSE(QFile::exists(mark)) << "no mark is held while the user types";
    // Two entries typed, the first deleted, one begun and left empty.
    EXPECT_EQ(copy->send("count"), QString::number(march + 2));
    copy->kill();

    ASSERT_EQ(entryCount(3), march + 2);
    const FIBU_F::JrnRecord begun = entryAt(3, march + 2);
    EXPECT_EQ(begun.Per, 0);
    EXPECT_EQ(begun.An, 0);
    EXPECT_EQ(begun.Text.str().trimmed(), "");
    EXPECT_DOUBLE_EQ(balance(3, k4530), fuel + 119.0) << "each write saved its balances";

    // The next start opens April.
    MDT_F::MdtFile("get", 1);
    MDT_F::Mdt.BuchMonat = 4;
    MDT_F::MdtFile("put", 1);
    {
        rt::test::MsgScript boxes{{"MÄRZ 2026 wurden aus den Journalen neu aufgebaut"}};
        FBJOURNL* w = b.open();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_TRUE(boxes.seen()[0].text.contains("Leere Buchungen wurden entfernt: MÄRZ Nr. "
                                                  + QString::number(march + 2)))
            << qPrintable(boxes.seen()[0].text);
        EXPECT_EQ(w->State(), JState::List);
        EXPECT_EQ(FIBU_U::FbMonat, 4);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(QFile::exists(mark));
    ASSERT_EQ(entryCount(3), march + 1) << "the empty entry is gone";
    EXPECT_EQ(entryAt(3, 1).Text.str(), second.Text.str()) << "the deleted entry stays deleted";
    EXPECT_EQ(entryAt(3, march).Text.str().trimmed(), "Tankstelle");
    EXPECT_EQ(entryAt(3, march).Per, k4530);
    EXPECT_EQ(entryAt(3, march + 1).Text.str().trimmed(), "Porto");
    EXPECT_EQ(entryAt(3, march + 1).Per, k4910);
    EXPECT_DOUBLE_EQ(balance(3, k4530), fuel + 119.0);
    expectBooksAgree(FIBU_F::KplMax);
}

// Each write of the window ends its mark with the balances and counts it moved written;
// nothing is left for the month save.
TEST(JournalCrash, EachWriteEndsItsMark)
{
    JournalBooks b;
    const QString mark = b.year(1, Year, FIBU_F::PostMarkName(1, Year));
    FIBU_F::KplFile("load", 1, Year);
    const int k4910 = keyOf("4910");
    FIBU_F::KplFile("clear", 0, 0);
    const double postage = balance(3, k4910);
    FBJOURNL* w = b.open();
    EXPECT_FALSE(QFile::exists(mark)) << "looking changes nothing";
    w->CmdExec(2, 1);
    EXPECT_FALSE(QFile::exists(mark)) << "the user types";
    w->txtData[2]->setText("Porto");
    w->txtData[3]->setText("5,50");
    w->txtData[4]->setText("4910");
    w->txtData[5]->setText("1000");
    FIBU_F::JrnHead.Chg = 1;
    w->cmdKeys[1]->click();
    w->cmdKeys[0]->click();
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_DOUBLE_EQ(balance(3, k4910), postage + 5.5) << "the write saved its balances";
    w->CmdExec(1, 0);   // "Monat": the month is saved
    EXPECT_FALSE(QFile::exists(mark));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectBooksAgree(FIBU_F::KplMax);
}

// An amount beyond the program's bound is refused at the entry with a message; the
// entry stays open for a smaller one.
TEST(JournalCrash, AnAmountBeyondTheBoundIsRefusedAtTheEntry)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    const int count = FIBU_F::JrnHead.Anz;
    w->CmdExec(2, 1);
    w->txtData[2]->setText("Zu viel");
    w->txtData[3]->setText("1.000.000.000,00");
    w->txtData[4]->setText("4910");
    w->txtData[5]->setText("1000");
    FIBU_F::JrnHead.Chg = 1;
    {
        rt::test::MsgScript boxes{{"Betrag zu groß: 1.000.000.000,00 (höchstens 999.999.999,99)"}};
        w->cmdKeys[1]->click();
    }
    EXPECT_EQ(w->State(), JState::Entry);
    EXPECT_EQ(storedEntry(3, count + 1).Betrag, 0.0) << "nothing of it stored";
    w->txtData[3]->setText("999.999.999,99");
    w->cmdKeys[1]->click();
    EXPECT_DOUBLE_EQ(storedEntry(3, count + 1).Betrag, 999999999.99);
    w->cmdKeys[0]->click();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectBooksAgree(FIBU_F::KplMax);
}
