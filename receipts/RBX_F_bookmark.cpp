// Receipt bookings in progress: the mark a booking keeps beside the receipt book while it
// writes the book, the journal, the person account and the address's last receipt, and
// the repair of a booking whose copy ended on the way.
//
// The mark file belongs to one booking of one copy (its process id is in the name); the
// copy holds an exclusive lock on its first byte for as long as it books, so a mark that
// nobody holds was left by a copy that ended while it booked. The line names the group,
// client company, year, receipt number and the last finished step. The person account is
// not written idempotently: before it moves, the mark names the step with the account's
// figures before and after (PersonMove), and the repair makes only what is missing. That
// note is made and its step recorded under the address's record lock, and every movement
// of the account first finishes, under that lock, a note a copy left on it: so the figures
// stand as the note left them until its step is made, and the note alone decides what is
// still to be written. The account's clearing month is recorded in the note once written,
// before the address's values follow it: a clearing file that loses it afterwards (a
// record cut off its end reads as one never written) is told damaged, never written again.
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_chart.h"
#include "RBX_F_run.h"
#include "RBX_F_who.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "DamageWatch.h"
#include "Dialogs.h"
#include "FIBU_F.h"
#include "FIBU_F_move.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RBX_U.h"
#include "RbLists.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace RBX_F {

ChartHold::ChartHold(int mdt, int year, FIBU_F::PostMark* mark)
    : mdt_(mdt), year_(year), mark_(mark), held_(FIBU_F::KplFile(QStringLiteral("ot"), mdt, year) == 1)
{
}

void ChartHold::release()
{
    if (held_ && FIBU_F::KplFile(QStringLiteral("ct"), mdt_, year_) == 0 && mark_) mark_->keep();
    held_ = false;
}

