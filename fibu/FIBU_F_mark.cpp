// Postings in progress: the mark of a Fibu year while a posting writes its files, and
// the repair of a year whose posting was interrupted.
//
// The mark is a file beside the year's files. A copy that posts holds an exclusive lock
// on its first byte for as long as its mark lives, so the lock both keeps the postings of
// all copies into one year apart (each reads the counts and balances it adds to only
// after the last one's writes) and tells a live posting from one that was interrupted:
// a mark that names periods but that nobody holds was left by a copy that ended while
// it wrote. An empty mark names nothing (a copy ended between making and filling it).
// A finished posting removes the file while it still holds the lock; a copy that was
// waiting for the lock then finds its open file unlinked and starts again.
//
// Behind the periods, from byte NoteAt on, a move of entries inside a month journal
// notes itself while it writes (FIBU_F_move.cpp); the repair finishes it first.
#include "FIBU_F.h"
#include "FIBU_F_move.h"
#include "FIBU_F_place.h"
#include "FIBU_F_rebuild.h"

#include "Busy.h"
#include "Dialogs.h"
#include "File.h"
#include "Globals.h"
#include "OtherCopyWait.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"

#include <QFile>
#include <QStringList>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <set>

namespace FIBU_F {

namespace {

QString num(int v, int width) { return QString::number(v).rightJustified(width, QChar('0')); }

// Where a move's note starts: the periods' line is far shorter.
constexpr qint64 NoteAt = 256;

// Marks this copy holds, by client company and year: nesting depth, periods, and the
// open mark file whose lock keeps other copies' postings out of the year.
struct Held {
    int depth = 0;
    std::set<int> periods;
    rt::File file;
    QString path;   // native path of the mark file
    std::unique_ptr<QV_FIL::FibuYearDirHold> dir;   // the year's directory, found once
    bool keep = false;   // a write failed: the mark stays for the repair
};
std::map<std::pair<int, int>, Held>& held()
{
    static std::map<std::pair<int, int>, Held> h;
    return h;
}

QString markPath(int mdt, int jahr)
{
    const QString dir = QV_FIL::FibuYearDir(mdt, jahr);
    return dir.isEmpty() ? QString() : dir + PostMarkName(mdt, jahr);
}

// Opens the mark file of a stored path: as written (made there when create is set, as
// the program names its marks) when its directory is there so, else resolved on disk.
// The native path opened goes to native.
bool markOpen(rt::File& f, const QString& stored, bool create, QString& native)
{
    native = rt::directPath(stored, rt::programDir());
    if (f.open(native, rt::File::ReadWrite, create)) return true;
    if (f.error() != ENOENT) return false;
    native = QV_STD::FileNative(stored);
    return f.open(native, rt::File::ReadWrite, create);
}

// The file is still the mark (not removed by the copy that held it before us); size
// is its length then.
bool stillLinked(const rt::File& f, qint64& size)
{
    struct stat st{};
    if (::fstat(f.fd(), &st) != 0 || st.st_nlink == 0) return false;
    size = st.st_size;
    return true;
}

// The periods a mark names: "3;4". Empty when the mark is empty; every period when it
// holds something that names none.
std::set<int> markPeriods(const QByteArray& read)
{
    std::set<int> periods;
    // The line ends at its line break; a note behind it leaves zero bytes between.
    QByteArray bytes = read;
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0) bytes.truncate(end);
    if (bytes.trimmed().isEmpty()) return periods;
    for (const QByteArray& part : bytes.trimmed().split(';')) {
        bool ok = false;
        const int p = part.trimmed().toInt(&ok);
        if (ok && p >= 0 && p < SldPeriods) periods.insert(p);
    }
    if (periods.empty())
        for (int p = 0; p < SldPeriods; ++p) periods.insert(p);
    return periods;
}

// The mark's line: a list of at most 14 periods; anything longer names garbage, which
// its first bytes show as well. A mark of size 0 (as made) holds nothing to read.
QByteArray markRead(const rt::File& f, qint64 size)
{
    if (size == 0) return QByteArray();
    char buf[256];
    const ssize_t n = ::pread(f.fd(), buf, sizeof buf, 0);
    return n > 0 ? QByteArray(buf, qsizetype(n)) : QByteArray();
}

// The note of a move behind the periods ("" when there is none).
QByteArray noteRead(const rt::File& f, qint64 size)
{
    return size > NoteAt ? f.readAt(NoteAt, std::min<qint64>(size - NoteAt, 64 * 1024)) : QByteArray();
}

// The periods, one line, written over the mark: periods are only added while it is held,
// so the line never gets shorter.
QByteArray markLine(const std::set<int>& periods)
{
    QStringList parts;
    for (int p : periods) parts << QString::number(p);
    return parts.join(';').toLatin1() + "\r\n";
}

bool markWrite(rt::File& f, const std::set<int>& periods)
{
    return f.writeAt(0, markLine(periods));
}

enum class Take { Held, Busy, Failed };

// Opens and locks the mark of a year; Busy: another copy holds it now. size is the
// length of the mark held.
Take markTake(const QString& stored, bool create, rt::File& f, QString& native, qint64& size)
{
    for (int fresh = 0; fresh < 100; ++fresh) {
        if (!markOpen(f, stored, create, native)) return Take::Failed;
        if (!f.lock(0, 1, true)) {
            f.close();
            return Take::Busy;
        }
        if (stillLinked(f, size)) return Take::Held;
        f.close();   // removed by the copy we waited for: the next open finds the new one
    }
    return Take::Failed;
}

// ---- the place a journal window keeps for its user ----------------------------------
//
// A window that writes the empty place of a new or inserted entry before its user fills
// it lets the year's mark go while the user types. It notes the place's month in a file
// beside the mark whose first byte it holds locked until the place is filled or gone, as
// a posting holds its mark. A note that nobody holds was left by a copy that ended while
// its user typed: whoever takes the year's mark next repairs the months it names as
// those of a mark left behind, which takes their empty entries out.

QString placePath(int mdt, int jahr)
{
    const QString dir = QV_FIL::FibuYearDir(mdt, jahr);
    return dir.isEmpty() ? QString() : dir + PlaceNoteName(mdt, jahr);
}

// This copy's notes, by client company and year: the open note whose lock it holds.
struct Place {
    rt::File file;
    QString stored, native;
    std::set<int> periods;
    std::map<int, int> at;   // the entry's number of each period's place (0 unknown)
};
std::map<std::pair<int, int>, Place>& places()
{
    static std::map<std::pair<int, int>, Place> p;
    return p;
}

// The months of a note of the year that nobody holds, taken (locked) into f; none when
// there is no note or a living copy holds it.
std::set<int> placeLeft(int mdt, int jahr, rt::File& f, QString& native)
{
    const QString stored = placePath(mdt, jahr);
    qint64 size = 0;
    if (stored.isEmpty() || !QV_STD::FileExists(stored)) return {};
    if (markTake(stored, false, f, native, size) != Take::Held) return {};
    std::set<int> periods = markPeriods(markRead(f, size));
    if (periods.empty()) {
        // Made and not filled: it names no place.
        ::unlink(QFile::encodeName(native).constData());
        f.close();
    }
    return periods;
}

// Behind the months' line, from byte NoteAt on, the note names each month's place:
// "3:9" (month 3, entry 9), ";" between months. A note without it (written by a copy
// that did not note its places) names months alone.
QByteArray placesLine(const std::map<int, int>& at)
{
    QStringList parts;
    for (const auto& [per, n] : at) parts << QString::number(per) + ":" + QString::number(n);
    return parts.join(';').toLatin1() + "\r\n";
}

std::map<int, int> placesOf(const QByteArray& read)
{
    std::map<int, int> at;
    QByteArray bytes = read;
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0) bytes.truncate(end);
    for (const QByteArray& part : bytes.trimmed().split(';')) {
        const QList<QByteArray> pair = part.split(':');
        bool okPer = false, okAt = false;
        const int per = pair.value(0).trimmed().toInt(&okPer);
        const int n = pair.value(1).trimmed().toInt(&okAt);
        if (pair.size() == 2 && okPer && okAt && per >= 0 && per < SldPeriods && n > 0) at[per] = n;
    }
    return at;
}

