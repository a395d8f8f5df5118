// The receivables window's control events: keys and focus of the grids, the Status and
// client fields, the date picker, the option buttons and the bank-code combo.
#include "ADRFRD.h"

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
#include <QRadioButton>

bool ADRFRD::eventFilter(QObject* watched, QEvent* e)
{
    // The client area has its final size only after menu and status bar took theirs.
    if (watched == client() && e->type() == QEvent::Resize && loaded_ && !isMinimized()) FormArrange();
    const int opt = chkOption.indexOf(watched);
    if (opt >= 0) {
        if (e->type() == QEvent::FocusOut) {
            // Runs once the focus has moved on, as the option's leave event.
            QMetaObject::invokeMethod(this, [this, opt] { chkOption_LostFocus(opt); }, Qt::QueuedConnection);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            // After the button has taken the click.
            QMetaObject::invokeMethod(this, [this, opt] { chkOption_MouseUp(opt); }, Qt::QueuedConnection);
        }
        return rt::Form::eventFilter(watched, e);
    }
    const bool press = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
    const bool focusIn = e->type() == QEvent::FocusIn;

    // The client fields and the sums row pass the focus on.
    if ((txtInfo.indexOf(watched) >= 0 && (focusIn || press)) || (watched == flxgSum && focusIn)) {
        fieldAction([this] {
            if (EingabeModus == 1) QV_STD::FocusSet(DTPicker[0]);
            else ListFocus();
        });
        return press;
    }

    // The key date and the Status fields open the key-date input from the lists, the bank
    // fields the parameters; while the date is entered they send the focus to the picker.
    const int parm = txtParm.indexOf(watched);
    const bool picker = watched == DTPicker[0] || (watched && watched->parent() == DTPicker[0]);
    if (picker || parm >= 0) {
        // The window getting active again hands the focus back to where it was: that
        // opens nothing.
        if (focusIn && static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason && !picker)
            return rt::Form::eventFilter(watched, e);
        if (focusIn || press) {
            if (EingabeModus == 1) {
                if (parm >= 0) {
                    fieldAction([this] { QV_STD::FocusSet(DTPicker[0]); });
                    return press;
                }
                return rt::Form::eventFilter(watched, e);
            }
            if (parm >= 5) {
                fieldAction([this] {
                    if (EingabeModus != 0) return;
                    ListFocus();
                    MenuCmd(1, 0);
                });
                return press;
            }
            fieldAction([this] {
                if (EingabeModus == 0) MenuCmd(1, 1);
            });
            return true;
        }
        return rt::Form::eventFilter(watched, e);
    }

    auto* grid = qobject_cast<rt::Grid*>(watched);
    if (grid != flxgLst && grid != flxgLstV && grid != flxGImp) grid = nullptr;
    // Only the grid of the state shown scrolls.
    const rt::Grid* own = ListModus == 0 ? flxgLst : ListModus == 1 ? flxgLstV : ListModus == 2 ? flxGImp : nullptr;
    if (routeKeys(watched, e, grid, grid && grid == own)) return true;
    return rt::Form::eventFilter(watched, e);
}
