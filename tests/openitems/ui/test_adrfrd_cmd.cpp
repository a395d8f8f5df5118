// The receivables window's commands: letter keys, buttons and menu items with the steps
// each one runs, the prints and payment orders with their dialogs and questions, the
// windows it hands over to, and the keys of its grids.
#include "ADRFRD.h"

#include "FrdProbe.h"
#include "../../documents/ui/PrintDialogScript.h"

#include "ADR_F.h"
#include "CMNDLG.h"
#include "Grid.h"
#include "QV_FIL.h"
#include "QV_Sys.h"
#include "RBX_U.h"
#include "Windows.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using frdtest::FrdWindow;
using frdtest::FrdProbe;
using frdtest::Openers;
using frdtest::enter;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// ---- letter keys -------------------------------------------------------------------------------

TEST(AdrfrdCmd, LetterKeysInEachState)
{
    // w starts out null because openers takes it before a window exists; open gives it its value
    // two lines further down. The same order is kept in the other tests that watch for opened
    // windows.
    FrdWindow f;
    FrdProbe* w = nullptr;
    Openers openers(w);
    w = f.open<FrdProbe>("MTR");
    w->fake = true;
    // No own bank is chosen, so the letter l ends in the missing-bank message in lists 0 and 1,
    // before any print dialog or clearing question could come up.
    w->AbsIdx = 0;
    w->ClgFlag = 0;
    // With path and file both empty, the o key in list 2 logs "ImportOpen |": the two values stand
    // on either side of the bar.
    w->ImportPfad.clear();
    w->ImportDatei.clear();
    struct Case {
        // State 3 is not a value of ListModus. The loop turns it into list 0 with the input flag
        // set, so its rows expect list 0 afterwards.
        int state;         // ListModus 0..2, 3 the key-date input
        char key;
        // The whole log is compared, so an extra, missing or swapped step fails the row. In list 1
        // the keys k, b, d, m and l start with OfpMarkByVrr, while p and u leave that list without
        // it.
        const char* steps;
        const char* box;   // message expected, nullptr none
        const char* info;  // print dialog text expected, nullptr none
        // The u key switches between lists 0 and 2 and also leads from 1 back to 0. The k key
        // switches between 0 and 1 but leaves 2 as it is, although the same form steps run there.
        int listAfter;
    } cases[] = {
        {0, 'p', "FormArrange; open dlgParmFrd; Parms load; InfoShow; StartAuswertung", nullptr, nullptr, 0},
        {0, 'u', "ImportReset; FormArrange; StateSet; ListFocus", nullptr, nullptr, 2},
        {0, 'k', "FormArrange; StateSet; ListFocus", nullptr, nullptr, 1},
        {0, ' ', "OfpStatus set 1; ListFocus", nullptr, nullptr, 0},
        {0, 'v', "OfpStatus next 1", nullptr, nullptr, 0},
        {0, 'r', "OfpStatus back 1", nullptr, nullptr, 0},
        {0, 'z', "OfpStatus ze 1", nullptr, nullptr, 0},
        {0, 'b', "ZahlBuchen 1; FormArrange; ImportReset; StateSet; ListFocus", nullptr, nullptr, 0},
        {0, 'd', "PrintMahnungen 0", nullptr, "Ausdruck Belegliste", 0},
        {0, 'm', "PrintMahnungen 2; Parms save; ListOfp; ParmShow", nullptr, "Ausdruck Mahnungen", 0},
        {0, 'o', "ParmInput start", nullptr, nullptr, 0},
        {0, 'l', "", "Es wurde keine Empfängerbank eingetragen!", nullptr, 0},
        {0, 't', "", nullptr, nullptr, 0},
        {0, 'x', "", nullptr, nullptr, 0},
        {1, 'p', "FormArrange; open dlgParmFrd; Parms load; InfoShow; StartAuswertung", nullptr, nullptr, 0},
        {1, 'u', "ImportReset; FormArrange; StateSet; ListFocus", nullptr, nullptr, 0},
        {1, 'k', "OfpMarkByVrr; FormArrange; StateSet; ListFocus", nullptr, nullptr, 0},
        {1, ' ', "OfpStatus set 1; ListFocus", nullptr, nullptr, 1},
        {1, 'b', "OfpMarkByVrr; FormArrange; StateSet; ListFocus; FormArrange; ImportReset; StateSet; ListFocus",
         nullptr, nullptr, 0},
        {1, 'd', "OfpMarkByVrr; PrintMahnungen 10", nullptr, "Ausdruck Kontenliste VRR", 1},
        {1, 'm', "OfpMarkByVrr; PrintMahnungen 12; Parms save; ListOfp; ListVrr; StateSet; ListFocus; ParmShow",
         nullptr, "Ausdruck Mahnungen VRR", 1},
        {1, 'o', "ParmInput start", nullptr, nullptr, 1},
        {1, 'l', "OfpMarkByVrr", "Es wurde keine Empfängerbank eingetragen!", nullptr, 1},
        {1, 't', "", nullptr, nullptr, 1},
        {2, 'u', "ImportReset; FormArrange; StateSet; ListFocus", nullptr, nullptr, 0},
        {2, 'k', "FormArrange; StateSet; ListFocus", nullptr, nullptr, 2},
        {2, 'b', "ZahlBuchen 1; FormArrange; ImportReset; StateSet; ListFocus", nullptr, nullptr, 0},
        // The bank import shows the open items: their prints, not the accounts'.
        {2, 'd', "PrintMahnungen 0", nullptr, "Ausdruck Belegliste", 2},
        {2, 'm', "PrintMahnungen 2; Parms save; ListOfp; ParmShow", nullptr, "Ausdruck Mahnungen", 2},
        {2, 'o', "ImportOpen |; StateSet; ListFocus", nullptr, nullptr, 2},
        // "Pos. &Löschen" and "&Transfer" are disabled without import rows.
        {2, 'l', "", nullptr, nullptr, 2},
        {2, 't', "", nullptr, nullptr, 2},
        {2, 'v', "OfpStatus next 1", nullptr, nullptr, 2},
        // During the key-date input "Bank&umsatz" is disabled.
        {3, 'u', "", nullptr, nullptr, 0},
        {3, 'v', "OfpStatus next 1", nullptr, nullptr, 0},
        {3, 'x', "", nullptr, nullptr, 0},
    };
    // Each row runs twice, once with the key as written and once in upper case, because both must
    // do the same. For the blank the two are identical, so that row simply repeats.
    for (const Case& c : cases) {
        for (const char key : {c.key, char(QChar(c.key).toUpper().unicode())}) {
            const QString what = QString("state %1 key '%2'").arg(c.state).arg(QChar(key));
            // The state is set up anew for each key press, since a key such as u or k changes the
            // list. It also starts a fresh step log; reading steps() does not empty it.
            enter(w, c.state == 3 ? 0 : c.state, c.state == 3 ? 1 : 0);
            w->fraImp->setTitle(" Bankumsätze Import ");
            {
                // Both scripts live only inside this block, so an answer prepared for one key
                // cannot be used up by the next one.
                MsgScript boxes;
                if (c.box) boxes.add({QString::fromUtf8(c.box)});
                PrintDialogScript prints;
                if (c.info) prints.add({});   // started
                w->HotKey(key);
                // This has to be an ASSERT: seen[0] is read right below and would be out of range
                // if the dialog had not appeared. The count of 0 equally catches a print dialog
                // that a row does not expect.
                ASSERT_EQ(prints.shown(), c.info ? 1 : 0) << qPrintable(what);
                if (c.info) {
                    EXPECT_EQ(prints.seen[0].info, QString::fromUtf8(c.info)) << qPrintable(what);
                    EXPECT_EQ(prints.seen[0].caption, "Drucken") << qPrintable(what);
                }
            }
            EXPECT_EQ(w->steps(), c.steps) << qPrintable(what);
            EXPECT_EQ(w->ListModus, c.listAfter) << qPrintable(what);
        }
    }
}

