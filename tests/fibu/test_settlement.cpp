// The settlement evaluation: chart copy and class runs, main-account flows with the
// private-account rule, period sums, listed accounts and result; the texts of the list,
// the sums and the main-account statement; the VAT evaluation as cell texts; the options
// file; the address group table; and that an evaluation writes nothing and leaves the
// Fibu lock free.
#include "SettlementTestSupport.h"
#include "QV_STD.h"
#include "ADR_F.h"
#include "RBX_F.h"
#include "FIBU_F_variant.h"
#include "StandardData.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

using fibutest::Year;
using fibutest::readAll;
using fibutest::writeAll;
using namespace settletest;

namespace {

// AbrLst is filled from slot 1, so the copy starts at begin() + 1 and takes AbrAnz keys. With
// AbrAnz 0 both ends meet and the result is empty, as the "nothing moved" case needs.
std::vector<int> listed(const AbrDaten& d)
{
    return std::vector<int>(d.AbrLst.begin() + 1, d.AbrLst.begin() + 1 + d.AbrAnz);
}

} // namespace

// The class bounds and Pos() are positions in the chart, while KtoBank, KtoUst and the like are
// account keys. With class 7 ending at position 8 and class 8 at 10, position 9 makes Erl7 the
// first account of class 8.
TEST(Settlement, ChartCopyClassesAndIdentifierAccounts)
{
    Books b;
    AbrDaten d;
    d.AbrJahr = Year;
    ASSERT_TRUE(d.LoadKplKenner(1, Year));
    EXPECT_EQ(d.KlasseNullBis, 1);
    EXPECT_EQ(d.KlasseEinsBis, 5);
    EXPECT_EQ(d.KlasseSiebenBis, 8);
    EXPECT_EQ(d.KlasseAchtBis, 10);
    EXPECT_EQ(d.KtoHaupt, Bank);
    EXPECT_EQ(d.KtoBank, Bank);
    EXPECT_EQ(d.KtoPrv, Privat);
    EXPECT_EQ(d.KtoVrrd, Ford);
    EXPECT_EQ(d.KtoUst, Ust);
    EXPECT_EQ(d.KtoUms, Erl19);
    EXPECT_EQ(d.KtoUms1, Erl7);
    EXPECT_EQ(d.KtoBkt, Vortrag);
    EXPECT_EQ(d.KtoUg1, 0);   // no such identifier
    EXPECT_EQ(d.Pos(Erl7), 9);
    // Trimmed because the designation comes back padded to its stored width; ListAndSumRows checks
    // the padded form.
    EXPECT_EQ(d.KtoBez(Buero).trimmed(), QString::fromUtf8("4930 Bürobedarf"));
    // From here on only the copy is used: the shared chart is released.
    EXPECT_EQ(FIBU_F::KplHead.Anz, 0);
}

// Books lays a chart for Year, which is 2026, so asking for Year - 1 finds none and the message
// names 2025. The empty resources directory has to be in place before LoadKplKenner runs.
TEST(Settlement, NoChartForTheYear)
{
    Books b;
    QTemporaryDir none;   // no standard chart to fall back on
    rt::test::ScopedResourcesDir resources(none.path());
    AbrDaten d;
    rt::test::MsgScript boxes{{QString::fromUtf8("Es liegt kein Kontenplan für 2025 vor!")}};
    EXPECT_FALSE(d.LoadKplKenner(1, Year - 1));
    // One box and no more: a failed load is told to the user once, and the caller learns of it
    // from the false result.
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Abrechnung");
}

// Runs one set of balances over four spans of months, to pin down which periods feed the opening,
// the movement and the result.
TEST(Settlement, SumsListAndBalancesByPeriod)
{
    Books b;
    // Rows are period, account, amount, with debits positive and credits negative, so income is
    // stored below zero and comes out positive in SumErtrag. The 999 in period 13 must not show up
    // in a run to December. The -100.004 checks that amounts are rounded to cents before they are
    // summed.
    Books::balances({
        {0, Bank, 1000}, {1, Bank, 200}, {2, Bank, -50}, {3, Bank, 30}, {12, Bank, 5}, {13, Bank, 999},
        {1, Inventar, 300},   // class 0: listed as an expense
        {1, Loehne, 400},     {3, Loehne, 100},
        {2, Erl19, -1200},    {3, Erl7, -100.004},
        {1, Vortrag, 77},     // class 9: never listed
        {1, Ust, 12},         // a balance account: never listed
    });
    // Worked through for January to December: opening 1000 from period 0, movement 200 - 50 + 30 +
    // 5 = 185, closing 1185; income 1200 + 100 = 1300, expenses 300 + 400 + 100 = 800, result 500.
    // For April to November the opening has grown to 1000 + 200 - 50 + 30 = 1180. KtoEndbestand is
    // expected to be filled in the full-year case and 0 in the three shorter ones.
    struct Case {
        const char* what;
        int von, bis;
        std::vector<int> list;
        double vortragBank, summeBank, endBank, ertrag, aufwand, ergebnis, ausgaben, einnahmen;
    } cases[] = {
        {"January to December", 1, 12, {Inventar, Loehne, Erl7, Erl19}, 1000, 185, 1185, 1300, 800, 500, 800, 1300},
        {"March start: opening = period 0 + January + February", 3, 3, {Loehne, Erl7}, 1150, 30, 0, 100, 100, 0, 100,
         100},
        {"January alone", 1, 1, {Inventar, Loehne}, 1000, 200, 0, 0, 700, -700, 700, 0},
        {"nothing moved", 4, 11, {}, 1180, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const AbrDaten d = b.run(c.von, c.bis);
        // The order counts too: accounts are listed by their place in the chart, so Erl7 stands
        // before Erl19 although Erl19 moved first.
        EXPECT_EQ(listed(d), c.list) << c.what;
        EXPECT_DOUBLE_EQ(d.KtoVortrag[Bank], c.vortragBank) << c.what;
        EXPECT_DOUBLE_EQ(d.KtoSumme[Bank], c.summeBank) << c.what;
        EXPECT_DOUBLE_EQ(d.KtoEndbestand[Bank], c.endBank) << c.what;
        EXPECT_DOUBLE_EQ(d.KtoVortrag[Loehne], 0) << c.what;   // only balance accounts carry one
        // The tolerance of 1e-9 lets binary rounding pass but not a leftover 0.004: an unrounded
        // -100.004 would give 1300.004 and fail.
        EXPECT_NEAR(d.SumErtrag, c.ertrag, 1e-9) << c.what;
        EXPECT_NEAR(d.SumAufwand, c.aufwand, 1e-9) << c.what;
        EXPECT_NEAR(d.AbrErgebnis, c.ergebnis, 1e-9) << c.what;
        EXPECT_NEAR(d.SumAusgaben, c.ausgaben, 1e-9) << c.what;
        EXPECT_NEAR(d.SumEinnahmen, c.einnahmen, 1e-9) << c.what;
    }
}

// The column of a row follows the sign of the movement and not the account's class, so 10 debited
// to Erl7 counts as an expense. Expenses are 300 + 400 + 10 = 710, income is 1234.50, and the
// surplus of 524.50 stands in the expense column, where it brings that side up to the income.
TEST(Settlement, ListAndSumRows)
{
    Books b;
    Books::balances({{1, Inventar, 300}, {1, Loehne, 400}, {1, Erl19, -1234.5}, {1, Erl7, 10}});
    const AbrDaten d = b.run(1, 1);
    using R = AbrDaten::Row;
    const std::vector<R> rows = d.ListRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (R{d.KtoBez(Inventar), "300,00", "", ""}));
    EXPECT_EQ(rows[0][0].size(), 32);   // the designation as stored, not trimmed
    EXPECT_EQ(rows[2], (R{d.KtoBez(Erl7), "10,00", "", ""}));   // an income account with a debit movement
    EXPECT_EQ(rows[3], (R{d.KtoBez(Erl19), "", "1.234,50", ""}));
    const auto sums = d.SumRows();
    EXPECT_EQ(sums[0], (R{"Summen EUR", "710,00", "1.234,50", ""}));
    EXPECT_EQ(sums[1], (R{QString::fromUtf8("Überschuß EUR"), "524,50", "", ""}));
}

