// The payables parameters: defaults, the settings file along its version ladder, the
// header fields of the KRD book and the save that writes both.
#include "VblTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

using vbltest::VblDir;

namespace {

// Three characters hold year, month and day as their code values, the year counted from 1900:
// 14.12.2026 is 126, 12, 14.
QString packed(int y, int m, int d)
{
    const QChar c[3] = {QChar(y), QChar(m), QChar(d)};
    return QString(c, 3);
}

// The values the fixtures carry and the defaults of "init", field by field (1..19).
struct Expected {
    // The file is read from its start, so one number tells how far the reading got; the fields
    // behind it keep the defaults of "init".
    int read;        // fields 1..read come from the file
    bool header;     // the header overrides term, discount and the two switches
};

void expectFields(const PayablesParams& p, const Expected& e, const QString& dataPath, const std::string& what)
{
    SCOPED_TRACE(what);
    const auto pick = [&](int field, auto file, auto def) { return field <= e.read ? file : def; };
    EXPECT_EQ(p.FormFileName, pick(1, QString("FORM.rtf"), QString("UESW220S.rtf")));
    EXPECT_EQ(p.AbsKenn, pick(2, QString("HAUSBANK"), QString()));
    EXPECT_EQ(p.AbsIdx, pick(3, 3, 0));
    EXPECT_EQ(p.Vorlauf, pick(4, 4, 0));
    // The header wins over both other sources: 3 % and 30 days come from it, 2.5 % and 21 days
    // from the file, 0 and 14 are the defaults. As the three differ, the result shows which one
    // was used.
    EXPECT_EQ(p.ZaSktp, e.header ? 3.0 : pick(5, 2.5, 0.0));
    EXPECT_EQ(p.ZahlZiel, e.header ? 30 : pick(6, 21, 14));
    EXPECT_EQ(p.SammlerB, pick(7, 1, 0));
    EXPECT_EQ(p.SamlFileName, pick(8, QString("SAML.rtf"), QString("SMSW220S.rtf")));
    EXPECT_EQ(p.SammlerK, pick(9, 1, 0));
    // The header of the fixtures says: no scheduled appointment (bit 0), no clearing (bit 1 clear).
    EXPECT_EQ(p.ClgFlag, e.header ? 0 : pick(10, 1, 0));
    EXPECT_EQ(p.LtzZahlung, pick(11, packed(126, 11, 30), DtmNull));
    EXPECT_EQ(p.TextFilePath, pick(12, QString("C:\\VORLAGEN\\"), dataPath + "DOCU\\"));
    EXPECT_EQ(p.TrmModus, e.header ? 0 : pick(13, 0, -1));
    EXPECT_EQ(p.ImpPfad, pick(14, QString("C:\\IMPORT\\"), dataPath));
    // The weight stands outside the object, so a value set while working with one PayablesParams
    // is seen by the next.
    EXPECT_EQ(OfpShared::OfpWichtung, pick(15, 7, 5));
    EXPECT_EQ(p.ImpDatei, pick(16, QString("Bank.csv"), QString("Import.csv")));
    EXPECT_EQ(p.ImpBankCode, pick(17, QString("BNK2"), QString("BANK")));
    EXPECT_EQ(p.zvRbTextFlag, pick(18, 0, 1));
    EXPECT_EQ(p.zvFbVwzOrg, pick(19, 1, 0));
}

} // namespace

TEST(VblParms, InitSetsTheDefaultsAndSelectsKrd)
{
    VblDir d;
    // Other groups are selected first, so the KRD expected below must come from "init".
    ADR_F::AdrHead.Grp = "DBT";
    RBX_F::RbHead.Gruppe = "MTR";
    RBX_F::ZbHead.Gruppe = "VSA";
    PayablesParams p;
    p.Parms("init");
    expectFields(p, {0, false}, QV_Sys::DataPath, "init");
    EXPECT_EQ(p.DruckCopies, 0);
    EXPECT_EQ(p.Stichtag, packed(126, 12, 14));
    EXPECT_EQ(p.OfpTexte[0], "Rest");
    EXPECT_EQ(p.OfpTexte[1], "");
    EXPECT_EQ(p.OfpTexte[2], "Ü");
    EXPECT_EQ(p.OfpTexte[3], "Z");
    // Items count from 1, so 20000 of them need 20001 slots.
    EXPECT_EQ(p.OfpListe.size(), 20001u);
    EXPECT_EQ(p.OfpBeFlags.size(), 20001u);
    EXPECT_EQ(ADR_F::AdrHead.Grp.str(), "KRD");
    EXPECT_EQ(RBX_F::RbHead.Gruppe.str(), "KRD");
    EXPECT_EQ(RBX_F::ZbHead.Gruppe.str(), "KRD");
    // The two templates come from the shipped folder.
    for (const char* name : {"UESW220S.rtf", "SMSW220S.rtf"})
        EXPECT_EQ(adrtest::readAll(d.data(QString("DOCU/") + name)),
                  adrtest::readAll(rt::test::sourceResourcesDir() + "/STDDOCU/" + name))
            << name;
}

