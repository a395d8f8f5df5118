#pragma once
// The scheduled-entry file of a client company: "SLL." + the client number as three
// digits in the client directory. File record 1 is the header with one due date per
// kind of scheduled entry; file record n + 1 holds the per-unit amounts of rental unit
// n. The lock file "SLL.FLR" beside it: byte 1 stands for the whole file.
//
// This module is the only code that reads and writes these files. One client
// company's file is in use at a time; its buffers SllHead and Sll are read and filled
// by the callers directly.
//
//   SLL_F::SllFile("open", mdt, 0);  SLL_F::SllFile("get", mdt, 0);
//   ... SLL_F::SllHead.SllDue[k] ...;  SLL_F::SllFile("close", mdt, 0);
//   SLL_F::SllKindUpdate(mdt, SLL_F::SllKindNo("KRD"), date);   // keeps the earliest
#include "Record.h"

#include <QString>

#include <array>

namespace SLL_F {

constexpr int SllKinds = 16;     // kinds 0..15
constexpr int SllRecLen = 128;

// File record 1.
struct SllHeader {
    rt::Fixed<2> SllTag = "JX";
    qint16 SllVersion = 10000;
    std::array<rt::PackedDate, SllKinds> SllDue{};   // due date of each kind; empty = none
    rt::Raw<76> SllFiller;
};
RT_RECORD(SllHeader, SllTag, SllVersion, SllDue, SllFiller);
static_assert(rt::recordSize<SllHeader>() == SllRecLen);

// Entry n (file record n + 1): value k is the amount of kind k for rental unit n.
struct SllRecord {
    std::array<double, SllKinds> SllValue{};
};
RT_RECORD(SllRecord, SllValue);
static_assert(rt::recordSize<SllRecord>() == SllRecLen);

inline SllHeader SllHead;        // the header buffer
inline SllRecord Sll;            // the entry buffer

// Commands on the file of client company mdt; rec is 0 for the header, n for entry n.
//   "open"   opens the file (shared), counter 1: 1 when it held data, 0 when its header
//            was just written; -1 when the open was given up in the retry box
//   "ot"     the same, also when the file is open already (counter 1, no new open)
//   "ct"     lowers the counter and closes the file at 0: 1
//   "close"  closes the file: 1
//   "get"    reads the header or entry n (an entry past the end reads as zeros) between
//            "ot" and "ct": 1; 0 when the file could not be opened (buffer unchanged)
//   "put"    writes the header or entry n between "ot" and "ct", filling a gap before
//            entry n with zero records: 1; 0 when the file could not be opened
//   "init"   clears the entry buffer: 1
//   "clear"  deletes the file when it is not open: 1; 0 when it is open
//   "lock"   locks byte 1 of "SLL.FLR" for this copy ("Daten in Bearbeitung!" on a
//            refusal): 1 locked; 0 when the lock file cannot be opened or the user
//            cancelled
//   "unlock" releases that lock: 1
// Any other word does nothing and gives 1.
int SllFile(const QString& cmd, int mdt, int rec = 0);

// True while this copy holds the lock of client company mdt's file.
bool SllLocked(int mdt);

// Writes the due date of one kind into the header without touching the other slots:
// under the lock (taken for the write when this copy does not hold it) the header is
// read afresh, the slot changed and the header written, so that a date another copy
// wrote meanwhile is kept. The client record is not touched. 1 written; 0 when the
// lock was refused, the file could not be opened or the kind is no slot.
int SllDueWrite(int mdt, int kind, const rt::PackedDate& date);

// Stores the due date of a kind and sets its bit in the client record's TermBits
// (clears it for the empty date). 1 done, 0 when nothing was written.
int SllKindSet(int mdt, int kind, const rt::PackedDate& date);
// Removes the due date of a kind and clears its bit.
int SllKindSetCur(int mdt, int kind);
// Stores the date when the kind has none or a later one: the earliest pending date of
// a kind is kept. 1 when stored, 0 when the stored date was kept or nothing could be
// written.
int SllKindUpdate(int mdt, int kind, const rt::PackedDate& date);

// The kind number of a three-letter code (any case); -1 for any other text.
int SllKindNo(const QString& code);
// The display name of a kind: its code, a blank and a text; "XXX inkompatibler
// Eintrag" for kind 6 and numbers outside 0..15.
QString SllKindName(int kind);
// The three-letter code of a kind; "" for kind 6 and numbers outside 0..15.
QString SllKindCode(int kind);

// Name of the file of client company mdt ("SLL.007").
QString SllFileName(int mdt);

} // namespace SLL_F
