// The payables window's control events: keys of the buttons and grids, focus of the
// Status and client fields and of the date picker, the bank-code choice and the button
// boxes.
#include "ADRVBL.h"

#include "DatePicker.h"
#include "Grid.h"
#include "OfpWindow.h"
#include "QV_STD_widgets.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>

#include <utility>
#include <QPushButton>

bool ADRVBL::eventFilter(QObject* watched, QEvent* e)
{
    // The client area has its final size only after menu and status bar took theirs.
    if (watched == client() && e->type() == QEvent::Resize && !isMinimized()) FormArrange();
    const bool press = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
    const bool focusIn = e->type() == QEvent::FocusIn;
    // The window getting active again hands the focus back to where it was: that opens
    // nothing.
    if (focusIn && static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason)
        return rt::Form::eventFilter(watched, e);

    // The client fields, the sums row and the button boxes pass the focus on.
    const bool box = watched == picCmdAbr || watched == picCmdBox || watched == picCmdImp;
    if ((txtInfo.indexOf(watched) >= 0 && (focusIn || press)) || (watched == flxgSum && focusIn) || (box && press)) {
        const bool info = txtInfo.indexOf(watched) >= 0;
        fieldAction([this, info] {
            if (ParmModus == 1 && info) QV_STD::FocusSet(DTPicker[0]);
            else ListFocus();
        });
        return press;
    }

    // The key date opens the key-date input from the lists, the Status fields 1 to 4
    // too, the bank fields the parameters; during the input they send the focus to the
    // picker.
    const int parm = txtParm.indexOf(watched);
    const bool picker = watched == DTPicker[0] || (watched && watched->parent() == DTPicker[0]);
    if ((picker || parm >= 0) && (focusIn || press)) {
        if (ParmModus == 1) {
            if (picker) return rt::Form::eventFilter(watched, e);
            fieldAction([this] { QV_STD::FocusSet(DTPicker[0]); });
            return press;
        }
        fieldAction([this, parm] {
            if (ParmModus != 0) return;
            ListFocus();
            MenuCmd(1, parm >= 5 ? 0 : 1);
        });
        return true;
    }

    auto* grid = qobject_cast<rt::Grid*>(watched);
    if (grid != flxgLst && grid != flxGImp) grid = nullptr;
    if (routeKeys(watched, e, grid, true)) return true;
    return rt::Form::eventFilter(watched, e);
}
