/*
 * Keeps the literal mark in the character format itself, so it follows the characters when text
 * before them changes. Marking merges one property into a range, while unmarking walks blocks and
 * fragments and rewrites the marked pieces. The queries read the same property, for one position
 * or for the whole box.
 */
#include "LiteralText.h"

#include "RichText.h"

#include <QTextBlock>

#include <algorithm>
#include <QTextCursor>
#include <QTextDocument>

namespace docu {
namespace {

constexpr int kLiteralProperty = QTextFormat::UserProperty + 0x201;

bool literal(const QTextCharFormat& f)
{
    return f.boolProperty(kLiteralProperty);
}

} // namespace

void markLiteral(rt::RichText& box, int start, int length)
{
    if (length <= 0) return;
    QTextCharFormat m;
    m.setProperty(kLiteralProperty, true);
    box.cursor(start, length).mergeCharFormat(m);
}

// A negative length means up to the end of the box, and a range that is too long is cut there: in
// a box of 10, start 4 and length 20 clear 4 to 9.
void unmarkLiteral(rt::RichText& box, int start, int length)
{
    QTextDocument* doc = box.document();
    const int end = length < 0 ? box.length() : std::min(box.length(), start + length);
    if (start < 0 || start >= end) return;
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        // A block has a character format of its own, which text typed into an empty paragraph
        // takes on, so the mark must go there too.
        QTextCharFormat bcf = b.charFormat();
        if (literal(bcf)) {
            bcf.clearProperty(kLiteralProperty);
            QTextCursor(b).setBlockCharFormat(bcf);
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            QTextCharFormat f = fr.charFormat();
            // Fragment 5 to 11 and range 8 to 19 give a = 8 and z = 12, so text outside the range
            // keeps its mark.
            const int a = std::max(start, fr.position());
            const int z = std::min(end, fr.position() + fr.length());
            if (z <= a || !literal(f)) continue;
            // Merging cannot remove a property, so the fragment's whole format is set again
            // without it.
            f.clearProperty(kLiteralProperty);
            QTextCursor c(doc);
            c.setPosition(a);
            c.setPosition(z, QTextCursor::KeepAnchor);
            c.setCharFormat(f);
        }
    }
}

bool isLiteral(const rt::RichText& box, int pos)
{
    if (pos < 0 || pos >= box.length()) return false;
    const QTextBlock b = box.document()->findBlock(pos);
    if (pos == b.position() + b.length() - 1) return false;   // the break after the paragraph
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        if (pos >= fr.position() && pos < fr.position() + fr.length()) return literal(fr.charFormat());
    }
    return false;
}

std::vector<bool> literalMask(const rt::RichText& box)
{
    std::vector<bool> mask(std::size_t(std::max(0, box.length())), false);
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (!literal(fr.charFormat())) continue;
            // Paragraph breaks lie in no fragment and stay false.
            for (int i = fr.position(); i < fr.position() + fr.length() && i < int(mask.size()); ++i) mask[i] = true;
        }
    return mask;
}

} // namespace docu
