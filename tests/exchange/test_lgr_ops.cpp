// Product operations: new records and products with their index entries, sort keys,
// the prefix search, the exchange fields, import rows, info texts and the export.
#include "LgrTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>

using namespace LGR_F;
using namespace LGR_U;
using lgrtest::LgrDir;
using lgrtest::headInFile;
using lgrtest::makeProducts;
using lgrtest::readAll;
using lgrtest::writeAll;
using rt::test::Expect;
using rt::test::MsgScript;

namespace {

// Gives the record number that stands at a position of one sort order. "ot" and "ct" count uses,
// so the helper also works while the index is already open and leaves it as it was.
int indexAt(int position, int order)
{
    int v = 0;
    IDX_F::IdxFile("ot", QString("LGRSTM"));
    IDX_F::IdxRec("get", position, order, v);
    IDX_F::IdxFile("ct", QString("LGRSTM"));
    return v;
}

// Mode 1 of IdxHeader reads the mark and mode 2, used further down, sets it. A mark of 0 means
// that no unsorted entry is noted.
int firstUnsorted()
{
    int v = 0;
    IDX_F::IdxFile("ot", QString("LGRSTM"));
    IDX_F::IdxHeader(1, v);
    IDX_F::IdxFile("ct", QString("LGRSTM"));
    return v;
}

// Products named as given, created in that order, with sort order 1 (the name) in
// creation order: the names are given sorted.
void namedProducts(const QStringList& names)
{
    // The product is read back before the name is set, so that the put keeps the code and the
    // other values LgrNewRec gave it. ASSERT_GT leaves only this helper, not the calling test,
    // when it fails.
    for (const QString& n : names) {
        int pos = 0;
        const int rec = LgrNewRec(1, pos, 1);
        ASSERT_GT(rec, 0);
        LgrFile("get", rec);
        LgrStm.Artikel = n;
        LgrFile("put", rec);
    }
}

struct Search {
    int result, position, first, last;
    QString key;
};

// The key goes in as typed and comes back as the search used it, which is why it is part of the
// result: "b-" returns as "B".
Search search(const QString& text, int order, int count)
{
    Search s{};
    s.key = text;
    s.result = LgrIdxSearch(s.key, order, s.position, s.first, s.last, count);
    return s;
}

} // namespace

TEST(LgrOps, FirstProductInAnEmptyFile)
{
    LgrDir d;
    // Starts at -1 so that the 1 expected below must have been set by the call.
    int pos = -1;
    ASSERT_EQ(LgrNewRec(1, pos, 1), 1);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(LgrHead.AktSatz, 1);
    EXPECT_EQ(LgrHead.AktPos, 1);
    const LgrHeadRecord h = headInFile(d.products("LGRSTM.qvd"));
    EXPECT_EQ(h.SatzZahl, 1);
    EXPECT_EQ(h.Anzahl, 1);
    // A new product is entered in all four sort orders at once, at the end of each. The mark
    // checked next notes that the entries from position 1 on still have to be sorted.
    for (int order = 0; order < 4; ++order) EXPECT_EQ(indexAt(1, order), 1);
    EXPECT_EQ(firstUnsorted(), 1);
    ASSERT_EQ(LgrFile("get", 1), 1);
    // Three digits for the client and five for the record number, filled with blanks to the ten
    // characters of the field.
    EXPECT_EQ(LgrStm.Code.str(), "00100001  ");
    EXPECT_EQ(LgrStm.Status, 1);
    EXPECT_EQ(LgrStm.Mandant, 1);
    EXPECT_EQ(rt::encodeRecord(LgrVal), rt::encodeRecord(LgrValRecord()));
    // The movement file of the header's year: a zero record 1 and the product's record 2.
    EXPECT_EQ(readAll(d.products("LGRSLD26.qvd")), QByteArray(2 * 336, '\0'));
    // The record locks are gone: another open of the lock file gets product 1 and the file.
    const int other = QV_FIL::FileOpenShared(LgrDataDir() + "LGRSTM.FLR");
    EXPECT_EQ(QV_FIL::RecLock(1, other, 0, QString()), 1);
    QV_STD::FileClose(other);
}

