#pragma once
// The note a move of entries inside a month journal leaves in the year's posting mark,
// and its redo by the repair; and the journal window's delete of an entry that moves a
// person account, whose note holds that move as well.
#include "FIBU_F.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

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

// The person-account steps of a noted move, each handed over to a mark of its own before
// the move's note goes: the person accounts are moved by other copies' bookings too, so
// a repair cannot tell from an account's figure whether a step was booked; the step's
// own mark tells, and every movement of that account finishes it first (the person
// books' marks). The marks belong to the move by its id (JrnMoveId). Made by the person
// books (RBX_F::InstallFibuRepairs); without them the steps are booked at once.
class JrnPersonMarks {
public:
    virtual ~JrnPersonMarks() = default;
    // Every step of the move has its mark on disk (made now, or left by a copy before).
    virtual bool ok() const = 0;
    // Books each step whose mark was made now through that mark, which then goes. Marks
    // not booked stay for the repair when this goes; when not all could be made, those
    // made go with it.
    virtual void book() = 0;
};
// Makes the marks of the steps of move that have none yet (a copy cut while it made
// them left the others).
inline std::function<std::unique_ptr<JrnPersonMarks>(int mdt, int jahr, quint64 move,
                                                     const std::vector<JrnPersonStep>& steps)>
    JrnPersonMarksMake;
// The id of a move: a hash of its note's bytes.
quint64 JrnMoveId(const QByteArray& note);
// Whether the posting mark of the year holds the note of move now, as a copy cut in the
// move left it (read only): its repair hands the person steps over first.
bool JrnMoveNoted(int mdt, int jahr, quint64 move);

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

// Whether this copy holds the posting mark of the year now.
bool PostMarkHeld(int mdt, int jahr);
// Writes note into the posting mark of the year that this copy holds, beside the mark's
// periods; NoMark when this copy holds none (the move then runs unnoted, as any write
// outside a mark does).
enum class NoteWrite { Written, NoMark, Failed };
NoteWrite PostMarkNoteWrite(int mdt, int jahr, const QByteArray& note);
// The move is done: the mark names only its periods again.
void PostMarkNoteClear(int mdt, int jahr);
// A write of a noted move failed: the mark stays for the repair when it ends.
void PostMarkNoteKeep(int mdt, int jahr);
// The note in the posting mark of the year as it stands on disk now ("" none), read
// without taking the mark.
QByteArray PostMarkNoteOnDisk(int mdt, int jahr);

// Finishes the move a left mark's note describes, from the entries the note holds: each
// place from the one that left or took the entry to the end gets its entry, then the
// header its count. A note that is cut or names another year or a count the journal no
// longer has changes nothing. false when the journal is damaged (reported) or a write
// failed.
bool JrnMoveRedo(int mdt, int jahr, const QByteArray& note);

} // namespace FIBU_F
