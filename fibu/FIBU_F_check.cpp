// Checks of the Fibu record files and the report of a damaged one.
#include "FIBU_F_check.h"

#include "FIBU_F.h"

#include "Dialogs.h"
#include "Paths.h"
#include "QV_STD.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <thread>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <set>

namespace FIBU_F::check {

namespace {

constexpr int JrnLen = rt::recordSize<JrnRecord>();
constexpr int KplLen = rt::recordSize<KplRecord>();
constexpr int SldLen = 8;
constexpr int KstHeadLen = rt::recordSize<ListFileHead>();
constexpr int KstLen = rt::recordSize<KstStlRecord>();
// Period headers and the balances of keys 1..250 in 14 periods each.
const qint64 SldMaxLen = qint64(SldRecNo(KplMax, SldPeriods - 1)) * SldLen;

template <class R>
R recordAt(const QByteArray& bytes, qint64 offset)
{
    return rt::decodeRecord<R>(bytes.mid(offset, rt::recordSize<R>()));
}

bool keyInRange(int key) { return key >= 0 && key <= KplMax; }

// One number of a record, read where the record's layout puts it: the checks look at
// keys and amounts only, without decoding the texts of every record.
qint16 int16At(const QByteArray& bytes, qint64 offset)
{
    return qFromLittleEndian<qint16>(bytes.constData() + offset);
}
double doubleAt(const QByteArray& bytes, qint64 offset)
{
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData() + offset);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
const int JrnBetragAt = rt::fieldOffset<JrnRecord>("Betrag");
const int JrnPerAt = rt::fieldOffset<JrnRecord>("Per");
const int JrnAnAt = rt::fieldOffset<JrnRecord>("An");
const int KplIndexAt = rt::fieldOffset<KplRecord>("Index");
const int KplGgKtoAt = rt::fieldOffset<KplRecord>("GgKtoIdx");

// Years are stored as year - 1900; older files may hold only the last two digits.
bool sameYear(int stored, int jahr) { return ((stored % 100) + 100) % 100 == ((jahr % 100) + 100) % 100; }

QString text(Kind kind)
{
    switch (kind) {
    case Kind::Journal: return QStringLiteral("Journal beschädigt: ");
    case Kind::Chart: return QStringLiteral("Kontenplan beschädigt: ");
    case Kind::Balances: return QStringLiteral("Saldendatei beschädigt: ");
    case Kind::CostCentres: return QStringLiteral("Kostenstellen beschädigt: ");
    }
    return QString();
}

QString title(Kind kind)
{
    switch (kind) {
    case Kind::Journal: return QStringLiteral("Journal");
    case Kind::Chart: return QStringLiteral("Kontenplan");
    case Kind::Balances: return QStringLiteral("Salden");
    case Kind::CostCentres: return QStringLiteral("Kostenstellen");
    }
    return QString();
}

std::set<QString>& reported()
{
    static std::set<QString> s;
    return s;
}

} // namespace

void (*SettlePause)(int us) = [](int us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); };

QString settled(QByteArray& bytes, const std::function<QByteArray()>& read,
                const std::function<QString(const QByteArray&)>& judge)
{
    // Each further read is one a writer changed the file for: they end as soon as the
    // writers pause; the bound only keeps a file that changes under every read from
    // holding the reader for good (it is then judged as last read). Between two reads
    // the reader gives the writer time to finish, a little longer each time, rather than
    // reading the file again at once while the writer is still on its way.
    constexpr int MostReads = 200;
    constexpr int FirstPauseUs = 200, LongestPauseUs = 10000;
    bytes = read();
    QString reason = judge(bytes);
    for (int i = 1, pauseUs = FirstPauseUs; i < MostReads && !reason.isEmpty(); ++i) {
        SettlePause(pauseUs);
        pauseUs = std::min(2 * pauseUs, LongestPauseUs);
        QByteArray again = read();
        if (again == bytes) break;
        bytes = std::move(again);
        reason = judge(bytes);
    }
    return reason;
}

QString journal(const QByteArray& bytes, int mdt, int jahr, int per)
{
    if (bytes.size() < JrnLen) return QStringLiteral("Kopf unvollständig");
    const JrnHeader h = recordAt<JrnHeader>(bytes, 0);
    if (h.Tag.str() != "JX" || h.Format != JrnFormat) return QStringLiteral("Kennung");
    if (h.Mdt % 1000 != mdt % 1000 || !sameYear(h.Jahr, jahr) || h.Per != per)
        return QStringLiteral("Mandant, Jahr oder Periode");
    if (h.Anz < 0 || h.Anz > JrnMax) return QStringLiteral("Anzahl ") + QString::number(h.Anz);
    if (qint64(h.Anz + 1) * JrnLen > bytes.size())
        return QStringLiteral("Anzahl ") + QString::number(h.Anz) + QStringLiteral(" über das Dateiende");
    for (int n = 1; n <= h.Anz; ++n) {
        const qint64 at = qint64(n) * JrnLen;
        if (!std::isfinite(doubleAt(bytes, at + JrnBetragAt))) return QStringLiteral("Betrag von Buchung ") + QString::number(n);
        if (!keyInRange(int16At(bytes, at + JrnPerAt)) || !keyInRange(int16At(bytes, at + JrnAnAt)))
            return QStringLiteral("Konto von Buchung ") + QString::number(n);
    }
    return QString();
}

