// File numbers, opening with mode codes, lock-file locks and the file helpers.
//
// Sharing between copies. Windows refused an open when its access or its share mode
// clashed with an open already there; Linux has no share modes, so every open takes
// shared byte-range locks (open-file-description locks, which also separate two opens
// in one process) on four reserved bytes far beyond any data:
//
//     ShareBase + 0  this open reads          ShareBase + 2  this open denies reading
//     ShareBase + 1  this open writes         ShareBase + 3  this open denies writing
//
// After taking its own locks an open looks for a lock of another open on the opposite
// byte: reading against "denies reading", writing against "denies writing" and the
// other way round. Any such lock refuses the open (and its descriptor is closed, which
// drops its locks). Because each side locks before it looks, two opens racing each
// other can at worst both be refused, never both admitted. A shared lock needs a
// readable descriptor, so every open that writes gets a read-write descriptor even
// where the mode only writes; the mode's own access is enforced here.
//
// Record locks on lock files use the bytes below ShareBase: byte n is offset n - 1,
// and "the whole file" is [0, ShareBase), so it never meets the share bytes.
#include "FileStamp.h"
#include "QV_FIL.h"
#include "FileWhole.h"
#include "QV_STD.h"

#include "Busy.h"
#include "Codec.h"
#include "Dialogs.h"
#include "File.h"
#include "Globals.h"
#include "OtherCopyWait.h"
#include "Paths.h"

#include <QDir>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 ShareBase = qint64(1) << 62;
constexpr qint64 SlotRead = 0, SlotWrite = 1, SlotDenyRead = 2, SlotDenyWrite = 3;
constexpr int FileNrMax = 511;

struct ModeInfo {
    const char* code;
    bool read, write, denyRead, denyWrite, create, truncate, random;
};

// The eight mode codes: what this open may do, and what it denies to every other open.
constexpr ModeInfo Modes[] = {
    // code   read   write  denyR  denyW  create trunc  random
    {"b",  true,  true,  false, true,  true,  false, false},
    {"bs", true,  true,  false, false, true,  false, false},
    {"i",  true,  false, false, true,  false, false, false},
    {"o",  false, true,  true,  true,  true,  true,  false},
    {"r",  true,  true,  false, true,  true,  false, true},
    {"rr", true,  false, false, true,  false, false, true},
    {"rw", false, true,  true,  true,  true,  false, true},
    {"rs", true,  true,  false, false, true,  false, true},
};

struct OpenFile {
    rt::File file;
    const ModeInfo* mode = nullptr;
    int recLen = 0;
    qint64 pos = 0;     // sequential read or write position of the text modes
    bool made = false;  // missing when looked for: the open made it
};

std::map<int, OpenFile>& table()
{
    static std::map<int, OpenFile> t;
    return t;
}

OpenFile* find(int nr)
{
    auto it = table().find(nr);
    return it == table().end() ? nullptr : &it->second;
}

const ModeInfo* modeOf(const QString& code)
{
    for (const ModeInfo& m : Modes)
        if (code == QLatin1String(m.code)) return &m;
    return nullptr;
}

int freeNumber()
{
    for (int n = 1; n <= FileNrMax; ++n)
        if (!table().count(n)) return n;
    return 0;
}

enum class Tried { Opened, Shared, Failed };

// The share slots of a mode as runs of neighbouring slots [first, last]: the slots
// this open takes, and the slots of other opens that refuse it. Neighbouring slots
// are taken and looked at with one call each.
struct SlotRuns {
    int n = 0;
    int first[4] = {}, last[4] = {};
    void add(bool on, int slot)
    {
        if (!on) return;
        if (n > 0 && last[n - 1] == slot - 1) {
            last[n - 1] = slot;
            return;
        }
        first[n] = last[n] = slot;
        ++n;
    }
};

SlotRuns takenSlots(const ModeInfo& m)
{
    SlotRuns r;
    r.add(m.read, SlotRead);
    r.add(m.write, SlotWrite);
    r.add(m.denyRead, SlotDenyRead);
    r.add(m.denyWrite, SlotDenyWrite);
    return r;
}

