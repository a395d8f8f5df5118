#pragma once
// Shared inside the line-print layer: appending to DocuBuf with literal spans, and
// header and footer texts that carry literal spans of their own.
#include "QV_PRN.h"

#include <QString>

#include <utility>
#include <vector>

namespace rt {
class RichText;
}

namespace QV_PRN::detail {

// Appends to DocuBuf; literal text is remembered so that BufToDocu marks it.
void append(const QString& text, Text kind);

// A text with the spans of it that are literal.
struct Marked {
    QString text;
    std::vector<std::pair<qsizetype, qsizetype>> literal;   // start, length
    void add(const QString& s, Text kind = Text::Markup);
};
// Marks the literal spans of m in a box that holds m's text from base on (CR LF is one
// break there).
void markSpans(rt::RichText& box, int base, const Marked& m);
// Takes the literal mark off the text from start on when it picked the mark up from
// literal text right before it.
// Appends plain text to a box and marks its literal spans.
void appendMarked(rt::RichText& box, const Marked& m);
// The engine's page header: appended to, or replaced (oldCut); markup converted.
void headerAdd(const Marked& m, bool oldCut);
// The engine's footer replaced; markup converted.
void footerSet(const Marked& m);

// Printer height of a text in the measuring font, whole millimetres (the header heights
// handed to the engine).
long heightMM(const QString& text);
// Millimetres that the lines of a text take on the page as the document engine lays them
// out, in the measuring font (or in size points of it): each line the font's height rounded
// up to a whole layout unit. A line end at the text's end ends its last line and adds none.
// The page position sums these, so that it stays where the lines stand; whole printer
// millimetres would let it drift by a part of a millimetre a line.
double linesMM(const QString& text);
double linesMM(const QString& text, int points);
// Printer width of a text in the measuring font, inches.
double widthInch(const QString& text);

} // namespace QV_PRN::detail
