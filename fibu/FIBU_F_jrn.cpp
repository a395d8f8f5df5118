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

namespace FIBU_F {

namespace {

QString num(int v, int width) { return QString::number(v).rightJustified(width, QChar('0')); }
QString yy(int jahr) { return num(((jahr % 100) + 100) % 100, 2); }

// Module state of the lock and of the open month journal.
int lockNr = 0;           // file number of the open Fibu lock file, 0 none
int jrnNr = 0;            // file number of the open month journal, 0 none
QString jrnName;          // its file name and full path, kept while it is open
QString jrnPath;
int jrnUse = 0;           // use counter of nested opens
bool jrnBad = false;      // the open journal failed its check: read as empty, never written
bool jrnRun = false;      // the open journal is a run's month, kept between its postings
bool jrnHeld = false;     // it held bytes when opened or was written since: never empty again
bool jrnFresh = false;    // this open made the file; it holds only the empty month's header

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

int jrnClose();

// The result of a write into the open journal; a file written is no longer empty.
int jrnWritten(bool ok)
{
    if (ok) jrnHeld = true;
    return ok ? 1 : 0;
}

int jrnOpen(int mdt, int jahr, int per)
{
    // A run's month gives way to any other month asked for.
    if (jrnNr != 0 && jrnRun && jrnName != JrnFileName(mdt, jahr, per)) jrnClose();
    if (jrnNr == 0) {
        jrnName = JrnFileName(mdt, jahr, per);
        const QString dir = QV_FIL::FibuYearDir(mdt, jahr);
        jrnPath = dir + jrnName;
        // A cancelled open leaves no file open; get then reads an empty month and put
        // writes nothing, so nothing lands in a file the user gave up on.
        // A journal that is there has at least its header: one of 0 bytes was cut, and
        // is kept for the user as it is. A missing one the open makes is a new month.
        jrnNr = QV_STD::FileOpenUnshared(jrnPath, rt::recordSize<JrnRecord>());
        // Older versions kept the year's files directly in the client directory: a
        // month found only there moves the year's files, and the one just made gives way.
        if (jrnNr != 0 && QV_STD::FileMade(jrnNr) && mdt > 0 && QV_STD::FileExists(MDT_F::MdtDir(mdt, 1) + jrnName)) {
            QV_STD::FileClose(jrnNr);
            QV_STD::FileKill(jrnPath);
            QV_FIL::FibuYearMove(mdt, jahr);
            jrnNr = QV_STD::FileOpenUnshared(jrnPath, rt::recordSize<JrnRecord>());
        }
        if (jrnNr == 0) {
            jrnUse = 0;
            return 0;
        }
        // A month made by this open gets its header at once: another reader (of this copy
        // or another) finds an empty month, never a file of 0 bytes that it would take
        // for a cut one. Closed unwritten, the file goes again.
        jrnFresh = QV_STD::FileMade(jrnNr);
        if (jrnFresh) {
            JrnHeader h;
            h.Tag = "JX";
            h.Format = JrnFormat;
            h.Mdt = qint16(mdt);
            h.Jahr = qint16(jahr);
            h.Per = qint16(per);
            h.Anz = 0;
            h.Akt = 0;
            QV_STD::FilePutRec(jrnNr, 1, h);
            jrnBad = false;
            jrnHeld = false;
            jrnUse = 1;
            return 0;
        }
        // A file that holds bytes is checked whole before anything uses it.
        const QByteArray bytes = QV_STD::FileGetWhole(jrnNr, qint64(JrnMax + 1) * rt::recordSize<JrnRecord>());
        const QString reason = !bytes.isEmpty()          ? check::journal(bytes, mdt, jahr, per)
            : !QV_STD::FileMade(jrnNr) ? QStringLiteral("leer")
                                       : QString();
        jrnBad = !reason.isEmpty();
        jrnHeld = !bytes.isEmpty();
        if (jrnBad) check::report(check::Kind::Journal, jrnPath, reason);
        jrnUse = 1;
        return bytes.isEmpty() ? 0 : 1;
    }
    jrnUse = 1;
    return jrnHeld || QV_STD::FileLof(jrnNr) > (jrnFresh ? qint64(rt::recordSize<JrnRecord>()) : 0) ? 1 : 0;
}

int jrnClose()
{
    if (jrnNr != 0) {
        // Journals are never cut shorter: one that held bytes or was written holds them
        // still. Only one found empty is looked at again (another copy may have written it).
        qint64 len = jrnHeld ? 1 : QV_STD::FileLof(jrnNr);
        // A month this open made and nobody wrote holds its header alone.
        if (jrnFresh && !jrnHeld && len == rt::recordSize<JrnRecord>()) {
            JrnHeader h;
            QV_STD::FileGetRec(jrnNr, 1, h);
            if (h.Anz == 0) len = 0;
        }
        const bool keep = jrnBad;
        QV_STD::FileClose(jrnNr);
        jrnNr = 0;
        jrnBad = false;
        jrnRun = false;
        jrnHeld = false;
        jrnFresh = false;
        // A month that was opened and never written leaves no file behind; a damaged
        // one (also one found empty) stays.
        if (len == 0 && !keep) QV_STD::FileKill(jrnPath);
    }
    jrnUse = 0;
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

bool HvVariant(int familyDigit, int editionNo) { return familyDigit == 1 || (familyDigit == 5 && editionNo == 60); }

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

bool JrnIsOpen() { return jrnNr != 0; }

std::vector<JrnRecord> JrnEntries(int count)
{
    std::vector<JrnRecord> out;
    if (jrnNr == 0 || jrnBad || count <= 0) return out;
    constexpr int len = rt::recordSize<JrnRecord>();
    const QByteArray bytes = QV_STD::FileGetBytes(jrnNr, len + 1, qint64(count) * len);
    out.reserve(std::size_t(count));
    for (int n = 0; n < count; ++n) out.push_back(rt::decodeRecord<JrnRecord>(bytes.mid(qint64(n) * len, len)));
    return out;
}

bool JrnDamaged() { return jrnNr != 0 && jrnBad; }

QString JrnOpenName() { return jrnNr != 0 ? jrnName : QString(); }

void JrnRunHold(int mdt, int jahr, int per)
{
    if (jrnNr != 0 && !jrnRun) return;   // somebody else's month: the posting checks it
    if (jrnNr != 0 && jrnName == JrnFileName(mdt, jahr, per)) return;
    jrnOpen(mdt, jahr, per);
    jrnRun = jrnNr != 0;
}

bool JrnRunHeld() { return jrnNr != 0 && jrnRun; }

void JrnRunRelease()
{
    if (jrnNr == 0 || !jrnRun) return;
    jrnRun = false;
    if (jrnUse > 0) --jrnUse;
    if (jrnUse == 0) jrnClose();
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
        if (jrnNr == 0 || (jrnRun && jrnName != JrnFileName(mdt, jahr, per))) return jrnOpen(mdt, jahr, per);
        ++jrnUse;
        return 1;
    }
    if (isCmd(cmd, "ct")) {
        if (jrnUse > 0) --jrnUse;
        if (jrnUse == 0) return jrnClose();
        return 1;
    }
    if (isCmd(cmd, "get")) {
        if (n > 0) {
            if (jrnNr == 0 || jrnBad) {
                jrnLeer();
                return 0;
            }
            QV_STD::FileGetRec(jrnNr, n + 1, Jrn);
            return 1;
        }
        if (n == 0) {
            if (jrnNr != 0 && !jrnBad) QV_STD::FileGetRec(jrnNr, 1, JrnHead);
            // The header this open wrote into a month it made is still a new month.
            const bool fresh = jrnFresh && !jrnHeld && JrnHead.Anz == 0;
            if (jrnNr == 0 || jrnBad || fresh || !isCmd(JrnHead.Tag.str(), "JX") || JrnHead.Format != JrnFormat) {
                // A new or empty file reads as an empty month; so does a damaged one,
                // which was reported when it was opened and is never written.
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
        if (n < 0 || jrnNr == 0 || jrnBad) return 0;
        if (n > 0) return jrnWritten(QV_STD::FilePutRec(jrnNr, n + 1, Jrn));
        jrnHeadStamp(mdt, jahr, per);
        return jrnWritten(QV_STD::FilePutRec(jrnNr, 1, JrnHead));
    }
    return rt::UnknownCommand("FIBU_F::JrnFile", cmd, 1);
}

} // namespace FIBU_F
