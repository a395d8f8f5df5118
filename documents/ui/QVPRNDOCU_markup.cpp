// The "$" print markup, merge variables and the page parts of the document engine.
#include "LiteralText.h"
#include "QVPRNDOCU.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <array>
#include <optional>

namespace {

// ---- Codes -------------------------------------------------------------------------

enum class Attr { Size, BoldOn, BoldOff, ItalicOn, ItalicOff, UnderOn, UnderOff, StrikeOn, StrikeOff, RaiseOn,
                  RaiseOff };

struct Code {
    const char* name;
    Attr attr;
    int size;   // points; 0 for $NORM: the standard print size at conversion time
};

constexpr std::array<Code, 18> kCodes{{
    {"$NORM", Attr::Size, 0},        {"$BREIT", Attr::Size, 14},       {"$PICA", Attr::Size, 12},
    {"$ELITE", Attr::Size, 10},      {"$XNRM", Attr::Size, 9},         {"$ENG", Attr::Size, 8},
    {"$XENG", Attr::Size, 7},        {"$XXLN", Attr::Size, 4},         {"$FON", Attr::BoldOn, 0},
    {"$FOFF", Attr::BoldOff, 0},     {"$ION", Attr::ItalicOn, 0},      {"$IOFF", Attr::ItalicOff, 0},
    {"$UON", Attr::UnderOn, 0},      {"$UOFF", Attr::UnderOff, 0},     {"$LON", Attr::StrikeOn, 0},
    {"$LOFF", Attr::StrikeOff, 0},   {"$HON", Attr::RaiseOn, 0},       {"$HOFF", Attr::RaiseOff, 0},
}};

constexpr int kRaiseTwips = 120;   // raised text: 6 points above the base line

// The characters a code run may hold: "$", the letters of the code names, ">" and blank.
bool inCodeAlphabet(QChar c)
{
    static const QString set = QStringLiteral("$NORMBEITGLXPCAFUH> ");
    return set.contains(c);
}

struct Run {
    int length = 1;                // characters of the run after cutting (removed when a code)
    const Code* code = nullptr;    // nullptr when the run is not a code
};

// The code run at the "$" at text[p]; literal characters end it.
Run readRun(const QString& text, const std::vector<bool>& lit, int p)
{
    int e = p + 1;
    while (e < text.size() && !lit[e] && inCodeAlphabet(text[e])) ++e;
    QString run = text.mid(p, e - p);
    const qsizetype gt = run.indexOf(QChar('>'));
    if (gt >= 0) run.truncate(gt + 1);
    const qsizetype blank = run.indexOf(QChar(' '));
    if (blank >= 0) run.truncate(blank + 1);
    Run r;
    r.length = int(run.size());
    QString name = run;
    while (name.endsWith(QChar(' '))) name.chop(1);
    if (name.endsWith(QChar('>'))) name.chop(1);
    name = name.toUpper();
    for (const Code& c : kCodes)
        if (name == QLatin1String(c.name)) r.code = &c;
    return r;
}

// The next "$" at or after `from` that is not literal, or -1.
int nextDollar(const QString& text, const std::vector<bool>& lit, int from)
{
    for (int i = std::max(0, from); i < text.size(); ++i)
        if (text[i] == QChar('$') && !lit[i]) return i;
    return -1;
}

struct State {
    std::optional<double> size;
    bool bold = false, italic = false, underline = false, strike = false;
    int raise = 0;

    void apply(const Code& c)
    {
        switch (c.attr) {
        case Attr::Size: size = c.size > 0 ? c.size : QV_Sys::PrnFontSize; break;
        case Attr::BoldOn: bold = true; break;
        case Attr::BoldOff: bold = false; break;
        case Attr::ItalicOn: italic = true; break;
        case Attr::ItalicOff: italic = false; break;
        case Attr::UnderOn: underline = true; break;
        case Attr::UnderOff: underline = false; break;
        case Attr::StrikeOn: strike = true; break;
        case Attr::StrikeOff: strike = false; break;
        case Attr::RaiseOn: raise = kRaiseTwips; break;
        case Attr::RaiseOff: raise = 0; break;
        }
    }

