// The receivables window hands the person of a row over to the person account, the
// settlements and the address book, opens the receipt book, and reacts to the keys and
// focus of its grids and fields.
#include "ADRFRD.h"

#include "FrdProbe.h"
#include "../../addresses/AdrTestSupport.h"

#include "ADRBOOK.h"
#include "ADRRB.h"
#include "CMNDLG.h"
#include "DatePicker.h"
#include "FIBU_F.h"
#include "Grid.h"
#include "OBJ_F.h"
#include "RBX_F.h"
#include "RBX_U.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using frdtest::FrdProbe;
using frdtest::FrdWindow;
using frdtest::Tenants;
using frdtest::Openers;
using frdtest::enter;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// Customers 1..3 in the address book, each with one open receipt of 2010.
struct Customers : FrdWindow {
    // Addresses come first, as the third value of each receipt is the record number of its person.
    // The keys are K1, K2 and K3 in the same order, so row 2 of the list leads to K2 and record 2.
    Customers()
    {
        ADR_F::AdrHead.Grp = "DBT";
        ADR_F::AdrFile("open");
        for (const char* n : {"Anton", "Berta", "Cäsar"}) adrtest::addAddress(QString("K%1").arg(++count), n);
        ADR_F::AdrFile("close");
        frdtest::writeBook("DBT", {{"R-1", frdtest::day(1, 12), 1, 100},
                                   {"R-2", frdtest::day(5, 12), 2, 50},
                                   {"R-3", frdtest::day(9, 12), 3, 30}});
    }
    // Declared below the constructor but initialised before its body runs, so the first key is K1.
    int count = 0;
};


// Runs the three person commands on the same row and compares what each handed over: the window's
// name, its parameter and the globals at the moment of opening. The steps logged around the
// opening show whether the window evaluates again afterwards.
TEST(AdrfrdJumps, ThePersonOfTheOpenItemRow)
{
    Customers f;
    FrdProbe* w = nullptr;
    // Set up before the window exists and given w itself, which is filled in the next statement;
    // the recorded caller is later compared with "window".
    Openers openers(w);
    w = f.open<FrdProbe>("DBT");
    ASSERT_EQ(w->OfpAnzahl, 3);
    // One menu entry and what it must hand over. The parameter is the group, and for the person
    // account also a tab and the person's key, as in "DBT" and "K2".
    struct Case {
        int item;
        const char* name;
        const char* parameter;
        int subCall;
        const char* after;   // steps after the opening
    } cases[] = {
        {8, "ADRKTO", "DBT\tK2", 1, "StateSet; ListFocus"},
        {9, "dlgAdrVrr", "DBT", 0, "InfoShow; StartAuswertung; StateSet; ListFocus"},
        {10, "ADRBOOK", "DBT", 2, ""},
    };
    for (const Case& c : cases) {
        enter(w, 0);
        // Cleared in each round, so that the expected 1, 0 and 2 can only have been set by the
        // command under test.
        SubCall = 0;
        w->flxgLst->setRow(2);
        // The list of openings grows over the rounds; comparing with the size before shows that
        // the command opened exactly one window.
        const size_t before = openers.opened.size();
        w->MenuCmd(2, c.item);
        ASSERT_EQ(openers.opened.size(), before + 1) << c.item;
        const frdtest::Opened& o = openers.opened.back();
        EXPECT_EQ(o.name, c.name);
        EXPECT_EQ(o.parameter, c.parameter) << c.item;
        EXPECT_EQ(o.caller, "window") << c.item;
        EXPECT_EQ(o.subCall, c.subCall) << c.item;
        EXPECT_EQ(o.adrGrp, "DBT") << c.item;
        // The person account gets its person through the parameter, so the current address record
        // is not checked for it.
        if (c.item != 8) {
            EXPECT_EQ(o.adrRec, 2) << c.item;
        }
        // The separator is added only if steps follow. Entry 8 gives "FormArrange; open ADRKTO;
        // StateSet; ListFocus", entry 10 ends at "FormArrange; open ADRBOOK".
        EXPECT_EQ(w->steps(), std::string("FormArrange; open ") + c.name + (*c.after ? "; " : "") + c.after) << c.item;
    }
    EXPECT_EQ(RBX_U::RbJahr, 110);
    EXPECT_EQ(RBX_U::RbMonat, 0);
    EXPECT_EQ(RBX_U::RbDatum, "15.05.11");
    EXPECT_EQ(RBX_F::RbHead.Gruppe.str(), "DBT");
    // The settlements ran under the Fibu lock and gave it back.
    EXPECT_EQ(FIBU_F::FibuLock(1, 1, 110), 1);
    // The check above took the lock itself and has to release it.
    FIBU_F::FibuLock(0, 1, 110);
}

