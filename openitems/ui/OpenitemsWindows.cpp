// The rows of the receivables and payables windows in the window registry.
#include "Windows.h"

#include "ADRFRD.h"
#include "Globals.h"
#include "dlgParmFrd.h"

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
}

} // namespace Windows
