#pragma once
// Runs that book many receipts one after another (the rent and house-money debit runs):
// which of a run's receipts the book holds already, and the note that tells the next open
// of a run that ended on the way.
//
//   std::vector<RbRecord> receipts = ...;                      // what the run is to book
//   std::vector<RBX_F::RunFind> found;
//   if (RBX_F::RbRunLook(mdt, year, receipts, found) != QV_STD::Read::Found) ...;   // books nothing
//   RBX_F::RunNote note(group, mdt, year, "Die Sollstellung Miete 03/2024", receipts);
//   for (i ...) { note.booking(i); ... RbNewBeleg ...; note.booked(i); }     // i from 1
//
// A receipt of a run is who it is by its number, date and person: a run started again
// after a cut finds the receipts the cut run booked, even where their amounts have been
// changed since, and books only the others. The note (kind "RR", beside the receipt
// book) names the run and every receipt it is to book, and the receipt it books now; the
// run removes it at its end. A note nobody holds was left by a run that ended on the
// way: the repair of the next open tells which of its receipts stand in the book and
// which are missing (after the repairs of the receipt bookings it left), and that the run
// is still to be made. The run itself stays due, and a new start books what is missing.
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "ReadAnswer.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace RBX_F {

// What the book holds of one receipt of a run: nothing, the receipt (same number, date
// and person; Unposted: without its posting mark, bit 6), or a receipt of that number and
// date for another person.
enum class RunFind { Missing, Stands, StandsUnposted, OtherPerson };

// For each receipt of receipts, what the receipt book of client mdt and year (group in
// RbHead) holds of it, in one pass over the book; found has one entry per receipt. Found
// the book was read (or has not been begun: nothing stands); Damaged it could not be read
// (reported with its path; found says Missing throughout). Rb and RbHead keep the
// caller's contents.
QV_STD::Read RbRunLook(int mdt, int year, const std::vector<RbRecord>& receipts, std::vector<RunFind>& found);

// The steps of a run's note: the receipt n is being booked, or is booked (or refused,
// or found in the book already).
enum RunStep { RunStepBegun = 0, RunStepBooking = 1, RunStepBooked = 2 };

class RunNote {
public:
    // title: the run as the user knows it ("Die Sollstellung Miete 03/2024").
    RunNote(const QString& group, int mdt, int year, const QString& title, const std::vector<RbRecord>& receipts);
    ~RunNote();
    RunNote(const RunNote&) = delete;
    RunNote& operator=(const RunNote&) = delete;
    bool ok() const;
    // Receipt i (from 1) of the run is being booked; is booked, refused or found.
    void booking(int i);
    void booked(int i);

private:
    std::unique_ptr<BookingMark> mark_;
};

// The repair of a run's note that an ended copy left (RbRepairBookings): tells what stands
// and what is missing. 1 told; RepairLater when the book cannot be read now.
int RepairRunMark(const BookingMarkData& m, BookingMark* progress);

// ---- Runs that change many records -------------------------------------------------------
//
// A run that adds to the figures of many records one after another (the prepayment change
// of a rental object's units, kind "VU") keeps a note of the same machinery beside the
// receipt book of its group and year: records[0] its title, records[i] its i-th change
// (tab-separated, the first field naming it to the user, "003"), n the change in
// progress, its step RunStepBooking (the figures before it noted), RunStepBooked, or a
// step of the run's own in between; figure ChangeRunTold says that the next open told it.
// Nothing in the files tells such a change once made, so the note alone decides: the run
// notes the figures before each write and compares them when it goes on.
//
// A note nobody holds was left by a run that ended on the way. The next open tells it once
// (which changes are made, which one was begun, which are missing) and keeps it, holding
// no book back; the run's new start takes it over (RbTakeLeftNote) and makes only what is
// missing, then removes it (RbDropNote).
inline constexpr int ChangeRunTold = 0;
// Figure ChangeRunDueKind: the scheduled-entry kind whose due date the run's end removes.
inline constexpr int ChangeRunDueKind = 1;
// The note of kind that nobody holds, of group, client mdt and year, for which match is
// true, taken over and locked by the caller's run (its figures and steps are written into
// it; it stays on disk when the run ends on the way); left holds what it held. Null when
// there is none.
std::unique_ptr<BookingMark> RbTakeLeftNote(const QString& group, int mdt, int year, const QString& kind,
                                            const std::function<bool(const BookingMarkData&)>& match,
                                            BookingMarkData& left);
// Removes a run's note at the run's end.
void RbDropNote(BookingMark& note);
// The next open's word on a change run's note. A note with changes made and changes
// missing is told once and kept (0). One with every change made is finished (the due date
// of its kind removed) and told; one with nothing changed is told: both are done with (1).
int RepairChangeRunMark(const BookingMarkData& m, BookingMark* progress);

