// The line-print layer: jobs, text, codes, rules, the page model and unit conversions.
#include "QV_PRN.h"
#include "QV_PRN_detail.h"

#include "Dialogs.h"
#include "LiteralText.h"
#include "DocuSheets.h"
#include "PrintDevice.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "TextPad.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QApplication>
#include <QFontInfo>
#include <QHash>
#include <QKeyEvent>
#include <QTextLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <array>
#include <cmath>

namespace QV_PRN {
namespace {

// Turns print calls into marked-up text in DocuBuf and keeps the page model in step with it.
// PrnText switches the type through PrnCtrl or moves through PrnTab, appends the text and adds its
// height to PrnYPos; BufToDocu passes the buffer with its literal spans to the engine, and PrnEnd
// has it converted and shown or printed. The measuring font of Printer(), DocuBuf, litSpans and
// PrnYPos are shared by nearly all of this, so a type has to be set before text is measured.
// PrnBegin comes first in a job; tab changes and page breaks hand the buffer over in between.
const QString kCrLf = QStringLiteral("\r\n");

QVPRNDOCU& docu()
{
    return QVPRNDOCU::instance();
}

// While a print runs the program reads no keys: what the user typed waits in the window
// system's queue. Each stop check lets that queue in through this filter. Esc raises the
// stop request; every other key and click, and a request to close a window, is dropped,
// so that no window behind the print starts an action of its own or goes away in the
// middle of it. Timers wait for the print's end.
class EscWatch final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) PrnAbortReq = -1;
            return true;
        case QEvent::ShortcutOverride:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Close:
            return true;
        default:
            // Everything else, such as painting, passes through, so windows can still redraw
            // during a print.
            return false;
        }
    }
};

void takeEsc()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    // The filter is in place for this one pass through the queue only; keys typed outside a stop
    // check are handled by the program as usual.
    EscWatch watch;
    app->installEventFilter(&watch);
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    app->removeEventFilter(&watch);
}

// The whole part towards minus infinity (a cast would cut towards zero).
int intPart(double v)
{
    return int(std::floor(v));
}

// ---- Literal spans of DocuBuf --------------------------------------------------------

// A span of DocuBuf that came in as literal text. The text is kept to see whether a caller
// has since replaced the buffer behind the layer's back; such a span is dropped.
struct LitSpan {
    qsizetype start;
    QString text;
};
// Starts are positions in the current DocuBuf, in rising order because append only adds at the
// end; markSpans relies on that order. The list has to be emptied together with the buffer.
std::vector<LitSpan> litSpans;

bool spanValid(const LitSpan& s)
{
    return s.start + s.text.size() <= DocuBuf.size() && QStringView(DocuBuf).mid(s.start, s.text.size()) == s.text;
}

bool inLiteral(qsizetype pos)
{
    // A span covers its start but not the position after its last character: start 5 with 3
    // characters covers 5, 6 and 7. A span that no longer matches the buffer protects nothing.
    for (const LitSpan& s : litSpans)
        if (pos >= s.start && pos < s.start + s.text.size() && spanValid(s)) return true;
    return false;
}

// The code texts of the table, as CtrlStrip removes them.
const std::array<const char*, 19> kStripCodes{{"$NORM>", "$BREIT>", "$ENG>", "$ELITE>", "$XENG>", "$XNRM>",
                                               "$PICA>", "$FON>", "$FOFF>", "$UON>", "$UOFF>", "$ION>", "$IOFF>",
                                               "$LON>", "$LOFF>", "$HON>", "$HOFF>", "$XXLN>", "$BILD>"}};

