/*
 * Turns a range of a QTextDocument into RTF bytes in two passes over the same pieces. The first
 * pass collects fonts and colours, since the header must list them before the text refers to them
 * by number; the second appends the paragraphs and their braced text runs to out_. The range is
 * half open, from start_ up to but not including end_, and writeRtf clamps it beforehand. The
 * tables and out_ only grow, so one Writer serves one run.
 */
#include "RtfWriter.h"

#include "Codec.h"
#include "RtfFormat.h"

#include <QColor>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace rt {
namespace {

class Writer {
public:
    Writer(const QTextDocument& doc, int start, int end) : doc_(doc), start_(start), end_(end)
    {
        defaultFamily_ = doc.defaultFont().family();
        defaultPoints_ = doc.defaultFont().pointSizeF();
        if (defaultPoints_ <= 0) defaultPoints_ = 12;
        colors_.append(QColor());   // index 0: automatic
    }
    QByteArray run();

private:
    template<class F> void forEachPiece(F f) const;
    QString family(const QTextCharFormat& f) const;
    int fontIndex(const QString& family);
    int colorIndex(const QTextCharFormat& f);
    void paragraph(const QTextBlockFormat& f, bool first);
    void charProps(const QTextCharFormat& f);
    void text(const QString& s);
    // Writes no delimiter after the number, so whatever follows must begin with a backslash,
    // brace, space or line break.
    void num(const char* word, long long v) { out_ += '\\' + QByteArray(word) + QByteArray::number(v); }

    const QTextDocument& doc_;
    const int start_, end_;
    QString defaultFamily_;
    double defaultPoints_ = 12;
    QStringList fonts_;
    QList<QColor> colors_;
    QByteArray out_;
};

// Calls f(block, fragment text, format) for each piece of the range in order, and
// f(block, {}, block char format) for a paragraph with no text in the range (so a
// range that ends just after a paragraph break ends with an empty paragraph).
template<class F> void Writer::forEachPiece(F f) const
{
    // A block that starts exactly at end_ is still visited. With "ab" and "cd" at positions 0 and
    // 3, the range 0 to 3 yields "ab" and then an empty piece for the second paragraph.
    for (QTextBlock b = doc_.findBlock(start_); b.isValid() && b.position() <= end_; b = b.next()) {
        bool any = false;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // Cuts the fragment to the range: one at 10 with length 5 and a range of 12 to 14
            // gives mid(2, 2).
            const int a = std::max(frag.position(), start_);
            const int z = std::min(frag.position() + frag.length(), end_);
            if (a >= z) continue;
            f(b, frag.text().mid(a - frag.position(), z - a), frag.charFormat());
            any = true;
        }
        if (!any) f(b, QString(), b.charFormat());
    }
}

QString Writer::family(const QTextCharFormat& f) const
{
    const QStringList fams = f.fontFamilies().toStringList();
    return fams.isEmpty() || fams.first().isEmpty() ? defaultFamily_ : fams.first();
}

int Writer::fontIndex(const QString& family)
{
    int i = fonts_.indexOf(family);
    if (i < 0) {
        fonts_.append(family);
        i = int(fonts_.size()) - 1;
    }
    return i;
}

int Writer::colorIndex(const QTextCharFormat& f)
{
    // With 0, charProps leaves out \cf and the text keeps the reader's automatic colour.
    if (!f.hasProperty(QTextFormat::ForegroundBrush) || f.foreground().style() == Qt::NoBrush) return 0;
    const QColor c = f.foreground().color();
    if (!c.isValid()) return 0;
    for (int i = 1; i < colors_.size(); ++i)
        if (colors_[i].rgb() == c.rgb()) return i;
    colors_.append(c);
    return int(colors_.size()) - 1;
}

void Writer::paragraph(const QTextBlockFormat& f, bool first)
{
    // Written between paragraphs only; one after the last would read back as an extra empty
    // paragraph.
    if (!first) out_ += "\\par\n";
    // \pard resets the paragraph format, so left alignment and zero measures need no word of their
    // own.
    out_ += "\\pard";
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) out_ += "\\qc";
    else if (a & Qt::AlignJustify) out_ += "\\qj";
    else if (a & (Qt::AlignRight | Qt::AlignTrailing)) out_ += "\\qr";
    if (int v = docToTwips(f.leftMargin())) num("li", v);
    if (int v = docToTwips(f.rightMargin())) num("ri", v);
    if (int v = docToTwips(f.textIndent())) num("fi", v);
    if (int v = docToTwips(f.topMargin())) num("sb", v);
    if (int v = docToTwips(f.bottomMargin())) num("sa", v);
    for (const QTextOption::Tab& t : f.tabPositions()) {
        if (t.type == QTextOption::RightTab) out_ += "\\tqr";
        else if (t.type == QTextOption::CenterTab) out_ += "\\tqc";
        else if (t.type == QTextOption::DelimiterTab) out_ += "\\tqdec";
        num("tx", docToTwips(t.position));
    }
}

