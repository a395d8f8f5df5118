// Person account rows: sums row, running balances, the remainder column, the
// auto-balancing split, the range and the stable sort by date.
#include "ADRKTO_list.h"
#include "QV_STD.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Builds person account rows in memory and checks the arithmetic of KtoCalc on them, without
// setting up a book. A test fills KtoLst from row 1 on, since row 0 is kept for the sums, sets
// KtoLstAnz where rows are counted, calls a calculation step and compares the result. Fixed cases
// cover split, remainder, sort and date range one at a time. The last test mixes the steps at
// random and compares the running sums with sums built afresh from the rows.
KtoLstRow row(const char* art, double betrag, double g1, double g2, double g3, double ust,
              rt::PackedDate d = rt::PackedDate(126, 1, 1))
{
    KtoLstRow r;
    r.Art = art;
    r.Datum = d;
    r.Betrag = betrag;
    r.Grp1 = g1;
    r.Grp2 = g2;
    r.Grp3 = g3;
    r.USt = ust;
    return r;
}

} // namespace

// The split works from the balances after the row before. With 40, 30, 20 and 10 open, a payment
// of -100 clears 30, 20 and 10, and the remaining -40 goes to column 1. A payment of -25 is used
// up by the 30 open in column 2. A balance of -10 there is evened out by +10, which leaves -60 for
// column 1, as 10 - 60 = -50.
TEST(KtoList, AutoBalancingSplit)
{
    struct Case {
        const char* what;
        KtoLstRow before;        // row 1, whose balances the split uses
        double total;            // row 2
        double g2, g3, ust, g1;  // its split
    } cases[] = {
        {"clears column 2, column 3, VAT, rest to column 1", row("R", 100, 40, 30, 20, 10), -100, -30, -20, -10, -40},
        {"all of a small payment to column 2", row("R", 100, 40, 30, 20, 10), -25, -25, 0, 0, 0},
        {"an open credit in column 2 raises the rest", row("Z", -10, 0, -10, 0, 0), -50, 10, 0, 0, -60},
    };
    for (const Case& c : cases) {
        KtoCalc k;
        // The option is on at -1 and off at 0. Nothing calls calcSald first, so calcMTZ has to
        // work out row 1's balances itself.
        k.AutoAusgleich = -1;
        k.KtoLst[1] = c.before;
        k.KtoLst[2] = row("Z", c.total, 0, 0, 0, 0);
        k.KtoLstAnz = 2;
        k.calcMTZ(2);
        const KtoLstRow& r = k.KtoLst[2];
        EXPECT_DOUBLE_EQ(r.Grp2, c.g2) << c.what;
        EXPECT_DOUBLE_EQ(r.Grp3, c.g3) << c.what;
        EXPECT_DOUBLE_EQ(r.USt, c.ust) << c.what;
        EXPECT_DOUBLE_EQ(r.Grp1, c.g1) << c.what;
        EXPECT_DOUBLE_EQ(r.Betrag, c.total) << c.what;
        EXPECT_DOUBLE_EQ(r.Grp1 + r.Grp2 + r.Grp3 + r.USt, r.Betrag) << c.what;
    }
}

// calcMTZ splits a negative total, and that only with the option on. The parts 1, 2, 3 and 4 add
// up to none of these totals, so a recalculation would show.
TEST(KtoList, NoSplitForPositiveTotalOrOptionOff)
{
    struct Case { const char* what; double total; int option; } cases[] = {
        {"positive total", 50, -1}, {"zero total", 0, -1}, {"option off", -100, 0},
    };
    for (const Case& c : cases) {
        KtoCalc k;
        k.AutoAusgleich = c.option;
        k.KtoLst[1] = row("R", 100, 40, 30, 20, 10);
        k.KtoLst[2] = row("Z", c.total, 1, 2, 3, 4);
        k.KtoLstAnz = 2;
        k.calcMTZ(2);
        const KtoLstRow& r = k.KtoLst[2];
        EXPECT_EQ(std::vector<double>({r.Betrag, r.Grp1, r.Grp2, r.Grp3, r.USt}),
                  std::vector<double>({c.total, 1, 2, 3, 4})) << c.what;
        // The balances up to the row are computed all the same.
        EXPECT_DOUBLE_EQ(r.SaldBetrag, 100 + c.total) << c.what;
        EXPECT_DOUBLE_EQ(r.SaldGrp2, 32) << c.what;
        EXPECT_DOUBLE_EQ(r.SaldUSt, 14) << c.what;
    }
}

