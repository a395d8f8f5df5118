#include "Pending.h"

#include "Dialogs.h"

void PendingMsg(Pending what, const QString& title)
{
    Q_UNUSED(what);   // the import window is the one command still to come
    rt::MsgBox(QStringLiteral("Der Import ist noch nicht verfügbar."), rt::OkOnly | rt::Information, title);
}
