#pragma once
// The owner's monthly house-money receipt of a condominium unit, prepared in the shared
// receipt buffer RBX_F::Rb for the owners' debit run, which then books it with
// RBX_F::RbNewBeleg for the group "EGT". Nothing here reads a receipt file or writes to
// disk.
//
//   OBJ_F::ObjFile("get", mdt, unit);              // the unit's values in OBJ_F::ObjVal
//   QString subject;                               // blank: built and handed back
//   EGT_U::EgtBelegInit(mdt, unit, owner, date, "W2404003", subject, 1.0, 0);
//   int vat = 0; RBX_F::RbNewBeleg("EGT", mdt, vat);
#include <QString>

namespace rt {
struct PackedDate;
}

namespace EGT_U {

// Fills Rb for the owner (address number in the "EGT" book; 0 or less: the unit itself
// as placeholder addressee "WHN") of unit: the unit's three house-money amounts
// OBJ_F::ObjVal.Wert[0][12..14], each times factor, as group shares 0..2 of one receipt
// of type 80 dated date. A blank subject is built from the receipt number's first letter
// and the date's month and year and handed back. The client is not used. Leaves the
// group of ADR_F::AdrHead and RBX_F::RbHead at "EGT" and the owner in ADR_F::Adr and
// ADR_F::AdrVal.
void EgtBelegInit(int mdt, int unit, int address, const rt::PackedDate& date, const QString& receiptNo,
                  QString& subject, double factor, int vatKey);

// The subject of a receipt of the kind that the receipt number's first letter names:
// "Wohngeld", "Guthaben", "Forderung" or "Sonstiger Beleg", then the month and the year.
QString EgtSubject(const QString& receiptNo, const rt::PackedDate& date);
// A monthly receipt's subject: the kind, the first three letters of the month's name
// and the four-digit year ("Wohngeld MÄR 2007").
QString MonthSubject(const QString& kind, const rt::PackedDate& date);

} // namespace EGT_U
