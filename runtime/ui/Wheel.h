#pragma once
// Mouse wheel as keys: while a control is hooked, a wheel turn over it does not
// scroll it but reaches the focused control as Alt+Down (towards the user) or
// Alt+Up, whose meaning the window's own key handler gives. One control is hooked at
// a time; controls hook themselves on getting the focus and unhook on losing it.
//
//   rt::wheelHook(flxgList);    // in the focus-in handler (rt::Grid does this itself)
//   rt::wheelUnhook(flxgList);  // in the focus-out handler
//   rt::hookWheelOnFocus(vscListe);   // or let the control do both by itself
class QWidget;
class QWheelEvent;

namespace rt {

void wheelHook(QWidget* control);
void wheelUnhook(QWidget* control);
QWidget* wheelHooked();              // the hooked control, nullptr when none
// Turns one wheel event into the key press; true when it was handled.
bool wheelToKeys(QWheelEvent* e);
// The control hooks itself while it has the focus.
void hookWheelOnFocus(QWidget* control);

} // namespace rt
