// The line-print layer: units, padding, codes, text modes, tabs, rules, the page model,
// form-text lines, the abort question and literal user data.
#include "PrnTestSupport.h"

#include "LiteralText.h"
#include "PrintDevice.h"
#include "TestSupport.h"

#include "DocuSheets.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

using namespace QV_PRN;

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString crlf(int n)
{
    return CRLF.repeated(n);
}

} // namespace

TEST(PrnUnits, Conversions)
{
    struct Case { double v; const char* unit; double inch; long mm, twips; } cases[] = {
        {0.25, "inch", 0.25, 6, 360},          // 6.35 mm
        {10, "mm", 10 * 567.0 / 14400, 10, 567},
        {1, "cm", 567.0 / 1440, 10, 567},
        {1440, "twips", 1, 25, 1440},          // 25.397 mm
        {2.5, "mm", 2.5 * 567.0 / 14400, 2, 142},   // halves to even: 2.5 mm, 141.75 twips
        {3, "Inch", 0, 0, 0},                  // units are compared exactly
        {3, "km", 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ToInch(c.v, c.unit), c.inch) << c.v << c.unit;
        EXPECT_EQ(ToMM(c.v, c.unit), c.mm) << c.v << c.unit;
        EXPECT_EQ(ToTwips(c.v, c.unit), c.twips) << c.v << c.unit;
    }
    struct Grid { double mm; int rows, cols; } grid[] = {{20, 4, 7}, {0, 0, 0}, {25.4, 6, 10}, {50, 11, 19}};
    for (const Grid& g : grid) {
        EXPECT_EQ(MmToRows(g.mm), g.rows) << g.mm;
        EXPECT_EQ(MmToCols(g.mm), g.cols) << g.mm;
    }
}

