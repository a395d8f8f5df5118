#pragma once
// The mark of a receipt booking, payment booking or cancellation in progress, and the
// steps after a receipt's posting, shared by the booking and by the repair of an
// interrupted one.
#include "File.h"
#include "Record.h"
#include "ReadAnswer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace RBX_F {

// ---- Interrupted bookings -----------------------------------------------------------------
//
// A receipt booking, a payment booking and a cancellation each keep a mark of their own
// beside the receipt book while they write (kind, group, client company, year, record
// number, last finished step, what the booking needs to be finished), locked by the copy
// that books; a finished booking removes it. A mark that nobody holds was left by a copy
// that ended while it booked: RbRepairBookings finishes that booking where the journal
// holds its entries and otherwise takes back what was written; each repaired receipt or
// payment is named.
//
// Kinds: "RB" receipt booking, "ZB" payment booking, "SR" cancellation of a receipt,
// "SZ" cancellation of a payment, "VC" credit clearing (its payments are payment
// bookings with marks of their own, repaired before it), "JP" the person-account step of
// a journal move (FIBU_F::JrnPersonMarks), booked without a box, "RR" a run of receipt
// bookings (RBX_F_run.h; its receipts' marks are repaired before it), "UB" the
// settlement's SOLL/IST re-posting of a month (ADRABR_post.cpp).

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
// The figures of a receipt booking's mark: the receipts the book held when it began; where
// its posting writes the receipt's entries (the number of the main entry in the month
// journal of the receipt's date; 0 the posting wrote nothing, -1 the place is not known)
// and how many it writes. The posting names the place once it holds the Fibu year, before
// its first entry, so the entries there are this receipt's and no other's.
enum RbMarkFigure { RbMarkReceipts = 0, RbMarkPostedAt = 1, RbMarkEntries = 2 };
// The mark of the receipt booking this copy runs now (null when none); RbBookFibu names
// the place of its entries in it.
class BookingMark;
inline BookingMark* ReceiptPostingMark = nullptr;

// The steps of a payment booking (ADR_U::ZbBookPayment), in their order.
enum ZbBookingStep {
    ZbStepBegun = 0,
    ZbStepJournal = 1,     // the journal entry is written (or refused, or no accounts)
    ZbStepClearing = 2,    // the person account is moved
    ZbStepRecord = 3,      // the payment record is appended
    ZbStepReceipt = 4,     // paid amount, bits 7 and 8 and the paid mark of the receipt
    ZbStepHeader = 5,      // the open count and balance of the book header
    // A repair that finds the receipt gone before the payment reached it takes the
    // payment back, and goes on taking it back from these steps:
    ZbStepTakingBack = 6,  // the receipt was found gone: the payment is taken back
    ZbStepBackRecord = 7,  // the payment record has left the payment book
    ZbStepBackJournal = 8, // the journal entry is deleted
    ZbStepBackClearing = 9 // the person account is moved back
};
// The steps of the cancellation of a receipt (RbLists::RbCancel), in their order.
enum SrCancelStep {
    SrStepBegun = 0,
    SrStepRemoved = 1,     // the receipt has left its book
    SrStepRelinked = 2,    // the payments behind it follow it
    SrStepSimple = 3,      // the person account of simple bookkeeping is taken back
    SrStepJournal = 4,     // the journal entries of its posting are deleted
    SrStepClearing = 5,    // the person account is taken back
};
// The steps of the cancellation of a payment (RbLists::ZbCancel), in their order.
enum SzCancelStep {
    SzStepBegun = 0,
    SzStepMarked = 1,      // the payment record carries the "*Storno:" text
    SzStepReceipt = 2,     // the receipt's paid amount is taken back
    SzStepHeader = 3,      // the book header follows
    SzStepRemoved = 4,     // the payment has left its book
    SzStepJournal = 5,     // its journal entry is deleted
    SzStepClearing = 6,    // the person account is taken back
};
// The steps of a credit clearing (VrrClearing::VrrBuchen): the payments on the open
// receipts one by one, then those on the credit receipts. The mark holds the payment in
// progress (its index, or the credit receipt's number) and the figures to go on from.
// Numbered apart from the payment booking's steps, which run inside them.
enum VcClearingStep {
    VcStepBegun = 10,
    VcStepPaying = 11,     // payment n on the open receipts is being booked
    VcStepPaid = 12,       // payment n on the open receipts is booked (or refused)
    VcStepCrediting = 13,  // the payment on credit receipt n is being booked
    VcStepCredited = 14,   // the payment on credit receipt n is booked (or refused)
};
// The figures of a clearing's mark.
enum VcMarkFigure {
    VcMarkAddress = 0,     // the person
    VcMarkSpent = 1,       // cents: booked on the open receipts, then what is left to pay
                           // by the credit receipts, as the step recorded left it
    VcMarkPayments = 2,    // the payment book's count when the payment in progress began
};

