// The document editor: saving and its questions, the conversions, overwrite mode, the
// clipboard, the template-editor hand-over and the hold of the document file.
#include "RichTextChecks.h"
#include "TestSupport.h"

#include "CMNDLG.h"
#include "CMNDLG_dialogs.h"
#include "Globals.h"
#include "QVTEXT.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RichText.h"
#include "RtfReader.h"
#include "Windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <string>
#include <vector>

using rt::Answer;
using rt::DialogRequest;
using rt::test::Expect;
using rt::test::MsgScript;

namespace {

// Gives each test a data folder of its own, a shown main window and a fixed print font, then
// drives real editor windows in it. Input goes through key events, toolbar names and menu numbers,
// so the editor's own handlers run; dialogs and message boxes are answered by a MsgScript that
// lists them in the order they come. Results are read from the editor's public state, from the
// rich text in its box and from the bytes on disk. The program's globals are shared by all tests,
// so the Restore members save them before SetUp changes them and put them back afterwards.
class TextEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stored form ends in a separator, which is why "DOCU" can be appended to it directly.
        QV_Sys::DataPath = rt::storedDir(dir.data());
        QV_STD::DirEnsure(QV_Sys::DataPath + "DOCU");
        QV_Sys::PrnPage = {0, 20, 20, 0, 20, 16, 0, 1, 1, 9};
        // Must be set before an editor is made: a new document and an opened text file are
        // expected in this font and size.
        QV_Sys::PrnFontName = QStringLiteral("Lucida Console");
        QV_Sys::PrnFontSize = 9;
        QV_STD::FileOpenPatienceMs = 0;
        main.resize(900, 700);
        main.show();
        MainForm = &main;
        SubCall = 0;
        // The clipboard belongs to the whole application. What an earlier test copied would
        // otherwise leave Paste enabled in the test that expects it disabled at the start.
        QApplication::clipboard()->clear();
    }
    void TearDown() override { QApplication::clipboard()->clear(); }

    // A path with forward slashes for the test's own file access and for dialog answers; the
    // editor's DocuDir is compared with the stored form instead, which ends in a backslash.
    QString docu(const QString& name) const { return dir.data() + "/DOCU/" + name; }
    // A file dialog answered with a file of the documents folder.
    static Expect fileChoice(const char* title, const QString& path, DialogRequest::Kind kind)
    {
        // The title is converted from UTF-8 because some titles have umlauts, as in "Dokument
        // öffnen".
        return Expect(QString::fromUtf8(title), Answer::Ok, path, kind);
    }
    // An editor from the menu, shown: a new document.
    std::unique_ptr<QVTEXT> editor()
    {
        auto w = std::make_unique<QVTEXT>();
        w->show();
        return w;
    }
    // Sends key events instead of inserting into the document, so overwrite mode and the changed
    // mark take part as they do for a user.
    void type(QVTEXT& w, const QString& text) { QTest::keyClicks(w.rtfDocu, text); }
    // Positions count characters from 0, and a paragraph break counts as one. The anchor stays at
    // start and the caret ends up at start + length.
    void selectText(QVTEXT& w, int start, int length)
    {
        QTextCursor c(w.rtfDocu->document());
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        w.rtfDocu->setTextCursor(c);
    }
    void closeUnchanged(QVTEXT& w)
    {
        // Closing a changed document asks whether to save it. Clearing the mark first lets a test
        // end without having to script that question.
        w.DocuChanged = 0;
        w.close();
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the window
    // and the restored settings.
    rt::test::TempDataDir dir;
    rt::test::ScopedProgramSettings settings;
    // Takes its copy when the fixture is constructed, which is before SetUp points MainForm at the
    // member below.
    rt::test::Restore<QWidget*> mainForm{MainForm};
    rt::test::Restore<int> subCall{SubCall};
    rt::test::Restore<QString> edFile{CMNDLG::TxtEdFile};
    rt::test::Restore<QString> edDir{CMNDLG::TxtEdDir};
    rt::test::Restore<int> edRet{CMNDLG::TxtEdRet};
    rt::test::Restore<QString> expFile{CMNDLG::ExpFile};
    rt::test::Restore<QString> expDir{CMNDLG::ExpDir};
    QWidget main;
};

