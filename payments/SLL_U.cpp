// The rent and house-money debit runs and the prepayment change of a rental object.
#include "SLL_U.h"

#include "ADR_F.h"
#include "EGT_U.h"
#include "FIBU_U.h"
#include "MTR_U.h"
#include "OBJ_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_run.h"
#include "RBX_F_who.h"
#include "SLL_F.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace SLL_U {

using QV_STD::AmtRound;

namespace {

constexpr int Slots = 10;   // the runs look at ten of the twelve slots

void progress(const QString& text)
{
    if (Progress) Progress(text);
}

double rate(int key) { return key >= 0 && key < int(QV_FIL::UstSatz.size()) ? QV_FIL::UstSatz[std::size_t(key)] : 0.0; }

QString receiptNo(const QString& letter, int month, int year, int unit, int slot)
{
    QString nr = letter + QString::number(year % 100).rightJustified(2, QChar('0'))
                 + QString::number(month).rightJustified(2, QChar('0')) + QString::number(unit).rightJustified(3, QChar('0'));
    if (slot > 0) nr += QChar(char16_t('A' + slot - 1));
    return nr;
}

// One receipt the run is to book, and the unit it is for.
struct Planned {
    RBX_F::RbRecord receipt;
    int unit = 0;
};

QString numbers(const QStringList& nrs) { return nrs.join(QStringLiteral(", ")); }

// Books the receipts of the plan that the book does not hold yet, in order, under the
// run's note; says in the log what it found. The number of receipts not booked.
int bookPlan(const QString& g, int mdt, int year, bool owners, const QString& monthText, const std::vector<Planned>& plan)
{
    const QString title = (owners ? QStringLiteral("Die Sollstellung Wohngeld ") : QStringLiteral("Die Sollstellung Miete "))
                          + monthText;
    // The bookings of this book that a copy left unfinished are finished first (a cut run's
    // receipt among them), so that the book is looked at as they leave it.
    RBX_F::RbRepairBookings(g, mdt, year);
    ADR_F::AdrHead.Grp = g;
    RBX_F::RbHead.Gruppe = g;
    std::vector<RBX_F::RbRecord> receipts;
    for (const Planned& p : plan) receipts.push_back(p.receipt);
    std::vector<RBX_F::RunFind> found;
    if (RBX_F::RbRunLook(mdt, year, receipts, found) != QV_STD::Read::Found) {
        QV_STD::ErrLog(QStringLiteral("add"), title + QStringLiteral(" wurde nicht gebucht: das Belegbuch ließ sich nicht lesen."));
        return int(plan.size());
    }
    RBX_F::RunNote note(g, mdt, year, title, receipts);
    if (!note.ok()) {
        QV_STD::ErrLog(QStringLiteral("add"),
                       title + QStringLiteral(" wurde nicht gebucht: ihr Vermerk ließ sich nicht anlegen."));
        return int(plan.size());
    }
    int notDone = 0;
    QStringList stood, taken, postedNow;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const int at = int(i) + 1;
        const QString nr = QV_STD::RTrim(plan[i].receipt.BelNr.str());
        if (found[i] == RBX_F::RunFind::Stands || found[i] == RBX_F::RunFind::StandsUnposted) {
            stood << nr;
            // A receipt whose posting a cut booking took back stands without its entries:
            // its posting is what is missing of it.
            if (found[i] == RBX_F::RunFind::StandsUnposted && !RBX_F::RbSimpleBooks(g)) {
                const RBX_F::RbRecord& r = plan[i].receipt;
                note.booking(at);
                const int posted = RBX_F::RbPostStanding(g, mdt, RBX_F::RbWho(r.BelNr, r.BelDatum, r.AdrIdx));
                note.booked(at);
                if (posted == 1) {
                    postedNow << nr;
                } else {
                    ++notDone;
                    // Named once: the posting that refused it may have named it already.
                    if (!QV_STD::ErrLogTxt.contains(nr))
                        QV_STD::ErrLog(QStringLiteral("add"),
                                       QStringLiteral("Der Beleg \"%1\" steht im Belegbuch, aber nicht im Journal.").arg(nr));
                }
            }
            continue;
        }
        if (found[i] == RBX_F::RunFind::OtherPerson) {
            taken << nr;
            ++notDone;
            continue;
        }
        progress(QStringLiteral("Sollstellungen Wohnung ") + QString::number(plan[i].unit).rightJustified(3, QChar('0'))
                 + QStringLiteral(" - VRR-Konten"));
        note.booking(at);
        RBX_F::Rb = plan[i].receipt;
        int vat = RBX_F::Rb.UStKey;
        const int booked = RBX_F::RbNewBeleg(g, mdt, vat);
        note.booked(at);
        if (booked == 1) continue;
        ++notDone;
        // Named once: the posting that refused it may have named it already.
        if (!QV_STD::ErrLogTxt.contains(nr))
            QV_STD::ErrLog(QStringLiteral("add"),
                           booked == 2 ? QStringLiteral("Der Beleg \"%1\" steht im Belegbuch, aber nicht im Journal.").arg(nr)
                                       : QStringLiteral("Der Beleg \"%1\" wurde nicht gebucht.").arg(nr));
    }
    if (!stood.isEmpty())
        QV_STD::ErrLog(QStringLiteral("add"),
                       title + (stood.size() == int(plan.size()) ? QStringLiteral(" war schon gebucht: ")
                                                                  : QStringLiteral(" war schon zum Teil gebucht: "))
                           + QStringLiteral("%1 von %2 Belegen standen schon im Belegbuch und wurden nicht noch einmal "
                                            "gebucht (%3).")
                                   .arg(stood.size())
                                   .arg(plan.size())
                                   .arg(numbers(stood)));
    if (!postedNow.isEmpty())
        QV_STD::ErrLog(QStringLiteral("add"),
                       QStringLiteral("Ihre Buchung im Journal fehlte und wurde jetzt gebucht: %1.").arg(numbers(postedNow)));
    if (!taken.isEmpty())
        QV_STD::ErrLog(QStringLiteral("add"),
                       QStringLiteral("Nicht gebucht: die Belegnummern %1 vom %2 stehen im Belegbuch schon für eine andere Person.")
                           .arg(numbers(taken), QV_STD::PackedToText(plan.front().receipt.BelDatum)));
    return notDone;
}

