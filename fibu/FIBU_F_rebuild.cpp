// The balances, entry counts and booking counts of a Fibu year rebuilt from its month
// journals. Each journal is read whole in one read (a month is at most 91 records of
// 64 bytes) and summed from its bytes; the balance file is read whole, changed in
// memory and written back in one write.
#include "FIBU_F_rebuild.h"
#include "FIBU_F_check.h"

#include "Dialogs.h"
#include "File.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "FileWhole.h"
#include "QV_STD.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace FIBU_F {

namespace {

constexpr int JrnLen = rt::recordSize<JrnRecord>();
constexpr int SldLen = rt::recordSize<SldHeader>();

// Where the fields the sums need lie in an entry's bytes.
struct EntryLayout {
    int betrag = rt::fieldOffset<JrnRecord>("Betrag");
    int per = rt::fieldOffset<JrnRecord>("Per");
    int an = rt::fieldOffset<JrnRecord>("An");
};
const EntryLayout& entryLayout()
{
    static const EntryLayout layout;
    return layout;
}

template <class V>
V valueAt(const QByteArray& bytes, qint64 offset)
{
    V v{};
    std::memcpy(&v, bytes.constData() + offset, sizeof v);
    return v;
}

// The most bytes a sound month journal and balance file hold.
constexpr qint64 JrnMaxLen = qint64(JrnMax + 1) * JrnLen;
const qint64 SldMaxLen = qint64(SldRecNo(KplMax, SldPeriods - 1)) * SldLen;

// A file of the year opened and read whole; a missing one is made (empty, never over one
// another copy made meanwhile), and made tells that. Older versions kept the year's files
// directly in the client directory: when the file is only there, the year's files are
// moved first, as the journal and balance layers do on their open. false when the open
// was cancelled or the file could not be made.
bool openYearFile(int mdt, int jahr, const QString& path, const QString& name, int recLen, int& nr,
                  QByteArray& bytes, qint64 most, bool& made)
{
    bool found = false;
    made = false;
    nr = QV_STD::FileOpenThere(path, recLen, found);
    if (!found && mdt > 0 && QV_STD::FileExists(MDT_F::MdtDir(mdt, 1) + name)) {
        QV_FIL::FibuYearMove(mdt, jahr);
        nr = QV_STD::FileOpenThere(path, recLen, found);
    }
    if (!found) {
        const QV_STD::Made m = QV_STD::FileMakeWhole(path, QByteArray());
        if (m == QV_STD::Made::Failed) return false;
        made = m == QV_STD::Made::Made;
        nr = QV_STD::FileOpenThere(path, recLen, found);
    }
    if (nr == 0) return false;
    bytes = QV_STD::FileGetWhole(nr, most);
    return true;
}

// A month journal whole, empty for a month without one, which is not made. A journal
// that was there with 0 bytes is cut. Older versions kept the year's files directly in
// the client directory: a month found only there moves the year's files first, as the
// journal layer does on its open. false when the open was cancelled.
bool readJournal(int mdt, int jahr, const QString& path, const QString& name, QByteArray& bytes, bool& cut)
{
    for (int attempt = 0;; ++attempt) {
        bool found = false;
        if (!QV_STD::FileReadWhole(path, JrnMaxLen, bytes, found)) return false;
        if (found || attempt > 0 || mdt <= 0 || !QV_STD::FileExists(MDT_F::MdtDir(mdt, 1) + name)) {
            cut = found && bytes.isEmpty();
            return true;
        }
        QV_FIL::FibuYearMove(mdt, jahr);
    }
}

// Adds one sound journal's entries to the movement of period per.
void addJournal(const QByteArray& bytes, int per, YearMovement& into)
{
    const EntryLayout& at = entryLayout();
    const int count = valueAt<qint16>(bytes, rt::fieldOffset<JrnHeader>("Anz"));
    auto& sums = into.sums[std::size_t(per)];
    for (int n = 1; n <= count; ++n) {
        const qint64 rec = qint64(n) * JrnLen;
        // The check of the journal keeps keys within 0..KplMax.
        const double betrag = valueAt<double>(bytes, rec + at.betrag);
        const auto debit = std::size_t(valueAt<qint16>(bytes, rec + at.per));
        const auto credit = std::size_t(valueAt<qint16>(bytes, rec + at.an));
        // Exactly the amounts the entries hold, in entry order, as the postings added them.
        sums[debit] += betrag;
        sums[credit] -= betrag;
        ++into.bookings[debit];
        ++into.bookings[credit];
        // Key 0 has no balance: its records are the period headers.
        for (const std::size_t key : {debit, credit})
            if (key >= 1) into.lastRecord[std::size_t(per)] = std::max(into.lastRecord[std::size_t(per)], SldRecNo(int(key), per));
    }
    into.entries[std::size_t(per)] = count;
}

// Reads every month journal of the year in dir once and sums the sound ones; false when
// one is damaged (reported) or could not be opened.
bool readYear(int mdt, int jahr, const QString& dir, YearMovement& into)
{
    into = YearMovement();
    bool sound = true;
    QByteArray bytes;
    // The year's directory is looked up once: each month is opened by its name in it.
    // A month not found so (missing, or named in another case) takes the whole way.
    rt::File yearDir;
    yearDir.openDir(rt::directPath(dir, rt::programDir()));
    for (int per = 0; per < SldPeriods; ++per) {
        const QString name = JrnFileName(mdt, jahr, per);
        const QString path = dir + name;
        bool cut = false;
        rt::File month;
        if (month.openAt(yearDir, name.toLatin1(), rt::File::ReadWrite)) {
            bytes = month.readWhole(JrnMaxLen);
            cut = bytes.isEmpty();
        } else if (!readJournal(mdt, jahr, path, name, bytes, cut)) {
            sound = false;   // refused and cancelled: the month cannot be counted
            continue;
        }
        if (cut) {
            check::report(check::Kind::Journal, path, QStringLiteral("leer"));
            sound = false;
            continue;
        }
        if (bytes.isEmpty()) continue;   // a month without entries
        const QString reason = check::journal(bytes, mdt, jahr, per);
        if (!reason.isEmpty()) {
            check::report(check::Kind::Journal, path, reason);
            sound = false;
            continue;
        }
        addJournal(bytes, per, into);
    }
    return sound;
}

// A balance record of the file's bytes; a record behind the end reads as zero bytes.
double balanceAt(const QByteArray& bytes, int rec)
{
    const qint64 off = qint64(rec - 1) * SldLen;
    return off + SldLen <= bytes.size() ? valueAt<double>(bytes, off) : 0.0;
}

void putRecord(QByteArray& bytes, int rec, const void* data)
{
    const qint64 off = qint64(rec - 1) * SldLen;
    // Writing behind the end fills the records between with zero bytes (balance 0.0).
    if (bytes.size() < off + SldLen) bytes.append(QByteArray(off + SldLen - bytes.size(), '\0'));
    std::memcpy(bytes.data() + off, data, SldLen);
}

// The balances and entry counts of the periods written into the balance file's bytes,
// where they differ from what the bytes hold.
void putPeriods(QByteArray& bytes, const YearMovement& m, const std::vector<int>& periods)
{
    for (int per : periods) {
        if (per < 0 || per >= SldPeriods) continue;
        const int hdr = SldRecNo(0, per);
        const qint16 stored = qint64(hdr) * SldLen <= bytes.size()
            ? valueAt<qint16>(bytes, qint64(hdr - 1) * SldLen) : qint16(0);
        if (stored != m.entries[std::size_t(per)]) {
            SldHeader head;
            head.Anz = qint16(m.entries[std::size_t(per)]);
            putRecord(bytes, hdr, rt::encodeRecord(head).constData());
        }
        for (int key = 1; key <= KplMax; ++key) {
            const double sum = m.sums[std::size_t(per)][std::size_t(key)];
            if (balanceAt(bytes, SldRecNo(key, per)) == sum) continue;
            putRecord(bytes, SldRecNo(key, per), &sum);
        }
        // Every booked account's record is in the file, also one whose sum is 0, as the
        // postings leave it.
        const qint64 need = qint64(m.lastRecord[std::size_t(per)]) * SldLen;
        if (bytes.size() < need) bytes.append(QByteArray(need - bytes.size(), '\0'));
    }
}

// The length the balance file needs for the periods outside skip.
qint64 lengthNeeded(const YearMovement& m, const std::vector<int>& skip)
{
    qint64 need = 0;
    for (int per = 0; per < SldPeriods; ++per)
        if (std::find(skip.begin(), skip.end(), per) == skip.end())
            need = std::max(need, qint64(m.lastRecord[std::size_t(per)]) * SldLen);
    return need;
}

// The least length of the balance file by the booking counts of sound chart bytes.
qint64 chartBalanceLength(const QByteArray& bytes, int mdt, int jahr);

// The chart buffers of the caller, kept while a missing chart is made.
struct ChartKeep {
    KplHeader head = KplHead;
    std::vector<KplRecord> lst = KplLst;
    std::vector<qint16> pos = KplPos;
    ~ChartKeep()
    {
        KplHead = head;
        KplLst = lst;
        KplPos = pos;
    }
};

// The year's chart, open for the run so that no other copy writes it meanwhile.
struct Chart {
    QString path;
    int nr = 0;
    QByteArray bytes;
    ~Chart() { QV_STD::FileClose(nr); }
};

// Opens the year's chart and reads it whole. A year without a chart gets one from the
// year before or the standard chart, as every load of the chart makes it; when there is
// none, nr stays 0 and there are no booking counts to write. false when the chart is
// damaged (reported as the chart layer reports it) or its open was cancelled.
bool chartOpen(int mdt, int jahr, const QString& dir, Chart& c)
{
    c.path = dir + KplFileName(mdt, jahr);
    constexpr int len = rt::recordSize<KplRecord>();
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Only a chart that is there is opened: a missing one is made by the chart's load
        // (from the year before or the standard chart), never here as an empty file.
        if (!QV_STD::FileExists(c.path)) {
            if (attempt > 0) return true;
            const ChartKeep keep;
            KplFile("load", mdt, jahr);
            continue;
        }
        c.nr = QV_STD::FileOpen("r", c.path, len);
        if (c.nr == 0) return false;
        c.bytes = QV_STD::FileGetWhole(c.nr, qint64(KplMax + 1) * len);
        if (!c.bytes.isEmpty()) {
            const QString reason = check::chart(c.bytes, mdt, jahr);
            if (reason.isEmpty()) return true;
            check::report(check::Kind::Chart, c.path, reason);
            return false;
        }
        QV_STD::FileClose(c.nr);
        c.nr = 0;
        // A chart that is there with 0 bytes was cut: it is reported and kept, never
        // replaced by another year's or the standard chart.
        check::report(check::Kind::Chart, c.path, QStringLiteral("leer"));
        return false;
    }
    return true;
}

