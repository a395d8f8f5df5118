// Address side files: person data, rent data, last receipt, the yearly clearing
// accounts and carry-forward shares, long information texts, and the take-over of the
// files of the older format.
#include "ADR_F.h"
#include "ADR_F_detail.h"
#include "ClearingYears.h"

#include "Busy.h"
#include "Command.h"
#include "FileWhole.h"
#include "Dialogs.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "ReadAnswer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace ADR_F {

namespace {

enum Kind { Agex, Hvx, Belx, VrrK, VtrgK, KindCount };

struct KindInfo {
    const char* tag;
    int recLen;
    bool yearly;
    const char* kind;   // how a box names the file
};

constexpr KindInfo Kinds[KindCount] = {
    {"AGEX", 2048, false, "Personendaten"},
    {"HVX", 256, false, "Mietdaten"},
    {"BELX", 384, false, "Letzte Belege"},
    {"VRR", 112, true, "Personenkonten"},
    {"VTRG", 128, true, "Umsatzvorträge"},
};

struct Side {
    int nr = 0;      // file number, 0 closed
    int count = 0;   // records in the file
    int use = 0;
    int year = 0;    // the year of an open yearly file
    QString path;    // its stored path
    bool made = false;   // the open found no file and made it: it holds nothing yet
    // The length at which the file was last found to hold every record the address
    // book says it holds (-1: not yet looked at since the open).
    qint64 whole = -1;
};
Side sides[KindCount];
// While the books are held: the files kept open after their last close, and the paths
// found (and the files taken over from older places) by kind, year, group and folders.
std::vector<Side> parked[KindCount];
std::map<QString, QString> heldPaths;
// While held: whether the yearly file of a kind and year was found anywhere, by the
// same key as its path. A file this module creates, moves, copies or removes makes
// the answers be looked for again.
std::map<QString, bool> heldFound;

QString yy(int year) { return QString::number(((year % 100) + 100) % 100).rightJustified(2, QChar('0')); }

QString baseName(Kind k, int year)
{
    return detail::FileGrp() + Kinds[k].tag + (Kinds[k].yearly ? yy(year) : QString());
}

QString yearDir(int year) { return QV_FIL::FibuYearDir(MDT_F::MdtNr, year); }

QString homeDir(Kind k, int year) { return Kinds[k].yearly ? yearDir(year) : AdrDataDir(); }

int recordsIn(int nr, int recLen)
{
    return int(std::nearbyint(double(QV_STD::FileLof(nr)) / recLen));
}

// The empty record of a kind, as "init" leaves the buffer.
QByteArray emptyRecord(Kind k)
{
    switch (k) {
    case Agex: return rt::encodeRecord(AdrAgexRecord{});
    case Hvx: return rt::encodeRecord(AdrHvxRecord{});
    case VrrK: return rt::encodeRecord(VrrRecord{});
    case VtrgK: return rt::encodeRecord(VtrgRecord{});
    default: return QByteArray(Kinds[k].recLen, '\0');
    }
}

// A yearly file missing in the year folder comes from the address folder, or from
// the older format by way of the address folder.
void prepare(Kind k, int year)
{
    const QString name = baseName(k, year);
    if (!Kinds[k].yearly) {
        if (!QV_STD::FileExists(AdrDataDir() + name + ".qvd") && QV_STD::FileExists(AdrOldDir() + name + ".DAT"))
            AdrMigrate(0);
        return;
    }
    if (QV_STD::FileExists(yearDir(year) + name + ".qvd")) return;
    if (!QV_STD::FileExists(AdrDataDir() + name + ".qvd")) {
        if (!QV_STD::FileExists(AdrOldDir() + name + ".DAT")) return;
        AdrMigrate(year);
    }
    if (QV_STD::FileExists(AdrDataDir() + name + ".qvd")) AdrFileCopy(MDT_F::MdtNr, year, name);
}

// The stored path of the file of a kind and year, made ready (taken over from older
// places) first; found once while the books are held.
// The file of a kind and year with what chooses its folders, as the holds find them.
QString heldKey(Kind k, int year)
{
    return QStringLiteral("%1|%2|%3|%4|%5|").arg(int(k)).arg(year).arg(detail::FileGrp()).arg(MDT_F::MdtNr)
               .arg(MDT_F::Mdt.ParmBits)
           + QV_Sys::DataPath;
}

// A file was created, moved, copied or removed: the held answers are looked for anew.
void filesChanged() { heldFound.clear(); }

QString sidePath(Kind k, int year)
{
    QString key;
    if (detail::Held()) {
        key = heldKey(k, year);
        const auto it = heldPaths.find(key);
        if (it != heldPaths.end()) return it->second;
    }
    if (k != Belx) prepare(k, year);
    const QString path = homeDir(k, year) + baseName(k, year) + ".qvd";
    if (detail::Held()) heldPaths[key] = path;
    return path;
}

// Closes the file of a kind; while the books are held it is kept open instead.
void sideClose(Kind k)
{
    if (sides[k].nr != 0 && detail::Held()) parked[k].push_back(sides[k]);
    else QV_STD::FileClose(sides[k].nr);
    sides[k] = Side();
}

bool samePath(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Closes for good the files of a kind kept open for path.
void closeParked(Kind k, const QString& path)
{
    auto& v = parked[k];
    for (auto it = v.begin(); it != v.end();) {
        if (samePath(it->path, path)) {
            QV_STD::FileClose(it->nr);
            it = v.erase(it);
        } else {
            ++it;
        }
    }
}

QV_STD::Read sideCheck(Kind k, int year, bool growing = false);

// Opens the file of a kind and year: 1 when it holds records, 0 when it holds none or
// did not open, and 0 (told with its path) when it is damaged: a file is checked whole
// at its open, so that a run that opens it for its bookings tells the damage even where
// it has nothing left to write into it.
int sideOpen(Kind k, int year)
{
    Side& s = sides[k];
    if (s.nr != 0) sideClose(k);
    const QString path = sidePath(k, year);
    for (auto it = parked[k].begin(); it != parked[k].end(); ++it) {
        if (!samePath(it->path, path)) continue;
        // Kept open by the hold: its count is known, and looked at again on the file
        // where a record beyond it is asked for.
        s = *it;
        parked[k].erase(it);
        s.use = 1;
        s.year = year;
        return s.count > 0 ? 1 : 0;
    }
    const int nr = QV_STD::FileOpen("rs", path, Kinds[k].recLen);
    filesChanged();
    if (nr == 0) return 0;
    s.nr = nr;
    s.use = 1;
    s.year = year;
    s.path = path;
    s.made = QV_STD::FileMade(nr);
    s.count = recordsIn(nr, Kinds[k].recLen);
    const QV_STD::Read r = sideCheck(k, year);
    // Given up while another copy lengthened it: not open, as an open the user gave up.
    if (r == QV_STD::Read::Held) {
        QV_STD::FileClose(s.nr);
        s = Side();
    }
    return r == QV_STD::Read::Found && s.count > 0 ? 1 : 0;
}

int sideOt(Kind k, int year)
{
    if (sides[k].nr != 0) {
        ++sides[k].use;
        return 1;
    }
    return sideOpen(k, year);
}

void sideCt(Kind k)
{
    if (sides[k].use > 0 && --sides[k].use == 0) sideClose(k);
}

// What the address book knows of the addresses that the side file of a kind must hold:
// a tenant's rent data (every tenant gets its record when it is made), the clearing
// account of a year in which a receipt of the person was booked, the last receipt of an
// address that had one (both written with the booking that left its date and number in
// the values); and, for the clearing account, the years the values say a movement of
// this client company was written into (any movement, also one without a document
// number) and what a booking's note records as written (a movement whose note still
// stands). True when an address from number from on, up to the last one the book
// counts, lacks its record; written: only the years the values keep are looked at. The
// book read is the one of the side file's own group, from its files as they stand on
// disk: this copy may have the book of another group in use (a run of one group that
// finishes a booking another group's copy left), whose addresses say nothing of this
// file. No buffer changes.
bool lacksRecord(Kind k, int year, int from, bool written = false)
{
    if (k != Hvx && k != VrrK && k != Belx) return false;
    if (k == Hvx && detail::FileGrp() != "MTR") return false;
    const QString base = AdrDataDir() + detail::FileGrp();
    bool found = false;
    const int stm = QV_STD::FileOpenThere(base + "STM.qvd", rt::recordSize<AdrRecord>(), found);
    const int val = stm != 0 ? QV_STD::FileOpenThere(base + "VAL.qvd", rt::recordSize<AdrValRecord>(), found) : 0;
    bool lacks = false;
    if (stm != 0 && val != 0) {
        AdrHeadRecord head;
        QV_STD::FileGetRec(stm, 1, head);
        // The scan goes over every address beyond the file's end at each open: the values
        // are read a run of records at a time, and of each record only the fields the
        // scan looks at are taken; the master record only where the values name a record.
        constexpr int valLen = rt::recordSize<AdrValRecord>();
        constexpr int run = 128;
        static const int ltzAt = rt::fieldOffset<AdrValRecord>("LtzBew");
        static const int numberAt = rt::fieldOffset<AdrValRecord>("BelegNr");
        static const int keptAt = rt::fieldOffset<AdrValRecord>("Res2");
        QByteArray bytes;
        AdrRecord adr;
        AdrValRecord v;
        for (int first = std::max(from, 1); first <= head.RecMax && !lacks; first += run) {
            const int n = std::min(run, int(head.RecMax) - first + 1);
            if (!QV_STD::FileGetInto(val, qint64(first) * valLen + 1, qint64(n) * valLen, bytes)) break;
            for (int i = 0; i < n && !lacks; ++i) {
                const char* p = bytes.constData() + qint64(i) * valLen;
                std::memcpy(v.LtzBew.b.data(), p + ltzAt, v.LtzBew.b.size());
                std::memcpy(v.Res2.b.data(), p + keptAt, v.Res2.b.size());
                // A record written into the file stays there, whatever became of the address.
                if (k == VrrK && VrrYearWritten(v, MDT_F::MdtNr, year)) {
                    lacks = true;
                    break;
                }
                if (written) continue;
                if (k != Hvx) {
                    if (v.LtzBew.isNull()) continue;
                    v.BelegNr = rt::fromCp1252(p + numberAt, v.BelegNr.size);
                    if (QV_STD::RTrim(v.BelegNr.str()).isEmpty()) continue;
                    if (k == VrrK && v.LtzBew.year() != year) continue;
                }
                QV_STD::FileGetRec(stm, first + i + 1, adr);
                if (adr.Code.str().trimmed().isEmpty()) continue;
                lacks = true;
            }
        }
    }
    QV_STD::FileClose(val);
    QV_STD::FileClose(stm);
    if (!lacks && !written && k == VrrK && VrrNotedFrom) lacks = VrrNotedFrom(detail::FileGrp(), MDT_F::MdtNr, year, from);
    return lacks;
}

// The byte a copy locks while it lengthens a side file: far past any record, so the lock
// stands apart from the records themselves.
constexpr qint64 GrowthByte = qint64(1) << 40;

// The open file of a kind as its length and the address book show it now: whole, or not
// (its length is not a whole number of records, or it lacks the record of an address
// that the address book says it holds). The addresses beyond the file are looked at once
// per open and length.
bool looksWhole(Kind k, int year)
{
    Side& s = sides[k];
    const int len = Kinds[k].recLen;
    const qint64 bytes = QV_STD::FileLof(s.nr);
    s.count = int(bytes / len);
    if (bytes > 0) s.made = false;
    if (detail::OnSideLengthRead) detail::OnSideLengthRead();
    if (bytes % len != 0) return false;
    if (bytes == s.whole) return true;
    if (s.made) {
        // Made by this open, the file holds nothing yet; it lacks a record only where the
        // values say a movement was written into this year's file: then it was lost.
        if (k == VrrK && lacksRecord(k, year, 0, true)) return false;
        s.whole = bytes;
        return true;
    }
    if (lacksRecord(k, year, s.count)) return false;
    s.whole = bytes;
    return true;
}

// The open file of a kind as it stands: Damaged (told with its path) when it does not
// look whole under the growth lock, whichever address is asked for: a file cut by whole
// records reads, at the records it still has, as a whole one. Without that lock another
// copy may be lengthening the file: the length read may end inside the record being
// written, and an address may gain its record and then the values that name it between
// this copy's look at the length and its look at the address book. So a file that does
// not look whole is looked at again under the growth lock (growing: this copy holds it),
// which waits for such a copy to finish: no file grows while it is held, and every
// address that names its record got that record before. Held when the wait is given up.
QV_STD::Read sideCheck(Kind k, int year, bool growing)
{
    Side& s = sides[k];
    if (looksWhole(k, year)) return QV_STD::Read::Found;
    if (!growing) {
        if (QV_FIL::RecLockRange(1, s.nr, GrowthByte, 1, QStringLiteral("Daten in Bearbeitung!")) != 1)
            return QV_STD::Read::Held;
        const bool whole = looksWhole(k, year);
        QV_FIL::RecLockRange(0, s.nr, GrowthByte, 1, QString());
        if (whole) return QV_STD::Read::Found;
    }
    QV_STD::FileDamaged(QString::fromUtf8(Kinds[k].kind), s.path);
    return QV_STD::Read::Damaged;
}

// Reads address n into bytes (the empty record when the file has none for it): Found,
// NotThere for a record the file does not hold yet, Damaged, or Held when the open was
// given up. Nothing is written.
QV_STD::Read sideGet(Kind k, int year, int n, QByteArray& bytes)
{
    bytes = emptyRecord(k);
    sideOt(k, year);
    Side& s = sides[k];
    QV_STD::Read r = QV_STD::Read::Held;
    if (s.nr != 0) {
        // Another copy may have lengthened the file since it was opened; a cut one is
        // told whatever record is asked for.
        r = sideCheck(k, year);
        if (r == QV_STD::Read::Found) {
            if (n >= 0 && n + 1 <= s.count) bytes = QV_STD::FileGet(s.nr, n + 1);
            else r = QV_STD::Read::NotThere;
        }
    }
    sideCt(k);
    return r;
}

// Writes address n: Found written, Damaged (told) when the file is cut or would be
// lengthened over records it lost, Held when the open or the growth lock was given up.
QV_STD::Read sidePut(Kind k, int year, int n, const QByteArray& bytes, const QByteArray& gap = QByteArray())
{
    if (n < 0) return QV_STD::Read::NotThere;
    sideOt(k, year);
    Side& s = sides[k];
    if (s.nr == 0) return QV_STD::Read::Held;
    QV_STD::Read r = sideCheck(k, year);
    if (r == QV_STD::Read::Found && n + 1 > s.count) {
        // The record lies beyond the file as this copy knows it: the file is lengthened.
        // Another copy may be lengthening it at the same time for another address, so
        // the length is read again under the growth lock and only the records beyond it
        // are filled with empty ones, up to and with this record; without the lock, a
        // record the other copy appended between the length read and the fill would be
        // written over with an empty one.
        if (QV_FIL::RecLockRange(1, s.nr, GrowthByte, 1, QStringLiteral("Daten in Bearbeitung!")) != 1) {
            sideCt(k);
            return QV_STD::Read::Held;
        }
        // The records filled empty must be ones the file never held.
        r = sideCheck(k, year, true);
        if (r == QV_STD::Read::Found) {
            if (detail::OnSideGrowth) detail::OnSideGrowth();
            const QByteArray empty = gap.isEmpty() ? emptyRecord(k) : gap;
            for (int rec = s.count + 1; rec <= n; ++rec) QV_STD::FilePut(s.nr, rec, empty);
            QV_STD::FilePut(s.nr, n + 1, bytes);
            s.count = std::max(s.count, n + 1);
            // The addresses beyond the new end lay beyond the old one, where the check
            // under this lock found none the file lacks.
            s.whole = qint64(s.count) * Kinds[k].recLen;
        }
        QV_FIL::RecLockRange(0, s.nr, GrowthByte, 1, QString());
        sideCt(k);
        return r;
    }
    if (r == QV_STD::Read::Found) QV_STD::FilePut(s.nr, n + 1, bytes);
    sideCt(k);
    return r;
}

// The results of the commands: "get" 1 when the record was read or the file holds none
// for the address yet; "put" 1 when it was written.
int done(QV_STD::Read r) { return r == QV_STD::Read::Found || r == QV_STD::Read::NotThere ? 1 : 0; }
int written(QV_STD::Read r) { return r == QV_STD::Read::Found ? 1 : 0; }

int sideClear(Kind k, int year)
{
    if (sides[k].use > 0) return 0;
    closeParked(k, homeDir(k, year) + baseName(k, year) + ".qvd");
    QV_STD::FileKill(homeDir(k, year) + baseName(k, year) + ".qvd");
    filesChanged();
    return 1;
}

// The commands every side file shares; -1 when cmd is not one of them.
int common(Kind k, const QString& cmd, int year)
{
    if (cmd == "open") return sideOpen(k, year);
    if (cmd == "close") {
        sideClose(k);
        return 1;
    }
    if (cmd == "ot") return sides[k].nr != 0 ? (++sides[k].use, 1) : sideOpen(k, year);
    if (cmd == "ct") {
        sideCt(k);
        return 1;
    }
    if (cmd == "clear") return sideClear(k, year);
    if (cmd == "isopen" && Kinds[k].yearly) return sides[k].use > 0 ? 1 : 0;
    return -1;
}

int migratedExists(Kind k)
{
    const QString name = baseName(k, 0);
    if (QV_STD::FileExists(AdrDataDir() + name + ".qvd")) return 1;
    if (!QV_STD::FileExists(AdrOldDir() + name + ".DAT")) return 0;
    AdrMigrate(0);
    return QV_STD::FileExists(AdrDataDir() + name + ".qvd") ? 1 : 0;
}

// The clearing file of a year in its year folder, the address folder or the older
// format; asked once per file while the books are held.
bool vrrFound(int year)
{
    QString key;
    if (detail::Held()) {
        key = heldKey(VrrK, year);
        const auto it = heldFound.find(key);
        if (it != heldFound.end()) return it->second;
    }
    const QString name = baseName(VrrK, year);
    const bool found = QV_STD::FileExists(yearDir(year) + name + ".qvd") || QV_STD::FileExists(AdrDataDir() + name + ".qvd")
                       || QV_STD::FileExists(AdrOldDir() + name + ".DAT");
    if (detail::Held()) heldFound[key] = found;
    return found;
}

double R(double x) { return QV_STD::AmtRound(x); }

void vrrBalance()
{
    double s = 0;
    for (int i = 0; i <= 12; ++i) s += R(Vrr[i]);
    Vrr[13] = s;
}

// The monthly debit of a stored record with a VAT key: total and VAT from the shares.
void hvxRecompute()
{
    const int key = AdrHvx.UstIdx;
    if (key <= 0) return;
    auto& b = AdrHvx.HvxBetrag;
    const double s = R(b[3]) + R(b[4]) + R(b[7]) + R(b[5]);
    const double rate = key < int(QV_FIL::UstSatz.size()) ? QV_FIL::UstSatz[key] : 0.0;
    b[6] = R(s * rate / 100);
    b[2] = R(b[6] + s);
}

// The older files of a group: "STM", "VAL", "AGEX", "HVX" and the yearly ones.
bool moveOld(const QString& name, bool& boxShown, const QString& text, const QString& title)
{
    const QString to = AdrDataDir() + name + ".qvd";
    const QString from = AdrOldDir() + name + ".DAT";
    if (QV_STD::FileExists(to) || !QV_STD::FileExists(from)) return false;
    if (!boxShown) {
        rt::MsgBox(text, rt::OkOnly | rt::Information, title);
        boxShown = true;
    }
    // The old file goes only once its copy is in place.
    filesChanged();
    if (!QV_STD::FileCopy(from, to)) return false;
    QV_STD::FileKill(from);
    return true;
}

} // namespace

namespace detail {

void CloseSideFiles()
{
    for (int k = 0; k < KindCount; ++k) {
        QV_STD::FileClose(sides[k].nr);
        sides[k] = Side();
    }
    ReleaseSideFiles();
}

void ReleaseSideFiles()
{
    for (auto& v : parked) {
        for (const Side& p : v) QV_STD::FileClose(p.nr);
        v.clear();
    }
    heldPaths.clear();
    heldFound.clear();
}

VrrHeld VrrSuspend()
{
    VrrHeld held{sides[VrrK].year, sides[VrrK].use};
    if (sides[VrrK].nr != 0) sideClose(VrrK);
    else held.use = 0;
    return held;
}

void VrrResume(const VrrHeld& held)
{
    if (held.use <= 0) return;
    sideClose(VrrK);
    sideOpen(VrrK, held.year);
    if (sides[VrrK].nr != 0) sides[VrrK].use = held.use;
}

} // namespace detail

QV_STD::Read AgexRead(int n)
{
    QByteArray b;
    const QV_STD::Read r = sideGet(Agex, 0, n, b);
    rt::decodeRecord(b, AdrAgex);
    return r;
}

QV_STD::Read HvxRead(int n)
{
    QByteArray b;
    const QV_STD::Read r = sideGet(Hvx, 0, n, b);
    rt::decodeRecord(b, AdrHvx);
    if (r == QV_STD::Read::Found) hvxRecompute();
    return r;
}

QV_STD::Read BelxReadBytes(int n, QByteArray& bytes, const QByteArray& empty)
{
    const QV_STD::Read r = sideGet(Belx, 0, n, bytes);
    if (r != QV_STD::Read::Found) bytes = empty;
    return r;
}

QV_STD::Read VrrRead(int year, int n)
{
    QByteArray b;
    const QV_STD::Read r = sideGet(VrrK, year, n, b);
    rt::decodeRecord(b, Vrr);
    vrrBalance();
    return r;
}

void VrrDamaged(int year) { QV_STD::FileDamaged(QString::fromUtf8(Kinds[VrrK].kind), sidePath(VrrK, year)); }

QV_STD::Read VtrgRead(int year, int n)
{
    QByteArray b;
    const QV_STD::Read r = sideGet(VtrgK, year, n, b);
    rt::decodeRecord(b, Vtrg);
    return r;
}

int AgexFile(const QString& cmd, int n)
{
    if (cmd == "init") {
        AdrAgex = AdrAgexRecord();
        return 1;
    }
    if (cmd == "exist") return migratedExists(Agex);
    if (cmd == "get") return done(AgexRead(n));
    if (cmd == "put") return written(sidePut(Agex, 0, n, rt::encodeRecord(AdrAgex)));
    const int r = common(Agex, cmd, 0);
    if (r < 0 && cmd != "isopen") return rt::UnknownCommand("ADR_F::AgexFile", cmd, 1);
    return r < 0 ? 1 : r;
}

int HvxFile(const QString& cmd, int n)
{
    if (cmd == "init") {
        AdrHvx = AdrHvxRecord();
        return 1;
    }
    if (cmd == "exist") return migratedExists(Hvx);
    if (cmd == "get") return done(HvxRead(n));
    if (cmd == "put") return written(sidePut(Hvx, 0, n, rt::encodeRecord(AdrHvx)));
    const int r = common(Hvx, cmd, 0);
    if (r < 0 && cmd != "isopen") return rt::UnknownCommand("ADR_F::HvxFile", cmd, 1);
    return r < 0 ? 1 : r;
}

int BelxFileBytes(const QString& cmd, int n, QByteArray& bytes, const QByteArray& empty)
{
    if (cmd == "init") {
        bytes = empty;
        return 1;
    }
    if (cmd == "exist") return QV_STD::FileExists(AdrDataDir() + baseName(Belx, 0) + ".qvd") ? 1 : 0;
    if (cmd == "get") return done(BelxReadBytes(n, bytes, empty));
    if (cmd == "put") return written(sidePut(Belx, 0, n, bytes, empty));
    const int r = common(Belx, cmd, 0);
    if (r < 0 && cmd != "isopen") return rt::UnknownCommand("ADR_F::BelxFileBytes", cmd, 1);
    return r < 0 ? 1 : r;
}

int VrrFile(const QString& cmd, int year, int n)
{
    if (cmd == "init") {
        Vrr = VrrRecord();
        return 1;
    }
    if (cmd == "vrr") {
        vrrBalance();
        return 1;
    }
    if (cmd == "exist") return vrrFound(year) ? 1 : 0;
    if (cmd == "get") return done(VrrRead(year, n));
    if (cmd == "put") {
        vrrBalance();
        return written(sidePut(VrrK, year, n, rt::encodeRecord(Vrr)));
    }
    const int r = common(VrrK, cmd, year);
    if (r < 0) return rt::UnknownCommand("ADR_F::VrrFile", cmd, 1);
    return r;
}

int VtrgFile(const QString& cmd, int year, int n)
{
    if (cmd == "init") {
        Vtrg = VtrgRecord();
        return 1;
    }
    if (cmd == "exist") return 1;
    if (cmd == "get") return done(VtrgRead(year, n));
    if (cmd == "put") return written(sidePut(VtrgK, year, n, rt::encodeRecord(Vtrg)));
    const int r = common(VtrgK, cmd, year);
    if (r < 0) return rt::UnknownCommand("ADR_F::VtrgFile", cmd, 1);
    return r;
}

QString AdrInfoPath(int n)
{
    return AdrInfoDir() + detail::FileGrp() + "InfoX" + QString::number(n).rightJustified(5, QChar('0')) + ".txt";
}

QString AdrInfoLegacyPath(int n)
{
    const QString path = AdrInfoDir() + "InfoX" + QString::number(n).rightJustified(5, QChar('0')) + ".txt";
    if (!QV_STD::FileExists(path)) return QString();
    // The older name carries no group: where several books share the folder, the text
    // cannot be told apart and belongs to none of them.
    const QString mine = detail::FileGrp();
    const QString myDir = detail::DataDirOf(mine);
    for (const char* g : {"KRD", "DBT", "MTR", "EGT", "VSA"}) {
        const QString other = QString::fromLatin1(g);
        if (other == mine) continue;
        const QString dir = detail::DataDirOf(other);
        if (dir.compare(myDir, Qt::CaseInsensitive) != 0) continue;
        if (QV_STD::FileExists(dir + "ADRBOOK\\" + other + "STM.qvd") || QV_STD::FileExists(dir + other + "STM.DAT"))
            return QString();
    }
    return path;
}

QString AdrInfoFile(int n)
{
    QString text;
    const QString path = AdrInfoPath(n);
    if (QV_STD::FileExists(path)) {
        QV_FIL::TextFileRead(path, text);
        return text;
    }
    const QString legacy = AdrInfoLegacyPath(n);
    if (!legacy.isEmpty()) {
        QV_FIL::TextFileRead(legacy, text);
        return text;
    }
    return QV_STD::RTrim(AdrVal.Info);
}

int AdrFileCopy(int clientNo, int year, const QString& name)
{
    rt::HourGlass wait;
    filesChanged();
    QV_STD::FileCopy(AdrDataDir() + name + ".qvd", QV_FIL::FibuYearDir(clientNo, year) + name + ".qvd");
    return 1;
}

bool AdrMigrate(int year)
{
    rt::HourGlass wait;
    const QString g = detail::FileGrp();
    bool shown = false;
    bool moved = false;
    for (const char* kind : {"STM", "VAL", "AGEX", "HVX"}) {
        moved |= moveOld(g + kind, shown, "Die Adressbuchdaten werden nun transferiert...bitte etwas Geduld",
                         "Neues Adressbuch-Schema");
    }
    if (year > 0) {
        for (int y = year; y >= year - 11 && y >= 0; --y) {
            for (const char* kind : {"VRR", "VTRG"}) {
                moved |= moveOld(g + kind + yy(y), shown,
                                 "Die Personenkontendaten werden nun transferiert...bitte etwas Geduld",
                                 "Neues Personenkonten-Schema");
            }
        }
    }
    return moved;
}

} // namespace ADR_F