QString chart(const QByteArray& bytes, int mdt, int jahr)
{
    if (bytes.size() < KplLen) return QStringLiteral("Kopf unvollständig");
    const KplHeader h = recordAt<KplHeader>(bytes, 0);
    if (h.Tag.str() != "JX" || h.Format != KplFormat) return QStringLiteral("Kennung");
    // A header without client company and year (0, as the standard chart has it) names
    // none; one that names them names this chart's.
    const bool unnamed = h.Mdt == 0 && h.Jahr == 0;
    if (!unnamed && ((mdt >= 0 && h.Mdt % 1000 != mdt % 1000) || (jahr >= 0 && !sameYear(h.Jahr, jahr))))
        return QStringLiteral("Mandant oder Jahr");
    if (h.Anz < 1 || h.Anz > KplMax) return QStringLiteral("Anzahl ") + QString::number(h.Anz);
    if (qint64(h.Anz + 1) * KplLen > bytes.size())
        return QStringLiteral("Anzahl ") + QString::number(h.Anz) + QStringLiteral(" über das Dateiende");
    // Key 0 is a row the chart editor has not given a key yet: no entry can book it.
    for (int i = 1; i <= h.Anz; ++i) {
        const qint64 at = qint64(i) * KplLen;
        if (!keyInRange(int16At(bytes, at + KplIndexAt)) || !keyInRange(int16At(bytes, at + KplGgKtoAt)))
            return QStringLiteral("Schlüssel von Konto ") + QString::number(i);
    }
    return QString();
}

QString balances(const QByteArray& bytes)
{
    if (bytes.size() % SldLen != 0 || bytes.size() > SldMaxLen) return QStringLiteral("Länge");
    for (qint64 rec = 1; rec * SldLen <= bytes.size(); ++rec) {
        const qint64 off = (rec - 1) * SldLen;
        if (rec <= SldPeriods) {
            const SldHeader h = recordAt<SldHeader>(bytes, off);
            if (h.Anz < 0 || h.Anz > JrnMax) return QStringLiteral("Anzahl der Periode ") + QString::number(rec - 1);
            continue;
        }
        double v = 0;
        std::memcpy(&v, bytes.constData() + off, sizeof v);
        if (!std::isfinite(v)) return QStringLiteral("Saldo in Satz ") + QString::number(rec);
    }
    return QString();
}

QString costCentres(const QByteArray& bytes)
{
    if (bytes.size() < KstHeadLen) return QStringLiteral("Kopf unvollständig");
    const ListFileHead h = recordAt<ListFileHead>(bytes, 0);
    if (h.Tag.str() != "JX" || h.Format != KstFormat) return QStringLiteral("Kennung");
    if (h.Anz < 0 || h.Anz > KstBufMax) return QStringLiteral("Anzahl ") + QString::number(h.Anz);
    if (KstHeadLen + qint64(h.Anz) * KstLen > bytes.size())
        return QStringLiteral("Anzahl ") + QString::number(h.Anz) + QStringLiteral(" über das Dateiende");
    for (int i = 1; i <= h.Anz; ++i) {
        const KstStlRecord r = recordAt<KstStlRecord>(bytes, KstHeadLen + qint64(i - 1) * KstLen);
        if (r.Nr < 0 || r.Nr > KstBufMax) return QStringLiteral("Nummer von Kostenstelle ") + QString::number(i);
    }
    return QString();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(QV_STD::FileNative(path));
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

bool damagedOnDisk(Kind kind, const QString& path, int mdt, int jahr, int per)
{
    if (!QV_STD::FileExists(path)) return false;
    const QByteArray bytes = fileBytes(path);
    if (bytes.isEmpty()) return false;
    QString reason;
    switch (kind) {
    case Kind::Journal: reason = journal(bytes, mdt, jahr, per); break;
    case Kind::Chart: reason = chart(bytes, mdt, jahr); break;
    case Kind::Balances: reason = balances(bytes); break;
    case Kind::CostCentres: reason = costCentres(bytes); break;
    }
    if (reason.isEmpty()) return false;
    report(kind, path, reason);
    return true;
}

void report(Kind kind, const QString& path, const QString& reason)
{
    const QFileInfo fi(QV_STD::FileNative(path));
    const QString key = fi.absoluteFilePath() + "|" + QString::number(fi.size()) + "|"
        + QString::number(fi.lastModified().toMSecsSinceEpoch());
    if (!reported().insert(key).second) return;
    if (OnReport) OnReport(kind, path, reason);
    const QString line = text(kind) + rt::slashes(path);
    if (QV_STD::ErrLogOn == -1)
        QV_STD::ErrLog("add", line + " (" + reason + ")");
    else
        rt::MsgBox(line + "\r\n" + QStringLiteral("Die Datei bleibt unverändert erhalten."),
                   rt::OkOnly | rt::Exclamation, title(kind));
}

void forgetReports() { reported().clear(); }

} // namespace FIBU_F::check
