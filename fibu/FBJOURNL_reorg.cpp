// Reorganisation of the journal month and of the whole year: balances, entry counts and
// booking counts from the journals.
#include "FBJOURNL_reorg.h"

#include "FIBU_F_rebuild.h"

#include "Busy.h"

#include <vector>

namespace FIBU_U {

bool JrnReorgBuild(int mdt, int jahr, int per, SldArray& sldMon)
{
    using namespace FIBU_F;
    // A damaged month journal, balance file or chart of the year stops the rebuild before
    // it changes anything: rebuilt from a journal that reads as empty, the balances would
    // lose the month. Each file is reported as it is read.
    // A damaged balance file is offered for a rebuild from the journals first.
    SldRebuildOffer(mdt, jahr);
    const bool chartSound = YearChartLoad(mdt, jahr);
    YearMovement movement;
    bool sound = YearRead(mdt, jahr, movement) && chartSound;
    SldFile("open", mdt, jahr, 0, 0);
    if (SldDamaged()) sound = false;
    SldFile("close", mdt, jahr, 0, 0);

    if (!sound) {
        // Nothing rebuilt, nothing for the save to write.
        KplFile("clear", 0, 0);
        KplHead.Chg = 0;
    } else {
        sldMon = movement.sums[std::size_t(per)];
        if (KplLst.empty()) KplLst.assign(1, KplRecord());
        YearChartCount(movement);
        KplHead.Chg = 1;
    }
    // The save that follows writes JrnHead.Anz as the month's entry count and closes the
    // journal: the open month is left open with its header read.
    JrnFile("open", mdt, jahr, per, 0);
    JrnFile("get", mdt, jahr, per, 0);
    return sound;
}

bool JrnReorgYear(int mdt, int jahr)
{
    std::vector<int> periods;
    for (int p = 0; p < FIBU_F::SldPeriods; ++p) periods.push_back(p);
    // Marked as a posting is: a copy that stops halfway leaves the year to the repair.
    const FIBU_F::PostMark mark(mdt, jahr, periods);
    if (!mark.ok()) return false;
    // The files are read once: for the check of the balance file and for the rebuild.
    int rebuilt = 0;
    {
        rt::HourGlass wait;
        rebuilt = FIBU_F::RebuildYearOrAsk(mdt, jahr, periods);
    }
    if (rebuilt >= 0) return rebuilt == 1;
    // A damaged balance file is offered for a rebuild from the journals first.
    const int offered = FIBU_F::SldRebuildOffer(mdt, jahr);
    if (offered != 0) return offered == 1;
    rt::HourGlass wait;
    return FIBU_F::RebuildYear(mdt, jahr, periods);
}

bool JrnReorgRun(int mdt, int jahr, int per, SldArray& sldMon, const std::function<void()>& save)
{
    // The month's balances are written by the saves: marked until the last one is done.
    const FIBU_F::PostMark mark(mdt, jahr, per);
    // Without the mark another copy may be posting into the month: the rebuilt figures
    // would replace its postings in the balance file. Nothing is written then.
    if (!mark.ok()) return false;
    save();
    bool done = false;
    {
        rt::HourGlass wait;
        done = JrnReorgBuild(mdt, jahr, per, sldMon);
    }
    save();
    return done;
}

} // namespace FIBU_U
