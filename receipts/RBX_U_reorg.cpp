// Reorganisation of a receipt book, the repair of payment links, the lookups of the
// receipt of an address and of the receipt or payment behind a journal entry, and the
// hand-over of a due date to the scheduled entries.
#include "RBX_U.h"

#include "ADR_F.h"
#include "Dialogs.h"
#include "Paths.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_held.h"
#include "RBX_F_links.h"
#include "RBX_F_who.h"
#include "RecordAt.h"
#include "SLL_F.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <iterator>

#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace RBX_U {

using namespace RBX_F;
using QV_STD::AmtRound;

namespace {

QString addressGroup() { return ADR_F::AdrHead.Grp.trimmed(); }

constexpr int RecLen = rt::recordSize<RbRecord>();

// The fields of a stored receipt that the recount looks at, straight from its bytes.
struct Stored {
    const char* p;
    template <class T>
    T at(const char* field) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T v;
        std::memcpy(&v, p + offset(field), sizeof v);
        return v;
    }
    static int offset(const char* field)
    {
        static const int netto = rt::fieldOffset<RbRecord>("Netto"), ust = rt::fieldOffset<RbRecord>("USt"),
                         bezahlt = rt::fieldOffset<RbRecord>("Bezahlt"), skonto = rt::fieldOffset<RbRecord>("Skonto"),
                         status = rt::fieldOffset<RbRecord>("Status");
        switch (field[0]) {
        case 'N': return netto;
        case 'U': return ust;
        case 'B': return bezahlt;
        case 'S': return field[1] == 'k' ? skonto : status;
        default: return 0;
        }
    }
    // An empty receipt: no number (blanks or zero bytes) and no amounts.
    bool empty() const
    {
        for (int i = 0; i < 10; ++i)
            if (p[i] != ' ' && p[i] != '\0') return false;
        return at<double>("Netto") == 0 && at<double>("USt") == 0 && at<double>("Bezahlt") == 0;
    }
    RbRecord decoded() const
    {
        RbRecord r;
        rt::decodeRecord(QByteArray::fromRawData(p, RecLen), r);
        r.Brutto = r.Netto + r.USt;   // as "get" gives it
        return r;
    }
};

// A side file that an older version left beside the book: the reorganisation then wrote
// the closed-up book there first ("RBDBT24.REO"). The next reorganisation carries it out.
QString sidePath(int mdt, int year)
{
    QString name = BookLockName("RB", RbHead.Gruppe.str(), year);
    name.chop(3);
    return rt::nativePath(QV_FIL::FibuYearDir(mdt, year) + name + "REO");
}

QString storedBookPath(int mdt, int year)
{
    return QV_FIL::FibuYearDir(mdt, year) + BookFileName("RB", RbHead.Gruppe.str(), mdt, year);
}

// Carries out a side file left beside the book (the old receipt count (qint16), the new
// header and the kept receipts) as a move of records. 1 done (or nothing to do), 0 when
// the side file does not fit the book (reported; the book is not touched).
int replaySide(int mdt, int year)
{
    const QString path = sidePath(mdt, year);
    QFile f(path);
    if (!f.exists()) return 1;
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray b = f.readAll();
    f.close();
    const int recSize = rt::recordSize<RbHeadRecord>();
    if (b.size() < 2 + recSize || (b.size() - 2 - recSize) % RecLen != 0) {
        rt::MsgBox("Die Datei " + path + " ist beschädigt!", rt::OkOnly | rt::Critical, "Reorganisation");
        return 0;
    }
    qint16 oldCount = 0;
    std::memcpy(&oldCount, b.constData(), 2);
    const RbHeadRecord head = rt::decodeRecord<RbHeadRecord>(b.mid(2, recSize));
    const int kept = (b.size() - 2 - recSize) / RecLen;
    // The book must still be the one the side file was made of (its count the old one,
    // or the new one when the header was written already).
    if (RbFile("get", mdt, year, 0) != 1) return 0;
    if (kept != head.AnzDat || (RbHead.AnzDat != oldCount && RbHead.AnzDat != head.AnzDat)) {
        rt::MsgBox("Die Datei " + path + " passt nicht zu " + storedBookPath(mdt, year) + "!",
                   rt::OkOnly | rt::Critical, "Reorganisation");
        return 0;
    }
    RbHeadRecord h = head;
    h.Gruppe = RbHead.Gruppe;
    // The older version relinked the payments after the book: the move drags that along.
    int relinked = 0;
    if (!RbMoveRecords(mdt, year, 1, b.mid(2 + recSize), h, oldCount, &relinked)) return 0;
    RbHead = h;
    QFile::remove(path);
    return 1;
}

