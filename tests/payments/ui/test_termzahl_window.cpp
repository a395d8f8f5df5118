// The payment-dates window as a user meets it: opened by its function code, the
// parameter dialog, new positions, closing with the due-date notice, the lock against a
// second copy, the key-date input and the window's refusals.
#include "TermzahlSupport.h"

#include "DatePicker.h"
#include "Dialogs.h"
#include "dlgParmTrmZahl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace trmtest;
using rt::Answer;
using rt::test::Expect;
using rt::test::MsgScript;
using TRMZAHL_F::Prm;
using TRMZAHL_F::Trm;

namespace {

// Draining the event queue after the key lets work the window has posted to itself run before the
// caller checks anything.
void key(QWidget* target, Qt::Key k, Qt::KeyboardModifiers m = {})
{
    QTest::keyClick(target, k, m);
    QApplication::processEvents();
}

// Selecting all first makes the keystrokes replace the old content. Unlike setText, real key
// events pass through the box's own key handling.
void type(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QApplication::processEvents();
}

// A new position typed through "&Neue Position" and ended with "Ok".
void newPosition(TERMZAHL* w, const QString& termin, const QString& kred, const QString& text, const QString& betrag)
{
    // Focus changes need an active window, and the payee lookup hangs on leaving its box. A failed
    // ASSERT in here ends this helper alone; the calling test runs on.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdKeys[4]->click();
    // State 11 is the entry of a new position and 0 the idle list, so the closing check on 0 shows
    // that Ok accepted the input.
    ASSERT_EQ(w->State, 11);
    type(w->txtEdit[0], termin);
    key(w->txtEdit[0], Qt::Key_Return);
    type(w->txtEdit[1], kred);
    key(w->txtEdit[1], Qt::Key_Return);   // leaves the payee box: the code is looked up
    type(w->txtEdit[2], text);
    type(w->txtEdit[4], betrag);
    w->cmdKeys[3]->click();
    ASSERT_EQ(w->State, 0);
}

QByteArray bytes(const QString& path) { return rt::test::readFile(path); }

} // namespace