// Expenses of 100 against income of 100 give exactly 0, the border between the two result words.
// Both the sum rows and the main-account statement have to fall on the deficit side of it.
TEST(Settlement, ResultZeroIsADeficitInTheExpenseColumn)
{
    Books b;
    Books::balances({{1, Loehne, 100}, {1, Erl19, -100}});
    const AbrDaten d = b.run(1, 1);
    EXPECT_EQ(d.AbrErgebnis, 0);
    EXPECT_EQ(d.SumRows()[1], (AbrDaten::Row{"Fehlbetrag EUR", "0,00", "", ""}));
    EXPECT_EQ(d.HauptKtoFelder(true)[2].label, "Fehlbetrag");
}

// No balances are laid, so no account has moved and the list is empty. The sum rows are still
// built and show 0,00 in both columns instead of blanks.
TEST(Settlement, NothingListedGivesNoRows)
{
    Books b;
    const AbrDaten d = b.run(1, 12);
    EXPECT_EQ(d.AbrAnz, 0);
    EXPECT_TRUE(d.ListRows().empty());
    EXPECT_EQ(d.SumRows()[0], (AbrDaten::Row{"Summen EUR", "0,00", "0,00", ""}));
}

// A private account that is a balance account is taken out of the flows and shown on a line of its
// own; one among the expenses stays in the flows and leaves PrvSaldo at 0. In the first case the
// bank loses 100 + 40, of which 100 is private: HktoAbgang is -40, PrvSaldo 100, shown as -100,00.
// Inflow plus outflow less PrvSaldo gives the bank's movement: 0 - 40 - 100 = -140. A PrvSaldo of
// 0 takes the withdrawal label.
TEST(Settlement, MainAccountFlowsAndThePrivateAccount)
{
    struct Case {
        const char* what;
        const char* prv;   // the private account's number
        std::vector<E> entries;
        double zugang, abgang, prvSaldo;
        const char* label;
        const char* shown;
    } cases[] = {
        {"withdrawal, private account a balance account", "1800", {{Privat, Bank, 100}, {Loehne, Bank, 40}}, 0, -140 + 100,
         100, "Entnahme", "-100,00 EUR"},
        {"withdrawal, private account among the expenses", "2100", {{PrivatAus, Bank, 100}, {Loehne, Bank, 40}}, 0, -140,
         0, "Entnahme", "0,00 EUR"},
        {"deposit, private account a balance account", "1800", {{Bank, Privat, 50}, {Bank, Erl19, 119}}, 119, 0, -50,
         "Einlage", "50,00 EUR"},
        {"deposit, private account among the expenses", "2100", {{Bank, PrivatAus, 50}, {Bank, Erl19, 119}}, 169, 0, 0,
         "Entnahme", "0,00 EUR"},
    };
    for (const Case& c : cases) {
        Books b(c.prv);
        // The entries lie in month 2, inside the span 1 to 3 that is evaluated below.
        Books::month(2, c.entries);
        // The balances as the posting rule leaves them.
        std::vector<std::tuple<int, int, double>> sld;
        // An entry is debit account, credit account, amount. It becomes two balance changes, plus
        // on the debit side and minus on the credit side, so that the balances agree with the
        // journal just laid.
        for (const E& e : c.entries) {
            sld.emplace_back(2, e.per, e.betrag);
            sld.emplace_back(2, e.an, -e.betrag);
        }
        FIBU_F::SldFile("open", 1, Year, 0, 0);
        // SldWert is shared state: "get" loads the stored value into it and "put" writes it back,
        // so the addition has to stand between the two. The bank occurs in both entries of a case,
        // and without the "get" its second change would not build on the first (-100, then -140).
        for (const auto& [per, key, v] : sld) {
            FIBU_F::SldFile("get", 1, Year, per, key);
            FIBU_F::SldWert += v;
            FIBU_F::SldFile("put", 1, Year, per, key);
        }
        FIBU_F::SldFile("close", 1, Year, 0, 0);

        const AbrDaten d = b.run(1, 3);
        EXPECT_DOUBLE_EQ(d.HktoZugang, c.zugang) << c.what;
        EXPECT_DOUBLE_EQ(d.HktoAbgang, c.abgang) << c.what;
        EXPECT_DOUBLE_EQ(d.PrvSaldo, c.prvSaldo) << c.what;
        const auto f = d.HauptKtoFelder(false);
        EXPECT_EQ(f[3].label, c.label) << c.what;
        EXPECT_EQ(f[3].value, c.shown) << c.what;
        EXPECT_EQ(f[0].label, "Vortrag 01.01.26") << c.what;
        EXPECT_EQ(f[1].label, "Zugang") << c.what;
        EXPECT_EQ(f[2].label, "Abgang") << c.what;
        // No opening balance was laid, so the last line equals the movement alone.
        // AlternativeStatement has an opening of 1000 and shows 1000 + 300 there.
        EXPECT_EQ(f[4].value, QV_STD::AmtFormat(0, 2, d.KtoSumme[Bank])) << c.what;
        EXPECT_EQ(d.HauptKtoCaption(), "Abrechnung 1200 Bank") << c.what;
    }
}

