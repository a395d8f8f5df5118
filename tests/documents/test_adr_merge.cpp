// Addresses merged into documents: the address types, the merge variables with their
// width rule, and the address range built over a sort order.
#include "AdrMerge.h"

#include "../addresses/AdrTestSupport.h"
#include "ADR_U.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using adrtest::AdrDir;
using adrtest::addAddress;
using AdrMerge::RangeResult;

namespace {

// In family 5 the edition picks the set. 60 and 69 are the ends of the range with tenants and
// owners, 70 and 79 the ends of the one with insurers. 59 and 80 lie just outside and must give
// the same set as 91.
TEST(AdrMergeTypes, CaptionsAndGroupsByFamilyAndEdition)
{
    struct Case {
        int family, edition;
        const char *c0, *g0, *c1, *g1, *c2, *g2;
    } cases[] = {
        {5, 91, "Adressbuch, allg.", "ADR", "Kunden", "DBT", "Lieferanten", "KRD"},
        {5, 59, "Adressbuch, allg.", "ADR", "Kunden", "DBT", "Lieferanten", "KRD"},
        {5, 80, "Adressbuch, allg.", "ADR", "Kunden", "DBT", "Lieferanten", "KRD"},
        {5, 60, "Adressbuch, Kreditoren", "ADR", "Mieter, aktuell", "MTR", "Eigentümer (WEG), aktuell", "EGT"},
        {5, 69, "Adressbuch, Kreditoren", "ADR", "Mieter, aktuell", "MTR", "Eigentümer (WEG), aktuell", "EGT"},
        {5, 70, "Versicherer", "VSA", "Debitoren", "DBT", "Kreditoren", "KRD"},
        {5, 79, "Versicherer", "VSA", "Debitoren", "DBT", "Kreditoren", "KRD"},
        {1, 91, "Adressbuch, Kreditoren", "ADR", "Mieter", "MTR", "Eigentümer (WEG)", "EGT"},
        {2, 65, "Adressbuch, allg.", "ADR", "Debitoren", "DBT", "Kreditoren", "KRD"},
        {4, 75, "Versicherer", "VSA", "Debitoren", "DBT", "Kreditoren", "KRD"},
    };
    for (const Case& c : cases) {
        // The six checks below are the same source lines for each pair, so the trace is what tells
        // which family and edition failed.
        SCOPED_TRACE(testing::Message() << c.family << "/" << c.edition);
        const auto t = AdrMerge::AdrTypes(c.family, c.edition);
        // The captions hold umlauts, so the expected text is decoded as UTF-8 first; the group
        // codes are plain ASCII and compare directly.
        EXPECT_EQ(t[0].caption, QString::fromUtf8(c.c0));
        EXPECT_EQ(t[0].group, c.g0);
        EXPECT_EQ(t[1].caption, QString::fromUtf8(c.c1));
        EXPECT_EQ(t[1].group, c.g1);
        EXPECT_EQ(t[2].caption, QString::fromUtf8(c.c2));
        EXPECT_EQ(t[2].group, c.g2);
    }
    // Without arguments the result must be the set with "Kunden", which in the table above only
    // family 5 has.
    const auto own = AdrMerge::AdrTypes();
    EXPECT_EQ(own[1].caption, "Kunden");
    EXPECT_EQ(own[2].group, "KRD");
}

TEST(AdrMergeVars, ThirtyThreeNamesLongerBeforeTheirPrefixes)
{
    const QStringList v = AdrMerge::VarList();
    ASSERT_EQ(v.size(), 33);
    EXPECT_EQ(v.first(), "VERWALTUNG");
    EXPECT_EQ(v.last(), "NEUESEITE");
    // Checks each name against all that follow it. TELEFON before TELEFONPRV would fail here: a
    // scan in list order would match the short name inside the long one and leave "PRV" behind. A
    // name listed twice fails too, since a text starts with itself.
    for (int i = 0; i < v.size(); ++i)
        for (int j = i + 1; j < v.size(); ++j)
            EXPECT_FALSE(v[j].startsWith(v[i])) << v[j].toStdString() << " after " << v[i].toStdString();
}

// Fills the globals that VarValue reads, as it is given nothing but the variable's name. The tests
// create it as a local object, so it must stay alive until the last value is checked.
struct MergeFixture : AdrDir {
    MergeFixture()
    {
        QV_Sys::SysVar = {};
        // The blanks at the end are part of the test: VERWALTUNG must keep them, while FIRMA, and
        // ABSENDER with slot 9, must drop them.
        QV_Sys::SysVar[1] = "Hausverwaltung Kern  ";
        QV_Sys::SysVar[2] = "Inh. R. Kern";
        QV_Sys::SysVar[9] = "Kern, Ringstr. 1, 10115 Berlin  ";
        QV_STD::WhgModus = 1;
        ADR_F::Adr.Code = "K100";
        ADR_F::Adr.Anrede = "Frau";
        ADR_F::Adr.Vorname = "Eva";
        ADR_F::Adr.Name = "Meier";
        ADR_F::Adr.Zusatz = "c/o Lang";
        ADR_F::Adr.Strasse = "Lindenweg 4";
        ADR_F::Adr.Ort = "12345 Ulm";
        ADR_F::Adr.Kenner = "U1";
        ADR_F::AdrVal.Telefon = "0731-1";
        ADR_F::AdrVal.TelefonPRV = "0731-2";
        ADR_F::AdrVal.Fax = "0731-3";
        ADR_F::AdrVal.EMail = "eva@meier.example";
        ADR_F::AdrVal.xKdNr = "X-77";
        ADR_F::AdrVal.Rabatt = 1234.5;
        ADR_F::AdrVal.VrrAlt = QV_STD::AmtFromView(-12.5);   // stored amounts are kept in the old unit
        ADR_F::AdrVal.HomePage = "meier.example";
        ADR_F::AdrVal.BankName = "Sparkasse";
        ADR_F::AdrVal.BankBLZ = "63050000";
        ADR_F::AdrVal.BankKtoNr = "4711";
        ADR_F::AdrVal.BankInh = "Eva Meier";
        ADR_F::AdrVal.BrfAnrede = "Sehr geehrte Frau Meier,";
        // The line break inside the text is there to show that INFO gives it back as "||".
        ADR_F::AdrVal.Info = "Zeile 1\r\nZeile 2";
    }
    ~MergeFixture() { QV_Sys::SysVar = {}; }
};

TEST(AdrMergeVars, ValuesOfTheAddressClientAndSettings)
{
    MergeFixture f;
    const QString pageBreak = "$XENG>$NEWPAGE " + QString(40, '.') + "$NORM>\r\n";
    struct Case {
        const char* var;
        QString value;
    } cases[] = {
        {"VERWALTUNG", "Hausverwaltung Kern  \r\nInh. R. Kern"},
        {"SV", pageBreak},
        {"NEUESEITE", pageBreak},
        {"DATUM", "14.12.2026"},
        {"ABSENDERTEXT", "Kern, Ringstr. 1, 10115 Berlin"},
        {"ABSENDER", "Kern, Ringstr. 1, 10115 Berlin"},
        {"ADRCODE", "K100"},
        {"ADRNR", "K100"},
        {"ANREDE", "Frau"},
        {"NAME", "Eva Meier"},
        {"ZUSATZ", "c/o Lang"},
        {"STRASSE", "Lindenweg 4"},
        {"ORT", "12345 Ulm"},
        {"VNAME", "Eva"},
        {"NNAME", "Meier"},
        {"BRFANREDE", "Sehr geehrte Frau Meier,"},
        {"BRIEFANREDE", "Sehr geehrte Frau Meier,"},
        {"ADRUMSK", "U1"},
        {"TELEFONPRV", "0731-2"},
        {"TELEFON", "0731-1"},
        {"FAX", "0731-3"},
        {"EMAIL", "eva@meier.example"},
        {"XKDNR", "X-77"},
        {"RABATT", "1.234,50"},
        {"VRRKONTO", "-12,50 EUR"},
        {"HOMEPAGE", "meier.example"},
        {"BANKNAME", "Sparkasse"},
        {"BANKBLZ", "63050000"},
        {"BANKKTONR", "4711"},
        {"BANKINH", "Eva Meier"},
        {"WKZ", "EUR"},
        {"FIRMA", "Hausverwaltung Kern\r\nInh. R. Kern"},
        {"INFO", "Zeile 1||Zeile 2"},
        // The "$" and lower case do not matter; an unknown name is empty.
        {"$name", "Eva Meier"},
        {"$UNBEKANNT", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AdrMerge::VarValue(c.var), c.value) << c.var;
    // The other direction: each name in VarList needs a row above, so a variable added to the list
    // without an expected value fails here. The rows "$name" and "$UNBEKANNT" are extra and not in
    // the list.
    for (const QString& name : AdrMerge::VarList()) {
        bool tabled = false;
        for (const Case& c : cases) tabled = tabled || name == c.var;
        EXPECT_TRUE(tabled) << name.toStdString();
    }
}

TEST(AdrMergeVars, NameWithoutFirstNameAndSenderOfTheClientCompany)
{
    MergeFixture f;
    ADR_F::Adr.Vorname = "";
    // With no first name the blank between the two parts must go as well, or the result would be "
    // Meier".
    EXPECT_EQ(AdrMerge::VarValue("NAME"), "Meier");
    MDT_F::Mdt.Name = "  Verwaltung Ost ";
    MDT_F::Mdt.Zusatz = "GmbH";
    MDT_F::Mdt.Strasse = " Am Markt 2";
    MDT_F::Mdt.Ort = "04109 Leipzig";
    // Filling in the client company is not enough: until the bit below is set, the sender still
    // comes from system text 9.
    EXPECT_EQ(AdrMerge::VarValue("ABSENDER"), "Kern, Ringstr. 1, 10115 Berlin");
    QV_STD::BitSet(MDT_F::Mdt.ParmBits, 8);
    // Name, street and town are trimmed one by one and joined with ", "; the addition "GmbH" is
    // left out of the sender line.
    EXPECT_EQ(AdrMerge::VarValue("ABSENDER"), "Verwaltung Ost, Am Markt 2, 04109 Leipzig");
    EXPECT_EQ(AdrMerge::VarValue("ABSENDERTEXT"), "Verwaltung Ost, Am Markt 2, 04109 Leipzig");
    // FIRMA now takes the name and addition of the client company. Only the end of the line is
    // trimmed, so the two leading blanks stay.
    EXPECT_EQ(AdrMerge::VarValue("FIRMA"), "  Verwaltung Ost\r\nGmbH");
}

// The width is the length of the whole mark, with "$" and name counted: "$ORT####" is 1 + 3 + 4 =
// 8, which cuts "12345 Ulm" to "12345 Ul".
TEST(AdrMergeVars, WidthMarksFitTheValue)
{
    MergeFixture f;
    struct Case {
        const char* var;
        const char* value;
    } cases[] = {
        {"$ORT####", "12345 Ul"},       // eight wide
        {"$ORT####,", "12345 Ulm"},     // the comma counts: nine wide
        {"$NAME#", "Eva Me"},
    };
    for (const Case& c : cases) EXPECT_EQ(AdrMerge::VarValue(c.var), c.value) << c.var;
    // The mark is 1 + 6 + 8 = 15 long, so the four letters of "Frau" are followed by 11 blanks.
    EXPECT_EQ(AdrMerge::VarValue("$ANREDE########"), QString("Frau").leftJustified(15));
    // The firm lines are never padded.
    EXPECT_EQ(AdrMerge::VarValue("$FIRMA###"), "Hausverwaltung Kern\r\nInh. R. Kern");
}

// Empties the address but keeps the system texts, so values taken from the address must be empty
// while date, sender and firm lines stay as they were.
TEST(AdrMergeVars, BlankAddressGivesEmptyAddressValues)
{
    MergeFixture f;
    ADR_F::Adr = ADR_F::AdrRecord();
    ADR_F::AdrVal = ADR_F::AdrValRecord();
    ADR_F::AdrFile("init");
    for (const char* n : {"NAME", "STRASSE", "ORT", "ANREDE", "TELEFON", "INFO", "ADRNR"})
        EXPECT_EQ(AdrMerge::VarValue(n), "") << n;
    EXPECT_EQ(AdrMerge::VarValue("DATUM"), "14.12.2026");
    EXPECT_EQ(AdrMerge::VarValue("ABSENDER"), "Kern, Ringstr. 1, 10115 Berlin");
    EXPECT_EQ(AdrMerge::VarValue("FIRMA"), "Hausverwaltung Kern\r\nInh. R. Kern");
}

// ---- ranges ------------------------------------------------------------------------------

// 40 customers with the names Aahn, Aorn, Bahn, Born, ... Zahn, Zorn (20 letters, no J,
// Q, U, V, X, Y), created in random order and sorted by name in sort order 1.
const char Letters[] = "ABCDEFGHIKLMNOPRSTWZ";

// Two positions share a letter: 23 and 24 both give index 11, "M", and the odd position takes
// "ahn", the even one "orn", hence Mahn and Morn. Positions outside 1..40 would read past the
// letters.
QString nameAt(int position)   // position 1..40 of the name order
{
    const QChar l = QLatin1Char(Letters[(position - 1) / 2]);
    return QString(l) + ((position - 1) % 2 == 0 ? "ahn" : "orn");
}

// Builds the address book on disk and then loads its BookInfo, so the tests can compare positions
// in name order with nameAt. A size of 0 gives a book without addresses.
struct RangeBook : AdrDir {
    AdrMerge::BookInfo info;
    explicit RangeBook(int size = 40) : AdrDir("DBT")
    {
        std::vector<int> order(size);
        for (int i = 0; i < size; ++i) order[i] = i + 1;
        // The fixed seed repeats the same order on each run. Shuffling keeps record numbers apart
        // from name positions, so a range that mixed up the two would be noticed.
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (int p : order) addAddress(QString("C%1").arg(p, 3, 10, QChar('0')), nameAt(p));
        if (size > 0) adrtest::sortBook();
        ADR_F::AdrReset();
        info = AdrMerge::BookLoad("DBT");
        // Sort orders count from 0 here; 1 is the one by name, on which all expected positions
        // rest.
        info.sortKeyChosen = 1;
    }
};

// Slot 0 of the list holds the number of entries, and the entries themselves start at 1.
std::vector<int> positions()
{
    std::vector<int> v;
    for (int i = 1; i <= ADR_U::AdrLstPos[0]; ++i) v.push_back(ADR_U::AdrLstPos[i]);
    return v;
}

// Both ends are included: span(23, 24) gives 23 and 24.
std::vector<int> span(int first, int last)
{
    std::vector<int> v;
    for (int p = first; p <= last; ++p) v.push_back(p);
    return v;
}

TEST(AdrMergeRange, BookData)
{
    RangeBook b;
    const AdrMerge::BookInfo i = AdrMerge::BookLoad("DBT");
    EXPECT_EQ(i.count, 40);
    EXPECT_EQ(i.sortKeyCount, 2);
    EXPECT_EQ(i.sortField[0], 0);
    EXPECT_EQ(i.sortField[1], 3);
}

// A bound takes in the names that begin with it, so "M" to "M" finds Mahn and Morn, and two empty
// bounds match the whole book. Bounds in the wrong order are exchanged. Where no name lies between
// them, the neighbours are taken. A range over more than 25 names is cut to the first 25 and
// reported as TooLarge.
TEST(AdrMergeRange, FromAndToOverTheNameOrder)
{
    RangeBook b;
    struct Case {
        const char *from, *to;
        RangeResult result;
        int first, last;
    } cases[] = {
        {"", "", RangeResult::TooLarge, 1, 25},
        {"M", "M", RangeResult::Built, 23, 24},            // Mahn, Morn
        {"Z", "A", RangeResult::TooLarge, 1, 25},          // exchanged: A .. Z
        {"Mb", "Mc", RangeResult::Built, 23, 24},          // between Mahn and Morn
        {"A0", "A1", RangeResult::Built, 1, 1},            // both before Aahn
        {"0", "1", RangeResult::Built, 1, 1},              // both before every name
        {"Zz", "Zzz", RangeResult::Built, 40, 40},         // both after every name
        {"T", "", RangeResult::TooLarge, 1, 25},           // exchanged: "" .. T
        {"Wahn", "Zorn", RangeResult::Built, 37, 40},
        {"s", "t", RangeResult::Built, 33, 36},            // lower case finds the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " .. " << c.to);
        // RangeMake overwrites both bounds with the names really taken, so it gets copies it can
        // change; after "Mb" and "Mc" they read Mahn and Morn.
        QString from = c.from, to = c.to;
        const RangeResult r = AdrMerge::RangeMake("DBT", b.info, from, to);
        EXPECT_EQ(int(r), int(c.result));
        EXPECT_EQ(positions(), span(c.first, c.last));
        EXPECT_EQ(ADR_U::AdrLstMax, c.last - c.first + 1);
        EXPECT_EQ(ADR_U::AdrLstAnz, 1);
        EXPECT_EQ(from, nameAt(c.first));
        EXPECT_EQ(to, nameAt(c.last));
        // The record list and the position list run in parallel. Reading each record and comparing
        // its name with the one for its position proves that entry i means the same address in
        // both.
        for (int i = 1; i <= ADR_U::AdrLstRec[0]; ++i) {
            ADR_F::AdrFile("get", ADR_U::AdrLstRec[i]);
            EXPECT_EQ(ADR_F::Adr.Name.str().trimmed(), nameAt(ADR_U::AdrLstPos[i]));
        }
        ADR_F::AdrReset();
    }
}

TEST(AdrMergeRange, EmptyBookBuildsNothing)
{
    RangeBook b(0);
    EXPECT_EQ(b.info.count, 0);
    QString from = "A", to = "Z";
    EXPECT_EQ(AdrMerge::RangeMake("DBT", b.info, from, to), RangeResult::Empty);
    // The list is global and outlives a call, so an empty book must also leave it with a count of
    // 0, not just return Empty.
    EXPECT_EQ(ADR_U::AdrLstRec[0], 0);
    EXPECT_EQ(ADR_U::AdrLstMax, 0);
}

} // namespace