// Sets the booking count of every account in the chart's bytes; true when one changed.
bool chartCount(QByteArray& bytes, const YearMovement& m)
{
    constexpr int len = rt::recordSize<KplRecord>();
    static const int indexAt = rt::fieldOffset<KplRecord>("Index");
    static const int countAt = rt::fieldOffset<KplRecord>("AnzBu");
    const int accounts = valueAt<qint16>(bytes, rt::fieldOffset<KplHeader>("Anz"));
    bool changed = false;
    for (int i = 1; i <= accounts; ++i) {
        char* rec = bytes.data() + qint64(i) * len;
        qint16 key = 0, stored = 0;
        std::memcpy(&key, rec + indexAt, sizeof key);
        std::memcpy(&stored, rec + countAt, sizeof stored);
        // A row without a key yet can have no bookings.
        const qint16 n = key >= 1 && key <= KplMax ? qint16(m.bookings[std::size_t(key)]) : qint16(0);
        if (n == stored) continue;
        std::memcpy(rec + countAt, &n, sizeof n);
        changed = true;
    }
    return changed;
}

} // namespace

bool YearRead(int mdt, int jahr, YearMovement& into)
{
    return readYear(mdt, jahr, QV_FIL::FibuYearDir(mdt, jahr), into);
}


bool YearChartLoad(int mdt, int jahr)
{
    if (KplFile("load", mdt, jahr) != 0) return true;
    // A chart file that is there and does not load is damaged (an empty one is removed).
    return !QV_STD::FileExists(QV_FIL::FibuYearDir(mdt, jahr) + KplFileName(mdt, jahr));
}