// Each paragraph of the box: its text, and the font of its characters, of its break
// (what an empty line is shown and saved in) and of what typing at its start gets.
void expectParagraphs(const QVTEXT& w, const QStringList& lines, const char* font, double size,
                      const std::string& where)
{
    const QTextDocument& doc = *w.rtfDocu->document();
    // An ASSERT leaves only this helper, not the calling test. It has to stop here on a wrong
    // count, because the loop indexes lines by paragraph number.
    ASSERT_EQ(doc.blockCount(), lines.size()) << where << ": " << doc.toPlainText().toStdString();
    int i = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++i) {
        const std::string at = where + ", paragraph " + std::to_string(i + 1);
        EXPECT_EQ(b.text(), lines[i]) << at;
        // An empty paragraph has no fragments, so these two formats are all that is checked for
        // it. A cursor at the start of a filled paragraph reports the format of the character
        // after it.
        std::vector<QTextCharFormat> formats{b.charFormat(), QTextCursor(b).charFormat()};
        for (auto it = b.begin(); !it.atEnd(); ++it) formats.push_back(it.fragment().charFormat());
        for (const QTextCharFormat& f : formats) {
            // A format without a family yields an empty string here, so a lost font fails the
            // comparison just as a wrong one does.
            EXPECT_EQ(f.fontFamilies().toStringList().value(0), QString::fromLatin1(font)) << at;
            EXPECT_EQ(f.fontPointSize(), size) << at;
        }
    }
}

} // namespace

TEST_F(TextEditorTest, NewDocumentIsUntitledInTheDocumentsFolder)
{
    auto w = editor();
    EXPECT_EQ(w->DocuName, "Unbenannt.rtf");
    // The folder is kept in stored form with a trailing backslash; the status bar check below
    // strips that, converts the rest and expects a forward slash.
    EXPECT_EQ(w->DocuDir, QV_Sys::DataPath + "DOCU\\");
    EXPECT_TRUE(w->windowTitle().startsWith("Unbenannt.rtf - Scriptora/Quorvane ZEPHANY"));
    EXPECT_EQ(w->DocuChanged, 0);
    EXPECT_EQ(w->stbStatus->panelText(2), "Zeile 1, Spalte 1");
    // The folder as the user knows it: a native path, not its stored form.
    const QString folder = QV_STD::FileNative(QV_FIL::PathUnslash(w->DocuDir)) + "/";
    EXPECT_TRUE(w->stbStatus->panelText(1).startsWith(folder + " - ")) << w->stbStatus->panelText(1).toStdString();
    EXPECT_FALSE(w->stbStatus->panelText(1).contains('\\'));
    EXPECT_FALSE(main.isVisible()) << "the editor covers the main window";
    // Nothing was typed, so the window closes without a question and brings the main window back.
    w->close();
    EXPECT_TRUE(main.isVisible());
}

// A letter typed from the first line on: Return after Return gives an empty line,
// and every paragraph keeps the font of the one before, in the box, in the file and
// after reopening. The printer may lack the font: the file keeps its name.
TEST_F(TextEditorTest, ReturnKeepsEmptyLinesAndTheFontThroughSaveAndReopen)
{
    auto w = editor();
    // A "\n" entry stands for one press of Return. Five presses make six paragraphs: two in a row
    // leave one empty line, three in a row leave two.
    for (const char* keys : {"Sehr geehrte Damen,", "\n", "\n", "wie besprochen.", "\n", "\n", "\n", "Gruss"}) {
        if (keys[0] == '\n') QTest::keyClick(w->rtfDocu, Qt::Key_Return);
        else type(*w, keys);
    }
    const QStringList lines{"Sehr geehrte Damen,", "", "wie besprochen.", "", "", "Gruss"};
    expectParagraphs(*w, lines, "Lucida Console", 9, "typed");
    // Line and column count from 1, so after the five letters of "Gruss" the caret is in column 6.
    EXPECT_EQ(w->stbStatus->panelText(2), "Zeile 6, Spalte 6");
    rt::RichText box(w->rtfDocu->document());
    // Starts of the first, second, third and fifth paragraphs. The first line has 19 characters
    // and its break sits at 19, so the empty line is at 20 and "wie besprochen." starts at 21; its
    // 15 characters and break lead to 37, and the second of the two empty lines is at 38.
    for (int p : {0, 20, 21, 38}) EXPECT_EQ(box.paraFormat(p, 0).leftIndent, std::optional<int>(20)) << p;

    {
        MsgScript s{fileChoice("Dokument sichern", docu("Brief.rtf"), DialogRequest::FileSave)};
        ASSERT_TRUE(w->DocuSave(1));
    }
    const QByteArray rtf = rt::test::readFile(docu("Brief.rtf"));
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Lucida Console;}}")) << rtf.toStdString();
    // Six paragraphs give five breaks: the last one is written without a closing \par, so
    // reopening does not add an empty line.
    EXPECT_EQ(rtf.count("\\par\n"), 5) << rtf.toStdString();
    // RTF counts font sizes in half points, so 9 points is \fs18. Equal counts mean that no other
    // size occurs anywhere, empty lines included.
    EXPECT_EQ(rtf.count("\\fs18"), rtf.count("\\fs")) << rtf.toStdString();
    w->close();

    auto again = editor();
    // Mode 0 opens the named file directly; mode 1, used further down, goes through the file
    // dialog.
    int mode = 0;
    QString name = "Brief.rtf";
    again->DocuOpen(mode, name);
    expectParagraphs(*again, lines, "Lucida Console", 9, "reopened");
    EXPECT_EQ(again->cboCharSet->currentText(), "Lucida Console") << "the caret stands at the start of line 1";
    // Saved again unchanged, the file stays as it was.
    ASSERT_TRUE(again->DocuSave(0));
    EXPECT_EQ(rt::test::readFile(docu("Brief.rtf")), rtf);
    again->close();
}

