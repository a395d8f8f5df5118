/*
 * Shows the dlgFbKpl dialog modally for one client company and year, passing its parameters
 * through the shared KplHelp, and returns what the dialog's Taken() reports.
 */
#include "FBKNN_F_dialog.h"

#include "FBKNN_F.h"
#include "QV_STD.h"
#include "dlgFbKpl.h"

#include <QPushButton>

namespace FBKNN_F {

bool KplDialog(const QString& title, int mode, int mdt, int jahr)
{
    KplHelp.Mdt = qint16(mdt);
    KplHelp.Jahr = qint16(jahr);
    if (mode == 0) {
        KplHelp.Titel = title;
        KplHelp.Flag = 0;
    } else {
        // Client 7 appears as "Mandant 007"; longer numbers are not cut.
        KplHelp.Titel = title + " Mandant " + QString::number(mdt).rightJustified(3, QChar('0'));
        KplHelp.Flag = 1;
    }
    dlgFbKpl dlg;
    dlg.setWindowTitle(QV_STD::RTrim(KplHelp.Titel.str()));
    // Mode 2 makes the relabelled first key the default, other non-zero modes the second; mode 0
    // keeps the dialog's own keys.
    if (mode == 2) {
        dlg.cmdKeys[0]->setText(QStringLiteral("Übernehmen"));
        dlg.setDefaultButton(dlg.cmdKeys[0]);
    } else if (mode != 0) {
        dlg.cmdKeys[0]->setText(QStringLiteral("Schließen"));
        dlg.setDefaultButton(dlg.cmdKeys[1]);
    }
    dlg.showModal();
    return dlg.Taken();
}

} // namespace FBKNN_F