void YearChartCount(const YearMovement& movement)
{
    for (int i = 1; i <= KplHead.Anz && std::size_t(i) < KplLst.size(); ++i) {
        KplRecord& acct = KplLst[std::size_t(i)];
        // A row without a key yet can have no bookings.
        acct.AnzBu = acct.Index >= 1 && acct.Index <= KplMax ? qint16(movement.bookings[std::size_t(acct.Index)]) : 0;
    }
}

namespace {

enum class Rebuilt { Done, Stopped, BalancesDamaged };

// RebuildYear; with askFirst a balance file that is there and damaged (as
// SldRebuildOffer finds it: a length no balance file has, a value that is no number,
// empty while the journals hold entries, or shorter than the chart's counts need)
// stops it before anything is made or written, unreported, for the offer to take it.
// The files are read once for both.
Rebuilt rebuild(int mdt, int jahr, const std::vector<int>& periods, bool askFirst)
{
    const QString dir = QV_FIL::FibuYearDir(mdt, jahr);
    // Every file is read and checked before the first write; a damaged journal stops it
    // before even a missing chart is made.
    YearMovement movement;
    if (!readYear(mdt, jahr, dir, movement)) return Rebuilt::Stopped;
    const QString sldName = SldFileName(mdt, jahr);
    const QString sldPath = dir + sldName;
    // A chart that is missing is made only once the balance file is found sound.
    Chart chart;
    const bool chartFirst = !askFirst || QV_STD::FileExists(dir + KplFileName(mdt, jahr));
    if (chartFirst && !chartOpen(mdt, jahr, dir, chart)) return Rebuilt::Stopped;

    int nr = 0;
    QByteArray before;
    bool made = false;
    if (askFirst && QV_STD::FileExists(sldPath)) {
        if (!openYearFile(mdt, jahr, sldPath, sldName, SldLen, nr, before, SldMaxLen, made)) return Rebuilt::Stopped;
        QString fault = before.isEmpty() ? QString() : check::balances(before);
        if (fault.isEmpty() && before.isEmpty() && lengthNeeded(movement, {}) > 0) fault = QStringLiteral("leer");
        if (fault.isEmpty() && !before.isEmpty() && before.size() < chartBalanceLength(chart.bytes, mdt, jahr))
            fault = QStringLiteral("gekürzt");
        if (!fault.isEmpty()) {
            QV_STD::FileClose(nr);
            return Rebuilt::BalancesDamaged;
        }
    }
    if (!chartFirst && !chartOpen(mdt, jahr, dir, chart)) {
        QV_STD::FileClose(nr);
        return Rebuilt::Stopped;
    }
    if (nr == 0 && !openYearFile(mdt, jahr, sldPath, sldName, SldLen, nr, before, SldMaxLen, made))
        return Rebuilt::Stopped;
    QString reason = before.isEmpty() ? QString() : check::balances(before);
    // Balances that are kept must be there: a file cut to nothing would read them as 0.
    if (reason.isEmpty() && before.isEmpty() && lengthNeeded(movement, periods) > 0) reason = QStringLiteral("leer");
    if (!reason.isEmpty()) {
        QV_STD::FileClose(nr);
        check::report(check::Kind::Balances, sldPath, reason);
        return Rebuilt::Stopped;
    }
    QByteArray after = before;
    putPeriods(after, movement, periods);
    // Only the span that changed is written: the rest of the file stays untouched.
    const char* was = std::as_const(before).constData();
    const char* now = std::as_const(after).constData();
    // Mostly nothing changed: one compare of the whole tells that.
    const bool same = before.size() == after.size() && std::memcmp(was, now, size_t(before.size())) == 0;
    const qint64 first =
        same ? after.size() : std::mismatch(was, was + std::min(before.size(), after.size()), now).first - was;
    bool written = true;
    if (first < after.size()) {
        qint64 last = after.size();
        if (after.size() == before.size())
            last = std::mismatch(std::make_reverse_iterator(was + last), std::make_reverse_iterator(was + first),
                                 std::make_reverse_iterator(now + last))
                       .first.base()
                - was;
        written = QV_STD::FilePutBytes(nr, first + 1, after.mid(first, last - first));
    }
    QV_STD::FileClose(nr);
    if (!written) return Rebuilt::Stopped;
    if (OnBalancesRebuilt) OnBalancesRebuilt();

    // The chart whole in one write, when a count changed.
    if (chart.nr != 0 && chartCount(chart.bytes, movement) && !QV_STD::FilePutBytes(chart.nr, 1, chart.bytes))
        return Rebuilt::Stopped;
    return Rebuilt::Done;
}

} // namespace