// The letters t and l depend on the state of their buttons, which are disabled while there are no
// import rows. The test therefore enables them by hand and checks the pressing alone, without
// loading a bank statement.
TEST(AdrfrdCmd, ImportButtonsPressedByLettersWhenEnabled)
{
    FrdWindow f;
    auto* w = f.open<FrdProbe>("DBT");
    w->fake = true;
    struct Case {
        char key;
        int button;
        const char* steps;
    } cases[] = {{'t', 7, "ImportRun; ListFocus"}, {'L', 8, "ImportPosDelete"}};
    for (const Case& c : cases) {
        enter(w, 2);
        // Has to follow enter, which sets up the import list for a window without rows. The other
        // order could leave the button disabled again.
        w->cmdKeys[c.button]->setEnabled(true);
        w->HotKey(c.key);
        EXPECT_EQ(w->steps(), c.steps) << c.key;
        // Hidden (outside the import) it is not pressed.
        enter(w, 0);
        w->cmdKeys[c.button]->setEnabled(true);
        // The mode is changed directly, without arranging the form again. Mode and enabled state
        // now both allow the letter, so only the hidden button can be what holds it back.
        w->ListModus = 2;
        w->HotKey(c.key);
        EXPECT_EQ(w->steps(), "") << c.key;
    }
}

