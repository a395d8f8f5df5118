#pragma once
// Preparing the payment of a receipt: its discount, the payment record Zb filled from
// the receipt Rb, the payment's accounts, its split over the group shares and its text,
// and the payment record of an amount entered as paid on the receipt itself.
//
// Callers set the address-file group (ADR_F::AdrHead.Grp) and RBX_F::ZbHead.Gruppe to
// the book's group and read the receipt into RBX_F::Rb first; then RbPaidShare (and
// RbCalcDiscount when the discount percentage changes), ZbInitFromBeleg, ZbSplitShares,
// ZbAccounts; the booking itself builds the text with ZbMakeText when Zb.Text is empty.
#include "Record.h"

#include <QString>

#include <array>

namespace RBX_U {

// Cash-discount percentage of the current receipt, two decimals.
inline double RbSktProz = 0;
// Change of the open-item count that a payment booking hands to RBX_F::RbHeadAdjust.
inline int RbArg = 0;

// Booking code of a payment of the group: 50 MTR, 89 EGT, 70 DBT and VSA, 60 KRD, else 0.
int ZbBookingCode(const QString& group);

// RbSktProz from the discount and gross of Rb (0 for gross 0); RbArg = 0.
void RbPaidShare();
// Rb.Skonto from RbSktProz, which is first capped at cash-discount rate 1 unless the
// book (RbHead.Gruppe) is a supplier book; marks the receipt book header changed.
void RbCalcDiscount();
// Fills Zb for a payment of the open amount of Rb (receipt number n of its book) on the
// date with the payment identifier key, and builds its text.
void ZbInitFromBeleg(const rt::PackedDate& date, const QString& key, int n);
// Account texts of the payment in Zb: the payment identifier (ZAK for suppliers, else
// ZEK) on one side, the person's clearing account on the other. Empty when missing.
void ZbAccounts(int mdt, QString& per, QString& an);
// "calcgf" splits the amount over the person's open group amounts (open[i]), "calc"
// proportionally to the receipt's shares; a supplier payment always follows the
// receipt's shares. Share 15 takes the VAT part, share 0 the rest. "test" checks the
// shares typed into Zb: 0 after a box when they exceed the amount, else 1.
int ZbSplitShares(const QString& mode, double amount, const std::array<double, 16>& open);
// Zb.Text: prefix by group, sign and payment key, receipt number, subject of Rb.
void ZbMakeText();
// Writes the payment record of the amount entered as paid on the receipt in Rb, which
// is receipt n of the receipt book of the year (year - 1900): appended to that year's
// payment book of the current client company (group from ZbHead), Zb kept as it was,
// then status bit 8 set in Rb; the caller writes Rb back. Nothing to do (result 0) when
// nothing is paid or bit 8 is set, 0 as well when the append was given up (bit 8 stays
// clear). A record of this payment that the book already holds (a run broken off
// before Rb was written back) is not appended a second time. 1 when the record exists.
int ZbFromPaidBeleg(int n, int year);

} // namespace RBX_U