// A font and size chosen for what is typed next carry on into the paragraphs that
// Return makes, an empty one included; a paragraph's alignment carries on as well.
TEST_F(TextEditorTest, ReturnCarriesTheFontChosenAtTheCaret)
{
    auto w = editor();
    type(*w, "Kopf");
    w->ToolbarClick("Center");
    // Nothing is selected, so the font and size apply to what is typed next and "Kopf" must keep
    // its own.
    w->SetFontName("Courier New");
    w->SetFontSize("12");
    QTest::keyClick(w->rtfDocu, Qt::Key_Return);
    QTest::keyClick(w->rtfDocu, Qt::Key_Return);
    type(*w, "Text");
    rt::RichText box(w->rtfDocu->document());
    EXPECT_EQ(box.text(), "Kopf\n\nText");
    // The empty paragraph has no characters to ask, so its font is read from the format of its
    // break.
    const QTextBlock empty = w->rtfDocu->document()->findBlockByNumber(1);
    EXPECT_EQ(empty.charFormat().fontFamilies().toStringList().value(0), "Courier New");
    EXPECT_EQ(empty.charFormat().fontPointSize(), 12);
    // "Kopf" takes 0 to 3, its break 4 and the empty paragraph's break 5, so "Text" starts at 6.
    EXPECT_EQ(box.charFormat(6, 4).font, QString("Courier New"));
    EXPECT_EQ(box.charFormat(6, 4).size, std::optional<double>(12));
    EXPECT_EQ(box.charFormat(0, 4).font, QString("Lucida Console"));
    EXPECT_EQ(box.paraFormat(0, box.length()).align, std::optional<Qt::Alignment>(Qt::AlignHCenter));
    closeUnchanged(*w);
}

// Return at the end of a paragraph that begins a page: the page break stays with it.
TEST_F(TextEditorTest, ReturnLeavesThePageBreakWithItsParagraph)
{
    auto w = editor();
    rt::RichText box(w->rtfDocu->document());
    // \page ends the paragraph and marks the next one, "zwei", to begin a new page.
    box.appendRtf("{\\rtf1\\ansi eins\\page zwei}");
    ASSERT_EQ(box.text(), "eins\nzwei");
    w->rtfDocu->moveCursor(QTextCursor::End);
    QTest::keyClick(w->rtfDocu, Qt::Key_Return);
    type(*w, "drei");
    EXPECT_EQ(box.text(), "eins\nzwei\ndrei");
    // "zwei" starts at 5 and "drei" at 10. Qt gives a new block the block format of the one it was
    // split from, page break included, so Return has to clear the break on the new paragraph or
    // "drei" would get a page of its own.
    EXPECT_EQ(box.paraFormat(5, 0).pageBreakBefore, std::optional<bool>(true));
    EXPECT_EQ(box.paraFormat(10, 0).pageBreakBefore, std::optional<bool>(false));
    closeUnchanged(*w);
}