// In this form the second and third lines are transfers and result instead of inflow and outflow.
// The result is 500 - 200 = 300, and the transfers are what the flows of the main account leave
// after it, here nothing.
TEST(Settlement, AlternativeStatement)
{
    Books b;
    Books::month(1, {{Bank, Erl19, 500}, {Loehne, Bank, 200}});
    Books::balances({{1, Bank, 300}, {1, Erl19, -500}, {1, Loehne, 200}, {0, Bank, 1000}});
    const AbrDaten d = b.run(1, 1);
    const auto f = d.HauptKtoFelder(true);
    EXPECT_EQ(f[1].label, "Umbuchungen");
    EXPECT_EQ(f[1].value, "0,00 EUR");   // 500 - 200 - 300
    EXPECT_EQ(f[2].label, QString::fromUtf8("Überschuß"));
    EXPECT_EQ(f[2].value, "300,00 EUR");
    EXPECT_EQ(f[4].value, "1.300,00 EUR");
}

// ---- VAT evaluation --------------------------------------------------------------------

namespace {

// A settlement state without files and the VAT rates of keys 0..3.
struct Vat {
    // Built by hand from designation, tax key and balance, with expenses positive and income
    // negative as in the balance file.
    AbrDaten d;
    // The index is the tax key and the value a percentage, so key 1 is 19 % and key 3 is 10 %.
    std::array<double, 10> rates{};
    explicit Vat(std::vector<std::tuple<QString, int, double>> expenses, std::vector<std::tuple<QString, int, double>> income)
        : d(handBuilt(expenses, income))
    {
        rates = {0, 19, 7, 10, 0, 0, 0, 0, 0, 0};
    }
    // Flattens a grid row to one string, style mark first and then its cells joined by bars, so
    // that a whole table can be compared as a list. The mark is B for bold, a dash for plain and a
    // blank for any other style.
    QStringList rows(int sign = 1) const
    {
        QStringList out;
        for (const AbrDaten::UstRow& r : d.UstRows(sign, rates)) {
            const char* style = r.style == AbrDaten::UstRow::Bold ? "B" : r.style == AbrDaten::UstRow::Plain ? "-" : " ";
            out << QString(style) + "|" + QStringList(r.cells.begin(), r.cells.end()).join("|");
        }
        return out;
    }
};

// Sep has to be defined before SepRow, which is put together from it during static initialisation;
// within one source file that runs in order of definition.
const QString Sep = QString(30, '-');
const QString SepRow = "-|" + Sep + "|" + Sep + "|" + Sep + "|" + Sep;

} // namespace

// The frame of headings, rules, sums and result appears even without accounts. The amount in the
// income sum's gross cell is padded to 18 places before the currency (14 blanks and "0,00"); the
// expense sum is not padded.
TEST(SettlementVat, NoListedAccountsGiveTheSkeleton)
{
    rt::test::Restore<int> whg(QV_STD::WhgModus, 2);
    const Vat v({}, {});
    const QStringList expected = {
        "B|Einnahmen|Netto|USt|Brutto EUR",
        SepRow,
        SepRow,
        "B|Summe Einnahmen (EUR)|0,00||" + QString(14, ' ') + "0,00 EUR",
        " ||||",
        "B|Ausgaben|Netto|USt|Brutto EUR",
        SepRow,
        SepRow,
        "B|Summe Ausgaben (EUR)|0,00||0,00 EUR",
        SepRow,
        "B|Ergebnis: Fehlbetrag|0,00|0,00|0,00 EUR",
        SepRow,
    };
    EXPECT_EQ(v.rows(), expected);
}

