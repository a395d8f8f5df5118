/*
 * Edits, searches, formats and stores the text of a QTextDocument by character position. Methods
 * that take a start and a length clip them with range(), mostly by way of cursor(), and then work
 * on doc_, which is either the object's own document or a borrowed one. Reading and writing RTF is
 * left to the reader and the writer, and plain text goes through insertPlainText so that line ends
 * are treated alike. The selection in sel_ is separate from the temporary cursors the methods use,
 * so editing a range does not select it.
 */
#include "RichText.h"

#include "Codec.h"
#include "RtfFormat.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace rt {
namespace {

// Qt gives paragraph breaks as U+2029 and line breaks as U+2028. Each is replaced by exactly one
// character, so offsets in the result still match document positions.
QString breaksAsNewlines(QString s)
{
    for (QChar& c : s)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
    return s;
}

// Reads one attribute from each format with `get` and returns it only if all agree. The first
// differing value ends the loop with an empty result, which callers see as "mixed"; an empty list
// gives an empty result too.
template<class T, class Get>
std::optional<T> common(const QList<QTextCharFormat>& fmts, Get get)
{
    std::optional<T> v;
    for (const QTextCharFormat& f : fmts) {
        const T x = get(f);
        if (!v) v = x;
        else if (!(*v == x)) return std::nullopt;
    }
    return v;
}

} // namespace

RichText::RichText() : own_(std::make_unique<QTextDocument>()), doc_(own_.get()), sel_(doc_)
{
    // A document built by code needs no undo history; a box that users edit brings
    // its own document.
    doc_->setUndoRedoEnabled(false);
    // Default tab width: half an inch, so text with tabs and no stops of its own still
    // lines up in columns.
    QTextOption o = doc_->defaultTextOption();
    // 720 twips / 15 = 48 document units.
    o.setTabStopDistance(twipsToDoc(720));
    doc_->setDefaultTextOption(o);
}

// own_ stays empty here, so the destructor leaves the borrowed document alone. Its undo setting
// and tab width are not touched either.
RichText::RichText(QTextDocument* doc) : doc_(doc), sel_(doc) {}

RichText::~RichText() = default;

// Turns start and length into positions a <= z inside the text. With 10 characters, start 8 and
// length 5 give {8, 10}, and start 20 gives the empty range {10, 10}. The sum is made in 64 bits
// because a large length such as INT_MAX would overflow an int.
RichText::Range RichText::range(int start, int length) const
{
    const int n = this->length();
    const int a = std::clamp(start, 0, n);
    const int z = length < 0 ? n : int(std::clamp<qint64>(qint64(a) + length, a, n));
    return {a, z};
}

QTextCursor RichText::cursor(int start, int length) const
{
    const Range r = range(start, length);
    QTextCursor c(doc_);
    // The anchor is set at the start and the position moved to the end, so the cursor selects the
    // range; with equal ends it is a plain insertion point.
    c.setPosition(r.a);
    c.setPosition(r.z, QTextCursor::KeepAnchor);
    return c;
}

void RichText::clear()
{
    doc_->clear();
    sel_ = QTextCursor(doc_);
}

int RichText::length() const
{
    // Qt also counts the separator that ends the last paragraph. It is no position of the text, so
    // an empty document has length 0.
    return doc_->characterCount() - 1;
}

QString RichText::text() const
{
    return text(0, -1);
}

QString RichText::text(int start, int length) const
{
    return breaksAsNewlines(cursor(start, length).selectedText());
}

void RichText::appendText(const QString& text)
{
    QTextCursor c(doc_);
    c.movePosition(QTextCursor::End);
    insertPlainText(c, text);
}

void RichText::appendRtf(const QByteArray& rtf)
{
    QTextCursor c(doc_);
    c.movePosition(QTextCursor::End);
    rt::insertRtf(c, rtf);
}

