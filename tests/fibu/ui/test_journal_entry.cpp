// Entering, inserting, changing and deleting journal entries in the journal window: the
// new user's road through a month, the 90-entry limit, dates of new entries, cancelling,
// the booking codes of the person books, and the payment of a person key that belongs
// to its own entry alone.
#include "JournalTestSupport.h"
#include "JournalEntrySupport.h"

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

void ok(FBJOURNL* w) { w->cmdKeys[1]->click(); }
void cancel(FBJOURNL* w) { w->cmdKeys[0]->click(); }

// Answers the search dialog with a field and a text (or cancels it).
void answerSearch(int field, const QString& text, bool start = true)
{
    QTimer::singleShot(0, [field, text, start] {
        auto* d = qobject_cast<dlgSrcParm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->txtData[field]->setFocus();
        SrcFld = field;
        d->txtData[field]->setText(text);
        d->cmdKey[start ? 1 : 0]->click();
    });
}

} // namespace

TEST(JournalEntry, NewUsersRoadThroughTheMonth)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    const int k4530 = keyOf("4530"), k1576 = keyOf("1576");
    ASSERT_GT(k4530, 0);
    ASSERT_GT(k1576, 0);
    const double fuel0 = SldMon[k4530], vat0 = SldMon[k1576], bank0 = SldMon[b.k1200];

    // A new entry at the end: dated like the entry that was current.
    w->CmdExec(2, 1);
    ASSERT_EQ(w->State(), JState::Entry);
    EXPECT_EQ(JrnHead.Anz, 21);
    EXPECT_EQ(w->txtData[1]->text(), "21.03.26");
    EXPECT_EQ(w->cmdKeys[1]->text(), "Ok");
    fill(w, "01.03.26", "Tankstelle", "119,00", "4530", "1200");
    ok(w);
    // Continuous entry: the next one is open at once, its base the fuel entry.
    ASSERT_EQ(w->State(), JState::Entry);
    EXPECT_EQ(JrnHead.Anz, 22);
    EXPECT_EQ(w->txtData[1]->text(), "01.03.26");
    const FIBU_F::JrnRecord fuel = storedEntry(3, 21);
    EXPECT_EQ(fuel.Text.trimmed(), "Tankstelle");
    EXPECT_DOUBLE_EQ(fuel.Betrag, 119.0);
    EXPECT_EQ(fuel.Per, k4530);
    EXPECT_EQ(fuel.An, b.k1200);

    // The VAT key typed in the text field and Enter: the VAT share of the entry before.
    QTest::keyClicks(w->txtData[2], "v1");
    QTest::keyClick(w->txtData[2], Qt::Key_Return);
    EXPECT_EQ(w->txtData[2]->text(), ">VSt19%,Tankstelle");
    EXPECT_EQ(w->txtData[3]->text(), amount(19));
    EXPECT_EQ(w->txtData[4]->text(), "1576 Abziehbare Vorsteuer 19%");
    EXPECT_EQ(w->txtData[5]->text(), "4530 Laufende Kfz-Betriebskosten");
    ok(w);
    ASSERT_EQ(w->State(), JState::Entry);
    const FIBU_F::JrnRecord vat = storedEntry(3, 22);
    EXPECT_EQ(vat.Text.trimmed(), ">VSt19%,Tankstelle");
    EXPECT_DOUBLE_EQ(vat.Betrag, 19.0);
    EXPECT_EQ(vat.Per, k1576);
    EXPECT_EQ(vat.An, k4530);

    // A negative amount swaps the accounts.
    fill(w, "", "Erstattung", "-50", "4530", "1200");
    ok(w);
    const FIBU_F::JrnRecord refund = storedEntry(3, 23);
    EXPECT_DOUBLE_EQ(refund.Betrag, 50.0);
    EXPECT_EQ(refund.Per, b.k1200);
    EXPECT_EQ(refund.An, k4530);
    // Cancelling the next new entry removes it again and ends continuous entry.
    ASSERT_EQ(w->State(), JState::Entry);
    EXPECT_EQ(JrnHead.Anz, 24);
    cancel(w);
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_EQ(JrnHead.Anz, 23);
    EXPECT_EQ(storedCount(3), 23);

    // Change the fuel entry's amount.
    w->vscListe->setValue(21);
    w->CmdExec(2, 0);
    ASSERT_EQ(w->State(), JState::Entry);
    EXPECT_EQ(w->txtData[2]->text(), "Tankstelle");
    EXPECT_EQ(JrnHead.Chg, 0);
    w->txtData[3]->selectAll();
    QTest::keyClicks(w->txtData[3], "238,00");
    EXPECT_NE(JrnHead.Chg, 0) << "typing marks the entry changed";
    ok(w);
    EXPECT_EQ(w->State(), JState::List) << "a changed entry does not continue";
    EXPECT_DOUBLE_EQ(storedEntry(3, 21).Betrag, 238.0);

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
    EXPECT_EQ(storedEntry(3, 1).Text.trimmed(), "Tankstelle");
    EXPECT_EQ(storedEntry(3, 2).Text.trimmed(), ">VSt19%,Tankstelle");
    EXPECT_EQ(storedEntry(3, 3).Text.trimmed(), "Erlös Kasse 1");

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

