// The settlement window as a user meets it: opened through the registry, the period
// entered with Enter through the combos, the results, the VAT view and back, copying,
// the refusal of the carry-forward, the start period of a client company without a
// current month, the options kept over closing, letters during the input, and a Fibu
// lock held by another copy.
#include "JournalTestSupport.h"

#include "FBABRBTR.h"
#include "FBKONTO.h"
#include "Grid.h"
#include "Ktb.h"
#include "LayoutCheck.h"
#include "Windows.h"
#include "WindowTestSupport.h"
#include "dlgFBParm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace fibutest;
using rt::Answer;
using rt::test::MsgScript;

namespace {

struct Settlement : JournalBooks {
    QPointer<FBABRBTR> abr;

    FBABRBTR* openAbr()
    {
        EXPECT_TRUE(Windows::Open(Windows::Target::FBABRBTR, "Betriebsabrechnung"));
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<FBABRBTR*>(t); w && w->isVisible()) abr = w;
        return abr.data();
    }
    void closeAbr()
    {
        if (abr) abr->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ~Settlement() { closeAbr(); }
    // Chooses the period in the combos and presses Enter through them.
    static void enter(FBABRBTR* w, int von, int bis)
    {
        w->cboParm[0]->setCurrentIndex(von - 1);
        w->cboParm[1]->setCurrentIndex(bis - 1);
        for (int i = 0; i < 4; ++i) QTest::keyClick(w->cboParm[i], Qt::Key_Return);
    }
};

} // namespace