// ---- buttons -----------------------------------------------------------------------------------

TEST(AdrfrdCmd, EveryButtonInBothInputStates)
{
    // The expected steps are those of the open-item list with the key-date input off and on.
    // Buttons are tried by index first; only button 0 is pressed like a user would, because it
    // closes the window.
    FrdWindow f;
    FrdProbe* w = nullptr;
    Openers openers(w);
    w = f.open<FrdProbe>("MTR");
    w->fake = true;
    // Button 6 hands these two on to ImportOpen, and the log shows them as "C:\BANK|ALT.sta".
    // Without values here a mix-up of path and file name would go unnoticed.
    w->ImportPfad = "C:\\BANK";
    w->ImportDatei = "ALT.sta";
    struct Case {
        // Button 1 is the one whose meaning turns with the input: it starts the key-date input
        // when this is 0 and leaves it when it is 1.
        int input;
        int button;
        const char* steps;
    } cases[] = {
        {0, 1, "ParmInput start"},
        {0, 2, "OfpStatus set 1; ListFocus"},
        {0, 3, "FormArrange; StateSet; ListFocus"},
        {0, 4, "ZahlBuchen 1; FormArrange; ImportReset; StateSet; ListFocus"},
        {0, 5, "ImportReset; FormArrange; StateSet; ListFocus"},
        {0, 6, "ImportOpen C:\\BANK|ALT.sta; StateSet; ListFocus"},
        {0, 7, "ImportRun; ListFocus"},
        {0, 8, "ImportPosDelete"},
        {0, 9, "FormArrange; open dlgParmFrd; Parms load; InfoShow; StartAuswertung"},
        {0, 10, "FormArrange; open ADRRB"},
        {1, 1, "ParmInput exit"},
    };
    for (const Case& c : cases) {
        enter(w, 0, c.input);
        // Calls the handler itself instead of click(), since Qt ignores click() on a disabled
        // button. Transfer and delete are disabled without import rows, yet their steps can be
        // checked this way.
        w->cmdKeys_Click(c.button);
        EXPECT_EQ(w->steps(), c.steps) << c.input << "/" << c.button;
    }
    // While the key date is entered the other buttons do nothing.
    for (int i = 2; i <= 10; ++i) {
        enter(w, 0, 1);
        EXPECT_FALSE(w->cmdKeys[i]->isEnabled()) << i;
        // A click() would prove nothing here, because Qt already stops it at the disabled button.
        // The direct call shows that the handler refuses on its own account during the input.
        w->cmdKeys_Click(i);
        EXPECT_EQ(w->steps(), "") << i;
    }
    // "&Abbruch" during the input and "&Schließen" close the window.
    for (int input : {1, 0}) {
        // The input state comes first and each round closes its window, so the second round needs
        // a new one, opened at the end of the first.
        enter(w, 0, input);
        EXPECT_EQ(w->cmdKeys[0]->text(), input ? "&Abbruch" : "&Schließen");
        // Without this attribute closing only hides the window. The object stays alive, and w can
        // still be asked whether it is visible.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->cmdKeys[0]->click();
        EXPECT_FALSE(w->isVisible()) << input;
        f.closeWindow();
        if (input) {
            // The new window is a new object, so fake must be set again before anything is pressed
            // in it.
            w = f.open<FrdProbe>("MTR");
            w->fake = true;
        } else {
            // No window follows the last round; the pointer must not go on naming the closed one
            // while openers still refers to w.
            w = nullptr;
        }
    }
}

