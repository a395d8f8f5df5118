#pragma once
// Internals shared by the source files of the product file layer.
#include <QString>

#include <functional>

namespace LGR_F::detail {

// Reserves a record number: under the whole-file lock when lock != 0 and always under
// the header lock, reads the header, counts the new record and writes the header.
// whileLocked (given 1 or 2) settles what must not race with other copies; when it
// refuses, the reservation is taken back. 1, 2, or 0 when nothing was reserved.
int Reserve(int lock, const std::function<bool(int)>& whileLocked);

// The file-name prefix of the header ("LGR" while it holds NULs).
QString Prefix();

// Two digits at least, as the "00" format writes numbers ("-05" for -5).
QString Digits(int value, int width);

} // namespace LGR_F::detail
