// The journal window: opening a month under the Fibu lock, the list page with display
// numbers and sums, paging by keys and clicks, saving the balances, closing with the
// reorganisation, the hand-overs and their lock protocol, and the message table.
#include "JournalTestSupport.h"
#include "QV_STD_widgets.h"

#include "ADR_F.h"
#include "RBX_F.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace fibutest;
using FIBU_F::JrnHead;

namespace {

// The display numbers of the grid page, "" for an empty row.
QStringList pageNumbers(FBJOURNL* w)
{
    QStringList l;
    for (int r = 1; r < w->Rows(); ++r) l << w->flxgLst->text(r, 0);
    return l;
}

QStringList numbers(int from, int to, int offset)
{
    QStringList l;
    for (int k = from; k <= to; ++k) l << QV_STD::NumZero(5, offset + k);
    return l;
}

void key(FBJOURNL* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(w->vscListe, Qt::Key(k), mods);
}

QString amount(double x) { return QV_STD::AmtFormat(0, 2, x); }

// A closed journal window is deleted when the event loop comes round.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

TEST(Journal, OpensTheBookingMonthWithItsPageNumbersAndSums)
{
    JournalBooks b;
    ASSERT_EQ(b.marchCount, 20);
    FBJOURNL* w = b.open();
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_TRUE(w->LockHeld());
    EXPECT_EQ(w->BuNrOffset, 22);
    EXPECT_EQ(FIBU_U::FbMonat, 3);
    EXPECT_EQ(FIBU_U::FbJahr, Year);

    // The page ends with the last entry, which is current.
    const int p = w->Rows() - 1;
    ASSERT_GE(p, 6);
    EXPECT_EQ(p + 1, FBJOURNL::GridRowsFor(rt::toTwips(w->client()->height()) + 270, 270, 960, 2025, w->TopFrameHeight()));
    EXPECT_EQ(JrnHead.Akt, 20);
    EXPECT_EQ(w->vscListe->value(), 20);
    EXPECT_EQ(w->vscListe->maximum(), 20);
    EXPECT_EQ(w->vscListe->pageStep(), p);
    EXPECT_EQ(w->FirstVisible, 20 - p + 1);
    EXPECT_EQ(pageNumbers(w), numbers(20 - p + 1, 20, 22));
    EXPECT_EQ(w->flxgLst->row(), p);
    EXPECT_EQ(w->statusBar()->panelText(1), "Beleg 42 von 1080");
    EXPECT_EQ(w->lblBIdx[1]->text(), "BuNr. 00042 - Code 0");
    EXPECT_EQ(w->flxgLst->text(0, 2), "Buchungstext");

    // Sums of the current entry's accounts: brought in from January and February plus
    // the March movement.
    const double bank = 10 * JournalBooks::JanAmount - 12 * JournalBooks::FebAmount
                        + (1190 - 250.50 - 80 + 18000 + 1234.50);
    const double revenue = -10 * JournalBooks::JanAmount - (1190 + 18000 + 1234.50);
    EXPECT_EQ(w->flxgSum->text(0, 0), "1200 Bank");
    EXPECT_EQ(w->flxgSum->text(0, 1), amount(bank));
    EXPECT_EQ(w->flxgSum->text(1, 0), "8400 Erlöse 19% USt");
    EXPECT_EQ(w->flxgSum->text(1, 1), amount(revenue));
    EXPECT_DOUBLE_EQ(SldVor[b.k1200], 400.0);

    // The first page: the cells of one row each.
    key(w, Qt::Key_Home);
    EXPECT_EQ(pageNumbers(w), numbers(1, p, 22));
    EXPECT_EQ(w->flxgLst->row(), 1);
    EXPECT_EQ(w->flxgLst->text(1, 0), "00023");
    EXPECT_EQ(w->flxgLst->text(1, 1), "02.03.26");
    EXPECT_EQ(w->flxgLst->text(1, 2), "Erlös Kasse 1");
    EXPECT_EQ(w->flxgLst->text(1, 5), amount(1190));
    EXPECT_EQ(w->flxgLst->text(1, 6), "1200 Bank");
    // A negative amount was booked with the accounts swapped.
    EXPECT_EQ(w->flxgLst->text(2, 5), amount(250.50));
    EXPECT_EQ(w->flxgLst->text(2, 6), "1000 Kasse");
    EXPECT_EQ(w->flxgLst->text(2, 7), "1200 Bank");
    // A rental unit shows its number and no name; a cost centre its code.
    EXPECT_EQ(w->flxgLst->text(3, 3), "W");
    EXPECT_EQ(w->flxgLst->text(3, 4), "007\r\n");
    EXPECT_EQ(w->flxgLst->text(3, 8), "");
    EXPECT_EQ(w->flxgLst->text(4, 8), "VERW");
    EXPECT_EQ(w->txtData[2]->text(), "Erlös Kasse 1");
}

TEST(Journal, PagesWithTheKeys)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    const int p = w->Rows() - 1;

