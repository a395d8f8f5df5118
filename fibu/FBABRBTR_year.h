#pragma once
// The two year-end commands of the settlement window:
// - the year carry-forward books the closing balances of the balance accounts of a
//   January-December evaluation into period 0 of the following year (the year's result
//   moved into equity for the booking only), and on request carries the person accounts
//   and the open receipts forward; it can be repeated;
// - the year change moves the client company's booking period from December to January
//   of the next year, once the new year has begun.
// Both only order the year-change routines of BWJW_U, ask the user and hold the locks.
//
//   AbrJahrVortrag(w.Abr, MDT_F::MdtNr, [&](const QString& t) { w.StatusText(t); });
//   AbrJahrWechsel(MDT_F::MdtNr);
#include "FBABRBTR_data.h"

#include <QString>

#include <functional>

using AbrStatusFn = std::function<void(const QString& text)>;

// The carry-forward of the evaluation in d into year d.AbrJahr + 1, under the Fibu lock of
// the client company and that year. status gets the status texts of the window. d's
// year-end balances are as before when it returns. True when every balance was booked;
// false when the user stopped, the lock was refused, the older carry-forward entries were
// kept (then nothing is booked) or a balance could not be booked.
bool AbrJahrVortrag(AbrDaten& d, int mdt, const AbrStatusFn& status = {});

// The year change of the client company, under its record lock (nothing happens when the
// lock is refused). Always false.
bool AbrJahrWechsel(int mdt);
