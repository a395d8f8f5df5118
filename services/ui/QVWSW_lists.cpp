/*
 * Refills a combo box with one parameter list, checking the kind before clearing so that an
 * unknown one costs no items.
 */
#include "QVWSW_lists.h"

#include "QVWSW.h"

#include <QComboBox>

namespace QVWSW {

void ParmLists(const QString& kind, QComboBox* cbo, int from, int to)
{
    if (cbo == nullptr) return;
    static const QStringList kinds = {"adrtyp", "monate", "jahre", "zahlen"};
    if (!kinds.contains(kind)) return;
    const QStringList items = ParmListItems(kind, from, to);
    cbo->clear();
    cbo->addItems(items);
}

} // namespace QVWSW
