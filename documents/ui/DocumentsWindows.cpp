// The rows of the document windows in the window registry.
#include "Windows.h"

#include "CMNDLG.h"
#include "Globals.h"
#include "QVTBLED.h"
#include "QVTEXT.h"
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
    // The document editor: from the menu a work window over the main window.
    Register(Target::QVTEXT, [](const QString&) {
        SubCall = 0;
        auto* w = new QVTEXT;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return QString();
    });
    // As template editor, modally on CMNDLG::TxtEdFile in TxtEdDir.
    CMNDLG::DocEditorRun = [](int helpContext) {
        SubCall = 1;
        QVTEXT w;
        if (helpContext > 0) w.HelpContext = helpContext;
        w.showModal();
        SubCall = 0;
    };
}

} // namespace Windows
