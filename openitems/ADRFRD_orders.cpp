// The note of the receivables' debit and transfer runs, and the finish of one a copy left.
#include "ADRFRD_orders.h"

#include "Globals.h"
#include "OfpShared.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_run.h"
#include "RBX_F_who.h"

#include <QStringList>

namespace {

// Records who each order of a run belongs to and, when such a record is left behind, settles the
// receipts from it. The constructor hands RBX_F::OrderNote one entry per order, made of the
// collector item and the receipt's encoded identity. RepairDebitRunMark decodes the same
// identities, finds each receipt under a lock and sets its issued bit, so both sides must agree on
// the record layout.
const QString Kind = QStringLiteral("ZL");

QString join(const QStringList& names) { return names.join(QStringLiteral(", ")); }

} // namespace

namespace ADRFRD_F {

namespace {

// Entry j stands for orders[j], the index by which the run later reports its orders. Each item
// pointer must be set, since it is followed here.
std::vector<RBX_F::OrderNote::Entry> noted(const std::vector<RunOrder>& orders)
{
    std::vector<RBX_F::OrderNote::Entry> l;
    for (const RunOrder& o : orders)
        l.push_back({o.zvx, rt::encodeRecord(RBX_F::RbWho(o.item->BelNr, o.item->BelDatum, o.item->AdrIdx))});
    return l;
}

} // namespace

// Debit and transfer runs share one Kind; only the title tells them apart.
OrderRun::OrderRun(const FrdData& d, int mdt, SlipKind kind, bool slips, const std::vector<RunOrder>& orders)
    : RBX_F::OrderNote(d.AdrTyp, mdt, d.OfpJahr, Kind, true,
                       (kind == SlipKind::Debit ? QStringLiteral("Der Lastschriftlauf vom %1")
                                                : QStringLiteral("Der Überweisungslauf vom %1"))
                           .arg(Heute),
                       slips, noted(orders))
{
}

} // namespace ADRFRD_F

namespace RBX_F {

// Returns 1 when the note is settled and the user told, RepairLater when it cannot be decided yet,
// and -1 when a receipt could not be marked.
int RepairDebitRunMark(const BookingMarkData& m, BookingMark*)
{
    LeftOrders left;
    const QV_STD::Read read = OrdersLeftRead(m, true, QStringLiteral("Ein Lastschriftlauf"), left);
    const QString& what = left.title;
    std::vector<RbRecord> receipts;
    QStringList names;
    for (const QByteArray& w : left.whose) {
        // receipts, names and left.out are matched by index, so each entry adds exactly one
        // element here.
        receipts.push_back(rt::decodeRecord<RbRecord>(w));
        names << OfpShared::ReceiptName(receipts.back().BelNr, receipts.back().BelDatum);
    }
    OfpShared::CutOrderRepaired(receipts);
    // Tested before the read result, so this message comes whatever read says.
    if (left.inPrint) {
        // Slips that were being printed leave nothing to look at.
        RepairTell(what + QStringLiteral(" wurde beim Druck unterbrochen: die Vordrucke zu %1 wurden vielleicht schon "
                                         "gedruckt. Die Belege wurden nicht als ausgegeben markiert; bitte prüfen Sie den "
                                         "Ausdruck.")
                              .arg(join(names)));
        return 1;
    }
    // Which orders went out: printed slips all of them; collector items, each item the
    // collector holds.
    if (read != QV_STD::Read::Found) return RepairLater;
    const std::vector<bool>& out = left.out;
    // The receipts whose order went out are marked issued, each found by who it is under
    // its lock.
    const RbHeadRecord head = RbHead;
    QStringList marked, gone, open;
    for (std::size_t j = 0; j < receipts.size(); ++j) {
        if (!out[j]) {
            open << names[int(j)];
            continue;
        }
        // The lock works through the global RbHead, so the note's group is put there first; each
        // way out of the loop puts the saved header back.
        RbHead.Gruppe = m.group;
        const QV_STD::Placed at = RbLockKept(m.mdt, m.year, receipts[j], 0);
        // Neither found, absent nor ambiguous means undecided. Receipts marked in earlier passes
        // stay marked, and the bit test below accepts them on the next attempt.
        if (!at.found() && !at.notThere() && !at.ambiguous) {
            RbHead = head;
            return RepairLater;
        }
        if (!at.found()) {
            gone << names[int(j)];
            continue;
        }
        // A bit that is already set counts as done, so repeating the repair does no harm.
        const bool done = QV_STD::BitTest(Rb.Status, RbDebitIssued) != 0
                          || RbStatusSet(m.mdt, m.year, at.place, RbDebitIssued, 1) == 1;
        RbHead.Gruppe = m.group;
        // Unlocked before the result is looked at, so a failed marking does not leave the receipt
        // locked.
        RbFile(QStringLiteral("unlock"), m.mdt, m.year, at.place);
        if (!done) {
            RbHead = head;
            return -1;
        }
        marked << names[int(j)];
    }
    RbHead = head;
    QString text = what + QStringLiteral(" wurde unterbrochen.");
    if (!marked.isEmpty()) text += QStringLiteral(" Ausgegeben und als ausgegeben markiert: %1.").arg(join(marked));
    if (!gone.isEmpty())
        text += QStringLiteral(" Ausgegeben, aber nicht mehr oder mehrfach im Belegbuch: %1.").arg(join(gone));
    if (!open.isEmpty())
        text += QStringLiteral(" Nicht ausgegeben, sie bleiben offen und werden beim nächsten Lauf ausgegeben: %1.")
                    .arg(join(open));
    RepairTell(text);
    return 1;
}

} // namespace RBX_F