    rt::CharFormat format() const
    {
        rt::CharFormat f;
        f.size = size;
        f.bold = bold;
        f.italic = italic;
        f.underline = underline;
        f.strike = strike;
        f.raise = raise;
        return f;
    }
};

// ---- Variables ---------------------------------------------------------------------

bool nameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QChar('_');
}

// The first occurrence of the variable at or after `from` that is a whole name and not
// merged text: $BETRAG is not the front of $BETRAGNETTO.
int findVar(const rt::RichText& box, const QString& name, int from)
{
    if (name.isEmpty()) return -1;
    for (int a = box.find(name, from); a >= 0; a = box.find(name, a + 1)) {
        const QString after = box.text(a + int(name.size()), 1);
        if (!after.isEmpty() && nameChar(after[0]) && nameChar(name.back())) continue;
        if (docu::isLiteral(box, a)) continue;
        return a;
    }
    return -1;
}

// A number as the user's figures are written (German: "1.234,56", "-12,5", "7").
bool isNumber(const QString& value)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d{1,3}(\\.\\d{3})+|\\d+)?(,\\d+)?\\s*$"));
    const QString t = value.trimmed();
    return t.contains(QRegularExpression(QStringLiteral("\\d"))) && re.match(t).hasMatch();
}

bool isDate(const QString& value)
{
    static const QRegularExpression re(QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\.(\\d{2}|\\d{4})$"));
    const QString t = value.trimmed();
    int y = 0, m = 0, d = 0;
    return re.match(t).hasMatch() && QV_STD::DateParse(t, y, m, d) == 0;
}

// The value fitted into a field of `width` characters.
QString fitField(const QString& value, int width)
{
    const bool right = isNumber(value) && !isDate(value);
    const QString padded = right ? QString(width, QChar(' ')) + value : value + QString(width, QChar(' '));
    return QV_STD::StrFormat(right ? QStringLiteral(">") : QStringLiteral("<"), width, padded);
}

} // namespace

// ---- Conversion --------------------------------------------------------------------

void QVPRNDOCU::DocuCVQV(bool TillEnd)
{
    load();
    DocuCVQVRTF(rtfDocuSpace, TillEnd);
}

void QVPRNDOCU::DocuCVQVRTF(rt::RichText& RTF, bool TillEnd)
{
    // The scan runs over the text as it was; `removed` maps its positions to the box's.
    const QString text = RTF.text();
    const std::vector<bool> lit = docu::literalMask(RTF);
    State state;
    int removed = 0;
    int scan = 0;
    for (int p = nextDollar(text, lit, scan); p >= 0; p = nextDollar(text, lit, scan)) {
        const Run run = readRun(text, lit, p);
        if (!run.code) {
            scan = p + run.length;
            continue;
        }
        RTF.remove(p - removed, run.length);
        removed += run.length;
        state.apply(*run.code);

        // The code's range: up to the next code, or to the end when asked.
        const int from = p + run.length;
        int end = -1;
        for (int q = nextDollar(text, lit, from); q >= 0;) {
            const Run next = readRun(text, lit, q);
            if (next.code) {
                end = q;
                break;
            }
            q = nextDollar(text, lit, q + next.length);
        }
        if (end < 0 && TillEnd) end = int(text.size());
        if (end > from) RTF.setCharFormat(from - removed, end - from, state.format());
        scan = from;
    }
    RTF.select(0, 0);
}

// ---- Variables ---------------------------------------------------------------------

bool QVPRNDOCU::DocuVarFind(QString& VarName)
{
    load();
    const QString text = rtfDocuSpace.text();
    const std::vector<bool> lit = docu::literalMask(rtfDocuSpace);
    const int a = nextDollar(text, lit, int(VarScanPos));
    if (a < 0) {
        VarScanPos = 0;
        VarName.clear();
        return false;
    }
    int e = a + 1;
    while (e < text.size() && !lit[e] && text[e] != QChar('#') && text[e] != QChar(' ') && text[e] != QChar('\n')) ++e;
    VarName = text.mid(a, e - a);
    VarScanPos = a + 1;
    return true;
}

