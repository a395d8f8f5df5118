// The period settlement window: opened by the Fibu evaluation for one month (the
// automatic re-posting and its repetition), and as a work window with its range input,
// messages, booking items, the IST option kept over reopening, and the result grids.
#include "../AbrTestSupport.h"
#include "AdrRbOpsSupport.h"
#include "../../common/BooksCheck.h"

#include "ADRABR.h"
#include "DatePicker.h"
#include "FBABRBTR.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_U.h"
#include "dlgAdrZaList.h"
#include "Windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using abrtest::AbrDir;
using abrtest::beleg;
using abrtest::zahlung;
using rbxtest::BookYear;
using rbxtest::journal;
using rt::Answer;
using rt::PackedDate;
using rt::test::MsgScript;

namespace {

// The year of a packed date counts from 1900: 124 is 2024, as the 105 used in RangeTable is 2005.
const PackedDate Feb10{124, 2, 10}, Mar5{124, 3, 5}, Mar10{124, 3, 10}, Mar15{124, 3, 15};

// The destructor body runs before the members and the base are destroyed, so the windows are
// closed while the globals still hold the test's values and the AbrDir base still exists. Opening
// a window after ~Env has begun would break that order.
struct Env : AbrDir {
    rt::test::Restore<QWidget*> main{MainForm, nullptr};
    rt::test::Restore<QWidget*> caller{CallerForm, nullptr};
    rt::test::Restore<int> sub{SubCall, 0};
    rt::test::Restore<int> rbJahr{RBX_U::RbJahr, 0};
    rt::test::Restore<int> rbMonat{RBX_U::RbMonat, 0};
    // aktJahr counts from 1900 like the packed dates. The current and the booking month are set
    // alike, so the range a window proposes at its start and the month the tests book in are the
    // same.
    explicit Env(const QString& group = QStringLiteral("DBT"), int aktJahr = BookYear, int aktMonat = 3) : AbrDir(group)
    {
        Heute = "15.03.2024";
        MDT_F::MdtFile("close");
        MDT_F::MdtFile("init");
        MDT_F::MdtLast();
        MDT_F::MdtNr = 1;
        // The record is read before it is changed, so the put below writes the fields not named
        // here back as they were.
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.Name = "Muster GmbH";
        MDT_F::Mdt.Ort = "Bonn";
        MDT_F::Mdt.AktJahr = qint16(aktJahr);
        MDT_F::Mdt.AktMonat = qint16(aktMonat);
        MDT_F::Mdt.BuchJahr = qint16(aktJahr);
        MDT_F::Mdt.BuchMonat = qint16(aktMonat);
        MDT_F::MdtFile("put", 1);
        MDT_F::MdtFile("close");
        // The receipts' codes refer to these rows: ERL leads to account 8400, which the expected
        // journal lines name. XYZ, used in WorkWindowRoad, has no row, and its receipt therefore
        // stays unassigned.
        writeList("UMSK", {{"ERL", "Erlöse 19%", "8400", "8400", "1", "1"},
                           {"WVK", "Weiterverkauf", "8610", "8610", "1", "1"},
                           {"MTE", "Miete", "8105", "8105", "0", "2"},
                           {"BKV", "BK-Voraus", "8110", "8110", "0", "2"},
                           {"HKV", "HK-Voraus", "8115", "8115", "0", "2"}});
    }
    // The books are compared at the end of each test that uses Env, so a run that leaves them in
    // disagreement is caught even where the test body looks at a few journal lines only. The
    // windows go first, so none is still open during the comparison.
    ~Env()
    {
        closeAll();
        bookscheck::expectBooksAgree(int(rbxtest::ChartRows.size()), 1, BookYear);
        MDT_F::MdtFile("close");
        MDT_F::MdtFile("init");
    }
    static void closeAll()
    {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<QDialog*>(t); w && w->isVisible()) w->close();
        // A window that deletes itself on closing is only queued for deletion by close(). Sending
        // the DeferredDelete events destroys it here, without waiting for an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A window that is closed but not yet deleted is skipped, so nullptr means that none is
    // visible, not that no object is left.
    static ADRABR* find()
    {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<ADRABR*>(t); w && w->isVisible()) return w;
        return nullptr;
    }
    // The window as a work window: it waits in the range input.
    static ADRABR* open(const QString& group = QStringLiteral("DBT"))
    {
        // SubCall 0 opens the window for work by hand; AutomaticRunWithoutQuestionAndFlagsReset
        // sets 1 and adds "|auto" to the group for a run without input.
        SubCall = 0;
        EXPECT_TRUE(Windows::Open(Windows::Target::ADRABR, "Periodenabrechnung", group));
        // Several rounds, because handling one event may queue another; find() then sees the
        // window as it has settled.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        return find();
    }
    // Types the two dates and presses Enter in the to-date.
    static void range(ADRABR* w, const QDate& von, const QDate& bis)
    {
        // setValue only fills the pickers; the Return keys are what the window acts on. After the
        // one in the to-date, InputState is 0 if the range was accepted and still 1 if it was
        // refused.
        w->DTPicker[0]->setValue(von);
        QTest::keyClick(w->DTPicker[0]->editor(), Qt::Key_Return);
        w->DTPicker[1]->setValue(bis);
        QTest::keyClick(w->DTPicker[1]->editor(), Qt::Key_Return);
    }
};

} // namespace