namespace {

QString num(int v, int width) { return QString::number(v).rightJustified(width, QChar('0')); }

// The file-name pattern of the booking marks of kind (two letters, "??" any), group ("*"
// any), client company and year.
QString markPattern(const QString& kind, const QString& group, int mdt, int year)
{
    return kind + "MK" + group + num(((year % 100) + 100) % 100, 2) + "_*." + num(mdt % 1000, 3);
}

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
constexpr int LineWidth = 254;
// Where the figures of a step about to be taken stand among the figures of the line:
// the step + 1 (0 none), the two figures before, the two after, and whose figures they
// are (SubjectAt; marks written before it was noted read 0 there: unnamed). ClearingAt:
// 1 once the person account's clearing month of that step is written, before the
// address's values follow it (marks written before it was noted read 0: not known).
constexpr int IntentAt = 8;
constexpr int SubjectAt = IntentAt + 5;
constexpr int ClearingAt = SubjectAt + 1;

qint64 cents(double v) { return qRound64(QV_STD::AmtRound(v) * 100); }

QByteArray markLine(const QString& kind, const QString& g, int mdt, int year, int n, int step, const QList<qint64>& extra)
{
    QString text = QStringLiteral("%1;%2;%3;%4;%5;%6").arg(kind, g).arg(mdt).arg(year).arg(n).arg(step);
    for (qint64 v : extra) text += ";" + QString::number(v);
    // The figures a mark holds (at most 15, the longest an identity of 20 characters, the
    // amounts in cents) and the head stay inside the line.
    Q_ASSERT(text.size() <= LineWidth);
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
    if (m.kind != "RB" && m.kind != "ZB" && m.kind != "SR" && m.kind != "SZ" && m.kind != "VC" && m.kind != "JP"
        && m.kind != "RR" && m.kind != "UB" && m.kind != "VU" && m.kind != "PO" && m.kind != "TZ"
        && m.kind != "ZL")
        return false;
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

constexpr int Later = RepairLater;

// The Fibu's repair of an interrupted posting is running the receipt repairs: the year's
// mark is being repaired itself, so nothing may be posted into or deleted from the
// journal now; such repairs wait for the next open of the book.
bool insideFibuRepair = false;

// How many of the receipt's entries the journal holds: its main entry and the ">"
// entries right behind it (at most as many as the posting wrote), found by who they are,
// wherever other copies' deletes and inserts have moved them since the posting. 0 when
// the posting wrote nothing; -1 when the journal cannot be read; Later while this copy
// holds another month open (its window's), which an open of this month would read.
int entriesAt(const MarkData& m, const RbRecord& rec)
{
    const qint64 at = m.value(RbMarkPostedAt);
    const int wanted = int(m.value(RbMarkEntries));
    if (at == 0 || wanted <= 0) return 0;
    const int y = rec.BelDatum.year(), per = rec.BelDatum.month();
    if (!FIBU_F::JrnMonthReadable(m.mdt, y, per)) return Later;
    FIBU_F::JrnFile("ot", m.mdt, y, per, 0);
    const bool mine = FIBU_F::JrnIsOpen() && FIBU_F::JrnOpenName() == FIBU_F::JrnFileName(m.mdt, y, per);
    const bool damaged = mine && FIBU_F::JrnDamaged();
    FIBU_F::JrnFile("ct", m.mdt, y, per, 0);
    if (!mine || damaged) return damaged ? -1 : 0;
    return qMin(wanted, int(RbLists::RbJournalEntries(m.mdt, rec).size()));
}

// Deletes the entries of a posting that ended before its last one, found again by who
// they are under the year's posting mark; a receipt counts as posted with all its
// entries or with none.
bool takeBack(const MarkData& m, const RbRecord& rec)
{
    return RbLists::RbJournalDelete(m.mdt, rec) >= 0;
}

// Finishes or takes back the booking a mark names. 1 repaired, 0 nothing to do, -1 the
// receipt could not be read or locked (the mark stays).
int repairOne(const MarkData& named, BookingMark* progress)
{
    MarkData m = named;
    const QString g = m.group;
    RbHead.Gruppe = g;
    ADR_F::AdrHead.Grp = g;
    if (m.n <= 0 && m.records.isEmpty()) return 0;   // ended before it wrote anything
    if (RbFile("ot", m.mdt, m.year, 0) != 1) return -1;
    RbFile("get", m.mdt, m.year, 0);
    // Ended before the mark named the receipt's place: the receipt was appended if the book
    // holds it, where the append put it (behind the receipts the book held when the
    // booking began) or wherever removals before it have moved it since.
    const bool placed = m.n > 0;
    if (!placed) m.n = int(m.value(RbMarkReceipts)) + 1;
    // The receipt is found by who it is, under its lock: another copy may have removed or
    // closed up receipts before it since the mark noted its place.
    if (!m.records.isEmpty()) {
        const RbRecord entered = rt::decodeRecord<RbRecord>(m.records[0]);
        QV_STD::Placed found = RbLockNoted(m.mdt, m.year, entered, m.n);
        if (found.notThere() || found.ambiguous) {
            // The search read the book without its header's lock, which every move and
            // every append of another copy holds: read beside such a write, the book may
            // stand half written. What decides that the receipt is gone, or not the only
            // one, is read again under that lock (a wait given up leaves the mark).
            if (RbFile("lock", m.mdt, m.year, 0) != 1) {
                found = {QV_STD::Read::Held};
            } else {
                found = RbLockNoted(m.mdt, m.year, entered, m.n);
                RbFile("unlock", m.mdt, m.year, 0);
            }
        }
        const int at = found.found() ? found.place : 0;
        // Only a book read whole says the receipt left it: a damaged book, a wait given up
        // or two receipts answering to it leave the mark for the next open.
        if (!found.found() && !found.notThere()) {
            RbFile("ct", m.mdt, m.year, 0);
            if (found.ambiguous)
                RepairTell(QStringLiteral("Die unterbrochene Buchung des Belegs \"%1\" (%2) konnte nicht abgeschlossen werden: ")
                               .arg(QV_STD::RTrim(entered.BelNr.str()), g)
                           + RbAmbiguousText(entered)
                           + QStringLiteral(". Es wurde nichts geändert; sie bleibt vermerkt."));
            return -1;
        }
        if (at == 0) {
            RbFile("ct", m.mdt, m.year, 0);
            // Never appended (or removed since): nothing of it was written.
            if (!placed) return 0;
            RepairTell(QStringLiteral("Die unterbrochene Buchung des Belegs \"%1\" (%2) wurde nicht abgeschlossen: der Beleg "
                                      "steht nicht mehr im Belegbuch.")
                           .arg(QV_STD::RTrim(entered.BelNr.str()), g));
            return 1;
        }
        if (!placed && QV_STD::BitTest(Rb.Status, RbPosted) != 0) {
            // Posted already: not this booking's, which ended before its posting began (a
            // receipt alike in all that tells receipts apart that the book held before).
            RbFile("unlock", m.mdt, m.year, at);
            RbFile("ct", m.mdt, m.year, 0);
            return 0;
        }
        if (!placed) m.step = RbStepAppended;
        if (at != m.n || !placed) {
            m.n = at;
            progress->step(m.n, m.step);
        }
        // Read while its lock still holds the receipt at that place.
        RbFile("get", m.mdt, m.year, m.n);
        RbFile("unlock", m.mdt, m.year, m.n);
    } else if (m.n > RbHead.AnzDat) {
        RbFile("ct", m.mdt, m.year, 0);
        return 0;
    } else {
        RbFile("get", m.mdt, m.year, m.n);
    }
    RbRecord rec = Rb;
    int posted = QV_STD::BitTest(rec.Status, RbPosted) != 0 ? 1 : 0;
    // Bit 6 follows the posting: a receipt without it whose entries the journal holds at
    // the place the mark names was posted by the copy that ended. A posting that ended
    // before its last entry is taken back (below).
    bool partial = false;
    if (posted == 0 && m.step < RbStepPosted) {
        const int wanted = int(m.value(RbMarkEntries));
        const int found = entriesAt(m, rec);
        if (found < 0) {
            RbFile("ct", m.mdt, m.year, 0);
            return found == Later ? Later : -1;
        }
        // After the journal step the posting had ended: its main entry decides, as it
        // decided for the booking.
        posted = found > 0 && (m.step >= RbStepJournal || found >= wanted) ? 1 : 0;
        partial = posted == 0 && found > 0;
        if (partial && (insideFibuRepair || !takeBack(m, rec))) {
            RbFile("ct", m.mdt, m.year, 0);
            return insideFibuRepair ? Later : -1;
        }
    }
    if (posted != 0 && QV_STD::BitTest(rec.Status, RbPosted) == 0) {
        // Found again under its lock, just before its bit is written.
        int at = -1;
        if (m.records.isEmpty()) {
            if (RbFile("lock", m.mdt, m.year, m.n) == 1) at = m.n;
        } else if (const QV_STD::Placed p = RbLockNoted(m.mdt, m.year, rec, m.n); p.found()) {
            at = p.place;
        }
        if (at <= 0) {
            RbFile("ct", m.mdt, m.year, 0);
            return -1;
        }
        m.n = at;
        RbFile("get", m.mdt, m.year, m.n);
        rec = Rb;
        QV_STD::BitSet(rec.Status, RbPosted);
        Rb = rec;
        RbFile("put", m.mdt, m.year, m.n);
        RbFile("unlock", m.mdt, m.year, m.n);
    }
    // From here on the receipt's bit 6 tells whether it is posted.
    if (m.step < RbStepPosted) progress->step(m.n, RbStepPosted);
    Rb = rec;
    const bool tail = RbBookingTail(g, m.mdt, m.year, m.n, posted, qMax(m.step, int(RbStepPosted)), progress, &m);
    RbFile("ct", m.mdt, m.year, 0);
    // A step left unwritten: the mark stays, and nothing is said to be finished.
    if (!tail) return -1;

    const QString nr = QV_STD::RTrim(rec.BelNr.str());
    if (posted != 0 || RbSimpleBooks(g))
        RepairTell(QStringLiteral("Die unterbrochene Buchung des Belegs \"%1\" (%2) wurde abgeschlossen.").arg(nr, g));
    else
        RepairTell(QStringLiteral("Die unterbrochene Buchung des Belegs \"%1\" (%2) wurde zurückgenommen: der Beleg bleibt ungebucht.")
                       .arg(nr, g)
                   + (partial ? QStringLiteral(" Seine begonnenen Journalbuchungen wurden gelöscht.") : QString()));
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

// Messages a repair has told so far (RepairTell): a repair that ends without a word is
// named by the run of repairs.
int toldCount = 0;

// What a left mark was doing, as its repair names it ("Die unterbrochene ...").
QString leftWhat(const MarkData& m)
{
    const QString g = m.group;
    if (m.kind == "VC")
        return QStringLiteral("Die unterbrochene Guthabenverrechnung der Adresse %1 (%2)").arg(m.value(VcMarkAddress)).arg(g);
    if (m.records.isEmpty()) return QStringLiteral("Eine unterbrochene Buchung (%1)").arg(g);
    if (m.kind == "RR" || m.kind == "VU" || m.kind == "PO" || m.kind == "ZL")
        return QString::fromUtf8(m.records[0]) + QStringLiteral(" (%1)").arg(g);
    if (m.kind == "UB") return RePostingWhat(m);
    if (m.kind == "RB" || m.kind == "SR") {
        const QString nr = QV_STD::RTrim(rt::decodeRecord<RbRecord>(m.records[0]).BelNr.str());
        return (m.kind == "RB" ? QStringLiteral("Die unterbrochene Buchung des Belegs \"%1\" (%2)")
                               : QStringLiteral("Die unterbrochene Löschung des Belegs \"%1\" (%2)"))
            .arg(nr, g);
    }
    const ZbRecord pay = rt::decodeRecord<ZbRecord>(m.records[0]);
    return (m.kind == "ZB" ? QStringLiteral("Die unterbrochene Zahlungsbuchung zum Beleg \"%1\" (%2) über %3")
                           : QStringLiteral("Die unterbrochene Löschung der Zahlung zum Beleg \"%1\" (%2) über %3"))
        .arg(QV_STD::RTrim(pay.BelNr.str()), g, QV_STD::AmtFormat(0, 0, pay.Betrag));
}

// The person books held back because a booking a copy left could not be finished: what
// it was doing, by group, client and year. Its steps still have to change the books'
// headers and the person accounts from the figures its mark noted: until it is finished,
// no other booking may move them, so the books open for nobody but the repair.
struct Held {
    QString what;
    QString mark;   // its mark: the hold ends with it, whoever finishes the booking
    bool told = false;
};
std::map<std::tuple<QString, int, int>, Held> heldBooks;

// The run of repairs is working: the books it repairs open for it.
bool repairing = false;

// The guard of every person-account movement (ADR_U::SaldoBefore, SaldoAfter,
// SaldoClearingWritten), below.
QV_STD::Read personBefore(int n, const rt::PackedDate& date, double& vrr, double& turnover, const ADR_U::SaldoAdd& add);
void personAfter();
void personClearingWritten();
// The records of the clearing file that notes say were written (ADR_F::VrrNotedFrom), below.
bool vrrNotedFrom(const QString& g, int mdt, int year, int from);
// The marks of a journal move's person steps (FIBU_F::JrnPersonMarksMake), below.
std::unique_ptr<FIBU_F::JrnPersonMarks> journalPersonMarks(int mdt, int jahr, quint64 move,
                                                           const std::vector<FIBU_F::JrnPersonStep>& steps);

} // namespace

QString RbBooksHeldBack(const QString& group, int mdt, int year)
{
    if (repairing || heldBooks.empty()) return QString();
    const auto it = heldBooks.find({group.trimmed(), mdt, year});
    if (it == heldBooks.end()) return QString();
    if (!QFileInfo::exists(it->second.mark)) {
        heldBooks.erase(it);
        return QString();
    }
    return it->second.what;
}

std::vector<MarkSeen> RbMarksSeen(const QString& kind, const QString& group, int mdt, int year)
{
    std::vector<MarkSeen> seen;
    const QString dir = markDir(mdt, year);
    if (dir.isEmpty()) return seen;
    for (const QString& name : QDir(dir).entryList({markPattern(kind, group.trimmed(), mdt, year)}, QDir::Files)) {
        rt::File f;
        if (!f.open(QDir(dir).filePath(name), rt::File::Read)) continue;   // finished meanwhile
        MarkSeen s;
        // A mark without its line names nothing yet: its booking has not begun to write.
        if (!markParse(readAll(f), s.data) || s.data.kind != kind || s.data.mdt != mdt || s.data.year != year
            || s.data.records.isEmpty())
            continue;
        // Looked at, never taken: a try of the lock would make another copy's repair pass
        // over a left mark as one a living copy holds.
        s.held = f.isLockedByOther(0, 1, true);
        struct stat st{};
        if (::fstat(f.fd(), &st) != 0 || st.st_nlink == 0) continue;   // finished meanwhile
        seen.push_back(std::move(s));
    }
    return seen;
}

bool RbReceiptUnderWay(const QString& group, int mdt, int year, const RbRecord& who)
{
    for (const MarkSeen& m : RbMarksSeen(QStringLiteral("RB"), group, mdt, year))
        if (RbAnswersTo(rt::decodeRecord<RbRecord>(m.data.records[0]), who)) return true;
    return false;
}

bool RbPaymentUnderWay(const QString& group, int mdt, int year, const RbRecord& who)
{
    // A payment names its receipt by number, date and person.
    auto pays = [&who](const QByteArray& record) {
        const ZbRecord pay = rt::decodeRecord<ZbRecord>(record);
        return pay.BelNr == who.BelNr && pay.BelDatum == who.BelDatum && pay.AdrIdx == who.AdrIdx;
    };
    // A payment booking's mark names its payment first. A credit clearing's names its
    // person first (with its date and key), then its payments on the open receipts in
    // their order: those from the one in progress on are still to come, none once it has
    // gone on to the credit receipts. The credit receipts it finds in the book as it
    // goes: every credit receipt of its person may still be paid while its mark stands.
    auto paysStill = [&](const MarkData& m) {
        if (m.kind == "ZB") return pays(m.records[0]);
        if (rt::decodeRecord<ZbRecord>(m.records[0]).AdrIdx != who.AdrIdx) return false;
        if (QV_STD::AmtRound(who.Brutto - who.Bezahlt - who.Skonto) < 0) return true;
        const int from = m.step < VcStepPaying ? 1
                         : m.step == VcStepPaying ? m.n
                         : m.step == VcStepPaid   ? m.n + 1
                                                  : int(m.records.size());
        for (int i = std::max(from, 1); i < int(m.records.size()); ++i)
            if (pays(m.records[i])) return true;
        return false;
    };
    // Held or left alike: the payment may still be written.
    for (const QString& kind : {QStringLiteral("ZB"), QStringLiteral("VC")})
        for (const MarkSeen& m : RbMarksSeen(kind, group, mdt, year))
            if (paysStill(m.data)) return true;
    return false;
}

bool RbReceiptStepLeft(const QString& group, int mdt, int year, const RbRecord& stands)
{
    for (const MarkSeen& s : RbMarksSeen(QStringLiteral("ZB"), group, mdt, year)) {
        if (s.data.step >= ZbStepReceipt) continue;
        // The receipt as it stood when the payment began, which its repair looks for;
        // a mark that holds the payment alone names it by number, date and person.
        const RbRecord who = s.data.records.size() >= 3
                                 ? rt::decodeRecord<RbRecord>(s.data.records[2])
                                 : RbWhoPaid(rt::decodeRecord<ZbRecord>(s.data.records[0]));
        if (RbAnswersTo(stands, who)) return true;
    }
    // A payment's cancellation takes its amount off the receipt it is linked to (its
    // figure 1 names the place; 0: none). Until it has recorded that step, its repair
    // tells whether the receipt was written by the paid amount the mark noted: a paid
    // amount moved meanwhile would read as written, and the cancelled amount would stay.
    for (const MarkSeen& s : RbMarksSeen(QStringLiteral("SZ"), group, mdt, year)) {
        if (s.data.step >= SzStepReceipt || s.data.value(1) <= 0) continue;
        if (RbAnswersTo(stands, RbWhoPaid(rt::decodeRecord<ZbRecord>(s.data.records[0])))) return true;
    }
    return false;
}

QString RbReceiptStepLeftText()
{
    return QStringLiteral("eine unterbrochene Buchung oder Löschung einer Zahlung zu diesem Beleg ist noch nicht "
                          "abgeschlossen. Sie wird bei der nächsten Buchung des Belegbuchs abgeschlossen");
}

bool RbRepairKeepsJournal() { return insideFibuRepair; }

void RbTellHeldBack(const QString& group, int mdt, int year, const QString& book, const QString& path)
{
    const auto it = heldBooks.find({group.trimmed(), mdt, year});
    if (it == heldBooks.end() || it->second.told) return;
    it->second.told = true;
    RepairTell(it->second.what + QStringLiteral(" ist noch nicht abgeschlossen. Bis dahin bleibt das ") + book + " "
               + QV_STD::FileNative(path) + QStringLiteral(" gesperrt; es wird nichts darin gebucht."));
}

void InstallFibuRepairs()
{
    // Once per process: each step runs once per repair.
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The Fibu's repair of an interrupted posting also finishes the receipt bookings of
    // the year that were interrupted with it; inside a booking of this copy (whose
    // buffers hold its receipt and address) they are left to the next booking, which
    // repairs first.
    FIBU_F::PostRepairSteps.push_back([](int mdt, int jahr) {
        if (runningBookings > 0) return true;
        insideFibuRepair = true;
        const int repaired = RbRepairBookings(QString(), mdt, jahr);
        insideFibuRepair = false;
        return repaired >= 0;
    });
    // Whoever takes the Fibu lock reads or changes the journal: the person bookings of
    // the client company and year are finished or taken back first.
    FIBU_F::LockRepairSteps.push_back([](int mdt, int jahr) {
        if (runningBookings > 0) return;
        RbRepairBookings(QString(), mdt, jahr, FIBU_F::JrnIsOpen());
    });
    // Every movement of a person account finishes the notes left on it first.
    ADR_U::SaldoBefore = personBefore;
    ADR_U::SaldoAfter = personAfter;
    ADR_U::SaldoClearingWritten = personClearingWritten;
    // The clearing file's check counts the records such a note says were written.
    ADR_F::VrrNotedFrom = vrrNotedFrom;
    // The journal's person steps are booked through marks of their own.
    FIBU_F::JrnPersonMarksMake = journalPersonMarks;
}

void RepairTell(const QString& text)
{
    ++toldCount;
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
    ++runningBookings;
    const QString dir = markDir(mdt, year);
    if (dir.isEmpty()) return;
    // A name of its own, empty, locked and still in the folder. A mark of the same name
    // that holds a line was left for a repair (kept by this copy, or left by an ended copy
    // whose process id this one now has), and one locked by another is a living copy's
    // (on another machine); neither is ever opened over: the next name is taken
    // ("_4711-1."). A mark that a repair removed between the open and the lock (it found
    // it empty) is made again.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString plain = RbBookingMarkName(group_, mdt, year, QCoreApplication::applicationPid(), kind_);
    for (int k = 0, tries = 0; k < 100 && tries < 1000 && !file_.isOpen(); ++tries) {
        const QString name = k == 0 ? plain : QString(plain).replace("_" + pid + ".", "_" + pid + "-" + QString::number(k) + ".");
        native_ = QDir(dir).filePath(name);
        if (!file_.open(native_, rt::File::ReadWrite, true, false)) break;
        struct stat st{};
        const bool mine = file_.lock(0, 1, true) && ::fstat(file_.fd(), &st) == 0;
        if (mine && st.st_nlink > 0 && st.st_size == 0) break;
        file_.close();
        if (!mine || st.st_nlink > 0) ++k;
    }
    if (!file_.isOpen()) return;
    QByteArray tail;
    for (const QByteArray& r : records) tail += r.toHex() + "\r\n";
    if (!file_.writeAt(LineWidth + 2, tail) || !file_.writeAt(0, markLine(kind_, group_, mdt, year, 0, 0, extra_)))
        file_.close();
}

BookingMark::BookingMark(rt::File&& held, const BookingMarkData& left, const QString& path)
    : kind_(left.kind), group_(left.group), mdt_(left.mdt), year_(left.year), n_(left.n), step_(left.step),
      extra_(left.extra), native_(path), file_(std::move(held)), adopted_(true)
{
}

BookingMark::~BookingMark()
{
    if (adopted_) return;
    --runningBookings;
    if (!file_.isOpen()) return;
    if (kept_) {
        file_.close();
        return;
    }
    ::unlink(QFile::encodeName(native_).constData());
    file_.close();
}

void BookingMark::write()
{
    // A mark whose step was left keeps what it held then: the repair goes on from there.
    if (file_.isOpen() && !left_) file_.writeAt(0, markLine(kind_, group_, mdt_, year_, n_, step_, extra_));
}

void BookingMark::left()
{
    left_ = true;
    kept_ = true;
}

void BookingMark::step(int n, int step)
{
    n_ = n;
    step_ = step;
    // A recorded step ends what the mark named as about to be done. A step before it (a
    // repair noting where the receipt stands now) keeps the note: the named step's write
    // may be made already, and only the note tells whether it was.
    const bool ends = extra_.size() <= IntentAt || extra_[IntentAt] - 1 <= step;
    if (ends && extra_.size() > IntentAt) extra_[IntentAt] = 0;
    if (ends && extra_.size() > ClearingAt) extra_[ClearingAt] = 0;
    write();
}

void BookingMark::intent(int step, const std::array<qint64, 2>& before, const std::array<qint64, 2>& after, qint64 subject)
{
    while (extra_.size() <= ClearingAt) extra_ << 0;
    extra_[IntentAt] = step + 1;
    extra_[IntentAt + 1] = before[0];
    extra_[IntentAt + 2] = before[1];
    extra_[IntentAt + 3] = after[0];
    extra_[IntentAt + 4] = after[1];
    extra_[SubjectAt] = subject;
    extra_[ClearingAt] = 0;
    write();
    if (OnBookingNoted) OnBookingNoted(step);
}

int BookingMarkData::intended() const { return int(value(IntentAt)) - 1; }
qint64 BookingMarkData::before(int i) const { return value(IntentAt + 1 + i); }
qint64 BookingMarkData::after(int i) const { return value(IntentAt + 3 + i); }

namespace {

// The two figures of address n (its record read under its lock) that a movement of date
// changes: the clearing month as the file holds it now and the month's turnover, in cents.
// clearing (may be null): how the clearing record read (Found also for a movement that
// writes no clearing month).
std::array<qint64, 2> personFigures(int n, const rt::PackedDate& date, QV_STD::Read* clearing = nullptr)
{
    std::array<qint64, 2> f{};
    const int y = date.year(), mon = date.month();
    if (clearing != nullptr) *clearing = QV_STD::Read::Found;
    if (mon >= 0 && mon <= 12) {
        ADR_F::VrrFile("close", y);
        const QV_STD::Read r = ADR_F::VrrRead(y, n);
        if (clearing != nullptr) *clearing = r;
        f[0] = cents(ADR_F::Vrr[mon]);
    }
    if (!date.isNull() && mon >= 1 && mon <= 12) {
        if (y == ADR_F::AdrHead.Jahr) f[1] = cents(ADR_F::AdrVal.UmsJahr[std::size_t(mon - 1)]);
        else if (y == ADR_F::AdrHead.Jahr - 1) f[1] = cents(ADR_F::AdrVal.UmsVorjahr[std::size_t(mon - 1)]);
    }
    return f;
}

// Whose figures a person-account note is about: address n's, for the year and month of
// date (one clearing month, one month's turnover). Never 0.
qint64 personSubject(int n, const rt::PackedDate& date) { return (qint64(n) * 1000 + date.year()) * 100 + date.month(); }

// The header's open count and open balance (cents) into f; the caller's header stays.
// false: the book did not read (told with its path by its check), f tells nothing.
bool headerFigures(const QString& g, int mdt, int year, std::array<qint64, 2>& f)
{
    const RbHeadRecord kept = RbHead;
    RbHead.Gruppe = g;
    const bool read = RbFile("get", mdt, year, 0) == 1;
    f = {RbHead.AnzOP, cents(RbHead.SaldoOP)};
    RbHead = kept;
    return read;
}

// ADR_F::VrrNotedFrom: a note of group g, client mdt and year, left or in progress,
// whose step recorded its clearing month of that year as written for an address from
// number from on. The notes are only read: a reader may ask.
bool vrrNotedFrom(const QString& g, int mdt, int year, int from)
{
    const QString dir = markDir(mdt, year);
    if (dir.isEmpty() || g.trimmed().isEmpty()) return false;
    for (const QString& name : QDir(dir).entryList({markPattern(QStringLiteral("??"), g.trimmed(), mdt, year)}, QDir::Files)) {
        QFile f(QDir(dir).filePath(name));
        MarkData m;
        if (!f.open(QIODevice::ReadOnly) || !markParse(f.read(1 << 20), m)) continue;
        if (m.intended() < 0 || m.value(ClearingAt) == 0) continue;
        const qint64 subject = m.value(SubjectAt);
        if ((subject / 100) % 1000 == year && subject / 100000 >= from) return true;
    }
    return false;
}

// Which of the two parts of a step's write are still to be made: all when the ended
// booking had not begun the step, else each part whose figure still stands as before.
std::array<bool, 2> missing(const BookingMarkData* left, int step, const std::array<qint64, 2>& now)
{
    if (left == nullptr || left->intended() != step) return {true, true};
    std::array<bool, 2> m{};
    for (int i = 0; i < 2; ++i) m[std::size_t(i)] = now[std::size_t(i)] == left->before(i) && left->before(i) != left->after(i);
    return m;
}

// The clearing month of a step the ended booking recorded as written is not in the file:
// its record is gone, or the month stands as before the write. The file lost it (a record
// cut off its end reads as one never written): it is damaged, and writing the step again
// would book over the loss.
bool clearingLost(const BookingMarkData* left, int step, QV_STD::Read clearing, const std::array<qint64, 2>& now)
{
    if (left == nullptr || left->intended() != step || left->value(ClearingAt) == 0) return false;
    return clearing == QV_STD::Read::NotThere || (left->before(0) != left->after(0) && now[0] == left->before(0));
}

} // namespace

namespace {

// A step this copy writes now under the lock of its figures (PersonMove, HeaderMove).
struct StepWrite {
    BookingMark* mark = nullptr;
    const BookingMarkData* left = nullptr;
    int step = 0;
    int mdt = 0;
    bool written = false;
    bool noted = false;   // the mark names the step (BookingMark::intent)
};
// The person-account step, for the guard that runs under the address's record lock; null
// for a movement booked without a mark.
StepWrite* personWrite = nullptr;

// After the write, still under the lock: the step is recorded, so that no other write
// ever finds this copy's note open.
void stepWritten(StepWrite* w)
{
    if (w == nullptr || w->mark == nullptr) return;
    w->written = true;
    if (OnBookingWritten) OnBookingWritten(w->step);
    w->mark->recorded(w->step);
}

// The left note whose clearing write is being finished now (finishLeftNotes): the
// clearing part is recorded in it as written before the values follow.
struct LeftWrite {
    rt::File* file = nullptr;
    MarkData* note = nullptr;
};
LeftWrite* leftWrite = nullptr;

void writeNote(rt::File& f, const MarkData& m) { f.writeAt(0, markLine(m.kind, m.group, m.mdt, m.year, m.n, m.step, m.extra)); }

// Under the lock of the figures a note is about (subject): the notes that ended bookings
// of group g, client mdt, year left on them are finished before any other write of them.
// Since each such note was made under this lock, and every write since has come here
// first, the figures stand as the booking left them: as before its write, or as after it.
// lost tells a note whose figures the files no longer hold as it left them (or that do
// not read); finish writes the part still missing and answers whether the figures, read
// back, show the step made; only then is the step recorded in the mark, and the mark's
// repair goes on after it. own (this copy's mark) is passed over. Held when a living copy
// holds such a mark: its repair writes the step itself, under this lock. Damaged when a
// note's figures are lost or the write does not show: nothing more is written, and every
// note not finished stays as it is.
QV_STD::Read finishLeftNotes(const QString& g, int mdt, int year, qint64 subject, const QString& own,
                             const std::function<bool(const MarkData&)>& lost,
                             const std::function<bool(const MarkData&)>& finish)
{
    const QString dir = markDir(mdt, year);
    if (dir.isEmpty() || g.isEmpty()) return QV_STD::Read::Found;
    const QString pattern = markPattern(QStringLiteral("??"), g, mdt, year);
    // Each note is taken (locked) and looked at before any is finished.
    std::vector<std::pair<rt::File, MarkData>> left;
    for (const QString& name : QDir(dir).entryList({pattern}, QDir::Files)) {
        const QString path = QDir(dir).filePath(name);
        if (path == own) continue;
        // A run's note and a re-posting's note never note a write of these figures.
        if (name.startsWith(QStringLiteral("RR")) || name.startsWith(QStringLiteral("UB"))
            || name.startsWith(QStringLiteral("VU")) || name.startsWith(QStringLiteral("PO"))
            || name.startsWith(QStringLiteral("ZL")))
            continue;
        auto noted = [&](const rt::File& f, MarkData& m) {
            m = MarkData{};
            return markParse(readAll(f), m) && m.intended() >= 0 && m.value(SubjectAt) == subject;
        };
        rt::File f;
        MarkData m;
        if (!f.open(path, rt::File::ReadWrite) || !noted(f, m)) continue;
        if (!f.lock(0, 1, true)) return QV_STD::Read::Held;
        struct stat st{};
        if (::fstat(f.fd(), &st) != 0 || st.st_nlink == 0 || !noted(f, m)) continue;
        if (lost(m)) return QV_STD::Read::Damaged;
        left.emplace_back(std::move(f), m);
    }
    for (auto& [f, m] : left) {
        LeftWrite w{&f, &m};
        LeftWrite* const outer = leftWrite;
        leftWrite = &w;
        const bool made = finish(m);
        leftWrite = outer;
        if (!made) return QV_STD::Read::Damaged;
        m.step = m.intended();
        m.extra[IntentAt] = 0;
        if (m.extra.size() > ClearingAt) m.extra[ClearingAt] = 0;
        writeNote(f, m);
    }
    return QV_STD::Read::Found;
}

// The person account's left notes on address n for the month of date (finishLeftNotes).
// A note whose clearing write the file lost makes the file damaged (told with its path).
QV_STD::Read finishLeftPersonNotes(const QString& g, int mdt, int n, const rt::PackedDate& date, const QString& own,
                                   const ADR_U::SaldoAdd& add)
{
    auto lost = [&](const MarkData& m) {
        QV_STD::Read clearing = QV_STD::Read::Found;
        const std::array<qint64, 2> now = personFigures(n, date, &clearing);
        return clearingLost(&m, m.intended(), clearing, now);
    };
    const QV_STD::Read r = finishLeftNotes(g, mdt, date.year(), personSubject(n, date), own, lost, [&](const MarkData& m) {
        const std::array<bool, 2> todo = missing(&m, m.intended(), personFigures(n, date));
        const double vrr = todo[0] ? double(m.after(0) - m.before(0)) / 100.0 : 0.0;
        const double turnover = todo[1] ? double(m.after(1) - m.before(1)) / 100.0 : 0.0;
        // The figure keeps a supplier's turnover negated: the movement is given as booked.
        if (vrr != 0 || turnover != 0) add(date, QString(), vrr, g == "KRD" ? -turnover : turnover);
        return true;
    });
    if (r == QV_STD::Read::Damaged) ADR_F::VrrDamaged(date.year());
    return r;
}

// ADR_U::SaldoBefore: left notes first; then the step of this copy's booking is noted,
// with the figures as they stand under the lock, and only its missing parts are written.
QV_STD::Read personBefore(int n, const rt::PackedDate& date, double& vrr, double& turnover, const ADR_U::SaldoAdd& add)
{
    const QString g = ADR_F::AdrHead.Grp.str().trimmed();
    StepWrite* w = personWrite;
    const QString own = w != nullptr && w->mark != nullptr ? w->mark->path() : QString();
    const QV_STD::Read others = finishLeftPersonNotes(g, w != nullptr ? w->mdt : MDT_F::MdtNr, n, date, own, add);
    if (others != QV_STD::Read::Found) return others;
    if (w == nullptr) return QV_STD::Read::Found;
    QV_STD::Read clearing = QV_STD::Read::Found;
    const std::array<qint64, 2> now = personFigures(n, date, &clearing);
    if (clearing == QV_STD::Read::Damaged || clearing == QV_STD::Read::Held) return clearing;
    // The ended booking of a repair recorded its clearing write, and the file lacks it:
    // the mark stays as it is, for the file put back.
    if (clearingLost(w->left, w->step, clearing, now)) {
        ADR_F::VrrDamaged(date.year());
        return QV_STD::Read::Damaged;
    }
    const std::array<bool, 2> todo = missing(w->left, w->step, now);
    if (w->mark != nullptr) {
        const int y = date.year(), mon = date.month();
        const bool counted = turnover != 0 && !date.isNull() && mon >= 1 && mon <= 12
            && (y == ADR_F::AdrHead.Jahr || y == ADR_F::AdrHead.Jahr - 1);
        // Only the parts still to be written move.
        std::array<qint64, 2> after = now;
        if (todo[0] && mon >= 0 && mon <= 12) after[0] = now[0] + cents(vrr);
        if (todo[1] && counted) after[1] = now[1] + cents(g == "KRD" ? -turnover : turnover);
        w->mark->intent(w->step, now, after, personSubject(n, date));
        w->noted = true;
    }
    if (!todo[0]) vrr = 0;
    if (!todo[1]) turnover = 0;
    return QV_STD::Read::Found;
}

// ADR_U::SaldoAfter: the step is recorded before the lock is let go.
void personAfter() { stepWritten(personWrite); }

// ADR_U::SaldoClearingWritten: the clearing month of the step being written (a left
// note's that is finished, else this copy's) is recorded in its mark before the values
// follow, so that a file that loses it afterwards reads as damaged, not as a step still
// to be made.
void personClearingWritten()
{
    if (leftWrite != nullptr) {
        MarkData& m = *leftWrite->note;
        while (m.extra.size() <= ClearingAt) m.extra << 0;
        m.extra[ClearingAt] = 1;
        writeNote(*leftWrite->file, m);
        return;
    }
    StepWrite* w = personWrite;
    if (w != nullptr && w->mark != nullptr && w->noted) w->mark->value(ClearingAt, 1);
}

} // namespace

bool PersonMove(BookingMark* mark, const BookingMarkData* left, int step, const QString& g, int n,
                const rt::PackedDate& date, const QString& doc, double vrr, double turnover)
{
    StepWrite w{mark, left, step, mark != nullptr ? mark->mdt() : left != nullptr ? left->mdt : MDT_F::MdtNr};
    StepWrite* const outer = personWrite;
    personWrite = &w;
    ADR_F::AdrHead.Grp = g;
    // A movement a booking could not write stays in its mark.
    const QString note = ADR_U::SaldoNotWrittenNote;
    if (mark != nullptr)
        ADR_U::SaldoNotWrittenNote = QStringLiteral("Sie bleibt vermerkt und wird bei der nächsten Buchung nachgetragen.");
    const QV_STD::Read r = ADR_U::AdrSaldoPut(n, date, doc, vrr, turnover);
    ADR_U::SaldoNotWrittenNote = note;
    personWrite = outer;
    switch (r) {
    case QV_STD::Read::Found:
        return true;
    case QV_STD::Read::NotThere:
        // An account the movement cannot reach (no such address) leaves the step as made.
        if (mark != nullptr && !w.written && OnBookingWritten) OnBookingWritten(step);
        return true;
    case QV_STD::Read::Damaged:
    case QV_STD::Read::Held:
        break;
    }
    // Nothing was written (the user has been told which movement): the step stays to be
    // made, from the mark, by the next booking's repair.
    if (mark != nullptr) mark->left();
    return false;
}

namespace {

// Whose figures a header note is about: the receipt book's (its group, client company and
// year are those of the mark).
constexpr qint64 HeaderSubject = -1;

// Whether a step's header write is still to be made, from the figures as they stand under
// the header lock. Both figures go in one write of the header: the write is still to be
// made while every figure it changes stands as before it; one of them moved means both
// did. A figure the step leaves as it is (a payment that leaves its receipt open moves the
// balance only) tells nothing.
bool headerMissing(const BookingMarkData* left, int step, const std::array<qint64, 2>& now)
{
    if (left == nullptr || left->intended() != step) return true;
    bool changes = false;
    for (int i = 0; i < 2; ++i) {
        if (left->before(i) == left->after(i)) continue;
        changes = true;
        if (now[std::size_t(i)] != left->before(i)) return false;
    }
    return changes;
}

// The header step this copy writes now (HeaderMove), for RbHeadNote and RbHeadRecorded.
StepWrite* headerWrite = nullptr;

} // namespace

QV_STD::Read RbHeadNotesFinished(int mdt, int year, const std::function<void(int dn, double db)>& add)
{
    const QString g = RbHead.Gruppe.str().trimmed();
    const StepWrite* w = headerWrite;
    const QString own = w != nullptr && w->mark != nullptr ? w->mark->path() : QString();
    // A header that does not read tells neither that a step was made nor that it is
    // missing: the notes wait for the book read whole.
    std::array<qint64, 2> now{};
    auto unread = [&](const MarkData&) { return !headerFigures(g, mdt, year, now); };
    return finishLeftNotes(g, mdt, year, HeaderSubject, own, unread, [&](const MarkData& m) {
        if (!headerFigures(g, mdt, year, now)) return false;
        if (!headerMissing(&m, m.intended(), now)) return true;
        add(int(m.after(0) - m.before(0)), double(m.after(1) - m.before(1)) / 100.0);
        // Made only where the header, read back, no longer stands as before the step.
        return headerFigures(g, mdt, year, now) && !headerMissing(&m, m.intended(), now);
    });
}

void RbHeadNote(int& dn, double& db)
{
    const StepWrite* w = headerWrite;
    if (w == nullptr) return;
    const std::array<qint64, 2> now{RbHead.AnzOP, cents(RbHead.SaldoOP)};
    const bool moves = headerMissing(w->left, w->step, now);
    if (w->mark != nullptr)
        w->mark->intent(w->step, now, moves ? std::array<qint64, 2>{now[0] + dn, cents(double(now[1]) / 100.0 + db)} : now,
                        HeaderSubject);
    if (!moves) {
        dn = 0;
        db = 0;
    }
}

void RbHeadRecorded() { stepWritten(headerWrite); }

QV_STD::Read HeaderMove(BookingMark* mark, const BookingMarkData* left, int step, const QString& g, int mdt, int year,
                        int dn, double db)
{
    if (dn == 0 && db == 0) return QV_STD::Read::Found;
    StepWrite w{mark, left, step};
    StepWrite* const outer = headerWrite;
    headerWrite = &w;
    RbHead.Gruppe = g;
    const QV_STD::Read reached = RbHeadAdjust(mdt, year, 0, dn, db);
    headerWrite = outer;
    // Not written: the step stays to be made, from the mark, by the next booking's repair.
    if (reached != QV_STD::Read::Found && mark != nullptr) mark->left();
    return reached;
}

void BookingMark::recorded(int s) { step(n_, s); }

void BookingMark::finished(int n, int s)
{
    step(n, s);
    if (OnBookingStep) OnBookingStep(s);
}

void BookingMark::value(int i, qint64 v)
{
    stage(i, v);
    write();
    if (OnBookingNoted) OnBookingNoted(-1);
}

void BookingMark::stage(int i, qint64 v)
{
    while (extra_.size() <= i) extra_ << 0;
    extra_[i] = v;
}

bool RbBookingTail(const QString& g, int mdt, int /*y*/, int n, int posted, int done, BookingMark* mark,
                   const BookingMarkData* left)
{
    auto finished = [&](int step) {
        if (mark == nullptr) return;
        mark->step(n, step);
        if (OnBookingStep) OnBookingStep(step);
    };
    ADR_F::AdrHead.Grp = g;
    const QString nr = Rb.BelNr.str();
    // The last receipt is written before the person account names this receipt as the
    // address's last (the receipt number and date in the values): a copy that ends between
    // the two leaves a last-receipts file that holds the record the values point at, never
    // values that point past the file, which every open of the file would take as a cut.
    // A repair writes it again from its mark: the same record.
    if (done < RbStepLastReceipt && Rb.AdrIdx > 0) {
        ADR_F::AdrHead.Grp = g;
        // Read first: a file that lost the address's earlier last receipt (or is held) is
        // not written.
        const QV_STD::DamageWatch damaged;
        RbRecord earlier;
        const QV_STD::Read lastRead = ADR_F::BelxRead(Rb.AdrIdx, earlier);
        RbRecord last = Rb;
        if (lastRead == QV_STD::Read::Damaged || lastRead == QV_STD::Read::Held
            || ADR_F::BelxFile("put", Rb.AdrIdx, last) != 1) {
            // Only the entry's template is missing: the receipt is booked whole.
            const QString why = !damaged.path().isEmpty() ? damaged.path() + QStringLiteral(" ist beschädigt.")
                                                          : QStringLiteral("die Datei ist in Bearbeitung.");
            const QString text = QStringLiteral("Der Beleg \"%1\" wurde nicht als letzter Beleg der Adresse "
                                                "gespeichert: %2")
                                     .arg(QV_STD::RTrim(nr), why);
            if (QV_STD::ErrLogOn == -1) QV_STD::ErrLog(QStringLiteral("add"), text);
            else rt::MsgBox(text, rt::OkOnly | rt::Exclamation, QStringLiteral("Letzter Beleg"));
        }
    }
    if (done < RbStepClearing) {
        const RbRecord rb = Rb;
        bool moved = true;
        if (g == "KRD") {
            if (posted > 0) moved = PersonMove(mark, left, RbStepClearing, g, rb.AdrIdx, rb.BelDatum, nr, -rb.Brutto, -rb.Netto);
        } else if (posted > 0 || ((g == "MTR" || g == "EGT") && RbSimpleBooks(g))) {
            moved = PersonMove(mark, left, RbStepClearing, g, rb.AdrIdx, rb.BelDatum, nr, rb.Brutto, rb.Netto);
        }
        Rb = rb;
        // The steps after it wait with it for the next booking's repair.
        if (!moved) {
            ADR_F::AdrHead.Grp = g;
            RbHead.Gruppe = g;
            return false;
        }
        finished(RbStepClearing);
    }
    if (done < RbStepLastReceipt) finished(RbStepLastReceipt);
    if (done < RbStepScheduled) {
        const QString kind = scheduledKind(g);
        if (!kind.isEmpty()) RBX_U::RbDirectDebit(mdt, kind, Rb.AdrIdx, Rb.BelDatum);
        finished(RbStepScheduled);
    }
    ADR_F::AdrHead.Grp = g;
    RbHead.Gruppe = g;
    return true;
}

// ---- The person steps of a journal move ---------------------------------------------------
//
// A move of journal entries that moves person accounts (the journal window's entry,
// change and delete of a person's entry) hands each step to a mark of kind "JP" before
// its note in the year's posting mark goes, and books the step through that mark after
// it: the mark names the step before its write under the account's lock (PersonMove), so
// every movement of the account finishes it first, and its repair books what is missing.

namespace {

// The steps of a journal person mark, and its figures.
enum JpStep { JpStepMade = 0, JpStepBooked = 1 };
enum JpMarkFigure { JpMarkAddress = 0, JpMarkDate = 1, JpMarkCents = 2, JpMarkMove = 3, JpMarkIndex = 4 };

qint64 packedValue(const rt::PackedDate& d) { return qint64(d.b[0]) << 16 | qint64(d.b[1]) << 8 | d.b[2]; }
rt::PackedDate packedOf(qint64 v) { return rt::PackedDate(int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)); }

class JournalPersonMarks : public FIBU_F::JrnPersonMarks {
public:
    bool ok() const override { return ok_; }
    void book() override
    {
        // A step not booked keeps its mark (left) for the repair, which books it once the
        // account's files can be written.
        for (auto& [mark, step] : made_) {
            if (PersonMove(mark.get(), nullptr, JpStepBooked, step.grp, step.n, step.date, QString(), step.amount, 0))
                mark.reset();
        }
        made_.clear();
    }
    ~JournalPersonMarks() override
    {
        if (ok_)
            for (auto& [mark, step] : made_) mark->keep();
    }

    bool ok_ = true;
    std::vector<std::pair<std::unique_ptr<BookingMark>, FIBU_F::JrnPersonStep>> made_;
};

// The indices of the steps of move whose marks stand already (left by a copy cut while it
// made them, or by the repair of its note).
std::set<qint64> journalPersonMarksLeft(int mdt, int jahr, quint64 move)
{
    std::set<qint64> left;
    const QString dir = markDir(mdt, jahr);
    if (dir.isEmpty()) return left;
    const QString pattern = markPattern(QStringLiteral("JP"), QStringLiteral("*"), mdt, jahr);
    for (const QString& name : QDir(dir).entryList({pattern}, QDir::Files)) {
        QFile f(QDir(dir).filePath(name));
        MarkData m;
        if (f.open(QIODevice::ReadOnly) && markParse(f.readAll(), m) && m.kind == "JP" && m.value(JpMarkAddress) > 0
            && m.value(JpMarkMove) == qint64(move))
            left.insert(m.value(JpMarkIndex));
    }
    return left;
}

std::unique_ptr<FIBU_F::JrnPersonMarks> journalPersonMarks(int mdt, int jahr, quint64 move,
                                                           const std::vector<FIBU_F::JrnPersonStep>& steps)
{
    auto marks = std::make_unique<JournalPersonMarks>();
    const std::set<qint64> left = journalPersonMarksLeft(mdt, jahr, move);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (left.count(qint64(i))) continue;
        const FIBU_F::JrnPersonStep& step = steps[i];
        auto mark = std::make_unique<BookingMark>(step.grp, mdt, jahr, QStringLiteral("JP"));
        if (!mark->ok()) {
            marks->ok_ = false;
            break;
        }
        // The whole step in one write of the mark.
        mark->stage(JpMarkAddress, step.n);
        mark->stage(JpMarkDate, packedValue(step.date));
        mark->stage(JpMarkCents, cents(step.amount));
        mark->stage(JpMarkMove, qint64(move));
        mark->value(JpMarkIndex, qint64(i));
        marks->made_.emplace_back(std::move(mark), step);
    }
    return marks;
}

// A journal person mark an ended copy left: the step is booked as far as the mark says
// it is missing. While its move's note still stands in the year's posting mark, that
// note's repair goes first (it makes the marks still missing); a mark that names no step
// yet was left before its move handed anything over.
int repairJournalPerson(const MarkData& m, BookingMark* progress)
{
    const qint64 n = m.value(JpMarkAddress);
    if (n <= 0 || m.step >= JpStepBooked) return 0;
    if (FIBU_F::JrnMoveNoted(m.mdt, m.year, quint64(m.value(JpMarkMove)))) return Later;
    if (!PersonMove(progress, &m, JpStepBooked, m.group, int(n), packedOf(m.value(JpMarkDate)), QString(),
                    double(m.value(JpMarkCents)) / 100.0, 0))
        return -1;
    return 0;
}

} // namespace

