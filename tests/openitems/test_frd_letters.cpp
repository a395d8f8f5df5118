// The dunning letters without a printer: the variable names, the address-merge
// resolver, which receipts get a letter at which level, and what a printed (or refused)
// letter changes in the receipt book, the list and the person's counter.
#include "FrdTestSupport.h"

#include "ADRFRD_letters.h"
#include "ADR_F.h"
#include "RBX_F.h"

#include "../addresses/AdrTestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace frdtest;

namespace {

// ---- the resolver ------------------------------------------------------------------------------

struct ResolverDir : FrdDir {
    // The system variables are global and are overwritten below, so the old ones are given back at
    // the end.
    rt::test::Restore<std::array<QString, 11>> sysVar{QV_Sys::SysVar};
    ResolverDir()
    {
        // The positions matter: 1 and 2 become the two lines of $FIRMA, 5 is the telephone of
        // $AWTEL and 9 the line of $ABSENDER.
        QV_Sys::SysVar = {"", "Hausverwaltung Kern", "Immobilien", "Ringstr. 4", "54321 Ort", "0123/456", "", "", "",
                          "Kern, Ringstr. 4, 54321 Ort", ""};
        // Starts from blank records, so a field not set here is empty and not left over from an
        // address read earlier.
        ADR_F::Adr = ADR_F::AdrRecord();
        ADR_F::Adr.Code = "K100";
        ADR_F::Adr.Vorname = "Anna";
        ADR_F::Adr.Name = "Berger";
        ADR_F::Adr.Ort = "12345 Musterstadt";
        ADR_F::Adr.Strasse = "Weg 5";
        ADR_F::AdrVal = ADR_F::AdrValRecord();
        ADR_F::AdrVal.BrfAnrede = "Sehr geehrte Frau Berger,";
        ADR_F::AdrVal.Info = "Zeile eins\r\nZeile zwei";
        ADR_F::AdrVal.xKdNr = "X-77";
    }
};

TEST(FrdLetters, FormVarValueTable)
{
    // The field width is the length of the whole placeholder with "$" and "#": "$ORT#####" has 9
    // characters and cuts the town to "12345 Mus". Without "#" the value keeps its own length. The
    // two lines of the firm are not cut to the width, and an unknown name comes back as its own
    // text.
    ResolverDir f;
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {"$NAME", "Anna Berger"},
        {"name", "Anna Berger"},
        {"$name", "Anna Berger"},
        {"$ORT#####", "12345 Mus"},          // width 9 over the whole text
        {"$STRASSE####", "Weg 5       "},    // width 12: padded
        {"$FIRMA####", "Hausverwaltung Kern\r\nImmobilien"},
        {"$VERWALTUNG#", "Hausverwaltung Kern\r\nImmobilien"},
        {"$AWTEL", "0123/456"},
        {"$XYZ", "XYZ"},
        {"$XYZ###", "XYZ    "},
        {"$INFO", "Zeile eins||Zeile zwei"},   // CR and LF each become "|"
        {"$SV", ""},
        {"$SV####", ""},
        {"$BRIEFANREDE", "Sehr geehrte Frau Berger,"},
        {"$BRFANREDE", "Sehr geehrte Frau Berger,"},
        {"$ADRNR", "K100"},
        {"$XKDNR", "X-77"},
        {"$ABSENDER", "Kern, Ringstr. 4, 54321 Ort"},
        {"$WKZ", "EUR"},
    };
    for (const Case& c : cases) EXPECT_EQ(ADRFRD_F::FormVarValue(c.text), QString::fromUtf8(c.value)) << c.text;

    // The client company as its own letterhead.
    MDT_F::Mdt.ParmBits = 1 << 8;
    MDT_F::Mdt.Zusatz = "Verwaltung";
    // With this bit set, the letterhead comes from the client company's record and no longer from
    // the system variables filled above.
    EXPECT_EQ(ADRFRD_F::FormVarValue("$FIRMA"), "Muster GmbH\r\nVerwaltung");
    EXPECT_EQ(ADRFRD_F::FormVarValue("$ABSENDER"), "Muster GmbH, Hauptstr. 1, 12345 Musterstadt");
}

