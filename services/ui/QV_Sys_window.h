#pragma once
// The window helpers of QV_Sys: the shared text-box edit helper and window placement.
#include <QString>
#include <QtGlobal>

class QLineEdit;
class QWidget;

namespace QV_Sys {

// ---- Shared text-box edit helper -----------------------------------------------------

// Edits a text box by field type (1 capitals, 2/21 numbers, 22/220 amounts, 23/24/25
// decimals, 3/310/31/311 dates, 4/41 times, 5/51 years, else free text). action
// "start" (focus in), "key" (keyAscii may be replaced, 0 drops it), "change", "exit"
// (focus out). maxLen 0 is replaced by the box's maximum length. The value on entry
// is kept in the box's tag (rt::tag).
void TxtEdit(const QString& action, int& keyAscii, int fieldType, int& maxLen, QLineEdit* box);
// Wires a box's focus, key and change events to TxtEdit, so a window only says which
// field type each box holds. maxLen is the window's shared limit variable (nullptr: the
// box keeps its own). The hook lives as long as the box.
void TxtEditAttach(QLineEdit* box, int fieldType, int* maxLen = nullptr);

// ---- Window placement, mouse-wheel and shell helpers ---------------------------------

// Places a window over its parent (width and height in twips; mode below 10 centres,
// 10 and above covers the parent with a sizable window; last digit 0 hides the parent,
// 1 disables it, else it is left alone). FormPlace2 gives the parent back on unload.
void FormPlace(QWidget* win, QWidget* parent, double width, double height, qint16& mode);
void FormPlace2(QWidget* win, QWidget* parent, double width, double height, qint16& mode);
inline void FormPlace(QWidget* win, QWidget* parent, double width, double height, int mode)
{
    qint16 m = qint16(mode);
    FormPlace(win, parent, width, height, m);
}
inline void FormPlace2(QWidget* win, QWidget* parent, double width, double height, int mode)
{
    qint16 m = qint16(mode);
    FormPlace2(win, parent, width, height, m);
}
// ---- Program information box ---------------------------------------------------------

// The lines of the information box; origin is the name of the calling window.
QString ProgInfoText(const QString& origin);
// Shows the "Software Information" box (OK and Help). kind, product and version are
// the callers' own and not shown.
void ProgInfo(int kind, const QString& product, const QString& origin, const QString& version = QString(), int zero = 0);
// The box as a window shows it from its help menu: origin is the window's name, kind
// 2 for the bookkeeping windows and 3 for the editors; the product name and the
// version (major.minor.revision) are the program's own.
void ProgInfo(const QString& origin, int kind = 2);

} // namespace QV_Sys
