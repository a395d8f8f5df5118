// Address books: master and value files, header, locks and new numbers.
//
// Locks live in the book's lock file: byte n + 1 for the edit of address n, the whole
// file for work on the whole book. Header writes of this module take byte 1, which no
// record lock uses and every whole-file lock of another copy covers, so they wait for
// such work and never collide with this copy's own record lock.
#include "ADR_F.h"
#include "ADR_F_detail.h"

#include "Dialogs.h"
#include "FBKNN_F.h"

#include "Globals.h"
#include "IDX_F.h"
#include "MDT_F.h"
#include "OpenRetry.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"

#include <QDate>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

namespace ADR_F {

namespace {

const QString RecMsg = QStringLiteral("Datensatz ist in Bearbeitung!");
const QString FileMsg = QStringLiteral("Datei ist in Bearbeitung!");

int stmNr = 0;           // master file
int valNr = 0;           // value file
int useCount = 0;
QString openBase;        // folder + group of the open book ("...\ADRBOOK\KRD")

int lockNr = 0;          // the one lock slot
qint64 lockPos = 0;      // its locked byte, 0 the whole file
int headLockDepth = 0;   // header lock held by this copy (nested users pass)

// The header as this copy last read or wrote it, in memory form: a field of AdrHead
// that still equals it was not changed by this copy.
QByteArray headSeen;

QString bookBase()
{
    if (stmNr != 0) return openBase;
    const QString g = detail::FileGrp();
    return AdrDataDir() + g;
}

QString lockPath() { return bookBase() + "STM.FLR"; }

int fileRecords(int fileNr, int recLen)
{
    const double c = std::nearbyint(double(QV_STD::FileLof(fileNr)) / recLen - 1.0);
    return c > 0 ? int(c) : 0;
}

// The header lock: byte 1 of the lock file, unless this copy holds the whole file.
struct HeadLock : retry::HeadLock {
    HeadLock() : retry::HeadLock(headLockDepth, lockNr != 0 && lockPos == 0, lockPath(), FileMsg) {}
};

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

const FieldRanges& headRanges()
{
    static const FieldRanges ranges = [] {
        FieldRanges f;
        rtVisit(AdrHeadRecord{}, f);
        return f;
    }();
    return ranges;
}

AdrHeadRecord readHead()
{
    AdrHeadRecord h;
    QV_STD::FileGetRec(stmNr, 1, h);
    return h;
}

void writeHead(const AdrHeadRecord& h) { QV_STD::FilePutRec(stmNr, 1, h); }

// Reads the header into AdrHead, keeping the selected group code.
void loadHead()
{
    const rt::Fixed<3> grp = AdrHead.Grp;
    AdrHead = readHead();
    AdrHead.Grp = grp;
    headSeen = rt::encodeRecord(AdrHead);
}

int workingYear()
{
    int a = 0, b = 0, c = 0, d = 0, month = 0, year = 0;
    QVWSW::CfgParm("get", a, b, c, d, month, year);
    return year;
}

int open();
void close();

int ot()
{
    if (stmNr != 0) {
        ++useCount;
        return 1;
    }
    return open();
}

void ct()
{
    if (useCount > 0 && --useCount == 0) close();
}

// The book's use for the length of a scope.
struct Use {
    Use() : ok(ot() == 1) {}
    ~Use() { if (ok) ct(); }
    bool ok;
};

// "put" 0: the file's header with this copy's changes laid over it.
int putHead()
{
    Use use;
    if (!use.ok) return 0;
    HeadLock lock;
    if (!lock.ok()) return 0;
    const AdrHeadRecord file = readHead();
    AdrHeadRecord out = AdrHead;
    if (file.HdrTag.str() == "JX" && !headSeen.isEmpty()) {
        const QByteArray mine = rt::encodeRecord(AdrHead);
        QByteArray bytes = rt::encodeRecord(file);
        for (const auto& [name, pos, len] : headRanges().r) {
            if (name == "RecMax" || name == "anzd") continue;
            if (mine.mid(pos, len) != headSeen.mid(pos, len)) bytes.replace(pos, len, mine.mid(pos, len));
        }
        rt::decodeRecord(bytes, out);
    } else if (file.HdrTag.str() == "JX") {
        // Nothing seen yet: every field but the counts is the writer's.
        out.RecMax = file.RecMax;
        out.anzd = file.anzd;
    }
    writeHead(out);
    headSeen = rt::encodeRecord(AdrHead);
    return 1;
}

// "create": a new header from the file length.
void createHead()
{
    const int year = workingYear();
    AdrHeadRecord h;
    h.HdrTag = "JX";
    h.HdrVersion = AdrHdrVersion;
    h.Grp = AdrHead.Grp;
    h.Jahr = qint16(year);
    h.Ziel = 14;
    h.anzsm = 2;
    h.SortFeld = {0, 3, 0, 0};
    h.RecMax = qint16(fileRecords(stmNr, 256));
    if (h.RecMax > 0) {
        h.anzd = h.RecMax;
        h.Changed = 1;
    }
    writeHead(h);
    AdrHead = h;
    headSeen = rt::encodeRecord(AdrHead);
}

// Checks a master file before it is used: a header with its tag and format, counts
// within their ranges, sort settings that index the sort table, a
// discount deduction that is a percentage. An empty file is a new book.
bool masterSound(int nr)
{
    const qint64 len = QV_STD::FileLof(nr);
    if (len == 0) return true;
    if (len < 256) return false;
    // Records without a header yet (a zero first record) wait for "create".
    if (QV_STD::FileGetBytes(nr, 1, 256) == QByteArray(256, '\0')) return true;
    AdrHeadRecord h;
    QV_STD::FileGetRec(nr, 1, h);
    if (h.HdrTag.str() != "JX" || h.HdrVersion < 1 || h.HdrVersion > AdrHdrVersion) return false;
    // The count may run ahead of the file for a moment: a new number is taken in the
    // header before its record is written, by this copy or another. The allocator stops
    // at IDX_F::IdxMaxPos, the largest count the 16-bit field holds, so a full book
    // is sound.
    if (h.RecMax < 0) return false;
    if (h.anzd < 0 || h.anzd > h.RecMax) return false;
    if (h.anzsm < 0 || h.anzsm > 4 || h.aktsm < 0 || h.aktsm > 3) return false;
    return QV_STD::InRange(h.ZaSktp, 0, 100);
}

int open()
{
    if (stmNr != 0) close();
    const QString g = detail::FileGrp();
    const QString base = AdrDataDir() + g;
    if (!QV_STD::FileExists(base + "STM.qvd") && QV_STD::FileExists(AdrOldDir() + g + "STM.DAT"))
        AdrMigrate(0);
    stmNr = QV_STD::FileOpen("rs", base + "STM.qvd", 256);
    if (stmNr == 0) return 0;
    if (!masterSound(stmNr)) {
        // Told and left as it is: no command reads or writes a damaged book.
        QV_STD::FileClose(stmNr);
        stmNr = 0;
        QV_STD::FileDamaged(QStringLiteral("Adressdatei"), base + "STM.qvd");
        return 0;
    }
    valNr = QV_STD::FileOpen("rs", base + "VAL.qvd", 1024);
    if (valNr == 0) {
        QV_STD::FileClose(stmNr);
        stmNr = 0;
        return 0;
    }
    openBase = base;
    useCount = 1;
    headSeen.clear();
    if (QV_STD::FileLof(stmNr) == 0) {
        // Two copies may open a new book at once: only the first writes its header.
        HeadLock lock;
        if (lock.ok() && QV_STD::FileLof(stmNr) == 0) createHead();
    }
    return 1;
}

void close()
{
    QV_STD::FileClose(stmNr);
    QV_STD::FileClose(valNr);
    stmNr = valNr = 0;
    useCount = 0;
    headSeen.clear();
}

// Records written by older versions hold zero bytes where these fields were reserve.
template <int N>
void cutAtZero(rt::Fixed<N>& f)
{
    const qsizetype z = f.str().indexOf(QChar(0));
    if (z >= 0) f = f.str().left(z);
}

void cleanUp()
{
    cutAtZero(Adr.Anrede);
    cutAtZero(Adr.Vorname);
    cutAtZero(Adr.Name);
    cutAtZero(Adr.Zusatz);
    cutAtZero(Adr.Strasse);
    cutAtZero(Adr.Ort);
    cutAtZero(AdrVal.BankInh);
    cutAtZero(AdrVal.HomePage);
    cutAtZero(AdrVal.BrfAnrede);
    cutAtZero(AdrVal.Handy);
}

int get(int n)
{
    if (n < 0) return 0;
    Use use;
    if (!use.ok) return 0;
    if (n == 0) {
        loadHead();
        if (AdrHead.Jahr == 0) {
            AdrHead.Jahr = qint16(workingYear());
            putHead();
        }
        return 1;
    }
    QV_STD::FileGetRec(stmNr, n + 1, Adr);
    QV_STD::FileGetRec(valNr, n + 1, AdrVal);
    cleanUp();
    return 1;
}

int put(int n)
{
    if (n < 0) return 0;
    if (n == 0) return putHead();
    Use use;
    if (!use.ok) return 0;
    QV_STD::FilePutRec(stmNr, n + 1, Adr);
    QV_STD::FilePutRec(valNr, n + 1, AdrVal);
    return 1;
}

int recreate()
{
    Use use;
    if (!use.ok) return 0;
    HeadLock lock;
    if (!lock.ok()) return 0;
    loadHead();
    const int c = fileRecords(stmNr, 256);
    if (c > 0 && AdrHead.RecMax < c) AdrHead.RecMax = qint16(c);
    if (c > 0 && AdrHead.anzd < AdrHead.RecMax) AdrHead.anzd = AdrHead.RecMax;
    writeHead(AdrHead);
    headSeen = rt::encodeRecord(AdrHead);
    return 1;
}

int lock(int n)
{
    // One slot: a lock still held in it is given up rather than left behind for good.
    if (lockNr != 0) {
        QV_STD::FileClose(lockNr);
        lockNr = 0;
    }
    const int nr = QV_FIL::FileOpenShared(lockPath());
    if (nr == 0) return 0;
    const qint64 pos = n + 1 <= 0 || n == 0 ? 0 : qint64(n) + 1;
    if (QV_FIL::RecLock(1, nr, pos, n == 0 ? FileMsg : RecMsg) != 1) {
        QV_STD::FileClose(nr);
        return 0;
    }
    lockNr = nr;
    lockPos = pos;
    return 1;
}

int unlock()
{
    if (lockNr != 0) {
        QV_FIL::RecLock(0, lockNr, lockPos, QString());
        QV_STD::FileClose(lockNr);
        lockNr = 0;
        lockPos = 0;
    }
    return 1;
}

// "lock" n that first retries quietly for a moment: the whole-file and new-record
// locks of AdrNewRec meet other copies' short header work.
QString digits(int v, int width)
{
    const QString s = QString::number(std::abs(v)).rightJustified(width, QChar('0'));
    return v < 0 ? "-" + s : s;
}

// Reserves a number under the header lock; whileLocked (given the result 1 or 2)
// may settle the address number before other copies can move the index; when it
// refuses, the reservation is taken back.
int reserve(int lockFlag, const std::function<bool(int)>& whileLocked)
{
    Use use;
    if (!use.ok) return 0;
    if (lockFlag != 0 && lock(0) != 1) return 0;
    int r = 0;
    {
        HeadLock head;
        if (head.ok()) {
            loadHead();
            if (AdrHead.Jahr == 0) AdrHead.Jahr = qint16(workingYear());
            const AdrHeadRecord before = AdrHead;
            if (AdrHead.anzd >= AdrHead.RecMax) {
                if (AdrHead.RecMax < IDX_F::IdxMaxPos) {
                    ++AdrHead.RecMax;
                    r = 1;
                }
            } else {
                r = 2;
            }
            if (r != 0) {
                ++AdrHead.anzd;
                writeHead(AdrHead);
                if (whileLocked && !whileLocked(r)) {
                    AdrHead = before;
                    writeHead(AdrHead);
                    r = 0;
                }
            }
            headSeen = rt::encodeRecord(AdrHead);
        }
    }
    if (lockFlag != 0) unlock();
    return r;
}

// Empties what the side files keep of address n apart from its clearing accounts:
// person data, last receipt and the long information text.
void clearSideData(int n)
{
    if (AgexFile("exist") == 1) {
        const AdrAgexRecord held = AdrAgex;
        AgexFile("init");
        AgexFile("put", n);
        AdrAgex = held;
    }
    if (RBX_F::RbRecord last; BelxFile("exist", n, last) == 1) {
        BelxFile("init", n, last);
        BelxFile("put", n, last);
    }
    const QString info = AdrInfoPath(n);
    if (QV_STD::FileExists(info)) QV_STD::FileKill(info);
}

} // namespace

namespace detail {

QString FileGrp()
{
    const QString g = AdrHead.Grp.str();
    bool empty = true;
    for (const QChar c : g) empty = empty && (c == QChar(' ') || c == QChar(0));
    if (empty || g == "ADR") AdrHead.Grp = "KRD";
    return AdrHead.Grp.str();
}

QString DataDirOf(const QString& grp)
{
    int bit = 7;
    if (grp == "DBT" || grp == "MTR" || grp == "VSA") bit = 5;
    else if (grp == "KRD") bit = 6;
    QString base;
    if (QV_STD::BitTest(MDT_F::Mdt.ParmBits, bit)) base = MDT_F::MdtDir(MDT_F::MdtNr);
    if (base.isEmpty()) base = QV_FIL::PathSlash(QV_Sys::DataPath);
    return base;
}

void CloseBook()
{
    if (stmNr != 0) close();
    unlock();
    headLockDepth = 0;
}

} // namespace detail

QString AdrDataDir()
{
    const QString dir = detail::DataDirOf(AdrHead.Grp.str()) + "ADRBOOK\\";
    QV_STD::DirEnsure(dir);
    return dir;
}

QString AdrInfoDir()
{
    const QString dir = AdrDataDir() + "INFOX\\";
    QV_STD::DirEnsure(dir);
    return dir;
}

QString AdrOldDir() { return detail::DataDirOf(AdrHead.Grp.str()); }

int AdrFile(const QString& cmd, int n)
{
    if (cmd == "get") return get(n);
    if (cmd == "put") return put(n);
    if (cmd == "ot") return ot();
    if (cmd == "ct") {
        ct();
        return 1;
    }
    if (cmd == "init") {
        Adr = AdrRecord();
        AdrVal = AdrValRecord();
        return 1;
    }
    if (cmd == "lock") return lock(n);
    if (cmd == "unlock") return unlock();
    if (cmd == "open") return open();
    if (cmd == "close") {
        if (stmNr != 0) close();
        return 1;
    }
    if (cmd == "exist") {
        const QString g = detail::FileGrp();
        if (QV_STD::FileExists(AdrDataDir() + g + "STM.qvd")) return 1;
        if (!QV_STD::FileExists(AdrOldDir() + g + "STM.DAT")) return 0;
        AdrMigrate(0);
        return QV_STD::FileExists(AdrDataDir() + g + "STM.qvd") ? 1 : 0;
    }
    if (cmd == "create") {
        Use use;
        if (!use.ok) return 0;
        HeadLock lock;
        if (!lock.ok()) return 0;
        createHead();
        return 1;
    }
    if (cmd == "recreate") return recreate();
    if (cmd == "feld") {
        AdrFldNames = {"Code", "Anrede", "Vorname", "Name", "Zusatz", "Straße/Nr", "PLZ/Ort", "Kenner"};
        return 1;
    }
    return 1;
}

int AdrHeadParm(const QString& cmd, int value)
{
    if (cmd != "anzd" && cmd != "aktsm" && cmd != "anzsm" && cmd != "aktpos") return 1;
    Use use;
    if (!use.ok) return 0;
    HeadLock lock;
    if (!lock.ok()) return 0;
    AdrHeadRecord h = readHead();
    if (cmd == "anzd") h.anzd = qint16(h.anzd + value);
    else if (cmd == "aktsm") h.aktsm = qint16(value);
    else if (cmd == "anzsm") h.anzsm = qint16(value);
    else h.aktpos = qint16(value);
    writeHead(h);
    return 1;
}

int AdrNewRecNo(int lockFlag) { return reserve(lockFlag, nullptr); }

bool AdrFull()
{
    Use use;
    if (!use.ok) return false;
    const AdrHeadRecord h = readHead();
    return h.HdrTag.str() == "JX" && h.anzd >= h.RecMax && h.RecMax >= IDX_F::IdxMaxPos;
}

int AdrNewRec(int objectNo, int& firstUnsorted, int lockFlag)
{
    const QString g = detail::FileGrp();
    QString master = g + "STM";
    Use use;
    if (!use.ok) return 0;
    int aktRec = 0;
    bool indexOpen = false;
    const int r = reserve(lockFlag, [&](int how) {
        indexOpen = IDX_F::IdxFile("ot", master, AdrHead.RecMax) == 1;
        if (!indexOpen) return false;
        int v = AdrHead.anzd;
        if (how == 1) {
            if (IDX_F::IdxRec("put", AdrHead.anzd, 0, v) != 1) v = 0;
        } else {
            IDX_F::IdxRec("get", AdrHead.anzd, AdrHead.aktsm, v);
        }
        if (v < 1 || v > AdrHead.RecMax) {
            IDX_F::IdxFile("ct", master);
            indexOpen = false;
            return false;
        }
        aktRec = v;
        return true;
    });
    if (r == 0) return 0;

    AdrHead.AktRec = qint16(aktRec);
    AdrHead.aktpos = AdrHead.anzd;
    firstUnsorted = AdrHead.anzd;
    IDX_F::IdxHeader(2, firstUnsorted);
    if (indexOpen) IDX_F::IdxFile("ct", master);

    if (lockFlag != 0) lock(aktRec);
    // A number freed by a deletion comes back clean: nothing of the deleted address
    // stays with it.
    if (r == 2) clearSideData(aktRec);
    AdrFile("init");
    VrrFile("init", 0);
    // The commission builds book supplier turnover as commission.
    const int variant = QV_Sys::EditionNo() / 10 == 6 || QV_Sys::FamilyDigit() == 4 ? 9 : 0;
    Adr.Kenner = FBKNN_F::GrpKenner(g, 0, variant);
    if (g == "MTR" || g == "EGT") {
        Adr.Code = (g == "MTR" ? "M" : "E") + digits(objectNo, 3) + digits(aktRec, 3);
        if (g == "MTR") {
            HvxFile("init");
            HvxFile("put", aktRec);
        }
    } else if (g == "DBT" || g == "KRD" || g == "VSA") {
        Adr.Code = digits(aktRec, 5);
        AdrVal.Mandant = qint16(objectNo);
    }
    AdrVal.Seit = Heute.isEmpty() ? rt::PackedDate(QDate::currentDate().year() - 1900, QDate::currentDate().month(),
                                                   QDate::currentDate().day())
                                  : QV_STD::DateToPackedDate(Heute);
    AdrFile("put", aktRec);

    // The clearing account of the working year and of the three years before get
    // their empty record, so every yearly file covers the new number; a clearing file
    // this copy holds open is put back afterwards.
    const int jahr = AdrHead.Jahr;
    const auto held = detail::VrrSuspend();
    VrrFile("put", jahr, aktRec);
    if (lockFlag != 0) unlock();
    for (int y = jahr - 1; y >= jahr - 3; --y) {
        if (VrrFile("exist", y, aktRec) == 1) VrrFile("put", y, aktRec);
    }
    detail::VrrResume(held);
    return aktRec;
}

QString AdrSortKey(int n, int fieldNo)
{
    AdrFile("get", n);
    QString key;
    switch (fieldNo) {
    case 0: key = Adr.Code; break;
    case 1: key = Adr.Anrede; break;
    case 2: key = Adr.Vorname; break;
    case 3: key = Adr.Name.str().trimmed() + ", " + Adr.Vorname.str().trimmed(); break;
    case 4: key = Adr.Zusatz; break;
    case 5: key = Adr.Strasse; break;
    case 6: key = Adr.Ort; break;
    case 7: key = Adr.Kenner; break;
    case 8: key = digits(AdrVal.Mandant, 3) + digits(AdrVal.Wohnung, 3); break;
    default: break;
    }
    return QV_STD::StrFormat("v", 0, key);
}

void AdrReset()
{
    detail::CloseBook();
    detail::CloseSideFiles();
}

} // namespace ADR_F
