#pragma once
// Whole-book runs over held books (see RBX_F::BookHold in RBX_F.h).
#include <QByteArray>
#include <QString>

namespace RBX_F {

// The stored bytes of count records from record first on of the receipt ("RB") or
// payment ("ZB") book of the group in the header buffer, client and year, with one
// read, for runs over a whole book that look at a few fields of each record. Only while
// a hold lives (false otherwise, or when the book cannot be opened or is damaged);
// records beyond the end read as zero bytes.
bool HeldBytes(const QString& kind, int mdt, int year, int first, int count, QByteArray& bytes);

// How many whole-book checks (every record decoded) this process has made, for tests and
// benchmarks that show when a book is checked again and when its last check is trusted.
long long WholeBookChecks();

} // namespace RBX_F
