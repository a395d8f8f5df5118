#pragma once
// The layer of a master file with a header: a master file of 256-byte records and a
// parallel values file, record n of each in file record n + 1, the header in record 1
// of the master file, a lock file beside them ("STM.FLR") and the sorted index. The
// address books and the product files are such masters; each instantiates
// MasterFile with a Spec that names its records, buffers, folders and messages:
//
//   struct Spec {
//       using Head = ...; using Stm = ...; using Val = ...;
//       static Head& head(); static Stm& stm(); static Val& val();   // shared buffers
//       static constexpr master::HeadFields<Head> Field{...};   // where the header keeps what
//       static constexpr master::Rules Rule{...};               // how this master differs
//       static QString base();       // folder + file-name prefix of the selected files
//       static QString oldBase();    // where the ".DAT" generation lay, + prefix
//       static void migrate();       // moves that generation over
//       static bool sound(int nr);   // a master file of length > 0 may be used
//       static void damaged(const QString& path);   // tells about one that may not
//       static void renewed(const QString& path);   // tells that an empty one got a header
//       static void fillNewHead(Head& h);   // what "create" writes besides the counts
//       static void keepSelection(Head& fromFile);  // what the buffer selects stays
//       static void afterRead(Head& h);     // standards read as usable values
//       static void afterGet();             // cleans the records read last
//   };
//
// An operation that reaches the files many times holds them (Hold(true) ... Hold(false),
// nestable): their last "ct" or "close" then keeps them open, and the next use of the
// same folder takes them up again, so the operation finds, opens and checks them once.
// Every record and header read and write still goes to the file, so what another copy
// writes meanwhile is seen; what is written and when does not change with the hold.
//
// Locks live in the lock file: byte n + 1 for the edit of record n, the whole file for
// work on all records. Header writes take byte 1, which no record lock uses and every
// whole-file lock of another copy covers, so they wait for such work and never collide
// with this copy's own record lock.
#include "IDX_F.h"
#include "OpenRetry.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "Record.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace master {

// The header fields the layer works with.
template <class Head>
struct HeadFields {
    rt::Fixed<2> Head::*Tag;      // "JX"
    qint16 Head::*Count;          // records the files hold
    qint16 Head::*Used;           // records in use; index positions behind them are free
    qint16 Head::*Year;           // working year
    qint16 Head::*Rebuilt;        // 1 when "create" took the count from the file length
    qint16 Head::*Current;        // record created last
    qint16 Head::*Pos;            // its index position
    qint16 Head::*SortActive;     // current sort order
};

struct Rules {
    int MaxCount;                 // the allocator stops there
    bool MergeChanged;            // "put" 0 writes only the fields changed by this copy
    bool NegativeLocksAll;        // "lock" below 0 takes the whole file (else refused)
    bool RecheckUnderLock;        // an unsound header is looked at again under the header lock
};

inline const QString RecMsg = QStringLiteral("Datensatz ist in Bearbeitung!");
inline const QString FileMsg = QStringLiteral("Datei ist in Bearbeitung!");

// What a repair of a header counting ahead of its master file tells: kind ("Adressdatei",
// "Artikeldatei") and path of the master, the first and last number no longer counted.
inline QString DroppedText(const QString& kind, const QString& nativePath, int from, int to)
{
    const bool one = from == to;
    const QString numbers = one ? QStringLiteral("die Nummer %1").arg(from)
                                : QStringLiteral("die Nummern %1 bis %2").arg(from).arg(to);
    return kind + " " + nativePath + QStringLiteral(":\r\nDer Kopf zählte ") + numbers
        + QStringLiteral(" ohne Datensatz in der Datei. ")
        + (one ? QStringLiteral("Sie wird nicht mehr gezählt.") : QStringLiteral("Sie werden nicht mehr gezählt."));
}

