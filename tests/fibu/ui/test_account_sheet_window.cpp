// The account-sheet window as a user meets it: opened from the menu over the main window,
// an account chosen with Enter through the parameter fields, stepping through the chart,
// the Fibu parameters, closing; the parameter and year inputs with their checks; opened
// by the journal for its open month; the grid's keys and the window's minimum size.
#include "SheetTestSupport.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "FBKNN_F.h"
#include "FBKONTO.h"
#include "FBKONTO_view.h"
#include "Grid.h"
#include "Ktb.h"
#include "OBJ_F.h"
#include "QV_STD_widgets.h"
#include "Windows.h"
#include "dlgFBParm.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace fibutest;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// Chooses a sub-account type in the list and a code in the code field, leaving each.
void subAccount(FBKONTO* w, const QString& letter, const QString& code)
{
    // The type has to go in before the code, because the same code field means a unit number under
    // W and an address code under D. Setting widgets from code moves no focus, so the two leave
    // steps are called by hand.
    QV_STD::ComboSelText(w->cboWahl[0], letter);
    w->UKtoParm("utyp");
    w->txtParm[3]->setText(code);
    w->UKtoParm("uidx");
}

} // namespace

// One long session on a single window: each block starts from the state the block before it left,
// so the blocks cannot be reordered.
TEST(AccountSheetWindow, MainRoadFromTheMenu)
{
    SheetBooks b;
    FBKONTO* w = b.openFromMenu();
    // A fatal check, because w is dereferenced from here on.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "ZEPHANY - Fibu Kontenblatt/Kontenauszug");
    EXPECT_FALSE(b.main.isVisible()) << "the sheet covers the main window";
    EXPECT_EQ(w->CallMode(), 0);
    // An empty sheet of January to April of the booking year.
    EXPECT_EQ(w->cboMonat[0]->currentText(), "JANUAR");
    // The list index of a month equals its number, so APRIL is index 4; other tests here set the
    // periods by index.
    EXPECT_EQ(w->cboMonat[1]->currentText(), "APRIL");
    EXPECT_EQ(w->cboWahl[1]->currentText(), "2026");
    EXPECT_EQ(w->txtInfo[3]->text(), "001");
    EXPECT_EQ(Ktb.KtbKonto, 0);
    // Row 0 is the heading and row 1 the opening balance. With n entries the grid has n + 2 rows,
    // but an empty sheet still has 3, not 2.
    EXPECT_EQ(w->flxgLst->rows(), 3);
    EXPECT_EQ(w->flxgLst->text(0, 3), "Soll EUR");
    EXPECT_EQ(w->flxgLst->text(1, 2), "Vortrag");
    EXPECT_EQ(w->flxgLst->text(1, 3), "");
    // A zero balance has no side of its own and goes to the credit column, leaving debit blank.
    // The closing balance below follows the same rule.
    EXPECT_EQ(w->flxgLst->text(1, 4), "0,00");
    EXPECT_EQ(w->ListeLeer, -1);
    EXPECT_FALSE(w->menuArray(2)->item(0)->isEnabled()) << "Belegtext Eingabe";
    EXPECT_FALSE(w->menuArray(2)->item(1)->isEnabled()) << "Suchen";
    EXPECT_TRUE(w->menuArray(2)->item(3)->isEnabled());

    // K, the account, Enter through the fields.
    QTest::keyClick(w->flxgLst, Qt::Key_K);
    // Modus tells which input is running: 0 is none, 1 the account input, 2 the correction of an
    // entry, 3 the year input. A fatal check here, since the following keys only make sense inside
    // the input.
    ASSERT_EQ(w->Modus, 1);
    // The same buttons change their meaning with Modus: button 0 cancels and button 1 confirms
    // during an input, while button 1 reads "&Eingabe" once the list is back.
    EXPECT_EQ(w->cmdKeys[0]->text(), "&Abbrechen");
    EXPECT_EQ(w->cmdKeys[1]->text(), "&Ok");
    EXPECT_FALSE(w->cmdKeys[2]->isEnabled());
    EXPECT_FALSE(w->menuArray(1)->menu()->menuAction()->isEnabled());
    enterAccount(w, "1200");
    ASSERT_EQ(w->Modus, 0);
    EXPECT_EQ(Ktb.KtbKonto, b.k1200);
    EXPECT_TRUE(w->txtParm[0]->text().startsWith("1200"));
    EXPECT_EQ(w->cmdKeys[1]->text(), "&Eingabe");
    EXPECT_EQ(w->statusBar()->panelText(1), "Kontenblatt");
    double soll = 0, haben = 0;
    int n = 0;
    // The expected totals are recounted for months 1 to 4, so the sheet is compared with the books
    // and not with its own sums.
    SheetBooks::recount(b.k1200, 1, 4, soll, haben, n);
    // Guards the comparisons below: with few or no entries they could agree without proving
    // anything.
    ASSERT_GT(n, 22);
    EXPECT_EQ(Ktb.KtbAnzahl, n);
    EXPECT_EQ(w->flxgLst->rows(), n + 2);
    // January's ten entries, then February's numbers go on from there.
    EXPECT_EQ(w->flxgLst->text(2, 0), "1");
    // Entry numbers run one behind the grid rows, since entries start in row 2: entry 10 is in row
    // 11, and February's first, entry 11, in row 12.
    EXPECT_EQ(w->flxgLst->text(11, 0), "10");
    EXPECT_EQ(w->flxgLst->text(12, 0), "11");
    EXPECT_EQ(w->flxgLst->text(12, 4), "50,00");
    EXPECT_EQ(w->flxgSum->text(0, 2), "Salden");
    EXPECT_EQ(w->flxgSum->text(0, 3), QV_STD::NumFormat(soll));
    EXPECT_EQ(w->flxgSum->text(0, 4), QV_STD::NumFormat(haben));
    // The difference is shown without a sign and the letter gives the side: debit 100 against
    // credit 150 reads "50,00 H". Equal sides give S.
    EXPECT_EQ(w->flxgSum->text(0, 5), QV_STD::NumFormat(std::fabs(soll - haben)) + (soll >= haben ? " S" : " H"));
    EXPECT_EQ(w->flxgSum->text(1, 0), QString::number(n));
    EXPECT_EQ(w->flxgSum->text(1, 2), "Bestand");
    // Period 0 is the balance brought into the year; adding the debits and subtracting the credits
    // of January to April gives the balance at the end of the sheet.
    const double bestand = balance(0, b.k1200) + soll - haben;
    // The sign chooses the column, so the amount itself is formatted as an absolute value.
    EXPECT_EQ(w->flxgSum->text(1, bestand > 0 ? 3 : 4), QV_STD::NumFormat(std::fabs(bestand)));
    EXPECT_TRUE(w->menuArray(2)->item(0)->isEnabled());

    // Next and previous account.
    const int pos = FIBU_F::KplPos[b.k1200];
    // KplPos turns an account key into its chart position and KplLst turns a position back into a
    // key. The check reads position pos + 1, so 1200 must not be the last account of the chart.
    w->cmdKeys[5]->click();
    EXPECT_EQ(w->Modus, 0);
    EXPECT_EQ(Ktb.KtbKonto, FIBU_F::KplLst[pos + 1].Index);
    w->cmdKeys[4]->click();
    EXPECT_EQ(Ktb.KtbKonto, b.k1200);
    // Stepping back must list the account again in full, not just restore its key.
    EXPECT_EQ(Ktb.KtbAnzahl, n);

    // Closing from the sheet gives the main window back at the sheet's place.
    const rt::TwipsRect place = rt::windowRect(w);
    // The window's place had to be read before this call, because closing also destroys the
    // window.
    w->close();
    // Qt holds back deferred deletions until control returns to the event loop, which does not
    // happen inside a test body. Without this line the pointer below would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.sheet.isNull());
    EXPECT_TRUE(b.main.isVisible());
    const rt::TwipsRect back = rt::windowRect(&b.main);
    // The tolerance is in twips: 30 are two pixels at 96 dpi, enough for rounding between twips
    // and pixels.
    EXPECT_NEAR(back.left, place.left, 30);
    EXPECT_NEAR(back.top, place.top, 30);
    EXPECT_NEAR(back.width, place.width, 30);
}

