// Reporting of damaged files.
#include "QV_STD.h"

#include "Dialogs.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <set>

namespace QV_STD {

namespace {

// What was reported: path and a digest of the bytes, so that one damage is told once
// however often the file is opened, and a file damaged anew is told again.
std::set<QString>& reported()
{
    static std::set<QString> s;
    return s;
}

QString fingerprint(const QString& native)
{
    QFile f(native);
    QByteArray digest;
    if (f.open(QIODevice::ReadOnly)) {
        QCryptographicHash h(QCryptographicHash::Sha1);
        h.addData(&f);
        digest = h.result().toHex();
    }
    return native + '|' + QString::fromLatin1(digest);
}

} // namespace

void FileDamaged(const QString& kind, const QString& path)
{
    const QString native = QFileInfo(FileNative(path)).absoluteFilePath();
    if (!reported().insert(fingerprint(native)).second) return;
    const QString text = kind + QStringLiteral(" beschädigt: ") + native;
    if (ErrLogOn == -1) {
        ErrLog("add", text);
        return;
    }
    rt::MsgBox(text + "\r\n" + QStringLiteral("Die Datei bleibt unverändert erhalten."),
               rt::OkOnly | rt::Exclamation, kind);
}

bool InRange(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

} // namespace QV_STD
