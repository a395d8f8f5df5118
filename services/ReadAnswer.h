#pragma once
// What a read of a record, a book, a values file or a side file found. Four distinct
// answers that every caller handles: a book that does not read, or a lock the user gave
// up waiting for, is never taken for a record that is not there, an empty book, a zero
// or a step made. The compiler refuses to let a caller drop the answer.
//
//   Found     the record (or file) was read and passed its check
//   NotThere  the file is whole and holds no such record (or the file is not there
//             where that is a state the caller knows: a book of a year never begun)
//   Damaged   the file is cut, flipped or empty where it must not be; it has been
//             reported with its path and nothing may be written over it
//   Held      another copy holds its lock and the user cancelled the wait
//
// A write that meets Damaged or Held writes nothing, or keeps its note so that the next
// booking finishes it once the file is whole again; the user is told what was not written.
// A dropped answer is an error, not a warning, wherever these types are known.
#pragma GCC diagnostic error "-Wunused-result"

namespace QV_STD {

enum class [[nodiscard]] Read { Found, NotThere, Damaged, Held };

// A record found at a place of its file: place is meaningful only with Found. Ambiguous
// tells a search by identity that found more than one record answering to it: nothing
// may be written then (the user is told), so it counts as neither found nor not there.
struct [[nodiscard]] Placed {
    Read read = Read::NotThere;
    int place = 0;
    bool ambiguous = false;
    bool found() const { return read == Read::Found && !ambiguous && place > 0; }
    bool notThere() const { return read == Read::NotThere && !ambiguous; }
};

// The words a box uses for an answer that is not Found: "beschädigt", "in Bearbeitung",
// "nicht vorhanden".
inline const char* ReadWords(Read r)
{
    switch (r) {
    case Read::Found: return "gelesen";
    case Read::NotThere: return "nicht vorhanden";
    case Read::Damaged: return "beschädigt";
    case Read::Held: return "in Bearbeitung";
    }
    return "";
}

} // namespace QV_STD