// Runs the whole path in one go because each stage feeds the next: the sender and lead set in the
// dialog, the typed positions, the notice computed from both at closing, and the reload of what
// was stored.
TEST(TermzahlFrame, MainRoadFromAnEmptyListToTheNotice)
{
    TermzahlEnv env;
    TERMZAHL* w = openByCode();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "LEDRA Finanzbuchhaltung - Erinnerungs-Termine");
    EXPECT_EQ(w->txtStatus[1]->text(), "0");
    EXPECT_EQ(w->lblInfo[3]->text(), "001");
    EXPECT_EQ(w->lblInfo[1]->text(), QString::fromUtf8("MÄRZ 2026"));
    EXPECT_EQ(w->State, 0);
    EXPECT_EQ(w->vscList->maximum(), 1) << "one empty row for a new position";
    EXPECT_EQ(w->statusBar()->panelText(1), QString::fromUtf8("Termine/Fälligkeiten"));

    // P: the sender chosen in the pick list, lead 5, orders as a DTA file.
    env.take = env.eigen;
    // Registered before the P key because the lambda works on the dialog while it is shown. The
    // check on parms.shown proves that it ran; otherwise its expectations would be skipped
    // unnoticed.
    OnShow<dlgParmTrmZahl> parms([&](dlgParmTrmZahl& d) {
        // Just a fragment of the code: the pick list answers with env.take, and the search
        // replaces "E" by the full "EIGEN".
        type(d.txtData[0], "E");
        d.cmdKeys[2]->click();   // "Adresse suchen"
        EXPECT_EQ(d.txtData[0]->text(), "EIGEN");
        type(d.txtData[1], "5");
        d.chkParm[2]->click();
        EXPECT_FALSE(d.chkParm[0]->isEnabled());
        d.cmdKeys[1]->click();
    });
    key(w->vscList, Qt::Key_P);
    ASSERT_EQ(parms.shown, 1);
    EXPECT_EQ(Prm.AbsIdx, env.eigen);
    EXPECT_EQ(Prm.Vorlauf, 5);
    EXPECT_EQ(Prm.ClgFlag, 1);
    EXPECT_EQ(w->txtStatus[4]->text(), "EIGEN - Eigene Firma, 12345 Kassel");
    EXPECT_EQ(w->txtStatus[5]->text(), "Sparkasse Nord - BLZ: 20050550 - KtoNr.: 123456");

    // The dates are typed out of order on purpose: the earliest, 20.05., comes second, so the
    // notice can't simply follow the first or last position.
    newPosition(w, "01.06.2026", "MEIER", "Rechnung 1", "100,00");
    newPosition(w, "20.05.2026", "HUBER", "Rechnung 2", "50,00");
    newPosition(w, "15.07.2026", "MEIER", "Rechnung 3", "25,50");
    EXPECT_EQ(Trm.PosAnz, 3);
    // Positions count from 1 and keep the order of entry: HUBER stays second although its date is
    // before MEIER's 01.06.
    EXPECT_EQ(Trm.Pos[1].KredIdx, env.meier);
    EXPECT_EQ(Trm.Pos[2].KredIdx, env.huber);
    EXPECT_EQ(Trm.Pos[2].KredNr.trimmed(), "HUBER");
    EXPECT_EQ(w->txtStatus[1]->text(), "3");
    // 100.00 + 50.00 + 25.50 = 175.50.
    EXPECT_EQ(w->txtStatus[2]->text(), QV_STD::AmtFormat(0, 2, 175.5));

    closeWindow(w);
    EXPECT_EQ(shownWindow(), nullptr);
    // The earliest date 20.05. with a lead of 5 gives 16.05.: the due day itself counts as one of
    // the five days, 16. to 20.
    EXPECT_EQ(TrmMdtDir::ztr(), "16.05.2026");

    // Reopened: the list and the settings are back.
    Prm = TRMZAHL_F::TrmParms();
    // Prm was just reset in memory, so the lead of 5 and the DTA switch found below must come from
    // what was stored.
    w = openByCode();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Trm.PosAnz, 3);
    EXPECT_EQ(Trm.Pos[3].Text1.trimmed(), "Rechnung 3");
    EXPECT_EQ(Prm.Vorlauf, 5);
    EXPECT_EQ(Prm.ClgFlag, 1);
    EXPECT_EQ(w->txtStatus[4]->text(), "EIGEN - Eigene Firma, 12345 Kassel");
    closeWindow(w);
}

TEST(TermzahlFrame, ASecondCopyIsRefusedAndChangesNothing)
{
    TermzahlEnv env;
    setList({pos("20.05.2026", "", "fällig", 5)});
    ASSERT_EQ(TRMZAHL_F::TrmFile("save", 1), 1);
    Prm.Vorlauf = 3;
    ASSERT_EQ(TRMZAHL_F::Parms("save"), 1);
    TrmMdtDir::setZtr("01.04.2026");
    // Read after the last write of the setup and before the refused window starts, so that any
    // byte this window changes shows up in the comparison.
    const QByteArray dat = bytes(env.dat()), cfg = bytes(env.cfg()), sll = bytes(env.client("SLL.001"));

    auto other = rt::test::spawnHelper("trm-lock", env.dir, 1);
    // The helper must hold the lock before the window is started, or the window could get it
    // first.
    ASSERT_TRUE(other->ready());
    {
        // Two boxes in this order: Cancel on the first ends the attempt and brings up the second.
        MsgScript s({Expect("Daten in Bearbeitung!", Answer::Cancel), Expect("Die Daten sind in Bearbeitung!")});
        // The start reports 1 even though the window is then refused, so the refusal is seen in
        // the window disappearing, which is waited for.
        EXPECT_EQ(A_SW::XStart("TRMZAHL"), 1);
        EXPECT_TRUE(QTest::qWaitFor([] { return shownWindow() == nullptr; }, 5000)) << "the window closes";
    }
    // processEvents doesn't reliably carry out deleteLater, so the deletion is forced here.
    // Anything the window writes while being destroyed then happens before the files are compared.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bytes(env.dat()), dat);
    EXPECT_EQ(bytes(env.cfg()), cfg);
    EXPECT_EQ(bytes(env.client("SLL.001")), sll);
    EXPECT_EQ(other->send("release"), "released");
}