// The same three commands from the account list, where the person comes from the selected account
// and not from a receipt.
TEST(AdrfrdJumps, ThePersonOfTheAccountRow)
{
    Tenants f;
    FrdProbe* w = nullptr;
    Openers openers(w);
    w = f.open<FrdProbe>("MTR");
    ASSERT_EQ(w->VrrAnzahl, 1);
    for (int item : {8, 9, 10}) {
        // Entered anew in each round because the command leaves the window in list 0, as checked
        // below.
        enter(w, 1);
        w->flxgLstV->setRow(1);
        w->MenuCmd(2, item);
        EXPECT_EQ(w->ListModus, 0) << item;
        // The address book is modeless: the window sets its states when it is active again.
        if (item != 10) {
            // isHidden looks at the widget's own state and does not depend on whether its parents
            // are shown.
            EXPECT_FALSE(w->picListe->isHidden()) << item;
        }
    }
    ASSERT_EQ(openers.opened.size(), 3u);
    // From an account row the person is passed as a plus sign and the name text, where a receipt
    // row passes the address key.
    EXPECT_EQ(openers.opened[0].parameter, "MTR\t+Mieter,Max ( - )");
    EXPECT_EQ(openers.opened[1].name, "dlgAdrVrr");
    // Settlements and address book are positioned by record number, here the one the fixture kept
    // for its tenant.
    EXPECT_EQ(openers.opened[1].adrRec, f.tenant);
    EXPECT_EQ(openers.opened[2].name, "ADRBOOK");
    EXPECT_EQ(openers.opened[2].adrRec, f.tenant);
}

// Six commands are given, three in each of two empty lists, but only entry 8 opens something, once
// per list. Its parameter stops after the tab, as there is no person to name.
TEST(AdrfrdJumps, AnEmptyListOpensThePersonAccountWithoutAddressAndNothingElse)
{
    FrdWindow f;
    FrdProbe* w = nullptr;
    Openers openers(w);
    w = f.open<FrdProbe>("EGT");
    for (int list : {0, 1}) {
        for (int item : {8, 9, 10}) {
            enter(w, list);
            w->MenuCmd(2, item);
            EXPECT_EQ(w->ListModus, 0);
        }
    }
    ASSERT_EQ(openers.opened.size(), 2u);
    for (const frdtest::Opened& o : openers.opened) {
        EXPECT_EQ(o.name, "ADRKTO");
        EXPECT_EQ(o.parameter, "EGT\t");
    }
}

// The settlements need the Fibu lock before their dialog opens. If the user cancels the message
// about it, the window only restores its state and focus.
TEST(AdrfrdJumps, SettlementsRefusedWhileAnotherCopyHoldsTheFibuLock)
{
    Customers f;
    FrdProbe* w = nullptr;
    Openers openers(w);
    w = f.open<FrdProbe>("DBT");
    // Taken before the command, as opening the window may already have evaluated the book.
    const int evaluations = w->EvaluationCount();
    // A separate process takes the lock. The handle is kept in a variable so that it outlives the
    // menu command.
    auto other = rt::test::spawnHelper("fibu-lock", f.dir, 1, 110);
    enter(w, 0);
    {
        MsgScript boxes{{"Buchhaltung wird bearbeitet!", Answer::Cancel}};
        w->MenuCmd(2, 9);
    }
    EXPECT_TRUE(openers.opened.empty()) << "no dialog without the lock";
    // Compared with a granted lock, the opening is missing and so are InfoShow and
    // StartAuswertung.
    EXPECT_EQ(w->steps(), "FormArrange; StateSet; ListFocus");
    EXPECT_EQ(w->EvaluationCount(), evaluations);
}

// Follows NeuLaden through the round trip: it is set while the receipt book is open, and the next
// activation of the window evaluates once and clears it.
TEST(AdrfrdJumps, ReceiptBookOverTheHiddenWindowThenANewEvaluation)
{
    Customers f;
    // The guard puts the old MainForm back even if an ASSERT ends the test early.
    rt::test::Restore<QWidget*> mainForm{MainForm, nullptr};
    auto* w = f.open<FrdProbe>("DBT");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const int evaluations = w->EvaluationCount();
    w->cmdKeys[10]->click();   // "B&elegbuch"
    ADRRB* book = nullptr;
    // The click hands back no pointer, so the book is looked up among the top-level widgets;
    // hidden ones are passed over.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<ADRRB*>(t); b && b->isVisible()) book = b;
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->AdrTyp, "DBT");
    EXPECT_FALSE(w->isVisible()) << "the receipt book takes the window's place";
    EXPECT_TRUE(w->NeuLaden);
    book->close();
    // Lets the events caused by closing run, so the window is back before its visibility is
    // checked.
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QApplication::processEvents();
    // Exactly one more, so an evaluation on showing and another on activation would be noticed.
    EXPECT_EQ(w->EvaluationCount(), evaluations + 1);
    EXPECT_FALSE(w->NeuLaden);
    EXPECT_EQ(w->OfpAnzahl, 3);
    EXPECT_EQ(w->flxgLst->text(3, 1), "R-3");
}

