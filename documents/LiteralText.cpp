/*
 * Marks stretches of a text box as literal through a property of their character format, so the
 * mark moves with the characters and no list of positions is kept. The mark is set on a range and
 * read back for one position or as a mask of the whole box. Text without the property counts as
 * not literal.
 */
#include "LiteralText.h"

#include "RichText.h"

#include <QTextBlock>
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
    // Merging adds the mark and leaves font and colour alone.
    box.cursor(start, length).mergeCharFormat(m);
}

bool isLiteral(const rt::RichText& box, int pos)
{
    if (pos < 0 || pos >= box.length()) return false;
    const QTextBlock b = box.document()->findBlock(pos);
    // A block at 10 with length 6 has its break at 15.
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
            for (int i = fr.position(); i < fr.position() + fr.length() && i < int(mask.size()); ++i) mask[i] = true;
        }
    return mask;
}

} // namespace docu