// The two client numbers are kept apart on purpose: the argument 7 goes into the code, giving 007
// and 00042, while the current company 3 goes into Mandant.
TEST(LgrOps, CodeIsTheClientAndTheRecordNumber)
{
    LgrDir d;
    MDT_F::MdtNr = 3;
    makeProducts(41);
    int pos = 0;
    ASSERT_EQ(LgrNewRec(7, pos, 0), 42);
    ASSERT_EQ(LgrFile("get", 42), 1);
    EXPECT_EQ(LgrStm.Code.trimmed(), "00700042");
    EXPECT_EQ(LgrStm.Mandant, 3);   // the current client company
    // The position returned is the unsorted mark, not the place of the new product, which would be
    // 42.
    EXPECT_EQ(pos, 1);
}

// The ninth product is entered at position 9. A mark of 3 already covers it and stays; 0 notes
// nothing unsorted and becomes 9; 12 would start behind the new entry and is lowered to 9. A mark
// left too high would keep the new product out of the next sort.
TEST(LgrOps, NewProductLowersTheUnsortedMarkOnlyFromAbove)
{
    struct Case { int mark; int want; };
    for (const Case c : {Case{3, 3}, Case{0, 9}, Case{12, 9}, Case{9, 9}}) {
        SCOPED_TRACE(c.mark);
        LgrDir d;
        makeProducts(8);
        IDX_F::IdxFile("ot", QString("LGRSTM"));
        int v = -1;
        IDX_F::IdxHeader(2, v);   // back to 0
        v = c.mark;
        IDX_F::IdxHeader(2, v);
        IDX_F::IdxFile("ct", QString("LGRSTM"));
        ASSERT_EQ(firstUnsorted(), c.mark);
        int pos = 0;
        ASSERT_EQ(LgrNewRec(1, pos, 1), 9);
        EXPECT_EQ(pos, c.want);
        EXPECT_EQ(firstUnsorted(), c.want);
    }
}

// A removed product keeps its record; only Anzahl sinks. The entries behind Anzahl therefore list
// records that can be used again, and the next one is taken from the order that SortAktiv names.
// With order 1 active and record 7 at its position 6, record 7 is reused: Anzahl goes from 5 to 6
// and SatzZahl stays 7.
TEST(LgrOps, FreedRecordBehindTheProductsInUseIsReused)
{
    // Anzahl 5 and SatzZahl 7: the record at position 6 of the current sort order.
    struct Case { int aktsm; int order0; int order1; int want; };
    const Case cases[] = {{0, 7, 6, 7}, {1, 6, 7, 7}, {0, 6, 7, 6}, {1, 7, 6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.aktsm << " " << c.order0 << " " << c.order1);
        LgrDir d;
        makeProducts(7);
        LgrHeadParm("anzd", -2);
        LgrHeadParm("aktsm", c.aktsm);
        IDX_F::IdxFile("ot", QString("LGRSTM"));
        // Positions 6 and 7 of each order hold records 6 and 7 in the order given.
        int v = c.order0;
        IDX_F::IdxRec("puts", 6, 0, v);
        // 13 less one of the two numbers is the other: 13 - 7 = 6. Both records thus stay listed
        // once in each order.
        v = 13 - c.order0;
        IDX_F::IdxRec("puts", 7, 0, v);
        v = c.order1;
        IDX_F::IdxRec("puts", 6, 1, v);
        v = 13 - c.order1;
        IDX_F::IdxRec("puts", 7, 1, v);
        IDX_F::IdxFile("ct", QString("LGRSTM"));
        int pos = 0;
        EXPECT_EQ(LgrNewRec(1, pos, 1), c.want);
        const LgrHeadRecord h = headInFile(d.products("LGRSTM.qvd"));
        EXPECT_EQ(h.SatzZahl, 7);
        EXPECT_EQ(h.Anzahl, 6);
        EXPECT_EQ(pos, 1);
    }
}

// The result tells how the record was found, not its number: 1 for appended, which two calls in a
// row return, and 2 for reused. After "anzd" -1 there are 2 records and 1 product, so the third
// call raises Anzahl alone.
TEST(LgrOps, NewRecordNumberAppendsOrReuses)
{
    LgrDir d;
    EXPECT_EQ(LgrNewRecNo(1), 1);
    EXPECT_EQ(LgrNewRecNo(0), 1);
    LgrHeadParm("anzd", -1);
    EXPECT_EQ(LgrNewRecNo(1), 2);
    const LgrHeadRecord h = headInFile(d.products("LGRSTM.qvd"));
    EXPECT_EQ(h.SatzZahl, 2);
    EXPECT_EQ(h.Anzahl, 2);
    EXPECT_EQ(LgrHead.Anzahl, 2);
}

