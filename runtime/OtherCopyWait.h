#pragma once
// A wait for a file or a lock that another copy holds comes half way through a command
// of some window (a month half loaded, an entry half written). Its pauses keep the
// windows painted and nothing more:
//
//   rt::HourGlass wait;
//   rt::OtherCopyWait other;   // while it lives, rt::doEvents() only repaints
//   rt::doEvents();
//
// While one lives (they nest), waiting() is true and the window tier's rt::doEvents()
// hook repaints what is dirty and runs nothing else: no window-system report (resize,
// move, activation, focus), no posted event, no timer and no input reaches a window's
// code in the middle of its command. They stay queued and reach the windows once the
// command is done and control is back in the event loop.
//
// The Retry/Cancel box that ends a long wait is shown inside one too: it runs its own
// event loop, and while it is up the window tier holds back every event that would run
// another window's code (the box itself takes keys and mouse, every window is painted);
// the held events reach their windows once the box is gone and the command is done.

namespace rt {

class OtherCopyWait {
public:
    OtherCopyWait();
    ~OtherCopyWait();
    OtherCopyWait(const OtherCopyWait&) = delete;
    OtherCopyWait& operator=(const OtherCopyWait&) = delete;
};
bool waiting();

} // namespace rt
