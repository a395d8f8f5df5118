#pragma once
// Shared between the parts of the year change.
#include <QString>

namespace BWJW_U::detail {

// The progress window (RunInfo) if one is installed; a step text lets pending events run.
void info(int action, const QString& text);
// Finishes or takes back the receipt and payment bookings of the client company and year
// that a copy left unfinished, before the year's person books are carried forward.
void personBooksRepair(int mdt, int year);

} // namespace BWJW_U::detail