TEST(TermzahlFrame, KeyDateInputRangeAndAbbruch)
{
    TermzahlEnv env;
    Heute = "15.03.2030";   // outside the range the picker offers
    setList({pos("20.05.2026", "", "eins", 5), pos("21.05.2026", "", "zwei", 6)});
    ASSERT_EQ(TRMZAHL_F::TrmFile("save", 1), 1);
    TERMZAHL* w = openByCode();
    ASSERT_NE(w, nullptr);
    // The picker's range limits what can be entered, not the key date taken from Heute, which lies
    // beyond 31.12.2026.
    EXPECT_EQ(QV_STD::PackedToTextLong(Prm.StichDatum), "15.03.2030") << "the first evaluation takes today";
    EXPECT_EQ(Trm.PosAnz, 2);

    key(w->vscList, Qt::Key_V);   // an edit: position 1 paid
    key(w->vscList, Qt::Key_Z);
    EXPECT_EQ(w->State, 1);
    EXPECT_EQ(w->DTPicker->minimumDate(), QDate(2016, 1, 1));
    EXPECT_EQ(w->DTPicker->maximumDate(), QDate(2026, 12, 31));
    EXPECT_EQ(w->cmdKeys[0]->text(), "&Abbruch");
    EXPECT_EQ(w->statusBar()->panelText(1), "Parameter eingeben");
    // The count is blank at 0 during the key-date input, although two positions are loaded.
    EXPECT_EQ(w->txtStatus[1]->text(), "0");
    const QByteArray saved = bytes(env.dat());
    // Emptying the list before loading makes sure the paid bit is read from the file and isn't
    // left over in memory.
    Trm = TRMZAHL_F::TrmList();
    ASSERT_EQ(TRMZAHL_F::TrmFile("load", 1), 1);
    EXPECT_TRUE(QV_STD::BitTest(Trm.Pos[1].Status, TRMZAHL_F::StPaid)) << "the edit was saved first";

    {
        MsgScript s({Expect("Zunächst bitte die Eingabe beenden!")});
        w->close();   // the close box
    }
    EXPECT_TRUE(w->isVisible());
    // In State 1 Abbruch closes the whole window, whereas during the entry of a position it merely
    // ends the entry.
    w->cmdKeys[0]->click();   // Abbruch closes the window
    QApplication::processEvents();
    EXPECT_EQ(shownWindow(), nullptr);
    EXPECT_EQ(bytes(env.dat()), saved);
}

TEST(TermzahlFrame, NewKeyDateReevaluatesAndAnEmptiedListStaysEmpty)
{
    TermzahlEnv env;
    setList({pos("20.05.2026", "", "eins", 5)});
    ASSERT_EQ(TRMZAHL_F::TrmFile("save", 1), 1);
    TERMZAHL* w = openByCode();
    ASSERT_NE(w, nullptr);
    {
        // The deletion changes the list in memory; the position written by the setup is still in
        // the file until the window saves.
        MsgScript s({Expect("Soll die Position 1 gelöscht werden?", Answer::Yes)});
        key(w->vscList, Qt::Key_Delete);
    }
    EXPECT_EQ(Trm.PosAnz, 0);
    w->cmdKeys[1]->click();   // Termine zum ..
    ASSERT_EQ(w->State, 1);
    w->DTPicker->setValue(QDate(2026, 6, 1));
    w->cmdKeys[3]->click();   // Ok
    EXPECT_EQ(w->State, 0);
    EXPECT_EQ(QV_STD::PackedToTextLong(Prm.StichDatum), "01.06.2026");
    // Had the file kept the old position, the new evaluation would bring it back and the count
    // would be 1.
    EXPECT_EQ(Trm.PosAnz, 0) << "the deletion was saved before the new evaluation";
    EXPECT_EQ(w->txtStatus[1]->text(), "0");
    {
        MsgScript s({Expect("Es liegen keine Posten vor.")});
        key(w->vscList, Qt::Key_D);
    }
    closeWindow(w);
}