// calcMTE gives column 1 what the other parts leave of the total: 100.004 - 30 - 20 - 10 = 40.004,
// stored as 40, and -50 + 80 = 30. A total of 0 gives 0 and not -60.
TEST(KtoList, RemainderColumn)
{
    struct Case { const char* what; KtoLstRow r; double g1; } cases[] = {
        {"carry-forward row unchanged", row("V", 100, 7, 30, 20, 10), 7},
        {"zero total sets column 1 to 0", row("R", 0, 7, 30, 20, 10), 0},
        {"remainder, rounded", row("R", 100.004, 7, 30, 20, 10), 40},
        {"negative remainder", row("Z", -50, 0, -80, 0, 0), 30},
    };
    for (const Case& c : cases) {
        KtoCalc k;
        k.KtoLst[1] = c.r;
        k.KtoLstAnz = 1;
        k.calcMTE(1);
        EXPECT_DOUBLE_EQ(k.KtoLst[1].Grp1, c.g1) << c.what;
        EXPECT_DOUBLE_EQ(k.KtoLst[1].Grp2, c.r.Grp2) << c.what;
        EXPECT_DOUBLE_EQ(k.KtoLst[1].Betrag, c.r.Betrag) << c.what;
    }
    KtoCalc k;
    k.KtoLst[1] = row("R", 999, 1.001, 2, 3, 4);
    k.calcBetrag(1);
    EXPECT_DOUBLE_EQ(k.KtoLst[1].Betrag, 10.001) << "the total of the parts is not rounded";
}

// Betrag serves as a label here, numbering the rows as entered, so the expected list shows where
// each one went. The four rows of 5 March must stay in the order 1, 2, 4, 7.
TEST(KtoList, SortKeepsTheOrderOfOneDay)
{
    KtoCalc k;
    const rt::PackedDate d(126, 3, 5);
    k.KtoLst[1] = row("V", 0, 0, 0, 0, 0, rt::PackedDate(126, 3, 1));
    k.KtoLst[2] = row("R", 1, 0, 0, 0, 0, d);
    k.KtoLst[3] = row("Z", 2, 0, 0, 0, 0, d);
    k.KtoLst[4] = row("J", 3, 0, 0, 0, 0, rt::PackedDate(126, 3, 9));
    k.KtoLst[5] = row("J", 4, 0, 0, 0, 0, d);
    k.KtoLst[6] = row("R", 5, 0, 0, 0, 0, rt::PackedDate(126, 2, 28));   // before the carry-forward row
    // Taken as a signed byte, 200 would be negative and this row would sort first instead of last.
    k.KtoLst[7] = row("Z", 6, 0, 0, 0, 0, rt::PackedDate(200, 1, 1));    // year byte above 127
    k.KtoLst[8] = row("R", 7, 0, 0, 0, 0, d);
    k.KtoLstAnz = 8;
    k.KtoLst[0].Betrag = 99;
    k.SortKtoLst();
    std::vector<double> order;
    for (int i = 1; i <= 8; ++i) order.push_back(k.KtoLst[i].Betrag);
    EXPECT_EQ(order, std::vector<double>({5, 0, 1, 2, 4, 7, 3, 6}));
    EXPECT_DOUBLE_EQ(k.KtoLst[0].Betrag, 99) << "row 0 never moves";
}

