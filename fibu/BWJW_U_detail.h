#pragma once
// Shared between the parts of the year change.
#include <QString>

namespace BWJW_U::detail {

// The progress window (RunInfo) if one is installed; a step text lets pending events run.
void info(int action, const QString& text);

} // namespace BWJW_U::detail