TEST(VblParms, InitKeepsATemplateThatIsThereAndCopiesNothingWhenNoneIsShipped)
{
    VblDir d;
    adrtest::writeAll(d.data("DOCU/UESW220S.rtf"), "own slip");
    {
        QTemporaryDir empty;
        // With an empty resources folder there is nothing to copy: the slip already there must
        // stay, and the missing template must not appear as an empty file.
        rt::test::ScopedResourcesDir res(empty.path());
        PayablesParams p;
        p.Parms("init");
    }
    EXPECT_EQ(adrtest::readAll(d.data("DOCU/UESW220S.rtf")), "own slip");
    EXPECT_FALSE(QFile::exists(d.data("DOCU/SMSW220S.rtf")));
}

TEST(VblParms, DefaultKeyDateTable)
{
    // Today is 14.12.2026 (year value 126).
    struct Case {
        // A book year equal to the current one gives today, whatever the month. An earlier one
        // gives its 31 December, a later one the first day of the book month, where month 0 counts
        // as January and 13 as December.
        int bookYear, bookMonth;
        QString expected;
    } cases[] = {
        {126, 0, packed(126, 12, 14)},  {126, 5, packed(126, 12, 14)},  {126, 13, packed(126, 12, 14)},
        {125, 0, packed(125, 12, 31)},  {125, 5, packed(125, 12, 31)},  {125, 13, packed(125, 12, 31)},
        {127, 0, packed(127, 1, 1)},    {127, 5, packed(127, 5, 1)},    {127, 13, packed(127, 12, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PayablesParams::DefaultKeyDate("14.12.2026", c.bookYear, c.bookMonth), c.expected)
            << c.bookYear << "/" << c.bookMonth;
    // Without a current date there is nothing to compare the book year with, and the result is the
    // null date.
    EXPECT_EQ(PayablesParams::DefaultKeyDate("", 126, 5), DtmNull);

    VblDir d;
    // "init" takes year and month from the current client: 2027 with month 13 gives 1 December
    // 2027.
    MDT_F::Mdt.BuchJahr = 127;
    MDT_F::Mdt.BuchMonat = 13;
    PayablesParams p;
    p.Parms("init");
    EXPECT_EQ(p.Stichtag, packed(127, 12, 1));
}

TEST(VblParms, NewClientCompanyCreatesAnEmptyFileAndKeepsEveryDefault)
{
    VblDir d;
    PayablesParams p;
    p.Parms("init");
    p.Parms("load");
    expectFields(p, {0, false}, QV_Sys::DataPath, "new");
    EXPECT_EQ(rt::test::readFile(d.cfg()), QByteArray());
    // The header was not read: the book does not even exist.
    EXPECT_FALSE(QFile::exists(d.book("KRDSTM.qvd")));
}

TEST(VblParms, LoadReadsEachVersionAlongItsLadder)
{
    struct Case {
        const char* file;
        // Later versions carry more fields: vbl_v2.cfg yields 6, vbl_v10306.cfg 15 and
        // vbl_v10806.cfg all 19, while vbl_v9000.cfg yields none. From 10307 on the header
        // overrides. A damaged file keeps the fields before the break and still takes the header's
        // values.
        Expected e;
    } cases[] = {
        {"vbl_v2.cfg", {6, false}},         {"vbl_v9000.cfg", {0, false}},   {"vbl_v9501.cfg", {8, false}},
        {"vbl_v10306.cfg", {15, false}},    {"vbl_v10307.cfg", {16, true}},  {"vbl_v10709.cfg", {17, true}},
        {"vbl_v10711.cfg", {18, true}},     {"vbl_v10806.cfg", {19, true}},  {"vbl_v10808.cfg", {19, true}},
        // Ends inside the count of field 12.
        {"vbl_early.cfg", {11, true}},
        // Field 8's count is negative; field 17's runs past the end.
        {"vbl_negcount.cfg", {7, true}},    {"vbl_longcount.cfg", {16, true}},
    };
    for (const Case& c : cases) {
        VblDir d;
        VblDir::setHead(0b01, 30, 9, 3.0);
        rt::test::writeFile(d.cfg(), adrtest::golden(c.file));
        PayablesParams p;
        p.Parms("init");
        p.Parms("load");
        expectFields(p, c.e, QV_Sys::DataPath, c.file);
        // The sender bank's number is the settings file's own, never the header's 9.
        EXPECT_NE(p.AbsIdx, 9) << c.file;
        // Reading never changes the file.
        EXPECT_EQ(rt::test::readFile(d.cfg()), adrtest::golden(c.file)) << c.file;
    }
}

TEST(VblParms, HeaderBitsGiveTheSwitches)
{
    struct Case {
        // Bit 0 set means no appointment and gives TrmModus 0, clear gives -1; bit 1 gives
        // ClgFlag. 0x7ff0 sets other bits, which must have no effect. The file itself says 0 and
        // 1, so the first case also shows the header winning.
        qint16 optionen;
        int trmModus, clgFlag;
    } cases[] = {{0b00, -1, 0}, {0b01, 0, 0}, {0b10, -1, 1}, {0b11, 0, 1}, {0x7ff0, -1, 0}};
    for (const Case& c : cases) {
        VblDir d;
        VblDir::setHead(c.optionen, 14, 0, 0);
        rt::test::writeFile(d.cfg(), adrtest::golden("vbl_v10808.cfg"));
        PayablesParams p;
        p.Parms("init");
        p.Parms("load");
        EXPECT_EQ(p.TrmModus, c.trmModus) << c.optionen;
        EXPECT_EQ(p.ClgFlag, c.clgFlag) << c.optionen;
    }
}

TEST(VblParms, AStoredWeightOutsideZeroToNineLoadsAsFive)
{
    VblDir d;
    rt::test::writeFile(d.cfg(), adrtest::golden("vbl_weight12.cfg"));
    PayablesParams p;
    p.Parms("init");
    // 8 is neither the stored 12 nor the fallback 5, so the check fails if the load merely leaves
    // the old value in place.
    OfpShared::OfpWichtung = 8;
    p.Parms("load");
    EXPECT_EQ(OfpShared::OfpWichtung, 5);
    EXPECT_EQ(p.ImpPfad, "C:\\IMPORT\\");   // the fields around it are read
}

TEST(VblParms, ADiscountThatIsNoPercentageIsNotTaken)
{
    VblDir d;
    // With this version the header does not yet override the discount, so the value checked below
    // depends on the file.
    QByteArray bytes = adrtest::golden("vbl_v10306.cfg");
    // Field 5 lies behind the tag, the version and fields 1..4 (12 + 10 + 2 + 2 bytes).
    const double bad = -40;
    // The offset is 28: 4 bytes for tag and version, 10 each for fields 1 and 2, 2 each for fields
    // 3 and 4. Eight bytes replace eight, so the fields behind stay in place.
    bytes.replace(4 + 10 + 10 + 2 + 2, 8, QByteArray(reinterpret_cast<const char*>(&bad), 8));
    rt::test::writeFile(d.cfg(), bytes);
    PayablesParams p;
    p.Parms("init");
    p.Parms("load");
    EXPECT_EQ(p.ZaSktp, 0.0);
    // The field right behind still loads, so refusing the discount does not end the reading.
    EXPECT_EQ(p.ZahlZiel, 21);
}

namespace {

// The values of the fixtures, so that a save writes vbl_v10808.cfg byte for byte.
void setFixtureValues(PayablesParams& p)
{
    p.FormFileName = "FORM.rtf";
    p.AbsKenn = "HAUSBANK";
    p.AbsIdx = 3;
    p.Vorlauf = 4;
    p.ZaSktp = 2.5;
    p.ZahlZiel = 21;
    p.SammlerB = 1;
    p.SamlFileName = "SAML.rtf";
    p.SammlerK = 1;
    p.ClgFlag = 1;
    p.LtzZahlung = packed(126, 11, 30);
    p.TextFilePath = "C:\\VORLAGEN\\";
    p.TrmModus = 0;
    p.ImpPfad = "C:\\IMPORT\\";
    OfpShared::OfpWichtung = 7;
    p.ImpDatei = "Bank.csv";
    p.ImpBankCode = "BNK2";
    p.zvRbTextFlag = 0;
    p.zvFbVwzOrg = 1;
}

} // namespace

TEST(VblParms, SaveWritesTheGoldenFileAndHeaderFields)
{
    VblDir d;
    // Bit 4 belongs to neither switch and must survive. Bits 0 and 1 start clear, and the
    // fixture's TrmModus 0 and ClgFlag 1 set them both.
    VblDir::setHead(0x10, 14, 0, 0);
    const QByteArray before = d.headBytes();
    PayablesParams p;
    p.Parms("init");
    setFixtureValues(p);
    p.Parms("save");
    EXPECT_EQ(rt::test::readFile(d.cfg()), adrtest::golden("vbl_v10808.cfg"));
    const QByteArray after = d.headBytes();
    // Option bits (bit 4 kept, bit 0 set for no appointment, bit 1 clearing), term,
    // sender bank and discount at offsets 19..32; nothing else of the header changes.
    EXPECT_EQ(after.mid(19, 14), adrtest::golden("vbl_head_fields.bin"));
    EXPECT_EQ(after.left(19), before.left(19));
    EXPECT_EQ(after.mid(33), before.mid(33));
}

TEST(VblParms, SaveSetsAndClearsOnlyItsTwoBits)
{
    struct Case {
        // 0x03 with an appointment wanted and clearing on becomes 0x02: bit 0 goes, bit 1 stays.
        // The high bits of 0x7f00 must come back unchanged.
        qint16 before;
        int trmModus, clgFlag;
        qint16 after;
    } cases[] = {
        {0x00, -1, 1, 0x02}, {0x03, -1, 1, 0x02}, {0x7f00, 0, 0, 0x7f01}, {0x7f03, -1, 0, 0x7f00},
    };
    for (const Case& c : cases) {
        VblDir d;
        VblDir::setHead(c.before, 14, 0, 0);
        PayablesParams p;
        p.Parms("init");
        p.TrmModus = c.trmModus;
        p.ClgFlag = c.clgFlag;
        p.Parms("save");
        // Record 0 is the header; reading it again makes the check look at the stored bits and not
        // at what the save left in memory.
        ADR_F::AdrFile("get", 0);
        EXPECT_EQ(ADR_F::AdrHead.Optionen, c.after) << c.before;
        ADR_F::AdrFile("close");
    }
}

TEST(VblParms, SaveNeverShortensTheFile)
{
    VblDir d;
    // 300 bytes are more than the golden file has, so the save overwrites the front and the
    // remaining Zs must stay.
    const QByteArray tail(300, 'Z');
    rt::test::writeFile(d.cfg(), tail);
    PayablesParams p;
    p.Parms("init");
    setFixtureValues(p);
    p.Parms("save");
    const QByteArray golden = adrtest::golden("vbl_v10808.cfg");
    const QByteArray bytes = rt::test::readFile(d.cfg());
    ASSERT_EQ(bytes.size(), 300);
    EXPECT_EQ(bytes.left(golden.size()), golden);
    EXPECT_EQ(bytes.mid(golden.size()), tail.mid(golden.size()));
    // What stands behind field 19 is never read.
    PayablesParams q;
    q.Parms("init");
    q.Parms("load");
    EXPECT_EQ(q.zvFbVwzOrg, 1);
}

TEST(VblParms, SaveThenLoadGivesBackEveryKeptVariable)
{
    VblDir d;
    PayablesParams p;
    p.Parms("init");
    setFixtureValues(p);
    // These three go through the header as well as the file, and the load prefers the header, so
    // they come back right only if the save writes them there too.
    p.ClgFlag = 0;
    p.TrmModus = -1;
    p.ZaSktp = 12.75;
    p.DruckCopies = 3;
    p.Parms("save");

    PayablesParams q;
    q.Parms("init");
    // The weight is shared and not a member of q. It is moved off 7 first, so the 7 expected below
    // must come from the file.
    OfpShared::OfpWichtung = 5;
    q.Parms("load");
    EXPECT_EQ(q.FormFileName, p.FormFileName);
    EXPECT_EQ(q.AbsKenn, p.AbsKenn);
    EXPECT_EQ(q.AbsIdx, p.AbsIdx);
    EXPECT_EQ(q.Vorlauf, p.Vorlauf);
    EXPECT_EQ(q.ZaSktp, 12.75);
    EXPECT_EQ(q.ZahlZiel, p.ZahlZiel);
    EXPECT_EQ(q.SammlerB, p.SammlerB);
    EXPECT_EQ(q.SamlFileName, p.SamlFileName);
    EXPECT_EQ(q.SammlerK, p.SammlerK);
    EXPECT_EQ(q.ClgFlag, 0);
    EXPECT_EQ(q.LtzZahlung, p.LtzZahlung);
    EXPECT_EQ(q.TextFilePath, p.TextFilePath);
    EXPECT_EQ(q.TrmModus, -1);
    EXPECT_EQ(q.ImpPfad, p.ImpPfad);
    EXPECT_EQ(OfpShared::OfpWichtung, 7);
    EXPECT_EQ(q.ImpDatei, p.ImpDatei);
    EXPECT_EQ(q.ImpBankCode, p.ImpBankCode);
    EXPECT_EQ(q.zvRbTextFlag, p.zvRbTextFlag);
    EXPECT_EQ(q.zvFbVwzOrg, p.zvFbVwzOrg);
    EXPECT_EQ(q.DruckCopies, 0);   // not kept
}

TEST(VblParms, SaveOfAnOutOfRangeDiscountKeepsTheBookSound)
{
    VblDir d;
    PayablesParams p;
    p.Parms("init");
    // 250 is no percentage; the header receives it limited to 100.
    p.ZaSktp = 250;
    p.Parms("save");
    ADR_F::AdrFile("get", 0);
    EXPECT_EQ(ADR_F::AdrHead.ZaSktp, 100.0);
    ADR_F::AdrFile("close");
}

TEST(VblParms, AnotherCopyHoldingTheBookLockLeavesTheHeaderOnCancel)
{
    rt::test::NoLockPatience quick;   // the other copy holds on until told
    VblDir d;
    VblDir::setHead(0, 14, 0, 0);
    const QByteArray before = d.headBytes();
    auto other = rt::test::spawnHelper("adr", d.dir, QStringList{"KRD"});
    ASSERT_TRUE(other->ready());
    // A second process holds the lock on record 0, the header, so the save can write the settings
    // file but not the header fields.
    ASSERT_EQ(other->send("lock 0"), "1");
    PayablesParams p;
    p.Parms("init");
    setFixtureValues(p);
    {
        rt::test::MsgScript boxes{{"Datei ist in Bearbeitung!", rt::Answer::Cancel}};
        p.Parms("save");
    }
    EXPECT_EQ(d.headBytes(), before);
    // The settings file is written all the same.
    EXPECT_EQ(rt::test::readFile(d.cfg()), adrtest::golden("vbl_v10808.cfg"));

    // Retried once the other copy lets go, the header is written.
    int asked = 0;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            ++asked;
            EXPECT_TRUE(r.text.contains("Datei ist in Bearbeitung!")) << r.text.toStdString();
            // The lock is released from inside the box, so the Retry succeeds at once and the box
            // comes a single time.
            other->send("unlock");
            return rt::DialogReply{rt::Answer::Retry, QString(), {}};
        });
        p.Parms("save");
    }
    EXPECT_EQ(asked, 1);
    // TrmModus 0 sets bit 0 and ClgFlag 1 sets bit 1, which makes 0x0003, stored low byte first.
    EXPECT_EQ(d.headBytes().mid(19, 14).left(2), QByteArray("\x03\x00", 2));
    EXPECT_EQ(other->finish(), 0);
}