bool placeWrite(Place& p)
{
    return markWrite(p.file, p.periods) && p.file.resize(NoteAt) && p.file.writeAt(NoteAt, placesLine(p.at));
}

// The places a living window holds (its note held, by another copy or by this one's own
// window), by month: the entry's number, 0 where the note names the month alone. A
// repair leaves them in. A note that cannot be read keeps every month's empty entries
// (all: true).
std::map<int, int> placesHeld(int mdt, int jahr, bool& all)
{
    all = false;
    std::map<int, int> kept;
    const QString stored = placePath(mdt, jahr);
    if (stored.isEmpty()) return kept;
    const auto own = places().find({mdt, jahr});
    if (own != places().end() && own->second.file.isOpen() && own->second.stored == stored) {
        for (int per : own->second.periods) {
            const auto it = own->second.at.find(per);
            kept[per] = it == own->second.at.end() ? 0 : it->second;
        }
        return kept;
    }
    if (!QV_STD::FileExists(stored)) return kept;
    rt::File f;
    if (!f.open(QV_STD::FileNative(stored), rt::File::Read)) {
        all = f.error() != ENOENT;
        return kept;
    }
    if (!f.isLockedByOther(0, 1)) return kept;   // left: its places go with the repair
    const qint64 size = f.size();
    const std::map<int, int> at = placesOf(noteRead(f, size));
    for (int per : markPeriods(markRead(f, size))) {
        const auto it = at.find(per);
        kept[per] = it == at.end() ? 0 : it->second;
    }
    return kept;
}

