// The import of exchange tables without the window: the table loader, the settings file
// "import.qvc" and the run over its targets.
#include "ImportRun.h"

#include "ADR_F.h"
#include "CMNDLG.h"
#include "FBKNN_F.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "FIBU_U_import.h"
#include "LGR_F.h"

#include "../addresses/AdrTestSupport.h"
#include "../fibu/PostingTestSupport.h"
#include "BooksCheck.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using bookscheck::expectBooksAgree;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// Year values count from 1900, so 126 stands for 2026; the chart, the client record and the
// expected booking dates below share this one value.
constexpr int Year = 126;

// Client company 1 with the standard chart of 2026 and the journal month March open.
struct Env : fibutest::FibuDir {
    // Globals outlive a test, so these members put them back when it ends. They are initialised
    // before the constructor body runs, which means that what the body changes afterwards is
    // undone as well.
    rt::test::Restore<int> adr{ImpAdrKto, 0};
    rt::test::Restore<int> dtm{ImpDtmChg, 0};
    // March is the open journal month: rows dated in March 2026 can be posted, while a January
    // date is refused or moved, depending on ImpDtmChg.
    rt::test::Restore<int> month{FIBU_U::FbMonat, 3};
    rt::test::Restore<int> year{FIBU_U::FbJahr, Year};
    rt::test::Restore<QString> impDir{CMNDLG::ImpDir};
    Env()
    {
        MDT_F::Mdt = MDT_F::MdtRecord();
        MDT_F::Mdt.AktJahr = Year;
        Heute = "14.12.2026";
        // Loading makes the year's own chart from the standard one, and clearing lets go of it
        // again. A test that needs accounts before its run therefore loads the chart itself.
        FIBU_F::KplFile("load", 1, Year);
        FIBU_F::KplFile("clear", 0, 0);
        // Must come before the next line: the default of ImpAdrKto is -1, which would overwrite
        // the 0 the tests rely on.
        Import::ImportCfg("init");
        ImpAdrKto = 0;   // no person accounts unless a test asks for them
    }
    // The destructor body runs before the base class is destroyed, so the address files are closed
    // while the temporary directory still exists.
    ~Env() { adrtest::AdrDir::reset(); }
    // Writes a table file (Windows-1252, CR LF unless told) and gives its stored path.
    QString table(const QString& name, const QStringList& lines, const char* eol = "\r\n") const
    {
        // Each line gets its line end, the last one too. An empty list gives a file of zero bytes,
        // which the loader test uses as its empty table.
        QByteArray bytes;
        for (const QString& l : lines) bytes += rt::toCp1252(l) + eol;
        rt::test::writeAll(data(name), bytes);
        return rt::storedDir(dir.data()) + name;
    }
};

// Builds in memory what the loader would deliver. The status of a row starts as its number,
// counted from 1, and the run replaces it with the outcome; a number still standing after a run
// means the row was not taken. BankColumns comes last because it works on the titles.
Import::Table tableOf(const QStringList& titles, const std::vector<QStringList>& rows)
{
    Import::Table t;
    t.titles = titles;
    t.rows = rows;
    for (std::size_t i = 1; i <= rows.size(); ++i) t.status << QString::number(i);
    Import::BankColumns(t);
    return t;
}

} // namespace

// ---- the loader -------------------------------------------------------------------------

