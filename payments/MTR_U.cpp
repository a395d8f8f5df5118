// The tenant's side of the rent debit run.
#include "MTR_U.h"

#include "ADR_F.h"
#include "DamageWatch.h"
#include "EGT_U.h"
#include "MDT_F.h"
#include "OBJ_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RBX_F.h"

#include <tuple>

namespace MTR_U {

using QV_STD::AmtRound;

namespace {

// Strict order by year, then month, then day: equal dates are not earlier than each other, which
// is why a stay of one day fails the a-before-b test in PeriodShare.
bool earlier(const rt::PackedDate& a, const rt::PackedDate& b)
{
    return std::make_tuple(a.year(), a.month(), a.day()) < std::make_tuple(b.year(), b.month(), b.day());
}

// A key outside the rate table counts as 0 percent, so it yields no VAT instead of a read past the
// table.
double rate(int key) { return key >= 0 && key < int(QV_FIL::UstSatz.size()) ? QV_FIL::UstSatz[std::size_t(key)] : 0.0; }

// Rent data amount k (1..15).
double& amount(int k) { return ADR_F::AdrHvx.HvxBetrag[std::size_t(k - 1)]; }

} // namespace

// Clips the stay to the month and divides the days left by the days of the month. A stay from 16
// April with no end gives a = 16 April and b = 30 April, so 15 / 30 = 0.5.
double PeriodShare(const rt::PackedDate& from, const rt::PackedDate& to, const rt::PackedDate& start,
                   const rt::PackedDate& end)
{
    const rt::PackedDate a = from.isNull() || earlier(from, start) ? start : from;
    const rt::PackedDate b = to.isNull() || earlier(end, to) ? end : to;
    // Covers stays outside the month too: one that ended in March leaves b before a = 1 April, one
    // that begins in May leaves a after b = 30 April.
    if (!earlier(a, b)) return 0;
    if (a == start && b == end) return 1;
    const double days = QV_STD::PackedDaysBetween(start, end);
    return days > 0 ? QV_STD::PackedDaysBetween(a, b) / days : 0;
}

// Having nothing to transfer counts as success, so false means only that reading or writing
// failed. The result stays in AdrHvx, where MtrRbxRecord goes on to use it.
bool MtrObjTransfer(int mdt, int address, int unit)
{
    if (ADR_F::AdrHead.Grp.str() != QLatin1String("MTR") || address <= 0 || unit <= 0) return true;
    const QV_STD::Read read = ADR_F::HvxRead(address);
    // A rent data file that is damaged or held keeps what it holds.
    if (read == QV_STD::Read::Damaged || read == QV_STD::Read::Held) return false;
    OBJ_F::ObjFile(QStringLiteral("get"), mdt, unit);
    const auto& v = OBJ_F::ObjVal.Wert[1];
    ADR_F::AdrHvx.MteSeit = OBJ_F::ObjUnit.MieteSeit;
    // Value 0 of the unit becomes amount 3, the gross rent; values 4 to 15 keep their number, and
    // values 1 to 3 are not taken over.
    amount(3) = v[0];
    ADR_F::AdrHvx.UstIdx = OBJ_F::ObjUnit.UstIdx;
    for (int k = 4; k <= 15; ++k) amount(k) = v[std::size_t(k)];
    // Set before the put so that the mark is stored together with the amounts. MtrRbxRecord calls
    // this transfer only while the bit is 0.
    QV_STD::BitSet(ADR_F::AdrHvx.HvxFlags, 0);
    return ADR_F::HvxFile(QStringLiteral("put"), address) == 1;
}

bool MtrRbxRecord(int mdt, int unit, int address, const rt::PackedDate& date, const QString& receiptNo,
                  const QString& subject, double share)
{
    using RBX_F::Rb;
    // Must come before the reads and before MtrObjTransfer, which does nothing in another group.
    // The group stays switched after the return.
    ADR_F::AdrHead.Grp = QStringLiteral("MTR");
    bool read = true;
    if (address > 0) {
        ADR_F::AdrFile(QStringLiteral("get"), address);
        const QV_STD::Read hvx = ADR_F::HvxRead(address);
        read = hvx != QV_STD::Read::Damaged && hvx != QV_STD::Read::Held;
        // The transfer may run only after a good read; its own failure also ends up in the result.
        // The receipt is filled to the end either way, so the caller has to check the return
        // value.
        if (read && QV_STD::BitTest(ADR_F::AdrHvx.HvxFlags, 0) == 0) read = MtrObjTransfer(mdt, address, unit);
    } else {
        // A unit without a tenant's address is its own addressee.
        ADR_F::AdrFile(QStringLiteral("init"));
        ADR_F::HvxFile(QStringLiteral("init"));
        ADR_F::Adr.Code = QStringLiteral("WHN");
        ADR_F::Adr.Name = QStringLiteral("Wohnung ") + QString::number(unit).rightJustified(3, QChar('0'));
        ADR_F::Adr.Kenner = QStringLiteral("MTE");
    }

    RBX_F::RbHead.Gruppe = ADR_F::AdrHead.Grp;
    RBX_F::RbFile(QStringLiteral("init"), mdt, date.year(), 0);
    Rb.AdrIdx = qint16(address);
    Rb.AdrCode = ADR_F::Adr.Code.str();
    Rb.BelNr = receiptNo;
    Rb.BelDatum = date;
    Rb.Name = ADR_F::Adr.Name.str().trimmed() + QChar(' ') + ADR_F::Adr.Vorname.str().trimmed();
    if (subject.trimmed().isEmpty()) {
        // Only the first letter decides: "M2404003" gives "Miete", while an empty number or
        // another letter falls through to "Sonstiger Beleg".
        const QString lead = receiptNo.trimmed().left(1).toUpper();
        const QChar c = lead.isEmpty() ? QChar() : lead.at(0);
        const QString kind = c == QChar('M')   ? QStringLiteral("Miete")
                             : c == QChar('G') ? QStringLiteral("Guthaben")
                             : c == QChar('F') ? QStringLiteral("Forderung")
                                               : QStringLiteral("Sonstiger Beleg");
        Rb.Betreff = EGT_U::MonthSubject(kind, date);
    } else {
        Rb.Betreff = subject;
    }
    if (MDT_F::MdtIsWeg(mdt) != 0) {
        Rb.UmsCode = QStringLiteral("MSVS");
    } else {
        const QString key = ADR_F::Adr.Kenner.str();
        Rb.UmsCode = key.contains(QChar(0)) ? QStringLiteral("MTE") : key;
    }
    Rb.ProvCode = QString();
    Rb.UStKey = ADR_F::AdrHvx.UstIdx;

    // With a VAT key the tax and gross are recomputed from the rounded parts, in the buffer only.
    // Parts 400 + 100 + 100 + 50 make 650 net; at a rate of 19 the tax is 123.50 and the gross
    // 773.50. Without a key the stored amounts 7 and 3 are used.
    if (ADR_F::AdrHvx.UstIdx > 0) {
        const double net = AmtRound(amount(4)) + AmtRound(amount(5)) + AmtRound(amount(6)) + AmtRound(amount(8));
        amount(7) = AmtRound(net * rate(ADR_F::AdrHvx.UstIdx) / 100);
        amount(3) = AmtRound(net + amount(7));
    }
    // The three totals are rounded separately and may differ by a cent: 100 net and 19 tax at a
    // third give 33.33 and 6.33, but the gross 119 gives 39.67.
    Rb.Netto = AmtRound((amount(3) - amount(7)) * share);
    Rb.USt = AmtRound(amount(7) * share);
    Rb.Brutto = AmtRound(amount(3) * share);
    Rb.GrpBtg[1] = AmtRound(amount(8) * share);
    Rb.GrpBtg[2] = AmtRound(amount(5) * share);
    Rb.GrpBtg[15] = Rb.USt;
    // The rent part takes what the others leave, rounding differences included.
    Rb.GrpBtg[0] = Rb.Brutto;
    // Keeps the sum of all shares equal to Brutto. Amounts 4 and 6 have no share of their own and
    // land here: 773.50 - 50 - 100 - 123.50 leaves 500.
    for (int i = 1; i <= 15; ++i) Rb.GrpBtg[0] -= Rb.GrpBtg[std::size_t(i)];
    Rb.BelTyp = 40;
    Rb.WhgNr = qint16(unit);
    return read;
}

QStringList RentDataRefused(int mdt, int units, int slotCount, const rt::PackedDate& start, const rt::PackedDate& end)
{
    QStringList refused;
    ADR_F::AdrHead.Grp = QStringLiteral("MTR");
    for (int u = 1; u <= units; ++u) {
        OBJ_F::ObjFile(QStringLiteral("get"), mdt, u);
        // A copy, so the slots do not depend on the shared unit buffer while the rent data are
        // read.
        const OBJ_F::ObjUnitRecord unit = OBJ_F::ObjUnit;
        for (int slot = 0; slot < slotCount && slot < int(unit.MtrNr.size()); ++slot) {
            const int address = unit.MtrNr[std::size_t(slot)];
            // Uses the same share calculation as the receipts, so a stay that counts 0 cannot hold
            // up the run.
            if (address <= 0 || PeriodShare(unit.MtrVon[std::size_t(slot)], unit.MtrBis[std::size_t(slot)], start, end) <= 0)
                continue;
            // Has to exist before the read to note the damaged file's path. A new one for each
            // slot keeps an earlier tenant's path out of this line.
            const QV_STD::DamageWatch damaged;
            const QV_STD::Read r = ADR_F::HvxRead(address);
            if (r != QV_STD::Read::Damaged && r != QV_STD::Read::Held) continue;
            refused << QStringLiteral("Die Mietdaten des Mieters Nr. %1 (Wohnung %2) sind %3: %4")
                           .arg(address)
                           .arg(u, 3, 10, QChar('0'))
                           .arg(QString::fromUtf8(QV_STD::ReadWords(r)),
                                damaged.path().isEmpty() ? QStringLiteral("die Datei ist gesperrt.") : damaged.path());
        }
    }
    return refused;
}

} // namespace MTR_U
