// The rows of the document windows in the window registry.
#include "Windows.h"

#include "Globals.h"
#include "QVTBLED.h"
#include "dlgDrParm.h"

#include <QApplication>

namespace Windows {

void FillDocuments()
{
    Register(Target::dlgDrParm, [](const QString&) {
        // Over the print dialog when that opened it, else over the main window.
        QWidget* owner = QApplication::activeModalWidget();
        dlgDrParm dlg(owner ? owner : MainForm);
        dlg.showModal();
        return QString();
    });
    Register(Target::QVTBLED, [](const QString&) {
        (new QVTBLED)->show();
        return QString();
    });
}

} // namespace Windows
