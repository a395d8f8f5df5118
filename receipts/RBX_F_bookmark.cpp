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

// The mark's line: "RB;group;client;year;receipt;step", padded so it never gets shorter.
QByteArray markLine(const QString& g, int mdt, int year, int n, int step)
{
    QByteArray line = QStringLiteral("RB;%1;%2;%3;%4;%5").arg(g).arg(mdt).arg(year).arg(n).arg(step).toLatin1();
    return line.leftJustified(46, ' ') + "\r\n";
}

struct MarkData {
    QString group;
    int mdt = 0, year = 0, n = 0, step = 0;
};

bool markParse(const QByteArray& bytes, MarkData& m)
{
    const QList<QByteArray> parts = bytes.trimmed().split(';');
    if (parts.size() != 6 || parts[0] != "RB") return false;
    bool ok[4] = {};
    m.group = QString::fromLatin1(parts[1]).trimmed();
    m.mdt = parts[2].toInt(&ok[0]);
    m.year = parts[3].toInt(&ok[1]);
    m.n = parts[4].toInt(&ok[2]);
    m.step = parts[5].trimmed().toInt(&ok[3]);
    return ok[0] && ok[1] && ok[2] && ok[3] && !m.group.isEmpty();
}

void tell(const QString& text)
{
    if (QV_STD::ErrLogOn == -1)
        QV_STD::ErrLog("add", text);
    else
        rt::MsgBox(text, rt::OkOnly | rt::Information, QStringLiteral("Belege"));
}

// Finishes or takes back the booking a mark names. 1 repaired, 0 nothing to do, -1 the
// receipt could not be read or locked (the mark stays).
int repairOne(const MarkData& m)
{
    const QString g = m.group;
    if (m.n <= 0) return 0;   // ended before its receipt was appended: nothing written
    RbHead.Gruppe = g;
    ADR_F::AdrHead.Grp = g;
    if (RbFile("ot", m.mdt, m.year, 0) != 1) return -1;
    RbFile("get", m.mdt, m.year, 0);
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
        tell(QStringLiteral("Die unterbrochene Buchung des Belegs \"%1\" (%2) wurde abgeschlossen.").arg(nr, g));
    else
        tell(QStringLiteral("Die unterbrochene Buchung des Belegs \"%1\" (%2) wurde zurückgenommen: der Beleg bleibt ungebucht.")
                 .arg(nr, g));
    return 1;
}

// The buffers of the caller, kept across a repair.
struct Keep {
    RbRecord rb = Rb;
    RbHeadRecord head = RbHead;
    rt::Fixed<3> adrGrp = ADR_F::AdrHead.Grp;
    ~Keep()
    {
        Rb = rb;
        RbHead = head;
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

QString RbBookingMarkName(const QString& group, int mdt, int year, qint64 pid)
{
    return "RBMK" + group.trimmed() + num(((year % 100) + 100) % 100, 2) + "_" + QString::number(pid) + "."
        + num(mdt % 1000, 3);
}

BookingMark::BookingMark(const QString& group, int mdt, int year) : group_(group.trimmed()), mdt_(mdt), year_(year)
{
    (void)registered;
    ++runningBookings;
    const QString dir = markDir(mdt, year);
    if (dir.isEmpty()) return;
    native_ = QDir(dir).filePath(RbBookingMarkName(group_, mdt, year, QCoreApplication::applicationPid()));
    if (!file_.open(native_, rt::File::ReadWrite, true, true)) return;
    if (!file_.lock(0, 1, true) || !file_.writeAt(0, markLine(group_, mdt, year, 0, RbStepBegun))) file_.close();
}

BookingMark::~BookingMark()
{
    --runningBookings;
    if (!file_.isOpen()) return;
    ::unlink(QFile::encodeName(native_).constData());
    file_.close();
}

void BookingMark::step(int n, int step)
{
    if (file_.isOpen()) file_.writeAt(0, markLine(group_, mdt_, year_, n, step));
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
    const QString pattern = "RBMK" + (g.isEmpty() ? QStringLiteral("*") : g) + num(((year % 100) + 100) % 100, 2) + "_*."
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
        char buf[128];
        const ssize_t len = ::pread(f.fd(), buf, sizeof buf, 0);
        MarkData m;
        // A mark without its line was left before the booking wrote anything.
        const bool named = len > 0 && markParse(QByteArray(buf, qsizetype(len)), m);
        if (named && (m.mdt != mdt || m.year != year)) continue;
        const int r = named ? repairOne(m) : 0;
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
