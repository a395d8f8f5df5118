#pragma once
// Receipt books, payment books and open-item files of every address group, client
// company and year ("RB", "ZB", "OP" + group + yy + "." + client), their headers,
// records, lock files and command procedures. This module is the only code that reads
// and writes these files; everything else goes through its commands and buffers.
//
// Files lie in the Fibu year directory of the client company, lock files (".FLR")
// beside them. File record 1 is the header; data record n is file record n + 1. The
// record argument of the commands is the data record number, 0 the header, -1 (lock
// and unlock only) the whole file.
//
// Some older code names these fields differently; the names here are the ones to use:
//   RbHead: Grp = Gruppe, anzd = AnzDat, aktpos = AktPos, RecMax = AnzSatz,
//           OpCount = AnzOP, OpSaldo = SaldoOP, CrDat = Erstellt
//   Rb:     BelDat = BelDatum, Zahlung = Bezahlt, ZahlDat = ZahlDatum, ZaK = ZahlKonto,
//           BelArt = BelTyp, Anteil = GrpBtg
//   Zb:     BelRec = BelIdx, BelDat = BelDatum, ZahlDat = ZahlDatum, ZaK = ZahlKonto,
//           Anteil = GrpBtg, AdrNr = AdrIdx, BuCode = BuArt, WNr = WhgNr, Status = ZbStatus
#include "ReadAnswer.h"
#include "Record.h"

#include <QString>

#include <functional>

#include <array>
#include <vector>