TEST_F(TextEditorTest, SaveQuestionsByTargetAndFormat)
{
    rt::test::writeFile(docu("Alt.rtf"), "{\\rtf1 alt}");
    // A name without an extension gets .rtf and no question, .txt asks about the format, and an
    // existing file asks before it is replaced.
    struct Case {
        const char* name;        // chosen in the save dialog
        const char* question;    // expected question, or none
        Answer answer;
        const char* file;        // the file written, or none
    } cases[] = {
        {"Brief", nullptr, Answer::Ok, "Brief.rtf"},
        {"Brief.txt", "Formathinweis", Answer::Ok, "Brief.txt"},
        {"Brief.txt", "Formathinweis", Answer::Cancel, nullptr},
        {"Alt.rtf", "DDateispeichern", Answer::Ok, "Alt.rtf"},
        {"Alt.rtf", "DDateispeichern", Answer::Cancel, nullptr},
    };
    for (const Case& c : cases) {
        // The cases share one folder. The Brief.txt written by the second case would otherwise be
        // an existing file for the third, which expects only the format question.
        QFile::remove(docu("Brief.rtf"));
        QFile::remove(docu("Brief.txt"));
        rt::test::writeFile(docu("Alt.rtf"), "{\\rtf1 alt}");
        auto w = editor();
        type(*w, "Hallo Welt");
        MsgScript s{fileChoice("Dokument sichern", docu(c.name), DialogRequest::FileSave)};
        if (c.question) s.add(Expect(c.question, c.answer));
        const bool saved = w->DocuSave(1);
        // Shows that the expected question really came; a save that skipped it would leave the
        // script unfinished.
        EXPECT_TRUE(s.done()) << c.name;
        EXPECT_EQ(saved, c.file != nullptr) << c.name;
        if (c.file) {
            EXPECT_EQ(w->DocuName, c.file);
            EXPECT_EQ(w->DocuChanged, 0);
            const QByteArray bytes = rt::test::readFile(docu(c.file));
            if (QString(c.file).endsWith(".txt")) {
                // The exact bytes: no RTF codes and no line break added at the end.
                EXPECT_EQ(bytes, "Hallo Welt");
            } else {
                EXPECT_TRUE(rt::isRtf(bytes)) << c.name;
                EXPECT_TRUE(bytes.contains("Hallo Welt"));
            }
            EXPECT_GT(w->DocuFileNo, 0) << "the saved file is held";
        } else {
            EXPECT_EQ(w->DocuName, "Unbenannt.rtf");
            EXPECT_EQ(w->DocuChanged, 1) << "a cancelled save leaves the document changed";
            EXPECT_EQ(rt::test::readFile(docu("Alt.rtf")), "{\\rtf1 alt}");
        }
        // Needed after a cancelled save, which leaves the document marked as changed.
        closeUnchanged(*w);
    }
}

TEST_F(TextEditorTest, SaveOntoTheOwnNameAsksNothing)
{
    rt::test::writeFile(docu("Brief.rtf"), "{\\rtf1\\ansi Vorher}");
    auto w = editor();
    {
        MsgScript s{fileChoice("Dokument öffnen", docu("Brief.rtf"), DialogRequest::FileOpen)};
        int mode = 1;
        QString name = "Brief.rtf";
        w->DocuOpen(mode, name);
    }
    EXPECT_EQ(w->DocuName, "Brief.rtf");
    EXPECT_EQ(w->rtfDocu->toPlainText(), "Vorher");
    EXPECT_GT(w->DocuFileNo, 0);
    w->rtfDocu->moveCursor(QTextCursor::End);
    type(*w, " und nachher");
    EXPECT_EQ(w->DocuChanged, 1);
    {
        // An empty script: saving under the current name must bring up neither the file dialog nor
        // a question.
        MsgScript none;
        EXPECT_TRUE(w->DocuSave(0));
    }
    {
        // Choosing the document's own file in the dialog is not a replacement, so the question
        // that "Alt.rtf" raises above is not expected here.
        MsgScript s{fileChoice("Dokument sichern", docu("Brief.rtf"), DialogRequest::FileSave)};
        EXPECT_TRUE(w->DocuSave(1));
    }
    rt::RichText back;
    ASSERT_TRUE(back.loadRtf(docu("Brief.rtf")));
    EXPECT_EQ(back.text(), "Vorher und nachher");
    w->close();
}

