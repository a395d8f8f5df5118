// The helpers of QV_STD that work on controls.
#include "QV_STD_widgets.h"

#include "QV_STD.h"

#include <QComboBox>
#include <QWidget>

namespace QV_STD {

// ---- combo boxes ----------------------------------------------------------------------

int ComboSelData(QComboBox* cbo, qint64 value)
{
    if (!cbo) return -1;
    for (int i = 0; i < cbo->count(); ++i) {
        bool ok = false;
        // An item without data, or with data that is no number, leaves ok false. Without this test
        // it would read as 0 and match a search for value 0.
        const qint64 data = cbo->itemData(i).toLongLong(&ok);
        if (ok && data == value) {
            cbo->setCurrentIndex(i);
            // The first item gives 1, so a hit is always positive and cannot be mistaken for the
            // -1 of a miss.
            return i + 1;
        }
    }
    return -1;
}

int ComboSelText(QComboBox* cbo, const QString& text)
{
    if (!cbo) return -1;
    const QString want = RTrim(text);
    for (int i = 0; i < cbo->count(); ++i) {
        if (RTrim(cbo->itemText(i)) == want) {
            cbo->setCurrentIndex(i);
            return i + 1;
        }
    }
    return -1;
}

// ---- focus ----------------------------------------------------------------------------

void FocusSet(QWidget* control)
{
    if (!control || !control->isVisible() || !control->isEnabled()) return;
    // Qt's setFocus does not look at the focus policy, so a control that refuses focus has to be
    // kept out here.
    if (control->focusPolicy() == Qt::NoFocus) return;
    control->setFocus(Qt::OtherFocusReason);
}

} // namespace QV_STD