// The working year of the program's settings (year - 1900).
inline int WorkingYear()
{
    int a = 0, b = 0, c = 0, d = 0, month = 0, year = 0;
    QVWSW::CfgParm("get", a, b, c, d, month, year);
    return year;
}

template <class Spec>
class MasterFile {
public:
    using Head = typename Spec::Head;
    // The master file's record length: its header and its records are of one size.
    static constexpr int StmLen = rt::recordSize<typename Spec::Stm>();
    static constexpr int ValLen = rt::recordSize<typename Spec::Val>();

    // The files' use for the length of a scope.
    struct Use {
        Use() : ok(ot() == 1) {}
        ~Use() { if (ok) ct(); }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        bool ok;
    };

    // The header lock: byte 1 of the lock file, unless this copy holds the whole file.
    struct HeadLock : retry::HeadLock {
        HeadLock() : retry::HeadLock(s.headLockDepth, s.lockNr != 0 && s.lockPos == 0, lockPath(), FileMsg) {}
    };

    // The command procedure: "exist", "open", "close", "ot", "ct", "get", "put", "create",
    // "recreate", "lock", "unlock". False for another word (result untouched).
    static bool Command(const QString& cmd, int n, int& result)
    {
        if (cmd == "get") result = get(n);
        else if (cmd == "put") result = put(n);
        else if (cmd == "ot") result = ot();
        else if (cmd == "ct") result = (ct(), 1);
        else if (cmd == "lock") result = lock(n);
        else if (cmd == "unlock") result = unlock();
        else if (cmd == "open") result = open();
        else if (cmd == "close") result = (release(), 1);
        else if (cmd == "exist") result = exist();
        else if (cmd == "create") result = create();
        else if (cmd == "recreate") result = recreate();
        else return false;
        return true;
    }

    static int ot()
    {
        if (s.stmNr != 0 && (s.useCount > 0 || keptFor(Spec::base()))) {
            ++s.useCount;
            return 1;
        }
        return open();
    }

    static void ct()
    {
        if (s.useCount > 0 && --s.useCount == 0) release();
    }

    // Begins (on) or ends (off) a hold of the files; the outermost end closes files
    // kept open that are not in use.
    static void Hold(bool on)
    {
        s.holdDepth += on ? 1 : -1;
        if (s.holdDepth > 0) return;
        s.holdDepth = 0;
        if (s.stmNr != 0 && s.useCount == 0) close();
        closeKeptLock();
    }

    static Head ReadHead()
    {
        Head h;
        QV_STD::FileGetRec(s.stmNr, 1, h);
        return h;
    }

    // "lock" n: byte n + 1, the whole file for n = 0; for n < 0 the whole file when
    // Spec::Rule.NegativeLocksAll, else refused.
    static int lock(int n)
    {
        if (n < 0 && !Spec::Rule.NegativeLocksAll) return 0;
        // One slot: a lock still held in it is given up rather than left behind for good.
        releaseSlot();
        const QString path = lockPath();
        int nr = takeKeptLock(path);
        if (nr == 0) nr = QV_FIL::FileOpenShared(path);
        if (nr == 0) return 0;
        const qint64 pos = n <= 0 ? 0 : qint64(n) + 1;
        if (QV_FIL::RecLock(1, nr, pos, n == 0 ? FileMsg : RecMsg) != 1) {
            keepOrClose(nr, path);
            return 0;
        }
        s.lockNr = nr;
        s.lockPos = pos;
        s.lockPath = path;
        return 1;
    }

    static int unlock()
    {
        releaseSlot();
        return 1;
    }

    // Changes one header field in the file ("anzd" adds value to the count in use, any
    // other key sets its field) while the buffer keeps what it held. 1 done, also for a
    // key without field (nullptr); 0 when the files could not be opened or the header
    // lock was cancelled.
    static int HeadParm(const QString& key, int value, qint16 Head::*field)
    {
        if (field == nullptr) return 1;
        Use use;
        if (!use.ok) return 0;
        HeadLock lock;
        if (!lock.ok()) return 0;
        Head h = ReadHead();
        h.*field = qint16(key == "anzd" ? h.*field + value : value);
        writeHead(h);
        return 1;
    }

