#pragma once
// The note a move of entries inside a month journal leaves in the year's posting mark,
// and its redo by the repair. Internal to the Fibu data files.
#include <QByteArray>

namespace FIBU_F {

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
