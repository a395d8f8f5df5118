// The clearing window's parameters and "CLEARING.CFG".
#include "CLEARING_parms.h"

#include "CLEARING_run.h"
#include "CfgFields.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

namespace CLEARING {

namespace {

constexpr int FirstFieldsVersion = 9508;   // ZielPfad .. EtikettForm

} // namespace

QString ParmsPath() { return QV_FIL::PathSlash(QV_Sys::DataPath) + QStringLiteral("CLEARING.CFG"); }

QByteArray ParmsEncode()
{
    QByteArray out("JX");
    cfgPutInteger(out, ParmsVersion);
    cfgPutText(out, V.ZielPfad);
    cfgPutInteger(out, V.DiskFlag);
    cfgPutInteger(out, V.BelegAnz);
    cfgPutInteger(out, V.EtikettFlag);
    cfgPutText(out, F.BelegForm);
    cfgPutText(out, F.EtikettForm);
    cfgPutText(out, F.FormPfad);
    return out;
}

bool ParmsDecode(const QByteArray& data)
{
    if (data.size() < 2) return false;   // an empty file: nothing stored yet
    CfgReader r(data, 2);                // the tag is not checked
    const int version = r.integer();
    if (!r.ok()) return false;
    if (version < FirstFieldsVersion) return true;
    // Each field is taken as soon as it is read, so a short file keeps what it has.
    if (!r.take(V.ZielPfad)) return false;
    const int disk = r.integer();
    if (!r.ok() || (disk != 0 && disk != 1)) return false;
    V.DiskFlag = disk;
    // Copies of the slip are a single digit; a larger count is no value of ours.
    const int copies = r.integer();
    if (!r.ok() || copies < 0 || copies > 9) return false;
    V.BelegAnz = copies;
    const int label = r.integer();
    if (!r.ok() || (label != 0 && label != 1)) return false;
    V.EtikettFlag = label;
    if (!r.take(F.BelegForm)) return false;
    if (!r.take(F.EtikettForm)) return false;
    if (version < ParmsVersion) return true;
    if (!r.take(F.FormPfad)) return false;
    return true;
}

int Parms(const QString& modus)
{
    if (modus == QLatin1String("init")) {
        V.ZielPfad = QV_FIL::PathSlash(QV_Sys::DataPath);
        V.DiskFlag = 1;
        F.FormPfad = QV_FIL::PathSlash(QV_Sys::DataPath + QStringLiteral("DOCU"));
        F.BelegForm = QStringLiteral("CLEARING.TXT");
        F.EtikettForm = QStringLiteral("CLETK.TXT");
        QV_STD::TemplateEnsure(F.FormPfad, F.BelegForm);
        QV_STD::TemplateEnsure(F.FormPfad, F.EtikettForm);
        // Amounts are shown, and the clearing file written, in euro.
        QVWSW::CfgUst(QStringLiteral("get"));
        if (QV_STD::WhgModus != 2) QV_STD::WhgModus = 1;
        return 1;
    }
    if (modus != QLatin1String("load") && modus != QLatin1String("save")) return 0;
    // A missing file is created empty by the open.
    const int nr = QV_STD::FileOpen(QStringLiteral("bs"), ParmsPath());
    if (nr == 0) return 0;
    bool ok = true;
    if (modus == QLatin1String("load")) ParmsDecode(QV_STD::FileGetBytes(nr, 1, QV_STD::FileLof(nr)));
    else ok = QV_STD::FilePutBytes(nr, 1, ParmsEncode());
    QV_STD::FileClose(nr);
    return ok ? 1 : 0;
}

} // namespace CLEARING
