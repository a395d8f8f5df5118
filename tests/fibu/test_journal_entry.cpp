// Entering, inserting, changing and deleting journal entries in the journal window: the
// new user's road through a month, the 90-entry limit, dates of new entries, cancelling,
// the booking codes of the person books, and the payment of a person key that belongs
// to its own entry alone.
#include "JournalTestSupport.h"

#include "RBX_F.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "dlgSrcParm.h"

using namespace fibutest;
using FIBU_F::JrnHead;

namespace {

QString amount(double x) { return QV_STD::AmtFormat(0, 2, x); }

// Types the entry's fields as a user would fill them before "Ok".
void fill(FBJOURNL* w, const QString& date, const QString& text, const QString& amt, const QString& per,
          const QString& an)
{
    if (!date.isEmpty()) w->txtData[1]->setText(date);
    w->txtData[2]->setText(text);
    w->txtData[3]->setText(amt);
    w->txtData[4]->setText(per);
    w->txtData[5]->setText(an);
    JrnHead.Chg = 1;
}

void ok(FBJOURNL* w) { w->cmdKeys[1]->click(); }
void cancel(FBJOURNL* w) { w->cmdKeys[0]->click(); }

// Answers the search dialog with a field and a text (or cancels it).
void answerSearch(int field, const QString& text, bool start = true)
{
    QTimer::singleShot(0, [field, text, start] {
        auto* d = qobject_cast<dlgSrcParm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->txtData[field]->setFocus();
        d->SrcFld = field;
        d->txtData[field]->setText(text);
        d->cmdKeys[start ? 0 : 1]->click();
    });
}

} // namespace

TEST(JournalEntry, NewUsersRoadThroughTheMonth)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    FIBU_F::KplFile("load", 1, Year);   // already loaded by the window; keys of the chart
    const int k4530 = keyOf("4530"), k1576 = keyOf("1576");
    ASSERT_GT(k4530, 0);
    ASSERT_GT(k1576, 0);
    const double fuel0 = SldMon[k4530], vat0 = SldMon[k1576], bank0 = SldMon[b.k1200];

    // A new entry at the end: dated like the entry that was current.
    w->CmdExec(2, 1);
    ASSERT_EQ(w->Tag, "EDIT");
    EXPECT_EQ(JrnHead.Anz, 21);
    EXPECT_EQ(w->txtData[1]->text(), "21.03.26");
    EXPECT_EQ(w->cmdKeys[1]->text(), "Ok");
    fill(w, "01.03.26", "Tankstelle", "119,00", "4530", "1200");
    ok(w);
    // Continuous entry: the next one is open at once, its base the fuel entry.
    ASSERT_EQ(w->Tag, "EDIT");
    EXPECT_EQ(JrnHead.Anz, 22);
    EXPECT_EQ(w->txtData[1]->text(), "01.03.26");
    const FIBU_F::JrnRecord fuel = entryAt(3, 21);
    EXPECT_EQ(fuel.Text.trimmed(), "Tankstelle");
    EXPECT_DOUBLE_EQ(fuel.Betrag, 119.0);
    EXPECT_EQ(fuel.Per, k4530);
    EXPECT_EQ(fuel.An, b.k1200);

    // The VAT key typed in the text field and Enter: the VAT share of the entry before.
    QTest::keyClicks(w->txtData[2], "v1");
    QTest::keyClick(w->txtData[2], Qt::Key_Return);
    EXPECT_EQ(w->txtData[2]->text(), ">VSt19%,Tankstelle");
    EXPECT_EQ(w->txtData[3]->text(), amount(19));
    EXPECT_EQ(w->txtData[4]->text(), "1576-Abziehbare Vorsteuer 19%");
    EXPECT_EQ(w->txtData[5]->text(), "4530-Laufende Kfz-Betriebskosten");
    ok(w);
    ASSERT_EQ(w->Tag, "EDIT");
    const FIBU_F::JrnRecord vat = entryAt(3, 22);
    EXPECT_EQ(vat.Text.trimmed(), ">VSt19%,Tankstelle");
    EXPECT_DOUBLE_EQ(vat.Betrag, 19.0);
    EXPECT_EQ(vat.Per, k1576);
    EXPECT_EQ(vat.An, k4530);

    // A negative amount swaps the accounts.
    fill(w, "", "Erstattung", "-50", "4530", "1200");
    ok(w);
    const FIBU_F::JrnRecord refund = entryAt(3, 23);
    EXPECT_DOUBLE_EQ(refund.Betrag, 50.0);
    EXPECT_EQ(refund.Per, b.k1200);
    EXPECT_EQ(refund.An, k4530);
    // Cancelling the next new entry removes it again and ends continuous entry.
    ASSERT_EQ(w->Tag, "EDIT");
    EXPECT_EQ(JrnHead.Anz, 24);
    cancel(w);
    EXPECT_EQ(w->Tag, "BELEG");
    EXPECT_EQ(JrnHead.Anz, 23);
    EXPECT_EQ(entryCount(3), 23);

    // Change the fuel entry's amount.
    w->vscListe->setValue(21);
    w->CmdExec(2, 0);
    ASSERT_EQ(w->Tag, "EDIT");
    EXPECT_EQ(w->txtData[2]->text(), "Tankstelle");
    w->txtData[3]->setText("238,00");
    JrnHead.Chg = 1;
    ok(w);
    EXPECT_EQ(w->Tag, "BELEG") << "a changed entry does not continue";
    EXPECT_DOUBLE_EQ(entryAt(3, 21).Betrag, 238.0);

    // Delete the refund (display number 22 + 23).
    w->vscListe->setValue(23);
    {
        rt::test::MsgScript boxes{{"Soll die Buchung Nr. 45 wirklich gelöscht werden?", rt::Answer::Yes}};
        w->CmdExec(2, 2);
    }
    EXPECT_EQ(JrnHead.Anz, 22);
    EXPECT_EQ(JrnHead.Akt, 22);

    // Order by date: the two entries of the 1st move to the front, in their order.
    w->CmdExec(2, 5);
    EXPECT_EQ(entryAt(3, 1).Text.trimmed(), "Tankstelle");
    EXPECT_EQ(entryAt(3, 2).Text.trimmed(), ">VSt19%,Tankstelle");
    EXPECT_EQ(entryAt(3, 3).Text.trimmed(), "Erlös Kasse 1");

    // Search by amount from the last entry backwards.
    w->vscListe->setValue(22);
    answerSearch(1, "19");
    w->CmdExec(2, 7);
    EXPECT_EQ(JrnHead.Akt, 2);
    EXPECT_EQ(w->txtData[2]->text(), ">VSt19%,Tankstelle");

    // Close and open again: entries, balances and display numbers are kept.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FBJOURNL* again = b.open();
    EXPECT_EQ(JrnHead.Anz, 22);
    EXPECT_EQ(again->BuNrOffset, 22);
    EXPECT_DOUBLE_EQ(SldMon[k4530] - fuel0, 238.0 - 19.0);
    EXPECT_DOUBLE_EQ(SldMon[k1576] - vat0, 19.0);
    EXPECT_DOUBLE_EQ(SldMon[b.k1200] - bank0, -238.0);
    again->vscListe->setValue(1);
    EXPECT_EQ(again->flxgLst->text(again->flxgLst->row(), 0), "00023");
    EXPECT_EQ(again->txtData[2]->text(), "Tankstelle");
    EXPECT_EQ(again->txtData[3]->text(), amount(238));
    EXPECT_EQ(bookings(k1576), 1);
}
