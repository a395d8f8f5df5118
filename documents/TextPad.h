#pragma once
// The one padding rule of fixed-width fields in prints and merged letters: the text
// without trailing blanks; a positive width left-aligns it, filled with blanks or cut
// to exactly that width; a negative width right-aligns it in -width characters
// (keeping its end when cut); width 0 leaves it unpadded.
#include <QString>

inline QString TextPad(int width, const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QChar(' ')) --end;
    const QString t = text.left(end);
    if (width == 0) return t;
    if (width > 0) return t.leftJustified(width, QChar(' '), true);
    const int w = -width;
    if (t.size() >= w) return t.right(w);
    return QString(w - t.size(), QChar(' ')) + t;
}
