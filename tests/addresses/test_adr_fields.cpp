// The fields of an address by name (letter variables, exchange columns) and the
// exchange tables written from marked addresses and read back as new addresses.
#include "ADR_U.h"
#include "AdrTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace ADR_F;
using adrtest::AdrDir;
using adrtest::readAll;

namespace {

// DocVar takes its name by reference and strips a leading $ from it, so it gets a copy here and
// the table can pass literals.
QString docVar(const QString& name)
{
    QString n = name;
    return ADR_U::DocVar(n);
}

// Works like docVar: FieldValue is handed a modifiable copy of the name, and its effect is then
// read from the globals Adr and AdrVal.
void fieldValue(const QString& name, const QString& value)
{
    QString n = name;
    ADR_U::FieldValue(n, value);
}

} // namespace

TEST(AdrFields, FieldListNamesTheTwentyFourColumns)
{
    // The list starts with an entry of its own, so a size of 24 below also proves that FieldList
    // replaces what the caller had instead of appending to it.
    QStringList names{"old"};
    int count = 0;
    ADR_U::FieldList(names, count);
    EXPECT_EQ(count, 24);
    ASSERT_EQ(names.size(), 24);
    EXPECT_EQ(names[0], "Absender");
    EXPECT_EQ(names[6], "AdrNr");
    EXPECT_EQ(names[16], "VRRKonto");
    EXPECT_EQ(names[19], "Info");
    EXPECT_EQ(names[23], "BankInh");
}

// DocVar reads the current address from the globals Adr and AdrVal and the letter head from
// SysVar, so all of them are set before the table runs. Each case also sets the currency mode, on
// which WKZ and VRRKONTO depend.
TEST(AdrFields, DocVarTable)
{
    Adr = AdrRecord();
    AdrVal = AdrValRecord();
    Adr.Code = "K0815";
    Adr.Vorname = "";
    Adr.Name = "Schulze";
    Adr.Strasse = "Am Markt 3";
    AdrVal.Rabatt = 1234.5;
    // Chosen as ten times the fixed rate of 1.95583 DM to the euro: mode 0 rounds it to 19,56 DM,
    // mode 1 divides it by the rate and gives 10,00 EUR.
    AdrVal.VrrAlt = 19.5583;
    AdrVal.Info = "Zeile 1\r\nZeile 2";
    AdrVal.BankBLZ = "37050198";
    QV_Sys::SysVar[1] = "  Firma Kopf  ";
    QV_Sys::SysVar[9] = "Absenderzeile   ";
    Heute = "14.12.2026";

    struct Case {
        const char* name;
        int currency;
        const char* value;
    } cases[] = {
        {"NAME", 0, "Schulze"},                  // blank first name: no leading blank
        {"$NAME", 0, "Schulze"},
        {"$name", 0, "Schulze"},
        {"ADRNR", 0, "K0815"},
        {"$Strasse", 0, "Am Markt 3"},
        {"VNAME", 0, ""},
        {"WKZ", 0, "DM "},                       // with its blank
        {"WKZ", 2, "EUR"},
        {"$WKZ", 1, "EUR"},
        {"$XYZ", 0, "XYZ"},
        {"XYZ", 0, "XYZ"},
        {"AWNAME1", 0, "  Firma Kopf  "},       // as stored
        {"ABSENDER", 0, "Absenderzeile"},
        {"DATUM", 0, "14.12.2026"},
        {"RABATT", 1, "1.234,50"},               // a number, never converted
        {"VRRKONTO", 0, "19,56 DM "},
        {"VRRKONTO", 1, "10,00 EUR"},
        {"INFO", 0, "Zeile 1||Zeile 2"},
        {"BANKBLZ", 0, "37050198"},
    };
    for (const Case& c : cases) {
        QV_STD::WhgModus = c.currency;
        EXPECT_EQ(docVar(c.name), QString::fromUtf8(c.value)) << c.name << " mode " << c.currency;
    }
    // The mode is global and outlives this test, so it goes back to 0 for the tests after it.
    QV_STD::WhgModus = 0;

    QString name = "$ORT";
    ADR_U::DocVar(name);
    EXPECT_EQ(name, "ORT") << "the caller's name loses its $";

    // With a first name present, NAME joins both parts with one blank; the table above covered the
    // blank first name.
    Adr.Vorname = "Eva";
    EXPECT_EQ(docVar("NAME"), "Eva Schulze");
}