// Reading clashes with "denies reading", writing with "denies writing", and the other
// way round.
SlotRuns clashSlots(const ModeInfo& m)
{
    const bool look[4] = {m.denyRead, m.denyWrite, m.read, m.write};
    SlotRuns r;
    for (int slot = 0; slot < 4; ++slot) r.add(look[slot], slot);
    return r;
}

// One attempt to open with the share emulation described above. Shared: another open's
// share mode refuses this one, which only waiting can cure; Failed: the file or its
// folder is missing, access is denied or the system refused the open otherwise. The
// path is tried as written first; only when nothing is there is it resolved on disk
// (names in another case), and only then is a missing file made (made is set then).
Tried tryOpen(rt::File& f, const QString& stored, const ModeInfo& m, bool& made, bool share = true)
{
    const rt::File::Access acc = m.write ? rt::File::ReadWrite : rt::File::Read;
    if (!f.open(rt::directPath(stored, rt::programDir()), acc, false, false)) {
        if (f.error() != ENOENT) return Tried::Failed;
        const QString native = QV_STD::FileNative(stored);
        if (!f.open(native, acc, false, false)) {
            if (f.error() != ENOENT || !m.create || !f.open(native, acc, true, false)) return Tried::Failed;
            made = true;
        }
    }
    if (!share) return Tried::Opened;
    const SlotRuns take = takenSlots(m), look = clashSlots(m);
    bool ok = true;
    for (int i = 0; i < take.n && ok; ++i)
        ok = f.lock(ShareBase + take.first[i], take.last[i] - take.first[i] + 1, false);
    for (int i = 0; i < look.n && ok; ++i)
        ok = !f.isLockedByOther(ShareBase + look.first[i], look.last[i] - look.first[i] + 1, true);
    if (!ok) {
        f.close();
        return Tried::Shared;
    }
    if (m.truncate && !f.resize(0)) {
        f.close();
        return Tried::Failed;
    }
    return Tried::Opened;
}

// A lock refused because another open holds the range (as opposed to a bad request).
bool lockConflict(int err) { return err == EAGAIN || err == EACCES || err == EWOULDBLOCK; }

// Waits one pause of a quiet retry with the hourglass up and the windows painted; no
// window's own code runs meanwhile (rt::OtherCopyWait).
void quietPause()
{
    rt::HourGlass wait;
    rt::OtherCopyWait other;
    rt::doEvents();
    QThread::msleep(20);
    rt::doEvents();
}

bool hasWildcard(const QString& s) { return s.contains('*') || s.contains('?'); }

// Ordinary, visible files matching a stored path whose last component may hold wildcards.
QStringList matchingFiles(const QString& path)
{
    QStringList out;
    if (path.isEmpty()) return out;
    QString s = path;
    s.replace('/', '\\');
    const int cut = s.lastIndexOf('\\');
    QString name = s.mid(cut + 1);
    if (name.isEmpty()) return out;
    if (!hasWildcard(name)) {
        // A file there as written takes one look; otherwise the name is resolved.
        const QString direct = rt::directPath(path, rt::programDir());
        struct stat st{};
        if (!name.startsWith('.') && ::stat(QFile::encodeName(direct).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            out << direct;
            return out;
        }
        const QFileInfo fi(QV_STD::FileNative(path));
        if (fi.isFile() && !fi.isHidden()) out << fi.filePath();
        return out;
    }
    const QString dir = cut < 0 ? QV_STD::FileNative(QString()) : QV_STD::FileNative(s.left(cut + 1));
    if (name == "*.*") name = "*";   // "*.*" also meant names without a point
    const QDir d(dir);
    const QStringList names = d.entryList(QStringList{name}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& n : names) out << d.filePath(n);
    return out;
}

// FileOpen in mode m; share false leaves out the share locks.
int openNumbered(const ModeInfo* m, const QString& path, int recLen, bool share)
{
    if (!m) return 0;
    int quietTries = QV_STD::FileOpenPatienceMs / 20;
    // A file made by a try that another open then refused is still new at the next.
    bool made = false;
    for (;;) {
        OpenFile of;
        const Tried t = tryOpen(of.file, path, *m, made, share);
        of.made = made;
        if (t == Tried::Opened) {
            // Numbered only now: a box shown meanwhile may have let other code open files.
            const int nr = freeNumber();
            if (nr == 0) return 0;
            of.mode = m;
            of.recLen = m->random ? recLen : 0;
            table().emplace(nr, std::move(of));
            return nr;
        }
        // Only another copy's open passes with time; a missing file or folder or a denied
        // access is told at once.
        if (t == Tried::Shared && quietTries-- > 0) {
            quietPause();
            continue;
        }
        QV_FIL::LockedMsg("Datei: " + path);
        if (RetKey != ChrCr) return 0;
    }
}

} // namespace

