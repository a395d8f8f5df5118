/*
 * Checks the small helpers for bits, text, combo boxes, focus, drives, the error log and parameter
 * lists. Most of them are tried with tables of input and expected output, where one line is one
 * case. The error log differs in that it keeps its state in the globals ErrLogOn and ErrLogTxt: a
 * line is judged against the text collected so far, so the order of the calls and of the table
 * lines matters. Its tests therefore save both globals first and open or close the log themselves.
 */
#include "QVWSW_lists.h"
#include "Codec.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

using rt::Answer;
using rt::test::MsgScript;

TEST(Bits, SetClearAndTestTable)
{
    enum Op { Set, Clear };
    // Bit 15 is the sign of a 16-bit word: setting it in 0 gives -32768, clearing it in -1 gives
    // 32767. Setting a set bit or clearing a clear one changes nothing, as with 8 and bit 3 or bit
    // 2.
    struct Case { qint16 word; Op op; int bit; qint16 out; } cases[] = {
        {0, Set, 15, -32768},   {-1, Clear, 15, 32767},  {0, Set, 0, 1},       {0, Set, 3, 8},
        {0, Set, 14, 16384},    {15, Clear, 0, 14},      {8, Set, 3, 8},       {8, Clear, 2, 8},
        {-32768, Set, 1, -32766}, {-32766, Clear, 1, -32768},
    };
    for (const auto& c : cases) {
        qint16 w = c.word;
        if (c.op == Set) QV_STD::BitSet(w, c.bit);
        else QV_STD::BitClear(w, c.bit);
        EXPECT_EQ(w, c.out) << c.word << (c.op == Set ? " set " : " clear ") << c.bit;
    }
    // An int is treated as a 16-bit word too, so bit 15 gives -32768 and not 32768.
    int wide = 0;
    QV_STD::BitSet(wide, 15);
    EXPECT_EQ(wide, -32768);
    QV_STD::BitClear(wide, 15);
    EXPECT_EQ(wide, 0);
}