TEST(AdrFields, FieldValueSetsTheNamedFields)
{
    Adr = AdrRecord();
    AdrVal = AdrValRecord();
    fieldValue("$NName", "Meyer");
    EXPECT_EQ(Adr.Name.trimmed(), "Meyer");
    fieldValue("NAME", "Meier");
    EXPECT_EQ(Adr.Name.trimmed(), "Meier");
    // The field holds eight characters, so the ten digits lose their last two.
    fieldValue("ADRNR", "1234567890");
    EXPECT_EQ(Adr.Code.str(), "12345678") << "cut to the field";
    fieldValue("RABATT", "12,5");
    EXPECT_DOUBLE_EQ(AdrVal.Rabatt, 12.5);
    // The reverse of what DocVar does for INFO: || in the text becomes a line break in the record,
    // which lets a two-line text travel in one line of a table.
    fieldValue("info", "Zeile 1||Zeile 2");
    EXPECT_EQ(QV_STD::RTrim(AdrVal.Info.str()), "Zeile 1\r\nZeile 2");
    fieldValue("BankInh", QString::fromUtf8("Jürgen"));
    EXPECT_EQ(AdrVal.BankInh.trimmed(), QString::fromUtf8("Jürgen"));

    // Copies of both records are compared as encoded bytes, so a change to any stored field would
    // show. VRRKonto is among the ignored names although DocVar can read it: the clearing balance
    // cannot be set by name.
    const AdrRecord a = Adr;
    const AdrValRecord v = AdrVal;
    for (const char* ignored : {"Absender", "VRRKonto", "WKZ", "XYZ", ""}) fieldValue(ignored, "x");
    EXPECT_EQ(rt::encodeRecord(Adr), rt::encodeRecord(a));
    EXPECT_EQ(rt::encodeRecord(AdrVal), rt::encodeRecord(v));
}

