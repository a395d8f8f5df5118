#pragma once
// A second copy ended at the worst moment: at one of its writes, or at a step it stops
// at, as a copy that is switched off there. What it leaves (its marks, the writes it made
// up to there) is what the test then meets.
//
//   if (!rt::test::endedAtWrite(d.dir, "write-kill", {QString::number(k), "zb-pay-and-stop", "999", "DBT", "2", "10"}))
//       break;                                    // the copy ran to its end before write k
//   ASSERT_TRUE(rt::test::killedAtStop(d.dir, "vrr-clear-and-stop", {QString::number(VcStepPaid), "1"}));
//   ASSERT_TRUE(rt::test::killedAtStop(d.dir, "vbl-order-held", {"1", "noted"}, [&] { clearTransfers(); }));
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace rt::test {

// Runs the helper command that ends a copy at one of its writes ("write-kill" K COMMAND
// ARGS: its K-th write of data; "file-write-kill" NAME K COMMAND ARGS: its K-th write
// into a file NAME) with args. True when the copy was ended there (it gave no answer);
// false when it ran to its end before (it answered, and has finished) or did not start
// (a failure is added then).
inline bool endedAtWrite(const TempDataDir& dir, const QString& how, const QStringList& args)
{
    auto copy = spawnHelper(how, dir, args);
    if (!copy->ready()) {
        ADD_FAILURE() << qPrintable(how) << " " << qPrintable(args.join(' ')) << ": the copy did not start";
        return false;
    }
    if (copy->send("result").isEmpty()) return true;
    copy->finish();
    return false;
}

// Runs a helper command that stops at one of its steps and says READY there (the
// "...-and-stop" commands, "file-write-stop", "vbl-order-held"), runs whileHeld (when
// given: what the test does beside the copy while it holds what it holds there), and
// kills the copy at that stop. False (a failure is added) when it did not reach the stop;
// false too when whileHeld ended on a fatal failure, so that the test ends there as it
// would with the copy still held.
inline bool killedAtStop(const TempDataDir& dir, const QString& command, const QStringList& args,
                         const std::function<void()>& whileHeld = {})
{
    auto copy = spawnHelper(command, dir, args);
    if (!copy->ready()) {
        ADD_FAILURE() << qPrintable(command) << " " << qPrintable(args.join(' ')) << ": the copy did not reach its stop";
        return false;
    }
    const bool fatalBefore = ::testing::Test::HasFatalFailure();
    if (whileHeld) whileHeld();
    const bool heldThrough = fatalBefore || !::testing::Test::HasFatalFailure();
    copy->kill();
    return heldThrough;
}

} // namespace rt::test
