// The settlement prints read back from the PDF: the account sums with and without income
// accounts, the page break after line 47, the main-account statement in both forms and its
// place; the journal entries with the condensed month lines, the closing statement and the
// interruption; and both prints from the window through the print dialog and the preview.
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrnTestSupport.h"
#include "../../documents/ui/PrintDialogScript.h"
#include "JournalTestSupport.h"
#include "SettlementWindowSupport.h"
#include "SettlementTestSupport.h"

#include "FBABRBTR.h"
#include "FBABRBTR_print.h"
#include "Grid.h"
#include "QVPRNDOCUWindow.h"
#include "QV_FIL.h"
#include "QV_PRN.h"
#include "QV_Sys.h"
#include "Windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace settletest;

namespace {

class SettlementPrint : public PrnTest {
protected:
    fibutest::FibuDir dir;   // the parameter files the prints read live in a data directory of the test
    void SetUp() override
    {
        PrnTest::SetUp();
        Heute = QStringLiteral("14.03.2026");
    }
    QString out() const { return tmp.filePath("out.pdf"); }
    // All pages, blank runs made one, pages joined.
    QString all() const
    {
        QString t;
        for (int p = 1; p <= pdf::pages(out()); ++p) t += page(p);
        return t;
    }
    QString page(int p) const
    {
        QString t;
        for (const QString& l : pdf::text(out(), p).split('\n')) t += l.simplified() + "\n";
        return t;
    }
    // Top of the last word "word" on page p, in points from the top of the sheet.
    double topOf(const QString& word, int p) const
    {
        const QString html = pdf::run("pdftotext", {"-bbox", "-f", QString::number(p), "-l", QString::number(p), out(), "-"});
        const QRegularExpression re("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>" + QRegularExpression::escape(word)
                                    + "</word>");
        double y = -1;
        for (auto it = re.globalMatch(html); it.hasNext();) y = it.next().captured(1).toDouble();
        return y;
    }
    // Millimetres below the top margin of a position in points from the top of the sheet.
    static double belowTopMargin(double points) { return points * 25.4 / 72 - QV_Sys::PrnPage[2]; }
    // The line of the text that holds s.
    static QString lineWith(const QString& t, const QString& s)
    {
        for (const QString& l : t.split('\n'))
            if (l.contains(s)) return l;
        return QString();
    }
    // Lines that are a rule of exactly n dashes.
    static int ruleLines(const QString& t, int n)
    {
        int count = 0;
        for (const QString& l : t.split('\n')) count += l.trimmed() == QString(n, '-') ? 1 : 0;
        return count;
    }
    rt::test::Restore<QString> today{Heute};
    rt::test::Restore<int> whg{QV_STD::WhgModus, 2};
};

// A state with the main account 1200 Bank (key 200) and its statement figures.
AbrDaten withMainAccount(AbrDaten d)
{
    d.AbrKpl[200].KtoBez = "1200 Bank";
    d.AbrKpl[200].Index = 200;
    d.AbrKplPos[200] = 200;
    d.KtoHaupt = 200;
    d.KtoVortrag[200] = 1000;
    d.KtoSumme[200] = 400;
    d.HktoZugang = 800;
    d.HktoAbgang = -300;
    d.PrvSaldo = 100;
    d.AbrVonMonat = 1;
    d.AbrBisMonat = 12;
    return d;
}

} // namespace

