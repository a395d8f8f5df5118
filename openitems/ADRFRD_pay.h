#pragma once
// The receivables' batch payment booking and debit appointment, without window code.
//
//   std::vector<int> booked;
//   int n = ADRFRD_F::PayBook(d, mdt, date, "BANK", rows, progress, &booked);   // under the Fibu lock
//   ADRFRD_F::TrmLastschrift(d, mdt);                                          // when the window closes
#include "ADRFRD_data.h"
#include "OfpPay.h"

#include <functional>
#include <vector>

namespace ADRFRD_F {

// The account key the booking proposes: "MSVB" for the tenants of a condominium
// administration, else "BANK".
QString PayKeyProposed(const FrdData& d, int mdt);
// The rows of items 1..OfpAnzahl whose list shows "Z" (by the status texts given,
// entry i - 1 for item i), each with the turnover matched to it.
std::vector<OfpPay::Row> PayRows(const FrdData& d, const std::vector<QString>& statusTexts);
// The run of the group's batch booking on date with key into the books of OfpJahr.
OfpPay::Run PayRun(const FrdData& d, int mdt, const rt::PackedDate& date, const QString& key);
// Books the rows on date with key into the group's books of OfpJahr; the number of
// payments booked. A booked item's matched turnover is done with.
int PayBook(FrdData& d, int mdt, const rt::PackedDate& date, const QString& key, const std::vector<OfpPay::Row>& rows,
            const std::function<void(const QString& belNr)>& progress);
// The next debit date of the group as its scheduled appointment (LSD, LSV, LSM, LSE):
// the earliest open direct-debit item not yet issued plus ZIEL days, or the appointment
// cleared. Only a completed evaluation rewrites it; with AuswOption 1 it stays.
void TrmLastschrift(FrdData& d, int mdt);

} // namespace ADRFRD_F