    key(w, Qt::Key_Home);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_Down);
    EXPECT_EQ(JrnHead.Akt, 3);
    EXPECT_EQ(w->FirstVisible, 1);
    // Page Down: the new current entry ends on the page's last row.
    key(w, Qt::Key_PageDown);
    EXPECT_EQ(JrnHead.Akt, 3 + p);
    EXPECT_EQ(pageNumbers(w), numbers(4, 3 + p, 22));
    EXPECT_EQ(w->flxgLst->row(), p);
    EXPECT_EQ(w->statusBar()->panelText(1), QString("Beleg %1 von 1080").arg(25 + p));
    // Page Up back to entry 3: one row above the page, so the page moves by one row.
    key(w, Qt::Key_PageUp);
    EXPECT_EQ(JrnHead.Akt, 3);
    EXPECT_EQ(pageNumbers(w), numbers(3, 2 + p, 22));
    EXPECT_EQ(w->flxgLst->row(), 1);
    // Arrow Down on the last row scrolls by one row.
    for (int i = 0; i < p - 1; ++i) key(w, Qt::Key_Down);
    EXPECT_EQ(w->flxgLst->row(), p);
    key(w, Qt::Key_Down);
    EXPECT_EQ(JrnHead.Akt, 3 + p);
    EXPECT_EQ(pageNumbers(w), numbers(4, 3 + p, 22));
    // Arrow Up on the first row of a page not starting at 1 scrolls up by one row.
    for (int i = 0; i < p - 1; ++i) key(w, Qt::Key_Up);
    EXPECT_EQ(w->flxgLst->row(), 1);
    key(w, Qt::Key_Up);
    EXPECT_EQ(JrnHead.Akt, 3);
    EXPECT_EQ(pageNumbers(w), numbers(3, 2 + p, 22));
    // The wheel arrives as Alt+Down / Alt+Up: one entry each.
    key(w, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(JrnHead.Akt, 4);
    key(w, Qt::Key_Up, Qt::AltModifier);
    key(w, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(JrnHead.Akt, 2);
    // End: the last entry on the page's last row; Page Down stops at the maximum.
    key(w, Qt::Key_End);
    EXPECT_EQ(JrnHead.Akt, 20);
    EXPECT_EQ(pageNumbers(w), numbers(21 - p, 20, 22));
    key(w, Qt::Key_PageDown);
    EXPECT_EQ(JrnHead.Akt, 20);
}

TEST(Journal, ClickOnARowMakesItsEntryCurrent)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    key(w, Qt::Key_Home);
    w->flxgLst_Click(4);
    EXPECT_EQ(JrnHead.Akt, 4);
    EXPECT_EQ(w->flxgLst->row(), 4);
    EXPECT_EQ(w->txtData[6]->text(), "");
    EXPECT_EQ(w->txtData[5]->text(), "1000 Kasse");
    EXPECT_EQ(w->flxgSum->text(0, 0), "4930 Bürobedarf");
}

