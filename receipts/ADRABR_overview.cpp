// The rows of the settlement overview.
#include "ADRABR_overview.h"

#include "QV_STD.h"

namespace {

using QV_STD::AmtFormat;
using QV_STD::AmtRound;

QString dots(int width, const QString& text) { return QV_STD::StrFormat(QStringLiteral("p"), width, text); }

// Label and the three amounts; fitted: each amount right-aligned in 16 characters.
QStringList cells(const QString& label, double netto, double ust, double brutto, bool fitted = false)
{
    const int w = fitted ? 16 : 0;
    return {label, AmtFormat(w, 0, netto), AmtFormat(w, 0, ust), AmtFormat(w, 2, brutto)};
}
QStringList cells(const QString& label, const AbrWert& v, bool fitted = false)
{
    return cells(label, v.Netto, v.Ust, v.Brutto, fitted);
}

// The null character goes with a filled cell list; AbrZeile::istLinie looks only at whether the
// cells are empty, so a row must carry cells to count as one.
AbrZeile row(const QStringList& c) { return {c, QChar()}; }
AbrZeile rule(char ch) { return {QStringList(), QChar(ch)}; }

QString keyText(const FBKNN_F::KnnRecord& k) { return k.Kenner.str() + QChar('-') + QV_STD::RTrim(k.KnnBez.str()); }
QString entry0(const FBKNN_F::KnnRecord& k) { return dots(31, QV_STD::RTrim(k.KnnBez.str())); }

// Each part is rounded by itself because the caller compares the net with exact 0: in double
// arithmetic 0.3 - (0.1 + 0.2) leaves a tiny remainder, which would otherwise bring an empty row
// into the block.
AbrWert diff(const AbrWert& soll, const AbrWert& ist)
{
    return {AmtRound(soll.Netto - ist.Netto), AmtRound(soll.Ust - ist.Ust), AmtRound(soll.Brutto - ist.Brutto)};
}

} // namespace

QString AbrZeilenText(const QStringList& c)
{
    static const char* const align[4] = {"<", ">", ">", ">"};
    QString line;
    // value(i) yields an empty string for a missing cell, so a short list, even the empty one of a
    // rule, gives blank columns instead of an access out of range.
    for (int i = 0; i < 4; ++i)
        line += QV_STD::StrFormat(QString::fromLatin1(align[i]), AbrBreiten[i], c.value(i)) + QChar(' ');
    return line;
}