// A booking of the book is under way in a copy, or a copy left one unfinished: its mark
// stands beside the book. A payment or a cancellation writes its receipt first and moves
// the header's open count and balance after it, and its repair moves them from what its
// mark noted: a recount in between would count the change once more.
bool bookingUnderWay(int mdt, int year)
{
    const QString dir = QV_FIL::FibuYearDir(mdt, year);
    if (dir.isEmpty()) return false;
    // Every kind of mark of the group, year and client company, of any copy.
    QString pattern = RbBookingMarkName(RbHead.Gruppe.str(), mdt, year, 0, QStringLiteral("??"));
    pattern.replace(QStringLiteral("_0."), QStringLiteral("_*."));
    return !QDir(QV_STD::FileNative(dir)).entryList({pattern}, QDir::Files).isEmpty();
}

} // namespace

int RbLockQuiet(int mdt, int year, int n)
{
    const int patience = QV_FIL::RecLockPatienceMs;
    QV_FIL::RecLockPatienceMs = 0;
    auto previous = rt::setDialogHandler([](const rt::DialogRequest&) { return rt::DialogReply{}; });
    const int r = RbFile("lock", mdt, year, n);
    rt::setDialogHandler(previous);
    QV_FIL::RecLockPatienceMs = patience;
    return r;
}