TEST(AccountSheetWindow, NextAndPreviousDoNothingAtTheEndsOfTheChart)
{
    SheetBooks b;
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    const int count = FIBU_F::KplHead.Anz;
    // Chart positions start at 1, so the last account is at index count itself, not count - 1.
    const int first = FIBU_F::KplLst[1].Index, last = FIBU_F::KplLst[std::size_t(count)].Index;
    // From the empty sheet the next account is the first of the chart.
    w->cmdKeys[5]->click();
    EXPECT_EQ(Ktb.KtbKonto, first);
    // Already at position 1, the button leaves both the account and the mode as they are.
    w->cmdKeys[4]->click();
    EXPECT_EQ(Ktb.KtbKonto, first);
    EXPECT_EQ(w->Modus, 0);
    w->MenuCmd(1, 0);
    // last is a key, while the field expects the account number, which is the first word of the
    // designation.
    enterAccount(w, KtbView::Designation(last).section(QChar(' '), 0, 0));   // its number
    ASSERT_EQ(Ktb.KtbKonto, last);
    w->cmdKeys[5]->click();
    EXPECT_EQ(Ktb.KtbKonto, last);
    EXPECT_EQ(w->Modus, 0);
}

TEST(AccountSheetWindow, ClosingIsRefusedDuringAnInput)
{
    SheetBooks b;
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    w->MenuCmd(1, 0);
    ASSERT_EQ(w->Modus, 1);
    {
        // The script must exist before close() is called, since the box appears and is answered
        // inside that call.
        MsgScript boxes{{"Bitte beenden Sie zunächst die Eingabe!"}};
        w->close();
        // Fatal, because element 0 is read in the next line.
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, w->windowTitle());
    }
    EXPECT_TRUE(w->isVisible());
    // The refused close must not have run the part that brings the main window back.
    EXPECT_FALSE(b.main.isVisible());
    QTest::keyClick(w->txtParm[0], Qt::Key_Escape);
    EXPECT_EQ(w->Modus, 0);
}

