#pragma once
// The product files: per product a master record and a values record in two parallel
// record files with a header, per year a movement file, a lock file and the sorted
// product index. Everybody reads and writes products only through the command
// procedures below and the shared buffers; product n lies in record n + 1 of each file.
//
// Arrays that the record tables index from 1 are 0-based here: Preis[k - 1] is price
// level k, AbsatzLfJ[m - 1] month m.
#include "Record.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace LGR_F {

// ---- Records ---------------------------------------------------------------------------

// Record 1 of the master file.
struct LgrHeadRecord {
    rt::Fixed<2> Kennung;         // "JX"
    qint16 Version = 0;           // 9900
    qint16 SatzZahl = 0;          // product records in the file
    qint16 Anzahl = 0;            // products in use; index positions behind them hold free records
    qint16 AktPos = 0;            // current list position
    qint16 AktSatz = 0;           // record number of the product created last
    qint16 KopfNeu = 0;           // 1 when "create" rebuilt the header over existing records
    rt::Raw<3> Praefix;           // file-name prefix "LGR"; NULs before any header was read
    qint16 Jahr = 0;              // year value of the current-year sales AbsatzLfJ
    qint16 StdVK = 0;             // standard sales price level 0..3
    qint16 StdUSt = 0;            // standard VAT key 1..8
    qint16 StdEK = 0;             // standard purchase price level 0..3
    rt::Raw<193> Reserve1;
    qint16 OptMonate = 0;         // months for the stock optimisation
    qint16 PreisStufen = 0;       // price levels (8)
    qint16 EKStufen = 0;          // purchase price levels (4); the sales levels follow them
    qint16 NK = 0;                // decimals of quantities 0..2
    qint16 Frei = 0;
    qint16 SortAnzahl = 0;        // sort modes in use, 1..4
    qint16 SortAktiv = 0;         // current sort mode
    std::array<qint16, 4> SortFeld{};   // sort field 0..4 of each sort mode
    rt::Raw<16> Reserve2;
};
RT_RECORD(LgrHeadRecord, Kennung, Version, SatzZahl, Anzahl, AktPos, AktSatz, KopfNeu, Praefix, Jahr,
          StdVK, StdUSt, StdEK, Reserve1, OptMonate, PreisStufen, EKStufen, NK, Frei, SortAnzahl,
          SortAktiv, SortFeld, Reserve2);
static_assert(rt::recordSize<LgrHeadRecord>() == 256);

// Master record of product n.
struct LgrStmRecord {
    rt::Fixed<10> Code;           // client "000" + record number "00000" for a new product
    rt::Fixed<40> Artikel;        // product name
    qint16 Status = 0;            // 1 for a product created by LgrNewRec
    qint16 Gruppe = 0;            // product group, first level
    qint16 UStID = 0;             // VAT key 1..8; 0 takes the header's StdUSt
    rt::Fixed<2> Einheit;         // unit
    rt::Fixed<2> Frei1;
    rt::Fixed<10> Frei2;
    rt::Fixed<8> Lieferant;       // supplier code
    rt::Fixed<10> Frei3;
    qint16 Mandant = 0;           // client company
    qint16 Gruppe2 = 0;
    qint16 Gruppe3 = 0;
    rt::Raw<162> Reserve;
};
RT_RECORD(LgrStmRecord, Code, Artikel, Status, Gruppe, UStID, Einheit, Frei1, Frei2, Lieferant, Frei3,
          Mandant, Gruppe2, Gruppe3, Reserve);
static_assert(rt::recordSize<LgrStmRecord>() == 256);

// Values record of product n (record 1 of the file is not used).
struct LgrValRecord {
    std::array<double, 8> Preis{};          // levels 1..EKStufen purchase, then sales prices
    std::array<rt::Raw<3>, 8> PreisFrei{};
    qint32 MinBestand = 0;                  // hundredths of the unit
    qint32 Bestand = 0;                     // hundredths of the unit
    qint32 Frei4 = 0;
    rt::Raw<3> Frei5;
    rt::Fixed<8> Frei6;
    rt::Raw<4> Frei7;
    rt::Raw<4> Frei8;
    rt::Raw<3> Frei9;
    rt::Raw<566> Reserve;
    std::array<qint32, 12> AbsatzLfJ{};     // sales per month of the year Jahr, hundredths
    std::array<qint32, 12> AbsatzVrJ{};     // the same of the year before
    rt::Fixed<240> ArtText;                 // product text, lines joined by CR LF
};
RT_RECORD(LgrValRecord, Preis, PreisFrei, MinBestand, Bestand, Frei4, Frei5, Frei6, Frei7, Frei8, Frei9,
          Reserve, AbsatzLfJ, AbsatzVrJ, ArtText);
static_assert(rt::recordSize<LgrValRecord>() == 1024);

// Movement record of product n in a year's movement file; kept whole, never interpreted.
struct LgrSldRecord {
    std::array<qint32, 14> Feld1{};
    std::array<qint32, 14> Feld2{};
    std::array<double, 14> Feld3{};
    std::array<double, 14> Feld4{};
};
RT_RECORD(LgrSldRecord, Feld1, Feld2, Feld3, Feld4);
static_assert(rt::recordSize<LgrSldRecord>() == 336);

