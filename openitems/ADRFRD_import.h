#pragma once
// The receivables' side of the bank-turnover matching: the open items of the list as
// the matching reads them, the matching of one imported row with its payment mark
// written into the receipt book, and taking back the marks of matches not booked.
//
//   OfpImport::Matcher m(OfpImport::Side::Receivables);
//   m.setItems(ADRFRD_F::ImportItems(d));
//   const OfpImport::Setup s = ADRFRD_F::ImportSetup(d, blzCol, ktoCol);
//   int row = ADRFRD_F::ImportMatch(d, m, s, CMNDLG::ImpTitles, CMNDLG::ImpRow, r);
//   ...
//   ADRFRD_F::ImportUndo(d);      // before the list is built anew or the window closes
#include "ADRFRD_data.h"

#include <QStringList>

#include <vector>

namespace ADRFRD_F {

// Items 1..OfpAnzahl as their rows show them (entry i - 1 for item i).
std::vector<OfpImport::Item> ImportItems(FrdData& d);
// The matching's settings: the weight, the house banks (while one is known), the
// import's bank code and the purpose switch.
OfpImport::Setup ImportSetup(const FrdData& d, int blzCol, int ktoCol);
// Matches the row (import row number importRow, for the log) against the list. The item
// chosen gets its payment mark in the receipt book, and the turnover's values stay with
// it (OfpItem::Zahl). The item's number (1..OfpAnzahl), 0 when none took it.
int ImportMatch(FrdData& d, OfpImport::Matcher& m, const OfpImport::Setup& s, QStringList& titles,
                const QStringList& row, int importRow);
// Takes back the payment mark of every matched item that was not booked, so that its
// turnover can be imported and matched again; items marked by hand keep theirs.
void ImportUndo(FrdData& d);

} // namespace ADRFRD_F