    // Reserves a record number: under the whole-file lock when lockFlag != 0 and always
    // under the header lock, reads the header, counts the new record and writes the
    // header: 1 the files grow, 2 a record freed by a deletion (the one at index
    // position "in use") is reused, 0 nothing reserved (lock cancelled, files not
    // opened, or full). whileLocked (given 1 or 2, the buffer holding the new header)
    // settles what must not race with other copies before the header is written: when
    // it refuses, nothing is written. So a copy that ends inside leaves no number
    // counted without what whileLocked wrote. The buffer holds the new header
    // afterwards, or what it held when nothing was reserved.
    static int Reserve(int lockFlag, const std::function<bool(int)>& whileLocked)
    {
        Use use;
        if (!use.ok) return 0;
        if (lockFlag != 0 && lock(0) != 1) return 0;
        int r = 0;
        {
            HeadLock head;
            if (head.ok()) {
                Head h = ReadHead();
                Spec::keepSelection(h);
                if (h.*Spec::Field.Year == 0) h.*Spec::Field.Year = qint16(WorkingYear());
                if (h.*Spec::Field.Used >= h.*Spec::Field.Count) {
                    if (h.*Spec::Field.Count < Spec::Rule.MaxCount) {
                        ++(h.*Spec::Field.Count);
                        r = 1;
                    }
                } else {
                    r = 2;
                }
                if (r != 0) {
                    ++(h.*Spec::Field.Used);
                    const Head mine = Spec::head();
                    Spec::head() = h;
                    Spec::afterRead(Spec::head());
                    if (whileLocked && !whileLocked(r)) {
                        Spec::head() = mine;
                        r = 0;
                    } else {
                        // The file holds every record its header counts: a new number
                        // whose record whileLocked did not write gets an empty one (as a
                        // record past the end reads) before the header counts it.
                        if (r == 1 && fileRecords() < h.*Spec::Field.Count)
                            QV_STD::FilePut(s.stmNr, qint64(h.*Spec::Field.Count) + 1, QByteArray(StmLen, '\0'));
                        // So does the values file, which holds every record the header counts.
                        if (r == 1 && QV_STD::FileLof(s.valNr) / ValLen <= h.*Spec::Field.Count)
                            QV_STD::FilePut(s.valNr, qint64(h.*Spec::Field.Count) + 1, QByteArray(ValLen, '\0'));
                        writeHead(h);
                        s.headSeen = rt::encodeRecord(Spec::head());
                    }
                }
            }
        }
        if (lockFlag != 0) unlock();
        return r;
    }

    // Reserves a record with its place in the index of master name indexName: a new
    // record gets the next index position, a reused one is the record the index holds
    // behind those in use. The new record's number (0 when none was reserved); the
    // header's current record and position are it, position gets the index's first
    // unsorted position. how is 1 or 2 as Reserve says. write (given the number and
    // how) writes the new record before the header counts it, so that no copy ending
    // in between leaves a counted record that was never written.
    static int ReserveIndexed(int lockFlag, const QString& indexName, int& position, int& how,
                              const std::function<void(int rec, int how)>& write = {})
    {
        Use use;
        if (!use.ok) return 0;
        int rec = 0;
        bool indexOpen = false;
        Head& h = Spec::head();
        how = Reserve(lockFlag, [&](int kind) {
            indexOpen = IDX_F::IdxFile("ot", indexName, h.*Spec::Field.Count) == 1;
            if (!indexOpen) return false;
            int v = h.*Spec::Field.Used;
            if (kind == 1) {
                if (IDX_F::IdxRec("put", h.*Spec::Field.Used, 0, v) != 1) v = 0;
            } else {
                IDX_F::IdxRec("get", h.*Spec::Field.Used, h.*Spec::Field.SortActive, v);
            }
            if (v < 1 || v > h.*Spec::Field.Count) {
                IDX_F::IdxFile("ct", indexName);
                indexOpen = false;
                return false;
            }
            rec = v;
            h.*Spec::Field.Current = qint16(rec);
            h.*Spec::Field.Pos = h.*Spec::Field.Used;
            if (write) write(rec, kind);
            return true;
        });
        if (how == 0) return 0;
        h.*Spec::Field.Current = qint16(rec);
        h.*Spec::Field.Pos = h.*Spec::Field.Used;
        position = h.*Spec::Field.Used;
        IDX_F::IdxHeader(2, position);
        if (indexOpen) IDX_F::IdxFile("ct", indexName);
        return rec;
    }

