#pragma once
// Combo boxes filled with the Fibu lists.
class QComboBox;
class QString;

namespace FIBU_U {

// Clears and fills a combo box with one of the Fibu lists ("adrtyp", "monate", "jahre",
// "knnlstfb" ...); an unknown list name leaves it untouched.
void CboListFill(const QString& list, QComboBox* cbo, int from, int to);

} // namespace FIBU_U
