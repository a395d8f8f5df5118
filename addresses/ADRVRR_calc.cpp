// Credit clearing: the credit, the open receipts with their payments, the proposal, the
// recalculation after an input and the booking of the offsetting payments.
#include "ADRVRR_calc.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Busy.h"
#include "Dialogs.h"
#include "FIBU_U.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_F_person.h"
#include "RBX_U.h"

#include <cmath>

namespace {

using QV_STD::AmtRound;

double openOf(const RBX_F::RbRecord& r) { return AmtRound(r.Brutto - r.Bezahlt - r.Skonto); }

// A row of the receipt of row s with nothing but the receipt: index, date, number,
// subject and kind.
VrrRow receiptOf(const VrrRow& s)
{
    VrrRow r{};
    r.ReIdx = s.ReIdx;
    r.BelDatum = s.BelDatum;
    r.BelNr = s.BelNr;
    r.Betreff = s.Betreff;
    r.BelTyp = s.BelTyp;
    return r;
}

// Opens a book of the group nested ("ot"), its header read; closes it ("ct") when done.
struct ReceiptBook {
    int mdt, year;
    ReceiptBook(const QString& group, int m, int y) : mdt(m), year(y)
    {
        RBX_F::RbHead.Gruppe = group;
        RBX_F::RbFile("ot", mdt, year, 0);
        RBX_F::RbFile("get", mdt, year, 0);
    }
    ~ReceiptBook() { RBX_F::RbFile("ct", mdt, year, 0); }
    int count() const { return RBX_F::RbHead.AnzDat; }
};


} // namespace

double VrrClearing::CalcGuthaben(int mdt, int year, int adr)
{
    double open = 0, credit = 0;
    ReceiptBook book(AdrTyp, mdt, year);
    const int n = book.count();
    const RBX_F::PersonRecords<RBX_F::RbRecord> records("RB", mdt, year, adr);
    RBX_F::RbRecord r;
    for (int i = 1; i <= n; ++i) {
        // A receipt beyond the file reads blank: nothing open, nothing credited.
        const char* bytes = records.of(i);
        if (!bytes) continue;
        RBX_F::RbDecode(bytes, r);
        const double x = openOf(r);
        if (x > 0) open = AmtRound(open + x);
        else if (x < 0) credit = AmtRound(credit - x);
    }
    // What can be cleared is never more than what is open.
    return credit <= open ? credit : open;
}

void VrrClearing::VrrReadBelege()
{
    for (auto* t : {&VrrSoll, &VrrGezahlt, &VrrRest, &VrrVorschlag}) t->fill(VrrRow{});
    status(QStringLiteral("Forderungen werden verarbeitet"));
    BelAnz = 0;
    {
        ReceiptBook book(AdrTyp, VrrMdt, VrrJahr);
        const int n = book.count();
        const RBX_F::PersonRecords<RBX_F::RbRecord> records("RB", VrrMdt, VrrJahr, AdrIdx);
        RBX_F::RbRecord r;
        for (int i = 1; i <= n && BelAnz < VrrMax; ++i) {
            const char* bytes = records.of(i);
            if (!bytes) continue;
            RBX_F::RbDecode(bytes, r);
            if (openOf(r) <= 0) continue;
            VrrRow& s = VrrSoll[std::size_t(++BelAnz)];
            s.ReIdx = qint16(i);
            s.BelDatum = r.BelDatum;
            s.BelNr = r.BelNr;
            s.Betreff = r.Betreff;
            s.BelTyp = r.BelTyp;
            s.Brutto = r.Brutto;
            s.MwSt = r.USt;
            s.Netto = r.Netto;
            s.Anteil[0] = r.Brutto - r.GrpBtg[1] - r.GrpBtg[2];
            s.Anteil[1] = r.GrpBtg[1];
            s.Anteil[2] = r.GrpBtg[2];
            s.Gezahlt = r.Bezahlt;
            s.Skonto = r.Skonto;
        }
    }

    status(QStringLiteral("Zahlungen werden verarbeitet"));
    RBX_F::ZbHead.Gruppe = AdrTyp;
    RBX_F::ZbFile("ot", VrrMdt, VrrJahr, 0);
    RBX_F::ZbFile("get", VrrMdt, VrrJahr, 0);
    const int payments = RBX_F::ZbHead.AnzDat;
    const RBX_F::PersonRecords<RBX_F::ZbRecord> paid("ZB", VrrMdt, VrrJahr, AdrIdx);
    RBX_F::ZbRecord z;
    for (int m = 1; m <= payments; ++m) {
        const char* bytes = paid.of(m);
        if (!bytes) continue;
        rt::decodeRecordAt(bytes, z);
        // A payment on a receipt that is not listed (paid in full) changes no row.
        for (int i = 1; i <= BelAnz; ++i) {
            if (VrrSoll[std::size_t(i)].ReIdx != z.BelIdx) continue;
            VrrRow& g = VrrGezahlt[std::size_t(i)];
            g.ReIdx = z.BelIdx;
            g.BelDatum = z.ZahlDatum;
            g.BelNr = z.BelNr;
            g.Betreff = z.Text;
            g.BelTyp = z.BuArt;
            g.Brutto = AmtRound(g.Brutto + z.Betrag);
            g.Anteil[1] = AmtRound(g.Anteil[1] + z.GrpBtg[1]);
            g.Anteil[2] = AmtRound(g.Anteil[2] + z.GrpBtg[2]);
            g.Anteil[0] = AmtRound(z.Betrag + g.Anteil[0] - z.GrpBtg[1] - z.GrpBtg[2]);
            g.Gezahlt = 0;
            g.Skonto = 0;
            break;
        }
    }
    RBX_F::ZbFile("ct", VrrMdt, VrrJahr, 0);
    VrrKalk();
    Geaendert = 0;
}

