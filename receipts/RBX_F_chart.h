#pragma once
// The year's chart held by a booking that posts (RBX_F_new.cpp, ADR_U_payment.cpp).
#include <QString>

namespace FIBU_F {
class PostMark;
}

namespace RBX_F {

// ---- The year's chart of a posting ---------------------------------------------------------
//
// A posting of a receipt or a payment reads and counts in the year's chart. The chart
// comes before the books' locks (the lock order in QV_FIL.h): the booking takes it once
// it holds the year's posting mark and before its book's header or its receipt, and keeps
// it to the end of its journal entries. Holds nest within one copy (FIBU_F::KplFile "ot").
// A chart that cannot be held is left to the posting, which reads and tells it itself.
class ChartHold {
public:
    // mark: the booking's posting mark, kept when the counts cannot be written at the end.
    ChartHold(int mdt, int year, FIBU_F::PostMark* mark);
    ~ChartHold() { release(); }
    ChartHold(const ChartHold&) = delete;
    ChartHold& operator=(const ChartHold&) = delete;
    // The counts the entries added are written now; a write that fails keeps the year's
    // mark, whose repair counts them again.
    void release();

private:
    int mdt_, year_;
    FIBU_F::PostMark* mark_;
    bool held_ = false;
};

} // namespace RBX_F
