#pragma once
// Stopping a helper copy inside a person booking, for the kill tests.
#include "RBX_F_bookmark.h"
#include "TestSupport.h"

#include <QString>

namespace helpertest {

// Stops the copy at a step of a booking: STEP after the step is recorded, 100 + STEP
// after the step's write and before its record, 200 + STEP after the mark named the step
// and before its write, 199 after the mark's first figure. READY comes from there, and
// the copy waits for a line (the test kills it meanwhile).
inline void stopAt(rt::test::HelperContext& ctx, int stop)
{
    auto wait = [&ctx] {
        ctx.ready();
        QString line;
        ctx.readLine(line);
    };
    RBX_F::OnBookingStep = [wait, stop](int step) {
        if (step == stop) wait();
    };
    RBX_F::OnBookingWritten = [wait, stop](int step) {
        if (step + 100 == stop) wait();
    };
    RBX_F::OnBookingNoted = [wait, stop](int step) {
        if (step + 200 == stop) wait();
    };
}

inline void stopNowhere()
{
    RBX_F::OnBookingStep = nullptr;
    RBX_F::OnBookingWritten = nullptr;
    RBX_F::OnBookingNoted = nullptr;
}

} // namespace helpertest