namespace {

// Three marked addresses with umlauts, a two-line information text and a ";" inside a
// field, one unmarked address between them.
struct ExchangeBook : AdrDir {
    // The base class sets up the DBT book first, as add() below already writes into it. The
    // addresses get the numbers 1 to 4 in the order of the calls; 10004 is number 3 and 10003 is
    // number 4.
    ExchangeBook() : AdrDir("DBT")
    {
        QV_Sys::SysVar[9] = QString::fromUtf8("Muster GmbH · Markt 1 · 12345 Stadt   ");
        add([] {
            Adr.Code = "10001";
            Adr.Anrede = "Herr";
            Adr.Vorname = QString::fromUtf8("Jürgen");
            Adr.Name = QString::fromUtf8("Größer");
            Adr.Zusatz = QString::fromUtf8("Abt. Ä; Einkauf");
            Adr.Strasse = QString::fromUtf8("Hauptstraße 5");
            Adr.Ort = QString::fromUtf8("12345 Köln");
            AdrVal.Telefon = "0221 12345";
            AdrVal.EMail = "j@x.de";
            AdrVal.xKdNr = "K-1";
            AdrVal.Rabatt = 2.5;
            AdrVal.VrrAlt = 12.5;
            AdrVal.BrfAnrede = QString::fromUtf8("Sehr geehrter Herr Größer");
            AdrVal.Info = "Zeile eins\r\nZeile zwei";
            AdrVal.BankName = "Sparkasse";
            AdrVal.BankBLZ = "37050198";
            AdrVal.BankKtoNr = "1234567";
            AdrVal.BankInh = QString::fromUtf8("Jürgen Größer");
        });
        add([] {
            Adr.Code = "10002";
            Adr.Name = QString::fromUtf8("Özdemir GmbH");
        });
        add([] {
            Adr.Code = "10004";
            Adr.Name = "Nicht markiert";
        });
        add([] {
            Adr.Code = "10003";
            Adr.Anrede = "Frau";
            Adr.Vorname = "Anna";
            Adr.Name = QString::fromUtf8("Maß");
            Adr.Ort = QString::fromUtf8("40210 Düsseldorf");
            AdrVal.Info = QString::fromUtf8("Tür \"hinten\" links");
        });
        // Creating the book reads the global parameters, currency mode included.
        QV_STD::WhgModus = 2;
        // List order 1, 2, 3 (unmarked), 4: addresses 1, 2, 3, 4.
        ADR_U::AdrLstPos = {4, 1, 2, -3, 4};
        // Element 0 holds the number of entries in both lists, and the entries start at 1. A
        // negative position means unmarked, so the export takes the addresses 1, 2 and 4.
        ADR_U::AdrLstRec = {4, 1, 2, 3, 4};
        ADR_U::AdrLstMax = 3;
    }
    // Currency mode, letter head and list are globals of the program, not members, so they have to
    // be cleared by hand or the next test would start with them.
    ~ExchangeBook()
    {
        QV_STD::WhgModus = 0;
        QV_Sys::SysVar = {};
        ADR_U::AdrLstPos = {0};
        ADR_U::AdrLstRec = {0};
    }
    // Takes a new number, loads that record into the globals Adr and AdrVal, lets fill set fields
    // there and writes it back. The get has to come before fill, as it loads the globals and would
    // replace what fill had set.
    template <class F>
    void add(F fill)
    {
        int fu = 0;
        const int n = AdrNewRec(1, fu, 0);
        AdrFile("get", n);
        Adr.Kenner = "UMS1";
        fill();
        AdrFile("put", n);
    }
};

} // namespace

// Each format gets its own book, and the file is compared byte for byte, so separators, quoting,
// encoding and line ends are all fixed by the golden tables.
TEST(AdrExchange, ExportMatchesTheGoldenTables)
{
    for (const char* ext : {"tsv", "csv"}) {
        ExchangeBook b;
        const QString file = b.data(QString("ADR.") + ext);
        ADR_U::AdrExport(QV_Sys::DataPath + "ADR." + ext);
        EXPECT_EQ(readAll(file), adrtest::golden(QString("adr_export.") + ext)) << ext;
        // The marks are left as they were.
        EXPECT_EQ(ADR_U::AdrLstPos, (std::vector<int>{4, 1, 2, -3, 4}));
    }
}

TEST(AdrExchange, WithoutMarksOnlyTheTitleRowIsWritten)
{
    ExchangeBook b;
    // All four positions are negative, so no address is marked and no data row may follow the
    // titles.
    ADR_U::AdrLstPos = {4, -1, -2, -3, -4};
    const QString file = b.data("LEER.csv");
    ADR_U::AdrExport(QV_Sys::DataPath + "LEER.csv");
    const QByteArray golden = adrtest::golden("adr_export.csv");
    // Cuts the golden table after its first line end; the + 2 keeps the \r\n itself, which the
    // export has to write too.
    EXPECT_EQ(readAll(file), golden.left(golden.indexOf("\r\n") + 2));
}