TEST(Journal, EmptyMonthShowsEmptyRowsAndNoFileIsLeft)
{
    JournalBooks b(5);
    FBJOURNL* w = b.open();
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_EQ(w->BuNrOffset, 42);
    EXPECT_EQ(w->vscListe->maximum(), 1);
    EXPECT_EQ(w->vscListe->value(), 1);
    EXPECT_EQ(w->flxgLst->row(), 1);
    for (const QString& n : pageNumbers(w)) EXPECT_EQ(n, "");
    EXPECT_EQ(w->statusBar()->panelText(1), "Keine Buchungen");
    w->close();
    EXPECT_FALSE(QFile::exists(b.year(1, Year, FIBU_F::JrnFileName(1, Year, 5))));
}

TEST(Journal, DisplayNumbersCountTheMonthsBefore)
{
    // Months 1..4 hold 10, 0, 7 and 90 entries (10 were posted by the fixture, and
    // period 0 never counts).
    JournalBooks b(5);
    FIBU_F::KplFile("load", 1, Year);
    JournalBooks::post(0, 1, 5.0, b.k1200, b.k8400);
    for (int i = 0; i < 12; ++i) FIBU_U::JrnDelEntry(1, rt::PackedDate(Year, 2, 5 + i), 1);
    FIBU_F::KplFile("load", 1, Year);
    for (int i = 0; i < 20; ++i) FIBU_U::JrnDelEntry(1, rt::PackedDate(Year, 3, 1), 1);
    FIBU_F::KplFile("load", 1, Year);
    for (int i = 0; i < 7; ++i) JournalBooks::post(3, 1, 1.0, b.k1200, b.k8400);
    for (int i = 0; i < 90; ++i) JournalBooks::post(4, 1, 1.0, b.k1200, b.k8400);
    JournalBooks::post(5, 2, 1.0, b.k1200, b.k8400);
    FIBU_F::KplFile("clear", 0, 0);
    ASSERT_EQ(entryCount(2), 0);
    ASSERT_EQ(entryCount(3), 7);
    FBJOURNL* w = b.open();
    EXPECT_EQ(w->flxgLst->text(1, 0), "00108");
}

TEST(Journal, SavingTheMonthWritesItsBalancesAndCounts)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    const double before = balance(3, b.k4930);
    const int countBefore = FIBU_F::KplAcct(b.k4930).AnzBu;
    // An entry put into the month in memory, as the entry editing does.
    double a = 40.0;
    qint16 per = qint16(b.k4930), an = qint16(b.k1000);
    w->BalApply(1, a, per, an);
    // The month choice saves the month and releases the lock.
    w->CmdExec(1, 0);
    EXPECT_EQ(w->State(), JState::MonthChoice);
    EXPECT_FALSE(w->LockHeld());
    EXPECT_DOUBLE_EQ(balance(3, b.k4930), before + 40.0);
    EXPECT_EQ(bookings(b.k4930), countBefore + 1);
    FIBU_F::KplFile("clear", 0, 0);
    // Closing from the month choice neither saves nor reorganises.
    const auto files = snapshot(b.data());
    w->cmdKeys[0]->click();
    flushDeletes();
    EXPECT_TRUE(b.win.isNull());
    EXPECT_EQ(snapshot(b.data()), files);
}

TEST(Journal, ClosingFromTheListReorganisesAndReleasesTheLock)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    const double stored = balance(3, b.k4930);
    double a = 40.0;
    qint16 per = qint16(b.k4930), an = qint16(b.k1000);
    w->BalApply(1, a, per, an);
    w->cmdKeys[0]->click();   // "Schließen"
    flushDeletes();
    EXPECT_TRUE(b.win.isNull());
    // The month movement is rebuilt from the stored entries, the counts over the year.
    EXPECT_DOUBLE_EQ(balance(3, b.k4930), stored);
    EXPECT_DOUBLE_EQ(balance(3, b.k1200), 1190 - 250.50 - 80 + 18000 + 1234.50);
    EXPECT_EQ(bookings(b.k4930), 2);
    EXPECT_EQ(bookings(b.k1200), 10 + 12 + 19);
    FIBU_F::KplFile("clear", 0, 0);
    EXPECT_FALSE(FIBU_F::JrnIsOpen());
    // The lock is free again: another copy takes it.
    auto other = rt::test::spawnHelper("fibu-lock", b.dir, 1, Year);
    EXPECT_TRUE(other->ready());
}

