#pragma once
// Who a receipt is, for RbLockKept and RbFindKept: its person (AdrIdx; the group is the
// book's), its number and date, and its gross (Netto + USt, as every read makes Brutto).
// Receipt numbers are typed, and incoming invoices carry the supplier's: two persons'
// receipts of one number and date are ordinary, so the person and the gross count as
// well. A caller that does not know a part says so (RbAnyPerson, RbAnyGross: a payment
// names its receipt by number, date and person, not by its gross); a search then still
// finds only one receipt or none, never one of two that answer alike.
#include "RBX_F.h"

namespace RBX_F {

inline constexpr int RbAnyPerson = -1;
inline constexpr double RbAnyGross = __builtin_nan("");
// A receipt of number nr and date for a search, with its person and gross where known.
RbRecord RbWho(const rt::Fixed<10>& nr, const rt::PackedDate& date, int person, double gross = RbAnyGross);
// The receipt payment z names: its number, date and person.
RbRecord RbWhoPaid(const ZbRecord& z);
// As RbLockKept, for a repair that decides from its own note: where receipts alike in
// all that tells them apart stand in the book, the one at place (where the note's
// booking put it) is taken when it is one of them.
QV_STD::Placed RbLockNoted(int mdt, int year, const RbRecord& who, int place);

} // namespace RBX_F