// One debit run; owners: house money of the owners, else rent of the tenants.
//
// The run first works out every receipt of the month, then books those the book does not
// hold yet: a run cut on the way and started again books only what is missing and says
// what it found. From its first booking to its end it keeps a note (RBX_F::RunNote), so
// that the next open tells of a run that a copy left unfinished.
int debitRun(int mdt, int month, int year, bool owners)
{
    const QString g = owners ? QStringLiteral("EGT") : QStringLiteral("MTR");
    QV_STD::ErrLog(QStringLiteral("open"));
    // The rent's VAT is worked out from the year's rates: without them the rent run books
    // nothing. The house money carries no VAT.
    if (const QV_STD::Read rates = QV_FIL::FbParmRead(mdt, year);
        !owners && (rates == QV_STD::Read::Damaged || rates == QV_STD::Read::Held)) {
        QV_STD::ErrLog(QStringLiteral("add"),
                       QStringLiteral("Die Sollstellung Miete %1/%2 wurde nicht gebucht: die Steuersätze sind nicht lesbar (%3).")
                           .arg(month, 2, 10, QChar('0'))
                           .arg(year + 1900)
                           .arg(QV_FIL::RatesUnread()));
        QV_STD::ErrLog(QStringLiteral("show"));
        QV_STD::ErrLog(QStringLiteral("close"));
        return 0;
    }
    ADR_F::AdrHead.Grp = g;
    RBX_F::RbHead.Gruppe = g;
    const rt::PackedDate start(year, month, 1);
    const rt::PackedDate end(year, month, QV_STD::DaysInMonth(month, year));
    const QString monthText = QStringLiteral("%1/%2").arg(month, 2, 10, QChar('0')).arg(year + 1900);

    // The files stay open for the whole run, so that booking a receipt finds them open.
    ADR_F::AdrFile(QStringLiteral("ot"));
    ADR_F::VrrFile(QStringLiteral("ot"), year);
    RBX_F::RbFile(QStringLiteral("ot"), mdt, year, 0);
    OBJ_F::ObjFile(QStringLiteral("ot"), mdt);
    OBJ_F::ObjFile(QStringLiteral("get"), mdt, 0);
    const int units = OBJ_F::ObjHead.Anzahl;
    // Receipts the run could not book: named in the log, and the run is not done.
    int notDone = 0;
    {
        // The month journal and the balance file of the year are held by the run; the
        // year's posting mark is taken before any receipt book is (the lock order in
        // QV_FIL.h). A run that cannot hold its year books nothing.
        const FIBU_U::PostRun run(mdt, year);
        const bool refused = !RBX_F::RbSimpleBooks(g) && !run.ok();
        if (refused) {
            QV_STD::ErrLog(QStringLiteral("add"),
                           QStringLiteral("Die Sollstellung %1/%2 wurde nicht gebucht: die Buchhaltung %2 ist gerade gesperrt.")
                               .arg(month, 2, 10, QChar('0'))
                               .arg(year + 1900));
            ++notDone;
        }
        // A tenant whose rent data do not read stops the run before it books anything.
        const QStringList lost = owners || refused ? QStringList() : MTR_U::RentDataRefused(mdt, units, Slots, start, end);
        for (const QString& line : lost) QV_STD::ErrLog(QStringLiteral("add"), line);
        if (!lost.isEmpty()) ++notDone;
        std::vector<Planned> plan;
        for (int u = 1; u <= units && !refused && lost.isEmpty(); ++u) {
            progress(QStringLiteral("Sollstellungen Wohnung ") + QString::number(u));
            OBJ_F::ObjFile(QStringLiteral("get"), mdt, u);
            const OBJ_F::ObjUnitRecord unit = OBJ_F::ObjUnit;
            const OBJ_F::ObjValRecord values = OBJ_F::ObjVal;
            if (owners) {
                const auto& v = values.Wert[0];
                if (AmtRound(v[12] + v[13] + v[14]) == 0) continue;
            }
            double covered = 0;
            for (int slot = 0; slot < Slots && covered < 1; ++slot) {
                const int address = owners ? unit.EgtNr[std::size_t(slot)] : unit.MtrNr[std::size_t(slot)];
                if (address <= 0) continue;
                const double share = owners ? MTR_U::PeriodShare(unit.EgtVon[std::size_t(slot)], unit.EgtBis[std::size_t(slot)], start, end)
                                            : MTR_U::PeriodShare(unit.MtrVon[std::size_t(slot)], unit.MtrBis[std::size_t(slot)], start, end);
                if (share <= 0) continue;
                ADR_F::AdrHead.Grp = g;
                if (!owners) {
                    const QV_STD::Read rent = ADR_F::HvxRead(address);
                    if (rent == QV_STD::Read::Damaged || rent == QV_STD::Read::Held
                        || (QV_STD::BitTest(ADR_F::AdrHvx.HvxFlags, 0) == 0 && !MTR_U::MtrObjTransfer(mdt, address, u))) {
                        ++notDone;
                        QV_STD::ErrLog(QStringLiteral("add"),
                                       QStringLiteral("Die Miete des Mieters Nr. %1 wurde nicht gebucht: seine Mietdaten sind nicht lesbar.").arg(address));
                        continue;
                    }
                    // A tenant without rent gets no receipt and covers nothing.
                    if (AmtRound(ADR_F::AdrHvx.HvxBetrag[2]) == 0) continue;
                }
                const QString nr = receiptNo(owners ? QStringLiteral("W") : QStringLiteral("M"), month, year, u, slot);
                covered += share;
                if (owners) {
                    OBJ_F::ObjVal = values;
                    QString subject;
                    EGT_U::EgtBelegInit(mdt, u, address, start, nr, subject, share, 0);
                } else if (!MTR_U::MtrRbxRecord(mdt, u, address, start, nr, QString(), share)) {
                    ++notDone;
                    QV_STD::ErrLog(QStringLiteral("add"), QStringLiteral("Der Beleg \"%1\" wurde nicht gebucht.").arg(nr));
                    continue;
                }
                plan.push_back({RBX_F::Rb, u});
            }
        }
        if (!refused && !plan.empty()) notDone += bookPlan(g, mdt, year, owners, monthText, plan);
    }
    ADR_F::AdrHead.Grp = g;
    RBX_F::RbHead.Gruppe = g;
    OBJ_F::ObjFile(QStringLiteral("ct"), mdt);
    RBX_F::RbFile(QStringLiteral("ct"), mdt, year, 0);
    ADR_F::VrrFile(QStringLiteral("ct"), year);
    ADR_F::AdrFile(QStringLiteral("ct"));
    QV_STD::ErrLog(QStringLiteral("show"));
    QV_STD::ErrLog(QStringLiteral("close"));
    // A run with a receipt not booked is not done: the due date stays where it is.
    return notDone == 0 ? 1 : 0;
}

