// The person account window's commands: the menus, the dispatcher, the buttons by
// input state, the letter keys, the keys and mouse of the list, the parameter fields
// and the edit boxes, and the auto-balancing option.
#include "ADRKTO.h"

#include "Busy.h"
#include "CMNDLG.h"
#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "Globals.h"
#include "Grid.h"
#include "PrnGlobals.h"
#include "QV_PRN.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "RBX_F.h"
#include "dlgDrCopy.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

// Lets painting and timers run while clicks and keys stay queued, so the user cannot start another
// command in between.
void doEvents() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

} // namespace

// Builds the five menus once. The place of an item in its list, separators included, is the index
// MenuCmd switches on: in the second menu "Kopieren (Clip)" is 4 because the separator before it
// is 3. Inserting or removing an entry therefore means renumbering the cases there.
void ADRKTO::MenuInit()
{
    if (mnuSub[1]) return;
    const struct { const char* title; std::vector<const char*> items; } menus[5] = {
        {"&Personenkonto", {"&Parameter", "&Aufstellung", "-", "&Schließen"}},
        {"&Bearbeiten",
         {"&Eingabe", "&Löschen ENTF", "E&infügen EINFG", "-", "Kopieren (Clip)", "-", "&Prüfung Konto..",
          "&Vortragsprüfung.."}},
        {"&Druck", {"&Aufstellung", "&Drucker.."}},
        {"&Optionen", {"&Autoausgleich"}},
        {"&Hilfe", {"&Info zur Software..", "&Hilfe zum Thema"}},
    };
    for (int g = 0; g < 5; ++g) {
        rt::MenuArray* m = addMenu(QString::fromUtf8(menus[g].title), g + 1);
        for (int i = 0; i < int(menus[g].items.size()); ++i) m->setCaption(i, QString::fromUtf8(menus[g].items[i]));
        // Menu numbers start at 1, so element 0 of mnuSub stays null.
        mnuSub[std::size_t(g + 1)] = m;
    }
    mnuSub[4]->setChecked(0, false);
}

void ADRKTO::Parms(const QString& mode)
{
    KtoCalc::Parms(mode);
    // Parms may be called before the menus exist, hence the test for null. Only loading changes
    // the check mark; when the option is toggled, MenuCmd sets it.
    if (mode == QLatin1String("load") && mnuSub[4]) mnuSub[4]->setChecked(0, AutoAusgleich != 0);
}

// The common end of menus, buttons, letter keys and the list's keys and mouse. Most callers decide
// by KtoStatus whether a command may run, before they come here.
void ADRKTO::MenuCmd(int group, int index)
{
    switch (group) {
    case 1:
        // Every index other than 0 and 1 closes the window. cmdKeys_Click relies on this when it
        // passes 9.
        if (index == 0) ParmInput(QStringLiteral("start"));
        else if (index == 1) KtoShow();
        else close();
        return;
    case 2:
        switch (index) {
        case 0:
            // With a current row inside the account that row is opened, otherwise a new one is
            // begun. In an account of 12 rows, row 5 is edited, while 0 or 13 leads to RowInsert.
            if (KtoAktZeile >= 1 && KtoAktZeile <= KtoLstAnz) {
                KtoEditModus = 1;
                ListEdit(QStringLiteral("start"), KtoAktZeile);
            } else {
                KtoEditModus = 2;
                RowInsert(KtoAktZeile);
            }
            return;
        case 1: {
            // RowDelete takes its row by reference and may change it. The copy keeps such a change
            // away from KtoAktZeile.
            int row = KtoAktZeile;
            RowDelete(row);
            ListFocus();
            return;
        }
        case 2: RowInsert(KtoAktZeile); return;
        case 4:
            flxgLst->copyToClipboard();
            ListFocus();
            return;
        case 6:
            if (rt::MsgBox(QStringLiteral("Sollen die Kontensalden geprüft werden?"), rt::OkCancel | rt::Question,
                           QStringLiteral("Kontenprüfung"))
                == rt::Answer::Ok)
                reorgAdrKto(KtoJahr, KtoAdrIdx);
            ListFocus();
            return;
        case 7:
            if (rt::MsgBox(QStringLiteral("Vorträge Gruppenumsätze prüfen"), rt::YesNo | rt::Question,
                           QStringLiteral("Vorträge Personenkonten"))
                == rt::Answer::Yes) {
                StatusText(QStringLiteral("Vortrag Gruppenumsätze.."));
                rt::HourGlass wait;
                // Status 9 makes the buttons and letter keys do nothing during the run. It has to
                // be back at 0 before the account is shown again, or the window would stay locked.
                KtoStatus = 9;
                MenuEnable();
                RBX_F::RbCarryGroupSums(AdrTyp, KtoMdt, KtoJahr, KtoAdrIdx);
                KtoStatus = 0;
                KtoShow();
            }
            ListFocus();
            return;
        default: return;
        }
    case 3:
        if (index == 0) {
            if (dlgDrCopy::Ask(this, QStringLiteral("Druck"), QStringLiteral("Ausdruck Personenkonto"), 0)) {
                int skip = 0;
                PrintRun(skip);
                QV_PRN::PrnEnd(0);
            }
        } else if (index == 1) {
            int mode = 0, copies = 0, result = 0;
            CMNDLG::PrinterDlg(mode, copies, result);
        }
        ListFocus();
        return;
    case 4:
        if (index != 0) return;
        // The option, not the item's own toggling, decides the new state.
        AutoAusgleich = AutoAusgleich != 0 ? 0 : -1;
        mnuSub[4]->setChecked(0, AutoAusgleich != 0);
        StatusText(QStringLiteral("Umschaltung Option: Auto-Ausgleich"));
        rt::MsgBox(QStringLiteral("Neuberechnung der Austellung"), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("Option: Auto-Ausgleich"));
        // The account is built anew, since the rows shown so far were computed under the other
        // setting.
        KtoShow();
        ListFocus();
        return;
    case 5:
        if (index == 0) {
            QV_Sys::ProgInfo(QStringLiteral("ADRKTO"));
        } else if (index == 1) {
            CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), HelpContext);
        }
        ListFocus();
        return;
    default: return;
    }
}

