#pragma once
// Writes a QTextDocument, or a range of it, as RTF in Windows-1252 (characters outside
// it as \uN with a "?" for older readers). Paragraph formats (alignment, indents, tab
// stops, spacing, page break before) and character formats (font, size, bold, italic,
// underline, strike-through, raised text, super- and subscript, colour) are kept;
// anything else (images, tables, frames) is written as its text.
#include <QByteArray>

class QTextDocument;

namespace rt {

// The characters from `start` up to `start + length` (length < 0: to the end).
QByteArray writeRtf(const QTextDocument& doc, int start = 0, int length = -1);

} // namespace rt
