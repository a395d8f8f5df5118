// The printed account sheet's lines without a printer: the column header, the title with
// its second line, the opening row, the entry rows with their running balance, the
// sub-account and counter-account cells, amounts too wide for their column, the sums rows,
// and a sheet whose month journal cannot be read again.
#include "ADR_F.h"
#include "FBKONTO_print.h"
#include "MDT_F.h"
#include "PostingTestSupport.h"
#include "QVWSW.h"
#include "QV_STD.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

// Strings shown as text when a comparison fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using fibutest::Year;
using rt::test::MsgScript;

namespace {

// Client company 1 with the standard chart, customer 1 "MEIER" (Eva Meier) and on account
// 1200 in January: 100 on the debit side, 40 of the customer on the credit side, and -25
// on the debit side.
struct PrintBooks : fibutest::FibuDir {
    KtbSheet s;
    int k1200 = 0, k8400 = 0, meier = 0;
    explicit PrintBooks(int whg = 2)
    {
        int k1 = -1, k2 = -1, k3 = -1, k4 = -1, k5 = -1, k6 = -1;
        QVWSW::CfgParm("get", k1, k2, k3, k4, k5, k6);   // creates the parameter files
        k1 = k2 = k3 = k4 = k5 = k6 = -1;
        QV_STD::WhgModus = whg;   // the sheet's build reads the mode from there
        QVWSW::CfgParm("put", k1, k2, k3, k4, k5, k6);
        FIBU_F::KplFile("load", 1, Year);
        k1200 = fibutest::keyOf("1200");
        k8400 = fibutest::keyOf("8400");
        ADR_F::AdrHead.Grp = "DBT";
        int unsorted = 0;
        meier = ADR_F::AdrNewRec(1, unsorted, 1);
        ADR_F::Adr.Code = "MEIER";
        ADR_F::Adr.Name = "Meier";
        ADR_F::Adr.Vorname = "Eva";
        ADR_F::AdrFile("put", meier);
        ADR_F::AdrReset();
        post(1, 100, k1200, k8400);
        post(1, 40, k8400, k1200, 'D', meier);
        post(1, 25, k8400, k1200);
        // Stored as a negative amount on the debit side, as older files hold it; the
        // balances stay as they are.
        FIBU_F::JrnFile("open", 1, Year, 1, 0);
        FIBU_F::JrnFile("get", 1, Year, 1, 3);
        FIBU_F::Jrn.Betrag = -25;
        FIBU_F::Jrn.Per = qint16(k1200);
        FIBU_F::Jrn.An = qint16(k8400);
        FIBU_F::JrnFile("put", 1, Year, 1, 3);
        FIBU_F::JrnFile("close", 1, Year, 1, 0);
        Ktb = KtbRecord();
        Ktb.KtbJahr = Year;
    }
    ~PrintBooks()
    {
        s.JournalClose();
        ADR_F::AdrReset();
        Ktb = KtbRecord();
        QV_STD::WhgModus = 0;
    }
    static void post(int month, double amount, int per, int an, int utyp = 0, int uidx = 0)
    {
        fibutest::setEntry(month, 5, amount, per, an, 0, utyp, uidx);
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
    void build(int konto, int von, int bis)
    {
        Ktb.KtbKonto = qint16(konto);
        Ktb.KtbVonMonat = qint16(von);
        Ktb.KtbBisMonat = qint16(bis);
        s.MakeKTB();
    }
};

QString L(const QString& t, int n) { return t.leftJustified(n); }
QString R(const QString& t, int n) { return t.rightJustified(n); }

QString cut(const KtbPrint::Row& r, int from, int width) { return r.text().mid(from, width); }

// Start of each column in a row.
constexpr int kAt[KtbPrint::Cols] = {0, 6, 15, 58, 71, 84, 101, 114};

} // namespace

TEST(AccountSheetPrint, HeaderLineHasTheEightTitlesIn126Characters)
{
    const QString h = KtbPrint::HeaderLine();
    EXPECT_EQ(h.size(), KtbPrint::LineWidth);
    EXPECT_EQ(h.toStdString(), (L("BuNr", 6) + L("Datum", 9) + L("Text", 43) + R("Soll", 12) + " " + R("Haben", 12) + " "
                                + L("Ggkto", 17) + L("U-Konto", 13) + R("Saldo", 12))
                                   .toStdString());
}

TEST(AccountSheetPrint, CellsAreFittedToTheirColumns)
{
    struct Case { int col; const char* text; const char* cell; } cases[] = {
        {0, "12345678", "12345 "},
        {1, "05.01.26", "05.01.26 "},
        {3, "1,00", "        1,00 "},
        {3, "1234567890123", "234567890123 "},   // right-aligned text keeps its end
        {5, "8400 Erlöse 19 % USt", "8400 Erlöse 19 % "},
        {7, "7,00", "        7,00"},             // the last cell has no separator
    };
    for (const Case& c : cases) EXPECT_EQ(KtbPrint::Cell(c.col, c.text), c.cell) << c.text;
    // Too wide for the column: a marked field, never a shortened amount.
    EXPECT_EQ(KtbPrint::Amount(12345678.9), "************");
    EXPECT_EQ(KtbPrint::Amount(-1234567.8), "************");
    EXPECT_EQ(KtbPrint::Amount(1234567.8), "1.234.567,80");
    EXPECT_EQ(KtbPrint::Amount(-123456.78), " -123.456,78");
}

TEST(AccountSheetPrint, TitleAndSecondLine)
{
    PrintBooks b;
    b.build(b.k1200, 1, 4);
    const QString desig = FIBU_F::KplAcct(b.k1200).KtoBez.str();
    EXPECT_EQ(KtbPrint::Title(b.s), "Konto: " + desig + "|01-04/" + QString::number(Year + 1900));
    struct Case { const char* what; const char* such; int utyp, uidx; const char* second; } cases[] = {
        {"neither", "", 0, 0, ""},
        {"search text only", "MIETE", 0, 0, "MIETE"},
        {"an index remembered without its type", "MIETE", 0, 1, "MIETE"},
        {"an index remembered without its type, no search text", "", 0, 1, ""},
        {"a person and a search text", "MIETE", 'D', 1, "D-MEIER Eva Meier  MIETE"},
        {"a person alone", "", 'D', 1, "D-MEIER Eva Meier  "},
        {"a rental unit with a search text", "MIETE", 'W', 7, "MIETE"},
        {"a rental unit alone", "", 'W', 7, ""},
    };
    for (const Case& c : cases) {
        KtbSheet s;
        s.SuchText = c.such;
        s.UTyp = c.utyp;
        s.UIdx = c.uidx == 1 ? b.meier : c.uidx;
        EXPECT_EQ(KtbPrint::SecondTitle(s), c.second) << c.what;
        const QString title = KtbPrint::Title(s);
        EXPECT_EQ(title.contains('\n'), *c.second != 0) << c.what;
    }
}

TEST(AccountSheetPrint, OpeningRow)
{
    const QString front = L("", 15);
    const QString kein = front + L("Kein Vortrag", 43);
    const QString vortrag = front + L("Vortrag EUR", 43);
    struct Case { const char* what; const char* such; int utyp; bool onClearing; double vortrag; QString line; } cases[] = {
        {"zero: 0,00 under Haben", "", 0, false, 0, vortrag + L("", 13) + R("0,00", 12) + " "},
        {"debit", "", 0, false, 12.5, vortrag + R("12,50", 12) + " " + L("", 13)},
        {"credit", "", 0, false, -3, vortrag + L("", 13) + R("3,00", 12) + " "},
        {"search text", "MIETE", 0, false, 0, kein},
        {"person on its clearing account", "", 'D', true, 7, vortrag + R("7,00", 12) + " " + L("", 13)},
        {"person on another account", "", 'D', false, 0, kein},
        {"rental unit", "", 'W', false, 0, kein},
    };
    PrintBooks b;
    Ktb.KtbKonto = qint16(b.k1200);
    for (const Case& c : cases) {
        KtbSheet s;
        s.SuchText = c.such;
        s.UTyp = c.utyp;
        s.VrrKonto = c.onClearing ? b.k1200 : b.k8400;
        s.VortragWert = c.vortrag;
        EXPECT_EQ(KtbPrint::OpeningRow(s).text().toStdString(), c.line.toStdString()) << c.what;
    }
}

TEST(AccountSheetPrint, EntryRowsWithTheirRunningBalance)
{
    PrintBooks b;
    b.build(b.k1200, 1, 1);
    ASSERT_EQ(Ktb.KtbAnzahl, 3);
    b.s.VortragWert = 1000;   // the running balance starts from the opening balance
    KtbPrint::Sheet p;
    ASSERT_TRUE(KtbPrint::Build(b.s, p));
    ASSERT_EQ(p.entries.size(), 3u);
    const QString counter = QV_STD::StrFormat("<", 16, FIBU_F::KplAcct(b.k8400).KtoBez.str());
    ASSERT_TRUE(counter.startsWith("8400"));
    struct Case { int nr; const char* soll; const char* haben; const char* ukto; const char* saldo; } cases[] = {
        {1, "      100,00", "            ", "            ", "    1.100,00"},
        {2, "            ", "       40,00", "[D-MEIER   ]", "    1.060,00"},
        {3, "      -25,00", "            ", "            ", "    1.035,00"},   // a negative amount lowers it
    };
    for (const Case& c : cases) {
        const KtbPrint::Row& r = p.entries[std::size_t(c.nr - 1)];
        SCOPED_TRACE(c.nr);
        EXPECT_EQ(r.text().size(), KtbPrint::LineWidth);
        EXPECT_EQ(cut(r, kAt[0], 6), QString::number(c.nr).leftJustified(6));
        EXPECT_EQ(cut(r, kAt[1], 9), "05.01.26 ");
        EXPECT_EQ(cut(r, kAt[2], 43), QString("Test").leftJustified(43));
        EXPECT_EQ(cut(r, kAt[3], 12), c.soll);
        EXPECT_EQ(cut(r, kAt[4], 12), c.haben);
        EXPECT_EQ(cut(r, kAt[5], 17), counter + " ");
        EXPECT_EQ(cut(r, kAt[6], 13), QString(c.ukto) + " ");
        EXPECT_EQ(cut(r, kAt[7], 12), c.saldo);
    }
    // The sums as the sheet counted them.
    EXPECT_EQ(p.salden.text().toStdString(), (L("", 15) + L("Salden  EUR", 43) + R("75,00", 12) + " " + R("40,00", 12) + " "
                                              + L("", 17) + L("Saldo/Ztr", 13) + R("35,00 S", 12))
                                                 .toStdString());
    EXPECT_EQ(p.bestand.text().size(), KtbPrint::LineWidth);
    EXPECT_EQ(cut(p.bestand, kAt[2], 43), QString("Bestand EUR").leftJustified(43));
    EXPECT_EQ(cut(p.bestand, kAt[3], 12), "       35,00") << "opening 0 when built, plus 75 less 40";
    EXPECT_EQ(cut(p.bestand, kAt[4], 12), "            ");
}

TEST(AccountSheetPrint, SumsRowsSidesAndOverflow)
{
    struct Case { double soll, haben, bestand; const char* s3; const char* s4; const char* s7; const char* b3; const char* b4; } cases[] = {
        {100, 150, 0, "      100,00", "      150,00", "     50,00 H", "", "        0,00"},
        {150, 150, -20, "      150,00", "      150,00", "      0,00 S", "", "       20,00"},
        {12345678.9, 0, 12345678.9, "************", "        0,00", "********** S", "************", ""},
    };
    PrintBooks b;
    for (const Case& c : cases) {
        KtbSheet s;
        s.SollSumme = c.soll;
        s.HabenSumme = c.haben;
        s.BestandWert = c.bestand;
        const KtbPrint::Row salden = KtbPrint::SaldenRow(s), bestand = KtbPrint::BestandRow(s);
        EXPECT_EQ(salden.text().size(), KtbPrint::LineWidth);
        EXPECT_EQ(cut(salden, kAt[3], 12), c.s3);
        EXPECT_EQ(cut(salden, kAt[4], 12), c.s4);
        EXPECT_EQ(cut(salden, kAt[6], 13), "Saldo/Ztr    ");
        EXPECT_EQ(cut(salden, kAt[7], 12), c.s7);
        EXPECT_EQ(cut(bestand, kAt[3], 12).trimmed(), QString(c.b3).trimmed());
        EXPECT_EQ(cut(bestand, kAt[4], 12).trimmed(), QString(c.b4).trimmed());
    }
}

TEST(AccountSheetPrint, CurrencyModeOneShowsEurosOfStoredMarks)
{
    PrintBooks b(1);
    b.build(b.k1200, 1, 1);
    KtbPrint::Sheet p;
    ASSERT_TRUE(KtbPrint::Build(b.s, p));
    EXPECT_EQ(cut(p.opening, kAt[2], 43), QString("Vortrag EUR").leftJustified(43));
    // 100 DM are 51,13 EUR; the balance runs in euros.
    EXPECT_EQ(cut(p.entries[0], kAt[3], 12), "       51,13");
    EXPECT_EQ(cut(p.entries[0], kAt[7], 12), "       51,13");
    QV_STD::WhgModus = 0;
    EXPECT_EQ(KtbPrint::OpeningRow(b.s).text().mid(kAt[2], 11), "Vortrag DM ");
}

// Another copy changed the month after the sheet was built: nothing of the sheet is built
// further, and the text names the month journal.
TEST(AccountSheetPrint, EntryThatCannotBeReadAgainStopsTheSheet)
{
    PrintBooks b;
    b.post(2, 70, b.k1200, b.k8400);
    b.build(b.k1200, 1, 2);
    ASSERT_EQ(Ktb.KtbAnzahl, 4);
    b.s.JournalClose();
    QFile f(b.year(1, Year, FIBU_F::JrnFileName(1, Year, 2)));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(0);
    f.close();
    KtbPrint::Sheet p;
    {
        // An emptied month journal is reported as damaged when it is read.
        MsgScript boxes{{"Journal beschädigt"}};
        EXPECT_FALSE(KtbPrint::Build(b.s, p));
    }
    EXPECT_EQ(p.failedEntry, 4);
    EXPECT_EQ(p.failedMonth, 2);
    EXPECT_EQ(p.entries.size(), 3u);
    const QString text = KtbPrint::FailedText(p);
    EXPECT_TRUE(text.contains("FEBRUAR")) << text.toStdString();
    EXPECT_TRUE(text.contains(FIBU_F::JrnFileName(1, Year, 2))) << text.toStdString();
}