// DocuBuf from `from` on as it prints: code texts removed except inside literal spans.
QString visibleFrom(qsizetype from)
{
    QString out;
    qsizetype i = from;
    while (i < DocuBuf.size()) {
        if (DocuBuf[i] == QChar('$') && !inLiteral(i)) {
            bool code = false;
            for (const char* c : kStripCodes) {
                const QLatin1String name(c);
                // Each name in the table ends in ">", so none is the beginning of another and the
                // first match is the right one. A "$" that starts no known name is copied like any
                // other character.
                if (QStringView(DocuBuf).mid(i).startsWith(name)) {
                    i += name.size();
                    code = true;
                    break;
                }
            }
            // Back to the loop's test, since another code may follow directly: "$NORM>$BREIT>Text"
            // comes out as "Text".
            if (code) continue;
        }
        out += DocuBuf[i++];
    }
    return out;
}

// ---- The control-code table ------------------------------------------------------------

struct Ctrl {
    int code;
    const char* text;
    int size;   // measuring size in points for a size code; 0 for the standard size, -1 none
};

// Numbers callers use, with their code texts. "$BILD>" appears only in kStripCodes: it is stripped
// from text, but no number produces it. A new code needs an entry in both tables, or PrnTab would
// measure its text as printed characters.
constexpr std::array<Ctrl, 18> kCtrl{{
    {1, "$NORM>", 0},   {2, "$BREIT>", 14}, {3, "$ENG>", 8},    {4, "$ELITE>", 10}, {5, "$XENG>", 7},
    {6, "$PICA>", 12},  {9, "$XNRM>", 9},   {99, "$XXLN>", 4},  {10, "$FOFF>", -1}, {11, "$FON>", -1},
    {20, "$UOFF>", -1}, {21, "$UON>", -1},  {30, "$IOFF>", -1}, {31, "$ION>", -1},  {40, "$LOFF>", -1},
    {41, "$LON>", -1},  {50, "$HOFF>", -1}, {51, "$HON>", -1},
}};

const Ctrl* ctrlOf(int code)
{
    for (const Ctrl& c : kCtrl)
        if (c.code == code) return &c;
    return nullptr;
}

} // namespace

// ---- Shared inside the layer ----------------------------------------------------------