TEST(AccountSheetWindow, KeyWOpensTheFibuParametersAndThenTheAccountInput)
{
    SheetBooks b;
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    bool shown = false;
    // The timer is queued before the key press because W opens a modal dialog and keyClick does
    // not return until it is closed. The lambda then runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<dlgFBParm*>(QApplication::activeModalWidget());
        // A fatal check in a lambda only leaves the lambda, not the test. The flag shown, set
        // after it, is what tells the test that the dialog was really found.
        ASSERT_NE(d, nullptr);
        shown = true;
        d->cmdKeys[0]->click();
    });
    QTest::keyClick(w->flxgLst, Qt::Key_W);
    EXPECT_TRUE(shown);
    // Closing the dialog leads straight on to the account input, without a second key.
    EXPECT_EQ(w->Modus, 1);
}

TEST(AccountSheetWindow, CancelRightAfterKontoListsAnEmptySheetWithTheFieldsPeriods)
{
    SheetBooks b;
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    w->MenuCmd(1, 0);
    enterAccount(w, "1200");
    ASSERT_GT(Ktb.KtbAnzahl, 0);
    // Pressed while 1200 is listed, this starts a new account input; cancelling it does not bring
    // 1200 back.
    w->cmdKeys[2]->click();   // "&Konto"
    ASSERT_EQ(w->Modus, 1);
    w->cboMonat[0]->setCurrentIndex(2);
    w->cboMonat[1]->setCurrentIndex(3);
    w->txtParm[1]->setText("erlös");
    // Cancel drops the account but still takes over the other fields: periods 2 and 3 and the
    // search text, which the checks below find in Ktb and Sheet.
    w->cmdKeys[0]->click();   // "&Abbrechen"
    EXPECT_EQ(w->Modus, 0);
    EXPECT_EQ(Ktb.KtbKonto, 0);
    EXPECT_EQ(Ktb.KtbAnzahl, 0);
    EXPECT_EQ(Ktb.KtbVonMonat, 2);
    EXPECT_EQ(Ktb.KtbBisMonat, 3);
    EXPECT_EQ(w->Sheet.SuchText, "erlös") << "the search text of the field; no sheet was built";
    EXPECT_EQ(w->txtParm[0]->text(), "");
    EXPECT_EQ(w->flxgLst->rows(), 3);
    EXPECT_EQ(w->flxgLst->text(1, 2), "Kein Vortrag") << "a search text has no opening balance";
}

