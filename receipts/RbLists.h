#pragma once
// What the receipt list and the payment list show, print and cancel, apart from their
// windows: the cells of a row of either list, the print layout with its lines and sums,
// and the two cancellations with their questions.
//
// The lists name their entries in the hand-over arrays of RBX_F: RbGrpTab1 for the
// receipt list, RbGrpTab2 with the kinds in RbGrpTab3 for the payment list (element 0
// the count). The caller sets the group codes in RbHead and ZbHead (the books read) and
// in ADR_F::AdrHead (the open address book: print titles, correction signs).
//
//   RBX_F::RbHead.Gruppe = "DBT";
//   const RbLists::BooksOpen books(MdtNr, RBX_U::RbJahr, false);
//   RbLists::Row row = RbLists::ReceiptRow(books, p);      // reads Rb; row.read, row.book
//   if (RbLists::RbCancel(MdtNr, n) == 1) ...             // Rb = receipt n
#include "RBX_F.h"
#include "ReadAnswer.h"

#include <QList>
#include <functional>
#include <vector>
#include <QString>
#include <QStringList>

namespace RbLists {

// ---- Reading ------------------------------------------------------------------------------

// Holds the receipt book (and with payments the payment book) of the year open for a
// run of reads, so that each read does not open and check the book anew. Each book is
// opened as its file stands now: one this copy keeps open from before (the receipt book
// window's) is checked again, so that a file cut or changed on disk since is never read
// as the one that open checked. A book whose file is not there is not made. A book that
// does not read is told by its check, with its path, and no record is read from it. The
// books are those the header buffers name when it is made; the buffers keep the
// caller's contents.
class BooksOpen {
public:
    BooksOpen(int mdt, int year, bool payments);
    ~BooksOpen();
    BooksOpen(const BooksOpen&) = delete;
    BooksOpen& operator=(const BooksOpen&) = delete;

