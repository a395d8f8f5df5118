#pragma once
// The balances, entry counts and booking counts of a Fibu year rebuilt from its month
// journals, each journal read once and whole.
#include "FIBU_F.h"

#include <array>
#include <vector>

namespace FIBU_F {

// What the month journals of a year hold, summed.
struct YearMovement {
    // Per period and key: the exact sum of the amounts booked, debit (Per) plus and
    // credit (An) minus. Key 0 collects entries without an account; it is no balance.
    std::array<std::array<double, KplMax + 1>, SldPeriods> sums{};
    // Entry count of each period's journal (its header), 0 for a missing journal.
    std::array<int, SldPeriods> entries{};
    // Bookings of the year per key: each entry counts once on its debit and once on
    // its credit account.
    std::array<int, KplMax + 1> bookings{};
};

// Reads every month journal of the year once. false when one of them is damaged: each
// damaged journal is reported as the journal layer reports it, and the sums are not to
// be used.
bool YearRead(int mdt, int jahr, YearMovement& into);

// Loads the year's chart into the chart buffers. false when the year's chart file is
// there and did not load (damaged, reported by the chart layer); a year without a chart
// file is sound.
bool YearChartLoad(int mdt, int jahr);

// Gives every account of the loaded chart the booking count of its key.
void YearChartCount(const YearMovement& movement);

// Rebuilds the year from its month journals: the balances and the entry count (period
// header) of each of the given periods in the balance file, and the booking counts of
// the year's chart, which is held open for the run and written whole in one write. A
// year without a chart gets one as a chart load makes it. The shared chart buffers are
// not used. A damaged month journal, balance file or chart stops it before any write
// (each is reported as its file layer reports it); false then, and nothing is written.
// Values the files already hold are not written again.
bool RebuildYear(int mdt, int jahr, const std::vector<int>& periods);

} // namespace FIBU_F