// ---- menu items --------------------------------------------------------------------------------

TEST(AdrfrdCmd, EveryMenuItem)
{
    FrdWindow f;
    FrdProbe* w = nullptr;
    Openers openers(w);
    std::vector<std::pair<QString, int>> editor;   // template, help context
    // The editor hook is shared by the whole program, so the present one is kept and put back
    // after the menu loop. The replacement writes into the local vector by reference and is of use
    // only while this test runs.
    const auto docEditor = CMNDLG::DocEditorRun;
    CMNDLG::DocEditorRun = [&](int help) {
        // The template name is copied at the moment of the call because TxtEdFile is a single
        // shared variable that the next editor item overwrites.
        editor.emplace_back(CMNDLG::TxtEdFile, help);
        CMNDLG::TxtEdRet = 1;   // changed
    };
    w = f.open<FrdProbe>("DBT");
    w->fake = true;
    w->AbsIdx = 0;
    struct Case {
        // The group counts from 1 as in MenuCmd, the item from 0. So 3,9 is item 9 of mnuSub3,
        // taken from menus[2]. Separators occupy an item number too.
        int group, item;
        const char* steps;
        const char* box;
        const char* info;
    } cases[] = {
        {1, 0, "FormArrange; open dlgParmFrd; Parms load; InfoShow; StartAuswertung", nullptr, nullptr},
        {1, 1, "ParmInput start", nullptr, nullptr},
        {1, 3, "ImportReset; FormArrange; StateSet; ListFocus", nullptr, nullptr},
        {2, 0, "OfpStatus set 1; ListFocus", nullptr, nullptr},
        {2, 1, "OfpStatus next 1", nullptr, nullptr},
        {2, 2, "OfpStatus back 1", nullptr, nullptr},
        {2, 4, "OfpStatus ze 1", nullptr, nullptr},
        {2, 5, "ZahlBuchen 1; FormArrange; ImportReset; StateSet; ListFocus", nullptr, nullptr},
        {2, 7, "", nullptr, nullptr},
        // The person of an empty list: the person account with an empty address, the
        // others not at all.
        {2, 8, "FormArrange; open ADRKTO; StateSet; ListFocus", nullptr, nullptr},
        {2, 9, "FormArrange; StateSet; ListFocus", nullptr, nullptr},
        {2, 10, "FormArrange; StateSet; ListFocus", nullptr, nullptr},
        {3, 0, "PrintMahnungen 0", nullptr, "Ausdruck Belegliste"},
        {3, 1, "PrintMahnungen 1", nullptr, "Ausdruck Mahnliste"},
        {3, 2, "PrintMahnungen 2; Parms save; ListOfp; ParmShow", nullptr, "Ausdruck Mahnungen"},
        {3, 4, "", "Es wurde keine Empfängerbank eingetragen!", nullptr},
        {3, 5, "", "Es wurde keine Absenderbank eingetragen!", nullptr},
        {3, 7, "open CLEARING", nullptr, nullptr},
        {3, 9, "Parms save", nullptr, nullptr},
        {3, 10, "Parms save", nullptr, nullptr},
        {3, 11, "Parms save", nullptr, nullptr},
        {3, 12, "Parms save", nullptr, nullptr},
        {3, 13, "Parms save", nullptr, nullptr},
        {3, 14, "Parms save", nullptr, nullptr},
        {4, 0, "", "Software Information", nullptr},
        {1, 2, "", nullptr, nullptr},
        {2, 3, "", nullptr, nullptr},
        {3, 3, "", nullptr, nullptr},
        {3, 8, "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const QString what = QString("%1,%2").arg(c.group).arg(c.item);
        // Back to the open items before each command, as some of them change the list: 1,3 goes to
        // the bank import, for example, and would shift the expectations of the rows after it.
        enter(w, 0);
        {
            MsgScript boxes;
            if (c.box) boxes.add({QString::fromUtf8(c.box)});
            PrintDialogScript prints;
            if (c.info) prints.add({});
            rt::MenuArray* menus[] = {w->mnuSub1, w->mnuSub2, w->mnuSub3, w->mnuSub4};
            QAction* a = menus[c.group - 1]->item(c.item);
            ASSERT_NE(a, nullptr) << qPrintable(what);
            // Nobody can choose a separator, so its number goes straight to MenuCmd, which must
            // ignore it. Real items are triggered through their action, which also tests that the
            // menu is connected to the command.
            if (a->isSeparator()) w->MenuCmd(c.group, c.item);
            else a->trigger();
            ASSERT_EQ(prints.shown(), c.info ? 1 : 0) << qPrintable(what);
            if (c.info) {
                EXPECT_EQ(prints.seen[0].info, QString::fromUtf8(c.info)) << qPrintable(what);
            }
        }
        EXPECT_EQ(w->steps(), c.steps) << qPrintable(what);
    }
    CMNDLG::DocEditorRun = docEditor;

    // The windows handed over to.
    ASSERT_EQ(openers.opened.size(), 3u);
    EXPECT_EQ(openers.opened[0].name, "dlgParmFrd");
    EXPECT_EQ(openers.opened[0].caller, "window");
    EXPECT_EQ(openers.opened[1].name, "ADRKTO");
    // The parameter is the code the window was opened with, a tab and the address. The list is
    // empty, so nothing follows the tab.
    EXPECT_EQ(openers.opened[1].parameter, "DBT\t");
    EXPECT_EQ(openers.opened[1].subCall, 1);
    EXPECT_EQ(openers.opened[1].caller, "window");
    EXPECT_EQ(openers.opened[1].adrGrp, "DBT");
    EXPECT_EQ(openers.opened[2].name, "CLEARING");
    EXPECT_EQ(openers.opened[2].subCall, 1);
    // The six templates in the document editor, with the window's help context.
    ASSERT_EQ(editor.size(), 6u);
    // In the order of menu items 9 to 14, so editor[i] belongs to item 9 + i. The dunning texts
    // are taken from index 1 to 3.
    const QString names[] = {w->MahnText[1], w->MahnText[2], w->MahnText[3], w->LsForm, w->UeForm, w->SammlerForm};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(editor[size_t(i)].first, names[i]) << i;
        // Guards the comparison above, which would also succeed if both names were empty.
        EXPECT_FALSE(names[i].isEmpty()) << i;
        EXPECT_EQ(editor[size_t(i)].second, 73061) << i;
    }
    // Help: the help file at the window's context.
    {
        // Help passes through the same script as the message boxes but with its own kind. It is
        // checked apart from the table, whose rows compare only text and steps.
        MsgScript boxes{{"QVWSW.HLP", Answer::Ok, QString(), rt::DialogRequest::Help}};
        w->mnuSub4->item(1)->trigger();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].kind, rt::DialogRequest::Help);
        EXPECT_EQ(boxes.seen()[0].helpContext, 73061);
    }
}