TEST(SettlementWindow, NewUserRoad)
{
    Settlement s;
    FBABRBTR* w = s.openAbr();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Betriebsabrechnung (Einnahme/Überschuß) - ZEPHANY"));
    // Parameter input on the client company's current month.
    EXPECT_EQ(w->AbrEingabe, 1);
    EXPECT_EQ(w->statusBar()->panelText(1), "Auswertungsparameter eingeben");
    EXPECT_EQ(w->cboParm[0]->currentText(), "DEZEMBER");
    EXPECT_EQ(w->cboParm[1]->currentText(), "DEZEMBER");
    EXPECT_EQ(w->cboParm[2]->currentText(), "2026");
    EXPECT_EQ(w->cboParm[2]->count(), 11);
    EXPECT_EQ(w->cboParm[3]->currentText(), "BANK");
    // The texts shown; their Alt letters may move off the menus' ones.
    EXPECT_EQ(w->cmdKeys[0]->text().remove('&'), "Abbruch");
    EXPECT_EQ(w->cmdKeys[3]->text().remove('&'), "Ok");
    EXPECT_FALSE(w->cmdKeys[2]->isEnabled());
    EXPECT_FALSE(w->menuArray(1)->menu()->menuAction()->isEnabled());
    EXPECT_EQ(w->txtInfo[3]->text(), "001");
    EXPECT_EQ(w->txtInfo[1]->text(), "DEZEMBER 2026");

    // A letter typed on a button during the input starts nothing (no box comes).
    QTest::keyClick(w->cmdKeys[3], Qt::Key_I);
    QTest::keyClick(w->cmdKeys[3], Qt::Key_M);
    EXPECT_EQ(w->AbrEingabe, 1);

    // Enter through the combos: the last one starts the evaluation.
    Settlement::enter(w, 1, 12);
    EXPECT_EQ(w->AbrEingabe, 0);
    EXPECT_EQ(w->statusBar()->panelText(1), "Abrechnung");
    EXPECT_EQ(w->cmdKeys[0]->text(), QString::fromUtf8("&Schließen"));
    EXPECT_EQ(w->cmdKeys[3]->text(), "&Zeitraum");
    EXPECT_TRUE(w->cmdKeys[2]->isEnabled());
    EXPECT_TRUE(w->fraList->isVisible());
    EXPECT_TRUE(w->fraAbrKto->isVisible());
    EXPECT_FALSE(w->fraUSt->isVisible());
    EXPECT_EQ(w->Abr.AbrVonMonat, 1);
    EXPECT_EQ(w->Abr.AbrBisMonat, 12);
    EXPECT_EQ(w->flxgLst->text(0, 1), "Ausgaben EUR");
    ASSERT_EQ(w->flxgLst->rows(), 3);
    EXPECT_TRUE(w->flxgLst->text(1, 0).startsWith("4930"));
    EXPECT_EQ(w->flxgLst->text(1, 1), "92,34");
    EXPECT_TRUE(w->flxgLst->text(2, 0).startsWith("8400"));
    EXPECT_EQ(w->flxgLst->text(2, 2), "21.424,50");
    EXPECT_EQ(w->flxgSum->text(1, 0), QString::fromUtf8("Überschuß EUR"));
    EXPECT_EQ(w->flxgSum->text(1, 1), "21.332,16");
    EXPECT_EQ(w->fraAbrKto->title(), "Abrechnung 1200 Bank");
    EXPECT_EQ(w->lblFeld[0]->text(), "Vortrag 01.01.26");

    // "U" shows the VAT evaluation, "<<< Übersicht" the list again.
    QTest::keyClick(w->flxgLst, Qt::Key_U);
    EXPECT_EQ(w->AbrAnsicht, 2);
    EXPECT_TRUE(w->fraUSt->isVisible());
    EXPECT_FALSE(w->fraList->isVisible());
    EXPECT_EQ(w->flxgUSt->text(0, 0), "Einnahmen");
    EXPECT_EQ(w->flxgUSt->text(0, 3), "Brutto EUR");
    w->cmdKeys[5]->click();
    EXPECT_EQ(w->AbrAnsicht, 0);
    EXPECT_TRUE(w->fraList->isVisible());
    EXPECT_FALSE(w->fraUSt->isVisible());

    // "&Kopieren (Clip)": the whole list as TAB text.
    QApplication::clipboard()->setText("alt");
    w->MenuCmd(5, 0);
    const QStringList lines = QApplication::clipboard()->text().split('\r');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Konten\tAusgaben EUR\tEinnahmen EUR\tIdx");
    EXPECT_EQ(lines[2], w->flxgLst->text(2, 0) + "\t\t21.424,50\t");

    // A period other than January to December: the carry-forward is refused.
    w->cmdKeys[3]->click();
    EXPECT_EQ(w->AbrEingabe, 1);
    Settlement::enter(w, 3, 3);
    ASSERT_EQ(w->AbrEingabe, 0);
    {
        MsgScript boxes{{QString::fromUtf8("Der Jahresvortrag ist nur bei einer Jahresabrechnung JAN - DEZ möglich!")}};
        w->MenuCmd(1, 7);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Jahresvortrag");
    }
    EXPECT_EQ(w->AbrEingabe, 0);
}

TEST(SettlementWindow, NothingListedStillShowsOneRow)
{
    Settlement s;
    FBABRBTR* w = s.openAbr();
    ASSERT_NE(w, nullptr);
    Settlement::enter(w, 5, 6);
    ASSERT_EQ(w->AbrEingabe, 0);
    EXPECT_EQ(w->flxgLst->rows(), 2);
    EXPECT_EQ(w->flxgLst->text(1, 0), "");
    EXPECT_EQ(w->flxgSum->text(1, 0), "Fehlbetrag EUR");
    EXPECT_EQ(w->flxgSum->text(1, 1), "0,00");
    // The account sheet of the empty list gets account 0: an empty sheet of the
    // settlement's year and periods, modal over the settlement window.
    Ktb = KtbRecord();
    struct { bool shown = false, modal = false; int rows = 0, callMode = 0, jahr = 0; QString von, bis; } seen;
    QTimer::singleShot(0, [&] {
        auto* k = qobject_cast<FBKONTO*>(QApplication::activeModalWidget());
        ASSERT_NE(k, nullptr);
        seen.shown = true;
        seen.modal = k->isModal();
        seen.callMode = k->CallMode();
        seen.rows = k->flxgLst->rows();
        seen.jahr = Ktb.KtbJahr;
        seen.von = k->cboMonat[0]->currentText();
        seen.bis = k->cboMonat[1]->currentText();
        k->close();
    });
    w->MenuCmd(5, 1);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.callMode, 1);
    EXPECT_EQ(seen.rows, 3);
    EXPECT_EQ(seen.jahr, w->Abr.AbrJahr);
    EXPECT_EQ(seen.von, "MAI");
    EXPECT_EQ(seen.bis, "JUNI");
    EXPECT_EQ(Ktb.KtbKonto, 0);
    EXPECT_EQ(Ktb.KtbVonMonat, 5);
    EXPECT_EQ(Ktb.KtbBisMonat, 6);
    EXPECT_EQ(Ktb.KtbTitel.str().trimmed(), "Kontenblatt/Abrechnung");
    EXPECT_TRUE(w->isVisible());
}

