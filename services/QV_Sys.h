#pragma once
// System services: build constants, system variables, window helpers, program info.
#include <QString>

class QWidget;

namespace QV_Sys {

// ---- Build constants and family configuration file -----------------------------------

// ---- System variables file -----------------------------------------------------------

// ---- Shared text-box edit helper -----------------------------------------------------

// ---- Window placement, mouse-wheel and shell helpers ---------------------------------

// ---- Program information box ---------------------------------------------------------

} // namespace QV_Sys
