#pragma once
// Preparing the payment of a receipt: its discount, the payment record Zb filled from
// the receipt Rb, the payment's accounts, its split over the group shares and its text,
// and the payment record of an amount entered as paid on the receipt itself.
//
// Callers set the address-file group (ADR_F::AdrHead.Grp) and RBX_F::ZbHead.Gruppe to
// the book's group and read the receipt into RBX_F::Rb first; then RbPaidShare (and
// RbCalcDiscount when the discount percentage changes), ZbInitFromBeleg, ZbSplitShares,
// ZbAccounts; the booking itself builds the text with ZbMakeText when Zb.Text is empty.
#include "FIBU_F.h"
#include "ReadAnswer.h"
#include "Record.h"

#include <QString>
#include <QStringList>

#include <array>

namespace RBX_F {
class BookingMark;
struct ZbRecord;
}

namespace RBX_U {

// Cash-discount percentage of the current receipt, two decimals.
inline double RbSktProz = 0;
// Change of the open-item count that a payment booking applied to the book header.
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

// ---- Cancellation, reorganisation and lookups -------------------------------------------
//
// Callers set the address-file group (ADR_F::AdrHead.Grp) to the book's group; the
// procedures copy it into the book headers before they open a book.

namespace RBX_U {

// Book year of the receipt book window (year - 1900); the year of a receipt without date.
inline int RbJahr = 0;
// Proposals of the receipt and payment entries: the journal month receipt dates must lie
// in (0 any), the proposed receipt date ("" today), the proposed payment date and
// payment account key (each payment entered sets them for the next one).
inline int RbMonat = 0;
inline QString RbDatum;
inline rt::PackedDate ZbDatum;
inline QString ZbKto;

// Removes receipt n, held in Rb, from its book: the later receipts move up, the header
// loses its open item and open balance, the payments of later receipts follow, and a
// tenant's or owner's receipt of simple bookkeeping (RBX_F::RbSimpleBooks) leaves the
// person account it went to unposted. The journal entries of a posted receipt and its
// person-account movement are the caller's (RbLists::RbCancel). 1 done; 0 when a header lock was
// refused, or n is no receipt, or it is paid or its booking or a payment of it is still
// under way (told): then nothing is changed and Rb is as it was. mark (may be
// null) records each finished step (RBX_F::SrCancelStep).
int RbStorno(int mdt, int n, RBX_F::BookingMark* mark = nullptr);
// Removes payment n, held in Zb, from the payment book of its date's year and takes its
// amount off its receipt (found at Zb.BelIdx, else by number and date) and the open
// balance. 1 done; 0 when a lock was refused or record n is no longer this payment:
// then no receipt, header or payment is changed. mark (may be null) records each
// finished step (RBX_F::SzCancelStep), the receipt's number (figure 1) and its paid
// amount before, in cents (figure 2).
int ZbStorno(int mdt, int n, RBX_F::BookingMark* mark = nullptr);
// Payment pay as ZbStorno marks it before it goes: text "*Storno:" + its text, amount
// negated.
RBX_F::ZbRecord ZbStornoMarked(const RBX_F::ZbRecord& pay);
// Whether two payments are the same payment: every field alike but the link to the
// receipt's place, which moves with the receipts.
bool ZbSamePayment(const RBX_F::ZbRecord& a, const RBX_F::ZbRecord& b);
// Eight letters for bits 0..7 of a receipt status ("Z", "M" or in a supplier book of
// RbHead.Gruppe "Ü", "a", "r", "z"; "." for a clear bit and for bit 4).
QString RbStatusText(int status);
// Marks Rb paid and clears its dunning levels; RbArg = -1 when it was open, else 0.
void RbSetPaid();
// Closes up the receipt book of the year (group from RbHead.Gruppe): drops empty
// receipts, recounts the paid bits, open items and open balance, relinks the payments
// and brings the client counters in line. Runs only under the payment book's header and
// the receipt book's whole-file lock and is quietly skipped (0) while another copy holds
// a lock on either. 1 done; relinked
// receives the payment links corrected after receipts were dropped. A book already in
// order is not written.
int RbReorg(int mdt, int year, int* relinked = nullptr);
// "lock" n of the receipt book (RbHead.Gruppe) without a box and without waiting: 0 at
// once while another copy holds a conflicting lock.
int RbLockQuiet(int mdt, int year, int n);
// Search of the receipt book window: the receipt at or below from (down to 1) whose
// field matches key, a comparison key (QV_STD::StrFormat "v"): field 0 the address code
// begins with it, 1 the name contains it, 2 the receipt number contains it. 0 when none;
// Rb holds the receipt found.
int RbSearch(int mdt, int year, int field, const QString& key, int from);
// What a relink of the payments found: read Found with the links it corrected; Damaged
// (told with its path) or Held (a lock refused, its box cancelled) when a book did not
// read, and nothing was written.
struct [[nodiscard]] Relinked {
    QV_STD::Read read = QV_STD::Read::Found;
    int fixed = 0;
};
// Re-links the payments of the year to their receipts by who they pay: number, date and
// person (RBX_F::ZbLinks), under the payment book's and the receipt book's header locks
// (RBX_F::LinkLocks). A payment two receipts answer to keeps its link and is named in
// unsure (RBX_F::RbAmbiguousText), for the caller to tell.
Relinked ZbRelink(int mdt, int year, QStringList* unsure = nullptr);
// What a box adds for the payments ZbRelink left unsure: "" for none, else a sentence
// (with a leading line break) that names them and says their links stayed.
QString ZbUnsureText(const QStringList& unsure);
// Receipt of address a: mode 0 the last, 1 the next, 2 the previous from the kept
// position (which stays where there is none further), 3 or more forgets the position
// (NotThere, nothing read). Found with the position (Rb holds that receipt) or NotThere;
// Damaged (told with its path) or Held when the book did not read: never taken for an
// address without receipts.
QV_STD::Placed RbFindByAdr(int& mode, int mdt, int year, int a);
// The words of a box for a receipt book of the group in RbHead that did not read (r
// Damaged or Held): "das Belegbuch PATH ist beschädigt." / "... ist in Bearbeitung."
// (NotThere: "... ist nicht vorhanden."). kind "ZB": the payment book of the group in
// ZbHead ("das Zahlungsbuch PATH ...").
QString RbBookUnread(QV_STD::Read r, int mdt, int year, const QString& kind = QStringLiteral("RB"));
// The receipt (payment) behind a journal entry of a person book: the one of the entry's
// person, date and amount that its text names (a receipt's number, a payment's text).
// Found with its number, Rb (Zb) holding it; Found and ambiguous when more than one
// answers (Rb or Zb holding the first of them): none is the entry's for sure; NotThere
// when the book holds none, Damaged (told with its path) or Held when the book does not
// open.
QV_STD::Placed RbFindForJournal(int mdt, const FIBU_F::JrnRecord& entry);
QV_STD::Placed ZbFindForJournal(int mdt, const FIBU_F::JrnRecord& entry);
// Hands the due date (date + the group's payment term) of a receipt of address a to the
// scheduled entries of kind code ("KRD" for a supplier paid by transfer, "LSD", "LSV",
// "LSM", "LSE" for an address paying by direct debit).
void RbDirectDebit(int mdt, const QString& kind, int a, const rt::PackedDate& date);
// 1 when receipt n of the year may be deleted; else a box (title "Löschung Beleg") and
// 0. Rb holds the receipt.
int RbCanDelete(int mdt, int year, int n);
// The last payment of the year that refers to receipt n: Found at its place, NotThere
// when the payment book reads whole and holds none, Damaged when it does not read (told
// with its path by its check).
QV_STD::Placed ZbFindForBeleg(int mdt, int year, int n);

} // namespace RBX_U