TEST(SettlementWindow, ClientWithoutCurrentMonthStartsWithDecemberBefore)
{
    Settlement s;
    MDT_F::MdtFile("get", 1);
    MDT_F::Mdt.AktMonat = 0;
    MDT_F::MdtFile("put", 1);
    FBABRBTR* w = s.openAbr();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboParm[0]->currentText(), "DEZEMBER");
    EXPECT_EQ(w->cboParm[1]->currentText(), "DEZEMBER");
    EXPECT_EQ(w->cboParm[2]->currentText(), "2025");
    EXPECT_EQ(w->Abr.AbrJahr, Year - 1);
}

TEST(SettlementWindow, OptionsSurviveClosingAndReopening)
{
    Settlement s;
    FBABRBTR* w = s.openAbr();
    ASSERT_NE(w, nullptr);
    Settlement::enter(w, 1, 3);
    ASSERT_EQ(w->AbrEingabe, 0);
    w->chkAbrArt->click();                 // "Beleg- statt Kostenausdruck"
    EXPECT_EQ(w->AbrOptionen.Belegdruck, 1);
    EXPECT_TRUE(w->menuArray(3)->item(0)->isChecked());
    w->MenuCmd(3, 3);                      // "&Vorzeichen, verkehrt"
    w->MenuCmd(3, 2);                      // "&Hauptkonto, alternativ": the statement anew
    EXPECT_EQ(w->lblFeld[1]->text(), "Umbuchungen");
    EXPECT_TRUE(w->chkAbrHArt->isChecked());
    s.closeAbr();

    w = s.openAbr();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->AbrOptionen.Belegdruck, 1);
    EXPECT_EQ(w->AbrOptionen.Vorzeichen, -1);
    EXPECT_EQ(w->AbrOptionen.HauptKtoAlt, 1);
    EXPECT_TRUE(w->chkAbrArt->isChecked());
    EXPECT_TRUE(w->menuArray(3)->item(3)->isChecked());
    EXPECT_FALSE(w->chkAutoIst->isVisible());
    // The reversed sign shows in the VAT evaluation.
    Settlement::enter(w, 1, 12);
    w->MenuCmd(1, 5);
    EXPECT_EQ(w->flxgUSt->text(2, 1).left(1), "2");   // income shown positive
}

TEST(SettlementWindow, HiddenAutoIstItemStillRuns)
{
    Settlement s;
    FBABRBTR* w = s.openAbr();
    ASSERT_NE(w, nullptr);
    Settlement::enter(w, 1, 1);
    ASSERT_EQ(w->AbrEingabe, 0);
    MsgScript boxes{{"Es wird eine neue Auswertung gestartet", Answer::Ok},
                    // The automatic run of the period settlement: the customers have no
                    // receipts or payments in January.
                    {"Es sind keine Daten vorhanden!", Answer::Ok}};
    w->MenuCmd(3, 1);
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(w->AbrOptionen.AutoIst, 1);
    EXPECT_EQ(w->AbrEingabe, 0);
}