void ADRKTO::HotKey(int keyAscii)
{
    // Letters act only where the menus do: in the list, not while the parameters are
    // put in, a row is open or a run is busy.
    if (KtoStatus != 0) return;
    // Capital and small letters act alike, and K and P both lead to the parameters.
    switch (QChar(keyAscii).toUpper().unicode()) {
    case 'K':
    case 'P': MenuCmd(1, 0); return;
    case 'A': MenuCmd(1, 1); return;
    case 'E': MenuCmd(2, 0); return;
    case 'D': MenuCmd(3, 0); return;
    default: return;
    }
}

// The same four buttons change their meaning with KtoStatus: they store or drop an open row in 11,
// confirm or leave the parameter input in 1, do nothing in 9 and otherwise run the menu commands.
void ADRKTO::cmdKeys_Click(int index)
{
    switch (KtoStatus) {
    case 11:
        if (index == 0) {
            // The change mark is cleared before the exit, so that the row counts as unchanged when
            // it is left. RetKey tells ListEdit which button ended the input, and must be set
            // before the call.
            KtoGeaendert = 0;
            RetKey = ChrEsc;
            ListEdit(QStringLiteral("exit"), KtoAktZeile);
        } else if (index == 1) {
            RetKey = ChrCr;
            ListEdit(QStringLiteral("exit"), KtoAktZeile);
        }
        return;
    case 9: return;
    case 1:
        if (index == 0) {
            MenuCmd(1, 9);
        } else if (index == 1) {
            // The parameter input can be left only with a chosen address. Without one the button
            // just moves the focus on.
            if (KtoAdrIdx > 0) {
                ParmInput(QStringLiteral("exit"));
            } else {
                FocusNext();
                ListFocus();
            }
        }
        return;
    default:
        switch (index) {
        case 0: MenuCmd(1, 9); return;
        case 1: MenuCmd(1, 0); return;
        case 2: MenuCmd(2, 0); return;
        case 3:
            MenuCmd(3, 0);
            ListFocus();
            return;
        default: return;
        }
    }
}

// ---- keys, mouse and focus of the controls --------------------------------------------------

