// Product files: folders, the master and values files with their header, the movement
// files, the lock file and the move of the ".DAT" generation.
//
// Locks live in LGRSTM.FLR: byte n + 1 for the edit of product n, the whole file for
// work on all products and the header. Header writes of this module take byte 1, which
// no record lock uses and every whole-file lock of another copy covers.
#include "LGR_F.h"
#include "LGR_F_detail.h"

#include "Busy.h"
#include "Dialogs.h"
#include "MDT_F.h"
#include "OpenRetry.h"
#include "Paths.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QFileInfo>

#include <cmath>

namespace LGR_F {

namespace {

const QString RecMsg = QStringLiteral("Datensatz ist in Bearbeitung!");
const QString FileMsg = QStringLiteral("Datei ist in Bearbeitung!");

int stmNr = 0;           // master file
int valNr = 0;           // values file
int useCount = 0;
QString openBase;        // folder + prefix of the open files

int lockNr = 0;          // the one lock slot
qint64 lockPos = 0;      // its locked byte, 0 the whole file
int headLockDepth = 0;

int sldNr = 0;           // the open movement file
int sldYear = 0;
int sldUse = 0;
int sldCount = 0;        // its records when opened

QString base()
{
    if (stmNr != 0) return openBase;
    return LgrDataDir() + detail::Prefix();
}

QString lockPath() { return base() + "STM.FLR"; }

int fileRecords(int fileNr)
{
    const double c = std::nearbyint(double(QV_STD::FileLof(fileNr)) / 256 - 1.0);
    return c > 0 ? int(c) : 0;
}

int currentYear()
{
    int a = 0, b = 0, c = 0, d = 0, month = 0, year = 0;
    QVWSW::CfgParm("get", a, b, c, d, month, year);
    return year;
}

// The header lock: byte 1 of the lock file, unless this copy holds the whole file.
struct HeadLock : retry::HeadLock {
    HeadLock() : retry::HeadLock(headLockDepth, lockNr != 0 && lockPos == 0, lockPath(), FileMsg) {}
};

LgrHeadRecord readHead()
{
    LgrHeadRecord h;
    QV_STD::FileGetRec(stmNr, 1, h);
    return h;
}

void writeHead(const LgrHeadRecord& h) { QV_STD::FilePutRec(stmNr, 1, h); }

// A master file without the header tag is no product file of ours: it is reported
// (or logged in a batch run) and left as it is for repair.
void reportDamaged(const QString& path)
{
    const QString text = QStringLiteral("Artikeldatei beschädigt: ") + rt::slashes(path);
    if (QV_STD::ErrLogOn == -1)
        QV_STD::ErrLog("add", text);
    else
        rt::MsgBox(text + "\r\n" + QStringLiteral("Die Datei bleibt unverändert erhalten."),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Artikeldaten"));
}

void createHead()
{
    LgrHeadRecord h;
    h.Kennung = "JX";
    h.Version = qint16(LgrVersion);
    h.Praefix = LgrHead.Praefix;
    h.Jahr = qint16(currentYear());
    h.StdUSt = 1;
    h.PreisStufen = 8;
    h.EKStufen = 4;
    h.NK = 1;
    h.SortAnzahl = 2;
    h.SortFeld = {0, 1, 0, 0};
    h.SatzZahl = qint16(fileRecords(stmNr));
    if (h.SatzZahl > 0) {
        h.Anzahl = h.SatzZahl;
        h.KopfNeu = 1;
    }
    writeHead(h);
    LgrHead = h;
}

void close();

int open()
{
    if (stmNr != 0) {
        QV_STD::FileClose(stmNr);
        QV_STD::FileClose(valNr);
        stmNr = valNr = 0;
    }
    const QString b = LgrDataDir() + detail::Prefix();
    if (!QV_STD::FileExists(b + "STM.qvd") && QV_STD::FileExists(LgrOldDir() + detail::Prefix() + "STM.DAT"))
        LgrMigrate(0);
    // A cancelled "Netzwerk" box ends the open with 0; the caller stops.
    const int s = QV_STD::FileOpen("rs", b + "STM.qvd", 256);
    if (s == 0) return 0;
    const int v = QV_STD::FileOpen("rs", b + "VAL.qvd", 1024);
    if (v == 0) {
        QV_STD::FileClose(s);
        return 0;
    }
    stmNr = s;
    valNr = v;
    openBase = b;
    useCount = 1;
    if (QV_STD::FileLof(stmNr) == 0) {
        // Two copies may open new files at once: only the first writes the header.
        HeadLock lock;
        if (lock.ok() && QV_STD::FileLof(stmNr) == 0) createHead();
    } else if (readHead().Kennung.str() != "JX") {
        // Looked at again under the header lock, which a copy writing a new header holds.
        HeadLock lock;
        if (readHead().Kennung.str() != "JX") {
            close();
            reportDamaged(b + "STM.qvd");
            return 0;
        }
    }
    return 1;
}

void close()
{
    QV_STD::FileClose(stmNr);
    QV_STD::FileClose(valNr);
    stmNr = valNr = 0;
    useCount = 0;
}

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

// The files' use for the length of a scope.
struct Use {
    Use() : ok(ot() == 1) {}
    ~Use() { if (ok) ct(); }
    bool ok;
};

// Out-of-range standards are read as usable ones; the file keeps what it holds.
void inRange(LgrHeadRecord& h)
{
    if (h.StdUSt < 1) h.StdUSt = 1;
    if (h.StdUSt > 8) h.StdUSt = 8;
    if (h.StdVK < 0 || h.StdVK > 3) h.StdVK = 0;
    if (h.StdEK < 0 || h.StdEK > 3) h.StdEK = 0;
}

int getHead()
{
    Use use;
    if (!use.ok) return 0;
    const rt::Raw<3> prefix = LgrHead.Praefix;
    LgrHead = readHead();
    if (LgrHead.Praefix == rt::Raw<3>()) LgrHead.Praefix = prefix;
    if (LgrHead.Jahr == 0) {
        LgrHead.Jahr = qint16(currentYear());
        HeadLock lock;
        if (lock.ok()) {
            LgrHeadRecord h = readHead();
            if (h.Jahr == 0) {
                h.Jahr = LgrHead.Jahr;
                writeHead(h);
            }
        }
    }
    inRange(LgrHead);
    return 1;
}

int putHead()
{
    Use use;
    if (!use.ok) return 0;
    HeadLock lock;
    if (!lock.ok()) return 0;
    const LgrHeadRecord file = readHead();
    LgrHeadRecord out = LgrHead;
    if (file.Kennung.str() == "JX") {
        out.SatzZahl = file.SatzZahl;
        out.Anzahl = file.Anzahl;
    }
    writeHead(out);
    return 1;
}

int get(int n)
{
    if (n < 0) return 0;
    if (n == 0) return getHead();
    Use use;
    if (!use.ok) return 0;
    QV_STD::FileGetRec(stmNr, n + 1, LgrStm);
    QV_STD::FileGetRec(valNr, n + 1, LgrVal);
    return 1;
}

int put(int n)
{
    if (n < 0) return 0;
    if (n == 0) return putHead();
    Use use;
    if (!use.ok) return 0;
    QV_STD::FilePutRec(stmNr, n + 1, LgrStm);
    QV_STD::FilePutRec(valNr, n + 1, LgrVal);
    return 1;
}

int recreate()
{
    Use use;
    if (!use.ok) return 0;
    HeadLock lock;
    if (!lock.ok()) return 0;
    LgrHead = readHead();
    const int c = fileRecords(stmNr);
    if (c > 0 && c > LgrHead.SatzZahl) LgrHead.SatzZahl = qint16(c);
    if (c > 0 && LgrHead.Anzahl < LgrHead.SatzZahl) LgrHead.Anzahl = LgrHead.SatzZahl;
    writeHead(LgrHead);
    return 1;
}

int lock(int n)
{
    if (n < 0) return 0;
    // One slot: a lock still held in it is given up rather than left behind for good.
    if (lockNr != 0) {
        QV_STD::FileClose(lockNr);
        lockNr = 0;
    }
    const int nr = QV_FIL::FileOpenShared(lockPath());
    if (nr == 0) return 0;
    const qint64 pos = n == 0 ? 0 : qint64(n) + 1;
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

// ---- movement files ----

QString sldName(int year) { return "LGRSLD" + detail::Digits(((year % 100) + 100) % 100, 2); }

int sldOpen(int year)
{
    if (sldNr != 0) {
        QV_STD::FileClose(sldNr);
        sldNr = 0;
    }
    const QString name = sldName(year);
    if (!QV_STD::FileExists(LgrDataDir() + name + ".qvd") && QV_STD::FileExists(LgrOldDir() + name + ".DAT"))
        LgrMigrate(year);
    const int nr = QV_STD::FileOpen("rs", LgrDataDir() + name + ".qvd", 336);
    if (nr == 0) return 0;
    sldNr = nr;
    sldYear = year;
    sldUse = 1;
    sldCount = int(QV_STD::FileLof(sldNr) / 336);
    return 1;
}

void sldClose()
{
    QV_STD::FileClose(sldNr);
    sldNr = 0;
    sldUse = 0;
    sldCount = 0;
}

// The movement file of year for the length of a scope: the open one when it is that
// year's, else that year's file opened on its own while the open one stays.
class SldUse {
public:
    explicit SldUse(int year)
    {
        if (sldNr != 0 && sldYear == year) {
            nr_ = sldNr;
            return;
        }
        if (sldNr == 0) {
            if (sldOpen(year) == 1) {
                nr_ = sldNr;
                own_ = true;
            }
            return;
        }
        const QString name = sldName(year);
        if (!QV_STD::FileExists(LgrDataDir() + name + ".qvd") && QV_STD::FileExists(LgrOldDir() + name + ".DAT"))
            LgrMigrate(year);
        nr_ = QV_STD::FileOpen("rs", LgrDataDir() + name + ".qvd", 336);
        aside_ = nr_ != 0;
    }
    ~SldUse()
    {
        if (own_) sldClose();
        if (aside_) QV_STD::FileClose(nr_);
    }
    SldUse(const SldUse&) = delete;
    SldUse& operator=(const SldUse&) = delete;
    int nr() const { return nr_; }

private:
    int nr_ = 0;
    bool own_ = false;
    bool aside_ = false;
};

// The old files of one kind: moved when the new one is missing and the old one exists.
bool moveOld(const QString& name, bool& boxShown, const QString& text)
{
    const QString to = LgrDataDir() + name + ".qvd";
    const QString from = LgrOldDir() + name + ".DAT";
    if (QV_STD::FileExists(to) || !QV_STD::FileExists(from)) return false;
    if (!boxShown) {
        rt::MsgBox(text, rt::OkOnly | rt::Information, "Neues Artikeldateien-Schema");
        boxShown = true;
    }
    // The old file goes only once its copy is complete; a broken copy is removed again
    // so that the next call tries anew from the old file.
    const qint64 size = QFileInfo(QV_STD::FileNative(from)).size();
    if (!QV_STD::FileCopy(from, to) || QFileInfo(QV_STD::FileNative(to)).size() != size) {
        if (QFileInfo(QV_STD::FileNative(to)).isFile()) QV_STD::FileKill(to);
        return false;
    }
    QV_STD::FileKill(from);
    return true;
}

QString baseDir()
{
    QString dir;
    if (QV_STD::BitTest(MDT_F::Mdt.ParmBits, 4)) dir = MDT_F::MdtDir(MDT_F::MdtNr);
    if (dir.isEmpty()) dir = QV_FIL::PathSlash(QV_Sys::DataPath);
    return dir;
}

QString subDir(const QString& dir)
{
    QV_STD::DirEnsure(dir);
    return dir;
}

} // namespace

namespace detail {

QString Prefix()
{
    if (LgrHead.Praefix == rt::Raw<3>()) LgrHead.Praefix.setChars("LGR");
    return LgrHead.Praefix.chars();
}

QString Digits(int value, int width)
{
    const QString s = QString::number(std::abs(value)).rightJustified(width, QChar('0'));
    return value < 0 ? "-" + s : s;
}

int Reserve(int lockFlag, const std::function<bool(int)>& whileLocked)
{
    Use use;
    if (!use.ok) return 0;
    if (lockFlag != 0 && lock(0) != 1) return 0;
    int r = 0;
    {
        HeadLock head;
        if (head.ok()) {
            const rt::Raw<3> prefix = LgrHead.Praefix;
            const LgrHeadRecord mine = LgrHead;
            LgrHeadRecord h = readHead();
            if (h.Praefix == rt::Raw<3>()) h.Praefix = prefix;
            if (h.Jahr == 0) h.Jahr = qint16(currentYear());
            const LgrHeadRecord before = h;
            if (h.Anzahl >= h.SatzZahl) {
                // Positions and record numbers are 16-bit in the index.
                if (h.SatzZahl < 32767) {
                    ++h.SatzZahl;
                    r = 1;
                }
            } else {
                r = 2;
            }
            if (r != 0) {
                ++h.Anzahl;
                writeHead(h);
                LgrHead = h;
                inRange(LgrHead);
                if (whileLocked && !whileLocked(r)) {
                    writeHead(before);
                    LgrHead = mine;
                    r = 0;
                }
            }
        }
    }
    if (lockFlag != 0) unlock();
    return r;
}

} // namespace detail

QString LgrDataDir() { return subDir(baseDir() + "PRODUKTE\\"); }
QString LgrInfoDir() { return subDir(LgrDataDir() + "INFOX\\"); }
QString LgrImageDir() { return subDir(LgrDataDir() + "IMAGES\\"); }
QString LgrOldDir() { return baseDir(); }

int LgrFile(const QString& cmd, int n)
{
    if (cmd == "get") return get(n);
    if (cmd == "put") return put(n);
    if (cmd == "ot") return ot();
    if (cmd == "ct") {
        ct();
        return 1;
    }
    if (cmd == "init") {
        LgrStm = LgrStmRecord();
        LgrStm.Mandant = qint16(MDT_F::MdtNr);
        LgrVal = LgrValRecord();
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
        const QString p = detail::Prefix();
        if (QV_STD::FileExists(LgrDataDir() + p + "STM.qvd")) return 1;
        if (!QV_STD::FileExists(LgrOldDir() + p + "STM.DAT")) return 0;
        LgrMigrate(0);
        return QV_STD::FileExists(LgrDataDir() + p + "STM.qvd") ? 1 : 0;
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
        LgrSortTitles = {"Code", "Produkt Bez.", "Lieferant", "Mandant", "Produktgruppen"};
        return 1;
    }
    return 1;
}

int SldFile(const QString& cmd, int year, int n)
{
    if (cmd == "init") {
        LgrSld = LgrSldRecord();
        return 1;
    }
    if (cmd == "get" || cmd == "put") {
        if (n < 0) return 0;
        SldUse use(year);
        if (use.nr() == 0) return 0;
        if (cmd == "get") {
            QV_STD::FileGetRec(use.nr(), n + 1, LgrSld);   // beyond the end: a zero record
            return 1;
        }
        // The file never gets a gap: missing records before this one are zero records.
        const qint64 have = QV_STD::FileLof(use.nr()) / 336;
        if (have < n) {
            const QByteArray zeros(336 * (n - have), '\0');
            QV_STD::FilePutBytes(use.nr(), have * 336 + 1, zeros);
        }
        QV_STD::FilePutRec(use.nr(), n + 1, LgrSld);
        if (use.nr() == sldNr) sldCount = int(QV_STD::FileLof(sldNr) / 336);
        return 1;
    }
    if (cmd == "open") {
        if (sldOpen(year) != 1) return 0;
        return sldCount > 0 ? 1 : 0;
    }
    if (cmd == "close") {
        if (sldNr != 0) sldClose();
        return 1;
    }
    if (cmd == "ot") {
        if (sldNr != 0) {
            ++sldUse;
            return 1;
        }
        return sldOpen(year);
    }
    if (cmd == "ct") {
        if (sldUse > 0 && --sldUse == 0) sldClose();
        return 1;
    }
    if (cmd == "exist") {
        const QString name = sldName(year);
        if (QV_STD::FileExists(LgrDataDir() + name + ".qvd")) return 1;
        if (!QV_STD::FileExists(LgrOldDir() + name + ".DAT")) return 0;
        return LgrMigrate(year) ? 1 : 0;
    }
    if (cmd == "clear") {
        if (sldNr != 0 && sldYear == year) return 0;
        QV_STD::FileKill(LgrDataDir() + sldName(year) + ".qvd");
        return 1;
    }
    return 1;   // "vrr" and any other word: nothing to do
}

int LgrHeadParm(const QString& key, int value)
{
    Use use;
    if (!use.ok) return 0;
    HeadLock lock;
    if (!lock.ok()) return 0;
    LgrHeadRecord h = readHead();
    if (key == "anzd") h.Anzahl = qint16(h.Anzahl + value);
    else if (key == "aktsm") h.SortAktiv = qint16(value);
    else if (key == "anzsm") h.SortAnzahl = qint16(value);
    else if (key == "nk") h.NK = qint16(value);
    else if (key == "aktpos") h.AktPos = qint16(value);
    writeHead(h);
    return 1;
}

bool LgrMigrate(int year)
{
    rt::HourGlass wait;
    const QString p = detail::Prefix();
    bool shown = false;
    bool moved = false;
    for (const char* kind : {"STM", "VAL"})
        moved |= moveOld(p + kind, shown, "Die Artikeldaten werden transferiert...bitte etwas Geduld");
    if (year > 0) {
        for (int y = year; y >= year - 11 && y >= 0; --y)
            moved |= moveOld(sldName(y), shown, "Artikel-Bewegungsdaten werden transferiert...bitte etwas Geduld");
    }
    return moved;
}

void LgrReset()
{
    if (stmNr != 0) close();
    unlock();
    headLockDepth = 0;
    if (sldNr != 0) sldClose();
    LgrHead = LgrHeadRecord();
    LgrStm = LgrStmRecord();
    LgrVal = LgrValRecord();
    LgrSld = LgrSldRecord();
}

} // namespace LGR_F
