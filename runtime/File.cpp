/*
 * Wraps one Linux file descriptor for reads, writes and range locks at explicit offsets, so no
 * call depends on a shared file position. The open functions first close what was open, then hand
 * the new descriptor to adopt, which records it or keeps errno. Reads and writes loop over short
 * transfers and signal interruptions. Before changing data, writeAt and resize call the
 * OnFileWrite hook.
 */
#include "File.h"
#include "FileWriteHook.h"

#include <algorithm>
#include <cstring>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

File::~File() { close(); }

File::File(File&& o) noexcept : fd_(o.fd_), err_(o.err_), access_(o.access_), path_(std::move(o.path_))
{
    // Both objects would otherwise hold the same descriptor, and the first destructor would close
    // it under the other.
    o.fd_ = -1;
}

File& File::operator=(File&& o) noexcept
{
    if (this != &o) {
        close();
        fd_ = o.fd_;
        err_ = o.err_;
        access_ = o.access_;
        path_ = std::move(o.path_);
        o.fd_ = -1;
    }
    return *this;
}

// Opens path relative to the directory dir (AT_FDCWD: as given), retried when a signal
// breaks in. A directory opens only for reading (for writing the system refuses it
// itself) and is refused here too. -1 with errno set on failure.
static int openFd(int dir, const char* path, int flags, File::Access access)
{
    int fd;
    do {
        fd = ::openat(dir, path, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    struct stat st{};
    if (fd >= 0 && access == File::Read && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        // Set after the close, which may change errno itself; adopt reads errno next.
        errno = EISDIR;
        return -1;
    }
    return fd;
}

static int accessFlags(File::Access access)
{
    return O_CLOEXEC | (access == File::Read ? O_RDONLY : access == File::Write ? O_WRONLY : O_RDWR);
}

bool File::open(const QString& nativePath, Access access, bool create, bool truncate)
{
    close();
    int flags = accessFlags(access);
    if (create) flags |= O_CREAT;
    if (truncate) flags |= O_TRUNC;
    return adopt(openFd(AT_FDCWD, nativePath.toLocal8Bit().constData(), flags, access), access, nativePath);
}

bool File::openDir(const QString& nativePath)
{
    // ReadWrite in the call below only keeps openFd from refusing the directory, a check it makes
    // for Read; the open flags come from the O_PATH set. The object itself is recorded as Read.
    close();
    // Only the directory's place is taken (O_PATH): no access to check or refuse.
    const int fd = openFd(AT_FDCWD, nativePath.toLocal8Bit().constData(), O_PATH | O_DIRECTORY | O_CLOEXEC, ReadWrite);
    return adopt(fd, Read, nativePath);
}

bool File::openAt(const File& dir, const QByteArray& name, Access access)
{
    close();
    // A slash would make the system walk a path, and with a leading one ignore dir altogether.
    if (dir.fd_ < 0 || name.isEmpty() || name.contains('/')) {
        err_ = ENOENT;
        return false;
    }
    const int fd = openFd(dir.fd_, name.constData(), accessFlags(access), access);
    return adopt(fd, access, dir.path_ + '/' + QString::fromLocal8Bit(name));
}

bool File::adopt(int fd, Access access, const QString& path)
{
    if (fd < 0) {
        err_ = errno;
        return false;
    }
    fd_ = fd;
    err_ = 0;
    access_ = access;
    path_ = path;
    return true;
}

// May be called repeatedly, as -1 marks the closed state. The path, access and last error stay
// readable afterwards.
void File::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

qint64 File::size() const
{
    // A closed file or a failed look gives 0, the same as an empty file.
    struct stat st{};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
    return st.st_size;
}

bool File::resize(qint64 size)
{
    if (fd_ >= 0 && OnFileWrite) OnFileWrite(*this);
    if (fd_ < 0 || ::ftruncate(fd_, size) != 0) {
        err_ = errno;
        return false;
    }
    return true;
}

QByteArray File::readAt(qint64 offset, qint64 len) const
{
    if (fd_ < 0 || len <= 0) return QByteArray();
    QByteArray out(len, Qt::Uninitialized);
    qint64 done = 0;
    while (done < len) {
        ssize_t r = ::pread(fd_, out.data() + done, size_t(len - done), off_t(offset + done));
        if (r < 0 && errno == EINTR) continue;
        // 0 is the end of the file and a negative result an error; both keep what was read so far.
        // Asking for 4 bytes at offset 8 of a 10-byte file gets 2, then 0, and returns 2 bytes.
        if (r <= 0) break;
        done += r;
    }
    // What the file does not hold is not read: a cut file must not pass for a whole one.
    out.truncate(done);
    return out;
}

void File::readInto(qint64 offset, qint64 len, QByteArray& out) const
{
    out.resize(std::max<qint64>(0, len));
    if (len <= 0) return;
    qint64 done = 0;
    while (fd_ >= 0 && done < len) {
        ssize_t r = ::pread(fd_, out.data() + done, size_t(len - done), off_t(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += r;
    }
    // Clears what a reused buffer still holds past the bytes read; for a closed file that is the
    // whole range.
    if (done < len) std::memset(out.data() + done, 0, size_t(len - done));
}

QByteArray File::readWhole(qint64 most) const
{
    // With most = 100 the buffer takes 101 bytes: a 100-byte file reads 100 and is returned, while
    // a 150-byte file fills all 101 and is read again from the start by its size.
    QByteArray out(std::max<qint64>(most, 0) + 1, Qt::Uninitialized);
    // A read of a file that gives fewer bytes than asked has reached its end.
    qint64 done = 0;
    while (fd_ >= 0 && done < out.size()) {
        const qint64 want = out.size() - done;
        const ssize_t r = ::pread(fd_, out.data() + done, size_t(want), off_t(done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += r;
        if (r < want) break;
    }
    if (done <= most) {
        out.truncate(done);
        return out;
    }
    return readAt(0, size());
}

bool File::writeAt(qint64 offset, const QByteArray& bytes)
{
    if (fd_ < 0) return false;
    // Runs once per call, before the first byte goes out, not once for each pwrite of the loop.
    if (OnFileWrite) OnFileWrite(*this);
    qint64 done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::pwrite(fd_, bytes.constData() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (w < 0 && errno == EINTR) continue;
        // Bytes written by earlier rounds stay in the file, so a false result can leave the range
        // partly changed.
        if (w <= 0) {
            err_ = errno;
            return false;
        }
        done += w;
    }
    return true;
}

bool File::flush()
{
    return fd_ >= 0 && ::fdatasync(fd_) == 0;
}

static struct flock makeLock(short type, qint64 offset, qint64 len)
{
    struct flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = off_t(len);
    fl.l_pid = 0;   // required for OFD locks
    return fl;
}

bool File::lock(qint64 offset, qint64 len, bool exclusive)
{
    if (fd_ < 0) return false;
    struct flock fl = makeLock(exclusive ? F_WRLCK : F_RDLCK, offset, len);
    int r;
    do {
        // SETLK returns at once when another open holds a conflicting lock; the loop repeats only
        // after a signal, and the conflict itself ends up in err_.
        r = ::fcntl(fd_, F_OFD_SETLK, &fl);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        err_ = errno;
        return false;
    }
    return true;
}

bool File::unlock(qint64 offset, qint64 len)
{
    if (fd_ < 0) return false;
    struct flock fl = makeLock(F_UNLCK, offset, len);
    return ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
}

bool File::isLockedByOther(qint64 offset, qint64 len, bool exclusive) const
{
    if (fd_ < 0) return false;
    struct flock fl = makeLock(exclusive ? F_WRLCK : F_RDLCK, offset, len);
    // The system overwrites fl with a conflicting lock, or sets its type to F_UNLCK when the range
    // is free. Locks of this same open do not count. The answer can be outdated at once, so only
    // lock() settles who has the range.
    if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

} // namespace rt