TEST(ADRABR, OpenedByTheEvaluationForMarchRePostsAndCloses)
{
    Env e;
    e.receipts(BookYear, {beleg(Mar5, "ERL", 100, 19), beleg(Mar5, "WVK", 200, 38)});
    // The payment settles the second receipt in full, 200 + 38 = 238, so the expected lines name
    // the first receipt alone.
    e.payments(BookYear, {zahlung(Mar10, 2, Mar5, 238)});
    // A month-end entry of the journal with booking code 8 must survive every run.
    fibutest::setEntry(3, 31, 10, rbxtest::key("1200"), rbxtest::key("8400"), 8, 0, 0, BookYear, "Monatsabschluß udf");
    ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);

    ASSERT_TRUE(Windows::Open(Windows::Target::FBABRBTR, "Betriebsabrechnung"));
    FBABRBTR* fb = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<FBABRBTR*>(t); w && w->isVisible()) fb = w;
    ASSERT_NE(fb, nullptr);
    QCoreApplication::processEvents();
    // The open ERL receipt gives two lines: its gross amount 100 + 19 = 119 and its tax of 19.
    // Both carry booking code 8, the same as the month-end entry, so a deletion that went by the
    // code alone would take that entry too.
    const QStringList own = {"8400/1400 119.00 *Umsatzausfall MÄR 2024 ERL|8 -0 kst0",
                             "1776/8400 19.00 *>UstC/*Umsatzausfall MÄR 2024 ERL|8 -0 kst0"};
    const QString udf = "1200/8400 10.00 Monatsabschluß udf|8 -0 kst0";
    {
        // Each run has a script of its own, which names the boxes in the order they appear and the
        // answer to each.
        MsgScript boxes{{"Buchung SOLL/IST-Umbuchungen?", Answer::Yes}};
        fb->Abr.AbrBisMonat = 3;
        fb->Abr.AbrJahr = BookYear;
        SubCall = 0;
        fb->menuArray(1)->trigger(4);
    }
    EXPECT_EQ(SubCall, 0);
    EXPECT_EQ(RBX_U::RbMonat, 3);
    // The settlement window has opened, posted and closed again before trigger() returned.
    EXPECT_EQ(Env::find(), nullptr);
    EXPECT_EQ(journal(3), QStringList{udf} + own);
    {
        // With the deletion refused, the run ends with a message, and the journal must stay
        // exactly as the first run left it.
        MsgScript boxes{{"Buchung SOLL/IST-Umbuchungen?", Answer::Yes},
                        {"Es liegen bereits Umbuchungen vor. Sollen diese jetzt gelöscht werden?", Answer::No},
                        {"Es wurden bereits Umbuchungen vorgenommen!\r\n"
                         "Für die erneute Durchführung müssen diese zuvor gelöscht werden."}};
        fb->menuArray(1)->trigger(4);
    }
    EXPECT_EQ(journal(3), QStringList{udf} + own);
    {
        // With the deletion granted, the old lines are removed and posted anew. The journal is
        // compared as a whole, so doubled lines or a lost month-end entry would both show.
        MsgScript boxes{{"Buchung SOLL/IST-Umbuchungen?", Answer::Yes},
                        {"Es liegen bereits Umbuchungen vor.", Answer::Yes}};
        fb->menuArray(1)->trigger(4);
    }
    EXPECT_EQ(journal(3), QStringList{udf} + own);
    fb->close();
}