TEST(JournalEntry, TheNinetiethEntryIsTheLast)
{
    JournalBooks b(4);
    FIBU_F::KplFile("load", 1, Year);
    for (int i = 0; i < 89; ++i) JournalBooks::post(4, 1 + i % 28, 1.0, b.k1000, b.k1200);
    FIBU_F::KplFile("clear", 0, 0);
    FBJOURNL* w = b.open();
    ASSERT_EQ(JrnHead.Anz, 89);
    w->CmdExec(2, 1);
    fill(w, "30.04.26", "Neunzig", "9,00", "1000", "1200");
    {
        // Continuous entry stops at the limit.
        rt::test::MsgScript boxes{{"Das Journal hat keine weiteren freien Einträge!"}};
        ok(w);
        EXPECT_EQ(boxes.seen()[0].title, "Belegerstellung");
    }
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_EQ(storedCount(4), 90);
    EXPECT_EQ(w->ContEntry, 0);
    for (int item : {1, 3}) {
        rt::test::MsgScript boxes{{"Das Journal hat keine weiteren freien Einträge!"}};
        w->CmdExec(2, item);
        EXPECT_EQ(w->State(), JState::List);
        EXPECT_EQ(JrnHead.Anz, 90);
    }
}

TEST(JournalEntry, DatesOfNewEntries)
{
    // The first entry of an empty month: the first of the month; later ones the date of
    // the entry that was current.
    struct Case { int month; const char* first; } cases[] = {{5, "01.05.26"}, {12, "01.12.26"}};
    for (const Case& c : cases) {
        JournalBooks b(c.month);
        FBJOURNL* w = b.open();
        ASSERT_EQ(JrnHead.Anz, 0);
        EXPECT_EQ(w->statusBar()->panelText(1), "Keine Buchungen");
        w->CmdExec(2, 1);
        EXPECT_EQ(w->txtData[1]->text(), QString(c.first));
        cancel(w);
        EXPECT_EQ(JrnHead.Anz, 0);
    }
    JournalBooks b;
    FBJOURNL* w = b.open();
    w->vscListe->setValue(13);   // 14 March, not the last entry
    w->CmdExec(2, 1);
    EXPECT_EQ(w->txtData[1]->text(), "14.03.26");
    cancel(w);

    // The closing and carry-forward periods: 31 December and 1 January.
    FIBU_U::FbMonat = 13;
    w->JrnEntry[1] = w->JrnEntry[0];
    JrnHead.Akt = 1;
    w->EntryInit();
    EXPECT_EQ(w->JrnEntry[2].Datum, rt::PackedDate(Year, 12, 31));
    FIBU_U::FbMonat = 0;
    w->EntryInit();
    EXPECT_EQ(w->JrnEntry[2].Datum, rt::PackedDate(Year, 1, 1));
    FIBU_U::FbMonat = 3;
    JrnHead.Akt = 20;
}

