// Building the account sheet from the month journals, the balance file and the person
// clearing accounts, and reading and rewriting the journal entry behind one sheet entry.
#include "FBKONTO_sheet.h"

#include "ADR_F.h"
#include "Busy.h"
#include "Command.h"
#include "DamageWatch.h"
#include "Dialogs.h"
#include "FIBU_F.h"
#include "MDT_F.h"
#include "QV_STD.h"

#include <algorithm>

namespace {

// Address group that keeps the clearing accounts of a sub-account type; "" for none.
QString vrrGroup(int utyp)
{
    switch (utyp) {
    case 'A':
    case 'K': return QStringLiteral("KRD");
    case 'D': return QStringLiteral("DBT");
    case 'V': return QStringLiteral("VSA");
    case 'M': return QStringLiteral("MTR");
    case 'E': return QStringLiteral("EGT");
    default: return QString();
    }
}

int period(int p) { return std::clamp(p, 0, KtbSheet::Periods - 1); }

} // namespace

QString KtbSheet::CompareKey(const QString& text) { return QV_STD::StrFormat("v", 0, text); }

int KtbSheet::LfdNr(int i) const
{
    if (i < 1 || i > Ktb.KtbAnzahl || i > BelLimit) return 0;
    return BelNr[i] + MonatVor[period(BelMonat[i])];
}

int KtbSheet::MakeKTB()
{
    rt::HourGlass wait;
    VortragWert = SollSumme = HabenSumme = BestandWert = 0;
    VortragFehlt.clear();
    MonatAnz.fill(0);
    MonatVor.fill(0);
    BelNr.fill(0);
    BelMonat.fill(0);
    BelListe.fill(Listed());
    Ktb.KtbAnzahl = 0;
    const int konto = Ktb.KtbKonto;
    if (konto <= 0) return 0;

    const int mdt = MDT_F::MdtNr;
    const int jahr = Ktb.KtbJahr;
    // The entries are read through the one month journal the file layer holds open.
    JournalClose();

    // Entry counts of all fourteen periods and the running-number offsets (period 0 is
    // numbered on its own and never enters them).
    for (int p = 0; p < Periods; ++p) {
        if (FIBU_F::JrnFile("open", mdt, jahr, p, 0) != 0 && FIBU_F::JrnFile("get", mdt, jahr, p, 0) != 0)
            MonatAnz[p] = FIBU_F::JrnHead.Anz;
        if (p >= 2) MonatVor[p] = MonatAnz[p - 1] + MonatVor[p - 1];
        FIBU_F::JrnFile("close", mdt, jahr, p, 0);
    }

    SuchText = CompareKey(SuchText);
    const bool suche = !SuchText.isEmpty();
    const int von = period(Ktb.KtbVonMonat);
    const int bis = period(Ktb.KtbBisMonat);

    // Opening balance: the account's balances before the first period, or the person's
    // clearing account when the sheet shows that account; else none.
    if (!suche && UTyp == 0) {
        VrrKonto = 0;
        const bool held = FIBU_F::SldIsOpen();   // a caller's open balance file stays open
        if (FIBU_F::SldFile("open", mdt, jahr, 0, 0) != 0) {
            for (int p = 0; p < von; ++p) {
                FIBU_F::SldFile("get", mdt, jahr, p, konto);
                VortragWert += FIBU_F::SldWert;
            }
        }
        if (!held) FIBU_F::SldFile("close", mdt, jahr, 0, 0);
    }
    if (UTyp > 0 && UTyp != 'W') {
        if (konto == VrrKonto && !vrrGroup(UTyp).isEmpty()) {
            const QString before = ADR_F::AdrHead.Grp.str();
            ADR_F::AdrHead.Grp = vrrGroup(UTyp);
            const QV_STD::DamageWatch damaged;
            const QV_STD::Read read = ADR_F::VrrRead(jahr, UIdx);
            ADR_F::AdrHead.Grp = before;
            if (read == QV_STD::Read::Damaged)
                VortragFehlt = QStringLiteral("Vortrag: ") + damaged.path() + QStringLiteral(" ist beschädigt");
            else if (read == QV_STD::Read::Held)
                VortragFehlt = QStringLiteral("Vortrag: Personenkonten gesperrt");
            else
                for (int p = 0; p < von; ++p) VortragWert += ADR_F::Vrr[p];
        } else {
            VortragWert = 0;
        }
    }
    VortragWert = QV_STD::AmtToView(VortragWert);

    // The scan: sums in the display currency, rounded to cents after every addition.
    const int cap = std::clamp(BelMax, 0, BelLimit);
    bool stopped = false;
    int anzahl = 0;
    for (int m = von; m <= bis && !stopped; ++m) {
        FIBU_F::JrnFile("close", mdt, jahr, m, 0);
        if (FIBU_F::JrnFile("open", mdt, jahr, m, 0) != 0) {
            FIBU_F::JrnFile("get", mdt, jahr, m, 0);
            const int n = FIBU_F::JrnHead.Anz;
            for (int j = 1; j <= n; ++j) {
                if (anzahl >= cap) break;
                FIBU_F::JrnFile("get", mdt, jahr, m, j);
                const FIBU_F::JrnRecord& e = FIBU_F::Jrn;
                if (e.Per != konto && e.An != konto) continue;
                const bool sub = e.UTyp == UTyp && e.UIdx == UIdx;
                bool match = true;
                if (suche) match = CompareKey(e.Text.str()).contains(SuchText);
                if (UTyp > 0) match = match && sub;
                if (!match) continue;
                ++anzahl;
                BelNr[anzahl] = j;
                BelMonat[anzahl] = m;
                BelListe[anzahl] = Listed{e.Datum, e.Betrag, e.Per, e.An};
                const double betrag = QV_STD::AmtToView(e.Betrag);
                if (e.Per == konto)
                    SollSumme = QV_STD::Round2(SollSumme + betrag);
                else
                    HabenSumme = QV_STD::Round2(HabenSumme + betrag);
            }
            if (anzahl == cap) stopped = true;
        }
        FIBU_F::JrnFile("close", mdt, jahr, m, 0);
        if (stopped)
            rt::MsgBox(QStringLiteral("Zuviele Belege zur Auswahk!"), rt::OkOnly | rt::Exclamation,
                       QStringLiteral("Kontenblatt"));
    }
    Ktb.KtbAnzahl = qint16(anzahl);

    BestandWert = QV_STD::Round2(SollSumme + VortragWert - HabenSumme);
    VortragWert = QV_STD::AmtFromView(VortragWert);
    SollSumme = QV_STD::AmtFromView(SollSumme);
    HabenSumme = QV_STD::AmtFromView(HabenSumme);
    BestandWert = QV_STD::AmtFromView(BestandWert);

    JrnMonat = -1;
    // The chart dialog opens on the sheet's account.
    if (konto < int(FIBU_F::KplPos.size())) FIBU_F::KplHead.Pos = FIBU_F::KplPos[konto];
    FIBU_F::KplHead.PosKey = qint16(konto);
    return 0;
}