int RbReorg(int mdt, int year, int* relinked)
{
    BookHold hold;
    if (relinked) *relinked = 0;
    const QString g = BookGroup(RbHead.Gruppe.str());
    RbHead.Gruppe = g;
    const qint16 aktPos = RbHead.AktPos;
    int a1 = -1, a2 = -1, a3 = -1, a4 = -1, c1 = -1, c2 = -1, c3 = -1, c4 = -1, repl = 0;
    const bool krd = g == "KRD", rd = g == "DBT" || g == "MTR" || g == "VSA";
    if (krd || rd) QVWSW::CfgRec23("get", a1, a2, a3, a4, c1, c2, c3, c4, repl);

    // The payments' links move with the receipts: the payment book's header comes first.
    const LinkLocks links(mdt, year, true);
    if (links.read() != QV_STD::Read::Found || RbLockQuiet(mdt, year, -1) != 1) return 0;
    // Under the whole book's lock no booking begins to write it; one that began before
    // finishes (or is repaired) first, and the book is reorganised the next time.
    if (bookingUnderWay(mdt, year)) {
        RbFile("unlock", mdt, year, -1);
        return 0;
    }
    const RbRecord rbKept = Rb;
    // The book is opened anew and checked as the file stands: the open of a window that
    // keeps it checked the file as it was then, and a copy started since may never have
    // read its header. Nothing of a book that does not read whole is recounted or
    // written; the answer is "not done" (the damage is told with its path).
    const bool opened = OpenedAsItStands(QStringLiteral("RB"), mdt, year) == QV_STD::Read::Found;
    auto notDone = [&] {
        if (opened) RbFile("ct", mdt, year, 0);
        RbFile("unlock", mdt, year, -1);
        Rb = rbKept;
        RbHead.AktPos = aktPos;
        return 0;
    };
    if (!opened || replaySide(mdt, year) != 1 || RbFile("get", mdt, year, 0) != 1) return notDone();
    const int count = RbHead.AnzDat;
    std::vector<RbRecord> kept;
    kept.reserve(std::size_t(qMax(0, count)));
    int open = 0;
    double saldo = 0;
    // Receipts whose paid bit the recount changes; only they are written back.
    std::vector<char> changed(std::size_t(qMax(0, count)) + 1, 0);
    // The book is read with one read and each receipt looked at in its bytes; a receipt
    // is decoded whole only where it is written back or the book is closed up.
    QByteArray bytes;
    int keptCount = 0;
    std::vector<std::pair<int, RbRecord>> rewrite;   // receipts written back where nothing is dropped
    if (!HeldBytes(QStringLiteral("RB"), mdt, year, 1, qMax(0, count), bytes)) return notDone();
    int empty = 0;
    for (int i = 1; i <= count; ++i) {
        const Stored r{bytes.constData() + qsizetype(i - 1) * RecLen};
        if (r.empty()) {
            ++empty;
            continue;
        }
        const double rest = r.at<double>("Netto") + r.at<double>("USt") - r.at<double>("Bezahlt") - r.at<double>("Skonto");
        saldo += AmtRound(rest);
        const bool paid = QV_STD::BitTest(r.at<qint16>("Status"), RbPaid) != 0;
        if (std::fabs(rest) >= 0.01) ++open;
        changed[std::size_t(i)] = paid == (std::fabs(rest) >= 0.01);
    }
    // What the last receipt read leaves behind, as a read of each one leaves it.
    if (count > 0) {
        Rb = Stored{bytes.constData() + qsizetype(count - 1) * RecLen}.decoded();
        RbPaidShare();
    }
    keptCount = count - empty;
    // Decoded whole: every receipt kept when the book closes up, else those written.
    for (int i = 1; i <= count; ++i) {
        if (empty == 0 && !changed[std::size_t(i)]) continue;
        const Stored st{bytes.constData() + qsizetype(i - 1) * RecLen};
        if (st.empty()) continue;
        RbRecord r = st.decoded();
        if (std::fabs(r.Brutto - r.Bezahlt - r.Skonto) >= 0.01) QV_STD::BitClear(r.Status, RbPaid);
        else QV_STD::BitSet(r.Status, RbPaid);
        if (empty == 0) rewrite.emplace_back(i, r);
        else kept.push_back(r);
    }
    const int dropped = count - keptCount;
    RbHeadRecord head = RbHead;
    head.AnzDat = qint16(keptCount);
    head.AnzSatz = head.AnzDat;
    head.AnzOP = qint16(open);
    head.SaldoOP = AmtRound(saldo);
    head.AktPos = qMin(aktPos, head.AnzDat);

    bool written = true;
    if (dropped > 0) {
        // One move of records: a run cut on the way is finished by the next open.
        QByteArray closedUp;
        closedUp.reserve(qsizetype(kept.size()) * RecLen);
        for (const RbRecord& r : kept) closedUp += rt::encodeRecord(r);
        // The payments' links follow their receipts as part of the move.
        int fixed = 0;
        written = RbMoveRecords(mdt, year, 1, closedUp, head, count, &fixed);
        if (relinked) *relinked = fixed;
    } else {
        // A book that is in order is not written at all. A receipt not written leaves the
        // header as it is.
        for (const auto& [i, r] : rewrite) {
            Rb = r;
            if (RbFile("put", mdt, year, i) != 1) {
                written = false;
                break;
            }
        }
        // The window's position alone is no change: the window stores it when it closes.
        RbHeadRecord inFile = RbHead;
        inFile.AktPos = head.AktPos;
        if (written && rt::encodeRecord(head) != rt::encodeRecord(inFile)) {
            RbHead = head;
            written = RbFile("put", mdt, year, 0) == 1;
        }
    }
    RbFile("ct", mdt, year, 0);
    RbFile("unlock", mdt, year, -1);
    Rb = rbKept;
    if (!written) {
        RbHead.AktPos = aktPos;
        return 0;
    }
    RbHead = head;

    if (krd) QVWSW::CfgCounter("rk", head.AnzOP - c4, head.AnzDat - c3);
    if (rd) QVWSW::CfgCounter("rd", head.AnzOP - c2, head.AnzDat - c1);
    return 1;
}

