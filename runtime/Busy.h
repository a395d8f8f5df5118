#pragma once
// Long work shows the hourglass and lets pending events run, so that windows stay
// painted. The file layer says when it is busy; the window tier decides what that looks
// like by installing its hooks at start-up (without them, nothing is shown).
//
//   rt::HourGlass wait;        // hourglass until the scope ends
//   rt::doEvents();            // pending events run (a no-op without a window tier)
#include <functional>

namespace rt {

// Hourglass mouse pointer while the object lives; nests.
class HourGlass {
public:
    HourGlass();
    ~HourGlass();
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};
void setHourGlass(bool on);   // for code that switches it by hand (on and off in pairs)

// Lets pending events run.
void doEvents();

// The window tier's hooks: show (true) or take back (false) one level of the
// hourglass; run pending events. Each returns the previous hook.
using BusyHook = std::function<void(bool)>;
using EventsHook = std::function<void()>;
BusyHook setBusyHook(BusyHook hook);
EventsHook setEventsHook(EventsHook hook);

} // namespace rt