TEST(FrdLetters, FormVarNamesReplacesWhatTheArrayHeld)
{
    // More entries than there are names, all with a wrong text: the call must shorten the array to
    // 60 as well as overwrite it.
    std::vector<QString> names(70, "alt");
    ADRFRD_F::FormVarNames(names);
    ASSERT_EQ(names.size(), 60u);
    // Spot checks across the table, because a name dropped or inserted would shift the ones behind
    // it.
    EXPECT_EQ(names[0], "STANDARD");
    EXPECT_EQ(names[2], "MAHNLISTE1");
    EXPECT_EQ(names[26], "BRIEFANREDE");
    EXPECT_EQ(names[45], "SKT%");
    EXPECT_EQ(names[59], "ZPFBANK");
}

// ---- the run -------------------------------------------------------------------------------------

// Client 1, group DBT: address 1 pays by direct debit, 2..4 do not.
struct DunDir : FrdDir {
    FrdData d;
    QStringList letters;       // template name and filled body of each letter printed
    bool accept = true;        // the printer takes the job
    std::map<QString, QString> templates;

    DunDir()
    {
        ADR_F::AdrHead.Grp = "DBT";
        ADR_F::AdrFile("open");
        // Address 1 alone gets the direct-debit flag. Several others are needed because one letter
        // can take in all marked receipts of a person, so separate letters need separate persons.
        for (int i = 1; i <= 4; ++i) {
            const int n = adrtest::addAddress(QString("K%1").arg(i), QString("Kunde%1").arg(i));
            ADR_F::AdrFile("get", n);
            ADR_F::AdrVal.Flags = i == 1 ? 1 : 0;
            ADR_F::AdrFile("put", n);
        }
        ADR_F::AdrFile("close");
        d.AdrTyp = "DBT";
        d.ZIEL = 0;
        d.StatusWort = {"Rest", " ", "Mahn1", "Mahn2", "Mahn3!", "Ü", "Z"};
        // Ends in a backslash, and run() cuts the template name off the path at the last one.
        d.DocuPfad = QV_Sys::DataPath + "DOCU\\";
        for (int i = 1; i <= 3; ++i) {
            d.MahnText[size_t(i)] = QString("MAHNUNG%1.rtf").arg(i);
            setTemplate(i, "$STANDARD");
        }
        // An old date, so the tests can tell whether a run has set a new one.
        d.LtzBearbeitung = "01.01.2011";
    }
    ~DunDir()
    {
        RBX_F::RbFile("close", 1, Year, 0);
        RBX_F::RbFile("unlock", 1, Year, -1);
    }
    void setTemplate(int level, const QString& body)
    {
        // The body goes to two places: the file, without which the run reports a missing text, and
        // the map from which run() fills the letter. Removing only the file is therefore enough to
        // test a missing template.
        const QString name = d.MahnText[size_t(level)];
        templates[name] = body;
        rt::test::writeAll(docu(name), body.toUtf8());
    }
    void evaluate()
    {
        // With no days to pay and the last day of the year as key date, the November receipts used
        // in the tests are all due.
        d.OfpDatum = day(31, 12);
        d.OfpJahr = Year;
        d.OfpMonat = 12;
        ADRFRD_F::OpenBook(d);
        ADRFRD_F::ReadOfp(d, 1, d.OfpDatum);
    }
    // A stand-in of the engine: each name of the table, as a whole word with its "#"
    // marks, replaced by its value fitted into the field.
    int run(int mode)
    {
        // The run decides which letters are due and calls these two functions for each; build
        // fills the body and print then takes it or refuses it.
        ADRFRD_F::DunPrinter p;
        QString body, name;
        p.build = [&](FrdData& dd, ADRFRD_F::DunLetter& l, const QString& path) {
            name = path.section('\\', -1);
            body = templates[name];
            std::vector<QString> names;
            ADRFRD_F::FormVarNames(names);
            for (const QString& n : names) {
                // The look-ahead keeps a short name from matching inside a longer one: MAHNLISTE
                // must not replace the front part of $MAHNLISTE1. Any "#" behind the name belong
                // to the match, since they set the width.
                const QRegularExpression re("\\$" + QRegularExpression::escape(n) + "(?![A-Z0-9%])(#*)");
                const QRegularExpressionMatch m = re.match(body);
                if (!m.hasMatch()) continue;
                QString v = m.captured(0);
                // Values are asked for only when the template holds the name. This matters beyond
                // the text: the receipts taken up by the item table or $FORD are the ones raised a
                // level afterwards.
                const QString value = ADRFRD_F::DunVarValue(dd, l, v);
                // The width counts the whole placeholder, so "$ORT#####" makes a field of 9.
                // leftJustified pads a shorter value and, with true, cuts a longer one.
                const int width = m.captured(1).isEmpty() ? 0 : int(m.captured(0).size());
                const QString fitted = width ? value.leftJustified(width, ' ', true) : value;
                body.replace(m.capturedStart(), m.capturedLength(), fitted);
            }
            return true;
        };
        p.print = [&] {
            // Only accepted letters are kept, with the template name in front, so a test can check
            // the level chosen as well as the text.
            if (accept) letters << name + ":" + body;
            return accept;
        };
        return ADRFRD_F::DunRun(d, mode, p);
    }
    int row(const char* nr)
    {
        // Gives the row counted from 1, or 0 when the receipt is not listed. The receipt found
        // stays in RBX_F::Rb.
        for (int i = 1; i <= d.OfpAnzahl; ++i) {
            RBX_F::RbFile("get", 1, Year, d.OfpLst[size_t(i)].BelIdx);
            if (RBX_F::Rb.BelNr.str().trimmed() == nr) return i;
        }
        return 0;
    }
    void mark(std::initializer_list<const char*> nrs)
    {
        // Replaces the marks of the evaluation by exactly those named and rebuilds the marked sum
        // from the open amounts, so the two agree before the run. The receipts named must be
        // listed.
        for (int i = 1; i <= d.OfpAnzahl; ++i) d.OfpLst[size_t(i)].Markiert = 0;
        d.OfpMarkiert = 0;
        for (const char* nr : nrs) {
            d.OfpLst[size_t(row(nr))].Markiert = -1;
            d.OfpMarkiert += amount(nr);
        }
    }
    double amount(const char* nr)
    {
        RBX_F::RbFile("get", 1, Year, d.OfpLst[size_t(row(nr))].BelIdx);
        // Works on the receipt just read into RBX_F::Rb and leaves its results in d, so the
        // reading has to come first; level() does the same.
        ADRFRD_F::CalcOpBtg(d);
        return d.OpBetrag;
    }
    int level(const char* nr)
    {
        RBX_F::RbFile("get", 1, Year, d.OfpLst[size_t(row(nr))].BelIdx);
        ADRFRD_F::CalcOpBtg(d);
        return d.OpMahnStufe;
    }
    int counter(int adr)
    {
        // Reads the counter from the address file and not from memory. The whole address stays in
        // ADR_F::AdrVal afterwards, which the lock test uses.
        ADR_F::AdrHead.Grp = "DBT";
        ADR_F::AdrFile("ot");
        ADR_F::AdrFile("get", adr);
        ADR_F::AdrFile("ct");
        return ADR_F::AdrVal.Mahnungen;
    }
};