// Adds the person books' repair to FIBU_F::PostRepairSteps and LockRepairSteps; the
// program's start-up and every test main call it once (further calls do nothing).
void InstallFibuRepairs();

// Called after each finished step of a booking with a mark (tests stop a copy there).
inline std::function<void(int step)> OnBookingStep;
// Called after the mark names a step about to be taken (BookingMark::intent) and after it
// records a figure (BookingMark::value, step -1), before what follows (tests stop a copy
// there).
inline std::function<void(int step)> OnBookingNoted;
// Called after a write that adds to what is there (the person account, the book header,
// a receipt's paid amount) and before its step is recorded (tests stop a copy there).
inline std::function<void(int step)> OnBookingWritten;

// The file name of a booking mark of this copy: kind + "MK" + group + yy + "_" + process
// id + "." + client number ("RBMKDBT24_4711.001"); where a mark of that name stands
// already, the mark takes the id with "-1", "-2", ... ("RBMKDBT24_4711-1.001").
QString RbBookingMarkName(const QString& group, int mdt, int year, qint64 pid, const QString& kind = QStringLiteral("RB"));
// Repairs the interrupted bookings of a group (empty: every group) of a client company
// and year whose marks nobody holds. The number repaired; -1 when one could not be read
// back (its mark stays). journalHeld: a window of this copy holds a month journal open
// with entries of its own in memory; repairs that would write the journal wait for the
// next call (their marks stay).
int RbRepairBookings(const QString& group, int mdt, int year, bool journalHeld = false);
// Whether the repairs running now may not delete from the journal (inside the Fibu's
// repair of a posting, or while a window of this copy holds a month open): a repair that
// would waits for the next one (RepairLater).
bool RbRepairKeepsJournal();
// A booking of group, client mdt and year that the last RbRepairBookings could not finish
// still has to change the group's book headers and person accounts from the figures its
// mark noted: until a repair finishes it, the receipt and payment books of the group open
// only for the repair. What waits ("Die unterbrochene ..."), "" when nothing holds them.
QString RbBooksHeldBack(const QString& group, int mdt, int year);
struct RbRecord;
// Whether a payment of receipt who (its person, number and date) is being booked by a
// living copy, or finished by a living copy's repair, or was left unfinished: a payment
// mark of group, client mdt and year names it, or a credit clearing's mark still has it
// to pay (an open receipt from the one in progress on, or any credit receipt of its
// person), whoever holds the mark. Such a payment may still write its record and link it
// to the receipt's place, or to a receipt entered in its stead, and a clearing has spent
// its credit receipts on the open ones already: the receipt is not removed meanwhile.
bool RbPaymentUnderWay(const QString& group, int mdt, int year, const RbRecord& who);
// Whether a payment or a payment's cancellation still has to write its amount into
// receipt stands (as read under its lock): a payment mark of group, client mdt and year
// that has not recorded its receipt step names that receipt (who it is, RBX_F_who.h: as
// the receipt stood when the payment began), or a cancellation mark ("SZ") that has not
// recorded its receipt step names a payment linked to it (its number, date and person),
// whoever holds the mark: a living copy booking it or finishing it in its repair, or none
// (left unfinished). A payment writes the receipt as its mark holds it, over anything
// written into it meanwhile; a cancellation's repair judges by the paid amount its mark
// noted whether its write was made. So no other writer writes the receipt until that
// booking has recorded its receipt step. Asked under the receipt's lock, just before the
// write.
bool RbReceiptStepLeft(const QString& group, int mdt, int year, const RbRecord& stands);
// Why such a writer refused, for its box ("eine unterbrochene Buchung oder Löschung einer
// Zahlung zu diesem Beleg ist noch nicht abgeschlossen. ..."): the caller names the
// receipt and what was not done.
QString RbReceiptStepLeftText();
// Whether a booking of receipt who (RBX_F_who.h) is under way: a receipt mark of group,
// client mdt and year names it, held by a living copy that books it or finishes it, or
// left unfinished. Such a booking still decides its receipt's posting and person step
// from its own mark, so no other booking posts the receipt meanwhile, and no removal
// takes the receipt out of its book (RBX_U::RbStorno).
bool RbReceiptUnderWay(const QString& group, int mdt, int year, const RbRecord& who);
// Tells once per hold that the book (kind, path) stays closed, and why.
void RbTellHeldBack(const QString& group, int mdt, int year, const QString& book, const QString& path);

