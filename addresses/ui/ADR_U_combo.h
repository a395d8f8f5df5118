#pragma once
// The fixed selection lists of the address forms (person data and group letters).
#include <QString>

class QComboBox;

namespace ADR_U {

// Replaces the items of box by the named list ("adrtyp", "geschlecht", "famstand",
// "berufstand"); another name leaves the box untouched. The two numbers are accepted
// for the callers' sake and have no effect.
void ComboFill(const QString& listName, QComboBox* box, int unused1 = 0, int unused2 = 0);

} // namespace ADR_U
