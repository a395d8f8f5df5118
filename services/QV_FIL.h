#pragma once
// File services: opening with share emulation, lock files, paths, exchange tables,
// statement files, parameter-file paths and the Fibu year directories.
#include "Record.h"

#include <QString>
#include <QStringList>

namespace QV_FIL {

// ---- Paths, lock files and record locks ----------------------------------------------

// ---- Exchange tables and text files --------------------------------------------------

// ---- Bank statement files ------------------------------------------------------------

// ---- VAT-rate file and Fibu year directories -----------------------------------------

} // namespace QV_FIL
