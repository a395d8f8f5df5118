// The rows of the Fibu windows in the window registry.
#include "Windows.h"

#include "FBABRBTR.h"
#include "FBJOURNL.h"
#include "FBKONTO.h"
#include "FBSTAMM.h"
#include "FIBU_F.h"
#include "Globals.h"

#include <QApplication>

namespace Windows {

void FillFibu()
{
    // The Fibu lock is one per copy; the journal window holds it while it is open.
    FIBU_F::WindowLockQuery = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* j = qobject_cast<FBJOURNL*>(w); j && j->LockHeld()) return true;
        return false;
    };
    Register(Target::FBJOURNL, [](const QString&) {
        (new FBJOURNL)->show();
        return QString();
    });
    Register(Target::FBSTAMM, [](const QString&) {
        auto* w = new FBSTAMM;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return QString();
    });
    // Modal over the window that asked for the sheet of one of its accounts; from the
    // menu modeless over the main window.
    Register(Target::FBKONTO, [](const QString&) {
        if (SubCall != 0) {
            FBKONTO w(CallerForm);
            w.showModal();
            return QString();
        }
        auto* w = new FBKONTO;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return QString();
    });
    Register(Target::FBABRBTR, [](const QString&) {
        auto* w = new FBABRBTR;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return QString();
    });
}

} // namespace Windows
