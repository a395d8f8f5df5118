// Exports of the journal month: own table, universal table with gross, VAT and net, and
// the DATEV table, against golden files of a fixture month.
#include "CMNDLG.h"
#include "Codec.h"
#include "ExportTestSupport.h"
#include "FIBU_U_export.h"

#include <gtest/gtest.h>

using namespace FIBU_F;
using namespace fibutest;

namespace {

// March 2026 of the small books: VAT splits of every kind, a tax-account entry, a
// negative amount, umlauts, quotes and ";" in texts, a rental unit, a key without an
// account and an account number with leading zeros.
struct MarchBooks : SmallBooks {
    MarchBooks()
    {
        // The rows fix the chart key of each account through the k constants, and the order here
        // is the row order in the golden files. An entry added, moved or reworded changes all five
        // of them, so they have to be renewed together.
        writeMonth(3, {
            entry(3, 5, "Miete März", 1190.00, kBank, k8400, u'M', 1),
            entry(3, 5, "Umsatzsteuer Miete", 190.00, kBank, kUst),
            entry(3, 7, "  Büromaterial  ", 119.00, k3400, kBank, u'K', 2),
            entry(3, 9, "Storno \"Kasse\"; Rückbuchung", -50.00, kKasse, kBank),
            entry(3, 10, "Wareneingang gegen Erlös", 100.00, k3400, k8400),
            entry(3, 11, "Erlös ermäßigt", 107.00, kBank, k8300),
            entry(3, 12, "Betriebsbedarf über vierzig Zeichen Text", 55.35, k4980, kKasse),
            entry(3, 14, "Reparatur Wohnung", 80.00, kBank, k1410, u'W', 7),
            entry(3, 15, "Konto fehlt", 10.00, 200, kBank),
            entry(3, 16, "Software", 1234567.89, k0027, kBank),
            entry(3, 31, "Provision", 110.70, kBank, k8500),
        });
    }
    QString out(const QString& name) const { return data(name); }
};

// The exports are written in Windows-1252, so the bytes are decoded before they are compared with
// literals or printed in a failure message.
QString show(const QByteArray& bytes) { return rt::fromCp1252(bytes); }

// Compares raw bytes, so line ends, padding and the encoding of umlauts count as much as the
// figures do.
void expectGolden(const QString& written, const QString& golden)
{
    const QByteArray actual = readAll(written);
    const QByteArray expected = readAll(rt::test::testData(golden));
    // Without this check an empty golden file would match an export that wrote nothing. The
    // assertion leaves only this helper; the calling test goes on.
    ASSERT_FALSE(expected.isEmpty()) << golden.toStdString();
    EXPECT_EQ(actual, expected) << golden.toStdString() << "\n" << show(actual).toStdString();
}

} // namespace

