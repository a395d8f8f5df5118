#pragma once
// The prints of the settlement window, from the results of its last evaluation: the list
// of account sums with the main-account statement (portrait), and every journal entry of
// the period with the sales and payments condensed per month and the closing statement
// (landscape). Each starts its own job and leaves it open for QV_PRN::PrnEnd.
//
//   if (dlgDrCopy::Ask(this, "Ausdruck", "Ausdruck Abrechnung")) {
//       PrintAbrKosten(abr, hauptKtoAlt);   // or PrintAbrBelege(abr, status)
//       QV_PRN::PrnEnd(0);
//   }
#include "FBABRBTR_data.h"

#include <functional>

namespace rt {
class Grid;
}

// "ABRECHNUNG|<months> <year>": the list title of the period.
QString AbrPrintTitle(const QString& kind, const AbrDaten& d);

void PrintAbrKosten(const AbrDaten& d, int hauptKtoAlt);

// status receives the progress texts. The print runs until the user stops it at the
// interruption question; true when it ran to its end.
bool PrintAbrBelege(const AbrDaten& d, const std::function<void(const QString&)>& status = {});

// The label column of the VAT print in characters for a left margin in millimetres:
// 40 less the margin in whole tenths of an inch (20 mm: 33, 25 mm: 31).
int UstLabelWidth(int leftMarginMm);
// The VAT evaluation by VAT key and side with block sums, side sums and the result, in
// character columns; s is the sign factor of the amounts. Leaves the job open.
void PrintUSt(const AbrDaten& d, int vorzeichen);
// The same lines in 9-point type with columns of 60, 30, 30 and 30 mm and rules of 87.
void PrintUSt2(const AbrDaten& d, int vorzeichen);
// The texts of the VAT grid row by row, its heading row first, in columns of 50, 35, 35
// and 35 mm aligned as the grid's columns; breaks the page when it is full. The grid's
// current cell goes back to its first movable cell.
void PrintUStDocu(const AbrDaten& d, rt::Grid& grid);
