#pragma once
// Record locks that other copies hold only for a moment: a refused lock is tried again
// quietly for about a second before the user is asked, so that the brief collisions of
// two copies working on the same table do not bring up a box each time.
#include "QV_FIL.h"
#include "QV_STD.h"

#include "Busy.h"

#include <QThread>

namespace retry {

constexpr int QuietTries = 50;
constexpr int PauseMs = 20;

// QV_STD::FileOpen waits out a brief open by another copy itself.
inline int fileOpen(const QString& mode, const QString& path, int recLen)
{
    return QV_STD::FileOpen(mode, path, recLen);
}

// QV_FIL::RecLock of byte n (> 0; 0 the whole file), which waits out a brief lock by
// another copy before its box; quietOnly gives up after that wait without a box.
inline int recLock(int fileNr, qint64 n, const QString& msg, bool quietOnly = false)
{
    if (!quietOnly || n <= 0) return QV_FIL::RecLock(1, fileNr, n, msg);
    rt::HourGlass wait;
    for (int i = 0; i < QuietTries; ++i) {
        if (QV_FIL::RecLock(1, fileNr, -n, msg) == 1) return 1;
        rt::doEvents();
        QThread::msleep(PauseMs);
    }
    return 0;
}

} // namespace retry