TEST_F(SettlementPrint, AccountSumsWithIncomeAccounts)
{
    MDT_F::MdtNr = 1;
    const AbrDaten d = withMainAccount(handBuilt({{"0420 Büroeinrichtung", 0, 300}, {"4100 Löhne", 0, 400}},
                                                 {{"8300 Erlöse 7%", 2, 10}, {"8400 Erlöse 19%", 1, -1234.5}}));
    PrintAbrKosten(d, 0);
    QV_PRN::PrnEnd(0);
    ASSERT_EQ(pdf::pages(out()), 1);
    const QString t = all();
    EXPECT_TRUE(t.contains("Holzbau Ackermann GmbH")) << t.toStdString();
    EXPECT_TRUE(t.contains("ABRECHNUNG")) << t.toStdString();
    EXPECT_TRUE(t.contains("JANUAR - DEZEMBER 2026")) << t.toStdString();
    EXPECT_TRUE(t.contains("Mandant 001")) << t.toStdString();
    EXPECT_FALSE(t.contains("$")) << t.toStdString();
    // Income accounts (a debit one too) under EINNAHMEN, the class-0 account under AUSGABEN.
    const QStringList order = {"EINNAHMEN",
                               "8300 Erlöse 7% 10,00 EUR",
                               "8400 Erlöse 19% 1.234,50 EUR",
                               "Summe Einnahmen 1.224,50 EUR",
                               "AUSGABEN",
                               "0420 Büroeinrichtung 300,00 EUR",
                               "4100 Löhne 400,00 EUR",
                               "Summe Ausgaben -700,00 EUR",
                               "Überschuß 524,50 EUR"};
    qsizetype at = 0;
    for (const QString& s : order) {
        const qsizetype i = t.indexOf(s, at);
        EXPECT_GE(i, at) << s.toStdString() << "\n" << t.toStdString();
        at = std::max(at, i);
    }
    // The standard statement: the balance on the outflow line, the new balance on the
    // withdrawal line.
    EXPECT_TRUE(lineWith(t, "Abgänge").contains("-300,00 EUR (Saldo Hauptkonto.. 500,00 EUR)")) << t.toStdString();
    EXPECT_TRUE(lineWith(t, "Entnahme").contains("-100,00 EUR * Neuer Bestand.... 1.400,00 EUR")) << t.toStdString();
    EXPECT_TRUE(lineWith(t, "Zwischensaldo").contains("1.500,00 EUR")) << t.toStdString();
    EXPECT_TRUE(lineWith(t, "Vortrag 01.01.26").contains("1.000,00 EUR")) << t.toStdString();
    // A short list: the statement stands far down the page, at 200 mm of the text area.
    EXPECT_GT(topOf("1200", 1), 180 * 72 / 25.4) << t.toStdString();
}

TEST_F(SettlementPrint, AlternativeStatementAndAChartWithoutIncomeAccounts)
{
    MDT_F::MdtNr = 1;
    AbrDaten d = withMainAccount(
        handBuilt({{"0420 Inventar", 0, 300}, {"4100 Löhne", 0, 400}, {"8400 Erlöse", 1, -1000}}, {}, true));
    d.PrvSaldo = -50;
    PrintAbrKosten(d, 1);
    QV_PRN::PrnEnd(0);
    const QString t = all();
    // Sorted by the sign of the movement.
    EXPECT_LT(t.indexOf("EINNAHMEN"), t.indexOf("8400 Erlöse 1.000,00 EUR")) << t.toStdString();
    EXPECT_LT(t.indexOf("8400 Erlöse"), t.indexOf("Summe Einnahmen 1.000,00 EUR")) << t.toStdString();
    EXPECT_LT(t.indexOf("AUSGABEN"), t.indexOf("0420 Inventar 300,00 EUR")) << t.toStdString();
    EXPECT_TRUE(t.contains("Summe Ausgaben -700,00 EUR")) << t.toStdString();
    EXPECT_TRUE(lineWith(t, "Umbuchungen").contains("200,00 EUR")) << t.toStdString();   // 800 - 300 - 300
    EXPECT_TRUE(lineWith(t, "Einlage").contains("50,00 EUR * Neuer Bestand...... 1.400,00 EUR")) << t.toStdString();
    EXPECT_FALSE(t.contains("Saldo Hauptkonto")) << t.toStdString();
    EXPECT_FALSE(t.contains("$")) << t.toStdString();
}

TEST_F(SettlementPrint, LongListBreaksAfterLine47AndTheStatementGoesOnANewPage)
{
    MDT_F::MdtNr = 1;
    std::vector<std::tuple<QString, int, double>> expenses;
    for (int i = 0; i < 60; ++i) expenses.emplace_back(QString("%1 Konto %2").arg(4000 + i).arg(i), 0, 10 + i);
    const AbrDaten d = withMainAccount(handBuilt(expenses, {{"8400 Erlöse", 1, -5000}}));
    PrintAbrKosten(d, 0);
    QV_PRN::PrnEnd(0);
    const int pages = pdf::pages(out());
    ASSERT_GE(pages, 2);
    const QString p1 = page(1), p2 = page(2);
    EXPECT_TRUE(p1.contains("4000 Konto 0 10,00 EUR")) << p1.toStdString();
    // Page 1 keeps its taller header with the client line above its body.
    EXPECT_TRUE(p1.contains("Mandant 001")) << p1.toStdString();
    EXPECT_TRUE(p2.contains("ABRECHNUNG")) << p2.toStdString();
    EXPECT_TRUE(p2.contains("Holzbau Ackermann GmbH")) << p2.toStdString();
    EXPECT_FALSE(p2.contains("Mandant 001")) << p2.toStdString();
    // The account after the break stands on page 2.
    EXPECT_FALSE(p1.contains("4059 Konto 59")) << p1.toStdString();
    EXPECT_TRUE(all().contains("4059 Konto 59 69,00 EUR"));
    // The page after the break is short again: the statement stands there at 200 mm.
    EXPECT_TRUE(page(pages).contains("ABRECHNUNG 1200 Bank"));
    EXPECT_NEAR(belowTopMargin(topOf("1200", pages)), 200, 2);
}

