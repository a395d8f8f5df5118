#pragma once
// The exchange table of an account sheet: one line per listed entry with the person of
// its sub-account, debit and credit account numbers, text, date, amount and currency,
// taken from the cell texts the window lists (so corrected texts go out as shown).
//
//   const QString konto = KtbExport::AccountNumber(txtParm[0]->text());
//   QStringList values = KtbExport::Values(cells, konto);   // 10 values of one row
#include "FBKONTO_view.h"

#include <QString>
#include <QStringList>

namespace KtbExport {

constexpr int Cols = 10;

// "AdrTyp", "AdrCode", "AdrName", "PerKtoNr", "AnKtoNr", "BuText", "BuDatum", "Betrag",
// "UId", "WKZ".
QStringList Titles();
// The leading account number of a designation ("1200 Bank" gives "1200"); "" for a
// designation that starts with no number.
QString AccountNumber(const QString& designation);
// The name the export proposes: "BUCHDAT" + client company "000" + year "0000" + "-" +
// account number + ".tsv". jahr is the year less 1900.
QString FileName(int mdt, int jahr, const QString& konto);
// The ten values of one entry row of the sheet's list grid (its cells 0..8) for the
// sheet's account number konto, in the currency mode of the program.
QStringList Values(const KtbView::Row& cells, const QString& konto);

} // namespace KtbExport
