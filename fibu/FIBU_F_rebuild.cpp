// The balances, entry counts and booking counts of a Fibu year rebuilt from its month
// journals. Each journal is read whole in one read (a month is at most 91 records of
// 64 bytes) and summed from its bytes; the balance file is read whole, changed in
// memory and written back in one write.
#include "FIBU_F_rebuild.h"
#include "FIBU_F_check.h"

#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"

#include <cstring>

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

// The path of a file of the year. Older versions kept the year's files directly in the
// client directory: when the file is only there, the year's files are moved first, as
// the journal and balance layers do on their open.
QString yearFile(int mdt, int jahr, const QString& dir, const QString& name)
{
    const QString path = dir + name;
    if (!QV_STD::FileExists(path) && mdt > 0 && QV_STD::FileExists(MDT_F::MdtDir(mdt, 1) + name))
        QV_FIL::FibuYearMove(mdt, jahr);
    return path;
}

// The whole file, opened shared as the journal and balance layers open theirs (which
// also makes a missing file, as theirs do). false when the open was cancelled.
bool readWhole(const QString& path, int recLen, int& nr, QByteArray& bytes)
{
    nr = QV_STD::FileOpen("rs", path, recLen);
    if (nr == 0) return false;
    const qint64 len = QV_STD::FileLof(nr);
    bytes = len > 0 ? QV_STD::FileGetBytes(nr, 1, len) : QByteArray();
    return true;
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
    }
    into.entries[std::size_t(per)] = count;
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
    }
}

} // namespace

bool YearRead(int mdt, int jahr, YearMovement& into)
{
    into = YearMovement();
    const QString dir = QV_FIL::FibuYearDir(mdt, jahr);
    bool sound = true;
    QByteArray bytes;
    for (int per = 0; per < SldPeriods; ++per) {
        const QString path = yearFile(mdt, jahr, dir, JrnFileName(mdt, jahr, per));
        // A month without a journal has no entries; nothing is made for it.
        if (!QV_STD::FileExists(path)) continue;
        int nr = 0;
        if (!readWhole(path, JrnLen, nr, bytes)) {
            sound = false;   // refused and cancelled: the month cannot be counted
            continue;
        }
        QV_STD::FileClose(nr);
        if (bytes.isEmpty()) continue;   // an empty journal reads as an empty month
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

bool RebuildYear(int mdt, int jahr, const std::vector<int>& periods)
{
    // Every file is read and checked before the first write.
    const bool chartSound = YearChartLoad(mdt, jahr);
    const bool chartLoaded = chartSound && KplHead.Anz > 0;
    YearMovement movement;
    const bool journalsSound = YearRead(mdt, jahr, movement);
    if (!chartSound || !journalsSound) return false;

    const QString sldPath = yearFile(mdt, jahr, QV_FIL::FibuYearDir(mdt, jahr), SldFileName(mdt, jahr));
    int nr = 0;
    QByteArray before;
    if (!readWhole(sldPath, SldLen, nr, before)) return false;
    if (const QString reason = before.isEmpty() ? QString() : check::balances(before); !reason.isEmpty()) {
        QV_STD::FileClose(nr);
        check::report(check::Kind::Balances, sldPath, reason);
        return false;
    }
    QByteArray after = before;
    putPeriods(after, movement, periods);
    // Only the span that changed is written: the rest of the file stays untouched.
    qint64 first = 0;
    while (first < before.size() && before[first] == after[first]) ++first;
    bool written = true;
    if (first < after.size()) {
        qint64 last = after.size();
        if (after.size() == before.size())
            while (last > first && before[last - 1] == after[last - 1]) --last;
        written = QV_STD::FilePutBytes(nr, first + 1, after.mid(first, last - first));
    }
    QV_STD::FileClose(nr);
    if (!written) return false;

    if (chartLoaded) {
        YearChartCount(movement);
        KplHead.Chg = 1;
        if (KplFile("save", mdt, jahr) != 1) return false;
    }
    return true;
}

} // namespace FIBU_F