// Names and supplier codes go into the keys in capitals without blanks, dashes and slashes; ß
// stays as it is. The client is written with three digits and each group with two, so groups 1, 12
// and 3 become 011203 and sort by number. Field 5 does not exist and gives an empty key, as does
// record 0.
TEST(LgrOps, SortKeysOfTheFiveFields)
{
    LgrDir d;
    int pos = 0;
    ASSERT_EQ(LgrNewRec(1, pos, 0), 1);
    LgrStm.Artikel = "Ölfilter-Set / groß";
    LgrStm.Lieferant = "k-47";
    LgrStm.Mandant = 7;
    LgrStm.Gruppe = 1;
    LgrStm.Gruppe2 = 12;
    LgrStm.Gruppe3 = 3;
    LgrFile("put", 1);
    const QString name = "ÖLFILTERSETGROß";
    const QString want[] = {"00100001" + name + "K47", name, "K4700100001" + name, "00700100001" + name,
                            "011203" + name, ""};
    for (int field = 0; field <= 5; ++field) {
        // The buffer is emptied before each key, so the expected texts can only come from the
        // stored record 1.
        LgrFile("init");
        EXPECT_EQ(LgrSortKey(1, field), want[field]) << field;
    }
    EXPECT_EQ(LgrSortKey(0, 1), "");
}

// Result 0 means found: first and last enclose the matching entries and position is the first of
// them. Result 1 means no match: the range is the whole list and position is where the key would
// belong, held within the list. "ba" sorts behind both B entries and gives 4, "Z" would come after
// C and also gives 4, "0" gives 1. A key of nothing but ignored characters matches all entries.
// The beep sounds on a match.
TEST(LgrOps, PrefixSearchFindsTheEntriesThatBeginWithTheKey)
{
    LgrDir d;
    namedProducts({"A", "B", "B", "C"});
    LgrFile("get", 0);
    int beeps = 0;
    LgrBeep = [&] { ++beeps; };
    struct Case { const char* text; int result, position, first, last; int beeps; };
    const Case cases[] = {
        {"B", 0, 2, 2, 3, 1},  {"ba", 1, 4, 1, 4, 0}, {"", 0, 1, 1, 4, 1},  {" -/", 0, 1, 1, 4, 1},
        {"A", 0, 1, 1, 1, 1},  {"C", 0, 4, 4, 4, 1},  {"Z", 1, 4, 1, 4, 0}, {"0", 1, 1, 1, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        beeps = 0;
        const Search s = search(c.text, 1, 4);
        EXPECT_EQ(s.result, c.result);
        EXPECT_EQ(s.position, c.position);
        EXPECT_EQ(s.first, c.first);
        EXPECT_EQ(s.last, c.last);
        EXPECT_EQ(beeps, c.beeps);
    }
    EXPECT_EQ(search("b-", 1, 4).key, "B");
    // The index and the files are closed again.
    EXPECT_FALSE(IDX_F::IdxIsOpen());
}

// "ab-c" is searched as ABC and the names are compared as ABCDMUTTER, ABCSCHRAUBE, ABD and XYZ, so
// entries 1 and 2 match.
TEST(LgrOps, SearchIgnoresCaseBlanksDashesAndSlashes)
{
    LgrDir d;
    namedProducts({"ab-cd Mutter", "ABC Schraube", "abd", "XYZ"});
    LgrFile("get", 0);
    const Search s = search("ab-c", 1, 4);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.first, 1);
    EXPECT_EQ(s.last, 2);
    // The length of the text passed in decides how much of the key comes back; its content is
    // replaced. Six characters cut ABCSCHRAUBE to ABCSCH, while fourteen fill ABD up with eleven
    // blanks.
    QString key(6, QChar('x'));
    LgrIdxKey(2, key, 1);
    EXPECT_EQ(key, "ABCSCH");
    key = QString(14, QChar('x'));
    LgrIdxKey(3, key, 1);
    EXPECT_EQ(key, "ABD           ");
    // Sort order 0 is the code: every code begins with the client.
    const Search all = search("001", 0, 4);
    EXPECT_EQ(all.result, 0);
    EXPECT_EQ(all.first, 1);
    EXPECT_EQ(all.last, 4);
}