void VrrClearing::VrrKalk()
{
    status(QStringLiteral("Kalkulation Vorschlag"));
    for (int i = 1; i <= BelAnz; ++i) {
        const VrrRow& s = VrrSoll[std::size_t(i)];
        const VrrRow& g = VrrGezahlt[std::size_t(i)];
        VrrRow& r = VrrRest[std::size_t(i)];
        r = receiptOf(s);
        r.Brutto = AmtRound(s.Brutto - g.Brutto);
        for (int j = 0; j <= 2; ++j) r.Anteil[std::size_t(j)] = AmtRound(s.Anteil[std::size_t(j)] - g.Anteil[std::size_t(j)]);
    }
    // Only that member of the family fills the group shares of a proposal first.
    const bool sharesFirst = QV_Sys::ProgTitle.contains(QLatin1String("MALDRONE"));
    double a = Guthaben;
    for (int i = 1; i <= BelAnz; ++i) {
        const VrrRow& s = VrrSoll[std::size_t(i)];
        const VrrRow& rest = VrrRest[std::size_t(i)];
        VrrRow& v = VrrVorschlag[std::size_t(i)];
        v = receiptOf(s);
        const double amount = a <= rest.Brutto ? a : rest.Brutto;
        v.Brutto = amount;
        v.Anteil[0] = amount;
        if (sharesFirst) {
            double c = amount;
            for (std::size_t j = 1; j <= 2; ++j) {
                v.Anteil[j] = c > rest.Anteil[j] ? rest.Anteil[j] : c;
                c -= v.Anteil[j];
                v.Anteil[0] -= v.Anteil[j];
            }
        }
        a -= amount;
        v.Gezahlt = a;
    }
}

void VrrClearing::VrrCalc()
{
    double a = Guthaben;
    for (int i = 1; i <= BelAnz; ++i) {
        VrrRow& v = VrrVorschlag[std::size_t(i)];
        if (i == BelAnz) {
            // The last row takes what is left of the credit, its group shares first.
            const VrrRow& rest = VrrRest[std::size_t(i)];
            double c = a <= rest.Brutto ? a : rest.Brutto;
            v.Anteil[0] = c;
            for (std::size_t j = 1; j <= 2; ++j) {
                v.Anteil[j] = c > rest.Anteil[j] ? rest.Anteil[j] : c;
                c = AmtRound(c - v.Anteil[j]);
                v.Anteil[0] = AmtRound(v.Anteil[0] - v.Anteil[j]);
            }
        }
        double b = 0;
        for (std::size_t j = 0; j <= 2; ++j) b = AmtRound(b + v.Anteil[j]);
        a = AmtRound(a - b);
        v.Brutto = b;
        v.Gezahlt = a;
    }
}

int VrrClearing::VrrBadRow() const
{
    for (int i = 1; i <= BelAnz; ++i) {
        const double v = AmtRound(VrrVorschlag[std::size_t(i)].Brutto);
        if (v < 0 || v > AmtRound(VrrRest[std::size_t(i)].Brutto)) return i;
    }
    return 0;
}

