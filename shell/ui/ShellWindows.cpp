// The rows of the shell's own windows in the window registry.
#include "Windows.h"

#include "Globals.h"
#include "SWPARM.h"
#include "dlgDataLW.h"
#include "dlgMdtChg.h"

namespace Windows {

void FillShell()
{
    Register(Target::SWPARM, [](const QString&) {
        (new SWPARM)->show();
        return QString();
    });
    Register(Target::dlgMdtChg, [](const QString&) {
        dlgMdtChg(MainForm).showModal();
        return QString();
    });
    Register(Target::dlgDataLW, [](const QString&) {
        dlgDataLW dlg(MainForm);
        dlg.showModal();
        return dlg.Tag;
    });
}

} // namespace Windows