namespace RBX_F {

// Header of a receipt book and of an open-item file (file record 1, 384 bytes).
struct RbHeadRecord {
    rt::Fixed<2> Tag = "JX";
    qint16 Version = 10000;
    qint16 AnzSatz = 0;           // record count mirror (count of receipts, or what a repair found)
    qint16 AnzDat = 0;            // number of receipts; a new one gets AnzDat + 1
    qint16 AktPos = 0;            // current position of the receipt book window
    qint16 AktSatz = 0;           // receipt being edited in the receipt book window
    qint16 Changed = 0;           // 1 while the current receipt has unsaved changes
    rt::Fixed<3> Gruppe;          // address group; the file name is built from it
    qint16 Jahr = 0;              // year of the book (year - 1900)
    rt::Raw<338> Reserve;
    rt::Raw<12> Reserve2;         // three 4-byte fields nobody uses
    qint16 Reserve3 = 0;
    qint16 AnzOP = 0;             // receipts not marked paid
    double SaldoOP = 0;           // sum of what is still open (gross - paid - discount)
    rt::PackedDate Erstellt;      // day the header was created
};
RT_RECORD(RbHeadRecord, Tag, Version, AnzSatz, AnzDat, AktPos, AktSatz, Changed, Gruppe, Jahr,
          Reserve, Reserve2, Reserve3, AnzOP, SaldoOP, Erstellt);
static_assert(rt::recordSize<RbHeadRecord>() == 384);

// Status bits of a receipt (RbRecord::Status).
enum RbStatusBit : int {
    RbPaid = 0,            // nothing open: |gross - paid - discount| < 0.01
    RbDun1 = 1,            // dunning levels 1..3, set cumulatively (bits 1..k for level k)
    RbDun2 = 2,
    RbDun3 = 3,
    RbPosted = 6,          // receipt posted to the Fibu
    RbPayPosted = 7,       // payment posted to the Fibu
    RbPaidHasRecord = 8,   // the paid amount entered on the receipt has its payment record
    RbDebitIssued = 11,    // direct debit or transfer issued
    RbPayReceived = 12,    // payment marked as received
};

// One receipt of a receipt book or open-item file (384 bytes).
struct RbRecord {
    rt::Fixed<10> BelNr;          // receipt number (may be blank)
    rt::PackedDate BelDatum;      // receipt date; year and period of the receipt
    rt::Fixed<4> UmsCode;         // identifier key (UMSK, EINK, WEGK or FBK list)
    rt::Fixed<4> ProvCode;        // commission code
    qint16 AdrIdx = 0;            // address number in the group's address file, 0 none
    rt::Fixed<8> AdrCode;
    rt::Fixed<32> Name;
    rt::Fixed<40> Betreff;
    qint16 Status = 0;            // RbStatusBit flags
    double Netto = 0;
    double USt = 0;
    double Brutto = 0;            // always Netto + USt after get and put
    std::array<double, 16> GrpBtg{};        // 0 rest, 1..14 group shares, 15 VAT part
    std::array<rt::Fixed<4>, 16> GrpKenner; // identifier key of each share
    double Bezahlt = 0;           // paid amount
    rt::PackedDate ZahlDatum;     // date of the (last) payment
    rt::Fixed<4> ZahlKonto;       // payment account key (ZEK, ZAK for suppliers)
    double Skonto = 0;            // cash discount granted
    qint16 BelTyp = 0;            // receipt type, booking code of its journal entry
    qint16 WhgNr = 0;             // unit number (tenants, owners)
    qint16 WhgMdt = 0;            // client company the unit belongs to
    qint16 Reserve1 = 0;
    qint16 UStKey = 0;            // VAT key 0..8
    qint16 KstStl = 0;            // cost centre number
    std::array<quint8, 16> GrpUStKey{};     // VAT key of each share
    rt::Raw<12> Reserve;
};
RT_RECORD(RbRecord, BelNr, BelDatum, UmsCode, ProvCode, AdrIdx, AdrCode, Name, Betreff, Status,
          Netto, USt, Brutto, GrpBtg, GrpKenner, Bezahlt, ZahlDatum, ZahlKonto, Skonto, BelTyp,
          WhgNr, WhgMdt, Reserve1, UStKey, KstStl, GrpUStKey, Reserve);
static_assert(rt::recordSize<RbRecord>() == 384);

// Header of a payment book (256 bytes).
struct ZbHeadRecord {
    rt::Fixed<2> Tag = "JX";
    qint16 Version = 10000;
    qint16 Reserve1 = 0;
    qint16 AnzDat = 0;            // number of payments
    qint16 AktPos = 0;            // kept for the windows, not maintained here
    qint16 AktSatz = 0;
    qint16 Changed = 0;
    rt::Fixed<3> Gruppe;          // address group; the file name is built from it
    qint16 Jahr = 0;              // written as the buffer holds it
    rt::Raw<237> Reserve;
};
RT_RECORD(ZbHeadRecord, Tag, Version, Reserve1, AnzDat, AktPos, AktSatz, Changed, Gruppe, Jahr, Reserve);
static_assert(rt::recordSize<ZbHeadRecord>() == 256);

// One payment (256 bytes).
struct ZbRecord {
    qint16 BelIdx = 0;            // number of the paid receipt in the book of the payment's year, 0 none
    rt::Fixed<10> BelNr;          // its receipt number
    rt::PackedDate BelDatum;      // its receipt date
    rt::PackedDate ZahlDatum;     // payment date; its year is the year of the book
    double Betrag = 0;            // negative for a credit or refund
    rt::Fixed<4> ZahlKonto;       // ZEK or ZAK key; "VRR"/"MSVV" in it marks an offset
    std::array<double, 16> GrpBtg{};        // 0 rest, 1..14 group shares, 15 VAT part
    qint16 AdrIdx = 0;
    rt::Fixed<10> AdrCode;
    qint16 BuArt = 0;             // booking code: 50 MTR, 60 KRD, 70 DBT/VSA, 89 EGT
    qint16 WhgNr = 0;
    rt::Fixed<40> Text;
    rt::Raw<40> Reserve;
    qint16 ZbStatus = 0;          // bit 0: group split computed
};
RT_RECORD(ZbRecord, BelIdx, BelNr, BelDatum, ZahlDatum, Betrag, ZahlKonto, GrpBtg, AdrIdx, AdrCode,
          BuArt, WhgNr, Text, Reserve, ZbStatus);
static_assert(rt::recordSize<ZbRecord>() == 256);

// The shared buffers. Callers set the group code in the header buffer before the
// first command on a book, fill Rb / Zb / Op before "put" and "newdat", and read them
// after "get".
inline RbHeadRecord RbHead;       // receipt book header
inline RbRecord Rb;               // receipt
inline ZbHeadRecord ZbHead;       // payment book header
inline ZbRecord Zb;               // payment
inline RbHeadRecord OpHead;       // open-item file header
inline RbRecord Op;               // open item

// Record-number lists of one settlement, for the receipt and payment list dialogs.
// Element 0 of the first two holds the count; RbGrpTab1(1..count) are receipt record
// numbers, RbGrpTab2(1..count) payment entries, and RbGrpTab3(i) tells whether
// RbGrpTab2(i) is a receipt record (0, paid on the receipt) or a payment-book record (1).
// A settlement lists at most RbGrpMax entries; the receipt book window lists the whole book.
inline constexpr int RbGrpMax = 9999;
using RbGrpList = std::vector<int>;
inline RbGrpList RbGrpTab1(RbGrpMax + 1);
inline RbGrpList RbGrpTab2(RbGrpMax + 1);
inline RbGrpList RbGrpTab3(RbGrpMax + 1);
// Makes a list anew with the bounds 0 to n, every element 0.
inline void RbGrpDim(RbGrpList& list, int n) { list.assign(std::size_t(n > 0 ? n : 0) + 1, 0); }
// The count of a list (element 0), never beyond its bounds.
inline int RbGrpCount(const RbGrpList& list)
{
    if (list.empty()) return 0;
    const int n = list[0];
    return n < 0 ? 0 : n < int(list.size()) ? n : int(list.size()) - 1;
}
// The list position handed between a list dialog and its opener: the list writes its
// current position here on every change; a value above 0 when the receipt list starts
// is the position it starts at.
inline int RbListPos = 0;

// The group code as file names use it: trimmed; blank, Chr(0) and "ADR" give "KRD".
QString BookGroup(const QString& group);
// "RBKRD24.001" for kind "RB", "ZB" or "OP", a group, client and year (year - 1900).
QString BookFileName(const QString& kind, const QString& group, int mdt, int year);
// "RBKRD24.FLR": the lock file beside the book.
QString BookLockName(const QString& kind, const QString& group, int year);

// Command procedures of the three kinds: "exist" (receipt book only), "open", "close",
// "ot", "ct", "get", "put", "init", "create", "recreate" (receipt book only), "newdat",
// "deldat" (not the open-item file), "kill", "lock", "unlock". Any other command does
// nothing and returns 1.
//
// Every command works on the book its arguments name (client, year, the group in the
// header buffer): while another book of the kind is open, a command for this one
// closes that one and opens this one, so nothing is ever read from or written into
// a book the caller did not name.
//
// "lock" n locks record n (byte n + 1 of the book's lock file, -1 the whole file); 1
// locked, 0 when the user cancelled the "Daten in Bearbeitung!" box. "unlock" n gives
// that lock back. The locks this copy holds on a book share one open of its lock file,
// so a copy never waits for itself, and the locks that "newdat", "deldat" and the
// procedures below take for themselves never release one the caller holds.
//
// "newdat" and "deldat" take the header lock, "newdat" also the lock of the new
// record; when the user cancels the box they give up, change nothing and return 0.
// A book or lock file whose open is cancelled gives 0 as well.
int RbFile(const QString& cmd, int mdt, int year, int n);
int ZbFile(const QString& cmd, int mdt, int year, int n);
int OpFile(const QString& cmd, int mdt, int year, int n);

// ---- Holding the books for one operation ------------------------------------------------
//
// A booking or an evaluation that reaches the person books many times holds them for
// its whole length, so that each file is found, opened and checked once:
//
//     {
//         RBX_F::BookHold hold;            // nestable: the outermost one ends the hold
//         ... RbFile / ZbFile / OpFile, ADR_F::AdrFile / VrrFile, ADR_U::AdrSaldo ...
//     }
//
// While a hold lives:
// - the Fibu year directories and the books' paths are resolved once;
// - a receipt, payment or open-item book, once opened and checked whole, stays open
//   after its last "ct" or "close" (until the hold ends, "kill" or a damaged file) and
//   is not checked again; a record read is one positioned read. The book's length is
//   known from the open and from this copy's writes; it is looked at again only when
//   the header names more records than it knows (another copy appended: those records
//   are checked as they come in) or a record beyond it is asked for;
// - the address master and value files and the clearing side files stay open likewise;
// - ADR_U::AdrSaldo reads only the person's own receipts and payments, found from what
//   the hold read when it opened the books.
// What is written, the locks, the booking marks and the order of writes are exactly
// those without a hold. A hold belongs to the thread that made it; holds end in reverse
// order of their start (use them as scopes).
class BookHold {
public:
    BookHold();
    ~BookHold();
    BookHold(const BookHold&) = delete;
    BookHold& operator=(const BookHold&) = delete;
    // True while any hold lives.
    static bool active();
};

// The records of address n among the receipts ("RB") or payments ("ZB") of the book of
// the group in the header buffer (RbHead / ZbHead), client and year, as the book stands
// now, while a hold lives: their numbers (ascending) and their stored bytes, one after
// another. The book is read whole each time, as every read under a lock reads it: what
// the hold learnt when it opened the book does not follow another copy's removal, move
// or change of a record's person. Found (none picked when the person has none), Damaged
// (told with its path), Held (a move of the book stands unfinished, or its lock was given
// up); NotThere without a hold or for another kind.
[[nodiscard]] QV_STD::Read HeldRecordsOf(const QString& kind, int mdt, int year, int n, std::vector<int>& records,
                                         QByteArray& bytes);

// The data records of the receipt ("RB") or payment ("ZB") book of the group in the
// kind's header buffer, client mdt and year, as its header counts them, in one read into
// all (record n is the recLen bytes at (n - 1) * recLen), for a reader that computes
// from a whole book; a move left beside the book is finished first. Found: read whole;
// NotThere: the year has no such book (none is made); Damaged: the book, or a move noted
// beside it, does not pass its check, or it holds fewer records than its header counts
// (told with its path); Held: the book is held back for a repair or a box was cancelled.
// all is empty unless Found. The header buffer keeps the caller's contents, and a book of
// the kind the caller keeps open stays open as it was.
[[nodiscard]] QV_STD::Read BookRead(const QString& kind, int mdt, int year, QByteArray& all);

// Reads receipt n of the receipt book of another year (year - 1900) into Rb without
// disturbing the receipt book that is open: that one is closed for the read and opened
// again afterwards with its nested use count. 1 read; 0 (Rb cleared) when that year
// has no receipt book of the group, which is never created here.
int RbGetYear(int mdt, int year, int n);

// Adds dc to the receipt count (AnzSatz follows it), dn to the open items and db to the
// open balance of the receipt book header, under the header lock; the caller's AktPos
// survives the re-read. Found: written, and read back so. Damaged: the book did not pass
// its check or the header did not read back as written (told with its path). Held: the
// lock was cancelled, the book is held back for a repair, or a move a copy left in it is
// unfinished (a record it shifts held). Then nothing (more) is written or recorded.
[[nodiscard]] QV_STD::Read RbHeadAdjust(int mdt, int year, int dc, int dn, double db);
// Raises (direction > 0, at most level 3) or lowers (direction < 0) the dunning level
// of receipt n under its record lock; Rb holds the receipt afterwards. 1 done, 0 when
// the lock was cancelled (nothing changed).
int RbDunLevel(int mdt, int year, int n, int direction);
// Sets (on != 0) or clears one status bit of receipt n under its record lock. 1 done,
// 0 when the lock was cancelled.
int RbStatusSet(int mdt, int year, int n, int bit, int on);
// Finds receipt who (RBX_F_who.h) in the receipt book of client mdt and year (group in
// RbHead) and takes its record lock, found again under the lock, never one of two alike;
// nothing is read under it while a move an ended copy noted stands: that is carried out
// first, under the header and the range it shifts, as a living move takes them.
// Found: its place, locked (given back with RbFile("unlock", place)), with Rb holding the
// receipt as it stands now. NotThere: the book was read whole and holds no such receipt
// (or the year has no book). Damaged: the book, or a move noted beside it, does not pass
// its check (told with its path). Held: a "Daten in Bearbeitung!" box was cancelled.
// ambiguous: more than one receipt answers to who, and none is chosen. Nothing is locked
// unless found. RbHead keeps the caller's contents; Rb too, unless found.
// Whoever writes a receipt that a list, a window or a mark named by its place finds it
// here, just before the write.
QV_STD::Placed RbLockKept(int mdt, int year, const RbRecord& who, int hint);
// The place of receipt who in that book as it stands now, place hint first, without a
// lock, for a list or a window that shows it (a write finds it again with RbLockKept);
// answers as RbLockKept. Rb holds it when found, else the caller's receipt; RbHead keeps
// the caller's contents.
QV_STD::Placed RbFindKept(int mdt, int year, const RbRecord& who, int hint);
// The same for payment who in the payment book of client mdt and year (group in ZbHead):
// a payment is its receipt's number and date together with its payment date, amount,
// key, address, booking code, unit and text (not its places, which moves shift, nor its
// split). Answers and leaves ZbHead and Zb as RbLockKept and RbFindKept do RbHead and
// Rb; the lock is given back with ZbFile("unlock", place).
QV_STD::Placed ZbLockKept(int mdt, int year, const ZbRecord& who, int hint);
QV_STD::Placed ZbFindKept(int mdt, int year, const ZbRecord& who, int hint);
// Tells that more than one receipt answers to who, so nothing was written to any of
// them: a box titled title, or a line of the error log while a batch run collects one.
// RbAmbiguousText is its reason alone ("der Beleg ... steht mehrfach im Belegbuch").
void RbTellAmbiguous(const RbRecord& who, const QString& title);
QString RbAmbiguousText(const RbRecord& who);
// Moves receipt, payment and open-item files (groups from the three header buffers)
// from the client directory into the year directory, with a copy in "FIBUBackUp";
// true when at least one file was moved.
bool RbMoveToYearDir(int mdt, int year);

// Posts the receipt in Rb to the Fibu journal of its date: the main entry of the gross
// between the person's clearing account and the account of the receipt's identifier,
// then the VAT entry and the entries of the group shares. unit and address are the
// receipt's unit and address numbers, year its book year (year - 1900), vatKey its VAT
// key. 1 when the main entry was posted, 0 when nothing was posted: simple rent or
// house-money bookkeeping, gross 0, a missing identifier or account, or a month
// journal without room for all the receipt's entries (reported). A VAT or group entry
// that cannot be written is reported with the receipt number. Reads the address into
// the address buffers and leaves the last entry in FIBU_F::Jrn.
//
// Whoever marks the receipt posted (status bit 6) does so only after this returned 1,
// so a receipt without the bit may have entries only when the run broke off between
// the two; its main entry is found with FIBU_U::JrnFindReceipt.
int RbBookFibu(const QString& group, int mdt, int unit, int address, int year, int vatKey);

// ---- Moves of records ---------------------------------------------------------------------
//
// A move of records inside a receipt or payment book ("deldat", the reorganisation) is
// finished exactly by the next open when a crash cuts it. Before it writes the book it
// puts beside it a mark (the book's name + ".MOV") holding the count before, the first
// record it writes, the records from there on as they will stand and the header as it
// will stand; the mark appears whole (written under a name of its own, then renamed).
// Then the records, the header and, in a receipt book, the places freed behind the new
// count (cut when they are the file's end, else zeroed, so that a recount never brings
// back a removed receipt) are written, then what the move drags along (the payments'
// links of a reorganisation), and the mark goes. The mark's form, check sum and order of
// finishing are MoveNote's. Whoever takes the book's header lock, or reads its header
// while keeping it open, carries out a mark that no living copy is writing from before
// it reads a place: every write puts the mark's bytes where they belong, so nothing
// moves twice and nothing is lost. A mark that cannot be read, or that does not fit the
// book's count, is reported with its path and the book is not used.

// The writes of a move, in their order: a test stops a copy after each (OnRecordsMoving).
enum MovePoint {
    MoveMarked = 1,          // the mark is in place, the book untouched
    MoveRecordsWritten = 2,  // the records stand where they move to
    MoveHeaderWritten = 3,   // the header counts them
    MoveTailFreed = 4,       // the places behind the new count are freed (the mark stays)
    MoveLinkWritten = 5,     // a payment's link follows its receipt (each, when relinked)
};
inline std::function<void(int point)> OnRecordsMoving;
// Called when an open has found the file of its book and taken its stamp, before it
// checks it (tests stop a copy there, or let another copy write meanwhile).
inline std::function<void(const QString& path)> OnBookFound;

// Writes receipts first.. of the receipt book of client mdt and year (group in RbHead)
// from records and the header head as one move of records; before: the receipt count
// the book holds now. The caller holds the header lock or the whole book. relinked (not
// null): the payments of the group's payment book follow their receipts by number and
// date as part of the move (whoever finishes a cut move relinks them too), and the number
// of links changed goes there. False when the mark could not be written (nothing
// changed) or the book not opened.
bool RbMoveRecords(int mdt, int year, int first, const QByteArray& records, const RbHeadRecord& head, int before,
                   int* relinked = nullptr);

} // namespace RBX_F