// The levels add up in the status: level 2 sets bits 1 and 2, level 3 also bit 3, and level 0
// gives 0.
qint16 levelBits(int level)
{
    qint16 s = 0;
    for (int b = 1; b <= level; ++b) QV_STD::BitSet(s, b);
    return s;
}

TEST(FrdLetters, LevelsChooseTheTemplate)
{
    DunDir f;
    // The letter is for the next level: R0 goes from 0 to 1 and R2 from 2 to 3, while R3 is at the
    // top and gets the third text again. Each belongs to another person, so none is drawn into
    // another's letter.
    writeBook("DBT", {{"R0", day(1, 11), 2, 100, 0, 0, {}, levelBits(0)},
                      {"R2", day(2, 11), 3, 50, 0, 0, {}, levelBits(2)},
                      {"R3", day(3, 11), 4, 20, 0, 0, {}, levelBits(3)}});
    f.setTemplate(1, "eins $STANDARD");
    f.setTemplate(3, "drei $STANDARD");
    f.evaluate();
    f.mark({"R0", "R2", "R3"});
    EXPECT_EQ(f.run(2), 0);
    ASSERT_EQ(f.letters.size(), 3);
    EXPECT_TRUE(f.letters[0].startsWith("MAHNUNG1.rtf:eins")) << f.letters[0].toStdString();
    EXPECT_TRUE(f.letters[1].startsWith("MAHNUNG3.rtf:drei"));
    EXPECT_TRUE(f.letters[2].startsWith("MAHNUNG3.rtf:drei"));
    EXPECT_EQ(f.level("R0"), 1);
    EXPECT_EQ(f.level("R2"), 3);
    EXPECT_EQ(f.level("R3"), 3);
    // A receipt taken into a printed letter loses its mark, also R3, whose level could not rise
    // any more.
    for (const char* nr : {"R0", "R2", "R3"}) EXPECT_EQ(f.d.OfpLst[size_t(f.row(nr))].Markiert, 0) << nr;
    EXPECT_DOUBLE_EQ(f.d.OfpMarkiert, 0);
    EXPECT_EQ(f.counter(2), 1);
    // A run that went through replaces the date set by the fixture.
    EXPECT_EQ(f.d.LtzBearbeitung, "15.05.2011");
}