inline constexpr int LgrVersion = 9900;

// ---- Shared buffers --------------------------------------------------------------------

inline LgrHeadRecord LgrHead;
inline LgrStmRecord LgrStm;
inline LgrValRecord LgrVal;
inline LgrSldRecord LgrSld;
inline std::array<QString, 5> LgrSortTitles;   // filled by "feld"

// The selection list of the product catalogue, handed over to its caller and to
// LgrExport: element 0 of LgrSel and LgrSelRec holds the count n; LgrSel[k] is the index
// position of the k-th listed product (positive when marked), LgrSelRec[k] its record.
inline std::vector<int> LgrSel{0};
inline std::vector<int> LgrSelRec{0};
inline int LgrSelPos = 0;
inline int LgrSelMarked = 0;
inline int LgrSelResult = 0;

// Sounded by LgrIdxSearch on a match or an empty key; the window tier installs the beep.
inline std::function<void()> LgrBeep;

// ---- Folders ---------------------------------------------------------------------------

// With trailing backslash, created when missing. Products per client company (bit 4 of
// the current client company's parameter bits): its directory + "PRODUKTE", else the
// data directory + "PRODUKTE".
QString LgrDataDir();
QString LgrInfoDir();      // LgrDataDir() + "INFOX\"
QString LgrImageDir();     // LgrDataDir() + "IMAGES\"
QString LgrOldDir();       // where the ".DAT" generation lay: client or data directory

// ---- Command procedures ----------------------------------------------------------------

// Master and values files: "exist", "open", "close", "ot", "ct", "get", "put" (n = 0 the
// header), "init", "create", "recreate", "lock" (n = 0 the whole file), "unlock",
// "feld". 1 done, 0 not: an open whose "Netzwerk" box was cancelled (and every command
// that needed it), a lock refused and cancelled, a missing file for "exist". A master
// file without the header tag "JX" is reported as damaged and never opened, so nothing
// writes over it.
//
// "put" 0 writes the header under the header lock (byte 1 of the lock file) and keeps
// the counts SatzZahl and Anzahl of the file: only record allocation, LgrHeadParm
// "anzd", "create" and "recreate" change them, so a window writing back a header it
// read earlier never takes away products another copy created meanwhile.
int LgrFile(const QString& cmd, int n = 0);
// While this copy holds the whole-file lock ("lock" 0): a header that counts more
// products than the master file holds is set to count those it holds; from and to are
// the first and last number no longer counted (0 when none). 1 when the master opened,
// 0 when it did not (a damaged one is told).
int LgrMendAhead(int& from, int& to);
// The master file of the selected products.
QString LgrMasterPath();

// Movement file of year (a year value; the file is LGRSLD + year mod 100 as "00"):
// "exist", "open" (0 when the file is empty or the open was cancelled), "close", "ot",
// "ct", "get", "put" (extends the file with zero records), "init", "vrr", "clear"
// (0 while the file is open). One movement file is held open at a time; "get" and "put"
// for another year work on that year's file for the moment of the call.
int SldFile(const QString& cmd, int year, int n = 0);

// Changes one header value in the file ("anzd" adds value to Anzahl; "aktsm", "anzsm",
// "nk", "aktpos" set SortAktiv, SortAnzahl, NK, AktPos) while LgrHead keeps what it
// held. 1 done, 0 when the file could not be opened or the header lock was cancelled.
int LgrHeadParm(const QString& key, int value);

// Moves the ".DAT" generation of the master and values files (and of the movement
// files of year and the eleven years before when year > 0) into LgrDataDir, with one
// box per call. An old file is deleted only once its copy is complete. True when at
// least one file was moved.
bool LgrMigrate(int year);

// ---- Operations --------------------------------------------------------------------------

// Allocates a record under the whole-file lock (lock != 0): 1 a record appended, 2 a
// freed record behind the products in use reused, 0 none (lock cancelled, file not
// opened, or the file full).
int LgrNewRecNo(int lock);

// Creates a product for client (its code: client "000" + record "00000") with its index
// entry and its movement record of the header's Jahr; position gets the index's first
// unsorted position. The new record number, 0 when none was allocated.
int LgrNewRec(int client, int& position, int lock);

// Reads product rec into the buffers; its compare key for sort field 0..4 ("" for
// another field or a record number below 1).
QString LgrSortKey(int rec, int field);

// key (its length fixed) gets the compare key of the product at index position of sort
// order order, cut or padded with blanks to that length.
void LgrIdxKey(int position, QString& key, int order);

// Prefix search in sort order order of the product index over count entries. key is
// replaced by its compare key. 1 when no entry matches (position the first entry not
// below the key, or the last); 0 on a match (first..last the matching entries) or an
// empty key (first 1, last count); those two sound LgrBeep.
int LgrIdxSearch(QString& key, int order, int& position, int& first, int& last, int count);

// A count in hundredths as a number.
double CentToAmount(qint32 hundredths);

// Closes every file of the module and forgets its state (tests, client change).
void LgrReset();

} // namespace LGR_F
