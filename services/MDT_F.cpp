// The client-company table "MDTLIB.DAT" and the client directories.
#include "MDT_F.h"

#include "Clock.h"
#include "Command.h"
#include "Dialogs.h"
#include "Globals.h"
#include "OpenRetry.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QDate>
#include <QFileInfo>

namespace MDT_F {

namespace {

constexpr int RecLen = 256;

int fileNr = 0;      // the open "MDTLIB.DAT"
int lockNr = 0;      // the lock file while this copy holds a "lock"
int useCount = 0;    // nested opens

QString dataDir() { return QV_FIL::PathSlash(QV_Sys::DataPath); }
QString tablePath() { return dataDir() + "MDTLIB.DAT"; }
QString lockPath() { return dataDir() + "MDTLIB.FLR"; }

bool validNr(int n) { return n >= 1 && n <= MdtMax; }

// Month and year value of today's date.
void today(qint16& month, qint16& year)
{
    int y = 0, m = 0, d = 0;
    if (Heute.isEmpty() || QV_STD::DateParse(Heute, y, m, d) != 0) {
        const QDate t = rt::Today();
        y = t.year() - 1900;
        m = t.month();
    }
    month = qint16(m);
    year = qint16(y);
}

QString nr3(int n) { return QStringLiteral("%1").arg(n, 3, 10, QChar('0')); }

void readRaw(int n, MdtRecord& rec)
{
    if (fileNr == 0 || qint64(n + 1) * RecLen > QV_STD::FileLof(fileNr)) {
        rec = MdtRecord{};             // beyond the records present: a free record
        return;
    }
    rt::decodeRecord(QV_STD::FileGet(fileNr, n + 1), rec);
}

// Checks the whole open table before anything is read from it: a header with its tag,
// format and counts within their ranges and within the file, whole records, and client
// records that carry their own number and plausible periods (a year value outside
// 0..299 would name year directories like "FIBU33254"). An empty file is a new table.
bool tableSound(int nr)
{
    const qint64 len = QV_STD::FileLof(nr);
    if (len == 0) return true;
    if (len < RecLen || len % RecLen != 0) return false;
    const QByteArray all = QV_STD::FileGetBytes(nr, 1, len);
    MdtHeader h;
    rt::decodeRecord(all.left(RecLen), h);
    if (h.Tag.str() != "JX" || h.Version != 9900) return false;
    if (h.Anz < 0 || h.Anz > MdtMax || qint64(h.Anz + 1) * RecLen > len) return false;
    if (h.MdtLast < 0 || h.MdtLast > MdtMax) return false;
    for (int u = 0; u <= UsrMax; ++u)
        if (h.UsrMdt[u] < 0 || h.UsrMdt[u] > MdtMax) return false;
    auto period = [](qint16 month, qint16 year) { return month >= 0 && month <= 13 && year >= 0 && year <= 299; };
    for (int e = 1; e <= h.Anz; ++e) {
        MdtRecord r;
        rt::decodeRecord(all.mid(qsizetype(e) * RecLen, RecLen), r);
        if (r.Nr == 0) continue;
        if (r.Nr != e || !period(r.AktMonat, r.AktJahr) || !period(r.BuchMonat, r.BuchJahr)) return false;
    }
    return true;
}

bool damaged = false;   // the table failed its check at its last open

// The header lock (byte 1 of "MDTLIB.FLR") on an open of its own, so that it can be
// taken while this copy holds the lock of a client record.
class HeaderLock {
public:
    explicit HeaderLock(bool quiet)
    {
        nr_ = retry::fileOpen("bs", lockPath(), 1);
        if (nr_ != 0 && retry::recLock(nr_, 1, "Daten in Bearbeitung!", quiet) != 1) {
            QV_STD::FileClose(nr_);
            nr_ = 0;
        }
    }
    ~HeaderLock()
    {
        if (nr_ == 0) return;
        QV_FIL::RecLock(0, nr_, 1, QString());
        QV_STD::FileClose(nr_);
    }
    HeaderLock(const HeaderLock&) = delete;
    HeaderLock& operator=(const HeaderLock&) = delete;
    bool held() const { return nr_ != 0; }

private:
    int nr_ = 0;
};

int create()
{
    MdtFile("init");
    MdtHead.Anz = 1;
    MdtHead.NewFlag = 1;
    MdtHead.MdtLast = 1;
    Mdt.Name = QV_Sys::SysVar[1];
    Mdt.Zusatz = QV_Sys::SysVar[2];
    Mdt.Strasse = QV_Sys::SysVar[3];
    Mdt.Ort = QV_Sys::SysVar[4];
    Mdt.Nr = 1;
    today(Mdt.AktMonat, Mdt.AktJahr);
    Mdt.BuchMonat = Mdt.AktMonat;
    Mdt.BuchJahr = Mdt.AktJahr;
    // Two copies starting on an empty data directory: only the first writes the table.
    HeaderLock lock(false);
    if (!lock.held()) return 0;
    const bool hasData = MdtFile("open") == 1;
    if (fileNr == 0) return 0;
    if (!hasData) {
        const MdtRecord first = Mdt;
        MdtFile("put", 0);
        Mdt = first;
        MdtFile("put", 1);
    } else {
        MdtFile("get", 0);
        MdtFile("get", 1);
    }
    MdtFile("close");
    return 1;
}

int reorg()
{
    HeaderLock lock(false);
    if (!lock.held()) return 0;
    MdtFile("ot");
    int result = 0;
    if (fileNr != 0) {
        rt::decodeRecord(QV_STD::FileGet(fileNr, 1), MdtHead);
        // Records beyond 999 have no directory of their own and are not counted.
        const int b = int(qMin<qint64>(QV_STD::FileLof(fileNr) / RecLen - 1, MdtMax));
        const int old = MdtHead.Anz;
        if (b >= old) {
            MdtHead.Anz = qint16(b);
            MdtFile("put", 0);
            for (int e = 1; e <= b; ++e) {
                MdtRecord rec;
                readRaw(e, rec);
                if (rec.Nr == 0 && QV_FIL::PathExists(MdtDir(e, 1))) {
                    rec.Nr = qint16(e);
                    QV_STD::FilePut(fileNr, e + 1, rt::encodeRecord(rec));
                }
            }
            result = b - old;
        }
    }
    MdtFile("ct");
    return result;
}

} // namespace

int MdtFile(const QString& cmd, int n)
{
    if (cmd == "exist") {
        const QFileInfo fi(QV_STD::FileNative(tablePath()));
        return fi.isFile() && fi.size() > 0 ? 1 : 0;
    }
    if (cmd == "init") {
        MdtHead = MdtHeader{};
        return MdtFile("null");
    }
    if (cmd == "null") {
        Mdt = MdtRecord{};
        Mdt.AktJahr = 100;
        Mdt.BuchJahr = 100;
        return 0;
    }
    if (cmd == "open") {
        if (fileNr == 0) {
            fileNr = retry::fileOpen("r", tablePath(), RecLen);
            // A damaged table is told and closed again: nothing reads or writes it.
            damaged = fileNr != 0 && !tableSound(fileNr);
            if (damaged) {
                QV_STD::FileClose(fileNr);
                fileNr = 0;
                QV_STD::FileDamaged(QStringLiteral("Mandantendatei"), tablePath());
            }
        }
        // A cancelled open leaves the table closed: callers see no data.
        useCount = fileNr != 0 ? 1 : 0;
        return fileNr != 0 && QV_STD::FileLof(fileNr) > 0 ? 1 : 0;
    }
    if (cmd == "close") {
        if (fileNr != 0) QV_STD::FileClose(fileNr);
        fileNr = 0;
        useCount = 0;
        return 0;
    }
    if (cmd == "ot" || cmd == "opentemp") {
        if (fileNr == 0)
            MdtFile("open");
        else
            ++useCount;
        return 0;
    }
    if (cmd == "ct" || cmd == "closetemp") {
        if (useCount <= 0) return 0;
        if (--useCount == 0) MdtFile("close");
        return 0;
    }
    if (cmd == "get") {
        if (n < 0 || n > MdtMax) return 0;
        MdtFile("ot");
        if (n == 0) {
            if (fileNr != 0) rt::decodeRecord(QV_STD::FileGet(fileNr, 1), MdtHead);
        } else if (fileNr != 0) {
            readRaw(n, Mdt);
            if (Mdt.BuchJahr < 50) {
                Mdt.BuchMonat = Mdt.AktMonat;
                Mdt.BuchJahr = Mdt.AktJahr;
            }
        }
        MdtFile("ct");
        return 0;
    }
    if (cmd == "put") {
        if (n < 0 || n > MdtMax) return 0;
        MdtFile("ot");
        if (n == 0) {
            MdtHead.Tag = "JX";
            MdtHead.Version = 9900;
            MdtHead.Reserve.fill(0);
            if (fileNr != 0) QV_STD::FilePut(fileNr, 1, rt::encodeRecord(MdtHead));
        } else if (fileNr != 0) {
            QV_STD::FilePut(fileNr, n + 1, rt::encodeRecord(Mdt));
        }
        MdtFile("ct");
        return 0;
    }
    if (cmd == "create") return create();
    if (cmd == "reorg") return reorg();
    if (cmd == "lock") {
        if (lockNr == 0) lockNr = QV_FIL::FileOpenShared(lockPath());
        if (lockNr == 0) return 0;
        if (QV_FIL::RecLock(1, lockNr, n + 1, "Daten in Bearbeitung!") == 1) return 1;
        QV_STD::FileClose(lockNr);
        lockNr = 0;
        return 0;
    }
    if (cmd == "unlock") {
        if (lockNr != 0) {
            QV_FIL::RecLock(0, lockNr, n + 1, QString());
            QV_STD::FileClose(lockNr);
            lockNr = 0;
        }
        return 0;
    }
    return rt::UnknownCommand("MDT_F::MdtFile", cmd, 0);
}

int MdtLast()
{
    MdtFile("init");
    const bool existed = QV_STD::FileExists(tablePath());
    if (MdtFile("open") == 1) {
        MdtFile("get", 0);
        const int count = qMin<int>(MdtHead.Anz, MdtMax);
        for (int e = 1; e <= count; ++e) {
            MdtFile("get", e);
            if (Mdt.Nr == MdtHead.MdtLast) break;
        }
    } else if (damaged) {
        MdtHead.MdtLast = 0;           // told by the open
    } else if (fileNr == 0 || MdtFile("exist") == 1) {
        // The table is there but cannot be read (or its open was given up).
        MdtHead.MdtLast = 0;
        rt::MsgBox("Kein Zugriff auf die Mandantendatei! Wiederholen Sie die Mandantenwahl oder "
                   "prüfen Sie die Netzwerkverbindung / den Datenzugriff.",
                   rt::Critical);
    } else {
        MdtFile("close");
        if (create() == 0) MdtHead.MdtLast = 0;
        // A table that was there with 0 bytes may have lost client companies: say so.
        else if (existed) QV_STD::FileEmptyRenewed(QStringLiteral("Mandantendatei"), tablePath());
    }
    MdtFile("close");
    return MdtHead.MdtLast;
}

int MdtSelect(int n, int& user)
{
    user = 0;
    if (n <= 0 || n > MdtMax) return 0;
    // The check and the write of the own slot are one step under the header lock, so
    // that two copies choosing the same client company at once are kept apart.
    HeaderLock lock(false);
    if (!lock.held()) return 0;
    MdtFile("open");
    MdtFile("get", 0);
    int result = 0;
    if (fileNr != 0 && n <= MdtHead.Anz) {
        for (int s = 1; s <= UsrMax; ++s) {
            if (s != UsrSlot && MdtHead.UsrMdt[s] == n) {
                user = s;
                break;
            }
        }
        if (user == 0) {
            if (n != MdtNr && UsrSlot > 0) {
                MdtHead.UsrMdt[UsrSlot] = qint16(n);
                MdtFile("put", 0);
            }
            MdtNr = n;
            MdtPrev = n;
            result = 1;
        }
    }
    MdtFile("close");
    return result;
}

int MdtChoose(int n, int recNr)
{
    const QString title = QStringLiteral("Mandant/Objektwahl");
    const QString notThere = "Mandant/Objekt Nr. " + QString::number(n) + " ist nicht angelegt" + ChrCr
                             + ChrLf + "oder als gelöscht markiert!";
    if (recNr <= 0) {
        rt::MsgBox(notThere, rt::OkOnly | rt::Critical, title);
        return 0;
    }
    int user = 0;
    if (MdtSelect(n, user) == 1) {
        MdtNr = n;
        MdtPrev = n;
        return 1;
    }
    if (user > 0)
        rt::MsgBox("Mandant/Objekt Nr. " + QString::number(n) + ChrCr + ChrLf + "wird von User Nr. "
                       + QString::number(user) + " bearbeitet." + ChrCr + ChrLf
                       + "Zur Zeit ist daher kein Zugriff möglich!",
                   rt::OkOnly | rt::Critical, title);
    else
        rt::MsgBox(notThere, rt::OkOnly | rt::Critical, title);
    return 0;
}

int MdtNew()
{
    HeaderLock lock(false);
    if (!lock.held()) return 0;
    MdtFile("ot");
    MdtFile("get", 0);
    int m = 0;
    bool full = false;
    if (fileNr != 0) {
        const int count = qMin<int>(MdtHead.Anz, MdtMax);
        for (int e = 1; e <= count && m == 0; ++e) {
            MdtRecord rec;
            readRaw(e, rec);
            if (rec.Nr == 0) m = e;
        }
        if (m == 0 && MdtHead.Anz < MdtMax) {
            MdtHead.Anz = qint16(MdtHead.Anz + 1);
            m = MdtHead.Anz;
        }
        full = m == 0;
    }
    if (m > 0) {
        MdtFile("null");
        today(Mdt.AktMonat, Mdt.AktJahr);
        Mdt.Name = "Mandant " + nr3(m);
        Mdt.BuchMonat = Mdt.AktMonat;
        Mdt.BuchJahr = Mdt.AktJahr;
        Mdt.Nr = qint16(m);
        MdtHead.MdtChgFlag = 1;
        MdtFile("put", m);
        MdtFile("put", 0);
    }
    MdtFile("ct");
    if (full)
        rt::MsgBox("Es können höchstens " + QString::number(MdtMax) + " Mandanten angelegt werden!",
                   rt::OkOnly | rt::Exclamation, "Mandant/Objektwahl");
    return m;
}

int MdtDelete(int n)
{
    if (n <= 1 || n > MdtMax) return 0;
    HeaderLock lock(false);
    if (!lock.held()) return 0;
    MdtFile("ot");
    if (fileNr == 0) {
        MdtFile("ct");
        return 0;
    }
    MdtFile("get", 0);
    MdtFile("null");
    MdtFile("put", n);
    if (n == MdtHead.Anz) MdtHead.Anz = qint16(n - 1);
    MdtFile("put", 0);
    MdtFile("ct");
    return 1;
}

QString MdtDir(int n, int noCreate)
{
    QV_Sys::DataPath = QV_FIL::PathSlash(QV_Sys::DataPath);
    if (n == 0) return QV_Sys::DataPath;
    // n mod 1000 would give client 1000 the directory of client 0's neighbours: such
    // numbers have no directory.
    if (!validNr(n)) return QString();
    const QString path = QV_Sys::DataPath + "MDT" + nr3(n);
    if (noCreate == 0 && !QV_FIL::PathExists(path)) QV_STD::DirEnsure(path);
    return path + "\\";
}

QString MdtKind(int n)
{
    if (!QV_Sys::HvVariant()) return QString();
    return MdtIsWeg(n) == 1 ? QStringLiteral("WEG") : QStringLiteral("MVW");
}

int MdtIsWeg(int)
{
    return QV_STD::BitTest(Mdt.Flags, 0) != 0 ? 1 : 0;
}

int MdtHeadChange(const std::function<void(MdtHeader&)>& change, bool quiet)
{
    HeaderLock lock(quiet);
    if (!lock.held()) return 0;
    MdtFile("ot");
    int result = 0;
    if (fileNr != 0) {
        MdtFile("get", 0);
        change(MdtHead);
        MdtFile("put", 0);
        result = 1;
    }
    MdtFile("ct");
    return result;
}

} // namespace MDT_F
