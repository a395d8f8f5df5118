// The chart of accounts of a client company and year, with its fall-backs to the year
// before, the older directory layout and the standard chart.
#include "FIBU_F.h"
#include "FIBU_F_check.h"

#include "MDT_F.h"
#include "OpenRetry.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"

namespace FIBU_F {

namespace {

constexpr int KplRecLen = rt::recordSize<KplRecord>();

void kplInitHdr(int mdt, int jahr)
{
    KplHead.Tag = "JX";
    KplHead.Format = KplFormat;
    KplHead.Mdt = qint16(mdt);
    KplHead.Jahr = qint16(jahr);
    KplHead.Reserve.fill(0);
}

void kplInit(int mdt, int jahr)
{
    kplInitHdr(mdt, jahr);
    KplHead.Anz = 0;
    KplHead.Pos = 0;
    KplHead.PosKey = 0;
    KplHead.Chg = 0;
    KplLst.assign(KplMax + 1, KplRecord());
    KplPos.assign(KplMax + 1, 0);
}

void kplClear()
{
    KplHead.Anz = 0;
    KplHead.Pos = 0;
    KplHead.PosKey = 0;
    KplHead.Chg = 0;
    KplHead.Mdt = 0;
    KplHead.Jahr = 0;
    KplLst.clear();
    KplPos.clear();
}

int kplCount() { return qBound(0, int(KplHead.Anz), int(KplLst.empty() ? 0 : KplLst.size() - 1)); }

// The standard chart as the program directory holds it: a copy saved with "savestd"
// in the installation directory, else the one shipped with the program.
QString kplStdProgramPath()
{
    const QString saved = rt::installDir() + "/" + KplStdName();
    if (QV_STD::FileExists(saved)) return saved;
    return rt::resourcesDir() + "/" + KplStdName();
}

// Writes header and accounts 1..count into an opened chart file.
void kplWrite(int nr)
{
    // Header and accounts in one write: the chart is a few kilobytes.
    QByteArray bytes = rt::encodeRecord(KplHead);
    const int n = kplCount();
    bytes.reserve(qsizetype(n + 1) * KplRecLen);
    for (int i = 1; i <= n; ++i) bytes += rt::encodeRecord(KplLst[i]);
    QV_STD::FilePutBytes(nr, 1, bytes);
}

int kplSaveStd(int mdt, int jahr)
{
    kplInitHdr(mdt, jahr);
    KplHead.Chg = 0;
    KplHead.Mdt = 0;
    KplHead.Jahr = 0;
    // An empty chart is not written: opening would only leave an empty file behind.
    if (kplCount() < 1) return 1;
    for (int i = 1; i <= kplCount(); ++i) KplLst[i].AnzBu = 0;
    const QString targets[] = {MDT_F::MdtDir(0) + KplStdName(), rt::installDir() + "/" + KplStdName()};
    int result = 1;
    for (const QString& path : targets) {
        // A damaged standard stays as it is for repair.
        if (check::damagedOnDisk(check::Kind::Chart, path)) {
            result = 0;
            continue;
        }
        const int nr = retry::fileOpen("r", path, KplRecLen);
        if (nr == 0) continue;
        kplWrite(nr);
        QV_STD::FileClose(nr);
    }
    return result;
}

int kplSave(int mdt, int jahr)
{
    if (mdt <= 0) return kplSaveStd(mdt, jahr);
    const QString path = QV_FIL::FibuYearDir(mdt, jahr) + KplFileName(mdt, jahr);
    // A damaged chart stays as it is for repair: neither replaced nor deleted.
    if (check::damagedOnDisk(check::Kind::Chart, path, mdt, jahr)) return 0;
    kplInitHdr(mdt, jahr);
    KplHead.Chg = 0;
    if (kplCount() < 1) {
        // A year without accounts keeps no chart file.
        QV_STD::FileKill(path);
        return 1;
    }
    const int nr = retry::fileOpen("r", path, KplRecLen);
    if (nr == 0) return 1;
    kplWrite(nr);
    QV_STD::FileClose(nr);
    return 1;
}

enum Source { ThisYear, LastYear, OldThisYear, OldLastYear, StdData, StdProgram, None };

int kplLoad(int mdt, int jahr)
{
    kplClear();
    kplInit(mdt, 0);

    Source src = None;
    QString path;
    auto consider = [&](Source s, const QString& p) {
        if (src == None && QV_STD::FileExists(p)) {
            src = s;
            path = p;
        }
    };
    if (mdt > 0) {
        consider(ThisYear, QV_FIL::FibuYearDir(mdt, jahr) + KplFileName(mdt, jahr));
        if (src == None) consider(LastYear, QV_FIL::FibuYearDir(mdt, jahr - 1) + KplFileName(mdt, jahr - 1));
        consider(OldThisYear, MDT_F::MdtDir(mdt, 1) + KplFileName(mdt, jahr));
        consider(OldLastYear, MDT_F::MdtDir(mdt, 1) + KplFileName(mdt, jahr - 1));
    }
    consider(StdData, MDT_F::MdtDir(0) + KplStdName());
    consider(StdProgram, kplStdProgramPath());

    int result = 0;
    bool loaded = false;
    if (src != None) {
        const int nr = retry::fileOpen("r", path, KplRecLen);
        if (nr != 0) {
            if (QV_STD::FileLof(nr) == 0) {
                QV_STD::FileClose(nr);
                QV_STD::FileKill(path);
            } else {
                const QByteArray bytes = QV_STD::FileGetBytes(nr, 1, QV_STD::FileLof(nr));
                QV_STD::FileClose(nr);
                // The year's charts carry their client company and year; standards none.
                const bool standard = src == StdData || src == StdProgram;
                const int wantMdt = standard ? -1 : mdt;
                const int wantJahr = standard ? -1 : (src == LastYear || src == OldLastYear) ? jahr - 1 : jahr;
                const QString reason = check::chart(bytes, wantMdt, wantJahr);
                if (reason.isEmpty()) {
                    KplHead = rt::decodeRecord<KplHeader>(bytes.left(KplRecLen));
                    for (int i = 1; i <= KplHead.Anz; ++i) {
                        KplLst[i] = rt::decodeRecord<KplRecord>(bytes.mid(qint64(i) * KplRecLen, KplRecLen));
                        if (KplLst[i].Index >= 1) KplPos[KplLst[i].Index] = qint16(i);
                    }
                    loaded = true;
                    result = 1;
                } else {
                    // A damaged chart is not used, nor deleted, nor replaced by
                    // another year's: it is reported and kept for repair.
                    kplInit(mdt, 0);
                    check::report(check::Kind::Chart, path, reason);
                }
            }
        }
    }

    if (loaded && src != ThisYear) {
        if (src == OldThisYear) {
            const QString backup = QV_FIL::FibuYearDir(mdt, -1) + KplFileName(mdt, jahr);
            if (QV_STD::FileCopy(path, backup)) QV_STD::FileKill(path);
        }
        const int n = kplCount();
        for (int i = 1; i <= n; ++i) KplLst[i].AnzBu = 0;
        kplSave(mdt, jahr);
        // Load the year's own file now that it exists; should the save have failed,
        // the chart stays loaded as carried forward.
        if (mdt != 0 && jahr != 0
            && QV_STD::FileExists(QV_FIL::FibuYearDir(mdt, jahr) + KplFileName(mdt, jahr)))
            return kplLoad(mdt, jahr);
    }

    QV_FIL::FbParmFile("load", mdt, jahr);
    return result;
}

} // namespace

const KplRecord& KplAcct(int key)
{
    static const KplRecord blank;
    if (key < 0 || key > KplMax || KplPos.size() <= std::size_t(key)) return blank;
    const int pos = KplPos[key];
    if (pos <= 0 || KplLst.size() <= std::size_t(pos)) return blank;
    return KplLst[pos];
}

int KplFile(const QString& cmd, int mdt, int jahr)
{
    if (cmd == "load") return kplLoad(mdt, jahr);
    if (cmd == "save") return kplSave(mdt, jahr);
    if (cmd == "savestd") return kplSaveStd(mdt, jahr);
    if (cmd == "init") {
        kplInit(mdt, jahr);
        return 0;
    }
    if (cmd == "inithdr") {
        kplInitHdr(mdt, jahr);
        return 0;
    }
    if (cmd == "clear") {
        kplClear();
        return 0;
    }
    return 0;
}

} // namespace FIBU_F
