// The book parameters of the address book window, edited under the lock of the whole
// address file.
#include "ADRBOOK.h"

#include "ADR_F.h"
#include "Dialogs.h"
#include "IDX_F.h"
#include "dlgParmAdr.h"

#include <QScrollBar>

using namespace ADR_F;

void ADRBOOK::AdrParm()
{
    const int position = vscData->value();
    if (AdrFile(QStringLiteral("lock"), 0) != 1) {
        rt::MsgBox(QStringLiteral("Die Daten sind derzeit in Bearbeitung!"), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("Adressbuchparameter"));
    } else {
        AdrFile(QStringLiteral("get"), 0);
        const qint16 keys = AdrHead.anzsm;
        const auto fields = AdrHead.SortFeld;
        dlgParmAdr dlg(this);
        dlg.showModal();
        if (dlg.retVal == -1) {
            AdrFile(QStringLiteral("put"), 0);
            bool changed = AdrHead.anzsm != keys;
            for (int k = 0; k < AdrHead.anzsm && k < 4; ++k) changed = changed || AdrHead.SortFeld[std::size_t(k)] != fields[std::size_t(k)];
            // The orders of the index were built for the old fields: the whole index
            // counts as unsorted until the next reorganisation, which closing offers.
            if (changed && AdrHead.anzd > 0) {
                int first = 1;
                IDX_F::IdxHeader(2, first);
                FirstUnsorted = first;
                ReorgPending = true;
            }
        }
        AdrFile(QStringLiteral("unlock"));
    }
    AdrFile(QStringLiteral("get"), 0);
    AdrHead.aktpos = qint16(position);
    AdrShow();
    ListFocus();
}