// A date of the open month typed into the date box is taken in every spelling the date
// helpers read, typed over the proposed date or over the selected day; a date of another
// month is refused and the proposed one comes back.
TEST(JournalEntry, TypedDatesOfTheOpenMonth)
{
    struct Case {
        const char* typed;
        bool all;            // typed over the whole proposed text, else over the selected day
        const char* shown;   // the box afterwards
        bool refused;
    } cases[] = {
        {"15.03.2026", true, "15.03.26", false}, {"15.03.26", true, "15.03.26", false},
        {"15.3.26", true, "15.3.26", false},     {"5.3.2026", true, "5.3.2026", false}, 
        {"15", false, "15.03.26", false},        {"15.03.2026", false, "15.03.26", false},
        {"15.04.2026", true, "21.03.26", true},  {"15.03.2025", true, "21.03.26", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        JournalBooks b;
        FBJOURNL* w = b.open();
        w->CmdExec(2, 1);
        ASSERT_EQ(w->State(), JState::Entry);
        QLineEdit* box = w->txtData[1];
        ASSERT_EQ(box->text(), "21.03.26");
        // Taking the focus selects the proposed day.
        box->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(box->selectedText(), "21");
        if (c.all) box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        rt::test::MsgScript boxes;
        if (c.refused) boxes.add({"Das Buchungsdatum liegt nicht im Buchungsmonat!", rt::Answer::Ok});
        EXPECT_EQ(w->FieldCheck(QStringLiteral("dtm")), c.refused ? 0 : 1);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
        if (!c.refused) {
            EXPECT_EQ(w->JrnEntry[2].Datum, rt::PackedDate(Year, 3, QString::fromLatin1(c.shown).section('.', 0, 0).toInt()));
        }
        cancel(w);
    }
}

TEST(JournalEntry, CancelLeavesEntriesBalancesAndCountsAsTheyWere)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    const auto before = snapshot(b.mdt(1));
    const double bank = SldMon[b.k1200], revenue = SldMon[b.k8400], office = SldMon[b.k4930];
    const int bankCount = FIBU_F::KplAcct(b.k1200).AnzBu, officeCount = FIBU_F::KplAcct(b.k4930).AnzBu;
    w->vscListe->setValue(1);
    w->CmdExec(2, 0);
    ASSERT_EQ(w->State(), JState::Entry);
    w->txtData[4]->setText("4930");
    w->FieldCheck("per");
    JrnHead.Chg = 1;
    cancel(w);
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_EQ(JrnHead.Anz, 20);
    EXPECT_EQ(w->txtData[4]->text(), "1200 Bank");
    EXPECT_DOUBLE_EQ(SldMon[b.k1200], bank);
    EXPECT_DOUBLE_EQ(SldMon[b.k8400], revenue);
    EXPECT_DOUBLE_EQ(SldMon[b.k4930], office);
    EXPECT_EQ(FIBU_F::KplAcct(b.k1200).AnzBu, bankCount);
    EXPECT_EQ(FIBU_F::KplAcct(b.k4930).AnzBu, officeCount);
    // No mark is left either: the window holds it for its writes alone.
    EXPECT_EQ(snapshot(b.mdt(1)), before) << "the stored month is untouched";

    // An inserted entry cancelled is gone again; the entries behind it are back in place.
    w->vscListe->setValue(2);
    w->CmdExec(2, 3);
    ASSERT_EQ(w->State(), JState::Entry);
    EXPECT_EQ(JrnHead.Anz, 21);
    EXPECT_EQ(storedEntry(3, 3).Text.trimmed(), "Umbuchung negativ");
    cancel(w);
    EXPECT_EQ(JrnHead.Anz, 20);
    EXPECT_EQ(storedEntry(3, 2).Text.trimmed(), "Umbuchung negativ");
    EXPECT_DOUBLE_EQ(SldMon[b.k1200], bank);
}

TEST(JournalEntry, InsertedEntryStandsBeforeTheCurrentAndDoesNotContinue)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    w->vscListe->setValue(3);
    w->CmdExec(2, 3);
    ASSERT_EQ(w->State(), JState::Entry);
    EXPECT_EQ(w->txtData[1]->text(), "03.03.26") << "dated like the entry before";
    fill(w, "", "Eingefügt", "5,00", "1000", "1200");
    ok(w);
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_EQ(JrnHead.Anz, 21);
    EXPECT_EQ(storedEntry(3, 3).Text.trimmed(), "Eingefügt");
    EXPECT_EQ(storedEntry(3, 4).Text.trimmed(), "Bürobedarf Einheit 7");
    EXPECT_EQ(storedEntry(3, 21).Text.trimmed(), "Erlös 20");
}