TEST(FrdLetters, AMissingTemplateIsToldPerLetterAndChangesNothing)
{
    DunDir f;
    writeBook("DBT", {{"A1", day(1, 11), 2, 100, 0, 0, {}, levelBits(1)},
                      {"B1", day(2, 11), 3, 50, 0, 0, {}, levelBits(1)},
                      {"C0", day(3, 11), 4, 20}});
    // A1 and B1 are at level 1 and need text 2, which is now missing; C0 needs text 1 and must
    // still get its letter.
    QFile::remove(f.docu("MAHNUNG2.rtf"));
    f.evaluate();
    f.mark({"A1", "B1", "C0"});
    {
        // One box for each letter that could not be written, not one for the run, and the run
        // still ends with 0.
        rt::test::MsgScript boxes{{"Kein Mahntext Nr. 2 !"}, {"Kein Mahntext Nr. 2 !"}};
        EXPECT_EQ(f.run(2), 0);
    }
    ASSERT_EQ(f.letters.size(), 1);
    EXPECT_EQ(f.level("A1"), 1);
    EXPECT_EQ(f.level("B1"), 1);
    EXPECT_EQ(f.level("C0"), 1);
    EXPECT_EQ(f.d.OfpLst[size_t(f.row("A1"))].Markiert, -1);
    EXPECT_EQ(f.d.OfpLst[size_t(f.row("B1"))].Markiert, -1);
    // The two receipts left out keep their marks, 100 + 50. C0 was printed and is gone from the
    // sum.
    EXPECT_DOUBLE_EQ(f.d.OfpMarkiert, 150);
    EXPECT_EQ(f.counter(2), 0);
    EXPECT_EQ(f.counter(4), 1);
}

TEST(FrdLetters, DirectDebitPayersAreNeverDunnedAndTheCounterStopsAt32000)
{
    DunDir f;
    writeBook("DBT", {{"LS", day(1, 11), 1, 100}, {"K2", day(2, 11), 2, 50}});
    ADR_F::AdrHead.Grp = "DBT";
    ADR_F::AdrFile("ot");
    ADR_F::AdrFile("get", 2);
    // Puts the counter at its limit beforehand; the letter for K2 is printed, but the counter must
    // stay there.
    ADR_F::AdrVal.Mahnungen = 32000;
    ADR_F::AdrFile("put", 2);
    ADR_F::AdrFile("ct");
    f.setTemplate(1, "$MAHNLISTE $FORD");
    f.evaluate();
    f.mark({"LS", "K2"});
    EXPECT_EQ(f.run(2), 0);
    ASSERT_EQ(f.letters.size(), 1);
    // The item table writes a receipt as its number, a slash and its text, so "LS/" would show
    // that the direct-debit receipt had got into the letter.
    EXPECT_FALSE(f.letters[0].contains("LS/"));
    EXPECT_EQ(f.level("LS"), 0);
    // The skipped receipt is not treated as done: level and mark stay as they were.
    EXPECT_EQ(f.d.OfpLst[size_t(f.row("LS"))].Markiert, -1);
    EXPECT_EQ(f.counter(2), 32000);
}

