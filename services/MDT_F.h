#pragma once
// The client-company table "MDTLIB.DAT" of the data directory: its header with the
// user-slot table, one 256-byte record per client company, the selection of a client
// company for this copy of the program and the client directories "MDT" + "000".
#include "Record.h"

#include <QString>

#include <array>
#include <functional>

namespace MDT_F {

// Record 1 of "MDTLIB.DAT".
struct MdtHeader {
    rt::Fixed<2> Tag = "JX";
    qint16 Version = 9900;
    qint16 Anz = 0;               // number of client records (the highest client number)
    qint16 NewFlag = 0;           // 1 when the file was created, never read
    qint16 MdtLast = 0;           // last selected client company, proposed at the next start
    qint16 MdtChgFlag = 0;        // change mark of the header buffer
    qint16 Res1 = 0;
    rt::Raw<150> Reserve;         // 150 x Chr(0)
    std::array<qint16, 21> UsrMdt{};   // user slot u (1..20) works on client company UsrMdt[u]
    rt::Fixed<24> Res2;
    rt::Fixed<8> Res3;
    rt::Fixed<16> Res4;
    qint16 OptBits = 0;           // bit 0 simple rent, bit 1 simple house-money bookkeeping
};
RT_RECORD(MdtHeader, Tag, Version, Anz, NewFlag, MdtLast, MdtChgFlag, Res1, Reserve, UsrMdt,
          Res2, Res3, Res4, OptBits);
static_assert(rt::recordSize<MdtHeader>() == 256);

// Client company n = record n + 1.
struct MdtRecord {
    rt::Fixed<32> Name;
    rt::Fixed<32> Zusatz;
    rt::Fixed<32> Strasse;
    rt::Fixed<32> Ort;
    qint16 Nr = 0;                // n for a used record, 0 for a free one
    qint16 Res1 = 0;
    qint16 ParmBits = 0;          // parameter bits (client-bound files, letterhead ...)
    qint16 AktMonat = 0;          // current (running) month
    qint16 AktJahr = 0;           // current year - 1900
    rt::Fixed<16> SteuerNr;
    rt::Fixed<32> Finanzamt;
    qint16 Res2 = 0;
    qint16 BuchMonat = 0;         // Fibu booking month
    qint16 BuchJahr = 0;          // booking year - 1900; below 50: none set
    std::array<qint16, 4> HausBank{};   // KRD address numbers of up to three house banks
    qint16 Flags = 0;             // bit 0: condominium object
    qint16 TermBits = 0;          // scheduled-entry kinds in use
    qint16 Res3 = 0;
    qint16 Res4 = 0;
    std::array<rt::Fixed<4>, 4> BankKey;   // ZEK identifier key of each house bank
    rt::Fixed<32> Res5;
};
RT_RECORD(MdtRecord, Name, Zusatz, Strasse, Ort, Nr, Res1, ParmBits, AktMonat, AktJahr, SteuerNr,
          Finanzamt, Res2, BuchMonat, BuchJahr, HausBank, Flags, TermBits, Res3, Res4, BankKey, Res5);
static_assert(rt::recordSize<MdtRecord>() == 256);

// Client numbers are written with three digits in directory and file names.
constexpr int MdtMax = 999;

inline MdtHeader MdtHead;         // the header as last read
inline MdtRecord Mdt;             // one client record, normally the current one
inline int MdtNr = 0;             // current client company of this copy, 0 = none
inline int MdtPrev = 0;           // client company this copy last selected

// Commands "exist", "init", "null", "open", "close", "ot"/"opentemp", "ct"/"closetemp",
// "get", "put" (n = 0 the header), "create", "reorg", "lock", "unlock".
int MdtFile(const QString& cmd, int n = 0);

// The client company to start with; creates the table when it is missing.
int MdtLast();
// Makes client company n the current one of this copy: 1 selected; 0 refused (user =
// the slot that works on n) or not possible (user = 0).
int MdtSelect(int n, int& user);
// The selection with its messages; recNr is the number field of the record just read.
int MdtChoose(int n, int recNr);
// Creates a client company; its number, 0 when none was created.
int MdtNew();
// Frees the record of client company n (never 1); 1 done, 0 not.
int MdtDelete(int n);
// Directory of client company n with trailing backslash; the data directory for 0;
// "" for a number outside 0..999, which has no directory of its own.
QString MdtDir(int n, int noCreate = 0);
// The client's kind in the property-management variant (QV_Sys::HvVariant): "WEG" for a
// condominium (MdtIsWeg), else "MVW"; "" in every other build.
QString MdtKind(int n);
int MdtIsWeg(int n);

// Reads the header under the header lock (byte 1 of "MDTLIB.FLR"), lets change alter
// it and writes it back before the lock goes, so that two copies changing the slot
// table, the count or the last selected client company never undo each other.
// quiet: give up without a box when the lock stays refused. 1 written, 0 not.
int MdtHeadChange(const std::function<void(MdtHeader&)>& change, bool quiet = false);

} // namespace MDT_F