TEST(Bits, TestTable)
{
    // The answer is 1 or 0, not the value of the bit. The word 6 is binary 110, so bits 1 and 2
    // give 1 and bit 0 gives 0.
    struct Case { qint16 word; int bit, out; } cases[] = {
        {-32768, 15, 1}, {-32768, 0, 0}, {-1, 14, 1}, {-1, 0, 1}, {16384, 14, 1},
        {16384, 15, 0},  {6, 1, 1},      {6, 0, 0},   {6, 2, 1},  {0, 7, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(QV_STD::BitTest(c.word, c.bit), c.out) << c.word << " bit " << c.bit;
}

TEST(Text, OemUmlautsBecomeWindowsLetters)
{
    // A DOS-coded line as it comes from a file read as Windows-1252.
    QString text = rt::fromCp1252(QByteArray("\x81\x84\x8e\x94\x99\x9a\xe1x"));
    const QString want = QString::fromUtf8("üäÄöÖÜßx");
    EXPECT_EQ(QV_STD::OemToAnsi(text), want);
    EXPECT_EQ(text, want);   // also left in the argument
    QString bare;
    // Here the DOS codes stand directly as character numbers. Reading byte 0x84 as Windows-1252
    // gives the character U+201E instead of U+0084, so the conversion has to know both forms.
    for (char16_t c : {129, 132, 142, 148, 153, 154}) bare += QChar(c);
    EXPECT_EQ(QV_STD::OemToAnsi(bare), QString::fromUtf8("üäÄöÖÜ"));
    QString empty;
    EXPECT_EQ(QV_STD::OemToAnsi(empty), "");
    // Text without DOS codes must come through unchanged, including an é that is already a Windows
    // letter.
    QString plain = QString::fromUtf8("Abc 123 ?é");
    EXPECT_EQ(QV_STD::OemToAnsi(plain), QString::fromUtf8("Abc 123 ?é"));
}

TEST(Text, StrCountCountsOverlaps)
{
    // After a match the search goes on one character further, so "aa" is found twice in "aaa".
    // Mode 1 ignores case, and an empty search text gives -1 rather than a count.
    struct Case { const char* text; const char* searched; int mode, n; } cases[] = {
        {"aaa", "aa", 0, 2}, {"Abc abc", "ABC", 1, 2}, {"Abc abc", "ABC", 0, 0},
        {"a;b;c", ";", 0, 2}, {"", "x", 0, 0},          {"x", "", 0, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(QV_STD::StrCount(c.text, c.searched, c.mode), c.n) << c.text;
}

TEST(Text, QuoteAndUnquote)
{
    EXPECT_EQ(QV_STD::Quote("Meier"), "\"Meier\"");
    EXPECT_EQ(QV_STD::Quote(""), "\"\"");
    // Whether anything is removed depends on the last character being a quote and on a length of
    // at least two. A single quote and a text with just an opening quote therefore come back
    // unchanged.
    struct Case { const char* in; const char* out; } cases[] = {
        {"\"Meier\"", "Meier"}, {"\"\"", ""}, {"ab\"", "b"},   // first character goes in any case
        {"\"", "\""},           {"\"ab", "\"ab"}, {"ab", "ab"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(QV_STD::Unquote(c.in), c.out) << c.in;
}

TEST(Text, WordWrapTable)
{
    // A line breaks at the last blank or hyphen that lets it fit, and a word without one is cut at
    // the width: 12 letters at width 5 give 5, 5 and 2. The hyphen in "Hausnummer-Zusatz" is the
    // eleventh character and disappears with the break, while "ghi-jkl" fits and keeps its own.
    // Width 0 leaves long lines whole. Output that isn't empty ends with CR LF.
    struct Case { const char* text; int width; const char* out; } cases[] = {
        {"Abc def ghi-jkl", 10, "Abc def\r\nghi-jkl\r\n"},
        {"Abcdefghijklmno", 10, "Abcdefghij\r\nklmno\r\n"},
        {"Hausnummer-Zusatz", 10, "Hausnummer\r\nZusatz\r\n"},
        {"Abcdefghij klm", 10, "Abcdefghij\r\nklm\r\n"},
        {"", 10, ""},
        {"    ", 10, ""},
        {"kurz   ", 10, "kurz\r\n"},
        {"ab\r\ncd", 10, "ab\r\ncd\r\n"},
        {"ab\r\n\r\ncd", 0, "ab\r\n\r\ncd\r\n"},
        {"ab\r\n", 10, "ab\r\n"},
        {"Abcdefghijkl\r\nx", 5, "Abcde\r\nfghij\r\nkl\r\nx\r\n"},
        {"eins zwei drei vier", 0, "eins zwei drei vier\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(QV_STD::WordWrap(c.text, c.width), c.out) << c.text;
}

TEST(Controls, ComboSelection)
{
    QComboBox cbo;
    cbo.addItem("Eins   ", 10);
    cbo.addItem("Zwei", 20);
    cbo.addItem("Drei", 20);
    cbo.setCurrentIndex(0);

    // The functions count items from 1 and currentIndex counts from 0, so a return value of 2
    // belongs to index 1. The value -1 means that nothing was found.
    EXPECT_EQ(QV_STD::ComboSelData(&cbo, 20), 2);   // the first of two matches
    EXPECT_EQ(cbo.currentIndex(), 1);
    EXPECT_EQ(QV_STD::ComboSelData(&cbo, 99), -1);
    EXPECT_EQ(cbo.currentIndex(), 1);               // selection kept

    EXPECT_EQ(QV_STD::ComboSelText(&cbo, "Eins"), 1);    // item text has trailing blanks
    EXPECT_EQ(cbo.currentIndex(), 0);
    // Trailing blanks are ignored on both sides: above they stand in the item, here in the text
    // searched for.
    EXPECT_EQ(QV_STD::ComboSelText(&cbo, "Drei  "), 3);
    EXPECT_EQ(cbo.currentIndex(), 2);
    EXPECT_EQ(QV_STD::ComboSelText(&cbo, "drei"), -1);   // exact case
    EXPECT_EQ(cbo.currentIndex(), 2);
    // Without a box the answer is the same -1 as for a text that isn't there.
    EXPECT_EQ(QV_STD::ComboSelText(nullptr, "x"), -1);
}

TEST(Controls, FocusSetSkipsControlsThatCannotTakeIt)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    auto* disabled = new QLineEdit;
    auto* hidden = new QLineEdit;
    // Adding the edits to the layout makes them children of the window, which deletes them when it
    // goes out of scope.
    for (auto* e : {first, second, disabled, hidden}) layout->addWidget(e);
    disabled->setEnabled(false);
    window.show();
    hidden->hide();
    QApplication::setActiveWindow(&window);

    QV_STD::FocusSet(second);
    // The window is asked for its own focus child, which it remembers even when the desktop has
    // not made it the active window.
    EXPECT_EQ(window.focusWidget(), second);
    QV_STD::FocusSet(disabled);
    QV_STD::FocusSet(hidden);
    QV_STD::FocusSet(nullptr);
    EXPECT_EQ(window.focusWidget(), second);
}

TEST(Drives, ReadyNotReadyAndOtherFault)
{
    QTemporaryDir tmp;
    QFile plain(tmp.filePath("datei"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Drive numbers are pointed at paths of the test: an existing directory, a missing one and a
    // plain file. They give 0 for ready, 1 for not ready and 2 for another fault.
    QV_STD::DriveMap(1, tmp.path());
    QV_STD::DriveMap(2, tmp.filePath("fehlt"));
    QV_STD::DriveMap(3, plain.fileName());
    EXPECT_EQ(QV_STD::DriveReady(1), 0);   // an empty diskette is ready too
    EXPECT_EQ(QV_STD::DriveReady(2), 1);
    EXPECT_EQ(QV_STD::DriveReady(3), 2);
    // Drives count from 1 for A, so 0 and 27 lie just outside A to Z and give 2.
    EXPECT_EQ(QV_STD::DriveReady(0), 2);
    EXPECT_EQ(QV_STD::DriveReady(27), 2);
    // A null path takes the mapping away again, so drive 1 goes back to its normal root and later
    // tests see no trace.
    for (int d : {1, 2, 3}) QV_STD::DriveMap(d, QString());
    EXPECT_EQ(QV_STD::DriveRoot(1), "/media/A");
}

TEST(ErrorLog, CollectsShowsOnceAndCloses)
{
    // The log lives in globals, so both are saved here and come back when the test ends, even
    // after a failed ASSERT.
    rt::test::Restore logOn(QV_STD::ErrLogOn);
    rt::test::Restore logText(QV_STD::ErrLogTxt);
    QV_STD::ErrLog("open");
    // An open log is marked by -1 and a closed one by 0, so the flag should not be compared with
    // 1.
    EXPECT_EQ(QV_STD::ErrLogOn, -1);
    EXPECT_EQ(QV_STD::ErrLogTxt, "");
    QV_STD::ErrLog("add", "Konto 1200 fehlt");
    QV_STD::ErrLog("add", "1200 fehlt");          // part of an earlier line: nothing added
    QV_STD::ErrLog("add", "Konto 1300 fehlt");
    // This line is not the latest one but the first; the check covers the whole text, not just its
    // end.
    QV_STD::ErrLog("add", "Konto 1200 fehlt");
    QV_STD::ErrLog("what", "Konto 1400 fehlt");   // unknown action: nothing
    EXPECT_EQ(QV_STD::ErrLogTxt, "Konto 1200 fehlt\r\nKonto 1300 fehlt\r\n");
    {
        MsgScript boxes{{"Fehler-Log", Answer::Ok}};
        QV_STD::ErrLog("show");
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Fehler-Log");
        EXPECT_EQ(boxes.seen()[0].text, QV_STD::ErrLogTxt);
        EXPECT_EQ(boxes.seen()[0].style, rt::OkOnly | rt::Exclamation);
    }
    QV_STD::ErrLog("close");
    EXPECT_EQ(QV_STD::ErrLogOn, 0);
    EXPECT_EQ(QV_STD::ErrLogTxt, "");
    QV_STD::ErrLog("show");   // empty log: no box (an unexpected one fails the test)
}

TEST(ErrorLog, AddWorksWhileClosed)
{
    rt::test::Restore logOn(QV_STD::ErrLogOn);
    rt::test::Restore logText(QV_STD::ErrLogTxt);
    QV_STD::ErrLog("close");
    QV_STD::ErrLog("add", "Datei fehlt");
    EXPECT_EQ(QV_STD::ErrLogOn, 0);
    EXPECT_EQ(QV_STD::ErrLogTxt, "Datei fehlt\r\n");
    QV_STD::ErrLog("open");   // opening starts with an empty log
    EXPECT_EQ(QV_STD::ErrLogTxt, "");
    QV_STD::ErrLog("close");
}

// A line is kept out when it stands anywhere in the collected text: inside a line, across
// the CR LF between two lines, or as a short piece; the log answers as a search of the
// whole text would, also after the text was changed from outside.
TEST(ErrorLog, KeepsOutEveryPieceOfTheCollectedText)
{
    rt::test::Restore logOn(QV_STD::ErrLogOn);
    rt::test::Restore logText(QV_STD::ErrLogTxt);
    // The cases build on one another. "fehlt\r\nZeile 1" is kept out because the second line
    // follows the first with exactly these characters, while "fehlt\r\nZeile 3" is found nowhere
    // and goes in with its line break.
    struct Case { const char* line; bool added; } cases[] = {
        {"Zeile 12: Konto 4711 fehlt", true},
        {"Zeile 1: Konto 4711 fehlt", true},      // not a piece: "1:" stands nowhere
        {"Zeile 12", false},                      // start of a line
        {"4711 fehlt", false},                    // end of a line
        {"fehlt\r\nZeile 1", false},              // across the line break
        {"fehlt\r\nZeile 3", true},
        {"e", false}, {"12", false}, {"t\r\n", false}, {"Z1", true}, {"Z1", false},
        {"Konto 4711 fehlt!", true},
        {"Zeile 12: Konto 4711 fehlt\r\n", false},
        {"\u00c4nderung 1234", true},              // beyond Latin-1 packing
        {"nderung 123", false},
    };
    QV_STD::ErrLog("open");
    for (const auto& c : cases) {
        const QString line = QString::fromUtf8(c.line);
        // The plain search has to run before the add, which may put the line into the text. Its
        // answer is checked against the table as well, so a wrong table entry shows up too.
        const bool before = QV_STD::ErrLogTxt.contains(line);
        const qsizetype size = QV_STD::ErrLogTxt.size();
        QV_STD::ErrLog("add", line);
        EXPECT_EQ(QV_STD::ErrLogTxt.size() != size, c.added) << c.line;
        EXPECT_EQ(!before, c.added) << c.line;
    }
    // Changed from outside: the log answers for the new text, not the old one.
    QV_STD::ErrLogTxt = QStringLiteral("Beleg 7 gesperrt\r\n");
    // This was part of the old text and was kept out above. It goes in now, which shows that
    // nothing remembered from the old text still counts.
    QV_STD::ErrLog("add", "Zeile 12");
    QV_STD::ErrLog("add", "Beleg 7");
    EXPECT_EQ(QV_STD::ErrLogTxt, "Beleg 7 gesperrt\r\nZeile 12\r\n");
    // Many lines with shared pieces, set against a plain search of the text.
    QV_STD::ErrLog("open");
    QString model;
    for (int i = 0; i < 3000; ++i) {
        // The numbers repeat after 1000 rounds and the values after 13, so many lines share long
        // pieces without being equal: rounds 12 and 1012 both have number 84, but the values 12
        // and 11.
        const QString line = QStringLiteral("Zeile %1: Wert %2").arg(i * 7 % 1000).arg(i % 13);
        if (!model.contains(line)) model += line + "\r\n";
        QV_STD::ErrLog("add", line);
    }
    EXPECT_EQ(QV_STD::ErrLogTxt, model);
    // Short pieces of a log that starts shorter than four characters and then grows.
    QV_STD::ErrLog("open");
    // After the first "x" the log holds three characters, x, CR and LF. "\r\nx\r" still goes in
    // later, because the first CR LF is followed by another LF and not by the x.
    struct Short { const char* line; bool added; } shorts[] = {
        {"x", true}, {"\r", false}, {"x\r\n", false}, {"\nx", true}, {"n", true},
        {"\nn", false}, {"\r\nx\r", true}, {"xn", true}, {"xx", true},
    };
    for (const auto& c : shorts) {
        const QString line = QString::fromUtf8(c.line);
        const bool before = QV_STD::ErrLogTxt.contains(line);
        QV_STD::ErrLog("add", line);
        EXPECT_EQ(!before, c.added) << c.line;
    }
    QV_STD::ErrLog("close");
}

TEST(ParameterLists, FillTheBoxOrLeaveItAsItWas)
{
    QComboBox cbo;
    // The two numbers are the first and last entry of the list, so 1 and 3 give three items. With
    // 5 and 4 the range is empty.
    QVWSW::ParmLists("zahlen", &cbo, 1, 3);
    EXPECT_EQ(cbo.count(), 3);
    EXPECT_EQ(cbo.itemText(2), "3");
    QVWSW::ParmLists("monate", &cbo, 5, 4);
    EXPECT_EQ(cbo.count(), 0) << "a known list with no items empties the box";
    // Fills the emptied box again, so that the unknown list name below has two items it could
    // wrongly remove.
    QVWSW::ParmLists("zahlen", &cbo, 1, 2);
    QVWSW::ParmLists("anders", &cbo, 7, 9);
    EXPECT_EQ(cbo.count(), 2) << "an unknown list leaves the box as it was";
}
