// The rows of the settlement overview from hand-set settlement tables: which lines
// appear, their labels and amounts, the corrections, the group sums and the last line.
#include "ADRABR_overview.h"
#include "QV_STD.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

struct Fixture {
    rt::test::Restore<int> mode{QV_STD::WhgModus, 2};
    AbrPost a;
    explicit Fixture(const QString& group, int groups = 2)
    {
        a.AdrTyp = group;
        a.AbrArt = "MONATSABRECHNUNG";
        a.AbrTitel = "MÄRZ 2024";
        a.GrpAnz = groups;
        a.GrpKnn[0].KnnBez = "Nicht kontiert";
        for (int i = 1; i <= groups; ++i) {
            a.GrpKnn[std::size_t(i)].Kenner = QStringLiteral("G%1").arg(i);
            a.GrpKnn[std::size_t(i)].KnnBez = QStringLiteral("Gruppe %1").arg(i);
            a.GrpKnn[std::size_t(i)].Gruppe = qint16(i % 10);
        }
        a.ZeAnz = 1;
        a.ZeKnn[0].KnnBez = "Nicht kontiert";
        a.ZeKnn[1].Kenner = "BANK";
        a.ZeKnn[1].KnnBez = "Bank";
    }
    // The labels of a block's lines, trimmed of dots; "-" and "=" for rules.
    QStringList labels(int block) const
    {
        const AbrUebersicht u = AbrUebersichtBauen(a);
        const AbrBlock& b = u.Bloecke[std::size_t(block)];
        QStringList l;
        for (const auto& [i, cells] : b.Zeilen) l << QString(cells[0]).remove(QRegularExpression("\\.{2,}")).trimmed();
        for (const AbrZeile& z : b.Ende) l << (z.istLinie() ? QString(z.Linie) : QString(z.Zellen[0]).remove(QRegularExpression("\\.{2,}")).trimmed());
        return l;
    }
};

AbrWert w(double n, double u) { return {n, u, n + u}; }

} // namespace

TEST(AbrOverview, GroupBlockCases)
{
    {
        // Brutto 0 with Netto not 0 is left out; one group number: no "Summe, Gruppe".
        Fixture f("DBT");
        f.a.UmsSoll[1] = w(100, 19);
        f.a.UmsSoll[2] = {50, -50, 0};
        f.a.GrpSoll[1] = w(150, -31);
        f.a.SollSum = w(150, -31);
        EXPECT_EQ(f.labels(0), QStringList({"G1  -Gruppe 1(1)", "-", "Summe, gesamt", "="}));
    }
    {
        // Two group numbers give one line each; corrections and "Summe, korrigiert".
        Fixture f("DBT");
        f.a.UmsSoll[1] = w(100, 19);
        f.a.UmsSoll[2] = w(10, 1.9);
        f.a.UmsSoll[0] = w(5, 0);
        f.a.GrpSoll[1] = w(100, 19);
        f.a.GrpSoll[2] = w(10, 1.9);
        f.a.SktSum = w(10, 1.9);
        f.a.AoeSum = w(-5, 0);
        EXPECT_EQ(f.labels(0), QStringList({"G1  -Gruppe 1(1)", "G2  -Gruppe 2(2)", "Nicht kontiert", "-",
                                            "Summe, Gruppe 1", "Summe, Gruppe 2", "-", "Summe, gesamt", "=",
                                            "- Nachlaß", "+ A.o.Ertrag", "-", "Summe, korrigiert", "="}));
        const AbrUebersicht u = AbrUebersichtBauen(f.a);
        // The corrections show their effect negated; the group sums are fitted to 16.
        const auto& ende = u.Bloecke[0].Ende;
        EXPECT_EQ(ende[7].Zellen.mid(1), QStringList({"-10,00", "-1,90", "-11,90 EUR"}));
        EXPECT_EQ(ende[2].Zellen[1], QStringLiteral("          100,00"));
        EXPECT_EQ(AbrZeilenText(ende[7].Zellen).size(), AbrZeilenBreite + 1);
        EXPECT_EQ(u.Titel, "MONATSABRECHNUNG|MÄRZ 2024\nKunden");
    }
    {
        // GrpAnz 0: no loop and so no heading; IST view without corrections.
        Fixture f("KRD", 0);
        f.a.IstOption = -1;
        f.a.SktSum = w(10, 1.9);
        const AbrUebersicht u = AbrUebersichtBauen(f.a);
        EXPECT_EQ(u.Bloecke[0].Anz, 0);
        EXPECT_EQ(u.Bloecke[0].Titel, "Aufwand und Aufteilung (IST)");
        EXPECT_EQ(u.Bloecke[2].Titel, "Verbindlichkeitsänderung (Soll/Ist)");
        EXPECT_EQ(f.labels(0), QStringList({"-", "Summe, gesamt", "="}));
        EXPECT_EQ(u.Titel, "MONATSABRECHNUNG|MÄRZ 2024\nLieferanten");
    }
}

TEST(AbrOverview, PaymentAndChangeBlocks)
{
    Fixture f("MTR");
    f.a.ZeWerte[1] = w(100, 0);
    f.a.ZeWerte[0] = {0, 5, 5};   // Netto 0: left out
    f.a.ZeSum = w(100, 5);
    f.a.UmsSoll[1] = w(100, 19);
    f.a.UmsIst[1] = w(100, 19);   // no difference: no line
    f.a.UmsSoll[2] = w(50, 0);
    f.a.SollSum = w(150, 19);
    f.a.IstSum = w(100, 19);
    f.a.DiffSum = w(50, 0);
    EXPECT_EQ(f.labels(1), QStringList({"BANK-Bank", "-", "Summe", "="}));
    EXPECT_EQ(f.labels(2), QStringList({"G2  -Gruppe 2", "-", "Zugang", "="}));
    f.a.DiffSum = w(-1, 0);
    EXPECT_EQ(f.labels(2).value(2), "Abgang");
    // The wording follows DiffSum, the amounts are SOLL less IST whatever the view.
    f.a.IstOption = -1;
    f.a.DiffSum = {};
    const AbrUebersicht u = AbrUebersichtBauen(f.a);
    EXPECT_EQ(f.labels(2).value(2), "Keine Differenz SOLL/IST");
    EXPECT_EQ(u.Bloecke[2].Ende[1].Zellen.mid(1),
              QStringList({"           50,00", "            0,00", "           50,00 EUR"}));
    EXPECT_EQ(u.Titel, "MONATSABRECHNUNG|MÄRZ 2024\nMieter");
    f.a.AdrTyp = "XYZ";
    EXPECT_EQ(AbrUebersichtBauen(f.a).Titel, "MONATSABRECHNUNG|MÄRZ 2024");
}