namespace RBX_F {

// Books the receipt prepared in Rb (group, client, VAT key): appends it to the receipt
// book of its date's year, posts it to the Fibu and only then sets status bit 6, moves
// the person account (suppliers negated; tenants and owners in simple bookkeeping also
// unposted), stores it as the address's last receipt and hands its due date to the
// scheduled entries. Returns 1; Rb holds the booked receipt, RbHead its book's header.
// A receipt to be posted takes its year's posting mark before anything else. Returns 0
// when nothing was appended (a lock box cancelled, the year's posting mark not had, or
// net, VAT or gross beyond QV_STD::AmtMax, these two said naming the receipt: a box,
// in a run a line of the error log): nothing else happened. Returns 2 when the receipt
// stands in its book but its posting wrote nothing (an account the chart lacks, a
// damaged journal): it is not posted, and the caller says so. The steps are ordered so that a run broken off can be finished: an appended receipt
// without bit 6 may have journal entries only when the run broke off between posting
// and marking (FIBU_U::JrnFindReceipt finds its main entry).
int RbNewBeleg(const QString& group, int mdt, int& vatKey);
// True for tenants (MTR) and owners (EGT) of a client company with simple rent or
// house-money bookkeeping (client bits or the client-table option bits 0 and 1): their
// receipts stay out of the Fibu and go to the person account unposted.
bool RbSimpleBooks(const QString& group);
// Carries the group turnovers of year - 1 into year (year - 1900) for every address of
// the group (address 0, only those of this client company or of none) or one address:
// receipts minus payments of the previous year, split over the 16 shares, plus the
// previous carry-forward, become the carry-forward records of the year. Refreshes the
// stored splits of those receipts and payments. Leaves the books, the address file and
// the carry-forward file closed.
void RbCarryGroupSums(const QString& group, int mdt, int year, int address);

} // namespace RBX_F
