/*
 * Shows an information box saying that the import, or for any other value printing, is not
 * available yet.
 */
#include "Pending.h"

#include "Dialogs.h"

void PendingMsg(Pending what, const QString& title)
{
    const QString text = what == Pending::Import ? QStringLiteral("Der Import ist noch nicht verfügbar.")
                                                 : QStringLiteral("Das Drucken ist noch nicht verfügbar.");
    rt::MsgBox(text, rt::OkOnly | rt::Information, title);
}
