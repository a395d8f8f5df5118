// Postings in progress: the mark of a Fibu year while a posting writes its files, and
// the repair of a year whose posting was interrupted.
#include "FIBU_F.h"
#include "FIBU_F_check.h"

#include "Dialogs.h"
#include "QV_FIL.h"
#include "QV_STD.h"

#include <QFile>
#include <QStringList>

#include <array>
#include <exception>
#include <map>
#include <set>

namespace FIBU_F {

namespace {

QString num(int v, int width) { return QString::number(v).rightJustified(width, QChar('0')); }

// Marks this copy holds, by client company and year: nesting depth and periods.
struct Held {
    int depth = 0;
    std::set<int> periods;
};
std::map<std::pair<int, int>, Held>& held()
{
    static std::map<std::pair<int, int>, Held> h;
    return h;
}

QString markPath(int mdt, int jahr)
{
    const QString dir = QV_FIL::FibuYearDir(mdt, jahr);
    return dir.isEmpty() ? QString() : dir + PostMarkName(mdt, jahr);
}

// The periods, one line: "3;4". Written whole each time, so a copy killed meanwhile
// leaves at worst an empty or short mark, which repairs every period.
bool markWrite(const QString& path, const std::set<int>& periods)
{
    QStringList parts;
    for (int p : periods) parts << QString::number(p);
    QFile f(QV_STD::FileNative(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray line = parts.join(';').toLatin1() + "\r\n";
    return f.write(line) == line.size() && f.flush();
}

// The periods of a mark; every period when it names none that is valid.
std::set<int> markRead(const QString& path)
{
    std::set<int> periods;
    QFile f(QV_STD::FileNative(path));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& part : f.readAll().trimmed().split(';')) {
            bool ok = false;
            const int p = part.trimmed().toInt(&ok);
            if (ok && p >= 0 && p < SldPeriods) periods.insert(p);
        }
    }
    if (periods.empty())
        for (int p = 0; p < SldPeriods; ++p) periods.insert(p);
    return periods;
}

// The caller's buffers, kept across the repair: the chart, and the entry a posting is
// about to write.
struct BuffersKeep {
    KplHeader head = KplHead;
    std::vector<KplRecord> lst = KplLst;
    std::vector<qint16> pos = KplPos;
    JrnRecord jrn = Jrn;
    JrnHeader jrnHead = JrnHead;
    SldHeader sldHead = SldHead;
    double sldWert = SldWert;
    ~BuffersKeep()
    {
        KplHead = head;
        KplLst = lst;
        KplPos = pos;
        Jrn = jrn;
        JrnHead = jrnHead;
        SldHead = sldHead;
        SldWert = sldWert;
    }
};

using Sums = std::array<double, KplMax + 1>;

// The entries of one period: sums by key in entry order, bookings by key, count.
// false when the journal is damaged.
bool readPeriod(int mdt, int jahr, int per, Sums& sums, std::array<int, KplMax + 1>& bookings, int& count)
{
    sums.fill(0);
    count = 0;
    bool sound = true;
    if (JrnFile("open", mdt, jahr, per, 0) != 0) {
        if (JrnDamaged()) {
            sound = false;
        } else if (JrnFile("get", mdt, jahr, per, 0) != 0) {
            count = JrnHead.Anz;
            for (int n = 1; n <= count; ++n) {
                JrnFile("get", mdt, jahr, per, n);
                if (Jrn.Per >= 1 && Jrn.Per <= KplMax) {
                    sums[std::size_t(Jrn.Per)] += Jrn.Betrag;
                    ++bookings[std::size_t(Jrn.Per)];
                }
                if (Jrn.An >= 1 && Jrn.An <= KplMax) {
                    sums[std::size_t(Jrn.An)] -= Jrn.Betrag;
                    ++bookings[std::size_t(Jrn.An)];
                }
            }
        }
    }
    JrnFile("close", mdt, jahr, per, 0);
    return sound;
}

// Writes the period's balances and entry count where the file holds other values.
void writePeriod(int mdt, int jahr, int per, const Sums& sums, int count)
{
    SldFile("get", mdt, jahr, per, 0);
    if (SldHead.Anz != count) {
        SldHead = SldHeader();
        SldHead.Anz = qint16(count);
        SldFile("put", mdt, jahr, per, 0);
    }
    for (int key = 1; key <= KplMax; ++key) {
        SldFile("get", mdt, jahr, per, key);
        if (SldWert == sums[std::size_t(key)]) continue;
        SldWert = sums[std::size_t(key)];
        SldFile("put", mdt, jahr, per, key);
    }
}

void tell(const QString& text)
{
    if (QV_STD::ErrLogOn == -1)
        QV_STD::ErrLog("add", text);
    else
        rt::MsgBox(text, rt::OkOnly | rt::Information, QStringLiteral("Buchhaltung"));
}

} // namespace

QString PostMarkName(int mdt, int jahr)
{
    return "FPOST" + num(((jahr % 100) + 100) % 100, 2) + "." + num(mdt % 1000, 3);
}

PostMark::PostMark(int mdt, int jahr, int per) : mdt_(mdt), jahr_(jahr)
{
    const QString path = markPath(mdt, jahr);
    if (path.isEmpty()) return;
    Held& h = held()[{mdt, jahr}];
    if (h.depth == 0 && QV_STD::FileExists(path)) {
        // A mark that no posting of this copy holds was left by an interrupted one:
        // the year is repaired before anything else is written into it.
        if (PostRepair(mdt, jahr) < 0) return;
    }
    const bool added = h.periods.insert(per).second;
    if ((added || h.depth == 0) && !markWrite(path, h.periods)) {
        if (h.depth == 0) h.periods.clear();
        return;
    }
    ++h.depth;
    ok_ = true;
}

PostMark::~PostMark()
{
    if (!ok_) return;
    Held& h = held()[{mdt_, jahr_}];
    if (--h.depth > 0) return;
    h.periods.clear();
    // A posting that ends by an exception did not finish: its mark stays for the repair.
    if (std::uncaught_exceptions() > 0) return;
    QFile::remove(QV_STD::FileNative(markPath(mdt_, jahr_)));
}

int PostRepair(int mdt, int jahr)
{
    const QString path = markPath(mdt, jahr);
    if (path.isEmpty() || !QV_STD::FileExists(path)) return 0;
    // The files must not be open for other work while they are rebuilt.
    if (JrnIsOpen() || SldIsOpen() || held()[{mdt, jahr}].depth > 0) return -1;
    const std::set<int> periods = markRead(path);

    BuffersKeep keep;
    bool sound = true;
    const int chartLoaded = KplFile("load", mdt, jahr);
    if (chartLoaded == 0
        && check::damagedOnDisk(check::Kind::Chart, QV_FIL::FibuYearDir(mdt, jahr) + KplFileName(mdt, jahr), mdt, jahr))
        sound = false;

    // Every period is read first: a damaged journal stops the repair before any write.
    std::array<Sums, SldPeriods> sums{};
    std::array<int, SldPeriods> counts{};
    std::array<int, KplMax + 1> bookings{};
    for (int p = 0; p < SldPeriods && sound; ++p) sound = readPeriod(mdt, jahr, p, sums[p], bookings, counts[p]);

    if (sound) {
        SldFile("open", mdt, jahr, 0, 0);
        if (!SldIsOpen() || SldDamaged()) sound = false;
        else
            for (int p : periods) writePeriod(mdt, jahr, p, sums[std::size_t(p)], counts[std::size_t(p)]);
        SldFile("close", mdt, jahr, 0, 0);
    }
    if (sound && chartLoaded != 0) {
        for (int i = 1; i <= KplHead.Anz && std::size_t(i) < KplLst.size(); ++i)
            if (KplLst[std::size_t(i)].Index >= 1)
                KplLst[std::size_t(i)].AnzBu = qint16(bookings[std::size_t(KplLst[std::size_t(i)].Index)]);
        KplHead.Chg = 1;
        sound = KplFile("save", mdt, jahr) == 1;
    }
    if (!sound) return -1;

    QStringList months;
    for (int p : periods) months << QV_STD::MonthName(p);
    tell(QStringLiteral("Eine Buchung wurde unterbrochen. Salden und Buchungszähler von ") + months.join(", ") + " "
         + QString::number(jahr + 1900) + QStringLiteral(" wurden aus den Journalen neu aufgebaut."));

    for (const auto& step : PostRepairSteps)
        if (step && !step(mdt, jahr)) return -1;
    QFile::remove(QV_STD::FileNative(path));
    return 1;
}

} // namespace FIBU_F
