#pragma once
// Whole-book runs over held books (see RBX_F::BookHold in RBX_F.h).
#include "ReadAnswer.h"

#include <QByteArray>
#include <QString>

namespace RBX_F {

// The stored bytes of count records from record first on of the receipt ("RB") or
// payment ("ZB") book of the group in the header buffer, client and year, with one
// read, for runs over a whole book that look at a few fields of each record. Only while
// a hold lives (false otherwise, or when the book cannot be opened or is damaged);
// records beyond the end read as zero bytes.
bool HeldBytes(const QString& kind, int mdt, int year, int first, int count, QByteArray& bytes);

// Opens the receipt ("RB") or payment ("ZB") book of the group in the header buffer for a
// run that rewrites it, checked as the file stands now, as the first open of a copy checks
// it: a book this copy keeps open from before (a window's open, a hold) is closed and
// opened anew, so that a file cut, flipped or emptied since is not taken for the one that
// open checked (a file unchanged since is not checked again); it stays open for them
// when it passes. Found: open, the run ends with "ct"; Damaged: told with its path (and
// closed for them too); Held: held back for the repair of a booking left unfinished, or
// its open was cancelled.
[[nodiscard]] QV_STD::Read OpenedAsItStands(const QString& kind, int mdt, int year);

// How many whole-book checks (every record decoded) this process has made, for tests and
// benchmarks that show when a book is checked again and when its last check is trusted.
long long WholeBookChecks();

} // namespace RBX_F