namespace detail {

void append(const QString& text, Text kind)
{
    // Other code can empty DocuBuf directly. Spans left from the old text could then match new
    // text at the same place by chance and mark it literal.
    if (DocuBuf.isEmpty()) litSpans.clear();   // the buffer was handed over or emptied
    // The span's start is the buffer's length before the text is added, so this has to come before
    // the append.
    if (kind == Text::Literal && !text.isEmpty()) litSpans.push_back({DocuBuf.size(), text});
    DocuBuf += text;
}

void Marked::add(const QString& s, Text kind)
{
    if (kind == Text::Literal && !s.isEmpty()) literal.emplace_back(text.size(), s.size());
    text += s;
}

void markSpans(rt::RichText& box, int base, const Marked& m)
{
    // Positions in the box: CR LF, CR and LF each become one break.
    int pos = 0;
    qsizetype i = 0;
    // Moves through the text up to a position and counts breaks as the box does. In "ab", CR LF,
    // "cd" the span at 4 with length 2 becomes box position 3, length 2. It only moves forward, so
    // spans must be in rising order and must not overlap.
    auto advance = [&](qsizetype to) {
        for (; i < to; ++i)
            if (!(m.text[i] == QChar('\r') && i + 1 < m.text.size() && m.text[i + 1] == QChar('\n'))) ++pos;
    };
    for (const auto& [start, length] : m.literal) {
        advance(start);
        const int a = pos;
        advance(start + length);
        docu::markLiteral(box, base + a, pos - a);
    }
}

void appendMarked(rt::RichText& box, const Marked& m)
{
    const int base = box.length();
    box.appendText(m.text);
    // New text can take over the literal mark of the text before it. The mark is removed from base
    // on before markSpans sets the real ones; the other way round the new marks would be lost.
    docu::unmarkLiteral(box, base);
    markSpans(box, base, m);
}

void headerAdd(const Marked& m, bool oldCut)
{
    // The engine's own call empties the header when asked, then gives the new text the
    // header's indents and font and converts its markup; literal spans are read by none.
    docu().DocuAddHeader(QString(), oldCut);
    appendMarked(docu().rtfHeader, m);
    // Called with empty text to format and convert what was just added. The second argument has to
    // be false here, since true would empty the header again.
    docu().DocuAddHeader(QString(), false);
}

void footerSet(const Marked& m)
{
    QVPRNDOCU& d = docu();
    d.DocuAddFooter(QString());
    appendMarked(d.rtfFooter, m);
    rt::ParaFormat p;
    p.leftIndent = int(d.MarginLeft);
    p.rightIndent = int(d.MarginRight);
    d.rtfFooter.setParaFormat(0, -1, p);
    rt::CharFormat f;
    f.font = QV_Sys::PrnFontName;
    f.size = QV_Sys::PrnFontSize;
    d.rtfFooter.setCharFormat(0, -1, f);
    // The conversion runs after the base font has been laid over the whole footer, so the sizes
    // its codes ask for are applied on top of that font.
    QVPRNDOCU::DocuCVQVRTF(d.rtfFooter, true);
}

long heightMM(const QString& text)
{
    return ToMM(docu().PrntTxtHeightInch(text), QStringLiteral("inch"));
}

namespace {

double lineLaidMM(const QFont& font)
{
    // Laying out a line for each printed text would be slow, so each font is measured once and
    // kept. The key holds the font alone, which takes the layout device as the same throughout the
    // run.
    static QHash<QString, double> cache;
    const QString key = font.key();
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        QTextLayout lay(QStringLiteral(" "), font, DocuSheets::layoutDevice());
        QTextOption o;
        o.setUseDesignMetrics(true);
        lay.setTextOption(o);
        lay.beginLayout();
        QTextLine line = lay.createLine();
        // Wide enough that the sample cannot wrap; only the line's height is used.
        line.setLineWidth(1e6);
        lay.endLayout();
        // Layout units of 1/kDpi inch in the engine's millimetres of 56.7 twips.
        it = cache.insert(key, line.height() * 1440.0 / DocuSheets::kDpi / 56.7);
    }
    return *it;
}

qsizetype lineCount(const QString& text)
{
    // Counts lines, not line ends: "a", CR LF, "b", CR LF gives 2. Empty text gives 1, because an
    // empty line still takes a line's height.
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (t.endsWith(QChar('\n'))) t.chop(1);
    return t.count(QChar('\n')) + 1;
}

} // namespace

double linesMM(const QString& text)
{
    return double(lineCount(text)) * lineLaidMM(Printer().Font);
}

double linesMM(const QString& text, int points)
{
    // Works on a copy, so the measuring font stays as the last code left it.
    QFont f = Printer().Font;
    f.setPointSize(points);
    return double(lineCount(text)) * lineLaidMM(f);
}

double widthInch(const QString& text)
{
    return docu().PrntTxtWidthInch(text);
}

} // namespace detail

using detail::append;
using detail::linesMM;
using detail::widthInch;

void BufToDocu()
{
    QVPRNDOCU& d = docu();
    // The length before the new text is added is where its spans begin in the document; an engine
    // without a loaded document starts at 0.
    const int base = d.Loaded() ? d.rtfDocuSpace.length() : 0;
    detail::Marked m;
    m.text = DocuBuf;
    for (const LitSpan& s : litSpans)
        if (spanValid(s)) m.literal.emplace_back(s.start, s.text.size());
    // Plain text always: a buffer is never read as RTF, whatever its first characters.
    d.DocuAddTxt(m.text);
    detail::markSpans(d.rtfDocuSpace, base, m);
    // Buffer and spans go together. An empty buffer also restarts the count of PrnLineNo, while
    // PrnYPos keeps its value for the rest of the page.
    DocuBuf.clear();
    litSpans.clear();
}

// ---- Jobs ------------------------------------------------------------------------------

void EngineInit()
{
    docu().PrntInit(PrintDevice::Inches);
}

