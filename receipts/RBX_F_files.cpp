// Command procedures of the receipt books, payment books and open-item files.
//
// Each kind keeps one open book (file number, path, use counter) and one open lock
// file. The book a command works on is always the one its arguments name: a command
// for another book than the open one closes that one first, so that a caller never
// reads from or writes into a book of another client company, year or group.
#include "RBX_F.h"
#include "RBX_F_person.h"

#include "Clock.h"
#include "Dialogs.h"
#include "MDT_F.h"
#include "OpenRetry.h"
#include "QV_FIL.h"
#include "QV_STD.h"

#include <QDate>
#include <QFile>

#include <cmath>
#include <map>
#include <set>
#include <type_traits>
#include <utility>

namespace RBX_F {

namespace {

const QString LockText = QStringLiteral("Daten in Bearbeitung!");

struct LockFile {
    int nr = 0;              // file number of the open lock file
    std::set<qint64> held;   // locked bytes (0 = the whole file)
};

struct State {
    int fileNr = 0;          // open book, 0 none
    QString path;            // its stored path
    int use = 0;             // nested opens
    std::map<QString, LockFile> locks;   // open lock files by upper-case stored path
};

template <class H, class R>
struct Kind {
    const char* prefix;
    H& head;
    R& rec;
    State st{};
    static constexpr int recLen = rt::recordSize<R>();
    static constexpr bool isZb = std::is_same_v<R, ZbRecord>;
    bool isRb() const { return prefix[0] == 'R'; }
};

Kind<RbHeadRecord, RbRecord> kRb{"RB", RbHead, Rb};
Kind<ZbHeadRecord, ZbRecord> kZb{"ZB", ZbHead, Zb};
Kind<RbHeadRecord, RbRecord> kOp{"OP", OpHead, Op};

bool samePath(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

rt::PackedDate today()
{
    const QDate t = rt::Today();
    return rt::PackedDate(t.year() - 1900, t.month(), t.day());
}

// Normalises the group code in the header buffer and gives the book's stored path;
// "" when the client company has no directory.
template <class K>
QString bookPath(K& k, int mdt, int year)
{
    const QString g = BookGroup(k.head.Gruppe.str());
    k.head.Gruppe = g;
    const QString dir = QV_FIL::FibuYearDir(mdt, year);
    if (dir.isEmpty()) return QString();
    return dir + BookFileName(k.prefix, g, mdt, year);
}

template <class K>
void closeBook(K& k)
{
    if (k.st.fileNr != 0) QV_STD::FileClose(k.st.fileNr);
    k.st.fileNr = 0;
    k.st.path.clear();
    k.st.use = 0;
}

template <class K>
int create(K& k, int mdt, int year);
template <class K>
int take(K& k, int mdt, int year, int n, bool& taken);
template <class K>
void give(K& k, int mdt, int year, int n, bool taken);

// Older versions kept the books directly in the client directory: a book still
// there is moved into the year directory before it is used.
template <class K>
void takeOverOld(K& k, int mdt, int year, const QString& path)
{
    const QString name = BookFileName(k.prefix, k.head.Gruppe.str(), mdt, year);
    const QString old = mdt > 0 ? MDT_F::MdtDir(mdt, 1) : QString();
    if (!QV_STD::FileExists(path) && !old.isEmpty() && QV_STD::FileExists(old + name))
        RbMoveToYearDir(mdt, year);
}

bool finite(double v) { return std::isfinite(v); }

// The amounts of a record are numbers; a NaN or an infinity would spread into every sum.
bool amountsSound(const RbRecord& r)
{
    bool ok = finite(r.Netto) && finite(r.USt) && finite(r.Brutto) && finite(r.Bezahlt) && finite(r.Skonto);
    for (double v : r.GrpBtg) ok = ok && finite(v);
    return ok;
}
bool amountsSound(const ZbRecord& r)
{
    bool ok = finite(r.Betrag);
    for (double v : r.GrpBtg) ok = ok && finite(v);
    return ok;
}

// Checks a book before it is used: whole records, the header's tag and format, a
// receipt count within its range and within the file, and amounts that are numbers.
// An empty file is a new book.
// The repair of the counts ("recreate") opens a book whose counts it is about to take
// from the file: only the header's tag and format and the amounts are checked then.
bool countRepair = false;

template <class K>
bool bookSound(int nr)
{
    const qint64 len = QV_STD::FileLof(nr);
    if (len == 0) return true;
    // Bytes behind the last whole record are no receipt: the next one overwrites them.
    if (len < K::recLen) return false;
    const QByteArray all = QV_STD::FileGetBytes(nr, 1, len);
    std::remove_reference_t<decltype(std::declval<K>().head)> h;
    rt::decodeRecord(all.left(K::recLen), h);
    if (h.Tag.str() != "JX" || h.Version < 1 || h.Version > 10000) return false;
    int count = int(len / K::recLen - 1);
    if (!countRepair) {
        if (h.AnzDat < 0 || h.AnzDat > count) return false;
        if constexpr (!K::isZb) {
            if (h.AnzSatz < 0 || h.AnzOP < 0 || !finite(h.SaldoOP)) return false;
        }
        count = h.AnzDat;
    }
    for (int n = 1; n <= count; ++n) {
        std::remove_reference_t<decltype(std::declval<K>().rec)> r;
        rt::decodeRecord(all.mid(qsizetype(n) * K::recLen, K::recLen), r);
        if (!amountsSound(r)) return false;
    }
    return true;
}

template <class K>
int openBook(K& k, int mdt, int year)
{
    const QString path = bookPath(k, mdt, year);
    if (path.isEmpty()) return 0;
    if (k.st.fileNr != 0 && !samePath(k.st.path, path)) closeBook(k);
    if (k.st.fileNr == 0) {
        takeOverOld(k, mdt, year, path);
        // A cancelled open leaves the kind closed; the command then does nothing.
        const int nr = QV_STD::FileOpen("rs", path, k.recLen);
        if (nr == 0) return 0;
        if (!bookSound<K>(nr)) {
            // Told and left as it is: no command reads or writes a damaged book.
            QV_STD::FileClose(nr);
            QV_STD::FileDamaged(k.isZb ? QStringLiteral("Zahlungsbuch")
                                       : k.isRb() ? QStringLiteral("Belegbuch") : QStringLiteral("OP-Datei"),
                                path);
            return 0;
        }
        k.st.fileNr = nr;
        k.st.path = path;
    }
    k.st.use = 1;
    if (QV_STD::FileLof(k.st.fileNr) == 0) {
        // Two copies opening a new book at once must not both write a header: the
        // second would wipe what the first has appended meanwhile.
        bool taken = false;
        take(k, mdt, year, 0, taken);
        if (QV_STD::FileLof(k.st.fileNr) == 0) create(k, mdt, year);
        give(k, mdt, year, 0, taken);
    }
    return 1;
}

template <class K>
int ot(K& k, int mdt, int year)
{
    if (k.st.fileNr != 0 && samePath(k.st.path, bookPath(k, mdt, year))) {
        ++k.st.use;
        return 1;
    }
    return openBook(k, mdt, year);
}

template <class K>
int ct(K& k, int mdt, int year)
{
    if (k.st.fileNr == 0) return 1;
    // The close of another book than the open one leaves the open one alone.
    if (!samePath(k.st.path, bookPath(k, mdt, year))) return 1;
    if (k.st.use > 0) --k.st.use;
    if (k.st.use == 0) closeBook(k);
    return 1;
}

// Reads the header of the open book. The group code stays the one the book was
// named by, so that the next command goes to the same book whatever the file holds.
template <class K>
void readHead(K& k)
{
    const rt::Fixed<3> g = k.head.Gruppe;
    QV_STD::FileGetRec(k.st.fileNr, 1, k.head);
    k.head.Gruppe = g;
}

template <class K>
void writeHead(K& k, int year)
{
    if (k.isRb()) k.head.Jahr = qint16(year);
    QV_STD::FilePutRec(k.st.fileNr, 1, k.head);
}

template <class K>
qint64 fileRecords(const K& k)
{
    return QV_STD::FileLof(k.st.fileNr) / k.recLen;
}

template <class R>
void computeGross(R& r)
{
    if constexpr (!std::is_same_v<R, ZbRecord>) r.Brutto = r.Netto + r.USt;
}

template <class K>
int get(K& k, int mdt, int year, int n)
{
    if (n < 0) return 0;
    if (!ot(k, mdt, year)) {
        if (n > 0) k.rec = {};
        return 0;
    }
    if (n == 0) {
        readHead(k);
    } else if (n + 1 > fileRecords(k)) {
        k.rec = {};   // beyond the end: a blank record
        computeGross(k.rec);
    } else {
        QV_STD::FileGetRec(k.st.fileNr, n + 1, k.rec);
        computeGross(k.rec);
    }
    ct(k, mdt, year);
    return 1;
}

template <class K>
int put(K& k, int mdt, int year, int n)
{
    if (n < 0) return 0;
    if (!ot(k, mdt, year)) return 0;
    if (n == 0) {
        writeHead(k, year);
    } else {
        computeGross(k.rec);
        QV_STD::FilePutRec(k.st.fileNr, n + 1, k.rec);
    }
    ct(k, mdt, year);
    return 1;
}

template <class K>
int create(K& k, int mdt, int year)
{
    const rt::Fixed<3> g = k.head.Gruppe;
    const qint16 jahr = k.head.Jahr;
    k.head = {};
    k.head.Gruppe = g;
    k.head.Jahr = jahr;   // the receipt book's "put" sets it from the year argument
    if constexpr (!K::isZb) k.head.Erstellt = today();
    return put(k, mdt, year, 0);
}

// ---- lock file ---------------------------------------------------------------------
//
// One open of a lock file serves every lock this copy holds on the book, so that a
// copy never waits for a lock it holds itself, and a lock taken for one command is
// given back without touching the locks the caller holds.

template <class K>
QString lockPath(K& k, int mdt, int year)
{
    const QString dir = QV_FIL::FibuYearDir(mdt, year);
    if (dir.isEmpty()) return QString();
    return dir + BookLockName(k.prefix, BookGroup(k.head.Gruppe.str()), year);
}

QString lockKey(const QString& path) { return path.toUpper(); }

qint64 lockByte(int n) { return n < 0 ? 0 : qint64(n) + 1; }

template <class K>
void closeLockFile(K& k, const QString& key)
{
    auto it = k.st.locks.find(key);
    if (it == k.st.locks.end()) return;
    QV_STD::FileClose(it->second.nr);
    k.st.locks.erase(it);
}

// Locks record n (byte n + 1 of the lock file; -1 the whole file): 1 locked, 0 when
// the lock file cannot be opened or the user cancelled the "Daten in Bearbeitung!" box.
template <class K>
int lockRec(K& k, int mdt, int year, int n)
{
    const QString path = lockPath(k, mdt, year);
    if (path.isEmpty()) return 0;
    const QString key = lockKey(path);
    LockFile& lf = k.st.locks[key];
    if (lf.nr == 0) {
        lf.nr = QV_FIL::FileOpenShared(path);
        if (lf.nr == 0) {
            k.st.locks.erase(key);
            return 0;
        }
    }
    if (retry::recLock(lf.nr, lockByte(n), LockText) == 1) {
        lf.held.insert(lockByte(n));
        return 1;
    }
    if (lf.held.empty()) closeLockFile(k, key);
    return 0;
}

// Releases record n; the lock file is closed once nothing more is held on it (the
// whole-file release ends every lock of the book).
template <class K>
int unlockRec(K& k, int mdt, int year, int n)
{
    const QString key = lockKey(lockPath(k, mdt, year));
    auto it = k.st.locks.find(key);
    if (it == k.st.locks.end()) return 1;
    QV_FIL::RecLock(0, it->second.nr, lockByte(n), QString());
    it->second.held.erase(lockByte(n));
    if (n < 0 || it->second.held.empty()) closeLockFile(k, key);
    return 1;
}

// A lock for the time of one command; taken tells whether it was not held before.
template <class K>
int take(K& k, int mdt, int year, int n, bool& taken)
{
    const auto it = k.st.locks.find(lockKey(lockPath(k, mdt, year)));
    if (it != k.st.locks.end() && (it->second.held.count(lockByte(n)) || it->second.held.count(0))) {
        taken = false;
        return 1;
    }
    taken = lockRec(k, mdt, year, n) == 1;
    return taken ? 1 : 0;
}

template <class K>
void give(K& k, int mdt, int year, int n, bool taken)
{
    if (taken) unlockRec(k, mdt, year, n);
}

// ---- records -----------------------------------------------------------------------

// Appends the record buffer. The header lock is held until the new record is
// written, so that a cancelled record lock leaves header and file as they were.
template <class K>
int newdat(K& k, int mdt, int year)
{
    bool headTaken = false, recTaken = false;
    if (take(k, mdt, year, 0, headTaken) != 1) return 0;
    if (!ot(k, mdt, year)) {
        give(k, mdt, year, 0, headTaken);
        return 0;
    }
    readHead(k);
    const int n = k.head.AnzDat + 1;
    if (take(k, mdt, year, n, recTaken) != 1) {
        ct(k, mdt, year);
        give(k, mdt, year, 0, headTaken);
        return 0;
    }
    computeGross(k.rec);
    if constexpr (!K::isZb) {
        // A receipt with nothing open is settled from the start, as a recount marks it.
        if (k.isRb() && std::fabs(QV_STD::AmtRound(k.rec.Brutto - k.rec.Bezahlt - k.rec.Skonto)) < 0.01)
            QV_STD::BitSet(k.rec.Status, RbPaid);
    }
    QV_STD::FilePutRec(k.st.fileNr, n + 1, k.rec);
    k.head.AnzDat = qint16(n);
    if constexpr (!K::isZb) {
        if (k.isRb()) {
            // Counted as a recount counts it: open while gross - paid - discount is not 0.
            const double rest = QV_STD::AmtRound(k.rec.Brutto - k.rec.Bezahlt - k.rec.Skonto);
            if (std::fabs(rest) >= 0.01) ++k.head.AnzOP;
            k.head.SaldoOP = QV_STD::AmtRound(k.head.SaldoOP + rest);
        } else {
            k.head.SaldoOP = QV_STD::AmtRound(k.head.SaldoOP + k.rec.Netto + k.rec.USt);
        }
    }
    writeHead(k, year);
    ct(k, mdt, year);
    give(k, mdt, year, n, recTaken);
    give(k, mdt, year, 0, headTaken);
    return k.isRb() ? n : 1;
}

// Removes record n; the removed receipt is in the record buffer with its amounts
// negated. Gives up (0) when the header lock is refused or n is no record.
template <class K>
int deldat(K& k, int mdt, int year, int n)
{
    bool taken = false;
    if (take(k, mdt, year, 0, taken) != 1) return 0;
    if (!ot(k, mdt, year)) {
        give(k, mdt, year, 0, taken);
        return 0;
    }
    readHead(k);
    const int count = k.head.AnzDat;
    if (n < 1 || n > count) {
        ct(k, mdt, year);
        give(k, mdt, year, 0, taken);
        return 0;
    }
    // What the removed record counted in the header, from the record as stored.
    [[maybe_unused]] const QByteArray removed = QV_STD::FileGet(k.st.fileNr, n + 1);
    // The records move as bytes, so the removed receipt stays in the buffer.
    for (int i = n + 1; i <= count; ++i)
        QV_STD::FilePut(k.st.fileNr, i, QV_STD::FileGet(k.st.fileNr, i + 1));
    k.head.AnzDat = qint16(count - 1);
    if constexpr (!K::isZb) {
        RbRecord was = rt::decodeRecord<RbRecord>(removed);
        computeGross(was);
        const double rest = QV_STD::AmtRound(was.Brutto - was.Bezahlt - was.Skonto);
        if (std::fabs(rest) >= 0.01) --k.head.AnzOP;
        if (k.head.AnzDat < k.head.AktPos) k.head.AktPos = k.head.AnzDat;
        k.head.SaldoOP = QV_STD::AmtRound(k.head.SaldoOP - rest);
    }
    writeHead(k, year);
    if constexpr (!K::isZb) RbFreeTail(mdt, year, count);
    ct(k, mdt, year);
    give(k, mdt, year, 0, taken);
    return 1;
}

bool allZero(const QByteArray& b)
{
    for (char c : b)
        if (c != 0) return false;
    return true;
}

// Repair of the receipt book header: the count is raised to the last receipt the
// file holds (records freed by removals are cut or zeroed and do not count), and the
// open items and open balance are recounted from the receipts kept.
int recreate(int mdt, int year)
{
    auto& k = kRb;
    countRepair = true;
    const int opened = ot(k, mdt, year);
    countRepair = false;
    if (!opened) return 0;
    readHead(k);
    qint64 last = qMin<qint64>(fileRecords(k) - 1, 32767);
    int count = qMax(0, int(k.head.AnzDat));
    for (qint64 i = last; i > count; --i) {
        if (!allZero(QV_STD::FileGet(k.st.fileNr, i + 1))) {
            count = int(i);
            break;
        }
    }
    k.head.AnzDat = qint16(count);
    k.head.AnzSatz = qint16(count);
    int open = 0;
    double saldo = 0;
    for (int i = 1; i <= count; ++i) {
        // A place freed by a removal holds no receipt.
        const QByteArray bytes = QV_STD::FileGet(k.st.fileNr, i + 1);
        if (allZero(bytes)) continue;
        const RbRecord r = rt::decodeRecord<RbRecord>(bytes);
        if (QV_STD::BitTest(r.Status, RbPaid) == 0) ++open;
        saldo += QV_STD::AmtRound(r.Netto + r.USt - r.Bezahlt - r.Skonto);
    }
    k.head.AnzOP = qint16(open);
    k.head.SaldoOP = QV_STD::AmtRound(saldo);
    writeHead(k, year);
    ct(k, mdt, year);
    return 1;
}

template <class K>
int kill(K& k, int mdt, int year)
{
    const QString path = bookPath(k, mdt, year);
    if (path.isEmpty()) return 0;
    if (k.st.fileNr != 0 && samePath(k.st.path, path)) closeBook(k);
    // A book left in the client directory would come back at the next open.
    takeOverOld(k, mdt, year, path);
    QV_STD::FileKill(path);
    return 1;
}

template <class K>
int command(K& k, const QString& cmd, int mdt, int year, int n)
{
    if (cmd == "open") return openBook(k, mdt, year);
    if (cmd == "close") {
        closeBook(k);
        return 1;
    }
    if (cmd == "ot") return ot(k, mdt, year);
    if (cmd == "ct") return ct(k, mdt, year);
    if (cmd == "get") return get(k, mdt, year, n);
    if (cmd == "put") return put(k, mdt, year, n);
    if (cmd == "init") {
        k.rec = {};
        return 1;
    }
    if (cmd == "create") {
        if (!ot(k, mdt, year)) return 0;
        create(k, mdt, year);
        return ct(k, mdt, year);
    }
    if (cmd == "newdat") return newdat(k, mdt, year);
    if (cmd == "deldat" && !(k.prefix[0] == 'O')) return deldat(k, mdt, year, n);
    if (cmd == "kill") return kill(k, mdt, year);
    if (cmd == "lock") return lockRec(k, mdt, year, n);
    if (cmd == "unlock") return unlockRec(k, mdt, year, n);
    return 1;
}

} // namespace

QString BookGroup(const QString& group)
{
    QString g = group;
    while (!g.isEmpty() && (g.front() == QChar(' ') || g.front() == QChar(0))) g.remove(0, 1);
    while (!g.isEmpty() && (g.back() == QChar(' ') || g.back() == QChar(0))) g.chop(1);
    if (g.isEmpty() || g.compare("ADR", Qt::CaseInsensitive) == 0) return QStringLiteral("KRD");
    return g;
}

QString BookFileName(const QString& kind, const QString& group, int mdt, int year)
{
    const int yy = ((year % 100) + 100) % 100;
    return kind + BookGroup(group) + QStringLiteral("%1").arg(yy, 2, 10, QChar('0')) + "."
           + QStringLiteral("%1").arg(((mdt % 1000) + 1000) % 1000, 3, 10, QChar('0'));
}

QString BookLockName(const QString& kind, const QString& group, int year)
{
    const int yy = ((year % 100) + 100) % 100;
    return kind + BookGroup(group) + QStringLiteral("%1").arg(yy, 2, 10, QChar('0')) + ".FLR";
}

int RbFile(const QString& cmd, int mdt, int year, int n)
{
    if (cmd == "exist") {
        const QString path = bookPath(kRb, mdt, year);
        return !path.isEmpty() && QV_STD::FileExists(path) ? 1 : 0;
    }
    if (cmd == "recreate") return recreate(mdt, year);
    return command(kRb, cmd, mdt, year, n);
}

int ZbFile(const QString& cmd, int mdt, int year, int n) { return command(kZb, cmd, mdt, year, n); }

int OpFile(const QString& cmd, int mdt, int year, int n) { return command(kOp, cmd, mdt, year, n); }

int RbGetYear(int mdt, int year, int n)
{
    auto& k = kRb;
    const QString path = bookPath(k, mdt, year);
    const QString name = BookFileName(k.prefix, k.head.Gruppe.str(), mdt, year);
    const QString old = mdt > 0 ? MDT_F::MdtDir(mdt, 1) : QString();
    const bool exists = !path.isEmpty()
                        && (QV_STD::FileExists(path) || (!old.isEmpty() && QV_STD::FileExists(old + name)));
    if (!exists) {
        // A read must not leave an empty book of a year nobody keeps.
        k.rec = {};
        computeGross(k.rec);
        return 0;
    }
    if (k.st.fileNr == 0 || samePath(k.st.path, path)) return get(k, mdt, year, n);
    // The caller's book goes back into the state it had, nested opens included, so
    // that its own "ct" calls still balance.
    const QString keptPath = k.st.path;
    const int keptUse = k.st.use;
    closeBook(k);
    const int done = get(k, mdt, year, n);
    closeBook(k);
    const int nr = QV_STD::FileOpen("rs", keptPath, k.recLen);
    if (nr != 0) {
        k.st.fileNr = nr;
        k.st.path = keptPath;
        k.st.use = keptUse;
    }
    return done;
}

void RbFreeTail(int mdt, int year, int oldCount)
{
    auto& k = kRb;
    if (!ot(k, mdt, year)) return;
    const int count = qMax(0, int(k.head.AnzDat));
    const qint64 records = fileRecords(k) - 1;
    if (oldCount > count && records > count) {
        if (records <= oldCount) {
            // The freed records are the end of the file: it ends after the last receipt.
            const qint64 size = qint64(count + 1) * k.recLen;
            QFile::resize(QV_STD::FilePath(k.st.fileNr), size);
        } else {
            // Receipts beyond the count follow (a header written from an old copy):
            // only the freed places are cleared, the rest stays for a repair.
            const QByteArray zero(k.recLen, '\0');
            for (int i = count + 1; i <= oldCount; ++i) QV_STD::FilePut(k.st.fileNr, i + 1, zero);
        }
    }
    ct(k, mdt, year);
}

// ---- header counters and status bits under their locks ------------------------------

int RbHeadAdjust(int mdt, int year, int dc, int dn, double db)
{
    const qint16 aktPos = RbHead.AktPos;
    bool taken = false;
    if (take(kRb, mdt, year, 0, taken) != 1) return 0;
    RbFile("get", mdt, year, 0);
    RbHead.AnzDat = qint16(RbHead.AnzDat + dc);
    RbHead.AnzSatz = RbHead.AnzDat;
    RbHead.AnzOP = qint16(RbHead.AnzOP + dn);
    RbHead.SaldoOP = QV_STD::AmtRound(RbHead.SaldoOP + db);
    RbFile("put", mdt, year, 0);
    give(kRb, mdt, year, 0, taken);
    // The caller's position survives the re-read; the file keeps its own.
    RbHead.AktPos = aktPos;
    return 1;
}

// Reads receipt n under its lock, lets change alter it and writes it back.
template <class F>
int changeReceipt(int mdt, int year, int n, F change)
{
    if (n < 1) return 0;
    bool taken = false;
    if (take(kRb, mdt, year, n, taken) != 1) return 0;
    RbFile("get", mdt, year, n);
    change(Rb.Status);
    RbFile("put", mdt, year, n);
    give(kRb, mdt, year, n, taken);
    return 1;
}

int RbDunLevel(int mdt, int year, int n, int direction)
{
    return changeReceipt(mdt, year, n, [direction](qint16& status) {
        int level = 0;
        for (int bit = RbDun3; bit >= RbDun1; --bit) {
            if (QV_STD::BitTest(status, bit)) {
                level = bit;
                break;
            }
        }
        if (direction < 0 && level > 0) QV_STD::BitClear(status, level);
        if (direction > 0 && level < 3) QV_STD::BitSet(status, level + 1);
    });
}

int RbStatusSet(int mdt, int year, int n, int bit, int on)
{
    if (bit < 0 || bit > 15) return 0;
    return changeReceipt(mdt, year, n, [bit, on](qint16& status) {
        if (on != 0)
            QV_STD::BitSet(status, bit);
        else
            QV_STD::BitClear(status, bit);
    });
}

namespace {

template <class K>
QByteArray records(K& k, int mdt, int year)
{
    if (!ot(k, mdt, year)) return QByteArray();
    const qint64 len = QV_STD::FileLof(k.st.fileNr) - k.recLen;
    QByteArray all = len > 0 ? QV_STD::FileGetBytes(k.st.fileNr, k.recLen + 1, len) : QByteArray();
    ct(k, mdt, year);
    // A part of a record at the end is no record.
    all.truncate(all.size() - all.size() % k.recLen);
    return all;
}

} // namespace

QByteArray BookRecords(const QString& kind, int mdt, int year)
{
    if (kind == "RB") return records(kRb, mdt, year);
    if (kind == "ZB") return records(kZb, mdt, year);
    if (kind == "OP") return records(kOp, mdt, year);
    return QByteArray();
}

void RbDecode(const char* bytes, RbRecord& r)
{
    rt::decodeRecordAt(bytes, r);
    computeGross(r);
}

} // namespace RBX_F