// Only the first 16 characters are converted for the test. isRtf skips leading blanks and then
// needs five characters, so up to 11 blanks may stand before the RTF mark.
void RichText::append(const QString& rtfOrText)
{
    // An RTF string is held as text with one character per byte.
    if (rt::isRtf(rtfOrText.left(16).toLatin1())) appendRtf(toCp1252(rtfOrText));
    else appendText(rtfOrText);
}

void RichText::insertText(int pos, const QString& text)
{
    QTextCursor c = cursor(pos, 0);
    insertPlainText(c, text);
}

void RichText::insertRtf(int pos, const QByteArray& rtf)
{
    QTextCursor c = cursor(pos, 0);
    rt::insertRtf(c, rtf);
}

// Returns a document position. Looking for "b\nc" in "ab\ncd", the first round has "ab\n" and
// finds nothing; it keeps the last two characters, "b\n", and moves bufStart to 1. The next block
// makes the buffer "b\ncd", the match is at 0 in it, and the result is 1.
int RichText::find(const QString& what, int from, bool matchCase) const
{
    if (what.isEmpty()) return -1;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    from = std::clamp(from, 0, length());
    // Block by block, keeping just enough of the text before to find a match that
    // spans a break, so a search near the end of a long document stays cheap.
    QString buf;
    int bufStart = from;
    for (QTextBlock b = doc_->findBlock(from); b.isValid(); b = b.next()) {
        // Only the first block can begin before `from`; for later ones the offset is 0.
        const int off = std::max(0, from - b.position());
        buf += breaksAsNewlines(b.text().mid(off));
        if (b.next().isValid()) buf += QLatin1Char('\n');
        const qsizetype i = buf.indexOf(what, 0, cs);
        if (i >= 0) return bufStart + int(i);
        // One character less than the search text: a complete match cannot hide in what is kept,
        // but the beginning of one can.
        const qsizetype keep = what.size() - 1;
        if (buf.size() > keep) {
            bufStart += int(buf.size() - keep);
            buf = buf.right(keep);
        }
    }
    return -1;
}

void RichText::select(int start, int length)
{
    // Qt moves a QTextCursor along when text before it is inserted or removed, so the selection
    // stays on its text after edits.
    sel_ = cursor(start, length);
}

// Collects the formats of the runs that overlap the range, then reduces each attribute on its own
// with common(). A range that is partly bold but in one font therefore gives an empty bold and a
// filled font.
CharFormat RichText::charFormat(int start, int length) const
{
    const Range r = range(start, length);
    QList<QTextCharFormat> fmts;
    if (r.a == r.z) {
        QTextCursor c(doc_);
        c.setPosition(r.a);
        fmts.append(c.charFormat());
    } else {
        for (QTextBlock b = doc_->findBlock(r.a); b.isValid() && b.position() < r.z; b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment fr = it.fragment();
                if (fr.position() < r.z && fr.position() + fr.length() > r.a) fmts.append(fr.charFormat());
            }
        if (fmts.isEmpty()) fmts.append(doc_->findBlock(r.a).charFormat());   // only breaks
    }
    const QFont def = doc_->defaultFont();
    CharFormat out;
    // A run without a family or a point size of its own shows in the document's default font, so
    // that is what gets reported and compared.
    out.font = common<QString>(fmts, [&](const QTextCharFormat& f) {
        const QStringList fams = f.fontFamilies().toStringList();
        return fams.isEmpty() ? def.family() : fams.first();
    });
    out.size = common<double>(fmts, [&](const QTextCharFormat& f) {
        return f.fontPointSize() > 0 ? f.fontPointSize() : def.pointSizeF();
    });
    out.bold = common<bool>(fmts, [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::DemiBold; });
    out.italic = common<bool>(fmts, [](const QTextCharFormat& f) { return f.fontItalic(); });
    out.underline = common<bool>(fmts, [](const QTextCharFormat& f) { return f.fontUnderline(); });
    out.strike = common<bool>(fmts, [](const QTextCharFormat& f) { return f.fontStrikeOut(); });
    out.raise = common<int>(fmts, [](const QTextCharFormat& f) { return charRaise(f); });
    return out;
}

