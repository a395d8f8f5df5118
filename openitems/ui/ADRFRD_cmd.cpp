// The receivables window's command dispatcher, its buttons, letter keys and the
// events of its option buttons and grids.
#include "ADRFRD.h"

#include "CMNDLG_dialogs.h"
#include "DatePicker.h"
#include "Grid.h"
#include "QV_STD_widgets.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "Windows.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>

void ADRFRD::notAvailable(const QString& caption)
{
    QString name = caption;
    name.remove('&');
    while (name.endsWith('.')) name.chop(1);
    Windows::NotAvailable(name.trimmed());
    ListFocus();
}

void ADRFRD::MenuCmd(int group, int item)
{
    switch (group) {
    case 1:
        switch (item) {
        case 0: notAvailable(mnuSub1->caption(0)); return;
        case 1: ParmInput(QStringLiteral("start")); return;
        case 3: notAvailable(QStringLiteral("Bankumsätze importieren")); return;
        case 2:
        case 4: return;
        default: close(); return;
        }
    case 2:
        switch (item) {
        case 0: OfpStatus(QStringLiteral("set"), flxGLst->row()); ListFocus(); return;
        case 1: OfpStatus(QStringLiteral("next"), flxGLst->row()); return;
        case 2: OfpStatus(QStringLiteral("back"), flxGLst->row()); return;
        case 4: OfpStatus(QStringLiteral("ze"), flxGLst->row()); return;
        case 5:
            if (ListModus == 1) {
                MenuCmd(9, 0);
                return;
            }
            notAvailable(mnuSub2->caption(5));
            ListModus = 0;
            FormArrange();
            ImportReset();
            return;
        case 7:
            (ListModus == 0 ? flxGLst : flxgLstV)->copyToClipboard();
            return;
        case 8:
        case 9:
        case 10: MenuCmd(9, item - 7); return;
        default: return;
        }
    case 3:
        if (ListModus == 1) OfpMarkByVrr();
        if (item == 3 || item == 6 || item == 8 || item < 0 || item > 14) return;
        notAvailable(mnuSub3->caption(item));
        return;
    case 9:
        switch (item) {
        case 0:
            if (ListModus == 0) {
                ListModus = 1;
            } else if (ListModus == 1) {
                ListModus = 0;
                OfpMarkByVrr();
            }
            FormArrange();
            StateSet();
            ListFocus();
            return;
        case 1: notAvailable(mnuSub2->caption(8)); return;
        case 2: notAvailable(mnuSub2->caption(9)); return;
        case 3: notAvailable(mnuSub2->caption(10)); return;
        case 4: notAvailable(cmdKeys[10]->text()); return;
        default: return;
        }
    default:
        if (item == 0) {
            QV_Sys::ProgInfo(2, QV_Sys::ProductName(), QStringLiteral("ADRFRD"),
                             QStringLiteral("%1.%2.%3")
                                 .arg(QV_Sys::VerMajor)
                                 .arg(QV_Sys::VerMinor, 2, 10, QChar('0'))
                                 .arg(QV_Sys::VerRevision));
        } else if (item == 1) {
            CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), HelpContextId);
        }
        return;
    }
}

void ADRFRD::cmdKeys_Click(int index)
{
    if (EingabeModus == 1) {
        if (index == 0) MenuCmd(1, 99);
        else if (index == 1) ParmInput(QStringLiteral("exit"));
        return;
    }
    switch (index) {
    case 0: MenuCmd(1, 99); return;
    case 1: MenuCmd(1, 1); return;
    case 2: MenuCmd(2, 0); return;
    case 3: MenuCmd(9, 0); return;
    case 4: MenuCmd(2, 5); return;
    case 5: MenuCmd(1, 3); return;
    case 9: MenuCmd(1, 0); return;
    case 10: MenuCmd(9, 4); return;
    default: notAvailable(cmdKeys[index]->text()); return;
    }
}

void ADRFRD::HotKey(int keyAscii)
{
    const QChar k = QChar(keyAscii).toUpper();
    const auto press = [this](int i) {
        QPushButton* b = cmdKeys[i];
        if (!b || !b->isVisible() || !b->isEnabled()) return;
        QV_STD::FocusSet(b);
        b->click();
    };
    switch (k.unicode()) {
    case 'P': MenuCmd(1, 0); return;
    case 'U': press(5); return;
    case 'K': MenuCmd(9, 0); return;
    case ' ': MenuCmd(2, 0); return;
    case 'V': MenuCmd(2, 1); return;
    case 'R': MenuCmd(2, 2); return;
    case 'Z': MenuCmd(2, 4); return;
    case 'B': MenuCmd(2, 5); return;
    case 'D': MenuCmd(3, 0); return;
    case 'M': MenuCmd(3, 2); return;
    case 'O':
        if (ListModus == 2) press(6);
        else MenuCmd(1, 1);
        return;
    case 'L':
        if (ListModus == 2) press(8);
        else MenuCmd(3, 4);
        return;
    case 'T':
        if (ListModus == 2) press(7);
        return;
    default: return;
    }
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
    // The key date and the Status fields open the key-date input from the lists; while
    // the date is entered they send the focus to the date picker.
    const int parm = txtParm.indexOf(watched);
    const bool picker = watched == DTPicker0 || (watched && watched->parent() == DTPicker0);
    if (picker || parm >= 0) {
        const bool press = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
        if (e->type() == QEvent::FocusIn || press) {
            if (EingabeModus == 1) {
                if (parm >= 0) {
                    QMetaObject::invokeMethod(this, [this] { QV_STD::FocusSet(DTPicker0); }, Qt::QueuedConnection);
                    return press;
                }
                return rt::Form::eventFilter(watched, e);
            }
            if (parm >= 5) {
                QMetaObject::invokeMethod(this, [this] { ListFocus(); }, Qt::QueuedConnection);
                return press;
            }
            QMetaObject::invokeMethod(this, [this] {
                if (EingabeModus == 0 && !unloaded_) MenuCmd(1, 1);
            }, Qt::QueuedConnection);
            return true;
        }
        return rt::Form::eventFilter(watched, e);
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool isGrid = watched == flxGLst || watched == flxgLstV || watched == flxGImp;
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