TEST(AccountSheetWindow, AnUnknownAccountOpensTheChartAndTheInputStaysOpen)
{
    SheetBooks b;
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    QString title;
    int shown = 0;
    // The chooser answers with a chart position, not with an account key, so the key is converted
    // first.
    const int chosen = FIBU_F::KplPos[b.k4930];
    // This lambda takes the place of the chart dialog. It reports a choice the way the caller
    // expects: the position goes into KplHead.Pos and the result is true.
    rt::test::Restore<Chooser> chooser(FBKNN_F::KplChooser, [&](const QString& t, int mode, int, int) {
        ++shown;
        title = t;
        EXPECT_EQ(mode, 2);
        FIBU_F::KplHead.Pos = qint16(chosen);
        return true;
    });
    w->MenuCmd(1, 0);
    w->txtParm[0]->setText("Gibt es nicht");
    // The text matches no account, so Ok calls the chooser and only fills the field with its
    // choice; nothing is listed yet.
    w->cmdKeys[1]->click();   // "&Ok"
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(title, "Kontenplan");
    EXPECT_EQ(w->Modus, 1) << "the input stays open with the chosen account";
    EXPECT_EQ(w->txtParm[0]->text(), KtbView::Designation(b.k4930));
    w->cmdKeys[1]->click();   // a second "&Ok" takes it
    // The count stays at 1 because the designation now in the field is recognised without asking
    // again.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w->Modus, 0);
    EXPECT_EQ(Ktb.KtbKonto, b.k4930);

    // The chart help button: "Kontenplanhilfe", the remembered position decides.
    w->MenuCmd(1, 0);
    w->cmdSearch->click();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(title, "Kontenplanhilfe");
    EXPECT_EQ(w->txtParm[0]->text(), KtbView::Designation(b.k4930));
    QTest::keyClick(w->txtParm[0], Qt::Key_Escape);
    EXPECT_EQ(w->Modus, 0);
}

TEST(AccountSheetWindow, PeriodListsStayInOrderAndTheExitSwapsThem)
{
    SheetBooks b;
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    w->MenuCmd(1, 0);
    w->txtParm[0]->setText("1200");
    // Choosing a first period after the last moves the last along, and back.
    ASSERT_EQ(w->cboMonat[1]->currentText(), "APRIL");
    w->cboMonat[0]->setCurrentIndex(5);
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the signal
    // is sent by hand. First period 5 is past last period 4, and the last moves to 5.
    emit w->cboMonat[0]->activated(5);
    EXPECT_EQ(w->cboMonat[1]->currentText(), "MAI");
    w->cboMonat[1]->setCurrentIndex(1);
    // The reverse case: last period 1 is before first period 5, so the first is pulled down to 1.
    emit w->cboMonat[1]->activated(1);
    EXPECT_EQ(w->cboMonat[0]->currentText(), "JANUAR");
    // Lists set otherwise: the exit swaps the periods.
    w->cboMonat[0]->setCurrentIndex(3);
    // No activated signal this time, so the lists stay reversed at 3 and 1 until the exit turns
    // them into 1 and 3.
    w->cboMonat[1]->setCurrentIndex(1);
    w->ParmEdit("parmtest");
    ASSERT_EQ(w->Modus, 0);
    EXPECT_EQ(Ktb.KtbVonMonat, 1);
    EXPECT_EQ(Ktb.KtbBisMonat, 3);
    double soll = 0, haben = 0;
    int n = 0;
    SheetBooks::recount(b.k1200, 1, 3, soll, haben, n);
    EXPECT_EQ(Ktb.KtbAnzahl, n);
}

