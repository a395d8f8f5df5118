#pragma once
// The rental object of a client company: its units with their tenants and owners over
// time, the tenant's monthly rent with its parts and the owner's house money. Two files
// of 768-byte records in the folder OBJEKT of the client directory: "OBJSTM.qvd"
// (record 1 the header, record n + 1 unit n) and "OBJVAL.qvd" (record 1 the values of
// the whole object, record n + 1 those of unit n), with the lock file "OBJSTM.FLG" whose
// byte 1 serialises the writers of unit records. Everybody reads and writes the object
// only through ObjFile and the buffers below.
#include "Record.h"

#include <QString>

#include <array>
#include <vector>

namespace OBJ_F {

// ---- Records ---------------------------------------------------------------------------

// Record 1 of OBJSTM.qvd. The two slot lists follow the pattern of a unit's occupancy
// lists; they are created empty and carried unchanged.
struct ObjHeadRecord {
    rt::Fixed<2> Tag;                         // "JX"
    qint16 Version = 0;                       // 9900
    qint16 Anzahl = 0;                        // units, numbered 1..Anzahl
    std::array<qint16, 4> Res{};              // 0 on creation
    std::array<qint16, 6> Slot1Nr{};          // address numbers, 0 empty
    std::array<rt::PackedDate, 6> Slot1Von;
    std::array<rt::PackedDate, 6> Slot1Bis;
    std::array<qint16, 6> Slot2Nr{};
    std::array<rt::PackedDate, 6> Slot2Von;
    std::array<rt::PackedDate, 6> Slot2Bis;
    rt::Raw<370> Reserve;                     // Chr(0) on creation
    rt::Fixed<288> Text;
};
RT_RECORD(ObjHeadRecord, Tag, Version, Anzahl, Res, Slot1Nr, Slot1Von, Slot1Bis, Slot2Nr, Slot2Von,
          Slot2Bis, Reserve, Text);
static_assert(rt::recordSize<ObjHeadRecord>() == 768);

// Unit n: file record n + 1 of OBJSTM.qvd. Twelve tenant and twelve owner slots; the
// readers look at slots 0..9 only.
struct ObjUnitRecord {
    rt::Fixed<32> Bez;                        // designation (merged into tenant letters)
    rt::Fixed<32> Bez2;
    rt::Fixed<32> Bez3;
    qint16 Res = 0;
    std::array<qint16, 12> MtrNr{};           // tenant address numbers (group MTR), <= 0 empty
    std::array<rt::PackedDate, 12> MtrVon;
    std::array<rt::PackedDate, 12> MtrBis;
    std::array<qint16, 12> EgtNr{};           // owner address numbers (group EGT), <= 0 empty
    std::array<rt::PackedDate, 12> EgtVon;
    std::array<rt::PackedDate, 12> EgtBis;
    qint16 UstIdx = 0;                        // VAT key of the rent, 0 no VAT
    rt::Raw<182> Reserve;
    rt::PackedDate ResDatum;
    rt::PackedDate MieteSeit;                 // rent valid since
    rt::Fixed<288> Text;
};
RT_RECORD(ObjUnitRecord, Bez, Bez2, Bez3, Res, MtrNr, MtrVon, MtrBis, EgtNr, EgtVon, EgtBis, UstIdx,
          Reserve, ResDatum, MieteSeit, Text);
static_assert(rt::recordSize<ObjUnitRecord>() == 768);

// Values of unit n (OBJVAL.qvd record n + 1) or of the whole object (record 1): six
// arrays of 16 doubles. Of a unit: Wert[0][12..14] the owner's three house-money parts;
// Wert[1][0] total rent, [1][4] base rent, [1][5] heating prepayment, [1][6] surcharges
// total, [1][7] VAT, [1][8] operating-cost prepayment, [1][9..15] the seven surcharges.
struct ObjValRecord {
    std::array<std::array<double, 16>, 6> Wert{};
};
RT_RECORD(ObjValRecord, Wert);
static_assert(rt::recordSize<ObjValRecord>() == 768);

// ---- Shared buffers --------------------------------------------------------------------

inline ObjHeadRecord ObjHead;
inline ObjValRecord ObjHeadVal;   // values of the whole object
inline ObjUnitRecord ObjUnit;
inline ObjValRecord ObjVal;       // values of the unit read last
inline std::array<QString, 8> ObjAreaNames;    // filled by "feld"
inline std::array<QString, 16> ObjKeyNames;

inline constexpr int ObjRecLen = 768;
inline constexpr int ObjVersion = 9900;

// ---- Commands --------------------------------------------------------------------------

// Commands "init", "exist", "open", "close", "ot", "ct", "get", "put", "lock", "unlock",
// "feld"; n is the record number (0 header and object values, n unit n).
//   "open"  1 when both files are open; 0 when the user cancelled the locked-file box
//           or the header is damaged (reported with its path): the files stay closed.
//   "ot"    1 only when it opened the files; 0 when it counted or the open failed.
//   "get"   0; without open files, and for a unit outside 1..unit count, the buffers
//           it would fill are left cleared.
//   "put"   0; writes nothing without open files or for a unit outside 1..unit count.
//   "lock"  1 locked; 0 lock file not opened or the user cancelled.
//   "exist" 1 when the object files (or those of the older layout) exist; "feld" 1.
int ObjFile(const QString& cmd, int mdt, int n = 0);

// Object folder of client company mdt with trailing backslash, created when missing;
// the data directory for client 0.
QString ObjDataDir(int mdt);

// Moves the files of the older layout from the client directory into the object
// folder, never over an existing target; 1 when one was moved.
int ObjSchemaMigrate(int mdt);

// The heating and operating-cost prepayments of units 1..unit count of client company
// mdt (index 0 is unit 1); false without object files.
bool ObjPrepayments(int mdt, std::vector<double>& hkv, std::vector<double>& bkv);

// Closes the files and the lock file and forgets the module state (tests, client change).
void ObjReset();

} // namespace OBJ_F