TEST(ADRABR, AutomaticRunWithoutQuestionAndFlagsReset)
{
    Env e;
    e.receipts(BookYear, {beleg(Mar5, "ERL", 100, 19)});
    // Month and year reach the automatic run through these globals, since nobody types a range;
    // they must be set before the window is opened.
    RBX_U::RbMonat = 3;
    RBX_U::RbJahr = BookYear;
    SubCall = 1;
    ASSERT_TRUE(Windows::Open(Windows::Target::ADRABR, "Periodenabrechnung", "DBT|auto"));
    EXPECT_EQ(SubCall, 0);
    // The same two lines as for the open ERL receipt in the test above, gross amount and tax.
    EXPECT_EQ(journal(3).size(), 2);
    // The closed window has reset its flag.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<ADRABR*>(t)) {
            // The loop does not ask for visibility as find() does, because the window is already
            // closed and may be waiting for its deletion.
            EXPECT_EQ(w->AutoIstFlag, 0);
        }
    // A month without data: message 3 and nothing posted.
    RBX_U::RbMonat = 4;
    // The first run has put SubCall back to 0, so it must be set again for the second.
    SubCall = 1;
    {
        MsgScript boxes{{"Es sind keine Daten vorhanden!"}};
        Windows::Open(Windows::Target::ADRABR, "Periodenabrechnung", "DBT|auto");
    }
    EXPECT_TRUE(journal(4).isEmpty());
}

TEST(ADRABR, WorkWindowRoad)
{
    Env e;
    e.receipts(BookYear, {beleg(Mar5, "ERL", 100, 19), beleg(Mar15, "XYZ", 10, 1.9)});
    ADRABR* w = Env::open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Periodenabrechnung (Kunden) - LEDRA Finanzbuchhaltung");
    EXPECT_EQ(w->InputState, 1);
    EXPECT_EQ(w->statusBar()->panelText(1), "Abrechnungszeitraum");
    EXPECT_EQ(w->txtInfo[0]->text(), "Muster GmbH, Bonn");
    EXPECT_EQ(w->txtInfo[1]->text(), "MÄRZ 2024");
    EXPECT_EQ(w->txtInfo[3]->text(), "001");
    // The booking menu and the result frame become available only once a range is accepted; both
    // are looked at again after the dates are typed.
    EXPECT_FALSE(w->menuArray(2)->menu()->menuAction()->isEnabled());
    EXPECT_FALSE(w->fraData[0]->isVisible());
    // The starting range is the current month.
    EXPECT_EQ(w->DTPicker[0]->value(), QDate(2024, 3, 1));
    EXPECT_EQ(w->DTPicker[1]->value(), QDate(2024, 3, 31));
    Env::range(w, QDate(2024, 3, 31), QDate(2024, 3, 1));   // exchanged silently
    EXPECT_EQ(w->InputState, 0);
    // A range from the first to the last day of one month counts as a month's settlement.
    // RangeTable shows the contrast: 1 to 30 March is a plain "ABRECHNUNG".
    EXPECT_EQ(w->AbrArt, "MONATSABRECHNUNG");
    EXPECT_EQ(w->lblParm[0]->text(), "MONATSABRECHNUNG");
    EXPECT_EQ(w->statusBar()->panelText(1), "Abrechnung");
    EXPECT_TRUE(w->fraData[0]->isVisible());
    EXPECT_TRUE(w->cmdKeys[5]->isVisible());
    EXPECT_TRUE(w->menuArray(2)->item(4)->isVisible());
    EXPECT_EQ(w->cmdKeys[1]->text(), "Ab&rechZeitr") << "its A is the menu \"&Abrechnung\"'s";
    // "Buchen &Abrechnung" answered No books nothing.
    {
        // The journal is counted after the re-posting below and must hold just the two lines of
        // the ERL receipt, so anything booked here despite the No would show there.
        MsgScript boxes{{"Buchung Monatsabrechnung?", Answer::No}};
        w->menuArray(2)->trigger(3);
    }
    EXPECT_EQ(w->statusBar()->panelText(1), "Abrechnung");
    // The re-posting from the button.
    {
        MsgScript boxes{{"Buchung SOLL/IST-Umbuchungen?", Answer::Yes}};
        w->cmdKeys[5]->click();
    }
    // The receipt without a group stays in "Nicht kontiert", which is not re-posted.
    EXPECT_EQ(journal(3).size(), 2);
    // Escape closes; the main window is not involved here.
    QTest::keyClick(w->cmdKeys[1], Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(Env::find(), nullptr);
}

TEST(ADRABR, RangeTable)
{
    Env e("DBT", 105, 6);   // current year 2005
    e.receipts(105, {beleg(PackedDate(105, 3, 15), "ERL", 100, 19)});
    ADRABR* w = Env::open();
    ASSERT_NE(w, nullptr);
    // With 2005 as the current year, 2005 - 10 = 1995 is the earliest year accepted and 1994 is
    // refused, while 2007, ahead of the current year, is accepted. A null message means that no
    // box may appear; art is compared only for accepted ranges.
    struct Case {
        QDate von, bis;
        const char* message;
        int state;
        const char* art;
    } cases[] = {
        {QDate(2004, 12, 20), QDate(2005, 1, 10), "Eine Abrechnung ist nur innerhalb eines Jahres möglich.", 1, ""},
        {QDate(1994, 3, 1), QDate(1994, 3, 31), "Eine Abrechnung ist nur bis 10 Jahre rückwärts möglich.", 1, ""},
        {QDate(1995, 3, 1), QDate(1995, 3, 31), nullptr, 0, "MONATSABRECHNUNG"},
        {QDate(2007, 3, 1), QDate(2007, 3, 30), nullptr, 0, "ABRECHNUNG"},
        {QDate(2005, 3, 15), QDate(2005, 3, 15), nullptr, 0, "TAGESABRECHNUNG"},
    };
    // The one-day range has to remain the last case, because the checks after the loop use the
    // window as that case leaves it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.von.toString().toStdString());
        // An accepted range has left the input, so the button leads back to it. After a refused
        // one the window is still waiting there: the second case starts without the click, the
        // fourth needs it.
        if (w->InputState == 0) w->cmdKeys[1]->click();
        ASSERT_EQ(w->InputState, 1);
        {
            MsgScript boxes;
            if (c.message) boxes.add({QString::fromUtf8(c.message)});
            Env::range(w, c.von, c.bis);
        }
        EXPECT_EQ(w->InputState, c.state);
        if (c.state == 0) {
            EXPECT_EQ(w->AbrArt, c.art);
        }
    }
    // The one-day range hides the booking items; "I" still reaches the re-posting.
    EXPECT_FALSE(w->cmdKeys[5]->isVisible());
    EXPECT_FALSE(w->menuArray(2)->item(3)->isVisible());
    {
        MsgScript boxes{{"Buchungen sind nur bei einer Monatsabrechnung erlaubt!"}};
        // The key reaches the re-posting although its button is hidden, so the refusal has to come
        // from the action itself and not from the hidden controls.
        QTest::keyClick(w->flxGData[0], Qt::Key_I);
    }
    EXPECT_EQ(w->statusBar()->panelText(1), "Abrechnung");
}

