#pragma once
// Internals shared by the source files of the product file layer.
#include <QString>

#include <functional>

namespace LGR_F::detail {

// Reserves a record number under the header lock (and the whole-file lock when lock
// != 0): 1 a record appended, 2 a freed one reused, 0 none.
int Reserve(int lock);

// Reserves a record with its index entry (index of master indexName), settled while
// the header is locked so that two copies never take the same free record or the
// same position. The record number (0 none); how as Reserve returns it; position the
// index's first unsorted position. write (given the number and how) writes the new
// record before the header counts it.
int ReserveIndexed(int lock, const QString& indexName, int& position, int& how,
                   const std::function<void(int rec, int how)>& write);

// The file-name prefix of the header ("LGR" while it holds NULs).
QString Prefix();

// Two digits at least, as the "00" format writes numbers ("-05" for -5).
QString Digits(int value, int width);

} // namespace LGR_F::detail