Relinked ZbRelink(int mdt, int year, QStringList* unsure)
{
    using QV_STD::Read;
    BookHold hold;
    const QString g = BookGroup(RbHead.Gruppe.str());
    RbHead.Gruppe = g;
    ZbHead.Gruppe = g;
    const RbRecord rbKept = Rb;
    const ZbRecord zbKept = Zb;
    // No payment is booked, cancelled or moved and no receipt moves while the links are
    // judged and written.
    const LinkLocks locks(mdt, year, false);
    if (locks.read() != Read::Found) return {locks.read()};
    // Without one of the books no payment links a receipt (and no book is made here).
    const QString dir = QV_FIL::FibuYearDir(mdt, year);
    if (dir.isEmpty() || !QV_STD::FileExists(dir + BookFileName("RB", g, mdt, year))
        || !QV_STD::FileExists(dir + BookFileName("ZB", g, mdt, year)))
        return {Read::Found};
    // Both books read whole, or nothing is written: a book that does not read is no book
    // without payments or receipts.
    const Read rbRead = OpenedAsItStands(QStringLiteral("RB"), mdt, year);
    if (rbRead != Read::Found) return {rbRead};
    const Read zbRead = OpenedAsItStands(QStringLiteral("ZB"), mdt, year);
    auto end = [&](Relinked r) {
        if (zbRead == Read::Found) ZbFile("ct", mdt, year, 0);
        RbFile("ct", mdt, year, 0);
        Rb = rbKept;
        Zb = zbKept;
        return r;
    };
    if (zbRead != Read::Found) return end({zbRead});
    if (RbFile("get", mdt, year, 0) != 1 || ZbFile("get", mdt, year, 0) != 1) return end({Read::Damaged});
    const int receipts = qMax(0, int(RbHead.AnzDat)), payments = qMax(0, int(ZbHead.AnzDat));
    int fixed = 0;
    // Both books as stored, read with one read each.
    QByteArray rbBytes, zbBytes;
    if (!HeldBytes(QStringLiteral("RB"), mdt, year, 1, receipts, rbBytes)
        || !HeldBytes(QStringLiteral("ZB"), mdt, year, 1, payments, zbBytes))
        return end({Read::Damaged});
    constexpr int ZbLen = rt::recordSize<ZbRecord>();
    const ZbLinks links(rbBytes, receipts);
    for (int i = 1; i <= payments && qsizetype(i) * ZbLen <= zbBytes.size(); ++i) {
        static const int zbIdx = rt::fieldOffset<ZbRecord>("BelIdx");
        const char* z = zbBytes.constData() + qsizetype(i - 1) * ZbLen;
        qint16 idx = 0;
        std::memcpy(&idx, z + zbIdx, sizeof idx);
        if (idx <= 0) continue;
        // A payment follows only the receipt of its own person; where two of them answer
        // alike it keeps its link, and the caller names it.
        const int r = links.place(z);
        if (r < 0 && unsure) unsure->append(RbAmbiguousText(RbWhoPaid(rt::decodeRecord<ZbRecord>(QByteArray(z, ZbLen)))));
        if (r <= 0 || r == idx) continue;
        if (ZbFile("get", mdt, year, i) != 1) return end({Read::Damaged, fixed});
        Zb.BelIdx = qint16(r);
        if (ZbFile("put", mdt, year, i) != 1) return end({Read::Damaged, fixed});
        ++fixed;
    }
    return end({Read::Found, fixed});
}

QString ZbUnsureText(const QStringList& unsure)
{
    if (unsure.isEmpty()) return QString();
    return QStringLiteral("\r\nNicht neu zugeordnet (der Verweis der Zahlung blieb, wie er war): ")
           + unsure.join(QStringLiteral("; ")) + QStringLiteral(".");
}

