// Command procedures of the receipt books, payment books and open-item files.
//
// Each kind keeps one open book (file number, path, use counter) and one open lock
// file. The book a command works on is always the one its arguments name: a command
// for another book than the open one closes that one first, so that a caller never
// reads from or writes into a book of another client company, year or group.
#include "RBX_F.h"
#include "RBX_F_who.h"
#include "RBX_F_links.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_held.h"
#include "RBX_F_person.h"
#include "RBX_F_recreate.h"

#include "ADR_F.h"
#include "Clock.h"
#include "Command.h"
#include "Dialogs.h"
#include "MDT_F.h"
#include "OpenRetry.h"
#include "Paths.h"
#include "FileStamp.h"
#include "FIBU_F.h"
#include "FileWhole.h"
#include "MoveNote.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QDate>
#include <QHash>
#include <QFile>
#include <QSaveFile>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

namespace RBX_F {

namespace {

const QString LockText = QStringLiteral("Daten in Bearbeitung!");

struct LockFile {
    int nr = 0;              // file number of the open lock file
    std::set<qint64> held;   // locked bytes (0 = the whole file)
};

// A book the hold keeps open: its file, its known length and, when read, the address
// number of each record (element n - 1 for record n).
struct Held {
    int fileNr = 0;
    QString path;
    qint64 len = -1;             // known length; -1 not known (looked up on the file)
    std::vector<qint16> adr;
    bool adrKnown = false;
};

// The last whole-book check this process made of a book, kept by the file's identity:
// the file as the check (or this copy's own writes since) left it, its header and the
// address number of each record 1..AnzDat. A later open of the same file with the same
// stamp trusts it instead of decoding every record again; any other write to the file
// changes the stamp and the book is checked anew.
struct Verdict {
    QString path;
    QV_STD::FileStampInfo stamp;
    QByteArray head;
    std::vector<qint16> adr;
    bool adrHeld = false;   // the hold keeps the numbers in step; taken over at its end
};
using VerdictKey = std::pair<quint64, quint64>;   // device, inode

struct State {
    int fileNr = 0;          // open book, 0 none
    QString path;            // its stored path
    int use = 0;             // nested opens
    std::map<QString, LockFile> locks;   // open lock files by upper-case stored path
    // The payment book's header taken with this book's header (by its lock key), given
    // back with it: a move left beside the receipt book drags the payments' links along.
    struct Along {
        int mdt = 0, year = 0;
        QString group;
    };
    std::map<QString, Along> along;
    // While a hold lives: what is known of the open book, and the books kept open
    // after their last close.
    qint64 len = -1;
    std::vector<qint16> adr;
    bool adrKnown = false;
    std::vector<Held> parked;
    std::map<VerdictKey, Verdict> verdicts;
    // The path this kind's commands named last while held, and what named it.
    struct {
        bool valid = false;
        int mdt = 0, year = 0;
        QString group, dataPath, path;
    } last;
};

// Depth of the holds and the paths they resolved (kind, client, year, group, data path).
int holdDepth = 0;
std::map<QString, QString>& heldPaths()
{
    static std::map<QString, QString> m;
    return m;
}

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
    if (holdDepth <= 0) {
        const QString dir = QV_FIL::FibuYearDir(mdt, year);
        if (dir.isEmpty()) return QString();
        return dir + BookFileName(k.prefix, g, mdt, year);
    }
    auto& c = k.st.last;
    if (c.valid && c.mdt == mdt && c.year == year && c.group == g && c.dataPath == QV_Sys::DataPath) return c.path;
    const QString key =
        QStringLiteral("%1|%2|%3|%4|").arg(QLatin1String(k.prefix)).arg(mdt).arg(year).arg(g) + QV_Sys::DataPath;
    auto it = heldPaths().find(key);
    if (it == heldPaths().end()) {
        const QString dir = QV_FIL::FibuYearDir(mdt, year);
        if (dir.isEmpty()) return QString();
        it = heldPaths().emplace(key, dir + BookFileName(k.prefix, g, mdt, year)).first;
    }
    c.valid = true;
    c.mdt = mdt;
    c.year = year;
    c.group = g;
    c.dataPath = QV_Sys::DataPath;
    c.path = it->second;
    return c.path;
}

template <class K>
void forgetOpen(K& k)
{
    k.st.fileNr = 0;
    k.st.path.clear();
    k.st.use = 0;
    k.st.len = -1;
    k.st.adr.clear();
    k.st.adrKnown = false;
}

// Closes the open book; while a hold lives it is kept open for the next use instead.
template <class K>
void closeBook(K& k)
{
    if (k.st.fileNr != 0 && holdDepth > 0) {
        k.st.parked.push_back({k.st.fileNr, k.st.path, k.st.len, std::move(k.st.adr), k.st.adrKnown});
    } else if (k.st.fileNr != 0) {
        QV_STD::FileClose(k.st.fileNr);
    }
    forgetOpen(k);
}

// Takes the book of path back from the hold into use: true when it was kept open.
template <class K>
bool unpark(K& k, const QString& path)
{
    for (auto it = k.st.parked.begin(); it != k.st.parked.end(); ++it) {
        if (!samePath(it->path, path)) continue;
        k.st.fileNr = it->fileNr;
        k.st.path = it->path;
        k.st.len = it->len;
        k.st.adr = std::move(it->adr);
        k.st.adrKnown = it->adrKnown;
        k.st.parked.erase(it);
        return true;
    }
    return false;
}

// Closes for good the book of path, open or kept by the hold.
template <class K>
void closeForGood(K& k, const QString& path)
{
    if (k.st.fileNr != 0 && samePath(k.st.path, path)) {
        QV_STD::FileClose(k.st.fileNr);
        forgetOpen(k);
    }
    for (auto it = k.st.parked.begin(); it != k.st.parked.end();) {
        if (samePath(it->path, path)) {
            QV_STD::FileClose(it->fileNr);
            it = k.st.parked.erase(it);
        } else {
            ++it;
        }
    }
}

// The length of the open book: known while a hold lives, else looked up.
template <class K>
qint64 bookLen(K& k)
{
    if (holdDepth > 0 && k.st.len >= 0) return k.st.len;
    const qint64 len = QV_STD::FileLof(k.st.fileNr);
    if (holdDepth > 0) k.st.len = len;
    return len;
}

// This copy wrote the open book up to byte end.
template <class K>
void wrote(K& k, qint64 end)
{
    if (k.st.len >= 0 && end > k.st.len) k.st.len = end;
}

// The address number of record n is now a (record n written by this copy).
template <class K>
void noteAddress(K& k, int n, qint16 a)
{
    if (!k.st.adrKnown) return;
    if (n >= 1 && n <= int(k.st.adr.size())) k.st.adr[std::size_t(n - 1)] = a;
    else if (n == int(k.st.adr.size()) + 1) k.st.adr.push_back(a);
    else {
        k.st.adr.clear();
        k.st.adrKnown = false;
    }
}

template <class K>
int create(K& k, int mdt, int year);
template <class K>
int take(K& k, int mdt, int year, int n, bool& taken, bool quiet = false);
template <class K>
QV_STD::Read headerNotesFinished(K& k, int mdt, int year);
QV_STD::Read headAdd(int mdt, int year, int dc, int dn, double db);
template <class K>
QV_STD::Read finishNoted(K& k, int mdt, int year);
// How often a header take waits for another copy's repair that holds a header note on
// the book (20 ms each, a second in all) before the lock's box.
constexpr int HeaderWaits = 50;
template <class K>
void give(K& k, int mdt, int year, int n, bool taken);
template <class K>
int get(K& k, int mdt, int year, int n);
template <class K>
int put(K& k, int mdt, int year, int n);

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

// Checks a book before it is used: whole records, the header's tag and format, a
// receipt count within its range and within the file, and amounts that are numbers.
// An empty file is a new book.
// The repair of the counts ("recreate") opens a book whose counts it is about to take
// from the file: only the header's tag and format and the amounts are checked then.
bool countRepair = false;

// Where a record keeps its amounts and its address number, for checking records
// straight from their bytes: the offset of the top two bytes of each amount, which
// hold its exponent.
template <class R>
struct Amounts {
    std::vector<int> top;
    int adr = 0;           // offset of AdrIdx
    Amounts()
    {
        const char* const names[] = {"Netto", "USt", "Brutto", "Bezahlt", "Skonto", "Betrag"};
        for (const char* name : names) {
            const int o = rt::fieldOffset<R>(name);
            if (o >= 0) top.push_back(o + 6);
        }
        const int shares = rt::fieldOffset<R>("GrpBtg");
        for (int i = 0; i < 16; ++i) top.push_back(shares + 8 * i + 6);
        adr = rt::fieldOffset<R>("AdrIdx");
    }
};
template <class R>
const Amounts<R>& amountsOf()
{
    static const Amounts<R> a;
    return a;
}

// Checks records from..to of an open book from their bytes, read a block at a time:
// every amount is a number (its exponent bits not all set, which would make it infinite
// or not a number). adr (when given) gets their address numbers appended. The whole
// book passes here at every open, so a block is looked at without a branch per amount.
template <class K>
bool recordsSound(int nr, int from, int to, std::vector<qint16>* adr)
{
    using R = std::remove_reference_t<decltype(std::declval<K>().rec)>;
    constexpr int Block = 1024;
    static QByteArray buf;
    const Amounts<R>& a = amountsOf<R>();
    const int* const top = a.top.data();
    const int amounts = int(a.top.size());
    if (adr && to >= from) adr->reserve(adr->size() + std::size_t(to - from + 1));
    for (int first = from; first <= to; first += Block) {
        const int count = qMin(Block, to - first + 1);
        QV_STD::FileGetInto(nr, qint64(first) * K::recLen + 1, qint64(count) * K::recLen, buf);
        const char* p = buf.constData();
        unsigned bad = 0;
        for (int i = 0; i < count; ++i, p += K::recLen) {
            for (int j = 0; j < amounts; ++j) {
                quint16 t;
                std::memcpy(&t, p + top[j], sizeof t);
                bad |= unsigned((t & 0x7FF0u) == 0x7FF0u);
            }
            if (adr) {
                qint16 n;
                std::memcpy(&n, p + a.adr, sizeof n);
                adr->push_back(n);
            }
        }
        if (bad != 0) return false;
    }
    return true;
}

// The header of a book of len bytes: its tag and format, and (but for the repair of
// the counts) a receipt count within the file and open figures that can be. The number
// of records to check, -1 for a damaged header.
template <class K>
int headSound(const QByteArray& bytes, qint64 len)
{
    std::remove_reference_t<decltype(std::declval<K>().head)> h;
    rt::decodeRecord(bytes, h);
    if (h.Tag.str() != "JX" || h.Version < 1 || h.Version > 10000) return -1;
    const int count = int(len / K::recLen - 1);
    if (countRepair) return count;
    if (h.AnzDat < 0 || h.AnzDat > count) return -1;
    if constexpr (!K::isZb) {
        if (h.AnzSatz < 0 || h.AnzOP < 0 || !finite(h.SaldoOP)) return -1;
    }
    return h.AnzDat;
}

long long wholeChecks = 0;   // whole-book checks made by this process

template <class K>
bool bookSound(int nr, qint64 len, std::vector<qint16>* adr)
{
    ++wholeChecks;
    if (len == 0) return true;
    // Bytes behind the last whole record are no receipt: the next one overwrites them.
    if (len < K::recLen) return false;
    const int count = headSound<K>(QV_STD::FileGetBytes(nr, 1, K::recLen), len);
    if (count < 0) return false;
    return recordsSound<K>(nr, 1, count, adr);
}

// Every amount of the record in bytes is a number.
template <class R>
bool amountsSound(const QByteArray& bytes)
{
    const Amounts<R>& a = amountsOf<R>();
    for (int t : a.top) {
        quint16 v;
        std::memcpy(&v, bytes.constData() + t, sizeof v);
        if ((v & 0x7FF0u) == 0x7FF0u) return false;
    }
    return true;
}

VerdictKey keyOf(const QV_STD::FileStampInfo& s) { return {s.dev, s.ino}; }

// The kept verdict of the book open as nr when the file is still as it left it: same
// path, same stamp now and the same header bytes; nullptr otherwise.
template <class K>
const Verdict* trusted(K& k, int nr, const QString& path, const QV_STD::FileStampInfo& now)
{
    if (countRepair || now.size < 0) return nullptr;
    const auto it = k.st.verdicts.find(keyOf(now));
    if (it == k.st.verdicts.end()) return nullptr;
    const Verdict& v = it->second;
    if (!(v.stamp == now) || !samePath(v.path, path) || v.adrHeld) return nullptr;
    if (v.head != QV_STD::FileGetBytes(nr, 1, qMin<qint64>(K::recLen, now.size))) return nullptr;
    return &v;
}

// Keeps the verdict of a whole-book check that found the book sound, when the file did
// not change while it was checked (stamped before the check as before).
template <class K>
void keepVerdict(K& k, int nr, const QString& path, const QV_STD::FileStampInfo& before, const std::vector<qint16>& adr)
{
    if (countRepair || before.size < 0) return;
    const QV_STD::FileStampInfo after = QV_STD::FileStamp(nr);
    if (!(after == before)) {
        k.st.verdicts.erase(keyOf(after));
        return;
    }
    // A process works on a few books at a time; the list never grows without bound.
    if (k.st.verdicts.size() >= 16) k.st.verdicts.clear();
    k.st.verdicts[keyOf(before)] = {path, before, QV_STD::FileGetBytes(nr, 1, qMin<qint64>(K::recLen, before.size)), adr};
}

// Before this copy writes the open book: its kept verdict stays only while a hold keeps
// the address numbers in step with the writes and the file is still as the verdict
// knows it (no other copy wrote since).
template <class K>
void touching(K& k)
{
    if (k.st.verdicts.empty()) return;
    const QV_STD::FileStampInfo now = QV_STD::FileStamp(k.st.fileNr);
    const auto it = k.st.verdicts.find(keyOf(now));
    if (it == k.st.verdicts.end()) return;
    if (holdDepth <= 0 || !k.st.adrKnown || !(it->second.stamp == now)) k.st.verdicts.erase(it);
}

// After this copy wrote the open book (touching before): the verdict follows the file
// when the address numbers are still in step, the header (written, when given) still
// passes the check and the record written (when given) holds numbers; else it goes.
template <class K>
void touched(K& k, const QByteArray* record = nullptr, const QByteArray* written = nullptr)
{
    using R = std::remove_reference_t<decltype(std::declval<K>().rec)>;
    if (k.st.verdicts.empty()) return;
    const QV_STD::FileStampInfo now = QV_STD::FileStamp(k.st.fileNr);
    const auto it = k.st.verdicts.find(keyOf(now));
    if (it == k.st.verdicts.end()) return;
    Verdict& v = it->second;
    // The header as this copy wrote it, or as it stood.
    const QByteArray head = written ? *written : v.head;
    if (holdDepth <= 0 || !k.st.adrKnown || now.size < K::recLen || (record && !amountsSound<R>(*record))
        || headSound<K>(head, now.size) < 0) {
        k.st.verdicts.erase(it);
        return;
    }
    v.stamp = now;
    v.head = head;
    v.adrHeld = true;
}

// At the end of a hold: the address numbers it kept in step go to the verdict of the
// book open as nr, which stays only while the file is as this copy left it.
template <class K>
void settle(K& k, int nr, bool adrKnown, std::vector<qint16>& adr)
{
    if (k.st.verdicts.empty() || nr == 0) return;
    const QV_STD::FileStampInfo now = QV_STD::FileStamp(nr);
    const auto it = k.st.verdicts.find(keyOf(now));
    if (it == k.st.verdicts.end() || !it->second.adrHeld) return;
    if (adrKnown && it->second.stamp == now) {
        it->second.adr = std::move(adr);
        it->second.adrHeld = false;
    } else {
        k.st.verdicts.erase(it);
    }
}

template <class K>
QString bookKind(const K& k)
{
    return k.isZb ? QStringLiteral("Zahlungsbuch") : k.isRb() ? QStringLiteral("Belegbuch") : QStringLiteral("OP-Datei");
}

template <class K>
void reportDamaged(K& k, const QString& path)
{
    QV_STD::FileDamaged(bookKind(k), path);
}

// ---- moves of records (RBX_F.h) ------------------------------------------------------

// A move of records is noted beside the book (MoveNote): the count before, the first
// record it writes, the records from there on and the header, all as they will stand.
using Move = MoveNote::Note;

// What a move of the receipt book drags along: the payments' links follow their
// receipts (by number and date) once the records stand, before the note goes.
constexpr quint32 DragsRelink = 1;
// Or the payments' links as the move leaves them, noted with it (Move::dragged, one
// LinkMoved each): whoever finishes the move writes each one not yet written, so that a
// move cut between two links ends with every link moved once, none looked up.
constexpr quint32 DragsLinks = 2;

// One payment's link in a note: its place, its link before and after the move, and who
// it pays (linkKey). Written only into the payment it names that still links as before.
struct LinkMoved {
    static constexpr int Size = 4 + 2 + 2 + 15;
    qint32 place = 0;
    qint16 from = 0, to = 0;
    QByteArray who;
    void appendTo(QByteArray& b) const
    {
        char c[8];
        qToLittleEndian(place, c);
        qToLittleEndian(from, c + 4);
        qToLittleEndian(to, c + 6);
        b.append(c, 8);
        b += who;
    }
    static LinkMoved at(const QByteArray& b, int i)
    {
        const char* p = b.constData() + qsizetype(i) * Size;
        LinkMoved l;
        l.place = qFromLittleEndian<qint32>(p);
        l.from = qFromLittleEndian<qint16>(p + 4);
        l.to = qFromLittleEndian<qint16>(p + 6);
        l.who = QByteArray(p + 8, Size - 8);
        return l;
    }
};

QString movePath(int nr) { return MoveNote::beside(QV_STD::FilePath(nr)); }

// A move of this copy is being written: its own mark is not carried out by an open.
bool moving = false;

// Payment links changed by the last move that dragged the relink along.
int relinkedByMove = 0;

template <class K>
qint16 countOf(const QByteArray& head)
{
    std::remove_reference_t<decltype(std::declval<K>().head)> h;
    rt::decodeRecord(head, h);
    return h.AnzDat;
}

// The count a move leaves.
template <class K>
int countAfter(const Move& m)
{
    return m.after();
}

void stopAt(int point)
{
    if (OnRecordsMoving) OnRecordsMoving(point);
}

// Who a receipt or a payment names: number, date and person, as stored.
template <class R>
QByteArray linkKey(const char* record)
{
    static const int nr = rt::fieldOffset<R>("BelNr"), date = rt::fieldOffset<R>("BelDatum"), adr = rt::fieldOffset<R>("AdrIdx");
    return QByteArray(record + nr, 10) + QByteArray(record + date, 3) + QByteArray(record + adr, 2);
}

// The payments of the group's payment book follow the receipts of the receipt book open
// as nr (receipts 1..count), found by who they pay (ZbLinks); a payment whose receipt
// is not there, or is one of two alike, keeps its link. The links changed; -1 when the
// payment book did not open.
int relinkPayments(int nr, int mdt, int year, int count)
{
    constexpr int RbLen = rt::recordSize<RbRecord>();
    const ZbHeadRecord headKept = ZbHead;
    const ZbRecord zbKept = Zb;
    ZbHead.Gruppe = BookGroup(RbHead.Gruppe.str());
    int fixed = 0;
    // No payment book: nothing links to the receipts (and none is made here).
    if (QV_STD::FileExists(bookPath(kZb, mdt, year))) {
        const QByteArray rb = count > 0 ? QV_STD::FileGetBytes(nr, qint64(RbLen) + 1, qint64(count) * RbLen) : QByteArray();
        if (rb.size() != qsizetype(count) * RbLen || get(kZb, mdt, year, 0) != 1) {
            fixed = -1;
        } else {
            const int payments = ZbHead.AnzDat;
            const ZbLinks links(rb, count);
            for (int i = 1; i <= payments && fixed >= 0; ++i) {
                if (get(kZb, mdt, year, i) != 1) {
                    fixed = -1;
                    break;
                }
                const int r = links.place(rt::encodeRecord(Zb).constData());
                if (Zb.BelIdx <= 0 || r <= 0 || r == Zb.BelIdx) continue;
                Zb.BelIdx = qint16(r);
                if (put(kZb, mdt, year, i) != 1) fixed = -1;
                else ++fixed;
                stopAt(MoveLinkWritten);
            }
        }
    }
    ZbHead = headKept;
    Zb = zbKept;
    return fixed;
}

// The links of the payments of the group's payment book to receipts behind place from,
// as they stand, each one place lower: what the removal of receipt from does to them
// (LinkMoved each). The caller holds the payment book's header, so no payment is booked,
// moved or relinked meanwhile. false when the payment book did not read (none: nothing
// links to the receipts).
bool linksLowered(int mdt, int year, int from, QByteArray& moved)
{
    moved.clear();
    const ZbHeadRecord headKept = ZbHead;
    const ZbRecord zbKept = Zb;
    ZbHead.Gruppe = BookGroup(RbHead.Gruppe.str());
    bool read = true;
    if (QV_STD::FileExists(bookPath(kZb, mdt, year))) {
        const bool open = ZbFile(QStringLiteral("ot"), mdt, year, 0) == 1;
        read = open && get(kZb, mdt, year, 0) == 1;
        const int payments = read ? int(ZbHead.AnzDat) : 0;
        for (int i = 1; i <= payments && read; ++i) {
            read = get(kZb, mdt, year, i) == 1;
            if (!read || Zb.BelIdx <= from) continue;
            const LinkMoved l{i, Zb.BelIdx, qint16(Zb.BelIdx - 1), linkKey<ZbRecord>(rt::encodeRecord(Zb).constData())};
            l.appendTo(moved);
        }
        if (open) ZbFile(QStringLiteral("ct"), mdt, year, 0);
    }
    ZbHead = headKept;
    Zb = zbKept;
    return read;
}

// Writes the links a move noted (LinkMoved each) into the payment book of the receipt
// book's group: each payment the note names that still pays the same receipt and links
// as before the move; one that links as after it was written before the move was cut.
// The links written; -1 when the payment book did not read or take a write (the note
// stays for the next taker).
int writeLinks(int mdt, int year, const QByteArray& moved)
{
    const ZbHeadRecord headKept = ZbHead;
    const ZbRecord zbKept = Zb;
    ZbHead.Gruppe = BookGroup(RbHead.Gruppe.str());
    const int links = int(moved.size() / LinkMoved::Size);
    const bool open = links > 0 && ZbFile(QStringLiteral("ot"), mdt, year, 0) == 1;
    int written = links > 0 && !open ? -1 : 0;
    for (int i = 0; i < links && written >= 0; ++i) {
        const LinkMoved l = LinkMoved::at(moved, i);
        if (get(kZb, mdt, year, l.place) != 1) {
            written = -1;
            break;
        }
        if (Zb.BelIdx != l.from || linkKey<ZbRecord>(rt::encodeRecord(Zb).constData()) != l.who) continue;
        Zb.BelIdx = l.to;
        if (put(kZb, mdt, year, l.place) != 1) {
            written = -1;
        } else {
            ++written;
            stopAt(MoveLinkWritten);
        }
    }
    if (open) ZbFile(QStringLiteral("ct"), mdt, year, 0);
    ZbHead = headKept;
    Zb = zbKept;
    return written;
}

// Writes a move into the book open as nr: the records, the header, in a receipt book the
// places freed behind the new count, and what the move drags along. false when what it
// drags along could not be written (the note stays for the next taker).
template <class K>
bool carryOut(int nr, const Move& m, int mdt, int year)
{
    if (!m.records.isEmpty()) QV_STD::FilePutBytes(nr, qint64(m.first) * K::recLen + 1, m.records);
    stopAt(MoveRecordsWritten);
    QV_STD::FilePutBytes(nr, 1, m.head);
    stopAt(MoveHeaderWritten);
    if constexpr (!K::isZb) {
        const int count = countAfter<K>(m);
        const qint64 records = QV_STD::FileLof(nr) / K::recLen - 1;
        if (m.before > count && records > count) {
            if (records <= m.before) {
                // The freed records are the end of the file: it ends after the last receipt,
                // and the header counts the records the file holds.
                if (QFile::resize(QV_STD::FilePath(nr), qint64(count + 1) * K::recLen)) {
                    RbHeadRecord h = rt::decodeRecord<RbHeadRecord>(m.head);
                    if (h.AnzSatz != count) {
                        h.AnzSatz = qint16(count);
                        QV_STD::FilePutBytes(nr, 1, rt::encodeRecord(h));
                    }
                }
            } else {
                // Receipts beyond the count follow (a header written from an old copy):
                // only the freed places are cleared, the rest stays for a repair.
                QV_STD::FilePutBytes(nr, qint64(count + 1) * K::recLen + 1,
                                     QByteArray(qsizetype(m.before - count) * K::recLen, '\0'));
            }
        }
        stopAt(MoveTailFreed);
        if ((m.drags & DragsRelink) != 0) {
            relinkedByMove = relinkPayments(nr, mdt, year, count);
            if (relinkedByMove < 0) return false;
        }
        if ((m.drags & DragsLinks) != 0) {
            relinkedByMove = writeLinks(mdt, year, m.dragged);
            if (relinkedByMove < 0) return false;
        }
        return true;
    }
    stopAt(MoveTailFreed);
    return true;
}

template <class K>
class MovingRecords;

// This copy holds the header (or the whole) of the book of k's group.
template <class K>
bool holdsHeader(K& k, int mdt, int year);

// A move of the receipt book that drags the payments' links along writes into the payment
// book of its group: it is carried out under that book's header lock, as the living
// removal and reorganisation hold it, so that no payment another copy books, cancels or
// relinks under that lock is written over or moved under it. The lock comes before the
// receipt book's header (QV_FIL.h): quiet, it is tried once, as a copy that holds the
// receipt book's header already must (a wait there could close a circle with a copy
// that holds the payment book and waits for the receipt book); else it is awaited with
// the "Daten in Bearbeitung!" box. Taken for the receipt book named by RbHead.Gruppe.
class PayBookHeader {
public:
    PayBookHeader(int mdt, int year, bool quiet) : mdt_(mdt), year_(year)
    {
        const ZbHeadRecord kept = ZbHead;
        ZbHead.Gruppe = BookGroup(RbHead.Gruppe.str());
        group_ = ZbHead.Gruppe;
        ok_ = take(kZb, mdt, year, 0, taken_, quiet) == 1;
        ZbHead = kept;
    }
    ~PayBookHeader()
    {
        if (!taken_) return;
        const ZbHeadRecord kept = ZbHead;
        ZbHead.Gruppe = group_;
        give(kZb, mdt_, year_, 0, taken_);
        ZbHead = kept;
    }
    PayBookHeader(const PayBookHeader&) = delete;
    PayBookHeader& operator=(const PayBookHeader&) = delete;
    bool ok() const { return ok_; }
    // Hands a lock taken here over to whoever gives it back later (its group, or ""
    // when this copy held it before).
    QString keep()
    {
        const bool was = taken_;
        taken_ = false;
        return was ? group_.str() : QString();
    }

private:
    int mdt_, year_;
    rt::Fixed<3> group_;
    bool taken_ = false, ok_ = false;
};

// The move noted at mark drags something along that lies in the payment book.
template <class K>
bool dragsPayments(K& k, const QString& mark)
{
    if (K::isZb || !k.isRb()) return false;
    Move m;
    return MoveNote::read(mark, K::recLen, m) == MoveNote::Found::Whole && m.drags != 0;
}

// Carries out the move a copy that ended left beside the book open as nr, under the locks
// a living move takes: the payment book's header where the move drags the payments'
// links along (tried once: PayBookHeader), the book's header (tried quietly: a copy that
// holds it may be the living mover, which finishes its move itself) and the range of
// records the move shifts (wait: awaited with the "Daten in Bearbeitung!" box; else tried
// once), so that no record another copy holds is written under it. 1 nothing left,
// carried out, or the header held by another copy; -1 the payment book's header or the
// range is held (nothing written, the note stays), or what the move drags along could
// not be written (the note stays whole for the next taker); 0 the mark is damaged or
// does not fit the book (told, both left as they are).
template <class K>
int finishLeft(K& k, int mdt, int year, int nr, bool wait = false)
{
    const QString mark = movePath(nr);
    if (moving || !rt::fileExists(mark)) return 1;
    std::optional<PayBookHeader> payBook;
    if (dragsPayments(k, mark)) {
        payBook.emplace(mdt, year, true);
        if (!payBook->ok()) return -1;
    }
    bool taken = false;
    if (take(k, mdt, year, 0, taken, true) != 1) return 1;
    // A move is written only over a book that passes the check of every open: a cut or
    // damaged book is told with its path and kept as it is, and its mark with it.
    if (!bookSound<K>(nr, QV_STD::FileLof(nr), nullptr)) {
        give(k, mdt, year, 0, taken);
        reportDamaged(k, bookPath(k, mdt, year));
        return 0;
    }
    std::optional<MovingRecords<K>> range;
    if (Move noted; MoveNote::read(mark, K::recLen, noted) == MoveNote::Found::Whole) {
        range.emplace(k, mdt, year, noted.first, qMax(qMax(noted.before, noted.after()), noted.first), !wait);
        if (!range->ok()) {
            range.reset();
            give(k, mdt, year, 0, taken);
            return -1;
        }
    }
    const QByteArray head = QV_STD::FileGetBytes(nr, 1, K::recLen);
    const int now = head.size() == K::recLen ? countOf<K>(head) : -1;
    // The book is still the one the mark was made of: its count the one before, or the
    // one after when the header was written already.
    auto fits = [&](const Move& m) {
        return countOf<K>(m.head) == countAfter<K>(m) && (now == m.before || now == countAfter<K>(m))
            && (m.drags == 0 || (!K::isZb && (m.drags == DragsRelink || m.drags == DragsLinks)))
            && (m.drags == DragsLinks || m.dragged.isEmpty()) && m.dragged.size() % LinkMoved::Size == 0;
    };
    bool carried = true;
    const MoveNote::Finish f = MoveNote::finish(mark, K::recLen, fits, [&](const Move& m) { return carried = carryOut<K>(nr, m, mdt, year); });
    range.reset();
    give(k, mdt, year, 0, taken);
    // A whole note whose move could not drag its links along (the payment book did not
    // read: told by its own check) is no damaged note: it stays for the next taker, and
    // the book waits for it as for a move another copy holds.
    if (f == MoveNote::Finish::Refused && !carried) return -1;
    if (f == MoveNote::Finish::Refused) QV_STD::FileDamaged(bookKind(k), mark);
    return f == MoveNote::Finish::Refused ? 0 : 1;
}

// The book of (mdt, year) kept open by this copy across its commands: a move another copy
// left beside it since is finished now, before anything is read from it or written into
// it (the header lock is taken for it, quietly: a living copy that holds it finishes its
// move itself), and what this copy knows of the book is learnt anew. false when the left
// mark is damaged or does not fit: told, and the book is closed for good. wait: the range
// the move shifts is awaited (finishLeft).
template <class K>
bool finishLeftHeld(K& k, int mdt, int year, bool wait = false)
{
    // The finish takes the header lock, which would look again.
    static bool finishing = false;
    if (finishing || k.st.fileNr == 0 || moving || !rt::fileExists(movePath(k.st.fileNr))) return true;
    struct Busy {
        Busy() { finishing = true; }
        ~Busy() { finishing = false; }
    } busy;
    const QString path = k.st.path;
    if (!samePath(path, bookPath(k, mdt, year))) return true;
    const int nr = k.st.fileNr;
    if (finishLeft(k, mdt, year, nr, wait) == 0) {
        closeForGood(k, path);
        return false;
    }
    // Still there: a living copy is writing its move and finishes it itself, or another
    // copy holds a record it shifts.
    if (rt::fileExists(movePath(nr))) return true;
    // The records moved: the length and the address numbers are looked up again.
    k.st.len = -1;
    k.st.adr.clear();
    k.st.adrKnown = false;
    return true;
}

// Writes m as one move of records into the open book; the caller holds the header lock
// and has carried out a move left behind (finishLeft). False when the mark could not be
// written: the book is as it was.
template <class K>
bool moveRecords(K& k, const Move& m, int mdt, int year)
{
    const QString mark = movePath(k.st.fileNr);
    if (!MoveNote::place(mark, m)) return false;
    stopAt(MoveMarked);
    moving = true;
    touching(k);
    const bool whole = carryOut<K>(k.st.fileNr, m, mdt, year);
    k.st.len = -1;
    moving = false;
    // What the move drags along could not be written: its note stays for the next taker.
    if (whole) MoveNote::done(mark);
    return true;
}

// The header of a new book, in k.head.
template <class K>
void newHead(K& k, int year)
{
    const rt::Fixed<3> g = k.head.Gruppe;
    const qint16 jahr = k.head.Jahr;
    k.head = {};
    k.head.Gruppe = g;
    k.head.Jahr = jahr;   // the receipt book's "put" sets it from the year argument
    if constexpr (!K::isZb) k.head.Erstellt = today();
    if (k.isRb()) k.head.Jahr = qint16(year);
}

// Makes the missing book at path under its header lock, whole with its header: another
// copy opening it at the same moment finds no file or a new book, never an empty file it
// would take for a cut one. false when it could not be made (or the lock was cancelled).
template <class K>
bool makeBook(K& k, int mdt, int year, const QString& path)
{
    bool taken = false;
    if (take(k, mdt, year, 0, taken) != 1) return false;
    newHead(k, year);
    const QV_STD::Made made = QV_STD::FileMakeWhole(path, rt::encodeRecord(k.head), QV_STD::Cover::Held);
    give(k, mdt, year, 0, taken);
    return made != QV_STD::Made::Failed;
}

// Checks the book open as nr, stamped as stamp, as every open does. Another copy may
// append or move records while it is read: a check that fails over a file that changed
// meanwhile is made again, so that damage is told only of a book that stood still while
// it was read. stamp ends as the file stood for the check that counts.
template <class K>
bool soundAsItStands(int nr, QV_STD::FileStampInfo& stamp, std::vector<qint16>* adr)
{
    for (int tries = 0;; ++tries) {
        if (adr) adr->clear();
        const qint64 len = stamp.size >= 0 ? stamp.size : QV_STD::FileLof(nr);
        if (bookSound<K>(nr, len, adr)) return true;
        const QV_STD::FileStampInfo now = QV_STD::FileStamp(nr);
        if (now == stamp || tries == 8) return false;
        stamp = now;
    }
}

// The bytes of another book of the year (the other kind of the same group), read as the
// file stands without opening it as a book: nothing is made, moved or checked.
QByteArray siblingBytes(const char* prefix, const QString& group, int mdt, int year)
{
    const QString dir = QV_FIL::FibuYearDir(mdt, year);
    if (dir.isEmpty()) return QByteArray();
    const QString path = dir + BookFileName(QLatin1String(prefix), group, mdt, year);
    if (!QV_STD::FileExists(path)) return QByteArray();
    QFile f(QV_STD::FileNative(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The year's month journals hold an entry of a receipt (payments: of a payment) of a
// person of the group, read as the files stand.
bool journalBooks(const QString& group, int mdt, int year, bool payments)
{
    static const std::set<int> receiptCodes{10, 20, 21, 40, 41, 42, 49, 80, 81}, paymentCodes{50, 60, 61, 70, 89};
    const std::set<int>& codes = payments ? paymentCodes : receiptCodes;
    // A receipt's entries name the person by the first letter of its group ("A" for the
    // addresses the books keep as "KRD").
    std::set<int> letters{group.isEmpty() ? 0 : int(group[0].unicode())};
    if (group == QLatin1String("KRD")) letters.insert('A');
    const QString dir = QV_FIL::FibuYearDir(mdt, year);
    if (dir.isEmpty()) return false;
    constexpr int len = rt::recordSize<FIBU_F::JrnRecord>();
    static const int anz = rt::fieldOffset<FIBU_F::JrnHeader>("Anz");
    static const int code = rt::fieldOffset<FIBU_F::JrnRecord>("BuchCode"), type = rt::fieldOffset<FIBU_F::JrnRecord>("UTyp");
    for (int per = 0; per < FIBU_F::SldPeriods; ++per) {
        const QString path = dir + FIBU_F::JrnFileName(mdt, year, per);
        if (!QV_STD::FileExists(path)) continue;
        QFile f(QV_STD::FileNative(path));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = f.readAll();
        if (bytes.size() < len) continue;
        qint16 count = 0;
        std::memcpy(&count, bytes.constData() + anz, sizeof count);
        for (qsizetype at = len; count > 0 && at + len <= bytes.size(); at += len, --count) {
            qint16 c = 0, t = 0;
            std::memcpy(&c, bytes.constData() + at + code, sizeof c);
            std::memcpy(&t, bytes.constData() + at + type, sizeof t);
            if (codes.count(c) && letters.count(t)) return true;
        }
    }
    return false;
}

// A book of 0 bytes is new only when nothing of its year shows that it held records:
// a receipt book whose payment book holds payments, or whose journal holds entries of
// its receipts; a payment book whose receipt book holds receipts with paid amounts, or
// whose journal holds entries of its payments. Such a book was cut and lost what those
// name.
template <class K>
bool emptiedWithRecords(K& k, int mdt, int year)
{
    const QString group = BookGroup(k.head.Gruppe.str());
    if (k.isRb() || K::isZb) {
        if (journalBooks(group, mdt, year, K::isZb)) return true;
    }
    if constexpr (K::isZb) {
        constexpr int len = rt::recordSize<RbRecord>();
        static const int paid = rt::fieldOffset<RbRecord>("Bezahlt");
        const QByteArray rb = siblingBytes("RB", group, mdt, year);
        for (qsizetype at = len; at + len <= rb.size(); at += len) {
            double v = 0;
            std::memcpy(&v, rb.constData() + at + paid, sizeof v);
            if (v != 0) return true;
        }
        return false;
    } else {
        if (!k.isRb()) return false;
        constexpr int len = rt::recordSize<ZbHeadRecord>();
        const QByteArray zb = siblingBytes("ZB", group, mdt, year);
        // Its header counts payments, or records stand behind it.
        return zb.size() > len || (zb.size() == len && countOf<decltype(kZb)>(zb) > 0);
    }
}

// Why the last open or read of a book gave 0: the book (or a move noted beside it) did
// not pass its check, or is held back for a repair (both told with the path), or a box
// was cancelled.
QV_STD::Read refusal = QV_STD::Read::Damaged;

template <class K>
int openBook(K& k, int mdt, int year)
{
    refusal = QV_STD::Read::Damaged;
    const QString path = bookPath(k, mdt, year);
    if (path.isEmpty()) return 0;
    // A booking left unfinished still has to change what this book's header counts: it
    // opens for its repair alone, as a damaged book opens for nobody. The book is held
    // back, not damaged: a caller tells it as held.
    if (K::isZb || k.isRb()) {
        const QString group = k.head.Gruppe.str();
        if (!RbBooksHeldBack(group, mdt, year).isEmpty()) {
            RbTellHeldBack(group, mdt, year, bookKind(k), path);
            refusal = QV_STD::Read::Held;
            return 0;
        }
    }
    if (k.st.fileNr != 0 && !samePath(k.st.path, path)) closeBook(k);
    if (k.st.fileNr == 0 && holdDepth > 0 && unpark(k, path)) {
        // Kept open by the hold: a move left beside it meanwhile is finished first.
        if (!finishLeftHeld(k, mdt, year)) return 0;
    } else if (k.st.fileNr == 0) {
        takeOverOld(k, mdt, year, path);
        if (!QV_STD::FileExists(path) && !makeBook(k, mdt, year, path)) {
            refusal = QV_STD::Read::Held;
            return 0;
        }
        // A cancelled open leaves the kind closed; the command then does nothing.
        const int nr = QV_STD::FileOpen("rs", path, k.recLen);
        if (nr == 0) {
            refusal = QV_STD::Read::Held;
            return 0;
        }
        // A move of records a copy left unfinished is finished before the book is used.
        if (finishLeft(k, mdt, year, nr) == 0) {
            QV_STD::FileClose(nr);
            return 0;
        }
        QV_STD::FileStampInfo stamp = QV_STD::FileStamp(nr);
        if (OnBookFound) OnBookFound(path);
        std::vector<qint16> adr;
        if (const Verdict* v = trusted(k, nr, path, stamp)) {
            // Unchanged since this copy checked it last: the check's findings hold.
            if (holdDepth > 0) adr = v->adr;
        } else if (!soundAsItStands<K>(nr, stamp, countRepair ? nullptr : &adr)) {
            // Told and left as it is: no command reads or writes a damaged book.
            QV_STD::FileClose(nr);
            reportDamaged(k, path);
            return 0;
        } else {
            keepVerdict(k, nr, path, stamp, adr);
        }
        k.st.fileNr = nr;
        k.st.path = path;
        if (holdDepth > 0) {
            k.st.len = stamp.size >= 0 ? stamp.size : -1;
            k.st.adrKnown = !countRepair;
            k.st.adr = std::move(adr);
        }
    }
    k.st.use = 1;
    if (bookLen(k) == 0) {
        // Two copies opening a new book at once must not both write a header: the
        // second would wipe what the first has appended meanwhile.
        bool taken = false;
        take(k, mdt, year, 0, taken);
        k.st.len = -1;
        if (bookLen(k) == 0 && emptiedWithRecords(k, mdt, year)) {
            // Cut to nothing: told with its path and left as it is, never written over.
            give(k, mdt, year, 0, taken);
            closeForGood(k, path);
            reportDamaged(k, path);
            return 0;
        }
        if (bookLen(k) == 0) {
            create(k, mdt, year);
            // Every new book is made with its header: one of 0 bytes was cut and may have
            // lost its records. Say so.
            QV_STD::FileEmptyRenewed(bookKind(k), path);
        }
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
    const QByteArray bytes = rt::encodeRecord(k.head);
    touching(k);
    QV_STD::FilePut(k.st.fileNr, 1, bytes);
    wrote(k, K::recLen);
    touched(k, nullptr, &bytes);
}

// Writes the record buffer as record n.
template <class K>
void writeRec(K& k, int n)
{
    const QByteArray bytes = rt::encodeRecord(k.rec);
    touching(k);
    QV_STD::FilePut(k.st.fileNr, n + 1, bytes);
    wrote(k, qint64(n + 1) * K::recLen);
    noteAddress(k, n, k.rec.AdrIdx);
    touched(k, &bytes);
}

template <class K>
qint64 fileRecords(K& k)
{
    return bookLen(k) / k.recLen;
}

// While a hold lives: the records the header counts beyond what the hold knows were
// appended by another copy since; the length is looked up again and they are checked
// (and their address numbers learnt) as an open checks them. False for a damaged book,
// which is told, closed and not used further.
template <class K>
bool heldGrowth(K& k, int count)
{
    if (holdDepth <= 0 || k.st.len < 0) return true;
    const int known = int(k.st.len / K::recLen) - 1;
    if (count <= known && (!k.st.adrKnown || count <= int(k.st.adr.size()))) return true;
    k.st.len = QV_STD::FileLof(k.st.fileNr);
    const int records = int(k.st.len / K::recLen) - 1;
    bool sound = count <= records;
    if (sound && k.st.adrKnown && count > int(k.st.adr.size()))
        sound = recordsSound<K>(k.st.fileNr, int(k.st.adr.size()) + 1, count, &k.st.adr);
    else if (sound && count > known)
        sound = recordsSound<K>(k.st.fileNr, qMax(known, 0) + 1, count, nullptr);
    if (sound) return true;
    const QString path = k.st.path;
    closeForGood(k, path);
    reportDamaged(k, path);
    return false;
}

template <class R>
void computeGross(R& r)
{
    if constexpr (!std::is_same_v<R, ZbRecord>) r.Brutto = r.Netto + r.USt;
}

// While a hold lives, a record beyond the known length may have been appended by
// another copy: the length is looked up again and such records are checked. False for
// a damaged book (told and closed).
template <class K>
bool heldReach(K& k, int n)
{
    if (holdDepth <= 0 || k.st.len < 0 || n + 1 <= k.st.len / K::recLen) return true;
    const qint64 was = k.st.len;
    if (n + 1 > QV_STD::FileLof(k.st.fileNr) / K::recLen) return true;   // beyond the end
    k.st.len = was;
    return heldGrowth(k, n);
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
        // The header names the places read next: a move left since the open goes first.
        refusal = QV_STD::Read::Damaged;
        if (!finishLeftHeld(k, mdt, year)) return 0;
        readHead(k);
        if (!heldGrowth(k, k.head.AnzDat)) return 0;
    } else if (!heldReach(k, n)) {
        refusal = QV_STD::Read::Damaged;
        return 0;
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
    // Never a write into a book whose move another copy left half done.
    if (!finishLeftHeld(k, mdt, year)) return 0;
    // A move left that could not be finished (a record it shifts is held): a header
    // written now would be of neither the book before the move nor after it, and the
    // move, carried out from its note later, writes its own header over it.
    if (n == 0 && !moving && rt::fileExists(movePath(k.st.fileNr))) {
        ct(k, mdt, year);
        refusal = QV_STD::Read::Held;
        return 0;
    }
    if (n == 0) {
        writeHead(k, year);
    } else {
        computeGross(k.rec);
        writeRec(k, n);
    }
    ct(k, mdt, year);
    return 1;
}

template <class K>
int create(K& k, int mdt, int year)
{
    newHead(k, year);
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
// The book's lock file, opened once for all the locks this copy takes on it.
template <class K>
LockFile* openLockFile(K& k, int mdt, int year)
{
    const QString path = lockPath(k, mdt, year);
    if (path.isEmpty()) return nullptr;
    const QString key = lockKey(path);
    LockFile& lf = k.st.locks[key];
    if (lf.nr == 0) {
        lf.nr = QV_FIL::FileOpenShared(path);
        if (lf.nr == 0) {
            k.st.locks.erase(key);
            return nullptr;
        }
    }
    return &lf;
}

template <class K>
int lockRec(K& k, int mdt, int year, int n, bool quiet = false)
{
    LockFile* found = openLockFile(k, mdt, year);
    if (!found) return 0;
    LockFile& lf = *found;
    const QString key = lockKey(lockPath(k, mdt, year));
    // Quiet: tried once, without a box.
    if ((quiet ? QV_FIL::RecLock(1, lf.nr, -lockByte(n), QString()) : retry::recLock(lf.nr, lockByte(n), LockText)) == 1) {
        lf.held.insert(lockByte(n));
        return 1;
    }
    if (lf.held.empty() && holdDepth <= 0) closeLockFile(k, key);
    return 0;
}

// Releases record n (-1 the whole book); the lock file is closed once nothing more is
// held on it. All locks of this copy on the book are one open's: its whole-book lock
// covers the header and records it took as well. So the whole book given back leaves
// held what this copy took before it (the header a window holds around its
// reorganisation, a receipt it holds), and a record given back while the whole book is
// held stays under the whole book's lock.
template <class K>
void letAlongGo(K& k, const QString& key);

template <class K>
int unlockRec(K& k, int mdt, int year, int n)
{
    const QString key = lockKey(lockPath(k, mdt, year));
    auto it = k.st.locks.find(key);
    if (it == k.st.locks.end()) return 1;
    LockFile& lf = it->second;
    const qint64 b = lockByte(n);
    if (b == 0) {
        if (lf.held.erase(0) > 0) QV_FIL::RecUnlockWholeBut(lf.nr, std::vector<qint64>(lf.held.begin(), lf.held.end()));
    } else if (lf.held.count(0) == 0) {
        QV_FIL::RecLock(0, lf.nr, b, QString());
    }
    lf.held.erase(b);
    const bool headerGone = lf.held.count(0) == 0 && lf.held.count(lockByte(0)) == 0;
    if (lf.held.empty() && (n < 0 || holdDepth <= 0)) closeLockFile(k, key);
    if (headerGone) letAlongGo(k, key);
    return 1;
}

// The payment book's header taken with the header of the book of key goes with it.
template <class K>
void letAlongGo(K& k, const QString& key)
{
    const auto a = k.st.along.find(key);
    if (a == k.st.along.end()) return;
    const State::Along along = a->second;
    k.st.along.erase(a);
    const ZbHeadRecord kept = ZbHead;
    ZbHead.Gruppe = along.group;
    unlockRec(kZb, along.mdt, along.year, 0);
    ZbHead = kept;
}

template <class K>
bool holdsHeader(K& k, int mdt, int year)
{
    const auto it = k.st.locks.find(lockKey(lockPath(k, mdt, year)));
    return it != k.st.locks.end() && (it->second.held.count(lockByte(0)) || it->second.held.count(0));
}

// A lock for the time of one command, or from the "lock" command to its "unlock"; taken
// tells whether it was not held before.
template <class K>
int take(K& k, int mdt, int year, int n, bool& taken, bool quiet)
{
    const auto it = k.st.locks.find(lockKey(lockPath(k, mdt, year)));
    if (it != k.st.locks.end() && (it->second.held.count(lockByte(n)) || it->second.held.count(0))) {
        taken = false;
        return 1;
    }
    // While a move left beside the receipt book drags the payments' links along, its
    // header is taken with the payment book's before it (QV_FIL.h), and held with it, so
    // that the move is finished under both and nothing is read or written over it while
    // it stands. A copy holding a record of the book tries it once, without waiting.
    std::optional<PayBookHeader> along;
    if constexpr (!K::isZb) {
        const QString path = n <= 0 && k.isRb() ? bookPath(k, mdt, year) : QString();
        // The note beside the open book is found by its file; another's by its path.
        const QString mark = path.isEmpty()                                     ? QString()
                             : k.st.fileNr != 0 && samePath(k.st.path, path) ? movePath(k.st.fileNr)
                                                                             : QV_STD::FileNative(MoveNote::beside(path));
        if (!mark.isEmpty() && rt::fileExists(mark) && dragsPayments(k, mark)) {
            along.emplace(mdt, year, quiet || (it != k.st.locks.end() && !it->second.held.empty()));
            if (!along->ok()) {
                taken = false;
                refusal = QV_STD::Read::Held;
                return 0;
            }
        }
    }
    for (int waits = 0;; ++waits) {
        taken = lockRec(k, mdt, year, n, quiet) == 1;
        if (!taken) {
            refusal = QV_STD::Read::Held;
            return 0;
        }
        // Whoever takes the header or whole-file lock of a book it keeps open finishes a move
        // left beside it at once, before it reads a place.
        if (n <= 0 && !finishLeftHeld(k, mdt, year)) {
            give(k, mdt, year, n, taken);
            taken = false;
            refusal = QV_STD::Read::Damaged;
            return 0;
        }
        const QV_STD::Read notes = n > 0 ? QV_STD::Read::Found : headerNotesFinished(k, mdt, year);
        if (notes == QV_STD::Read::Found) {
            if (along) {
                if (const QString group = along->keep(); !group.isEmpty())
                    k.st.along[lockKey(lockPath(k, mdt, year))] = {mdt, year, group};
            }
            return 1;
        }
        // A note left on a header that does not read stays; the header is not taken.
        if (notes == QV_STD::Read::Damaged) {
            give(k, mdt, year, n, taken);
            taken = false;
            refusal = QV_STD::Read::Damaged;
            return 0;
        }
        // Another copy's repair still has to write a header step it noted: it does so
        // under this lock, which is let go for it a while; then the lock's own box.
        give(k, mdt, year, n, taken);
        taken = false;
        if (waits >= HeaderWaits) {
            if (quiet || rt::MsgBox(LockText, rt::RetryCancel | rt::Exclamation, QStringLiteral("Datenzugriff.."))
                             != rt::Answer::Retry) {
                refusal = QV_STD::Read::Held;
                return 0;
            }
            waits = 0;
        }
        QThread::msleep(20);
    }
}

// Under the header lock of a receipt book: the header notes that ended bookings left on
// it are finished first, so the open count and balance stand as their notes say.
template <class K>
QV_STD::Read headerNotesFinished(K& k, int mdt, int year)
{
    if constexpr (K::isZb) {
        return QV_STD::Read::Found;
    } else {
        if (!k.isRb()) return QV_STD::Read::Found;
        // A book held back for a repair that could not finish opens for that repair
        // alone: its notes stay for it, as no command here reads or writes the header.
        if (!RbBooksHeldBack(k.head.Gruppe.str(), mdt, year).isEmpty()) return QV_STD::Read::Found;
        const RbHeadRecord kept = RbHead;
        const QV_STD::Read done = RbHeadNotesFinished(mdt, year, [mdt, year](int dn, double db) {
            // Whether it was made is read back from the header there.
            (void)headAdd(mdt, year, 0, dn, db);
        });
        RbHead = kept;
        return done;
    }
}

template <class K>
void give(K& k, int mdt, int year, int n, bool taken)
{
    if (taken) unlockRec(k, mdt, year, n);
}

// The records first..last of a book for the time of a move that shifts them: a record
// another copy holds (a receipt it is booking or editing at its place) does not move
// under it, the move waits for it or is cancelled with the "Daten in Bearbeitung!" box.
// The records this copy holds itself stay held when the move lets the others go.
template <class K>
class MovingRecords {
public:
    // quiet: tried once, without the box.
    MovingRecords(K& k, int mdt, int year, int first, int last, bool quiet = false)
        : k_(k), key_(lockKey(lockPath(k, mdt, year)))
    {
        LockFile* lf = openLockFile(k, mdt, year);
        if (!lf) return;
        // The whole book held: nothing of another copy can be in the way.
        if (lf->held.count(0)) {
            ok_ = true;
            return;
        }
        lo_ = lockByte(first);
        hi_ = lockByte(last);
        nr_ = lf->nr;
        ok_ = QV_FIL::RecLockRange(1, nr_, quiet ? -lo_ : lo_, hi_ - lo_ + 1, LockText) == 1;
        if (!ok_ && lf->held.empty() && holdDepth <= 0) closeLockFile(k, key_);
    }
    ~MovingRecords()
    {
        if (!ok_ || nr_ == 0) return;
        // Gives back the bytes between the ones this copy held before the move.
        const auto& held = k_.st.locks[key_].held;
        qint64 from = lo_;
        for (auto it = held.lower_bound(lo_); it != held.end() && *it <= hi_; ++it) {
            if (*it > from) QV_FIL::RecLockRange(0, nr_, from, *it - from, QString());
            from = *it + 1;
        }
        if (from <= hi_) QV_FIL::RecLockRange(0, nr_, from, hi_ - from + 1, QString());
    }
    bool ok() const { return ok_; }

private:
    K& k_;
    QString key_;
    int nr_ = 0;
    qint64 lo_ = 0, hi_ = 0;
    bool ok_ = false;
};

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
    // A move left that could not be finished (a record it shifts is held): nothing is
    // appended behind a count the move has still to change.
    if (!moving && rt::fileExists(movePath(k.st.fileNr))) {
        ct(k, mdt, year);
        give(k, mdt, year, 0, headTaken);
        refusal = QV_STD::Read::Held;
        return 0;
    }
    readHead(k);
    if (!heldGrowth(k, k.head.AnzDat)) {
        give(k, mdt, year, 0, headTaken);
        return 0;
    }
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
    writeRec(k, n);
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

bool allZero(const QByteArray& b)
{
    for (char c : b)
        if (c != 0) return false;
    return true;
}

// The header's open items and open balance recounted from receipts 1..AnzDat of the
// receipt book open as file nr, but for receipt skip (0 none).
void countOpen(int nr, RbHeadRecord& head, int skip = 0)
{
    int open = 0;
    double saldo = 0;
    for (int i = 1; i <= head.AnzDat + (skip > 0 ? 1 : 0); ++i) {
        if (i == skip) continue;
        // A place freed by a removal holds no receipt.
        const QByteArray bytes = QV_STD::FileGet(nr, i + 1);
        if (allZero(bytes)) continue;
        const RbRecord r = rt::decodeRecord<RbRecord>(bytes);
        if (QV_STD::BitTest(r.Status, RbPaid) == 0) ++open;
        saldo += QV_STD::AmtRound(r.Netto + r.USt - r.Bezahlt - r.Skonto);
    }
    head.AnzOP = qint16(open);
    head.SaldoOP = QV_STD::AmtRound(saldo);
}

// Under the payment book's header, before payments move (a removal): a move another copy
// left beside the group's receipt book that drags the payments' links along names the
// payments by their places, which this move would shift under it. It is carried out first,
// under the receipt book's header and the range it shifts (both come after the payment
// book's header and are awaited). Found: none is left; Held or Damaged: it stays (told),
// and no payment may move.
QV_STD::Read receiptMoveFinished(int mdt, int year)
{
    using QV_STD::Read;
    auto& k = kRb;
    const RbHeadRecord headKept = RbHead;
    RbHead.Gruppe = BookGroup(ZbHead.Gruppe.str());
    const QString path = bookPath(k, mdt, year);
    const QString mark = path.isEmpty() ? QString() : QV_STD::FileNative(MoveNote::beside(path));
    Read r = Read::Found;
    if (!mark.isEmpty() && !moving && rt::fileExists(mark) && dragsPayments(k, mark)) {
        bool taken = false;
        if (take(k, mdt, year, 0, taken) != 1) {
            r = refusal;
        } else {
            if (k.st.fileNr != 0 && samePath(k.st.path, path)) {
                if (!finishLeftHeld(k, mdt, year, true)) r = Read::Damaged;
            } else if (const int nr = QV_STD::FileOpen("rs", path, k.recLen); nr == 0) {
                r = Read::Held;
            } else {
                if (finishLeft(k, mdt, year, nr, true) == 0) r = Read::Damaged;
                QV_STD::FileClose(nr);
                // A copy of the book the hold keeps learns its records anew.
                for (Held& h : k.st.parked) {
                    if (!samePath(h.path, path)) continue;
                    h.len = -1;
                    h.adr.clear();
                    h.adrKnown = false;
                }
            }
            if (r == Read::Found && rt::fileExists(mark)) r = Read::Held;
            give(k, mdt, year, 0, taken);
        }
    }
    RbHead = headKept;
    return r;
}

// Removes record n as one move of records (the records behind it move down one place);
// the removed receipt is in the record buffer with its amounts negated. Gives up (0)
// when the header lock is refused, n is no record or the move's mark cannot be written.
// links (receipt book): the payments linked to the receipts behind it move with them,
// noted with the move (DragsLinks); -1 when the payment book did not read (nothing
// removed), 2 when the receipt is removed but a link could not be written (the note
// stays: whoever takes the header next writes them).
template <class K>
int deldat(K& k, int mdt, int year, int n, bool links = false)
{
    bool taken = false;
    if (take(k, mdt, year, 0, taken) != 1) return 0;
    if (!ot(k, mdt, year)) {
        give(k, mdt, year, 0, taken);
        return 0;
    }
    auto end = [&](int result) {
        ct(k, mdt, year);
        give(k, mdt, year, 0, taken);
        return result;
    };
    // Under the header lock: a move another copy left is finished before this one, and
    // before payments move, a move of the receipt book that still has to write their links.
    if (finishLeft(k, mdt, year, k.st.fileNr, true) != 1) return end(0);
    if constexpr (K::isZb) {
        if (receiptMoveFinished(mdt, year) != QV_STD::Read::Found) return end(0);
    }
    readHead(k);
    const int count = k.head.AnzDat;
    if (n < 1 || n > count) return end(0);
    const MovingRecords<K> held(k, mdt, year, n, count);
    if (!held.ok()) return end(0);
    const auto headBefore = k.head;
    // What the removed record counted in the header, from the record as stored.
    [[maybe_unused]] const QByteArray removed = QV_STD::FileGet(k.st.fileNr, n + 1);
    Move m;
    m.recLen = K::recLen;
    m.before = count;
    m.first = n;
    if (links) {
        if (!linksLowered(mdt, year, n, m.dragged)) return end(-1);
        if (!m.dragged.isEmpty()) m.drags = DragsLinks;
    }
    // The records move as bytes, so the removed receipt stays in the buffer.
    if (count > n) QV_STD::FileGetInto(k.st.fileNr, qint64(n + 1) * K::recLen + 1, qint64(count - n) * K::recLen, m.records);
    k.head.AnzDat = qint16(count - 1);
    if constexpr (!K::isZb) {
        RbRecord was = rt::decodeRecord<RbRecord>(removed);
        computeGross(was);
        const double rest = QV_STD::AmtRound(was.Brutto - was.Bezahlt - was.Skonto);
        // Counted as a recount counts: a receipt not marked paid, a freed place not at all.
        const bool counted = !allZero(removed) && QV_STD::BitTest(was.Status, RbPaid) == 0;
        if (k.head.AnzDat < k.head.AktPos) k.head.AktPos = k.head.AnzDat;
        // The record-count mirror goes with the count in the move's one header write.
        if (k.isRb()) k.head.AnzSatz = k.head.AnzDat;
        if (!counted || k.head.AnzOP > 0) {
            if (counted) --k.head.AnzOP;
            k.head.SaldoOP = QV_STD::AmtRound(k.head.SaldoOP - rest);
        } else {
            // A header counting fewer open receipts than the book holds would go below 0,
            // which every later open refuses as damage: both figures are counted anew from
            // the receipts kept.
            countOpen(k.st.fileNr, k.head, n);
        }
    }
    if (k.isRb()) k.head.Jahr = qint16(year);
    m.head = rt::encodeRecord(k.head);
    if (!moveRecords(k, m, mdt, year)) {
        k.head = headBefore;
        return end(0);
    }
    if (k.st.adrKnown && n <= int(k.st.adr.size())) k.st.adr.erase(k.st.adr.begin() + (n - 1));
    touched(k, nullptr, &m.head);
    return end(m.drags != 0 && rt::fileExists(movePath(k.st.fileNr)) ? 2 : 1);
}

RecreateFound recreateFound;

// The payments of the group's payment book that link receipts from..to, read as the file
// stands.
int paymentsLinking(const QString& group, int mdt, int year, int from, int to)
{
    constexpr int len = rt::recordSize<ZbRecord>();
    static const int link = rt::fieldOffset<ZbRecord>("BelIdx");
    const QByteArray zb = siblingBytes("ZB", group, mdt, year);
    if (zb.size() < len) return 0;
    const int count = countOf<decltype(kZb)>(zb.left(len));
    int linking = 0;
    for (int i = 1; i <= count && qsizetype(i + 1) * len <= zb.size(); ++i) {
        qint16 n = 0;
        std::memcpy(&n, zb.constData() + qsizetype(i) * len + link, sizeof n);
        if (n >= from && n <= to) ++linking;
    }
    return linking;
}

// Repair of the receipt book header: the count is raised to the last receipt the
// file holds (records freed by removals are cut or zeroed and do not count), and the
// open items and open balance are recounted from the receipts kept. A count beyond the
// records the file holds (a book cut at or inside its last record) is lowered to them
// when no payment links the receipts it loses; when one does, the book is left as it is.
// What was written is read back and checked as every open checks the book.
int recreate(int mdt, int year)
{
    auto& k = kRb;
    recreateFound = {};
    const QString path = bookPath(k, mdt, year);
    recreateFound.path = path;
    countRepair = true;
    const int opened = ot(k, mdt, year);
    countRepair = false;
    if (!opened) return 0;
    readHead(k);
    k.st.len = -1;
    k.st.adr.clear();
    k.st.adrKnown = false;
    const qint64 records = fileRecords(k) - 1;
    int count = qMax(0, int(k.head.AnzDat));
    if (count > records) {
        recreateFound.droppedFrom = int(records) + 1;
        recreateFound.droppedTo = count;
        recreateFound.linking = paymentsLinking(k.head.Gruppe.str(), mdt, year, int(records) + 1, count);
        if (recreateFound.linking > 0) {
            // Lowered, the count would give their places to the next receipts.
            ct(k, mdt, year);
            return 0;
        }
        count = int(records);
    }
    const qint64 last = qMin<qint64>(records, 32767);
    for (qint64 i = last; i > count; --i) {
        if (!allZero(QV_STD::FileGet(k.st.fileNr, i + 1))) {
            count = int(i);
            break;
        }
    }
    k.head.AnzDat = qint16(count);
    k.head.AnzSatz = qint16(count);
    countOpen(k.st.fileNr, k.head);
    writeHead(k, year);
    const QByteArray written = rt::encodeRecord(k.head);
    recreateFound.written = true;
    ct(k, mdt, year);
    // Read back through an open of its own, as another copy would find the file.
    const int nr = QV_STD::FileOpen("rs", path, decltype(kRb)::recLen);
    if (nr == 0) return 0;
    const qint64 len = QV_STD::FileLof(nr);
    const QByteArray head = QV_STD::FileGetBytes(nr, 1, decltype(kRb)::recLen);
    recreateFound.readBack = head == written && bookSound<decltype(kRb)>(nr, len, nullptr);
    QV_STD::FileClose(nr);
    if (!recreateFound.readBack) return 0;
    const RbHeadRecord h = rt::decodeRecord<RbHeadRecord>(head);
    recreateFound.count = h.AnzDat;
    recreateFound.open = h.AnzOP;
    recreateFound.saldo = h.SaldoOP;
    return 1;
}

template <class K>
int kill(K& k, int mdt, int year)
{
    const QString path = bookPath(k, mdt, year);
    if (path.isEmpty()) return 0;
    closeForGood(k, path);
    k.st.verdicts.clear();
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
    if (cmd == "deldat") return k.prefix[0] == 'O' ? 1 : deldat(k, mdt, year, n);   // open counts: none
    if (cmd == "kill") return kill(k, mdt, year);
    if (cmd == "lock") {
        // The header or the whole book is taken as each command here takes it, and held
        // until "unlock": a move or a header note an ended copy left is finished first.
        bool taken = false;
        return n <= 0 ? take(k, mdt, year, n, taken) : lockRec(k, mdt, year, n);
    }
    if (cmd == "unlock") return unlockRec(k, mdt, year, n);
    return rt::UnknownCommand(k.isRb() ? "RBX_F::RbFile" : k.prefix[0] == 'Z' ? "RBX_F::ZbFile" : "RBX_F::OpFile",
                              cmd, 1);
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

RecreateFound RbRecreateFound() { return recreateFound; }

int RbFile(const QString& cmd, int mdt, int year, int n)
{
    if (cmd == "exist") {
        const QString path = bookPath(kRb, mdt, year);
        return !path.isEmpty() && QV_STD::FileExists(path) ? 1 : 0;
    }
    if (cmd == "recreate") return recreate(mdt, year);
    return command(kRb, cmd, mdt, year, n);
}

int ZbFile(const QString& cmd, int mdt, int year, int n)
{
    if (cmd == "exist" || cmd == "recreate") return 1;   // the payment book has neither
    return command(kZb, cmd, mdt, year, n);
}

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
    if (holdDepth > 0 && unpark(k, keptPath)) {
        k.st.use = keptUse;
        return done;
    }
    const int nr = QV_STD::FileOpen("rs", keptPath, k.recLen);
    if (nr != 0) {
        k.st.fileNr = nr;
        k.st.path = keptPath;
        k.st.use = keptUse;
    }
    return done;
}

bool RbMoveRecords(int mdt, int year, int first, const QByteArray& records, const RbHeadRecord& head, int before,
                   int* relinked)
{
    auto& k = kRb;
    bool taken = false;
    if (first < 1 || records.size() % k.recLen != 0 || take(k, mdt, year, 0, taken) != 1) return false;
    if (!ot(k, mdt, year)) {
        give(k, mdt, year, 0, taken);
        return false;
    }
    bool done = finishLeft(k, mdt, year, k.st.fileNr, true) == 1;
    // A receipt another copy holds (a payment or booking at its place) is not moved
    // under it: the move waits for it, as a removal does.
    std::optional<MovingRecords<decltype(kRb)>> held;
    if (done) {
        const int last = qMax(before, first + int(records.size() / k.recLen) - 1);
        held.emplace(k, mdt, year, first, last);
        done = held->ok();
    }
    if (done) {
        RbHeadRecord h = head;
        h.Jahr = qint16(year);
        Move m;
        m.recLen = k.recLen;
        m.before = before;
        m.first = first;
        m.head = rt::encodeRecord(h);
        m.records = records;
        m.drags = relinked != nullptr ? DragsRelink : 0;
        relinkedByMove = 0;
        done = moveRecords(k, m, mdt, year);
        if (relinked != nullptr) *relinked = qMax(0, relinkedByMove);
        if (done) {
            // The receipts' address numbers are read again when a hold asks for them.
            k.st.adr.clear();
            k.st.adrKnown = false;
            touched(k);
        }
    }
    held.reset();
    ct(k, mdt, year);
    give(k, mdt, year, 0, taken);
    return done;
}

int RbDelFollowed(int mdt, int year, int n) { return deldat(kRb, mdt, year, n, true); }

LinkLocks::LinkLocks(int mdt, int year, bool quiet) : mdt_(mdt), year_(year)
{
    const RbHeadRecord rbKept = RbHead;
    const ZbHeadRecord zbKept = ZbHead;
    group_ = BookGroup(RbHead.Gruppe.str());
    RbHead.Gruppe = group_;
    ZbHead.Gruppe = group_;
    // The payment book's header first; tried once where the receipt book's is held already.
    const bool rbHeld = holdsHeader(kRb, mdt, year);
    bool ok = take(kZb, mdt, year, 0, zbTaken_, quiet || rbHeld) == 1;
    if (ok) ok = take(kRb, mdt, year, 0, rbTaken_, quiet) == 1;
    read_ = ok ? QV_STD::Read::Found : refusal;
    if (!ok) release();
    RbHead = rbKept;
    ZbHead = zbKept;
}

LinkLocks::~LinkLocks()
{
    const RbHeadRecord rbKept = RbHead;
    const ZbHeadRecord zbKept = ZbHead;
    release();
    RbHead = rbKept;
    ZbHead = zbKept;
}

void LinkLocks::release()
{
    RbHead.Gruppe = group_;
    ZbHead.Gruppe = group_;
    give(kRb, mdt_, year_, 0, rbTaken_);
    give(kZb, mdt_, year_, 0, zbTaken_);
    rbTaken_ = zbTaken_ = false;
}

bool RbMoveLeft(int mdt, int year)
{
    const QString book = bookPath(kRb, mdt, year);
    return !book.isEmpty() && QV_STD::FileExists(MoveNote::beside(book));
}

// ---- header counters and status bits under their locks ------------------------------

QV_STD::Read RbHeadAdjust(int mdt, int year, int dc, int dn, double db)
{
    const qint16 aktPos = RbHead.AktPos;
    bool taken = false;
    if (take(kRb, mdt, year, 0, taken) != 1) return refusal;
    QV_STD::Read r = ot(kRb, mdt, year) == 1 ? QV_STD::Read::Found : refusal;
    const bool opened = r == QV_STD::Read::Found;
    // Counts added over a move of the records that a copy left half done would be of
    // neither the book before the move nor after it, and the move, carried out later
    // from its note, writes its own header over them. It is finished first, under the
    // range it shifts (awaited); where another copy keeps holding a record of that range,
    // the step is held.
    if (opened && !moving && rt::fileExists(movePath(kRb.st.fileNr))) r = finishNoted(kRb, mdt, year);
    // A header that does not read gives no figures to note or to add to. Not Found:
    // nothing is noted, written or recorded.
    if (r == QV_STD::Read::Found) r = RbFile("get", mdt, year, 0) == 1 ? QV_STD::Read::Found : refusal;
    if (r == QV_STD::Read::Found) {
        // The step of a booking is noted with the figures as they stand under the lock.
        RbHeadNote(dn, db);
        r = headAdd(mdt, year, dc, dn, db);
        // Recorded only where the header, read back, holds what was written.
        if (r == QV_STD::Read::Found) RbHeadRecorded();
    }
    if (opened) ct(kRb, mdt, year);
    give(kRb, mdt, year, 0, taken);
    // The caller's position survives the re-read; the file keeps its own.
    RbHead.AktPos = aktPos;
    return r;
}

namespace {

// Under the header lock: the counts follow by dc, dn and db and the header is written;
// Found once it reads back as written, else why not (nothing more is written then).
QV_STD::Read headAdd(int mdt, int year, int dc, int dn, double db)
{
    if (RbFile("get", mdt, year, 0) != 1) return refusal;
    RbHead.AnzDat = qint16(RbHead.AnzDat + dc);
    RbHead.AnzSatz = RbHead.AnzDat;
    if (RbHead.AnzOP + dn >= 0) {
        RbHead.AnzOP = qint16(RbHead.AnzOP + dn);
        RbHead.SaldoOP = QV_STD::AmtRound(RbHead.SaldoOP + db);
    } else if (ot(kRb, mdt, year)) {
        // A header counting fewer open receipts than the book holds would go below 0,
        // which every later open refuses as damage: both figures are counted anew from
        // the receipts as they stand now, this change included.
        countOpen(kRb.st.fileNr, RbHead);
        ct(kRb, mdt, year);
    }
    if (RbFile("put", mdt, year, 0) != 1) return refusal;
    const QByteArray written = rt::encodeRecord(RbHead);
    const RbHeadRecord kept = RbHead;
    const bool seen = RbFile("get", mdt, year, 0) == 1 && rt::encodeRecord(RbHead) == written;
    RbHead = kept;
    return seen ? QV_STD::Read::Found : QV_STD::Read::Damaged;
}

} // namespace

// Reads receipt n under its lock, lets change alter it and writes it back.
template <class F>
int changeReceipt(int mdt, int year, int n, F change)
{
    if (n < 1) return 0;
    bool taken = false;
    if (take(kRb, mdt, year, n, taken) != 1) return 0;
    RbFile("get", mdt, year, n);
    // A payment that has still to write its amount into the receipt writes it as its
    // mark holds it, bits and all: the bit waits until that payment is done.
    if (RbReceiptStepLeft(RbHead.Gruppe.str(), mdt, year, Rb)) {
        const QString nr = QV_STD::RTrim(Rb.BelNr.str());
        give(kRb, mdt, year, n, taken);
        rt::MsgBox(QStringLiteral("Der Beleg %1 wurde nicht geändert: ").arg(nr) + RbReceiptStepLeftText() + ".",
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Belegbuch"));
        return 0;
    }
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

// ---- a receipt or a payment found by who it is, under its lock -------------------------

// The gross is compared to the cent, as net + VAT, which every read makes it.
bool RbAnswersTo(const RbRecord& a, const RbRecord& who)
{
    return a.BelNr == who.BelNr && a.BelDatum == who.BelDatum && (who.AdrIdx < 0 || a.AdrIdx == who.AdrIdx)
           && (std::isnan(who.Brutto) || qRound64((a.Netto + a.USt) * 100) == qRound64((who.Netto + who.USt) * 100));
}

namespace {

// A payment is its receipt's number and date with what tells payments of one receipt
// apart: when, how much, on which key, from whom and with which text. Its place and
// receipt place move with the books; its split is what the person account rewrites.
bool samePayment(const ZbRecord& a, const ZbRecord& b)
{
    return a.BelNr == b.BelNr && a.BelDatum == b.BelDatum && a.ZahlDatum == b.ZahlDatum
           && QV_STD::AmtRound(a.Betrag) == QV_STD::AmtRound(b.Betrag) && a.ZahlKonto == b.ZahlKonto
           && a.AdrIdx == b.AdrIdx && a.BuArt == b.BuArt && a.WhgNr == b.WhgNr && a.Text == b.Text;
}

template <class K, class R>
bool sameAs(const K&, const R& a, const R& b)
{
    if constexpr (K::isZb) return samePayment(a, b);
    else return RbAnswersTo(a, b);
}

// The place of record who in the book as it stands now: the whole book is compared, so
// that a record is found only when no other answers to who as well (ambiguous then, and
// none chosen). NotThere when the book holds none; Damaged or Held when it could not be
// read. The record buffer holds the record found. noted (above 0): a repair's own note
// names that place, which decides between records alike when it holds one of them.
// The records of the open book as it stands now, in one read into all (header in the
// header buffer): Found, else why they could not be read.
template <class K>
QV_STD::Read recordsNow(K& k, int mdt, int year, QByteArray& all)
{
    if (get(k, mdt, year, 0) != 1) return refusal;
    const int count = k.head.AnzDat;
    all.resize(0);
    if (count > 0) QV_STD::FileGetInto(k.st.fileNr, qint64(K::recLen) + 1, qint64(count) * K::recLen, all);
    if (all.size() < qsizetype(count) * K::recLen) {
        // Cut since it was checked: told, and nothing is taken from it.
        const QString path = k.st.path;
        closeForGood(k, path);
        reportDamaged(k, path);
        return QV_STD::Read::Damaged;
    }
    return QV_STD::Read::Found;
}

// The places of the records that answer to who in the open book as it stands now, in
// their order (places): Found, else why the book could not be read.
template <class K, class R>
QV_STD::Read placesOf(K& k, int mdt, int year, const R& who, std::vector<int>& places)
{
    using QV_STD::Read;
    places.clear();
    // The records in one read; only those of who's number and date are decoded.
    static QByteArray all;
    if (const Read read = recordsNow(k, mdt, year, all); read != Read::Found) return read;
    const int count = k.head.AnzDat;
    static const int nrAt = rt::fieldOffset<R>("BelNr"), dateAt = rt::fieldOffset<R>("BelDatum");
    const QByteArray w = rt::encodeRecord(who);
    const char* p = all.constData();
    for (int i = 1; i <= count; ++i, p += K::recLen) {
        if (std::memcmp(p + nrAt, w.constData() + nrAt, 10) != 0 || std::memcmp(p + dateAt, w.constData() + dateAt, 3) != 0)
            continue;
        R r;
        rt::decodeRecordAt(p, r);
        computeGross(r);
        if (sameAs(k, r, who)) places.push_back(i);
    }
    return Read::Found;
}

// Of the places of records alike (in their order), the one a note decides for: noted, the
// place the note's booking put its record, and alikeBefore (0 or more), how many records
// alike stood before that place when it was noted. Records only move up (a removal closes
// up the records behind it; an append comes behind the last), and no payment alike is
// booked or removed while the note's payment has still to write its receipt
// (RbReceiptStepLeft): so those that stood before stand first still, and the note's own
// record, if it went in, comes right behind them, at or above the place noted. As many
// as stood before: its own is not there (-1). Without that count the record at the place
// noted is taken. 0: which one cannot be told.
int notedOf(const std::vector<int>& places, int noted, int alikeBefore)
{
    const int alike = int(places.size());
    if (alikeBefore < 0) return std::find(places.begin(), places.end(), noted) != places.end() ? noted : 0;
    if (alike == alikeBefore && (alike == 0 || places.back() < noted)) return -1;
    if (alike == alikeBefore + 1 && places.back() <= noted) return places.back();
    return 0;
}

// noted, alikeBefore: a repair's own note (notedOf), which decides between records alike.
template <class K, class R>
QV_STD::Placed placeOf(K& k, int mdt, int year, const R& who, int noted = 0, int alikeBefore = -1)
{
    using QV_STD::Read;
    std::vector<int> places;
    if (const Read read = placesOf(k, mdt, year, who, places); read != Read::Found) return {read};
    int found = places.size() == 1 ? places[0] : 0;
    if (noted > 0 && (alikeBefore >= 0 || places.size() > 1)) found = notedOf(places, noted, alikeBefore);
    if (found < 0 || places.empty()) return {Read::NotThere};
    if (found == 0) return {Read::Found, 0, true};
    if (get(k, mdt, year, found) != 1) return {refusal};
    return {Read::Found, found};
}

template <class K>
bool bookThere(K& k, int mdt, int year)
{
    const QString path = bookPath(k, mdt, year);
    return !path.isEmpty() && QV_STD::FileExists(path);
}

// noted, alikeBefore: a repair's own note (placeOf).
template <class K, class R>
QV_STD::Placed findKept(K& k, int mdt, int year, const R& who, int hint, int noted = 0, int alikeBefore = -1)
{
    const auto head = k.head;
    const R callers = k.rec;
    (void)hint;   // the whole book is compared (placeOf)
    // No book of that year: no record, and none is made by looking.
    if (!bookThere(k, mdt, year)) return {QV_STD::Read::NotThere};
    if (command(k, "ot", mdt, year, 0) != 1) {
        k.head = head;
        return {refusal};
    }
    const QV_STD::Placed at = placeOf(k, mdt, year, who, noted, alikeBefore);
    command(k, "ct", mdt, year, 0);
    k.head = head;
    if (!at.found()) k.rec = callers;
    return at;
}

// A move noted beside the open book while a record lock was about to be read under: the
// book's header is awaited (a living mover holds it until its move is done) and a move an
// ended copy left is carried out under the header and the range it shifts. Found when
// the book stands as the move left it; Held when a wait was given up (nothing written);
// Damaged when the note or the book fails its check (told).
template <class K>
QV_STD::Read finishNoted(K& k, int mdt, int year)
{
    // A move that drags the payments' links along is finished under the payment book's
    // header too, taken first; a copy that holds the receipt book's header already tries
    // it once (PayBookHeader).
    std::optional<PayBookHeader> payBook;
    if (k.st.fileNr != 0 && dragsPayments(k, movePath(k.st.fileNr))) {
        payBook.emplace(mdt, year, holdsHeader(k, mdt, year));
        if (!payBook->ok()) return QV_STD::Read::Held;
    }
    bool taken = false;
    if (take(k, mdt, year, 0, taken) != 1) return refusal;
    QV_STD::Read r = QV_STD::Read::Found;
    if (k.st.fileNr == 0 || !finishLeftHeld(k, mdt, year, true)) r = QV_STD::Read::Damaged;
    else if (!moving && rt::fileExists(movePath(k.st.fileNr))) r = QV_STD::Read::Held;
    give(k, mdt, year, 0, taken);
    return r;
}

// Whether the record at place of the open book, as its bytes stand, answers to who: a
// guess of where to lock, taken without a lock; placeOf under the lock decides.
template <class K, class R>
bool answersAt(K& k, const R& who, int place)
{
    const qint64 at = qint64(place) * K::recLen;
    if (k.st.fileNr == 0 || at + K::recLen > QV_STD::FileLof(k.st.fileNr)) return false;
    R r;
    rt::decodeRecord(QV_STD::FileGetBytes(k.st.fileNr, at + 1, K::recLen), r);
    computeGross(r);
    return sameAs(k, r, who);
}

// noted: the hint is the place a repair's own note names (placeOf).
template <class K, class R>
QV_STD::Placed lockKept(K& k, int mdt, int year, const R& who, int hint, bool noted = false)
{
    using QV_STD::Read;
    const auto head = k.head;
    const R callers = k.rec;
    auto end = [&](QV_STD::Placed result) {
        command(k, "ct", mdt, year, 0);
        k.head = head;
        if (!result.found()) k.rec = callers;
        return result;
    };
    if (!bookThere(k, mdt, year)) return {Read::NotThere};
    if (command(k, "ot", mdt, year, 0) != 1) {
        k.head = head;
        return {refusal};
    }
    // The place a caller kept is locked first where the record standing there answers to
    // who: the whole book is then read once, under the lock, which decides. Else the
    // record is looked for first and locked where it stands.
    int n = hint > 0 && answersAt(k, who, hint) ? hint : 0;
    for (;;) {
        if (n < 1) {
            const QV_STD::Placed at = placeOf(k, mdt, year, who, noted ? hint : 0);
            if (!at.found()) return end(at);
            n = at.place;
        }
        if (lockRec(k, mdt, year, n) != 1) return end({Read::Held});
        // Nothing is read under the lock while a move of the book stands noted: the lock is
        // let go for the header, under which the move is finished, and the place is
        // looked for again.
        if (!moving && k.st.fileNr != 0 && rt::fileExists(movePath(k.st.fileNr))) {
            unlockRec(k, mdt, year, n);
            const Read r = finishNoted(k, mdt, year);
            if (r != Read::Found) return end({r});
            n = 0;
            continue;
        }
        // Under the lock no move shifts the place any more: the receipt is found there,
        // and nowhere else.
        const QV_STD::Placed at = placeOf(k, mdt, year, who, noted ? hint : 0);
        if (at.found() && at.place == n) return end(at);
        unlockRec(k, mdt, year, n);
        if (!at.found()) return end(at);
        // Moved between the search and the lock: locked where it stands now.
        n = at.place;
    }
}

} // namespace

QV_STD::Placed RbFindKept(int mdt, int year, const RbRecord& who, int hint) { return findKept(kRb, mdt, year, who, hint); }

std::vector<QV_STD::Placed> RbFindKeptAll(int mdt, int year, const std::vector<RbRecord>& whos,
                                          std::vector<RbRecord>& found)
{
    auto& k = kRb;
    using QV_STD::Read;
    found.assign(whos.size(), RbRecord());
    std::vector<QV_STD::Placed> out(whos.size(), QV_STD::Placed{Read::NotThere});
    if (whos.empty() || !bookThere(k, mdt, year)) return out;
    const auto head = k.head;
    QByteArray all;
    Read read = refusal;
    if (command(k, "ot", mdt, year, 0) == 1) {
        read = recordsNow(k, mdt, year, all);
        command(k, "ct", mdt, year, 0);
    }
    const int count = k.head.AnzDat;
    k.head = head;
    if (read != Read::Found) {
        out.assign(whos.size(), QV_STD::Placed{read});
        return out;
    }
    // The places of each number and date in the book, from one pass over its bytes; only
    // the records of a wanted number and date are decoded, each once.
    static const int nrAt = rt::fieldOffset<RbRecord>("BelNr"), dateAt = rt::fieldOffset<RbRecord>("BelDatum");
    auto keyAt = [](const char* p) { return QByteArray(p + nrAt, 10) + QByteArray(p + dateAt, 3); };
    QHash<QByteArray, std::vector<int>> places;
    std::vector<QByteArray> keys;
    keys.reserve(whos.size());
    for (const RbRecord& who : whos) {
        keys.push_back(keyAt(rt::encodeRecord(who).constData()));
        places.insert(keys.back(), {});
    }
    const char* p = all.constData();
    for (int i = 1; i <= count; ++i, p += decltype(kRb)::recLen)
        if (auto at = places.find(keyAt(p)); at != places.end()) at->push_back(i);
    std::map<int, RbRecord> decoded;
    for (std::size_t w = 0; w < whos.size(); ++w) {
        int place = 0, matches = 0;
        for (int i : places.value(keys[w])) {
            auto r = decoded.find(i);
            if (r == decoded.end()) {
                r = decoded.emplace(i, RbRecord()).first;
                rt::decodeRecordAt(all.constData() + qsizetype(i - 1) * decltype(kRb)::recLen, r->second);
                computeGross(r->second);
            }
            if (!RbAnswersTo(r->second, whos[w])) continue;
            place = i;
            ++matches;
        }
        if (matches == 1) {
            out[w] = {Read::Found, place};
            found[w] = decoded[place];
        } else if (matches > 1) {
            out[w] = {Read::Found, 0, true};
        }
    }
    return out;
}

QV_STD::Placed RbLockKept(int mdt, int year, const RbRecord& who, int hint) { return lockKept(kRb, mdt, year, who, hint); }

QV_STD::Placed RbLockNoted(int mdt, int year, const RbRecord& who, int place)
{
    return lockKept(kRb, mdt, year, who, place, true);
}

QV_STD::Placed ZbFindKept(int mdt, int year, const ZbRecord& who, int hint) { return findKept(kZb, mdt, year, who, hint); }

QV_STD::Placed ZbFindNoted(int mdt, int year, const ZbRecord& who, int place, int alikeBefore)
{
    return findKept(kZb, mdt, year, who, place, place, alikeBefore);
}

QV_STD::Read ZbAlikeCount(int mdt, int year, const ZbRecord& who, int& count)
{
    auto& k = kZb;
    count = 0;
    const auto head = k.head;
    // No book of that year holds no payment, and none is made by looking.
    if (!bookThere(k, mdt, year)) return QV_STD::Read::NotThere;
    if (command(k, "ot", mdt, year, 0) != 1) {
        k.head = head;
        return refusal;
    }
    std::vector<int> places;
    const QV_STD::Read read = placesOf(k, mdt, year, who, places);
    command(k, "ct", mdt, year, 0);
    k.head = head;
    count = int(places.size());
    return read;
}

QV_STD::Placed ZbLockKept(int mdt, int year, const ZbRecord& who, int hint) { return lockKept(kZb, mdt, year, who, hint); }

RbRecord RbWho(const rt::Fixed<10>& nr, const rt::PackedDate& date, int person, double gross)
{
    RbRecord who;
    who.BelNr = nr;
    who.BelDatum = date;
    who.AdrIdx = qint16(person);
    who.Netto = std::isnan(gross) ? 0.0 : gross;
    who.Brutto = gross;
    return who;
}

RbRecord RbWhoPaid(const ZbRecord& z) { return RbWho(z.BelNr, z.BelDatum, z.AdrIdx); }

ZbLinks::ZbLinks(const QByteArray& receipts, int count)
{
    constexpr int RbLen = rt::recordSize<RbRecord>();
    const int held = int(qMin<qsizetype>(qMax(0, count), receipts.size() / RbLen));
    places_.reserve(held);
    for (int r = 1; r <= held; ++r) {
        // Its own person's receipt: another person's may carry the same typed number and date.
        const QByteArray key = linkKey<RbRecord>(receipts.constData() + qsizetype(r - 1) * RbLen);
        // Two alike: even a link to one of them may be one a move left behind.
        if (auto at = places_.find(key); at != places_.end()) at.value() = -1;
        else places_.insert(key, r);
    }
}

int ZbLinks::place(const char* payment) const { return places_.value(linkKey<ZbRecord>(payment), 0); }

QString RbAmbiguousText(const RbRecord& who)
{
    return QStringLiteral("der Beleg %1 vom %2 steht mehrfach im Belegbuch")
        .arg(QV_STD::RTrim(who.BelNr.str()), QV_STD::PackedToText(who.BelDatum));
}

void RbTellAmbiguous(const RbRecord& who, const QString& title)
{
    QString text = RbAmbiguousText(who) + QStringLiteral("; es wurde nichts geschrieben.");
    text[0] = text[0].toUpper();
    if (QV_STD::ErrLogOn == -1) QV_STD::ErrLog(QStringLiteral("add"), text);
    else rt::MsgBox(text, rt::OkOnly | rt::Exclamation, title);
}

// ---- holding the books for one operation ---------------------------------------------

namespace {

// The end of the outermost hold: the books kept open and the lock files holding no
// lock are closed; a book still in use stays open and is looked at on the file again.
template <class K>
void releaseHeld(K& k)
{
    settle(k, k.st.fileNr, k.st.adrKnown, k.st.adr);
    for (Held& h : k.st.parked) {
        settle(k, h.fileNr, h.adrKnown, h.adr);
        QV_STD::FileClose(h.fileNr);
    }
    k.st.parked.clear();
    k.st.last.valid = false;
    k.st.len = -1;
    k.st.adr.clear();
    k.st.adrKnown = false;
    for (auto it = k.st.locks.begin(); it != k.st.locks.end();) {
        if (it->second.held.empty()) {
            QV_STD::FileClose(it->second.nr);
            it = k.st.locks.erase(it);
        } else {
            ++it;
        }
    }
}

// The records of address n in the open book as it stands now, for a copy that holds its
// books: another copy may have removed, moved or given to another person any record
// since this copy last read the book, and neither the file's stamp nor the header's
// count tells that. So the book is read whole, as every read under a lock reads it: a
// move left beside it is finished first (or the read answers Held while it stands), a
// record the header counts beyond the file is damage, and each record picked is checked
// as an open checks it. A move another copy writes while the book is read is waited for
// and the book read again. numbers and mine: the places (1-based, ascending) and the
// bytes of the records picked.
template <class K>
QV_STD::Read personNow(K& k, int mdt, int year, int n, std::vector<int>& numbers, QByteArray& mine)
{
    using QV_STD::Read;
    numbers.clear();
    mine.resize(0);
    if (holdDepth <= 0 || !bookThere(k, mdt, year)) return Read::NotThere;
    if (!ot(k, mdt, year)) return refusal;
    const auto head = k.head;
    static QByteArray all;
    Read read = Read::Found;
    for (int waits = 0;; ++waits) {
        read = recordsNow(k, mdt, year, all);
        if (read != Read::Found) break;
        // A move noted beside the book: the records may stand half moved.
        if (moving || k.st.fileNr == 0 || !rt::fileExists(movePath(k.st.fileNr))) break;
        read = Read::Held;
        if (waits >= HeaderWaits) break;
        QThread::msleep(20);
    }
    const int count = k.head.AnzDat;
    k.head = head;
    if (read != Read::Found) {
        if (k.st.fileNr != 0) ct(k, mdt, year);
        return read;
    }
    using R = std::remove_reference_t<decltype(k.rec)>;
    static const int adrAt = rt::fieldOffset<R>("AdrIdx");
    const char* p = all.constData();
    for (int i = 1; i <= count; ++i, p += K::recLen) {
        qint16 a = 0;
        std::memcpy(&a, p + adrAt, sizeof a);
        if (a != n) continue;
        numbers.push_back(i);
        mine.append(p, K::recLen);
    }
    for (std::size_t r = 0; r < numbers.size(); ++r) {
        if (amountsSound<R>(QByteArray::fromRawData(mine.constData() + qsizetype(r) * K::recLen, K::recLen))) continue;
        numbers.clear();
        mine.resize(0);
        const QString path = k.st.path;
        closeForGood(k, path);
        reportDamaged(k, path);
        return Read::Damaged;
    }
    ct(k, mdt, year);
    return Read::Found;
}

template <class K>
void records(K& k, int mdt, int year, QByteArray& all)
{
    all.resize(0);
    if (!ot(k, mdt, year)) return;
    const qint64 len = QV_STD::FileLof(k.st.fileNr) - k.recLen;
    if (len > 0) QV_STD::FileGetInto(k.st.fileNr, k.recLen + 1, len, all);
    ct(k, mdt, year);
    // A part of a record at the end is no record.
    all.truncate(all.size() - all.size() % k.recLen);
}

} // namespace

BookHold::BookHold()
{
    if (holdDepth++ == 0) QV_FIL::FibuYearDirsHold(true);
    ADR_F::AdrHold(true);
}

BookHold::~BookHold()
{
    ADR_F::AdrHold(false);
    if (--holdDepth > 0) return;
    releaseHeld(kRb);
    releaseHeld(kZb);
    releaseHeld(kOp);
    heldPaths().clear();
    QV_FIL::FibuYearDirsHold(false);
}

bool BookHold::active() { return holdDepth > 0; }

namespace {

template <class K>
bool bytesOf(K& k, int mdt, int year, int first, int count, QByteArray& bytes)
{
    bytes.clear();
    if (holdDepth <= 0 || first < 1 || count < 0 || !ot(k, mdt, year)) return false;
    if (count > 0 && !heldReach(k, first + count - 1)) return false;
    QV_STD::FileGetInto(k.st.fileNr, qint64(first) * K::recLen + 1, qint64(count) * K::recLen, bytes);
    ct(k, mdt, year);
    return true;
}

template <class K>
QV_STD::Read openedAsItStands(K& k, int mdt, int year)
{
    const QString path = bookPath(k, mdt, year);
    // Those who keep the book open keep it open on the new open, when it passes.
    const int users = k.st.fileNr != 0 && samePath(k.st.path, path) ? k.st.use : 0;
    closeForGood(k, path);
    if (openBook(k, mdt, year) != 1) return refusal;
    k.st.use += users;
    return QV_STD::Read::Found;
}

// The records of the book of year as its header counts them, for a reader that computes
// from them (BookRead): the book is opened as it stands now, so that a damage or another
// copy's change since it was opened is looked at, and read as records are read under a
// lock (recordsNow). Another book of the kind the caller keeps open is put aside for the
// read and taken back as it was, nested uses included, so that the caller's own "ct"
// calls still balance.
template <class K>
QV_STD::Read wholeBook(K& k, int mdt, int year, QByteArray& all)
{
    using QV_STD::Read;
    all.resize(0);
    const auto head = k.head;
    const QString path = bookPath(k, mdt, year);
    const QString old = mdt > 0 ? MDT_F::MdtDir(mdt, 1) : QString();
    const QString name = BookFileName(k.prefix, k.head.Gruppe.str(), mdt, year);
    // No book of that year: no records, and none is made by looking.
    if (path.isEmpty() || (!QV_STD::FileExists(path) && (old.isEmpty() || !QV_STD::FileExists(old + name)))) {
        k.head = head;
        return Read::NotThere;
    }
    const bool aside = k.st.fileNr != 0 && !samePath(k.st.path, path);
    const QString keptPath = k.st.path;
    const int keptUse = k.st.use;
    if (aside) closeBook(k);
    Read read = openedAsItStands(k, mdt, year);
    if (read == Read::Found) {
        read = recordsNow(k, mdt, year, all);
        if (k.st.fileNr != 0) ct(k, mdt, year);
    }
    if (aside) {
        closeBook(k);
        if (holdDepth > 0 && unpark(k, keptPath)) {
            k.st.use = keptUse;
        } else if (const int nr = QV_STD::FileOpen("rs", keptPath, k.recLen); nr != 0) {
            k.st.fileNr = nr;
            k.st.path = keptPath;
            k.st.use = keptUse;
        }
    }
    if (read != Read::Found) all.resize(0);
    k.head = head;
    return read;
}

} // namespace

QV_STD::Read OpenedAsItStands(const QString& kind, int mdt, int year)
{
    if (kind == "RB") return openedAsItStands(kRb, mdt, year);
    if (kind == "ZB") return openedAsItStands(kZb, mdt, year);
    return QV_STD::Read::NotThere;
}

bool HeldBytes(const QString& kind, int mdt, int year, int first, int count, QByteArray& bytes)
{
    if (kind == "RB") return bytesOf(kRb, mdt, year, first, count, bytes);
    if (kind == "ZB") return bytesOf(kZb, mdt, year, first, count, bytes);
    bytes.clear();
    return false;
}

long long WholeBookChecks() { return wholeChecks; }

QV_STD::Read HeldRecordsOf(const QString& kind, int mdt, int year, int n, std::vector<int>& records, QByteArray& bytes)
{
    if (kind == "RB") return personNow(kRb, mdt, year, n, records, bytes);
    if (kind == "ZB") return personNow(kZb, mdt, year, n, records, bytes);
    records.clear();
    bytes.resize(0);
    return QV_STD::Read::NotThere;
}

QByteArray BookRecords(const QString& kind, int mdt, int year)
{
    QByteArray all;
    BookRecordsInto(kind, mdt, year, all);
    return all;
}

QV_STD::Read BookRead(const QString& kind, int mdt, int year, QByteArray& all)
{
    if (kind == "RB") return wholeBook(kRb, mdt, year, all);
    if (kind == "ZB") return wholeBook(kZb, mdt, year, all);
    all.resize(0);
    return QV_STD::Read::NotThere;
}

void BookRecordsInto(const QString& kind, int mdt, int year, QByteArray& all)
{
    if (kind == "RB") records(kRb, mdt, year, all);
    else if (kind == "ZB") records(kZb, mdt, year, all);
    else if (kind == "OP") records(kOp, mdt, year, all);
    else all.resize(0);
}

void RbDecode(const char* bytes, RbRecord& r)
{
    rt::decodeRecordAt(bytes, r);
    computeGross(r);
}

} // namespace RBX_F