std::unique_ptr<BookingMark> RbTakeLeftNote(const QString& group, int mdt, int year, const QString& kind,
                                            const std::function<bool(const BookingMarkData&)>& match,
                                            BookingMarkData& left)
{
    const QString dir = markDir(mdt, year);
    if (dir.isEmpty()) return nullptr;
    for (const QString& name : QDir(dir).entryList({markPattern(kind, group.trimmed(), mdt, year)}, QDir::Files)) {
        const QString path = QDir(dir).filePath(name);
        rt::File f;
        if (!f.open(path, rt::File::ReadWrite)) continue;
        if (!f.lock(0, 1, true)) continue;   // a living copy's run
        struct stat st{};
        if (::fstat(f.fd(), &st) != 0 || st.st_nlink == 0) continue;
        MarkData m;
        // A note without its line was left before its run wrote anything: it goes, as
        // the repair of the bookings takes such a mark away.
        if (!markParse(readAll(f), m)) {
            ::unlink(QFile::encodeName(path).constData());
            continue;
        }
        if (m.kind != kind || m.mdt != mdt || m.year != year || !match(m)) continue;
        left = m;
        return std::make_unique<BookingMark>(std::move(f), m, path);
    }
    return nullptr;
}

void RbDropNote(BookingMark& note)
{
    if (!note.path().isEmpty()) ::unlink(QFile::encodeName(note.path()).constData());
}