// In the account list the mode is the item plus 10, in the two other lists it is the item itself:
// item 2 prints with 12 in list 1 and with 2 in lists 0 and 2.
TEST(AdrfrdCmd, PrintsInEachStateWithTheirTextsAndModes)
{
    FrdWindow f;
    auto* w = f.open<FrdProbe>("EGT");
    w->fake = true;
    struct Case {
        int list, item;
        const char* info;
        int mode;
    } cases[] = {
        {0, 0, "Ausdruck Belegliste", 0},      {0, 1, "Ausdruck Mahnliste", 1},      {0, 2, "Ausdruck Mahnungen", 2},
        {1, 0, "Ausdruck Kontenliste VRR", 10}, {1, 1, "Ausdruck Mahnliste VRR", 11}, {1, 2, "Ausdruck Mahnungen VRR", 12},
        {2, 0, "Ausdruck Belegliste", 0},      {2, 1, "Ausdruck Mahnliste", 1},      {2, 2, "Ausdruck Mahnungen", 2},
    };
    for (const Case& c : cases) {
        for (bool confirmed : {true, false}) {
            const QString what = QString("%1/%2 %3").arg(c.list).arg(c.item).arg(confirmed);
            enter(w, c.list);
            // Button 1 of the dialog starts the print, button 0 cancels it.
            PrintDialogScript prints{[confirmed](dlgDrCopy& d) { d.cmdKeys[confirmed ? 1 : 0]->click(); }};
            w->MenuCmd(3, c.item);
            ASSERT_EQ(prints.shown(), 1) << qPrintable(what);
            EXPECT_EQ(prints.seen[0].info, c.info) << qPrintable(what);
            // The marking by account runs before the dialog opens, so in list 1 it stays in the
            // log even when the print is cancelled.
            std::string expected = c.list == 1 ? "OfpMarkByVrr" : "";
            if (confirmed) {
                expected += std::string(expected.empty() ? "" : "; ") + "PrintMahnungen " + std::to_string(c.mode);
            }
            // Only the beginning is compared, because a confirmed dunning run goes on with saving
            // and listing. For list 1, item 2 the beginning is "OfpMarkByVrr; PrintMahnungen 12".
            // After a cancel nothing may follow, hence the full comparison below.
            EXPECT_EQ(w->steps().substr(0, expected.size()), expected) << qPrintable(what);
            if (!confirmed) {
                EXPECT_EQ(w->steps(), expected) << qPrintable(what);
            }
        }
    }
    // A dunning run that did not complete saves no parameters but shows the lists again.
    enter(w, 0);
    w->printResult = 1;
    PrintDialogScript prints{{}};
    w->MenuCmd(3, 2);
    EXPECT_EQ(w->steps(), "PrintMahnungen 2; ListOfp; ParmShow");
}

