// The scheduled-entry file "SLL.nnn", its lock file and the kind tables.
#include "SLL_F.h"

#include "Command.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"

namespace SLL_F {

namespace {

const QString LockText = QStringLiteral("Daten in Bearbeitung!");

// Module state: one client company's file at a time.
int fileNr = 0;       // the open data file, 0 = closed
int fileMdt = 0;      // its client company
int recCount = 0;     // file length / 128, taken at every open
int useCount = 0;
int lockNr = 0;       // the open "SLL.FLR" while this copy holds its lock
int lockMdt = 0;

struct Kind {
    const char* code;
    const char* name;
};
// Kind 6 has no code of its own.
const Kind Kinds[SllKinds] = {
    {"BKV", "BKV Betriebskostenumlage"},
    {"HKV", "HKV Heizkostenumlage"},
    {"BKZ", "BKZ Grundmieterhöhung BeKoVgl"},
    {"STF", "STF Mieterhöhung Staffelmiete"},
    {"VGL", "VGL Mieterhöhung Vergleichsmiete"},
    {"MMD", "MMD Mieterhöhung Modernisierung"},
    {"", "XXX inkompatibler Eintrag"},
    {"WGV", "WGV Neuer Wohngeldvorschuß WEG"},
    {"ZTR", "ZTR Zahlungstermine, allgemein"},
    {"KRD", "KRD Zahlungstermine, Kreditoren"},
    {"LSD", "LSD Lastschriften, Debitoren"},
    {"LSM", "LSM Lastschriften, Mieter"},
    {"LSE", "LSE Lastschriften, Eigentümer"},
    {"LSV", "LSV Lastschriften, Versicherer"},
    {"WGS", "WGS Wohngeldsoll "},
    {"MTE", "MTE Mietsoll "},
};

bool validKind(int kind) { return kind >= 0 && kind < SllKinds; }

QString filePath(int mdt)
{
    const QString dir = MDT_F::MdtDir(mdt);
    return dir.isEmpty() ? QString() : dir + SllFileName(mdt);
}

QString lockPath(int mdt)
{
    const QString dir = MDT_F::MdtDir(mdt);
    return dir.isEmpty() ? QString() : dir + QStringLiteral("SLL.FLR");
}

void closeFile()
{
    if (fileNr != 0) QV_STD::FileClose(fileNr);
    fileNr = 0;
    fileMdt = 0;
    useCount = 0;
}

// An empty file receives a fresh header; the header buffer takes it only on an explicit
// "open", so that a "put" of the buffer onto a new file writes what the caller filled.
int openFile(int mdt, bool intoBuffer)
{
    if (fileNr != 0 && fileMdt != mdt) closeFile();
    if (fileNr == 0) {
        const QString path = filePath(mdt);
        if (path.isEmpty()) return -1;
        // The open service asks Retry/Cancel while the file is refused; Cancel ends
        // the open as a failure, so that the caller changes nothing.
        fileNr = QV_STD::FileOpen(QStringLiteral("rs"), path, SllRecLen);
        if (fileNr == 0) {
            useCount = 0;
            return -1;
        }
        fileMdt = mdt;
    }
    useCount = 1;
    recCount = int(QV_STD::FileLof(fileNr) / SllRecLen);
    if (recCount > 0) return 1;
    const SllHeader fresh;
    QV_STD::FilePutRec(fileNr, 1, fresh);
    if (intoBuffer) SllHead = fresh;
    recCount = 1;
    return 0;
}

int ct()
{
    if (useCount > 0) --useCount;
    if (useCount < 1) closeFile();
    return 1;
}

int lockFile(int mdt)
{
    if (lockNr != 0) return lockMdt == mdt ? 1 : 0;   // one client company's lock at a time
    const QString path = lockPath(mdt);
    if (path.isEmpty()) return 0;
    lockNr = QV_FIL::FileOpenShared(path);
    if (lockNr == 0) return 0;
    if (QV_FIL::RecLock(1, lockNr, 1, LockText) == 1) {
        lockMdt = mdt;
        return 1;
    }
    QV_STD::FileClose(lockNr);
    lockNr = 0;
    return 0;
}

int unlockFile()
{
    if (lockNr != 0) {
        QV_FIL::RecLock(0, lockNr, 1, QString());
        QV_STD::FileClose(lockNr);
    }
    lockNr = 0;
    lockMdt = 0;
    return 1;
}

// The file's lock for the time of one change, unless this copy holds it already.
class ChangeLock {
public:
    explicit ChangeLock(int mdt)
    {
        if (SllLocked(mdt)) {
            held_ = true;
        } else if (SllFile(QStringLiteral("lock"), mdt) == 1) {
            held_ = true;
            taken_ = true;
        }
    }
    ~ChangeLock()
    {
        if (taken_) unlockFile();
    }
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;
    bool held() const { return held_; }

private:
    bool held_ = false;
    bool taken_ = false;
};

// Sets or clears bit `kind` of the client record's TermBits; the caller holds the
// record's lock. The record is read afresh and only that Integer changes; the current
// client record in MDT_F::Mdt stays what it was (with the new bits when it is the same
// client).
int kindBitWrite(int mdt, int kind, bool on)
{
    const MDT_F::MdtRecord current = MDT_F::Mdt;
    MDT_F::MdtFile(QStringLiteral("get"), mdt);
    MDT_F::MdtRecord rec = MDT_F::Mdt;
    const bool found = rec.Nr == mdt;
    if (found) {
        if (on)
            QV_STD::BitSet(rec.TermBits, kind);
        else
            QV_STD::BitClear(rec.TermBits, kind);
        MDT_F::Mdt = rec;
        MDT_F::MdtFile(QStringLiteral("put"), mdt);
    }
    MDT_F::Mdt = current;
    if (found && current.Nr == mdt) MDT_F::Mdt.TermBits = rec.TermBits;
    return found ? 1 : 0;
}

} // namespace

QString SllFileName(int mdt) { return QStringLiteral("SLL.%1").arg(mdt % 1000, 3, 10, QChar('0')); }

int SllFile(const QString& cmd, int mdt, int rec)
{
    if (cmd == "open" || cmd == "ot") return openFile(mdt, true);
    if (cmd == "ct") return ct();
    if (cmd == "close") {
        closeFile();
        return 1;
    }
    if (cmd == "get") {
        if (rec < 0) return 0;
        if (openFile(mdt, false) < 0) return 0;
        if (rec == 0) {
            QV_STD::FileGetRec(fileNr, 1, SllHead);
        } else if (rec + 1 > recCount) {
            Sll = SllRecord{};
        } else {
            QV_STD::FileGetRec(fileNr, rec + 1, Sll);
        }
        return ct();
    }
    if (cmd == "put") {
        if (rec < 0) return 0;
        if (openFile(mdt, false) < 0) return 0;
        if (rec == 0) {
            QV_STD::FilePutRec(fileNr, 1, SllHead);
        } else {
            // Entries between the end of the file and entry rec read as zeros later.
            const QByteArray zero(SllRecLen, '\0');
            for (int r = recCount + 1; r <= rec; ++r) QV_STD::FilePut(fileNr, r, zero);
            QV_STD::FilePutRec(fileNr, rec + 1, Sll);
            recCount = qMax(recCount, rec + 1);
        }
        return ct();
    }
    if (cmd == "init") {
        Sll = SllRecord{};
        return 1;
    }
    if (cmd == "clear") {
        if (fileNr != 0) return 0;
        const QString path = filePath(mdt);
        if (!path.isEmpty()) QV_STD::FileKill(path);
        return 1;
    }
    if (cmd == "lock") return lockFile(mdt);
    if (cmd == "unlock") return unlockFile();
    return rt::UnknownCommand("SLL_F::SllFile", cmd, 1);
}

bool SllLocked(int mdt) { return lockNr != 0 && lockMdt == mdt; }

int SllDueWrite(int mdt, int kind, const rt::PackedDate& date)
{
    if (!validKind(kind)) return 0;
    ChangeLock lock(mdt);
    if (!lock.held()) return 0;
    if (SllFile(QStringLiteral("get"), mdt, 0) != 1) return 0;
    SllHead.SllDue[kind] = date;
    return SllFile(QStringLiteral("put"), mdt, 0);
}

int SllKindSet(int mdt, int kind, const rt::PackedDate& date)
{
    if (!validKind(kind)) return 0;
    // Both locks first: a refused one leaves slot and bit as they were.
    ChangeLock lock(mdt);
    if (!lock.held()) return 0;
    if (MDT_F::MdtFile(QStringLiteral("lock"), mdt) != 1) return 0;
    int done = SllDueWrite(mdt, kind, date);
    if (done == 1) done = kindBitWrite(mdt, kind, !date.isNull());
    MDT_F::MdtFile(QStringLiteral("unlock"), mdt);
    return done;
}

int SllKindSetCur(int mdt, int kind) { return SllKindSet(mdt, kind, rt::PackedDate()); }

int SllKindUpdate(int mdt, int kind, const rt::PackedDate& date)
{
    if (!validKind(kind)) return 0;
    // Compared and written under one lock: a date another copy enters meanwhile is
    // either seen here or written after this one.
    ChangeLock lock(mdt);
    if (!lock.held()) return 0;
    if (SllFile(QStringLiteral("get"), mdt, 0) != 1) return 0;
    // No date is no offer: it never removes a pending one.
    const rt::PackedDate stored = SllHead.SllDue[kind];
    if (date.isNull() || (!stored.isNull() && !(date.b < stored.b))) return 0;
    return SllKindSet(mdt, kind, date);
}

int SllKindNo(const QString& code)
{
    const QString c = code.toUpper();
    if (c.isEmpty()) return -1;
    for (int k = 0; k < SllKinds; ++k)
        if (c == QLatin1String(Kinds[k].code)) return k;
    return -1;
}

QString SllKindName(int kind)
{
    return QString::fromUtf8(validKind(kind) ? Kinds[kind].name : Kinds[6].name);
}

QString SllKindCode(int kind) { return validKind(kind) ? QString::fromLatin1(Kinds[kind].code) : QString(); }

} // namespace SLL_F