void Writer::charProps(const QTextCharFormat& f)
{
    // \plain clears the switches set before, so only those that are on are written. It also resets
    // font and size, which therefore always follow.
    out_ += "\\plain";
    num("f", fontIndex(family(f)));
    const double pts = f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0
                           ? f.fontPointSize() : defaultPoints_;
    num("fs", std::lround(pts * 2));
    if (f.fontWeight() >= QFont::DemiBold) out_ += "\\b";
    if (f.fontItalic()) out_ += "\\i";
    if (f.fontUnderline()) out_ += "\\ul";
    if (f.fontStrikeOut()) out_ += "\\strike";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) out_ += "\\super";
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) out_ += "\\sub";
    // The sign picks the word and the number stays positive: -60 twips give \dn6.
    if (const int r = charRaise(f)) {
        // \up and \dn count half-points, ten twips each.
        if (r > 0) num("up", std::lround(r / 10.0));
        else num("dn", std::lround(-r / 10.0));
    }
    if (const int c = colorIndex(f)) num("cf", c);
}

void Writer::text(const QString& s)
{
    bool needSpace = true;   // a control word just before needs a delimiter
    for (const QChar ch : s) {
        const char16_t u = ch.unicode();
        QByteArray piece;
        bool word = false;
        if (u == '\\' || u == '{' || u == '}') piece = QByteArray("\\") + char(u);
        else if (u == '\t') { piece = "\\tab"; word = true; }
        else if (u == QChar::LineSeparator || u == QChar::ParagraphSeparator || u == '\n') {
            piece = "\\line";
            word = true;
        }
        else if (u == 0x00A0) piece = "\\~";
        else if (u < 0x20 || u == QChar::ObjectReplacementCharacter) continue;
        else if (u < 0x80) piece = QByteArray(1, char(u));
        else {
            // A "?" back means there is no Windows-1252 byte; a real question mark was already
            // taken by the branch for u < 0x80.
            const char b = toCp1252(ch);
            const unsigned char ub = static_cast<unsigned char>(b);
            // The undefined Windows-1252 bytes are no characters worth an \'hh.
            if (b != '?' && !(u >= 0x80 && u < 0xA0)) piece = "\\'" + QByteArray::number(ub, 16).rightJustified(2, '0');
            else {
                piece = "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
        // A reader swallows one space after a control word, so plain text needs one in front,
        // while a backslash ends the word by itself. After \fs24, "a", a tab and "b" come out as "
        // a\tab b".
        if (needSpace && !piece.startsWith('\\')) out_ += ' ';
        out_ += piece;
        needSpace = word;
    }
    if (needSpace) out_ += ' ';
}

QByteArray Writer::run()
{
    // First pass: the font and colour tables.
    forEachPiece([&](const QTextBlock& b, const QString&, const QTextCharFormat& f) {
        // charProps also writes the paragraph's own font, so it must be in the table even when no
        // text uses it.
        fontIndex(family(b.charFormat()));
        fontIndex(family(f));
        colorIndex(f);
    });
    // \deff0 names font 0, so the table needs at least one entry.
    if (fonts_.isEmpty()) fonts_.append(defaultFamily_);

    QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0";
    const int tab = docToTwips(doc_.defaultTextOption().tabStopDistance());
    if (tab > 0) head += "\\deftab" + QByteArray::number(tab);
    head += "\n{\\fonttbl";
    for (int i = 0; i < fonts_.size(); ++i) {
        QString name = fonts_[i];
        name.remove(QLatin1Char(';')).remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('\\'));
        head += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + toCp1252(name) + ";}";
    }
    // The lone semicolon is entry 0, which keeps the table's numbers equal to the indexes of
    // colors_.
    head += "}\n{\\colortbl;";
    for (int i = 1; i < colors_.size(); ++i)
        head += "\\red" + QByteArray::number(colors_[i].red()) + "\\green" +
                QByteArray::number(colors_[i].green()) + "\\blue" + QByteArray::number(colors_[i].blue()) + ';';
    head += "}\n\\viewkind4\\uc1\n";

    // Second pass: the text, one paragraph after the other.
    int lastBlock = -1;
    forEachPiece([&](const QTextBlock& b, const QString& s, const QTextCharFormat& f) {
        // One block can come in several pieces; only its first opens the paragraph.
        if (b.blockNumber() != lastBlock) {
            const bool first = lastBlock < 0;
            lastBlock = b.blockNumber();
            const QTextBlockFormat bf = b.blockFormat();
            paragraph(bf, first);
            charProps(b.charFormat());   // the paragraph's own font, which sizes an empty line
            if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) out_ += "\\page";
            out_ += '\n';
        }
        if (s.isEmpty()) return;
        // The braces confine the run's format, so the paragraph's own is back in force before the
        // next run or \par.
        out_ += '{';
        charProps(f);
        text(s);
        out_ += '}';
    });
    return head + out_ + "}\n";
}

} // namespace

QByteArray writeRtf(const QTextDocument& doc, int start, int length)
{
    const int last = doc.characterCount() - 1;   // the final paragraph break is no character
    start = std::clamp(start, 0, std::max(last, 0));
    // start is clamped first, as it is the lower bound here. For "abc" last is 3, so start 1 with
    // length 10 ends at 3.
    const int end = length < 0 ? last : std::clamp(start + length, start, last);
    return Writer(doc, start, end).run();
}

} // namespace rt
