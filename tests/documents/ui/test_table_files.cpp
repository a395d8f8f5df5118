// The table editor's files and print: open, load, save and save as with the TAB and ";"
// formats, the held table file against a second copy, and the printed table as PDF.
#include "TableEditorSupport.h"

#include "PdfSupport.h"
#include "PrintDialogScript.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QVPRNDOCUWindow.h"
#include "QV_PRN.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RichTextChecks.h"
#include "TableText.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using rt::Answer;
using rt::DialogRequest;
using rt::test::MsgScript;
using rt::test::readFile;
using rt::test::testData;

namespace {

// One scripted step: the open dialog is expected under this title and answered with Ok and the
// given path. Steps are used up in the order in which the boxes appear.
rt::test::Expect openDialog(const QString& path)
{
    return {QStringLiteral("Tabelle öffnen"), Answer::Ok, path, DialogRequest::FileOpen};
}
// The counterpart for saving. The kind of request differs as well as the title, so an open dialog
// in its place would not match.
rt::test::Expect saveDialog(const QString& path)
{
    return {QStringLiteral("Tabelle speichern"), Answer::Ok, path, DialogRequest::FileSave};
}

// The cells of one row from column 1 on. Column 0 holds the row number and is left out, so the
// list has one entry less than the grid has columns.
QStringList row(const QVTBLED* ed, int r)
{
    QStringList l;
    for (int c = 1; c < ed->flxgLst->cols(); ++c) l << ed->flxgLst->text(r, c);
    return l;
}

// The caller ends the window with closedAndGone, which lets it delete itself; it must not be
// deleted by hand.
QVTBLED* newEditor()
{
    auto* ed = new QVTBLED;
    ed->show();
    return ed;
}

// Tests work on a copy, so saving a table cannot change the test data.
void copyFixture(const QString& name, const QString& to)
{
    rt::test::writeFile(to, readFile(testData(name)));
}

// Starts the print dialog without preview, so the table goes to the PDF file.
PrintDialogScript::Step printNow()
{
    return [](dlgDrCopy& d) {
        // The box is unchecked before the button is clicked, because the click ends the dialog
        // with the settings it then has.
        d.chkPreview->setChecked(false);
        d.cmdKeys[1]->click();
    };
}

// Closes the print preview as soon as it shows, keeping what its engine held.
class PreviewCloser : public QObject {
public:
    // The filter sits on the application because the preview window is created deep inside the
    // print command, where the test has no pointer to it.
    PreviewCloser() { qApp->installEventFilter(this); }
    ~PreviewCloser() override { qApp->removeEventFilter(this); }
    int shown = 0;
    QString text;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The filter sees the events of every object in the application, so all but the showing of
        // a preview window is passed over.
        auto* w = dynamic_cast<QVPRNDOCUWindow*>(o);
        if (!w || e->type() != QEvent::Show) return false;
        ++shown;
        // Read while the preview is being shown, as the engine is shared and its text need not
        // outlast the window.
        text = QVPRNDOCU::instance().rtfDocuSpace.text();
        QPointer<QVPRNDOCUWindow> p(w);
        // Closing waits until the event loop runs again, so the window is not closed in the middle
        // of being shown. The guarded pointer covers the case that it is gone by then.
        QTimer::singleShot(0, w, [p] {
            if (p) p->close();
        });
        // False lets the event go on to the window, which would otherwise not show properly.
        return false;
    }
};

} // namespace

