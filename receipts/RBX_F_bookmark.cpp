// Receipt bookings in progress: the mark a booking keeps beside the receipt book while it
// writes the book, the journal, the person account and the address's last receipt, and
// the repair of a booking whose copy ended on the way.
//
// The mark file belongs to one booking of one copy (its process id is in the name); the
// copy holds an exclusive lock on its first byte for as long as it books, so a mark that
// nobody holds was left by a copy that ended while it booked. The line names the group,
// client company, year, receipt number and the last finished step. Only the person
// account is not written idempotently: the step after it is recorded at once, and the
// repair moves the account only when the mark does not name that step.
#include "RBX_F.h"
#include "RBX_F_bookmark.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Dialogs.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RBX_U.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace RBX_F {

namespace {

QString num(int v, int width) { return QString::number(v).rightJustified(width, QChar('0')); }

QString markDir(int mdt, int year)
{
    const QString dir = QV_FIL::FibuYearDir(mdt, year);
    return dir.isEmpty() ? QString() : QV_STD::FileNative(dir);
}

QString scheduledKind(const QString& g)
{
    if (g == "DBT") return QStringLiteral("LSD");
    if (g == "VSA") return QStringLiteral("LSV");
    if (g == "MTR") return QStringLiteral("LSM");
    if (g == "EGT") return QStringLiteral("LSE");
    if (g == "KRD") return QStringLiteral("KRD");
    return QString();
}

// The mark's first line: "KIND;group;client;year;record;step[;figure...]", padded so it
// never gets shorter; the records follow, one hex line each.
constexpr int LineWidth = 126;

QByteArray markLine(const QString& kind, const QString& g, int mdt, int year, int n, int step, const QList<qint64>& extra)
{
    QString text = QStringLiteral("%1;%2;%3;%4;%5;%6").arg(kind, g).arg(mdt).arg(year).arg(n).arg(step);
    for (qint64 v : extra) text += ";" + QString::number(v);
    return text.toLatin1().leftJustified(LineWidth, ' ') + "\r\n";
}

using MarkData = BookingMarkData;

bool markParse(const QByteArray& bytes, MarkData& m)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty()) return false;
    const QList<QByteArray> parts = lines[0].trimmed().split(';');
    if (parts.size() < 6) return false;
    m.kind = QString::fromLatin1(parts[0]);
    if (m.kind != "RB" && m.kind != "ZB" && m.kind != "SR" && m.kind != "SZ") return false;
    bool ok[4] = {};
    m.group = QString::fromLatin1(parts[1]).trimmed();
    m.mdt = parts[2].toInt(&ok[0]);
    m.year = parts[3].toInt(&ok[1]);
    m.n = parts[4].toInt(&ok[2]);
    m.step = parts[5].trimmed().toInt(&ok[3]);
    for (int i = 6; i < parts.size(); ++i) {
        bool fine = false;
        m.extra << parts[i].trimmed().toLongLong(&fine);
        if (!fine) return false;
    }
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray hex = lines[i].trimmed();
        if (!hex.isEmpty()) m.records << QByteArray::fromHex(hex);
    }
    return ok[0] && ok[1] && ok[2] && ok[3] && !m.group.isEmpty();
}

QByteArray readAll(const rt::File& f)
{
    QByteArray all;
    char buf[4096];
    for (;;) {
        const ssize_t len = ::pread(f.fd(), buf, sizeof buf, all.size());
        if (len <= 0) break;
        all.append(buf, qsizetype(len));
        if (all.size() > (1 << 20)) break;
    }
    return all;
}

