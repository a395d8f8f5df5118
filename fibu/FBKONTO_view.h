#pragma once
// What the account-sheet window shows and checks, worked out without a window: the cell
// texts of its list grid and sum grid, the chart position of the previous and next
// account, and the sub-account choice (a rental unit or an address of one of the
// address groups) with its texts and messages.
//
//   KtbView::Row r = KtbView::EntryRow(sheet, i);     // columns 0..8 of sheet entry i
//   int pos = KtbView::ChartStep(Ktb.KtbKonto, +1);    // next account's chart position
#include "FBKONTO_sheet.h"

#include <QString>

#include <array>

namespace KtbView {

constexpr int Cols = 9;
using Row = std::array<QString, Cols>;

// The column titles of the list grid ("Soll " and "Haben " with the currency name).
Row Titles();
// Widths of the columns as parts of the grid width less 60 (column 8 lies beyond).
double ColPart(int col);

// The opening-balance row below the titles: "Vortrag" with the opening balance on its
// side, or "Kein Vortrag" where the sheet has none (a search text, a rental unit, or a
// person on another account than its clearing account).
Row OpeningRow(const KtbSheet& s);
// Sheet entry i, read through JournalRec "get". An entry that cannot be read again shows
// its running number only.
Row EntryRow(KtbSheet& s, int i);
// The two rows of the sum grid: count, debit and credit sums with the balance of the two,
// and the closing balance on its side.
std::array<Row, 2> SumRows(const KtbSheet& s);

// The designation of an account key in the loaded chart without trailing blanks; "" for
// a key the chart does not hold.
QString Designation(int key);
// Chart position of the account before (step -1) or after (step +1) the account key in
// chart order; from no account the next is the first. 0 at the ends of the chart.
int ChartStep(int konto, int step);

// The clearing-account identifier of a sub-account type letter ("VRRK", "VRRD", "VRRM" or
// in a WEG client company "MSVM", "VRRE"); "" for "W" and any other letter.
QString ClearingKenner(QChar letter, bool weg);
// The address group of a sub-account type letter ("KRD", "DBT" ...); "" for none.
QString AddressGroup(QChar letter);

// The sub-account texts that the parameter input shows after a check.
struct SubAccount {
    QString code;            // code field: the address code, or the unit number as "000"
    QString desc;            // description: "Name, Vorname - Zusatz", or "Wohnung"
    bool blankType = false;  // the type went back to blank (no sub-account in force)
};
// A rental unit typed as a number: taken when it lies within the client company's units,
// else the message "Wohnungsnummern sind nur bis <count> möglich!" and no unit. Sets
// s.UIdx; s.VrrKonto becomes 0 either way.
void UnitCheck(const QString& text, KtbSheet& s, SubAccount& out);
// An address of the type's group, searched by code (or by name after "*", "+", "#", ",",
// "." or "-"; several or no matches go to the pick list). Sets s.UIdx and s.VrrKonto;
// nothing found clears the sub-account (s.UTyp 0, blank type). false for a letter that
// names no address group.
bool AddressCheck(QChar letter, const QString& text, KtbSheet& s, SubAccount& out);

} // namespace KtbView
