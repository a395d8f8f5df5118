#pragma once
// The address books: per address group a master file and a value file with a header,
// a lock file and a sorted index, and beside them the side files (person data, rent
// data, last receipt, yearly clearing accounts and carry-forward shares, long
// information texts). Everybody reads and writes addresses only through the command
// procedures below and the shared buffers; a caller selects a book by writing its group
// code into AdrHead.Grp before the first command.
//
// Arrays whose items are numbered from 1 (months, amounts, children) are 0-based here:
// UmsJahr[m - 1] is month m, HvxBetrag[i - 1] amount i, KindName[i - 1] child i. Vrr
// and Vtrg keep their 0-based indices (Vrr[0] carry-forward, Vrr[1..12] months,
// Vrr[13] balance).
#include "ReadAnswer.h"
#include "Record.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <utility>

namespace ADR_F {

// ---- Records ---------------------------------------------------------------------------

// Record 1 of the master file. The first 19 bytes are the prefix that the receipt,
// payment and product headers share.
struct AdrHeadRecord {
    rt::Fixed<2> HdrTag;          // "JX"
    qint16 HdrVersion = 0;        // 9900
    qint16 RecMax = 0;            // highest address number the files hold
    qint16 anzd = 0;              // live addresses; positions behind them in the index are free numbers
    qint16 aktpos = 0;            // current position in the current sort order
    qint16 AktRec = 0;            // number of the current address
    qint16 Changed = 0;           // 1 when "create" took the count from the file length; window edit flag
    rt::Fixed<3> Grp;             // group code
    qint16 Jahr = 0;              // working year (year - 1900) of UmsJahr
    qint16 Optionen = 0;          // bit 0 no appointment entry, bit 1 clearing file
    qint16 Ziel = 0;              // payment term in days
    qint16 AbsIdx = 0;            // general-book address of the own bank, 0 none
    double ZaSktp = 0;            // discount deduction in percent for payables
    rt::Raw<193> Res1;
    qint16 Res2 = 0;
    qint16 anzsm = 0;             // sort keys in use, 1..4
    qint16 aktsm = 0;             // current sort key, index into SortFeld
    std::array<qint16, 4> SortFeld{};   // field number of AdrSortKey per sort key
    rt::Raw<16> Res3;
};
RT_RECORD(AdrHeadRecord, HdrTag, HdrVersion, RecMax, anzd, aktpos, AktRec, Changed, Grp, Jahr,
          Optionen, Ziel, AbsIdx, ZaSktp, Res1, Res2, anzsm, aktsm, SortFeld, Res3);
static_assert(rt::recordSize<AdrHeadRecord>() == 256);

// Master record of address n (file record n + 1).
struct AdrRecord {
    rt::Fixed<8> Code;            // address code: a display and search key only
    rt::Fixed<16> Anrede;
    rt::Fixed<32> Vorname;
    rt::Fixed<32> Name;
    rt::Fixed<32> Zusatz;
    rt::Fixed<32> Strasse;
    rt::Fixed<32> Ort;            // postcode and town
    rt::Fixed<4> Kenner;          // turnover identifier key of the group's list
    rt::Fixed<2> Res1;            // blanks
    rt::Raw<66> Res2;             // zero bytes
};
RT_RECORD(AdrRecord, Code, Anrede, Vorname, Name, Zusatz, Strasse, Ort, Kenner, Res1, Res2);
static_assert(rt::recordSize<AdrRecord>() == 256);

// Value record of address n (file record n + 1; record 1 is not used).
struct AdrValRecord {
    rt::PackedDate Seit;          // kept since
    rt::PackedDate Bis;           // until, or last contact
    rt::PackedDate Res1;
    rt::PackedDate LtzBew;        // date of the last movement
    rt::Fixed<16> BelegNr;        // document number of the last movement
    double Rabatt = 0;
    rt::Fixed<16> Telefon;
    rt::Fixed<16> TelefonPRV;
    rt::Fixed<16> Fax;
    rt::Fixed<48> EMail;
    rt::Fixed<32> AnsprP;
    rt::Fixed<32> BankName;
    rt::Fixed<8> BankBLZ;
    rt::Fixed<16> BankKtoNr;
    qint16 Mahnungen = 0;         // dunning letters sent, at most 32000
    qint16 FremdKtoNr = 0;        // general-book address that pays for this one, 0 none
    rt::Fixed<8> FremdKto;        // its code
    rt::Fixed<32> BankInh;
    rt::Fixed<48> HomePage;
    rt::Fixed<48> BrfAnrede;
    rt::Fixed<16> Handy;
    rt::Raw<146> Res2;
    std::array<double, 3> Res3{};
    qint16 Mandant = 0;           // client company (object) number
    qint16 Wohnung = 0;           // unit number
    qint16 Flags = 0;             // bit 0 direct debit allowed
    rt::Fixed<12> xKdNr;          // external customer number
    rt::Fixed<4> Res4;            // blanks
    double VrrAlt = 0;            // clearing balance carried over from the older format
    std::array<double, 12> UmsJahr{};     // net turnover per month of the working year
    std::array<double, 12> UmsVorjahr{};  // the same of the year before
    rt::Fixed<256> Info;          // short information text
};
RT_RECORD(AdrValRecord, Seit, Bis, Res1, LtzBew, BelegNr, Rabatt, Telefon, TelefonPRV, Fax, EMail,
          AnsprP, BankName, BankBLZ, BankKtoNr, Mahnungen, FremdKtoNr, FremdKto, BankInh, HomePage,
          BrfAnrede, Handy, Res2, Res3, Mandant, Wohnung, Flags, xKdNr, Res4, VrrAlt, UmsJahr,
          UmsVorjahr, Info);
static_assert(rt::recordSize<AdrValRecord>() == 1024);

// Person data of address n (side file AGEX).
struct AdrAgexRecord {
    qint16 AgeWohnung = 0;        // unit number
    qint16 Geschlecht = 0;        // index in the list "geschlecht"
    rt::PackedDate GebDat;
    rt::PackedDate FamSeit;       // marital status since
    rt::Fixed<32> GebName;
    rt::Fixed<32> GebOrt;
    rt::Fixed<16> Staat;
    rt::Fixed<4> StaatKz;
    qint16 FamStand = 0;          // index in the list "famstand"
    qint16 BerufStand = 0;        // index in the list "berufstand"
    rt::Fixed<32> Taetigkeit;
    qint16 Kinder = 0;
    std::array<rt::Fixed<24>, 4> KindName;
    std::array<rt::PackedDate, 4> KindGebDat;
    qint16 AgeFlags = 0;          // bit 0 "GKV", bit 1 "GRV", bit 2 "FS"
    rt::Fixed<24> KVNr;
    rt::Fixed<24> RVNr;
    rt::Fixed<16> FSNr;
    rt::Fixed<16> PANr;
    rt::Fixed<16> Pass;
    rt::Fixed<16> StNr;
    rt::Fixed<1566> Res1;         // blanks
    rt::Raw<128> Res2;            // zero bytes
};
RT_RECORD(AdrAgexRecord, AgeWohnung, Geschlecht, GebDat, FamSeit, GebName, GebOrt, Staat, StaatKz,
          FamStand, BerufStand, Taetigkeit, Kinder, KindName, KindGebDat, AgeFlags, KVNr, RVNr, FSNr,
          PANr, Pass, StNr, Res1, Res2);
static_assert(rt::recordSize<AdrAgexRecord>() == 2048);

// Rent data of address n (side file HVX): the monthly debit of a tenant or owner.
struct AdrHvxRecord {
    qint16 HvxFlags = 0;          // bit 0: the values are the address's own
    rt::PackedDate MteSeit;       // monthly debit applies from
    rt::Raw<1> Res1;
    qint16 UstIdx = 0;            // VAT key of the debit
    // [2] total (gross), [3] basic rent, [4] heating, [5] further share, [6] VAT,
    // [7] operating costs (amounts 3..8 when counted from 1); the others as stored.
    std::array<double, 15> HvxBetrag{};
    std::array<double, 16> HvxWert{};
};
RT_RECORD(AdrHvxRecord, HvxFlags, MteSeit, Res1, UstIdx, HvxBetrag, HvxWert);
static_assert(rt::recordSize<AdrHvxRecord>() == 256);

// Clearing account of address n in a year: [0] carry-forward, [1..12] months, [13]
// balance (recomputed on every read and write).
struct VrrRecord {
    std::array<double, 14> Wert{};
    double& operator[](int i) { return Wert[i]; }
    double operator[](int i) const { return Wert[i]; }
};
RT_RECORD(VrrRecord, Wert);
static_assert(rt::recordSize<VrrRecord>() == 112);

// Turnover shares of address n carried forward into a year, indexed like the group
// shares of a receipt (0 remainder, 1..14 groups, 15 VAT).
struct VtrgRecord {
    std::array<double, 16> Wert{};
    double& operator[](int i) { return Wert[i]; }
    double operator[](int i) const { return Wert[i]; }
};
RT_RECORD(VtrgRecord, Wert);
static_assert(rt::recordSize<VtrgRecord>() == 128);

// ---- Shared buffers --------------------------------------------------------------------

inline AdrHeadRecord AdrHead;     // header; Grp selects the book
inline AdrRecord Adr;             // master record of the address read last
inline AdrValRecord AdrVal;       // its value record
inline AdrAgexRecord AdrAgex;
inline AdrHvxRecord AdrHvx;
inline VrrRecord Vrr;
inline VtrgRecord Vtrg;
inline std::array<QString, 8> AdrFldNames;   // filled by "feld"

inline constexpr int AdrHdrVersion = 9900;

// ---- Folders ---------------------------------------------------------------------------

// Folder of the book of AdrHead.Grp with trailing backslash (client directory or data
// directory, by the group's parameter bit of Mdt, + "ADRBOOK"), created when missing.
QString AdrDataDir();
// AdrDataDir() + "INFOX\", created when missing.
QString AdrInfoDir();
// Where files of the older format lay: the client or data directory itself.
QString AdrOldDir();

// ---- Master and value files ------------------------------------------------------------

// Commands "exist", "open", "close", "ot", "ct", "get", "put", "init", "create",
// "recreate", "lock", "unlock", "feld"; n is the address number (0 the header; for
// "lock" 0 or -1 the whole lock file). 1 done, 0 not: "open" (and the get/put that
// open) after the user cancelled the locked-file box, "lock" when refused and
// cancelled, "put" 0 when the header lock was cancelled. Unknown commands return 1.
//
// "put" 0 writes the header under the header lock over a fresh read of the file: the
// counts RecMax and anzd are never written by it (only AdrNewRecNo, AdrHeadParm
// "anzd", "create" and "recreate" change them), and of the other fields only those
// changed in AdrHead since this copy last read or wrote the header are written, so a
// window that writes its header at closing never undoes what other copies stored.
int AdrFile(const QString& cmd, int n = 0);

// The first and last address number the last "recreate" took out of a header that
// counted more addresses than the master file holds ({0, 0}: none), and that file.
std::pair<int, int> AdrRecreateDropped();
QString AdrMasterPath();
// The file of the address book the last open refused as damaged; "" when none.
QString AdrRefusedPath();

// Changes one header field in the file ("anzd" adds value, "aktsm", "anzsm", "aktpos"
// set it) and leaves AdrHead in memory as it was. 1 done, 0 when the header lock was
// cancelled or the book could not be opened.
int AdrHeadParm(const QString& cmd, int value);

// Reserves the number of a new address: 1 the files grow (number RecMax), 2 a number
// freed by a deletion is reused (the one at index position anzd); 0 when the whole-file
// lock (lockFlag != 0) was cancelled and nothing was reserved. AdrHead holds the new
// header afterwards.
int AdrNewRecNo(int lockFlag);

// True when the book holds as many live addresses as numbers can be given
// (IDX_F::IdxMaxPos): a new address or copy is refused then and nothing is written.
bool AdrFull();

// Creates a new address (index entry, empty record with default identifier and code,
// empty side records) and returns its number; 0 when the lock was cancelled and
// nothing was created (also when the book is full, AdrFull). A number that a deletion
// freed starts without the deleted address's person data, last receipt and long
// information text. firstUnsorted gets the index's first unsorted position. fill sets
// further fields in Adr and AdrVal before the address is written: the address and its
// number are counted together. Adr and AdrVal hold the new address, AdrHead.AktRec its
// number, AdrHead.aktpos its position.
int AdrNewRec(int objectNo, int& firstUnsorted, int lockFlag, const std::function<void()>& fill = {});
// Called once the header counts a new address's number (tests stop a copy there).
inline std::function<void(int rec)> OnNewAddressCounted;

// Sort and search key of address n for field number 0..8 (reads the address into Adr
// and AdrVal).
QString AdrSortKey(int n, int fieldNo);
// Field number 0..7 (Code .. Kenner) of the address in Adr, without trailing blanks;
// empty for any other number.
QString AdrFieldText(int fieldNo);

// ---- Side files --------------------------------------------------------------------------
//
// Commands "exist", "open", "close", "ot", "ct", "get", "put", "init", "clear"; the
// yearly files also "isopen", VrrFile also "vrr". Unknown commands return 1. "get"
// beyond the file gives the empty record; "put" beyond it writes empty records up to
// the address. "open" returns 1 when the file holds data, 0 when it is empty (or could
// not be opened: the user cancelled the locked-file box).
//
// A side file that is damaged is told with its path (QV_STD::FileDamaged) and never
// written: its length is not a whole number of records, or it lacks a record that the
// address book says it holds (a tenant's rent data; the clearing account of a year in
// which a receipt of the person was booked; the last receipt of an address that had
// one, or of which a booking's note, left or in progress, says its clearing month was
// written). "get" returns 1 when the record was read or the file holds none for the
// address yet, 0 when the file is damaged or its open was given up (the buffer is the
// empty record then); "put" returns 1 only when the record was written. A caller that
// writes back what it read takes the answer of the reads below.

int AgexFile(const QString& cmd, int n = 0);
int HvxFile(const QString& cmd, int n = 0);
int VrrFile(const QString& cmd, int year, int n = 0);
int VtrgFile(const QString& cmd, int year, int n = 0);

// "get" of address n into the buffer, answered: Found, NotThere (the file holds no record
// for it yet: the empty record), Damaged (told; the empty record) or Held (the open was
// given up; the empty record).
QV_STD::Read AgexRead(int n);
QV_STD::Read HvxRead(int n);
QV_STD::Read VrrRead(int year, int n);
// Tells the clearing file of year of the selected group damaged, with its path
// (QV_STD::FileDamaged): it lacks a movement that a booking's note says was written into
// it, which its length and records alone cannot show.
void VrrDamaged(int year);
// Whether a booking's note of group g, client company mdt and year (year - 1900) says the
// clearing month of an address from number from on was written into that year's clearing
// file: the file must hold the record then, though the address book may name none (a
// movement without a receipt). The receipts install it; unset, no note is looked at.
inline std::function<bool(const QString& g, int mdt, int year, int from)> VrrNotedFrom;
QV_STD::Read VtrgRead(int year, int n);

// The last-receipt file works on the caller's receipt buffer (a 384-byte RbRecord);
// "init" and a "get" without stored receipt make it an empty record (every text
// blank, every date no date, every number 0).
int BelxFileBytes(const QString& cmd, int n, QByteArray& bytes, const QByteArray& empty);
QV_STD::Read BelxReadBytes(int n, QByteArray& bytes, const QByteArray& empty);
template <class R>
QV_STD::Read BelxRead(int n, R& buffer)
{
    static_assert(rt::recordSize<R>() == 384, "the last-receipt file holds 384-byte receipts");
    QByteArray bytes;
    const QV_STD::Read r = BelxReadBytes(n, bytes, rt::encodeRecord(R{}));
    rt::decodeRecord(bytes, buffer);
    return r;
}
template <class R>
int BelxFile(const QString& cmd, int n, R& buffer)
{
    static_assert(rt::recordSize<R>() == 384, "the last-receipt file holds 384-byte receipts");
    if (cmd == "init") {
        buffer = R{};
        return 1;
    }
    QByteArray bytes = rt::encodeRecord(buffer);
    const int r = BelxFileBytes(cmd, n, bytes, rt::encodeRecord(R{}));
    if (cmd == "get") rt::decodeRecord(bytes, buffer);
    return r;
}

// The long information text of address n: the group's text file, the older file
// without group code when it can only belong to this group's book, else AdrVal.Info
// right-trimmed (the caller has read address n).
QString AdrInfoFile(int n);
// Stored path of address n's information file: Grp + "InfoX" + 00000 + ".txt".
QString AdrInfoPath(int n);
// Stored path of the older file "InfoX" + 00000 + ".txt" of address n when it exists
// and no other group's book shares the information folder (so it can only be this
// group's); "" otherwise.
QString AdrInfoLegacyPath(int n);

// Copies AdrDataDir() + name + ".qvd" into the Fibu year folder of client and year.
int AdrFileCopy(int clientNo, int year, const QString& name);

// Moves the older ".DAT" files of the group into the address folder (the yearly ones
// of year and the eleven years before when year > 0); true when one was moved.
bool AdrMigrate(int year);

// Holds the files of the module for an operation (on: begin, off: end; nestable), as
// RBX_F::BookHold does for the whole person books: the folders and paths are found
// once, and the side files, once opened, stay open after their last close until the
// outermost hold ends. Use RBX_F::BookHold rather than this.
void AdrHold(bool on);
// Closes every file of the module and forgets its state (tests, client change).
void AdrReset();

} // namespace ADR_F