// Net of the parts 4, 5, 8 and 6, VAT at the key (none below 1) and the total.
void workOut(double& v4, double& v5, double& v6, double& v7, double& v8, double& total, int key)
{
    const double net = AmtRound(v4) + AmtRound(v5) + AmtRound(v8) + AmtRound(v6);
    v7 = key < 1 ? 0.0 : AmtRound(net * rate(key) / 100);
    total = AmtRound(v7 + net);
}

} // namespace

int MieteSoll(int mdt, int month, int year) { return debitRun(mdt, month, year, false); }

int WohngeldSoll(int mdt, int month, int year) { return debitRun(mdt, month, year, true); }

namespace {

// The prepayment change's own step between RBX_F::RunStepBooking and RunStepBooked: the
// tenant's rent data of the unit in progress is written.
constexpr int StepTenantWritten = 3;
// Its note's figures (after RBX_F::ChangeRunTold and ChangeRunDueKind): the amount added
// to the unit in progress and the figures it adds to, as they stood before.
enum VuFigure { VuValue = 2, VuTenantBefore = 3, VuUnitBefore = 4 };

qint64 cents(double v) { return qRound64(AmtRound(v) * 100); }

struct Change {
    int unit = 0;
    double value = 0;
};

// The note's entry of a change: the unit, as the user knows it, and the amount in cents.
QByteArray changeEntry(const Change& c)
{
    return (QString::number(c.unit).rightJustified(3, QChar('0')) + '\t' + QString::number(cents(c.value))).toUtf8();
}

bool changeOf(const QByteArray& entry, Change& c)
{
    const QStringList parts = QString::fromUtf8(entry).split('\t');
    if (parts.size() != 2) return false;
    c.unit = parts[0].toInt();
    c.value = double(parts[1].toLongLong()) / 100.0;
    return c.unit > 0;
}

// A figure the change adds to, as the change finds it: still as before, already added
// to, or neither (changed by someone else since the note was made).
enum class Found { Before, Added, Other };
Found found(double now, qint64 before, double value)
{
    if (cents(now) == before) return Found::Before;
    if (cents(now) == before + cents(value)) return Found::Added;
    return Found::Other;
}

} // namespace