int KtbSheet::JournalRec(const QString& cmd, int i)
{
    if (cmd != "get" && cmd != "put") return rt::UnknownCommand("KtbSheet::JournalRec", cmd, 0);
    if (i < 1 || i > Ktb.KtbAnzahl || i > BelLimit) return 0;
    const int mdt = MDT_F::MdtNr;
    const int jahr = Ktb.KtbJahr;
    const int monat = BelMonat[i];
    // The file layer holds one month journal at a time; another user may have opened
    // another month in between, so the held one is checked by name.
    const bool held = JrnMonat == monat && FIBU_F::JrnOpenName() == FIBU_F::JrnFileName(mdt, jahr, monat);
    if (cmd == "get") {
        if (!held) {
            JournalClose();
            JrnMonat = monat;
            JrnOk = FIBU_F::JrnFile("open", mdt, jahr, monat, 0);
        }
        if (JrnOk == 0) return 0;
        return FIBU_F::JrnFile("get", mdt, jahr, monat, BelNr[i]);
    }
    // "put" writes only into the month a "get" of this entry opened, and only over the
    // entry the sheet listed: a text never lands on another entry.
    if (!held || JrnOk == 0) return 0;
    if (FIBU_F::JrnFile("get", mdt, jahr, monat, BelNr[i]) == 0) return 0;
    const FIBU_F::JrnRecord& e = FIBU_F::Jrn;
    const Listed& l = BelListe[std::size_t(i)];
    if (e.Datum.b != l.datum.b || e.Betrag != l.betrag || e.Per != l.per || e.An != l.an) return -1;
    FIBU_F::Jrn.Text = PutText;
    return FIBU_F::JrnFile("put", mdt, jahr, monat, BelNr[i]);
}

void KtbSheet::JournalClose()
{
    if (JrnMonat >= 0 || FIBU_F::JrnIsOpen()) FIBU_F::JrnFile("close", MDT_F::MdtNr, Ktb.KtbJahr, 0, 0);
    JrnMonat = -1;
    JrnOk = 0;
}