    int mdt() const { return mdt_; }
    int year() const { return year_; }
    // What the open of each book found: Found, NotThere (no file; the payment book of a
    // hold made without payments), Damaged or Held.
    QV_STD::Read receipts() const { return rbRead_; }
    QV_STD::Read payments() const { return zbRead_; }
    // The records each book's header counts (0 for a book that did not read).
    int receiptCount() const { return rbCount_; }
    int paymentCount() const { return zbCount_; }

private:
    int mdt_, year_;
    QString rbGroup_, zbGroup_;
    QV_STD::Read rbRead_ = QV_STD::Read::NotThere, zbRead_ = QV_STD::Read::NotThere;
    int rbCount_ = 0, zbCount_ = 0;
};

// A row of a list (screen or print) and what the read of its records found. Found: the
// cells show what the records hold. Otherwise the cells hold only what did read: the
// list's own numbers, and in the payment list a payment whose receipt did not read; a
// record that did not read is never shown as a blank one. book names the book that did
// not read ("RB", "ZB"), to be told; it is empty for an entry beyond its book's count
// (the book was shortened by another copy since the list was made: NotThere).
struct Row {
    QStringList cells;
    QV_STD::Read read = QV_STD::Read::Found;
    QString book;
};

// ---- Rows of the grids ------------------------------------------------------------------

// Cells 0..8 of the receipt list at position p (receipt RbGrpTab1(p), read into Rb; Rb
// blank when it did not read): number, date, name, code, identifier, gross, commission
// code, status letters, number in the book. Empty cells past the end of the list.
Row ReceiptRow(const BooksOpen& books, int p);

// Cells 0..9 of the payment list at position p: a payment (kind 1) with the receipt it
// pays, or a receipt paid without payment record (kind 0). A payment whose receipt link
// is 0 or lies beyond the receipt count leaves the receipt's cells empty. A receipt row
// shows its own number in the last column.
Row PaymentRow(const BooksOpen& books, int p);

// ---- Print ------------------------------------------------------------------------------

// Titles, widths and alignments of a printed list, and its column title line.
struct PrintLayout {
    QString spec;            // "6<|9<|..."
    QStringList titles;      // empty for a group without titles
    QList<int> widths;
    QStringList aligns;      // "<", ">" or "^"
    int lineWidth = 0;       // the widths and the blanks between the columns
    QString header;          // the titles fitted to their columns, joined by one blank
};
// The subject column gives up the character columns that the left margin takes.
PrintLayout ReceiptPrintLayout(const QString& group, double marginLeftMM);
PrintLayout PaymentPrintLayout(const QString& group);
// "RECHNUNGSBELEGE|2026" + line feed + "KUNDEN" and the like; "" for a group without one.
QString ReceiptPrintTitle(const QString& group, const QString& range);
QString PaymentPrintTitle(const QString& group, const QString& range);
// The cells fitted to their columns, each followed by one blank.
QString PrintLine(const PrintLayout& layout, const QStringList& cells);

// A print reads only books that read whole when it begins (the caller refuses it
// otherwise); an entry that did not read prints its position alone and counts in no sum.
struct ReceiptSums {
    double netto = 0, ust = 0, brutto = 0;
};
// Cells 0..10 of the printed receipt at position p; the amounts go into the sums.
Row ReceiptPrintCells(const BooksOpen& books, int p, ReceiptSums& sums);
QStringList ReceiptSumsCells(const ReceiptSums& sums);

struct PaymentSums {
    double forderung = 0, zahlung = 0, nachlass = 0;
};
// Cells 0..10 of the printed entry at position p; a receipt counts in "Forderung" once
// for every line it stands on.
Row PaymentPrintCells(const BooksOpen& books, int p, PaymentSums& sums);
QStringList PaymentSumsCells(const PaymentSums& sums);

// ---- Cancellations ----------------------------------------------------------------------

// The question before cancelling a receipt; a posted receipt gets a second paragraph
// telling whether its journal entry was found (entry > 0) and goes with it. book: the
// receipt book's wording of that paragraph, else the receipt list's.
QString RbStornoQuestion(const RBX_F::RbRecord& rb, int entry, bool book = false);
// The question before cancelling a payment, with the second paragraph by entry.
QString ZbStornoQuestion(const RBX_F::ZbRecord& zb, int entry);
// The journal entry of a posted receipt (0 for an unposted one or when none is found).
int RbJournalEntry(int mdt, const RBX_F::RbRecord& rb);

// Cancels receipt n of its book, held in Rb (group from ADR_F::AdrHead). Under the Fibu
// lock of the client company and the receipt's year: the receipt leaves its book first
// (RBX_U::RbStorno); only when that was done, every journal entry its posting wrote
// (the main entry, the VAT entry and the share entries behind it) is deleted and the
// person's clearing account and turnover are taken back. 1 done; 0 when the Fibu lock
// or a lock of the book was refused: then books, journal and clearing account are as
// they were.
int RbCancel(int mdt, int n);
// The deletion of the receipt the receipt book or the receipt list shows (in Rb, at
// place n when shown) as they ask it, found again by who it is wherever it stands now
// (gone or one of two alike: told, nothing asked): the delete check
// (RBX_U::RbCanDelete, which explains a refusal), the question (title "Löschung Beleg",
// No the default) and on Yes the cancellation (RbCancel);
// before runs between the answer and the cancellation (the caller lets its books go).
// 1 cancelled; 0 refused, answered No or not done.
int RbDeleteAsk(int mdt, int year, int n, bool book, const std::function<void()>& before = {});
// Cancels payment n of the payment book of its date's year, held in Zb, the same way:
// the payment leaves its book (RBX_U::ZbStorno) first, then its journal entry and the
// clearing-account correction follow. 1 done, 0 refused (nothing changed).
int ZbCancel(int mdt, int n);

// The two cancellations under their marks, as RbCancel and ZbCancel make them and as the
// journal window makes them for the entry it deletes; the caller holds the Fibu lock and
// has repaired the book. journalDelete deletes the journal entries of the receipt (the
// number deleted, the main entry last) or the payment's entry (true when deleted), after
// the receipt or payment has left its book; the person account follows. A result below 0
// (FIBU_U::JrnDelFound's): nothing could be deleted now; the cancellation says so and leaves
// its mark for the repair. entryKnown, entry: the journal holds the entries (entry: the
// payment's entry, 0 none).
int RbCancelMarked(int mdt, int n, bool entryKnown, const std::function<int()>& journalDelete);
int ZbCancelMarked(int mdt, int n, int entry, const std::function<int()>& journalDelete);

// Deletes the journal entries that the posting of rb wrote: the main entry and the
// entries right behind it of the same date and person whose texts begin with ">" (VAT
// and shares), found under the year's posting mark (FIBU_U::JrnDelFound). The number of
// entries deleted; 0 when the main entry is not found; below 0 as JrnDelFound.
int RbJournalDelete(int mdt, const RBX_F::RbRecord& rb);
// The places of those entries in the month journal of rb's date, found by who they are
// (the main entry first); none when the main entry is not there.
std::vector<int> RbJournalEntries(int mdt, const RBX_F::RbRecord& rb);
// The same for the entry of payment zb.
int ZbJournalDelete(int mdt, const RBX_F::ZbRecord& zb);
// Why JrnDelFound's result (below 0) for the month of date deleted nothing, with the path.
QString JournalNotDeleted(int mdt, const rt::PackedDate& date, int result);

} // namespace RbLists