TEST(ADRABR, IstOptionSurvivesReopening)
{
    Env e("MTR");
    ADRABR* w = Env::open("MTR");
    ASSERT_NE(w, nullptr);
    Env::range(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_EQ(w->InputState, 0);
    EXPECT_FALSE(w->menuArray(4)->item(0)->isChecked());
    {
        MsgScript boxes{{"Es wird eine neue Auswertung gestartet"}};
        w->menuArray(4)->trigger(0);
    }
    // The option is -1 when switched on and 0 when off, so compare it with 0 rather than with 1.
    EXPECT_EQ(w->IstOption, -1);
    EXPECT_TRUE(w->menuArray(4)->item(0)->isChecked());
    w->close();
    // The window is closed and destroyed before its settings file is read, so whatever it writes
    // on its way out is already there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile f(e.mdt(1, "MTRABR.CFG"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole content is compared, length included, so any change to the layout of the file
    // fails here.
    EXPECT_EQ(f.readAll(), QByteArray("JX\x16\x27\xff\xff", 6));
    f.close();
    w = Env::open("MTR");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->IstOption, -1);
    EXPECT_TRUE(w->menuArray(4)->item(0)->isChecked());
    // Another group of the same client company keeps its own setting.
    w->close();
    // The settings file has the group in its name, MTRABR.CFG for the tenants, so the option
    // switched on there must not appear for the customers.
    w = Env::open("DBT");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->IstOption, 0);
}