TEST(Journal, SecondCopyIsKeptOutOfTheYear)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    ASSERT_TRUE(w->LockHeld());
    auto other = rt::test::spawnHelper("journal-open", b.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    EXPECT_EQ(other->send("state"), "MONATEDIT|Buchhaltung wird bearbeitet!");
}

TEST(Journal, LockRefusedAtTheMonthChoiceKeepsTheChoice)
{
    JournalBooks b;
    auto other = rt::test::spawnHelper("fibu-lock", b.dir, 1, Year);
    ASSERT_TRUE(other->ready());
    rt::test::MsgScript boxes{{"Buchhaltung wird bearbeitet!", rt::Answer::Cancel}};
    FBJOURNL* w = b.open();
    EXPECT_EQ(w->State(), JState::MonthChoice);
    EXPECT_FALSE(w->LockHeld());
    EXPECT_FALSE(w->flxgLst->isVisible());
    // Another year can be chosen then.
    QV_STD::ComboSelText(w->cboJahr, "2025");
    w->cmdKeys[1]->click();
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_EQ(FIBU_U::FbJahr, Year - 1);
    EXPECT_EQ(boxes.seen().size(), 1u);
}

TEST(Journal, ModelessHandOverGivesTheLockUpAndComesBackToTheKeptEntry)
{
    JournalBooks b;
    rt::test::Restore targets(FBJOURNL::Targets());
    FBJOURNL::Targets()[Windows::Target::ADRBOOK] = [](FBJOURNL& j) {
        EXPECT_FALSE(j.LockHeld());
        EXPECT_EQ(j.State(), JState::AddressBook);
        EXPECT_EQ(j.Tag, "ADRB") << "the form's word follows the state";
        EXPECT_EQ(ADR_F::AdrHead.Grp.str(), "KRD");
        EXPECT_FALSE(FIBU_F::JrnIsOpen());
    };
    FBJOURNL* w = b.open();
    key(w, Qt::Key_Home);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_Down);   // entry 3 current, page from 1
    w->CmdExec(5, 7);       // "Adressbuch &Allgemein/Lieferanten"
    EXPECT_EQ(w->State(), JState::AddressBook);
    EXPECT_FALSE(w->cmdKeys[2]->isEnabled());
    w->Form_Activate();     // the address book closed
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_TRUE(w->LockHeld());
    EXPECT_EQ(JrnHead.Akt, 3);
    EXPECT_EQ(w->flxgLst->text(1, 0), "00023");
    EXPECT_EQ(w->flxgLst->row(), 3);
}

TEST(Journal, LockRefusedOnTheWayBackClosesWithoutWriting)
{
    JournalBooks b;
    rt::test::Restore targets(FBJOURNL::Targets());
    FBJOURNL::Targets()[Windows::Target::ADRBOOK] = [](FBJOURNL&) {};
    FBJOURNL* w = b.open();
    double a = 40.0;
    qint16 per = qint16(b.k4930), an = qint16(b.k1000);
    w->BalApply(1, a, per, an);   // saved by the hand-over
    w->CmdExec(5, 7);
    auto other = rt::test::spawnHelper("fibu-lock", b.dir, 1, Year);
    ASSERT_TRUE(other->ready());
    const auto files = snapshot(b.data());
    {
        rt::test::MsgScript boxes{{"Buchhaltung wird bearbeitet!", rt::Answer::Cancel}};
        w->Form_Activate();
    }
    flushDeletes();
    EXPECT_TRUE(b.win.isNull());
    EXPECT_EQ(snapshot(b.data()), files);
}