bool QVPRNDOCU::DocuVarExists(QString& VarName)
{
    load();
    const int a = findVar(rtfDocuSpace, VarName, 0);
    if (a < 0) return false;
    // The word up to the nearer of the next blank and line break, or to the end.
    const QString rest = rtfDocuSpace.text(a, -1);
    qsizetype e = rest.size();
    for (const QChar stop : {QChar(' '), QChar('\n')}) {
        const qsizetype i = rest.indexOf(stop, 1);
        if (i >= 0 && i < e) e = i;
    }
    const QString word = rest.left(e);
    if (word.contains(QChar('#'))) VarName = word;
    return true;
}

void QVPRNDOCU::DocuReplaceVar(const QString& VarName, const QString& VarData, bool once, Value kind)
{
    load();
    rt::RichText& box = rtfDocuSpace;
    const int nameLen = int(VarName.size());
    for (int a = findVar(box, VarName, 0); a >= 0; a = findVar(box, VarName, a)) {
        int z = a + nameLen;
        int marks = 0;
        while (box.text(z, 1) == QLatin1String("#") && !docu::isLiteral(box, z)) {
            ++z;
            ++marks;
        }
        const QString value = marks > 0 ? fitField(VarData, nameLen + marks) : VarData;
        const int before = box.length();
        box.replace(a, z - a, value);
        const int inserted = box.length() - before + (z - a);
        if (kind == Value::Literal) docu::markLiteral(box, a, inserted);
        if (once) break;
        a += inserted;   // what was inserted is never searched again
    }
    box.select(0, 0);
}

// ---- Page parts --------------------------------------------------------------------

std::vector<QVPRNDOCU::PagePart> QVPRNDOCU::PageParts() const
{
    static const QString marker = QStringLiteral("$NEWPAGE");
    const QString text = rtfDocuSpace.text();
    const std::vector<bool> lit = docu::literalMask(rtfDocuSpace);
    std::vector<PagePart> parts;
    int s = 0;
    for (qsizetype m = text.indexOf(marker, s, Qt::CaseInsensitive); m >= 0;
         m = text.indexOf(marker, m + 1, Qt::CaseInsensitive)) {
        if (lit[m]) continue;
        const qsizetype br = text.indexOf(QChar('\n'), m);
        if (br < 0) {
            // A marker on the last line, with no line break after it: the rest of the
            // body is the last part, printed without the marker.
            parts.push_back({s, int(text.size()) - s, int(m)});
            return parts;
        }
        parts.push_back({s, int(br) + 1 - s, int(m)});
        s = int(br) + 1;
        m = br;
    }
    parts.push_back({s, int(text.size()) - s, -1});
    return parts;
}

void QVPRNDOCU::PrintBufferLoad(const PagePart& part)
{
    load();
    rtfDocuSpace.copyTo(part.start, part.length, rtfDocuPrint);
    if (part.marker < 0) return;
    const int m = part.marker - part.start;
    const QString text = rtfDocuPrint.text();
    qsizetype br = text.indexOf(QChar('\n'), m);
    if (br < 0) br = text.size();
    rtfDocuPrint.remove(m, int(br) - m);
}

void QVPRNDOCU::PartHeaderKeep()
{
    load();
    std::size_t ended = 0;
    for (const PagePart& part : PageParts())
        if (part.marker >= 0) ++ended;
    if (ended == 0) return;
    if (partHeaders_.size() < ended) partHeaders_.resize(ended);
    partHeaders_[ended - 1] = {std::shared_ptr<QTextDocument>(rtfHeader.document()->clone()), HdrBottom, MarginTop};
}

const QTextDocument* QVPRNDOCU::PartHeader(int part) const
{
    if (part < 1 || std::size_t(part) > partHeaders_.size()) return nullptr;
    return partHeaders_[std::size_t(part) - 1].doc.get();
}

bool QVPRNDOCU::PartHeaderTops(int part, long& hdrBottom, long& marginTop) const
{
    if (!PartHeader(part)) return false;
    const PartHead& h = partHeaders_[std::size_t(part) - 1];
    hdrBottom = h.hdrBottom;
    marginTop = h.marginTop;
    return true;
}