// The second copy runs "fibu-lock" of tests/helper/fibu_helpers.cpp.
TEST(SettlementWindow, FibuLockOfAnotherCopy)
{
    Settlement s;
    rt::test::Restore<int> patience(QV_FIL::RecLockPatienceMs, 0);
    auto other = rt::test::spawnHelper("fibu-lock", s.dir, 1, Year);
    ASSERT_TRUE(other->ready());
    FBABRBTR* w = s.openAbr();
    ASSERT_NE(w, nullptr);
    {
        MsgScript boxes{{"Buchhaltung wird bearbeitet!", Answer::Cancel}};
        Settlement::enter(w, 1, 12);
        EXPECT_TRUE(boxes.done());
    }
    // Back in the parameter input.
    EXPECT_EQ(w->AbrEingabe, 1);
    EXPECT_EQ(w->cmdKeys[3]->text().remove('&'), "Ok");
    EXPECT_TRUE(w->cmdKeys[0]->isEnabled());
    EXPECT_FALSE(w->menuArray(2)->menu()->menuAction()->isEnabled());
    EXPECT_FALSE(w->fraList->isVisible());

    EXPECT_EQ(other->send("release"), "released");
    w->cmdKeys[3]->click();
    EXPECT_EQ(w->AbrEingabe, 0);
    EXPECT_EQ(other->finish(), 0);
    // After the evaluation the lock is free for another copy.
    auto again = rt::test::spawnHelper("fibu-lock", s.dir, 1, Year);
    EXPECT_TRUE(again->ready());
    EXPECT_EQ(again->finish(), 0);
}

// Another copy holds the options file open without sharing ("files" of
// tests/helper/services_helpers.cpp): Cancel in the box of the open ends each attempt.
TEST(SettlementWindow, OptionsFileHeldByAnotherCopy)
{
    Settlement s;
    AbrOptionenRecord stored;
    stored.Belegdruck = 1;
    stored.Vorzeichen = -1;
    stored.HauptKto = "KASSE";
    ASSERT_EQ(AbrCfgData("save", stored), 1);
    const QString path = rt::nativePath(AbrCfgPath());
    const QByteArray before = rt::test::readFile(path);
    ASSERT_EQ(before.left(2), "JX");
    rt::test::Restore<int> patience(QV_STD::FileOpenPatienceMs, 0);
    auto other = rt::test::spawnHelper("files", s.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    ASSERT_NE(other->send("open b " + AbrCfgPath()), "0");

    // Opening: one box, Cancel, and the window keeps the options of "init".
    FBABRBTR* w = nullptr;
    {
        MsgScript boxes{{"ist gesperrt!", Answer::Cancel}};
        w = s.openAbr();
        EXPECT_TRUE(boxes.done());
    }
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->AbrOptionen.Belegdruck, 0);
    EXPECT_EQ(w->AbrOptionen.Vorzeichen, 1);
    EXPECT_EQ(w->AbrOptionen.HauptKto, "BANK");
    EXPECT_FALSE(w->chkAbrArt->isChecked());
    EXPECT_FALSE(w->menuArray(3)->item(3)->isChecked());
    w->MenuCmd(3, 0);   // "&Belegdruck": a change that closing would write

    // Closing: one box, Cancel, and the file stays as the other copy holds it.
    {
        MsgScript boxes{{"ist gesperrt!", Answer::Cancel}};
        s.closeAbr();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(rt::test::readFile(path), before);
    EXPECT_EQ(other->finish(), 0);

    // Free again: the stored options come back.
    w = s.openAbr();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->AbrOptionen.Belegdruck, 1);
    EXPECT_EQ(w->AbrOptionen.Vorzeichen, -1);
    EXPECT_EQ(w->AbrOptionen.HauptKto, "KASSE");
}

TEST(SettlementWindow, YearOutsideTheRangeKeepsTheInputOpen)
{
    Settlement s;
    FBABRBTR* w = s.openAbr();
    ASSERT_NE(w, nullptr);
    for (const char* year : {"1949", "2050"}) {
        w->cboParm[2]->addItem(year);
        w->cboParm[2]->setCurrentIndex(w->cboParm[2]->count() - 1);
        w->cmdKeys[3]->click();   // "&Ok"
        EXPECT_EQ(w->AbrEingabe, 1) << year;
        EXPECT_EQ(w->cmdKeys[3]->text().remove('&'), "Ok") << year;
        EXPECT_FALSE(w->fraList->isVisible()) << year;
    }
}

