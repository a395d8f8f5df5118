// Preparing the payment of a receipt: discount, payment record, accounts, group split,
// text, and the payment record of an amount entered as paid.
#include "RBX_U.h"

#include "ADR_F.h"
#include "Dialogs.h"
#include "FBKNN_F.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RBX_F.h"

#include <cmath>

namespace RBX_U {

using namespace RBX_F;
using QV_STD::AmtRound;

namespace {

// The group of a payment is the group of the address book the caller works on.
QString paymentGroup() { return ADR_F::AdrHead.Grp.trimmed(); }

bool sameCents(double a, double b) { return std::fabs(AmtRound(a) - AmtRound(b)) < 0.005; }

// Payment number 1..count of the payment book that records the paid amount of the
// receipt in Rb as ZbFromPaidBeleg writes it (no text, no booking code); 0 when none.
int paidRecordOf(int mdt, int year, int n)
{
    int found = 0;
    ZbFile("ot", mdt, year, 0);
    if (ZbFile("get", mdt, year, 0) == 1) {
        const int count = ZbHead.AnzDat;
        for (int i = 1; i <= count && found == 0; ++i) {
            if (ZbFile("get", mdt, year, i) != 1) break;
            if (Zb.BelIdx == n && Zb.BuArt == 0 && Zb.Text.trimmed().isEmpty() && Zb.BelNr == Rb.BelNr
                && Zb.ZahlDatum == Rb.ZahlDatum && Zb.ZahlKonto == Rb.ZahlKonto && sameCents(Zb.Betrag, Rb.Bezahlt))
                found = i;
        }
    }
    ZbFile("ct", mdt, year, 0);
    return found;
}

} // namespace

int ZbBookingCode(const QString& group)
{
    const QString g = group.trimmed();
    if (g == "MTR") return 50;
    if (g == "EGT") return 89;
    if (g == "DBT" || g == "VSA") return 70;
    if (g == "KRD") return 60;
    return 0;
}

void RbPaidShare()
{
    RbSktProz = Rb.Brutto != 0 ? AmtRound(Rb.Skonto / Rb.Brutto * 100.0) : 0.0;
    RbArg = 0;
}

void RbCalcDiscount()
{
    // Suppliers grant what they grant; a receivable's discount stops at the client's rate.
    if (RbHead.Gruppe.trimmed() != "KRD" && RbSktProz > QV_FIL::SktSatz[1]) RbSktProz = QV_FIL::SktSatz[1];
    Rb.Skonto = AmtRound(Rb.Brutto * RbSktProz / 100.0);
    RbHead.Changed = 1;
}

void ZbInitFromBeleg(const rt::PackedDate& date, const QString& key, int n)
{
    ZbFile("init", 0, 0, 0);
    Zb.BelIdx = qint16(n);
    Zb.BelNr = Rb.BelNr;
    Zb.BelDatum = Rb.BelDatum;
    Zb.ZahlDatum = date;
    Zb.ZahlKonto = key;
    Zb.Betrag = Rb.Brutto - Rb.Bezahlt - Rb.Skonto;
    Zb.AdrIdx = Rb.AdrIdx;
    Zb.AdrCode = Rb.AdrCode.str();
    Zb.Text = Rb.Betreff.str();
    Zb.WhgNr = Rb.WhgNr;
    Zb.BuArt = qint16(ZbBookingCode(paymentGroup()));
    ZbMakeText();
}

void ZbAccounts(int mdt, QString& per, QString& an)
{
    const QString grp = paymentGroup();
    const QString key = Zb.ZahlKonto.trimmed();
    FBKNN_F::KnnLookup(grp == "KRD" ? "ZAK" : "ZEK", key, per, an, 0);
    QString p, a;
    if (grp == "MTR") {
        FBKNN_F::KnnLookup("FBK", MDT_F::MdtIsWeg(mdt) != 0 ? "MSVM" : "VRRM", p, a, 0);
        an = a;
    } else if (grp == "EGT") {
        FBKNN_F::KnnLookup("FBK", "VRRE", p, a, 0);
        an = a;
    } else if (grp == "DBT" || grp == "VSA") {
        if (an == per) {
            FBKNN_F::KnnLookup("FBK", "VRRD", p, a, 0);
            an = a;
        }
    } else if (grp == "KRD") {
        if (an == per) {
            FBKNN_F::KnnLookup("FBK", "VRRK", p, a, 0);
            per = p;
        }
    }
}

int ZbSplitShares(const QString& mode, double amount, const std::array<double, 16>& open)
{
    if (mode == "test") {
        double sum = 0;
        for (int i = 1; i <= 15; ++i) sum += AmtRound(Zb.GrpBtg[i]);
        // Cents: a split that adds up exactly must not fail on the binary rest of a sum.
        const double rest = AmtRound(AmtRound(amount) - sum);
        Zb.GrpBtg[0] = rest;
        if ((rest < 0 && amount > 0) || (rest > 0 && amount < 0)) {
            rt::MsgBox(QStringLiteral("Die Anteile dürfen nicht größer als der Zahlbetrag sein!"), rt::OkOnly,
                       QStringLiteral("Zahlungsbuchung"));
            return 0;
        }
        return 1;
    }
    if (mode != "calcgf" && mode != "calc") return 1;

    // A receipt of gross 0 has no proportion to split by: the payment stays in share 0.
    const bool noGross = AmtRound(Rb.Brutto) == 0;
    Zb.GrpBtg[15] = noGross ? 0.0 : AmtRound(amount / Rb.Brutto * Rb.USt);
    Zb.GrpBtg[0] = AmtRound(amount) - Zb.GrpBtg[15];
    QV_STD::BitSet(Zb.ZbStatus, 0);
    double rest = Zb.GrpBtg[0];
    for (int i = 1; i <= 14; ++i) {
        if (Zb.BuArt == 60) {
            if (noGross) Zb.GrpBtg[i] = 0;
            else if (Rb.GrpBtg[i] > 0) Zb.GrpBtg[i] = AmtRound(Rb.GrpBtg[i] * amount / Rb.Brutto);
        } else if (mode == "calcgf") {
            if (std::fabs(rest) >= std::fabs(open[i])) {
                Zb.GrpBtg[i] = AmtRound(open[i]);
                rest -= AmtRound(open[i]);
            } else {
                Zb.GrpBtg[i] = AmtRound(rest);
                rest = 0;
            }
        } else {
            Zb.GrpBtg[i] = noGross ? 0.0 : AmtRound(amount / Rb.Brutto * Rb.GrpBtg[i]);
        }
        Zb.GrpBtg[0] -= AmtRound(Zb.GrpBtg[i]);
    }
    // Differences of cents only: no binary rest of the subtractions stays behind.
    Zb.GrpBtg[0] = AmtRound(Zb.GrpBtg[0]);
    return 1;
}

void ZbMakeText()
{
    const QString grp = paymentGroup();
    const QString key = Zb.ZahlKonto.str();
    const bool person = grp == "MTR" || grp == "EGT" || grp == "DBT" || grp == "VSA";
    QString prefix;
    if (key.contains("MSVV") || key.contains("VRR")) prefix = "VRR/";
    else if (person) prefix = Zb.Betrag >= 0 ? "ZE/" : "GS/";
    else if (grp == "KRD") prefix = Zb.Betrag >= 0 ? "ZA/" : "RZ/";

    const QString nr = Rb.BelNr.str().trimmed();
    QString number;
    if (grp == "DBT" && !nr.isEmpty()) number = "R# " + nr + " ";
    else if (grp == "KRD") number = nr + " ";
    Zb.Text = prefix + number + Rb.Betreff.trimmed();
}

int ZbFromPaidBeleg(int n, int year)
{
    if (Rb.Bezahlt == 0 || QV_STD::BitTest(Rb.Status, RbPaidHasRecord)) return 0;
    const int mdt = MDT_F::MdtNr;
    const ZbRecord kept = Zb;

    // The record goes in first and the receipt's bit after it: a run that breaks off in
    // between leaves the record without the bit, and the next run finds it here.
    int done = paidRecordOf(mdt, year, n) > 0 ? 1 : 0;
    if (done == 0) {
        ZbFile("init", 0, 0, 0);
        Zb.BelIdx = qint16(n);
        Zb.BelNr = Rb.BelNr;
        Zb.BelDatum = Rb.BelDatum;
        Zb.ZahlDatum = Rb.ZahlDatum;
        Zb.Betrag = Rb.Bezahlt;
        Zb.ZahlKonto = Rb.ZahlKonto;
        Zb.AdrIdx = Rb.AdrIdx;
        Zb.AdrCode = Rb.AdrCode.str();
        done = ZbFile("newdat", mdt, year, 0) == 1 ? 1 : 0;
    }
    Zb = kept;
    if (done == 1) QV_STD::BitSet(Rb.Status, RbPaidHasRecord);
    return done;
}

} // namespace RBX_U
