#pragma once
// The note of the payment-dates list's order run: the transfer forms of the marked
// positions printed, or their items appended to the payment-order collector, and the
// positions then set paid and the list saved.
//
// The run keeps a note of kind "TZ" (RBX_F::OrderNote, RBX_F_run.h) beside the supplier book's receipt
// book of the current year, from before its first order until the paid positions stand
// in the saved list. It names every order of the run: the position (as the list holds
// it) and the collector item it appends. A copy that ends on the way leaves the note;
// the list's next evaluation, which holds the list's lock, finishes it (OrdersLeft): the
// positions whose order went out (the collector holds its item; printed forms: the print
// was done) are set paid and the list saved, and the user is told which orders went out
// and which stay open. A run started again thus orders only what is missing.
//
//   TRMZAHL_F::OrderRun run(mdt, false, orders);     // clearing: every order named first
//   for (j ...) { run.ordering(j); ...ClgSatz...; run.ordered(j); }
//   ... positions set paid, TrmFile("save") == 1 ... // the note goes with run
#include "RBX_F_run.h"
#include "TRMZAHL_F.h"

#include <QByteArray>

#include <vector>

namespace TRMZAHL_F {

// One order of the run: position pos of Trm and the collector item its order appends
// (empty for a printed form).
struct Order {
    int pos = 0;
    QByteArray item;
};

// The run's note (RBX_F::OrderNote): made at once; its orders are ordering(j)/ordered(j)
// for collector items, printed() once the forms were printed; keep() when the paid
// positions were not saved (the note stays for the next evaluation).
class OrderRun : public RBX_F::OrderNote {
public:
    // printed: transfer forms (the note stands while the print is made), else collector
    // items.
    OrderRun(int mdt, bool printed, const std::vector<Order>& orders);
};

// Finishes the note of an order run that a copy left on the way, for client mdt, with the
// list in Trm as loaded under its lock: the positions whose order went out are set paid
// and the list saved, and the user is told what went out and what stays open. 1 nothing
// left (or finished); 0 the note stays (the collector could not be read, or the list not
// saved; the user is told): no new run may begin before it is finished.
int OrdersLeft(int mdt);

} // namespace TRMZAHL_F
