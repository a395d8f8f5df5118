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
#include <QPushButton>
#include <QRadioButton>

// Home and End go to the first and the last open item; Alt+Up and Alt+Down (also the
// mouse wheel) scroll a grid by one row, but only the grid of the state shown. The keys
// act when released, after the grid's own handling of the press, which they replace.
bool ADRFRD::gridKey(rt::Grid* g, QKeyEvent* k)
{
    const rt::Grid* own = ListModus == 0 ? flxGLst : ListModus == 1 ? flxgLstV : ListModus == 2 ? flxGImp : nullptr;
    return OfpWindow::GridKey(g, k, g == flxGLst, g == own);
}

void ADRFRD::fieldAction(std::function<void()> action)
{
    if (fieldActionQueued_) return;
    fieldActionQueued_ = true;
    QMetaObject::invokeMethod(this, [this, action] {
        fieldActionQueued_ = false;
        if (!unloaded_) action();
    }, Qt::QueuedConnection);
}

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
    if ((txtInfo.indexOf(watched) >= 0 && (focusIn || press)) || (watched == flxGSum && focusIn)) {
        fieldAction([this] {
            if (EingabeModus == 1) QV_STD::FocusSet(DTPicker0);
            else ListFocus();
        });
        return press;
    }

    // The key date and the Status fields open the key-date input from the lists, the bank
    // fields the parameters; while the date is entered they send the focus to the picker.
    const int parm = txtParm.indexOf(watched);
    const bool picker = watched == DTPicker0 || (watched && watched->parent() == DTPicker0);
    if (picker || parm >= 0) {
        // The window getting active again hands the focus back to where it was: that
        // opens nothing.
        if (focusIn && static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason && !picker)
            return rt::Form::eventFilter(watched, e);
        if (focusIn || press) {
            if (EingabeModus == 1) {
                if (parm >= 0) {
                    fieldAction([this] { QV_STD::FocusSet(DTPicker0); });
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

    if (watched == cboBankCode && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ListFocus();
            return true;
        }
    }

    auto* grid = qobject_cast<rt::Grid*>(watched);
    const bool isGrid = grid && (grid == flxGLst || grid == flxgLstV || grid == flxGImp);
    if (isGrid && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
        && gridKey(grid, static_cast<QKeyEvent*>(e)))
        return true;
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (grid == flxGImp && k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
            if (cmdKeys[8]->isEnabled()) cmdKeys_Click(8);
            return true;
        }
        const QString t = k->text();
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool isButton = cmdKeys.indexOf(watched) >= 0;
        if ((isGrid || isButton) && plain && t.size() == 1 && t[0].isPrint()) {
            // A blank on a button presses it; everywhere else it marks.
            if (!(isButton && t[0] == ' ')) {
                HotKey(t[0].unicode());
                return true;
            }
        }
    }
    return rt::Form::eventFilter(watched, e);
}
