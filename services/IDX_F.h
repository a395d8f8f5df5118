#pragma once
// Sorted index files (".dix") of the master files: for every list position the record
// numbers that stand there in each of four sort orders, shared by all copies through
// the lock file master + "I.FL~". One index is open at a time.
#include "Record.h"

#include <QString>

#include <vector>

namespace IDX_F {

// Record 1 holds the first unsorted position in all four Integers (0 = all sorted);
// record n + 1 the record numbers at list position n in sort orders 0..3. An entry of
// 0 or less in orders 1..3 stands for the entry of order 0.
struct IdxRecord {
    qint16 I1 = 0, I2 = 0, I3 = 0, I4 = 0;
};
RT_RECORD(IdxRecord, I1, I2, I3, I4);
static_assert(rt::recordSize<IdxRecord>() == 8);

// Positions and record numbers are 16-bit Integers in the file.
constexpr int IdxMaxPos = 32767;

// An order list as the sort dialogs hold it: element p is the record number at
// position p (element 0 is not used).
using IdxList = std::vector<int>;

inline IdxRecord Idx;   // the record buffer

// The index directory of a master name ("DBTSTM", "LGRSTM" ...) with trailing
// backslash, created when missing; an old base + master + ".IDX" is moved into place.
QString IdxPath(const QString& master);

// action "create"/"open" (a top-level open: whatever index is open is closed first
// when it is another master's; the same master's open index is kept), "close", "ot"
// (nested open: another master's open index is put aside and reopened by the matching
// "ct"), "ct" or "kill" (only while no index is open). An "ADR..." name becomes
// "KRD..." in the caller's variable. A file with fewer than n positions is completed:
// kept positions stay, the missing record numbers are appended in creation order and
// marked unsorted. 1 done; 0 when the open was cancelled or refused (no index then,
// or, for an index put aside, none until it can be reopened).
int IdxFile(const QString& action, QString& master, int n = 0);
inline int IdxFile(const QString& action, const QString& master, int n = 0)
{
    QString m = master;
    return IdxFile(action, m, n);
}
// Holds the index for an operation (on: begin, off: end; nestable): an index whose last
// "ct" comes while held stays open with its lock file, and the next open of the same
// master in the same folder takes it up again without finding, opening and checking
// it; an open of another master, "close" and "kill" close it. Every position and the
// header are still read from and written to the file, so what other copies write
// meanwhile is seen. The outermost end closes it.
void IdxHold(bool on);
bool IdxIsOpen();
QString IdxOpenMaster();   // master name of the open index, "" when none

// "get": the record number at position n in order k (a k outside 0..3 counts as 0; an
// entry of 0 or less gives the order-0 entry), also left in value. "put": value at
// position n in every order. "puts": value in order k only. 1 for "put"/"puts"; 0 for
// another action, no open index, or a position or value outside 1..IdxMaxPos.
int IdxRec(const QString& action, int n, int k, int& value);

// action 1 reads the first unsorted position into value; 2 sets it: a stored position
// that is not 0 and not above value stays and is handed back in value; otherwise value
// is stored (a negative value as 0). Works under the lock of byte 1 of the lock file.
// 1 done; 0 when no index is open or the lock box was cancelled (value unchanged).
int IdxHeader(int action, int& value);

// action 1 locks, 0 unlocks byte n + 1 of the lock file (n = -1: the whole file);
// a refusal shows "Indexdaten in Bearbeitung!". 1 locked, 0 not (or unlocked).
int IdxLock(int action, int n);

// Takes a live record out of all four orders: moved behind the live entries (to
// position live), live - 1, and the first unsorted position lowered by one when it is
// above 1 and not below the record's former position. n = positions in the file.
// 1 done; 0 when the lock was refused or the record is not among the live positions
// (nothing changed then).
int IdxRemove(int recNr, int& live, int n, int& firstUnsorted);
// The same for many records under one lock: action 1 begins (locks and loads; 0 on
// refusal), 2 removes one in memory (0 without a batch or for a record not live),
// 0 ends (writes back, unlocks, stores the first unsorted position).
int IdxBatchRemove(int action, int recNr, int& live, int n, int& firstUnsorted);

// The names under which the address book calls the two removals.
inline int IdxSearch(int recNr, int& live, int n, int& firstUnsorted)
{
    return IdxRemove(recNr, live, n, firstUnsorted);
}
inline int IdxUpdate(int action, int recNr, int& live, int n, int& firstUnsorted)
{
    return IdxBatchRemove(action, recNr, live, n, firstUnsorted);
}

// Sort dialogs: "load" locks the whole lock file and reads positions 1..n of the four
// orders; "loadtrans" copies order k into list, "savetrans" list into order k; "save"
// writes the orders back and unlocks. 1 done; 0 for an unknown action, a refused lock
// or a transfer without a load.
int IdxSortIO(const QString& action, IdxList& list, int n, int k);

// Moves list[from] to position to; the entries between shift by one towards from.
void IdxMove(int from, int to, IdxList& list);
// The position 1..live of the record number in list, 0 when it is not there.
int IdxFind(int recNr, int live, const IdxList& list);
// The position of the record number in order k among positions 1..count of the file.
int IdxFindRec(int recNr, int k, int count);

} // namespace IDX_F
