// Bank-turnover files read into titles and rows, and turnovers scored against open items
// of the receivables and of the payables.
#include "OfpImport.h"

#include "Codec.h"
#include "QV_STD.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using OfpImport::Item;
using OfpImport::Matcher;
using OfpImport::Side;

namespace {

// The extension in name matters, since TableLoad chooses the format by it. A failed write is an
// EXPECT because ASSERT cannot be used in a function that returns a value.
QString writeFile(const rt::test::TempDataDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString p = dir.data() + "/" + name;
    EXPECT_TRUE(rt::test::writeAll(p, bytes));
    return p;
}

// The case texts are Unicode, the files code page 1252, with one byte for an ä or ü.
QByteArray ansi(const QString& s) { return rt::toCp1252(s); }

// ---- loading -------------------------------------------------------------------------------

TEST(OfpImportLoad, TablesByExtension)
{
    // Quotes and semicolons have a meaning in the csv files only: in the TAB file x;y and "q" are
    // cells just as they stand.
    struct Case {
        const char* name;
        QString bytes;
        QStringList titles;
        std::vector<QStringList> rows;
    } cases[] = {
        // Quoted titles lose their quotes; a quoted ";" keeps its field whole.
        {"bank.csv",
         QStringLiteral("\"Buchungstag\";\"Betrag\";\"Empfänger\"\r\n"
                        "01.03.10;\"119,00\";\"Müller; Sohn\"\r\n"),
         {"Buchungstag", "Betrag", QStringLiteral("Empfänger")},
         {{"01.03.10", "119,00", QStringLiteral("Müller; Sohn")}}},
        // TAB files: short lines are filled, long ones cut; LF-only lines read alike.
        {"bank.tsv", "A\tB\tC\n1\t2\n1\t2\t3\t4\n", {"A", "B", "C"}, {{"1", "2", ""}, {"1", "2", "3"}}},
        {"bank.qvx", "A\tB\r\nx;y\t\"q\"\r\n", {"A", "B"}, {{"x;y", "\"q\""}}},
        {"bank.txt", "A\tB\r\n1\t2\r\n", {"A", "B"}, {{"1", "2"}}},
        // A header alone: titles, no rows.
        {"head.csv", "BLZ;KONTONR;BETRAG\r\n", {"BLZ", "KONTONR", "BETRAG"}, {}},
    };
    for (const Case& c : cases) {
        rt::test::TempDataDir dir;
        const QString p = writeFile(dir, c.name, ansi(c.bytes));
        OfpImport::Table t;
        ASSERT_EQ(OfpImport::TableLoad(p, t), 1) << c.name;
        EXPECT_EQ(t.titles, c.titles) << c.name;
        ASSERT_EQ(t.rows.size(), c.rows.size()) << c.name;
        for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(t.rows[i], c.rows[i]) << c.name << " row " << i;
    }
}

TEST(OfpImportLoad, EmptyOrMissingFileGivesNothingAndStays)
{
    rt::test::TempDataDir dir;
    const QString p = writeFile(dir, "leer.csv", QByteArray());
    OfpImport::Table t;
    // Zero is also the answer for a missing file; the empty one must still be there afterwards,
    // with no byte written to it.
    EXPECT_EQ(OfpImport::TableLoad(p, t), 0);
    EXPECT_TRUE(QFile::exists(p));
    EXPECT_EQ(rt::test::readAll(p), QByteArray());
    EXPECT_EQ(OfpImport::TableLoad(dir.data() + "/fehlt.csv", t), 0);
}

TEST(OfpImportLoad, StatementTakesOnlyHouseBankLines)
{
    const QString path = rt::test::testData("statement.sta");
    OfpImport::Table all;
    ASSERT_EQ(OfpImport::StaLoad(path, nullptr, all), 1);
    EXPECT_EQ(all.titles.size(), 10);
    ASSERT_EQ(all.rows.size(), 3u);
    EXPECT_EQ(all.rows[0][0], "76050101");
    EXPECT_EQ(all.rows[0][3], "30.11.2007");
    EXPECT_EQ(all.rows[0][5], "123,45");

    // A key is bank code and account run together, here 10020030 and 999. With nullptr above no
    // line is left out, so the three rows there shrink to the one of account 999.
    const std::array<QString, 4> keys = {QString(), "10020030999", QString(), QString()};
    OfpImport::Table own;
    ASSERT_EQ(OfpImport::StaLoad(path, &keys, own), 1);
    ASSERT_EQ(own.rows.size(), 1u);
    EXPECT_EQ(own.rows[0][1], "999");

    rt::test::TempDataDir dir;
    const QString empty = writeFile(dir, "leer.sta", QByteArray());
    EXPECT_EQ(OfpImport::StaLoad(empty, nullptr, own), 0);
}

// ---- reading a row -------------------------------------------------------------------------

TEST(OfpImportRow, AmountCountsOnlyInGermanForm)
{
    // The point marks thousands and the comma decimals, so 119.00 and 12,3,4 are refused: Amount
    // stays 0 and AmountBad is set. An empty cell also gives 0 but is not bad, which keeps absent
    // apart from unreadable.
    struct Case {
        const char* cell;
        double amount;
        bool bad;
    } cases[] = {{"-1.234,56", -1234.56, false}, {"119,00", 119, false}, {"119", 119, false},
                 {"119.00", 0, true},            {"12,3,4", 0, true},   {"", 0, false}};
    for (const Case& c : cases) {
        OfpImport::Turnover t;
        QString title = "Betrag";
        OfpImport::ReadColumn(Side::Receivables, title, c.cell, t);
        EXPECT_DOUBLE_EQ(t.Amount, c.amount) << c.cell;
        EXPECT_EQ(t.AmountBad, c.bad) << c.cell;
    }
}

TEST(OfpImportRow, DollarTitleLosesItsDollarForGood)
{
    // ReadColumn changes the title in the caller's own list, so the next row read with these
    // titles finds BETRAG and no longer $BETRAG.
    QStringList titles = {"$BETRAG", "Name"};
    OfpImport::Turnover t;
    OfpImport::ReadColumn(Side::Receivables, titles[0], "50,00", t);
    EXPECT_EQ(titles[0], "BETRAG");
    EXPECT_DOUBLE_EQ(t.Amount, 50);
}

TEST(OfpImportRow, CounterpartyColumnsByWindow)
{
    // The receivables replace the partner with each column, the payables append the cell and a
    // blank. "Anton " brings a blank of its own, hence two before Berta and one after.
    OfpImport::Turnover r, p;
    for (const char* v : {"Anton ", "Berta"}) {
        QString a = "Auftraggeber", b = "Name";
        OfpImport::ReadColumn(Side::Receivables, a, v, r);
        OfpImport::ReadColumn(Side::Payables, b, v, p);
    }
    EXPECT_EQ(r.Partner, "Berta");           // the last one counts
    EXPECT_EQ(p.Partner, "Anton  Berta ");   // all of them
}

// ---- scoring -------------------------------------------------------------------------------

Item item(const QString& nr, const QString& vom, const QString& name, const QString& code, const QString& betrag,
          const QString& status = QString())
{
    // All six are text, so the compiler does not notice two of them swapped. A status of Z takes
    // the item out of the choice.
    return Item{nr, vom, name, code, betrag, status};
}

struct Row {
    QStringList titles;
    QStringList cells;
};

// The titles stand over their cells in the same order. The fixed 15.03.10 is what a match returns
// as ZDatum.
Row turnover(const QString& amount, const QString& partner, const QString& purpose)
{
    return {{"Betrag", QStringLiteral("Empfänger"), "Verwendungszweck", "Buchungstag"},
            {amount, partner, purpose, "15.03.10"}};
}

// The row is a copy, because reading it can rewrite its titles. autoBank is not set here, so a
// match carries the plain bankCode.
OfpImport::Result match(const Matcher& m, Row row, int weight = 5, bool vwz = false)
{
    OfpImport::Setup s;
    s.weight = weight;
    s.bankCode = "BANK";
    s.vwzOrg = vwz;
    return OfpImport::Match(s, m, row.titles, row.cells);
}

TEST(OfpImportScore, ReceivablesWorkedExample)
{
    Matcher m(Side::Receivables);
    m.setItems({item("4711", "12.03.07", QStringLiteral("Müller GmbH * Rechnung"), "MUE01", "119,00")});
    OfpImport::Turnover t;
    t.Amount = 119;
    t.Partner = "MUELLER GMBH";
    t.Purpose = "RE 4711 VOM 12.03.07 ";
    EXPECT_EQ(m.Score(0, t), 8);
    EXPECT_EQ(m.Best(t, 5), 0);
    EXPECT_EQ(m.Best(t, 9), -1);
}

TEST(OfpImportScore, ReceivablesTable)
{
    // R-100 and R-200 differ in number and date alone, so without a purpose they tie and the order
    // of the list decides. R-300 is a credit; R-400 carries Z and stays out although amount, name
    // and number fit.
    const std::vector<Item> list = {
        item("R-100", "01.03.10", "Anton Meier * Miete", "MEI", "119,00"),
        item("R-200", "02.03.10", "Anton Meier * Miete", "MEI", "119,00"),
        item("R-300", "03.03.10", "Berta Kunz * Gutschrift", "KUN", "-50,00"),
        item("R-400", "04.03.10", "Cesar Lang * Rechnung", "LAN", "75,00", "Z"),
    };
    // Amounts such as 1,00 and 9,99 fit no item and leave the words to decide, but the sign still
    // counts: KUN finds the credit R-300 because -9,99 is negative too. At weight 0 an item
    // without any point is still not chosen.
    struct Case {
        const char* what;
        Row row;
        int weight;
        int chosen;
    } cases[] = {
        {"a tie goes to the earlier row", turnover("119,00", "ANTON MEIER", ""), 5, 0},
        {"weight 0 still needs a point", turnover("1,00", "NIEMAND", ""), 0, -1},
        {"weight 0 takes one name word", turnover("1,00", "MEI", ""), 0, 0},
        {"weight 9 needs purpose words too", turnover("119,00", "ANTON MEIER MEI", "R-200"), 9, -1},
        {"weight 9 reached", turnover("119,00", "ANTON MEIER MEI", "R-200 02.03.10 MIETE"), 9, 1},
        // MEI and KUN count as name words (three characters), not as purpose words.
        {"three-character purpose word ignored", turnover("9,99", "", "MEI KUN"), 1, -1},
        {"three-character name word counts", turnover("-9,99", "KUN", ""), 2, 2},
        {"a row showing Z takes nothing", turnover("75,00", "CESAR LANG", "R-400"), 5, -1},
        {"a negative turnover takes the credit", turnover("-50,00", "BERTA KUNZ", ""), 5, 2},
        {"119.00 is no amount", turnover("119.00", "ANTON MEIER", ""), 5, -1},
        {"outgoing money never settles a claim", turnover("-119,00", "ANTON MEIER", "R-100 MIETE"), 5, -1},
    };
    for (const Case& c : cases) {
        Matcher m(Side::Receivables);
        m.setItems(list);
        EXPECT_EQ(match(m, c.row, c.weight).item, c.chosen) << c.what;
    }
}

TEST(OfpImportScore, ReceivablesCellsOfAMatch)
{
    Matcher m(Side::Receivables);
    m.setItems({item("R-300", "03.03.10", "Berta Kunz * Gutschrift", "KUN", "-50,00")});
    // The turnover's sign sets the prefix, ZA/ for -50,00 and ZE/ for the 10,00 below, and the
    // purpose follows in capitals. With vwzOrg off, vwzSet stays false.
    const OfpImport::Result r = match(m, turnover("-50,00", "BERTA KUNZ", "Erstattung Gutschrift"), 5, true);
    ASSERT_EQ(r.item, 0);
    EXPECT_EQ(r.ZBetrag, "-50,00");
    EXPECT_EQ(r.ZDatum, "15.03.10");
    EXPECT_EQ(r.BankCode, "BANK");
    EXPECT_TRUE(r.vwzSet);
    EXPECT_EQ(r.Vwz, "ZA/ERSTATTUNG GUTSCHRIFT");

    m.setItems({item("R-1", "03.03.10", "Anton * Miete", "ANT", "10,00")});
    EXPECT_EQ(match(m, turnover("10,00", "ANTON", "Miete Maerz"), 5, true).Vwz, "ZE/MIETE MAERZ");
    EXPECT_FALSE(match(m, turnover("10,00", "ANTON", "Miete Maerz"), 5, false).vwzSet);
}

TEST(OfpImportScore, HouseBankAccountGivesItsKey)
{
    Matcher m(Side::Receivables);
    m.setItems({item("R-1", "01.03.10", "Anton * Miete", "ANT", "10,00")});
    QStringList titles = {"BLZ", "Kontonr", "Betrag", "Name"};
    OfpImport::Setup s;
    s.bankCode = "BANK";
    s.autoBank = true;
    s.blzCol = 0;
    s.ktoCol = 1;
    // Keys and codes run in parallel. 76050101 and 123 are joined to 76050101123, the key at index
    // 1, which gives BNK2. Account 999 forms no listed key and falls back on bankCode, as the
    // first row does once autoBank is off.
    s.houseKeys = {"11111111222", "76050101123", QString(), QString()};
    s.houseCodes = {"BNK1", "BNK2", "    ", "    "};
    EXPECT_EQ(OfpImport::Match(s, m, titles, {"76050101", "123", "10,00", "Anton"}).BankCode, "BNK2");
    EXPECT_EQ(OfpImport::Match(s, m, titles, {"76050101", "999", "10,00", "Anton"}).BankCode, "BANK");
    s.autoBank = false;
    EXPECT_EQ(OfpImport::Match(s, m, titles, {"76050101", "123", "10,00", "Anton"}).BankCode, "BANK");
}

TEST(OfpImportScore, PayablesMusterbauExampleAndTable)
{
    const Item musterbau = item("4711", "03.05.07", "Musterbau GmbH * Fliesen", "MUSTER", "119,00");
    Matcher m(Side::Payables);
    m.setItems({musterbau});
    OfpImport::Turnover t;
    // A payment leaves the account, so the turnover is negative while the liability is listed as
    // 119,00; the payables compare the amount without its sign.
    t.Amount = -119;
    t.Partner = "MUSTERBAU GMBH ";
    t.Purpose = "RE 4711 VOM 03.05.07 ";
    EXPECT_EQ(m.Score(0, t), 9);

    const std::vector<Item> list = {
        item("E-1", "01.03.10", "Alpha AG * Ware", "ALPHA", "200,00"),
        item("E-2", "02.03.10", "Alpha AG * Ware", "ALPHA", "200,00"),
        item("E-3", "03.03.10", "Beta KG * Gutschrift", "BETA", "-30,00"),
    };
    // Only outgoing money settles a liability, so 200,00 and 0,00 give -1 whatever the words say.
    // The absolute amount meets the item's signed one: 30 is not -30,00, and the word GUTSCHRIFT
    // alone does not reach 2. An amount in the wrong form rules the row out even at weight 1.
    struct Case {
        const char* what;
        Row row;
        int weight;
        int chosen;
    } cases[] = {
        {"a positive amount never matches", turnover("200,00", "ALPHA AG", "E-1"), 5, -1},
        {"zero never matches", turnover("0,00", "ALPHA AG", "E-1"), 0, -1},
        {"outgoing money by its absolute amount", turnover("-200,00", "ALPHA", ""), 5, 0},
        {"weight 9: amount, name and two purpose words", turnover("-200,00", "ALPHA", "E-2 02.03.10 WARE"), 9, 1},
        {"weight 9 not reached without the amount", turnover("-1,00", "ALPHA", "02.03.10 WARE"), 9, -1},
        {"a credit note never earns the amount", turnover("-30,00", "", "GUTSCHRIFT"), 2, -1},
        {"two-character name words never count", turnover("-1,00", "AG KG", ""), 1, -1},
        {"119.00 is no amount", turnover("-200.00", "ALPHA", "E-1"), 1, -1},
    };
    for (const Case& c : cases) {
        Matcher mm(Side::Payables);
        mm.setItems(list);
        EXPECT_EQ(match(mm, c.row, c.weight).item, c.chosen) << c.what;
    }

    // Two equal turnovers settle two liabilities: the first marks its row.
    Matcher two(Side::Payables);
    two.setItems(list);
    const OfpImport::Result first = match(two, turnover("-200,00", "ALPHA", ""));
    ASSERT_EQ(first.item, 0);
    EXPECT_EQ(first.ZBetrag, "200,00");
    // ZBetrag came without the minus, unlike the receivables' -50,00. Match does not mark what it
    // found: without this call the second equal turnover would go to E-1 again.
    two.markZ(first.item);
    EXPECT_EQ(match(two, turnover("-200,00", "ALPHA", "")).item, 1);
}

// The indexed choice is the choice of scoring every item: a list whose words overlap
// (shared names, a word inside another, repeated words, names in the purpose) against
// turnovers that reach many items at once, with items marked Z on the way.
TEST(OfpImportScore, IndexedChoiceEqualsScoringEveryItem)
{
    const char* const names[] = {"Meier", "Meierhof", "Hof", "Anna Meier Meier", "Bau", "Baumann", "Ann",
                                 "Miete Miete"};
    std::vector<Item> list;
    // Fixed formulas, so each run sees the same list. Item 7, for example, is R-7 of 04.03.10,
    // "Miete Miete * Miete 1" with code Hof and an amount of -12. Items 0, 11, 22, 33, 44 and 55
    // carry Z from the start.
    for (int i = 0; i < 60; ++i) {
        const QString amount = QV_STD::NumFormat((i % 7 == 0 ? -1 : 1) * (10.0 + i % 5));
        list.push_back(item(QStringLiteral("R-%1").arg(i % 9), QStringLiteral("0%1.03.10").arg(1 + i % 4),
                            QStringLiteral("%1 * Miete %2").arg(names[i % 8]).arg(i % 3), names[(i + 3) % 8],
                            amount, i % 11 == 0 ? "Z" : ""));
    }
    const QString partners[] = {"MEIER", "ANNA MEIERHOF", "BAUMANN BAU", "NIEMAND", "", "HOF ANN MEIER BAU"};
    const QString purposes[] = {"", "MIETE 0 R-3", "R-1 01.03.10 MIETE MIETE", "MEIERHOF 02.03.10", "BAUMANN"};
    for (const Side side : {Side::Receivables, Side::Payables}) {
        for (const int weight : {0, 1, 3, 5, 8}) {
            Matcher m(side);
            m.setItems(list);
            int k = 0;
            for (const QString& partner : partners) {
                for (const QString& purpose : purposes) {
                    OfpImport::Turnover t;
                    // Turnovers run from 10 to 15 and items from 10 to 14, so some fit no amount
                    // and depend on words. One in three is negative, beginning with the first.
                    t.Amount = (k % 3 == 0 ? -1 : 1) * (10.0 + k % 6);
                    t.Partner = partner;
                    t.Purpose = purpose;
                    ++k;
                    // The first item with the highest score that reaches the weight.
                    const double sign = t.Amount < 0 ? -1 : 1;
                    // best starts at 0 and must be exceeded: this excludes items without a point
                    // at weight 0 and leaves a tie with the earlier item.
                    int best = 0, expected = -1;
                    for (int i = 0; i < m.count(); ++i) {
                        if (m.hasZ(i)) continue;
                        // For the receivables the signs must agree, and the comparison has to
                        // apply that itself beside Score. The payables get no such test, so there
                        // Score must give no points to incoming money.
                        if (side == Side::Receivables && (list[size_t(i)].Betrag.startsWith('-') ? -1 : 1) != sign)
                            continue;
                        const int s = m.Score(i, t);
                        if (s >= weight && s > best) {
                            best = s;
                            expected = i;
                        }
                    }
                    const int chosen = m.Best(t, weight);
                    EXPECT_EQ(chosen, expected) << partner.toStdString() << " / " << purpose.toStdString()
                                                << " weight " << weight;
                    // Marked only after both choices are compared, and in the matcher whose hasZ
                    // the loop above asks, so both work on the same state. k is already raised
                    // here, so the second, fourth and further even turnovers mark their item, if
                    // they found one.
                    if (chosen >= 0 && k % 2 == 0) m.markZ(chosen);
                }
            }
        }
    }
}

} // namespace
