#pragma once
// Where the program put a window, for placing another window against it.
#include <QRect>

class QWidget;

namespace rt {

// Where the program put a window: its outer rectangle, or for a window shown but not
// framed yet the place it was put at. A window closed before the window manager framed
// it gives that place back to the window it covered.
QRect placedGeometry(const QWidget* w);

// Forgets the frames windows were given, as the program knows none as it starts (for
// tests of a start).
void forgetFrames();

} // namespace rt