TEST_F(TextEditorTest, TextFileOpensInThePrintFontAndSavesAsText)
{
    // The umlaut and the sharp s are single bytes of the Windows code page. The literal is split
    // before the "e" because it is a hex digit and would be read as part of the escape \xdf.
    rt::test::writeFile(docu("Notiz.txt"), "Zeile eins\r\nGr\xfc\xdf" "e\r\n");
    auto w = editor();
    int mode = 0;
    QString name = "Notiz.txt";
    w->DocuDir = QV_Sys::DataPath + "DOCU\\";
    w->DocuOpen(mode, name);
    // Each CR LF becomes one paragraph break; the one at the end of the file leaves an empty last
    // paragraph, into which "drei" is typed below.
    EXPECT_EQ(w->rtfDocu->toPlainText(), QString::fromUtf8("Zeile eins\nGrüße\n"));
    rt::RichText box(w->rtfDocu->document());
    EXPECT_EQ(box.charFormat(0, box.length()).font.value_or(""), "Lucida Console");
    EXPECT_EQ(box.charFormat(0, box.length()).size.value_or(0), 9);
    EXPECT_EQ(w->DocuFilter, "*.txt");
    w->rtfDocu->moveCursor(QTextCursor::End);
    type(*w, "drei");
    EXPECT_TRUE(w->DocuSave(0));
    // Breaks go back to CR LF and the umlauts to single bytes, and nothing is added after the last
    // line.
    EXPECT_EQ(rt::test::readFile(docu("Notiz.txt")), "Zeile eins\r\nGr\xfc\xdf" "e\r\ndrei");
    w->close();
}

TEST_F(TextEditorTest, AFileThatIsNoRtfIsReportedAndNotTakenOver)
{
    rt::test::writeFile(docu("Kaputt.rtf"), "kein RTF");
    auto w = editor();
    MsgScript s{{"Fehler beim Laden der Datei ", Answer::Ok}};
    int mode = 0;
    QString name = "Kaputt.rtf";
    w->DocuOpen(mode, name);
    EXPECT_TRUE(s.done());
    EXPECT_EQ(w->DocuName, "Unbenannt.rtf");
    EXPECT_EQ(w->DocuFileNo, 0);
    // The failed open must leave neither name nor file behind in the editor. Had it taken over the
    // name, this save would write over Kaputt.rtf.
    EXPECT_TRUE(w->DocuSave(0));
    EXPECT_EQ(rt::test::readFile(docu("Kaputt.rtf")), "kein RTF");
    w->close();
}

TEST_F(TextEditorTest, AnsiConvertTurnsDosUmlautsAndDropsTheFormats)
{
    auto w = editor();
    // DOS codes 132 (ä) and 225 (ß) as a text read in the Windows code page shows them.
    w->rtfDocu->textCursor().insertText(QString::fromUtf8("Gr\u201E\u00E1e   "));
    // Makes "Gr" bold so that there is a format for the conversion to drop.
    selectText(*w, 0, 2);
    w->ToolbarClick("Fett");
    // Typing and formatting mark the document too; with the mark cleared, the check at the end
    // shows that the conversion sets it.
    w->DocuChanged = 0;
    w->AnsiConvert();
    // The three blanks at the end are gone as well as the wrong characters.
    EXPECT_EQ(w->rtfDocu->toPlainText(), QString::fromUtf8("Gräße"));
    rt::RichText box(w->rtfDocu->document());
    EXPECT_EQ(box.charFormat(0, box.length()).bold, std::optional<bool>(false));
    EXPECT_EQ(w->DocuChanged, 1);
    closeUnchanged(*w);
}

TEST_F(TextEditorTest, OverwriteModeReplacesTheNextCharacterAndAppendsAtTheEnd)
{
    auto w = editor();
    type(*w, "abc");
    w->rtfDocu->moveCursor(QTextCursor::Start);
    w->rtfDocu->moveCursor(QTextCursor::Right);
    QTest::keyClick(w->rtfDocu, Qt::Key_Insert);
    // InsMode is 0 for overwriting and -1 for inserting; panel 5 of the status bar is enabled only
    // while inserting.
    EXPECT_EQ(w->InsMode, 0);
    EXPECT_FALSE(w->stbStatus->panel(5)->isEnabled());
    // The caret stands after "a", so "X" takes the place of "b".
    type(*w, "X");
    EXPECT_EQ(w->rtfDocu->toPlainText(), "aXc");
    // At the end there is no character left to replace, so typing makes the text longer even in
    // overwrite mode.
    w->rtfDocu->moveCursor(QTextCursor::End);
    type(*w, "YZ");
    EXPECT_EQ(w->rtfDocu->toPlainText(), "aXcYZ");
    QTest::keyClick(w->rtfDocu, Qt::Key_Insert);
    EXPECT_EQ(w->InsMode, -1);
    EXPECT_TRUE(w->stbStatus->panel(5)->isEnabled());
    // Tab gives eight blanks.
    w->rtfDocu->moveCursor(QTextCursor::Start);
    QTest::keyClick(w->rtfDocu, Qt::Key_Tab);
    EXPECT_EQ(w->rtfDocu->toPlainText(), "        aXcYZ");
    closeUnchanged(*w);
}