// The statement stands 200 mm below the top of the text area (the top margin, where the
// header begins) however many lines the list above it has.
TEST_F(SettlementPrint, StatementAt200MillimetresOnTheListsPage)
{
    MDT_F::MdtNr = 1;
    for (const int accounts : {1, 7, 20, 24}) {
        SCOPED_TRACE(accounts);
        std::vector<std::tuple<QString, int, double>> expenses;
        for (int i = 0; i < accounts; ++i) expenses.emplace_back(QString("%1 Konto %2").arg(4000 + i).arg(i), 0, 10 + i);
        const AbrDaten d = withMainAccount(handBuilt(expenses, {{"8400 Erlöse", 1, -5000}}));
        QFile::remove(out());
        PrintAbrKosten(d, 0);
        QV_PRN::PrnEnd(0);
        ASSERT_EQ(pdf::pages(out()), 1);
        EXPECT_NEAR(belowTopMargin(topOf("1200", 1)), 200, 2);
    }
}

TEST_F(SettlementPrint, StatementBelow200MillimetresGoesToANewPage)
{
    MDT_F::MdtNr = 1;
    std::vector<std::tuple<QString, int, double>> expenses;
    for (int i = 0; i < 32; ++i) expenses.emplace_back(QString("%1 Konto %2").arg(4000 + i).arg(i), 0, 10 + i);
    const AbrDaten d = withMainAccount(handBuilt(expenses, {{"8400 Erlöse", 1, -5000}}));
    PrintAbrKosten(d, 0);
    QV_PRN::PrnEnd(0);
    ASSERT_EQ(pdf::pages(out()), 2);
    EXPECT_TRUE(page(1).contains("4031 Konto 31")) << page(1).toStdString();
    const QString last = page(2);
    EXPECT_TRUE(last.contains("ABRECHNUNG 1200 Bank")) << last.toStdString();
    EXPECT_FALSE(last.contains("Konto")) << last.toStdString();
    EXPECT_LT(topOf("1200", 2), 100 * 72 / 25.4);
}

// ---- VAT evaluation ---------------------------------------------------------------------------

namespace {

struct VatPrint : SettlementPrint {
    rt::test::Restore<std::array<double, 10>> rates{QV_FIL::UstSatz, {0, 19, 7, 0, 0, 0, 0, 0, 0, 0}};
    rt::test::Restore<qint16> margin{QV_Sys::PrnPage[1], 20};
    // Expenses of keys 0 and 1 and a tax account, income of key 1 and a rate-0 key 3.
    static AbrDaten fixture()
    {
        AbrDaten d = handBuilt({{"4100 Löhne", 0, 100}, {"4930 Bürobedarf", 1, 10}, {"1776 Umsatzsteuer", 9, 5}},
                               {{"8400 Erlöse 19%", 1, -1000}, {"8200 Erlöse frei", 3, -50}});
        d.AbrVonMonat = d.AbrBisMonat = 3;
        d.AbrErgebnis = 940;
        return d;
    }
    // The printed lines of the data tier, blank runs made one, without rules and empty lines.
    static QStringList printed(const AbrDaten& d, int sign)
    {
        QStringList out;
        for (const UstDruckZeile& z : UstDruckZeilen(d.UstCalc(QV_FIL::UstSatz), sign, UstLabelWidth(QV_Sys::PrnPage[1])))
            if (z.art != UstDruckZeile::Linie && z.art != UstDruckZeile::Leer) out << z.text().simplified();
        return out;
    }
    // Every line stands in the text in this order, each on a line of its own.
    static void inOrder(const QString& t, const QStringList& lines)
    {
        qsizetype at = 0;
        for (const QString& l : lines) {
            const qsizetype i = t.indexOf("\n" + l + "\n", at);
            EXPECT_GE(i, at) << l.toStdString() << "\n" << t.toStdString();
            at = std::max(at, i + 1);
        }
    }
};

} // namespace

TEST(SettlementVatLayout, LabelColumnByLeftMargin)
{
    const std::pair<int, int> cases[] = {{0, 40}, {10, 37}, {20, 33}, {23, 31}, {25, 31}};
    for (const auto& [mm, w0] : cases) EXPECT_EQ(UstLabelWidth(mm), w0) << mm;
}

