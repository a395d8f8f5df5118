// The Fibu lock of a client company and year, and the month journals.
#include "FIBU_F.h"
#include "FIBU_F_variant.h"
#include "Command.h"
#include "FIBU_F_cmd.h"
#include "FIBU_F_check.h"

#include "MDT_F.h"
#include "QV_FIL.h"
#include "FileWhole.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QFileInfo>

#include <algorithm>

namespace FIBU_F {

namespace {

QString num(int v, int width) { return QString::number(v).rightJustified(width, QChar('0')); }
QString yy(int jahr) { return num(((jahr % 100) + 100) % 100, 2); }

int lockNr = 0;           // file number of the open Fibu lock file, 0 none

// The open month journal. A month is opened for reading and writing alike; only a write
// makes a missing month, so that no reader ever makes or removes a file that a posting
// of another copy may be writing at that moment.
struct Month {
    enum class State {
        Shut,      // no month open
        Missing,   // the month has no file: it reads as empty; the first write makes it
        Found,     // the file is open and passed its check
        Damaged,   // the file failed its check: reported, read as empty, never written
        Overtaken, // found missing, then made by another copy that wrote entries into it
                   // first: read as it is, but this open's writes, meant for an empty
                   // month, are refused
    };
    State state = State::Shut;
    QString name;     // file name and full path, kept while the month is open
    QString path;
    int nr = 0;       // file number while a file is open (Found, Damaged)
    int use = 0;      // use counter of nested opens
    bool run = false; // a run's month, kept between its postings
    int mdt = 0, jahr = 0, per = 0;

