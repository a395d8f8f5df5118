// Sorted index files of the master files.
//
// Only whole-order rewrites (removal, sorting) lock the whole lock file; the header is
// read and written under the lock of byte 1, which a whole-file lock of another copy
// excludes. Single positions are written without a lock: the master file layer that
// appends a record holds its own record lock.
#include "IDX_F.h"

#include "Command.h"
#include "FileStamp.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QFile>
#include <QtEndian>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <vector>

namespace IDX_F {

namespace {

const QString LockMsg = QStringLiteral("Indexdaten in Bearbeitung!");
constexpr int RecLen = 8;

using Orders = std::array<IdxList, 4>;

// An index put aside by a nested open of another master, reopened by its "ct".
struct Displaced {
    QString master;
    int counter = 0;
};

int fileNr = 0;          // the open index
int counter = 0;         // its use counter
QString openMaster;      // its master name
QString basePath;        // directory + master of the last index opened (kept after close)
std::vector<Displaced> displaced;
int lockNr = 0;          // the lock file while IdxLock holds a lock
int lockCount = 0;       // locks held through lockNr
QString lockPath;        // the index whose lock file lockNr is
int headNr = 0;          // the lock file as the header lock holds it, open while its index is
QString headPath;        // the index whose lock file headNr is

Orders batch;            // batch removal
bool batchLoaded = false;
int batchN = 0;
bool batchLowered = false;
Orders sorted;           // sort dialogs
bool sortLoaded = false;
int sortN = 0;

// While an operation holds the index (IdxHold), its last "ct" keeps it open ("kept"),
// with its lock file, for the next open of the same master in the same folder.
int holdDepth = 0;
bool kept = false;
QString keptKey;         // master and what chooses its folder, as keyOf gives them
// Positions 1..permuted hold, in each of the four orders, the record numbers
// 1..permuted (each once), the last of them at its own position: a completion by one
// position then appends that number without reading the orders. -1 when not known.
int permuted = -1;

bool sameMaster(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// An open index in use: not one kept by a hold after its last close.
bool inUse() { return fileNr != 0 && !kept; }

// The master with what chooses its folder (client, its folder bits, data directory).
QString keyOf(const QString& master)
{
    return master.toUpper() + QChar('|') + QString::number(MDT_F::MdtNr) + QChar('|')
           + QString::number(MDT_F::Mdt.ParmBits) + QChar('|') + QV_Sys::DataPath;
}

// Buffers of the position reads and writes, kept across calls: an index of 32,767
// positions needs a quarter megabyte for each, too much to take from the allocator anew
// on every find or removal.
QByteArray ioBuffer;
Orders scratch;

// Positions 1..n of the four orders into o (its lists reused); entries of 0 or less in
// orders 1..3 are replaced by the order-0 entry they stand for, so that every list holds
// real numbers.
void readPositions(int n, Orders& o)
{
    n = std::clamp(n, 0, IdxMaxPos);
    for (IdxList& l : o) l.assign(n + 1, 0);
    if (fileNr == 0 || n == 0) return;
    QV_STD::FileGetInto(fileNr, qint64(RecLen) + 1, qint64(n) * RecLen, ioBuffer);
    if (ioBuffer.size() < n * RecLen) return;
    const uchar* p = reinterpret_cast<const uchar*>(ioBuffer.constData());
    for (int pos = 1; pos <= n; ++pos, p += RecLen) {
        const int v0 = qFromLittleEndian<qint16>(p);
        o[0][pos] = v0;
        for (int k = 1; k < 4; ++k) {
            const int v = qFromLittleEndian<qint16>(p + 2 * k);
            o[k][pos] = v > 0 ? v : v0;
        }
    }
}

// Writes positions first..last of the four orders.
void writePositions(const Orders& o, int first, int last)
{
    permuted = -1;
    if (fileNr == 0 || last < first) return;
    ioBuffer.resize(qint64(last - first + 1) * RecLen);
    uchar* p = reinterpret_cast<uchar*>(ioBuffer.data());
    for (int pos = first; pos <= last; ++pos, p += RecLen)
        for (int k = 0; k < 4; ++k) qToLittleEndian<qint16>(qint16(o[k][pos]), p + 2 * k);
    QV_STD::FilePutBytes(fileNr, qint64(first) * RecLen + 1, ioBuffer);
}

IdxRecord readRec(int recNo)
{
    IdxRecord r;
    QV_STD::FileGetRec(fileNr, recNo, r);
    return r;
}

// True when positions 1..n of every order hold the record numbers 1..n, each once.
bool permutationOf(const Orders& o, int n)
{
    std::vector<char> seen(std::size_t(n) + 1);
    for (const IdxList& l : o) {
        std::fill(seen.begin(), seen.end(), 0);
        for (int pos = 1; pos <= n; ++pos) {
            const int v = l[pos];
            if (v < 1 || v > n || seen[std::size_t(v)]) return false;
            seen[std::size_t(v)] = 1;
        }
    }
    return true;
}

// A file with fewer than n positions gets the missing ones. Positions already there
// keep their entries, so the record numbers freed behind the live entries stay behind
// them; each order is completed with the numbers 1..n it lacks, in creation order, and
// the new positions are marked unsorted.
void complete(int n)
{
    n = std::min(n, IdxMaxPos);
    const int have = int(std::max<qint64>(0, QV_STD::FileLof(fileNr) / RecLen - 1));
    if (have >= n) return;
    if (permuted == have && n == have + 1) {
        // The orders hold 1..have: the one number they lack is n, appended in each.
        const qint16 v = qint16(n);
        QV_STD::FilePutRec(fileNr, n + 1, IdxRecord{v, v, v, v});
        permuted = n;
    } else {
        Orders& o = scratch;
        readPositions(n, o);
        for (IdxList& l : o) {
            std::vector<char> present(n + 1, 0);
            for (int pos = 1; pos <= have; ++pos)
                if (l[pos] >= 1 && l[pos] <= n) present[l[pos]] = 1;
            int next = 1;
            for (int pos = have + 1; pos <= n; ++pos) {
                while (next <= n && present[next]) ++next;
                l[pos] = next <= n ? next++ : pos;
            }
        }
        writePositions(o, have + 1, n);
        bool ownLast = true;
        for (const IdxList& l : o) ownLast = ownLast && l[n] == n;
        permuted = ownLast && permutationOf(o, n) ? n : -1;
    }
    int first = have + 1;
    IdxHeader(2, first);
}

// Checks an index before it is used: whole records, a first unsorted position within
// the file (or just behind it), and in order 0 each position holding a record number
// of its own. An empty file is a new index.
bool indexSound(int nr)
{
    const qint64 len = QV_STD::FileLof(nr);
    if (len == 0) return true;
    if (len % RecLen != 0) return false;
    const qint64 positions = len / RecLen - 1;
    if (positions > IdxMaxPos) return false;
    const QByteArray bytes = QV_STD::FileGetBytes(nr, 1, len);
    const uchar* p = reinterpret_cast<const uchar*>(bytes.constData());
    const int first = qFromLittleEndian<qint16>(p);
    // The first unsorted position may lie beyond the last one: nothing is unsorted then.
    if (first < 0 || first > IdxMaxPos) return false;
    std::vector<char> seen(IdxMaxPos + 1, 0);
    for (qint64 pos = 1; pos <= positions; ++pos) {
        const int v = qFromLittleEndian<qint16>(p + pos * RecLen);
        if (v < 1 || seen[size_t(v)]) return false;
        seen[size_t(v)] = 1;
    }
    return true;
}

int openIndex(const QString& master, int n)
{
    const QString dir = IdxPath(master);
    const int nr = QV_STD::FileOpen("rs", dir + master + ".dix", RecLen);
    if (nr == 0) return 0;
    if (!indexSound(nr)) {
        // Told and left as it is: the index is neither used nor completed.
        QV_STD::FileClose(nr);
        QV_STD::FileDamaged(QStringLiteral("Indexdatei"), dir + master + ".dix");
        return 0;
    }
    fileNr = nr;
    counter = 1;
    openMaster = master;
    basePath = dir + master;
    permuted = -1;
    complete(n);
    return 1;
}

void closeIndex()
{
    if (lockNr != 0 && lockCount == 0) {
        QV_STD::FileClose(lockNr);
        lockNr = 0;
    }
    if (headNr != 0) {
        QV_STD::FileClose(headNr);
        headNr = 0;
    }
    QV_STD::FileClose(fileNr);
    fileNr = 0;
    counter = 0;
    openMaster.clear();
    kept = false;
    permuted = -1;
}

// The file the index name stands for now is the one this copy holds open: another
// copy's repair may have removed it and made a new one meanwhile.
bool stillThere(int nr)
{
    const QV_STD::FileStampInfo held = QV_STD::FileStamp(nr);
    struct stat st;
    if (::stat(QFile::encodeName(QV_STD::FilePath(nr)).constData(), &st) != 0) return false;
    return quint64(st.st_dev) == held.dev && quint64(st.st_ino) == held.ino;
}

// Takes up the index kept by the hold when it is master's in the same folder (completed
// to n positions as an open does); any other kept index, or one whose file was removed
// or replaced since, is closed. True when taken up.
bool takeUpKept(const QString& master, int n)
{
    if (!kept) return false;
    if (!sameMaster(master, openMaster) || keptKey != keyOf(master) || !stillThere(fileNr)) {
        closeIndex();
        return false;
    }
    kept = false;
    counter = 1;
    complete(n);
    return true;
}

// Reopens the index that a nested open put aside.
void reopenDisplaced()
{
    if (displaced.empty()) return;
    const Displaced d = displaced.back();
    displaced.pop_back();
    if (openIndex(d.master, 0)) counter = d.counter;
}

// While a batch removal or a sort holds the whole index, it must stay the open one.
bool busy() { return batchLoaded || sortLoaded; }

// Removes recNr from the live part of every order: steps shared by the single and the
// batch removal. False when it is not a live record (nothing changed).
bool removeIn(Orders& o, int recNr, int& live, int n, int& firstUnsorted, bool& lowered)
{
    const int l = std::min(live, std::min(n, int(o[0].size()) - 1));
    if (IdxFind(recNr, l, o[0]) == 0) return false;
    int minPos = l;
    for (IdxList& list : o) {
        const int pos = IdxFind(recNr, l, list);
        if (pos == 0) continue;
        minPos = std::min(minPos, pos);
        IdxMove(pos, l, list);
    }
    live = l - 1;
    // The unsorted tail moved up by one in every order where the record stood before it.
    lowered = firstUnsorted >= minPos && firstUnsorted > 1;
    if (lowered) --firstUnsorted;
    return true;
}

} // namespace

QString IdxPath(const QString& master)
{
    struct Place { const char* prefix; const char* folder; int bit; };
    static const Place places[] = {
        {"DBT", "ADRBOOK", 5}, {"MTR", "ADRBOOK", 5}, {"VSA", "ADRBOOK", 5},
        {"KRD", "ADRBOOK", 6}, {"ADR", "ADRBOOK", 6}, {"EGT", "ADRBOOK", 7},
        {"LGR", "PRODUKTE", 4}, {"PLC", "POLICEN", -1},
    };
    const QString prefix = master.left(3).toUpper();
    QString folder = QStringLiteral("STMDATA");
    int bit = 7;
    for (const Place& p : places) {
        if (prefix == QLatin1String(p.prefix)) {
            folder = QLatin1String(p.folder);
            bit = p.bit;
            break;
        }
    }
    const bool perClient = bit < 0 || QV_STD::BitTest(MDT_F::Mdt.ParmBits, bit) != 0;
    QString base = perClient ? MDT_F::MdtDir(MDT_F::MdtNr) : QString();
    if (base.isEmpty()) base = MDT_F::MdtDir(0);
    const QString dir = base + folder + "\\";
    QV_STD::DirEnsure(dir);
    if (QV_STD::FileExists(dir + master + ".dix")) return dir;
    const QString old = base + master + ".IDX";
    if (QV_STD::FileExists(old) && QV_STD::FileCopy(old, dir + master + ".dix")) QV_STD::FileKill(old);
    return dir;
}

int IdxFile(const QString& action, QString& master, int n)
{
    if (master.left(3).compare("ADR", Qt::CaseInsensitive) == 0) master = "KRD" + master.mid(3);
    if (action == "create" || action == "open") {
        if (takeUpKept(master, n)) return 1;
        if (fileNr != 0) {
            if (sameMaster(master, openMaster)) return 1;
            if (busy()) return 0;
            closeIndex();
            displaced.clear();
        }
        return openIndex(master, n);
    }
    if (action == "close") {
        if (fileNr != 0) closeIndex();
        reopenDisplaced();
        return 1;
    }
    if (action == "ot") {
        if (takeUpKept(master, n)) return 1;
        if (fileNr == 0) return openIndex(master, n);
        if (sameMaster(master, openMaster)) {
            ++counter;
            return 1;
        }
        if (busy()) return 0;
        displaced.push_back({openMaster, counter});
        closeIndex();
        if (openIndex(master, n)) return 1;
        reopenDisplaced();
        return 0;
    }
    if (action == "ct") {
        if (!inUse()) return 1;
        if (counter > 0) --counter;
        if (counter == 0) {
            // Kept for the rest of the operation, unless an index put aside comes back.
            if (holdDepth > 0 && displaced.empty() && !busy()) {
                kept = true;
                keptKey = keyOf(openMaster);
                return 1;
            }
            closeIndex();
            reopenDisplaced();
        }
        return 1;
    }
    if (action == "kill") {
        if (kept) closeIndex();
        if (fileNr != 0) return 0;
        QV_STD::FileKill(IdxPath(master) + master + ".dix");
        return 1;
    }
    return rt::UnknownCommand("IDX_F::IdxFile", action, 0);
}

void IdxHold(bool on)
{
    holdDepth += on ? 1 : -1;
    if (holdDepth > 0) return;
    holdDepth = 0;
    if (kept) closeIndex();
}

bool IdxIsOpen() { return inUse(); }

QString IdxOpenMaster() { return inUse() ? openMaster : QString(); }

int IdxRec(const QString& action, int n, int k, int& value)
{
    if (!inUse() || n < 1 || n > IdxMaxPos) return 0;
    if (k < 0 || k > 3) k = 0;
    if (action == "get") {
        Idx = readRec(n + 1);
        const qint16 v[4] = {Idx.I1, Idx.I2, Idx.I3, Idx.I4};
        value = v[k] > 0 ? v[k] : v[0];
        return value;
    }
    if (value < 1 || value > IdxMaxPos) return 0;
    if (action == "put") {
        // Position permuted holds its own number: writing it there again keeps the orders whole.
        if (n != permuted || value != n) permuted = -1;
        Idx.I1 = Idx.I2 = Idx.I3 = Idx.I4 = qint16(value);
        QV_STD::FilePutRec(fileNr, n + 1, Idx);
        return 1;
    }
    if (action == "puts") {
        permuted = -1;
        Idx = readRec(n + 1);
        qint16* v[4] = {&Idx.I1, &Idx.I2, &Idx.I3, &Idx.I4};
        *v[k] = qint16(value);
        QV_STD::FilePutRec(fileNr, n + 1, Idx);
        return 1;
    }
    return 0;
}

int IdxHeader(int action, int& value)
{
    if (!inUse() || (action != 1 && action != 2)) return 0;
    // An open of the lock file of its own, so that the header lock meets a whole-file
    // lock held anywhere, this copy included; kept open while the index is, so that an
    // append takes no more than the lock and its release.
    if (headNr != 0 && headPath != basePath) {
        QV_STD::FileClose(headNr);
        headNr = 0;
    }
    if (headNr == 0) {
        headNr = QV_FIL::FileOpenShared(basePath + "I.FL~");
        headPath = basePath;
    }
    const int nr = headNr;
    if (nr == 0) return 0;
    if (QV_FIL::RecLock(1, nr, 1, LockMsg) != 1) return 0;
    Idx = readRec(1);
    if (action == 1) {
        value = Idx.I1;
    } else {
        const int stored = std::max<int>(0, Idx.I1);
        if (value >= stored && stored != 0) {
            value = stored;
        } else {
            value = std::clamp(value, 0, IdxMaxPos);
            Idx.I1 = Idx.I2 = Idx.I3 = Idx.I4 = qint16(value);
            QV_STD::FilePutRec(fileNr, 1, Idx);
        }
    }
    QV_FIL::RecLock(0, nr, 1, LockMsg);
    return 1;
}

int IdxLock(int action, int n)
{
    const qint64 byte = n < 0 ? 0 : qint64(n) + 1;
    if (action == 1) {
        if (basePath.isEmpty()) return 0;
        // The lock file stays open while its index is open; one of another index is
        // closed first.
        if (lockNr != 0 && lockCount == 0 && lockPath != basePath) {
            QV_STD::FileClose(lockNr);
            lockNr = 0;
        }
        const bool opened = lockNr == 0;
        if (opened) {
            lockNr = QV_FIL::FileOpenShared(basePath + "I.FL~");
            lockPath = basePath;
        }
        if (lockNr == 0) return 0;
        if (QV_FIL::RecLock(1, lockNr, byte, LockMsg) == 1) {
            ++lockCount;
            return 1;
        }
        if (opened && fileNr == 0) {
            QV_STD::FileClose(lockNr);
            lockNr = 0;
        }
        return 0;
    }
    if (action == 0 && lockNr != 0) {
        QV_FIL::RecLock(0, lockNr, byte, LockMsg);
        if (--lockCount <= 0) {
            lockCount = 0;
            if (fileNr == 0) {
                QV_STD::FileClose(lockNr);
                lockNr = 0;
            }
        }
    }
    return 0;
}

int IdxRemove(int recNr, int& live, int n, int& firstUnsorted)
{
    if (!inUse() || IdxLock(1, -1) != 1) return 0;
    n = std::clamp(n, 0, IdxMaxPos);
    Orders& o = scratch;
    readPositions(n, o);
    bool lowered = false;
    const bool done = removeIn(o, recNr, live, n, firstUnsorted, lowered);
    if (done) writePositions(o, 1, n);
    IdxLock(0, -1);
    if (lowered) IdxHeader(2, firstUnsorted);
    return done ? 1 : 0;
}

int IdxBatchRemove(int action, int recNr, int& live, int n, int& firstUnsorted)
{
    if (action == 1) {
        if (batchLoaded) return 1;
        if (!inUse() || IdxLock(1, -1) != 1) return 0;
        batchN = std::clamp(n, 0, IdxMaxPos);
        readPositions(batchN, batch);
        batchLoaded = true;
        batchLowered = false;
        return 1;
    }
    if (action == 2) {
        if (!batchLoaded) return 0;
        bool lowered = false;
        if (!removeIn(batch, recNr, live, batchN, firstUnsorted, lowered)) return 0;
        batchLowered = batchLowered || lowered;
        return 1;
    }
    if (action == 0) {
        if (!batchLoaded) return 1;
        writePositions(batch, 1, batchN);
        batchLoaded = false;
        for (IdxList& l : batch) l.clear();
        IdxLock(0, -1);
        // A position of 0 is not stored: it would clear what another copy appended.
        if (firstUnsorted > 0 || batchLowered) IdxHeader(2, firstUnsorted);
        return 1;
    }
    return 0;
}

int IdxSortIO(const QString& action, IdxList& list, int n, int k)
{
    if (k < 0 || k > 3) k = 0;
    if (action == "load") {
        if (!sortLoaded) {
            if (!inUse() || IdxLock(1, -1) != 1) return 0;
            sortLoaded = true;
        }
        sortN = std::clamp(n, 0, IdxMaxPos);
        readPositions(sortN, sorted);
        return 1;
    }
    if (action == "loadtrans") {
        if (!sortLoaded) return 0;
        const int m = std::min(n, sortN);
        if (int(list.size()) < m + 1) list.resize(m + 1, 0);
        std::copy(sorted[k].begin() + 1, sorted[k].begin() + m + 1, list.begin() + 1);
        return 1;
    }
    if (action == "savetrans") {
        if (!sortLoaded) return 0;
        const int m = std::min({n, sortN, int(list.size()) - 1});
        if (m > 0) std::copy(list.begin() + 1, list.begin() + m + 1, sorted[k].begin() + 1);
        return 1;
    }
    if (action == "save") {
        if (!sortLoaded) return 1;
        writePositions(sorted, 1, sortN);
        sortLoaded = false;
        for (IdxList& l : sorted) l.clear();
        IdxLock(0, -1);
        return 1;
    }
    return 0;
}

void IdxMove(int from, int to, IdxList& list)
{
    const int size = int(list.size());
    if (from == to || from < 1 || to < 1 || from >= size || to >= size) return;
    // Stepwise exchange with the neighbour, done in one pass.
    if (to < from)
        std::rotate(list.begin() + to, list.begin() + from, list.begin() + from + 1);
    else
        std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + to + 1);
}

int IdxFind(int recNr, int live, const IdxList& list)
{
    const int l = std::min(live, int(list.size()) - 1);
    for (int pos = 1; pos <= l; ++pos)
        if (list[pos] == recNr) return pos;
    return 0;
}

int IdxFindRec(int recNr, int k, int count)
{
    if (!inUse()) return 0;
    if (k < 0 || k > 3) k = 0;
    readPositions(count, scratch);
    return IdxFind(recNr, int(scratch[k].size()) - 1, scratch[k]);
}

} // namespace IDX_F
