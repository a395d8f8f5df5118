#pragma once
// A file opened for random access, with byte-range locks that never wait.
// Locks are Linux open-file-description locks: they belong to this one open of the
// file, conflict with every other open (in this process or another), and vanish when
// this open is closed or the process ends.
#include <QByteArray>
#include <QString>

namespace rt {

class File {
public:
    enum Access { Read = 1, Write = 2, ReadWrite = 3 };
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& o) noexcept;
    File& operator=(File&& o) noexcept;

    // Opens a native path. create: make the file when missing; truncate: empty it.
    // Returns false (and sets error()) when the file cannot be opened.
    bool open(const QString& nativePath, Access access, bool create = false, bool truncate = false);
    void close();
    // Opens a directory for openAt alone: nothing is read, written or locked through it.
    bool openDir(const QString& nativePath);
    // Opens the file called name in the directory dir (opened by openDir): the system
    // looks up the name alone, not the path to it. The file is neither made nor emptied.
    bool openAt(const File& dir, const QByteArray& name, Access access);
    bool isOpen() const { return fd_ >= 0; }
    const QString& path() const { return path_; }
    Access access() const { return access_; }
    int error() const { return err_; }   // errno of the last failure
    int fd() const { return fd_; }

    qint64 size() const;
    bool resize(qint64 size);
    // Reads len bytes at offset; a file ending before offset + len gives fewer bytes
    // (none when it ends before offset or cannot be read).
    QByteArray readAt(qint64 offset, qint64 len) const;
    // Reads len bytes into out (its allocation reused when large enough); bytes past the
    // end of the file read as 0.
    void readInto(qint64 offset, qint64 len, QByteArray& out) const;
    // The whole file: one read when it holds at most `most` bytes (one byte more is asked,
    // to tell a longer file from one of exactly `most` bytes; no look at its length), else
    // its length asked and read whole.
    QByteArray readWhole(qint64 most) const;
    bool writeAt(qint64 offset, const QByteArray& bytes);
    bool flush();

    // Record access: record n (1-based) of length recLen lies at (n - 1) * recLen; a
    // record the file does not hold whole reads short.
    QByteArray readRecord(qint64 n, int recLen) const { return readAt((n - 1) * recLen, recLen); }
    bool writeRecord(qint64 n, const QByteArray& bytes) { return writeAt((n - 1) * qint64(bytes.size()), bytes); }
    qint64 recordCount(int recLen) const { return recLen > 0 ? size() / recLen : 0; }

    // Byte-range locks, never waiting. exclusive = write lock, else shared (read) lock.
    // A shared lock needs read access, an exclusive one write access on this open.
    // len 0 means "to the end of any file size".
    bool lock(qint64 offset, qint64 len, bool exclusive = true);
    bool unlock(qint64 offset, qint64 len);
    // True when another open holds a lock that conflicts with the given one.
    bool isLockedByOther(qint64 offset, qint64 len, bool exclusive = true) const;

private:
    // Takes an open descriptor (fd < 0: the open failed, errno tells why).
    bool adopt(int fd, Access access, const QString& path);

    int fd_ = -1;
    int err_ = 0;
    Access access_ = Read;
    QString path_;
};

} // namespace rt