// ---- debits and transfers ----------------------------------------------------------------------

TEST(AdrfrdCmd, DebitsAndTransfersAskAndOfferTheClearingFile)
{
    FrdWindow f;
    FrdProbe* w = nullptr;
    Openers openers(w);
    w = f.open<FrdProbe>("DBT");
    w->fake = true;
    // Any own bank will do here; 0 would stop both commands with an error message before the first
    // question.
    w->AbsIdx = 3;
    struct Case {
        // A value other than 0 selects clearing with its questions; with 0 the same items print
        // slips through the print dialog.
        int item, clg;
        // The number of answers is also the number of questions expected. A Cancel to the first
        // ends the command, so such a row has one answer only. The second question comes after the
        // run, and a Cancel there merely leaves out the clearing window.
        std::vector<Answer> answers;   // the questions in order
        const char* steps;
    } cases[] = {
        {4, 1, {Answer::Ok, Answer::Ok}, "PrintMahnungen 3; Parms save; ListOfp; ParmShow; open CLEARING"},
        {4, 1, {Answer::Ok, Answer::Cancel}, "PrintMahnungen 3; Parms save; ListOfp; ParmShow"},
        {4, 1, {Answer::Cancel}, ""},
        {5, 2, {Answer::Ok, Answer::Ok}, "PrintMahnungen 4; Parms save; ListOfp; ParmShow; open CLEARING"},
        {5, 1, {Answer::Cancel}, ""},
    };
    for (const Case& c : cases) {
        const QString what = QString("%1 clg %2 answers %3").arg(c.item).arg(c.clg).arg(c.answers.size());
        enter(w, 0);
        w->ClgFlag = c.clg;
        MsgScript boxes;
        const char* questions[] = {c.item == 4 ? "Lastschrift-Clearing durchführen?" : "Gutschriften-Clearing durchführen?",
                                   "Soll die Clearingdatei erstellt werden?"};
        for (size_t i = 0; i < c.answers.size(); ++i) boxes.add({QString::fromUtf8(questions[i]), c.answers[i]});
        w->MenuCmd(3, c.item);
        EXPECT_EQ(w->steps(), c.steps) << qPrintable(what);
        ASSERT_EQ(boxes.seen().size(), c.answers.size()) << qPrintable(what);
        EXPECT_EQ(boxes.seen()[0].title, c.item == 4 ? "Lastschriften" : "Gutschriften") << qPrintable(what);
        EXPECT_EQ(boxes.seen()[0].style, rt::OkCancel | rt::Question) << qPrintable(what);
        if (c.answers.size() > 1) {
            EXPECT_EQ(boxes.seen()[1].title, QV_Sys::ProductName());
            EXPECT_EQ(boxes.seen()[1].style, rt::OkCancel | rt::Question);
        }
    }
    // Printed slips: the print dialog, no clearing question.
    for (int item : {4, 5}) {
        enter(w, 0);
        w->ClgFlag = 0;
        {
            PrintDialogScript prints{{}};
            w->MenuCmd(3, item);
            ASSERT_EQ(prints.shown(), 1);
            EXPECT_EQ(prints.seen[0].info,
                      item == 4 ? "Ausdruck Lastschriften" : "Ausdruck Zahlungsanweisungen Gutschriften");
            // The print mode is one below the menu item: 4 prints debits with mode 3, item 5
            // transfers with mode 4.
            EXPECT_EQ(w->steps(), QString("PrintMahnungen %1; Parms save; ListOfp; ParmShow").arg(item - 1).toStdString());
        }
        // Cancelled: nothing runs.
        enter(w, 0);
        {
            PrintDialogScript cancel{[](dlgDrCopy& d) { d.cmdKeys[0]->click(); }};
            w->MenuCmd(3, item);
            EXPECT_EQ(w->steps(), "");
        }
    }
    // A run that failed saves nothing, but the clearing file is still offered.
    enter(w, 0);
    w->ClgFlag = 1;
    w->printResult = 1;
    {
        // The first entry gives no answer and takes the script's default, which lets the run go
        // ahead. The second is declined, so no further window is added to openers.
        MsgScript boxes{{"Lastschrift-Clearing durchführen?"}, {"Soll die Clearingdatei erstellt werden?", Answer::Cancel}};
        w->MenuCmd(3, 4);
    }
    EXPECT_EQ(w->steps(), "PrintMahnungen 3; ListOfp; ParmShow");
    // The clearing window: SubCall 1.
    ASSERT_GE(openers.opened.size(), 1u);
    // The last window comes from the transfer row of the table that was answered Ok twice; the
    // runs after it either print slips or decline the clearing file.
    EXPECT_EQ(openers.opened.back().name, "CLEARING");
    EXPECT_EQ(openers.opened.back().subCall, 1);
}