// calcZeitraum runs from the first day of KtoMntAb to the last day of KtoMntBis. Years count from
// 1900, so 124 is 2024 and its February ends on the 29th.
TEST(KtoList, RangeDates)
{
    struct Case { int year, from, to; rt::PackedDate ab, bis; } cases[] = {
        {124, 2, 2, {124, 2, 1}, {124, 2, 29}},    // leap year
        {125, 1, 2, {125, 1, 1}, {125, 2, 28}},
        {126, 4, 12, {126, 4, 1}, {126, 12, 31}},
        {100, 2, 2, {100, 2, 1}, {100, 2, 29}},    // 2000
    };
    for (const Case& c : cases) {
        KtoCalc k;
        k.KtoJahr = k.KtoJahrBis = c.year;
        k.KtoMntAb = c.from;
        k.KtoMntBis = c.to;
        k.calcZeitraum();
        EXPECT_EQ(k.KtoDatAb, c.ab) << c.year;
        EXPECT_EQ(k.KtoDatBis, c.bis) << c.year;
    }
}

// After random rows and edits as the editor makes them, row 0 holds the sums of the
// rounded rows and every balance the prefix sum of the rounded amounts.
TEST(KtoList, SumsAndBalancesStayConsistent)
{
    for (int mode : {0, 1}) {
        rt::test::Restore<int> whg(QV_STD::WhgModus, mode);
        std::mt19937 gen(4711 + mode);
        std::uniform_int_distribution<int> cents(-200000, 200000);
        // Amounts up to 2000 either way, with 0 to 6 thousandths added so that rounding affects
        // the sums.
        auto amount = [&] { return cents(gen) / 100.0 + (gen() % 7) * 0.001; };
        for (int round = 0; round < 20; ++round) {
            KtoCalc k;
            k.AutoAusgleich = round % 2 ? -1 : 0;
            const int n = 1 + int(gen() % 60);
            for (int i = 1; i <= n; ++i) {
                k.KtoLst[i] = row(i == 1 ? "V" : "R", amount(), amount(), amount(), amount(), amount());
                k.KtoLstAnz = i;
                k.AddAbrPos(i);
            }
            k.calcSald(n);
            for (int e = 0; e < 40; ++e) {
                const int p = 1 + int(gen() % n);
                // The old amounts must leave row 0 while the row still holds them; once edited,
                // they could no longer be taken out. AddAbrPos below adds the new ones.
                k.SubAbrPos(p);
                KtoLstRow& r = k.KtoLst[p];
                switch (gen() % 4) {
                case 0: r.Grp2 = amount(); k.calcMTE(p); break;
                case 1: r.USt = amount(); k.calcBetrag(p); break;
                case 2: r.Betrag = -std::abs(amount()); k.calcMTZ(p); break;
                // Changes the total and leaves the parts alone, so the sums must hold even where
                // the parts do not make up the total.
                default: r.Betrag = amount(); break;
                }
                k.AddAbrPos(p);
                k.calcSald(k.KtoLstAnz);
            }
            double s[5] = {};
            for (int i = 1; i <= n; ++i) {
                const KtoLstRow& r = k.KtoLst[i];
                s[0] += QV_STD::AmtRound(r.Betrag);
                s[1] += QV_STD::AmtRound(r.Grp1);
                s[2] += QV_STD::AmtRound(r.Grp2);
                s[3] += QV_STD::AmtRound(r.Grp3);
                s[4] += QV_STD::AmtRound(r.USt);
                EXPECT_NEAR(r.SaldBetrag, s[0], 1e-6) << mode << " row " << i;
                EXPECT_NEAR(r.SaldGrp1, s[1], 1e-6) << mode << " row " << i;
                EXPECT_NEAR(r.SaldGrp2, s[2], 1e-6) << mode << " row " << i;
                EXPECT_NEAR(r.SaldGrp3, s[3], 1e-6) << mode << " row " << i;
                EXPECT_NEAR(r.SaldUSt, s[4], 1e-6) << mode << " row " << i;
            }
            const KtoLstRow& z = k.KtoLst[0];
            EXPECT_NEAR(z.Betrag, s[0], 1e-6) << mode;
            EXPECT_NEAR(z.Grp1, s[1], 1e-6) << mode;
            EXPECT_NEAR(z.Grp2, s[2], 1e-6) << mode;
            EXPECT_NEAR(z.Grp3, s[3], 1e-6) << mode;
            EXPECT_NEAR(z.USt, s[4], 1e-6) << mode;
            EXPECT_EQ(z.SaldBetrag, 0) << "the sums row has no balance";
        }
    }
}
