#pragma once
// Low-level window services: the mouse wheel as Alt+Up/Alt+Down for controls that do
// not scroll by it themselves, the redraw switch, caret line and column of a
// multi-line box, and opening documents or web addresses.
//
//   // in a control's focus handlers (rt::Grid does this by itself):
//   QV_WinAPI::WheelHook(vscListe);   ...   QV_WinAPI::WheelUnhook(vscListe);
//   QV_WinAPI::RedrawSet(rtfText, true);  /* bulk changes */  QV_WinAPI::RedrawSet(rtfText, false);
#include <QString>

class QEvent;
class QWidget;

namespace QV_WinAPI {

// One control at a time: hooking another unhooks the previous one.
void WheelHook(QWidget* control);
void WheelUnhook(QWidget* control);
// The hooked control's event handling: a wheel event becomes Alt+Down (turned towards
// the user) or Alt+Up sent to the focused control, and gives 0; every other event is
// left alone and gives 1.
int WheelProc(QWidget* control, QEvent* event);

// freeze true stops drawing the control; false draws it again at once.
void RedrawSet(QWidget* control, bool freeze);

// Line (1 = first) and column (1 = first) of the caret, or the start of the selection,
// in a QTextEdit or QPlainTextEdit; lines are the lines as wrapped on screen. 0 for
// any other control.
int EditLineNo(QWidget* textBox);
int EditColumn(QWidget* textBox);

// Opens a document or an http, https or mailto address in the application the
// desktop associates with it (rt::shellOpen); parameters are not passed on.
int ShellOpen(QWidget* window, const QString& fileOrAddress, const QString& parameters = QString());

} // namespace QV_WinAPI