int PrnBegin(int optBits, const QString& orientation, bool header, bool footer, int /*unused*/)
{
    EngineInit();
    docu().DocuClear();
    // Text still waiting from an earlier job is discarded here, not handed over.
    DocuBuf.clear();
    litSpans.clear();

    docu().PrntParmsSet(orientation == QLatin1String("quer") ? 2 : 1, 0);

    const qint16 bits = qint16(optBits);
    PrnBoldOn = QV_STD::BitTest(bits, 14);
    PrnItalicOn = QV_STD::BitTest(bits, 13);
    PrnDataPaper = QV_STD::BitTest(bits, 6) != 0;
    PrnLetterPaper = QV_STD::BitTest(bits, 7) != 0;

    PrnPageNo = 0;
    PrnYPos = 0;
    PrnMarginLeft = QV_Sys::PrnPage[1];
    PrnMarginTop = QV_Sys::PrnPage[2];
    // The margin text has the top margin first, then the left one.
    docu().DocuParmsSet(QStringLiteral("%1;%2").arg(PrnMarginTop).arg(PrnMarginLeft), header, footer, 15, 12);

    // Asked only after orientation and margins are set, because the printable height depends on
    // them. 10.2 inches are 61.2 lines, less 0.5 and cut to 60.
    PrnPageLines = intPart(docu().DocuParmHeight() / (1.0 / 6.0) - 0.5);
    docu().DocuDefTabs(QString());
    PrnTabsOn = false;
    return 1;
}

void PrnParmsSet(int lines, int marginLeft, int marginTop, bool header, bool footer)
{
    if (lines < 0) {
        PrnPageLines = PrnPageLinesSaved;
    } else {
        // Only one earlier length is kept: after 60, a call with 40 saves 60 and a negative value
        // brings it back, but two settings in a row lose the first. A length of 0 turns off the
        // break in PrnPageFull.
        PrnPageLinesSaved = PrnPageLines;
        PrnPageLines = lines;
    }
    // Only a negative value means the page set-up; 0 is a real margin.
    PrnMarginLeft = marginLeft < 0 ? QV_Sys::PrnPage[1] : marginLeft;
    PrnMarginTop = marginTop < 0 ? QV_Sys::PrnPage[2] : marginTop;
    docu().DocuParmsSet(QStringLiteral("%1;%2").arg(PrnMarginTop).arg(PrnMarginLeft), header, footer, 15, 12);
}

bool PrnEnd(int preview)
{
    BufToDocu();
    docu().DocuCVQV(false);
    PrnYPos = 0;
    // The engine's print counter is the only sign of whether anything was printed, so it has to be
    // read before the preview or the print starts.
    const long before = docu().PrintCount;
    if (preview == -1 || QV_Sys::PrnStdFlag) docu().Show();
    else docu().DocuPrintX(0);
    return docu().PrintCount != before;
}

int PrnAbortAsk()
{
    // Runs before the test, so an Esc typed since the last record is answered in this same call.
    takeEsc();
    if (PrnAbortReq != -1) return 0;
    const rt::Answer a = rt::MsgBox(QStringLiteral("UNTERBRECHUNG AUSDRUCK\r\nSoll der Ausdruck fortgesetzt werden?"),
                                    rt::OkCancel | rt::Question, QStringLiteral("Ausdruck"));
    // Cleared whatever the answer is, so the question does not come back at the next record unless
    // Esc is pressed again.
    PrnAbortReq = 0;
    return a == rt::Answer::Ok ? 0 : 1;
}

// ---- Text ------------------------------------------------------------------------------