    // Closes the files and the lock slot and forgets the header lock (tests, client change).
    static void Reset()
    {
        closeIfOpen();
        unlock();
        closeKeptLock();
        s.headLockDepth = 0;
    }

private:
    struct State {
        int stmNr = 0;           // master file
        int valNr = 0;           // values file
        int useCount = 0;
        QString openBase;        // folder + prefix of the open files
        int lockNr = 0;          // the one lock slot
        qint64 lockPos = 0;      // its locked byte, 0 the whole file
        QString lockPath;        // its lock file
        // While held: the lock file opened by the last lock, without lock, kept for the
        // next one; a lock taken on it is seen by every other copy as on a fresh open.
        int keptLockNr = 0;
        QString keptLockPath;
        int headLockDepth = 0;   // header lock held by this copy (nested users pass)
        // The header as this copy last read or wrote it, in memory form: a field of the
        // buffer that still equals it was not changed by this copy.
        QByteArray headSeen;
        int holdDepth = 0;       // Hold depth: files not in use stay open while > 0
        std::pair<int, int> dropped{0, 0};   // numbers the last "recreate" stopped counting
        QString refused;         // the file the last open found damaged, "" when none
    };
    static inline State s;

    // The files in use; files kept open by a hold count as closed.
    static QString base() { return s.stmNr != 0 && s.useCount > 0 ? s.openBase : Spec::base(); }

    // True when the files kept open by a hold are those of folder and prefix b.
    static bool keptFor(const QString& b) { return s.holdDepth > 0 && s.openBase == b; }
    static QString lockPath() { return base() + "STM.FLR"; }

    static int fileRecords()
    {
        const double c = std::nearbyint(double(QV_STD::FileLof(s.stmNr)) / StmLen - 1.0);
        return c > 0 ? int(c) : 0;
    }

    static void writeHead(const Head& h) { QV_STD::FilePutRec(s.stmNr, 1, h); }

    static void closeKeptLock()
    {
        if (s.keptLockNr != 0) QV_STD::FileClose(s.keptLockNr);
        s.keptLockNr = 0;
        s.keptLockPath.clear();
    }

    // The lock file kept open when it is path's (0 when not; another one is closed).
    static int takeKeptLock(const QString& path)
    {
        const int nr = s.keptLockPath == path ? s.keptLockNr : 0;
        if (nr != 0) s.keptLockNr = 0;
        closeKeptLock();
        return nr;
    }

    // A lock file without lock: kept open while held, closed otherwise.
    static void keepOrClose(int nr, const QString& path)
    {
        if (s.holdDepth <= 0) {
            QV_STD::FileClose(nr);
            return;
        }
        closeKeptLock();
        s.keptLockNr = nr;
        s.keptLockPath = path;
    }

    // Gives up the lock of the slot.
    static void releaseSlot()
    {
        if (s.lockNr == 0) return;
        QV_FIL::RecLock(0, s.lockNr, s.lockPos, QString());
        keepOrClose(s.lockNr, s.lockPath);
        s.lockNr = 0;
        s.lockPos = 0;
    }

