// The table editor window: opened from the main window's Extra menu, cells typed with
// keys, rows appended, sums, cut, the save question on closing, the layout with and
// without letterhead, the clipboard commands and the settings file "QVTBLED.CFG".
#include "TableEditorSupport.h"

#include "MDT_F.h"
#include "QVZep.h"
#include "QV_FIL.h"
#include "QV_STD.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using rt::Answer;
using rt::test::MsgScript;

namespace {

// Keys go to the edit field that lies over the grid, so a cell must already be in editing. The
// text reaches the grid when the editing moves on or ends.
void typeCell(QVTBLED* ed, const QString& text)
{
    QTest::keyClicks(ed->txtEdit, text);
}

} // namespace

TEST(TableEditor, NewUserRoadFromTheExtraMenu)
{
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    w.Dispatch(QVZep::GExtra, 1);
    QVTBLED* ed = openEditor();
    ASSERT_NE(ed, nullptr);
    EXPECT_FALSE(w.isVisible()) << "the editor hides the main window";
    EXPECT_EQ(ed->windowTitle(), "Tabelle.csv - Tabellen Editor/Quorvane ZEPHANY");
    EXPECT_EQ(ed->stbStatus->panelText(5), "TABELLE");
    EXPECT_TRUE(ed->stbStatus->panelText(1).endsWith(" - Tabellen Editor"));
    EXPECT_FALSE(ed->stbStatus->panelText(1).contains('\\')) << "the folder is shown as a native path";

    // Enter starts editing A1; Tab goes to B1; Down to B2; Shift+Down appends rows.
    QTest::keyClick(ed->flxgLst, Qt::Key_Return);
    ASSERT_EQ(ed->EditState, 2);
    EXPECT_EQ(ed->stbStatus->panelText(5), "EDIT");
    typeCell(ed, "Posten");
    QTest::keyClick(ed->txtEdit, Qt::Key_Tab);
    typeCell(ed, "Betrag");
    QTest::keyClick(ed->txtEdit, Qt::Key_Down);
    typeCell(ed, "1.234,50");
    // A new table has three rows, the title row included, so B2 is in the last one. Each of the
    // three Shift+Down presses adds a row: 3 + 3 = 6 rows, with the cursor ending in B5.
    QTest::keyClick(ed->txtEdit, Qt::Key_Down, Qt::ShiftModifier);
    typeCell(ed, "abc");
    QTest::keyClick(ed->txtEdit, Qt::Key_Down, Qt::ShiftModifier);
    typeCell(ed, "10");
    QTest::keyClick(ed->txtEdit, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(ed->flxgLst->rows(), 6);
    EXPECT_EQ(ed->flxgLst->text(5, 0), "5");
    QTest::keyClick(ed->txtEdit, Qt::Key_Return);
    EXPECT_EQ(ed->EditState, 0);
    EXPECT_FALSE(ed->txtEdit->isVisible());
    EXPECT_EQ(ed->flxgLst->text(1, 1), "Posten");
    EXPECT_EQ(ed->flxgLst->text(1, 2), "Betrag");
    EXPECT_EQ(ed->flxgLst->text(4, 2), "10");
    EXPECT_EQ(ed->TableChanged, -1);

    // The sum of B2:B5 goes into B5.
    ed->flxgLst->setRow(2);
    ed->flxgLst->setCol(2);
    ed->flxgLst->setRowSel(5);
    EXPECT_EQ(ed->stbStatus->panelText(2), "Zelle B2 : B5");
    ed->ToolCmd("Sum");
    // 1.234,50 + 10 = 1244,5: the point is read as a thousands separator, "abc" and the empty B5
    // add nothing, and the result is written without the point or a trailing zero.
    EXPECT_EQ(ed->flxgLst->text(5, 2), "1244,5");

    // Cut A1.
    ed->flxgLst->setRow(1);
    ed->flxgLst->setCol(1);
    ed->Dispatch(QVTBLED::GBearbeiten, 1);
    EXPECT_EQ(ed->flxgLst->text(1, 1), "");
    // Cutting goes through the clipboard, so the text is there after the cell has been emptied.
    EXPECT_EQ(QApplication::clipboard()->text(), "Posten");

    {
        MsgScript s{{"Das Dokument wurde geändert! Abspeichern?", Answer::Cancel}};
        ed->close();
        EXPECT_EQ(s.seen().at(0).title, "Dokument sichern");
        EXPECT_EQ(s.seen().at(0).style, rt::YesNoCancel);
    }
    ASSERT_EQ(openEditor(), ed) << "Cancel keeps the window";
    EXPECT_EQ(ed->flxgLst->text(5, 2), "1244,5") << "and the changes";

    // Moved (within the screen: a place off it would be fitted back).
    ed->move(ed->x() - 3, ed->y() + 30);
    // Taken while the editor still exists, since the next step closes and deletes it.
    const rt::TwipsRect place = rt::windowRect(ed);
    {
        MsgScript s{{"Das Dokument wurde geändert! Abspeichern?", Answer::No}};
        closedAndGone(ed);
    }
    EXPECT_EQ(openEditor(), nullptr);
    EXPECT_TRUE(w.isVisible()) << "the main window comes back";
    const rt::TwipsRect back = rt::windowRect(&w);
    // The main window takes over the place where the editor was left. The tolerance of 15 twips is
    // one pixel, which covers rounding between the two units.
    EXPECT_NEAR(back.left, place.left, 15);
    EXPECT_NEAR(back.top, place.top, 15);
    EXPECT_NEAR(back.width, place.width, 15);
    w.close();
}

TEST(TableEditor, CutAloneAndSumAloneAskTheSaveQuestion)
{
    for (const char* cmd : {"cut", "sum"}) {
        EditorEnv e;
        auto* ed = new QVTBLED;
        ed->show();
        ed->flxgLst->setText(2, 1, "5");
        ed->flxgLst->setText(2, 2, "7");
        // Filling the cells for the test must not decide the result, so the flag is cleared and
        // the command alone has to set it again.
        ed->TableChanged = 0;   // as after loading a table
        ed->flxgLst->setRow(2);
        ed->flxgLst->setCol(1);
        if (QString(cmd) == "cut") {
            ed->Dispatch(QVTBLED::GBearbeiten, 1);
        } else {
            // The marking runs along the row from A2 to C2, and the sum 5 + 7 = 12 goes into its
            // last cell, C2.
            ed->flxgLst->setColSel(3);
            ed->ToolCmd("Sum");
            EXPECT_EQ(ed->flxgLst->text(2, 3), "12");
        }
        EXPECT_EQ(ed->TableChanged, -1) << cmd;
        MsgScript s{{"Das Dokument wurde geändert! Abspeichern?", Answer::No}};
        closedAndGone(ed);
    }
}

namespace {

// The result is in the coordinates of the grid's viewport, so mouse events made from it must be
// sent to the viewport and not to the grid itself.
QPoint cellCentre(rt::Grid* g, int r, int c)
{
    const QTableView* view = g;   // pixel sizes, not the grid's twips
    return {view->columnViewportPosition(c) + view->columnWidth(c) / 2,
            view->rowViewportPosition(r) + view->rowHeight(r) / 2};
}

// Marks column B from row `from` to row `to` as a user does: clicking the first cell
// and Shift+clicking the last, or clicking the first cell and pressing Shift+Down
// (Shift+Up) to the last. (The grid marks a mouse drag the same way as a Shift+click:
// the current cell at the moving end.)
void markColumnB(QVTBLED* ed, const std::string& way, int from, int to)
{
    rt::Grid* g = ed->flxgLst;
    QWidget* vp = g->viewport();
    // Column 2 is B, because column 0 holds the row numbers.
    const QPoint a = cellCentre(g, from, 2), b = cellCentre(g, to, 2);
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, a);
    if (way == "shift+click") {
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, b);
    } else {
        // From row 2 to row 5 this presses the key three times, once for each step and not once
        // for each row. Keys go to the grid, where the clicks go to its viewport.
        for (int i = 0; i < std::abs(to - from); ++i)
            QTest::keyClick(g, to > from ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
    }
}

} // namespace

