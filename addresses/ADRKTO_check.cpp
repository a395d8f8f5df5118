// The balance check of a person account: the month sums of the rows against the
// stored clearing-account record of the address and year, corrected on request.
#include "ADRKTO_list.h"

#include "ADR_F.h"
#include "Busy.h"
#include "Dialogs.h"
#include "QV_STD.h"

#include <array>

void KtoCalc::reorgAdrKto(int BuJhr, int AdrIdx)
{
    if (AdrIdx <= 0) return;
    const QString title = QStringLiteral("Prüfung Kontensalden");
    // Rows beyond the limit were never loaded: their months would look like differences.
    if (KtoAbgeschnitten) {
        rt::MsgBox(QStringLiteral("Das Konto ist unvollständig geladen – keine Prüfung möglich!"),
                   rt::OkOnly | rt::Exclamation, title);
        return;
    }
    rt::HourGlass wait;
    ADR_F::AdrHead.Grp = AdrTyp;
    if (ADR_F::AdrFile("lock", AdrIdx) == 0) return;
    ADR_F::VrrFile("get", BuJhr, AdrIdx);

    const int from = qBound(1, KtoMntAb, 12);
    const int to = qBound(0, KtoMntBis, 12);
    // S[0] the carry-forward row and rows without a month (and, for a range after
    // January, rows dated before it, which the carry-forward row stands for); S[m] the
    // rows of month m.
    std::array<double, 14> S{};
    for (int i = 1; i <= KtoLstAnz; ++i) {
        const KtoLstRow& r = KtoLst[i];
        const int m = r.Datum.month();
        const double v = QV_STD::AmtRound(r.Betrag);
        if (r.Art.str() == QLatin1String("V") || m < from || m > 12) S[0] += v;
        else S[m] += v;
    }
    // The stored carry-forward of the range: element 0 and the months before the range.
    double stored0 = 0;
    for (int i = 0; i < from; ++i) stored0 += QV_STD::AmtRound(ADR_F::Vrr[i]);

    int diffs = 0;
    const bool carryDiffers = QV_STD::AmtRound(S[0]) != QV_STD::AmtRound(stored0);
    if (carryDiffers) ++diffs;
    for (int i = from; i <= to; ++i)
        if (QV_STD::AmtRound(S[i]) != QV_STD::AmtRound(ADR_F::Vrr[i])) ++diffs;

    if (diffs == 0) {
        rt::MsgBox(QStringLiteral("Es wurden keine Differenzen gefunden!"), rt::OkOnly | rt::Exclamation, title);
    } else if (rt::MsgBox(QStringLiteral("Es wurden Differenzen gefunden. Sollen diese korrigiert werden?"),
                          rt::YesNo | rt::Question, title)
               == rt::Answer::Yes) {
        if (from == 1) {
            ADR_F::Vrr[0] = QV_STD::AmtRound(S[0]);
        } else if (carryDiffers) {
            double before = 0;
            for (int i = 1; i < from; ++i) before += ADR_F::Vrr[i];
            ADR_F::Vrr[0] = QV_STD::AmtRound(S[0]) - before;
        }
        for (int i = from; i <= to; ++i) ADR_F::Vrr[i] = QV_STD::AmtRound(S[i]);
        ADR_F::VrrFile("put", BuJhr, AdrIdx);
    }
    ADR_F::AdrFile("unlock", AdrIdx);
}