TEST(PrnUnits, CharactersPerLine)
{
    struct Case { double width, sample; int chars; } cases[] = {
        {8, 3.7, 79}, {7.4, 3.7, 73}, {8, 0, 0}, {0.01, 3.7, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(CharsPerLine(c.width, c.sample), c.chars) << c.width << "/" << c.sample;
}

TEST(PrnText, Pad)
{
    struct Case { int width; const char* in; const char* out; } cases[] = {
        {0, "abc  ", "abc"},          {5, "abc", "abc  "},           {2, "abc", "ab"},
        {-5, "abc", "  abc"},         {-2, "12345", "45"},           {-4, "1,50   ", "1,50"},
        {3, "", "   "},               {-3, "  a  ", "  a"},
    };
    for (const Case& c : cases) EXPECT_EQ(Pad(c.width, c.in), QString::fromUtf8(c.out)) << c.width << c.in;
}

TEST_F(PrnTest, ControlCodes)
{
    struct Case { int code; const char* text; int points; } cases[] = {
        {1, "$NORM>", 9},   {2, "$BREIT>", 14}, {3, "$ENG>", 8},    {4, "$ELITE>", 10}, {5, "$XENG>", 7},
        {6, "$PICA>", 12},  {9, "$XNRM>", 9},   {99, "$XXLN>", 4},  {10, "$FOFF>", 0},  {11, "$FON>", 0},
        {20, "$UOFF>", 0},  {21, "$UON>", 0},   {30, "$IOFF>", 0},  {31, "$ION>", 0},   {40, "$LOFF>", 0},
        {41, "$LON>", 0},   {50, "$HOFF>", 0},  {51, "$HON>", 0},
    };
    for (const Case& c : cases) {
        DocuBuf.clear();
        Printer().Font.setPointSize(11);
        PrnCtrl(c.code);
        EXPECT_EQ(DocuBuf, QString::fromUtf8(c.text)) << c.code;
        EXPECT_EQ(CtrlCode(c.code), QString::fromUtf8(c.text)) << c.code;
        EXPECT_EQ(Printer().Font.pointSize(), c.points ? c.points : 11) << c.code;
    }
    // Not in the table: nothing happens, and the code text falls back to normal print.
    DocuBuf.clear();
    Printer().Font.setPointSize(11);
    PrnCtrl(7);
    EXPECT_EQ(DocuBuf, QString());
    EXPECT_EQ(Printer().Font.pointSize(), 11);
    EXPECT_EQ(CtrlCode(7), QStringLiteral("$NORM>"));
    // 0 puts the engine's standard font back and appends nothing.
    PrnCtrl(0);
    EXPECT_EQ(DocuBuf, QString());
    EXPECT_EQ(Printer().Font.pointSize(), 9);
    EXPECT_EQ(Printer().Font.family(), QStringLiteral("DejaVu Sans Mono"));
}

TEST_F(PrnTest, SizeCodesCarryBoldAndItalic)
{
    PrnCtrl(11);
    PrnCtrl(31);
    PrnCtrl(2);
    EXPECT_TRUE(Printer().Font.bold());
    EXPECT_TRUE(Printer().Font.italic());
    PrnCtrl(10);
    PrnCtrl(30);
    EXPECT_EQ(PrnBoldOn, 0);
    EXPECT_EQ(PrnItalicOn, 0);
    PrnCtrl(3);
    EXPECT_FALSE(Printer().Font.bold());
    EXPECT_FALSE(Printer().Font.italic());
    // The option word's bold and italic bits start the job with them.
    PrnBegin((1 << 14) | (1 << 13), QString(), false, false);
    PrnCtrl(1);
    EXPECT_TRUE(Printer().Font.bold());
    EXPECT_TRUE(Printer().Font.italic());
}

TEST(PrnText, CtrlStrip)
{
    EXPECT_EQ(CtrlStrip("$BREIT>Titel$FON>fett$FOFF>$BILD>$XXLN> "), QStringLiteral("Titelfett "));
    EXPECT_EQ(CtrlStrip("$fon>klein $FON ohne Zeichen $NEWPAGE"), QStringLiteral("$fon>klein $FON ohne Zeichen $NEWPAGE"));
}

namespace {

// Millimetres (of 56.7 twips) that one line of the measuring font takes in the engine's
// page layout, or of that font in another size.
double laidMM(int points = 0)
{
    QFont f = Printer().Font;
    if (points > 0) f.setPointSize(points);
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(DocuSheets::layoutDevice());
    doc.setUseDesignMetrics(true);
    doc.setDocumentMargin(0);
    doc.setDefaultFont(f);
    doc.setPlainText(QStringLiteral("Zeile"));
    return doc.documentLayout()->blockBoundingRect(doc.firstBlock()).height() * 1440 / DocuSheets::kDpi / 56.7;
}

} // namespace

TEST_F(PrnTest, TextModes)
{
    struct Case { int code; const char* text; int mode; QString buf; int heights; } cases[] = {
        {0, "", 0, "", 0},
        {0, "", 1, CRLF, 1},
        {0, "Zeile", 0, "Zeile", 0},
        {0, "Zeile", 1, "Zeile" + CRLF, 1},
        {0, "Zeile", 7, "Zeile" + CRLF, 1},
        {0, "Zeile", 2, "Zeile" + CRLF + "$XXLN> " + CRLF, -1},
        {0, "Zeile", 3, "Zeile" + CRLF + " " + CRLF, 2},
        {4, "Zeile", 1, "$ELITE>Zeile" + CRLF, 1},
    };
    PrnCtrl(1);
    // A line counts as tall as the engine lays it out, not in whole millimetres.
    const double line = laidMM();
    ASSERT_GT(line, 0);
    EXPECT_NEAR(line, docu.PrntTxtHeightInch("Zeile") * 25.4, 0.5);
    for (const Case& c : cases) {
        PrnBegin(0, QString(), false, false);
        PrnCtrl(1);
        DocuBuf.clear();
        PrnText(c.code, c.text, c.mode);
        EXPECT_EQ(DocuBuf, c.buf) << c.text << " mode " << c.mode;
        if (c.heights >= 0 && c.code == 0) {
            EXPECT_DOUBLE_EQ(PrnYPos, c.heights * line) << c.text << " mode " << c.mode;
        }
    }
    // Mode 2 adds the text's line and the spacing line in 4-point type.
    PrnCtrl(1);
    PrnYPos = 0;
    PrnText(0, "Zeile", 2);
    EXPECT_DOUBLE_EQ(PrnYPos, line + laidMM(4));
    EXPECT_LT(laidMM(4), line / 2);
    PrnLn(0, "x");
    EXPECT_TRUE(DocuBuf.endsWith("x" + CRLF));
    DocuBuf.clear();
    PrnField(-6, "12,50");
    PrnField(4, "abcdef");
    EXPECT_EQ(DocuBuf, QStringLiteral(" 12,50abcd"));
}

TEST_F(PrnTest, TabToColumn)
{
    // Without tab stops the line is filled with blanks up to the column.
    PrnText(0, "$FON>Kunde", 0);
    PrnText(-49, "Datum", 1);
    const QString line = DocuBuf.section(CRLF, 0, 0);
    const int blanks = int(line.size() - QStringLiteral("$FON>Kunde").size() - QStringLiteral("Datum").size());
    ASSERT_GT(blanks, 0);
    const double before = docu.PrntTxtWidthInch("Kunde" + QString(blanks, ' '));
    const double blank = docu.PrntTxtWidthInch(" ");
    EXPECT_NEAR(before, 4.9, blank / 2 + 1e-9);   // codes take no room on the line
    // A line that already reaches the column gets nothing.
    DocuBuf.clear();
    PrnText(0, QString(120, 'W'), 0);
    PrnTab(10);
    EXPECT_EQ(DocuBuf, QString(120, 'W'));
    // With tab stops a TAB goes to the next stop.
    PrnTabsSet("125");
    EXPECT_TRUE(PrnTabsOn);
    PrnText(-49, "Datum", 1);
    EXPECT_EQ(DocuBuf, "\tDatum" + CRLF);
    PrnTabsSet(QString());
    EXPECT_FALSE(PrnTabsOn);
}

TEST_F(PrnTest, Rules)
{
    struct Case { int length; const char* ch; bool frame; QString rule; } cases[] = {
        {5, "=", false, "=====" + CRLF},
        {-6, "=", false, "====="},
        {5, "=", true, "_____" + CRLF},
        {-6, "=", true, "_____"},
        {3, "+", true, "   " + CRLF},
        {3, "*", true, "___" + CRLF},
        {4, "-", false, "----" + CRLF},
        {-1, "-", false, ""},
    };
    for (const Case& c : cases) {
        QV_Sys::PrnFrame = c.frame;
        EXPECT_EQ(RuleText(0, c.length, c.ch), c.rule) << c.length << c.ch << c.frame;
    }
    // The full width: as many characters as fit, less half a character.
    QV_Sys::PrnFrame = false;
    PrnCtrl(1);
    const QString full = RuleText(0, 0, "-");
    ASSERT_TRUE(full.endsWith(CRLF));
    const int n = int(full.size()) - 2;
    const double w = docu.PrntTxtWidthInch("-");
    EXPECT_EQ(n, int(std::floor(docu.DocuParmWidth() / w - 0.5)));
    EXPECT_LE(n * w, docu.DocuParmWidth());
    // A rule with a line end moves the position down; RuleText itself appends nothing.
    DocuBuf.clear();
    PrnYPos = 0;
    RuleText(0, 5, "-");
    EXPECT_GT(PrnYPos, 0);
    EXPECT_EQ(DocuBuf, QString());
    // PrnRule measures in the font before its code and appends the code, then the rule.
    PrnRule(4, 3, "=");
    EXPECT_EQ(DocuBuf, "$ELITE>===" + CRLF);
}

TEST_F(PrnTest, PageFull)
{
    struct Case { int pageLines, lines, rule, result; } cases[] = {
        {60, 60, 0, 0}, {60, 61, 0, -1}, {60, 75, 1, -1}, {0, 200, 0, 0}, {1, 1, 0, 0}, {1, 2, 0, -1},
    };
    for (const Case& c : cases) {
        PrnBegin(0, QString(), false, false);
        PrnPageLines = c.pageLines;
        for (int i = 0; i < c.lines; ++i) PrnText(0, QStringLiteral("Zeile %1").arg(i + 1), 1);
        EXPECT_EQ(PrnLineNo(), c.lines);
        const int r = PrnPageFull(c.rule);
        EXPECT_EQ(r, c.result) << c.pageLines << "/" << c.lines;
        const auto parts = docu.PageParts();
        if (r == -1) {
            // The page went to the engine with its break line; the next page starts empty.
            EXPECT_EQ(DocuBuf, QString());
            EXPECT_EQ(PrnLineNo(), 0);
            EXPECT_EQ(PrnYPos, 0);
            ASSERT_EQ(parts.size(), 2u);
            const QString body = bodyText();
            EXPECT_TRUE(body.contains("$XENG>$NEWPAGE " + QString(40, '.') + "$NORM>" + CRLF));
            EXPECT_EQ(body.contains("-----" + CRLF + "$NORM>$XENG>$NEWPAGE"), c.rule != 0);
        } else {
            EXPECT_EQ(PrnLineNo(), c.lines);
            EXPECT_LE(parts.size(), 1u);
        }
    }
}

TEST_F(PrnTest, PageLengthFromPrintableHeight)
{
    struct Case { const char* orientation; bool hdr, ftr; int landscape; } cases[] = {
        {"", false, false, 1}, {"quer", false, false, 2}, {"Quer", false, false, 1}, {"quer", true, true, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrnBegin(0, c.orientation, c.hdr, c.ftr, 99), 1);
        EXPECT_EQ(docu.PageOrientation, c.landscape) << c.orientation;
        EXPECT_EQ(docu.HdrFlag, c.hdr);
        EXPECT_EQ(docu.FtrFlag, c.ftr);
        EXPECT_EQ(PrnPageLen(), int(std::floor(docu.DocuParmHeight() * 6 - 0.5))) << c.orientation;
        EXPECT_EQ(PrnPageNo, 0);
        EXPECT_FALSE(PrnTabsOn);
    }
    // Portrait with 20 mm top and bottom: 14572 twips are 10.12 inches, 60 lines.
    PrnBegin(0, "", false, false);
    EXPECT_EQ(PrnPageLen(), 60);
    EXPECT_EQ(PrnMarginLeft, 20);
    EXPECT_EQ(PrnMarginTop, 20);
}

TEST_F(PrnTest, PageLengthAndMarginsInsideAJob)
{
    PrnParmsSet(66, 30, 10, false, false);
    EXPECT_EQ(PrnPageLines, 66);
    EXPECT_EQ(PrnPageLinesSaved, 60);
    EXPECT_EQ(PrnMarginLeft, 30);
    EXPECT_EQ(docu.MarginLeft, 1701);
    EXPECT_EQ(docu.MarginTop, 567);
    PrnParmsSet(-1, -1, -1, false, false);
    EXPECT_EQ(PrnPageLines, 60);
    EXPECT_EQ(PrnMarginLeft, 20);
    EXPECT_EQ(docu.MarginTop, 1134);
}

TEST_F(PrnTest, FillLines)
{
    struct Case { int before, line, appended; } cases[] = {{0, 10, 9}, {12, 10, 0}, {9, 10, 0}, {3, 5, 1}};
    for (const Case& c : cases) {
        PrnBegin(0, QString(), false, false);
        for (int i = 0; i < c.before; ++i) PrnText(0, "x", 1);
        const qsizetype len = DocuBuf.size();
        PrnYPos = 0;
        PrnFillLines(c.line);
        EXPECT_EQ(DocuBuf.mid(len), crlf(c.appended)) << c.before << "->" << c.line;
        EXPECT_DOUBLE_EQ(PrnYPos, c.appended * laidMM());
    }
}

TEST_F(PrnTest, NeedSpace)
{
    PrnYPos = 30;
    EXPECT_EQ(PrnNeedSpace(20), 0);
    EXPECT_EQ(DocuBuf, QString());
    EXPECT_EQ(PrnYPos, 30);
    EXPECT_EQ(PrnNeedSpace(50), -1);
    const double h = laidMM();   // in 4-point type now
    ASSERT_GT(h, 0);
    // The line of the code holds a 4-point blank, so that it is no taller than the others.
    EXPECT_EQ(DocuBuf, "$XXLN> " + crlf(int(20 / h)));
    EXPECT_DOUBLE_EQ(PrnYPos, 30 + int(20 / h) * h);
    EXPECT_LE(PrnYPos, 50);
    EXPECT_GT(PrnYPos, 50 - h);
    // Too little room for one line: the code alone, no blank, no line end.
    DocuBuf.clear();
    PrnYPos = 50 - h / 2;
    EXPECT_EQ(PrnNeedSpace(50), -1);
    EXPECT_EQ(DocuBuf, "$XXLN>");
    EXPECT_DOUBLE_EQ(PrnYPos, 50 - h / 2);
}

TEST_F(PrnTest, LinesCountFromTheLastPageBreak)
{
    PrnText(0, "a", 1);
    PrnText(0, "b", 1);
    EXPECT_EQ(PrnLineNo(), 2);
    // A break line left in the buffer by a caller: counting starts after it.
    DocuBuf += "$XENG>$NEWPAGE ........$NORM>" + CRLF + "c" + CRLF;
    EXPECT_EQ(PrnLineNo(), 1);
    // Tab stops hand the buffer over: counting starts again.
    PrnTabsSet("100");
    EXPECT_EQ(PrnLineNo(), 0);
    // A break marker typed into user data is no break.
    PrnText(0, "d", 1);
    PrnText(0, "Notiz $NEWPAGE hier", 1, Text::Literal);
    PrnText(0, "e", 1);
    EXPECT_EQ(PrnLineNo(), 3);
}

TEST_F(PrnTest, FormTextLine)
{
    struct Step { int startIn; int result; int startOut; const char* codeText; QString appended; };
    struct Case { const char* line; std::vector<Step> steps; } cases[] = {
        // A placeholder stops the line; the next call goes on from the blank after it.
        {"Betrag $SUMBTG fällig", {{1, 2, 15, "$SUMBTG", "$NORM>Betrag "}, {15, 1, 1, "", " fällig" + CRLF}}},
        // An attribute code: its blank goes with it.
        {"$FON x", {{0, 1, 1, "$FON", "$NORM>$FON>x" + CRLF}}},
        // A rule code with three marks: five dashes, then the rest of the line.
        {"$-### Ende", {{1, 1, 1, "$-", "$NORM>-----" + CRLF + " Ende" + CRLF}}},
        {"$=", {{1, 1, 1, "$=", ""}}},   // full width, checked below
        // A size code stays in force as the current code.
        {"$breit Titel", {{1, 1, 1, "$breit", "$NORM>$BREIT>Titel" + CRLF}}},
        // A line without codes prints whole in the current code.
        {"schlicht", {{1, 1, 1, "", "$NORM>schlicht" + CRLF}}},
        {"", {{1, 1, 1, "", "$NORM>" + CRLF}}},
    };
    for (const Case& c : cases) {
        PrnBegin(0, QString(), false, false);
        int code = 1;
        for (const Step& s : c.steps) {
            DocuBuf.clear();
            int start = s.startIn;
            QString codeText;
            const int r = CtrlParse(code, QString::fromUtf8(c.line), start, codeText);
            EXPECT_EQ(r, s.result) << c.line;
            EXPECT_EQ(start, s.startOut) << c.line;
            if (*s.codeText) {
                EXPECT_EQ(codeText, QString::fromUtf8(s.codeText)) << c.line;
            }
            if (!s.appended.isEmpty()) {
                EXPECT_EQ(DocuBuf, s.appended) << c.line;
            }
        }
        if (QString::fromUtf8(c.line).startsWith("$breit")) {
            EXPECT_EQ(code, 2);
        }
        if (QString::fromUtf8(c.line) == "$=") {
            EXPECT_TRUE(DocuBuf.startsWith("$NORM>=====")) << DocuBuf.toStdString();
            EXPECT_TRUE(DocuBuf.endsWith("=" + CRLF + CRLF));
        }
    }
}

TEST_F(PrnTest, FormTextPageBreakCode)
{
    PrnText(0, "Seite eins", 1);
    int code = 1, start = 1;
    QString codeText;
    EXPECT_EQ(CtrlParse(code, "vorher $SV nachher", start, codeText), 1);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(DocuBuf, QString());
    EXPECT_EQ(docu.PageParts().size(), 2u);
    EXPECT_FALSE(bodyText().contains("nachher"));
    EXPECT_TRUE(bodyText().contains("vorher "));
}

TEST_F(PrnTest, AbortQuestion)
{
    // Without a request nothing is asked.
    EXPECT_EQ(PrnAbortAsk(), 0);
    struct Case { rt::Answer answer; int result; } cases[] = {{rt::Answer::Ok, 0}, {rt::Answer::Cancel, 1}};
    for (const Case& c : cases) {
        PrnAbortReq = -1;
        rt::test::MsgScript boxes{{"UNTERBRECHUNG AUSDRUCK\r\nSoll der Ausdruck fortgesetzt werden?", c.answer}};
        EXPECT_EQ(PrnAbortAsk(), c.result);
        EXPECT_EQ(PrnAbortReq, 0);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.seen().at(0).title, QStringLiteral("Ausdruck"));
    }
    // A form line stopped by the user reports 0.
    PrnAbortReq = -1;
    rt::test::MsgScript boxes{{"UNTERBRECHUNG AUSDRUCK\r\nSoll der Ausdruck fortgesetzt werden?", rt::Answer::Cancel}};
    int code = 1, start = 1;
    QString codeText;
    EXPECT_EQ(CtrlParse(code, "Zeile", start, codeText), 0);
}

// Keys typed while a print runs wait in the queue until the next stop check: Esc there
// asks the question, any other key or click is dropped and reaches no window.
TEST_F(PrnTest, EscTypedDuringThePrintAsksAtTheNextCheck)
{
    QLineEdit field;
    field.show();
    field.setFocus();
    const QString question = "UNTERBRECHUNG AUSDRUCK\r\nSoll der Ausdruck fortgesetzt werden?";
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int result;   // of the check: 1 stop, 0 go on
        const char* what;
    } const cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, 1, "Esc, the question answered Cancel"},
        {Qt::Key_A, Qt::NoModifier, 0, "a letter"},
        {Qt::Key_Return, Qt::NoModifier, 0, "Enter"},
        {Qt::Key_Escape, Qt::ShiftModifier, 1, "Shift+Esc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        field.clear();
        PrnAbortReq = 0;
        QCoreApplication::postEvent(&field, new QKeyEvent(QEvent::KeyPress, c.key, c.mods, c.key == Qt::Key_A ? "a" : ""));
        QCoreApplication::postEvent(&field, new QKeyEvent(QEvent::KeyRelease, c.key, c.mods, c.key == Qt::Key_A ? "a" : ""));
        rt::test::MsgScript boxes;
        if (c.result == 1) boxes.add({question, rt::Answer::Cancel});
        EXPECT_EQ(PrnAbortAsk(), c.result);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(PrnAbortReq, 0);
        EXPECT_TRUE(field.text().isEmpty()) << field.text().toStdString();
    }
    // A click on a button behind the print does not press it.
    QPushButton button("Los");
    button.show();
    int clicked = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicked; });
    const QPoint at = button.rect().center();
    QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, at, button.mapToGlobal(at),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, at, button.mapToGlobal(at),
                                                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_EQ(PrnAbortAsk(), 0);
    EXPECT_EQ(clicked, 0);
    // Nor does a request to close it close it.
    ASSERT_NE(button.windowHandle(), nullptr);
    QCoreApplication::postEvent(button.windowHandle(), new QCloseEvent);   // as the window manager asks
    EXPECT_EQ(PrnAbortAsk(), 0);
    EXPECT_TRUE(button.isVisible());
    // Esc answered OK: the print goes on, and the next check asks nothing.
    QCoreApplication::postEvent(&field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    {
        rt::test::MsgScript boxes{{question, rt::Answer::Ok}};
        EXPECT_EQ(PrnAbortAsk(), 0);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(PrnAbortAsk(), 0);
}

TEST_F(PrnTest, UserDataStaysLiteral)
{
    // An address typed with "$" codes and a break marker next to the program's own markup.
    PrnText(0, "$FON>Kunde:$FOFF> ", 0);
    PrnText(0, "Meier $FON>$NEWPAGE $XXLN> AG", 1, Text::Literal);
    PrnText(0, "$ION>Ende", 1);
    BufToDocu();
    docu.DocuCVQV(false);
    const QString body = docu.rtfDocuSpace.text();
    EXPECT_TRUE(body.contains("Kunde: Meier $FON>$NEWPAGE $XXLN> AG\nEnde")) << body.toStdString();
    EXPECT_EQ(docu.PageParts().size(), 1u);
    expectRun(docu.rtfDocuSpace, {"Kunde:", true}, "program markup");
    expectRun(docu.rtfDocuSpace, {"Meier $FON>", false}, "user data");
}

TEST_F(PrnTest, LiteralEndDoesNotSwallowLaterMarkup)
{
    // A buffer that ends inside user data, handed over, then more markup.
    PrnText(0, "Name: ", 0);
    PrnText(0, "Schulz $", 0, Text::Literal);
    BufToDocu();
    PrnText(0, "$FON>fett$FOFF> normal", 1);
    BufToDocu();
    docu.DocuCVQV(false);
    EXPECT_EQ(docu.rtfDocuSpace.text(), QStringLiteral("Name: Schulz $fett normal\n"));
    expectRun(docu.rtfDocuSpace, {"fett", true}, "after literal");
}

TEST_F(PrnTest, BufferReplacedBehindTheLayer)
{
    // A caller that empties and refills the buffer itself: the old literal span is gone.
    PrnText(0, "Wert $FON>", 0, Text::Literal);
    DocuBuf = "$FON>Wert $FON>x";
    BufToDocu();
    docu.DocuCVQV(false);
    EXPECT_EQ(docu.rtfDocuSpace.text(), QStringLiteral("Wert x"));
}

TEST_F(PrnTest, FontOfAControl)
{
    QLineEdit box;
    FontSet(&box);
    EXPECT_EQ(box.font().family(), QStringLiteral("DejaVu Sans Mono"));
    QV_Sys::PrnFontName = QStringLiteral("Keine Solche Schrift");
    FontSet(&box);
    EXPECT_EQ(box.font().family(), QStringLiteral("Courier New"));
}