void PrnText(int code, const QString& text, int mode, Text kind)
{
    // The type is switched before the text is appended and measured, so linesMM below works with
    // the new font. Code 0 leaves type and column alone.
    if (code > 0) PrnCtrl(code);
    else if (code < 0) PrnTab(-code);

    switch (mode) {
    case 0:
        // PrnYPos stays as it is, even when the text holds line ends; a caller that passes those
        // has to count them itself, as RuleText does.
        append(text, kind);
        break;
    case 2:
        append(text, kind);
        append(kCrLf + QStringLiteral("$XXLN> ") + kCrLf, Text::Markup);
        PrnYPos += linesMM(text);
        // The measuring font is still that of the text, since "$XXLN>" was appended without
        // PrnCtrl; the 4 points are therefore given here.
        PrnYPos += linesMM(QStringLiteral(" "), 4);   // the spacing line is in 4-point type
        break;
    case 3:
        append(text, kind);
        append(kCrLf + QStringLiteral(" ") + kCrLf, Text::Markup);
        PrnYPos += 2 * linesMM(text);
        break;
    default:
        append(text, kind);
        append(kCrLf, Text::Markup);
        PrnYPos += linesMM(text);
        break;
    }
}

void PrnLn(int code, const QString& text, Text kind)
{
    PrnText(code, text, 1, kind);
}

void PrnField(int width, const QString& text, Text kind)
{
    PrnText(0, Pad(width, text), 0, kind);
}

QString Pad(int width, const QString& text) { return TextPad(width, text); }

void PrnTab(int column)
{
    if (PrnTabsOn) {
        append(QStringLiteral("\t"), Text::Markup);
        return;
    }
    // The current line starts after the last line end in DocuBuf. Text of the line that was
    // already handed to the engine is not seen.
    const qsizetype crlf = DocuBuf.lastIndexOf(kCrLf);
    const QString line = visibleFrom(crlf < 0 ? 0 : crlf + 2);
    const double gap = column / 10.0 - widthInch(line);
    const double blank = widthInch(QStringLiteral(" "));
    if (gap <= 0 || blank <= 0) return;
    const int n = int(std::nearbyint(gap / blank));
    if (n > 0) append(QString(n, QChar(' ')), Text::Markup);
}

void PrnTabsSet(const QString& tabs)
{
    // The text so far goes to the engine first, so that it is added before the new stops are set.
    BufToDocu();
    PrnTabsOn = !tabs.isEmpty();
    docu().DocuDefTabsPreMM(tabs);
}

// ---- Codes -----------------------------------------------------------------------------

void PrnCtrl(int code)
{
    // Resets the measuring font only; with no code text in the buffer the type of the printed text
    // does not change.
    if (code == 0) {
        docu().PrntInit(PrintDevice::Inches);
        return;
    }
    const Ctrl* c = ctrlOf(code);
    if (!c) return;
    QFont& f = Printer().Font;
    if (c->size >= 0) {
        // A size code sets bold and italic from the remembered switches, so "$FON>" outlasts a
        // change of size. Underline and strike-out are not touched and simply stay on the font.
        f.setBold(PrnBoldOn != 0);
        f.setItalic(PrnItalicOn != 0);
        f.setFamily(QV_Sys::PrnFontName);
        f.setPointSize(c->size == 0 ? QV_Sys::PrnFontSize : c->size);
    } else {
        switch (code) {
        case 10: f.setBold(false); PrnBoldOn = 0; break;
        case 11: f.setBold(true); PrnBoldOn = 1; break;
        case 20: f.setUnderline(false); break;
        case 21: f.setUnderline(true); break;
        case 30: f.setItalic(false); PrnItalicOn = 0; break;
        case 31: f.setItalic(true); PrnItalicOn = 1; break;
        case 40: f.setStrikeOut(false); break;
        case 41: f.setStrikeOut(true); break;
        default: break;   // raised text does not change the measuring font
        }
    }
    append(QLatin1String(c->text), Text::Markup);
}

QString CtrlCode(int code)
{
    if (code == 0) return QString();
    const Ctrl* c = ctrlOf(code);
    return QLatin1String(c ? c->text : "$NORM>");
}

QString CtrlStrip(const QString& text)
{
    QString t = text;
    // Works on a bare string and knows no literal spans, so code texts inside user data are
    // removed too; visibleFrom is the variant that keeps them.
    for (const char* c : kStripCodes) t.remove(QLatin1String(c));
    return t;
}

