#pragma once
// The carry-forward writer of the year change.
#include "FIBU_F.h"

namespace BWJW_U {

// Posts FIBU_F::Jrn into period 0 of the year of its date (the date stays as it is) by
// the posting rule, on the chart that is loaded (the caller loads the new year's chart
// first and saves it afterwards; the chart is marked changed). The period's entry count
// is also written into the period header of the balance file. 1 posted, 0 refused:
// client 0, Per = An, a key 0, a key the loaded chart does not hold, the files not
// opened, or 90 entries in period 0.
int KtoTransfer(int mdt);

} // namespace BWJW_U
