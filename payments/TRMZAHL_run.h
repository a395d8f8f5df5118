#pragma once
// The runs of the payment-dates window that need no window: the evaluation of the
// stored list on the key date, saving the list, and the due-date notice of kind "ZTR"
// in the scheduled entries of the client company.
//
//   TRMZAHL_F::Auswertung(mdt);   // Trm loaded and evaluated on Prm.StichDatum
//   ...                           // edits set Trm.Geaendert
//   TRMZAHL_F::ListSave(mdt);     // stored when changed, the notice brought up to date
#include "TRMZAHL_F.h"

namespace TRMZAHL_F {

// Loads the stored list of client company mdt into Trm and evaluates it on
// Prm.StichDatum: marks, direct-debit bits and both sums. An order run a copy left on the
// way is finished first (OrdersLeft, TRMZAHL_orders.h). The result of TrmFile "load".
int Auswertung(int mdt);

// The earliest due date among positions 1..count that have a date, are not paid, are
// not collected by direct debit and whose amount in whole cents of the display
// currency is not 0. No date when there is none.
rt::PackedDate ZtrDue(const TrmList& list, int count);

// The notice of kind "ZTR" of client company mdt: the earliest due date of the stored
// positions, moved back by the lead less one day in 30-day months, while notices are
// on; cleared when they are off or nothing is due. A refused lock of the scheduled
// entries leaves the notice as it was.
void ZtrUpdate(int mdt, const TrmList& list = Trm, const TrmParms& p = Prm);

// Saves the list when it was changed since it was loaded or saved, also a list whose
// last position was deleted, and then updates the notice. 1 saved or nothing to save,
// 0 the list could not be written (the notice is updated from the stored list anyway).
int ListSave(int mdt);

} // namespace TRMZAHL_F