int CtrlParse(int& code, const QString& text, int& start, QString& codeText)
{
    int result = 1;
    if (start == 0) start = 1;
    for (;;) {
        // start is 1-based and the QString index 0-based. The test for the end lets a call resume
        // after a placeholder that closed the line; it then prints just the line end.
        const qsizetype dollar = start - 1 < text.size() ? text.indexOf(QChar('$'), start - 1) : -1;
        if (dollar < 0) {
            if (start < 2) PrnText(code, text, 1);
            else PrnText(0, text.mid(start - 1), 1);
            start = 1;
            result = 1;
            break;
        }
        const int p = int(dollar) + 1;   // 1-based position of the "$"
        // The current size is set once, before the first piece of the line; later pieces use code
        // 0 and keep whatever the codes in the text have set.
        if (start == 1) PrnText(code, QString(), 0);
        // A code in form text ends at the next blank or at the end of the text, not at ">". In
        // "Summe $FON 100" the "$" is at 7 and the blank at 11, so codeText is "$FON" and start
        // becomes 11.
        const qsizetype blank = text.indexOf(QChar(' '), p);   // after the "$"
        const int e = blank < 0 ? int(text.size()) + 1 : int(blank) + 1;
        PrnText(0, text.mid(start - 1, p - start), 0);
        codeText = text.mid(p - 1, e - p);
        start = e;

        int ruleLen = 0;
        const bool rule = codeText.startsWith(QLatin1String("$-")) || codeText.startsWith(QLatin1String("$="))
                          || codeText.startsWith(QLatin1String("$*"));
        if (rule && codeText.contains(QChar('#'))) {
            // The length is taken before the "#" signs are cut off and includes the "$" and the
            // rule character: "$-####" makes a rule of 6. Without "#" it stays 0, the full width.
            ruleLen = int(codeText.size());
            codeText.truncate(codeText.indexOf(QChar('#')));
        }

        static const std::array<std::pair<const char*, int>, 6> sizes{
            {{"$NORM", 1}, {"$BREIT", 2}, {"$ENG", 3}, {"$ELITE", 4}, {"$XENG", 5}, {"$PICA", 6}}};
        static const std::array<std::pair<const char*, int>, 6> attrs{
            {{"$FON", 11}, {"$FOFF", 10}, {"$UON", 21}, {"$UOFF", 20}, {"$ION", 31}, {"$IOFF", 30}}};
        const QString upper = codeText.toUpper();
        bool handled = false;
        for (const auto& [name, n] : sizes)
            if (upper == QLatin1String(name)) {
                PrnCtrl(n);
                // Handed back to the caller, because the next line sets its type from it again.
                // Attributes need no such step: their state stays in the measuring font and its
                // switches.
                code = n;
                // Skips the blank that ended the code, so it is not printed. After a placeholder
                // start stays on that blank.
                start += 1;
                handled = true;
            }
        for (const auto& [name, n] : attrs)
            if (upper == QLatin1String(name)) {
                PrnCtrl(n);
                start += 1;
                handled = true;
            }
        if (handled) continue;
        if (upper == QLatin1String("$SV")) {
            PrnNewPage();
            // The next call reads 0 as 1 and begins a line afresh; text behind the code is not
            // printed by this call.
            start = 0;
            result = 1;
            break;
        }
        if (rule && (upper == QLatin1String("$-") || upper == QLatin1String("$=") || upper == QLatin1String("$*"))) {
            PrnRule(0, ruleLen, upper.mid(1, 1));
            continue;
        }
        result = 2;   // a placeholder for the caller
        break;
    }
    // Asked after each finished line and each placeholder; a stop by the user replaces either
    // result.
    if (PrnAbortAsk() != 0) result = 0;
    return result;
}

// ---- Rules -----------------------------------------------------------------------------