int RbRepairBookings(const QString& group, int mdt, int year, bool journalHeld)
{
    static bool running = false;
    if (running) return 0;
    const QString dir = markDir(mdt, year);
    if (dir.isEmpty()) return 0;
    const QString g = group.trimmed();
    const QString pattern = markPattern(QStringLiteral("??"), g.isEmpty() ? QStringLiteral("*") : g, mdt, year);
    // Held books are looked at again: what this run cannot finish holds them anew.
    for (auto it = heldBooks.begin(); it != heldBooks.end();) {
        const auto& [hg, hm, hy] = it->first;
        if (hm == mdt && hy == year && (g.isEmpty() || hg == g)) it = heldBooks.erase(it);
        else ++it;
    }
    QStringList names = QDir(dir).entryList({pattern}, QDir::Files);
    if (names.isEmpty()) return 0;
    // A credit clearing goes on from the payments it booked: the payment bookings it
    // left are finished or taken back before it. A run's note tells what its receipt
    // bookings left once they are repaired: it comes last.
    std::stable_partition(names.begin(), names.end(), [](const QString& n) { return !n.startsWith("VC"); });
    std::stable_partition(names.begin(), names.end(), [](const QString& n) { return !n.startsWith("RR"); });
    // Groups with a booking left unrepaired in this pass: a run's note waits for them.
    std::set<QString> leftGroups;
    running = true;
    const bool wasRepairing = repairing;
    repairing = true;
    const bool wasInside = insideFibuRepair;
    // A month this copy holds open (a window's, an import's) is the one every read of the
    // journal here would get: what deletes or posts entries waits, as inside the Fibu's
    // repair, and what must read another month waits too (Later).
    if (journalHeld || (FIBU_F::JrnIsOpen() && !FIBU_F::JrnRunHeld())) insideFibuRepair = true;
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
        // The payment-dates list's order run is finished and told by that list's window,
        // which holds the list.
        if (named && m.kind == "TZ") continue;
        int r = 0;
        const int toldBefore = toldCount;
        BookingMark progress(std::move(f), m, path);
        // A change run's note stays for the run's new start, which goes on from it; it
        // is told once, and holds no book back.
        if (named && m.kind == "VU" && RepairChangeRunMark(m, &progress) == 0) continue;
        if (named && m.kind == "VU") r = 1;
        else if (named && m.kind == "RB") r = repairOne(m, &progress);
        else if (named && m.kind == "PO") r = RepairPayOrderMark(m, &progress);
        else if (named && m.kind == "ZL") r = RepairDebitRunMark(m, &progress);
        else if (named && m.kind == "ZB") r = RepairPaymentMark(m, &progress);
        else if (named && m.kind == "JP") r = repairJournalPerson(m, &progress);
        else if (named && m.kind == "RR") r = leftGroups.count(m.group) ? Later : RepairRunMark(m, &progress);
        // A cancellation deletes journal entries and a clearing posts them: not inside
        // the Fibu's repair, nor while a journal window holds its month.
        else if (named && insideFibuRepair) r = Later;
        // A clearing decides from the payment book where its payment stood: while a
        // payment of its group is left, that payment's record may still come, so the
        // clearing waits for it.
        else if (named && m.kind == "VC") r = leftGroups.count(m.group) ? Later : RepairClearingMark(m, &progress);
        else if (named && m.kind == "UB") r = RepairRePostingMark(m, &progress);
        else if (named) r = RepairCancelMark(m, &progress);
        if (r == Later) {
            leftGroups.insert(m.group);
            continue;
        }
        // A step the repair could not write (PersonMove) is never recorded as made,
        // whatever the kind's repair went on to say.
        if (progress.isLeft()) r = -1;
        if (r < 0) leftGroups.insert(m.group);
        if (r < 0) {
            // Left as it was (a book that did not open, a lock given up): the user learns
            // which booking waits, once, and its books are held back until it is finished.
            if (progress.isLeft())
                RepairTell(leftWhat(m) + QStringLiteral(" konnte nicht abgeschlossen werden: ein Schritt ließ sich nicht "
                                                        "schreiben. Sie bleibt vermerkt und wird bei der nächsten Buchung "
                                                        "fortgesetzt."));
            else if (toldCount == toldBefore)
                RepairTell(leftWhat(m) + QStringLiteral(" konnte nicht abgeschlossen werden. Es wurde nichts geändert; sie "
                                                        "bleibt vermerkt und wird bei der nächsten Buchung fortgesetzt."));
            heldBooks[{m.group, mdt, year}] = Held{leftWhat(m), path};
            repaired = -1;
            continue;
        }
        ::unlink(QFile::encodeName(path).constData());
        if (r > 0 && repaired >= 0) ++repaired;
    }
    insideFibuRepair = wasInside;
    repairing = wasRepairing;
    running = false;
    return repaired;
}

} // namespace RBX_F