TEST(TableEditor, SumOfAColumnMarkedDownwardsOrUpwardsWithMouseOrKeys)
{
    EditorEnv e;
    auto* ed = new QVTBLED;
    ed->show();
    ed->Table.GridInit(7, 6);
    // The cell positions are read from the screen layout next, so the new grid size has to be
    // taken up first.
    QCoreApplication::processEvents();
    for (const std::string way : {"shift+click", "shift+arrow"}) {
        for (const bool downwards : {true, false}) {
            const std::string what = way + (downwards ? " downwards" : " upwards");
            // The cells are filled afresh on each pass, because the sum of the pass before has
            // replaced the 999 in B5.
            ed->flxgLst->setText(2, 2, "2");
            ed->flxgLst->setText(3, 2, "3");
            ed->flxgLst->setText(4, 2, "4");
            ed->flxgLst->setText(5, 2, "999");   // replaced by the sum
            markColumnB(ed, way, downwards ? 2 : 5, downwards ? 5 : 2);
            // The clicks must mark without opening a cell for editing.
            ASSERT_EQ(ed->EditState, 0) << what;
            EXPECT_EQ(ed->Table.CellStatusText(), "Zelle B2 : B5") << what;
            // An empty script expects no message box, so any that the sum command raises shows up
            // in seen().
            MsgScript none;
            ed->ToolCmd("Sum");
            EXPECT_TRUE(none.seen().empty()) << what << ": " << (none.seen().empty() ? "" : none.seen()[0].text.toStdString());
            // 2 + 3 + 4 = 9. The target cell is left out of the sum, otherwise the result would be
            // 1008. It is the lowest cell of the marking even when the cursor ended at the top.
            EXPECT_EQ(ed->flxgLst->text(5, 2), "9") << what;
        }
    }
    MsgScript s{{"Das Dokument wurde geändert! Abspeichern?", Answer::No}};
    closedAndGone(ed);
}