// Finishes or takes back the booking a mark names. 1 repaired, 0 nothing to do, -1 the
// receipt could not be read or locked (the mark stays).
int repairOne(const MarkData& named)
{
    MarkData m = named;
    const QString g = m.group;
    RbHead.Gruppe = g;
    ADR_F::AdrHead.Grp = g;
    if (m.n <= 0 && m.records.isEmpty()) return 0;   // ended before it wrote anything
    if (RbFile("ot", m.mdt, m.year, 0) != 1) return -1;
    RbFile("get", m.mdt, m.year, 0);
    if (m.n <= 0) {
        // Ended before the mark named the receipt: it was appended if it stands behind
        // the receipts the book held when the booking began.
        const RbRecord entered = rt::decodeRecord<RbRecord>(m.records[0]);
        const int count = RbHead.AnzDat;
        for (int i = int(m.value(0)) + 1; i <= count && m.n <= 0; ++i) {
            RbFile("get", m.mdt, m.year, i);
            if (Rb.BelNr == entered.BelNr && Rb.BelDatum == entered.BelDatum) m.n = i;
        }
        if (m.n <= 0) {
            RbFile("ct", m.mdt, m.year, 0);
            return 0;
        }
        m.step = RbStepAppended;
        RbFile("get", m.mdt, m.year, 0);
    }
    if (m.n > RbHead.AnzDat) {
        RbFile("ct", m.mdt, m.year, 0);
        return 0;
    }
    RbFile("get", m.mdt, m.year, m.n);
    RbRecord rec = Rb;
    int posted = QV_STD::BitTest(rec.Status, RbPosted) != 0 ? 1 : 0;
    // Bit 6 follows the posting: a receipt without it whose entries the journal holds
    // was posted by the copy that ended.
    if (posted == 0 && m.step < RbStepPosted && FIBU_U::JrnFindReceipt(m.mdt, rec) > 0) {
        if (RbFile("lock", m.mdt, m.year, m.n) != 1) {
            RbFile("ct", m.mdt, m.year, 0);
            return -1;
        }
        RbFile("get", m.mdt, m.year, m.n);
        rec = Rb;
        QV_STD::BitSet(rec.Status, RbPosted);
        Rb = rec;
        RbFile("put", m.mdt, m.year, m.n);
        RbFile("unlock", m.mdt, m.year, m.n);
        posted = 1;
    }
    Rb = rec;
    RbBookingTail(g, m.mdt, m.year, m.n, posted, qMax(m.step, int(RbStepPosted)), nullptr);
    RbFile("ct", m.mdt, m.year, 0);

    const QString nr = QV_STD::RTrim(rec.BelNr.str());
    if (posted != 0 || RbSimpleBooks(g))
        RepairTell(QStringLiteral("Die unterbrochene Buchung des Belegs \"%1\" (%2) wurde abgeschlossen.").arg(nr, g));
    else
        RepairTell(QStringLiteral("Die unterbrochene Buchung des Belegs \"%1\" (%2) wurde zurückgenommen: der Beleg bleibt ungebucht.")
                 .arg(nr, g));
    return 1;
}

// The buffers of the caller, kept across a repair.
struct Keep {
    RbRecord rb = Rb;
    RbHeadRecord head = RbHead;
    ZbRecord zb = Zb;
    ZbHeadRecord zbHead = ZbHead;
    int rbArg = RBX_U::RbArg;
    rt::Fixed<3> adrGrp = ADR_F::AdrHead.Grp;
    ~Keep()
    {
        Rb = rb;
        RbHead = head;
        Zb = zb;
        ZbHead = zbHead;
        RBX_U::RbArg = rbArg;
        ADR_F::AdrHead.Grp = adrGrp;
    }
};

// Receipt bookings this copy is running now.
int runningBookings = 0;

// The Fibu's repair of an interrupted posting also finishes the receipt bookings of the
// year that were interrupted with it; inside a booking of this copy (whose buffers hold
// its receipt and address) they are left to the next booking, which repairs first.
const bool registered = [] {
    FIBU_F::PostRepairSteps.push_back([](int mdt, int jahr) {
        return runningBookings > 0 || RbRepairBookings(QString(), mdt, jahr) >= 0;
    });
    return true;
}();

} // namespace

void RepairTell(const QString& text)
{
    if (QV_STD::ErrLogOn == -1)
        QV_STD::ErrLog("add", text);
    else
        rt::MsgBox(text, rt::OkOnly | rt::Information, QStringLiteral("Belege"));
}

QString RbBookingMarkName(const QString& group, int mdt, int year, qint64 pid, const QString& kind)
{
    return kind + "MK" + group.trimmed() + num(((year % 100) + 100) % 100, 2) + "_" + QString::number(pid) + "."
        + num(mdt % 1000, 3);
}

BookingMark::BookingMark(const QString& group, int mdt, int year, const QString& kind, const QList<QByteArray>& records)
    : kind_(kind), group_(group.trimmed()), mdt_(mdt), year_(year)
{
    (void)registered;
    ++runningBookings;
    const QString dir = markDir(mdt, year);
    if (dir.isEmpty()) return;
    native_ = QDir(dir).filePath(RbBookingMarkName(group_, mdt, year, QCoreApplication::applicationPid(), kind_));
    if (!file_.open(native_, rt::File::ReadWrite, true, true)) return;
    QByteArray tail;
    for (const QByteArray& r : records) tail += r.toHex() + "\r\n";
    if (!file_.lock(0, 1, true) || !file_.writeAt(LineWidth + 2, tail)
        || !file_.writeAt(0, markLine(kind_, group_, mdt, year, 0, 0, extra_)))
        file_.close();
}

