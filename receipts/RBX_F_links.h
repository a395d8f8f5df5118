#pragma once
// The removal of a receipt with the payments' links to the receipts behind it: they move
// with the receipts in one move of records, so that a removal cut anywhere ends, at the
// next take of the book's header, with every link moved exactly once.
#include "RBX_F.h"
#include "ReadAnswer.h"

#include <QString>

namespace RBX_F {

// Removes receipt n of the receipt book of client mdt and year (group in RbHead) as
// "deldat" does, and the payments linked to the receipts behind it follow them in the
// same move: their links as the move leaves them are noted with it, so whoever finishes
// a cut move writes each link not yet written, and no link twice. The caller holds the
// payment book's header. 1 removed, links written; 2 removed, a link not written (the
// note stays beside the book for whoever takes its header next); 0 nothing removed (a
// lock refused, n no receipt, the note not written); -1 nothing removed, the payment
// book did not read.
int RbDelFollowed(int mdt, int year, int n);
// A move of the receipt book of client mdt and year (group in RbHead) is noted beside it
// and not finished.
bool RbMoveLeft(int mdt, int year);

// The payment book's header and then the receipt book's, of the group in RbHead, for the
// time a copy writes the payments' links to the receipts (a reorganisation, a relink):
// taken in the order of QV_FIL.h, each only where this copy does not hold it yet. Where
// this copy holds the receipt book's header already the payment book's is tried once,
// without the box (a wait there could close a circle); quiet: both are tried once.
// read(): Found while both are held; Held (a lock refused or its box cancelled) or
// Damaged (a book whose left notes do not read) with nothing held.
class LinkLocks {
public:
    LinkLocks(int mdt, int year, bool quiet);
    ~LinkLocks();
    LinkLocks(const LinkLocks&) = delete;
    LinkLocks& operator=(const LinkLocks&) = delete;
    [[nodiscard]] QV_STD::Read read() const { return read_; }

private:
    void release();
    int mdt_, year_;
    QString group_;
    bool zbTaken_ = false, rbTaken_ = false;
    QV_STD::Read read_ = QV_STD::Read::Held;
};

// The figure of a receipt cancellation's mark (SrCancelStep) that says its payments'
// links move with the receipts in the removal's own move (RbDelFollowed). A mark without
// it, of an older build, leaves them to be found again by who they pay.
inline constexpr int SrMarkLinksInMove = 2;

} // namespace RBX_F
