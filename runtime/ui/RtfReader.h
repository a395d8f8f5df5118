#pragma once
// Reads RTF into a QTextDocument. It covers what our writer writes and what simple
// editors and word processors write: font and colour tables, \'hh and \uN escapes
// (with \ucN skipping), paragraph and character formatting, tabs, line and page
// breaks, fields through their result, and tables degraded to tab-separated
// paragraphs. Destinations it does not know are skipped; pictures, embedded objects
// and their data are never loaded or run. Malformed input (unbalanced braces, huge
// numbers, deep nesting, truncated data) never makes it fail: it reads what it can.
//
// Bytes are Windows-1252. A page break (\page) ends the paragraph and gives the next
// one the page-break policy PageBreak_AlwaysBefore; the writer turns that back into
// \page.
#include <QByteArray>

class QTextCursor;
class QTextDocument;

namespace rt {

// True when the data begins (after blanks and line breaks) with "{\rtf".
bool isRtf(const QByteArray& data);

// Inserts the RTF at the cursor, which ends after the inserted text. The first
// paragraph of the RTF continues the cursor's paragraph. Data that is not RTF is
// inserted as plain text (CR LF, CR or LF each one paragraph break).
void insertRtf(QTextCursor& cursor, const QByteArray& rtf);

// Replaces the whole document by the RTF.
void readRtf(QTextDocument& doc, const QByteArray& rtf);

} // namespace rt