    static void seen() { s.headSeen = rt::encodeRecord(Spec::head()); }

    // Byte ranges of the header fields, for writing only what this copy changed.
    struct FieldRanges {
        std::vector<std::tuple<QByteArray, int, int>> r;
        int pos = 0;
        template <class T>
        void operator()(const char* name, const T&)
        {
            const int len = rt::FieldSize<T>::value;
            r.emplace_back(QByteArray(name), pos, len);
            pos += len;
        }
    };

    static const FieldRanges& headRanges()
    {
        static const FieldRanges ranges = [] {
            FieldRanges f;
            rtVisit(Head{}, f);
            return f;
        }();
        return ranges;
    }

    static bool tagged(const Head& h) { return (h.*Spec::Field.Tag).str() == "JX"; }

    // "create": a new header from the file length.
    static void createHead()
    {
        Head h;
        h.*Spec::Field.Tag = "JX";
        Spec::fillNewHead(h);
        h.*Spec::Field.Year = qint16(WorkingYear());
        h.*Spec::Field.Count = qint16(fileRecords());
        if (h.*Spec::Field.Count > 0) {
            h.*Spec::Field.Used = h.*Spec::Field.Count;
            h.*Spec::Field.Rebuilt = 1;
        }
        writeHead(h);
        Spec::head() = h;
        seen();
    }

    // A sound master file whose header counts no more records than it holds. A new
    // record is written before the header counts its number (Reserve), so no copy, at
    // any moment, leaves the count ahead of the file: a count beyond it is a file cut at
    // a record boundary or a header that is not the file's, and reads as damage. (The
    // header is read before the length, and a writer grows the file before it writes
    // the header, so a count this read sees is already held.)
    static bool usable(int nr)
    {
        if (!Spec::sound(nr)) return false;
        Head h;
        QV_STD::FileGetRec(nr, 1, h);
        if (!tagged(h)) return true;   // no header yet: "create" writes it
        const qint64 records = QV_STD::FileLof(nr) / StmLen - 1;
        return h.*Spec::Field.Count <= records;
    }

    // The records the header of the master open as nr counts (0 without a header); with
    // mend, no more than the file holds.
    static int countedRecords(int nr, bool mend)
    {
        if (QV_STD::FileLof(nr) < StmLen) return 0;
        Head h;
        QV_STD::FileGetRec(nr, 1, h);
        if (!tagged(h)) return 0;
        const int count = qMax(0, int(h.*Spec::Field.Count));
        return mend ? qMin(count, int(QV_STD::FileLof(nr) / StmLen - 1)) : count;
    }

    static void report(int nr, const QString& path)
    {
        QV_STD::FileClose(nr);
        s.refused = path;
        Spec::damaged(path);
    }

