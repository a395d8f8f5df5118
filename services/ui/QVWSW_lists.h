#pragma once
// Combo boxes filled with the parameter lists.
class QComboBox;
class QString;

namespace QVWSW {

// Fills a combo box: "adrtyp", "monate", "jahre" or "zahlen"; another kind leaves it
// untouched.
void ParmLists(const QString& kind, QComboBox* cbo, int from, int to);

} // namespace QVWSW
