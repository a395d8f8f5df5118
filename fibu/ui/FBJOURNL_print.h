#pragma once
// The print of the month journal open in the journal window: one line per entry with
// running number, date, text, amount, Per and An account and sub-account, under the
// list header with the client company, closed by a rule; handed to the document
// engine, which previews or prints it.
//
// It reads what the window has open: the month FIBU_U::FbMonat / FbJahr of client
// company MDT_F::MdtNr (the open month journal, else the file), the loaded chart for
// the account designations. The window passes its count of the entries of the months
// before the open one, from which the running numbers continue.
//
//   if (dlgDrCopy::Ask(this, "Druck..", "Journal")) PrintDataJournal(BuNrOffset);
#include "FIBU_F.h"

#include <QString>
#include <QStringList>

// Width of the text column for a left margin in millimetres: the wider the margin,
// the narrower the text (27 at 20 mm, 25 at 25 mm).
int JrnPrintTextWidth(int marginLeftMM);

// Column layout of the print for a text width and a currency mode: the column string
// ("5<|8<|27<|15>|15<|6<|9<"), the titles, the header line and the width of a line.
struct JrnPrintLayout {
    QString spec;
    QStringList titles;
    QList<int> widths;
    QStringList aligns;     // "<" or ">"
    QString header;         // titles fitted and joined by one blank
    int lineWidth = 0;      // 64 + text width
};
JrnPrintLayout JrnPrintColumns(int textWidth, int whgModus);

// The line of one entry: the cells fitted to their columns, each followed by a blank.
// Reads the entry's sub-account address into the address buffers.
QString JrnPrintRow(const JrnPrintLayout& layout, int number, const FIBU_F::JrnRecord& entry);

// Builds the print of the open month and ends the job (preview or print as the
// print-copies dialog left it).
void PrintDataJournal(int buNrOffset);
