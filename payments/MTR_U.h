#pragma once
// The tenant's side of the rent debit run: the share of a month a stay covers, the
// tenant receipt of one month prepared in the shared receipt buffer, and the take-over
// of a unit's rent amounts into the tenant's rent data.
//
//   const double share = MTR_U::PeriodShare(from, to, start, end);   // 0..1
//   MTR_U::MtrRbxRecord(mdt, unit, tenant, start, "M2404003", QString(), share);
//   int vat = RBX_F::Rb.UStKey; RBX_F::RbNewBeleg("MTR", mdt, vat);
#pragma once
#include "Record.h"

#include <QString>
#include <QStringList>

namespace MTR_U {

// The share of the month start..end (packed dates) that a stay from..to covers: empty
// dates stand for an open end; 0 when the stay ends before, on or at the day it starts
// (a single day counts 0), 1 for the whole month, else the calendar days covered (both
// ends counted) over the days of the month.
double PeriodShare(const rt::PackedDate& from, const rt::PackedDate& to, const rt::PackedDate& start,
                   const rt::PackedDate& end);

// Fills RBX_F::Rb with the rent of tenant address (group "MTR"; 0 or less: the unit as
// addressee "WHN") of unit for the month of date, each amount of the rent data times
// share: receipt type 40, shares 1 operating and 2 heating costs, 15 the VAT, 0 the rest.
// A blank subject is built from the receipt number's letter and the date.
// false when the tenant's rent data did not read (damaged, told; or held): Rb is then not
// the tenant's rent and must not be booked.
bool MtrRbxRecord(int mdt, int unit, int address, const rt::PackedDate& date, const QString& receiptNo,
                  const QString& subject, double share);

// Takes the unit's monthly rent, its parts, VAT key and the date since when it applies
// into the rent data of tenant address and marks them taken over (flag bit 0). Only in
// the tenants' book and for an address and unit above 0. false when the rent data did
// not read (damaged, told; or held) or were not written: nothing is written over them.
bool MtrObjTransfer(int mdt, int address, int unit);

// Before a rent debit run of the month start..end books anything: the tenants in the
// first slots of units 1..units of client mdt whose stay the month covers and whose rent
// data do not read (damaged, told; or held), each as a line that names the tenant, the
// unit and the file. Empty when every tenant's rent data read.
QStringList RentDataRefused(int mdt, int units, int slotCount, const rt::PackedDate& start, const rt::PackedDate& end);

} // namespace MTR_U
