// The receivables parameters: the key date proposed, the defaults and templates of
// "init", the settings file <grp>OFP.CFG of every stored version, and the four values
// mirrored into the address-book header.
#include "FrdTestSupport.h"

#include "ADR_U.h"

#include "../addresses/AdrTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace frdtest;
using rt::test::readAll;
using rt::test::writeAll;

namespace {

// Writes the year with four digits, so a date that lands in the wrong century can't pass
// unnoticed.
QString dateOf(const rt::PackedDate& d) { return QV_STD::PackedToTextLong(d); }

// The year alone decides between last day, first day and today; the month matters only when today
// lies before the booking year. Months 0 and 13 are no calendar months and are pulled to 1 and 12
// before a date is built.
TEST(FrdParms, InitialKeyDateMovesTodayIntoTheBookingYear)
{
    struct Case {
        const char* today;
        int year, month;
        const char* expected;
    } cases[] = {
        {"15.05.2011", 110, 5, "31.12.2010"},   // today after the booking year
        {"15.05.2011", 112, 3, "01.03.2012"},   // before it: 1st of the booking month
        {"15.05.2011", 112, 13, "01.12.2012"},  // the closing period is December
        {"15.05.2011", 112, 0, "01.01.2012"},   // the carry-forward is January
        {"15.05.2011", 111, 9, "15.05.2011"},   // within it: today
        {"15.05.2011", 0, 0, "15.05.2011"},     // no booking year set: today
    };
    for (const Case& c : cases)
        EXPECT_EQ(dateOf(ADRFRD_F::InitialKeyDate(c.today, c.year, c.month)), c.expected)
            << c.today << " " << c.year << "/" << c.month;
}

TEST(FrdParms, InitSetsTheDefaultsByGroup)
{
    FrdDir f;
    FrdData d;
    d.AdrTyp = "DBT";
    // These four values differ from the defaults on purpose. After "init" the fee and the weight
    // must be replaced, while the date of the last run and zvFbVwzOrg must survive. The weight
    // lives in OfpShared, not in FrdData, so a new FrdData doesn't reset it.
    d.LtzBearbeitung = "01.02.2003";
    d.zvFbVwzOrg = -1;
    d.MahnGeb[2] = 9;
    OfpShared::OfpWichtung = 8;
    ADRFRD_F::Parms(d, "init");
    EXPECT_EQ(dateOf(d.OfpDatum), "31.12.2010");
    EXPECT_EQ(d.MahnText[1], "MAHNUNG1.rtf");
    EXPECT_EQ(d.MahnText[3], "MAHNUNG3.rtf");
    EXPECT_EQ(d.MahnGeb[2], 0.0);
    EXPECT_EQ(d.ZIEL, 30);
    EXPECT_EQ(d.TrmModus, -1);
    EXPECT_EQ(d.LsForm, "LSSW220S.rtf");
    EXPECT_EQ(d.UeForm, "UESW220S.rtf");
    EXPECT_EQ(d.SammlerForm, "SMSW220S.rtf");
    EXPECT_EQ(d.DocuPfad, QV_Sys::DataPath + "DOCU\\");
    EXPECT_EQ(d.ImportPfad, QV_Sys::DataPath);
    EXPECT_EQ(d.ImportDatei, "Import.csv");
    EXPECT_EQ(d.BankCode, "BANK");
    EXPECT_EQ(OfpShared::OfpWichtung, 5);
    // Left as they were.
    EXPECT_EQ(d.LtzBearbeitung, "01.02.2003");
    EXPECT_EQ(d.zvFbVwzOrg, -1);

    // For these two groups the group name becomes part of the template name, as in MAHN2MTR.rtf,
    // while DBT uses MAHNUNG2.rtf.
    for (const char* g : {"MTR", "EGT"}) {
        d.AdrTyp = g;
        ADRFRD_F::Parms(d, "init");
        EXPECT_EQ(d.MahnText[2], QString("MAHN2") + g + ".rtf");
    }
}

TEST(FrdParms, TemplatesAreCopiedOnlyWhenMissing)
{
    FrdDir f;
    rt::test::ScopedResourcesDir res(f.shipTemplates({"MAHNUNG1.rtf", "MAHNUNG2.rtf", "LSSW220S.rtf"}));
    // Must exist before "init" runs: the copy is skipped for a file already in the document
    // folder, which keeps a letter the user has changed.
    writeAll(f.docu("MAHNUNG1.rtf"), "own letter");
    FrdData d;
    d.AdrTyp = "DBT";
    ADRFRD_F::Parms(d, "init");
    EXPECT_EQ(readAll(f.docu("MAHNUNG1.rtf")), "own letter");
    EXPECT_EQ(readAll(f.docu("MAHNUNG2.rtf")), "shipped MAHNUNG2.rtf");
    EXPECT_EQ(readAll(f.docu("LSSW220S.rtf")), "shipped LSSW220S.rtf");
    // Shipped nowhere: not there, and no message.
    EXPECT_FALSE(QFile::exists(f.docu("MAHNUNG3.rtf")));
    EXPECT_FALSE(QFile::exists(f.docu("UESW220S.rtf")));
}

// ---- the settings file ---------------------------------------------------------------------

// One field of the file: its number, the least version that holds it, how it is written
// into a hand-made file, how the window's value reads, the value written and the default.
struct Field {
    // Counting starts at 3 because the tag "JX" and the version come first, as fields 1 and 2.
    int no;
    int since;
    std::function<void(CfgBytes&)> write;
    // Empty for a field whose stored value never reaches the window; callers must test it before
    // the call.
    std::function<QString(const FrdData&)> get;
    // The text that get returns after loading, which may differ from what write puts in the file:
    // field 10 is written as 31.12.10 and reads 31.12.2010.
    QString stored;
};

// The order is the file's order. Fields carry no number or name in the file, so one entry out of
// place shifts the bytes of those after it. A new field belongs at the end, with a version not
// below that of the entry before it.
std::vector<Field> fields()
{
    using D = const FrdData&;
    return {
        {3, 9812, [](CfgBytes& b) { b.d(1.5); }, [](D d) { return QString::number(d.MahnGeb[1]); }, "1.5"},
        {4, 9812, [](CfgBytes& b) { b.d(2.5); }, [](D d) { return QString::number(d.MahnGeb[2]); }, "2.5"},
        {5, 9812, [](CfgBytes& b) { b.d(3.5); }, [](D d) { return QString::number(d.MahnGeb[3]); }, "3.5"},
        {6, 9812, [](CfgBytes& b) { b.t("M1.rtf"); }, [](D d) { return d.MahnText[1]; }, "M1.rtf"},
        {7, 9812, [](CfgBytes& b) { b.t("M2.rtf"); }, [](D d) { return d.MahnText[2]; }, "M2.rtf"},
        {8, 9812, [](CfgBytes& b) { b.t("M3.rtf"); }, [](D d) { return d.MahnText[3]; }, "M3.rtf"},
        {9, 9812, [](CfgBytes& b) { b.i(14); }, [](D d) { return QString::number(d.ZIEL); }, "14"},
        {10, 9812, [](CfgBytes& b) { b.t("31.12.10"); }, [](D d) { return d.LtzBearbeitung; }, "31.12.2010"},
        {11, 9812, [](CfgBytes& b) { b.i(2); }, [](D d) { return QString::number(d.PrnCopies); }, "2"},
        {12, 9812, [](CfgBytes& b) { b.t("X:\\DOCU\\"); }, [](D d) { return d.DocuPfad; }, "X:\\DOCU\\"},
        {13, 10102, [](CfgBytes& b) { b.t("LS.rtf"); }, [](D d) { return d.LsForm; }, "LS.rtf"},
        {14, 10102, [](CfgBytes& b) { b.t("SM.rtf"); }, [](D d) { return d.SammlerForm; }, "SM.rtf"},
        {15, 10102, [](CfgBytes& b) { b.i(1); }, [](D d) { return QString::number(d.SammlerB); }, "1"},
        {16, 10102, [](CfgBytes& b) { b.i(1); }, [](D d) { return QString::number(d.ClgFlag); }, "1"},
        {17, 10102, [](CfgBytes& b) { b.i(3); }, [](D d) { return QString::number(d.AbsIdx); }, "3"},
        // The code of the own bank is always taken afresh from its address.
        {18, 10102, [](CfgBytes& b) { b.t("BANK"); }, nullptr, ""},
        {19, 10306, [](CfgBytes& b) { b.i(0); }, [](D d) { return QString::number(d.TrmModus); }, "0"},
        {20, 10401, [](CfgBytes& b) { b.i(2); }, [](D d) { return QString::number(d.AuswOption); }, "2"},
        {21, 10404, [](CfgBytes& b) { b.i(1); }, [](D d) { return QString::number(d.ListModus); }, "1"},
        {22, 10404, [](CfgBytes& b) { b.t("Y:\\IMP\\"); }, [](D d) { return d.ImportPfad; }, "Y:\\IMP\\"},
        {23, 10404, [](CfgBytes& b) { b.i(7); }, [](D) { return QString::number(OfpShared::OfpWichtung); }, "7"},
        {24, 10708, [](CfgBytes& b) { b.t("b.csv"); }, [](D d) { return d.ImportDatei; }, "b.csv"},
        {25, 10711, [](CfgBytes& b) { b.t("SPK"); }, [](D d) { return d.BankCode; }, "SPK"},
        {26, 10809, [](CfgBytes& b) { b.i(1); }, [](D d) { return QString::number(d.zvFbVwzOrg); }, "1"},
        {27, 10809, [](CfgBytes& b) { b.t("UE.rtf"); }, [](D d) { return d.UeForm; }, "UE.rtf"},
    };
}

// A file of the given version holding every field that version has.
QByteArray fileOf(int version)
{
    CfgBytes b;
    b.b = "JX";
    b.i(version);
    // Since the versions in the table never fall, an older file is a plain prefix of a newer one
    // apart from its version number.
    for (const Field& f : fields())
        if (f.since <= version) f.write(b);
    return b.b;
}

// The window's values after "init" and "load" of the file's bytes.
FrdData loaded(const FrdDir& f, const QByteArray& bytes)
{
    // "init" has to come before "load", because "load" leaves alone what the file doesn't hold.
    // The weight comes back through OfpShared::OfpWichtung and not in the returned value, so a
    // caller must look at it before the next "init".
    writeAll(f.client("DBTOFP.CFG"), bytes);
    FrdData d;
    d.AdrTyp = "DBT";
    ADRFRD_F::Parms(d, "init");
    ADRFRD_F::Parms(d, "load");
    return d;
}

// Compares every field with one of two sources: up to lastRead the value stored in the file, after
// it the value a bare "init" gives. A file that ends too early must therefore keep the fields read
// before the break and leave the rest at their defaults, with nothing half read.
TEST(FrdParmsFile, EachVersionYieldsItsFields)
{
    struct Case {
        const char* what;
        int version;
        int cut;        // bytes kept, -1 all
        int lastRead;   // last field taken from the file
    } cases[] = {
        {"9812", 9812, -1, 12},
        {"10102", 10102, -1, 18},
        {"10306", 10306, -1, 19},
        {"10401", 10401, -1, 20},
        {"10404", 10404, -1, 23},
        {"10708", 10708, -1, 24},
        {"10711", 10711, -1, 25},
        {"10809", 10809, -1, 27},
        {"older than any", 9800, -1, 2},
        // Tag 2, version 2, three Doubles 24, texts 8+8+8: the file ends inside ZIEL.
        {"cut inside field 9", 10809, 2 + 2 + 24 + 24 + 1, 8},
        {"cut inside a Double", 10809, 2 + 2 + 8 + 5, 3},
        {"cut inside a text", 10809, 2 + 2 + 24 + 8 + 3, 6},
    };
    for (const Case& c : cases) {
        FrdDir f;
        // The header holds other values than the file: no appointment bit, no clearing
        // bit, 21 days.
        setHead("DBT", 0, 21, 0);
        FrdData def;
        def.AdrTyp = "DBT";
        ADRFRD_F::Parms(def, "init");
        // Taken here because loaded() overwrites the shared weight. Calling get(def) for field 23
        // later would return the loaded weight, as that getter ignores its argument.
        const QString defWeight = QString::number(OfpShared::OfpWichtung);

        QByteArray bytes = fileOf(c.version);
        // A text is a 2-byte count plus its characters, so "M1.rtf" takes 8 bytes. The cut at 17
        // bytes leaves five of the eight bytes of field 4, and the cut at 39 leaves the count of
        // field 7 and one character.
        if (c.cut >= 0) bytes.truncate(c.cut);
        const FrdData d = loaded(f, bytes);
        const bool fromHead = c.version > 10306;
        for (const Field& fl : fields()) {
            if (!fl.get) continue;
            // Target days, clearing flag and appointment flag come from the header in these
            // versions, so the file's values for them can't be compared here; they are tested
            // after the loop.
            if (fromHead && (fl.no == 9 || fl.no == 16 || fl.no == 19)) continue;
            const QString expected = fl.no <= c.lastRead ? fl.stored : (fl.no == 23 ? defWeight : fl.get(def));
            EXPECT_EQ(fl.get(d), expected) << c.what << ": field " << fl.no;
        }
        // Files from 10102 on hold "BANK" in field 18, yet it must not turn up here.
        EXPECT_EQ(d.AbsKenn, "") << c.what;
        // Newer than 10306: the header's values win.
        if (fromHead) {
            EXPECT_EQ(d.TrmModus, -1) << c.what;
            EXPECT_EQ(d.ClgFlag, 0) << c.what;
            EXPECT_EQ(d.ZIEL, 21) << c.what;
        }
    }
}

// A text count is read before its characters, so a wrong one also loses the position of everything
// behind it. Reading has to stop there, keeping field 6 and leaving field 7 at its default.
TEST(FrdParmsFile, ABadTextCountEndsTheReading)
{
    FrdDir f;
    setHead("DBT", 0, 30, 0);
    // The count of field 7 is negative; in the second file it runs past the end.
    CfgBytes neg;
    neg.b = "JX";
    // The length 8 is given because the bytes contain a zero, at which a plain C string would end.
    // The last two bytes would read as 14 days if reading went on past the bad count.
    neg.i(10809).d(1).d(2).d(3).t("M1.rtf").i(-4).b.append("M2.rtf\x0e\x00", 8);
    FrdData d = loaded(f, neg.b);
    EXPECT_EQ(d.MahnText[1], "M1.rtf");
    EXPECT_EQ(d.MahnText[2], "MAHNUNG2.rtf");
    EXPECT_EQ(d.ZIEL, 30);

    CfgBytes past;
    past.b = "JX";
    // The count asks for 400 bytes where only 6 are left.
    past.i(10809).d(1).d(2).d(3).t("M1.rtf").i(400).b.append("M2.rtf");
    d = loaded(f, past.b);
    EXPECT_EQ(d.MahnText[1], "M1.rtf");
    EXPECT_EQ(d.MahnText[2], "MAHNUNG2.rtf");
}

// 0 and 9 are the borders that must still pass; 12 and -1 lie outside. Each round runs "init",
// which sets the weight to 5, so the value of one round can't leak into the next.
TEST(FrdParmsFile, AWeightOutsideZeroToNineLoadsAsFive)
{
    FrdDir f;
    for (int stored : {12, -1, 9, 0}) {
        CfgBytes b;
        b.b = fileOf(10404);
        // Field 23 is the last Integer of a version-10404 file.
        b.b.chop(2);
        b.i(stored);
        loaded(f, b.b);
        EXPECT_EQ(OfpShared::OfpWichtung, stored >= 0 && stored <= 9 ? stored : 5) << stored;
    }
}

TEST(FrdParmsFile, AMissingFileIsCreatedEmptyAndEveryDefaultStays)
{
    FrdDir f;
    // Options 3 would mean no appointments and clearing on, and 21 days would replace the 30, so
    // each of the three defaults checked below would change if the header were read.
    setHead("DBT", 3, 21, 0);   // the header says otherwise, but a missing file has no version
    FrdData d;
    d.AdrTyp = "DBT";
    ADRFRD_F::Parms(d, "init");
    ADRFRD_F::Parms(d, "load");
    EXPECT_TRUE(QFile::exists(f.client("DBTOFP.CFG")));
    EXPECT_EQ(readAll(f.client("DBTOFP.CFG")), QByteArray());
    EXPECT_EQ(d.ZIEL, 30);
    EXPECT_EQ(d.TrmModus, -1);
    EXPECT_EQ(d.ClgFlag, 0);
    EXPECT_EQ(d.MahnText[1], "MAHNUNG1.rtf");
    EXPECT_EQ(d.BankCode, "BANK");
}

// Compares the whole file, length included, so any change in field order, number width or text
// encoding shows. The umlaut in the import file name covers the encoding.
TEST(FrdParmsFile, SaveWritesTheGoldenBytes)
{
    FrdDir f;
    FrdData d;
    d.AdrTyp = "DBT";
    ADRFRD_F::Parms(d, "init");
    d.MahnGeb = {0, 5, 7.5, 10};
    d.ZIEL = 14;
    d.LtzBearbeitung = "31.12.2010";
    d.PrnCopies = 1;
    // "init" fills this path and ImportPfad from QV_Sys::DataPath; the golden file needs fixed
    // texts instead.
    d.DocuPfad = "C:\\DATA\\DOCU\\";
    d.SammlerB = 1;
    d.AuswOption = 1;
    d.ListModus = 1;
    d.ImportPfad = "C:\\DATA\\";
    OfpShared::OfpWichtung = 6;
    d.ImportDatei = "Umsätze.csv";
    d.zvFbVwzOrg = -1;
    ADRFRD_F::Parms(d, "save");
    EXPECT_EQ(readAll(f.client("DBTOFP.CFG")), readAll(rt::test::testData("DBTOFP_golden.CFG")));
}

// "save" writes over the start of an existing file and leaves what lies behind its last field. The
// leftover bytes do no harm to "load", which stops after the last field it knows.
TEST(FrdParmsFile, SaveNeverShortensTheFile)
{
    FrdDir f;
    const QByteArray old(600, 'x');
    writeAll(f.client("DBTOFP.CFG"), old);
    FrdData d;
    d.AdrTyp = "DBT";
    ADRFRD_F::Parms(d, "init");
    ADRFRD_F::Parms(d, "save");
    const QByteArray now = readAll(f.client("DBTOFP.CFG"));
    ASSERT_EQ(now.size(), 600);
    EXPECT_TRUE(now.startsWith("JX"));
    EXPECT_EQ(now.right(100), old.right(100));
    // And it reads back as written.
    FrdData back;
    back.AdrTyp = "DBT";
    ADRFRD_F::Parms(back, "init");
    // Moved away from the default, so that the 30 found below must come from "load" and not from
    // "init".
    back.ZIEL = 1;
    ADRFRD_F::Parms(back, "load");
    EXPECT_EQ(back.ZIEL, 30);
}

TEST(FrdParmsFile, SaveThenLoadGivesTheValuesBack)
{
    FrdDir f;
    ADR_F::AdrHead.Grp = "KRD";
    ADR_F::AdrFile("open");
    adrtest::addAddress("ABC", "Hausbank");   // address 1 of the general book
    // Being the second address, the bank has an index that a reader falling back to the first
    // entry would get wrong.
    const int bank = adrtest::addAddress("SPARK", "Sparkasse", "Kreis");
    // "get" fills the shared records Adr and AdrVal and "put" writes them back, so the changes
    // must stand between the two; made before "get" they would be overwritten.
    ADR_F::AdrFile("get", bank);
    ADR_F::AdrVal.BankName = "Kreissparkasse";
    ADR_F::AdrVal.BankBLZ = "12345678";
    ADR_F::AdrVal.BankKtoNr = "4711";
    ADR_F::Adr.Ort = "12345 Musterstadt";
    ADR_F::AdrFile("put", bank);
    ADR_F::AdrFile("close");

    FrdData d;
    d.AdrTyp = "DBT";
    ADRFRD_F::Parms(d, "init");
    d.MahnGeb = {0, 2.5, 5, 7.5};
    d.MahnText[2] = "EIGEN2.rtf";
    d.ZIEL = 10;
    // Given with a two-digit year on purpose; after loading it has four digits.
    d.LtzBearbeitung = "24.12.10";
    d.PrnCopies = 3;
    d.LsForm = "LS.rtf";
    d.SammlerForm = "SM.rtf";
    d.UeForm = "UE.rtf";
    d.SammlerB = 1;
    d.ClgFlag = 1;
    d.AbsIdx = bank;
    // A wrong code beside a valid index: "load" has to look the code up from AbsIdx and return
    // SPARK, whatever was saved.
    d.AbsKenn = "STALE";
    d.TrmModus = 0;
    d.AuswOption = 2;
    d.ListModus = 1;
    d.ImportPfad = "D:\\BANK\\";
    OfpShared::OfpWichtung = 3;
    d.ImportDatei = "konto.csv";
    d.BankCode = "SPK";
    d.zvFbVwzOrg = -1;
    ADRFRD_F::Parms(d, "save");

    // The weight is shared by d and b. Without a value other than 3 in between, the check below
    // could pass on what was left from d.
    OfpShared::OfpWichtung = 5;
    FrdData b;
    b.AdrTyp = "DBT";
    ADRFRD_F::Parms(b, "init");
    ADRFRD_F::Parms(b, "load");
    EXPECT_EQ(b.MahnGeb, d.MahnGeb);
    EXPECT_EQ(b.MahnText, d.MahnText);
    EXPECT_EQ(b.ZIEL, 10);
    EXPECT_EQ(b.LtzBearbeitung, "24.12.2010");
    EXPECT_EQ(b.PrnCopies, 3);
    EXPECT_EQ(b.LsForm, "LS.rtf");
    EXPECT_EQ(b.SammlerForm, "SM.rtf");
    EXPECT_EQ(b.UeForm, "UE.rtf");
    EXPECT_EQ(b.SammlerB, 1);
    EXPECT_EQ(b.ClgFlag, 1);
    EXPECT_EQ(b.AbsIdx, bank);
    EXPECT_EQ(b.AbsKenn, "SPARK");
    EXPECT_EQ(b.TrmModus, 0);
    EXPECT_EQ(b.AuswOption, 2);
    EXPECT_EQ(b.ListModus, 1);
    EXPECT_EQ(b.ImportPfad, "D:\\BANK\\");
    EXPECT_EQ(OfpShared::OfpWichtung, 3);
    EXPECT_EQ(b.ImportDatei, "konto.csv");
    EXPECT_EQ(b.BankCode, "SPK");
    EXPECT_EQ(b.zvFbVwzOrg, -1);
    // The bank address for the slips.
    EXPECT_EQ(b.AbsAdr.Code.str().trimmed(), "SPARK");
    EXPECT_EQ(b.AbsAdr.Name.str().trimmed(), "Sparkasse");
    EXPECT_EQ(b.AbsAdr.Ort.str().trimmed(), "12345 Musterstadt");
    EXPECT_EQ(b.AbsAdrVal.BankName.str().trimmed(), "Kreissparkasse");
    EXPECT_EQ(b.AbsAdrVal.BankBLZ.str().trimmed(), "12345678");
    EXPECT_EQ(b.AbsAdrVal.BankKtoNr.str().trimmed(), "4711");
    // The book of the window's group is selected again.
    EXPECT_EQ(ADR_F::AdrHead.Grp.str(), "DBT");
}

// Bit 0 is set when TrmModus is 0, so its sense is reversed, and bit 1 when ClgFlag is not 0. A
// ClgFlag of 2 sets the bit just as 1 does, so the header can't give the exact number back.
TEST(FrdParmsFile, SaveMirrorsFourValuesIntoTheHeader)
{
    struct Case {
        int trm, clg;
        qint16 options;
    } cases[] = {{-1, 0, 0}, {0, 0, 1}, {-1, 1, 2}, {0, 2, 3}};
    for (const Case& c : cases) {
        FrdDir f;
        // The two low bits start as the opposite of the expected ones, so "save" must both set and
        // clear. For options 1 the header goes from 0x12 to 0x11, and bit 4 proves that the rest
        // is kept.
        setHead("DBT", qint16(0x10 | (c.options ^ 3)), 0, 0);   // other bits stay
        FrdData d;
        d.AdrTyp = "DBT";
        ADRFRD_F::Parms(d, "init");
        d.TrmModus = c.trm;
        d.ClgFlag = c.clg;
        d.ZIEL = 45;
        d.AbsIdx = 0;
        ADRFRD_F::Parms(d, "save");
        const ADR_F::AdrHeadRecord h = headOf("DBT");
        EXPECT_EQ(h.Optionen, qint16(0x10 | c.options)) << c.trm << "/" << c.clg;
        EXPECT_EQ(h.Ziel, 45);
        EXPECT_EQ(h.AbsIdx, 0);
    }
}

TEST(FrdParmsFile, LoadTakesTheHeaderOnlyFromFilesNewerThan10306)
{
    FrdDir f;
    FrdData d;
    d.AdrTyp = "DBT";
    ADRFRD_F::Parms(d, "init");
    d.TrmModus = 0;
    ADRFRD_F::Parms(d, "save");   // field 19 says 0, header bit 0 set
    // Has to follow "save", which would otherwise mirror its own values over these. File and
    // header now disagree on all three: the file says 0, 0 and 30, the header -1, 1 and 60.
    setHead("DBT", 2, 60, 0);     // another copy: appointments wanted, clearing, 60 days

    FrdData b;
    b.AdrTyp = "DBT";
    ADRFRD_F::Parms(b, "init");
    ADRFRD_F::Parms(b, "load");
    EXPECT_EQ(b.TrmModus, -1);
    EXPECT_EQ(b.ClgFlag, 1);
    EXPECT_EQ(b.ZIEL, 60);

    // The same header under a version-10306 file: the file's values.
    const FrdData old = loaded(f, fileOf(10306));
    EXPECT_EQ(old.TrmModus, 0);
    EXPECT_EQ(old.ClgFlag, 1);   // field 16 of the file
    EXPECT_EQ(old.ZIEL, 14);
}

// "save" writes the settings file and the header separately. Giving up at the locked header must
// drop the header's values as a whole, without a partial change.
TEST(FrdParmsFile, CancelAtTheHeaderLockLeavesTheHeaderUnchanged)
{
    FrdDir f;
    setHead("DBT", 0, 30, 0);
    ADR_F::AdrReset();
    auto other = rt::test::spawnHelper("adr", f.dir, QStringList{"DBT"});
    // The lock must be held by another process before "save" starts; without it no message would
    // appear and the scripted answers would stay unused.
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("lock 0"), "1");

    FrdData d;
    d.AdrTyp = "DBT";
    ADRFRD_F::Parms(d, "init");
    d.ZIEL = 99;
    d.TrmModus = 0;
    {
        // Retry makes "save" try the lock again and, as it is still held, ask a second time;
        // Cancel then ends the attempts.
        rt::test::MsgScript boxes{{"Datei ist in Bearbeitung!", rt::Answer::Retry},
                                  {"Datei ist in Bearbeitung!", rt::Answer::Cancel}};
        ADRFRD_F::Parms(d, "save");
    }
    // Released before the header is read back below.
    other->send("unlock");
    other->finish();
    const ADR_F::AdrHeadRecord h = headOf("DBT");
    EXPECT_EQ(h.Ziel, 30);
    EXPECT_EQ(h.Optionen, 0);
    // The settings file itself was written.
    FrdData b;
    b.AdrTyp = "DBT";
    ADRFRD_F::Parms(b, "init");
    OfpShared::OfpWichtung = 5;
    ADRFRD_F::Parms(b, "load");
    EXPECT_EQ(b.ZIEL, 30);   // from the header, which a newer file's reader prefers
}

} // namespace