TEST(TableEditor, RowQuestionAnsweredNoStillMarksTheTableChanged)
{
    EditorEnv e;
    auto* ed = new QVTBLED;
    ed->show();
    ASSERT_EQ(ed->TableChanged, 0);
    {
        MsgScript s{{"Löschen von 1 Zeile(n)?", Answer::No}};
        ed->Dispatch(QVTBLED::GBearbeiten, 6);
    }
    // The flag is set even though nothing was deleted, so closing the window will ask whether to
    // save.
    EXPECT_EQ(ed->TableChanged, -1);
    // While a cell is edited the row and column commands do nothing.
    ed->CellEdit("start");
    ed->Dispatch(QVTBLED::GBearbeiten, 4);
    EXPECT_EQ(ed->flxgLst->rows(), 3);
    ed->CellEdit("exit");
    // Delete by a marking that is neither whole rows nor whole columns warns.
    ed->flxgLst->setRow(2);
    ed->flxgLst->setCol(2);
    {
        MsgScript s{{"Markieren Sie komplette Spalten- oder Zeilenbereiche", Answer::Ok}};
        QTest::keyClick(ed->flxgLst, Qt::Key_Delete);
    }
    // Delete on a whole column deletes it after the question.
    ed->flxgLst->setRow(1);
    ed->flxgLst->setCol(3);
    ed->flxgLst->setRowSel(2);
    {
        MsgScript s{{"Löschen von 1 Spalte(n)?", Answer::Yes}};
        QTest::keyClick(ed->flxgLst, Qt::Key_Delete);
    }
    EXPECT_EQ(ed->flxgLst->cols(), 7);
    MsgScript s{{"Das Dokument wurde geändert! Abspeichern?", Answer::No}};
    closedAndGone(ed);
}

