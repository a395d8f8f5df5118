#pragma once
// Address services that other windows share: the field vocabulary of letters and
// exchange tables, export and import of exchange tables, the person's running figures
// (clearing account, last movement, monthly turnover) and the search of an address by
// code or name over the book's sorted index. Each topic has its own ADR_U_<topic>.cpp;
// the print blocks and the combo lists of the window tier are in addresses/ui.
//
// Everything works on the shared buffers of ADR_F (AdrHead selects the book).
//
//   int pos = 0;
//   const int n = ADR_U::AdrSearch("DBT", "+mül", -1, 0, pos);   // 0: none found or chosen
//   if (ADR_U::AdrSaldoPut(n, rb.BelDatum, "R-17", rb.Brutto, rb.Netto) != QV_STD::Read::Found) ...
#include "ReadAnswer.h"
#include "Record.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace ADR_U {

// ---- Pick-list hand-over (ADR_U_search.cpp) --------------------------------------------
//
// The list of addresses handed into and out of the pick list. Element 0 of both arrays
// is the number m of entries; entry i (1..m) holds the position in the sort order
// (negative: not marked, positive: marked) and the address number at that position.
inline std::vector<int> AdrLstPos{0};
inline std::vector<int> AdrLstRec{0};
inline int AdrLstAnz = 0;    // entry preselected on entry, chosen entry on return
inline int AdrLstMax = 0;    // number of marked entries
inline int AdrLstOk = 0;     // 1 when the user took an address
inline QString AdrLstSrc;    // the search text shown in the pick list's status line

// Shows the pick list modally over the prepared hand-over; the window tier installs
// it. Without it nothing can be chosen: AdrLstOk stays 0.
inline std::function<void()> AdrLstShow;

// ---- Address search (ADR_U_search.cpp) -------------------------------------------------

// The address number found for text in the book of group, 0 when none was found or
// chosen. sortKey >= 0 searches that sort order with the text as typed; a negative
// sortKey searches the name order (1) for a text beginning with "*", "+", "#", ",", "."
// or "-" (without that sign), else the code order (0). keepOpen 0: the routine opens
// and closes the book and its index; else the caller holds both open. Several matches,
// or none in a book of several addresses, go to the pick list. position gets the
// position of the address in the sort order (0 when none; unchanged for an empty book,
// which shows "Keine Adressdaten <group>!"). AdrHead.aktsm is set in memory to the
// order searched (or the one chosen in the pick list).
int AdrSearch(const QString& group, const QString& text, int sortKey, int keepOpen, int& position);
inline int AdrSearch(const QString& group, const QString& text, int sortKey, int keepOpen = 0)
{
    int position = 0;
    return AdrSearch(group, text, sortKey, keepOpen, position);
}

// Prefix search by halving over the positions of sort order sortKey of the open index
// that the last sort put in order: 1..count up to the index's first unsorted position,
// behind which the addresses added since stand (AdrIdxFind searches those too). The
// keys are those of field fieldNo. text is normalised in place (as the keys are). 0
// found: first and last are the first and last sorted position whose key begins with
// the text (an empty text matches all, first 1 and last count); 1 not found: position
// is the first sorted key greater than the text (the last sorted one when there is
// none, 1 when none is sorted), first 1 and last count. position is the first match
// when found.
int AdrIdxSearch(QString& text, int sortKey, int& position, int& first, int& last, int count, int fieldNo);

// The answer of a search over the whole of a sort order (AdrIdxFind).
struct AdrMatches {
    std::vector<int> positions;   // the matches, in the order of their keys (equal keys by position)
    int exact = 0;                // how many of them have the text itself as key: they come first
    int nearest = 0;              // none matching: the position of the first key after the text,
                                  // of the last key when none comes after; 0 in an empty order
};
// Every position 1..count of sort order sortKey of the open index whose key (field
// fieldNo) begins with text, normalised in place as AdrIdxSearch does: the sorted
// positions by halving, the addresses added since the last sort key by key. An empty
// text matches every position, in their order.
AdrMatches AdrIdxFind(QString& text, int sortKey, int count, int fieldNo);
// Fills the hand-over to the pick list (AdrLstPos, AdrLstRec, AdrLstAnz, AdrLstMax) for
// the answer m of a search over count positions of sort order order: its matches, the
// first (the nearest to the text) preselected; with none, every position of the order,
// the nearest key preselected. Nothing is marked.
void AdrLstFill(const AdrMatches& m, int order, int count);