// The journal of this copy holds the Fibu lock of the year: the evaluation reads under it
// and leaves it with the journal, so another copy stays out.
TEST(SettlementWindow, JournalOfThisCopyKeepsItsLock)
{
    Settlement s;
    FBJOURNL* j = s.open();
    ASSERT_TRUE(j->LockHeld());
    FBABRBTR* w = s.openAbr();
    ASSERT_NE(w, nullptr);
    Settlement::enter(w, 1, 12);
    ASSERT_EQ(w->AbrEingabe, 0);
    EXPECT_EQ(w->flxgLst->text(2, 2), "21.424,50");
    EXPECT_TRUE(j->LockHeld());
    // Another open of the lock file (as another copy has) is still refused.
    rt::test::Restore<int> patience(QV_FIL::RecLockPatienceMs, 0);
    const int nr = QV_FIL::FileOpenShared(MDT_F::MdtDir(0) + FIBU_F::FibuLockName(1, Year));
    ASSERT_NE(nr, 0);
    {
        MsgScript boxes{{"Buchhaltung wird bearbeitet!", Answer::Cancel}};
        EXPECT_EQ(QV_FIL::RecLock(1, nr, 0, "Buchhaltung wird bearbeitet!"), 0);
    }
    QV_STD::FileClose(nr);
}

// "Fibuparameter/&Währung": the Fibu parameters, then a new parameter input.
TEST(SettlementWindow, FibuParametersThenNewInput)
{
    Settlement s;
    FBABRBTR* w = s.openAbr();
    ASSERT_NE(w, nullptr);
    Settlement::enter(w, 1, 1);
    ASSERT_EQ(w->AbrEingabe, 0);
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<dlgFBParm*>(QApplication::activeModalWidget())) {
            shown = d->windowTitle();
            d->cmdKeys[0]->click();   // "&Abbrechen"
        }
    });
    w->MenuCmd(1, 3);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(w->AbrEingabe, 1);
    EXPECT_EQ(w->statusBar()->panelText(1), "Auswertungsparameter eingeben");
}

// Each view a user meets (the input, the list with the main account, the VAT evaluation)
// on a large and on a small screen: every caption whole, every control in place.
TEST(SettlementWindow, EveryControlShowsWholeInEachView)
{
    for (const QRect& screen : {QRect(0, 0, 1600, 1000), QRect(0, 0, 1024, 768)}) {
        rt::test::ScopedScreenArea area(screen);
        Settlement s;
        FBABRBTR* w = s.openAbr();
        ASSERT_NE(w, nullptr);
        const auto check = [&](const char* view) {
            QApplication::processEvents();
            const QStringList faults = rt::test::layoutFaults(w);
            EXPECT_TRUE(faults.isEmpty()) << view << " at " << screen.width() << ":\n" << faults.join('\n').toStdString();
            // The list's columns lie within it: no column is shown in part.
            int columns = 0;
            for (int c = 0; c < w->flxgLst->cols(); ++c) columns += w->flxgLst->columnWidth(c);
            EXPECT_LE(columns, w->flxgLst->viewport()->width()) << view << " at " << screen.width();
        };
        check("input");
        Settlement::enter(w, 12, 12);
        ASSERT_EQ(w->AbrEingabe, 0);
        EXPECT_TRUE(w->lblFeld[0]->text().startsWith("Vortrag 01.12."));
        check("list, December");
        w->cmdKeys[3]->click();
        Settlement::enter(w, 1, 12);
        check("list, the year");
        QTest::keyClick(w->flxgLst, Qt::Key_U);
        ASSERT_TRUE(w->fraUSt->isVisible());
        check("VAT");
    }
}