// Reads the tables of a finished settlement and changes nothing in them. In each block the entries
// 1..Anz go to Zeilen and entry 0 to Ende, ahead of the closing lines. Rows without an amount are
// left out, so each row keeps its table index and the indexes may have gaps.
AbrUebersicht AbrUebersichtBauen(const AbrPost& a)
{
    AbrUebersicht u;
    const QString g = a.Gruppe();
    const bool krd = g == "KRD";
    // Only -1 selects the IST view, the same value CfgData loads and saves; anything else shows
    // SOLL.
    const bool ist = a.IstOption == -1;
    static const struct { const char* group; const char* plural; } plurals[] = {
        {"MTR", "Mieter"}, {"EGT", "Eigentümer"}, {"DBT", "Kunden"}, {"VSA", "Versicherungen"}, {"KRD", "Lieferanten"},
    };
    u.Titel = a.AbrArt + QChar('|') + a.AbrTitel;
    // A group without an entry in the table leaves the title at its first line.
    for (const auto& p : plurals)
        if (g == QLatin1String(p.group)) u.Titel += QChar('\n') + QString::fromUtf8(p.plural);

    // Turnover by group, SOLL with its corrections or IST.
    AbrBlock& b0 = u.Bloecke[0];
    // The view is chosen once here for entries, group sums and total together, so the three cannot
    // come from different views.
    const auto& A = ist ? a.UmsIst : a.UmsSoll;
    const auto& G = ist ? a.GrpIst : a.GrpSoll;
    const AbrWert& S = ist ? a.IstSum : a.SollSum;
    b0.Titel = (krd ? QStringLiteral("Aufwand und Aufteilung") : QString::fromUtf8("Erlöse und Aufteilung"))
               + (ist ? QStringLiteral(" (IST)") : QStringLiteral(" (SOLL)"));
    b0.Anz = a.GrpAnz;
    for (int i = 1; i <= a.GrpAnz; ++i) {
        const FBKNN_F::KnnRecord& k = a.GrpKnn[std::size_t(i)];
        const AbrWert& v = A[std::size_t(i)];
        // The gross amount decides here, while the two later blocks test the net. The label is 28
        // wide because "(4)" adds three characters, which fills the 31 of the first column.
        if (v.Brutto != 0)
            b0.Zeilen.push_back({i, cells(dots(28, keyText(k)) + QStringLiteral("(%1)").arg(k.Gruppe), v)});
    }
    if (A[0].Brutto != 0) b0.Ende.push_back(row(cells(entry0(a.GrpKnn[0]), A[0])));
    b0.Ende.push_back(rule('-'));
    int numbers = 0;
    for (const AbrWert& v : G) numbers += v.Brutto != 0 ? 1 : 0;
    // Subtotals need at least two groups with a gross amount: with groups 4 and 8 both sums are
    // listed, with group 4 alone only the total follows.
    if (numbers >= 2) {
        for (int k = 0; k <= 9; ++k)
            if (G[std::size_t(k)].Brutto != 0)
                b0.Ende.push_back(row(cells(dots(31, QStringLiteral("Summe, Gruppe %1").arg(k)), G[std::size_t(k)], !ist)));
        b0.Ende.push_back(rule('-'));
    }
    b0.Ende.push_back(row(cells(dots(31, QStringLiteral("Summe, gesamt")), S)));
    b0.Ende.push_back(rule('='));
    if (!ist) {
        // The sums are shown with their sign turned: a stored 50 prints as -50, a stored -20 as
        // 20. For KRD the extraordinary items swap places, so label and sum must be changed as a
        // pair.
        const struct { const char* label; const AbrWert* sum; } corrections[3] = {
            {"- Nachlaß", &a.SktSum},
            {krd ? "- A.o.Ertrag" : "- A.o.Aufwand", krd ? &a.AoeSum : &a.AoaSum},
            {krd ? "+ A.o.Aufwand" : "+ A.o.Ertrag", krd ? &a.AoaSum : &a.AoeSum},
        };
        bool any = false;
        for (const auto& c : corrections) {
            if (c.sum->Netto == 0) continue;
            any = true;
            b0.Ende.push_back(row(cells(dots(31, QString::fromUtf8(c.label)), -c.sum->Netto, -c.sum->Ust, -c.sum->Brutto)));
        }
        // Without a correction the block ends at the total. The corrected sum is taken from the
        // settlement, not added up from the rows above.
        if (any) {
            b0.Ende.push_back(rule('-'));
            b0.Ende.push_back(row(cells(dots(31, QStringLiteral("Summe, korrigiert")), a.KorrSum)));
            b0.Ende.push_back(rule('='));
        }
    }

    // Payments by payment account.
    AbrBlock& b1 = u.Bloecke[1];
    b1.Titel = QStringLiteral("Zahlungen, Verrechnungen");
    b1.Art = AbrBlock::Umbruch::Seite;
    b1.Anz = a.ZeAnz;
    for (int i = 1; i <= a.ZeAnz; ++i) {
        const AbrWert& v = a.ZeWerte[std::size_t(i)];
        if (v.Netto != 0) b1.Zeilen.push_back({i, cells(dots(31, keyText(a.ZeKnn[std::size_t(i)])), v)});
    }
    if (a.ZeWerte[0].Netto != 0) b1.Ende.push_back(row(cells(entry0(a.ZeKnn[0]), a.ZeWerte[0])));
    b1.Ende.push_back(rule('-'));
    b1.Ende.push_back(row(cells(dots(31, QStringLiteral("Summe")), a.ZeSum)));
    b1.Ende.push_back(rule('='));

    // SOLL less IST by group, whatever the view.
    AbrBlock& b2 = u.Bloecke[2];
    b2.Titel = krd ? QStringLiteral("Verbindlichkeitsänderung (Soll/Ist)") : QStringLiteral("Forderungsänderung (Soll/Ist)");
    b2.Anz = a.GrpAnz;
    for (int i = 1; i <= a.GrpAnz; ++i) {
        const AbrWert d = diff(a.UmsSoll[std::size_t(i)], a.UmsIst[std::size_t(i)]);
        if (d.Netto != 0) b2.Zeilen.push_back({i, cells(dots(31, keyText(a.GrpKnn[std::size_t(i)])), d)});
    }
    const AbrWert d0 = diff(a.UmsSoll[0], a.UmsIst[0]);
    if (d0.Netto != 0) b2.Ende.push_back(row(cells(entry0(a.GrpKnn[0]), d0)));
    b2.Ende.push_back(rule('-'));
    // The wording follows the sign of DiffSum, but the amounts beside it are SollSum less IstSum,
    // so both must describe the same difference: SOLL 1000 and IST 800 give 200 and "Zugang".
    const QString last = a.DiffSum.Netto > 0    ? QStringLiteral("Zugang")
                         : a.DiffSum.Netto == 0 ? QStringLiteral("Keine Differenz SOLL/IST")
                                                : QStringLiteral("Abgang");
    b2.Ende.push_back(row(cells(dots(31, last), diff(a.SollSum, a.IstSum), true)));
    b2.Ende.push_back(rule('='));
    return u;
}
