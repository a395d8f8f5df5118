// The rows of the payment windows in the window registry.
#include "Windows.h"

#include "CLEARING.h"
#include "Globals.h"
#include "SLL_U.h"
#include "TERMIN.h"
#include "TERMZAHL.h"

namespace Windows {

void FillPayments()
{
    // The debit runs and the prepayment change that the due-entries window starts.
    TERMIN::MieteSoll = SLL_U::MieteSoll;
    TERMIN::WohngeldSoll = SLL_U::WohngeldSoll;
    TERMIN::VorschussUpdate = SLL_U::VorschussUpdate;
    // Parameter "1": opened by another window, which closes it when nothing is due.
    Register(Target::TERMIN, [](const QString& parameter) {
        TERMIN dlg(MainForm);
        dlg.SubCall = parameter == QLatin1String("1") ? 1 : 0;
        // The runs write their progress into the window's status text.
        SLL_U::Progress = [&dlg](const QString& text) {
            dlg.stbStatus->setPanelText(1, text);
            dlg.stbStatus->repaint();
        };
        dlg.showModal();
        SLL_U::Progress = {};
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