// The key of the address at position in sort order sortKey, field fieldNo, cut or
// blank-padded to buffer's present length.
void AdrIdxKey(int position, QString& buffer, int sortKey, int fieldNo);

// ---- Fields for letters and exchange tables (ADR_U_fields.cpp) --------------------------

// The 24 column titles of the address exchange table, "Absender" .. "BankInh".
void FieldList(QStringList& names, int& count);

// The value of a letter variable or exchange column for the address in Adr and AdrVal;
// the name loses a leading "$" and is compared in upper case; an unknown name gives
// the name itself.
QString DocVar(QString& name);

// Sets the named field of Adr or AdrVal from value (cut or padded to the field's
// width); the name loses a leading "$"; unknown names set nothing.
void FieldValue(QString& name, const QString& value);

// Writes the exchange table fileName (";" with quotes for ".csv", else TAB) with the
// title row and one row per marked entry of the pick-list hand-over.
void AdrExport(const QString& fileName);

// A new address in the selected book, its fields set column by column from values
// (later columns win); true when the address was created.
bool AdrImport(const QStringList& names, const QStringList& values);

// ---- The person's running figures (ADR_U_saldo.cpp) ------------------------------------

// Books one movement of address n of the selected group dated date: vrrAmount (rounded)
// into the clearing account of the date's year and month, turnoverAmount into the
// monthly turnover of the working year or the year before (subtracted for suppliers),
// and date and document number as the last movement when docNo is not blank and the
// date is not before the last one. Works under the record lock of the address, taken
// for the write alone; the book is closed before (a caller's nested use of it is
// dropped). Found: written; NotThere: no such address (no group, a number the book does
// not hold), nothing to write; Damaged: the book's files did not open as whole (told
// with the file); Held: the record or the book stayed locked by another copy past the
// user's patience. For the last two nothing was written and the user is told which
// movement was not.
QV_STD::Read AdrSaldoPut(int n, const rt::PackedDate& date, const QString& docNo, double vrrAmount, double turnoverAmount);
// While not empty, the box of a movement AdrSaldoPut could not write ends with it: what
// becomes of the movement (a booking's mark keeps it for the next booking).
inline QString SaldoNotWrittenNote;
// Called after AdrSaldoPut wrote a movement; empty unless a test stops a copy there.
inline std::function<void()> OnSaldoWritten;
// A movement as AdrSaldoPut writes it, under the record lock already held.
using SaldoAdd = std::function<void(const rt::PackedDate& date, const QString& docNo, double vrrAmount, double turnoverAmount)>;
// The person books' guard of every movement (the receipts install it): called under the
// record lock of address n, with the record read, before the movement of date is written.
// It may first write what a booking that ended left unwritten through add, and may change
// the amounts to be written. Found (or NotThere): the movement goes on; Held: it must wait
// (the lock is let go and taken again); Damaged: the clearing file lacks what a booking's
// note says was written into it (told with its path): nothing is written. SaldoAfter is
// called after the write, still under the lock; SaldoClearingWritten after each write of
// a clearing month and before the values of the address follow it.
inline std::function<QV_STD::Read(int n, const rt::PackedDate& date, double& vrrAmount, double& turnoverAmount,
                                  const SaldoAdd& add)>
    SaldoBefore;
inline std::function<void()> SaldoAfter;
inline std::function<void()> SaldoClearingWritten;

// The clearing-account figure of address n of the selected group for the date's year
// and month into amount, answered: Found, NotThere (the book holds no such address, or
// the year file no record for it yet: amount 0), Damaged (told with its path) or Held
// (the year file's open was given up); for the last two amount is 0 and no figure. The
// book is left closed.
QV_STD::Read AdrClearingMonth(int n, const rt::PackedDate& date, double& amount);