TEST_F(TextEditorTest, AttributeButtonsFollowTheSelection)
{
    auto w = editor();
    type(*w, "eins zwei");
    selectText(*w, 0, 4);
    w->ToolbarClick("Fett");
    QToolButton* fett = w->Toolbar1->button("Fett");
    EXPECT_TRUE(fett->isEnabled());
    EXPECT_TRUE(fett->isChecked());
    // The range is "ns zw": the first two characters are bold, the other three are not. A mixed
    // state shows as a disabled button.
    selectText(*w, 2, 5);   // half bold
    EXPECT_FALSE(fett->isEnabled());
    // A mixed selection is switched on as a whole; then off again.
    w->ToolbarClick("Fett");
    // ToolbarClick calls the handler by name, so it works here although the button is disabled.
    rt::RichText box(w->rtfDocu->document());
    EXPECT_EQ(box.charFormat(2, 5).bold, std::optional<bool>(true));
    w->ToolbarClick("Fett");
    EXPECT_EQ(box.charFormat(2, 5).bold, std::optional<bool>(false));
    w->ToolbarClick("Center");
    // Alignment belongs to the paragraph: the selection starts at 2, yet the paragraph is centred
    // from its first character.
    EXPECT_EQ(box.paraFormat(0, 1).align, std::optional<Qt::Alignment>(Qt::AlignHCenter));
    EXPECT_TRUE(w->Toolbar1->button("Center")->isChecked());
    w->SetFontSize("14");
    EXPECT_EQ(box.charFormat(2, 5).size, std::optional<double>(14));
    closeUnchanged(*w);
}

TEST_F(TextEditorTest, ClipboardCarriesRichTextAndTakesPlainText)
{
    auto w = editor();
    EXPECT_FALSE(w->menuArray(QVTEXT::GEdit)->item(QVTEXT::mnuPaste)->isEnabled());
    EXPECT_FALSE(w->Toolbar1->button("Paste")->isEnabled());
    type(*w, "fett normal");
    selectText(*w, 0, 4);
    w->ToolbarClick("Fett");
    w->Dispatch(QVTEXT::GEdit, QVTEXT::mnuCopy);
    const QMimeData* m = QApplication::clipboard()->mimeData();
    ASSERT_NE(m, nullptr);
    // RTF is the only format offered, so a copy carries no plain text beside it.
    EXPECT_EQ(m->formats(), QStringList{"text/rtf"});
    EXPECT_TRUE(rt::isRtf(m->data("text/rtf")));
    EXPECT_TRUE(w->menuArray(QVTEXT::GEdit)->item(QVTEXT::mnuPaste)->isEnabled());

    // Pasted back at the end, the word keeps its bold.
    w->rtfDocu->moveCursor(QTextCursor::End);
    w->Dispatch(QVTEXT::GEdit, QVTEXT::mnuPaste);
    EXPECT_EQ(w->rtfDocu->toPlainText(), "fett normalfett");
    rt::RichText box(w->rtfDocu->document());
    // "fett normal" has 11 characters, so the pasted word lies at 11 to 14.
    EXPECT_EQ(box.charFormat(11, 4).bold, std::optional<bool>(true));

    // Plain text from another program.
    QApplication::clipboard()->setText("von draussen");
    w->Dispatch(QVTEXT::GEdit, QVTEXT::mnuPaste);
    EXPECT_TRUE(w->rtfDocu->toPlainText().endsWith("fettvon draussen"));

    // Cut takes the selection away.
    selectText(*w, 0, 5);
    // The five characters are "fett " with its blank, so the text then begins with "normal". The
    // check for RTF on the clipboard shows that Cut also stored them, since plain text was there
    // before.
    w->Dispatch(QVTEXT::GEdit, QVTEXT::mnuCut);
    EXPECT_TRUE(w->rtfDocu->toPlainText().startsWith("normal"));
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("text/rtf"));
    closeUnchanged(*w);
}

