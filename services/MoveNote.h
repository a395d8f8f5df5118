#pragma once
// The note of a move of records inside a file (a delete, insert or close-up that shifts
// records): written beside the file before the first record moves, it names the records
// from the first one written to the end as they will stand, the header as it will stand
// and the count before. Whoever takes the lock that covers the file finishes a note it
// finds there before it reads anything: the records and the header are written again as
// the note holds them (so a move cut anywhere ends exactly as if it had run whole), and
// the note goes. Each file family supplies its records, the check that a note fits its
// file, and what its move drags along; this module owns the note's form, its check and
// the order of finishing.
#include <QByteArray>
#include <QString>

#include <functional>

namespace MoveNote {

struct Note {
    int recLen = 0;        // record length of the file (the header is one record)
    int before = 0;        // the file's count before the move
    int first = 1;         // the first record the move writes
    QByteArray head;       // the header as it will stand
    QByteArray records;    // records first.. as they will stand
    quint32 drags = 0;     // what the move drags along, by the file family's bits
    QByteArray dragged;    // what it drags along as it will stand, in the file family's form
    int after() const { return first - 1 + int(records.size() / qMax(recLen, 1)); }
};

// The note's place beside the file of path.
QString beside(const QString& path);

// Writes the note beside the file: written beside its name and put in place in one step,
// so that a note is either whole or not there. false when it could not be written (no
// note is left then).
bool place(const QString& notePath, const Note& n);

// What lies at notePath: none, a whole note of a file of recLen, or something that is
// no whole note (cut, damaged, of another record length). Notes written by older builds
// (no check sum and nothing dragged along; or nothing dragged as bytes) are read as well.
enum class Found { None, Whole, Damaged };
Found read(const QString& notePath, int recLen, Note& n);

// Finishes the note at notePath: fits(n) tells whether the file is still the one the note
// was made of, carry(n) writes the records, the header and what the move drags along;
// then the note goes. Nothing: no note. Finished: carried out and removed. Refused: the
// note is damaged or does not fit (the caller reports it with the path; the file and
// the note stay as they are), or a write failed (the note stays for the next taker).
enum class Finish { Nothing, Finished, Refused };
Finish finish(const QString& notePath, int recLen, const std::function<bool(const Note&)>& fits,
              const std::function<bool(const Note&)>& carry);

// Removes the note of a move that this copy carried out itself.
void done(const QString& notePath);

} // namespace MoveNote