// VAT is rounded per account: 10 % of 1.25 is 0.125 and becomes 0,13, while -0.125 becomes -0,12.
// The result adds both sides with their signs: 101.25 - 1.25 = 100.00 net, 0.13 - 0.12 = 0.01 VAT,
// 100.01 gross. The 5 on the key 9 account is missing from the sum, which would otherwise be
// 106,25.
TEST(SettlementVat, RowsOfKeysRatesAndSigns)
{
    rt::test::Restore<int> whg(QV_STD::WhgModus, 2);
    const QString e1 = QV_STD::StrFormat("f", 36, "4930 Bürobedarf");
    const QString e0 = QV_STD::StrFormat("f", 36, "4100 Löhne");
    const QString i3 = QV_STD::StrFormat("f", 36, "8500 Provision");
    Vat v({{"4930 Bürobedarf", 3, 1.25}, {"4100 Löhne", 0, 100}, {"1776 Umsatzsteuer", 9, 5}},
          {{"8500 Provision", 3, -1.25}});
    // Set by hand because the result word comes from AbrErgebnis and not from the amounts in the
    // rows; left alone, it would read as a deficit.
    v.d.AbrErgebnis = 1;
    const QStringList expected = {
        "B|Einnahmen|Netto|USt|Brutto EUR",
        SepRow,
        // A half cent of VAT goes towards plus.
        " |" + i3 + "|-1,25|-0,12|-1,37 EUR",
        SepRow,
        "B|zum Steuersatz  10,00%|-1,25|-0,12|-1,37 EUR",
        SepRow,
        "B|Summe Einnahmen (EUR)|-1,25|-0,12|" + QString(13, ' ') + "-1,37 EUR",
        " ||||",
        "B|Ausgaben|Netto|USt|Brutto EUR",
        SepRow,
        // Key 0 first; at rate 0 no VAT and gross = net.
        " |" + e0 + "|100,00||100,00 EUR",
        SepRow,
        "B|zum Steuersatz  0,00%|100,00||100,00 EUR",
        " |" + e1 + "|1,25|0,13|1,38 EUR",
        SepRow,
        "B|zum Steuersatz  10,00%|1,25|0,13|1,38 EUR",
        // The tax account (key 9) stands nowhere.
        SepRow,
        "B|Summe Ausgaben (EUR)|101,25|0,13|101,38 EUR",
        SepRow,
        QString::fromUtf8("B|Ergebnis: Überschuß|100,00|0,01|100,01 EUR"),
        SepRow,
    };
    EXPECT_EQ(v.rows(), expected);

    // Reversed signs turn every amount, not the result word; a second fill is the same.
    const QStringList reversed = v.rows(-1);
    // The 0,12 shows that the sign is turned after rounding. Turning first would round +0.125 and
    // give 0,13, and the reversed table would no longer match the normal one.
    EXPECT_EQ(reversed[2], " |" + i3 + "|1,25|0,12|1,37 EUR");
    EXPECT_EQ(reversed[6], "B|Summe Einnahmen (EUR)|1,25|0,12|" + QString(14, ' ') + "1,37 EUR");
    EXPECT_EQ(reversed[19], QString::fromUtf8("B|Ergebnis: Überschuß|-100,00|-0,01|-100,01 EUR"));
    // Repeating both calls catches a UstRows that leaves turned signs or added sums behind in the
    // settlement state.
    EXPECT_EQ(v.rows(-1), reversed);
    EXPECT_EQ(v.rows(), expected);
}

// The DM name carries a trailing blank in headings and sum labels, making it as wide as EUR, but
// not behind an amount. The account has a positive balance on the income side and keeps its sign:
// 100 at 19 % gives 19 and 119.
TEST(SettlementVat, DmNamesAndAChartWithoutExpenseClasses)
{
    rt::test::Restore<int> whg(QV_STD::WhgModus, 0);
    Vat v({}, {{"0420 Inventar", 1, 100}});
    const QStringList r = v.rows();
    EXPECT_EQ(r[0], "B|Einnahmen|Netto|USt|Brutto DM ");
    EXPECT_EQ(r[2], " |" + QV_STD::StrFormat("f", 36, "0420 Inventar") + "|100,00|19,00|119,00 DM");
    EXPECT_EQ(r[6], "B|Summe Einnahmen (DM )|100,00|19,00|" + QString(12, ' ') + "119,00 DM");
}

// ---- lines of the VAT print --------------------------------------------------------------

namespace {

// A print line built from its four parts: label left in w0, amounts right in 16, 16, 20.
QString line(int w0, const QString& a, const QString& b, const QString& c, const QString& d)
{
    // The label is cut when it is longer than w0, while the amounts are not cut: one too wide for
    // its column would lengthen the expected line and fail the comparison. The amount columns take
    // 16 + 16 + 20 = 52 characters, the 52 added to w0 elsewhere in these tests.
    return a.leftJustified(w0, ' ', true) + b.rightJustified(16) + c.rightJustified(16) + d.rightJustified(20);
}
QStringList texts(const std::vector<UstDruckZeile>& lines)
{
    QStringList out;
    for (const UstDruckZeile& z : lines) out << z.text();
    return out;
}
// The quotes make leading and trailing blanks visible in a failure message, where the column
// padding is what usually differs.
std::string str(const QString& s) { return "\"" + s.toStdString() + "\""; }
// Joined to one text with line breaks, so a failure shows the whole table and not just the first
// differing element.
std::string str(const QStringList& l) { return l.join("\n").toStdString(); }

} // namespace

// Prints the same evaluation at two label widths. The 10 at key 1 bear 1.90 VAT, which with the
// 100 at rate 0 makes 110,00, 1,90 and 111,90; the 5 on key 9 enter neither the sum nor the
// result.
TEST(SettlementVatPrint, KeysZeroAndOneKeyNineNowhereAndAnEmptyIncomeSide)
{
    rt::test::Restore<int> whg(QV_STD::WhgModus, 2);
    const QString longName = QString::fromUtf8("4930 Bürobedarf und Zeitschrift");   // 31 characters
    Vat v({{"4100 Löhne", 0, 100}, {longName, 1, 10}, {"1776 Umsatzsteuer", 9, 5}}, {});
    // 33 leaves two blanks behind the long name and 31 fits it exactly, the tightest width that
    // cuts nothing.
    for (const int w0 : {33, 31}) {
        SCOPED_TRACE(w0);
        const QString dash(w0 + 52, '-');
        auto l = [&](const QString& a, const QString& b, const QString& c, const QString& d) { return line(w0, a, b, c, d); };
        const QStringList expected = {
            l("Einnahmen", "Netto", "USt", "Brutto EUR"),
            dash,
            dash,
            // A side without accounts: its sums with a blank VAT field.
            l("Summe Einnahmen (EUR)", "0,00", " ", "0,00 EUR"),
            "",
            l("Ausgaben", "Netto", "USt", "Brutto EUR"),
            dash,
            // Rate 0: the VAT fields of the block are blank.
            l(QString::fromUtf8("4100 Löhne"), "100,00", " ", "100,00 EUR"),
            dash,
            l("zum Steuersatz  0,00%", "100,00", " ", "100,00 EUR"),
            "",
            l(longName, "10,00", "1,90", "11,90 EUR"),
            dash,
            l("zum Steuersatz  19,00%", "10,00", "1,90", "11,90 EUR"),
            "",
            dash,
            l("Summe Ausgaben (EUR)", "110,00", "1,90", "111,90 EUR"),
            dash,
            l("Ergebnis: Fehlbetrag", "110,00", "1,90", "111,90 EUR"),
            QString(w0 + 52, '='),
        };
        EXPECT_EQ(str(texts(UstDruckZeilen(v.d.UstCalc(v.rates), 1, w0))), str(expected));
    }
    // At 31 characters the 31-character name still fits whole; at 30 it is cut at the right.
    const QStringList cut = texts(UstDruckZeilen(v.d.UstCalc(v.rates), 1, 30));
    // Row 11 is the long name's line: seven lines of headings, rules and the income sum, then four
    // of the rate 0 block come before it.
    EXPECT_EQ(str(cut[11].left(30)), str(longName.left(30)));
    EXPECT_EQ(cut[11].size(), 30 + 52);
}