TEST(TableFiles, NewUserRoadOpenEditSumSaveAsPrintAndReopen)
{
    EditorEnv e;
    QV_Sys::SysVar[1] = "Muster GmbH";
    QV_Sys::PrnStdFlag = true;
    copyFixture("tabelle_betraege.csv", e.docu("betraege.csv"));
    QVTBLED* ed = newEditor();
    {
        MsgScript s{openDialog(e.docu("betraege.csv"))};
        ed->Toolbar1->button("Open")->click();
        EXPECT_TRUE(s.seen().at(0).directory.endsWith("DOCU")) << s.seen().at(0).directory.toStdString();
        EXPECT_TRUE(s.seen().at(0).filter.startsWith("Tabellen (*.qvx;*.csv;*.tsv)|*.qvx;*.csv;*.tsv|Textdatei TAB"));
    }
    // Three lines of the file and the title row with the column letters make four rows.
    ASSERT_EQ(ed->flxgLst->rows(), 4);
    // A3 typed over with Enter.
    ed->flxgLst->setRow(3);
    ed->flxgLst->setCol(1);
    QTest::keyClick(ed->flxgLst, Qt::Key_Return);
    QTest::keyClicks(ed->txtEdit, "Wasser");
    QTest::keyClick(ed->txtEdit, Qt::Key_Return);
    // Two rows appended from B3 with Shift+Down.
    ed->flxgLst->setCol(2);
    // The row is still 3, so editing starts in B3. The first Shift+Down adds row 4, which gets the
    // 5, and the second adds row 5, which stays empty for the sum.
    QTest::keyClick(ed->flxgLst, Qt::Key_Return);
    QTest::keyClick(ed->txtEdit, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClicks(ed->txtEdit, "5");
    QTest::keyClick(ed->txtEdit, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(ed->txtEdit, Qt::Key_Return);
    ASSERT_EQ(ed->flxgLst->rows(), 6);
    // B2:B5 summed into B5.
    ed->flxgLst->setRow(2);
    ed->flxgLst->setCol(2);
    ed->flxgLst->setRowSel(5);
    ed->Toolbar1->button("Sum")->click();
    // 1234,5 + 10 + 5 = 1249,5, with the empty B5 taking the result.
    EXPECT_EQ(ed->flxgLst->text(5, 2), "1249,5");
    {
        MsgScript s{saveDialog(e.docu("x.tsv"))};
        ed->Dispatch(QVTBLED::GDatei, 3);
    }
    // The ending ".tsv" selects the format: tabs between the cells, no quotes, and CR LF after
    // every line, the last one included. Values are written as typed, so 1.234,50 keeps its point.
    EXPECT_EQ(readFile(e.docu("x.tsv")),
              "Posten\tBetrag\r\nMiete\t1.234,50\r\nWasser\t10\r\n\t5\r\n\t1249,5\r\n");
    EXPECT_EQ(ed->TableChanged, 0);
    EXPECT_EQ(ed->windowTitle(), "x.tsv - Tabellen Editor/Quorvane ZEPHANY");
    {
        ed->cboDruck->setCurrentIndex(1);
        // Has to exist before the print command starts, because the preview opens inside that call
        // and would wait for someone to close it.
        PreviewCloser preview;
        PrintDialogScript d;   // started as Enter starts it, with the preview
        ed->Dispatch(QVTBLED::GDatei, 7);
        ASSERT_EQ(d.shown(), 1);
        EXPECT_EQ(d.seen[0].caption, "Drucken..");
        EXPECT_EQ(d.seen[0].info, "Tabelle mit Firmenkopf: x.tsv");
        EXPECT_EQ(preview.shown, 1);
        EXPECT_TRUE(preview.text.contains("Wasser"));
    }
    {
        // No save question is scripted before the dialog: the table was saved, and neither
        // printing nor the choice of letterhead marks it as changed.
        MsgScript s{openDialog(e.docu("x.tsv"))};
        ed->Dispatch(QVTBLED::GDatei, 1);
    }
    EXPECT_EQ(row(ed, 3), QStringList({"Wasser", "10"}));
    EXPECT_EQ(row(ed, 5), QStringList({"", "1249,5"}));
    closedAndGone(ed);
}

TEST(TableFiles, QuotedCsvRoundTripsThroughTsvAndCsv)
{
    EditorEnv e;
    copyFixture("tabelle_quoted.csv", e.docu("liste.csv"));
    QVTBLED* ed = newEditor();
    {
        MsgScript s{openDialog(e.docu("liste.csv"))};
        ed->Dispatch(QVTBLED::GDatei, 1);
    }
    // The widest line has five fields, and the column of row numbers makes six.
    EXPECT_EQ(ed->flxgLst->cols(), 6) << "a line with two more fields widens the grid";
    EXPECT_EQ(ed->flxgLst->text(0, 5), "E");
    EXPECT_EQ(row(ed, 1), QStringList({"Nr", "Name", "Notiz", "", ""}));
    EXPECT_EQ(row(ed, 2), QStringList({"1", "Müller; Söhne", "Tür \"hinten\"", "", ""}));
    EXPECT_EQ(row(ed, 3), QStringList({"2", "Groß", "kurz", "Mehr 1", "Mehr 2"}));
    EXPECT_EQ(row(ed, 4), QStringList({"3", "", "", "", ""})) << "a shorter line leaves its cells empty";
    EXPECT_EQ(ed->TableName, "liste.csv");
    EXPECT_EQ(ed->TableFilter, "*.csv");
    EXPECT_EQ(ed->TableChanged, 0);
    EXPECT_EQ(ed->windowTitle(), "liste.csv - Tabellen Editor/Quorvane ZEPHANY");

    {
        MsgScript s{saveDialog(e.docu("x.tsv"))};
        // An argument of 1 asks for a name as "save as" does, while 0 saves under the present
        // name. The result is -1 when the table was written and 0 when it was not.
        EXPECT_EQ(ed->TableSave(1), -1);
    }
    EXPECT_EQ(readFile(e.docu("x.tsv")), readFile(testData("tabelle_quoted.tsv")));
    {
        MsgScript s{saveDialog(e.docu("y"))};   // no extension: ".csv"
        EXPECT_EQ(ed->TableSave(1), -1);
    }
    EXPECT_EQ(readFile(e.docu("y.csv")), readFile(testData("tabelle_out.csv")));
    EXPECT_EQ(ed->TableName, "y.csv");

    // Both files read back unchanged.
    for (const char* name : {"x.tsv", "y.csv"}) {
        // Semicolons and quotes inside a cell must survive in both formats, and the lines that
        // were filled up with empty cells must come back the same.
        MsgScript s{openDialog(e.docu(name))};
        ed->Dispatch(QVTBLED::GDatei, 1);
        EXPECT_EQ(row(ed, 2), QStringList({"1", "Müller; Söhne", "Tür \"hinten\"", "", ""})) << name;
        EXPECT_EQ(row(ed, 3), QStringList({"2", "Groß", "kurz", "Mehr 1", "Mehr 2"})) << name;
    }
    closedAndGone(ed);
    EXPECT_EQ(readFile(e.docu("liste.csv")), readFile(testData("tabelle_quoted.csv"))) << "never written";
}

TEST(TableFiles, MissingAndEmptyFilesWarnAndStay)
{
    EditorEnv e;
    rt::test::writeFile(e.docu("leer.csv"), QByteArray());
    QVTBLED* ed = newEditor();
    for (const char* name : {"neu.csv", "leer.csv"}) {
        // A name that does not exist and a file without content are treated alike: one warning,
        // then the default table under the chosen name.
        MsgScript s{openDialog(e.docu(name)), {"Es wurden keine Tabellen-Daten gefunden!", Answer::Ok}};
        ed->Dispatch(QVTBLED::GDatei, 1);
        EXPECT_EQ(s.seen().at(1).title, "Tabelle laden");
        EXPECT_EQ(ed->flxgLst->rows(), 3) << name << ": the empty default table";
        EXPECT_EQ(ed->flxgLst->cols(), 8) << name;
        EXPECT_EQ(ed->TableName, QString::fromLatin1(name));
        // For "neu.csv" this also shows that opening a missing file creates it.
        EXPECT_EQ(readFile(e.docu(name)), "") << name << ": the file is there and stays empty";
        EXPECT_EQ(ed->TableChanged, 0);
    }
    closedAndGone(ed);
    EXPECT_EQ(readFile(e.docu("leer.csv")), "");
}

// One line of a million separators: a ";" table opens with a column for every field, a
// TAB table with the whole line in one cell. Only the result is checked, never a time.
TEST(TableFiles, ALineOfAMillionSeparatorsOpens)
{
    // A million semicolons separate 1,000,001 fields, all of them empty. In the TAB format the
    // semicolon is an ordinary character, so the same line is a single field of a million
    // characters.
    struct Case { const char* name; int fields; qsizetype firstCell; } cases[] = {
        {"million.csv", 1000001, 0},
        {"million.tsv", 1, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorEnv e;
        rt::test::writeFile(e.docu(c.name), QByteArray(1000000, ';') + "\r\n");
        QVTBLED* ed = newEditor();
        {
            MsgScript s{openDialog(e.docu(c.name))};
            ed->Dispatch(QVTBLED::GDatei, 1);
        }
        EXPECT_EQ(ed->TableName, QString::fromLatin1(c.name));
        EXPECT_EQ(ed->flxgLst->rows(), 2);
        // One column more than there are fields, for the row numbers.
        ASSERT_EQ(ed->flxgLst->cols(), c.fields + 1);
        EXPECT_EQ(ed->flxgLst->text(0, c.fields), TableText::ColLetter(c.fields));
        EXPECT_EQ(ed->flxgLst->text(1, 0), "1");
        EXPECT_EQ(ed->flxgLst->text(1, 1).size(), c.firstCell);
        // Looks into the middle of the row. For the ";" table that is column 500001, which is
        // empty; for the TAB table 1 / 2 + 1 is 1, the one filled cell.
        EXPECT_EQ(ed->flxgLst->text(1, c.fields / 2 + 1).size(), c.fields == 1 ? c.firstCell : 0);
        EXPECT_EQ(ed->flxgLst->text(1, c.fields), c.fields == 1 ? QString(1000000, ';') : QString());
        EXPECT_EQ(ed->TableChanged, 0);
        closedAndGone(ed);
    }
}

// A table of a hundred thousand lines opens whole, each line in its row under its
// columns; a small table opened after it in the same window leaves nothing of it.
TEST(TableFiles, AHundredThousandLinesOpenAndGiveWayToASmallTable)
{
    constexpr int Lines = 100000, Fields = 6;
    EditorEnv e;
    QByteArray bytes;
    // Just a starting size to spare repeated growing; the array still grows if the lines need
    // more.
    bytes.reserve(Lines * 40);
    for (int r = 1; r <= Lines; ++r) {
        for (int c = 1; c <= Fields; ++c) {
            if (c > 1) bytes += ';';
            // The last line is shorter; every seventh line leaves its third field empty.
            if (r == Lines && c > 2) break;
            // Skips the value but not its separator, so the fields after it stay in their own
            // columns.
            if (c == 3 && r % 7 == 0) continue;
            bytes += QByteArray::number(r) + '/' + QByteArray::number(c);
        }
        bytes += "\r\n";
    }
    rt::test::writeFile(e.docu("gross.csv"), bytes);
    copyFixture("tabelle_betraege.csv", e.docu("betraege.csv"));
    QVTBLED* ed = newEditor();
    {
        MsgScript s{openDialog(e.docu("gross.csv"))};
        ed->Dispatch(QVTBLED::GDatei, 1);
    }
    ASSERT_EQ(ed->flxgLst->rows(), Lines + 1);
    ASSERT_EQ(ed->flxgLst->cols(), Fields + 1);
    EXPECT_EQ(ed->flxgLst->text(0, Fields), TableText::ColLetter(Fields));
    // The picks cover both ends of the table, the middle, an empty third field in row 7 beside the
    // filled one in row 8, and the short last line.
    struct Cell { int row, col; const char* text; } cells[] = {
        {1, 0, "1"},          {1, 1, "1/1"},          {1, Fields, "1/6"},  {7, 3, ""},           {8, 3, "8/3"},
        {50000, 4, "50000/4"}, {Lines, 0, "100000"}, {Lines, 2, "100000/2"}, {Lines, 3, ""},  {Lines, Fields, ""},
    };
    for (const Cell& c : cells) EXPECT_EQ(ed->flxgLst->text(c.row, c.col), c.text) << c.row << "," << c.col;
    EXPECT_EQ(ed->TableChanged, 0);
    {
        MsgScript s{openDialog(e.docu("betraege.csv"))};
        ed->Dispatch(QVTBLED::GDatei, 1);
    }
    // The grid must shrink in both directions, from 100001 rows and 7 columns to 4 and 3. Rows or
    // cells left over from the large table would show up here.
    ASSERT_EQ(ed->flxgLst->rows(), 4);
    EXPECT_EQ(ed->flxgLst->cols(), 3);
    EXPECT_EQ(row(ed, 2), QStringList({"Miete", "1.234,50"}));
    closedAndGone(ed);
}

TEST(TableFiles, SaveAsAsksBeforeReplacingAnotherFile)
{
    EditorEnv e;
    rt::test::writeFile(e.docu("alt.csv"), "\"alt\"\r\n");
    QVTBLED* ed = newEditor();
    ed->flxgLst->setText(1, 1, "neu");
    ed->TableChanged = -1;
    {
        // Cancel shows the dialog again; the second name is free.
        MsgScript s{saveDialog(e.docu("alt.csv")),
                    {"Datei alt.csv existiert!\r\nüberschreiben?", Answer::Cancel},
                    saveDialog(e.docu("frei.csv"))};
        // One call runs through all three boxes: refusing to overwrite leads back to the dialog
        // and does not end the save.
        EXPECT_EQ(ed->TableSave(1), -1);
        EXPECT_EQ(s.seen().at(1).style, rt::OkCancel | rt::Question);
    }
    EXPECT_EQ(readFile(e.docu("alt.csv")), "\"alt\"\r\n");
    // The ";" format puts quotes around each cell, the empty ones too.
    EXPECT_TRUE(readFile(e.docu("frei.csv")).startsWith("\"neu\";\"\""));
    {
        MsgScript s;   // its own name: no question
        ed->flxgLst->setText(1, 1, "neu2");
        // The table got the name "frei.csv" in the save before, so replacing that file is expected
        // and the empty script must stay unused.
        EXPECT_EQ(ed->TableSave(0), -1);
    }
    EXPECT_TRUE(readFile(e.docu("frei.csv")).startsWith("\"neu2\""));
    {
        MsgScript s{saveDialog(e.docu("alt.csv")), {"Datei alt.csv existiert!", Answer::Ok}};
        EXPECT_EQ(ed->TableSave(1), -1);
    }
    EXPECT_TRUE(readFile(e.docu("alt.csv")).startsWith("\"neu2\""));
    closedAndGone(ed);
}

TEST(TableFiles, PlainSaveOfANewTableAsksBeforeReplacingAnOlderFile)
{
    EditorEnv e;
    // The file has the same name that a new table is given, although this table was not loaded
    // from it.
    rt::test::writeFile(e.docu("Tabelle.csv"), "\"älter\"\r\n");
    QVTBLED* ed = newEditor();
    ed->flxgLst->setText(1, 1, "neu");
    ed->TableChanged = -1;
    {
        MsgScript s{{"Datei Tabelle.csv existiert!", Answer::Cancel}};
        // Here the refusal ends the save, since no dialog was involved to go back to. The result
        // is 0, the file stays as it was and the table still counts as changed.
        EXPECT_EQ(ed->TableSave(0), 0);
    }
    EXPECT_EQ(readFile(e.docu("Tabelle.csv")), "\"älter\"\r\n");
    EXPECT_EQ(ed->TableChanged, -1);
    {
        MsgScript s{{"Datei Tabelle.csv existiert!", Answer::Ok}};
        EXPECT_EQ(ed->TableSave(0), -1);
    }
    EXPECT_TRUE(readFile(e.docu("Tabelle.csv")).startsWith("\"neu\""));
    EXPECT_EQ(ed->TableChanged, 0);
    closedAndGone(ed);
}

TEST(TableFiles, SaveQuestionYesSavesUnderTheTablesOwnName)
{
    EditorEnv e;
    copyFixture("tabelle_quoted.csv", e.docu("liste.csv"));
    QVTBLED* ed = newEditor();
    {
        MsgScript s{openDialog(e.docu("liste.csv"))};
        ed->Dispatch(QVTBLED::GDatei, 1);
    }
    ed->flxgLst->setText(2, 1, "99");
    ed->TableChanged = -1;
    // The settings file names another table; Yes saves this one under its own name.
    rt::test::writeFile(e.cfg(), cfgBytes(10707, {rt::toCp1252(QV_Sys::DataPath + "DOCU\\"), "anders.csv", "*.csv"}, 0));
    {
        MsgScript s{{"Das Dokument wurde geändert! Abspeichern?", Answer::Yes},
                    openDialog(e.docu("liste.csv"))};
        // Opening another table first deals with the changes in this one. The same file is then
        // chosen again, so the 99 in the grid below proves that the save came before the load.
        ed->Dispatch(QVTBLED::GDatei, 1);
    }
    EXPECT_EQ(readFile(e.docu("anders.csv")), "<missing>");
    // The comparison stops before the "ü" of the name, which is a single byte in the file.
    EXPECT_TRUE(readFile(e.docu("liste.csv")).contains("\"99\";\"M"));
    EXPECT_EQ(ed->flxgLst->text(2, 1), "99");
    closedAndGone(ed);
}

TEST(TableFiles, ASaveThatCannotWriteSaysSoAndKeepsTheChanges)
{
    EditorEnv e;
    rt::test::Restore patience(QV_STD::FileOpenPatienceMs, 0);
    QVTBLED* ed = newEditor();
    ed->flxgLst->setText(1, 1, "x");
    ed->TableChanged = -1;
    {
        // A folder that does not exist cannot take the file.
        MsgScript s{saveDialog(e.env.dir.root() + "/fehlt/z.tsv"),
                    {"ist gesperrt!", Answer::Cancel},
                    {"Die Tabelle konnte nicht gespeichert werden", Answer::Ok}};
        // Two boxes follow each other, first that the file cannot be opened and then that the save
        // failed. The call must return 0, so that a caller does not go on as if the data were on
        // disk.
        EXPECT_EQ(ed->TableSave(1), 0);
    }
    // Name and change flag are kept after a failed save, which is why closing the window still
    // asks.
    EXPECT_EQ(ed->TableChanged, -1);
    EXPECT_EQ(ed->TableName, "Tabelle.csv") << "the table keeps its name";
    MsgScript s{{"Das Dokument wurde geändert! Abspeichern?", Answer::No}};
    closedAndGone(ed);
}

TEST(TableFiles, ASecondCopyReadsAHeldTableButCannotWriteIt)
{
    EditorEnv e;
    rt::test::Restore patience(QV_STD::FileOpenPatienceMs, 0);
    copyFixture("tabelle_quoted.csv", e.docu("liste.csv"));
    // The helper is a second process that keeps the table open, since the lock has to be tested
    // between two running copies.
    auto other = rt::test::spawnHelper("table-editor", e.env.dir, QStringList{e.docu("liste.csv")});
    ASSERT_TRUE(other->ready());
    // Four lines and the title row. The answer also makes sure that the helper has finished
    // loading before this process opens the file.
    ASSERT_EQ(other->send("rows"), "5") << "the other copy has the table open";

    QVTBLED* ed = newEditor();
    {
        MsgScript s{openDialog(e.docu("liste.csv"))};
        ed->Dispatch(QVTBLED::GDatei, 1);
    }
    // Being held by another copy keeps the file from being written, not from being read.
    EXPECT_EQ(row(ed, 2).at(1), "Müller; Söhne") << "reading is allowed";
    ed->flxgLst->setText(2, 1, "geändert");
    ed->TableChanged = -1;
    {
        MsgScript s{{"ist gesperrt!", Answer::Cancel}, {"Die Tabelle konnte nicht gespeichert werden", Answer::Ok}};
        EXPECT_EQ(ed->TableSave(0), 0);
    }
    EXPECT_EQ(ed->TableChanged, -1);
    EXPECT_EQ(readFile(e.docu("liste.csv")), readFile(testData("tabelle_quoted.csv")));
    // Ends the helper and with it the hold on the file, so the next save needs no message box.
    EXPECT_EQ(other->finish(), 0);
    {
        MsgScript s;   // once the other copy has let go, the save goes through
        EXPECT_EQ(ed->TableSave(0), -1);
    }
    // The "ä" is stored as the single byte E4 of code page 1252, not as UTF-8.
    EXPECT_TRUE(readFile(e.docu("liste.csv")).contains("\"ge\xe4ndert\""));
    closedAndGone(ed);
}

// ---- print ----------------------------------------------------------------------------------

class TablePrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QV_Sys::SysVar[1] = "Muster GmbH";
        QV_Sys::SysVar[2] = "Hausverwaltung";
        QV_Sys::PrnStdFlag = false;
        // Created after the firm lines are set, because the window fills its letterhead from them.
        ed = newEditor();
    }
    void TearDown() override
    {
        // The tests fill the grid for their own ends, so the flag is cleared to close the window
        // without the save question.
        ed->TableChanged = 0;
        closedAndGone(ed);
        // The print engine is one shared instance, so it is unloaded lest the next test find this
        // one's document in it.
        QVPRNDOCU::instance().Unload();
    }
    // A table of rows lines (title included) and the given column widths in pixels.
    void table(int rows, const std::vector<int>& widthsPx)
    {
        // One column and one row more than asked for, since column 0 holds the numbers and row 0
        // the letters. The titles stand in row 1, and the body cells are named by their place:
        // "z3s2" is row 3, column 2.
        ed->flxgLst->setCols(int(widthsPx.size()) + 1);
        ed->flxgLst->setRows(rows + 1);
        for (int c = 1; c <= int(widthsPx.size()); ++c) {
            ed->flxgLst->setText(0, c, QString(QChar('A' + c - 1)));
            // The grid takes its widths in twips, and 15 twips make one pixel.
            ed->flxgLst->setColWidth(c, widthsPx[size_t(c - 1)] * 15.0);
            ed->flxgLst->setText(1, c, "Titel" + QString::number(c));
            for (int r = 2; r <= rows; ++r) ed->flxgLst->setText(r, c, "z" + QString::number(r) + "s" + QString::number(c));
        }
    }
    void print(int format)
    {
        // The format is chosen in the window's combo box, because the print command takes it from
        // there.
        ed->cboDruck->setCurrentIndex(format);
        PrintDialogScript d{printNow()};
        ed->Dispatch(QVTBLED::GDatei, 7);
        ASSERT_EQ(d.shown(), 1);
        info = d.seen[0].info;
    }

    EditorEnv e;
    QTemporaryDir tmp;
    // The order of these members matters: the folder must exist before the path is built from it,
    // and the path before the output is directed to it.
    QString pdfFile = tmp.filePath("t.pdf");
    pdf::ScopedOutput out{pdfFile};
    QVTBLED* ed = nullptr;
    QString info;
};

TEST_F(TablePrintTest, ThreeMillimetreGapsDecideBetweenPortraitAndLandscape)
{
    // 86 + 85 mm and one gap fill the 174 mm of the portrait page exactly; 86 + 86 mm
    // fit only without the gap.
    struct Case { int px2; const char* size; } cases[] = {{321, "595"}, {325, "842"}};
    for (const Case& c : cases) {
        table(3, {325, c.px2});
        print(0);
        EXPECT_TRUE(pdf::pageSize(pdfFile).startsWith(QString::fromLatin1(c.size))) << c.px2 << pdf::pageSize(pdfFile).toStdString();
        // The last cell must be on the page as well, so a table cut off at the margin would not
        // pass.
        EXPECT_TRUE(pdf::text(pdfFile, 1).contains("z3s2")) << c.px2;
    }
    EXPECT_EQ(info, "Tabelle ohne Firmenkopf: Tabelle.csv");
}

TEST_F(TablePrintTest, LetterheadOnEveryPageAndTheBodyBelowIt)
{
    table(150, {120, 120});
    print(1);
    EXPECT_EQ(info, "Tabelle mit Firmenkopf: Tabelle.csv");
    const int pages = pdf::pages(pdfFile);
    // The 150 lines have to run over at least one page break, or the test would say nothing about
    // the pages after the first.
    ASSERT_GE(pages, 2);
    for (int p = 1; p <= pages; ++p) {
        const QString text = pdf::text(pdfFile, p);
        EXPECT_TRUE(text.contains("Muster GmbH")) << p;
        // The first cell of column 1 on the page, whichever row that is. The firm's name must come
        // before it in the text, so the body does not run into the letterhead.
        const int body = text.indexOf(QRegularExpression("z\\d+s1"));
        ASSERT_GE(body, 0) << p;
        EXPECT_LT(text.indexOf("Muster GmbH"), body) << p;
    }
    EXPECT_LT(pdf::text(pdfFile, 1).indexOf("Hausverwaltung"), pdf::text(pdfFile, 1).indexOf("Titel1"));
}

TEST_F(TablePrintTest, TitleRowUnderlinedAndRightAlignedTitlesRightAlignTheirColumn)
{
    table(3, {150, 150});
    ed->flxgLst->setText(2, 2, "1");
    ed->flxgLst->setText(3, 2, "12345");
    ed->flxgLst->setRow(1);
    ed->flxgLst->setCol(2);
    // Row 1 is the title row, whose alignment decides for the whole column in print. The body cell
    // aligned left further down must therefore have no effect.
    ed->ToolCmd("AlignRight");
    ed->flxgLst->setRow(3);
    ed->flxgLst->setCol(2);
    ed->ToolCmd("AlignLeft");   // other cells' alignment does not count
    // Called directly and not through the dialog, so that the engine still holds the text for the
    // checks. The print then has to be ended by hand at the end of the test.
    ed->TablePrint(0);
    QVPRNDOCU& docu = QVPRNDOCU::instance();
    rt::test::expectRun(docu.rtfDocuSpace, {"Titel1", {}, {}, true}, "title row");
    rt::test::expectRun(docu.rtfDocuSpace, {"z2s1", {}, {}, false}, "body");
    const QStringList lines = docu.rtfDocuSpace.text().split('\n');
    int one = -1, five = -1;
    for (const QString& l : lines) {
        // Both numbers are measured by the place just after their last digit. The search text " 1
        // " starts with a space, so the digit ends 2 places after the match; "12345" ends 5 after.
        if (l.startsWith("z2s1")) one = int(l.indexOf(" 1 ")) + 2;
        if (l.startsWith("z3s1")) five = int(l.indexOf("12345")) + 5;
    }
    ASSERT_GT(one, 0);
    EXPECT_EQ(one, five) << "both end at the column's right edge";
    QV_PRN::PrnEnd(0);
}

TEST_F(TablePrintTest, TheWindowKeepsItsCopiesFromPrintToPrint)
{
    table(2, {100});
    // PrnCopies is a global that all windows share. It is cleared before each of the two prints,
    // so the 2 in the second dialog can come only from the window's own PrintCopies.
    PrnCopies = 0;
    {
        PrintDialogScript d{[](dlgDrCopy& w) {
            w.chkPreview->setChecked(false);
            w.txtData[0]->setText("2");
            w.cmdKeys[1]->click();
        }};
        ed->Dispatch(QVTBLED::GDatei, 7);
    }
    EXPECT_EQ(ed->PrintCopies, 2);
    PrnCopies = 0;   // another window's print in between
    // The second dialog needs no printing. The number it shows on opening is what counts, so the
    // script just presses the other button.
    PrintDialogScript d{[](dlgDrCopy& w) { w.cmdKeys[0]->click(); }};
    ed->Dispatch(QVTBLED::GDatei, 7);
    ASSERT_EQ(d.shown(), 1);
    EXPECT_EQ(d.seen[0].copies, "2");
}
