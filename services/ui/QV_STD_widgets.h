#pragma once
// The helpers of QV_STD that work on controls: combo-box selection and focus.
#include <QtGlobal>

class QComboBox;
class QString;
class QWidget;

namespace QV_STD {

// Select the first item whose item data (Qt::UserRole) equals value, or whose text
// equals text, both sides without trailing blanks; index + 1, or -1 (selection kept).
int ComboSelData(QComboBox* cbo, qint64 value);
int ComboSelText(QComboBox* cbo, const QString& text);

// Gives the control the focus; does nothing when it cannot take it.
void FocusSet(QWidget* control);

} // namespace QV_STD
