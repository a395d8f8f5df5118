// Reporting of damaged files.
#include "QV_STD.h"
#include "DamageWatch.h"
#include "QV_STD_reports.h"

#include "Dialogs.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <set>

namespace QV_STD {

namespace {

// What was reported, by key: a damage by path and a digest of the bytes, so that it is
// told once however often the file is opened and a file damaged anew is told again; a
// value out of range by path and value.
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

// Tells text once per key (a line of the error log in a batch run).
void tellOnce(const QString& key, const QString& kind, const QString& text)
{
    if (!reported().insert(key).second) return;
    if (ErrLogOn == -1) {
        ErrLog("add", text);
        return;
    }
    rt::MsgBox(text + "\r\n" + QStringLiteral("Die Datei bleibt unverändert erhalten."),
               rt::OkOnly | rt::Exclamation, kind);
}

QString nativeOf(const QString& path) { return QFileInfo(FileNative(path)).absoluteFilePath(); }

DamageWatch*& innermostWatch()
{
    static DamageWatch* w = nullptr;
    return w;
}

} // namespace

DamageWatch::DamageWatch() : outer_(innermostWatch()) { innermostWatch() = this; }

DamageWatch::~DamageWatch() { innermostWatch() = outer_; }

void DamageWatch::noteDamaged(const QString& native)
{
    for (DamageWatch* w = innermostWatch(); w; w = w->outer_) w->path_ = native;
}

void FileDamaged(const QString& kind, const QString& path)
{
    const QString native = nativeOf(path);
    DamageWatch::noteDamaged(native);
    // Once per content of the file: a file damaged anew is told again.
    tellOnce("damaged|" + fingerprint(native), kind, kind + QStringLiteral(" beschädigt: ") + native);
}

void FileValueOutOfRange(const QString& kind, const QString& path, const QString& value, const QString& used)
{
    const QString native = nativeOf(path);
    // Once per file and value: the reads that store other values do not tell it again.
    tellOnce("range|" + native + '|' + value, kind,
             kind + ": " + value + QStringLiteral(" ist ungültig und gilt als ") + used + ": " + native);
}

void FileEmptyRenewed(const QString& kind, const QString& path)
{
    const QString text = kind + QStringLiteral(" war leer und wurde neu angelegt: ") + nativeOf(path);
    if (ErrLogOn == -1) {
        ErrLog("add", text);
        return;
    }
    rt::MsgBox(text, rt::OkOnly | rt::Information, kind);
}

void FileReportsForget() { reported().clear(); }

bool InRange(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

} // namespace QV_STD