TEST(AccountSheetWindow, RentalUnitAsSubAccount)
{
    SheetBooks b;
    OBJ_F::ObjFile("ot", 1);
    OBJ_F::ObjFile("get", 1, 0);
    // The number of units is the upper limit the cases below are measured against: 7 passes, 9 is
    // too high, and 0 is refused with the same message. The record is read first so that its other
    // fields are written back unchanged.
    OBJ_F::ObjHead.Anzahl = 8;
    OBJ_F::ObjFile("put", 1, 0);
    OBJ_F::ObjFile("ct", 1);
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    // Each row gives the typed code, then the expected code, description, index and whether a
    // message appears. An accepted number is padded to three digits, 7 to "007"; a refused one
    // leaves code and description empty.
    struct Case { const char* typed; const char* code; const char* desc; int uidx; bool message; } cases[] = {
        {"0", "", "", 0, true}, {"7", "007", "Wohnung", 7, false}, {"9", "", "", 0, true},
    };
    for (const Case& c : cases) {
        w->MenuCmd(1, 0);
        MsgScript boxes;
        if (c.message) boxes.add({"Wohnungsnummern sind nur bis 8 möglich!"});
        subAccount(w, "W", c.typed);
        EXPECT_EQ(w->txtParm[3]->text(), c.code) << c.typed;
        EXPECT_EQ(w->txtParm[2]->text(), c.desc) << c.typed;
        EXPECT_EQ(w->Sheet.UIdx, c.uidx) << c.typed;
        EXPECT_EQ(w->cboWahl[0]->currentText(), "W") << "the type stays";
        EXPECT_EQ(boxes.seen().size(), c.message ? 1u : 0u) << c.typed;
        // Leaves the input so that the next round can open it afresh.
        w->ParmEdit("parmexit");
    }
    // Unit 7 on account 4930: the March entry of unit 7 only, with no opening balance.
    w->MenuCmd(1, 0);
    // The sub-account comes first because enterAccount goes through all the fields and ends the
    // input.
    subAccount(w, "W", "7");
    enterAccount(w, "4930");
    ASSERT_EQ(w->Modus, 0);
    EXPECT_EQ(Ktb.KtbAnzahl, 1);
    EXPECT_EQ(w->flxgLst->text(1, 2), "Kein Vortrag");
    EXPECT_EQ(w->flxgLst->text(2, 2), QString::fromUtf8("Bürobedarf Einheit 7"));
    // The sub-account column joins the type letter and the padded code.
    EXPECT_EQ(w->flxgLst->text(2, 6), "W-007");
}

TEST(AccountSheetWindow, CustomerAsSubAccountAndEmptyingTheCode)
{
    SheetBooks b;
    ADR_F::AdrHead.Grp = "DBT";
    int unsorted = 0;
    // The record number returned here is the index the sheet must find again from the code alone.
    const int n = ADR_F::AdrNewRec(1, unsorted, 1);
    ADR_F::Adr.Code = "SCHULZ";
    ADR_F::Adr.Name = "Schulz";
    ADR_F::Adr.Vorname = "Hans";
    ADR_F::Adr.Zusatz = "Hausmeister";
    ADR_F::AdrFile("put", n);
    ADR_F::AdrReset();
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    w->MenuCmd(1, 0);
    // Typed in lower case on purpose: the lookup must still match, and the field then shows the
    // stored spelling.
    subAccount(w, "D", "schulz");
    EXPECT_EQ(w->txtParm[3]->text(), "SCHULZ");
    EXPECT_EQ(w->txtParm[2]->text(), "Schulz, Hans - Hausmeister");
    EXPECT_EQ(w->Sheet.UTyp, 'D');
    EXPECT_EQ(w->Sheet.UIdx, n);
    // For a customer the sheet also sets a related account, here the key of 1400; it must go back
    // to 0 together with the sub-account.
    EXPECT_EQ(w->Sheet.VrrKonto, keyOf("1400"));
    // Emptying the code clears the sub-account.
    w->txtParm[3]->clear();
    w->UKtoParm("uidx");
    // An emptied code clears the type as well, unlike a refused unit number, where the type stays
    // selected.
    EXPECT_EQ(w->Sheet.UTyp, 0);
    EXPECT_EQ(w->Sheet.UIdx, 0);
    EXPECT_EQ(w->Sheet.VrrKonto, 0);
    // The unselected type is an entry holding one blank, not an empty text.
    EXPECT_EQ(w->cboWahl[0]->currentText(), " ");
    EXPECT_EQ(w->txtParm[2]->text(), "");
    // Escape in the code field ends the input like Escape in the account field.
    QTest::keyClick(w->txtParm[3], Qt::Key_Escape);
    EXPECT_EQ(w->Modus, 0);
}

