#pragma once
// Month change of a client company's current (running) period: whether it is due
// against today, and the confirmed move by one month.
#include <QString>

namespace FIBU_U {

// -1 when today's month and year (Heute) lie beyond the current month and year of
// MDT_F::Mdt, else 0 (also for a Heute that does not parse). Reads nothing from disk.
int MonthDue();
// Asks and moves client company mdt on by one month; at a year end only tells the user
// to run the year change. Raises the global period of "FBSYS.CFG" when the client
// company's new period is later.
void MonthChange(int mdt);
// "Mandanten" in this program; "Objektes" in the rental and condominium builds.
QString MonthChangeHolder();

} // namespace FIBU_U
