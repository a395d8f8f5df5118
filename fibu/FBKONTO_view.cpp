// The account sheet's cell texts, chart steps and sub-account checks.
#include "FBKONTO_view.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Dialogs.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "JoinFilled.h"
#include "MDT_F.h"
#include "OBJ_F.h"
#include "QV_STD.h"

#include <cmath>

namespace KtbView {

namespace {

QString amount(double stored) { return QV_STD::AmtFormat(0, 0, stored); }

// Accounts 1..count of the loaded chart.
int chartCount()
{
    // The list carries a blank entry 0, so 251 elements mean positions 1 to 250. The empty list is
    // tested first because size minus one would otherwise give -1 and put qBound's upper limit
    // below its lower one.
    const int listed = FIBU_F::KplLst.empty() ? 0 : int(FIBU_F::KplLst.size()) - 1;
    return qBound(0, int(FIBU_F::KplHead.Anz), listed);
}

// Looks the key up in KplPos and gives 0 for a key outside that table or a position outside
// 1..chartCount(). Designation relies on this when it indexes KplLst without a check of its own.
int chartPos(int key)
{
    if (key < 1 || std::size_t(key) >= FIBU_F::KplPos.size()) return 0;
    const int pos = FIBU_F::KplPos[std::size_t(key)];
    return pos >= 1 && pos <= chartCount() ? pos : 0;
}

// Goes from the cost-centre number through KstPos to the list entry, checking both indexes against
// the loaded sizes. Number 0 means no cost centre and gives "".
QString costCentre(int nr)
{
    using namespace FIBU_F;
    if (nr < 1 || std::size_t(nr) >= KstPos.size()) return QString();
    const int pos = KstPos[std::size_t(nr)];
    if (pos < 1 || std::size_t(pos) >= KstLst.size()) return QString();
    return QV_STD::RTrim(KstLst[std::size_t(pos)].Code.str());
}

} // namespace

Row Titles()
{
    const QString curr = QV_STD::CurrName(QV_STD::WhgModus);
    return {QStringLiteral("Bu-Nr."), QStringLiteral("Datum"), QStringLiteral("Buchungstext"),
            QStringLiteral("Soll ") + curr, QStringLiteral("Haben ") + curr, QStringLiteral("GgKto"),
            QStringLiteral("UKto"), QStringLiteral("KstSt"), QStringLiteral("JIdx")};
}

double ColPart(int col)
{
    // The first eight parts add up to 1.001, so they fill the grid width and column 8 starts past
    // its edge.
    static const double parts[Cols] = {0.069, 0.08, 0.33, 0.12, 0.12, 0.102, 0.12, 0.06, 1.0};
    return col >= 0 && col < Cols ? parts[col] : 0;
}

Row OpeningRow(const KtbSheet& s)
{
    Row r;
    // These are the cases in which MakeKTB works out an opening balance, so the two must change
    // together. A search text rules the balance out only on a sheet without a sub-account.
    const bool person = s.UTyp > 0 && s.UTyp != 'W' && Ktb.KtbKonto == s.VrrKonto;
    // The compare key decides, not the raw text: a search text of blanks and dashes alone has an
    // empty key and counts as no search.
    const bool plain = KtbSheet::CompareKey(s.SuchText).isEmpty() && s.UTyp == 0;
    if (!person && !plain) {
        r[2] = QStringLiteral("Kein Vortrag");
        return r;
    }
    r[2] = QStringLiteral("Vortrag");
    if (!s.VortragFehlt.isEmpty()) {
        r[2] = s.VortragFehlt;
        return r;
    }
    // A balance of -250 appears as 250 on the credit side; zero goes there too.
    if (s.VortragWert > 0)
        r[3] = amount(s.VortragWert);
    else
        r[4] = amount(std::fabs(s.VortragWert));
    return r;
}

Row EntryRow(KtbSheet& s, int i)
{
    Row r;
    // The number continues through the year: with 12 entries in period 1 and 5 in period 2, the
    // third entry of period 3 gets 3 + 17 = 20.
    r[0] = QString::number(s.LfdNr(i));
    // A row whose entry is gone since the build (another copy changed the month) shows
    // nothing but its number: the buffer still holds the entry listed before it.
    if (s.JournalRec(QStringLiteral("get"), i) == 0) return r;
    // Copied out of the shared buffer, so that nothing the lookups below may load can change the
    // entry halfway through the row.
    const FIBU_F::JrnRecord e = FIBU_F::Jrn;
    const int konto = Ktb.KtbKonto;
    r[1] = e.Datum.isNull() ? QString() : QV_STD::PackedToText(e.Datum);
    r[2] = QV_STD::RTrim(e.Text.str());
    // The debit side is tested first, as in MakeKTB, so an entry with the account on both sides
    // counts as debit in the row and in the sums.
    const bool soll = e.Per == konto;
    r[soll ? 3 : 4] = amount(e.Betrag);
    r[5] = Designation(soll ? e.An : e.Per);
    if (e.UIdx > 0) {
        QString letter, code;
        const int read = FIBU_U::SubAcctText(e.UTyp, e.UIdx, letter, code);
        r[6] = letter + QChar('-') + code;
        const QString name = ADR_F::Adr.Name.str().trimmed();
        // The name comes from the shared address buffer, so it is added only when SubAcctText
        // returned 1; otherwise letter and code stand alone.
        if (read == 1 && !name.isEmpty()) r[6] += QChar(' ') + name;
    }
    r[7] = costCentre(e.Kst[0]);
    return r;
}

std::array<Row, 2> SumRows(const KtbSheet& s)
{
    std::array<Row, 2> r;
    r[0][0] = QStringLiteral("Anzahl");
    r[0][2] = QStringLiteral("Salden");
    r[0][3] = amount(s.SollSumme);
    r[0][4] = amount(s.HabenSumme);
    // The balance of the listed entries without the opening balance: debits of 500 and credits of
    // 620 give -120, shown as 120 with " H". Zero gets " S".
    const double d = QV_STD::AmtRound(s.SollSumme - s.HabenSumme);
    r[0][5] = amount(std::fabs(d)) + (d >= 0 ? QStringLiteral(" S") : QStringLiteral(" H"));
    // The count comes from the shared record Ktb, which MakeKTB sets, so s must be the sheet built
    // last.
    r[1][0] = QString::number(Ktb.KtbAnzahl);
    r[1][2] = QStringLiteral("Bestand");
    // Without the opening balance the closing balance is not known.
    if (!s.VortragFehlt.isEmpty()) return r;
    if (s.BestandWert > 0)
        r[1][3] = amount(s.BestandWert);
    else
        r[1][4] = amount(std::fabs(s.BestandWert));
    return r;
}

QString Designation(int key)
{
    const int pos = chartPos(key);
    return pos > 0 ? QV_STD::RTrim(FIBU_F::KplLst[std::size_t(pos)].KtoBez.str()) : QString();
}

// Only the sign of step matters, and the result is a chart position, not an account key. An
// unknown account has position 0, so a step forward gives 1 unless the chart is empty, and a step
// back gives 0.
int ChartStep(int konto, int step)
{
    const int count = chartCount();
    const int p = chartPos(konto);
    if (step < 0) return p >= 2 ? p - 1 : 0;
    return p < count ? p + 1 : 0;
}

// "V" shares its identifier with "D" although AddressGroup gives it a group of its own; weg
// matters for "M" alone.
QString ClearingKenner(QChar letter, bool weg)
{
    switch (letter.unicode()) {
    case 'A':
    case 'K': return QStringLiteral("VRRK");
    case 'D':
    case 'V': return QStringLiteral("VRRD");
    case 'M': return weg ? QStringLiteral("MSVM") : QStringLiteral("VRRM");
    case 'E': return QStringLiteral("VRRE");
    default: return QString();
    }
}

// Must agree with vrrGroup in the sheet code: UIdx is an address number within this group, and
// MakeKTB reads the clearing balances from the group chosen there.
QString AddressGroup(QChar letter)
{
    switch (letter.unicode()) {
    case 'A':
    case 'K': return QStringLiteral("KRD");
    case 'D': return QStringLiteral("DBT");
    case 'V': return QStringLiteral("VSA");
    case 'M': return QStringLiteral("MTR");
    case 'E': return QStringLiteral("EGT");
    default: return QString();
    }
}

void UnitCheck(const QString& text, KtbSheet& s, SubAccount& out)
{
    const int n = int(QV_STD::NumValue(text));
    const int mdt = MDT_F::MdtNr;
    // Reading the count must not create object files in a client company without any.
    OBJ_F::ObjHead = OBJ_F::ObjHeadRecord();
    if (OBJ_F::ObjFile(QStringLiteral("exist"), mdt) == 1) {
        OBJ_F::ObjFile(QStringLiteral("ot"), mdt);
        OBJ_F::ObjFile(QStringLiteral("get"), mdt, 0);
        OBJ_F::ObjFile(QStringLiteral("ct"), mdt);
    }
    // Without object files this is the count of the blank header set above, not one left over from
    // another client company.
    const int count = OBJ_F::ObjHead.Anzahl;
    s.VrrKonto = 0;
    if (n > count || n < 1) {
        rt::MsgBox(QStringLiteral("Wohnungsnummern sind nur bis ") + QString::number(count) + QStringLiteral(" möglich!"),
                   rt::OkOnly | rt::Critical, QStringLiteral("Unterkonto Wohnungsnummer"));
        s.UIdx = 0;
        out.code.clear();
        out.desc.clear();
        return;
    }
    s.UIdx = n;
    // Unit 7 becomes "007"; a number of more than three digits stays whole.
    out.code = QString::number(n).rightJustified(3, QChar('0'));
    out.desc = QStringLiteral("Wohnung");
}

bool AddressCheck(QChar letter, const QString& text, KtbSheet& s, SubAccount& out)
{
    const QString group = AddressGroup(letter);
    if (group.isEmpty()) return false;
    ADR_F::AdrHead.Grp = group;
    // Set before the search and taken back below when no address is found.
    s.VrrKonto = FIBU_U::FbkKonto(ClearingKenner(letter, MDT_F::MdtIsWeg(MDT_F::MdtNr) != 0));
    s.UIdx = ADR_U::AdrSearch(group, QV_STD::RTrim(text), -1, 0);
    ADR_F::AdrHead.Grp = group;   // the search may leave another book selected
    // No address was chosen, so type, clearing account and texts are all cleared, yet the result
    // is true because the letter itself was valid. When an address is found, s.UTyp stays as the
    // caller set it.
    if (s.UIdx < 1) {
        ADR_F::AdrFile(QStringLiteral("init"));
        s.UTyp = 0;
        s.VrrKonto = 0;
        out.blankType = true;
        out.code.clear();
        out.desc.clear();
        return true;
    }
    ADR_F::AdrFile(QStringLiteral("get"), s.UIdx);
    const ADR_F::AdrRecord& a = ADR_F::Adr;
    out.code = QV_STD::RTrim(a.Code.str());
    out.desc = QV_STD::JoinFilled({a.Name.str(), a.Vorname.str()});
    const QString zusatz = QV_STD::RTrim(a.Zusatz.str());
    if (!zusatz.isEmpty()) out.desc += QStringLiteral(" - ") + zusatz;
    return true;
}

} // namespace KtbView
