#pragma once
// An X server of the test's own with a window manager, for window checks that need real
// window frames (the offscreen platform has none): Xvfb on a free display number and
// a window manager, started before the QApplication and stopped when the process ends.
// The manager is the one ZEPH_TEST_WM names (openbox, icewm or metacity; openbox when
// not set): each frames, places and answers requests in its own way.
//
//   main:  rt::test::x::start(QSize(1280, 1024));   // before QApplication
//   test:  if (!rt::test::x::running()) GTEST_SKIP() << rt::test::x::whyNot().toStdString();
//          ... open, move, hand over ...
//          rt::test::x::settle();                   // the window manager has done its part
#include <QSize>
#include <QString>

namespace rt::test::x {

// Starts the server with one screen of the given size and the window manager on it, and
// points the program at it (DISPLAY, the xcb platform). False, with the reason kept for
// whyNot(), where either cannot start.
bool start(QSize screen);

// The window manager start() runs.
QString managerName();

bool running();
QString whyNot();

// Lets the program and the window manager answer each other until neither has more to
// do: every request of the program has reached the window manager, which has framed,
// placed and sized the windows, and the program has seen where they are now.
void settle();

} // namespace rt::test::x