TEST(Journal, PaymentHandOverTakesTheEntryAtHand)
{
    JournalBooks b;
    QString group, tag;
    JState state = JState::None;
    rt::PackedDate date;
    bool locked = false;
    rt::test::Restore targets(FBJOURNL::Targets());
    FBJOURNL::Targets()[Windows::Target::dlgAdrZe] = [&](FBJOURNL& j) {
        group = RBX_F::RbHead.Gruppe.str();
        date = j.Hand.ZbDatum;
        state = j.State();
        tag = j.Tag;
        locked = j.LockHeld();
        RetKey = ChrEsc;
    };
    FBJOURNL* w = b.open();
    key(w, Qt::Key_Home);
    key(w, Qt::Key_Down);   // entry 2, no person, dated 3 March
    ADR_F::AdrHead.Grp = "MTR";                          // left over by an earlier lookup
    w->Hand.ZbDatum = rt::PackedDate(Year, 1, 31);
    w->cmdKeys[16]->click();                             // "&Zahlungsbeleg"
    EXPECT_EQ(group, "KRD");
    EXPECT_EQ(date, rt::PackedDate(Year, 3, 3));
    EXPECT_EQ(state, JState::Modal);
    EXPECT_EQ(tag, "KRD") << "the receipt-book group is the hand-over's word";
    EXPECT_TRUE(locked);
    // Back in the list at the last entry, where a new payment would land.
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_EQ(JrnHead.Akt, 20);
}

TEST(Journal, LiabilitiesHandOverFreesTheBooks)
{
    JournalBooks b;
    JState state = JState::None;
    QString tag;
    bool locked = true;
    QWidget* caller = nullptr;
    int subCall = 0;
    rt::test::Restore targets(FBJOURNL::Targets());
    FBJOURNL::Targets()[Windows::Target::ADRVBL] = [&](FBJOURNL& j) {
        state = j.State();
        tag = j.Tag;
        locked = j.LockHeld();
        caller = CallerForm;
        subCall = j.Hand.SubCall;
    };
    FBJOURNL* w = b.open();
    w->CmdExec(4, 4);   // the liabilities; no menu of this edition shows the button
    EXPECT_EQ(state, JState::Liabilities);
    EXPECT_EQ(tag, "ADRV");
    EXPECT_FALSE(locked) << "the payables window books under its own lock";
    EXPECT_EQ(caller, w);
    EXPECT_EQ(subCall, 1);
}

TEST(Journal, WithoutAChartOnlyTheMonthCommandsRun)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    w->JrnSave();   // the chart is cleared, as between saving and showing a month
    {
        rt::test::MsgScript boxes{{"Kein Kontenplan"}, {"Kein Kontenplan"}, {"Kein Kontenplan"}};
        w->CmdExec(1, 2);
        w->CmdExec(2, 0);
        w->CmdExec(6, 1);
    }
    w->CmdExec(1, 0);
    EXPECT_EQ(w->State(), JState::MonthChoice);
}

TEST(Journal, LetterKeys)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    key(w, Qt::Key_X);       // no binding
    key(w, Qt::Key_H);       // button 10 is hidden in this program
    {
        // A presses button 7 ("&Ausgabebeleg"): the receipt entry of the suppliers.
        QString group;
        rt::test::Restore targets(FBJOURNL::Targets());
        FBJOURNL::Targets()[Windows::Target::dlgAdrRe] = [&](FBJOURNL&) { group = RBX_F::RbHead.Gruppe.str(); };
        QTest::keyClicks(w->vscListe, "a");
        EXPECT_EQ(group, "KRD");
    }
    EXPECT_EQ(w->State(), JState::List);
    QTest::keyClicks(w->vscListe, "m");   // small m acts like M
    EXPECT_EQ(w->State(), JState::MonthChoice);
}

TEST(Journal, MonthComboEnterMovesOnAndYearEnterConfirms)
{
    JournalBooks b;
    auto* w = new FBJOURNL;
    b.win = w;
    w->show();
    ASSERT_EQ(w->State(), JState::MonthChoice);
    EXPECT_EQ(w->cboMonat0->count(), 12);
    EXPECT_EQ(w->cboMonat0->itemText(0), "JANUAR");
    EXPECT_EQ(w->cboJahr->itemText(0), "2027");
    EXPECT_EQ(w->cboJahr->itemText(w->cboJahr->count() - 1), "2011");
    EXPECT_EQ(w->cmdKeys[1]->text(), "Ok");
    EXPECT_EQ(w->cmdKeys[0]->text(), "Abbruch");
    QTest::keyClick(w->cboMonat0, Qt::Key_Return);
    EXPECT_EQ(w->State(), JState::MonthChoice);
    QTest::keyClick(w->cboJahr, Qt::Key_Return);
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_EQ(w->cmdKeys[0]->text(), "Schließen");
    EXPECT_EQ(w->cmdKeys[1]->text(), "Eingabe");
}

