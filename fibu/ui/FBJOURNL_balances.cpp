// The month's balances and booking counts in memory, and the person accounts behind the
// clearing and bank accounts of a changed entry.
#include "FBJOURNL.h"
#include "FIBU_F_move.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "QV_STD.h"

using namespace FIBU_F;

namespace {

int slot(int key) { return key < 0 || key > KplMax ? 0 : key; }

} // namespace

void FBJOURNL::MonthMark()
{
    if (monthMark_) return;
    auto mark = std::make_unique<PostMark>(MDT_F::MdtNr, FIBU_U::FbJahr, FIBU_U::FbMonat);
    // Without the mark (another copy's posting, a year the repair could not mend) the
    // window works as before; the month save still writes what it holds.
    if (mark->ok()) monthMark_ = std::move(mark);
}

void FBJOURNL::MonthMarkEnd() { monthMark_.reset(); }

void FBJOURNL::BalApply(int mode, double& amount, qint16& per, qint16& an)
{
    if (mode == 0 || mode == 1) MonthMark();
    // The amount as the entry stores it: the balances are the exact sums of the entries.
    if (mode != 0 && mode != 1) return;
    const int sign = mode == 1 ? 1 : -1;
    if (mode == 1) FIBU_U::SwapNegative(amount, per, an);
    FIBU_U::MoveBalances(per, an, amount, sign, [](int key, double change) { SldMon[slot(key)] += change; });
    FIBU_U::CountBooking(per, sign);
    FIBU_U::CountBooking(an, sign);
    KplHead.Chg = 1;
}

void FBJOURNL::PersAcctUpdate()
{
    // The entry as it was is taken back, the entry as it is now booked.
    JrnPersonStepBook(JrnPersonStepOf(MDT_F::MdtNr, JrnEntry[3], -1));
    JrnPersonStepBook(JrnPersonStepOf(MDT_F::MdtNr, JrnEntry[2], 1));
}