bool RebuildYear(int mdt, int jahr, const std::vector<int>& periods)
{
    return rebuild(mdt, jahr, periods, false) == Rebuilt::Done;
}

int RebuildYearOrAsk(int mdt, int jahr, const std::vector<int>& periods)
{
    switch (rebuild(mdt, jahr, periods, true)) {
    case Rebuilt::Done: return 1;
    case Rebuilt::Stopped: return 0;
    case Rebuilt::BalancesDamaged: return -1;
    }
    return 0;
}

qint64 YearBalanceLength(int mdt, int jahr, const std::vector<int>& skip)
{
    const QString dir = QV_FIL::FibuYearDir(mdt, jahr);
    YearMovement m;
    for (int per = 0; per < SldPeriods; ++per) {
        if (std::find(skip.begin(), skip.end(), per) != skip.end()) continue;
        const QString path = dir + JrnFileName(mdt, jahr, per);
        if (!QV_STD::FileExists(path)) continue;
        const QByteArray bytes = check::fileBytes(path);
        if (bytes.isEmpty() || !check::journal(bytes, mdt, jahr, per).isEmpty()) continue;
        addJournal(bytes, per, m);
    }
    return lengthNeeded(m, {});
}

qint64 ChartBalanceLength(int mdt, int jahr)
{
    const QByteArray* held = KplHeldFileBytes(mdt, jahr);
    return chartBalanceLength(held ? *held : check::fileBytes(QV_FIL::FibuYearDir(mdt, jahr) + KplFileName(mdt, jahr)),
                              mdt, jahr);
}