// Applies the set attributes in two passes: first a merge over the whole range, then the raise run
// by run. The second pass must follow the first, because it reads the sizes that the merge has
// just set.
void RichText::setCharFormat(int start, int length, const CharFormat& f)
{
    const Range r = range(start, length);
    QTextCharFormat m;
    if (f.font) m.setFontFamilies({*f.font});
    if (f.size) m.setFontPointSize(*f.size);
    if (f.bold) m.setFontWeight(*f.bold ? QFont::Bold : QFont::Normal);
    if (f.italic) m.setFontItalic(*f.italic);
    if (f.underline) m.setFontUnderline(*f.underline);
    if (f.strike) m.setFontStrikeOut(*f.strike);
    QTextCursor c = cursor(r.a, r.z - r.a);
    // Groups both passes into one undo step on documents that keep undo history.
    c.beginEditBlock();
    if (!m.isEmpty()) {
        if (r.a == r.z) {
            // Nothing selected: the paragraph's own format, which typing there takes.
            c.mergeBlockCharFormat(m);
        } else {
            c.mergeCharFormat(m);
        }
    }
    // The raise's display depends on each run's size, so it is set run by run; so
    // is it after a size change.
    if (f.raise || f.size) {
        for (QTextBlock b = doc_->findBlock(r.a); b.isValid() && b.position() <= r.z; b = b.next()) {
            if (r.a == r.z) {
                QTextCharFormat bf = b.charFormat();
                setCharRaise(bf, f.raise ? *f.raise : charRaise(bf));
                QTextCursor(b).setBlockCharFormat(bf);
                break;
            }
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment fr = it.fragment();
                const int a = std::max(fr.position(), r.a), z = std::min(fr.position() + fr.length(), r.z);
                if (a >= z) continue;
                QTextCharFormat ff = fr.charFormat();
                // With only the size given, the stored raise is set again so that Qt's percentage
                // fits the new size. A raise of 60 twips is 3 points: 25 % at 12 points, but 12.5
                // % at 24.
                setCharRaise(ff, f.raise ? *f.raise : charRaise(ff));
                QTextCursor fc(doc_);
                fc.setPosition(a);
                fc.setPosition(z, QTextCursor::KeepAnchor);
                fc.setCharFormat(ff);
            }
        }
    }
    c.endEditBlock();
}