    // mend: the header may count more records than the file holds ("recreate" sets
    // its counts to what the file holds); every other check stands.
    static int open(bool mend = false)
    {
        const QString b = Spec::base();
        if (s.stmNr != 0 && s.useCount == 0 && keptFor(b)) {
            s.useCount = 1;
            return 1;
        }
        closeIfOpen();
        s.refused.clear();
        if (!QV_STD::FileExists(b + "STM.qvd") && QV_STD::FileExists(Spec::oldBase() + "STM.DAT")) Spec::migrate();
        const bool existed = QV_STD::FileExists(b + "STM.qvd");
        // A cancelled "Netzwerk" box ends the open with 0; the caller stops.
        const int stm = QV_STD::FileOpen("rs", b + "STM.qvd", StmLen);
        if (stm == 0) return 0;
        auto fit = [mend](int nr) { return mend ? Spec::sound(nr) : usable(nr); };
        if (QV_STD::FileLof(stm) > 0 && !fit(stm)) {
            // Told and left as it is: no command reads or writes a damaged file. A copy
            // writing a new header holds the header lock, so it is looked at again there.
            bool bad = true;
            if (Spec::Rule.RecheckUnderLock) {
                HeadLock lock;
                bad = !fit(stm);
            }
            if (bad) {
                report(stm, b + "STM.qvd");
                return 0;
            }
        }
        // The records the values file must hold: those the header counts, read before the
        // values file's length (a new record's values are written before the header
        // counts it); a master being mended counts at most what it holds.
        const int counted = countedRecords(stm, mend);
        const int val = QV_STD::FileOpen("rs", b + "VAL.qvd", ValLen);
        if (val == 0) {
            QV_STD::FileClose(stm);
            return 0;
        }
        // Every values record is written whole, and before the header counts it: a file
        // cut inside one lost part of the values, one that holds fewer records than the
        // header counts (or none) lost addresses' values, and a write past its end would
        // hide the cut. Told and left as it is.
        const qint64 valLen = QV_STD::FileLof(val);
        if (valLen % ValLen != 0 || (counted > 0 && valLen / ValLen < qint64(counted) + 1)) {
            QV_STD::FileClose(val);
            report(stm, b + "VAL.qvd");
            return 0;
        }
        s.stmNr = stm;
        s.valNr = val;
        s.openBase = b;
        s.useCount = 1;
        s.headSeen.clear();
        if (QV_STD::FileLof(s.stmNr) == 0) {
            // Two copies may open new files at once: only the first writes the header.
            HeadLock lock;
            if (lock.ok() && QV_STD::FileLof(s.stmNr) == 0) {
                createHead();
                // A file that was there with 0 bytes may have lost its records: say so.
                if (existed) Spec::renewed(b + "STM.qvd");
            }
        }
        return 1;
    }

    static void close()
    {
        QV_STD::FileClose(s.stmNr);
        QV_STD::FileClose(s.valNr);
        s.stmNr = s.valNr = 0;
        s.useCount = 0;
        s.headSeen.clear();
    }

    static void closeIfOpen()
    {
        if (s.stmNr != 0) close();
    }

    // The end of a use ("ct" to 0, "close"): closed, or kept open while held.
    static void release()
    {
        if (s.stmNr == 0) return;
        if (s.holdDepth <= 0) {
            close();
            return;
        }
        // As after a close: the header is read anew before it is merged.
        s.useCount = 0;
        s.headSeen.clear();
    }

    static int exist()
    {
        const QString b = Spec::base();
        if (QV_STD::FileExists(b + "STM.qvd")) return 1;
        if (!QV_STD::FileExists(Spec::oldBase() + "STM.DAT")) return 0;
        Spec::migrate();
        return QV_STD::FileExists(b + "STM.qvd") ? 1 : 0;
    }

    static int create()
    {
        Use use;
        if (!use.ok) return 0;
        HeadLock lock;
        if (!lock.ok()) return 0;
        createHead();
        return 1;
    }

    // "get" 0: the file's header into the buffer, keeping what the buffer selects; a
    // header without working year gets the program's and keeps it in the file.
    static int getHead()
    {
        Use use;
        if (!use.ok) return 0;
        Head h = ReadHead();
        Spec::keepSelection(h);
        Spec::head() = h;
        seen();
        if (h.*Spec::Field.Year == 0) {
            Spec::head().*Spec::Field.Year = qint16(WorkingYear());
            HeadLock lock;
            if (lock.ok()) {
                Head f = ReadHead();
                if (f.*Spec::Field.Year == 0) {
                    f.*Spec::Field.Year = Spec::head().*Spec::Field.Year;
                    writeHead(f);
                }
                seen();
            }
        }
        Spec::afterRead(Spec::head());
        return 1;
    }

