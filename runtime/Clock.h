#pragma once
// The program's clock: today's date and the time for everything that stamps or compares
// with "now". Tests fix it so that a date taken twice cannot straddle midnight.
#include <QDate>
#include <QDateTime>

namespace rt {

QDateTime Now();   // the fixed time when one is set, otherwise the system's local time
QDate Today();     // the date of Now()

// Fixes the clock at a time; an invalid time gives the system's clock back.
void SetClock(const QDateTime& fixed);

} // namespace rt
