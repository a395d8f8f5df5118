#pragma once
// Small helpers of the Fibu services on the loaded chart (internal to FIBU_U and BWJW_U).
#include "FIBU_F.h"
#include "FIBU_U.h"

#include <utility>

namespace FIBU_U::chart {

// Accounts 1..count of the loaded chart.
inline int count()
{
    using namespace FIBU_F;
    return qBound(0, int(KplHead.Anz), int(KplLst.empty() ? 0 : KplLst.size() - 1));
}

// The loaded chart holds an account with this key.
inline bool holds(int key)
{
    using namespace FIBU_F;
    if (key < 1 || key > KplMax || std::size_t(key) >= KplPos.size()) return false;
    const int pos = KplPos[key];
    return pos >= 1 && pos <= count();
}

// A negative amount in the entry buffer is stored positive with its sides exchanged.
inline void swapNegative()
{
    FIBU_U::SwapNegative(FIBU_F::Jrn.Betrag, FIBU_F::Jrn.Per, FIBU_F::Jrn.An);
}

// The chart of a client company and year for one piece of work: the loaded one when it
// is that chart and holds accounts, else loaded here and released again afterwards.
class Scope {
public:
    Scope(int mdt, int jahr)
    {
        using namespace FIBU_F;
        if (KplHead.Mdt == mdt && KplHead.Jahr == jahr && count() > 0) {
            ok_ = true;
            return;
        }
        ok_ = KplFile("load", mdt, jahr) != 0;
        loadedHere_ = true;
    }
    ~Scope()
    {
        if (loadedHere_) FIBU_F::KplFile("clear", 0, 0);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
    bool loadedHere_ = false;
};

} // namespace FIBU_U::chart
