#pragma once
// File services: opening with share emulation, lock files, paths, exchange tables,
// statement files, parameter-file paths and the Fibu year directories.
#include "ReadAnswer.h"
#include "Record.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace QV_FIL {

// ---- The order of locks ---------------------------------------------------------------
//
// Copies sharing the data directory take these locks in this order, each path only those
// it needs, and never one higher in the list while it holds one lower down:
//   1. the Fibu lock of a client company's year (FIBU_F::FibuLock): the journal and
//      account-sheet windows, the import, the settlement, the payers and the lists'
//      cancellations, for a window's session or a run;
//   2. the year's posting mark (FIBU_F::PostMark, "FPOSTyy.ccc"): one posting, one write
//      of the journal window, one run (a debit run, a receipt booking with its posting);
//   3. the year's chart ("FKPLyy.ccc", held by FIBU_F::KplFile "ot" or its save);
//   4. a receipt or payment book's header (record lock 0 of the book's lock file); a
//      path that holds both takes the payment book's before the receipt book's, as a
//      payment holds its payment book while it finds its receipt. A move of the receipt
//      book that drags the payments' links along (a removal, a reorganisation, a relink,
//      and the finish of one a copy left) holds both; a copy that finds such a move left
//      while it holds the receipt book's header already tries the payment book's once,
//      without waiting, and leaves the move noted when it is refused. A removal of
//      payments finishes such a move first, under the payment book's header;
//   5. a range of the book's records, for a move that shifts them (a removal, a
//      reorganisation, a close-up);
//   6. one record of the book (the receipt being booked, paid or changed);
//   7. one address of an address book (its record lock in the book's "STM.FLR"), held
//      only for the writes of that address: a person account's movement, which a
//      booking makes while it holds its book's header or its receipt, and the store of
//      an address edited in a window, which reads the address again under the lock;
//   8. innermost: the lengthening of an address book's side file (a clearing account's
//      year file, the last receipts, ...), held only for the writes that lengthen it,
//      and by a reader, whatever locks above it that reader holds, only for its second
//      look at a file that does not look whole; none of these locks is taken under it.
// A path that finds it needs a lock higher in the list while it holds a lower one lets
// the lower go, takes both in order and finds its records again by who they are (a
// receipt by number and date, an entry by its identity). So a receipt that is posted
// takes its year's posting mark before its book's header and its own record, and the
// journal window takes the mark before the cancellation behind an entry takes its
// book's range; a payment takes its year's chart before its books' locks and keeps it
// to the end of its journal entry. No lock is held while a user types or reads a
// question: a window that pays a receipt or edits an address takes no address lock for
// it.
// One lock stands outside this order because nobody waits for it: the journal window's
// place note ("FPLACyy.ccc", FIBU_F::PlaceNoteSet), which it holds while its user types
// into the empty place of a new or inserted entry. Only the window that holds the year's
// Fibu lock writes such places, so no other window asks for the note; every other copy
// only tries it without waiting, to tell a living window's place from one a copy left
// when it ended. It keeps nothing of the books from anyone.

// ---- Paths, lock files and record locks ----------------------------------------------

// Opens a lock file (mode "bs", record length 1); the file number, or 0 after Cancel.
int FileOpenShared(const QString& path);
// The refused-file box: "Der Zugriff auf die Datei:", text, "ist gesperrt!" (title
// "Netzwerk", Retry/Cancel); sets RetKey to Chr(13) for Retry, Chr(27) otherwise.
void LockedMsg(const QString& text);
// action 1 locks, 0 unlocks byte n of an open lock file, or the whole file for n = 0.
// A refused lock shows msg in the "Datenzugriff.." Retry/Cancel box; a negative n is
// tried once for byte |n| without a box. 1 locked; 0 refused, cancelled or unlocked.
int RecLock(int action, int fileNr, qint64 n, const QString& msg);
// As RecLock, for the count bytes from byte first on (first > 0) in one lock.
int RecLockRange(int action, int fileNr, qint64 first, qint64 count, const QString& msg);
// Gives back the whole-file lock of an open lock file (RecLock's n = 0) but for the bytes
// kept (ascending, as RecLock numbers them), which this open took before the whole file
// and still holds.
void RecUnlockWholeBut(int fileNr, const std::vector<qint64>& kept);
// How long a refused lock is tried again quietly before its box (the quiet form gives up
// at once): other copies hold most locks only for the moment of a write.
inline int RecLockPatienceMs = 1000;
// The path completed with the current directory (the program directory), in stored form.
QString PathFull(const QString& path);
bool PathExists(const QString& path);        // file or directory there; false for ""
bool PathFindExe(const QString& path);       // file or directory there
QString PathSlash(const QString& path);      // with trailing backslash; "" stays ""
QString PathUnslash(const QString& path);    // without trailing backslash
// Checks a directory name typed by the user (upper-cased in place). 0 accepted, 1
// refused; flags: 2 when it holds "\" or ":", 1 when it holds "*" or "?".
int DirNameCheck(QString& name, int& flags);

// ---- Exchange tables and text files --------------------------------------------------

inline QString TxtLine;                      // the line LineRead read last