TEST_F(TextEditorTest, CodeConversionFormatsTheBoxAndKeepsVariables)
{
    auto w = editor();
    // $FON> and $FOFF> are format codes that turn into bold on and off; $NAME is a variable and
    // must stay as typed.
    type(*w, "Sehr geehrte $NAME, $FON>Mahnung$FOFF> folgt");
    w->DocuChanged = 0;
    QTest::keyClick(w->rtfDocu, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(w->rtfDocu->toPlainText(), "Sehr geehrte $NAME, Mahnung folgt");
    rt::RichText box(w->rtfDocu->document());
    // "Sehr geehrte $NAME, " takes 20 characters, so "Mahnung" lies at 20 to 26 and "folgt" at 28
    // to 32.
    EXPECT_EQ(box.charFormat(20, 7).bold, std::optional<bool>(true));
    EXPECT_EQ(box.charFormat(28, 5).bold, std::optional<bool>(false));
    EXPECT_EQ(w->DocuChanged, 1);
    closeUnchanged(*w);
}

TEST_F(TextEditorTest, PageSetUpAndFontDialogLeaveTheDocumentChanged)
{
    int pageSetUps = 0;
    const Windows::Opener saved =
        Windows::Register(Windows::Target::dlgDrParm, [&](const QString&) { ++pageSetUps; return QString(); });
    rt::test::OnScopeExit back([&] { Windows::Register(Windows::Target::dlgDrParm, saved); });
    auto w = editor();
    type(*w, "Entwurf");
    w->Dispatch(QVTEXT::GDatei, QVTEXT::mnuSideParm);
    EXPECT_EQ(pageSetUps, 1);
    // Typing had set the mark; neither the page set-up nor the cancelled font dialog below may
    // clear it.
    EXPECT_EQ(w->DocuChanged, 1);
    {
        MsgScript s{Expect("", Answer::Cancel, QString(), DialogRequest::Font)};
        w->Dispatch(QVTEXT::GFormat, QVTEXT::mnuSchrift);
    }
    EXPECT_EQ(w->DocuChanged, 1);
    {
        // Cancel at the question refuses the close, No further down closes without saving.
        MsgScript s{{"Das Dokument wurde geändert! Abspeichern?", Answer::Cancel}};
        w->close();
        EXPECT_TRUE(s.done());
    }
    EXPECT_TRUE(w->isVisible()) << "Cancel keeps the window";
    MsgScript s{{"Das Dokument wurde geändert! Abspeichern?", Answer::No}};
    w->close();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(TextEditorTest, ADocumentThatCannotBeWrittenIsReportedAndStaysChanged)
{
    auto w = editor();
    type(*w, "Text");
    // The folder FEHLT does not exist, so the file cannot be created. The boxes come in this
    // order: the file dialog, the retry box, and after its Cancel the report of the failure.
    MsgScript s{fileChoice("Dokument sichern", dir.data() + "/FEHLT/Brief.rtf", DialogRequest::FileSave),
                {"Netzwerk", Answer::Cancel},
                {"Das Dokument konnte nicht gespeichert werden", Answer::Ok}};
    EXPECT_FALSE(w->DocuSave(1));
    EXPECT_TRUE(s.done());
    EXPECT_EQ(w->DocuChanged, 1);
    // The chosen name is taken over only once the file is written.
    EXPECT_EQ(w->DocuName, "Unbenannt.rtf");
    closeUnchanged(*w);
}

TEST_F(TextEditorTest, TemplateEditorHandsBackItsFileAndResult)
{
    rt::test::writeFile(docu("MAHN1.RTF"), "{\\rtf1\\ansi Mahnung}");
    // The window is modal: the steps run while it is shown.
    auto run = [&](std::function<void(QVTEXT&)> steps) {
        // DocOpenDlg returns only when its window is closed, so the steps are queued beforehand
        // and run from the event loop that the modal window keeps going.
        QTimer::singleShot(0, [steps] {
            QVTEXT* w = nullptr;
            // DocOpenDlg creates the editor itself and hands out no pointer, so it is looked up
            // among the visible top-level windows.
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* e = qobject_cast<QVTEXT*>(t); e && e->isVisible()) w = e;
            ASSERT_NE(w, nullptr);
            steps(*w);
        });
        QString folder = QV_Sys::DataPath + "DOCU";
        QString name = "MAHN1.RTF";
        int help = 71300;
        // The result is 1 when the template was changed and saved, and 0 when the window was
        // closed unchanged.
        const int r = CMNDLG::DocOpenDlg(folder, name, "", help);
        EXPECT_EQ(name, "MAHN1.RTF");
        return r;
    };
    EXPECT_EQ(run([&](QVTEXT& w) {
                  EXPECT_TRUE(w.templateMode());
                  EXPECT_EQ(w.HelpContext, 71300);
                  EXPECT_EQ(w.rtfDocu->toPlainText(), "Mahnung");
                  EXPECT_FALSE(main.isEnabled()) << "the main window waits";
                  w.rtfDocu->moveCursor(QTextCursor::End);
                  type(w, " 2");
                  // The script lives inside the step because the question comes during close(),
                  // while DocOpenDlg is still running.
                  MsgScript s{{"Das Dokument wurde geändert! Abspeichern?", Answer::Yes}};
                  w.close();
              }),
              1);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(SubCall, 0);
    EXPECT_EQ(CMNDLG::TxtEdDir, QV_Sys::DataPath + "DOCU\\");
    rt::RichText back;
    ASSERT_TRUE(back.loadRtf(docu("MAHN1.RTF")));
    EXPECT_EQ(back.text(), "Mahnung 2");
    // Unchanged: the caller learns that nothing changed.
    EXPECT_EQ(run([&](QVTEXT& w) { w.close(); }), 0);
}

TEST(TextEditorTwoCopies, AHeldDocumentGivesTheRetryBoxAndIsNotWritten)
{
    rt::test::TempDataDir dir;
    rt::test::ScopedProgramSettings settings;
    rt::test::Restore<QWidget*> mainForm{MainForm};
    QV_Sys::DataPath = rt::storedDir(dir.data());
    QV_STD::DirEnsure(QV_Sys::DataPath + "DOCU");
    const QByteArray held = "{\\rtf1\\ansi Vertrag\\par}";
    rt::test::writeFile(dir.data() + "/DOCU/Vertrag.rtf", held);
    auto other = rt::test::spawnHelper("docuhold", dir, QStringList{"Vertrag.rtf"});
    // The helper must have the file in its hold before the editor tries to open it, or the open
    // would succeed and no retry box would come.
    ASSERT_TRUE(other->ready());
    QV_STD::FileOpenPatienceMs = 0;
    QWidget main;
    main.show();
    MainForm = &main;
    QVTEXT w;
    w.show();
    {
        MsgScript s{{"Vertrag.rtf", Answer::Cancel}};
        int mode = 0;
        QString name = "Vertrag.rtf";
        w.DocuOpen(mode, name);
        EXPECT_TRUE(s.done());
    }
    EXPECT_EQ(w.DocuName, "Unbenannt.rtf");
    EXPECT_EQ(w.rtfDocu->toPlainText(), "");
    QTest::keyClicks(w.rtfDocu, "Neuer Text");
    // The refused open left the document untitled, so this save does not go to Vertrag.rtf, which
    // must keep its bytes.
    EXPECT_TRUE(w.DocuSave(0));
    EXPECT_EQ(rt::test::readFile(dir.data() + "/DOCU/Vertrag.rtf"), held);
    EXPECT_EQ(other->send("name"), "Vertrag.rtf");
    // Saving onto the held file is refused as well.
    {
        // Confirming the replacement does not help while the other copy holds the file: the retry
        // box follows, and its Cancel leads to the failure report.
        MsgScript s{Expect("Dokument sichern", Answer::Ok, dir.data() + "/DOCU/Vertrag.rtf", DialogRequest::FileSave),
                    {"DDateispeichern", Answer::Ok},
                    {"Netzwerk", Answer::Cancel},
                    {"Das Dokument konnte nicht gespeichert werden", Answer::Ok}};
        EXPECT_FALSE(w.DocuSave(1));
    }
    // The content must survive the attempt, so the file may not be emptied before the hold on it
    // has been won.
    EXPECT_EQ(rt::test::readFile(dir.data() + "/DOCU/Vertrag.rtf"), held);
    other->finish();
    w.DocuChanged = 0;
    w.close();
}