TEST(ImportTable, LoaderCases)
{
    Env env;
    Import::Table t;
    // Quoted titles; a quoted ";" stays in its value.
    ASSERT_TRUE(Import::TableLoad(env.table("bank.csv", {"\"BLZ\";\"Kontonummer\";\"Betrag\"",
                                                          "\"12345678\";\"4711\";\"1,00\"",
                                                          "\"1\";\"2\"",
                                                          "\"1\";\"2\";\"3\";\"4\"",
                                                          "\"a;b\";\"x\"\"y\";\"5\""}),
                                  t));
    EXPECT_EQ(t.titles, (QStringList{"BLZ", "Kontonummer", "Betrag"}));
    // Column positions count from 0; a missing column is -1, as the TAB table further down shows.
    EXPECT_EQ(t.blzCol, 0);
    EXPECT_EQ(t.ktoCol, 1);
    // The file has five lines, but the title line is no row.
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.rows[1], (QStringList{"1", "2", ""})) << "a short line is filled";
    EXPECT_EQ(t.rows[2], (QStringList{"1", "2", "3"})) << "a long line is cut";
    // Inside quotes a doubled quote stands for a single one, so the typed "x""y" is read as x"y.
    EXPECT_EQ(t.rows[3], (QStringList{"a;b", "x\"y", "5"})) << "quotes keep the separator";
    EXPECT_EQ(t.status, (QStringList{"1", "2", "3", "4"}));

    // A TAB table with LF line ends only.
    ASSERT_TRUE(Import::TableLoad(env.table("lines.tsv", {"KENNER\tKNNBEZ", "A1\tEins", "A2\tZwei"}, "\n"), t));
    // The same table object is loaded a second time: two rows, not six, show that the loader
    // replaces the earlier content.
    EXPECT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[1], (QStringList{"A2", "Zwei"}));
    EXPECT_EQ(t.blzCol, -1);

    // Empty or missing: nothing.
    EXPECT_FALSE(Import::TableLoad(env.table("empty.csv", {}), t));
    // The titles of the TAB table must be gone too, so a failed load cannot leave the previous
    // table behind.
    EXPECT_TRUE(t.titles.isEmpty());
    EXPECT_FALSE(Import::TableLoad(rt::storedDir(env.dir.data()) + "fehlt.csv", t));
}

// ---- the settings file ---------------------------------------------------------------------

TEST(ImportCfg, GoldenFileAndOlderVersion)
{
    Env env;
    // Both flags get the opposite of their defaults (-1 for ImpAdrKto, 0 for ImpDtmChg), so the
    // values read back below can only come from the file.
    ImpAdrKto = 0;
    ImpDtmChg = -1;
    CMNDLG::ImpDir = "C:\\IMPORT";
    Import::ImpKeys = {"BANK", "VRRD", "VRRK"};
    Import::BufDir = "C:\\BANK";
    Import::BufFile = "Umsatz.csv";
    Import::ImportCfg("save");
    EXPECT_EQ(rt::test::readAll(env.mdt(1, "import.qvc")), rt::test::readAll(rt::test::testData("import.qvc")));

    // Read back.
    Import::ImportCfg("init");
    // Emptied by hand so that the check after the load cannot pass on the value set above.
    CMNDLG::ImpDir.clear();
    Import::ImportCfg("load");
    EXPECT_EQ(ImpAdrKto, 0);
    EXPECT_EQ(ImpDtmChg, -1);
    EXPECT_EQ(CMNDLG::ImpDir, "C:\\IMPORT");
    EXPECT_EQ(Import::BufFile, "Umsatz.csv");

    // Version 10705: the bank-line file and folder keep their defaults.
    QByteArray v = rt::test::readAll(rt::test::testData("import.qvc"));
    // The version stands in bytes 2 and 3, low byte first: 10705 is 41 * 256 + 209, so byte 2
    // becomes 209 and byte 3 becomes 41.
    v[2] = char(10705 & 0xFF);
    v[3] = char(10705 >> 8);
    // The search text includes the drive because the bare word BANK also occurs earlier as an
    // import key. The cut lies two bytes ahead of the folder's text, so the shortened file ends
    // before it.
    const int cut = v.indexOf("C:\\BANK") - 2;
    rt::test::writeAll(env.mdt(1, "import.qvc"), v.left(cut));
    Import::ImportCfg("load");
    // No init came before this load and BufFile still held Umsatz.csv, so the load itself has to
    // set the default.
    EXPECT_EQ(Import::BufFile, "BU_Import.csv");
    EXPECT_EQ(Import::BufDir, QV_Sys::DataPath);
    // Fields that stand before the cut are still read from the older file.
    EXPECT_EQ(Import::ImpKeys[2], "VRRK");
    EXPECT_EQ(ImpDtmChg, -1);

    // Fewer than five fields: the defaults.
    rt::test::writeAll(env.mdt(1, "import.qvc"), v.left(8));
    Import::ImportCfg("load");
    // Before this load the flags were 0 and -1. Both have to change, which shows that a file that
    // is too short brings back the defaults instead of leaving the old values.
    EXPECT_EQ(ImpAdrKto, -1);
    EXPECT_EQ(ImpDtmChg, 0);
}

// ---- targets ---------------------------------------------------------------------------------

