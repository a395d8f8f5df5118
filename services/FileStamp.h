#pragma once
// The identity of an open file as the system reports it (see QV_STD::FileOpen).
#include <QtGlobal>

namespace QV_STD {

// What the system tells of the open file now: device and inode, size, and the times of
// the last change of its bytes and of its inode in nanoseconds. A write changes the size
// or a time, so the same stamp later means the same bytes. size -1 when not open.
struct FileStampInfo {
    quint64 dev = 0, ino = 0;
    qint64 size = -1, modifiedNs = -1, changedNs = -1;
    bool operator==(const FileStampInfo&) const = default;
};
FileStampInfo FileStamp(int fileNr);

} // namespace QV_STD
