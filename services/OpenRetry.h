#pragma once
// Record locks that other copies hold only for a moment: a refused lock is tried again
// quietly for about a second before the user is asked, so that the brief collisions of
// two copies working on the same table do not bring up a box each time.
#include "QV_FIL.h"
#include "QV_STD.h"

#include "Busy.h"

#include <QThread>

#include <algorithm>

namespace retry {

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
    // As long as QV_FIL::RecLock waits before its box.
    const int tries = std::max(1, QV_FIL::RecLockPatienceMs / PauseMs);
    for (int i = 0; i < tries; ++i) {
        if (QV_FIL::RecLock(1, fileNr, -n, msg) == 1) return 1;
        rt::doEvents();
        QThread::msleep(PauseMs);
    }
    return 0;
}

// The header lock of a master file: byte 1 of its lock file, taken on a fresh open of
// the lock file unless this copy already holds it (depth > 0) or holds the whole file.
// ok() tells whether the header may be written.
class HeadLock {
public:
    HeadLock(int& depth, bool wholeFileHeld, const QString& lockPath, const QString& msg) : depth_(depth)
    {
        if (depth_ > 0 || wholeFileHeld) {
            ok_ = true;
            ++depth_;
            return;
        }
        nr_ = QV_FIL::FileOpenShared(lockPath);
        if (nr_ == 0) return;
        if (recLock(nr_, 1, msg) != 1) {
            QV_STD::FileClose(nr_);
            nr_ = 0;
            return;
        }
        ok_ = true;
        ++depth_;
    }
    ~HeadLock()
    {
        if (!ok_) return;
        --depth_;
        if (nr_ != 0) {
            QV_FIL::RecLock(0, nr_, 1, QString());
            QV_STD::FileClose(nr_);
        }
    }
    HeadLock(const HeadLock&) = delete;
    HeadLock& operator=(const HeadLock&) = delete;
    bool ok() const { return ok_; }

private:
    int& depth_;
    int nr_ = 0;
    bool ok_ = false;
};

} // namespace retry