TEST(Journal, AnEmptyMonthShowsNoBalancesOfTheMonthBefore)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->flxgSum->text(0, 0), "1200 Bank");
    w->MonthChoose("monat");
    w->cboMonat0->setCurrentIndex(w->cboMonat0->findData(11));
    w->MonthChoose("monatexit");
    ASSERT_EQ(w->State(), JState::List);
    ASSERT_EQ(FIBU_U::FbMonat, 11);
    EXPECT_EQ(JrnHead.Anz, 0);
    for (int r : {0, 1})
        for (int c : {0, 1}) EXPECT_EQ(w->flxgSum->text(r, c), "") << r << "," << c;
}

TEST(Journal, MessageTable)
{
    struct Case { int code; const char* arg; rt::Answer answer; const char* title; const char* text; const char* key; };
    const Case cases[] = {
        {11, "17", rt::Answer::No, "Löschen Grundbuchung", "Soll die Buchung Nr. 17 wirklich gelöscht werden?", "N"},
        {10, "5", rt::Answer::Yes, "Löschen Grundbuchung",
         "Soll die Buchung Nr. 5 wirklich gelöscht werden?\r\n\r\n- Automatische Löschung des zugehörenden Belegs -", "J"},
        {21, "", rt::Answer::Ok, "Kein Kontenplan",
         "Der Programmteil kann nur mit\rgültigem Kontenplan benutzt werden!\rWählen Sie ein anderes Jahr oder\r"
         "einen anderen Mandanten.", "\r"},
        {6, "", rt::Answer::Ok, "Belegerstellung", "Das Journal hat keine weiteren freien Einträge!", "\r"},
    };
    FibuDir d;
    Heute = QStringLiteral("14.12.2026");
    FBJOURNL w;
    for (const Case& c : cases) {
        rt::test::MsgScript boxes{{QString::fromUtf8(c.title), c.answer}};
        w.MsgShow(c.code, QString::fromUtf8(c.arg));
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text, QString::fromUtf8(c.text)) << c.code;
        const bool question = c.code == 10 || c.code == 11 || c.code == 13;
        EXPECT_EQ(boxes.seen()[0].style & rt::DefaultButton2, question ? rt::DefaultButton2 : 0) << c.code;
        EXPECT_EQ(RetKey, QString::fromUtf8(c.key)) << c.code;
    }
}

TEST(Journal, BalanceApplyAndReverse)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    const double m4 = SldMon[b.k1000], m7 = SldMon[b.k4930];
    const int c4 = FIBU_F::KplAcct(b.k1000).AnzBu, c7 = FIBU_F::KplAcct(b.k4930).AnzBu;
    // The amount as the entry stores it, unrounded: the balances stay on the entries' sums.
    double a = -50.004;
    qint16 per = qint16(b.k1000), an = qint16(b.k4930);
    FIBU_F::KplHead.Chg = 0;
    w->BalApply(1, a, per, an);
    EXPECT_DOUBLE_EQ(a, 50.004);
    EXPECT_EQ(per, b.k4930);
    EXPECT_EQ(an, b.k1000);
    EXPECT_DOUBLE_EQ(SldMon[b.k4930], m7 + 50.004);
    EXPECT_DOUBLE_EQ(SldMon[b.k1000], m4 - 50.004);
    EXPECT_EQ(FIBU_F::KplAcct(b.k1000).AnzBu, c4 + 1);
    EXPECT_EQ(FIBU_F::KplHead.Chg, 1);
    w->BalApply(0, a, per, an);
    EXPECT_DOUBLE_EQ(SldMon[b.k4930], m7);
    EXPECT_DOUBLE_EQ(SldMon[b.k1000], m4);
    EXPECT_EQ(FIBU_F::KplAcct(b.k4930).AnzBu, c7);
    // A blank entry changes nothing but marks the chart changed; other modes do nothing.
    FIBU_F::KplHead.Chg = 0;
    double z = 0;
    qint16 p0 = 0, a0 = 0;
    w->BalApply(0, z, p0, a0);
    EXPECT_EQ(FIBU_F::KplHead.Chg, 1);
    FIBU_F::KplHead.Chg = 0;
    double r = 10.006;
    w->BalApply(5, r, per, an);
    EXPECT_DOUBLE_EQ(r, 10.006);
    EXPECT_EQ(FIBU_F::KplHead.Chg, 0);
}

