// The auto-balancing option of the person account, one small settings file per address
// group in the data directory: "JX", the format number and the option.
#include "ADRKTO_list.h"

#include "QV_STD.h"
#include "QV_Sys.h"

#include <QtEndian>

namespace {

constexpr qint16 ParmsVersion = 10110;

QByteArray int16Bytes(qint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<qint16>(v, b.data());
    return b;
}

} // namespace

QString KtoParmsFile(const QString& group)
{
    static const char* groups[] = {"DBT", "VSA", "KRD", "MTR", "EGT"};
    for (const char* g : groups)
        if (group == QLatin1String(g)) return QString::fromLatin1(g) + QStringLiteral("KTO.CFG");
    return QStringLiteral("ADRKTO.CFG");
}

void KtoCalc::Parms(const QString& mode)
{
    if (mode == QLatin1String("init")) {
        AutoAusgleich = -1;
        return;
    }
    const bool load = mode == QLatin1String("load");
    if (!load && mode != QLatin1String("save")) return;
    // A missing file is created empty by the shared open.
    const int nr = QV_STD::FileOpen(QStringLiteral("bs"), QV_Sys::DataPath + KtoParmsFile(AdrTyp));
    if (nr == 0) return;
    if (load) {
        QByteArray b = QV_STD::FileGetBytes(nr, 1, QV_STD::FileLof(nr));
        // The tag is not tested; a file without a whole format number, or of an older
        // format, keeps the option. Bytes missing behind the format number read as 0,
        // so a file of tag and format alone switches the option off.
        if (b.size() >= 4 && qFromLittleEndian<qint16>(b.constData() + 2) >= ParmsVersion) {
            if (b.size() < 6) b.append(QByteArray(6 - b.size(), '\0'));
            AutoAusgleich = qFromLittleEndian<qint16>(b.constData() + 4);
        }
    } else {
        QV_STD::FilePutBytes(nr, 1, QByteArray("JX", 2) + int16Bytes(ParmsVersion) + int16Bytes(qint16(AutoAusgleich)));
    }
    QV_STD::FileClose(nr);
}
