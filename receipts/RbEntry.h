#pragma once
// The rules of the receipt entry, apart from its window: the receipt kinds of each
// address group, the proposed receipt number, the amounts of a receipt (share 0, VAT,
// total), the template taken from another receipt of the same address, the date checks
// and the booking with the receipt counter.
//
// Everything works on the shared receipt buffer RBX_F::Rb, as the entry window does:
//
//   RbEntry::Amounts(RBX_F::Rb, QV_FIL::UstSatz);            // after net or a share changed
//   QString msg;
//   const auto r = RbEntry::Book("DBT", MdtNr, RbJahr, RbMonat, parts, opened, msg);
#include "RBX_F.h"

#include <QString>

#include <array>
#include <vector>

namespace RBX_U {

// Month (1..12) and year (year - 1900) last chosen in the period lists of the receipt
// entry, 0 for none; kept for the whole program run.
inline int RbLtzMonat = 0;
inline int RbLtzJahr = 0;

} // namespace RBX_U

namespace RbEntry {

// One receipt kind: its name in the kind list and its booking code (Rb.BelTyp).
struct Kind {
    QString text;
    int code = 0;
};

// What the entry shows for the receipts of an address group.
struct GroupSetup {
    QString caption;            // window caption
    std::vector<Kind> kinds;
    bool periods = false;       // month and year lists (suppliers: see PeriodsShown)
    bool units = false;         // list of the rental object's units
    bool shares = false;        // share fields of groups 1, 2 and 0
    QString list;               // identifier list of the receipts ("UMSK", "EINK", "WEGK")
};
GroupSetup Setup(const QString& group);

// Variant of the group keys (FBKNN_F::GrpKenner) for the kind at index (0-based): 9 from
// the third kind on (a supplier's commission), else 0.
int KindVariant(int kindIndex);
// Whether the month and year lists show for the kind chosen; for suppliers only with
// the commission kinds.
bool PeriodsShown(const QString& group, int kindIndex);

// The chosen parts of a receipt number: the kind's name, month 1..12 (0 none), year as
// year - 1900 (-1 none) and unit (0 none).
struct NrParts {
    QString kindText;
    int month = 0;
    int year = -1;
    int unit = 0;
};
// The proposed receipt number: the kind's first letter; then year and month as "yymm"
// when both are chosen, the year as "yy" when it is chosen alone, else the last number
// given (counter) + 1 as five digits; then the unit as three digits when one is chosen.
QString NrProposal(const NrParts& p, int counter);

// The last number given of the group's receipts: the order number for suppliers, else
// the invoice number, from the client company's parameter file.
int CounterRead(const QString& group);

// VAT rates in percent by VAT key.
using Rates = std::array<double, 10>;
// Share 0: the net less the cent-rounded shares 1..14.
double Share0(const RBX_F::RbRecord& rb);
// After net, a share or the VAT key changed: share 0, VAT of the shares at their rates
// (share 0 at the receipt's VAT key), share 15 and total.
void Amounts(RBX_F::RbRecord& rb, const Rates& rates);
// After the VAT was typed: share 0 and total; the VAT stays as typed.
void TypedVat(RBX_F::RbRecord& rb);
// The VAT of share 1, share 2 and share 0 as the entry shows them.
std::array<double, 3> ShareVats(const RBX_F::RbRecord& rb, const Rates& rates);
// A gross amount brought back to net at a rate in percent, in whole cents.
double GrossToNet(double gross, double rate);

// Takes name, subject, identifier and amounts of another receipt of the address into
// rb, keeping its number, date, address and the rest: mode 0 the address's last receipt,
// 1 the next and 2 the previous one in the receipt book of the year, from the one found
// last. An address without a stored last receipt falls back to the book's last receipt
// of the address. Not found: subject and identifier blank, amounts 0. info gets the
// found receipt's date and number on two lines, "" when none. True when found.
bool TakeTemplate(int mode, int mdt, int year, int address, RBX_F::RbRecord& rb, QString& info);

// Why a receipt date cannot be booked into the book of the year (year - 1900) from the
// journal month (0 any; 13 none fits): "" when it can.
QString DateRefusal(const rt::PackedDate& date, int bookYear, int journalMonth);

enum class Outcome {
    Booked,        // in the book and, where the client company books receipts, in the journal
    Unposted,      // in the book but not in the journal where it should be
    DateRefused,   // the date does not fit the book's year or the journal month
    CounterFull,   // the receipt counter stands at 32767
    NotBooked,     // nothing appended: a lock was refused
};
// Books the receipt in RBX_F::Rb (group, client company) after the date checks: takes the
// book's header lock, raises the receipt counter in the parameter file, gives a receipt
// whose number is the proposal made from the counter read at opening (opened) the
// number of the raised counter, and books it with RBX_F::RbNewBeleg. message gets the
// text to show for every outcome but Booked.
Outcome Book(const QString& group, int mdt, int bookYear, int journalMonth, const NrParts& parts, int opened,
             QString& message);

} // namespace RbEntry
