// Uses of a read's answer, one per CASE_ macro. CASE_HANDLED must build; every other case
// drops the answer or takes it for a number and must not build (read_answers.sh).
#include "ADR_F.h"
#include "RBX_F.h"

int use()
{
#if defined(CASE_HANDLED)
    if (ADR_F::VrrRead(124, 1) != QV_STD::Read::Found) return 0;
    const QV_STD::Placed at = RBX_F::RbFindKept(1, 124, RBX_F::RbRecord{}, 0);
    return at.found() ? at.place : 0;
#elif defined(CASE_READ_DROPPED)
    ADR_F::VrrRead(124, 1);
    return 0;
#elif defined(CASE_PLACED_DROPPED)
    RBX_F::RbFindKept(1, 124, RBX_F::RbRecord{}, 0);
    return 0;
#elif defined(CASE_READ_AS_INT)
    const int n = ADR_F::VrrRead(124, 1);
    return n;
#elif defined(CASE_READ_COMPARED_WITH_1)
    return ADR_F::VrrRead(124, 1) == 1 ? 5 : 0;
#elif defined(CASE_READ_AS_BOOL)
    if (ADR_F::VrrRead(124, 1)) return 1;
    return 0;
#elif defined(CASE_PLACED_AS_INT)
    const int n = RBX_F::RbFindKept(1, 124, RBX_F::RbRecord{}, 0);
    return n;
#else
#error no case chosen
#endif
}
