#pragma once
// The note of the receivables' debit or transfer run (kind "ZL", RBX_F::OrderNote), kept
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
#include "RBX_F_run.h"

#include <QByteArray>

#include <vector>

namespace ADRFRD_F {

// One order of the run: the item's receipt and its collector item (empty for a slip).
struct RunOrder {
    const OfpItem* item = nullptr;
    QByteArray zvx;
};

// The run's note (RBX_F::OrderNote): made at once; its orders are ordering(j)/ordered(j)
// for collector items, printed() once the slips were printed.
class OrderRun : public RBX_F::OrderNote {
public:
    // slips: printed slips (the note stands while they are printed), else collector items.
    OrderRun(const FrdData& d, int mdt, SlipKind kind, bool slips, const std::vector<RunOrder>& orders);
};

} // namespace ADRFRD_F