TEST(JournalExport, FileNameOfClientYearAndPeriod)
{
    // Years count from 1900. Client 305, year 99 and period 12 give 305, 1999 and 12, hence
    // BUCHDAT305199912. The client is padded to three digits and the period to two; 0 and 13 go
    // into the name unchanged.
    struct Case { int mdt, jahr, per; const char* ext; const char* name; } cases[] = {
        {1, 126, 3, ".tsv", "BUCHDAT001202603.tsv"},
        {1, 126, 0, ".tsv", "BUCHDAT001202600.tsv"},
        {12, 126, 13, ".csv", "BUCHDAT012202613.csv"},
        {305, 99, 12, ".csv", "BUCHDAT305199912.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FIBU_U::ExportName(c.mdt, c.jahr, c.per, c.ext), QString(c.name)) << c.name;
}

TEST(JournalExport, GoldenFilesOfTheThreeTables)
{
    // The extension matters as well as the function: ExportQv and ExportDatev each run once as
    // .tsv and once as .csv, with a golden file for either form.
    struct Case { void (*run)(const QString&); const char* file; const char* golden; } cases[] = {
        {FIBU_U::ExportQv, "BUCHDAT001202603.tsv", "journal_export_qv.tsv"},
        {FIBU_U::ExportUni, "BUCHDAT001202603.tsv", "journal_export_uni.tsv"},
        {FIBU_U::ExportDatev, "BUCHDAT001202603.csv", "journal_export_datev.csv"},
        {FIBU_U::ExportDatev, "BUCHDAT001202603.tsv", "journal_export_datev.tsv"},
        {FIBU_U::ExportQv, "BUCHDAT001202603.csv", "journal_export_qv.csv"},
    };
    for (const Case& c : cases) {
        // Fresh books for each case, so a file left by an earlier run cannot satisfy the
        // comparison, and the checks of the globals below start from the same state.
        MarchBooks b;
        c.run(b.out(c.file));
        expectGolden(b.out(c.file), c.golden);
        // Columns, titles and current row are globals of CMNDLG through which the table is built.
        // Left filled, they would leak into the next export.
        EXPECT_EQ(CMNDLG::ExpCols, 0) << c.golden;
        EXPECT_TRUE(CMNDLG::ExpTitles.isEmpty()) << c.golden;
        EXPECT_TRUE(CMNDLG::ExpRow.isEmpty()) << c.golden;
        EXPECT_FALSE(JrnIsOpen()) << "a journal the export opened itself is closed again";
        EXPECT_EQ(KplHead.Anz, 0) << "a chart the export loaded itself is cleared again";
        EXPECT_EQ(QV_FIL::UstSatz[2], 7.0) << "the year's rates stay, whatever reading an address loads";
        EXPECT_EQ(QV_FIL::UstSatz[3], 10.7);
    }
}

// The journal window has its month open (header read, current entry moved) and the
// chart loaded: the export reads them as they are and leaves them so.
TEST(JournalExport, WorksOnTheMonthTheWindowHoldsOpen)
{
    MarchBooks b;
    JrnFile("open", 1, Year, 3, 0);
    JrnFile("get", 1, Year, 3, 0);
    // Set after "get", which reads the header. The value is arbitrary but recognisable: an export
    // that read the header again or moved through the entries with it would lose the 7.
    JrnHead.Akt = 7;
    KplFile("load", 1, Year);
    FIBU_U::ExportQv(b.out("q.tsv"));
    expectGolden(b.out("q.tsv"), "journal_export_qv.tsv");
    // The reverse of the golden file test: there the export opened the journal and loaded the
    // chart itself and had to undo both, here neither belongs to it.
    EXPECT_TRUE(JrnIsOpen());
    EXPECT_EQ(JrnHead.Akt, 7);
    EXPECT_EQ(KplHead.Anz, int(SmallChart.size()));
    // The test opened the month, and the export has left it open, so the test has to close it.
    JrnFile("close", 1, Year, 3, 0);
}

TEST(JournalExport, VatSplitOfTheJournalAmount)
{
    SmallBooks b;
    // The split is rounded to cents and the net is the rest: 100.00 gross at 19 % holds 100 * 19 /
    // 119 = 15.966, so 15.97 VAT and 84.03 net. Taken as net, the same 100.00 gives 19.00 VAT and
    // 119.00 gross. The sign of the amount carries through all three figures.
    struct Case { double amount; int per, an; int key; double gross, vat, net; } cases[] = {
        {100.00, kBank, k8400, 1, 100.00, 15.97, 84.03},    // different keys: the amount is gross
        {119.00, k3400, kBank, 1, 119.00, 19.00, 100.00},
        {100.00, k3400, k8400, 1, 119.00, 19.00, 100.00},   // equal keys: the amount is net
        {250.00, kBank, kKasse, 0, 250.00, 0.00, 250.00},   // both 0 count as equal
        {-50.00, kKasse, kBank, 0, -50.00, 0.00, -50.00},
        {107.00, kBank, k8300, 2, 107.00, 7.00, 100.00},
        {-119.00, kBank, k8400, 1, -119.00, -19.00, -100.00},
    };
    for (const Case& c : cases) {
        // Chart keys start at 1 and the vector at 0, hence the - 1. Column 2 of a chart row is the
        // account's tax key.
        const int pk = SmallChart[std::size_t(c.per - 1)].value(2).toInt();
        const int ak = SmallChart[std::size_t(c.an - 1)].value(2).toInt();
        const FIBU_U::VatSplit s = FIBU_U::VatSplitOf(c.amount, pk, ak, QV_FIL::UstSatz);
        EXPECT_EQ(s.key, c.key) << c.amount;
        // The tolerance only absorbs binary fractions. An unrounded VAT of 15.966 would fail
        // against 15.97.
        EXPECT_NEAR(s.gross, c.gross, 1e-9) << c.amount;
        EXPECT_NEAR(s.vat, c.vat, 1e-9) << c.amount;
        EXPECT_NEAR(s.net, c.net, 1e-9) << c.amount;
    }
}

TEST(JournalExport, CurrencyModesNameAndConvertTheAmounts)
{
    // One stored amount, three readings: mode 0 prints it as DM, mode 1 divides it by 1.95583 and
    // prints 100,00 EUR, mode 2 prints it unchanged as EUR. The DM mark is padded to three
    // characters.
    struct Case { int mode; const char* qvRow; } cases[] = {
        {0, "\t        \t\t1200\t1000\tBar\t02.03.26\t195,58\t0\tDM \r\n"},
        {1, "\t        \t\t1200\t1000\tBar\t02.03.26\t100,00\t0\tEUR\r\n"},
        {2, "\t        \t\t1200\t1000\tBar\t02.03.26\t195,58\t0\tEUR\r\n"},
    };
    for (const Case& c : cases) {
        SmallBooks b;
        // 195.583 is 100 times the fixed rate of 1.95583, so the converted amount comes out even,
        // while the other two modes show the rounding to 195,58.
        writeMonth(3, {entry(3, 2, "Bar", 195.583, kBank, kKasse)});
        SmallBooks::storeCurrency(c.mode);
        FIBU_U::ExportQv(b.data("q.tsv"));
        const QString text = show(readAll(b.data("q.tsv")));
        // Only the end of the file is compared, which leaves the title row out of this test.
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.qvRow))) << c.mode << " " << text.toStdString();
    }
}