int VorschussUpdate(int mdt, int kind, int year)
{
    QV_STD::ErrLog(QStringLiteral("open"));
    // The changes work the VAT of rent data and units out from the year's rates: without
    // them none is made.
    if (const QV_STD::Read rates = QV_FIL::FbParmRead(mdt, year);
        rates == QV_STD::Read::Damaged || rates == QV_STD::Read::Held) {
        QV_STD::ErrLog(QStringLiteral("add"),
                       QStringLiteral("Die Sollstellung %1-Änderung wurde nicht gebucht: die Steuersätze sind nicht lesbar (%2).")
                           .arg(SLL_F::SllKindCode(kind), QV_FIL::RatesUnread()));
        QV_STD::ErrLog(QStringLiteral("show"));
        QV_STD::ErrLog(QStringLiteral("close"));
        return 0;
    }
    auto end = [](int r) {
        QV_STD::ErrLog(QStringLiteral("show"));
        QV_STD::ErrLog(QStringLiteral("close"));
        return r;
    };
    if (OBJ_F::ObjFile(QStringLiteral("lock"), mdt) != 1) return end(0);
    OBJ_F::ObjFile(QStringLiteral("open"), mdt);
    OBJ_F::ObjFile(QStringLiteral("get"), mdt, 0);
    const int units = OBJ_F::ObjHead.Anzahl;
    const bool tenants = kind == 0 || kind == 1 || kind == 2;
    const QString g = tenants ? QStringLiteral("MTR") : QStringLiteral("EGT");
    const QString title = QStringLiteral("Die Sollstellung %1-Änderung").arg(SLL_F::SllKindCode(kind));
    // The rent data amount and the unit value that each tenant kind raises.
    const int part = kind == 0 ? 8 : kind == 1 ? 5 : 4;
    auto unlock = [&] {
        OBJ_F::ObjFile(QStringLiteral("close"), mdt);
        OBJ_F::ObjFile(QStringLiteral("unlock"), mdt);
    };

    // A run of this kind that a copy left on the way is gone on with from its note: its
    // changes are the ones to make, and those it made are not made again. Otherwise the
    // changes are the kind's amounts of the scheduled-entry file, unit by unit.
    RBX_F::BookingMarkData left;
    std::unique_ptr<RBX_F::BookingMark> note = RBX_F::RbTakeLeftNote(
        g, mdt, year, QStringLiteral("VU"),
        [&](const RBX_F::BookingMarkData& m) {
            return m.extra.size() > RBX_F::ChangeRunDueKind && m.value(RBX_F::ChangeRunDueKind) == kind;
        },
        left);
    const bool resumed = note != nullptr;
    std::vector<Change> plan;
    if (resumed) {
        for (qsizetype i = 1; i < left.records.size(); ++i) {
            Change c;
            if (changeOf(left.records[i], c)) plan.push_back(c);
        }
    } else {
        SLL_F::SllFile(QStringLiteral("ot"), mdt);
        for (int u = 1; u <= units; ++u) {
            SLL_F::SllFile(QStringLiteral("get"), mdt, u);
            const double value = kind >= 0 && kind < SLL_F::SllKinds ? SLL_F::Sll.SllValue[std::size_t(kind)] : 0.0;
            if (value != 0) plan.push_back({u, value});
        }
        SLL_F::SllFile(QStringLiteral("ct"), mdt);
        QList<QByteArray> records{title.toUtf8()};
        for (const Change& c : plan) records << changeEntry(c);
        note = std::make_unique<RBX_F::BookingMark>(g, mdt, year, QStringLiteral("VU"), records);
        if (!note->ok()) {
            unlock();
            QV_STD::ErrLog(QStringLiteral("add"), title + QStringLiteral(" wurde nicht gebucht: ihr Vermerk ließ sich nicht anlegen."));
            return end(0);
        }
        note->stage(RBX_F::ChangeRunDueKind, kind);
        note->step(0, RBX_F::RunStepBegun);
    }

    QStringList made, other;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const int at = int(i) + 1;
        const Change& c = plan[i];
        const QString name = QString::number(c.unit).rightJustified(3, QChar('0'));
        if (resumed && (at < left.n || (at == left.n && left.step == RBX_F::RunStepBooked))) {
            made << name;
            continue;
        }
        // The unit the ended run had begun: its figures before are in the note.
        const bool begun = resumed && at == left.n && left.step != RBX_F::RunStepBegun;
        const int step = begun ? left.step : RBX_F::RunStepBooking;
        OBJ_F::ObjFile(QStringLiteral("get"), mdt, c.unit);
        int tenant = 0;
        if (tenants) {
            ADR_F::AdrHead.Grp = QStringLiteral("MTR");
            tenant = OBJ_F::ObjUnit.MtrNr[0];
            // Without a tenant in slot 0 only the unit changes: address 0 is no tenant.
            if (tenant > 0) {
                // Rent data that do not read take no change, and nor does their unit: the
                // two stay alike. The run stops there with its note, stays due, and goes
                // on from this unit once the rent data read again.
                const QV_STD::Read rent = ADR_F::HvxRead(tenant);
                bool read = rent != QV_STD::Read::Damaged && rent != QV_STD::Read::Held;
                if (read && QV_STD::BitTest(ADR_F::AdrHvx.HvxFlags, 0) == 0) {
                    read = MTR_U::MtrObjTransfer(mdt, tenant, c.unit);
                    if (read) ADR_F::HvxFile(QStringLiteral("get"), tenant);
                }
                if (!read) {
                    QV_STD::ErrLog(QStringLiteral("add"),
                                   title + QStringLiteral(": die Vorauszahlung der Wohnung %1 und ihres Mieters Nr. %2 wurde "
                                                          "nicht geändert: seine Mietdaten sind nicht lesbar. Sie bleibt fällig.")
                                               .arg(name)
                                               .arg(tenant));
                    note->keep();
                    unlock();
                    return end(0);
                }
                OBJ_F::ObjFile(QStringLiteral("get"), mdt, c.unit);
            }
        }
        double& unitFigure = tenants ? OBJ_F::ObjVal.Wert[1][std::size_t(part)] : OBJ_F::ObjVal.Wert[0][12];
        if (!begun) {
            note->stage(VuValue, cents(c.value));
            note->stage(VuTenantBefore, tenant > 0 ? cents(ADR_F::AdrHvx.HvxBetrag[std::size_t(part - 1)]) : 0);
            note->stage(VuUnitBefore, cents(unitFigure));
            note->finished(at, RBX_F::RunStepBooking);
        }
        const qint64 tenantBefore = begun ? left.value(VuTenantBefore) : cents(ADR_F::AdrHvx.HvxBetrag[std::size_t(part - 1)]);
        const qint64 unitBefore = begun ? left.value(VuUnitBefore) : cents(unitFigure);
        bool clash = false, found1 = false;
        if (tenant > 0 && step != StepTenantWritten) {
            auto& a = ADR_F::AdrHvx.HvxBetrag;   // a[k - 1] is amount k
            const Found f = found(a[std::size_t(part - 1)], tenantBefore, c.value);
            if (f == Found::Before) {
                a[std::size_t(part - 1)] += c.value;
                workOut(a[3], a[4], a[5], a[6], a[7], a[2], ADR_F::AdrHvx.UstIdx);
                // A write the rent data refuse is no step made: the note stays before it.
                if (ADR_F::HvxFile(QStringLiteral("put"), tenant) != 1) {
                    QV_STD::ErrLog(QStringLiteral("add"),
                                   title + QStringLiteral(": die Mietdaten des Mieters Nr. %1 der Wohnung %2 ließen sich nicht "
                                                          "schreiben. Sie bleibt fällig.")
                                               .arg(tenant)
                                               .arg(name));
                    note->keep();
                    unlock();
                    return end(0);
                }
                note->finished(at, StepTenantWritten);
            } else {
                clash = f == Found::Other;
                found1 = f == Found::Added;
            }
            OBJ_F::ObjFile(QStringLiteral("get"), mdt, c.unit);
        }
        double& figure = tenants ? OBJ_F::ObjVal.Wert[1][std::size_t(part)] : OBJ_F::ObjVal.Wert[0][12];
        const Found f = found(figure, unitBefore, c.value);
        if (f == Found::Before) {
            figure += c.value;
            if (tenants) {
                auto& w = OBJ_F::ObjVal.Wert[1];
                workOut(w[4], w[5], w[6], w[7], w[8], w[0], OBJ_F::ObjUnit.UstIdx);
            }
            OBJ_F::ObjFile(QStringLiteral("put"), mdt, c.unit);
        } else {
            clash = clash || f == Found::Other;
            found1 = found1 || f == Found::Added;
        }
        if (clash) {
            // Changed by someone else since the note was made: neither made again nor
            // taken as made. The run stops here with its note: a unit after it recorded
            // as made would let the run started again take this one as made too.
            other << name;
            break;
        }
        if (found1) made << name;
        note->finished(at, RBX_F::RunStepBooked);
    }
    if (!made.isEmpty())
        QV_STD::ErrLog(QStringLiteral("add"),
                       title + (made.size() == int(plan.size()) ? QStringLiteral(" war schon gebucht: ")
                                                                : QStringLiteral(" war schon zum Teil gebucht: "))
                           + QStringLiteral("die Wohnungen %1 waren schon geändert und wurden nicht noch einmal geändert.")
                                 .arg(made.join(QStringLiteral(", "))));
    if (!other.isEmpty()) {
        QV_STD::ErrLog(QStringLiteral("add"),
                       title + QStringLiteral(": die Wohnungen %1 wurden nicht geändert: ihre Beträge stehen weder wie vor "
                                              "noch wie nach der Änderung. Sie bleibt fällig.")
                                   .arg(other.join(QStringLiteral(", "))));
        note->keep();
        unlock();
        return end(0);
    }
    unlock();
    // Done: the kind's due date goes, then the note. Ended between the two, or the due
    // date not written, the next open finishes it from the note, which says every change
    // is made.
    if (SLL_F::SllKindSetCur(mdt, kind) != 1) {
        QV_STD::ErrLog(QStringLiteral("add"), title + QStringLiteral(": alle Änderungen sind gemacht, aber ihr Termin ließ "
                                                                     "sich nicht löschen; er wird beim nächsten Öffnen gelöscht."));
        note->keep();
        return end(1);
    }
    RBX_F::RbDropNote(*note);
    return end(1);
}

} // namespace SLL_U
