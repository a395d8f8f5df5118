// The Fibu year directories of a client company and their VAT-rate file "FbParm.qvd".
#include "QV_FIL.h"

#include "Busy.h"

#include "MDT_F.h"
#include "OpenRetry.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "QV_Sys.h"


#include <cstring>

namespace QV_FIL {

namespace {

const char* const FbParmName = "FbParm.qvd";

// Reads a rate file of any stored slot counts into the rate tables.
bool readRates(const QString& path)
{
    UstSatz.fill(0);
    SktSatz.fill(0);
    const int f = retry::fileOpen("b", path, 0);
    if (f == 0) return false;
    const QByteArray b = QV_STD::FileGetBytes(f, 1, QV_STD::FileLof(f));
    QV_STD::FileClose(f);
    qsizetype pos = 4;   // tag and format number are not checked
    auto int16 = [&]() {
        qint16 v = 0;
        if (pos + 2 <= b.size()) std::memcpy(&v, b.constData() + pos, 2);
        pos += 2;
        return int(v);
    };
    auto dbl = [&]() {
        double v = 0;
        if (pos + 8 <= b.size()) std::memcpy(&v, b.constData() + pos, 8);
        pos += 8;
        return v;
    };
    const int n = qBound(-1, int16(), 8);
    for (int i = 0; i <= n; ++i) UstSatz[i] = dbl();
    const int m = qBound(-1, int16(), 4);
    for (int i = 0; i <= m; ++i) SktSatz[i] = dbl();
    return true;
}

int saveRates(const QString& dir)
{
    FbParmRecord r;
    for (int i = 0; i <= 8; ++i) r.Ust[i] = UstSatz[i];
    for (int i = 0; i <= 4; ++i) r.Skt[i] = SktSatz[i];
    const int f = retry::fileOpen("b", dir + FbParmName, 0);
    if (f == 0) return 0;
    QV_STD::FilePutBytes(f, 1, rt::encodeRecord(r));
    QV_STD::FileClose(f);
    return 1;
}

} // namespace

QString FibuYearDir(int mdt, int year)
{
    if (mdt == 0) return PathSlash(QV_Sys::DataPath);
    const QString base = MDT_F::MdtDir(mdt, 0);
    if (base.isEmpty()) return QString();
    const QString path = base + (year <= 0 ? QStringLiteral("FIBUBackUp")
                                           : "FIBU" + QStringLiteral("%1").arg(year + 1900, 4, 10, QChar('0')));
    if (!PathExists(path)) QV_STD::DirEnsure(path);
    return path + "\\";
}

int FbParmFile(const QString& action, int mdt, int year)
{
    const QString dir = FibuYearDir(mdt, year);
    if (dir.isEmpty()) return 0;
    if (action == "load") {
        const QString prev = FibuYearDir(mdt, year - 1);
        if (QV_STD::FileExists(dir + FbParmName)) return readRates(dir + FbParmName) ? 1 : 0;
        if (QV_STD::FileExists(prev + FbParmName)) {
            if (!readRates(prev + FbParmName)) return 0;
        } else {
            QVWSW::CfgUst("ust");
        }
        if (year >= 107) UstSatz[1] = 19.0;
        return saveRates(dir);
    }
    if (action == "save") return saveRates(dir);
    return 0;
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
