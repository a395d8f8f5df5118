#pragma once
// Values shared by the receivables and the payables window and their parameter dialogs.

namespace OfpShared {

// Least score of the turnover matching (0..9); a stored value outside that range
// loads as the default.
inline int OfpWichtung = 5;
constexpr int OfpWichtungDefault = 5;

} // namespace OfpShared