TEST(AdrfrdCmd, WithoutOwnBankNoDebitsOrTransfers)
{
    FrdWindow f;
    auto* w = f.open<FrdProbe>("DBT");
    w->fake = true;
    // The missing bank is reported with clearing off and on alike, before the flag matters:
    // neither a question nor a print dialog appears.
    for (int clg : {0, 1}) {
        enter(w, 0);
        w->AbsIdx = 0;
        w->ClgFlag = clg;
        MsgScript boxes{{"Es wurde keine Empfängerbank eingetragen!"}, {"Es wurde keine Absenderbank eingetragen!"}};
        w->MenuCmd(3, 4);
        w->MenuCmd(3, 5);
        ASSERT_EQ(boxes.seen().size(), 2u);
        EXPECT_EQ(boxes.seen()[0].title, "Druck");
        EXPECT_EQ(boxes.seen()[1].title, "Zahlungsverkehr");
        for (const auto& r : boxes.seen()) EXPECT_EQ(r.style, rt::OkOnly | rt::Critical);
        EXPECT_EQ(w->steps(), "");
    }
}

TEST(AdrfrdCmd, AnOpenedStatementNamesItsDateAndPath)
{
    FrdWindow f;
    auto* w = f.open<FrdProbe>("DBT");
    w->fake = true;
    const QString dir = rt::storedDir(f.dir.data());
    // The file must really exist, because the caption shows the date of its last change.
    ASSERT_TRUE(rt::test::writeAll(f.dir.data() + "/KONTO.sta", "x"));
    // Read back from the file and not taken from the clock, so the test also holds when it runs
    // across midnight.
    const QDate changed = QFileInfo(f.dir.data() + "/KONTO.sta").lastModified().date();
    w->ImportPfad = dir;
    // The former file is what ImportOpen is offered, as the log shows; the name chosen then
    // replaces it.
    w->ImportDatei = "ALT.sta";
    enter(w, 2);
    w->fileToOpen = "KONTO.sta";
    w->cmdKeys[6]->click();
    EXPECT_EQ(w->steps(), ("ImportOpen " + dir + "|ALT.sta; StateSet; ListFocus").toStdString());
    // The path is shown the system's way; the window keeps its stored form.
    EXPECT_EQ(w->fraImp->title(),
              "Bankumsätze vom " + changed.toString("dd.MM.yyyy") + ": " + f.dir.data() + "/KONTO.sta");
    EXPECT_FALSE(w->fraImp->title().contains('\\'));
    EXPECT_EQ(w->ImportPfad, dir);
    EXPECT_EQ(w->ImportDatei, "KONTO.sta");
    // Nothing opened: the plain caption, the last file kept.
    w->fileToOpen.clear();
    // The log is not compared again here, since no enter came between the two clicks and it still
    // holds the first one.
    w->cmdKeys[6]->click();
    EXPECT_EQ(w->fraImp->title(), " Bankumsätze Import ");
    EXPECT_EQ(w->ImportDatei, "KONTO.sta");
}