TEST(Journal, PersonAccountFollowsTheClearingAndBankSides)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    const int vrrm = FIBU_U::FbkKonto("VRRM"), bank = FIBU_U::FbkKonto("BANK");
    ASSERT_GT(vrrm, 0);
    ASSERT_GT(bank, 0);
    auto vrr = [](const char* grp, int n) {
        ADR_F::AdrHead.Grp = QString::fromLatin1(grp);
        ADR_F::VrrFile("get", Year, n);
        return ADR_F::Vrr[3];
    };
    auto entry = [&](int per, int an, char letter, int idx, double amt) {
        FIBU_F::JrnRecord e;
        e.Datum = rt::PackedDate(Year, 3, 10);
        e.Betrag = amt;
        e.Per = qint16(per);
        e.An = qint16(an);
        e.UTyp = letter;
        e.UIdx = qint16(idx);
        return e;
    };
    // Five tenants in the book.
    ADR_F::AdrHead.Grp = "MTR";
    for (int i = 0; i < 5; ++i) {
        int fu = 0;
        ASSERT_GT(ADR_F::AdrNewRec(1, fu, 0), 0);
    }
    ADR_F::AdrFile("close");
    // New entry VRRM / BANK for tenant 3: raised once.
    w->JrnEntry[3] = FIBU_F::JrnRecord();
    w->JrnEntry[2] = entry(vrrm, bank, 'M', 3, 100.0);
    w->PersAcctUpdate();
    EXPECT_DOUBLE_EQ(vrr("MTR", 3), 100.0);
    // The tenant changes from 3 to 5: the amount moves.
    w->JrnEntry[3] = w->JrnEntry[2];
    w->JrnEntry[2] = entry(vrrm, bank, 'M', 5, 100.0);
    w->PersAcctUpdate();
    EXPECT_DOUBLE_EQ(vrr("MTR", 3), 0.0);
    EXPECT_DOUBLE_EQ(vrr("MTR", 5), 100.0);
    // BANK / revenue with letter M lowers it; a rental unit changes nothing.
    w->JrnEntry[3] = FIBU_F::JrnRecord();
    w->JrnEntry[2] = entry(bank, b.k8400, 'M', 5, 30.0);
    w->PersAcctUpdate();
    EXPECT_DOUBLE_EQ(vrr("MTR", 5), 70.0);
    w->JrnEntry[2] = entry(vrrm, bank, 'W', 5, 30.0);
    w->PersAcctUpdate();
    EXPECT_DOUBLE_EQ(vrr("MTR", 5), 70.0);
}

TEST(Journal, ChartEditorFromTheJournalKeepsTheMonthBalances)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    const double before = balance(3, b.k4930);
    double a = 40.0;
    qint16 per = qint16(b.k4930), an = qint16(b.k1000);
    w->BalApply(1, a, per, an);
    QString title;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            title = m->windowTitle();
            m->close();
        }
    });
    closer.start(20);
    key(w, Qt::Key_K);   // "&Kontenplan"
    closer.stop();
    EXPECT_TRUE(title.endsWith("Kontenplanhilfe Mandant 001")) << qPrintable(title);
    EXPECT_EQ(w->State(), JState::List);
    w->CmdExec(1, 0);    // the month choice saves the month
    EXPECT_DOUBLE_EQ(balance(3, b.k4930), before + 40.0);
}