// Field names ignore case and a leading $. Texts are cut to the width of the field, so Einheit
// keeps two characters, and whole numbers end at the first character that does not fit: "7,9"
// gives 7. An unknown name stores nothing and reads as the name itself without the $. WKZ follows
// from the currency mode, and stock and sales figures can be read but not set.
TEST(LgrOps, FieldsAreSetFromTextsAndReadAsTexts)
{
    struct Case { int mode; const char* name; const char* value; const char* var; const char* want; bool stores; };
    const Case cases[] = {
        {0, "$preis2", "1.234,50", "PREIS2", "1.234,50", true},
        {1, "Preis8", "10,00", "$preis8", "10,00", true},
        {0, "gruppe", "12abc", "Gruppe", "12", true},
        {0, "GRUPPE", "abc", "GRUPPE", "0", false},
        {0, "Mandant", "7,9", "mandant", "7", true},
        {0, "Code", "ABCDEFGHIJKL", "Code", "ABCDEFGHIJ", true},
        {0, "Artikel", "Schraube  ", "Artikel", "Schraube", true},
        {0, "Einheit", "Stk", "Einheit", "St", true},
        {0, "Lieferant", "K-4711", "Lieferant", "K-4711", true},
        {0, "ArtText", "Zeile 1||Zeile 2", "ArtText", "Zeile 1||Zeile 2", true},
        {0, "Farbe", "rot", "$Farbe", "Farbe", false},
        {0, "Preis9", "5", "Preis9", "Preis9", false},
        {0, "WKZ", "EUR", "WKZ", "DM ", false},
        {2, "WKZ", "DM", "WKZ", "EUR", false},
        {0, "Bestand", "5", "Bestand", "0", false},
        {0, "AbsatzLfJ", "5", "AbsatzLfJ", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LgrDir d;
        QV_STD::WhgModus = c.mode;
        LgrFile("init");
        // Exchange fields lie partly in LgrStm and partly in LgrVal, so both buffers are compared
        // to see whether anything was stored.
        const QByteArray stm = rt::encodeRecord(LgrStm), val = rt::encodeRecord(LgrVal);
        LgrFieldSet(c.name, c.value);
        EXPECT_EQ(LgrVarValue(c.var), c.want);
        EXPECT_EQ(rt::encodeRecord(LgrStm) != stm || rt::encodeRecord(LgrVal) != val, c.stores);
    }
}

// Price n is kept at index n - 1. In mode 1 the text is in euros while the stored value is in
// marks, so 10,00 becomes 10 * 1.95583 = 19.5583.
TEST(LgrOps, PricesAreStoredInTheStoredCurrency)
{
    LgrDir d;
    LgrFieldSet("$preis2", "1.234,50");
    EXPECT_DOUBLE_EQ(LgrVal.Preis[1], 1234.50);
    QV_STD::WhgModus = 1;
    LgrFieldSet("Preis1", "10,00");
    EXPECT_NEAR(LgrVal.Preis[0], 19.5583, 1e-9);
}

// A line break is written as two bars, so that a text of several lines stays within one line of an
// exchange file. The field is emptied in between, so the final text must come from the joined
// form.
TEST(LgrOps, TextWithLineBreaksRoundTripsThroughDoubleBars)
{
    LgrDir d;
    LgrVal.ArtText = "Erste Zeile\r\nzweite Zeile";
    const QString joined = LgrVarValue("ARTTEXT");
    EXPECT_EQ(joined, "Erste Zeile||zweite Zeile");
    LgrVal.ArtText = "";
    LgrFieldSet("ARTTEXT", joined);
    EXPECT_EQ(LgrVal.ArtText.trimmed(), "Erste Zeile\r\nzweite Zeile");
}

TEST(LgrOps, CountsInHundredthsAreWrittenWithADecimalComma)
{
    LgrDir d;
    // Whatever the locale says.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The monthly figures are added up before the division by 100: 100 + 250 = 350 gives "3,5".
    // Trailing zeros are dropped, and a sum of 0 is written without a comma.
    LgrVal.AbsatzLfJ[0] = 100;
    LgrVal.AbsatzLfJ[6] = 250;
    LgrVal.AbsatzVrJ[11] = 1;
    LgrVal.Bestand = 1234567;
    LgrVal.MinBestand = -50;
    EXPECT_EQ(LgrVarValue("ABSATZLFJ"), "3,5");
    EXPECT_EQ(LgrVarValue("$AbsatzVrJ"), "0,01");
    EXPECT_EQ(LgrVarValue("Bestand"), "12345,67");
    EXPECT_EQ(LgrVarValue("MinBestand"), "-0,5");
    LgrVal.AbsatzLfJ = {};
    EXPECT_EQ(LgrVarValue("AbsatzLfJ"), "0");
    EXPECT_DOUBLE_EQ(CentToAmount(-150), -1.5);
    EXPECT_EQ(LgrVarValue("Datum"), "14.12.2026");
    QLocale::setDefault(previous);
}

// The order is part of the format: an exported row follows it column by column, so Preis6, at
// index 16, is also field 16 of a row.
TEST(LgrOps, FieldNamesAreTheTwentyExchangeTitles)
{
    QStringList titles;
    int count = 0;
    LgrFieldNames(titles, count);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(titles, QStringList({"Code", "Artikel", "Mandant", "Lieferant", "MinBestand", "Bestand",
                                   "AbsatzLfJ", "AbsatzVrJ", "ArtText", "Einheit", "Gruppe", "Preis1",
                                   "Preis2", "Preis3", "Preis4", "Preis5", "Preis6", "Preis7", "Preis8",
                                   "WKZ"}));
}

TEST(LgrOps, ImportRowCreatesAProductUnderTheCallersFileLock)
{
    LgrDir d;
    ASSERT_EQ(LgrFile("open"), 1);
    QV_STD::WhgModus = 0;   // the new header's year came with the stored currency mode
    ASSERT_EQ(LgrFile("lock", 0), 1);   // as the import holds it
    // There are six titles but five values, and the last title is no known field; the row is
    // accepted all the same. The result 1 stands for success, as the second row returns it too
    // although its product is record 2.
    EXPECT_EQ(LgrImportRec({"Code", "Artikel", "Preis5", "Gruppe", "ArtText", "Unbekannt"},
                           {"A-1", "Bohrer 6 mm", "1,50", "4", "HSS||geschliffen"}),
              1);
    EXPECT_EQ(LgrImportRec({"Artikel"}, {"Zange"}), 1);
    LgrFile("unlock");
    EXPECT_FALSE(IDX_F::IdxIsOpen());
    EXPECT_EQ(headInFile(d.products("LGRSTM.qvd")).Anzahl, 2);
    ASSERT_EQ(LgrFile("get", 1), 1);
    EXPECT_EQ(LgrStm.Code.trimmed(), "A-1");
    EXPECT_EQ(LgrStm.Artikel.trimmed(), "Bohrer 6 mm");
    EXPECT_EQ(LgrStm.Gruppe, 4);
    EXPECT_EQ(LgrStm.Status, 1);
    EXPECT_DOUBLE_EQ(LgrVal.Preis[4], 1.5);
    EXPECT_EQ(LgrVal.ArtText.trimmed(), "HSS\r\ngeschliffen");
    ASSERT_EQ(LgrFile("get", 2), 1);
    // The second row brought no code, so the one made for the new record remains, while the first
    // row replaced its own with "A-1".
    EXPECT_EQ(LgrStm.Code.trimmed(), "00100002");
    EXPECT_EQ(indexAt(2, 0), 2);
    EXPECT_EQ(indexAt(2, 3), 2);
}

TEST(LgrOps, ImportRowWithoutRecordGivesZero)
{
    LgrDir d;
    ASSERT_EQ(LgrFile("open"), 1);
    LgrFile("close");
    const int held = QV_STD::FileOpen("r", LgrDataDir() + "LGRSTM.qvd", 256);
    const int patience = QV_STD::FileOpenPatienceMs;
    QV_STD::FileOpenPatienceMs = 0;
    {
        MsgScript boxes{{"ist gesperrt!", rt::Answer::Cancel}};
        EXPECT_EQ(LgrImportRec({"Artikel"}, {"Zange"}), 0);
    }
    QV_STD::FileOpenPatienceMs = patience;
    QV_STD::FileClose(held);
    // The index must be closed on this way out as well, or it would stay open after a refused row.
    EXPECT_FALSE(IDX_F::IdxIsOpen());
}

// The record number is written with five digits in the file name. The file is stored in code page
// 1252, so umlauts and the euro sign have to be converted when it is read.
TEST(LgrOps, InfoTextComesFromItsFileOrFromTheProductText)
{
    LgrDir d;
    EXPECT_EQ(QFileInfo(rt::nativePath(LgrInfoPath(42))).fileName(), "InfoX00042.txt");
    LgrVal.ArtText = "Kurztext";
    EXPECT_EQ(LgrInfoFile(42), "Kurztext");
    writeAll(d.products("INFOX/InfoX00042.txt"), rt::toCp1252(QString("Langer Text\r\nmit Ümlaut €")));
    EXPECT_EQ(LgrInfoFile(42), "Langer Text\r\nmit Ümlaut €");
    // Record 41 has no info file. The fallback is whatever text LgrVal holds at the moment; the
    // product is not read for it, so a caller has to load it first.
    EXPECT_EQ(LgrInfoFile(41), "Kurztext");
}

TEST(LgrOps, ExportOfTheMarkedProductsReadsBackAsAnExchangeTable)
{
    for (const char* ext : {"tsv", "csv"}) {
        SCOPED_TRACE(ext);
        LgrDir d;
        namedProducts({"Bohrer", "Zange", "Säge"});
        QV_STD::WhgModus = 0;
        LgrFile("get", 3);
        LgrVal.Preis[5] = 1234.5;
        LgrVal.AbsatzLfJ[1] = 350;
        LgrVal.ArtText = "Holz\r\nMetall";
        LgrFile("put", 3);
        // Element 0 is the number of entries; behind it a positive number is marked and a negative
        // one is not. Products 1 and 3 are exported and 2 is left out, which makes three lines
        // with the titles. LgrSelRec holds the record numbers in the same places without the sign.
        LgrSel = {3, 1, -2, 3};
        LgrSelRec = {3, 1, 2, 3};
        const QString path = QV_FIL::PathSlash(QV_Sys::DataPath) + "export." + ext;
        ASSERT_EQ(LgrExport(path), 1);

        const QString sep = QV_FIL::FieldSep(path);
        QList<QStringList> rows;
        // Mode 1 begins with the first line and mode 2 goes on to the next; the text arrives in
        // TxtLine, and a result other than 1 ends the loop.
        for (int r = QV_FIL::LineRead(path, 1); r == 1; r = QV_FIL::LineRead(path, 2))
            rows << QV_FIL::FieldSplit(QV_FIL::TxtLine, sep);
        ASSERT_EQ(rows.size(), 3);
        QStringList titles;
        int count = 0;
        LgrFieldNames(titles, count);
        EXPECT_EQ(rows[0], titles);
        ASSERT_EQ(rows[1].size(), 20);
        ASSERT_EQ(rows[2].size(), 20);
        EXPECT_EQ(rows[1][0], "00100001");
        EXPECT_EQ(rows[1][1], "Bohrer");
        EXPECT_EQ(rows[2][1], "Säge");
        EXPECT_EQ(rows[2][2], "1");
        // Figures leave in the form LgrFieldSet and LgrVarValue use: 350 hundredths as "3,5" and
        // the price with a point for thousands and two decimals. These commas must survive the
        // split of the csv file too.
        EXPECT_EQ(rows[2][6], "3,5");
        EXPECT_EQ(rows[2][8], "Holz||Metall");
        EXPECT_EQ(rows[2][16], "1.234,50");
        EXPECT_EQ(rows[2][19], "DM ");
    }
}

TEST(LgrOps, ExportWithNothingMarkedWritesTheTitlesOnly)
{
    LgrDir d;
    namedProducts({"Bohrer"});
    // One entry, not marked. The export still succeeds with 1 and leaves a file with the title
    // line.
    LgrSel = {1, -1};
    LgrSelRec = {1, 1};
    const QString path = QV_FIL::PathSlash(QV_Sys::DataPath) + "leer.qvx";
    ASSERT_EQ(LgrExport(path), 1);
    QStringList lines;
    int count = 0;
    lines.resize(10);
    EXPECT_EQ(QV_STD::TextLines(1, path, lines, count), 1);
    EXPECT_TRUE(lines[0].startsWith("Code\tArtikel\t"));
    // A path that cannot be created writes nothing.
    ASSERT_TRUE(QDir().mkpath(d.data("ordner.tsv")));
    const int patience = QV_STD::FileOpenPatienceMs;
    QV_STD::FileOpenPatienceMs = 0;
    {
        MsgScript boxes{{"ist gesperrt!", rt::Answer::Cancel}};
        EXPECT_EQ(LgrExport(QV_FIL::PathSlash(QV_Sys::DataPath) + "ordner.tsv"), 0);
    }
    QV_STD::FileOpenPatienceMs = patience;
}
