#pragma once
// Conventions shared by the RTF reader, the RTF writer and rt::RichText: the length
// unit inside a QTextDocument, raised text and page breaks.
//
// Lengths (indents, tab stops, spacing) are kept in the document in pixels of 1/96
// inch, the unit in which Qt lays out a document that has no paint device of its own;
// callers speak twips (1440 per inch), the unit of RTF and of the document code.
// A painter that renders the document on another device scales by its resolution.
#include <QTextCharFormat>

class QTextCursor;

namespace rt {

constexpr double kTwipsPerDocUnit = 15.0;   // 1440 twips / 96

inline double twipsToDoc(int twips) { return twips / kTwipsPerDocUnit; }
int docToTwips(double units);

// Raised (or, when negative, lowered) text: an offset of the base line in twips, the
// unit in which RTF and the document code give it. Stored exactly in a property of our
// own; Qt's baseline offset (a percentage of the font height) follows it for display.
constexpr int kRaiseProperty = QTextFormat::UserProperty + 0x101;

int charRaise(const QTextCharFormat& fmt);
// Sets the raise; `pointSize` (0 = the format's own size, else 12) scales the display.
void setCharRaise(QTextCharFormat& fmt, int twips, double pointSize = 0);

// Largest value the reader accepts for a length in twips (about 22 inches); larger
// numbers in a file are cut to it.
constexpr int kMaxTwips = 31680;

// Inserts plain text at the cursor: CR LF, CR and LF each make one paragraph break.
void insertPlainText(QTextCursor& cursor, const QString& text);

} // namespace rt
