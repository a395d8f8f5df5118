/*
 * Fills a combo box from a named list, fetching the items first so that failure leaves it
 * untouched.
 */
#include "FIBU_U_lists.h"

#include "FIBU_U.h"

#include <QComboBox>

namespace FIBU_U {

void CboListFill(const QString& list, QComboBox* cbo, int from, int to)
{
    if (!cbo) return;
    std::vector<ListItem> items;
    if (!ListItems(list, from, to, items)) return;
    cbo->clear();
    for (const ListItem& i : items) cbo->addItem(i.text, i.data);
}

} // namespace FIBU_U
