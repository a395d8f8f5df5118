#pragma once
// The scheduled debit runs of a rental object: the monthly rent of every tenant and the
// monthly house money of every owner, each booked as one receipt per person and month
// share, and the prepayment change that adds a kind's per-unit amounts from the
// scheduled-entry file to the tenants' rent data and the units.
//
//   SLL_U::Progress = [&](const QString& t) { status(t); };   // the window's status text
//   SLL_U::MieteSoll(mdt, 4, 124);                            // April 2024
//
// While a run works the file layers collect their findings in the error log, which is
// shown once at the end ("Fehler-Log").
#include <QString>

#include <functional>

namespace SLL_U {

// Receives the progress texts ("Sollstellungen Wohnung 3"); empty: none shown.
inline std::function<void(const QString&)> Progress;

// The rent debit of month (1..12) of year (year - 1900) for client company mdt: one
// receipt per tenant in slots 0..9 of every unit for the tenant's share of the month,
// booked into the tenants' receipt book ("M" + yymm + unit + slot letter). Returns 1;
// 0 when a receipt was not booked (each is named in the error log): the run is not
// done. With Fibu bookings a run that cannot hold its year's posting mark books none.
int MieteSoll(int mdt, int month, int year);
// The house-money debit: the same for the owners of every unit with house money ("W").
int WohngeldSoll(int mdt, int month, int year);
// Adds the per-unit amounts of kind 0 (BKV), 1 (HKV), 2 (BKZ) or 7 (WGV) of the
// scheduled-entry file to the units and, for the first three, to the rent data of the
// tenant in slot 0; VAT and totals worked out again with the rates of year. 1 done, 0
// when the object lock was refused (nothing changed).
int VorschussUpdate(int mdt, int kind, int year);

} // namespace SLL_U
