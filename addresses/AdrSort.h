#pragma once
// Bringing the sorted index of an address book up to date: every sort order of the book
// is sorted by insertion, either from its first unsorted position on (update) or from
// the first position (full run). Keys are read from the address file one at a time
// (ADR_F::AdrSortKey); only the keys of the previous, current and next entries are
// kept. The book is the one AdrHead selects, with its header loaded; the caller holds
// the whole-file lock of the address file so no other copy adds or removes addresses
// meanwhile. The sort dialog of the address book drives it:
//
//   AdrSort::Starts start{};
//   AdrSort::IdxStateRead(start);
//   bool gotLock = false;
//   if (AdrSort::SortStart(AdrSort::Update, ADR_F::AdrHead.anzd, start, show, &gotLock) == 0) ...
#include "IDX_F.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>

namespace AdrSort {

// What a run shows while it works; any of them may be left empty.
struct Display {
    std::function<void(int)> progress;              // position reached in the current order
    std::function<void(bool)> progressVisible;
    std::function<void(const QString&)> status;     // status texts
    std::function<void(const QString&)> order;      // the sort key being sorted, "" when idle
};

// Per sort key 0..4 the position from which its order is sorted in the next run; 0 or
// less: nothing to do.
using Starts = std::array<int, 5>;

enum Mode { Update = 1, Full = 2 };

// The index master name of the book AdrHead selects ("KRDSTM" for "ADR").
QString Master();

// Reads the index's first unsorted position into every start position.
void IdxStateRead(Starts& start);
// Reads the index state; true when one of the book's sort keys has something to sort.
bool NewDataTest(Starts& start);

// One run over count used addresses. Update sorts the keys with a start position above
// 0 (the first of them from count - 1 when it starts at count), Full every key from
// position 1. Returns 1 when a run was made, 0 when an update found nothing unsorted;
// gotLock tells whether the run obtained the index lock (without it nothing is
// written).
int SortStart(Mode mode, int count, Starts& start, const Display& show, bool* gotLock = nullptr);

// The sort run itself over every sort key of the book; true when the index lock was
// obtained and the orders were written back.
bool SortRun(int count, Starts& start, const Display& show);

// Sorts positions start[k] - 1 .. count of one order (element p = address number at
// position p) by the keys of field fieldNo; start[k] is 0 afterwards.
void SortPass(IDX_F::IdxList& order, int k, int fieldNo, int count, Starts& start, const Display& show);

// The insertion position of key t among positions 1..p of order: the first position
// whose key is not below t.
int KeySearch(const IDX_F::IdxList& order, const QByteArray& t, int p, int fieldNo, const Display& show);

// The key of the address at position p of order for field fieldNo, as the sort compares
// it (the file's character codes); blanks for a position without an address.
QByteArray Key(const IDX_F::IdxList& order, int p, int fieldNo);

} // namespace AdrSort