TEST(ImportRun, ChartStopsAt250Accounts)
{
    Env env;
    FIBU_F::KplFile("load", 1, Year);
    const int before = FIBU_F::KplHead.Anz;
    // Fill the chart to 245 accounts.
    for (int i = before; i < 245; ++i)
        FIBU_U::KplImportAdd({"KONTONR", "KONTONAME"}, {QString::number(5000 + i), "Konto"});
    // The limit is traced from exactly this count, so a different standard chart or a refused
    // account must fail here and not later.
    ASSERT_EQ(FIBU_F::KplHead.Anz, 245);
    FIBU_F::KplFile("save", 1, Year);
    FIBU_F::KplFile("clear", 0, 0);

    // Ten rows meet five free places: 245 + 5 = 250. Rows 1 to 5 go in, row 6 is refused with the
    // box, and the run ends there, so rows 7 to 10 keep their numbers.
    std::vector<QStringList> rows;
    for (int i = 0; i < 10; ++i) rows.push_back({QString::number(9000 + i), "Neu " + QString::number(i)});
    Import::Table t = tableOf({"KONTONR", "KONTONAME"}, rows);
    Import::RunContext c;
    c.typ = "KPL";
    c.kplMdt = 1;
    c.kplJahr = Year;
    MsgScript boxes{{"Keine weiteren Konten möglich!", Answer::Ignore}};
    Import::Run(t, c);
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(t.status, (QStringList{"importiert!", "importiert!", "importiert!", "importiert!", "importiert!", "- - -",
                                     "7", "8", "9", "10"}));
    // Dropping the chart from memory first makes the load read the file, so the count proves what
    // was saved and not what was still loaded.
    FIBU_F::KplFile("clear", 0, 0);
    FIBU_F::KplFile("load", 1, Year);
    EXPECT_EQ(FIBU_F::KplHead.Anz, 250) << "the chart is saved";
}

// An identifier list takes 99 entries. Of the 101 rows the first already counts as imported, K1 to
// K99 fill the list, and K100 finds no place.
TEST(ImportRun, IdentifiersStopAt99AndSkipImportedRows)
{
    Env env;
    std::vector<QStringList> rows;
    for (int i = 0; i < 101; ++i) rows.push_back({QString("K%1").arg(i), "Kenner"});
    Import::Table t = tableOf({"KENNER", "KNNBEZ"}, rows);
    // A row with this status is passed over, so running a partly imported table again does not add
    // it twice.
    t.status[0] = "importiert!";
    Import::RunContext c;
    c.typ = "KNN";
    c.knnKey = "TEST";
    MsgScript boxes{{"Keine weiteren Kenner möglich!", Answer::Cancel}};
    Import::Run(t, c);
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(t.status.count("importiert!"), 100) << "the first was passed over, 99 added";
    EXPECT_EQ(t.status[100], "- - -");
    FBKNN_F::KnnFile("load", "TEST");
    EXPECT_EQ(FBKNN_F::KnnHead.Anz, 99);
    // The list is filled from position 1, and K1 stands there because K0 was passed over.
    EXPECT_EQ(FBKNN_F::KnnLst[1].Kenner.str().trimmed(), "K1");
}

TEST(ImportRun, BankLinesIntoAFullingMonth)
{
    Env env;
    FIBU_F::KplFile("load", 1, Year);
    // The key BANK is looked up in the loaded chart, hence the load before and the clear after.
    // Without an account for it the bank lines would have nothing to be posted against.
    const int bank = FIBU_U::ZekKonto("BANK");
    ASSERT_GT(bank, 0);
    FIBU_F::KplFile("clear", 0, 0);
    std::vector<QStringList> rows;
    // The amounts run from 1,00 to 95,00, so there are more rows than the month can hold and no
    // two of them are alike.
    for (int i = 1; i <= 95; ++i)
        rows.push_back({"05.03.2026", QString("Zahlung %1").arg(i), "Meier", QString("%1,00").arg(i)});
    Import::Table t = tableOf({"Buchungstag", "Verwendungszweck", "Empfänger", "Betrag"}, rows);
    Import::RunContext c;
    c.typ = "BUF";
    MsgScript boxes{{"Fehler-Log", Answer::Ok}};
    Import::Run(t, c);
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(t.status.count("importiert!"), FIBU_F::JrnMax);
    // A full month does not end the run as a full chart does: each row beyond JrnMax is marked as
    // refused, so both counts together give 95.
    EXPECT_EQ(t.status.count("- - -"), 95 - FIBU_F::JrnMax);
    EXPECT_EQ(fibutest::entryCount(3), FIBU_F::JrnMax);
    expectBooksAgree(250);
}