// ---- The receipt of a run that stands without its posting -----------------------------

// Posts receipt who (RBX_F_who.h) of the group's book, which stands there without its
// posting (status bit 6 not set: a booking whose posting was taken back), and makes the
// steps after it, as RbNewBeleg does from the append on, under a receipt booking's mark.
// 1 posted (or it was, or simple bookkeeping), 2 it stands but its posting wrote nothing
// (reported as for RbNewBeleg), 0 not found once (gone, damaged, held, two alike: said
// where it is not plain), the year's posting mark not had, or a booking of the receipt
// still under way (RbReceiptUnderWay; said).
int RbPostStanding(const QString& group, int mdt, const RbRecord& who);

// ---- Payment orders ----------------------------------------------------------------------
//
// One payment order of the payables keeps a note of kind "PO" beside the suppliers'
// receipt book from its issue to its receipts marked ordered (ADRVBL_pay.cpp). Its repair
// (RbRepairBookings): an order that went out (the collector holds its item) has its
// receipts marked ordered now; one that did not is said to be open; a printed slip is
// told to be checked.
int RepairPayOrderMark(const BookingMarkData& m, BookingMark* progress);

// ---- Order runs --------------------------------------------------------------------------
//
// A run that issues payment orders one after another, as items of the payment-order
// collector or as printed slips (the payment-dates list's transfers, kind "TZ",
// TRMZAHL_orders.h; the receivables' debit and transfer runs, kind "ZL", ADRFRD_orders.h),
// keeps a note of the same machinery beside a receipt book from before its first order
// until the last is recorded: records[0] its title, then two records for each order, its
// collector item (an empty item for a printed slip) and whose order it is (the run's own
// record, which its repair finds again), in the order the kind gives; figure
// OrderNotePrinted 1 for printed slips. Collector items: n the order in progress, step
// RunStepBooking (about to go) or RunStepBooked (went, or was refused). Printed slips: the
// step stays RunStepBegun while they are printed; n the last order with RunStepBooked once
// the print is done.
inline constexpr int OrderNotePrinted = 0;

class OrderNote {
public:
    // One order: its collector item (empty for a printed slip) and whose order it is.
    struct Entry {
        QByteArray item;
        QByteArray whose;
    };
    // itemFirst: each order's collector item stands before whose order it is (else after).
    // The note is made at once.
    OrderNote(const QString& group, int mdt, int year, const QString& kind, bool itemFirst, const QString& title,
              bool printed, const std::vector<Entry>& orders);
    ~OrderNote();
    OrderNote(const OrderNote&) = delete;
    OrderNote& operator=(const OrderNote&) = delete;
    // The note stands: the run may begin.
    bool ok() const;
    // The note's file (native), for a box that says it could not be made.
    QString path() const;
    // Order j (from 1) is about to go to the collector; went, or was refused.
    void ordering(int j);
    void ordered(int j);
    // The slips were printed: every order named went out.
    void printed();
    // The run could not record its end: the note stays for the repair.
    void keep();

private:
    std::unique_ptr<BookingMark> note_;
    int count_ = 0;
};

// An order run's note that a copy left, as its repair reads it.
struct LeftOrders {
    QString title;                 // the run as the user knows it (fallback when unnamed)
    bool printed = false;          // printed slips
    bool inPrint = false;          // printed slips whose print was not recorded done:
                                   // they may or may not have been printed
    std::vector<QByteArray> whose; // each order's own record
    std::vector<bool> out;         // each order went out (known only on Found)
};
// Reads note m of an order run (itemFirst as it was made; fallback its title where it
// names none) and which of its orders went out: printed slips, all of them once the print
// was recorded done (none while inPrint); collector items, each item the collector holds
// (ZVX_U::ZvxWentOut, one item for one order). The answer of the collector's read (Found
// for printed slips).
QV_STD::Read OrdersLeftRead(const BookingMarkData& m, bool itemFirst, const QString& fallback, LeftOrders& left);

// A note of an order or an order run as it stands now, read without being taken
// (RbMarksSeen): held, a living copy holds it (a try of its lock is refused); else a copy
// left it when it ended.
struct MarkSeen {
    BookingMarkData data;
    bool held = false;
};
// The notes of kind (two letters: "PO", "ZL", ...) of group, client mdt and year that
// name what they are about (one without its line yet names nothing). This copy's own
// notes read as held.
std::vector<MarkSeen> RbMarksSeen(const QString& kind, const QString& group, int mdt, int year);

// The receivables' debit and transfer runs keep a note of kind "ZL" beside the group's
// receipt book (ADRFRD_orders.h). Its repair marks issued the receipts whose order went
// out (the collector holds its item; slips: their print was done) and tells what went out
// and what stays open; RepairLater while the collector or the book cannot be read.
int RepairDebitRunMark(const BookingMarkData& m, BookingMark* progress);

} // namespace RBX_F