TEST_F(VatPrint, OneMonthThroughThePdf)
{
    MDT_F::MdtNr = 1;
    const AbrDaten d = fixture();
    for (const int sign : {1, -1}) {
        SCOPED_TRACE(sign);
        QFile::remove(out());
        PrintUSt(d, sign);
        QV_PRN::PrnEnd(0);
        ASSERT_EQ(pdf::pages(out()), 1);
        const QString t = all();
        EXPECT_TRUE(lineWith(t, "Umsatzsteuerauswertung").contains(QString::fromUtf8("MÄRZ 2026"))) << t.toStdString();
        EXPECT_TRUE(t.contains("Holzbau Ackermann GmbH")) << t.toStdString();
        EXPECT_TRUE(t.contains("Mandant 001")) << t.toStdString();
        EXPECT_FALSE(t.contains("$")) << t.toStdString();
        EXPECT_FALSE(t.contains("1776")) << t.toStdString();
        inOrder(t, printed(d, sign));
    }
    // The lines with s = -1 as a reader sees them.
    const QString t = all();
    inOrder(t, {"Einnahmen Netto USt Brutto EUR", QString::fromUtf8("8400 Erlöse 19% 1.000,00 190,00 1.190,00 EUR"),
                "zum Steuersatz 19,00% 1.000,00 190,00 1.190,00 EUR", QString::fromUtf8("8200 Erlöse frei 50,00 50,00 EUR"),
                "zum Steuersatz 0,00% 50,00 50,00 EUR", "Summe Einnahmen (EUR) 1.050,00 190,00 1.240,00 EUR",
                "Ausgaben Netto USt Brutto EUR", QString::fromUtf8("4100 Löhne -100,00 -100,00 EUR"),
                QString::fromUtf8("4930 Bürobedarf -10,00 -1,90 -11,90 EUR"), "Summe Ausgaben (EUR) -110,00 -1,90 -111,90 EUR",
                QString::fromUtf8("Ergebnis: Überschuß 940,00 188,10 1.128,10 EUR")});
}

TEST_F(VatPrint, SeveralMonthsWiderMarginAndTheClientAsLetterhead)
{
    MDT_F::MdtNr = 1;
    AbrDaten d = fixture();
    d.AbrVonMonat = 1;
    d.AbrBisMonat = 6;
    QV_Sys::PrnPage[1] = 25;
    QV_STD::BitSet(MDT_F::Mdt.ParmBits, 8);
    PrintUSt(d, 1);
    QV_PRN::PrnEnd(0);
    const QString t = all();
    EXPECT_TRUE(lineWith(t, "Umsatzsteuerauswertung").contains("JANUAR - JUNI 2026")) << t.toStdString();
    EXPECT_FALSE(t.contains("Mandant 001")) << t.toStdString();
    inOrder(t, printed(d, 1));
}

TEST_F(VatPrint, ALongPrintRepeatsTheHeaderOnEveryPage)
{
    MDT_F::MdtNr = 1;
    std::vector<std::tuple<QString, int, double>> expenses;
    for (int i = 0; i < 90; ++i) expenses.emplace_back(QString("%1 Konto %2").arg(4000 + i).arg(i), 1, 10 + i);
    AbrDaten d = handBuilt(expenses, {{"8400 Erlöse", 1, -5000}});
    d.AbrVonMonat = d.AbrBisMonat = 3;
    PrintUSt(d, 1);
    QV_PRN::PrnEnd(0);
    const int pages = pdf::pages(out());
    ASSERT_GE(pages, 2);
    for (int p = 1; p <= pages; ++p) {
        const QString t = page(p);
        EXPECT_TRUE(t.contains("Holzbau Ackermann GmbH")) << p << t.toStdString();
        EXPECT_TRUE(lineWith(t, "Umsatzsteuerauswertung").contains(QString::fromUtf8("MÄRZ 2026"))) << p << t.toStdString();
        EXPECT_TRUE(t.contains("Mandant 001")) << p << t.toStdString();
    }
    inOrder(all(), printed(d, 1));
}