// The carry-forward and closing periods are exported like a month; an entry of the
// closing period carries its December date.
TEST(JournalExport, CarryForwardAndClosingPeriods)
{
    // Period and calendar month differ here: period 0 holds an entry of 1 January, period 13 one
    // of 31 December. The date column has to follow the entry's date, not the period number.
    struct Case { int per, month; const char* row; } cases[] = {
        {0, 1, "EUR\";\"500,00\";\"H\";\"\";\"1000\";\"Vortrag Kasse\";\"01.01.\";\"1200\"\r\n"},
        {13, 12, "EUR\";\"500,00\";\"H\";\"\";\"1000\";\"Vortrag Kasse\";\"31.12.\";\"1200\"\r\n"},
    };
    for (const Case& c : cases) {
        SmallBooks b;
        writeMonth(c.per, {entry(c.month, c.month == 1 ? 1 : 31, "Vortrag Kasse", 500.00, kKasse, kBank)});
        // ExportDatev is given only a path, so the period is set in this global before the call.
        FIBU_U::FbMonat = c.per;
        const QString name = FIBU_U::ExportName(1, Year, c.per, ".csv");
        FIBU_U::ExportDatev(b.data(name));
        const QString text = show(readAll(b.data(name)));
        EXPECT_TRUE(text.endsWith("\"" + QString::fromUtf8(c.row))) << c.per << " " << text.toStdString();
        // Two line ends are the title row and the single entry.
        EXPECT_EQ(text.count("\r\n"), 2) << c.per;
    }
}

TEST(JournalExport, EmptyMonthGivesTheTitleRowOnly)
{
    // No month is written, so the export meets a period without a journal file.
    SmallBooks b;
    FIBU_U::ExportUni(b.data("u.tsv"));
    EXPECT_EQ(show(readAll(b.data("u.tsv"))).toStdString(),
              "AdrTyp\tAdrCode\tAdrName\tPerKtoNr\tAnKtoNr\tBuText\tBuDatum\tBrtBetrag\tUStBetrag\tNtoBetrag\tUId\tWKZ\r\n");
    EXPECT_FALSE(QFile::exists(b.year(1, Year, JrnFileName(1, Year, 3)))) << "no empty journal left behind";
}

TEST(JournalExport, FileThatCannotBeCreatedWritesNothing)
{
    MarchBooks b;
    QDir().mkpath(b.data("BUCHDAT001202603.csv"));   // a folder where the file should go
    // Has to stand before the export, as it answers the box that the failed creation brings up.
    // Cancel ends the attempt.
    rt::test::MsgScript boxes{{"gesperrt", rt::Answer::Cancel}};
    FIBU_U::ExportDatev(b.data("BUCHDAT001202603.csv"));
    EXPECT_TRUE(boxes.done());
    EXPECT_TRUE(QFileInfo(b.data("BUCHDAT001202603.csv")).isDir());
    // The failure path has to clear the same globals and close the journal just as a finished
    // export does, although no row reached a file.
    EXPECT_EQ(CMNDLG::ExpCols, 0);
    EXPECT_TRUE(CMNDLG::ExpTitles.isEmpty());
    EXPECT_FALSE(JrnIsOpen());
}