namespace QV_STD {

int FileOpen(const QString& mode, const QString& path, int recLen) { return openNumbered(modeOf(mode), path, recLen, true); }

int FileOpenUnshared(const QString& path, int recLen) { return openNumbered(modeOf("rs"), path, recLen, false); }

void FileClose(int fileNr) { table().erase(fileNr); }

bool FileIsOpen(int fileNr) { return find(fileNr) != nullptr; }

QString FilePath(int fileNr)
{
    const OpenFile* f = find(fileNr);
    return f ? f->file.path() : QString();
}

int FileRecLen(int fileNr)
{
    const OpenFile* f = find(fileNr);
    return f ? f->recLen : 0;
}

qint64 FileLof(int fileNr)
{
    const OpenFile* f = find(fileNr);
    return f ? f->file.size() : 0;
}

FileStampInfo FileStamp(int fileNr)
{
    FileStampInfo s;
    const OpenFile* f = find(fileNr);
    struct stat st;
    if (!f || ::fstat(f->file.fd(), &st) != 0) return s;
    s.dev = quint64(st.st_dev);
    s.ino = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

QByteArray FileGet(int fileNr, qint64 recNo)
{
    const OpenFile* f = find(fileNr);
    if (!f || !f->mode->read || f->recLen <= 0 || recNo < 1) return QByteArray();
    QByteArray rec = FileGetBytes(fileNr, (recNo - 1) * f->recLen + 1, f->recLen);
    rec.resize(f->recLen, '\0');
    return rec;
}

bool FilePut(int fileNr, qint64 recNo, const QByteArray& bytes)
{
    const OpenFile* f = find(fileNr);
    if (!f || f->recLen <= 0 || recNo < 1) return false;
    return FilePutBytes(fileNr, (recNo - 1) * f->recLen + 1, bytes);
}

bool FileMade(int fileNr)
{
    const OpenFile* f = find(fileNr);
    return f && f->made;
}

QByteArray FileGetWhole(int fileNr, qint64 most)
{
    const OpenFile* f = find(fileNr);
    if (!f || !f->mode->read) return QByteArray();
    return f->file.readWhole(most);
}

bool FileReadWhole(const QString& path, qint64 most, QByteArray& bytes, bool& found)
{
    // Read and write as the shared mode asks (a file the system lets nobody write is
    // refused as there), nothing made.
    static constexpr ModeInfo shared{"rs", true, true, false, false, false, false, true};
    bytes.clear();
    found = false;
    for (;;) {
        rt::File f;
        bool made = false;
        if (tryOpen(f, path, shared, made, false) == Tried::Opened) {
            found = true;
            bytes = f.readWhole(most);
            return true;
        }
        if (f.error() == ENOENT) return true;
        QV_FIL::LockedMsg("Datei: " + path);
        if (RetKey != ChrCr) return false;
    }
}

int FileOpenThere(const QString& path, int recLen, bool& found)
{
    static constexpr ModeInfo there{"rs", true, true, false, false, false, false, true};
    found = false;
    for (;;) {
        OpenFile of;
        bool made = false;
        if (tryOpen(of.file, path, there, made, false) == Tried::Opened) {
            found = true;
            const int nr = freeNumber();
            if (nr == 0) return 0;
            of.mode = modeOf("rs");
            of.recLen = recLen;
            table().emplace(nr, std::move(of));
            return nr;
        }
        if (of.file.error() == ENOENT) return 0;
        found = true;
        QV_FIL::LockedMsg("Datei: " + path);
        if (RetKey != ChrCr) return 0;
    }
}

namespace {

// The host part of the hidden names: letters, digits and '-' of this machine's name.
const QString& hostTag()
{
    static const QString tag = [] {
        QString t;
        for (QChar c : QSysInfo::machineHostName())
            if ((c >= QChar('a') && c <= QChar('z')) || (c >= QChar('A') && c <= QChar('Z'))
                || (c >= QChar('0') && c <= QChar('9')) || c == QChar('-'))
                t += c;
        return t.isEmpty() ? QStringLiteral("host") : t;
    }();
    return tag;
}

bool processRuns(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

// link() or renameat2() failed because the file system lacks it, not because of the name.
bool unsupported(int err) { return err == EPERM || err == ENOSYS || err == EINVAL || err == EOPNOTSUPP || err == EXDEV; }

// Exclusive create of an empty file.
Made makeEmptyExclusive(const QByteArray& name)
{
    const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        return Made::Made;
    }
    return errno == EEXIST ? Made::There : Made::Failed;
}

} // namespace

int RemoveLeftovers(const QString& path, Cover cover)
{
    const QFileInfo at(FileNative(path));
    const QDir dir = at.absoluteDir();
    const QString name = at.fileName();
    int removed = 0;
    const QString hiddenLead = "." + name + ".";
    const QStringList hidden = dir.entryList(QStringList{hiddenLead + "*.new"}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& f : hidden) {
        // <host>.<pid>.<n> or, from older versions, <pid>.<n>.
        const QStringList parts = f.mid(hiddenLead.size(), f.size() - hiddenLead.size() - 4).split(QChar('.'));
        if (parts.size() < 2 || parts.size() > 3) continue;
        bool pidOk = false, nOk = false;
        const qint64 pid = parts[parts.size() - 2].toLongLong(&pidOk);
        parts.last().toUInt(&nOk);
        if (!pidOk || !nOk) continue;
        if (parts.size() == 3 && parts[0] != hostTag()) continue;
        if (processRuns(pid)) continue;
        if (QFile::remove(dir.filePath(f))) ++removed;
    }
    if (cover == Cover::Held) {
        const QStringList temps = dir.entryList(QStringList{name + ".??????"}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& f : temps) {
            const QString tail = f.mid(name.size() + 1);
            bool plain = tail.size() == 6;
            for (QChar c : tail) plain = plain && c.unicode() < 128 && c.isLetterOrNumber();
            if (plain && QFile::remove(dir.filePath(f))) ++removed;
        }
    }
    return removed;
}

Made FileMakeWhole(const QString& path, const QByteArray& bytes, Cover cover)
{
    // Before the look whether the file is there: a copy that ended between its link and
    // the unlink of its hidden name made the file, and only a later make finds that name.
    RemoveLeftovers(path);
    if (FileExists(path)) return Made::There;
    const QString target = FileNative(path);
    const QFileInfo at(target);
    // Beside the name, hidden from every listing, and of this one make alone; the host
    // and pid in the name tell a leftover of a copy that ended.
    static std::atomic<unsigned> serial{0};
    const QString beside = at.absolutePath() + "/." + at.fileName() + "." + hostTag() + "."
        + QString::number(::getpid()) + "." + QString::number(++serial) + ".new";
    const QByteArray tmp = QFile::encodeName(beside), name = QFile::encodeName(target);
    rt::File f;
    if (!f.open(beside, rt::File::ReadWrite, true, true)) return Made::Failed;
    if (!bytes.isEmpty() && !f.writeAt(0, bytes)) {
        f.close();
        ::unlink(tmp.constData());
        return Made::Failed;
    }
    f.close();
    if (OnMakeWritten) OnMakeWritten(path);
    // link() never replaces a name; where the file system has no links, a rename that
    // must not replace does the same.
    const bool noLinks = MakeWithoutLinks;
    if (!noLinks && ::link(tmp.constData(), name.constData()) == 0) {
        ::unlink(tmp.constData());
        return Made::Made;
    }
    int err = noLinks ? EPERM : errno;
    if (err == EEXIST) {
        ::unlink(tmp.constData());
        return Made::There;
    }
    if (!noLinks && ::renameat2(AT_FDCWD, tmp.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0)
        return Made::Made;
    err = noLinks ? EINVAL : errno;
    Made result = err == EEXIST ? Made::There : Made::Failed;
    if (result == Made::Failed && unsupported(err)) {
        if (bytes.isEmpty()) {
            result = makeEmptyExclusive(name);
        } else if (cover == Cover::Held) {
            // Every maker of the file holds the caller's lock: it is not made meanwhile.
            if (FileExists(path)) {
                result = Made::There;
            } else if (::rename(tmp.constData(), name.constData()) == 0) {
                return Made::Made;
            }
        }
    }
    ::unlink(tmp.constData());
    return result;
}

QByteArray FileGetBytes(int fileNr, qint64 pos, qint64 len)
{
    const OpenFile* f = find(fileNr);
    if (!f || !f->mode->read || pos < 1) return QByteArray();
    return f->file.readAt(pos - 1, len);
}

bool FileGetInto(int fileNr, qint64 pos, qint64 len, QByteArray& into)
{
    const OpenFile* f = find(fileNr);
    if (!f || !f->mode->read || pos < 1) {
        into.clear();
        return false;
    }
    f->file.readInto(pos - 1, len, into);
    return true;
}

bool FilePutBytes(int fileNr, qint64 pos, const QByteArray& bytes)
{
    OpenFile* f = find(fileNr);
    if (!f || !f->mode->write || pos < 1) return false;
    return f->file.writeAt(pos - 1, bytes);
}

bool FileEof(int fileNr)
{
    const OpenFile* f = find(fileNr);
    return !f || f->pos >= f->file.size();
}

bool FileLineInput(int fileNr, QString& line)
{
    OpenFile* f = find(fileNr);
    if (!f || !f->mode->read) return false;
    const qint64 size = f->file.size();
    if (f->pos >= size) return false;
    QByteArray bytes;
    constexpr qint64 Chunk = 8192;
    for (;;) {
        const QByteArray part = f->file.readAt(f->pos, qMin(Chunk, size - f->pos));
        // Cut by another copy since its length was taken: the line ends where the file does.
        if (part.isEmpty()) break;
        const int cr = part.indexOf('\r');
        if (cr < 0) {
            bytes += part;
            f->pos += part.size();
            if (f->pos >= size) break;
            continue;
        }
        bytes += part.left(cr);
        f->pos += cr + 1;
        if (f->pos < size && f->file.readAt(f->pos, 1) == "\n") ++f->pos;
        break;
    }
    line = rt::fromCp1252(bytes);
    return true;
}

QString FileInputAll(int fileNr)
{
    OpenFile* f = find(fileNr);
    if (!f || !f->mode->read) return QString();
    const qint64 size = f->file.size();
    const QByteArray bytes = f->pos < size ? f->file.readAt(f->pos, size - f->pos) : QByteArray();
    f->pos = qMax(f->pos, size);
    return rt::fromCp1252(bytes);
}

bool FilePrint(int fileNr, const QString& text)
{
    OpenFile* f = find(fileNr);
    if (!f || !f->mode->write) return false;
    const QByteArray bytes = rt::toCp1252(text);
    if (!f->file.writeAt(f->pos, bytes)) return false;
    f->pos += bytes.size();
    return true;
}

QString FileNative(const QString& path) { return rt::nativePath(path, rt::programDir()); }

bool FileExists(const QString& path) { return !matchingFiles(path).isEmpty(); }

void FileKill(const QString& path)
{
    for (const QString& f : matchingFiles(path)) QFile::remove(f);
}

int DirEnsure(const QString& path)
{
    if (path.isEmpty()) return 0;
    const QString full = QV_FIL::PathFull(path);
    if (QV_FIL::PathFindExe(full)) return 1;
    return QDir().mkdir(FileNative(QV_FIL::PathUnslash(full))) ? 1 : 0;
}

QString FileExt(const QString& name)
{
    const int p = name.lastIndexOf('.');
    if (p < 0) return QString();
    if (p == name.size() - 1) return QStringLiteral(".");
    return name.mid(p + 1).toLower();
}

bool FileCopy(const QString& from, const QString& to)
{
    const QString src = FileNative(from), dst = FileNative(to);
    if (!QFileInfo(src).isFile()) return false;
    if (QFileInfo(dst).isFile() && !QFile::remove(dst)) return false;
    return QFile::copy(src, dst);
}

bool FileRename(const QString& from, const QString& to)
{
    const QString src = FileNative(from), dst = FileNative(to);
    if (!QFileInfo(src).exists() || QFileInfo(dst).exists()) return false;
    return QFile::rename(src, dst);
}

int TextLines(int action, const QString& path, QStringList& lines, int& count)
{
    if (action == 1) {
        count = 0;
        if (!FileExists(path)) return 0;
        const int nr = FileOpen("i", path);
        if (nr == 0) return -1;
        QString line;
        while (count < lines.size() && FileLineInput(nr, line)) lines[count++] = line;
        FileClose(nr);
        return count;
    }
    if (action == 2) {
        const int nr = FileOpen("o", path);
        if (nr == 0) return -1;
        if (count <= 0) {
            FileClose(nr);
            FileKill(path);
            return 0;
        }
        for (int i = 0; i < count && i < lines.size(); ++i) FilePrint(nr, lines[i] + "\r\n");
        FileClose(nr);
        return 1;
    }
    return 0;
}

bool TemplateEnsure(const QString& dir, const QString& name)
{
    if (name.isEmpty() || name.contains('/') || name.contains('\\')) return false;
    const QString target = QV_FIL::PathSlash(dir) + name;
    if (FileExists(target)) return true;
    const QString source = rt::nativeIn(rt::resourcesDir() + "/STDDOCU", name);
    if (!rt::fileExists(source)) return false;
    DirEnsure(dir);
    return FileCopy(source, target);
}

} // namespace QV_STD

namespace QV_FIL {

int FileOpenShared(const QString& path) { return QV_STD::FileOpen("bs", path); }

void LockedMsg(const QString& text)
{
    // Shown half way through the command that waits: the other windows stay as in the wait.
    rt::OtherCopyWait other;
    const rt::Answer a = rt::MsgBox("Der Zugriff auf die Datei:\r\n" + text + "\r\nist gesperrt!",
                                    rt::RetryCancel | rt::Critical, "Netzwerk");
    RetKey = a == rt::Answer::Retry ? ChrCr : ChrEsc;
}

int RecLock(int action, int fileNr, qint64 n, const QString& msg)
{
    if (n == 0) return RecLockRange(action, fileNr, 1, ShareBase, msg);
    return RecLockRange(action, fileNr, n, 1, msg);
}

void RecUnlockWholeBut(int fileNr, const std::vector<qint64>& kept)
{
    qint64 from = 1;
    for (const qint64 b : kept) {
        if (b < from || b > ShareBase) continue;
        if (b > from) RecLockRange(0, fileNr, from, b - from, QString());
        from = b + 1;
    }
    if (from <= ShareBase) RecLockRange(0, fileNr, from, ShareBase - from + 1, QString());
}

int RecLockRange(int action, int fileNr, qint64 first, qint64 count, const QString& msg)
{
    const bool quiet = first < 0;
    if (quiet) first = -first;
    OpenFile* f = find(fileNr);
    if (!f || first < 1 || count < 1) return 0;
    const qint64 offset = first - 1;
    const qint64 len = count;
    if (action == 0) {
        f->file.unlock(offset, len);
        return 0;
    }
    if (action != 1) return 0;
    int quietTries = RecLockPatienceMs / 20;
    for (;;) {
        if (f->file.lock(offset, len, true)) return 1;
        if (quiet) return 0;
        if (lockConflict(f->file.error()) && quietTries-- > 0) {
            quietPause();
            continue;
        }
        rt::Answer a = rt::Answer::Cancel;
        {
            // Shown half way through the command that waits: the other windows stay as in the wait.
            rt::OtherCopyWait other;
            a = rt::MsgBox(msg, rt::RetryCancel | rt::Critical | rt::DefaultButton2, "Datenzugriff..");
        }
        RetKey = a == rt::Answer::Retry ? ChrCr : ChrEsc;
        if (a != rt::Answer::Retry) return 0;
    }
}

} // namespace QV_FIL
