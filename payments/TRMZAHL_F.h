#pragma once
// The payment-dates list of a client company and its settings.
//
// "TRMZAHL.DAT" in the client directory holds the list: 256-byte file records of which
// the first 128 bytes are used (the rest is written as zeros and never read). File
// record 1 is the header, position n (1..999) is file record n + 1; records after the
// last position are old positions and are ignored. "TRMZAHL.FLG" beside it is the lock
// file: one copy at a time works on the list. "TRMZAHL.CFG" holds the settings of the
// payment-dates window (form texts, sender, notice lead, switches, last processing).
//
// The list in memory (Trm) and the settings (Prm) are shared by the window and the
// operations below, which need no window:
//
//   TRMZAHL_F::Parms("init");  TRMZAHL_F::Parms("load");
//   if (TRMZAHL_F::TrmFile("lock", mdt) == 1 && TRMZAHL_F::TrmFile("load", mdt) >= 0) {
//       TRMZAHL_F::DueMark();  ...  TRMZAHL_F::TrmFile("save", mdt);
//   }
#include "Record.h"

#include <QString>

#include <array>
#include <vector>

namespace TRMZAHL_F {

constexpr int TrmMax = 999;          // positions of a list
constexpr int TrmRecLen = 256;       // file record length
constexpr int TrmUsedLen = 128;      // the used start of each file record
constexpr int TrmVersion = 10101;    // format of TRMZAHL.DAT
constexpr int ParmsVersion = 10307;  // format of TRMZAHL.CFG

// Status bits of a position.
constexpr int StPaid = 0;     // "Ü": a payment order went out, or set paid by hand
constexpr int StMarked = 7;   // "Z": marked for the next payment run
constexpr int StDebit = 8;    // "BE": the payee collects by direct debit

// File record 1.
struct TrmZahlHeader {
    rt::Fixed<2> Tag = "JX";
    qint16 Version = TrmVersion;
    qint16 AnzKopie = 0;      // written equal to Anz, not read
    qint16 Anz = 0;           // number of positions 0..999
    qint16 Res1 = 0;
    qint16 Res2 = 0;
    rt::Raw<116> Filler;
};
RT_RECORD(TrmZahlHeader, Tag, Version, AnzKopie, Anz, Res1, Res2, Filler);
static_assert(rt::recordSize<TrmZahlHeader>() == TrmUsedLen);

// One position (file record n + 1).
struct TrmZahlRecord {
    rt::PackedDate Termin;    // due date; no date = due at once
    qint16 Status = 0;        // bits StPaid, StMarked, StDebit
    rt::Fixed<10> KredNr;     // payee code in the supplier book, or as typed
    qint16 KredIdx = 0;       // payee address number in the supplier book, 0 = none
    rt::Fixed<40> Text1;
    rt::Fixed<40> Text2;
    double Betrag = 0;        // stored currency
    rt::Raw<23> Reserve;      // kept as read
};
RT_RECORD(TrmZahlRecord, Termin, Status, KredNr, KredIdx, Text1, Text2, Betrag, Reserve);
static_assert(rt::recordSize<TrmZahlRecord>() == TrmUsedLen);

// The list in memory. Pos[n] is position n (1..PosAnz); Pos[0] is not used.
struct TrmList {
    std::vector<TrmZahlRecord> Pos = std::vector<TrmZahlRecord>(TrmMax + 1);
    int PosAnz = 0;
    double SumBetrag = 0;       // all positions
    double SumMarkiert = 0;     // marked positions
    bool Geaendert = false;     // changed since loading or saving
    int StoredAnz = 0;          // positions as last loaded or saved
};
inline TrmList Trm;

// The settings ("TRMZAHL.CFG") and the key date of the evaluation.
struct TrmParms {
    QString TextFilePath;       // folder of the form texts, trailing backslash
    QString FormFileName;       // transfer form text
    QString SamlFileName;       // collector form text
    QString AbsKenn;            // sender's code in the supplier book
    int AbsIdx = 0;             // sender's address number, 0 = none
    int Vorlauf = 0;            // notice lead in days
    int SammlerB = 0;           // 1 = a collector form with the transfers
    int Reserve = 0;
    int ClgFlag = 0;            // 1 = orders go to the clearing collector
    rt::PackedDate BearbDatum;  // last processing
    int TrmModus = -1;          // -1 = due-date notices on
    rt::PackedDate StichDatum;  // key date, not stored
};
inline TrmParms Prm;

// Stored paths of the three files of client company mdt ("" when it has no directory).
QString TrmPath(int mdt, const QString& ext);

// Commands on the list of client company mdt:
//   "load"   reads TRMZAHL.DAT into Trm: 1 read; 0 the file was empty or missing and now
//            holds a header of count 0; -1 not read: the open was given up in its retry
//            box, or the file is damaged (a truncated header, a count outside 0..999 or
//            beyond the records the file holds), which is reported with its path. After
//            -1 the list is empty and, for a damaged file, "save" refuses to write it.
//   "save"   writes the header and positions 1..Trm.PosAnz: 1; 0 not written.
//   "lock"   takes the whole lock of TRMZAHL.FLG ("Daten in Bearbeitung!" on a refusal):
//            1 locked; 0 the lock file cannot be opened or the lock was refused.
//   "unlock" releases the lock and closes the lock file: 0.
// Any other word: 0, nothing done.
int TrmFile(const QString& cmd, int mdt);

// The bytes of TRMZAHL.DAT for the list, and back (for TrmFile and its tests).
// Decode: false when the bytes are no list (list left empty).
QByteArray TrmEncode(const TrmList& list);
bool TrmDecode(const QByteArray& data, TrmList& list);

// "init" sets the defaults (key date today, form texts in the data directory's "DOCU"
// folder, copied from the shipped standards when missing there; the supplier book as
// the address book of the lookups), "load" reads TRMZAHL.CFG over them, "save" writes
// them. 1 done; 0 the open was given up (nothing read or written) or an unknown word.
int Parms(const QString& modus);
QByteArray ParmsEncode(const TrmParms& p);
// Reads the fields the version holds, each as far as the data reach; the others keep
// their values.
void ParmsDecode(const QByteArray& data, TrmParms& p);

// ---- operations on the list in memory --------------------------------------------------

// An empty position: no date, status 0, blank code and texts, no address, amount 0.
TrmZahlRecord EmptyPos();

// The limit of the evaluation: the key date moved by the lead in 30-day months.
rt::PackedDate DueLimit(const rt::PackedDate& key, int lead);
// Recomputes the marks, the direct-debit bits (from the payee's address in the
// supplier book) and both sums: an unpaid position due by the limit is marked unless
// its amount is 0 or its payee collects by direct debit.
void DueMark(TrmList& list = Trm, const TrmParms& p = Prm);

// "mark" toggles the mark (and adds or takes its amount from the marked sum), "next"
// sets the position paid, "back" sets it open. False when the position is no position
// of the list (nothing changed).
bool PosStatus(const QString& cmd, int pos, TrmList& list = Trm);
// An empty position inserted at pos (1..PosAnz + 1): false when the list is full.
bool ListInsert(int pos, TrmList& list = Trm);
// Position pos removed, the ones behind moved down: false when pos is no position.
bool ListDelete(int pos, TrmList& list = Trm);
// Sorted by due date, positions without date first.
void ListSort(TrmList& list = Trm);

// The five edit texts of a position: due date, payee code, two text lines, amount.
using EditTexts = std::array<QString, 5>;
// Stores the texts into position pos (the address number and status stay).
void EditStore(int pos, const EditTexts& texts, TrmList& list = Trm);
// The texts of position pos for editing (no date: today).
EditTexts EditTextsOf(int pos, const TrmList& list = Trm);

} // namespace TRMZAHL_F
