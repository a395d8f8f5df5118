#pragma once
// The payment-order collector "ZVX.qvd": a header and at most 999 bank orders of 316
// bytes, written by the windows that decide on payments and read by the clearing run.
// Appends are serialised by the whole-file lock of "ZVX.qvl" beside it.
#include "ReadAnswer.h"
#include "Record.h"

#include <QString>

#include <functional>
#include <vector>

namespace ZVX_U {

struct ZvxHeadRecord {
    rt::Fixed<2> Tag = "JX";
    qint16 Version = 10800;
    rt::Fixed<8> Name = "ZVX";
    qint16 Anzahl = 0;               // items in the file, 0..999
    rt::Raw<242> Reserve1;
    rt::Fixed<60> Reserve2;
};
RT_RECORD(ZvxHeadRecord, Tag, Version, Name, Anzahl, Reserve1, Reserve2);
static_assert(rt::recordSize<ZvxHeadRecord>() == 316);

struct ZvxRecord {
    rt::Fixed<1> Art = "Z";          // "Z" credit transfer, "L" direct debit
    rt::PackedDate Datum;            // day the order was collected
    qint16 Status = 0;               // bit 0: written by the running clearing run
    rt::Fixed<1> Kz = "K";
    qint16 AbsNr = 0;                // ordering party's address number
    rt::Fixed<54> AbsName;           // ordering party: name, a blank and town
    rt::Fixed<8> AbsBlz = "00000000";
    rt::Fixed<16> AbsKtoNr = "0000000000000000";
    rt::Fixed<27> AbsBank;
    qint16 EmpNr = 0;                // payee (transfer) or payer (debit)
    rt::Fixed<54> EmpName;           // name in 27 characters, town in 27 characters
    rt::Fixed<8> EmpBlz = "00000000";
    rt::Fixed<16> EmpKtoNr = "0000000000000000";
    rt::Fixed<27> EmpBank;
    double Betrag = 0;               // amount in the stored currency
    rt::Fixed<80> Zweck;             // purpose: two text lines joined by a blank
    rt::Fixed<7> Reserve;
};
RT_RECORD(ZvxRecord, Art, Datum, Status, Kz, AbsNr, AbsName, AbsBlz, AbsKtoNr, AbsBank, EmpNr,
          EmpName, EmpBlz, EmpKtoNr, EmpBank, Betrag, Zweck, Reserve);
static_assert(rt::recordSize<ZvxRecord>() == 316);

constexpr int ZvxMax = 999;

inline ZvxRecord Zvx;                // the shared item buffer
inline ZvxHeadRecord ZvxHead;        // the header as last read

// Folder of the collector with trailing backslash: "ZV" of the client company's
// directory (made when missing) when bit 9 of its parameter bits is set, else the
// data directory.
QString ZvDataDir();
// 1 opened (mode "r"; an empty file gets its header), 0 not: cancelled at the retry
// box, or a file that is no collector (reported with its path, never written).
int ZvxOpen();
void ZvxClose();
void ZvxKill();                      // deletes ZVX.qvd (closed) when it exists
void ZvxGetHead();
void ZvxPutHead();
void ZvxGet(int n);                  // item n into Zvx
void ZvxPut(int n);                  // Zvx as item n
void ZvxInit(ZvxRecord& item);
// Appends Zvx as the new last item under the collector lock; false when the lock was
// refused, the file could not be opened or the collector is full.
bool ZvxAdd();
// Locks record n + 1 of ZVX.qvl (n = -1: the whole file) with the question
// "Zahlungsverkehr in Bearbeitung!"; 1 locked, 0 not.
int ZvxLock(int n);
void ZvxUnlock(int n);
bool ZvxLocked();                    // this copy holds a lock of ZVX.qvl
void ZvxResetMarks();                // clears every processed mark (file open)
void ZvxPurge();                     // removes the marked items, order kept, in one step (file open)
// Called when a purge has written the new collector beside the old one, before it takes
// its place (tests stop a copy there).
inline std::function<void()> OnPurgeWritten;
// The items the collector holds, read under its lock, each with its processed mark
// cleared: an order stands there whether or not a clearing run has taken it up. Found (a
// collector not made holds none), Held (its lock refused), Damaged (it did not open).
QV_STD::Read ZvxItems(std::vector<ZvxRecord>& items);
// Which orders of a run went out, for a repair that decides from its note: out[j] (j <
// upTo) is true when the collector holds items[j], processed mark aside, each item the
// collector holds answering for one order only. The answer of the collector's read; out
// is all false unless Found.
QV_STD::Read ZvxWentOut(const std::vector<ZvxRecord>& items, int upTo, std::vector<bool>& out);
// The digits of a bank code or account number; "" for more than 16 digits.
QString ZvxDigits(const QString& text);
// A stored bank code or account number that a numeric field of the clearing file can
// take as it is: digits only, apart from the blanks that pad the field.
bool ZvxNumberSound(const QString& field);
// A stored name or purpose that a text field of the clearing file can take: no control
// characters.
bool ZvxTextSound(const QString& field);

} // namespace ZVX_U