TEST(ImportRun, BankColumnWithoutAccountColumnUsesTheChosenKeyAndUnknownBanksAreLogged)
{
    Env env;
    Import::RunContext c;
    c.typ = "BUF";
    c.autoBank = true;
    // A house bank is written as bank code and account number joined: 10020030 and 4711 give
    // 100200304711. The key at the same position of houseBankZek belongs to it.
    c.houseBanks = {"100200304711", "", "", ""};
    c.houseBankZek = {"BANK", "", "", ""};
    // Only a bank-code column: the chosen key counts for every row.
    Import::Table t = tableOf({"BLZ", "Buchungstag", "Verwendungszweck", "Betrag"},
                              {{"99999999", "05.03.2026", "Miete", "10,00"}});
    {
        // Bank code 99999999 belongs to no house bank, yet the row is posted: without an account
        // column there is nothing to compare, and the missing match is no error.
        MsgScript boxes{{"1 Zeilen gebucht, 0 Zeilen abgewiesen", Answer::Ok}};
        Import::Run(t, c);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(t.status[0], "importiert!");

    // Both columns: a row of no house bank is logged and left.
    Import::Table u = tableOf({"BLZ", "Kontonummer", "Buchungstag", "Verwendungszweck", "Betrag"},
                              {{"10020030", "4711", "06.03.2026", "Miete", "11,00"},
                               {"55566677", "123", "06.03.2026", "Miete", "12,00"}});
    // This table was built in memory, so the log counts its rows from 1 and the second row is
    // Zeile 2. For a table loaded from a file the title line is counted as well.
    MsgScript boxes{{"Zeile 2: BankCode fehlt zu Konto 55566677/123\r\n1 Zeilen gebucht, 1 Zeilen abgewiesen", Answer::Ok}};
    Import::Run(u, c);
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(u.status, (QStringList{"importiert!", "- - -"}));
    expectBooksAgree(250);
}

TEST(ImportRun, AmountThatIsNoNumberPostsNothing)
{
    Env env;
    // Each row has one fault of its own: the first an amount in words, the second a readable
    // amount on a day that does not exist.
    Import::Table t = tableOf({"Buchungstag", "Verwendungszweck", "Betrag"},
                              {{"05.03.2026", "Miete", "zehn"}, {"31.02.2026", "Miete", "5,00"}});
    Import::RunContext c;
    c.typ = "BUF";
    MsgScript boxes{{"Betrag nicht lesbar: zehn", Answer::Ok}};
    Import::Run(t, c);
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(t.status, (QStringList{"- - -", "- - -"}));
    // An unreadable amount must not turn into an entry over zero, so the month has to stay empty.
    EXPECT_EQ(fibutest::entryCount(3), 0);
}

TEST(ImportRun, JournalLinesWithAndWithoutDateAdjustment)
{
    for (int adjust : {0, -1}) {
        Env env;
        // Has to follow Env, which sets ImpDtmChg to 0 when it is built.
        ImpDtmChg = adjust;
        // The first row has an address code but no address type, the second a date outside the
        // open month; only the second depends on the adjustment.
        Import::Table t = tableOf({"ADRTYP", "ADRCODE", "BUDATUM", "BUTEXT", "BETRAG", "PERKTONR", "ANKTONR"},
                                  {{"", "00001", "10.03.2026", "Im Monat", "20,00", "1200", "8400"},
                                   {"", "", "31.01.2026", "Januar", "30,00", "1200", "8400"}});
        Import::RunContext c;
        c.typ = "JRN";
        MsgScript boxes;
        if (!adjust) boxes.add({"Zeile 2: Buchungsdatum: 31.01.2026\r\n1 Zeilen gebucht, 1 Zeilen abgewiesen", Answer::Ok});
        else boxes.add({"2 Zeilen gebucht, 0 Zeilen abgewiesen", Answer::Ok});
        Import::Run(t, c);
        EXPECT_TRUE(boxes.done()) << adjust;
        EXPECT_EQ(t.status[0], "importiert!");
        EXPECT_EQ(t.status[1], adjust ? "importiert!" : "- - -");
        ASSERT_EQ(fibutest::entryCount(3), adjust ? 2 : 1);
        EXPECT_EQ(fibutest::entryAt(3, 1).UTyp, 0) << "no ADRTYP: no person account";
        if (adjust) {
            // The adjustment moves 31.01.2026 into the journal month, giving 31.03.2026.
            EXPECT_EQ(fibutest::entryAt(3, 2).Datum, rt::PackedDate(Year, 3, 31));
        }
        expectBooksAgree(250);
    }
}

// A journal table from a file, with and without the byte-order mark a UTF-8 editor puts
// before the titles: the log names each refused row by its line in the file (the titles
// are line 1) and ends with the counts of the run.
TEST(ImportRun, JournalTableFromAFileLogsFileLinesAndTheCounts)
{
    struct Case {
        const char* what;
        QByteArray lead;   // bytes before the title line
        QString subject;   // the text of the first row as typed
    } cases[] = {
        {"Windows-1252", QByteArray(), QStringLiteral("Miete März")},
        {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF"), QStringLiteral("Miete März")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Env env;
        const QStringList lines{"BUDATUM;BUTEXT;BETRAG;PERKTONR;ANKTONR", "10.03.2026;" + c.subject + ";20,00;1200;8400",
                                "31.01.2026;Januar;30,00;1200;8400", "11.03.2026;Zins;5,00;1200;8400"};
        QByteArray bytes = c.lead;
        // Without the mark the lines are written as Windows-1252, with it as UTF-8, so the ä of
        // März is one byte in the first file and two in the second.
        for (const QString& l : lines) bytes += (c.lead.isEmpty() ? rt::toCp1252(l) : l.toUtf8()) + "\r\n";
        rt::test::writeAll(env.data("buchungen.csv"), bytes);
        Import::Table t;
        ASSERT_TRUE(Import::TableLoad(rt::storedDir(env.dir.data()) + "buchungen.csv", t));
        // If the mark stayed attached to the first title, the date column would not be recognised.
        EXPECT_EQ(t.titles.first(), "BUDATUM");
        Import::RunContext run;
        run.typ = "JRN";
        MsgScript boxes{{"Zeile 3: Buchungsdatum: 31.01.2026\r\n2 Zeilen gebucht, 1 Zeilen abgewiesen", Answer::Ok}};
        Import::Run(t, run);
        EXPECT_TRUE(boxes.done());
        // A refused row does not end a journal run; the row after it is still posted.
        EXPECT_EQ(t.status, (QStringList{"importiert!", "- - -", "importiert!"}));
        ASSERT_EQ(fibutest::entryCount(3), 2);
        EXPECT_EQ(fibutest::entryAt(3, 1).Text.str().trimmed(), "Miete März");
        expectBooksAgree(250);
    }
}

TEST(ImportRun, AddressesAreCreatedEveryRunAndInsurersToo)
{
    for (const char* grp : {"DBT", "VSA"}) {
        Env env;
        Import::Table t = tableOf({"ADRNR", "NNAME", "ORT"}, {{"X1", "Erste", "Bonn"}, {"X2", "Zweite", "Köln"}});
        Import::RunContext c;
        c.typ = grp;
        Import::Run(t, c);
        EXPECT_EQ(t.status, (QStringList{"*", "*"})) << grp;
        // The same table runs again with its rows already marked "*". That mark does not make a
        // row pass over, as "importiert!" does for identifiers, so two more addresses are created.
        Import::Run(t, c);
        ADR_F::AdrHead.Grp = grp;
        ADR_F::AdrFile("get", 0);
        EXPECT_EQ(ADR_F::AdrHead.anzd, 4) << grp << ": imported twice, there twice";
        // The second run appends records 3 and 4, so record 4 is its second row.
        ADR_F::AdrFile("get", 4);
        EXPECT_EQ(ADR_F::Adr.Name.str().trimmed(), "Zweite");
        EXPECT_EQ(ADR_F::Adr.Ort.str().trimmed(), "Köln");
    }
}

TEST(ImportRun, FullAddressBookStopsAtTheFirstRowItCannotTake)
{
    Env env;
    ADR_F::AdrHead.Grp = "DBT";
    ADR_F::AdrFile("open");
    // One real address gives the book its files and a valid header, which is then changed in
    // place.
    adrtest::addAddress("A", "Eins");
    ADR_F::AdrFile("close");
    {
        QFile stm(env.data("ADRBOOK/DBTSTM.qvd"));
        ASSERT_TRUE(stm.open(QIODevice::ReadWrite));
        ADR_F::AdrHeadRecord h = rt::decodeRecord<ADR_F::AdrHeadRecord>(stm.read(256));
        // The header claims one address fewer than the index can hold, so exactly one place is
        // left.
        h.RecMax = h.anzd = qint16(IDX_F::IdxMaxPos - 1);
        // Record 0 is the header, so IdxMaxPos records of 256 bytes cover it and the addresses 1
        // to IdxMaxPos - 1.
        ASSERT_TRUE(stm.resize(qint64(IDX_F::IdxMaxPos) * 256));
        // Reading the header moved the file position; without going back, the changed header would
        // land behind it.
        stm.seek(0);
        stm.write(rt::encodeRecord(h));
        // The values file holds a record for each address the master holds.
        QFile val(env.data("ADRBOOK/DBTVAL.qvd"));
        ASSERT_TRUE(val.open(QIODevice::ReadWrite));
        ASSERT_TRUE(val.resize(qint64(IDX_F::IdxMaxPos) * rt::recordSize<ADR_F::AdrValRecord>()));
    }
    // Closes the book after the change, so that the run reads the new header from the file.
    adrtest::AdrDir::reset();
    Import::Table t = tableOf({"NNAME"}, {{"Letzte"}, {"Zuviel"}, {"Auch"}});
    Import::RunContext c;
    c.typ = "DBT";
    MsgScript boxes{{"Zeile 2: kein weiterer Datensatz möglich", Answer::Ok}};
    Import::Run(t, c);
    EXPECT_TRUE(boxes.done());
    // Letzte takes the last place. Zuviel is refused and ends the run; unlike in the chart run,
    // the refused row keeps its number, as does Auch, which was not reached.
    EXPECT_EQ(t.status, (QStringList{"*", "2", "3"}));
    adrtest::AdrDir::reset();
    ADR_F::AdrHead.Grp = "DBT";
    EXPECT_EQ(ADR_F::AdrFile("open"), 1) << "the book stays readable";
    ADR_F::AdrFile("get", IDX_F::IdxMaxPos);
    EXPECT_EQ(ADR_F::Adr.Name.str().trimmed(), "Letzte");
}

TEST(ImportRun, ProductRowsBecomeProducts)
{
    Env env;
    Import::Table t = tableOf({"CODE", "ARTIKEL", "PREIS1"}, {{"P1", "Schraube", "1,50"}, {"P2", "Mutter", "0,75"}});
    Import::RunContext c;
    c.typ = "LGR";
    Import::Run(t, c);
    EXPECT_EQ(t.status, (QStringList{"importiert!", "importiert!"}));
    LGR_F::LgrFile("get", 0);
    EXPECT_EQ(LGR_F::LgrHead.Anzahl, 2);
    LGR_F::LgrFile("get", 2);
    EXPECT_EQ(LGR_F::LgrStm.Artikel.str().trimmed(), "Mutter");
    // The destructor of Env closes only the address files, so the product files have to be closed
    // here, before the directory goes.
    LGR_F::LgrReset();
}

TEST(ImportRun, UnknownTargetDoesNothing)
{
    Env env;
    Import::Table t = tableOf({"A"}, {{"1"}});
    Import::RunContext c;
    c.typ = "XYZ";
    // An empty script: no box is expected for an unknown target.
    MsgScript none;
    Import::Run(t, c);
    EXPECT_EQ(t.status, QStringList{"1"});
}

// Another copy holds the address master: nothing is written.
TEST(ImportRun, AnotherCopyHoldsTheAddressBook)
{
    Env env;
    ADR_F::AdrHead.Grp = "DBT";
    // Opening and closing once creates the files, so there is something to lock and to compare,
    // and leaves this copy holding nothing.
    ADR_F::AdrFile("open");
    ADR_F::AdrFile("close");
    auto other = rt::test::spawnHelper("adrops", env.dir, QStringList{"DBT"});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("lock 0"), "1");
    // Read after the other copy has its lock, so anything written while locking is already part of
    // the comparison.
    const QByteArray before = rt::test::readAll(env.data("ADRBOOK/DBTSTM.qvd"));
    Import::Table t = tableOf({"NNAME"}, {{"Neu"}});
    Import::RunContext c;
    c.typ = "DBT";
    {
        // Cancel in the lock box leads to the second box, which reports the abandoned run; the row
        // then keeps its number.
        MsgScript boxes{{"Datei ist in Bearbeitung!", Answer::Cancel},
                        {"Der Datenimport wurde abgebrochen.", Answer::Ok}};
        Import::Run(t, c);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(t.status, QStringList{"1"});
    EXPECT_EQ(rt::test::readAll(env.data("ADRBOOK/DBTSTM.qvd")), before);
    EXPECT_EQ(other->finish(), 0);
}