// UstCalc works the figures out once and UstDruckZeilen applies the sign, so both prints come from
// the same u. The result line is -250 + 100 = -150 with sign 1 and 150 with sign -1.
TEST(SettlementVatPrint, SignsResultVatAtZeroAndOversizedAmounts)
{
    rt::test::Restore<int> whg(QV_STD::WhgModus, 2);
    Vat v({{"4100 Löhne", 0, 100}}, {{"8400 Erlöse", 0, -250}});
    v.d.AbrErgebnis = 150;
    const auto u = v.d.UstCalc(v.rates);
    const QStringList plus = texts(UstDruckZeilen(u, 1, 33)), minus = texts(UstDruckZeilen(u, -1, 33));
    // Income prints negative with s = 1, positive with s = -1; the result's VAT field shows
    // the zero amount; the word follows the evaluation's result.
    EXPECT_EQ(str(plus[2]), str(line(33, QString::fromUtf8("8400 Erlöse"), "-250,00", " ", "-250,00 EUR")));
    EXPECT_EQ(str(minus[2]), str(line(33, QString::fromUtf8("8400 Erlöse"), "250,00", " ", "250,00 EUR")));
    // The result is the last line but one; a closing rule of equals signs follows it.
    EXPECT_EQ(str(plus[plus.size() - 2]), str(line(33, QString::fromUtf8("Ergebnis: Überschuß"), "-150,00", "0,00", "-150,00 EUR")));
    EXPECT_EQ(str(minus[minus.size() - 2]), str(line(33, QString::fromUtf8("Ergebnis: Überschuß"), "150,00", "0,00", "150,00 EUR")));

    // An amount wider than its column is "*" across it, never its rightmost characters.
    Vat big({{"4100 Löhne", 1, 1e12}}, {});
    const QStringList b = texts(UstDruckZeilen(big.d.UstCalc(big.rates), 1, 33));
    // 1.000.000.000.000,00 and 190.000.000.000,00 are wider than 16, the gross wider than 20.
    EXPECT_EQ(str(b[7]), str(line(33, QString::fromUtf8("4100 Löhne"), QString(16, '*'), QString(16, '*'), QString(20, '*'))));
}

// The stored amount stays the same and the mode decides how it is shown: mode 0 prints it as DM,
// mode 1 converts it to euro (195.583 / 1.95583 = 100,00), and mode 2 in the other tests prints it
// as euro unconverted.
TEST(SettlementVatPrint, CurrencyModesInHeadingsSumLabelsAndAmounts)
{
    Vat v({{"4100 Löhne", 0, 195.583}}, {});
    {
        // Each block restores the mode at its closing brace, so one currency setting does not
        // reach into the next check.
        rt::test::Restore<int> whg(QV_STD::WhgModus, 0);
        const QStringList t = texts(UstDruckZeilen(v.d.UstCalc(v.rates), 1, 33));
        EXPECT_EQ(str(t[0]), str(line(33, "Einnahmen", "Netto", "USt", "Brutto DM ")));
        EXPECT_EQ(str(t[3]), str(line(33, "Summe Einnahmen (DM )", "0,00", " ", "0,00 DM")));
        EXPECT_EQ(str(t[7]), str(line(33, QString::fromUtf8("4100 Löhne"), "195,58", " ", "195,58 DM")));
    }
    {
        rt::test::Restore<int> whg(QV_STD::WhgModus, 1);
        const QStringList t = texts(UstDruckZeilen(v.d.UstCalc(v.rates), 1, 33));
        EXPECT_EQ(str(t[0]), str(line(33, "Einnahmen", "Netto", "USt", "Brutto EUR")));
        EXPECT_EQ(str(t[7]), str(line(33, QString::fromUtf8("4100 Löhne"), "100,00", " ", "100,00 EUR")));
    }
}

// The grid and the print are laid out by separate functions; comparing them cell by cell keeps the
// two from drifting apart when one is changed.
TEST(SettlementVatPrint, EveryAmountIsTheGridsCell)
{
    rt::test::Restore<int> whg(QV_STD::WhgModus, 2);
    Vat v({{"4930 Bürobedarf", 3, 1.25}, {"4100 Löhne", 0, 100}, {"4200 Miete", 1, 800}, {"1776 Umsatzsteuer", 9, 5}},
          {{"8500 Provision", 3, -1.25}, {"8400 Erlöse", 1, -2000}, {"8300 Erlöse 7%", 2, -300}});
    for (const int sign : {1, -1}) {
        SCOPED_TRACE(sign);
        // The grid's account, rate, sum and result rows against the print's, in order.
        std::vector<std::array<QString, 4>> grid, print;
        for (const AbrDaten::UstRow& r : v.d.UstRows(sign, v.rates)) {
            // Drops what carries no amounts: rules are plain, the spacer has an empty first cell,
            // and headings have "Netto" in the second.
            const bool amounts = r.style != AbrDaten::UstRow::Plain && !r.cells[0].isEmpty() && r.cells[1] != "Netto";
            // Trimmed on both sides because grid and print pad differently and a missing VAT
            // amount is an empty cell in one and a blank in the other.
            if (amounts) grid.push_back({r.cells[0].trimmed(), r.cells[1].trimmed(), r.cells[2].trimmed(), r.cells[3].trimmed()});
        }
        for (const UstDruckZeile& z : UstDruckZeilen(v.d.UstCalc(v.rates), sign, 33))
            if (z.art == UstDruckZeile::Konto || z.art == UstDruckZeile::Summe || z.art == UstDruckZeile::Ergebnis)
                print.push_back({z.felder[0].trimmed(), z.felder[1].trimmed(), z.felder[2].trimmed(), z.felder[3].trimmed()});
        ASSERT_EQ(grid.size(), print.size());
        // Each side gives three accounts, three rates and one sum, and the result makes 7 + 7 + 1
        // = 15. The fixed number guards against both filters dropping the same rows unnoticed.
        EXPECT_EQ(grid.size(), 15u);
        for (std::size_t i = 0; i < grid.size(); ++i) EXPECT_EQ(grid[i], print[i]) << i;
    }
}

