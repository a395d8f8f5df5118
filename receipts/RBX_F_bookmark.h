#pragma once
// The mark of a receipt booking in progress, and the steps after its posting, shared by
// the booking and by the repair of an interrupted one.
#include "File.h"

#include <QString>

#include <functional>

namespace RBX_F {

// ---- Interrupted receipt bookings ---------------------------------------------------------
//
// A receipt booking keeps a mark of its own beside the receipt book while it writes
// (group, client company, year, receipt number, last finished step), locked by the copy
// that books; a finished booking removes it. A mark that nobody holds was left by a copy
// that ended while it booked: RbRepairBookings finishes that booking where the journal
// holds its entries (bit 6, person account once, last-receipt mark, scheduled entry) and
// otherwise leaves the receipt unposted, finishing only the steps an unposted receipt
// takes; each repaired receipt is named.

// The steps of a receipt booking, in their order; the mark holds the last one finished.
enum RbBookingStep {
    RbStepBegun = 0,
    RbStepAppended = 1,
    RbStepJournal = 2,     // the Fibu posting is written (or was refused)
    RbStepPosted = 3,      // status bit 6 is written
    RbStepClearing = 4,    // the person account is moved
    RbStepLastReceipt = 5,
    RbStepScheduled = 6,
};
// Called after each finished step of a receipt booking (tests stop a copy there).
inline std::function<void(int step)> OnBookingStep;

// The file name of a booking mark of this copy: "RBMK" + group + yy + "_" + process id
// + "." + client number.
QString RbBookingMarkName(const QString& group, int mdt, int year, qint64 pid);
// Repairs the interrupted receipt bookings of a group (empty: every group) of a client
// company and year whose marks nobody holds. The number repaired; -1 when one could not
// be read back (its mark stays).
int RbRepairBookings(const QString& group, int mdt, int year);

// Made and locked on construction beside the receipt book of group, client company and
// year; step() records the receipt number and the last finished step; the destructor
// removes it (a copy that ends on the way leaves it for the repair).
class BookingMark {
public:
    BookingMark(const QString& group, int mdt, int year);
    ~BookingMark();
    BookingMark(const BookingMark&) = delete;
    BookingMark& operator=(const BookingMark&) = delete;
    bool ok() const { return file_.isOpen(); }
    void step(int n, int step);

private:
    QString group_;
    int mdt_ = 0;
    int year_ = 0;
    QString native_;
    rt::File file_;
};

// The steps after the posting of receipt n (in Rb) of group g, client mdt, year y:
// person account (posted != 0: the receipt's entries are in the journal), last-receipt
// mark, scheduled entry; each step after done. mark (may be null) records each step.
void RbBookingTail(const QString& g, int mdt, int y, int n, int posted, int done, BookingMark* mark);

} // namespace RBX_F
