// Runs that book many receipts: what the book holds of a run's receipts, the run's note
// and its repair.
#include "RBX_F_run.h"

#include "QV_FIL.h"
#include "QV_STD.h"
#include "SLL_F.h"
#include "ZVX_U.h"

#include <QHash>
#include <QStringList>

namespace RBX_F {

namespace {

// Who a receipt of a run is: its number, date and person.
QString whoKey(const RbRecord& r)
{
    // The key is number and date alone, without the person: a book record with a run receipt's
    // number and date but another AdrIdx still hits the index, and RbRunLook can then tell it as
    // OtherPerson instead of Missing.
    return QV_STD::RTrim(r.BelNr.str()) + QChar('|') + QString::number(r.BelDatum.b[0]) + '.'
           + QString::number(r.BelDatum.b[1]) + '.' + QString::number(r.BelDatum.b[2]);
}

// A receipt in the note: number, date and person, tab-separated.
QByteArray noteEntry(const RbRecord& r)
{
    // fromNote reads these five parts by position, so their order and count must change in both
    // places together.
    return (QV_STD::RTrim(r.BelNr.str()) + '\t' + QString::number(r.BelDatum.b[0]) + '\t'
            + QString::number(r.BelDatum.b[1]) + '\t' + QString::number(r.BelDatum.b[2]) + '\t'
            + QString::number(r.AdrIdx))
        .toUtf8();
}

bool fromNote(const QByteArray& entry, RbRecord& r)
{
    const QStringList parts = QString::fromUtf8(entry).split('\t');
    // Empty parts are kept by the split, so a receipt without a number still gives five; an entry
    // with any other count is refused and r stays as it was.
    if (parts.size() != 5) return false;
    // Only number, date and person are set; everything else in r is blank, so r serves to look a
    // receipt up, not to book it.
    r = RbRecord();
    r.BelNr = parts[0];
    r.BelDatum = rt::PackedDate(parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    r.AdrIdx = qint16(parts[4].toInt());
    return true;
}

// The receipt book of the group in RbHead has been begun: a book never begun holds none
// of a run's receipts, and is not made by looking.
bool bookBegun(int mdt, int year)
{
    const QString dir = QV_FIL::FibuYearDir(mdt, year);
    // A year directory that cannot be named counts as a book not begun.
    return !dir.isEmpty()
           && QV_STD::FileExists(dir + BookFileName(QStringLiteral("RB"), RbHead.Gruppe.str(), mdt, year));
}

QString numbers(const std::vector<RbRecord>& rs)
{
    QStringList l;
    for (const RbRecord& r : rs) l << QV_STD::RTrim(r.BelNr.str());
    return l.join(QStringLiteral(", "));
}

} // namespace

// Goes through the book once from record 1 to the header's count and looks each record up in a
// hash of the run's receipts. The group is the one in RbHead, so the caller sets it first.
QV_STD::Read RbRunLook(int mdt, int year, const std::vector<RbRecord>& receipts, std::vector<RunFind>& found)
{
    found.assign(receipts.size(), RunFind::Missing);
    // No book is a valid answer, not a failure: Found, with every receipt Missing.
    if (receipts.empty() || !bookBegun(mdt, year)) return QV_STD::Read::Found;
    QHash<QString, std::size_t> index;
    for (std::size_t i = 0; i < receipts.size(); ++i) index.insert(whoKey(receipts[i]), i);
    // The reads below go through the shared buffers Rb and RbHead, so the caller's contents are
    // set aside here and put back after the book is closed.
    const RbRecord callers = Rb;
    const RbHeadRecord head = RbHead;
    QV_STD::Read read = QV_STD::Read::Found;
    if (RbFile(QStringLiteral("ot"), mdt, year, 0) != 1) return QV_STD::Read::Damaged;
    if (RbFile(QStringLiteral("get"), mdt, year, 0) != 1) {
        read = QV_STD::Read::Damaged;
    } else {
        const int count = RbHead.AnzDat;
        for (int n = 1; n <= count; ++n) {
            if (RbFile(QStringLiteral("get"), mdt, year, n) != 1) {
                read = QV_STD::Read::Damaged;
                break;
            }
            const auto it = index.constFind(whoKey(Rb));
            if (it == index.constEnd()) continue;
            RunFind& f = found[*it];
            // The best finding wins, whatever the order of records: with record 3 unposted and
            // record 8 posted for the same receipt the result is Stands, and also the other way
            // round. A record of another person counts only while nothing else was found, and the
            // person's own record replaces it.
            if (Rb.AdrIdx == receipts[*it].AdrIdx)
                f = QV_STD::BitTest(Rb.Status, RbPosted) != 0 || f == RunFind::Stands ? RunFind::Stands : RunFind::StandsUnposted;
            else if (f == RunFind::Missing)
                f = RunFind::OtherPerson;
        }
    }
    RbFile(QStringLiteral("ct"), mdt, year, 0);
    Rb = callers;
    RbHead = head;
    // A read broken off at record 5 of 10 says nothing about the rest, so the partial findings are
    // dropped. Missing means "not in the book" only when the answer is Found.
    if (read != QV_STD::Read::Found) found.assign(receipts.size(), RunFind::Missing);
    return read;
}

RunNote::RunNote(const QString& group, int mdt, int year, const QString& title, const std::vector<RbRecord>& receipts)
{
    // Record 0 is the title, the receipts follow from record 1; RepairRunMark relies on this
    // layout.
    QList<QByteArray> records{title.toUtf8()};
    for (const RbRecord& r : receipts) records << noteEntry(r);
    mark_ = std::make_unique<BookingMark>(group, mdt, year, QStringLiteral("RR"), records);
}

RunNote::~RunNote() = default;

bool RunNote::ok() const { return mark_->ok(); }

void RunNote::booking(int i) { mark_->finished(i, RunStepBooking); }

void RunNote::booked(int i) { mark_->finished(i, RunStepBooked); }

// Neither the place nor the step in the note is used here: which receipts stand is read from the
// book itself.
int RepairRunMark(const BookingMarkData& m, BookingMark*)
{
    if (m.records.isEmpty()) return 0;
    const QString title = QString::fromUtf8(m.records[0]);
    std::vector<RbRecord> receipts;
    for (qsizetype i = 1; i < m.records.size(); ++i) {
        RbRecord r;
        if (fromNote(m.records[i], r)) receipts.push_back(r);
    }
    const RbHeadRecord head = RbHead;
    // RbRunLook takes the group from RbHead, so the note's group is lent to it for the look and
    // the former header put back.
    RbHead.Gruppe = m.group;
    std::vector<RunFind> found;
    const QV_STD::Read read = RbRunLook(m.mdt, m.year, receipts, found);
    RbHead = head;
    // Nothing may be told from an unread book, since all its receipts would be listed as missing.
    if (read != QV_STD::Read::Found) return RepairLater;
    std::vector<RbRecord> stand, missing, unposted;
    for (std::size_t i = 0; i < receipts.size(); ++i) {
        // A receipt found only under another person counts as missing.
        const bool in = found[i] == RunFind::Stands || found[i] == RunFind::StandsUnposted;
        (in ? stand : missing).push_back(receipts[i]);
        // Unposted receipts are in stand as well. Simple books are left out because their receipts
        // are never posted.
        if (found[i] == RunFind::StandsUnposted && !RbSimpleBooks(m.group)) unposted.push_back(receipts[i]);
    }
    // The note decides that the run did not end; the book says which receipts stand.
    QString text = title + QStringLiteral(" (%1) wurde unterbrochen. ").arg(m.group);
    if (missing.empty())
        text += QStringLiteral("Alle %1 Belege stehen im Belegbuch, ihr Abschluss fehlt.").arg(receipts.size());
    else if (stand.empty())
        text += QStringLiteral("Keiner ihrer %1 Belege steht im Belegbuch (%2).").arg(receipts.size()).arg(numbers(missing));
    else
        text += QStringLiteral("Im Belegbuch stehen %1 von %2 Belegen (%3); es fehlen: %4.")
                    .arg(stand.size())
                    .arg(receipts.size())
                    .arg(numbers(stand), numbers(missing));
    if (!unposted.empty())
        text += QStringLiteral(" Ohne Buchung im Journal: %1.").arg(numbers(unposted));
    text += QStringLiteral(" Sie bleibt fällig; ein neuer Start bucht nur die fehlenden Belege.");
    RepairTell(text);
    return 1;
}

OrderNote::OrderNote(const QString& group, int mdt, int year, const QString& kind, bool itemFirst, const QString& title,
                     bool printed, const std::vector<Entry>& orders)
    : count_(int(orders.size()))
{
    // An order without an item gets a blank record, so that each order takes exactly two records:
    // order j (from 0) is at 1 + 2j and 2 + 2j.
    const QByteArray none = rt::encodeRecord(ZVX_U::ZvxRecord());
    QList<QByteArray> records{title.toUtf8()};
    for (const Entry& o : orders) {
        const QByteArray& item = o.item.isEmpty() ? none : o.item;
        records << (itemFirst ? item : o.whose) << (itemFirst ? o.whose : item);
    }
    note_ = std::make_unique<BookingMark>(group, mdt, year, kind, records);
    if (!note_->ok()) return;
    note_->stage(OrderNotePrinted, printed ? 1 : 0);
    note_->finished(0, RunStepBegun);
}

OrderNote::~OrderNote() = default;

bool OrderNote::ok() const { return note_ && note_->ok(); }

QString OrderNote::path() const { return note_ ? note_->path() : QString(); }

void OrderNote::ordering(int j)
{
    if (ok()) note_->finished(j, RunStepBooking);
}

void OrderNote::ordered(int j)
{
    if (ok()) note_->finished(j, RunStepBooked);
}

void OrderNote::printed()
{
    // The place is one past the last order (orders count from 0). With the printed value set,
    // OrdersLeftRead takes this step as all slips being out.
    if (ok()) note_->finished(count_, RunStepBooked);
}

void OrderNote::keep()
{
    if (note_) note_->keep();
}

// itemFirst must be the one the note was written with, or the other half of each pair would be
// decoded as the item.
QV_STD::Read OrdersLeftRead(const BookingMarkData& m, bool itemFirst, const QString& fallback, LeftOrders& left)
{
    left = LeftOrders();
    left.title = m.records.isEmpty() ? fallback : QString::fromUtf8(m.records[0]);
    left.printed = m.value(OrderNotePrinted) != 0;
    std::vector<ZVX_U::ZvxRecord> items;
    // A last record without its partner is passed over, so items, whose and out stay the same
    // length.
    for (qsizetype i = 1; i + 1 < m.records.size(); i += 2) {
        items.push_back(rt::decodeRecord<ZVX_U::ZvxRecord>(m.records[itemFirst ? i : i + 1]));
        left.whose.push_back(m.records[itemFirst ? i + 1 : i]);
    }
    // Slips that were being printed leave nothing to look at; printed, all went out.
    left.inPrint = left.printed && m.step != RunStepBooked;
    // Printed and RunStepBooked: all are out. Printed at an earlier step: inPrint, and none is
    // marked out. Not printed: none is marked yet, and ZvxWentOut is asked below.
    left.out.assign(items.size(), left.printed && !left.inPrint);
    if (left.printed) return QV_STD::Read::Found;
    return ZVX_U::ZvxWentOut(items, m.n, left.out);
}

int RepairChangeRunMark(const BookingMarkData& m, BookingMark* progress)
{
    if (m.records.isEmpty()) return 1;
    QStringList made, begun, missing;
    for (qsizetype i = 1; i < m.records.size(); ++i) {
        const QString name = QString::fromUtf8(m.records[i]).section('\t', 0, 0);
        // Changes count from 1, as their records do. With four changes and m.n = 3 at
        // RunStepBooking, 1 and 2 are made, 3 is begun and 4 is missing; at RunStepBooked 3 is
        // made too, at RunStepBegun it is still missing.
        if (i < m.n || (i == m.n && m.step == RunStepBooked)) made << name;
        else if (i == m.n && m.step != RunStepBegun) begun << name;
        else missing << name;
    }
    const QString title = QString::fromUtf8(m.records[0]) + QStringLiteral(" (%1) wurde unterbrochen.").arg(m.group);
    // A note that names no due kind cannot be ended here, even with every change made; it goes on
    // to the message below.
    const bool kindNamed = m.extra.size() > ChangeRunDueKind;
    if (begun.isEmpty() && missing.isEmpty() && kindNamed) {
        // Every change is made: only the end of the run may be missing, the due date's
        // removal, which is made again (it removes nothing twice). Not written: the note
        // stays for the next open.
        if (SLL_F::SllKindSetCur(m.mdt, int(m.value(ChangeRunDueKind))) != 1) return 0;
        RepairTell(title + QStringLiteral(" Alle Änderungen waren gemacht (%1); sie wurde jetzt abgeschlossen.")
                               .arg(made.join(QStringLiteral(", "))));
        return 1;
    }
    if (made.isEmpty() && begun.isEmpty()) {
        // Nothing was changed: a new start makes it all, the note has nothing to go on from.
        RepairTell(title + QStringLiteral(" Es wurde nichts geändert; sie bleibt fällig."));
        return 1;
    }
    // The note stays after its message, so this value keeps each later open from telling it again.
    if (m.value(ChangeRunTold) != 0) return 0;
    QString text = title;
    if (!made.isEmpty()) text += QStringLiteral(" Geändert: %1.").arg(made.join(QStringLiteral(", ")));
    if (!begun.isEmpty()) text += QStringLiteral(" Begonnen: %1.").arg(begun.join(QStringLiteral(", ")));
    if (!missing.isEmpty()) text += QStringLiteral(" Es fehlen: %1.").arg(missing.join(QStringLiteral(", ")));
    text += QStringLiteral(" Sie bleibt fällig; ein neuer Start ändert nur, was fehlt.");
    RepairTell(text);
    // Noted only after the telling: a copy ending in between repeats the message rather than
    // losing it. progress must not be null on this path.
    progress->value(ChangeRunTold, 1);
    return 0;
}

} // namespace RBX_F
