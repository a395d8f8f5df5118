/*
 * Parses RTF in one pass over the bytes and inserts the result at a text cursor, without building
 * a tree first. insertRtf checks the beginning of the data and starts a Reader, whose run() splits
 * the input into groups, control words and plain bytes. Words change the current state, bytes
 * become characters, and characters gather in a buffer that is inserted as one run whenever the
 * format changes or a paragraph ends. Braces save and restore that state. Input without the RTF
 * mark is inserted as plain text.
 */
#include "RtfReader.h"

#include "Codec.h"
#include "RtfFormat.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <vector>

namespace rt {
namespace {

// Groups nested deeper than this are skipped with everything in them; no writer
// we know of comes near it, and it bounds the state stack.
constexpr std::size_t kMaxDepth = 256;
// These limits bound what a file can make the reader store. Further tab stops of a paragraph,
// fonts and colours are dropped, and reading goes on.
constexpr int kMaxTabs = 64;
constexpr int kMaxFonts = 4096;
constexpr int kMaxColors = 4096;

// Tells what the bytes of the current group are: body text, font names, colour table entries or
// nothing of use. It belongs to State, so the closing brace brings the outer group's value back.
enum class Dest { Text, FontTable, ColorTable, Skip };

// Character formatting in RTF's own units. The defaults are what \plain returns to, and closeGroup
// uses the comparison to see whether a group changed anything.
struct CharState {
    int font = -1;          // font table number, -1 = the document's font
    int halfPoints = 24;    // RTF's default of 12 points
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    int raise = 0;          // twips, negative = lowered
    int script = 0;         // 1 superscript, -1 subscript
    int color = 0;          // colour table index, 0 = automatic
    bool operator==(const CharState&) const = default;
};

struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0, right = 0, first = 0, before = 0, after = 0;   // twips
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    bool inTable = false;
    bool breakBefore = false;                                      // \pagebb
};

// Everything a group restores when it ends. Fonts, colours, buffered text and paragraph flags are
// kept in Reader instead, because they must survive closing braces.
struct State {
    CharState chr;
    ParaState para;
    int uc = 1;                 // bytes that stand in for each \uN
    Dest dest = Dest::Text;
};

enum class Word {
    // document
    Rtf, Deff, DefTab, Uc, U, Bin, FontTable, ColorTable, Red, Green, Blue, Fldrslt, Skip,
    // characters
    Plain, F, Fs, B, I, Ul, UlNone, Strike, Up, Dn, Super, Sub, NoSuperSub, Cf, V,
    // paragraphs
    Pard, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Tx, Tqr, Tqc, Tqdec, InTbl, PageBB,
    // breaks and special characters
    Par, Sect, Line, Tab, Page, Cell, Row, Char,
};

struct WordInfo {
    Word word;
    char16_t ch = 0;            // for Word::Char
};

// Maps control words to actions and is built once, on first use. Several spellings can share one
// action, such as "li" and "lin". A word that is not listed does nothing, and the text after it is
// still read as body text; a destination whose content must not show therefore has to be in the
// Skip list or be marked with \* in the file.
const QHash<QByteArray, WordInfo>& wordTable()
{
    static const QHash<QByteArray, WordInfo> table = [] {
        QHash<QByteArray, WordInfo> t{
            {"rtf", {Word::Rtf}}, {"deff", {Word::Deff}}, {"deftab", {Word::DefTab}},
            {"uc", {Word::Uc}}, {"u", {Word::U}}, {"bin", {Word::Bin}},
            {"fonttbl", {Word::FontTable}}, {"colortbl", {Word::ColorTable}},
            {"red", {Word::Red}}, {"green", {Word::Green}}, {"blue", {Word::Blue}},
            {"fldrslt", {Word::Fldrslt}},
            {"plain", {Word::Plain}}, {"f", {Word::F}}, {"fs", {Word::Fs}}, {"b", {Word::B}},
            {"i", {Word::I}}, {"ulnone", {Word::UlNone}}, {"strike", {Word::Strike}},
            {"striked", {Word::Strike}}, {"up", {Word::Up}}, {"dn", {Word::Dn}},
            {"super", {Word::Super}}, {"sub", {Word::Sub}}, {"nosupersub", {Word::NoSuperSub}},
            {"cf", {Word::Cf}}, {"v", {Word::V}},
            {"pard", {Word::Pard}}, {"ql", {Word::Ql}}, {"qc", {Word::Qc}}, {"qr", {Word::Qr}},
            {"qj", {Word::Qj}}, {"qd", {Word::Qj}}, {"li", {Word::Li}}, {"lin", {Word::Li}},
            {"ri", {Word::Ri}}, {"rin", {Word::Ri}}, {"fi", {Word::Fi}}, {"sb", {Word::Sb}},
            {"sa", {Word::Sa}}, {"tx", {Word::Tx}}, {"tqr", {Word::Tqr}}, {"tqc", {Word::Tqc}},
            {"tqdec", {Word::Tqdec}}, {"intbl", {Word::InTbl}}, {"pagebb", {Word::PageBB}},
            {"par", {Word::Par}}, {"sect", {Word::Sect}}, {"line", {Word::Line}},
            {"tab", {Word::Tab}}, {"page", {Word::Page}}, {"cell", {Word::Cell}},
            {"nestcell", {Word::Cell}}, {"row", {Word::Row}}, {"nestrow", {Word::Row}},
            {"emdash", {Word::Char, 0x2014}}, {"endash", {Word::Char, 0x2013}},
            {"bullet", {Word::Char, 0x2022}}, {"lquote", {Word::Char, 0x2018}},
            {"rquote", {Word::Char, 0x2019}}, {"ldblquote", {Word::Char, 0x201C}},
            {"rdblquote", {Word::Char, 0x201D}}, {"emspace", {Word::Char, 0x2003}},
            {"enspace", {Word::Char, 0x2002}}, {"qmspace", {Word::Char, 0x2005}},
        };
        // Every kind of underline reads as underline.
        for (const char* u : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                              "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd",
                              "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.insert(u, {Word::Ul});
        // Destinations whose content is not body text: pictures, objects and shapes
        // (never loaded), field instructions, document tables and properties, page
        // headers and footers, notes, index and bookmark entries.
        for (const char* d :
             {"pict", "object", "objdata", "objclass", "objname", "objalias", "objsect",
              "objtime", "result", "shp", "shpinst", "shptxt", "shppict", "nonshppict", "do",
              "dptxbxtext", "fldinst", "datafield", "formfield", "info", "stylesheet",
              "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl", "pgdsctbl",
              "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore",
              "mmathPr", "generator", "template", "docvar", "userprops", "private", "header",
              "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf",
              "footnote", "annotation", "atnid", "atnauthor", "atnref", "atrfstart", "atrfend",
              "bkmkstart", "bkmkend", "xe", "tc", "tcn", "txe", "rxe", "ftnsep", "ftnsepc",
              "ftncn", "aftnsep", "aftnsepc", "aftncn", "pn", "pntxta", "pntxtb",
              "nonesttables", "protusertbl", "fchars", "lchars", "blipuid", "picprop",
              "passwordhash", "wgrffmtfilter", "mhtmltag", "htmltag", "ud"})
            t.insert(d, {Word::Skip});
        return t;
    }();
    return table;
}

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a character that is no hex digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Holds the input position, the group state and the output buffer for one run over the data. It
// borrows both the cursor and the bytes, so they must outlive it. Characters reach the document by
// way of text(), which filters them, and flush(), which inserts them; endParagraph() closes the
// current block and opens the next.
class Reader {
public:
    Reader(QTextCursor& cursor, const QByteArray& data)
        : cur_(cursor), p_(data.constData()), end_(data.constData() + data.size()) {}
    void run();

private:
    void openGroup();
    void closeGroup();
    void controlWord();
    void controlSymbol(char c);
    void word(const WordInfo& w, bool hasParam, int param);
    void byte(unsigned char b);
    void text(QChar c);
    void flush();
    void applyParagraph();
    void endParagraph();
    QTextCharFormat charFormat() const;
    bool skipping() const { return overflow_ > 0 || st_.dest == Dest::Skip; }
    bool consumeSkipped();
    void commitFont();

    QTextCursor& cur_;
    const char* p_;
    const char* end_;

    State st_;
    std::vector<State> stack_;
    int overflow_ = 0;          // groups beyond kMaxDepth, skipped whole
    bool started_ = false;      // inside the {\rtf group
    // Stack size inside the \rtf group, by which run() recognises that group's closing brace.
    std::size_t rtfDepth_ = 0;
    int skipChars_ = 0;         // fallback characters still to skip after \uN

    // Number of the default font from \deff, used while no \f applies; -1 until one is given.
    int deff_ = -1;
    QHash<int, QString> fonts_;
    QList<QColor> colors_;
    // Font entry being read; -1 means that no \f has come since the last entry ended.
    int fontNo_ = -1;
    QByteArray fontName_;
    // -1 marks a component that was not given, which is different from 0. If all three are
    // missing, the entry stands for the automatic colour.
    int red_ = -1, green_ = -1, blue_ = -1;

    // Characters read but not yet inserted, all to be inserted in pendingFmt_.
    QString pending_;
    QTextCharFormat pendingFmt_;
    // Set when the character state may have changed, so text() builds a new format only then and
    // not for each character.
    bool fmtDirty_ = true;
    bool paraHasText_ = false;
    bool breakBefore_ = false;  // a \page asked for a break before this paragraph
    bool cellPending_ = false;  // a table cell ended; a tab goes before the next one's text
    int parasEnded_ = 0;
};

void Reader::run()
{
    while (p_ < end_) {
        const char c = *p_++;
        switch (c) {
        case '{': openGroup(); break;
        case '}':
            // The document's own group ends it; its last paragraph keeps the state
            // that holds inside it.
            if (started_ && overflow_ == 0 && stack_.size() == rtfDepth_) p_ = end_;
            else closeGroup();
            break;
        case '\\': controlWord(); break;
        // Raw line ends only wrap the file and are no text in RTF.
        case '\r': case '\n': case '\0': break;
        default: byte(static_cast<unsigned char>(c)); break;
        }
    }
    flush();
    // The last paragraph usually has no \par after it, so it gets its formats here. If the data
    // brought no text, paragraph or page break, the paragraph at the cursor keeps its own format.
    if (parasEnded_ > 0 || paraHasText_ || breakBefore_) {
        applyParagraph();
        cur_.setBlockCharFormat(charFormat());
    }
}

void Reader::openGroup()
{
    // From the depth limit on only the braces are counted. closeGroup counts them down again, so
    // the matching brace leads back to the right saved state.
    if (overflow_ > 0 || stack_.size() >= kMaxDepth) {
        ++overflow_;
        return;
    }
    stack_.push_back(st_);
}

void Reader::closeGroup()
{
    // Fallback characters do not reach beyond their group, so a count left over must not swallow
    // text after the brace.
    skipChars_ = 0;
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    if (stack_.empty()) return;   // an unbalanced brace
    // Stores a last font name that had no semicolon. After a normal entry the name is already
    // stored and fontNo_ is -1, so this adds nothing.
    if (st_.dest == Dest::FontTable) commitFont();
    const CharState before = st_.chr;
    st_ = stack_.back();
    stack_.pop_back();
    if (!(before == st_.chr)) fmtDirty_ = true;
}

// Reads what follows a backslash: a symbol, or letters with an optional number. "\fs24 x" gives
// the name "fs" and the number 24; the one blank after it belongs to the word, so the text goes on
// with "x".
void Reader::controlWord()
{
    if (p_ >= end_) return;
    if (!isAlpha(*p_)) {
        controlSymbol(*p_++);
        return;
    }
    const char* start = p_;
    while (p_ < end_ && isAlpha(*p_)) ++p_;
    // No control word is longer than 32 letters; longer runs are nothing we know.
    const QByteArray name = QByteArray::fromRawData(start, std::min<qsizetype>(p_ - start, 32));
    bool neg = false, hasParam = false;
    // A hyphen is a sign only when a digit follows. In "\par-" it remains text.
    if (p_ + 1 < end_ && *p_ == '-' && isDigit(p_[1])) {
        neg = true;
        ++p_;
    }
    long long v = 0;
    int digits = 0;
    while (p_ < end_ && isDigit(*p_)) {
        // Ten digits fit easily into 64 bits, so v cannot overflow however long the number is; the
        // clamp below brings it into the range of int.
        if (digits++ < 10) v = v * 10 + (*p_ - '0');   // later digits only make it huge
        hasParam = true;
        ++p_;
    }
    if (p_ < end_ && *p_ == ' ') ++p_;
    if (neg) v = -v;
    const int param = int(std::clamp<long long>(v, INT_MIN + 1, INT_MAX));

    const auto& table = wordTable();
    const auto it = table.constFind(name);
    // This has to come before the test for skipped groups: raw bytes may contain braces or
    // backslashes, which would upset the group count if they were parsed.
    if (it != table.constEnd() && it->word == Word::Bin) {
        // Binary data: skipped byte for byte, wherever it stands.
        const long long n = std::clamp<long long>(param, 0, end_ - p_);
        p_ += n;
        // The whole binary block counts as one fallback character.
        if (skipChars_ > 0) --skipChars_;
        return;
    }
    if (it == table.constEnd() || skipping()) {
        if (!skipping()) consumeSkipped();
        return;
    }
    if (it->word != Word::U && consumeSkipped()) return;
    word(*it, hasParam, param);
}

// A fallback character after \uN is due: swallow it. True when it was swallowed.
bool Reader::consumeSkipped()
{
    if (skipChars_ <= 0) return false;
    --skipChars_;
    return true;
}

void Reader::controlSymbol(char c)
{
    if (skipping()) {
        if (c == '\'' && p_ < end_) ++p_;
        return;
    }
    switch (c) {
    case '\'': {
        // Data that ends within the two hex digits ends the reading.
        if (end_ - p_ < 2) { p_ = end_; return; }
        const int hi = hexValue(p_[0]), lo = hexValue(p_[1]);
        p_ += 2;
        if (hi < 0 || lo < 0) return;
        // \'e4 gives 14 * 16 + 4 = 228, "ä" in Windows-1252. Going through byte() makes it count
        // as a fallback character or as part of a font name where that applies.
        byte(static_cast<unsigned char>(hi * 16 + lo));
        return;
    }
    // Marks a destination that a reader may ignore. The group is skipped from here on, so even a
    // word the table knows has no effect after it.
    case '*': st_.dest = Dest::Skip; return;
    case '\\': case '{': case '}': byte(static_cast<unsigned char>(c)); return;
    // A backslash before a line end means \par. With CR LF the CR makes the paragraph and run()
    // ignores the LF, so there is only one.
    case '\r': case '\n':
        if (!consumeSkipped()) word({Word::Par}, false, 0);
        return;
    default: break;
    }
    if (consumeSkipped()) return;
    if (c == '~') text(QChar(0x00A0));
    else if (c == '_') text(QChar(0x2011));
    else if (c == '\t') text(QChar('\t'));
    // \- (optional hyphen), \: and \| carry nothing to show.
}

// Sends a byte to wherever the current group leads. Both plain bytes and \'hh arrive here. Body
// text is always decoded as Windows-1252, as character set words are not in the table.
void Reader::byte(unsigned char b)
{
    switch (st_.dest) {
    case Dest::Skip: return;
    case Dest::FontTable:
        if (overflow_ > 0) return;
        if (b == ';') commitFont();
        else if (fontName_.size() < 256) fontName_.append(char(b));
        return;
    case Dest::ColorTable:
        if (overflow_ > 0 || b != ';') return;
        // Each semicolon ends one entry, even an empty one, so the indexes match those of \cf. The
        // table ";\red255\green0\blue0;" gives an invalid colour at 0 and red at 1. Missing
        // components count as 0 if at least one is given.
        if (colors_.size() < kMaxColors)
            colors_.append(red_ < 0 && green_ < 0 && blue_ < 0
                               ? QColor()
                               : QColor(std::max(red_, 0), std::max(green_, 0), std::max(blue_, 0)));
        red_ = green_ = blue_ = -1;
        return;
    case Dest::Text: break;
    }
    if (overflow_ > 0 || consumeSkipped()) return;
    text(fromCp1252(b));
}

void Reader::commitFont()
{
    const QString name = fromCp1252(fontName_).trimmed();
    // An entry without a number or a name is not stored. A later entry with the same number
    // replaces the earlier one.
    if (fontNo_ >= 0 && !name.isEmpty() && fonts_.size() < kMaxFonts) fonts_.insert(fontNo_, name);
    fontName_.clear();
    fontNo_ = -1;
}

// Takes one UTF-16 unit of body text, wherever it came from, and adds it to the buffer. Hidden
// text and characters Qt would treat as structure are dropped here, so callers need not check for
// them.
void Reader::text(QChar c)
{
    if (st_.dest != Dest::Text || overflow_ > 0 || st_.chr.hidden) return;
    const char16_t u = c.unicode();
    if (u < 0x20 && u != '\t') return;   // control characters are no text
    if (u == QChar::ParagraphSeparator) {
        endParagraph();
        return;
    }
    // Qt's markers of frames and objects, and non-characters, are no text either: an
    // object can only come in as what it shows.
    if (u == QChar::ObjectReplacementCharacter || (u >= 0xFDD0 && u <= 0xFDEF) || u >= 0xFFFE) return;
    if (cellPending_) {
        // Cleared before the call below, which enters this method again and would otherwise never
        // end.
        cellPending_ = false;
        text(QChar('\t'));
    }
    if (fmtDirty_) {
        const QTextCharFormat f = charFormat();
        // The buffered characters belong to the old format and must go out before pendingFmt_
        // changes. If the new format turns out equal, for instance after bold was switched on and
        // off again without text between, the run simply continues.
        if (!pending_.isEmpty() && f != pendingFmt_) flush();
        pendingFmt_ = f;
        fmtDirty_ = false;
    }
    pending_.append(c);
    paraHasText_ = true;
}

void Reader::flush()
{
    if (pending_.isEmpty()) return;
    // \uN may give half a surrogate pair; a lone half is no character.
    for (qsizetype i = 0; i < pending_.size(); ++i) {
        const QChar c = pending_[i];
        if (c.isHighSurrogate() && i + 1 < pending_.size() && pending_[i + 1].isLowSurrogate()) ++i;
        else if (c.isSurrogate()) pending_[i] = QChar::ReplacementCharacter;
    }
    cur_.insertText(pending_, pendingFmt_);
    pending_.clear();
}

// Builds the Qt format from the current state. A font number that the table lacks sets no family,
// so the document's font shows. Sizes are half points in RTF: 21 gives 10.5 points.
QTextCharFormat Reader::charFormat() const
{
    const CharState& s = st_.chr;
    QTextCharFormat f;
    const auto font = fonts_.constFind(s.font >= 0 ? s.font : deff_);
    if (font != fonts_.constEnd()) f.setFontFamilies({*font});
    const double points = s.halfPoints / 2.0;
    f.setFontPointSize(points);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strike);
    if (s.script > 0) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (s.script < 0) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    setCharRaise(f, s.raise, points);
    // Index 0, an index beyond the table and an automatic entry set no colour, so the text keeps
    // the default one.
    if (s.color > 0 && s.color < colors_.size() && colors_[s.color].isValid())
        f.setForeground(colors_[s.color]);
    return f;
}

// Writes the paragraph state to the block at the cursor. RTF lets paragraph words stand anywhere
// before \par, so this runs at the paragraph's end, when the last value of each is known. It
// starts from the block's present format, which keeps properties not set here.
void Reader::applyParagraph()
{
    const ParaState& s = st_.para;
    QTextBlockFormat f = cur_.blockFormat();
    f.setAlignment(s.align);
    f.setLeftMargin(twipsToDoc(s.left));
    f.setRightMargin(twipsToDoc(s.right));
    f.setTextIndent(twipsToDoc(s.first));
    f.setTopMargin(twipsToDoc(s.before));
    f.setBottomMargin(twipsToDoc(s.after));
    f.setTabPositions(s.tabs);
    f.setPageBreakPolicy(breakBefore_ || s.breakBefore ? QTextFormat::PageBreak_AlwaysBefore
                                                       : QTextFormat::PageBreak_Auto);
    cur_.setBlockFormat(f);
}

// Finishes the current block, then opens a new one. The order matters: text and formats go to the
// block at the cursor, and insertBlock moves the cursor on. The new block starts with an empty
// format and gets its own when it ends in turn.
void Reader::endParagraph()
{
    flush();
    applyParagraph();
    // The format at the break is the paragraph's own (what sizes an empty line).
    cur_.setBlockCharFormat(charFormat());
    cur_.insertBlock(QTextBlockFormat(), charFormat());
    ++parasEnded_;
    paraHasText_ = false;
    // A break asked for by \page applies to one paragraph only, unlike \pagebb, which stays in the
    // paragraph state until \pard or \pagebb0.
    breakBefore_ = false;
    cellPending_ = false;
}

// Carries out one known control word. In the font and colour tables only the words that describe
// an entry count, so formatting words there leave the body text's state alone.
void Reader::word(const WordInfo& w, bool hasParam, int param)
{
    CharState& c = st_.chr;
    ParaState& pa = st_.para;
    // Switches are on without a number: \b and \b1 turn bold on, \b0 turns it off.
    const bool on = !hasParam || param != 0;
    const auto twips = [&] { return std::clamp(param, -kMaxTwips, kMaxTwips); };
    const auto charChanged = [&] { fmtDirty_ = true; };

    if (st_.dest == Dest::FontTable) {
        if (w.word == Word::F) fontNo_ = std::max(param, 0);
        return;
    }
    if (st_.dest == Dest::ColorTable) {
        const int v = std::clamp(param, 0, 255);
        if (w.word == Word::Red) red_ = v;
        else if (w.word == Word::Green) green_ = v;
        else if (w.word == Word::Blue) blue_ = v;
        return;
    }

    switch (w.word) {
    case Word::Rtf:
        // Only the first \rtf sets the depth; one further inside must not make an inner brace end
        // the document.
        if (!started_) {
            started_ = true;
            rtfDepth_ = stack_.size();
        }
        break;
    case Word::Deff: deff_ = param; break;
    case Word::DefTab:
        if (param > 0)
            if (QTextDocument* doc = cur_.document()) {
                // The default tab width belongs to the whole document, so it also affects text
                // that was there before the insertion.
                QTextOption o = doc->defaultTextOption();
                o.setTabStopDistance(twipsToDoc(std::min(param, kMaxTwips)));
                doc->setDefaultTextOption(o);
            }
        break;
    case Word::Uc: st_.uc = std::clamp(param, 0, 16); break;
    case Word::U: {
        // RTF writes the number as a signed 16-bit value, so codes above 32767 appear negative:
        // -4064 stands for 61472. A value still out of range gives no character, but its fallback
        // is skipped all the same.
        const int code = param < 0 ? param + 65536 : param;
        if (code >= 0 && code <= 0xFFFF) text(QChar(char16_t(code)));
        skipChars_ = st_.uc;
        break;
    }
    case Word::Bin: break;   // handled while reading the word
    case Word::FontTable: st_.dest = Dest::FontTable; fontNo_ = -1; fontName_.clear(); break;
    case Word::ColorTable: st_.dest = Dest::ColorTable; red_ = green_ = blue_ = -1; break;
    case Word::Red: case Word::Green: case Word::Blue: break;
    case Word::Fldrslt: st_.dest = Dest::Text; break;
    case Word::Skip: st_.dest = Dest::Skip; break;

    case Word::Plain: c = CharState(); charChanged(); break;
    case Word::F: c.font = param; charChanged(); break;
    // A missing, zero or negative size falls back to 24 half points, which is 12 points.
    case Word::Fs: c.halfPoints = param > 0 ? std::min(param, 3276) : 24; charChanged(); break;
    case Word::B: c.bold = on; charChanged(); break;
    case Word::I: c.italic = on; charChanged(); break;
    case Word::Ul: c.underline = on; charChanged(); break;
    case Word::UlNone: c.underline = false; charChanged(); break;
    case Word::Strike: c.strike = on; charChanged(); break;
    case Word::Up: c.raise = std::clamp(hasParam ? param : 6, -3276, 3276) * 10; charChanged(); break;
    case Word::Dn: c.raise = -std::clamp(hasParam ? param : 6, -3276, 3276) * 10; charChanged(); break;
    case Word::Super: c.script = 1; charChanged(); break;
    case Word::Sub: c.script = -1; charChanged(); break;
    case Word::NoSuperSub: c.script = 0; charChanged(); break;
    case Word::Cf: c.color = std::max(param, 0); charChanged(); break;
    case Word::V: c.hidden = on; charChanged(); break;

    case Word::Pard: pa = ParaState(); break;
    case Word::Ql: pa.align = Qt::AlignLeft; break;
    case Word::Qc: pa.align = Qt::AlignHCenter; break;
    case Word::Qr: pa.align = Qt::AlignRight; break;
    case Word::Qj: pa.align = Qt::AlignJustify; break;
    case Word::Li: pa.left = twips(); break;
    case Word::Ri: pa.right = twips(); break;
    case Word::Fi: pa.first = twips(); break;
    case Word::Sb: pa.before = std::max(twips(), 0); break;
    case Word::Sa: pa.after = std::max(twips(), 0); break;
    case Word::Tqr: pa.nextTabType = QTextOption::RightTab; break;
    case Word::Tqc: pa.nextTabType = QTextOption::CenterTab; break;
    case Word::Tqdec: pa.nextTabType = QTextOption::DelimiterTab; break;
    case Word::Tx:
        // \tqr, \tqc and \tqdec apply to the next \tx only: "\tqr\tx1440\tx2880" makes a right tab
        // at 96 units and a left tab at 192. Decimal tabs align at a comma.
        if (pa.tabs.size() < kMaxTabs)
            pa.tabs.append(QTextOption::Tab(twipsToDoc(std::clamp(param, 0, kMaxTwips)),
                                            pa.nextTabType,
                                            pa.nextTabType == QTextOption::DelimiterTab ? QChar(',')
                                                                                        : QChar()));
        pa.nextTabType = QTextOption::LeftTab;
        break;
    case Word::InTbl: pa.inTable = true; break;
    case Word::PageBB: pa.breakBefore = on; break;

    case Word::Par: case Word::Sect: endParagraph(); break;
    case Word::Line: text(QChar::LineSeparator); break;
    case Word::Tab: text(QChar('\t')); break;
    case Word::Page:
        // Without text since the last break the current paragraph takes the page break itself, so
        // "\par\page" adds no empty paragraph. The flag is set after endParagraph, which would
        // clear it.
        if (paraHasText_) endParagraph();
        breakBefore_ = true;
        break;
    // The tab is only noted here and written when more follows, so a row has none at its end:
    // "a\cell b\cell\row" reads "a", tab, "b". An empty cell in between still gives its tab, which
    // keeps the columns in place.
    case Word::Cell:
        if (cellPending_) {   // the cell before was empty
            cellPending_ = false;
            text(QChar('\t'));
        }
        cellPending_ = true;
        break;
    // A table row becomes one paragraph, with its cells divided by tabs.
    case Word::Row: endParagraph(); break;
    case Word::Char: text(QChar(w.ch)); break;
    }
}

} // namespace

// Tests only for the opening mark after any blanks or line ends, whatever version number follows.
// Empty data is not RTF.
bool isRtf(const QByteArray& data)
{
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

void insertRtf(QTextCursor& cursor, const QByteArray& rtf)
{
    // Removing the selection and inserting the new content make one undo step.
    cursor.beginEditBlock();
    if (cursor.hasSelection()) cursor.removeSelectedText();
    if (isRtf(rtf)) {
        Reader reader(cursor, rtf);
        reader.run();
    } else {
        insertPlainText(cursor, fromCp1252(rtf));
    }
    cursor.endEditBlock();
}

void readRtf(QTextDocument& doc, const QByteArray& rtf)
{
    doc.clear();
    QTextCursor c(&doc);
    insertRtf(c, rtf);
}

} // namespace rt