TEST(JournalEntry, DeletingMovesTheLaterEntriesDown)
{
    JournalBooks b(5);
    FIBU_F::KplFile("load", 1, Year);
    for (int i = 1; i <= 5; ++i) {
        setEntry(5, i, 10.0 * i, b.k1000, b.k1200, 0, 0, 0, Year, QString("Eintrag %1").arg(i));
        FIBU_U::JrnPostRec(1);
    }
    FIBU_F::KplFile("clear", 0, 0);
    FBJOURNL* w = b.open();
    const double cash = SldMon[b.k1000];
    w->vscListe->setValue(3);
    {
        // No is the default answer and leaves everything.
        rt::test::MsgScript boxes{{"Soll die Buchung Nr. 45 wirklich gelöscht werden?", rt::Answer::No}};
        w->CmdExec(2, 2);
        EXPECT_EQ(boxes.seen()[0].style, rt::YesNo | rt::Question | rt::DefaultButton2);
    }
    EXPECT_EQ(JrnHead.Anz, 5);
    {
        rt::test::MsgScript boxes{{"Soll die Buchung Nr. 45 wirklich gelöscht werden?", rt::Answer::Yes}};
        w->CmdExec(2, 2);
    }
    EXPECT_EQ(JrnHead.Anz, 4);
    EXPECT_EQ(storedEntry(5, 3).Text.trimmed(), "Eintrag 4");
    EXPECT_EQ(storedEntry(5, 4).Text.trimmed(), "Eintrag 5");
    EXPECT_EQ(storedEntry(5, 5).Text.trimmed(), "") << "the old last record is blanked";
    EXPECT_TRUE(storedEntry(5, 5).Datum.isNull());
    EXPECT_DOUBLE_EQ(SldMon[b.k1000], cash - 30.0);
    EXPECT_EQ(w->txtData[2]->text(), "Eintrag 4");

    // Deleting every entry leaves an empty month.
    for (int left = 4; left >= 1; --left) {
        rt::test::MsgScript boxes{{"wirklich gelöscht werden?", rt::Answer::Yes}};
        w->CmdExec(2, 2);
    }
    EXPECT_EQ(JrnHead.Anz, 0);
    EXPECT_EQ(w->statusBar()->panelText(1), "Keine Buchungen");
    EXPECT_DOUBLE_EQ(SldMon[b.k1000], 0.0);
    w->CmdExec(2, 2);   // nothing to delete, nothing asked
    w->CmdExec(2, 0);   // nothing to change
    EXPECT_EQ(w->State(), JState::List);
}