namespace {

qint64 chartBalanceLength(const QByteArray& bytes, int mdt, int jahr)
{
    if (bytes.isEmpty() || !check::chart(bytes, mdt, jahr).isEmpty()) return 0;
    constexpr int len = rt::recordSize<KplRecord>();
    static const int indexAt = rt::fieldOffset<KplRecord>("Index");
    static const int countAt = rt::fieldOffset<KplRecord>("AnzBu");
    const int accounts = valueAt<qint16>(bytes, rt::fieldOffset<KplHeader>("Anz"));
    int last = 0;
    // Key and booking count read where the layout puts them: no account is decoded.
    for (int i = 1; i <= accounts && qint64(i + 1) * len <= bytes.size(); ++i) {
        const qint16 index = valueAt<qint16>(bytes, qint64(i) * len + indexAt);
        const qint16 count = valueAt<qint16>(bytes, qint64(i) * len + countAt);
        if (count > 0 && index >= 1 && index <= KplMax) last = std::max<int>(last, index);
    }
    return last > 0 ? qint64(SldRecNo(last, 0)) * SldLen : 0;
}

} // namespace

QString SldCutReason(int mdt, int jahr, qint64 len, const std::vector<int>& marked)
{
    if (len == 0) return YearBalanceLength(mdt, jahr, marked) > 0 ? QStringLiteral("leer") : QString();
    return len < ChartBalanceLength(mdt, jahr) ? QStringLiteral("gekürzt") : QString();
}

bool JrnEntryLeftEmpty(const JrnRecord& e)
{
    return e.Per == 0 && e.An == 0 && e.Betrag == 0 && e.Text.str().trimmed().isEmpty();
}