TEST(AdrExchange, ImportGivesBackTheExportedFields)
{
    for (const char* ext : {"tsv", "csv"}) {
        ExchangeBook b;
        const QString file = QV_Sys::DataPath + "ADR." + ext;
        // The golden table is imported, not a fresh export, so a fault in the export cannot hide
        // one in the import.
        adrtest::writeAll(b.data(QString("ADR.") + ext), adrtest::golden(QString("adr_export.") + ext));
        // Into the supplier book of the same client: the same numbers are created there.
        AdrFile("close");
        // AdrImport takes no book, so the header's group decides where the rows go. The DBT book
        // is closed before the group is changed to KRD.
        AdrHead = AdrHeadRecord();
        AdrHead.Grp = "KRD";
        const QString sep = QV_FIL::FieldSep(file);
        // Mode 1 starts the file and gives its title line in TxtLine, mode 2 gives one further
        // line per call until it no longer returns 1, and mode 0 ends the reading.
        ASSERT_EQ(QV_FIL::LineRead(file, 1), 1);
        const QStringList titles = QV_FIL::FieldSplit(QV_FIL::TxtLine, sep);
        ASSERT_EQ(titles.size(), 24);
        int rows = 0;
        while (QV_FIL::LineRead(file, 2) == 1) {
            EXPECT_TRUE(ADR_U::AdrImport(titles, QV_FIL::FieldSplit(QV_FIL::TxtLine, sep)));
            ++rows;
        }
        QV_FIL::LineRead(file, 0);
        // Three rows, as the unmarked address is not in the tables. They become the addresses 1 to
        // 3 here, so 10003, number 4 in the source book, is now number 3.
        ASSERT_EQ(rows, 3);

        AdrFile("get", 1);
        EXPECT_EQ(Adr.Code.trimmed(), "10001") << ext;
        EXPECT_EQ(Adr.Name.trimmed(), QString::fromUtf8("Größer")) << "the NName column comes after Name";
        EXPECT_EQ(Adr.Vorname.trimmed(), QString::fromUtf8("Jürgen"));
        EXPECT_EQ(Adr.Zusatz.trimmed(), QString::fromUtf8("Abt. Ä; Einkauf"));
        EXPECT_EQ(Adr.Ort.trimmed(), QString::fromUtf8("12345 Köln"));
        EXPECT_EQ(Adr.Kenner.str(), "UMS1");
        EXPECT_EQ(AdrVal.Telefon.trimmed(), "0221 12345");
        EXPECT_DOUBLE_EQ(AdrVal.Rabatt, 2.5);
        EXPECT_DOUBLE_EQ(AdrVal.VrrAlt, 0) << "the clearing column is not taken in";
        EXPECT_EQ(QV_STD::RTrim(AdrVal.Info.str()), "Zeile eins\r\nZeile zwei") << ext;
        EXPECT_EQ(AdrVal.BankInh.trimmed(), QString::fromUtf8("Jürgen Größer"));
        AdrFile("get", 2);
        EXPECT_EQ(Adr.Name.trimmed(), QString::fromUtf8("Özdemir GmbH"));
        EXPECT_EQ(Adr.Code.trimmed(), "10002");
        AdrFile("get", 3);
        EXPECT_EQ(Adr.Code.trimmed(), "10003");
        EXPECT_EQ(Adr.Name.trimmed(), QString::fromUtf8("Maß"));
        EXPECT_EQ(QV_STD::RTrim(AdrVal.Info.str()), QString::fromUtf8("Tür \"hinten\" links")) << ext;
        // Record 0 is the header, whose count of live addresses has to match the rows taken in.
        AdrFile("get", 0);
        EXPECT_EQ(AdrHead.anzd, 3);
    }
}