TEST(TermzahlFrame, CloseBoxWhileEditingIsRefused)
{
    TermzahlEnv env;
    TERMZAHL* w = openByCode();
    ASSERT_NE(w, nullptr);
    w->cmdKeys[4]->click();
    ASSERT_EQ(w->State, 11);
    {
        MsgScript s({Expect("Zunächst bitte die Eingabe beenden!")});
        w->close();
    }
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->State, 11);
    // Abbruch gives up the entry and leaves the window open, so it still has to be closed
    // normally.
    w->cmdKeys[0]->click();
    closeWindow(w);
}

TEST(TermzahlFrame, NoticesOffClearTheNoticeAtClosing)
{
    TermzahlEnv env;
    setList({pos("20.05.2026", "", "eins", 5)});
    ASSERT_EQ(TRMZAHL_F::TrmFile("save", 1), 1);
    // A notice is stored beforehand, so the empty value at the end shows that it was cleared and
    // not merely never written.
    TrmMdtDir::setZtr("20.05.2026");
    TERMZAHL* w = openByCode();
    ASSERT_NE(w, nullptr);
    OnShow<dlgParmTrmZahl> parms([](dlgParmTrmZahl& d) {
        // The box is worded negatively: unticked means notices are on, and ticking it stores
        // TrmModus 0.
        EXPECT_FALSE(d.chkParm[1]->isChecked());
        d.chkParm[1]->click();   // "Keine &Terminmeldung"
        d.cmdKeys[1]->click();
    });
    w->CmdExec(1, 0);
    EXPECT_EQ(Prm.TrmModus, 0);
    closeWindow(w);
    EXPECT_EQ(TrmMdtDir::ztr(), "");
}

// The first two blocks drive the dialog object directly without showing it; the third goes through
// the window to see its status fields follow. Prm carries over from block to block, so their order
// matters.
TEST(TermzahlParmDialog, SwitchesLeadAndSender)
{
    TermzahlEnv env;
    Prm.AbsKenn = "MEIER";
    Prm.AbsIdx = qint16(env.meier);
    Prm.SammlerB = 1;
    Prm.Vorlauf = 7;
    ASSERT_EQ(TRMZAHL_F::Parms("save"), 1);
    {
        // DTA greys the collector form and keeps its value; an empty lead stores 0.
        dlgParmTrmZahl d;
        EXPECT_TRUE(d.chkParm[0]->isChecked());
        d.chkParm[2]->click();
        EXPECT_FALSE(d.chkParm[0]->isEnabled());
        EXPECT_TRUE(d.chkParm[0]->isChecked());
        // The lead was 7, so the 0 expected below comes from the emptied box and not from a value
        // left alone.
        d.txtData[1]->clear();
        d.cmdKeys[1]->click();
        EXPECT_EQ(Prm.SammlerB, 1);
        EXPECT_EQ(Prm.ClgFlag, 1);
        EXPECT_EQ(Prm.Vorlauf, 0);
    }
    {
        // A sender chosen, then Abbruch: the old sender is back.
        dlgParmTrmZahl d;
        env.take = env.huber;
        d.txtData[0]->setText("H");
        d.AbsSearch();
        // The search writes the sender into Prm at once, before Ok. Abbruch therefore has to put
        // back both the index and the code.
        EXPECT_EQ(Prm.AbsIdx, env.huber);
        EXPECT_EQ(d.txtData[0]->text(), "HUBER");
        d.cmdKeys[0]->click();
        EXPECT_EQ(Prm.AbsIdx, env.meier);
        EXPECT_EQ(Prm.AbsKenn, "MEIER");
    }
    {
        // An unknown code clears the sender: the window shows no sender and no bank.
        TERMZAHL* w = openByCode();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->txtStatus[4]->text().isEmpty());
        // With 0 the pick list yields no address; index 0 in Prm stands for no sender.
        env.take = 0;
        OnShow<dlgParmTrmZahl> parms([](dlgParmTrmZahl& d) {
            d.txtData[0]->setText("XYZ");
            d.AbsSearch();
            EXPECT_EQ(d.txtData[0]->text(), "");
            d.cmdKeys[1]->click();
        });
        w->CmdExec(1, 0);
        EXPECT_EQ(Prm.AbsIdx, 0);
        EXPECT_EQ(w->txtStatus[4]->text(), "");
        EXPECT_EQ(w->txtStatus[5]->text(), "");
        closeWindow(w);
    }
}