bool YearDropEmpty(int mdt, int jahr, const std::vector<int>& periods, std::vector<EmptyEntry>& dropped,
                   const std::map<int, int>& keep)
{
    const QString dir = QV_FIL::FibuYearDir(mdt, jahr);
    // Every journal is read and checked before the first write.
    struct Month {
        int per = 0;
        QString path;
        QByteArray bytes;
        std::vector<int> empty;
    };
    std::vector<Month> months;
    for (int per : periods) {
        if (per < 0 || per >= SldPeriods) continue;
        const QString path = dir + JrnFileName(mdt, jahr, per);
        if (!QV_STD::FileExists(path)) continue;
        const QByteArray bytes = check::fileBytes(path);
        if (bytes.isEmpty()) continue;   // an empty journal is the rebuild's to report
        if (const QString reason = check::journal(bytes, mdt, jahr, per); !reason.isEmpty()) {
            check::report(check::Kind::Journal, path, reason);
            return false;
        }
        Month m{per, path, bytes, {}};
        const int count = valueAt<qint16>(bytes, rt::fieldOffset<JrnHeader>("Anz"));
        for (int n = 1; n <= count; ++n)
            if (JrnEntryLeftEmpty(rt::decodeRecord<JrnRecord>(bytes.mid(qint64(n) * JrnLen, JrnLen)))) m.empty.push_back(n);
        // A living window's place stays: the one its note names, or every empty entry
        // of the month when that one cannot be told.
        if (const auto held = keep.find(per); held != keep.end()) {
            const auto at = std::find(m.empty.begin(), m.empty.end(), held->second);
            if (at != m.empty.end()) m.empty.erase(at);
            else m.empty.clear();
        }
        if (!m.empty.empty()) months.push_back(m);
    }
    for (const Month& m : months) {
        JrnHeader head = rt::decodeRecord<JrnHeader>(m.bytes.left(JrnLen));
        const int count = head.Anz;
        // The kept entries close up; the places they leave at the end are blank.
        QByteArray entries;
        for (int n = 1; n <= count; ++n)
            if (std::find(m.empty.begin(), m.empty.end(), n) == m.empty.end()) entries += m.bytes.mid(qint64(n) * JrnLen, JrnLen);
        const QByteArray blank = rt::encodeRecord(JrnRecord());
        while (entries.size() < qint64(count) * JrnLen) entries += blank;
        head.Anz = qint16(count - int(m.empty.size()));
        head.Akt = qint16(std::clamp<int>(head.Akt, head.Anz > 0 ? 1 : 0, head.Anz));
        const int nr = QV_STD::FileOpen("rs", m.path, JrnLen);
        if (nr == 0) return false;
        // The entries first, then the count: a stop in between leaves blank entries that
        // the next repair takes out.
        const bool ok = QV_STD::FilePutBytes(nr, JrnLen + 1, entries) && QV_STD::FilePutBytes(nr, 1, rt::encodeRecord(head));
        QV_STD::FileClose(nr);
        if (!ok) return false;
        for (int n : m.empty) dropped.push_back({m.per, n});
    }
    return true;
}

int SldRebuildOffer(int mdt, int jahr)
{
    const QString dir = QV_FIL::FibuYearDir(mdt, jahr);
    const QString path = dir + SldFileName(mdt, jahr);
    if (dir.isEmpty() || !QV_STD::FileExists(path)) return 0;
    const QByteArray bytes = check::fileBytes(path);
    QString reason = bytes.isEmpty() ? QString() : check::balances(bytes);
    // The caller's own mark covers the rebuild: every period counts.
    if (reason.isEmpty()) reason = SldCutReason(mdt, jahr, bytes.size(), {});
    if (reason.isEmpty()) return 0;

    // The balances come from the journals and the chart takes the counts: both must be
    // sound before anything is moved.
    YearMovement movement;
    if (!YearRead(mdt, jahr, movement)) return -1;
    const QString kpl = dir + KplFileName(mdt, jahr);
    if (QV_STD::FileExists(kpl)) {
        const QByteArray chart = check::fileBytes(kpl);
        const QString fault = chart.isEmpty() ? QStringLiteral("leer") : check::chart(chart, mdt, jahr);
        if (!fault.isEmpty()) {
            check::report(check::Kind::Chart, kpl, fault);
            return -1;
        }
    }

    // A batch run asks nothing: the file was reported and stays as it is.
    if (QV_STD::ErrLogOn == -1) return -1;
    const QString title = QStringLiteral("Salden");
    if (rt::MsgBox(QStringLiteral("Saldendatei beschädigt: ") + rt::slashes(path) + " (" + reason + ")\r\n"
                       + QStringLiteral("Soll sie aus den Journalen neu aufgebaut werden? Die beschädigte Datei "
                                        "bleibt unter neuem Namen erhalten."),
                   rt::YesNo | rt::Question, title)
        != rt::Answer::Yes)
        return -1;

    const QString native = QV_STD::FileNative(path);
    QString kept = native + ".defekt";
    for (int n = 2; QFileInfo::exists(kept); ++n) kept = native + ".defekt" + QString::number(n);
    if (!QFile::rename(native, kept)) {
        rt::MsgBox(QStringLiteral("Die Saldendatei kann nicht umbenannt werden: ") + rt::slashes(path),
                   rt::OkOnly | rt::Exclamation, title);
        return -1;
    }
    std::vector<int> periods;
    for (int p = 0; p < SldPeriods; ++p) periods.push_back(p);
    if (!RebuildYear(mdt, jahr, periods)) return -1;
    rt::MsgBox(QStringLiteral("Die Saldendatei ") + rt::slashes(path)
                   + QStringLiteral(" wurde aus den Journalen neu aufgebaut. Die beschädigte Datei liegt unter ")
                   + rt::slashes(kept) + ".",
               rt::OkOnly | rt::Information, title);
    return 1;
}

} // namespace FIBU_F