namespace {
int findPos = 0;   // the position RbFindByAdr keeps between calls
}

QV_STD::Placed RbFindByAdr(int& mode, int mdt, int year, int a)
{
    using QV_STD::Read;
    if (mode >= 3) {
        findPos = 0;
        return {Read::NotThere};
    }
    if (mode > 0 && findPos == 0) mode = 0;
    RbHead.Gruppe = addressGroup();
    // The address's receipts as the book stands now, read whole (a move left beside it is
    // finished or waited for first).
    BookHold hold;
    std::vector<int> places;
    QByteArray bytes;
    const Read read = HeldRecordsOf(QStringLiteral("RB"), mdt, year, a, places, bytes);
    if (read == Read::Damaged || read == Read::Held) return {read};
    if (mode == 0) {
        findPos = places.empty() ? 0 : places.back();
    } else if (mode == 1) {
        const auto it = std::upper_bound(places.begin(), places.end(), findPos);
        if (it != places.end()) findPos = *it;
    } else if (mode == 2) {
        const auto it = std::lower_bound(places.begin(), places.end(), findPos);
        if (it != places.begin()) findPos = *std::prev(it);
    }
    if (findPos <= 0) return {Read::NotThere};
    const auto at = std::find(places.begin(), places.end(), findPos);
    if (at == places.end()) {
        // The kept position holds another address's receipt now: it is not this one's.
        findPos = 0;
        return {Read::NotThere};
    }
    rt::decodeRecord(bytes.mid(qsizetype(at - places.begin()) * RecLen, RecLen), Rb);
    Rb.Brutto = Rb.Netto + Rb.USt;   // as "get" gives it
    return {Read::Found, findPos};
}

QString RbBookUnread(QV_STD::Read r, int mdt, int year, const QString& kind)
{
    const bool zb = kind == QLatin1String("ZB");
    const QString path = zb ? QV_FIL::FibuYearDir(mdt, year) + BookFileName(kind, ZbHead.Gruppe.str(), mdt, year)
                            : storedBookPath(mdt, year);
    return (zb ? QStringLiteral("das Zahlungsbuch ") : QStringLiteral("das Belegbuch ")) + QV_STD::FileNative(path)
           + QStringLiteral(" ist ") + QString::fromUtf8(QV_STD::ReadWords(r)) + QChar('.');
}

namespace {

QString journalGroup(int letter)
{
    switch (letter) {
    case 'D': return QStringLiteral("DBT");
    case 'V': return QStringLiteral("VSA");
    case 'K':
    case 'A': return QStringLiteral("KRD");
    case 'M': return QStringLiteral("MTR");
    case 'E': return QStringLiteral("EGT");
    default: return QString();
    }
}

} // namespace

