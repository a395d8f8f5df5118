// The person account rows: sums row, running balances, the remainder column and the
// auto-balancing split, the range and the sort by date.
#include "ADRKTO_list.h"

#include "Dialogs.h"
#include "QV_STD.h"

#include <tuple>
#include <utility>

namespace {

// Packed dates compare as the unsigned numbers year, month, day.
bool earlier(const rt::PackedDate& a, const rt::PackedDate& b)
{
    return std::tie(a.b[0], a.b[1], a.b[2]) < std::tie(b.b[0], b.b[1], b.b[2]);
}

} // namespace

KtoCalc::KtoCalc()
{
    KtoLeerZeile.Art = " ";
}

bool KtoCalc::isKrd() const { return AdrTyp.trimmed().toUpper() == QLatin1String("KRD"); }

void KtoCalc::AddAbrPos(int P)
{
    KtoLstRow& s = KtoLst[0];
    const KtoLstRow& r = KtoLst[P];
    s.Betrag += QV_STD::AmtRound(r.Betrag);
    s.Grp1 += QV_STD::AmtRound(r.Grp1);
    s.Grp3 += QV_STD::AmtRound(r.Grp3);
    s.Grp2 += QV_STD::AmtRound(r.Grp2);
    s.USt += QV_STD::AmtRound(r.USt);
}

void KtoCalc::SubAbrPos(int P)
{
    KtoLstRow& s = KtoLst[0];
    const KtoLstRow& r = KtoLst[P];
    s.Betrag -= QV_STD::AmtRound(r.Betrag);
    s.Grp1 -= QV_STD::AmtRound(r.Grp1);
    s.Grp3 -= QV_STD::AmtRound(r.Grp3);
    s.Grp2 -= QV_STD::AmtRound(r.Grp2);
    s.USt -= QV_STD::AmtRound(r.USt);
}

void KtoCalc::AddSald(int P)
{
    KtoLstRow& r = KtoLst[P];
    // Row 0 is the sums row; its balances are never written, so row 1 starts at zero.
    const KtoLstRow& q = KtoLst[P - 1];
    r.SaldBetrag = QV_STD::AmtRound(r.Betrag) + q.SaldBetrag;
    r.SaldGrp1 = QV_STD::AmtRound(r.Grp1) + q.SaldGrp1;
    r.SaldGrp3 = QV_STD::AmtRound(r.Grp3) + q.SaldGrp3;
    r.SaldGrp2 = QV_STD::AmtRound(r.Grp2) + q.SaldGrp2;
    r.SaldUSt = QV_STD::AmtRound(r.USt) + q.SaldUSt;
}

void KtoCalc::calcSald(int BisP)
{
    for (int i = 1; i <= BisP; ++i) AddSald(i);
}

void KtoCalc::calcBetrag(int P)
{
    KtoLstRow& r = KtoLst[P];
    r.Betrag = r.Grp2 + r.Grp1 + r.Grp3 + r.USt;
}

void KtoCalc::calcMTE(int P)
{
    KtoLstRow& r = KtoLst[P];
    if (r.Art.str() == QLatin1String("V")) return;
    if (r.Betrag == 0) {
        r.Grp1 = 0;
        return;
    }
    r.Grp1 = QV_STD::AmtRound(r.Betrag - r.Grp2 - r.Grp3 - r.USt);
}

void KtoCalc::calcMTZ(int P)
{
    calcSald(P);
    if (AutoAusgleich == 0) return;
    KtoLstRow& r = KtoLst[P];
    double rest = -r.Betrag;
    if (!(rest > 0)) return;
    // The payment clears the open balance of column 2 first, then column 3, then the
    // VAT; a credit in a column (negative balance) is brought to zero and raises the
    // rest for the columns after it.
    const KtoLstRow& q = KtoLst[P - 1];
    r.Grp2 = rest > q.SaldGrp2 ? -q.SaldGrp2 : -rest;
    rest += r.Grp2;
    r.Grp3 = rest > q.SaldGrp3 ? -q.SaldGrp3 : -rest;
    rest += r.Grp3;
    r.USt = rest > q.SaldUSt ? -q.SaldUSt : -rest;
    rest += r.USt;
    r.Grp1 = -rest;
}

void KtoCalc::calcZeitraum()
{
    KtoDatAb = rt::PackedDate(KtoJahr, KtoMntAb, 1);
    KtoDatBis = rt::PackedDate(KtoJahrBis, KtoMntBis, QV_STD::DaysInMonth(KtoMntBis, KtoJahrBis));
}

void KtoCalc::SortKtoLst()
{
    // Insertion sort: rows of one date keep the order in which they were added.
    for (int i = 2; i <= KtoLstAnz; ++i) {
        if (!earlier(KtoLst[i].Datum, KtoLst[i - 1].Datum)) continue;
        for (int j = i; j > 1 && earlier(KtoLst[j].Datum, KtoLst[j - 1].Datum); --j)
            std::swap(KtoLst[j], KtoLst[j - 1]);
    }
}

QString KtoCalc::SaldoWort() const
{
    const double total = KtoLst[0].Betrag;
    if (QV_STD::AmtRound(total) == 0) return QStringLiteral("Ausgleich");
    if (total >= 0) return isKrd() ? QStringLiteral("Guthaben") : QStringLiteral("Forderung");
    return isKrd() ? QStringLiteral("Verbindlichkeit") : QStringLiteral("Guthaben");
}

bool KtoCalc::appendRow(const KtoLstRow& row)
{
    if (KtoLstAnz >= KtoMax) {
        if (!KtoAbgeschnitten) {
            KtoAbgeschnitten = true;
            rt::MsgBox(KtoCutMessage(), rt::OkOnly | rt::Exclamation, QStringLiteral("Personenkonto"));
        }
        return false;
    }
    KtoLst[++KtoLstAnz] = row;
    // A row taken from the books is initialised: a Chr(0) of a never-filled text field
    // would mark it as uninitialised, and opening it would wipe it.
    KtoLst[KtoLstAnz].Text = QString(row.Text.str()).replace(QChar(0), QChar(' '));
    return true;
}

QString KtoCutMessage()
{
    return QStringLiteral("Das Konto hat im gewählten Zeitraum mehr als 499 Zeilen! "
                          "Bitte wählen Sie einen kürzeren Zeitraum.");
}
