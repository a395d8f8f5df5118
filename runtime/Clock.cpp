/*
 * Now and Today share one fixed time, falling back to the system clock while it is invalid.
 */
#include "Clock.h"

namespace rt {

namespace {
QDateTime fixedNow;
}

QDateTime Now() { return fixedNow.isValid() ? fixedNow : QDateTime::currentDateTime(); }

QDate Today() { return Now().date(); }

void SetClock(const QDateTime& fixed) { fixedNow = fixed; }

} // namespace rt