// Compares each later paragraph with the first and keeps one flag per attribute. The loop tests at
// its end, so an empty range still reads the paragraph it stands in. A paragraph that begins
// exactly at the range's end does not count.
ParaFormat RichText::paraFormat(int start, int length) const
{
    const Range r = range(start, length);
    std::optional<QTextBlockFormat> first;
    ParaFormat out;
    bool same[6] = {true, true, true, true, true, true};
    QTextBlock b = doc_->findBlock(r.a);
    do {
        const QTextBlockFormat f = b.blockFormat();
        if (!first) {
            first = f;
        } else {
            same[0] = same[0] && f.alignment() == first->alignment();
            // Lengths are compared as whole twips, so tiny differences between the stored floating
            // point values do not make a range look mixed.
            same[1] = same[1] && docToTwips(f.leftMargin()) == docToTwips(first->leftMargin());
            same[2] = same[2] && docToTwips(f.rightMargin()) == docToTwips(first->rightMargin());
            same[3] = same[3] && docToTwips(f.textIndent()) == docToTwips(first->textIndent());
            same[4] = same[4] && f.tabPositions() == first->tabPositions();
            same[5] = same[5] && f.pageBreakPolicy() == first->pageBreakPolicy();
        }
        b = b.next();
    } while (b.isValid() && b.position() < r.z);
    const Qt::Alignment h = first->alignment() & Qt::AlignHorizontal_Mask;
    if (same[0]) out.align = h ? h : Qt::Alignment(Qt::AlignLeft);
    if (same[1]) out.leftIndent = docToTwips(first->leftMargin());
    if (same[2]) out.rightIndent = docToTwips(first->rightMargin());
    if (same[3]) out.firstIndent = docToTwips(first->textIndent());
    if (same[4]) {
        QList<int> tabs;
        for (const QTextOption::Tab& t : first->tabPositions()) tabs.append(docToTwips(t.position));
        out.tabs = tabs;
    }
    if (same[5]) out.pageBreakBefore = bool(first->pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    return out;
}

void RichText::setParaFormat(int start, int length, const ParaFormat& f)
{
    QTextBlockFormat m;
    if (f.align) m.setAlignment(*f.align);
    if (f.leftIndent) m.setLeftMargin(twipsToDoc(*f.leftIndent));
    if (f.rightIndent) m.setRightMargin(twipsToDoc(*f.rightIndent));
    if (f.firstIndent) m.setTextIndent(twipsToDoc(*f.firstIndent));
    if (f.tabs) {
        QList<QTextOption::Tab> tabs;
        for (int t : *f.tabs) tabs.append(QTextOption::Tab(twipsToDoc(t), QTextOption::LeftTab));
        m.setTabPositions(tabs);
    }
    if (f.pageBreakBefore)
        m.setPageBreakPolicy(*f.pageBreakBefore ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
    // Merging changes only the properties set in m; the paragraphs keep their other settings, such
    // as spacing.
    cursor(start, length).mergeBlockFormat(m);
}

void RichText::remove(int start, int length)
{
    cursor(start, length).removeSelectedText();
}

void RichText::replace(int start, int length, const QString& text)
{
    const Range r = range(start, length);
    QTextCursor c = cursor(r.a, r.z - r.a);
    QTextCursor at(doc_);
    // A Qt cursor reports the format of the character before it, so it has to stand one past the
    // start to read the first replaced character. This must happen before the removal, which takes
    // that character away.
    at.setPosition(r.z > r.a ? r.a + 1 : r.a);
    const QTextCharFormat fmt = at.charFormat();   // the format of the first replaced character
    c.beginEditBlock();
    c.removeSelectedText();
    c.setCharFormat(fmt);
    insertPlainText(c, text);
    c.endEditBlock();
}

QByteArray RichText::rtf(int start, int length) const
{
    const Range r = range(start, length);
    return writeRtf(*doc_, r.a, r.z - r.a);
}

void RichText::copyTo(int start, int length, RichText& dst) const
{
    const Range r = range(start, length);
    // The fragment holds its own copy of the content, with formats.
    const QTextDocumentFragment frag(cursor(r.a, r.z - r.a));
    const QTextBlock src = doc_->findBlock(r.a);
    dst.clear();
    QTextCursor c(dst.doc_);
    c.insertFragment(frag);
    // A fragment that starts inside a paragraph leaves the first paragraph's format
    // behind; it is that paragraph's, so it comes along.
    QTextCursor first(dst.doc_->begin());
    first.setBlockFormat(src.blockFormat());
    first.setBlockCharFormat(src.charFormat());
}

bool RichText::loadRtf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The file is read before the content is cleared, so a file that cannot be opened leaves the
    // document as it was.
    const QByteArray data = f.readAll();
    clear();
    QTextCursor c(doc_);
    rt::insertRtf(c, data);
    return true;
}

bool RichText::saveRtf(const QString& path) const
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray data = rtf();
    // QFile buffers its writes, so a full disk may show only at the flush; both results are
    // needed.
    return f.write(data) == data.size() && f.flush();
}

bool RichText::loadText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString t = fromCp1252(f.readAll());
    clear();
    QTextCursor c(doc_);
    insertPlainText(c, t);
    return true;
}

bool RichText::saveText(const QString& path) const
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // Line breaks inside a paragraph are also written as CR LF, so loadText brings them back as
    // paragraph breaks.
    const QByteArray data = toCp1252(text().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    return f.write(data) == data.size() && f.flush();
}

} // namespace rt