bool ADRKTO::eventFilter(QObject* watched, QEvent* e)
{
    // Events that arrive while the controls are still being made.
    if (!stbStatus) return rt::Form::eventFilter(watched, e);
    const QEvent::Type type = e->type();
    // Puts work off until the current event has been handled. Moving the focus straight from a
    // focus event would cut into the change Qt is still making. The guarded pointer covers a
    // window destroyed in the meantime.
    auto later = [this](std::function<void()> f) {
        QPointer<ADRKTO> self(this);
        QTimer::singleShot(0, this, [self, f] {
            if (self) f();
        });
    };

    // The parameter fields.
    for (QComboBox* field : {cboAdress, cboMntAb, cboMntBis, cboJahr}) {
        if (watched != field) continue;
        if (type == QEvent::FocusIn) {
            // In the parameter input the field is handled at once. In the list, during a run or
            // with a row open it waits for the event loop.
            if (KtoStatus == 0 || KtoStatus == 9 || KtoStatus == 11) later([this, field] { parmFocus(field); });
            else parmFocus(field);
        } else if (type == QEvent::FocusOut && field == cboAdress) {
            if (KtoStatus == 1) {
                const int sel = selectedEntry();
                // A selected entry whose text still stands in the field gives the address
                // directly. Typed text is then looked up by ParmCheck, so the order matters.
                if (sel >= 0) KtoAdrIdx = cboAdress->itemData(sel).toInt();
                if (KtoAdrGeaendert > 0) ParmCheck(QStringLiteral("adr"));
            }
            cboAdress->lineEdit()->deselect();
        } else if (type == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            if (field == cboAdress) {
                if (!enter) {
                    // Only keys that carry text mark the address as changed. Arrow keys have none
                    // and leave the mark alone, while Backspace has a control character and sets
                    // it.
                    if (KtoStatus == 1 && !k->text().isEmpty()) KtoAdrGeaendert = 1;
                    return rt::Form::eventFilter(watched, e);
                }
                // The check runs before the focus leaves, so it does not wait for the
                // window to be the active one.
                if (KtoStatus == 1 && KtoAdrGeaendert > 0) ParmCheck(QStringLiteral("adr"));
                FocusNext();
                return true;
            }
            if (!enter) return rt::Form::eventFilter(watched, e);
            if (field == cboJahr) {
                // The year is the last field, so Enter here confirms the whole input. If no
                // address is chosen yet, the focus goes where the current state wants it.
                if (KtoStatus == 1 && KtoAdrIdx <= 0) ListFocus();
                else cmdKeys[1]->click();
            } else {
                FocusNext();
            }
            return true;
        }
        return rt::Form::eventFilter(watched, e);
    }

    // Boxes that only pass the focus on.
    if (type == QEvent::FocusIn) {
        for (int i = 0; i <= 3; ++i)
            if (watched == txtInfo[i]) later([this] { ListFocus(); });
        if (watched == txtMtrInfo || watched == flxgSum) later([this] { ListFocus(); });
    }

    // The scroll bar of the list.
    if (watched == vscListe && type == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Insert) {
            MenuCmd(2, 2);
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            MenuCmd(2, 1);
            return true;
        }
        // Alt with an arrow key moves by exactly one row within the bar's range. The event is
        // consumed, so the bar does not react a second time. Without Alt the arrows go on to the
        // bar itself.
        if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && (k->modifiers() & Qt::AltModifier)) {
            const int v = vscListe->value();
            if (k->key() == Qt::Key_Up && v > vscListe->minimum()) vscListe->setValue(v - 1);
            if (k->key() == Qt::Key_Down && v < vscListe->maximum()) vscListe->setValue(v + 1);
            return true;
        }
    }

    // The account grid.
    if (watched == flxgLst->viewport() || watched == flxgLst) {
        if (type == QEvent::MouseButtonDblClick && KtoStatus == 0) {
            // The state is tested again when the deferred call runs, because events handled since
            // the double click may have opened a row or started a run.
            later([this] {
                doEvents();
                if (KtoStatus == 0) MenuCmd(2, 0);
            });
            return true;
        }
        if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            // The right button is consumed in every state, but the menu appears only in the list.
            if (KtoStatus == 0) mnuSub[2]->popup(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            return true;
        }
        if (type == QEvent::FocusIn && watched == flxgLst) {
            later([this] {
                if (KtoStatus == 0 && shown_) {
                    // Grid row 1 shows account row KtoTopZeile, hence the -1: with 21 at the top,
                    // grid row 3 is account row 23. Setting the bar selects the row. A row outside
                    // the bar's range is left to ListRowSelect.
                    const int wanted = KtoTopZeile + flxgLst->row() - 1;
                    if (wanted >= vscListe->minimum() && wanted <= vscListe->maximum()) vscListe->setValue(wanted);
                    else ListRowSelect();
                }
                ListFocus();
            });
        }
    }

    // The edit boxes of a row: Enter moves on to the next open box, from the last one
    // it stores the row.
    if (type == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            for (int i = 0; i <= 6; ++i) {
                if (watched != txtEdit[i]) continue;
                // The test for 6 comes first, so no box beyond the last is asked for. A hidden
                // next box ends the input as well, since not every row uses all seven.
                if (i < 6 && txtEdit[i + 1]->isVisible()) {
                    txtEdit[i + 1]->setFocus();
                } else {
                    // The focus leaves the box before the click, so the box has finished its own
                    // handling when the row is stored. With a row open this button sets RetKey to
                    // ChrCr and ends the edit.
                    cmdKeys[1]->setFocus();
                    cmdKeys[1]->click();
                }
                return true;
            }
        }
    }
    return rt::Form::eventFilter(watched, e);
}