int VrrClearing::VrrBuchen(const rt::PackedDate& date, const QString& key)
{
    // A negative clearing amount would take money from an open receipt, one above its
    // rest would overpay it: nothing is booked while such a row exists.
    if (const int bad = VrrBadRow()) {
        rt::MsgBox(QStringLiteral("Zeile %1: Der Verrechnungsbetrag muss zwischen 0 und dem Rest liegen!").arg(bad),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Buchen"));
        return 0;
    }
    rt::HourGlass wait;
    ADR_F::AdrHead.Grp = AdrTyp;
    ReceiptBook book(AdrTyp, VrrMdt, VrrJahr);
    const int count = book.count();
    RBX_F::ZbHead.Gruppe = AdrTyp;
    RBX_F::ZbFile("ot", VrrMdt, VrrJahr, 0);

    QStringList refused;
    // Books the payment prepared in Zb; true when it was booked (the booking moves the
    // book header with it).
    auto book1 = [&]() {
        ADR_F::AdrHead.Grp = AdrTyp;
        if (ADR_U::ZbBookPayment(VrrMdt) <= 0) {
            refused << QStringLiteral("Beleg %1 vom %2: %3")
                           .arg(QV_STD::RTrim(RBX_F::Zb.BelNr.str()), QV_STD::PackedToText(RBX_F::Zb.BelDatum),
                                QV_STD::AmtFormat(0, 0, RBX_F::Zb.Betrag));
            return false;
        }
        return true;
    };

    // Only what was booked on the open receipts is paid for by the credit receipts.
    double t = 0;
    for (int i = 1; i <= BelAnz; ++i) {
        const VrrRow& v = VrrVorschlag[std::size_t(i)];
        if (v.Brutto == 0) continue;
        RBX_F::RbHead.Gruppe = AdrTyp;
        RBX_F::RbFile("get", VrrMdt, VrrJahr, v.ReIdx);
        RBX_U::ZbInitFromBeleg(date, key, v.ReIdx);
        RBX_F::Zb.Betrag = v.Brutto;
        const VrrRow& s = VrrSoll[std::size_t(i)];
        // A receipt without gross amount has no VAT ratio: its payment carries no VAT.
        const double vat = s.Brutto != 0 ? AmtRound(v.Brutto / s.Brutto * s.MwSt) : 0.0;
        RBX_F::Zb.GrpBtg.fill(0);
        RBX_F::Zb.GrpBtg[15] = vat;
        RBX_F::Zb.GrpBtg[1] = v.Anteil[1];
        RBX_F::Zb.GrpBtg[2] = v.Anteil[2];
        RBX_F::Zb.GrpBtg[0] = v.Anteil[0] - vat;
        if (book1()) t = AmtRound(t + RBX_F::Zb.Betrag);
    }

    for (int n = 1; t > 0 && n <= count; ++n) {
        RBX_F::RbHead.Gruppe = AdrTyp;
        if (RBX_F::RbFile("get", VrrMdt, VrrJahr, n) != 1) continue;
        if (RBX_F::Rb.AdrIdx != AdrIdx) continue;
        const double x = openOf(RBX_F::Rb);
        if (x >= 0) continue;
        RBX_U::ZbInitFromBeleg(date, key, n);
        if (std::fabs(t) < std::fabs(x)) RBX_F::Zb.Betrag = -t;
        const int month = RBX_F::Rb.BelDatum.year() == FIBU_U::FbJahr ? RBX_F::Rb.BelDatum.month() : 1;
        std::array<double, 16> balances{};
        ADR_U::AdrSaldo(VrrMdt, AdrIdx, month, VrrJahr, balances);
        RBX_U::ZbSplitShares(QStringLiteral("calcgf"), RBX_F::Zb.Betrag, balances);
        if (book1()) t = AmtRound(t + RBX_F::Zb.Betrag);
    }

    RBX_F::ZbFile("ct", VrrMdt, VrrJahr, 0);
    if (refused.isEmpty()) return 1;
    rt::MsgBox(QStringLiteral("Folgende Verrechnungen wurden nicht gebucht:\r\n") + refused.join(QStringLiteral("\r\n")),
               rt::OkOnly | rt::Exclamation, QStringLiteral("Buchen"));
    return 0;
}
