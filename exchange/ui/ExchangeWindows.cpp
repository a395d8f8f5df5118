// The rows of the exchange windows in the window registry.
#include "Windows.h"

#include "Globals.h"
#include "IMPORT.h"
#include "dlgFbKnn.h"
#include "dlgFbKpl.h"

#include <QApplication>

namespace Windows {

void FillExchange()
{
    // The import window for the target given (ImportTyp). The chart and the identifier
    // list of a run are those the chart and list editors name.
    Register(Target::IMPORT, [](const QString& typ) {
        QWidget* caller = CallerForm ? CallerForm : QApplication::activeWindow();
        IMPORT w(typ, caller);
        w.Context.kplMdt = KplHelp.Mdt;
        w.Context.kplJahr = KplHelp.Jahr;
        w.Context.knnKey = KnnDef.Key.str().trimmed();
        w.showModal();
        return QString();
    });
}

} // namespace Windows