// ";" for a ".csv" path, TAB otherwise.
QString FieldSep(const QString& path);
// action 1 opens path and reads its first line, 2 reads the next, 0 closes. 1 when a
// line is in TxtLine; 0 at the end, for a missing or empty file, or after close.
// Lines end with CR LF, LF or CR, also mixed; every line of the file is read.
int LineRead(const QString& path, int action);
// The number of the line in TxtLine in its file (the first is 1); 0 when no table is open.
int LineNo();
// action "init" creates path and writes the titles, "data" one row, "clear" closes.
// 1 done; 0 when the file cannot be created or for another action.
int TableWrite(const QString& action, const QString& path, const QStringList& fields);
// One line of an exchange table: for ";" every field quoted with inner quotes doubled,
// for TAB the fields as they are. FieldSplit reads such a line back into its fields.
QString FieldJoin(const QStringList& fields, const QString& sep);
QStringList FieldSplit(const QString& line, const QString& sep);
// The whole file as text ("" for a missing file; unchanged when the open was cancelled).
void TextFileRead(const QString& path, QString& text);
// Writes the text as the whole file, no line end added; an empty text deletes the file.
void TextFileWrite(const QString& path, const QString& text);

// ---- Bank statement files ------------------------------------------------------------

// One turnover of a bank statement file (held in memory only).
struct StaRecord {
    rt::Fixed<8> Blz;            // bank code of the statement account
    rt::Fixed<14> KontoNr;       // statement account number
    rt::Fixed<10> Datum;         // value date YYMMDD
    rt::Fixed<12> Betrag;        // amount with decimal comma, "-" in front for a debit
    rt::Fixed<4> Waehrung;       // "EUR"
    rt::Fixed<16> BuTyp;         // booking type
    rt::Fixed<80> Zweck;         // purpose
    rt::Fixed<8> EmpfBlz;        // counterparty bank code
    rt::Fixed<14> EmpfKonto;     // counterparty account
    rt::Fixed<32> EmpfName;      // counterparty name
};
inline StaRecord Sta;

// action 1 opens (1 open; 0 missing or empty; -1 refused), 2 reads the next turnover
// into Sta (1; 0 at the end or for an invalid file), 0 closes.
int FtamRead(const QString& path, int action);

// ---- VAT-rate file and Fibu year directories -----------------------------------------

// VAT rates per VAT key 0..8 (slot 9 not used) and cash-discount rates (slots 1 and 2)
// of the current client company and booking year.
inline std::array<double, 10> UstSatz{};
inline std::array<double, 5> SktSatz{};

// "FbParm.qvd" as this program writes it (120 bytes); readers take the stored slot
// counts, so older files with fewer slots read as well.
struct FbParmRecord {
    rt::Fixed<2> Tag = "JX";
    qint16 Version = 10509;
    qint16 UstMax = 8;
    std::array<double, 9> Ust{};
    qint16 SktMax = 4;
    std::array<double, 5> Skt{};
};
RT_RECORD(FbParmRecord, Tag, Version, UstMax, Ust, SktMax, Skt);
static_assert(rt::recordSize<FbParmRecord>() == 120);

// True for a VAT or discount rate that is a number from 0 to 100; any other value is
// told in a box (title "Eingabefehler") and refused.
bool RateValid(double rate);

// Directory of a Fibu year of a client company with trailing backslash, created when
// missing: client dir + "FIBU" + yyyy, "FIBUBackUp" for a year value of 0 or less,
// the data directory for client 0; "" for a client number without a directory.
QString FibuYearDir(int mdt, int year);
// While a hold lives, FibuYearDir of its client company and year (in the same data
// directory) gives the directory it found without looking again: a posting resolves
// its year's directory once, not at every file it opens. Holds nest.
class FibuYearDirHold {
public:
    FibuYearDirHold(int mdt, int year);
    ~FibuYearDirHold();
    FibuYearDirHold(const FibuYearDirHold&) = delete;
    FibuYearDirHold& operator=(const FibuYearDirHold&) = delete;
    const QString& dir() const { return dir_; }

private:
    int mdt_, year_;
    QString dir_;
};
// Holds every Fibu year directory found: from FibuYearDirsHold(true) to the matching
// FibuYearDirsHold(false) (nestable), FibuYearDir gives each directory of a client
// company, year and data directory it found once without looking again. For holds
// over a whole operation that reaches several years' files (RBX_F::BookHold).
void FibuYearDirsHold(bool on);
// "load" fills UstSatz and SktSatz from the year's "FbParm.qvd" (creating it from the
// year before or the client parameters when missing); "save" writes them. 1 done, 0 not:
// a damaged file (wrong tag or format, slot counts out of range or beyond the file,
// rates that are no numbers from 0 to 100, an empty file) is told with its path and
// neither used nor written; rates out of that range are refused before they are stored.
int FbParmFile(const QString& action, int mdt, int year);
// "load", answered: Found when the rates were read into UstSatz and SktSatz (from the
// year's file, or for a year without one from the year before or the client parameters,
// the year's file then made from them); NotThere when the year has no file and nothing
// to begin it with (the tables stay as they were); Damaged (told with its path) or Held
// (its open given up). A load that does not read leaves the tables as they were, never
// at 0, and marks them unusable (RatesUsable) until a load reads again.
QV_STD::Read FbParmRead(int mdt, int year);
// FbParmRead for those that go on without the rates (the start, a client change, a
// window that shows them): a load that does not read is told, with its path and that
// bookings needing the rates are refused, in one box with what the load itself told;
// once until a load reads again or another file does not read. True when the rates may
// be used (RatesUsable).
bool RatesLoadTold(int mdt, int year);
// Whether the rates in UstSatz and SktSatz may be worked with: false from a load that
// answered Damaged or Held until one reads again. A booking, run or evaluation that
// needs them refuses while it is false; a window shows none.
bool RatesUsable();
// The rate file that the last load could not read, as the refusals name it:
// "Steuersatzdatei beschädigt: <path>" or "Steuersatzdatei in Bearbeitung: <path>";
// "" while the rates are usable.
QString RatesUnread();
// Moves the year's journals and balance files of older versions from the client
// directory into the year directory; 1 when at least one file was moved.
int FibuYearMove(int mdt, int year);

} // namespace QV_FIL