// What a mark holds, as read back by the repair.
struct BookingMarkData {
    QString kind, group;
    int mdt = 0, year = 0, n = 0, step = 0;
    QList<qint64> extra;        // the booking's own figures, by kind
    QList<QByteArray> records;  // records the booking wrote from (encoded)
    qint64 value(int i) const { return i < extra.size() ? extra[i] : 0; }
    // The step the booking was about to take when it ended (BookingMark::intent), with
    // the two figures that step changes as they stood before it and as it leaves them;
    // -1 when no such step was begun after the last one recorded.
    int intended() const;
    qint64 before(int i) const;
    qint64 after(int i) const;
};

// Made and locked on construction beside the receipt book of group, client company and
// year, holding the records the repair needs; step() records the record number and the
// last finished step, value() a figure of the booking; the destructor removes it (a
// copy that ends on the way leaves it for the repair).
class BookingMark {
public:
    BookingMark(const QString& group, int mdt, int year, const QString& kind = QStringLiteral("RB"),
                const QList<QByteArray>& records = {});
    // Takes over the mark of an ended booking that a repair holds (open and locked), so
    // that the repair records its own steps in it: a repair that ends on the way leaves
    // the next one to go on from there. The mark stays on disk when this goes.
    BookingMark(rt::File&& held, const BookingMarkData& left, const QString& path = QString());
    ~BookingMark();
    BookingMark(const BookingMark&) = delete;
    BookingMark& operator=(const BookingMark&) = delete;
    bool ok() const { return file_.isOpen(); }
    // The booking could not end: the mark stays for the repair when this goes.
    void keep() { kept_ = true; }
    // A step of the booking was not written (a file damaged or held): the mark keeps
    // the last step recorded before it and stays for the next booking's repair, which
    // goes on from there; nothing the booking records later is written into it.
    void left();
    bool isLeft() const { return left_; }
    void step(int n, int step);
    // Records step and calls OnBookingStep.
    void finished(int n, int step);
    // Records step at the record number last recorded.
    void recorded(int step);
    int mdt() const { return mdt_; }
    void value(int i, qint64 v);
    // Sets a figure that the next write of the mark records with the step.
    void stage(int i, qint64 v);
    // Names the step the booking is about to take, before a write that adds to what is
    // there, with the two figures the write changes as they stand and as it will leave them,
    // and whose they are (subject: the person account's month, see PersonMove; 0 unnamed).
    void intent(int step, const std::array<qint64, 2>& before, const std::array<qint64, 2>& after, qint64 subject = 0);
    // The mark's file (native path); empty when it could not be made.
    const QString& path() const { return native_; }

private:
    void write();
    QString kind_, group_;
    int mdt_ = 0;
    int year_ = 0;
    int n_ = 0, step_ = 0;
    QList<qint64> extra_;
    QString native_;
    rt::File file_;
    bool adopted_ = false;   // a repair's: neither counted as a booking nor removed
    bool kept_ = false;
    bool left_ = false;
};

// The repairs of the other kinds (the payment booking's in ADR_U_payment.cpp, the
// cancellations' in RbLists.cpp): 1 repaired, 0 nothing to do, -1 could not (the mark
// stays, the user is told and the books wait for it), RepairLater not in this copy now
// (the mark stays for the next repair, nothing is said). Each names what it repaired.
inline constexpr int RepairLater = -2;
// progress: the mark itself, in which the repair records the steps it takes.
int RepairPaymentMark(const BookingMarkData& m, BookingMark* progress);
int RepairCancelMark(const BookingMarkData& m, BookingMark* progress);
// The credit clearing's repair (ADRVRR_calc.cpp); the payment bookings' marks of the
// year are repaired before it.
int RepairClearingMark(const BookingMarkData& m, BookingMark* progress);
// The settlement's SOLL/IST re-posting (ADRABR_post.cpp): finished from its note under
// the Fibu lock; what it was doing, as a repair names it.
int RepairRePostingMark(const BookingMarkData& m, BookingMark* progress);
QString RePostingWhat(const BookingMarkData& m);
// A repair's message, or a booking's refusal: a line in the error log while a batch run
// keeps one, else a box.
void RepairTell(const QString& text);

