#pragma once
// The empty place of a new or inserted entry that the journal window wrote for its user
// to fill, noted beside the year's posting mark while the mark itself goes as the user
// types (FIBU_F_mark.cpp).
#include <QString>

namespace FIBU_F {

// "FPLAC" + yy + "." + ccc, e.g. FPLAC26.001, beside the year's mark.
QString PlaceNoteName(int mdt, int jahr);
// Notes month per as holding such a place of this copy, held (locked) by it until
// PlaceNoteClear. Set under the year's mark before the place is written; false when the
// note could not be written (nothing may be written then). A note that nobody holds any
// more (its copy ended while its user typed) is repaired by whoever next takes the
// year's mark, or by PostRepair, as a mark left behind naming those months: their empty
// entries are taken out. place: the entry's number as the window writes it (0 unknown).
// While the note is held, a repair of those months leaves that entry in when it is
// empty, and every empty entry of a month whose place it cannot tell so.
bool PlaceNoteSet(int mdt, int jahr, int per, int place = 0);
// The place is filled or gone: the note goes.
void PlaceNoteClear(int mdt, int jahr);
// The place stays in the journal and this copy cannot take it out now (the year's mark
// was not had): the note is let go as it stands, as a copy that ended leaves it, so that
// whoever next takes the year's mark takes the empty entry out.
void PlaceNoteLeave(int mdt, int jahr);

} // namespace FIBU_F
