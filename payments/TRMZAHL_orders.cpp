// The note of the payment-dates list's order run, and the finish of one a copy left.
#include "TRMZAHL_orders.h"

#include "Clock.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RBX_F_bookmark.h"

#include <QStringList>

namespace TRMZAHL_F {

namespace {

const QString Krd = QStringLiteral("KRD");
const QString Kind = QStringLiteral("TZ");

QString todayText() { return Heute.isEmpty() ? rt::Today().toString(QStringLiteral("dd.MM.yyyy")) : Heute; }

// The position as the run named it, without its status: the marks follow the key date.
QByteArray who(TrmZahlRecord p)
{
    p.Status = 0;
    return rt::encodeRecord(p);
}

QString nameOf(const TrmZahlRecord& p)
{
    return QStringLiteral("%1 %2 über %3")
        .arg(p.KredNr.str().trimmed(), p.Text1.str().trimmed(), QV_STD::AmtFormat(0, 0, p.Betrag))
        .simplified();
}

QString join(const QStringList& names) { return names.join(QStringLiteral(", ")); }

// One left note: 1 finished (told, list saved), 0 it stays.
int finish(int mdt, const RBX_F::BookingMarkData& m)
{
    RBX_F::LeftOrders left;
    const QV_STD::Read read = RBX_F::OrdersLeftRead(m, false, QStringLiteral("Ein Zahlungslauf der Zahlungstermine"), left);
    const QString& what = left.title;
    std::vector<TrmZahlRecord> orders;
    for (const QByteArray& w : left.whose) orders.push_back(rt::decodeRecord<TrmZahlRecord>(w));
    QStringList names;
    for (const TrmZahlRecord& p : orders) names << nameOf(p);
    if (left.inPrint) {
        // Forms that were being printed leave nothing to look at.
        RBX_F::RepairTell(what + QStringLiteral(" wurde beim Druck unterbrochen: die Überweisungsträger zu %1 wurden "
                                                "vielleicht schon gedruckt. Die Positionen bleiben offen; bitte prüfen "
                                                "Sie den Ausdruck.")
                                     .arg(join(names)));
        return 1;
    }
    // Which orders went out: printed, all of them; collector items, each item the
    // collector holds (one item for one order, as often as it stands there).
    const std::vector<bool>& out = left.out;
    if (read != QV_STD::Read::Found) {
        RBX_F::RepairTell(what + QStringLiteral(" wurde unterbrochen. Der Sammler der Zahlungsaufträge ließ sich "
                                                "nicht lesen; was ausgegeben wurde, wird beim nächsten Öffnen "
                                                "festgestellt. Bis dahin werden keine Zahlungsanweisungen ausgegeben."));
        return 0;
    }
    // The positions that went out are set paid, each found by who it is.
    QStringList paid, gone, open;
    std::vector<bool> used(std::size_t(Trm.PosAnz) + 1, false);
    for (std::size_t j = 0; j < orders.size(); ++j) {
        if (!out[j]) {
            open << names[int(j)];
            continue;
        }
        const QByteArray bytes = who(orders[j]);
        int at = 0;
        for (int i = 1; i <= Trm.PosAnz && at == 0; ++i)
            if (!used[std::size_t(i)] && who(Trm.Pos[i]) == bytes) at = i;
        if (at == 0) {
            gone << names[int(j)];
            continue;
        }
        used[std::size_t(at)] = true;
        QV_STD::BitSet(Trm.Pos[at].Status, StPaid);
        QV_STD::BitClear(Trm.Pos[at].Status, StMarked);
        Trm.Geaendert = true;
        paid << names[int(j)];
    }
    if (Trm.Geaendert && TrmFile(QStringLiteral("save"), mdt) != 1) {
        RBX_F::RepairTell(what + QStringLiteral(" wurde unterbrochen. Die Liste der Zahlungstermine ließ sich nicht "
                                                "speichern; die ausgegebenen Positionen %1 werden beim nächsten Öffnen "
                                                "als bezahlt markiert.")
                                     .arg(join(paid)));
        return 0;
    }
    QString text = what + QStringLiteral(" wurde unterbrochen.");
    if (!paid.isEmpty()) text += QStringLiteral(" Ausgegeben und jetzt als bezahlt markiert: %1.").arg(join(paid));
    if (!gone.isEmpty()) text += QStringLiteral(" Ausgegeben, aber nicht mehr in der Liste: %1.").arg(join(gone));
    if (!open.isEmpty())
        text += QStringLiteral(" Nicht ausgegeben, sie bleiben offen und werden beim nächsten Lauf ausgegeben: %1.")
                    .arg(join(open));
    RBX_F::RepairTell(text);
    return 1;
}

QString titleOf(bool printed)
{
    return (printed ? QStringLiteral("Der Druck der Überweisungen vom %1") : QStringLiteral("Das Überweisungs-Clearing vom %1"))
        .arg(todayText());
}

std::vector<RBX_F::OrderNote::Entry> noted(const std::vector<Order>& orders)
{
    std::vector<RBX_F::OrderNote::Entry> l;
    for (const Order& o : orders) l.push_back({o.item, rt::encodeRecord(Trm.Pos[o.pos])});
    return l;
}

} // namespace

OrderRun::OrderRun(int mdt, bool printed, const std::vector<Order>& orders)
    : RBX_F::OrderNote(Krd, mdt, MDT_F::Mdt.AktJahr, Kind, false, titleOf(printed), printed, noted(orders))
{
}

int OrdersLeft(int mdt)
{
    // The note stands beside the books of the year the run was made in: this year's, or
    // the last one's when the year has turned since (looked at only where its books are:
    // the look would make their folder).
    const int now = MDT_F::Mdt.AktJahr;
    const QString before = MDT_F::MdtDir(mdt, 1) + QStringLiteral("FIBU%1").arg(now - 1 + 1900, 4, 10, QChar('0'));
    for (int year : {now, now - 1}) {
        if (year != now && !QV_FIL::PathExists(before)) continue;
        // Each pass takes one note away; a note that will not go stops the loop.
        for (int pass = 0; pass < 100; ++pass) {
            RBX_F::BookingMarkData left;
            std::unique_ptr<RBX_F::BookingMark> note =
                RBX_F::RbTakeLeftNote(Krd, mdt, year, Kind, [](const RBX_F::BookingMarkData&) { return true; }, left);
            if (!note) break;
            if (finish(mdt, left) == 0) return 0;
            RBX_F::RbDropNote(*note);
        }
    }
    return 1;
}

} // namespace TRMZAHL_F