QString RuleText(int code, int length, const QString& ch)
{
    // Has to come before the width is measured, or a full-width rule would be counted in the old
    // type.
    if (code > 0) PrnCtrl(code);
    QString c = ch.left(1);
    if (QV_Sys::PrnFrame)
        c = (c == QLatin1String("-") || c == QLatin1String("=") || c == QLatin1String("*")) ? QStringLiteral("_")
                                                                                              : QStringLiteral(" ");
    int count = 0;
    bool lineEnd = true;
    if (length == 0) {
        const double w = widthInch(c);
        // 7.0 inches of width and 0.1 per character give 70 - 0.5, cut to 69, so the rule stays
        // just short of the right edge and does not wrap.
        count = w > 0 ? intPart(docu().DocuParmWidth() / w - 0.5) : 0;
    } else if (length > 0) {
        count = length;
    } else {
        count = -length - 1;
        lineEnd = false;
    }
    QString rule = c.isEmpty() ? QString() : c.repeated(std::max(0, count));
    if (lineEnd) {
        rule += kCrLf;
        // The line end is counted although the text is only returned. The caller must append it
        // without counting again.
        PrnYPos += linesMM(rule);
    }
    return rule;
}

void PrnRule(int code, int length, const QString& ch)
{
    const QString rule = RuleText(0, length, ch);   // measured in the font before the code
    // Mode 0, because RuleText has already counted the line end in PrnYPos.
    PrnText(code, rule, 0);
}

// ---- Page model ------------------------------------------------------------------------

int PrnLineNo()
{
    // Lines after the last page-break line; a marker inside literal text is no break.
    qsizetype from = 0;
    const QLatin1String marker("$NEWPAGE ");
    // Searches backwards and passes over markers in literal text. At position 0 the search has to
    // stop: lastIndexOf reads a start of -1 as the end of the string and would begin again.
    for (qsizetype i = DocuBuf.lastIndexOf(marker); i >= 0; i = i > 0 ? DocuBuf.lastIndexOf(marker, i - 1) : -1) {
        if (inLiteral(i)) continue;
        const qsizetype crlf = DocuBuf.indexOf(kCrLf, i);
        from = crlf < 0 ? DocuBuf.size() : crlf + 2;
        break;
    }
    return int(QStringView(DocuBuf).mid(from).count(kCrLf));
}

int PrnPageLen()
{
    return PrnPageLines;
}

int CharsPerLine(double printWidth, double sampleWidth)
{
    if (sampleWidth <= 0) return 0;
    // The half taken off keeps the count below the edge: 7.0 inches with a sample of 3.7 is 0.1
    // per character, 70 - 0.5, cut to 69.
    return intPart(printWidth / (sampleWidth / 37.0) - 0.5);
}

int PrnCharsPerLine()
{
    return CharsPerLine(docu().DocuParmWidth(), widthInch(QStringLiteral(" ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")));
}

int PrnPageFull(int ruleSwitch)
{
    // A page counts as full only past its length: with 60 lines the break comes at the 61st line
    // end. Length 0 means no breaks.
    if (PrnLineNo() > PrnPageLines && PrnPageLines > 0) {
        if (ruleSwitch != 0) PrnRule(0, 0, QStringLiteral("-"));
        PrnNewPage();
        return -1;
    }
    return 0;
}

void PrnNewPage()
{
    PrnCtrl(1);
    // The break line is set in the small type and closes with "$NORM>", so the next page starts in
    // standard type, matching the measuring font that PrnCtrl has just set.
    append(QStringLiteral("$XENG>$NEWPAGE ") + QString(40, QChar('.')) + QStringLiteral("$NORM>") + kCrLf,
           Text::Markup);
    // The ended page goes to the engine with its break before its header is kept. PrnPageNo does
    // not change here; PrnPageStart counts the new page.
    BufToDocu();
    // The page just ended keeps the header it was written under (its page number).
    docu().PartHeaderKeep();
    PrnYPos = 0;
}