// The note of the year is there and nobody holds it.
bool placeLeftThere(int mdt, int jahr)
{
    const QString stored = placePath(mdt, jahr);
    if (stored.isEmpty() || !QV_STD::FileExists(stored)) return false;
    rt::File f;
    if (!f.open(QV_STD::FileNative(stored), rt::File::ReadWrite)) return false;
    return !f.isLockedByOther(0, 1);
}

// The caller's buffers, kept across the repair: the chart, and the entry a posting is
// about to write.
struct BuffersKeep {
    KplHeader head = KplHead;
    std::vector<KplRecord> lst = KplLst;
    std::vector<qint16> pos = KplPos;
    JrnRecord jrn = Jrn;
    JrnHeader jrnHead = JrnHead;
    SldHeader sldHead = SldHead;
    double sldWert = SldWert;
    ~BuffersKeep()
    {
        KplHead = head;
        KplLst = lst;
        KplPos = pos;
        Jrn = jrn;
        JrnHead = jrnHead;
        SldHead = sldHead;
        SldWert = sldWert;
    }
};

void tell(const QString& text)
{
    if (QV_STD::ErrLogOn == -1)
        QV_STD::ErrLog("add", text);
    else
        rt::MsgBox(text, rt::OkOnly | rt::Information, QStringLiteral("Buchhaltung"));
}

// Rebuilds the given periods of a year whose mark this copy holds; false when a damaged
// file stops it (nothing written then). placeTaken: the year's window note was left and
// is taken with this repair; otherwise the places a living window holds stay in.
bool repair(int mdt, int jahr, const std::set<int>& periods, rt::File& mark, qint64 size, bool placeTaken)
{
    // The files must not be open for other work while they are rebuilt.
    if (JrnIsOpen() || SldIsOpen()) return false;
    BuffersKeep keep;
    // A move of entries that was cut is finished before anything reads the journal, and
    // its note goes at once: the empty entries taken out next may bring the month back
    // to the count the note names as before.
    if (size > NoteAt) {
        if (!JrnMoveRedo(mdt, jahr, noteRead(mark, size)) || !mark.resize(NoteAt)) return false;
    }
    const std::vector<int> list(periods.begin(), periods.end());
    // Read under the year's mark: a window notes its place only under it.
    std::map<int, int> held;
    if (!placeTaken) {
        bool all = false;
        for (const auto& [per, n] : placesHeld(mdt, jahr, all))
            if (periods.count(per)) held[per] = n;
        if (all)
            for (int per : periods) held[per] = 0;
    }
    std::vector<EmptyEntry> dropped;
    if (!YearDropEmpty(mdt, jahr, list, dropped, held)) return false;
    if (!RebuildYear(mdt, jahr, list)) return false;

    QStringList months;
    for (int p : periods) months << QV_STD::MonthName(p);
    QString text = QStringLiteral("Eine Buchung wurde unterbrochen. Salden und Buchungszähler von ") + months.join(", ")
        + " " + QString::number(jahr + 1900) + QStringLiteral(" wurden aus den Journalen neu aufgebaut.");
    if (!dropped.empty()) {
        QStringList gone;
        for (const EmptyEntry& e : dropped)
            gone << QV_STD::MonthName(e.per) + QStringLiteral(" Nr. ") + QString::number(e.n);
        text += QStringLiteral(" Leere Buchungen wurden entfernt: ") + gone.join(", ") + ".";
    }
    tell(text);

    for (const auto& step : PostRepairSteps)
        if (step && !step(mdt, jahr)) return false;
    return true;
}