TEST(FrdLetters, ItemTableTakesThePersonsMarkedReceiptsOnce)
{
    DunDir f;
    writeBook("DBT", {{"P1", day(1, 11), 2, 100}, {"Q1", day(2, 11), 3, 10}, {"P2", day(3, 11), 2, 40, 0, 0, {}, levelBits(1)},
                      {"P3", day(4, 11), 2, 5}});
    f.setTemplate(1, "$STANDARD|$MAHNLISTE");
    f.evaluate();
    f.mark({"P1", "Q1", "P2"});   // P3 unmarked
    EXPECT_EQ(f.run(2), 0);
    // P2 goes into the letter begun by P1 and gets none of its own. The first receipt chooses the
    // text, so text 1 is used although P2 is already at level 1.
    ASSERT_EQ(f.letters.size(), 2);   // one for person 2, one for person 3
    const QString p = f.letters[0];
    EXPECT_TRUE(p.contains("P1")) << p.toStdString();
    EXPECT_TRUE(p.contains("P2/Rechnung P2"));
    EXPECT_FALSE(p.contains("P3"));
    EXPECT_FALSE(p.contains("Q1"));
    // Each receipt rises from its own level, P1 from 0 to 1 and P2 from 1 to 2, whatever text the
    // letter had.
    EXPECT_EQ(f.level("P1"), 1);
    EXPECT_EQ(f.level("P2"), 2);
    EXPECT_EQ(f.level("P3"), 0);
    // Counts letters, not receipts: two receipts in one letter make one.
    EXPECT_EQ(f.counter(2), 1);
}

TEST(FrdLetters, FordWalkLeavesTheCreditAlone)
{
    DunDir f;
    writeBook("DBT", {{"D1", day(1, 11), 2, 100}, {"GS", day(2, 11), 2, -30}, {"D2", day(3, 11), 2, 20}});
    // No item table here: $FORD alone has to go through the person's receipts and take both debts
    // into the one letter.
    f.setTemplate(1, "Saldo $FORD##############");
    f.evaluate();
    f.mark({"D1", "GS", "D2"});
    EXPECT_EQ(f.run(2), 0);
    ASSERT_EQ(f.letters.size(), 1);
    EXPECT_EQ(f.level("D1"), 1);
    EXPECT_EQ(f.level("D2"), 1);
    EXPECT_EQ(f.level("GS"), 0);
    EXPECT_EQ(f.d.OfpLst[size_t(f.row("GS"))].Markiert, -1);
    // The marks begin at 100 - 30 + 20 = 90. The two debts leave with 120, and the credit remains
    // with -30.
    EXPECT_DOUBLE_EQ(f.d.OfpMarkiert, -30);
}

TEST(FrdLetters, ALetterWithoutTableKeepsTheMark)
{
    DunDir f;
    writeBook("DBT", {{"N1", day(1, 11), 2, 100}, {"N2", day(2, 11), 2, 10}});
    // Neither the item table nor $FORD is asked for, so no receipt counts as dunned. Each marked
    // receipt then gets its own letter and the person's counter rises by 2, while levels and marks
    // stay.
    f.setTemplate(1, "Bitte zahlen Sie. $DATUM");
    f.evaluate();
    f.mark({"N1", "N2"});
    EXPECT_EQ(f.run(2), 0);
    EXPECT_EQ(f.letters.size(), 2);
    EXPECT_EQ(f.level("N1"), 0);
    EXPECT_EQ(f.d.OfpLst[size_t(f.row("N1"))].Markiert, -1);
    EXPECT_EQ(f.counter(2), 2);
}

TEST(FrdLetters, NoMarksStillSetsTheDate)
{
    DunDir f;
    writeBook("DBT", {{"N1", day(1, 11), 2, 100}});
    f.evaluate();
    // An empty list clears the pre-marks too, so the run has nothing to print. It still counts as
    // done and sets the date.
    f.mark({});
    EXPECT_EQ(f.run(2), 0);
    EXPECT_TRUE(f.letters.isEmpty());
    EXPECT_EQ(f.d.LtzBearbeitung, "15.05.2011");
}