BookingMark::~BookingMark()
{
    --runningBookings;
    if (!file_.isOpen()) return;
    ::unlink(QFile::encodeName(native_).constData());
    file_.close();
}

void BookingMark::write()
{
    if (file_.isOpen()) file_.writeAt(0, markLine(kind_, group_, mdt_, year_, n_, step_, extra_));
}

void BookingMark::step(int n, int step)
{
    n_ = n;
    step_ = step;
    write();
}

void BookingMark::finished(int n, int s)
{
    step(n, s);
    if (OnBookingStep) OnBookingStep(s);
}

void BookingMark::value(int i, qint64 v)
{
    while (extra_.size() <= i) extra_ << 0;
    extra_[i] = v;
    write();
}

void RbBookingTail(const QString& g, int mdt, int /*y*/, int n, int posted, int done, BookingMark* mark)
{
    auto finished = [&](int step) {
        if (mark == nullptr) return;
        mark->step(n, step);
        if (OnBookingStep) OnBookingStep(step);
    };
    ADR_F::AdrHead.Grp = g;
    const QString nr = Rb.BelNr.str();
    if (done < RbStepClearing) {
        if (g == "KRD") {
            if (posted > 0) ADR_U::AdrSaldoPut(Rb.AdrIdx, Rb.BelDatum, nr, -Rb.Brutto, -Rb.Netto);
        } else if (posted > 0 || ((g == "MTR" || g == "EGT") && RbSimpleBooks(g))) {
            ADR_U::AdrSaldoPut(Rb.AdrIdx, Rb.BelDatum, nr, Rb.Brutto, Rb.Netto);
        }
        finished(RbStepClearing);
    }
    if (done < RbStepLastReceipt) {
        if (Rb.AdrIdx > 0) {
            ADR_F::AdrHead.Grp = g;
            RbRecord last = Rb;
            ADR_F::BelxFile("put", Rb.AdrIdx, last);
        }
        finished(RbStepLastReceipt);
    }
    if (done < RbStepScheduled) {
        const QString kind = scheduledKind(g);
        if (!kind.isEmpty()) RBX_U::RbDirectDebit(mdt, kind, Rb.AdrIdx, Rb.BelDatum);
        finished(RbStepScheduled);
    }
    ADR_F::AdrHead.Grp = g;
    RbHead.Gruppe = g;
}

int RbRepairBookings(const QString& group, int mdt, int year)
{
    static bool running = false;
    if (running) return 0;
    const QString dir = markDir(mdt, year);
    if (dir.isEmpty()) return 0;
    const QString g = group.trimmed();
    const QString pattern = "??MK" + (g.isEmpty() ? QStringLiteral("*") : g) + num(((year % 100) + 100) % 100, 2) + "_*."
        + num(mdt % 1000, 3);
    const QStringList names = QDir(dir).entryList({pattern}, QDir::Files);
    if (names.isEmpty()) return 0;
    running = true;
    Keep keep;
    int repaired = 0;
    for (const QString& name : names) {
        const QString path = QDir(dir).filePath(name);
        rt::File f;
        if (!f.open(path, rt::File::ReadWrite)) continue;
        if (!f.lock(0, 1, true)) continue;   // a living copy books: never touched
        struct stat st{};
        if (::fstat(f.fd(), &st) != 0 || st.st_nlink == 0) continue;   // finished meanwhile
        MarkData m;
        // A mark without its line was left before the booking wrote anything.
        const bool named = markParse(readAll(f), m);
        if (named && (m.mdt != mdt || m.year != year)) continue;
        int r = 0;
        if (named && m.kind == "RB") r = repairOne(m);
        else if (named && m.kind == "ZB") r = RepairPaymentMark(m);
        else if (named) r = RepairCancelMark(m);
        if (r < 0) {
            repaired = -1;
            continue;
        }
        ::unlink(QFile::encodeName(path).constData());
        if (r > 0 && repaired >= 0) ++repaired;
    }
    running = false;
    return repaired;
}

} // namespace RBX_F