TEST(TableEditor, EscapeInTheGridClosesAfterTheQuestion)
{
    EditorEnv e;
    auto* ed = new QVTBLED;
    ed->show();
    // Turns null when the window is destroyed, so the test can check for that without touching a
    // deleted object.
    QPointer<QVTBLED> p(ed);
    ed->CellEdit("start");
    typeCell(ed, "x");
    QTest::keyClick(ed->txtEdit, Qt::Key_Escape);   // ends editing only
    EXPECT_EQ(ed->flxgLst->text(1, 1), "x");
    ASSERT_TRUE(ed->isVisible());
    MsgScript s{{"Das Dokument wurde geändert! Abspeichern?", Answer::No}};
    QTest::keyClick(ed->flxgLst, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // processEvents does not carry out deferred deletion, so the window's pending delete is
    // delivered here explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}

TEST(TableEditor, LayoutSnapsBackAndLetterheadMovesTheGridDown)
{
    EditorEnv e;
    // The firm lines are set before the window is made, because it shows them as soon as it is
    // open.
    QV_Sys::SysVar[1] = "Muster GmbH";
    QV_Sys::SysVar[2] = "Hausverwaltung";
    QV_Sys::SysVar[3] = "Hauptstr. 1";
    auto* ed = new QVTBLED;
    ed->show();
    EXPECT_EQ(ed->cboDruck->currentText(), "Tabelle ohne Firmenkopf");
    EXPECT_EQ(ed->txtHeader[0]->toPlainText(), "Muster GmbH\nHausverwaltung");
    EXPECT_TRUE(ed->txtHeader[1]->toPlainText().startsWith("Hauptstr. 1\n"));

    ed->resize(200, 150);
    // The window was made far too small, and it must grow back to its minimum. Sizes are in twips,
    // and 15 of them, one pixel, are allowed for rounding.
    const rt::TwipsRect r = rt::windowRect(ed);
    EXPECT_GE(r.width, QVTBLED::MinWidth - 15);
    EXPECT_GE(r.height, QVTBLED::MinHeight - 15);

    const int top = ed->flxgLst->y();
    EXPECT_EQ(top, rt::toPx(1134)) << "the strip above the grid is the top margin, 20 mm";
    ed->cboDruck->setCurrentIndex(1);
    EXPECT_EQ(ed->PrintFormat, 1);
    // The letterhead pushes the grid down by 720 twips, half an inch, and going back to the format
    // without it must undo exactly that.
    EXPECT_EQ(ed->flxgLst->y() - top, rt::toPx(720));
    EXPECT_GT(ed->picHeader->height(), ed->txtHeader[0]->y()) << "the firm lines show";
    ed->cboDruck->setCurrentIndex(0);
    EXPECT_EQ(ed->flxgLst->y(), top);
    EXPECT_EQ(ed->TableChanged, 0) << "the print format is no change of the table";
    closedAndGone(ed);
}

TEST(TableEditor, ClientLetterheadEndsWithADash)
{
    EditorEnv e;
    rt::test::Restore<MDT_F::MdtRecord> mdt(MDT_F::Mdt);
    MDT_F::Mdt.Name = "Objekt Lindenhof";
    MDT_F::Mdt.Zusatz = "WEG";
    MDT_F::Mdt.Strasse = "Lindenweg 3";
    MDT_F::Mdt.Ort = "12345 Musterstadt";
    // With this bit set the header lines come from the client's record. It is set before the
    // window is created, as the lines are checked right after it opens.
    QV_STD::BitSet(MDT_F::Mdt.ParmBits, 8);
    auto* ed = new QVTBLED;
    ed->show();
    EXPECT_EQ(ed->txtHeader[0]->toPlainText(), "Objekt Lindenhof\nWEG");
    // The address block of a client gets a closing line with a dash after the street and the town.
    EXPECT_EQ(ed->txtHeader[1]->toPlainText(), "Lindenweg 3\n12345 Musterstadt\n-");
    closedAndGone(ed);
}

TEST(TableEditor, ClipboardCommandsAndPasteEnabling)
{
    EditorEnv e;
    auto* ed = new QVTBLED;
    ed->show();
    QApplication::clipboard()->clear();
    ed->PasteEnable();
    QToolButton* paste = ed->Toolbar1->button("Paste");
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->isEnabled());
    EXPECT_FALSE(ed->menuArray(QVTBLED::GBearbeiten)->item(2)->isEnabled());
    // Dispatch reaches the command although its menu item is disabled, so the command itself has
    // to cope with an empty clipboard and leave the table unchanged.
    ed->Dispatch(QVTBLED::GBearbeiten, 2);
    EXPECT_EQ(ed->TableChanged, 0) << "nothing to paste";

    ed->flxgLst->setRows(4);
    ed->flxgLst->setText(2, 2, "b2");
    ed->flxgLst->setText(2, 3, "c2");
    ed->flxgLst->setText(3, 2, "b3");
    ed->flxgLst->setText(3, 3, "c3");
    ed->flxgLst->setRow(2);
    ed->flxgLst->setCol(2);
    ed->flxgLst->setRowSel(3);
    ed->flxgLst->setColSel(3);
    ed->ToolCmd("Copy");
    // Cells are parted by a tab and rows by a single carriage return, with nothing after the last
    // cell.
    EXPECT_EQ(QApplication::clipboard()->text(), "b2\tc2\rb3\tc3");
    EXPECT_TRUE(paste->isEnabled());
    EXPECT_TRUE(ed->menuArray(QVTBLED::GBearbeiten)->item(2)->isEnabled());
    EXPECT_EQ(ed->TableChanged, 0) << "copying changes nothing";

    // The target E1:F2 has the same two by two shape as the copied block, so b2 lands in E1 and c3
    // in F2.
    ed->flxgLst->setRow(1);
    ed->flxgLst->setCol(5);
    ed->flxgLst->setRowSel(2);
    ed->flxgLst->setColSel(6);
    ed->Dispatch(QVTBLED::GBearbeiten, 2);
    EXPECT_EQ(ed->flxgLst->text(1, 5), "b2");
    EXPECT_EQ(ed->flxgLst->text(2, 6), "c3");
    EXPECT_EQ(ed->TableChanged, -1);
    MsgScript s{{"Das Dokument wurde geändert! Abspeichern?", Answer::No}};
    closedAndGone(ed);
}

TEST(TableEditorCfg, FileWrittenOnClosingEqualsTheGoldenFile)
{
    EditorEnv e;
    // The file must be in place before the window is constructed, because the constructor reads
    // it.
    rt::test::writeFile(e.cfg(), rt::test::readFile(rt::test::testData("QVTBLED_10600.CFG")));
    auto* ed = new QVTBLED;
    // Another version, all six fields: read field by field.
    EXPECT_EQ(ed->TableDir, "C:\\TABELLEN\\");
    EXPECT_EQ(ed->TableFilter, "*.tsv");
    EXPECT_EQ(ed->PrintFormat, 1);
    EXPECT_EQ(ed->cboDruck->currentIndex(), 1);
    // The folder and the filter are taken from the file, but the name is not: the path joins the
    // stored folder with the name of a new table.
    EXPECT_EQ(ed->TableName, "Tabelle.csv") << "the window starts with a new table";
    EXPECT_EQ(ed->TablePath, "C:\\TABELLEN\\Tabelle.csv");
    ed->show();
    closedAndGone(ed);
    EXPECT_EQ(rt::test::readFile(e.cfg()), rt::test::readFile(rt::test::testData("QVTBLED_golden.CFG")));
}

TEST(TableEditorCfg, ShortFilesGiveEveryDefault)
{
    struct Case { const char* what; QByteArray bytes; } cases[] = {
        {"tag, version and folder", cfgBytes(10707, {"C:\\ANDERS\\"}, 0, false)},
        {"name cut short", cfgBytes(10707, {"C:\\ANDERS\\", "Kurz"}, 1, false).chopped(2)},
        {"empty", QByteArray()},
        {"another tag", QByteArray("XX") + cfgBytes(10707, {"C:\\ANDERS\\", "a.tsv", "*.tsv"}, 1).mid(2)},
    };
    // A file that cannot be read to its end counts for nothing. Even the folder "C:\ANDERS\",
    // which some of these files hold intact, is dropped in favour of the default, so no half-read
    // mix of settings remains.
    for (const Case& c : cases) {
        EditorEnv e;
        rt::test::writeFile(e.cfg(), c.bytes);
        auto* ed = new QVTBLED;
        EXPECT_EQ(ed->TableDir, QV_FIL::PathSlash(QV_Sys::DataPath + "DOCU")) << c.what;
        EXPECT_EQ(ed->TableName, "Tabelle.csv") << c.what;
        EXPECT_EQ(ed->TableFilter, "*.csv") << c.what;
        EXPECT_EQ(ed->PrintFormat, 0) << c.what;
        ed->show();
        closedAndGone(ed);
    }
}

TEST(TableEditorCfg, FirstStartLeavesAnEmptyFileUntilClosing)
{
    EditorEnv e;
    // readFile returns "<missing>" for a file that does not exist, which keeps that case apart
    // from the empty file expected further down.
    ASSERT_EQ(rt::test::readFile(e.cfg()), "<missing>");
    auto* ed = new QVTBLED;
    ed->show();
    EXPECT_EQ(rt::test::readFile(e.cfg()), "");
    closedAndGone(ed);
    const QByteArray dir = rt::toCp1252(QV_FIL::PathSlash(QV_Sys::DataPath + "DOCU"));
    // The values reach the file on closing. The folder is converted to code page 1252 first, as
    // the file stores single-byte text.
    EXPECT_EQ(rt::test::readFile(e.cfg()), cfgBytes(10707, {dir, "Tabelle.csv", "*.csv"}, 0));
}

TEST(TableEditorCfg, CancelInTheRetryBoxEndsTheAttempt)
{
    EditorEnv e;
    rt::test::Restore patience(QV_STD::FileOpenPatienceMs, 0);
    rt::test::writeFile(e.cfg(), cfgBytes(10707, {"C:\\X\\", "a.tsv", "*.tsv"}, 1));
    // Opening for output empties the file at once, which is why it is still empty at the end of
    // the test although settings were written to it before.
    const int held = QV_STD::FileOpen("o", e.cfg());   // no other open may read or write it
    ASSERT_GT(held, 0);
    QVTBLED* ed = nullptr;
    {
        // One box for the window's set-up, one for the new table it starts with.
        MsgScript s{{"ist gesperrt!", Answer::Cancel}, {"ist gesperrt!", Answer::Cancel}};
        ed = new QVTBLED;
    }
    // The settings could not be read, so the window works with its defaults instead of failing to
    // open.
    EXPECT_EQ(ed->TableDir, QV_FIL::PathSlash(QV_Sys::DataPath + "DOCU"));
    EXPECT_EQ(ed->PrintFormat, 0);
    ed->show();
    {
        MsgScript s{{"ist gesperrt!", Answer::Cancel}};
        closedAndGone(ed);
    }
    // The file is released before it is read back, since the handle keeps other opens out.
    QV_STD::FileClose(held);
    EXPECT_EQ(rt::test::readFile(e.cfg()), "") << "nothing written";
}
