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

} // namespace RBX_F
