// The rows of the payment windows in the window registry.
#include "Windows.h"

#include "CLEARING.h"
#include "Globals.h"
#include "TERMIN.h"
#include "TERMZAHL.h"

namespace Windows {

void FillPayments()
{
    // Parameter "1": opened by another window, which closes it when nothing is due.
    Register(Target::TERMIN, [](const QString& parameter) {
        TERMIN dlg(MainForm);
        dlg.SubCall = parameter == QLatin1String("1") ? 1 : 0;
        dlg.showModal();
        return dlg.RunFile;
    });
    // Modeless in the main window's place; it closes itself when another copy works on
    // the list.
    Register(Target::TERMZAHL, [](const QString&) {
        auto* w = new TERMZAHL;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Load();
        w->show();
        return QString();
    });
    // Modal; it does not open when another copy works with the collector.
    Register(Target::CLEARING, [](const QString&) {
        CLEARING::Window w(MainForm);
        if (w.Start()) w.showModal();
        return QString();
    });
}

} // namespace Windows