// ---- Writes made once ---------------------------------------------------------------------
//
// The person account and the book header are written by adding to what they hold; done
// twice, a movement counts twice. Before such a write the booking's mark names the step
// and the figures the write changes, as they stand and as it will leave them
// (BookingMark::intent); the repair of a booking that ended on that step compares the
// figures as they stand then and makes only the part of the write that is missing.
//
// For the person account that comparison is sound because no other write can come
// between: the note is made under the address's record lock, the step is recorded before
// the lock is let go, and every movement of the account (ADR_U::AdrSaldoPut, whoever
// books it) first looks, under the same lock, for a mark that a copy left with a note on
// that account and month, and writes the part the note shows missing before its own.

// Moves the person account of address n of group g (ADR_U::AdrSaldoPut: vrr into the
// clearing month of date, turnover into the month's turnover) as step of a booking. mark
// (may be null) names the step first; left (the mark a repair reads, may be null): the
// ended booking had begun this step, so only the part not yet written is written.
// true: written, or no such address to write to. false: the address's files were
// damaged or held and nothing was written (the user is told which movement); the mark is
// left (BookingMark::left) so the step is never recorded as made, and the caller stops
// the booking there: the next booking's repair goes on from the step before.
[[nodiscard]] bool PersonMove(BookingMark* mark, const BookingMarkData* left, int step, const QString& g, int n,
                              const rt::PackedDate& date, const QString& doc, double vrr, double turnover);
// The book header's open count and open balance of group g follow by dn and db
// (RbHeadAdjust) as step of a booking; mark and left as for PersonMove. As for the person
// account, the note is made under the book's header lock (RbHeadNote) and the step
// recorded before the lock is let go (RbHeadRecorded); every write of the header's open
// count or balance first finishes, under that lock, a header note a copy left on the book
// (RbHeadNotesFinished). Found: written (or nothing to move). Held: the header's lock was
// given up; Damaged: the book did not read or the header did not read back as written
// (told with its path). Then the step is not recorded, the mark is left and the step is
// still to be made; the caller stops the booking there and tells the user.
[[nodiscard]] QV_STD::Read HeaderMove(BookingMark* mark, const BookingMarkData* left, int step, const QString& g, int mdt,
                                      int year, int dn, double db);
// Under the header lock of the receipt book of RbHead.Gruppe, client mdt, year: each
// header note that an ended booking left on that book is finished by add (the part its
// note shows missing) and its step recorded in its mark once the header, read back, shows
// it made. Found: all finished. Held: a living copy's repair holds such a mark (the lock
// is to be let go and taken again). Damaged: the header did not read or the write did not
// show; the note stays as it was and nothing else may write the header. RbHead is not kept.
[[nodiscard]] QV_STD::Read RbHeadNotesFinished(int mdt, int year, const std::function<void(int dn, double db)>& add);
// Under the header lock, RbHead read, before RbHeadAdjust writes dn and db: notes the step
// of the HeaderMove running (none: nothing) and leaves in dn, db only what is missing.
void RbHeadNote(int& dn, double& db);
// After that write, still under the lock: records the HeaderMove's step.
void RbHeadRecorded();

// The steps after the posting of receipt n (in Rb) of group g, client mdt, year y:
// person account (posted != 0: the receipt's entries are in the journal), last-receipt
// mark, scheduled entry; each step after done. mark (may be null) records each step.
// left: the mark of the ended booking a repair finishes (null in the booking itself).
// false: the person account could not be written; the mark is left there (PersonMove) and
// the steps after it wait with it for the next booking's repair.
bool RbBookingTail(const QString& g, int mdt, int y, int n, int posted, int done, BookingMark* mark,
                   const BookingMarkData* left = nullptr);

} // namespace RBX_F