TEST(FrdLetters, ARefusedJobChangesNothing)
{
    DunDir f;
    writeBook("DBT", {{"R1", day(1, 11), 2, 100}, {"R2", day(2, 11), 3, 50}});
    f.evaluate();
    f.mark({"R1", "R2"});
    f.accept = false;
    {
        // The refusals are gathered in one box with their number, here two letters for two
        // persons, and the result is not 0.
        rt::test::MsgScript boxes{{"2 Mahnung(en) wurden nicht gedruckt"}};
        EXPECT_NE(f.run(2), 0);
    }
    EXPECT_EQ(f.level("R1"), 0);
    EXPECT_EQ(f.level("R2"), 0);
    EXPECT_EQ(f.d.OfpLst[size_t(f.row("R1"))].Markiert, -1);
    EXPECT_DOUBLE_EQ(f.d.OfpMarkiert, 150);
    EXPECT_EQ(f.counter(2), 0);
    EXPECT_EQ(f.counter(3), 0);
    // The date is kept as well, unlike in a run that has nothing to print.
    EXPECT_EQ(f.d.LtzBearbeitung, "01.01.2011");
}

TEST(FrdLetters, AccountRunUsesOneRowPerReceipt)
{
    // Each receipt of the person uses up one account row, marked or not. In the last case V1 takes
    // the marked row without getting a letter, and V2 meets only the unmarked one, so nothing is
    // printed.
    struct Case {
        const char* what;
        std::vector<int> rowsMarked;      // account rows of person 2 marked
        std::vector<const char*> marked;  // open items marked
        int letters;
    } cases[] = {
        {"two rows, two receipts", {-1, -1}, {"V1", "V2"}, 2},
        {"one row: the first receipt uses it", {-1, 0}, {"V1", "V2"}, 1},
        {"first receipt unmarked uses the row up", {-1, 0}, {"V2"}, 0},
    };
    for (const Case& c : cases) {
        DunDir f;
        writeBook("DBT", {{"V1", day(1, 11), 2, 100}, {"V2", day(2, 11), 2, 10}});
        // A text without the item table, so V1's letter does not take V2 in and the letters can be
        // counted for each receipt.
        f.setTemplate(1, "Brief $DATUM");
        f.evaluate();
        f.mark({});
        for (const char* nr : c.marked) f.d.OfpLst[size_t(f.row(nr))].Markiert = -1;
        // Entry 0 is the place of the total; the account rows begin at 1.
        f.d.VrrLst.assign(1, VrrItem());
        for (int m : c.rowsMarked) {
            VrrItem v;
            v.AdrIdx = 2;
            v.Markiert = m;
            f.d.VrrLst.push_back(v);
        }
        f.d.VrrAnzahl = int(c.rowsMarked.size());
        EXPECT_EQ(f.run(12), 0) << c.what;
        EXPECT_EQ(f.letters.size(), c.letters) << c.what;
        // Every row met by a receipt of its person is used up.
        for (int j = 1; j <= f.d.VrrAnzahl; ++j) EXPECT_EQ(f.d.VrrLst[size_t(j)].Markiert, 0) << c.what << j;
    }
}

} // namespace

namespace {

// Another copy holds the address record while the letter is printed, and edits the
// address meanwhile: the counter is written once the lock is given, over the other
// copy's edit.
TEST(FrdLetters, CounterWaitsForAnotherCopysAddressLock)
{
    DunDir f;
    writeBook("DBT", {{"R1", day(1, 11), 2, 100}});
    f.evaluate();
    f.mark({"R1"});
    auto other = rt::test::spawnHelper("adrlock", f.dir, QStringList{"DBT", "2"});
    // The helper must hold the lock on address 2, the person of R1, before the run starts;
    // otherwise no lock box would appear.
    ASSERT_TRUE(other->ready());
    int boxes = 0;
    rt::test::ScopedDialogHandler answer([&](const rt::DialogRequest&) {
        // The lock box: the other copy finishes its edit and lets go, then Retry.
        ++boxes;
        // The edit comes before the release, so the address has changed by the time Retry gets the
        // lock.
        EXPECT_EQ(other->send("edit"), "ok");
        EXPECT_EQ(other->send("free"), "ok");
        return rt::DialogReply{rt::Answer::Retry, {}, {}};
    });
    EXPECT_EQ(f.run(2), 0);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(f.letters.size(), 1);
    // This check must stand before the telephone one, because counter() reads the address into
    // ADR_F::AdrVal. The new number must have survived there, which shows that the counter was not
    // written back with an older copy of the address.
    EXPECT_EQ(f.counter(2), 1);
    EXPECT_EQ(ADR_F::AdrVal.Telefon.str().trimmed(), "0171/999");
    EXPECT_EQ(other->finish(), 0);
}

} // namespace
