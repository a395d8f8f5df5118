/*
 * Counts hourglass and waiting levels, and passes hourglass changes and event runs on to
 * replaceable hooks. The hooks are function statics, so they exist from first use. Levels are
 * counted even while no hook is installed.
 */
#include "Busy.h"
#include "OtherCopyWait.h"

namespace rt {
namespace {

BusyHook& busyHook()
{
    static BusyHook h;
    return h;
}

EventsHook& eventsHook()
{
    static EventsHook h;
    return h;
}

int& depth()
{
    static int d = 0;
    return d;
}

int& waitDepth()
{
    static int d = 0;
    return d;
}

} // namespace

OtherCopyWait::OtherCopyWait() { ++waitDepth(); }
OtherCopyWait::~OtherCopyWait() { --waitDepth(); }
bool waiting() { return waitDepth() > 0; }

HourGlass::HourGlass() { setHourGlass(true); }
HourGlass::~HourGlass() { setHourGlass(false); }

// An off at depth 0 is dropped: on, off, off calls an installed hook with true, then false.
void setHourGlass(bool on)
{
    if (on) {
        ++depth();
        if (busyHook()) busyHook()(true);
    } else if (depth() > 0) {
        --depth();
        if (busyHook()) busyHook()(false);
    }
}

void doEvents()
{
    if (eventsHook()) eventsHook()();
}

BusyHook setBusyHook(BusyHook hook)
{
    BusyHook prev = std::move(busyHook());
    busyHook() = std::move(hook);
    return prev;
}

EventsHook setEventsHook(EventsHook hook)
{
    EventsHook prev = std::move(eventsHook());
    eventsHook() = std::move(hook);
    return prev;
}

} // namespace rt