// A discount column that holds no discount: the address comes in without it, and the
// error log names the address and the text; a sound one comes in as it reads.
TEST(AdrExchange, ImportRefusesADiscountThatIsNoNumberFromZeroToHundred)
{
    // Both limits belong to the range, and an empty column counts as 0 without a log entry. The
    // last text is a number too large for a double, which must not end up as infinity in the
    // record.
    struct Case { const char* text; bool taken; double value; } cases[] = {
        {"2,50", true, 2.5},
        {" 12,5 % ", true, 12.5},
        {"100", true, 100},
        {"0", true, 0},
        {"", true, 0},
        {"100,01", false, 0},
        {"-1", false, 0},
        {"1e5", false, 0},
        {"abc", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"5.5", false, 0},            // a point is no decimal sign here
        {"1.000", false, 0},
        {"1,00\x01", false, 0},
        {"1,2,3", false, 0},
        {"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000",
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AdrDir d("DBT");
        QV_STD::ErrLog("open");
        // The import succeeds in every case: a refused discount costs the address only that one
        // field.
        EXPECT_TRUE(ADR_U::AdrImport({"AdrNr", "NName", "Rabatt"}, {"D1", "Roth", QString::fromLatin1(c.text)}));
        // Closing and getting the record again checks what was stored, not what the import left in
        // the globals.
        AdrFile("close");
        AdrFile("get", 1);
        EXPECT_EQ(Adr.Code.trimmed(), "D1");
        EXPECT_TRUE(std::isfinite(AdrVal.Rabatt));
        EXPECT_DOUBLE_EQ(AdrVal.Rabatt, c.value);
        if (c.taken) {
            EXPECT_TRUE(QV_STD::ErrLogTxt.isEmpty()) << QV_STD::ErrLogTxt.toStdString();
        } else {
            EXPECT_TRUE(QV_STD::ErrLogTxt.startsWith("Adresse D1 (Roth): Rabatt \"")) << QV_STD::ErrLogTxt.toStdString();
            EXPECT_TRUE(QV_STD::ErrLogTxt.contains(QString::fromUtf8("ist keine Zahl von 0 bis 100")));
            // One line end means one log line for each refused discount.
            EXPECT_EQ(QV_STD::ErrLogTxt.count("\r\n"), 1);
        }
        QV_STD::ErrLog("close");
    }
}

// Two copies import into one book at the same time: every row gets its own number.
TEST(AdrExchange, TwoCopiesImportingAtOnceGetDifferentNumbers)
{
    AdrDir d("DBT");
    // The book is created before the helper starts, so the two copies compete for numbers only and
    // not for making the file.
    ASSERT_EQ(AdrFile("open"), 1);
    AdrFile("close");
    constexpr int Count = 50;
    auto other = rt::test::spawnHelper("adrimport", d.dir, QStringList{"DBT", QString::number(Count), "B"});
    ASSERT_TRUE(other->ready());
    int mine = 0;
    for (int i = 1; i <= Count; ++i)
        if (ADR_U::AdrImport({"AdrNr", "NName"}, {"A" + QString::number(i), "Import A " + QString::number(i)}))
            ++mine;
    EXPECT_EQ(mine, Count);
    // The helper's answer is its own count of imported rows, so both sides must have taken in all
    // 50.
    EXPECT_EQ(other->send("done", 60000), QString::number(Count));
    EXPECT_EQ(other->finish(), 0);

    AdrFile("close");
    // The header is read anew after both copies have finished, since it must count the other
    // copy's rows too: 100 live addresses and 100 as the highest number.
    AdrFile("get", 0);
    ASSERT_EQ(AdrHead.anzd, 2 * Count);
    ASSERT_EQ(AdrHead.RecMax, 2 * Count);
    std::set<QString> codes;
    for (int n = 1; n <= 2 * Count; ++n) {
        AdrFile("get", n);
        const QString code = Adr.Code.trimmed();
        // Code and name were written together, A7 with Import A 7, so a record mixed from two rows
        // would show here. The set then finds a row stored twice.
        EXPECT_EQ(Adr.Name.trimmed(), "Import " + code.left(1) + " " + code.mid(1)) << n;
        EXPECT_TRUE(codes.insert(code).second) << code.toStdString();
    }
    EXPECT_EQ(codes.size(), size_t(2 * Count));
    const std::vector<int> entries = adrtest::indexEntries("DBTSTM", 2 * Count);
    const std::set<int> listed(entries.begin(), entries.end());
    // 100 different entries with 1 as the lowest and 100 as the highest leave no gap, so the index
    // lists every address of both copies.
    EXPECT_EQ(listed.size(), size_t(2 * Count));
    EXPECT_EQ(*listed.begin(), 1);
    EXPECT_EQ(*listed.rbegin(), 2 * Count);
}
