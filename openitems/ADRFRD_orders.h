#pragma once
// The note of the receivables' debit or transfer run (kind "ZL", RBX_F_bookmark.h), kept
// beside the group's receipt book of OfpJahr from before its first order goes out until
// the last receipt is marked issued. It names every order of the run: the receipt (who it
// is) and the collector item the order appends. A copy that ends on the way leaves it; the
// next repair of the group's bookings (the list's next evaluation, or the run's new start)
// finishes it (RBX_F::RepairDebitRunMark): the receipts whose order went out (the
// collector holds its item; slips: their print was done) are marked issued, and the user
// is told which orders went out and which stay open. A run started again thus orders only
// what is missing.
//
//   ADRFRD_F::OrderRun run(d, mdt, kind, false, orders);   // clearing: every order named first
//   for (j ...) { run.ordering(j); ...ZvxAdd...; run.ordered(j); ...receipt marked issued... }
//   // the note goes with run
#include "ADRFRD_data.h"
#include "ADRFRD_slips.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace RBX_F {
class BookingMark;
}

namespace ADRFRD_F {

// One order of the run: the item's receipt and its collector item (empty for a slip).
struct RunOrder {
    const OfpItem* item = nullptr;
    QByteArray zvx;
};

class OrderRun {
public:
    // slips: printed slips (the note stands while they are printed), else collector items.
    // The note is made at once.
    OrderRun(const FrdData& d, int mdt, SlipKind kind, bool slips, const std::vector<RunOrder>& orders);
    ~OrderRun();
    OrderRun(const OrderRun&) = delete;
    OrderRun& operator=(const OrderRun&) = delete;
    // The note stands: the run may begin.
    bool ok() const;
    // Order j (from 1) is about to go to the collector; went, or was refused.
    void ordering(int j);
    void ordered(int j);
    // The slips were printed: every order named went out.
    void printed();

private:
    std::unique_ptr<RBX_F::BookingMark> note_;
    int count_ = 0;
};

} // namespace ADRFRD_F
