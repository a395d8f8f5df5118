#pragma once
// The two plain lists of the receivables window without the printer: titles, column
// specifications and the formatted rows with their total, for the open-item list
// (receivables list and dunning list) and the settlement-account list.
//
//   const QString spec = ADRFRD_F::OfpColSpec(ADRFRD_F::OfpNameWidth(marginInch));
//   QStringList cells = ADRFRD_F::ListCells(spec, {"1", "R-1", ...});   // each padded
#include "ADRFRD_data.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace ADRFRD_F {

// "DEBITOREN", "VERSICHERER", "MIETER", "EIGENTÜMER WEG"; empty for other groups.
QString GroupLine(const QString& adrTyp);
// "FORDERUNGEN/GUTHABEN" (modus 1) or "MAHNLISTE", the option's bracket, " zum " and the
// key date, then a line feed and the group line.
QString OfpListTitle(const FrdData& d, int modus);
// "VRR-Konten " (10) or "MAHNLISTE VRR-Konten " (11), month name and year, group line.
QString VrrListTitle(const FrdData& d, int modus);

// Width of "Name/Betreff": 43 less ten columns per inch of left margin.
int OfpNameWidth(double leftMarginInch);
QString OfpColSpec(int nameWidth);
QString OfpColTitles();
inline const QString VrrColSpec = QStringLiteral("6<|40<|16>|3<");
QString VrrColTitles(const QString& adrTyp);
// The line width of a column layout: widths plus one blank between columns.
int ListWidth(const QString& spec);
// Each cell fitted to its column: "<" padded or cut on the right, ">" right-aligned; a
// right-aligned text too wide for its column (an amount) becomes "*" across it, never
// a number cut on the left.
QStringList ListCells(const QString& spec, const QStringList& texts);

// The printed rows of the open-item list from the grid texts of rows 1..OfpAnzahl
// (columns 1..7): every row (modus 1) or the marked ones (2), numbered from 1; total
// is the sum of the shown amounts read back into the stored currency.
using OfpGridRow = std::array<QString, 8>;
std::vector<QStringList> OfpListRows(const FrdData& d, int modus, const std::vector<OfpGridRow>& grid, double& total);
// The texts of one settlement-account row; total gets its shown balance.
QStringList VrrListRow(const VrrItem& v, double& total);
// Whether the settlement-account list prints row v (modus 11: marked, no direct debit).
bool VrrListTakes(const VrrItem& v, int modus);
// The total row of either list.
QStringList OfpTotalRow(double total);
QStringList VrrTotalRow(double total);

} // namespace ADRFRD_F