TEST(JournalEntry, BookingCodesDecideChangeAndDelete)
{
    JournalBooks b(6);
    FIBU_F::KplFile("load", 1, Year);
    struct Case { int code; const char* text; int mode; const char* deleteQuestion; } cases[] = {
        {0, "Normal", 1, "Soll die Buchung Nr. 43 wirklich gelöscht werden?"},
        {8, "Abgrenzung", 1, "Soll die Buchung Nr. 43 wirklich gelöscht werden?"},
        {10, "Rechnung", 2, "im Belegbuch (Rechnungsbuch) gelöscht werden!"},
        {10, ">VSt19%,Rechnung", 2, "Soll die Buchung Nr. 43 wirklich gelöscht werden?"},
        {41, "Rechnung frei", 1, "im Belegbuch (Rechnungsbuch) gelöscht werden!"},
        {49, "Gesperrt", 0, "im Belegbuch (Rechnungsbuch) gelöscht werden!"},
        {50, "Zahlung Mieter", 2, "im Belegbuch (Rechnungsbuch) gelöscht werden!"},
        {61, "Zahlung gesperrt", 0, "im Belegbuch (Rechnungsbuch) gelöscht werden!"},
        {99, "Unbekannt", 0, "Soll die Buchung Nr. 43 wirklich gelöscht werden?"},
    };
    FIBU_F::KplFile("clear", 0, 0);
    for (const Case& c : cases) {
        FIBU_F::KplFile("load", 1, Year);
        setEntry(6, 2, 10.0, b.k1000, b.k1200, c.code, 0, 0, Year, QString::fromUtf8(c.text));
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
        FIBU_F::KplFile("clear", 0, 0);
        FBJOURNL* w = b.open();
        if (c.mode == 0) {
            rt::test::MsgScript boxes{{"Buchungen der Personenbuchhaltung können nicht geändert werden!"}};
            w->CmdExec(2, 0);
            EXPECT_EQ(boxes.seen()[0].title, "Ändern Grundbuchung");
            EXPECT_EQ(w->State(), JState::List) << c.code;
        } else {
            w->CmdExec(2, 0);
            EXPECT_EQ(w->State(), JState::Entry) << c.code;
            EXPECT_EQ(w->EditMode, c.mode) << c.code;
            // Restricted editing locks date, amount and sub-account.
            EXPECT_EQ(w->txtData[1]->isEnabled(), c.mode == 1) << c.code;
            EXPECT_EQ(w->txtData[3]->isEnabled(), c.mode == 1) << c.code;
            EXPECT_EQ(w->txtData[7]->isEnabled(), c.mode == 1) << c.code;
            EXPECT_TRUE(w->txtData[4]->isEnabled());
            cancel(w);
            EXPECT_TRUE(w->txtData[1]->isEnabled());
        }
        {
            rt::test::MsgScript boxes{{QString::fromUtf8(c.deleteQuestion), rt::Answer::Yes}};
            w->CmdExec(2, 2);
        }
        EXPECT_EQ(JrnHead.Anz, 0) << c.code;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(JournalEntry, APreparedPaymentIsBookedWithItsOwnEntryAlone)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    std::vector<double> booked;
    rt::test::Restore paymentBook(FBJOURNL::PaymentBook(), [&booked](int) {
        booked.push_back(RBX_F::Zb.Betrag);
        return 1;
    });
    // What the person booking leaves for a payment confirmed in the payment dialog.
    auto prepare = [w] {
        RBX_F::Zb = RBX_F::ZbRecord();
        RBX_F::Zb.ZahlDatum = rt::PackedDate(Year, 3, 21);
        RBX_F::Zb.Betrag = 100;
        w->PayPending = -1;
        w->PayPrepared = -1;
    };

    // The payment is booked after the amount check, with the amount finally typed.
    w->CmdExec(2, 1);
    prepare();
    fill(w, "", "ZE/Miete Meier,Hans", "-80,00", "1200", "1410");
    ok(w);
    ASSERT_EQ(booked.size(), 1u);
    EXPECT_DOUBLE_EQ(booked[0], -80.0);
    EXPECT_DOUBLE_EQ(storedEntry(3, 21).Betrag, 80.0);
    EXPECT_EQ(storedEntry(3, 21).Per, keyOf("1410"));
    EXPECT_EQ(storedEntry(3, 21).An, b.k1200);
    EXPECT_EQ(w->PayPending, 0);
    EXPECT_EQ(w->PayPrepared, 0);

    // The next entry knows nothing of it: the mark does not survive into it.
    ASSERT_EQ(w->State(), JState::Entry);
    EXPECT_EQ(w->PayPending, 0);
    w->PayPending = -1;   // as a receipt key leaves it, without a payment of its own
    fill(w, "", "Miete bar", "50,00", "1000", "8400");
    ok(w);
    EXPECT_EQ(booked.size(), 1u);

    // A key typed after the payment was prepared replaces it.
    prepare();
    w->txtData[2]->setText("v1");
    w->txtData[2]->setCursorPosition(2);
    w->FieldCheck("txt");
    fill(w, "", w->txtData[2]->text(), "9,50", "1576", "4530");
    ok(w);
    EXPECT_EQ(booked.size(), 1u);

    // A cancelled entry books nothing and leaves no mark behind.
    prepare();
    cancel(w);
    EXPECT_EQ(booked.size(), 1u);
    EXPECT_EQ(w->PayPending, 0);
    EXPECT_EQ(w->PayPrepared, 0);
}

TEST(JournalEntry, AClickIntoTheCostCentreListStartsAnEntry)
{
    struct Case { Qt::FocusReason reason; JState state; } cases[] = {
        {Qt::MouseFocusReason, JState::Entry},
        // Focus coming back with the window or moved on by the program starts nothing.
        {Qt::TabFocusReason, JState::List},
        {Qt::ActiveWindowFocusReason, JState::List},
        {Qt::OtherFocusReason, JState::List},
    };
    JournalBooks b;
    FBJOURNL* w = b.open();
    for (const Case& c : cases) {
        w->vscListe->setValue(1);
        w->flxgLst->setFocus();
        ASSERT_EQ(w->State(), JState::List);
        QFocusEvent in(QEvent::FocusIn, c.reason);
        QApplication::sendEvent(w->cboKstStl, &in);
        EXPECT_EQ(w->State(), c.state) << int(c.reason);
        if (w->State() == JState::Entry) {
            EXPECT_EQ(JrnHead.Akt, 1);
            cancel(w);
        }
    }
    EXPECT_EQ(JrnHead.Anz, 20);
}
