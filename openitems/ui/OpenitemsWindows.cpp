// The rows of the receivables and payables windows in the window registry.
#include "Windows.h"

#include "ADRFRD.h"
#include "ADRVBL.h"
#include "Globals.h"
#include "dlgParmFrd.h"
#include "dlgParmVbl.h"

namespace Windows {

void FillOpenitems()
{
    // Modal over the receivables window that opens it (CallerForm).
    Register(Target::dlgParmFrd, [](const QString&) {
        auto* owner = qobject_cast<ADRFRD*>(CallerForm);
        if (!owner) return QString();
        dlgParmFrd dlg(owner);
        dlg.showModal();
        return QString();
    });
    // Modal over the payables window that opens it (CallerForm).
    Register(Target::dlgParmVbl, [](const QString&) {
        auto* owner = qobject_cast<ADRVBL*>(CallerForm);
        if (!owner) return QString();
        dlgParmVbl dlg(owner);
        dlg.showModal();
        return QString();
    });
    // Modeless over its caller (CallerForm, with SubCall as the caller set it), which
    // the window hides while it is open.
    Register(Target::ADRVBL, [](const QString&) {
        auto* w = new ADRVBL;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return QString();
    });
}

} // namespace Windows