// The millimetre layout: the same lines in 9-point type, rules of 87.
TEST_F(VatPrint, MillimetreColumnsThroughThePdf)
{
    MDT_F::MdtNr = 1;
    AbrDaten d = fixture();
    for (const int sign : {1, -1}) {
        SCOPED_TRACE(sign);
        QFile::remove(out());
        PrintUSt2(d, sign);
        QV_PRN::PrnEnd(0);
        ASSERT_EQ(pdf::pages(out()), 1);
        const QString t = all();
        EXPECT_TRUE(lineWith(t, "Umsatzsteuerauswertung").contains(QString::fromUtf8("MÄRZ 2026"))) << t.toStdString();
        EXPECT_TRUE(t.contains("Mandant 001")) << t.toStdString();
        EXPECT_FALSE(t.contains("$")) << t.toStdString();
        EXPECT_FALSE(t.contains("1776")) << t.toStdString();
        inOrder(t, printed(d, sign));
        // Nine dash rules (under the heading, one per block of two, the closing rule of
        // each side; the result's), one rule of "=", all 87 long.
        EXPECT_EQ(ruleLines(t, 87), 9) << t.toStdString();
        EXPECT_EQ(ruleLines(t, UstLabelWidth(QV_Sys::PrnPage[1]) + 52), 0) << t.toStdString();
        EXPECT_EQ(lineWith(t, "===").trimmed(), QString(87, '=')) << t.toStdString();
    }
    // Account rows in 9-point type: about 9 points between the top and the foot of a word.
    const QString box = pdf::run("pdftotext", {"-bbox", out(), "-"});
    const QRegularExpression re("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">4930</word>");
    const QRegularExpressionMatch m = re.match(box);
    ASSERT_TRUE(m.hasMatch()) << box.toStdString();
    EXPECT_NEAR(m.captured(2).toDouble() - m.captured(1).toDouble(), 9 * 1.164, 0.5);

    // An amount too wide for its 30 mm is "*" across the column, never cut.
    d = handBuilt({{"4100 Löhne", 1, 123456789}}, {});
    d.AbrVonMonat = d.AbrBisMonat = 3;
    QFile::remove(out());
    PrintUSt2(d, 1);
    QV_PRN::PrnEnd(0);
    const QString row = lineWith(all(), QString::fromUtf8("4100 Löhne"));
    EXPECT_TRUE(row.contains("123.456.789,00 23.456.789,91")) << row.toStdString();
    EXPECT_TRUE(row.endsWith(QString(12, '*'))) << row.toStdString();
    EXPECT_FALSE(row.contains("146")) << row.toStdString();
    EXPECT_FALSE(row.contains("EUR")) << row.toStdString();
}

namespace {

// A grid laid out as the window's VAT grid: four columns, the first left-, the others
// right-aligned, the heading row first.
void vatGrid(rt::Grid& g, const std::vector<AbrDaten::UstRow>& rows)
{
    g.setCols(4);
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setRows(int(rows.size()));
    for (int c = 0; c < 4; ++c) g.setColAlignment(c, (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c) g.setText(int(r), c, rows[r].cells[std::size_t(c)]);
}

} // namespace

TEST_F(VatPrint, GridCellsRowByRowAcrossPages)
{
    MDT_F::MdtNr = 1;
    std::vector<std::tuple<QString, int, double>> expenses;
    for (int i = 0; i < 90; ++i) expenses.emplace_back(QString("%1 Konto %2").arg(4000 + i).arg(i), 1, 10 + i);
    AbrDaten d = handBuilt(expenses, {{"8400 Erlöse", 1, -5000}});
    d.AbrVonMonat = d.AbrBisMonat = 3;
    const auto rows = d.UstRows(1, QV_FIL::UstSatz);
    rt::Grid g;
    vatGrid(g, rows);
    g.setRow(40);
    g.setCol(2);
    PrintUStDocu(d, g);
    QV_PRN::PrnEnd(0);
    // The current cell is back at the first cell; the grid draws again.
    EXPECT_EQ(g.row(), 0);
    EXPECT_EQ(g.col(), 0);
    EXPECT_TRUE(g.redraw());
    const int pages = pdf::pages(out());
    ASSERT_GE(pages, 2);
    for (int p = 1; p <= pages; ++p) {
        const QString t = page(p);
        EXPECT_TRUE(t.contains("Holzbau Ackermann GmbH")) << p << t.toStdString();
        EXPECT_TRUE(lineWith(t, "Umsatzsteuerauswertung").contains(QString::fromUtf8("MÄRZ 2026"))) << p << t.toStdString();
        EXPECT_TRUE(t.contains("Mandant 001")) << p << t.toStdString();
    }
    // The heading row is the first line of the body; every row with text follows in order.
    const QString p1 = page(1);
    EXPECT_LT(p1.indexOf("\nEinnahmen Netto USt Brutto EUR\n"), p1.indexOf(QString::fromUtf8("8400 Erlöse"))) << p1.toStdString();
    EXPECT_GT(p1.indexOf("\nEinnahmen Netto USt Brutto EUR\n"), p1.indexOf("Mandant 001")) << p1.toStdString();
    QStringList lines;
    for (const AbrDaten::UstRow& r : rows)
        if (!r.cells[0].startsWith('-') && !r.cells[0].isEmpty()) {
            QStringList cells;
            for (const QString& c : r.cells) cells << c.trimmed();
            lines << cells.join(' ').simplified();
        }
    inOrder(all(), lines);
    // The full page ends with a dash rule before the break; the rows go on on page 2.
    const QStringList l1 = p1.trimmed().split('\n');
    EXPECT_TRUE(l1.last().startsWith("-----")) << p1.toStdString();
    EXPECT_TRUE(page(2).contains("4059 Konto 59") || page(2).contains("4060 Konto 60")) << page(2).toStdString();
}

TEST_F(VatPrint, GridWithOnlyItsHeadingRow)
{
    MDT_F::MdtNr = 1;
    const AbrDaten d = fixture();
    rt::Grid g;
    vatGrid(g, {{{"Einnahmen", "Netto", "USt", "Brutto EUR"}, AbrDaten::UstRow::Bold}});
    PrintUStDocu(d, g);
    QV_PRN::PrnEnd(0);
    ASSERT_EQ(pdf::pages(out()), 1);
    const QString t = all();
    EXPECT_TRUE(t.contains("Mandant 001")) << t.toStdString();
    // The body is the heading row alone.
    EXPECT_EQ(t.trimmed().split('\n').last(), "Einnahmen Netto USt Brutto EUR") << t.toStdString();
}

// ---- journal entries ------------------------------------------------------------------------

namespace {

struct EntryBooks : Books {
    EntryBooks()
    {
        month(1, {{Ford, Erl19, 119}, {Erl19, Ust, 19}, {Loehne, Bank, 40}, {Bank, Ford, 100}});
        month(2, {{Bank, Ford, 30}, {Ford, Bank, 50}, {Loehne, Bank, 10}});
        month(3, {{Loehne, Bank, 7}});
        balances({{1, Erl19, -100}, {1, Loehne, 40}, {2, Loehne, 10}, {3, Loehne, 7}, {0, Bank, 500}});
    }
};

} // namespace

TEST_F(SettlementPrint, JournalEntriesCondensedByMonth)
{
    EntryBooks b;
    MDT_F::MdtNr = 1;
    const AbrDaten d = b.run(1, 4);
    QStringList said;
    ASSERT_TRUE(PrintAbrBelege(d, [&](const QString& s) { said << s; }));
    QV_PRN::PrnEnd(0);
    EXPECT_TRUE(pdf::pageSize(out()).startsWith("842 x 595")) << pdf::pageSize(out()).toStdString();
    const QString t = all();
    EXPECT_TRUE(t.contains("AUFWAND/ERTRAG")) << t.toStdString();
    EXPECT_TRUE(t.contains("JANUAR - APRIL 2026")) << t.toStdString();
    EXPECT_TRUE(t.contains("Pos Datum Buchungstext Betrag per Konto an Konto U-Kto")) << t.toStdString();
    EXPECT_FALSE(t.contains("$")) << t.toStdString();
    const QStringList rows = {
        "1 03.01.26 Test 40,00 4100 Löhne 1200 Bank",
        "2 31.01.26 Umsatzsoll JAN 2026 100,00 1400 Forderungen 8400 Erlöse 19%",
        "3 31.01.26 >USt/Umsatzsoll JAN 2026 19,00 8400 Erlöse 19% 1776 Umsatzsteue",
        "4 31.01.26 Zahlungen JAN 2026 100,00 1200 Bank 1400 Forderungen",
        "5 03.02.26 Test 10,00 4100 Löhne 1200 Bank",
        "6 28.02.26 Erstattungen FEB 2026 20,00 1400 Forderungen 1200 Bank",
        "7 01.03.26 Test 7,00 4100 Löhne 1200 Bank",
        "8 31.03.26 Zahlungen MÄR 2026 0,00 1200 Bank 1400 Forderungen",
    };
    qsizetype at = 0;
    for (const QString& r : rows) {
        const qsizetype i = t.indexOf("\n" + r + "\n", at);
        EXPECT_GE(i, at) << r.toStdString() << "\n" << t.toStdString();
        at = std::max(at, i);
    }
    // April has no entries: no line, no rule. A rule closes each of the other months.
    EXPECT_FALSE(t.contains("APR 2026")) << t.toStdString();
    EXPECT_EQ(ruleLines(t, 104), 3) << t.toStdString();
    // The closing statement: result beside the expenses, new balance beside the withdrawal.
    EXPECT_TRUE(t.contains("ABRECHNUNG 1200 Bank")) << t.toStdString();
    EXPECT_TRUE(lineWith(t, "Summe Erlöse").contains("100,00 EUR")) << t.toStdString();
    EXPECT_TRUE(lineWith(t, "Summe Ausgaben").contains("-57,00 EUR * Überschuß")) << t.toStdString();
    EXPECT_TRUE(lineWith(t, "Summe Ausgaben").contains("43,00 EUR")) << t.toStdString();
    EXPECT_TRUE(lineWith(t, "Entnahme").contains("* Neuer Bestand")) << t.toStdString();
    EXPECT_TRUE(said.contains("Drucke Journal 2/2026: 3"));
    EXPECT_EQ(said.last(), "Formatiere Ausdruck..");
    // Short: the statement stands at 120 mm.
    EXPECT_NEAR(belowTopMargin(topOf("ABRECHNUNG", pdf::pages(out()))), 120, 2);
}

TEST_F(SettlementPrint, InterruptionInTheSecondMonth)
{
    EntryBooks b;
    MDT_F::MdtNr = 1;
    const AbrDaten d = b.run(1, 3);
    rt::test::MsgScript boxes{{"UNTERBRECHUNG AUSDRUCK", rt::Answer::Cancel}};
    const bool whole = PrintAbrBelege(d, [](const QString& s) {
        if (s == "Drucke Journal 2/2026: 1") QV_PRN::PrnAbortReq = -1;
    });
    QV_PRN::PrnEnd(0);
    EXPECT_FALSE(whole);
    EXPECT_TRUE(boxes.done());
    const QString t = all();
    EXPECT_TRUE(t.contains("\n4 31.01.26 Zahlungen JAN 2026 100,00")) << t.toStdString();
    // The second month stops after its first entry, then prints its lines and rule.
    EXPECT_TRUE(t.contains("\n5 28.02.26 Zahlungen FEB 2026 30,00 1200 Bank 1400 Forderungen\n")) << t.toStdString();
    EXPECT_FALSE(t.contains("03.02.26")) << t.toStdString();
    EXPECT_EQ(ruleLines(t, 104), 2) << t.toStdString();
    EXPECT_FALSE(t.contains("MÄR 2026")) << t.toStdString();
    EXPECT_FALSE(t.contains("Summe Erlöse")) << t.toStdString();
}

TEST_F(SettlementPrint, LongJournalPutsTheStatementOnANewPage)
{
    EntryBooks b;
    MDT_F::MdtNr = 1;
    std::vector<E> many(60, E{Loehne, Bank, 1});
    Books::month(4, many);
    Books::month(5, many);
    const AbrDaten d = b.run(4, 5);
    PrintAbrBelege(d);
    QV_PRN::PrnEnd(0);
    const int pages = pdf::pages(out());
    ASSERT_GE(pages, 2);
    const QString last = page(pages);
    EXPECT_TRUE(last.contains("Summe Erlöse")) << last.toStdString();
    EXPECT_FALSE(last.contains("Test 1,00")) << last.toStdString();
}

// ---- from the window ----------------------------------------------------------------------

namespace {

struct WindowRoad : fibutest::JournalBooks {
    QPointer<FBABRBTR> abr;
    ~WindowRoad()
    {
        if (abr) abr->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(SettlementPrint, FromTheWindowWithPreviewBothKinds)
{
    WindowRoad b;
    ASSERT_EQ(QV_Sys::SysVarFile("save"), 1);   // the preview switch is stored there
    b.abr = fibutest::openSettlement();
    FBABRBTR* w = b.abr.data();
    ASSERT_NE(w, nullptr);
    fibutest::settleWholeYear(w);
    ASSERT_EQ(w->AbrEingabe, 0);
    EXPECT_EQ(w->cboParm[3]->currentText(), "BANK");

    for (const bool belege : {false, true}) {
        const std::string what = belege ? "journal entries" : "account sums";
        QFile::remove(out());
        if (belege) w->MenuCmd(3, 0);   // "&Belegdruck"
        int sheets = 0, visible = 0;
        PrintDialogScript dialog{[&](dlgDrCopy& d) {
            if (!d.chkPreview->isChecked()) d.chkPreview->click();
            d.cmdKeys[1]->click();
        }};
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* p = dynamic_cast<QVPRNDOCUWindow*>(QApplication::activeModalWidget());
            if (!p) return;
            watch.stop();
            sheets = p->SheetCount();
            // Step to the second sheet (sheets count from 0), then print.
            p->vscDocu->setValue(p->SheetTop(sheets > 1 ? 1 : 0));
            visible = p->VisibleSheet();
            p->cmdPrint->click();
            p->close();
        });
        watch.start();
        w->cmdKeys[2]->click();   // "&Druck.."
        ASSERT_EQ(dialog.shown(), 1) << what;
        EXPECT_EQ(dialog.seen[0].caption, "Ausdruck") << what;
        EXPECT_EQ(dialog.seen[0].info, "Ausdruck Abrechnung") << what;
        ASSERT_GE(sheets, belege ? 2 : 1) << what;
        EXPECT_EQ(visible, sheets > 1 ? 1 : 0) << what;
        ASSERT_EQ(pdf::pages(out()), sheets) << what;
        const QString p1 = page(1);
        EXPECT_TRUE(p1.contains("Holzbau Ackermann GmbH")) << what;
        EXPECT_TRUE(p1.contains(belege ? "AUFWAND/ERTRAG" : "ABRECHNUNG")) << what << p1.toStdString();
        EXPECT_TRUE(p1.contains("JANUAR - DEZEMBER 2026")) << what;
        EXPECT_EQ(pdf::pageSize(out()).startsWith("842 x 595"), belege) << what << pdf::pageSize(out()).toStdString();
        EXPECT_EQ(w->statusBar()->panelText(1), "Abrechnung") << what;
    }

    // The VAT print from the menu, and from the button of the VAT view; without the
    // preview straight into the file.
    for (const bool button : {false, true}) {
        const std::string what = button ? "button" : "menu";
        QFile::remove(out());
        PrintDialogScript dialog{[&](dlgDrCopy& d) {
            if (d.chkPreview->isChecked()) d.chkPreview->click();
            d.cmdKeys[1]->click();
        }};
        if (button) {
            QTest::keyClick(w->flxgLst, Qt::Key_U);
            ASSERT_EQ(w->AbrAnsicht, 2) << what;
            w->cmdKeys[2]->click();   // "&Druck.."
        } else {
            w->MenuCmd(2, 4);   // "&Druck" → "&USt-Auswertung"
        }
        ASSERT_EQ(dialog.shown(), 1) << what;
        EXPECT_EQ(dialog.seen[0].info, "Ausdruck USt-Auswertung") << what;
        ASSERT_EQ(pdf::pages(out()), 1) << what;
        const QString t = all();
        EXPECT_TRUE(lineWith(t, "Umsatzsteuerauswertung").contains("JANUAR - DEZEMBER 2026")) << what << t.toStdString();
        EXPECT_TRUE(t.contains("Summe Einnahmen (EUR)")) << what << t.toStdString();
        EXPECT_TRUE(t.contains("Ergebnis:")) << what << t.toStdString();
        EXPECT_EQ(w->statusBar()->panelText(1), "Abrechnung") << what;
    }

    // The two further layouts, which no menu offers, from the window's evaluation: the
    // millimetre columns, and the cells of the VAT grid row by row.
    QFile::remove(out());
    PrintUSt2(w->Abr, w->AbrOptionen.Vorzeichen);
    QV_PRN::PrnEnd(0);
    EXPECT_TRUE(all().contains("Summe Einnahmen (EUR)")) << all().toStdString();
    QFile::remove(out());
    PrintUStDocu(w->Abr, *w->flxgUSt);
    QV_PRN::PrnEnd(0);
    const QString cells = all();
    qsizetype at = 0;
    ASSERT_GT(w->flxgUSt->rows(), 10);
    for (int r = 0; r < w->flxgUSt->rows(); ++r) {
        if (w->flxgUSt->text(r, 0).startsWith('-') || w->flxgUSt->text(r, 0).isEmpty()) continue;
        QStringList row;
        for (int c = 0; c < 4; ++c) row << w->flxgUSt->text(r, c).trimmed();
        const QString line = row.join(' ').simplified();
        const qsizetype i = cells.indexOf("\n" + line + "\n", at);
        EXPECT_GE(i, at) << line.toStdString() << "\n" << cells.toStdString();
        at = std::max(at, i + 1);
    }

    // Closing the window writes its options, "&Belegdruck" ticked above among them.
    const QString cfg = rt::nativePath(AbrCfgPath());
    QFile::remove(cfg);
    w->close();
    const QByteArray expected = QByteArray("JX") + QByteArray::fromHex("d429" "0100" "0000" "0000" "0100" "0400") + "BANK";
    EXPECT_EQ(rt::test::readFile(cfg).toHex(), expected.toHex());
}
