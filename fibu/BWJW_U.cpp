#include "BWJW_U.h"

#include "FIBU_U.h"
#include "FIBU_U_chart.h"
#include "MDT_F.h"

namespace BWJW_U {

using namespace FIBU_F;

int KtoTransfer(int mdt)
{
    if (mdt < 1 || mdt > MDT_F::MdtMax) return 0;
    if (Jrn.Per == Jrn.An || Jrn.Per == 0 || Jrn.An == 0) return 0;
    FIBU_U::chart::swapNegative();
    // A balance of a key that no account shows could never be seen or corrected.
    if (!FIBU_U::chart::holds(Jrn.Per) || !FIBU_U::chart::holds(Jrn.An)) return 0;
    return FIBU_U::JrnAppend(mdt, Jrn.Datum.year(), 0, true);
}

} // namespace BWJW_U