// No Openers here: the real address book opens, and its fields show whether the person of row 3
// arrived.
TEST(AdrfrdJumps, AddressInformationOpensTheBookAtThePerson)
{
    Customers f;
    auto* w = f.open<FrdProbe>("DBT");
    w->flxgLst->setRow(3);
    w->MenuCmd(2, 10);
    ADRBOOK* book = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<ADRBOOK*>(t); b && b->isVisible()) book = b;
    ASSERT_NE(book, nullptr);
    book->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(book));
    // The book's work on becoming active has to be done before its fields are read.
    QApplication::processEvents();
    // The same 2 that the first test finds in SubCall for this command.
    EXPECT_EQ(book->OpenMode, 2);
    EXPECT_EQ(book->txtData[3]->text(), "Cäsar");
    // Closing may ask whether to sort the new addresses.
    rt::test::ScopedDialogHandler no([](const rt::DialogRequest&) { return rt::DialogReply{Answer::No, {}, {}}; });
    book->close();
    QApplication::processEvents();
}

// ---- grids -------------------------------------------------------------------------------------

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(w, k, m);
}

// Sends one wheel event to the viewport, the widget on which a scroll area receives the wheel. In
// Qt 120 stands for one notch, and a negative value is a turn towards the user. sendEvent returns
// after delivery, so topRow can be compared at once.
void wheel(rt::Grid* g, int delta)
{
    const QPoint at = g->viewport()->rect().center();
    QWheelEvent e(at, g->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(g->viewport(), &e);
}

// Tries each of the three grids in each of the three list states. Only the grid that belongs to
// the state may scroll; the other two must stay where they are.
TEST(AdrfrdGrids, HomeEndAndScrollingOnlyInTheGridOfTheState)
{
    FrdWindow f;
    std::vector<frdtest::Receipt> many;
    // The day runs within 1 to 28: i = 27 gives 28, i = 28 starts again at 1. Forty receipts are
    // more than the list shows at once, so it can scroll.
    for (int i = 1; i <= 40; ++i)
        many.push_back({"B", frdtest::day(1 + i % 28, 12), 2, double(i)});
    frdtest::writeBook("MTR", many);
    auto* w = f.open<FrdProbe>("MTR");
    ASSERT_EQ(w->OfpAnzahl, 40);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    rt::Grid* grids[] = {w->flxgLst, w->flxgLstV, w->flxGImp};
    // Rows enough to scroll in the other two grids too.
    for (rt::Grid* g : {w->flxgLstV, w->flxGImp}) {
        g->setCols(3);
        // One title row and 40 data rows, like the list of open items.
        g->setRows(41);
        g->setFixedRows(1);
    }
    for (int state = 0; state <= 2; ++state) {
        for (int gi = 0; gi <= 2; ++gi) {
            rt::Grid* g = grids[gi];
            enter(w, state);
            // Made visible, enabled and focusable whatever the state has done to it. Otherwise a
            // foreign grid might stand still merely because it got no input, and the check would
            // prove nothing.
            g->parentWidget()->setVisible(true);
            g->setVisible(true);
            g->setEnabled(true);
            g->setFocusPolicy(Qt::StrongFocus);
            g->setFocus();
            g->setTopRow(5);
            // Read back, as the grid may settle on another row than the one asked for; the
            // comparisons build on the real value, which must leave room for a step up.
            const int top = g->topRow();
            ASSERT_GT(top, 1) << state << gi;
            const bool own = gi == state;
            // With a top row of 5 the grid of the state goes to 4, then by two steps down to 6, by
            // the wheel to 7 and back to 6. A foreign grid stays at 5 throughout.
            key(g, Qt::Key_Up, Qt::AltModifier);
            EXPECT_EQ(g->topRow(), own ? top - 1 : top) << "Alt+Up " << state << gi;
            key(g, Qt::Key_Down, Qt::AltModifier);
            key(g, Qt::Key_Down, Qt::AltModifier);
            EXPECT_EQ(g->topRow(), own ? top + 1 : top) << "Alt+Down " << state << gi;
            // The wheel turned towards the user scrolls down, away up.
            wheel(g, -120);
            EXPECT_EQ(g->topRow(), own ? top + 2 : top) << "wheel " << state << gi;
            wheel(g, 120);
            EXPECT_EQ(g->topRow(), own ? top + 1 : top) << "wheel back " << state << gi;
        }
    }
    // Home and End in the open items.
    enter(w, 0);
    w->flxgLst->setFocus();
    w->flxgLst->setRow(7);
    key(w->flxgLst, Qt::Key_End);
    // Row 0 holds the titles, so the 40 receipts are rows 1 to 40; the selection still reaches
    // column 12 after the jump.
    EXPECT_EQ(w->flxgLst->row(), 40);
    EXPECT_EQ(w->flxgLst->colSel(), 12);
    key(w->flxgLst, Qt::Key_Home);
    EXPECT_EQ(w->flxgLst->row(), 1);
    EXPECT_EQ(w->flxgLst->colSel(), 12);
    EXPECT_EQ(w->flxgLst->topRow(), 1);
}

TEST(AdrfrdGrids, DeleteInTheImportGridPressesPosLoeschenWhenEnabled)
{
    FrdWindow f;
    auto* w = f.open<FrdProbe>("DBT");
    w->fake = true;
    enter(w, 2);
    w->flxGImp->setFocus();
    // Nothing is imported, so the delete button is disabled and the key must not get round it.
    // Enabled by hand below, the same key triggers the step.
    key(w->flxGImp, Qt::Key_Delete);
    EXPECT_EQ(w->steps(), "");
    w->cmdKeys[8]->setEnabled(true);
    key(w->flxGImp, Qt::Key_Delete);
    EXPECT_EQ(w->steps(), "ImportPosDelete");
}

// ---- fields ------------------------------------------------------------------------------------

TEST(AdrfrdFields, FocusOfTheStatusAndClientFields)
{
    FrdWindow f;
    FrdProbe* w = nullptr;
    Openers openers(w);
    w = f.open<FrdProbe>("DBT");
    w->fake = true;
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // One click: the field, the input mode handed to enter, the steps expected and the widget that
    // must have the focus afterwards. A null focus means it is not checked.
    struct Case {
        QWidget* field;
        int input;
        const char* steps;
        QWidget* focus;
    } cases[] = {
        {w->txtParm[5], 0, "ListFocus; FormArrange; open dlgParmFrd; Parms load; InfoShow; StartAuswertung",
         w->flxgLst},
        {w->txtParm[6], 0, "ListFocus; FormArrange; open dlgParmFrd; Parms load; InfoShow; StartAuswertung",
         w->flxgLst},
        {w->txtParm[2], 0, "ParmInput start", nullptr},
        {w->txtInfo[0], 0, "ListFocus", w->flxgLst},
        {w->txtInfo[3], 0, "ListFocus", w->flxgLst},
        {w->flxgSum, 0, "ListFocus", w->flxgLst},
        {w->txtParm[5], 1, "", w->DTPicker[0]->editor()},
        {w->txtInfo[1], 1, "", w->DTPicker[0]->editor()},
    };
    for (const Case& c : cases) {
        enter(w, 0, c.input);
        w->flxgLst->setFocus();
        // Cleared after the focus has been put on the list, so that only steps caused by the click
        // remain.
        w->log.clear();
        QTest::mouseClick(c.field, Qt::LeftButton);
        // Work queued by the focus change has to run before the steps are compared.
        QApplication::processEvents();
        EXPECT_EQ(w->steps(), c.steps) << c.field->objectName().toStdString() << c.input;
        if (c.focus) {
            EXPECT_TRUE(c.focus->hasFocus()) << c.steps << " " << c.input;
        }
    }
}

TEST(AdrfrdFields, BankCodeChosenAndEnterGoesToTheList)
{
    FrdWindow f;
    auto* w = f.open<FrdProbe>("DBT");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    enter(w, 2);
    w->cboBankCode->clear();
    // The second code ends in a blank; the choice below has to store it as "SPK".
    w->cboBankCode->addItems({"BANK", "SPK "});
    // Disabled, a choice keeps the bank code.
    w->cboBankCode->activated(1);
    EXPECT_EQ(w->BankCode, "BANK");
    w->cboBankCode->setEnabled(true);
    w->cboBankCode->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits the signal itself.
    w->cboBankCode->activated(1);
    EXPECT_EQ(w->BankCode, "SPK");
    w->cboBankCode->setFocus();
    w->log.clear();
    key(w->cboBankCode, Qt::Key_Return);
    EXPECT_EQ(w->steps(), "ListFocus");
    // ListFocus goes to the grid of the current state, which is the import grid in state 2.
    EXPECT_TRUE(w->flxGImp->hasFocus());
}

} // namespace
