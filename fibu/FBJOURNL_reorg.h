#pragma once
// Reorganisation of the journal month: the month's movement per account and the booking
// counts of the chart rebuilt from the month journals on disk, each read once. The journal window runs
// it on request and when it closes with a month open:
//
//   WinFormStatus("Reorganisation läuft..");
//   FIBU_U::JrnReorgRun(MDT_F::MdtNr, FbJahr, FbMonat, SldMon, [this] { JrnSave(); });
//
// save is the window's month save: it writes the month's movement and the period
// header's entry count (JrnHead.Anz) into the balance file and the chart with its
// counts when the chart's changed flag is set, then clears the chart and closes the
// journal.
#include "FIBU_F.h"

#include <array>
#include <functional>

namespace FIBU_U {

using SldArray = std::array<double, FIBU_F::KplMax + 1>;

// The rebuild alone, between two saves: sldMon anew from the entries of period per,
// the chart of the year loaded with every booking count taken from the entries of
// periods 0..13 and marked changed. Leaves the journal of period per open with its
// header in JrnHead, so that the save that follows writes that month's entry count.
// The movement is the exact sum of the amounts the entries hold. false, with sldMon
// untouched and the chart not marked changed, when a month journal or the balance file
// of the year is damaged (each is reported).
bool JrnReorgBuild(int mdt, int jahr, int per, SldArray& sldMon);

// The whole run: save, rebuild (hourglass meanwhile), save again; false as the rebuild.
bool JrnReorgRun(int mdt, int jahr, int per, SldArray& sldMon, const std::function<void()>& save);

// Reorganisation of the whole year (hourglass meanwhile): the balances and entry counts
// of all fourteen periods and the chart's booking counts rebuilt from the month journals,
// each read once, and written (FIBU_F::RebuildYear). The chart buffers are not used.
// false, with nothing written, when a month journal, the balance file or the chart of
// the year is damaged (each is reported).
bool JrnReorgYear(int mdt, int jahr);

} // namespace FIBU_U