    // "put" 0: the buffer over the file's header, under the header lock. The counts
    // are never written here; with MergeChanged only the fields changed in the buffer
    // since this copy last read or wrote the header are, so a window that writes its
    // header at closing never undoes what other copies stored.
    static int putHead()
    {
        Use use;
        if (!use.ok) return 0;
        HeadLock lock;
        if (!lock.ok()) return 0;
        const Head file = ReadHead();
        Head out = Spec::head();
        if (tagged(file) && Spec::Rule.MergeChanged && !s.headSeen.isEmpty()) {
            const QByteArray mine = rt::encodeRecord(Spec::head());
            QByteArray bytes = rt::encodeRecord(file);
            for (const auto& [name, pos, len] : headRanges().r)
                if (mine.mid(pos, len) != s.headSeen.mid(pos, len)) bytes.replace(pos, len, mine.mid(pos, len));
            rt::decodeRecord(bytes, out);
        }
        if (tagged(file)) {
            out.*Spec::Field.Count = file.*Spec::Field.Count;
            out.*Spec::Field.Used = file.*Spec::Field.Used;
        }
        writeHead(out);
        seen();
        return 1;
    }

    static int get(int n)
    {
        if (n < 0) return 0;
        if (n == 0) return getHead();
        Use use;
        if (!use.ok) return 0;
        QV_STD::FileGetRec(s.stmNr, n + 1, Spec::stm());
        QV_STD::FileGetRec(s.valNr, n + 1, Spec::val());
        Spec::afterGet();
        return 1;
    }

    static int put(int n)
    {
        if (n < 0) return 0;
        if (n == 0) return putHead();
        Use use;
        if (!use.ok) return 0;
        QV_STD::FilePutRec(s.stmNr, n + 1, Spec::stm());
        QV_STD::FilePutRec(s.valNr, n + 1, Spec::val());
        return 1;
    }

    // "recreate": the counts of the header set to the file length. One that counts fewer
    // records than the file holds takes them up to the length. One that counts more
    // (every other use refuses such a master as damaged) is mended as MendAhead() does
    // while this copy holds the whole-file lock; without that lock it is refused.
    static int recreate() { return setCounts(true); }

    static int setCounts(bool raise)
    {
        s.dropped = {0, 0};
        const bool opened = s.stmNr == 0 || s.useCount == 0;
        if (opened) {
            if (open(s.lockNr != 0 && s.lockPos == 0) != 1) return 0;
        } else {
            ++s.useCount;
        }
        int result = 0;
        {
            HeadLock lock;
            if (lock.ok()) {
                Head h = ReadHead();
                Spec::keepSelection(h);
                const int c = fileRecords();
                if (tagged(h) && h.*Spec::Field.Count > c) {
                    s.dropped = {c + 1, int(h.*Spec::Field.Count)};
                    h.*Spec::Field.Count = qint16(c);
                    if (h.*Spec::Field.Used > c) h.*Spec::Field.Used = qint16(c);
                }
                if (raise && c > 0 && h.*Spec::Field.Count < c) h.*Spec::Field.Count = qint16(c);
                if (raise && c > 0 && h.*Spec::Field.Used < h.*Spec::Field.Count) h.*Spec::Field.Used = h.*Spec::Field.Count;
                if (raise || s.dropped.first > 0) writeHead(h);
                Spec::head() = h;
                seen();
                result = 1;
            }
        }
        ct();
        return result;
    }

public:
    // A header that counts more records than the master file holds (a file cut at a
    // record boundary; every other use refuses it as damaged) is set to count the
    // records the file holds, while this copy holds the whole-file lock, so that no
    // other copy reserves a number meanwhile; nothing else changes. 1 when the master
    // opened (mended or not), 0 when it did not (a damaged one is told).
    static int MendAhead() { return setCounts(false); }
    // The first and last number the last "recreate" or MendAhead() took out of the
    // header's count ({0, 0} when it took none), and the master file.
    static std::pair<int, int> Dropped() { return s.dropped; }
    static QString MasterPath() { return Spec::base() + "STM.qvd"; }
    // The file (master or values) for which the last open refused the files as damaged;
    // "" when it refused none.
    static QString RefusedPath() { return s.refused; }
};

} // namespace master