// The clearing-account balance of address n of the selected group up to month (0..12)
// of year, for client company clientNo (negated for suppliers), into balance; shares
// receives the carried-forward group turnover shares plus those of the year's receipts
// up to the month less those of the payments. The receipt and payment buffers are left
// as found. Found (also for an address the year files hold no record of yet: its figures
// start at 0); Damaged (told with its path) or Held when the year's clearing or
// carry-forward file did not read: balance and shares are 0 then, no figure to show or
// book, and the caller tells the user what it left undone (ClearingUnread).
QV_STD::Read AdrSaldo(int clientNo, int n, int month, int year, std::array<double, 16>& shares, double& balance);

// Why a clearing figure was not read, for the box of the caller that gave up: the file
// found damaged last (path, native) or the clearing accounts held by another copy.
QString ClearingUnread(QV_STD::Read r, const QString& path);

// The trimmed code of address n of the general book; "" for n <= 0 (Adr and AdrVal
// are emptied then). The selected group stays; the book is left closed.
QString AdrName(int n);

// ---- Booking a payment against its receipt (receipts/ADR_U_payment.cpp) ----------------
//
// The caller prepares the payment in RBX_F::Zb (RBX_U::ZbInitFromBeleg, ZbSplitShares),
// leaves the receipt it pays in RBX_F::Rb and sets AdrHead.Grp to the book's group. All
// files written are those of the year of Zb.ZahlDatum; that year's receipt book must
// hold the paid receipt at Zb.BelIdx (same number and date), else nothing is booked.
// The caller holds the Fibu lock of the client company and year.

// Books the payment: journal entry, the person's clearing account, payment record, paid
// amount, status and payment date of the receipt, the receipt written back, the book
// header's open count and balance (under its lock; RbHead holds the header then). 1 when
// the payment record was written (a payment key without accounts is recorded without
// journal entry, and the user told so); 0 when nothing was booked (also when the
// payment book does not read: told with its file, before the first write); ZbBookedLeft
// when the journal holds the payment but a later step (person account, payment record,
// receipt, book header) could not be written: the user is told which, and the booking's
// mark stays, so the next booking of the book finishes it. RBX_U::RbArg gets the change
// of the open-item count applied to the header (-1 settled, +1 open again, else 0). A
// booking of the book that a copy left unfinished is finished first; the booking keeps
// its own mark while it writes (RBX_F::BookingMark).
inline constexpr int ZbBookedLeft = 2;
int ZbBookPayment(int mdt);
// The same, where the payment also ends a mark the receipt carries (a batch list's
// "payment received"): the status bits of clearStatus (a mask of bits 0..15) are cleared
// in the write that records the payment in the receipt, so that no cut leaves the
// payment booked with its mark still set, nor the mark cleared without the payment. A
// payment refused by the journal leaves them set.
int ZbBookPayment(int mdt, quint16 clearStatus);
// The same, as the receipt and journal windows book the payment their dialog confirmed:
// a paid amount typed on the receipt that has no payment record yet gets one first
// (RBX_U::ZbFromPaidBeleg), under the booking's lock on the receipt where it stands now,
// so that its link never names a place the window found before its dialog. 0 and told
// when that record could not be written (nothing booked).
int ZbBookPaymentWithPaid(int mdt);

// The journal entry of the payment in Zb for unit (tenants and owners without address)
// or address number, posted into the year's month journal of its date. 1 posted; 0 not
// (nothing to post: amount 0, no date, no client; an account missing from the chart;
// the journal refused it, which is reported); -1 when the payment key has no accounts.
int ZbJournalLine(int mdt, int unit, int address, int year);

// Records the payment in Zb whose journal entry the journal window writes itself:
// payment record, receipt (read anew at Zb.BelIdx) and, under the header lock, the
// receipt book's open count and balance. RbArg: -1 settled, +1 open again, else 0.
// RbHead keeps the caller's contents. 1 done, 0 when nothing was recorded.
int ZbBookNoJournal(int mdt);

} // namespace ADR_U