// Waits one pause for another copy's posting, with the hourglass up and the windows
// painted; no window's own code runs meanwhile (rt::OtherCopyWait).
void pause()
{
    rt::HourGlass wait;
    rt::OtherCopyWait other;
    rt::doEvents();
    QThread::msleep(2);
    rt::doEvents();
}

} // namespace

QString PostMarkName(int mdt, int jahr)
{
    return "FPOST" + num(((jahr % 100) + 100) % 100, 2) + "." + num(mdt % 1000, 3);
}

PostMark::PostMark(int mdt, int jahr, int per) : PostMark(mdt, jahr, per >= 0 ? std::vector<int>{per} : std::vector<int>{})
{
}

PostMark::PostMark(int mdt, int jahr, const std::vector<int>& periods) : mdt_(mdt), jahr_(jahr)
{
    Held& h = held()[{mdt, jahr}];
    if (h.depth == 0) {
        h.dir = std::make_unique<QV_FIL::FibuYearDirHold>(mdt, jahr);
        if (h.dir->dir().isEmpty()) {
            h.dir.reset();
            return;
        }
        const QString path = h.dir->dir() + PostMarkName(mdt, jahr);
        // Another copy's posting into the year is waited for: quietly for a while, then
        // with the box that lets the user try again or give up.
        const auto start = std::chrono::steady_clock::now();
        qint64 size = 0;
        for (;;) {
            const Take t = markTake(path, true, h.file, h.path, size);
            if (t == Take::Held) break;
            if (t == Take::Busy
                && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(QV_STD::FileOpenPatienceMs)) {
                if (OnMarkBusy) OnMarkBusy();
                pause();
                continue;
            }
            QV_FIL::LockedMsg("Datei: " + path);
            if (RetKey != ChrCr) {
                h.dir.reset();
                return;
            }
        }
        // A mark that names periods and that nobody held was left by an interrupted
        // posting: the year is repaired before anything else is written into it.
        std::set<int> left = markPeriods(markRead(h.file, size));
        // So was a place a window kept for its user that nobody holds.
        rt::File place;
        QString placeNative;
        for (int p : placeLeft(mdt, jahr, place, placeNative)) left.insert(p);
        if (!left.empty()) {
            if (!repair(mdt, jahr, left, h.file, size, place.isOpen()) || !h.file.resize(0)) {
                h.file.close();
                h.dir.reset();
                return;
            }
        }
        if (place.isOpen()) ::unlink(QFile::encodeName(placeNative).constData());
    }
    bool added = false;
    for (int per : periods)
        if (per >= 0 && per < SldPeriods && h.periods.insert(per).second) added = true;
    if ((added || h.depth == 0) && !markWrite(h.file, h.periods)) {
        if (h.depth == 0) {
            h.periods.clear();
            h.file.close();
            h.dir.reset();
        }
        return;
    }
    ++h.depth;
    ok_ = true;
}

PostMark::~PostMark()
{
    if (!ok_) return;
    Held& h = held()[{mdt_, jahr_}];
    if (--h.depth > 0) return;
    h.periods.clear();
    // A posting that ends by an exception or with a failed write did not finish: its mark
    // stays for the repair. A finished one removes the mark before it lets the next
    // posting in.
    if (std::uncaught_exceptions() == 0 && !h.keep) ::unlink(QFile::encodeName(h.path).constData());
    h.keep = false;
    h.file.close();
    h.dir.reset();
}

void PostMark::keep()
{
    if (ok_) held()[{mdt_, jahr_}].keep = true;
}

bool PostMarkHeld(int mdt, int jahr)
{
    const auto it = held().find({mdt, jahr});
    return it != held().end() && it->second.depth > 0;
}

NoteWrite PostMarkNoteWrite(int mdt, int jahr, const QByteArray& note)
{
    const auto it = held().find({mdt, jahr});
    if (it == held().end() || it->second.depth == 0) return NoteWrite::NoMark;
    return it->second.file.writeAt(NoteAt, note) ? NoteWrite::Written : NoteWrite::Failed;
}

void PostMarkNoteClear(int mdt, int jahr)
{
    const auto it = held().find({mdt, jahr});
    // The mark is cut back to its periods' line.
    if (it != held().end() && it->second.depth > 0 && !it->second.file.resize(markLine(it->second.periods).size()))
        it->second.keep = true;
}

void PostMarkNoteKeep(int mdt, int jahr)
{
    const auto it = held().find({mdt, jahr});
    if (it != held().end() && it->second.depth > 0) it->second.keep = true;
}

