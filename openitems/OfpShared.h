#pragma once
// Values shared by the receivables and the payables window and their parameter dialogs.
#include "Record.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace RBX_F {
struct RbRecord;
}

namespace OfpShared {

// Least score of the turnover matching (0..9); a stored value outside that range
// loads as the default.
inline int OfpWichtung = 5;
constexpr int OfpWichtungDefault = 5;

// The house banks of the current client company (its four slots of KRD address
// numbers): for each slot that names an address, keys[slot] becomes the compare key of
// the address's bank code followed by that of its account number, so that imported
// statement lines of the firm's own accounts can be recognised. Slots without an
// address keep their key. The address files are read in group KRD and left in the
// group they had. True when any slot named an address.
bool HouseBankKeysRead(std::array<QString, 4>& keys);

// Tells in one box (title) which receipts were left unwritten because they no longer
// stand in the book as the list, the letter or the slip read them: gone, or their open
// amount changed since. receipts: "R-3 vom 10.03.24" each; nothing is told when empty.
void TellNotWritten(const QStringList& receipts, const QString& title);
// A receipt as TellNotWritten names it: "R-3 vom 10.03.24".
QString ReceiptName(const rt::Fixed<10>& nr, const rt::PackedDate& date);

// The receipts found issued when their order was to be made (another copy's order, or
// the repair of one that ended): "Die Zahlungsaufträge zu ... waren schon ausgegeben ...".
// receipts as ReceiptName names them; nothing is told when empty.
void TellIssuedBefore(const QStringList& receipts, const QString& title);

// ---- One order for a receipt ------------------------------------------------------------
//
// A payment order of the open items (the payables' orders, kind "PO"; the receivables'
// debit and transfer runs, kind "ZL") keeps a note that names its receipts from its issue
// until they are marked issued; printed slips keep it while their preview is open. An order
// of the same receipt by another copy meanwhile would pay it twice. So every such note is
// made under the header lock of the group's receipt book, right after the notes standing
// beside the book and then the book itself were looked at under that lock: of two copies
// ordering one receipt, the second finds the first one's note, or the receipt issued.
enum class Claim {
    Free,     // no other order names it, and the book does not show it issued
    Held,     // the order of a living copy names it (that copy holds its note)
    Left,     // an order that a copy left on the way names it: repaired first, left out
    Issued,   // the book shows it issued (issuedBit set)
    Unread,   // the book does not answer for it now: gone, two alike, damaged (told with
              // its path) or held; left out
};
// whose: the receipts of the order to be made (RBX_F::RbWho each); issuedBit: the status
// bit that marks a receipt's order issued (RBX_F::RbDun1, RBX_F::RbDebitIssued), looked at
// only for the receipts not issued when the list read them (issuedRead false: ordering one
// again that was issued then is the user's choice). claims gets one answer for each. make runs under the lock, only when every one is Free, and
// makes the order's note there. A note a copy left is repaired as the next open repairs it
// (the lock let go meanwhile). false: the lock was not had (a wait given up); nothing made.
// RBX_F::Rb and RbHead keep the caller's contents.
bool ClaimOrder(const QString& group, int mdt, int year, const std::vector<RBX_F::RbRecord>& whose,
                const std::vector<bool>& issuedRead, int issuedBit, std::vector<Claim>& claims,
                const std::function<void()>& make);
// Tells in one box (title) which receipts were left out of the orders because another
// copy's order names them: held, it is being issued there now; left, it was cut off there.
// Nothing is told when both are empty.
void TellClaimed(const QStringList& held, const QStringList& left, const QString& title);

// ---- Orders a cut run left, at a run's start --------------------------------------------
//
// A run begins by finishing or telling what runs cut on the way left (the repair of the
// group's bookings). Where that repair marks an order's receipts issued, the run finds
// them issued. Where it leaves them open (the order did not go out, or a slip may have
// been printed, or a clearing run may have taken the item: "bitte prüfen"), the run in
// which it spoke does not order them again: the user has not yet read what it said, nor
// looked at the print or the clearing file. The run names them; the next run orders them
// as any open receipt (the note is gone then).
class CutOrders {
public:
    // Repairs the bookings of group, client mdt and year (RBX_F::RbRepairBookings), and
    // keeps the receipts of every order that this copy's repairs finish or tell from now
    // until this goes (CutOrderRepaired).
    CutOrders(const QString& group, int mdt, int year);
    ~CutOrders();
    CutOrders(const CutOrders&) = delete;
    CutOrders& operator=(const CutOrders&) = delete;
    // Whether a repair meanwhile finished or told an order of receipt who (RBX_F::RbWho).
    bool named(const RBX_F::RbRecord& who) const;

private:
    std::vector<RBX_F::RbRecord> receipts_;
    friend void CutOrderRepaired(const std::vector<RBX_F::RbRecord>& receipts);
};
// Called by the repair of an order's note (kinds "PO", "ZL") with the receipts it names,
// whatever it finds: the runs of this copy under way learn them (CutOrders).
void CutOrderRepaired(const std::vector<RBX_F::RbRecord>& receipts);
// Tells in one box (title) which receipts a run left out because an order of them was cut
// on the way and its repair spoke in this run (CutOrders). Nothing when empty.
void TellCutLeftOut(const QStringList& receipts, const QString& title);

} // namespace OfpShared
