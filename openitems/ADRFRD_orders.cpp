// The note of the receivables' debit and transfer runs, and the finish of one a copy left.
#include "ADRFRD_orders.h"

#include "Globals.h"
#include "OfpShared.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_run.h"
#include "RBX_F_who.h"
#include "ZVX_U.h"

#include <QStringList>

namespace {

const QString Kind = QStringLiteral("ZL");

// The note's figure: 1 printed slips, 0 collector items.
constexpr int NoteSlips = 0;

QString join(const QStringList& names) { return names.join(QStringLiteral(", ")); }

} // namespace

namespace ADRFRD_F {

OrderRun::OrderRun(const FrdData& d, int mdt, SlipKind kind, bool slips, const std::vector<RunOrder>& orders)
    : count_(int(orders.size()))
{
    const QString title = kind == SlipKind::Debit ? QStringLiteral("Der Lastschriftlauf vom %1")
                                                  : QStringLiteral("Der Überweisungslauf vom %1");
    QList<QByteArray> records{title.arg(Heute).toUtf8()};
    for (const RunOrder& o : orders) {
        records << (o.zvx.isEmpty() ? rt::encodeRecord(ZVX_U::ZvxRecord()) : o.zvx);
        records << rt::encodeRecord(RBX_F::RbWho(o.item->BelNr, o.item->BelDatum, o.item->AdrIdx));
    }
    note_ = std::make_unique<RBX_F::BookingMark>(d.AdrTyp, mdt, d.OfpJahr, Kind, records);
    if (!note_->ok()) return;
    note_->stage(NoteSlips, slips ? 1 : 0);
    note_->finished(0, RBX_F::RunStepBegun);
}

OrderRun::~OrderRun() = default;

bool OrderRun::ok() const { return note_ && note_->ok(); }

void OrderRun::ordering(int j)
{
    if (ok()) note_->finished(j, RBX_F::RunStepBooking);
}

void OrderRun::ordered(int j)
{
    if (ok()) note_->finished(j, RBX_F::RunStepBooked);
}

void OrderRun::printed()
{
    if (ok()) note_->finished(count_, RBX_F::RunStepBooked);
}

} // namespace ADRFRD_F

namespace RBX_F {

int RepairDebitRunMark(const BookingMarkData& m, BookingMark*)
{
    const QString what = m.records.isEmpty() ? QStringLiteral("Ein Lastschriftlauf") : QString::fromUtf8(m.records[0]);
    const bool slips = m.value(NoteSlips) != 0;
    std::vector<ZVX_U::ZvxRecord> items;
    std::vector<RbRecord> receipts;
    QStringList names;
    for (qsizetype i = 1; i + 1 < m.records.size(); i += 2) {
        items.push_back(rt::decodeRecord<ZVX_U::ZvxRecord>(m.records[i]));
        receipts.push_back(rt::decodeRecord<RbRecord>(m.records[i + 1]));
        names << OfpShared::ReceiptName(receipts.back().BelNr, receipts.back().BelDatum);
    }
    if (slips && m.step != RunStepBooked) {
        // Slips that were being printed leave nothing to look at.
        RepairTell(what + QStringLiteral(" wurde beim Druck unterbrochen: die Vordrucke zu %1 wurden vielleicht schon "
                                         "gedruckt. Die Belege wurden nicht als ausgegeben markiert; bitte prüfen Sie den "
                                         "Ausdruck.")
                              .arg(join(names)));
        return 1;
    }
    // Which orders went out: printed slips all of them; collector items, each item the
    // collector holds.
    std::vector<bool> out(items.size(), true);
    if (!slips && ZVX_U::ZvxWentOut(items, m.n, out) != QV_STD::Read::Found) return RepairLater;
    // The receipts whose order went out are marked issued, each found by who it is under
    // its lock.
    const RbHeadRecord head = RbHead;
    QStringList marked, gone, open;
    for (std::size_t j = 0; j < receipts.size(); ++j) {
        if (!out[j]) {
            open << names[int(j)];
            continue;
        }
        RbHead.Gruppe = m.group;
        const QV_STD::Placed at = RbLockKept(m.mdt, m.year, receipts[j], 0);
        if (!at.found() && !at.notThere() && !at.ambiguous) {
            RbHead = head;
            return RepairLater;
        }
        if (!at.found()) {
            gone << names[int(j)];
            continue;
        }
        const bool done = QV_STD::BitTest(Rb.Status, RbDebitIssued) != 0
                          || RbStatusSet(m.mdt, m.year, at.place, RbDebitIssued, 1) == 1;
        RbHead.Gruppe = m.group;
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