QByteArray PostMarkNoteOnDisk(int mdt, int jahr)
{
    const QString path = markPath(mdt, jahr);
    if (path.isEmpty() || !QV_STD::FileExists(path)) return QByteArray();
    QFile f(QV_STD::FileNative(path));
    if (!f.open(QIODevice::ReadOnly) || f.size() <= NoteAt || !f.seek(NoteAt)) return QByteArray();
    return f.read(64 * 1024);
}

std::vector<int> PostMarkPeriods(int mdt, int jahr)
{
    const auto it = held().find({mdt, jahr});
    std::set<int> periods;
    if (it != held().end() && it->second.depth > 0) periods = it->second.periods;
    const QString path = markPath(mdt, jahr);
    if (!path.isEmpty() && QV_STD::FileExists(path)) {
        QFile f(QV_STD::FileNative(path));
        if (f.open(QIODevice::ReadOnly))
            for (int p : markPeriods(f.read(256))) periods.insert(p);
    }
    return std::vector<int>(periods.begin(), periods.end());
}

namespace {

int postRepair(int mdt, int jahr)
{
    const QString path = markPath(mdt, jahr);
    if (path.isEmpty()) return 0;
    if (held()[{mdt, jahr}].depth > 0) return QV_STD::FileExists(path) ? -1 : 0;
    rt::File f;
    QString native;
    qint64 size = 0;
    // No mark, or one that a posting of another copy holds right now: nothing to repair
    // but a window's place that nobody holds, which a mark of its own repairs.
    if (markTake(path, false, f, native, size) != Take::Held) {
        if (!QV_STD::FileExists(path) && placeLeftThere(mdt, jahr)) {
            f.close();
            const PostMark mark(mdt, jahr, std::vector<int>{});
            return mark.ok() ? 1 : -1;
        }
        return 0;
    }
    std::set<int> periods = markPeriods(markRead(f, size));
    // A window's place that nobody holds is repaired with it.
    rt::File place;
    QString placeNative;
    for (int p : placeLeft(mdt, jahr, place, placeNative)) periods.insert(p);
    if (periods.empty()) {
        ::unlink(QFile::encodeName(native).constData());
        return 0;
    }
    if (!repair(mdt, jahr, periods, f, size, place.isOpen())) return -1;
    ::unlink(QFile::encodeName(native).constData());
    if (place.isOpen()) ::unlink(QFile::encodeName(placeNative).constData());
    return 1;
}

} // namespace

QString PlaceNoteName(int mdt, int jahr)
{
    return "FPLAC" + num(((jahr % 100) + 100) % 100, 2) + "." + num(mdt % 1000, 3);
}

bool PlaceNoteSet(int mdt, int jahr, int per, int place)
{
    const QString stored = placePath(mdt, jahr);
    if (stored.isEmpty() || per < 0 || per >= SldPeriods) return false;
    Place& p = places()[{mdt, jahr}];
    // A note of the year of another data directory is let go, still naming its months.
    if (p.file.isOpen() && p.stored != stored) p.file.close();
    if (!p.file.isOpen()) {
        p.stored = stored;
        qint64 size = 0;
        if (markTake(stored, true, p.file, p.native, size) != Take::Held) {
            places().erase({mdt, jahr});
            return false;
        }
        p.periods.clear();
        p.at.clear();
    }
    p.periods.insert(per);
    if (place > 0) p.at[per] = place;
    else p.at.erase(per);
    // Written before the place: a copy that ends in between leaves a note of nothing.
    if (placeWrite(p)) return true;
    PlaceNoteClear(mdt, jahr);
    return false;
}

void PlaceNoteLeave(int mdt, int jahr)
{
    const auto it = places().find({mdt, jahr});
    if (it == places().end()) return;
    it->second.file.close();
    places().erase(it);
}

void PlaceNoteClear(int mdt, int jahr)
{
    const auto it = places().find({mdt, jahr});
    if (it == places().end()) return;
    // Removed while it is still held: no other copy takes it for one left behind.
    if (it->second.file.isOpen() && it->second.stored == placePath(mdt, jahr)) ::unlink(QFile::encodeName(it->second.native).constData());
    it->second.file.close();
    places().erase(it);
}

int PostRepair(int mdt, int jahr)
{
    const int r = postRepair(mdt, jahr);
    if (r < 0 || held()[{mdt, jahr}].depth > 0) return r;
    for (const auto& step : LockRepairSteps)
        if (step) step(mdt, jahr);
    return r;
}

} // namespace FIBU_F