TEST(AccountSheetWindow, YearInput)
{
    SheetBooks b;
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    w->MenuCmd(1, 0);
    enterAccount(w, "1200");
    ASSERT_GT(Ktb.KtbAnzahl, 0);
    // The chart size is read while the table is built, before any year change, so later rounds are
    // compared with the size for 2026. The row without a chart must stay last, because the checks
    // after the loop rely on it.
    struct Case { const char* year; int jahr; bool noChart; int accounts; } cases[] = {
        {"2026", Year, false, FIBU_F::KplHead.Anz},   // unchanged: the sheet stays empty
        {"2025", Year - 1, false, FIBU_F::KplHead.Anz},
        {"2021", Year - 5, true, 0},
    };
    for (const Case& c : cases) {
        QTest::keyClick(w->flxgLst, Qt::Key_J);
        ASSERT_EQ(w->Modus, 3) << c.year;
        EXPECT_EQ(Ktb.KtbKonto, 0);
        EXPECT_EQ(Ktb.KtbAnzahl, 0) << "the year input starts with an empty sheet";
        EXPECT_TRUE(w->cboWahl[1]->isEnabled());
        EXPECT_FALSE(w->cmdKeys[2]->isEnabled());
        QV_STD::ComboSelText(w->cboWahl[1], c.year);
        MsgScript boxes;
        // 2021 has no chart: neither its own nor the year's before, and no standard to copy.
        std::optional<rt::test::ScopedResourcesDir> noStandard;
        if (c.noChart) {
            boxes.add({"Es ist kein Kontenplan eingerichtet!"});
            // Held in an optional outside this block so that it is still in force when Return is
            // pressed below, and ends with the round.
            noStandard.emplace(b.program("none"));
        }
        QTest::keyClick(w->cboWahl[1], Qt::Key_Return);
        EXPECT_EQ(boxes.seen().size(), c.noChart ? 1u : 0u) << c.year;
        EXPECT_EQ(w->Modus, 0) << c.year;
        EXPECT_EQ(Ktb.KtbJahr, c.jahr) << c.year;
        EXPECT_EQ(Ktb.KtbKonto, 0) << c.year;
        EXPECT_EQ(w->flxgLst->rows(), 3) << c.year;
        EXPECT_EQ(FIBU_F::KplHead.Anz, c.accounts) << c.year;
        EXPECT_FALSE(w->cboWahl[1]->isEnabled());
    }
    // Without a chart the account input is refused.
    {
        // The last round left the year 2021 with no chart loaded, which is the state this refusal
        // needs.
        MsgScript boxes{{"Es ist kein Kontenplan eingerichtet!"}};
        QTest::keyClick(w->flxgLst, Qt::Key_K);
    }
    EXPECT_EQ(w->Modus, 0);
    EXPECT_EQ(w->statusBar()->panelText(1), "Kein Kontenplan...");
}

TEST(AccountSheetWindow, OpenedByTheJournalForItsMonth)
{
    SheetBooks b(5, 12);
    b.post(5, 3, 30, b.k1200, b.k8400);
    b.post(5, 4, 12.5, b.k8400, b.k1200);
    // Only the two postings above touch 1200, once on each side, so the sheet must list exactly 2
    // entries.
    b.post(5, 6, 99, b.k1000, b.k8400);   // another account
    FBJOURNL* j = b.open();
    ASSERT_EQ(j->State(), JState::List);
    // No account is typed in this test; the sheet takes 1200 from this key when the journal opens
    // it.
    FIBU_F::KplHead.PosKey = qint16(b.k1200);
    // The starting values are the opposite of what is expected, or impossible ones such as -1, so
    // a lambda that never ran cannot pass.
    struct Seen {
        bool shown = false, modal = false, yearButton = true, yearItem = true, yearList = true;
        int von = -1, bis = -1, konto = 0, anzahl = -1, callMode = 0, modusAfterJ = -1;
        QString opening, first, title;
    } seen;
    // The sheet runs modally inside CmdExec, so the look at it must be queued beforehand. Values
    // are copied into seen because the checks run only after the sheet has closed.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<FBKONTO*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        seen.shown = true;
        seen.modal = w->isModal();
        seen.callMode = w->CallMode();
        seen.yearButton = w->cmdKeys[3]->isVisible();
        seen.yearItem = w->menuArray(1)->item(1)->isVisible();
        seen.yearList = w->cboWahl[1]->isEnabled();
        seen.von = Ktb.KtbVonMonat;
        seen.bis = Ktb.KtbBisMonat;
        seen.konto = Ktb.KtbKonto;
        seen.anzahl = Ktb.KtbAnzahl;
        seen.title = Ktb.KtbTitel.str().trimmed();
        seen.opening = w->flxgLst->text(1, 3);
        seen.first = w->flxgLst->text(2, 2);
        QTest::keyClick(w->flxgLst, Qt::Key_J);
        seen.modusAfterJ = w->Modus;
        // Ends the modal loop; until then CmdExec below does not return.
        w->close();
    });
    j->CmdExec(1, 3);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.callMode, 1);
    EXPECT_EQ(seen.title, "Kontenblatt/Journal");
    EXPECT_EQ(seen.von, 5);
    EXPECT_EQ(seen.bis, 5);
    EXPECT_EQ(seen.konto, b.k1200);
    EXPECT_EQ(seen.anzahl, 2);
    double opening = 0;
    // The opening balance of May is the year's opening, period 0, plus the movements of periods 1
    // to 4.
    for (int p = 0; p <= 4; ++p) opening += balance(p, b.k1200);
    // The amount is compared in the debit column and without a sign, which only holds for a
    // positive balance.
    ASSERT_GT(opening, 0);
    EXPECT_EQ(seen.opening, QV_STD::NumFormat(opening));
    EXPECT_EQ(seen.first, "Test");
    EXPECT_FALSE(seen.yearButton);
    EXPECT_FALSE(seen.yearItem);
    EXPECT_FALSE(seen.yearList);
    EXPECT_EQ(seen.modusAfterJ, 0) << "J does nothing";
    // The sub-call marker must be back at 0, and the journal must still have its list and its
    // lock, as if the sheet had never been opened.
    EXPECT_EQ(SubCall, 0);
    EXPECT_TRUE(j->isVisible());
    EXPECT_EQ(j->State(), JState::List);
    EXPECT_TRUE(j->LockHeld());
}