namespace {

// Whether the text of journal entry e names receipt r: the posting begins the main entry
// of a receipt with its number, except for tenants and owners, whose entries carry the
// subject and the name instead (as FIBU_U::JrnFindEntry reads them). A receipt without
// a number can be told by its figures alone.
bool names(const FIBU_F::JrnRecord& e, const RbRecord& r)
{
    const QString nr = r.BelNr.str().trimmed();
    if (nr.isEmpty() || e.UTyp == 'M' || e.UTyp == 'E') return true;
    const QString text = e.Text.str();
    return text.startsWith(nr) && (text.size() == nr.size() || text[nr.size()] == QChar(' '));
}

// Whether the text of journal entry e is payment z's: the payment posting writes the
// payment's text as the entry's, and the journal's own payment entry that text followed
// by the person's name. The receipt's number stands in it where the payment's text
// carries it. A payment without a text can be told by its figures alone.
bool names(const FIBU_F::JrnRecord& e, const ZbRecord& z)
{
    const QString own = z.Text.str().trimmed();
    const QString text = e.Text.str().trimmed();
    return own.isEmpty() || text == own || text.startsWith(own + QChar(' '));
}

// The record of a book (receipts "RB" or payments "ZB" of the entry's group and year)
// that is the journal entry's: of its person, its date and absolute amount, and named by
// its text. The person's records are read as the book stands now. Found with its place,
// rec holding it, when it is the only one; Found and ambiguous, rec holding the first of
// them, when more than one answers and none can be told from the others; NotThere when
// none does; Damaged (told with its path) or Held when the book does not read.
template <class Head, class Rec>
QV_STD::Placed findForJournal(int mdt, const FIBU_F::JrnRecord& entry, const QString& kind, Head& head, Rec& rec,
                              rt::PackedDate Rec::*date, double Rec::*amount)
{
    using QV_STD::Read;
    const QString g = journalGroup(entry.UTyp);
    if (g.isEmpty() || entry.UIdx <= 0) return {Read::NotThere};
    // The cancellation that follows takes the group from the address book's header.
    ADR_F::AdrHead.Grp = g;
    head.Gruppe = g;
    const double wanted = AmtRound(entry.Betrag);
    BookHold hold;
    std::vector<int> places;
    QByteArray bytes;
    const Read read = HeldRecordsOf(kind, mdt, entry.Datum.year(), entry.UIdx, places, bytes);
    if (read != Read::Found) return {read};
    constexpr int len = rt::recordSize<Rec>();
    int place = 0, answering = 0;
    Rec first;
    for (std::size_t i = 0; i < places.size(); ++i) {
        Rec r;
        rt::decodeRecordAt(bytes.constData() + qsizetype(i) * len, r);
        if constexpr (std::is_same_v<Rec, RbRecord>) r.Brutto = r.Netto + r.USt;   // as "get" gives it
        if (!(r.*date == entry.Datum) || wanted != std::fabs(AmtRound(r.*amount)) || !names(entry, r)) continue;
        if (answering++ == 0) {
            place = places[i];
            first = r;
        }
    }
    if (answering == 0) return {Read::NotThere};
    rec = first;
    if (answering > 1) return {Read::Found, 0, true};
    return {Read::Found, place};
}

} // namespace

QV_STD::Placed RbFindForJournal(int mdt, const FIBU_F::JrnRecord& entry)
{
    return findForJournal(mdt, entry, QStringLiteral("RB"), RbHead, Rb, &RbRecord::BelDatum, &RbRecord::Brutto);
}

QV_STD::Placed ZbFindForJournal(int mdt, const FIBU_F::JrnRecord& entry)
{
    return findForJournal(mdt, entry, QStringLiteral("ZB"), ZbHead, Zb, &ZbRecord::ZahlDatum, &ZbRecord::Betrag);
}

void RbDirectDebit(int mdt, const QString& kind, int a, const rt::PackedDate& date)
{
    if (date.isNull() || mdt == 0) return;
    const QString k = kind.trimmed().toUpper();
    QString g = QStringLiteral("ADR");
    if (k == "KRD") g = "KRD";
    else if (k == "LSD") g = "DBT";
    else if (k == "LSV") g = "VSA";
    else if (k == "LSM") g = "MTR";
    else if (k == "LSE") g = "EGT";
    const rt::Fixed<3> keptGroup = ADR_F::AdrHead.Grp;
    ADR_F::AdrHead.Grp = g;
    ADR_F::AdrFile("ot");
    ADR_F::AdrFile("get", 0);
    int term = ADR_F::AdrHead.Ziel;
    bool debit = false;
    if (a >= 1) {
        ADR_F::AdrFile("get", a);
        debit = QV_STD::BitTest(ADR_F::AdrVal.Flags, 0) != 0;
    }
    ADR_F::AdrFile("ct");
    ADR_F::AdrHead.Grp = keptGroup;
    bool go = false;
    if (k == "KRD") go = !debit;
    else if (k == "LSD" || k == "LSM" || k == "LSE" || k == "LSV") go = debit;
    if (!go) return;
    const rt::PackedDate due = QV_STD::PackedAddDays(date, term);
    SLL_F::SllKindUpdate(mdt, SLL_F::SllKindNo(k), due);
}

} // namespace RBX_U