void PrnPageStart(int& lines, bool& dataPaper, bool& letterPaper, int& marginLeft, int& marginTop)
{
    PrnPageNo += 1;
    PrnYPos = 0;
    PrnCtrl(0);
    dataPaper = PrnDataPaper;
    letterPaper = PrnLetterPaper;
    marginLeft = PrnMarginLeft;
    marginTop = PrnMarginTop;
    // Only list stationery takes its free lines from the page set-up: 45 mm are 10 lines. Letter
    // paper does not change the 5.
    lines = PrnDataPaper ? MmToRows(QV_Sys::PrnPage[0]) : 5;
}

void PrnFillLines(int line)
{
    const int count = line - (PrnLineNo() + 1);
    if (count <= 0) return;
    QString ends;
    for (int i = 0; i < count; ++i) ends += kCrLf;
    append(ends, Text::Markup);
    PrnYPos += count * linesMM(QStringLiteral(" "));
}

int PrnNeedSpace(double position)
{
    const double diff = position - PrnYPos;
    if (diff < 0) return 0;
    // The 4-point type stays in force afterwards, in the buffer and in the measuring font, even
    // when no line fits; the caller sets its own type next.
    PrnCtrl(99);
    const double h = linesMM(QStringLiteral(" "));
    // Cut, not rounded, so the fill does not pass the position: 9.5 mm at 1.7 mm a line gives 5
    // lines, 8.5 mm.
    const int n = h > 0 ? int(diff / h) : 0;
    // The line that holds the code gets a 4-point blank: an empty line would be as tall as
    // the type before it.
    QString ends = n > 0 ? QStringLiteral(" ") : QString();
    for (int i = 0; i < n; ++i) ends += kCrLf;
    append(ends, Text::Markup);
    PrnYPos += n * h;
    return -1;
}

// ---- Fonts and units -------------------------------------------------------------------

void FontSet(QWidget* control)
{
    if (!control) return;
    QFont f = control->font();
    f.setFamily(QV_Sys::PrnFontName);
    control->setFont(f);
    // A name the system does not know falls back silently; say so with Courier New.
    if (QFontInfo(control->font()).family().compare(QV_Sys::PrnFontName, Qt::CaseInsensitive) != 0) {
        f.setFamily(QStringLiteral("Courier New"));
        control->setFont(f);
    }
}

int MmToCols(double mm)
{
    return intPart(ToInch(mm, QStringLiteral("mm")) * 10);
}

int MmToRows(double mm)
{
    return intPart(ToInch(mm, QStringLiteral("mm")) * 6);
}

double ToInch(double v, const QString& unit)
{
    if (unit == QLatin1String("twips")) return v / 1440;
    if (unit == QLatin1String("cm")) return v / 1440 * 567;
    // All conversions count 567 twips to the centimetre, so 25 mm are 0.984 inch, which MmToCols
    // cuts to 9 columns and MmToRows to 5 lines.
    if (unit == QLatin1String("mm")) return v / 1440 * 567 / 10;
    if (unit == QLatin1String("inch")) return v;
    return 0;
}

long ToMM(double v, const QString& unit)
{
    double mm = 0;
    if (unit == QLatin1String("twips")) mm = v / 567 * 10;
    else if (unit == QLatin1String("cm")) mm = v * 10;
    else if (unit == QLatin1String("mm")) mm = v;
    else if (unit == QLatin1String("inch")) mm = v * 1440 / 567 * 10;
    // Rounds to the nearest whole millimetre, so one inch gives 25. A unit outside the list leaves
    // 0.
    return long(std::nearbyint(mm));
}

long ToTwips(double v, const QString& unit)
{
    double tw = 0;
    if (unit == QLatin1String("twips")) tw = v;
    else if (unit == QLatin1String("cm")) tw = v * 567;
    else if (unit == QLatin1String("mm")) tw = v * 567 / 10;
    else if (unit == QLatin1String("inch")) tw = v * 1440;
    // Rounded, not cut: 1 mm is 56.7 twips and gives 57.
    return long(std::nearbyint(tw));
}

} // namespace QV_PRN
