#pragma once
// The printed account sheet, worked out without a printer: the title, the column header
// line and every row as the list prints them, 126 characters wide in eight columns
// ("5<|8<|42<|12>|12>|16<|12<|12>": width and alignment of each).
//
//   KtbPrint::Sheet p;
//   if (!KtbPrint::Build(sheet, p)) ...entry p.failedEntry could not be read again
//   for (const KtbPrint::Row& r : p.entries) r.text();   // the printed line
#include "FBKONTO_sheet.h"

#include <QString>

#include <array>
#include <vector>

namespace KtbPrint {

constexpr int Cols = 8;
constexpr int LineWidth = 126;   // 119 for the cells and seven separating blanks

// Column titles, and column widths with their alignments; both "|"-separated.
QString ColumnTitles();
QString ColumnSpec();
// A cell text fitted to its column ("<" padded and cut on the right, ">" padded on the
// left keeping the rightmost characters), followed by the separating blank for columns
// 0 to 6.
QString Cell(int col, const QString& text);
// A stored amount in the display currency fitted to 12 characters; an amount too wide
// for the column is filled with "*" instead of losing its leading digits.
QString Amount(double stored);

// One printed row: the formatted cells up to the last the row has, and where a counter
// account's name is wider than its column, the lines below that carry the rest of it in
// that column (broken at blanks or dashes), so that no name is cut.
struct Row {
    std::array<QString, Cols> cells;
    int count = Cols;
    std::vector<QString> more;
    QString text() const;   // the first line
};

// "Konto: " + designation + "|" + periods "von-bis/year", and behind a line feed the
// second title line when the sheet has one.
QString Title(const KtbSheet& s);
// The sub-account with its person and the search text, or the search text alone; ""
// when the sheet has neither.
QString SecondTitle(const KtbSheet& s);
// The eight titles in their columns.
QString HeaderLine();
// "Vortrag" with the currency name and the opening balance, or "Kein Vortrag".
Row OpeningRow(const KtbSheet& s);
// Sheet entry i read through JournalRec "get"; r is the running balance in the display
// currency without the opening balance, moved by the entry. false when the entry cannot
// be read again (the row is then left empty and r unchanged).
bool EntryRow(KtbSheet& s, int i, double& r, Row& out);
// The sums rows: debit and credit sums with the period balance, and the closing balance.
Row SaldenRow(const KtbSheet& s);
Row BestandRow(const KtbSheet& s);

// The whole sheet as it prints.
struct Sheet {
    QString title;
    QString header;
    Row opening;
    std::vector<Row> entries;
    Row salden, bestand;
    int failedEntry = 0;    // the entry that could not be read, 0 none
    int failedMonth = -1;   // its period
};
// All rows of the sheet; false (and nothing further built) at the first entry that cannot
// be read again.
bool Build(KtbSheet& s, Sheet& out);
// Text for a sheet whose entry could not be read: which month journal of which account.
QString FailedText(const Sheet& p);

} // namespace KtbPrint