// ---- options file, address groups, result word ------------------------------------------

TEST(SettlementOptions, VersionsOfTheFile)
{
    // Builds an options file: the mark JX, the version, the options and then the key with its
    // length, numbers as 16 bits with the low byte first. keyLen is separate from the key so that
    // a file can promise more characters than it holds; -1 leaves the key out altogether.
    auto bytes = [](int version, std::vector<int> ints, const QByteArray& key = QByteArray(), int keyLen = -1) {
        QByteArray b("JX");
        auto i16 = [&](int v) { b += char(v & 0xff); b += char((v >> 8) & 0xff); };
        i16(version);
        for (int v : ints) i16(v);
        if (keyLen >= 0) {
            i16(keyLen);
            b += key;
        }
        return b;
    };
    // The numbers in a file stand in the order Belegdruck, AutoIst, HauptKtoAlt, Vorzeichen. The
    // version decides how many of them count, and the length of the file limits that further: with
    // {1, 0} at version 10708 the last two and the key keep their defaults.
    struct Case {
        const char* what;
        QByteArray file;
        int beleg, autoIst, alt, sign;
        const char* key;
    } cases[] = {
        {"no file: defaults", QByteArray(), 0, 0, 0, 1, "BANK"},
        {"version 9801: nothing", bytes(9801, {1, 1, 1, -1}, "KASS", 4), 0, 0, 0, 1, "BANK"},
        {"version 9900: Belegdruck only", bytes(9900, {1, 1, 1, -1}, "KASS", 4), 1, 0, 0, 1, "BANK"},
        {"version 10111: four options, key kept", bytes(10111, {1, 1, 1, -1}, "KASS", 4), 1, 0, 1, -1, "BANK"},
        {"version 10708: all", bytes(10708, {0, 0, 1, -1}, "KASS", 4), 0, 0, 1, -1, "KASS"},
        {"shorter than its version", bytes(10708, {1, 0}), 1, 0, 0, 1, "BANK"},
        {"key cut by the end of the file", bytes(10708, {1, 0, 0, 1}, "KA", 4), 1, 0, 0, 1, "KA"},
        {"a sign other than -1 counts as 1", bytes(10708, {0, 0, 0, 7}, "BANK", 4), 0, 0, 0, 1, "BANK"},
    };
    for (const Case& c : cases) {
        fibutest::FibuDir d;
        if (!c.file.isNull()) writeAll(d.mdt(1, "FBABRBTR.CFG"), c.file);
        AbrOptionenRecord o;
        AbrCfgData("init", o);
        // Returns 1 for a missing, old or shortened file as well, so the result does not tell
        // whether any option was read.
        EXPECT_EQ(AbrCfgData("load", o), 1) << c.what;
        EXPECT_EQ(o.Belegdruck, c.beleg) << c.what;
        EXPECT_EQ(o.AutoIst, c.autoIst) << c.what;   // always 0 in this program
        EXPECT_EQ(o.HauptKtoAlt, c.alt) << c.what;
        EXPECT_EQ(o.Vorzeichen, c.sign) << c.what;
        EXPECT_EQ(o.HauptKto, c.key) << c.what;
        EXPECT_EQ(readAll(d.mdt(1, "FBABRBTR.CFG")), c.file) << c.what;   // reading writes nothing
    }
}

// Saving writes 18 bytes: mark and version 4, four options 8, key length 2, key 4. The file is
// overwritten in place and not truncated, so the last 6 of the 24 bytes laid before must survive.
// The version bytes d4 29 are 0x29d4 = 10708, the one at which loading reads the key too.
TEST(SettlementOptions, SavedBytesAndTheRestOfALongerFile)
{
    fibutest::FibuDir d;
    writeAll(d.mdt(1, "FBABRBTR.CFG"), QByteArray(24, 'x'));
    AbrOptionenRecord o;
    o.Belegdruck = 1;
    o.HauptKtoAlt = 1;
    o.Vorzeichen = -1;
    o.HauptKto = "KASS";
    ASSERT_EQ(AbrCfgData("save", o), 1);
    EXPECT_EQ(readAll(d.mdt(1, "FBABRBTR.CFG")),
              QByteArray("JX\xd4\x29\x01\x00\x00\x00\x01\x00\xff\xff\x04\x00KASS", 18) + QByteArray(6, 'x'));
    AbrOptionenRecord back;
    AbrCfgData("load", back);
    EXPECT_EQ(back.Belegdruck, 1);
    EXPECT_EQ(back.HauptKtoAlt, 1);
    EXPECT_EQ(back.Vorzeichen, -1);
    EXPECT_EQ(back.HauptKto, "KASS");
}

