#pragma once
// The note a move of entries inside a month journal leaves in the year's posting mark,
// and its redo by the repair; and the journal window's delete of an entry that moves a
// person account, whose note holds that move as well.
#include "FIBU_F.h"

#include <QByteArray>
#include <QString>

namespace FIBU_F {

// The move of a person account that an entry makes: the clearing month (of the date's
// year and month) of address n of book grp changes by amount, rounded to the cent. None
// (n 0) for an entry that moves no person account.
struct JrnPersonStep {
    QString grp;
    int n = 0;
    rt::PackedDate date;
    double amount = 0;
};
// The step of entry e booked (sign 1) or taken back (sign -1) in client company mdt:
// the moves it makes on the clearing account of its sub-account and the bank.
JrnPersonStep JrnPersonStepOf(int mdt, const JrnRecord& e, int sign);
// Books a step (AdrSaldoPut); nothing for none.
void JrnPersonStepBook(const JrnPersonStep& step);

// JrnEntryRemove that also books the person account's step of the entry taken out, after
// the header: the note holds the step with the figure the account has before and will
// have after, so the repair of a copy cut anywhere books it exactly once.
int JrnEntryRemove(int mdt, int jahr, int per, int n, const JrnPersonStep& person);

// Entry n of the open month journal per becomes e, and the person accounts follow: the
// step of the entry as it was (was, blank for a new or inserted entry) is taken back and
// that of e booked, all under one note of the year's mark, so that a copy cut anywhere
// has the entry and each account's step done exactly once by the next repair. 1 done, 0
// not (as JrnEntryRemove).
int JrnEntryPut(int mdt, int jahr, int per, int n, const JrnRecord& e, const JrnRecord& was);

// The entries of the open month journal per ordered by date, equal dates in their order:
// one noted move of the places from the first that changes to the end, the count as it
// is. 1 done (also when nothing had to move), 0 not (as JrnEntryRemove).
int JrnEntriesSort(int mdt, int jahr, int per);

// Writes note into the posting mark of the year that this copy holds, beside the mark's
// periods; NoMark when this copy holds none (the move then runs unnoted, as any write
// outside a mark does).
enum class NoteWrite { Written, NoMark, Failed };
NoteWrite PostMarkNoteWrite(int mdt, int jahr, const QByteArray& note);
// The move is done: the mark names only its periods again.
void PostMarkNoteClear(int mdt, int jahr);
// A write of a noted move failed: the mark stays for the repair when it ends.
void PostMarkNoteKeep(int mdt, int jahr);

// Finishes the move a left mark's note describes, from the entries the note holds: each
// place from the one that left or took the entry to the end gets its entry, then the
// header its count. A note that is cut or names another year or a count the journal no
// longer has changes nothing. false when the journal is damaged (reported) or a write
// failed.
bool JrnMoveRedo(int mdt, int jahr, const QByteArray& note);

} // namespace FIBU_F