    bool open() const { return state != State::Shut; }
    bool readable() const { return state == State::Found || state == State::Overtaken; }
};
Month month;

void jrnLeer()
{
    Jrn = JrnRecord();   // cost centre and date Chr(0), text blank, numbers 0
}

// Header fields that every write and every reset take from the arguments.
void jrnHeadStamp(int mdt, int jahr, int per)
{
    JrnHead.Tag = "JX";
    JrnHead.Format = JrnFormat;
    JrnHead.Res = 0;
    JrnHead.Chg = 0;
    JrnHead.Mdt = qint16(mdt);
    JrnHead.Jahr = qint16(jahr);
    JrnHead.Per = qint16(per);
    JrnHead.Reserve.fill(0);
}

// The header of an empty month.
JrnHeader emptyHead(int mdt, int jahr, int per)
{
    JrnHeader h;
    h.Tag = "JX";
    h.Format = JrnFormat;
    h.Mdt = qint16(mdt);
    h.Jahr = qint16(jahr);
    h.Per = qint16(per);
    return h;
}

int jrnClose();

// Checks the file just opened whole; 1 when it holds bytes.
int jrnCheck()
{
    // Read without a lock: another copy may be posting into the month meanwhile.
    QByteArray bytes;
    const QString reason = check::settled(
        bytes,
        [] {
            QByteArray b = QV_STD::FileGetWhole(month.nr, qint64(JrnMax + 1) * rt::recordSize<JrnRecord>());
            if (check::OnMonthRead) check::OnMonthRead(month.path);
            return b;
        },
        // A journal that is there has at least its header: one of 0 bytes was cut, and
        // is kept for the user as it is.
        [](const QByteArray& b) {
            return b.isEmpty() ? QStringLiteral("leer") : check::journal(b, month.mdt, month.jahr, month.per);
        });
    month.state = reason.isEmpty() ? Month::State::Found : Month::State::Damaged;
    if (!reason.isEmpty()) check::report(check::Kind::Journal, month.path, reason);
    return bytes.isEmpty() ? 0 : 1;
}

int jrnOpen(int mdt, int jahr, int per)
{
    // A run's month gives way to any other month asked for.
    if (month.open() && month.run && month.name != JrnFileName(mdt, jahr, per)) jrnClose();
    if (month.open()) {
        month.use = 1;
        return month.nr != 0 && QV_STD::FileLof(month.nr) > 0 ? 1 : 0;
    }
    month = Month();
    month.name = JrnFileName(mdt, jahr, per);
    month.path = QV_FIL::FibuYearDir(mdt, jahr) + month.name;
    month.mdt = mdt;
    month.jahr = jahr;
    month.per = per;
    bool found = false;
    month.nr = QV_STD::FileOpenThere(month.path, rt::recordSize<JrnRecord>(), found);
    // Older versions kept the year's files directly in the client directory: a month
    // found only there moves the year's files.
    if (!found && mdt > 0 && QV_STD::FileExists(MDT_F::MdtDir(mdt, 1) + month.name)) {
        QV_FIL::FibuYearMove(mdt, jahr);
        month.nr = QV_STD::FileOpenThere(month.path, rt::recordSize<JrnRecord>(), found);
    }
    // A cancelled open leaves no month open; get then reads an empty month and put
    // writes nothing, so nothing lands in a file the user gave up on.
    if (found && month.nr == 0) {
        month = Month();
        return 0;
    }
    month.use = 1;
    if (!found) {
        month.state = Month::State::Missing;
        return 0;
    }
    return jrnCheck();
}

// The first write into a missing month makes its file: whole, with the empty month's
// header, never over a file another copy made meanwhile. Such a file is taken as found,
// or as overtaken when it holds entries already.
bool jrnMake()
{
    const JrnHeader head = emptyHead(month.mdt, month.jahr, month.per);
    // Every write into a month is made under the year's posting mark: no other copy
    // makes the month meanwhile.
    const QV_STD::Made made = QV_STD::FileMakeWhole(month.path, rt::encodeRecord(head), QV_STD::Cover::Held);
    if (made == QV_STD::Made::Failed) return false;
    bool found = false;
    month.nr = QV_STD::FileOpenThere(month.path, rt::recordSize<JrnRecord>(), found);
    if (month.nr == 0) {
        month.state = Month::State::Missing;
        return false;
    }
    if (jrnCheck() == 0 || month.state != Month::State::Found) return false;
    if (made == QV_STD::Made::Made) return true;
    JrnHeader there;
    QV_STD::FileGetRec(month.nr, 1, there);
    if (there.Anz != 0) month.state = Month::State::Overtaken;
    return there.Anz == 0;
}

// Whether the open month takes a write now; a missing one is made by it.
bool jrnWritable()
{
    if (month.state == Month::State::Missing) return jrnMake();
    return month.state == Month::State::Found;
}

int jrnClose()
{
    if (month.open() && OnMonthClosing) OnMonthClosing();
    // Nothing is removed: a month's file, once made, holds what its writers put there.
    if (month.nr != 0) QV_STD::FileClose(month.nr);
    month = Month();
    return 1;
}

} // namespace

namespace {

// The last name made of each kind: a posting asks for the same names again and again.
struct NameOf {
    int mdt = 0, jahr = 0, per = -1;
    QString name;
};

} // namespace

QString JrnFileName(int mdt, int jahr, int per)
{
    static NameOf last;
    if (last.name.isEmpty() || last.mdt != mdt || last.jahr != jahr || last.per != per)
        last = NameOf{mdt, jahr, per, "FJRN" + yy(jahr) + num(per, 2) + "." + num(mdt % 1000, 3)};
    return last.name;
}

QString KplFileName(int mdt, int jahr) { return "FKPL" + yy(jahr) + "." + num(mdt % 1000, 3); }

QString SldFileName(int mdt, int jahr)
{
    static NameOf last;
    if (last.name.isEmpty() || last.mdt != mdt || last.jahr != jahr)
        last = NameOf{mdt, jahr, 0, "FSLD" + yy(jahr) + "." + num(mdt % 1000, 3)};
    return last.name;
}

QString FibuLockName(int mdt, int jahr) { return "FB" + num(mdt % 1000, 3) + yy(jahr) + ".FLG"; }

QString VariantGroup(int familyDigit, int editionNo)
{
    if (HvVariant(familyDigit, editionNo)) return QStringLiteral("MTR");
    if (familyDigit == 4 || (familyDigit == 5 && editionNo == 70)) return QStringLiteral("VSA");
    if (familyDigit == 5 && editionNo == 65) return QStringLiteral("EGT");
    return QStringLiteral("DBT");
}

QString KplStdName(int familyDigit, int editionNo)
{
    if (HvVariant(familyDigit, editionNo)) return "FKPLSTD_HV.qvd";
    if (familyDigit == 4) return "FKPLSTD_FW.qvd";
    return "FKPLSTD_FV.qvd";
}

QString KplStdName() { return KplStdName(QV_Sys::FamilyDigit(), QV_Sys::EditionNo()); }

bool LockHeldByWindow() { return WindowLockQuery && WindowLockQuery(); }

int FibuLock(int mode, int mdt, int jahr)
{
    if (mode == 1) {
        // One lock per copy: while the lock file is open, a further set locks it again.
        const bool fresh = lockNr == 0;
        if (lockNr == 0) {
            lockNr = QV_FIL::FileOpenShared(MDT_F::MdtDir(0) + FibuLockName(mdt, jahr));
            if (lockNr == 0) return 0;
        }
        if (QV_FIL::RecLock(1, lockNr, 0, QStringLiteral("Buchhaltung wird bearbeitet!")) == 1) {
            if (fresh) {
                // A new piece of work: damaged files are reported anew, and a posting
                // that another copy left unfinished is repaired before anyone reads.
                check::forgetReports();
                PostRepair(mdt, jahr);
            }
            return 1;
        }
        QV_STD::FileClose(lockNr);
        lockNr = 0;
        return 0;
    }
    if (mode == 0) check::forgetReports();
    if (mode == 0 && lockNr != 0) {
        QV_FIL::RecLock(0, lockNr, 0, QString());
        QV_STD::FileClose(lockNr);
        lockNr = 0;
    }
    return 0;
}

bool FibuLockHeld(int mdt, int jahr)
{
    if (lockNr == 0) return false;
    return QFileInfo(QV_STD::FilePath(lockNr)).fileName().compare(FibuLockName(mdt, jahr), Qt::CaseInsensitive) == 0;
}

bool JrnIsOpen() { return month.open(); }

std::vector<JrnRecord> JrnEntries(int count)
{
    std::vector<JrnRecord> out;
    if (!month.readable() || count <= 0) return out;
    constexpr int len = rt::recordSize<JrnRecord>();
    const QByteArray bytes = QV_STD::FileGetBytes(month.nr, len + 1, qint64(count) * len);
    out.reserve(std::size_t(count));
    for (int n = 0; n < count; ++n) out.push_back(rt::decodeRecord<JrnRecord>(bytes.mid(qint64(n) * len, len)));
    return out;
}

QByteArray JrnMonthState(int mdt, int jahr, int per)
{
    constexpr int len = rt::recordSize<JrnRecord>();
    const QByteArray bytes = check::fileBytes(QV_FIL::FibuYearDir(mdt, jahr) + JrnFileName(mdt, jahr, per));
    if (bytes.size() < len) return bytes;
    const JrnHeader head = rt::decodeRecord<JrnHeader>(bytes.left(len));
    const qint64 count = std::clamp<qint64>(head.Anz, 0, JrnMax);
    return QByteArray::number(head.Anz) + ':' + bytes.mid(len, count * len);
}

bool JrnDamaged() { return month.state == Month::State::Damaged || month.state == Month::State::Overtaken; }

QString JrnOpenName() { return month.open() ? month.name : QString(); }

void JrnRunHold(int mdt, int jahr, int per)
{
    if (month.open() && !month.run) return;   // somebody else's month: the posting checks it
    if (month.open() && month.name == JrnFileName(mdt, jahr, per)) return;
    jrnOpen(mdt, jahr, per);
    month.run = month.open();
}

bool JrnRunHeld() { return month.open() && month.run; }

bool JrnMonthReadable(int mdt, int jahr, int per)
{
    return !month.open() || month.run || month.name == JrnFileName(mdt, jahr, per);
}

void JrnRunRelease()
{
    if (!month.open() || !month.run) return;
    month.run = false;
    if (month.use > 0) --month.use;
    if (month.use == 0) jrnClose();
}

int JrnFile(const QString& cmd, int mdt, int jahr, int per, int n)
{
    if (isCmd(cmd, "init")) {
        JrnHead = JrnHeader();
        jrnHeadStamp(mdt, jahr, per);
        JrnHead.Anz = 0;
        JrnHead.Akt = 0;
        jrnLeer();
        return 1;
    }
    if (isCmd(cmd, "leer")) {
        jrnLeer();
        return 1;
    }
    if (isCmd(cmd, "open")) return jrnOpen(mdt, jahr, per);
    if (isCmd(cmd, "close")) return jrnClose();
    if (isCmd(cmd, "ot")) {
        if (!month.open() || (month.run && month.name != JrnFileName(mdt, jahr, per))) return jrnOpen(mdt, jahr, per);
        ++month.use;
        return 1;
    }
    if (isCmd(cmd, "ct")) {
        if (month.use > 0) --month.use;
        if (month.use == 0) return jrnClose();
        return 1;
    }
    if (isCmd(cmd, "get")) {
        if (n > 0) {
            if (!month.readable()) {
                jrnLeer();
                return 0;
            }
            QV_STD::FileGetRec(month.nr, n + 1, Jrn);
            return 1;
        }
        if (n == 0) {
            if (month.readable()) QV_STD::FileGetRec(month.nr, 1, JrnHead);
            if (!month.readable() || !isCmd(JrnHead.Tag.str(), "JX") || JrnHead.Format != JrnFormat) {
                // A missing month reads as an empty one; so does a damaged one, which
                // was reported when it was opened and is never written.
                jrnHeadStamp(mdt, jahr, per);
                JrnHead.Anz = 0;
                JrnHead.Akt = 0;
                return 0;
            }
            return 1;
        }
        return 0;
    }
    if (isCmd(cmd, "put")) {
        if (n < 0 || !month.open() || !jrnWritable()) return 0;
        if (n > 0) return QV_STD::FilePutRec(month.nr, n + 1, Jrn) ? 1 : 0;
        jrnHeadStamp(mdt, jahr, per);
        return QV_STD::FilePutRec(month.nr, 1, JrnHead) ? 1 : 0;
    }
    return rt::UnknownCommand("FIBU_F::JrnFile", cmd, 1);
}

} // namespace FIBU_F