TEST(ADRABR, MessageTable)
{
    // Code 22 is the one question in the table and stands there twice, once for each answer: Yes
    // leaves "J" in RetKey, No leaves "N". The plain messages leave a carriage return.
    struct Case {
        int code;
        const char* text;
        Answer answer;
        const char* retKey;
    } cases[] = {
        {3, "Es sind keine Daten vorhanden!", Answer::Ok, "\r"},
        {10, "Eine Abrechnung ist nur innerhalb eines Jahres möglich.", Answer::Ok, "\r"},
        {11, "Eine Abrechnung ist nur bis 10 Jahre rückwärts möglich.", Answer::Ok, "\r"},
        {13, "Der Abrechnungsbereich ist zu groß!", Answer::Ok, "\r"},
        {21, "Buchungen sind nur bei einer Monatsabrechnung erlaubt!", Answer::Ok, "\r"},
        {22, "Buchung Monatsabrechnung?", Answer::Yes, "J"},
        {22, "Buchung Monatsabrechnung?", Answer::No, "N"},
    };
    for (const Case& c : cases) {
        MsgScript boxes{{QString::fromUtf8(c.text), c.answer}};
        AbrPost::MsgShow(c.code);
        // Asserted rather than expected, because the lines below index the first box and must not
        // run when there is none.
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.seen()[0].title, "Periodenabrechnung");
        // The low three bits of the style hold the set of buttons; the mask drops the other bits,
        // such as those for the icon.
        const int buttons = boxes.seen()[0].style & 7;
        EXPECT_EQ(buttons, c.code == 22 ? int(rt::YesNo) : int(rt::OkOnly)) << c.code;
        EXPECT_EQ(RetKey, QString::fromLatin1(c.retKey));
    }
}

// Another copy was killed while it cancelled the settled receipt's payment (the payment
// marked, not yet removed): the settlement's payment list finishes the cancellation,
// counts the settlement anew and no longer lists the payment.
TEST(ADRABR, ThePaymentListFinishesACancellationAKilledCopyLeft)
{
    Env e;
    e.receipts(BookYear, {beleg(Mar5, "ERL", 100, 19)});
    // The payment covers the receipt in full, 100 + 19 = 119; once it is cancelled, the paid
    // amount must fall back to 0.
    e.payments(BookYear, {zahlung(Mar10, 1, Mar5, 119)});
    ADRABR* w = Env::open();
    ASSERT_NE(w, nullptr);
    Env::range(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
    // The window has counted the payment before the other copy begins to cancel it, so its figures
    // are out of date when the payment list is opened.
    ASSERT_EQ(RBX_F::RbGrpTab2[0], 1) << "the settlement lists the payment";
    auto copy = rt::test::spawnHelper("st-cancel-and-stop", e.dir,
                                      QStringList{QString::number(RBX_F::SzStepMarked), "SZ", "DBT", "1"});
    // The copy reports ready once it stands at the marked step; killed earlier, it might leave
    // nothing to finish.
    ASSERT_TRUE(copy->ready());
    copy->kill();

    bool driven = false;
    // The watcher must be running before the menu item is triggered, because trigger() does not
    // return while the modal list is open. Keep the returned timer in a variable: dropping it
    // would stop the watch, and nothing would close the list.
    auto drive = rbops::whenModal<dlgAdrZaList>(driven, [](dlgAdrZaList* d) { EXPECT_EQ(d->N(), 0); });
    {
        // The quotes are empty because the receipt was made without a number; the amount is the
        // payment's 119.
        MsgScript boxes{{"Löschung der Zahlung zum Beleg \"\" (DBT) über 119,00 wurde abgeschlossen"}};
        w->menuArray(2)->trigger(1);
        EXPECT_TRUE(boxes.done());
    }
    ASSERT_TRUE(driven);
    // No marker file of the cancellation may be left in the year's directory, or it would still
    // count as unfinished.
    EXPECT_TRUE(QDir(e.year(1, BookYear)).entryList({"??MK*"}, QDir::Files).isEmpty());
    RBX_F::ZbHead.Gruppe = "DBT";
    // Record 0 is the header of the payment book; its count shows that the payment is really
    // removed and not merely left out of the list.
    RBX_F::ZbFile("get", 1, BookYear, 0);
    EXPECT_EQ(RBX_F::ZbHead.AnzDat, 0);
    RBX_F::RbHead.Gruppe = "DBT";
    RBX_F::RbFile("get", 1, BookYear, 1);
    EXPECT_NEAR(RBX_F::Rb.Bezahlt, 0.0, 0.001);
    w->close();
    QCoreApplication::processEvents();
}