TEST(AdrfrdCmd, BatchBookingTellsHowManyAndEvaluatesAgain)
{
    FrdWindow f;
    auto* w = f.open<FrdProbe>("DBT");
    w->fake = true;
    // The box speaks of the payments received, one in the singular.
    const struct {
        // The list the booking starts from must make no difference: from 0 and from 2 the steps,
        // the message and the final list are the same.
        int from, booked;
        const char* text;
    } cases[] = {{0, 2, "2 Zahlungen gebucht"}, {2, 2, "2 Zahlungen gebucht"}, {0, 1, "1 Zahlung gebucht"}};
    for (const auto& c : cases) {
        const int from = c.from;
        enter(w, from);
        w->booked = c.booked;
        {
            MsgScript boxes{{c.text}};
            w->cmdKeys[4]->click();
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_EQ(boxes.seen()[0].text, c.text);
            EXPECT_EQ(boxes.seen()[0].title, "Zahlungseingänge");
            EXPECT_EQ(boxes.seen()[0].style, rt::OkOnly | rt::Information);
        }
        // The new evaluation stands between booking and the return to the list. It runs only if
        // something was booked; the last part of the test, with 0, lacks exactly this step.
        EXPECT_EQ(w->steps(), "ZahlBuchen 1; StartAuswertung; FormArrange; ImportReset; StateSet; ListFocus") << from;
        // Back in the open-item list, with its captions.
        EXPECT_EQ(w->ListModus, 0);
        // Compares the wording only, wherever the mnemonic sits. The ampersand is removed from the
        // copy that text() returns; the button keeps its own.
        EXPECT_EQ(w->cmdKeys[5]->text().remove('&'), "Bankumsatz");
        EXPECT_EQ(w->mnuSub1->caption(3), "Bank&umsatzimport..");
        EXPECT_TRUE(w->fraImp->isHidden());
    }
    // Nothing booked: no message, no evaluation, still back in the list.
    enter(w, 2);
    w->booked = 0;
    w->cmdKeys[4]->click();
    EXPECT_EQ(w->steps(), "ZahlBuchen 1; FormArrange; ImportReset; StateSet; ListFocus");
    EXPECT_EQ(w->cmdKeys[5]->text().remove('&'), "Bankumsatz");
}

} // namespace
