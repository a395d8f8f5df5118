#pragma once
// Shared services: dates, amounts, texts, bits, the error log, file opening and locks.
#include "Record.h"

#include <QString>

class QComboBox;
class QWidget;

namespace QV_STD {

// ---- Dates and periods ---------------------------------------------------------------

// ---- Amounts and number formatting ---------------------------------------------------

// ---- Text, bit and error-log helpers -------------------------------------------------

// ---- File opening, lock files and record locks ---------------------------------------

} // namespace QV_STD
