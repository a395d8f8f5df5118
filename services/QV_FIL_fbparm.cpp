// The Fibu year directories of a client company and their VAT-rate file "FbParm.qvd".
#include "QV_FIL.h"

#include "Busy.h"
#include "Command.h"
#include "Dialogs.h"
#include "FileWhole.h"

#include "MDT_F.h"
#include "OpenRetry.h"
#include "Paths.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "QV_Sys.h"


#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>

#include <sys/stat.h>

namespace QV_FIL {

namespace {

const char* const FbParmName = "FbParm.qvd";

const QString FbParmKind = QStringLiteral("Steuersatzdatei");

// Rates of a rate file; false when the bytes are no sound rate file. Older files with
// fewer slots are sound; every slot count must lie in its range and within the file.
bool parseRates(const QByteArray& b, std::array<double, 10>& ust, std::array<double, 5>& skt)
{
    ust.fill(0);
    skt.fill(0);
    qsizetype pos = 0;
    auto take = [&](void* to, qsizetype n) {
        if (pos + n > b.size()) return false;
        std::memcpy(to, b.constData() + pos, size_t(n));
        pos += n;
        return true;
    };
    char tag[2] = {0, 0};
    qint16 format = 0, n = 0, m = 0;
    if (!take(tag, 2) || tag[0] != 'J' || tag[1] != 'X') return false;
    if (!take(&format, 2) || format < 1 || format > 10509) return false;
    if (!take(&n, 2) || n < 0 || n > 8) return false;
    for (int i = 0; i <= n; ++i)
        if (!take(&ust[size_t(i)], 8) || !QV_STD::InRange(ust[size_t(i)], 0, 100)) return false;
    if (!take(&m, 2) || m < 0 || m > 4) return false;
    for (int i = 0; i <= m; ++i)
        if (!take(&skt[size_t(i)], 8) || !QV_STD::InRange(skt[size_t(i)], 0, 100)) return false;
    return true;
}

// The rate file read last, by its native path and its stamp, with the rates it gave.
// Postings load the chart, and with it the rates, again and again; the file is read
// again only when it changed on disk or the tables no longer hold what it gave.
struct RatesRead {
    QString path;
    qint64 modifiedNs = -1, changedNs = -1, size = -1;
    std::array<double, 10> ust{};
    std::array<double, 5> skt{};
};
RatesRead lastRead;

bool stamp(const QString& native, qint64& modifiedNs, qint64& changedNs, qint64& size)
{
    struct stat st;
    if (::stat(QFile::encodeName(native).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    size = qint64(st.st_size);
    return true;
}

struct Stamp {
    QString native;
    qint64 modifiedNs = -1, changedNs = -1, size = -1;
    bool ok = false;
};

// The rate file's stamp: as written when it is there so, else resolved on disk.
Stamp stampOf(const QString& path)
{
    Stamp st;
    st.native = rt::directPath(path, rt::programDir());
    st.ok = stamp(st.native, st.modifiedNs, st.changedNs, st.size);
    if (!st.ok) {
        st.native = QV_STD::FileNative(path);
        st.ok = stamp(st.native, st.modifiedNs, st.changedNs, st.size);
    }
    return st;
}

// Reads a rate file that is there into the rate tables: Found; Damaged (told with its
// path) or Held (its open given up) leave the tables as they were. A file no longer
// there when looked at is NotThere and not opened, so the read never makes one.
QV_STD::Read readRates(const QString& path, const Stamp& st)
{
    const QString& native = st.native;
    const qint64 modifiedNs = st.modifiedNs, changedNs = st.changedNs, size = st.size;
    if (!st.ok) return QV_STD::Read::NotThere;
    if (lastRead.path == native && lastRead.modifiedNs == modifiedNs && lastRead.changedNs == changedNs
        && lastRead.size == size && UstSatz == lastRead.ust && SktSatz == lastRead.skt)
        return QV_STD::Read::Found;
    lastRead = RatesRead();
    const int f = retry::fileOpen("b", path, 0);
    if (f == 0) return QV_STD::Read::Held;
    const QByteArray b = QV_STD::FileGetBytes(f, 1, QV_STD::FileLof(f));
    QV_STD::FileClose(f);
    std::array<double, 10> ust{};
    std::array<double, 5> skt{};
    if (!parseRates(b, ust, skt)) {
        QV_STD::FileDamaged(FbParmKind, path);
        return QV_STD::Read::Damaged;
    }
    UstSatz = ust;
    SktSatz = skt;
    lastRead = RatesRead{native, modifiedNs, changedNs, size, ust, skt};
    return QV_STD::Read::Found;
}

// The rate file the last load could not read, with what it found; empty while the
// tables hold rates that may be used.
QString unreadRates;

int saveRates(const QString& dir)
{
    for (int i = 0; i <= 8; ++i)
        if (!RateValid(UstSatz[size_t(i)])) return 0;
    for (int i = 0; i <= 4; ++i)
        if (!RateValid(SktSatz[size_t(i)])) return 0;
    const QString path = dir + FbParmName;
    FbParmRecord r;
    for (int i = 0; i <= 8; ++i) r.Ust[i] = UstSatz[i];
    for (int i = 0; i <= 4; ++i) r.Skt[i] = SktSatz[i];
    // A new rate file appears whole: a copy reading the rates meanwhile (the first
    // posting of a year beside readers) finds it missing or whole, never begun. One that
    // another copy made first is written as one that was there.
    bool existed = QV_STD::FileExists(path);
    if (!existed) {
        const QV_STD::Made made = QV_STD::FileMakeWhole(path, rt::encodeRecord(r));
        if (made == QV_STD::Made::Made) return 1;
        if (made == QV_STD::Made::Failed) return 0;
        existed = true;
    }
    const int f = retry::fileOpen("b", path, 0);
    if (f == 0) return 0;
    // A damaged file (an empty one included) is not written over: its rates may be all
    // that is left of them.
    const qint64 len = QV_STD::FileLof(f);
    std::array<double, 10> ust{};
    std::array<double, 5> skt{};
    if (existed && !parseRates(QV_STD::FileGetBytes(f, 1, len), ust, skt)) {
        QV_STD::FileClose(f);
        QV_STD::FileDamaged(FbParmKind, path);
        return 0;
    }
    QV_STD::FilePutBytes(f, 1, rt::encodeRecord(r));
    QV_STD::FileClose(f);
    return 1;
}

} // namespace

bool RateValid(double rate)
{
    if (QV_STD::InRange(rate, 0, 100)) return true;
    rt::MsgBox("Ungültiger Steuersatz: " + QString::number(rate) + "\r\nErlaubt sind Zahlen von 0 bis 100.",
               rt::OkOnly | rt::Exclamation, QStringLiteral("Eingabefehler"));
    return false;
}

namespace {

struct YearDirHeld {
    int mdt, year;
    QString dataPath, dir;
    bool all = false;   // found while every directory is held
};
std::vector<YearDirHeld>& yearDirsHeld()
{
    static std::vector<YearDirHeld> v;
    return v;
}

// While FibuYearDirsHold is on: every directory found.
int allYearDirsDepth = 0;

} // namespace

void FibuYearDirsHold(bool on)
{
    allYearDirsDepth += on ? 1 : -1;
    if (allYearDirsDepth > 0) return;
    allYearDirsDepth = 0;
    auto& v = yearDirsHeld();
    v.erase(std::remove_if(v.begin(), v.end(), [](const YearDirHeld& h) { return h.all; }), v.end());
}

FibuYearDirHold::FibuYearDirHold(int mdt, int year) : mdt_(mdt), year_(year), dir_(FibuYearDir(mdt, year))
{
    yearDirsHeld().push_back({mdt, year, QV_Sys::DataPath, dir_, false});
}

FibuYearDirHold::~FibuYearDirHold()
{
    auto& v = yearDirsHeld();
    for (auto it = v.end(); it != v.begin();) {
        --it;
        if (!it->all && it->mdt == mdt_ && it->year == year_ && it->dir == dir_) {
            v.erase(it);
            break;
        }
    }
}

QString FibuYearDir(int mdt, int year)
{
    for (const YearDirHeld& h : yearDirsHeld())
        if (h.mdt == mdt && h.year == year && h.dataPath == QV_Sys::DataPath && !h.dir.isEmpty()) return h.dir;
    if (mdt == 0) return PathSlash(QV_Sys::DataPath);
    // The name last made: postings ask for the same year again and again. Whether the
    // directory is there is looked at each time all the same.
    static struct {
        int mdt = 0, year = 0;
        QString dataPath, path;
    } last;
    if (last.path.isEmpty() || last.mdt != mdt || last.year != year || last.dataPath != QV_Sys::DataPath
        || !QV_Sys::DataPath.endsWith('\\')) {
        const QString base = MDT_F::MdtDir(mdt, 1);
        if (base.isEmpty()) return QString();
        last = {mdt, year, QV_Sys::DataPath,
                base + (year <= 0 ? QStringLiteral("FIBUBackUp")
                                  : "FIBU" + QStringLiteral("%1").arg(year + 1900, 4, 10, QChar('0')))};
    }
    const QString path = last.path;
    // A year directory that is there implies its client directory; only a missing one
    // needs the client directory made first. One there as written needs no walk.
    struct stat st{};
    const bool there = ::stat(QFile::encodeName(rt::directPath(path, rt::programDir())).constData(), &st) == 0
        && S_ISDIR(st.st_mode);
    if (!there && !PathExists(path)) {
        MDT_F::MdtDir(mdt, 0);
        QV_STD::DirEnsure(path);
    }
    if (allYearDirsDepth > 0) yearDirsHeld().push_back({mdt, year, QV_Sys::DataPath, path + "\\", true});
    return path + "\\";
}

namespace {

// The year's rates into the tables; path is the rate file looked at last.
QV_STD::Read loadRates(int mdt, int year, QString& path)
{
    const QString dir = FibuYearDir(mdt, year);
    if (dir.isEmpty()) return QV_STD::Read::NotThere;
    // A rate file that is there is read (or found unchanged) with one look at it.
    path = dir + FbParmName;
    const Stamp here = stampOf(path);
    if (here.ok) return readRates(path, here);
    // A year without its file begins with the rates of the year before, else with those
    // of the client parameters; one that does not read begins nothing.
    const QString prev = FibuYearDir(mdt, year - 1) + FbParmName;
    const Stamp before = stampOf(prev);
    if (before.ok) {
        path = prev;
        const QV_STD::Read r = readRates(prev, before);
        if (r != QV_STD::Read::Found) return r;
        path = dir + FbParmName;
    } else if (QVWSW::CfgUst("ust") != 1) {
        return QV_STD::Read::NotThere;   // no rates to start the year with (told by the parameter file)
    }
    if (year >= 107) UstSatz[1] = 19.0;
    // The rates were read; a year's file that could not be made is told by the save and
    // made by the next load.
    saveRates(dir);
    return QV_STD::Read::Found;
}

} // namespace

QV_STD::Read FbParmRead(int mdt, int year)
{
    QString path;
    const QV_STD::Read r = loadRates(mdt, year, path);
    unreadRates.clear();
    if (r == QV_STD::Read::Damaged || r == QV_STD::Read::Held)
        unreadRates = FbParmKind + ' ' + QString::fromUtf8(QV_STD::ReadWords(r)) + QStringLiteral(": ")
                      + QFileInfo(QV_STD::FileNative(path)).absoluteFilePath();
    return r;
}

bool RatesLoadTold(int mdt, int year)
{
    // What the load tells itself (the damage with its path) and what follows from it
    // stand in one box; a log a run keeps open takes them as lines.
    static QString told;
    const bool ownLog = QV_STD::ErrLogOn != -1;
    if (ownLog) QV_STD::ErrLog(QStringLiteral("open"));
    const QV_STD::Read r = FbParmRead(mdt, year);
    if (r != QV_STD::Read::Damaged && r != QV_STD::Read::Held) {
        told.clear();
    } else if (told != unreadRates) {
        told = unreadRates;
        QV_STD::ErrLog(QStringLiteral("add"),
                       QStringLiteral("Die Steuersätze %1 sind nicht lesbar (%2). Buchungen, die sie brauchen, werden "
                                      "abgelehnt, bis die Datei wieder gelesen werden kann.")
                           .arg(year + 1900)
                           .arg(unreadRates));
    }
    if (ownLog) {
        QV_STD::ErrLog(QStringLiteral("show"));
        QV_STD::ErrLog(QStringLiteral("close"));
    }
    return RatesUsable();
}

bool RatesUsable() { return unreadRates.isEmpty(); }

QString RatesUnread() { return unreadRates; }

int FbParmFile(const QString& action, int mdt, int year)
{
    if (action != "load" && action != "save") return rt::UnknownCommand("QV_FIL::FbParmFile", action, 0);
    if (action == "load") return FbParmRead(mdt, year) == QV_STD::Read::Found ? 1 : 0;
    const QString dir = FibuYearDir(mdt, year);
    if (dir.isEmpty()) return 0;
    return saveRates(dir);
}

int FibuYearMove(int mdt, int year)
{
    if (mdt <= 0 || mdt > MDT_F::MdtMax || year < 50) return 0;
    rt::HourGlass wait;
    const QString src = MDT_F::MdtDir(mdt, 0);
    const QString target = FibuYearDir(mdt, year);
    const QString backup = FibuYearDir(mdt, 0);
    const QString yy = QStringLiteral("%1").arg(year % 100, 2, 10, QChar('0'));
    const QString ccc = QStringLiteral("%1").arg(mdt, 3, 10, QChar('0'));
    QStringList names;
    for (int p = 0; p <= 13; ++p) names << "FJRN" + yy + QStringLiteral("%1").arg(p, 2, 10, QChar('0')) + "." + ccc;
    names << "FSLD" + yy + "." + ccc << "WBST" + yy + "." + ccc;
    int moved = 0;
    for (const QString& name : names) {
        if (QV_STD::FileExists(target + name) || !QV_STD::FileExists(src + name)) continue;
        // The old file goes only once its copy in the year directory is there.
        if (!QV_STD::FileCopy(src + name, target + name)) continue;
        QV_STD::FileCopy(src + name, backup + name);
        QV_STD::FileKill(src + name);
        ++moved;
    }
    return moved > 0 ? 1 : 0;
}

} // namespace QV_FIL