TEST(AccountSheetWindow, GridKeysAndMinimumSize)
{
    SheetBooks b;
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    w->MenuCmd(1, 0);
    enterAccount(w, "1200");
    const int rows = w->flxgLst->rows();
    // With fewer rows than fit in view nothing could scroll, and the topRow checks below would
    // mean nothing.
    ASSERT_GT(rows, w->SichtZeilen);
    QTest::keyClick(w->flxgLst, Qt::Key_End);
    EXPECT_EQ(w->flxgLst->row(), rows - 1);
    EXPECT_EQ(w->flxgLst->colSel(), 8);
    EXPECT_GT(w->flxgLst->topRow(), 2);
    const int top = w->flxgLst->topRow();
    QTest::keyClick(w->flxgLst, Qt::Key_Up, Qt::AltModifier);
    // Alt with an arrow key scrolls the view by a single row.
    EXPECT_EQ(w->flxgLst->topRow(), top - 1);
    QTest::keyClick(w->flxgLst, Qt::Key_Home);
    // Home goes to row 2, the first entry, and not to the heading or the opening balance above it.
    EXPECT_EQ(w->flxgLst->row(), 2);
    EXPECT_EQ(w->flxgLst->topRow(), 2);
    // Copy puts the selected row, the first entry, on the clipboard.
    w->MenuCmd(2, 3);
    // Cells are separated by tabs and start with the date; the running number in column 0 is left
    // out.
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("10.01.26\tTest\t100,00\t"))
        << QApplication::clipboard()->text().toStdString();
    QTest::keyClick(w->flxgLst, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(w->flxgLst->topRow(), 2) << "never above the first entry row";
    QTest::keyClick(w->flxgLst, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(w->flxgLst->topRow(), 3);
    // E opens the correction of the selected entry; Esc leaves it.
    QTest::keyClick(w->flxgLst, Qt::Key_E);
    EXPECT_EQ(w->Modus, 2);
    QTest::keyClick(w->txtEdit[0], Qt::Key_Escape);
    EXPECT_EQ(w->Modus, 0);
    // Resizing below the minimum snaps back.
    w->resize(300, 200);
    // The minimum is given in twips: at 96 dpi, 15 to a pixel, 11400 are 760 pixels, well above
    // the 300 asked for.
    EXPECT_GE(w->width(), rt::toPx(11400));
    EXPECT_GE(w->height(), rt::toPx(8600));
}

// At every height from its least one up, the list's totals row lies inside the list's
// box below the entry rows: the entry rows take whole rows of what is left, never the
// pixel the totals need.
TEST(AccountSheetWindow, TheTotalsRowLiesInsideTheListAtEveryHeight)
{
    SheetBooks b;
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    // Faults are collected instead of failing at once, so one run names each height that goes
    // wrong.
    QString faults;
    // Forty heights one pixel apart run through the different remainders left over after whole
    // rows: with rows of 20 pixels each remainder comes up twice.
    for (int h = rt::toPx(8600); h < rt::toPx(8600) + 40; ++h) {
        w->resize(w->width(), h);
        // Lets pending layout work finish, so that the positions read next belong to the new
        // height.
        QApplication::processEvents();
        const QWidget* box = w->flxgSum->parentWidget();
        // QRect's bottom() is the last pixel inside, top + height - 1: a list from 0 with height
        // 100 ends at 99, and totals starting at 98 are a fault.
        if (!box->rect().contains(w->flxgSum->geometry()) || w->flxgSum->y() < w->flxgLst->geometry().bottom())
            faults += QStringLiteral("at %1 px: totals %2,%3 %4x%5 in %6x%7, entries end at %8\n")
                          .arg(w->height()).arg(w->flxgSum->x()).arg(w->flxgSum->y()).arg(w->flxgSum->width())
                          .arg(w->flxgSum->height()).arg(box->width()).arg(box->height()).arg(w->flxgLst->geometry().bottom());
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
}

// Another copy was killed inside a posting, after its journal entry and before its
// balances. The sheet opened from the menu holds no Fibu lock, yet it repairs the year
// before it reads it: the box says so once, the mark is gone, and April's opening balance
// of 1200 holds March's interrupted entry.
TEST(AccountSheetWindow, FromTheMenuAnInterruptedPostingIsRepairedBeforeTheSheet)
{
    SheetBooks b;
    const QString mark = b.year(1, Year, FIBU_F::PostMarkName(1, Year));
    // A separate process is needed because it has to die in the middle of a posting. It gets the
    // month, day, amount and the two accounts: 77.70 on 20 March between 1200 and 8400.
    auto copy = rt::test::spawnHelper("post-and-stop", b.dir,
                                      QStringList{"1", QString::number(Year), "3", "20", "77.70",
                                                  QString::number(b.k1200), QString::number(b.k8400)});
    ASSERT_TRUE(copy->ready());
    // Killed only once it has reported ready, the process gets no chance to finish or tidy up, so
    // its mark stays on disk.
    copy->kill();
    ASSERT_TRUE(QFile::exists(mark));

    FBKONTO* w = nullptr;
    {
        // The script covers both opening the window and listing the account, and holds a single
        // message, so a second repair box would not be expected.
        MsgScript boxes{{"Salden und Buchungszähler von MÄRZ 2026 wurden aus den Journalen neu aufgebaut."}};
        w = b.openFromMenu();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w->flxgLst, Qt::Key_K);
        ASSERT_EQ(w->Modus, 1);
        w->txtParm[0]->clear();
        QTest::keyClicks(w->txtParm[0], "1200");
        QTest::keyClick(w->txtParm[0], Qt::Key_Return);
        QTest::keyClick(w->cboWahl[0], Qt::Key_Return);
        QTest::keyClick(w->txtParm[3], Qt::Key_Return);
        QTest::keyClick(w->txtParm[1], Qt::Key_Return);
        // The fields are passed one by one here, because both periods must be set to April before
        // their own Enter; the Enter in the last period list ends the input.
        w->cboMonat[0]->setCurrentIndex(4);
        QTest::keyClick(w->cboMonat[0], Qt::Key_Return);
        w->cboMonat[1]->setCurrentIndex(4);
        QTest::keyClick(w->cboMonat[1], Qt::Key_Return);
        ASSERT_EQ(w->Modus, 0);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_FALSE(QFile::exists(mark));
    double soll = 0, haben = 0;
    int n = 0;
    // Counts only up to March: the April sheet must carry all of that, including the interrupted
    // entry, in its opening balance.
    SheetBooks::recount(b.k1200, 1, 3, soll, haben, n);
    const double opening = balance(0, b.k1200) + soll - haben;
    // The sign decides whether the amount is in the debit or the credit column, so both are joined
    // and searched together.
    const QString vortrag = w->flxgLst->text(1, 3) + "|" + w->flxgLst->text(1, 4);
    EXPECT_TRUE(vortrag.contains(QV_STD::NumFormat(std::fabs(opening)))) << vortrag.toStdString() << " " << opening;
    EXPECT_EQ(w->flxgLst->text(1, 2), "Vortrag");
}
