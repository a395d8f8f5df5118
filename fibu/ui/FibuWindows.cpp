// The rows of the Fibu windows in the window registry.
#include "Windows.h"

#include "FBABRBTR.h"
#include "FBJOURNL.h"
#include "FBSTAMM.h"

namespace Windows {

void FillFibu()
{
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
    Register(Target::FBABRBTR, [](const QString&) {
        auto* w = new FBABRBTR;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return QString();
    });
}

} // namespace Windows