// The third argument carries the variant: with "MTR" the group is MTR in both rows whatever family
// and edition say, and with "DBT" those two texts decide, falling back to DBT where nothing
// matches.
TEST(SettlementOptions, AddressGroupByFamilyAndEdition)
{
    struct Case { const char* family; const char* edition; bool hv; const char* group; } cases[] = {
        {"TIRVALE FW", "", false, "VSA"},          {"BRONSEVIKA FV", "X", false, "DBT"},
        {"MALDRONE HV", "", false, "MTR"},         {"ZEPHANY", "VERMIETEN", false, "MTR"},
        {"ZEPHANY", "VERMIETEN DL", false, "MTR"}, {"ZEPHANY", "AGENTUR", false, "VSA"},
        {"ZEPHANY", "LEDRA", false, "DBT"},        {"ZEPHANY", "", false, "DBT"},
        // The property-management variant settles its tenants whatever its edition is named.
        {"ZEPHANY", "KANTAR", true, "MTR"},        {"ARVELO", "LEDRA", true, "MTR"},
        {"ZEPHANY", "KANTAR", false, "DBT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbrAdrTyp(c.family, c.edition, QString::fromLatin1(c.hv ? "MTR" : "DBT")), c.group)
            << c.family << " " << c.edition << " " << c.hv;
    // The variant rule the chart and the journal's buttons follow as well.
    struct Build { int family, edition; bool hv; } builds[] = {
        {5, 91, false}, {5, 60, true}, {5, 65, false}, {1, 91, true}, {4, 60, false}, {5, 50, false},
    };
    // Family and edition count as a pair: 60 makes the variant with family 5 but not with 4, and
    // 91 does with family 1 but not with 5.
    for (const Build& b : builds) EXPECT_EQ(FIBU_F::HvVariant(b.family, b.edition), b.hv) << b.family << " " << b.edition;
    EXPECT_EQ(AbrAdrTyp(), "DBT");
    // 1 and -1 both give the surplus word: the argument counts as set or not set, and its sign
    // does not matter.
    EXPECT_EQ(ErgebnisText(0), "Fehlbetrag");
    EXPECT_EQ(ErgebnisText(1), QString::fromUtf8("Überschuß"));
    EXPECT_EQ(ErgebnisText(-1), QString::fromUtf8("Überschuß"));
}

// ---- what an evaluation leaves behind ------------------------------------------------------

TEST(Settlement, WritesNothingAndLeavesTheReceiptBooksAlone)
{
    Books b;
    Books::month(1, {{Bank, Erl19, 10}});
    Books::balances({{1, Bank, 10}, {1, Erl19, -10}});
    // An empty receipt book of the year and one only in the client directory.
    writeAll(b.year(1, Year, RBX_F::BookFileName("RB", "DBT", 1, Year)), QByteArray());
    writeAll(b.mdt(1, RBX_F::BookFileName("RB", "KRD", 1, Year)), QByteArray());
    // RbHead is shared by the whole program. The two values planted here would be lost if the
    // evaluation loaded or reset a receipt book on its way, which the last two checks would show.
    RBX_F::RbHead = RBX_F::RbHeadRecord();
    RBX_F::RbHead.Gruppe = "MTR";
    RBX_F::RbHead.AnzDat = 7;
    // Loading the chart makes the year's parameter files once; that is the chart's affair.
    FIBU_F::KplFile("load", 1, Year);
    FIBU_F::KplFile("clear", 0, 0);
    const auto before = fibutest::snapshot(b.dir.root());
    b.run(1, 12);
    auto after = fibutest::snapshot(b.dir.root());
    after.erase(b.data("FB00126.FLG"));   // the lock file, never written
    // This loop finds new and changed files; it walks the later snapshot and so cannot see a
    // removed one, which is why the second loop goes the other way.
    for (const auto& [path, bytes] : after)
        EXPECT_TRUE(before.count(path) && before.at(path) == bytes) << "written: " << path.toStdString();
    for (const auto& [path, bytes] : before) EXPECT_TRUE(after.count(path)) << "removed: " << path.toStdString();
    EXPECT_EQ(RBX_F::RbHead.Gruppe.str(), "MTR");
    EXPECT_EQ(RBX_F::RbHead.AnzDat, 7);
}

// The second copy runs "fibu-lock" of tests/helper/fibu_helpers.cpp.
TEST(Settlement, RefusedLockAndTheLockFreeAfterwards)
{
    Books b;
    // No waiting for the lock, so the refusal comes at once instead of after the usual patience.
    rt::test::Restore<int> patience(QV_FIL::RecLockPatienceMs, 0);
    auto other = rt::test::spawnHelper("fibu-lock", b.dir, 1, Year);
    ASSERT_TRUE(other->ready());
    AbrDaten d;
    d.AbrJahr = Year;
    // Succeeds while the other copy holds the lock: loading the chart does not need it, reading
    // the figures does.
    ASSERT_TRUE(d.LoadKplKenner(1, Year));
    {
        rt::test::MsgScript boxes{{"Buchhaltung wird bearbeitet!", rt::Answer::Cancel}};
        EXPECT_FALSE(d.ReadLocked(1));
    }
    // The same settlement state is used again after the refusal, so a failed ReadLocked must leave
    // it fit for another try.
    EXPECT_EQ(other->send("release"), "released");
    EXPECT_TRUE(d.ReadLocked(1));
    // Free again: the other copy takes it.
    EXPECT_EQ(other->finish(), 0);
    auto again = rt::test::spawnHelper("fibu-lock", b.dir, 1, Year);
    EXPECT_TRUE(again->ready());
    EXPECT_EQ(again->finish(), 0);
}

// ---- condensing of the print with journal entries -------------------------------------------

namespace {

// Keys of a hand-built state: VRRD 1, UMS 2, UMS1 3, UST 4, BANK 5, an expense 6, UG1 7.
AbrDaten condenseKeys()
{
    // The keys are the places in this list, counted from 1, and the assignments below depend on
    // them: moving an entry means changing the numbers there too.
    AbrDaten d = handBuilt({{"1400 Forderungen", 0, 0}, {"8400 Erlöse", 1, 0}, {"8300 Erlöse 7%", 2, 0},
                            {"1776 USt", 9, 0}, {"1200 Bank", 0, 0}, {"4100 Löhne", 0, 0}, {"8620 UG1", 1, 0}},
                           {});
    d.KtoVrrd = 1, d.KtoUms = 2, d.KtoUms1 = 3, d.KtoUst = 4, d.KtoBank = 5, d.KtoUg1 = 7;
    d.AbrJahr = Year;
    return d;
}

// The printed rows of one month: entries first as they come, then the month lines.
QStringList monthRows(const AbrDaten& d, int month, const std::vector<E>& entries, int& nr)
{
    // Add returns true for an entry that has to be printed by itself and false for one it has
    // taken into the month's sums. Zeilen then turns the sums into closing lines, so it has to run
    // after the last entry.
    QStringList rows;
    AbrMonatSummen sums;
    FIBU_F::JrnRecord last;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        fibutest::setEntry(month, 1 + int(i), entries[i].betrag, entries[i].per, entries[i].an);
        // setEntry fills the shared Jrn record, which the next round overwrites; the copy keeps
        // the month's last entry for Zeilen.
        last = FIBU_F::Jrn;
        if (sums.Add(d, last.Betrag, last.Per, last.An)) rows << AbrBelegZeile(d, ++nr, last).simplified();
    }
    for (const FIBU_F::JrnRecord& e : sums.Zeilen(d, month, last)) rows << AbrBelegZeile(d, ++nr, e).simplified();
    return rows;
}

} // namespace

// VAT comes off the sales it belongs to: 119 booked and 19 moved to the tax account print as
// 100,00 and 19,00. Payments and refunds are netted, 100 - 30 = 70, and when refunds prevail (20 -
// 50) the line changes its text and swaps its accounts instead of showing a minus. Other sums that
// net to 0 print no line, but the payments line still comes, at 0,00.
TEST(SettlementCondense, MonthsToPrintedRows)
{
    rt::test::Restore<int> whg(QV_STD::WhgModus, 2);
    const AbrDaten d = condenseKeys();
    struct Case {
        const char* what;
        std::vector<E> entries;
        QStringList rows;
    } cases[] = {
        {"sales and their VAT", {{1, 2, 119}, {2, 4, 19}},
         {"1 31.01.26 Umsatzsoll JAN 2026 100,00 1400 Forderungen 8400 Erlöse",
          "2 31.01.26 >USt/Umsatzsoll JAN 2026 19,00 8400 Erlöse 1776 USt",
          "3 31.01.26 Zahlungen JAN 2026 0,00 1200 Bank 1400 Forderungen"}},
        {"payments less refunds", {{5, 1, 100}, {1, 5, 30}},
         {"1 31.01.26 Zahlungen JAN 2026 70,00 1200 Bank 1400 Forderungen"}},
        {"refunds above the payments", {{5, 1, 20}, {1, 5, 50}},
         {"1 31.01.26 Erstattungen JAN 2026 30,00 1400 Forderungen 1200 Bank"}},
        {"sums netting to 0", {{1, 2, 100}, {2, 1, 100}, {7, 2, 5}, {2, 7, 5}},
         {"1 31.01.26 Zahlungen JAN 2026 0,00 1200 Bank 1400 Forderungen"}},
        {"other entries print as rows", {{6, 5, 40}, {2, 6, 3}, {1, 6, 2}},
         {"1 01.01.26 Test 40,00 4100 Löhne 1200 Bank", "2 02.01.26 Test 3,00 8400 Erlöse 4100 Löhne",
          "3 03.01.26 Test 2,00 1400 Forderungen 4100 Löhne",
          "4 31.01.26 Zahlungen JAN 2026 0,00 1200 Bank 1400 Forderungen"}},
        {"second revenue account and UG1", {{1, 3, 50}, {3, 4, 5}, {7, 2, 10}},
         {"1 31.01.26 Umsatzsoll JAN 2026 10,00 1400 Forderungen 8400 Erlöse",
          "2 31.01.26 Umsatzsoll, sonst. JAN 2026 45,00 1400 Forderungen 8300 Erlöse 7%",
          "3 31.01.26 >USt/Umsatzsoll, sonst. JAN 2026 5,00 8300 Erlöse 7% 1776 USt",
          "4 31.01.26 >UG1/Umsatzsoll JAN 2026 -10,00 8400 Erlöse 8620 UG1",
          "5 31.01.26 Zahlungen JAN 2026 0,00 1200 Bank 1400 Forderungen"}},
    };
    for (const Case& c : cases) {
        int nr = 0;
        EXPECT_EQ(monthRows(d, 1, c.entries, nr), c.rows) << c.what;
    }
    // Row numbers run on into the next month, whose lines carry its last day.
    int nr = 0;
    // January uses up two numbers, one for the entry and one for its payments line, so February
    // begins at 3.
    monthRows(d, 1, {{6, 5, 1}}, nr);
    const QStringList feb = monthRows(d, 2, {{6, 5, 1}}, nr);
    EXPECT_EQ(feb, (QStringList{"3 01.02.26 Test 1,00 4100 Löhne 1200 Bank",
                                "4 28.02.26 Zahlungen FEB 2026 0,00 1200 Bank 1400 Forderungen"}));
}

// The posting text is cut at 32 characters, which here falls right behind "als". The sub-account
// column shows the address type and the code looked up in the address file, so record 1 has to be
// stored before the line is built.
TEST(SettlementCondense, ColumnsAndTheSubAccount)
{
    fibutest::FibuDir dir;
    rt::test::Restore<int> whg(QV_STD::WhgModus, 2);
    // The group is set before "create" because the address functions work on the shared header,
    // and the 'D' entry below looks its code up in this group.
    ADR_F::AdrHead.Grp = QStringLiteral("DBT");
    ADR_F::AdrFile("create");
    ADR_F::AdrFile("init");
    ADR_F::Adr.Code = QStringLiteral("KUNDE01");
    ADR_F::Adr.Name = QStringLiteral("Kunde");
    ADR_F::AdrFile("put", 1);
    const AbrDaten d = condenseKeys();
    const AbrBelegSpalten l = AbrBelegLayout();
    EXPECT_EQ(l.header, QString("Pos   Datum     Buchungstext                               Betrag per Konto        "
                                "an Konto         U-Kto     "));
    fibutest::setEntry(3, 7, 1234.5, 6, 5, 0, 'D', 1, Year,
                       QStringLiteral("Ein Buchungstext, der länger als 32 Zeichen ist"));
    EXPECT_EQ(AbrBelegZeile(d, 12, FIBU_F::Jrn).toStdString(),
              QString("12    07.03.26  Ein Buchungstext, der länger als         1.234,50 4100 Löhne       "
                      "1200 Bank        D-KUNDE01 ").toStdString());
    fibutest::setEntry(3, 7, 1, 6, 5);
    // Without a sub-account the last column, 10 wide, stays blank, as does the end of the account
    // column before it.
    EXPECT_TRUE(AbrBelegZeile(d, 1, FIBU_F::Jrn).endsWith(QString(11, ' ')));
    // The address data are shared state; without the reset they would stay set for the tests that
    // follow.
    ADR_F::AdrReset();
}
