// The payment-dates list file, its lock and the settings file.
#include "TrmTestSupport.h"
#include "CommandWordCheck.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace trmtest;
using rt::Answer;
using rt::test::MsgScript;
using TRMZAHL_F::Prm;
using TRMZAHL_F::Trm;
using TRMZAHL_F::TrmFile;

namespace {

// This position must stay in step with TRMZAHL_golden.DAT, because the save test compares whole
// files: a field changed here needs new golden bytes. Status 0x0101 sets a bit in both of its
// bytes, and the ü in Text2 brings a character outside ASCII into the comparison.
TRMZAHL_F::TrmZahlRecord goldenPos()
{
    auto r = pos("15.03.2026", "K100", "Miete April", 1234.56, 7);
    r.Status = 0x0101;
    r.Text2 = "Büro Kassel";
    return r;
}

QByteArray golden(const char* name) { return rt::test::readFile(rt::test::testData(name)); }

} // namespace

TEST(TrmFileTest, SavedListMatchesTheGoldenBytes)
{
    TrmDir d;
    setList({goldenPos()});
    ASSERT_EQ(TrmFile("save", 1), 1);
    EXPECT_EQ(rt::test::readFile(d.dat()), golden("TRMZAHL_golden.DAT"));
}

// The golden bytes are put on disk directly, so loading is checked without relying on save. Texts
// are trimmed before the comparison, so padding in the record does not count.
TEST(TrmFileTest, GoldenFileLoadsWithEveryField)
{
    TrmDir d;
    rt::test::writeFile(d.dat(), golden("TRMZAHL_golden.DAT"));
    ASSERT_EQ(TrmFile("load", 1), 1);
    ASSERT_EQ(Trm.PosAnz, 1);
    const auto& r = Trm.Pos[1];
    EXPECT_EQ(QV_STD::PackedToTextLong(r.Termin), "15.03.2026");
    EXPECT_EQ(r.Status, 0x0101);
    EXPECT_EQ(r.KredNr.trimmed(), "K100");
    EXPECT_EQ(r.KredIdx, 7);
    EXPECT_EQ(r.Text1.trimmed(), "Miete April");
    EXPECT_EQ(r.Text2.trimmed(), "Büro Kassel");
    EXPECT_DOUBLE_EQ(r.Betrag, 1234.56);
}

TEST(TrmFileTest, SecondHalfOfEveryRecordIsIgnored)
{
    TrmDir d;
    QByteArray bytes = golden("TRMZAHL_golden.DAT");
    // Record 0 is the header and record 1 the single position, so bytes 128..255 and 384..511 are
    // filled with junk. A load that read past the first 128 bytes of a record would show it in the
    // comparison below.
    for (int rec = 0; rec < 2; ++rec)
        for (int i = 128; i < 256; ++i) bytes[rec * 256 + i] = char(0xEE);
    rt::test::writeFile(d.dat(), bytes);
    ASSERT_EQ(TrmFile("load", 1), 1);
    ASSERT_EQ(Trm.PosAnz, 1);
    EXPECT_EQ(rt::encodeRecord(Trm.Pos[1]), rt::encodeRecord(goldenPos()));
    // Written back, the unused halves are zeros again.
    ASSERT_EQ(TrmFile("save", 1), 1);
    EXPECT_EQ(rt::test::readFile(d.dat()), golden("TRMZAHL_golden.DAT"));
}

// A missing file and one of zero bytes are treated alike: the load returns 0, empties the list in
// memory and writes a 256-byte header. That header is a valid empty list, which is why the second
// load returns 1.
TEST(TrmFileTest, MissingOrEmptyFileBecomesAHeaderOfCountZero)
{
    for (bool empty : {false, true}) {
        TrmDir d;
        if (empty) rt::test::writeFile(d.dat(), QByteArray());
        // An old position stands in memory, so a count of 0 afterwards proves that the load
        // cleared it.
        setList({pos("01.01.2026", "X", "alt", 1)});
        EXPECT_EQ(TrmFile("load", 1), 0) << empty;
        EXPECT_EQ(Trm.PosAnz, 0);
        const QByteArray bytes = rt::test::readFile(d.dat());
        ASSERT_EQ(bytes.size(), 256) << empty;
        EXPECT_EQ(bytes.left(2), "JX");
        EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 2), 10101);
        // The count is held twice, at offsets 4 and 6, and both must be 0.
        EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 4), 0);
        EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 6), 0);
        EXPECT_EQ(TrmFile("load", 1), 1) << "the next load reads the header";
    }
}

// 999 positions are the most the list holds. Positions count from 1, so the loop fills Pos[1] to
// Pos[999].
TEST(TrmFileTest, FullListIsSavedAndReloaded)
{
    TrmDir d;
    Trm = TRMZAHL_F::TrmList();
    for (int i = 1; i <= 999; ++i) {
        Trm.Pos[i] = pos("", qPrintable(QString("K%1").arg(i)), qPrintable(QString("Rechnung %1").arg(i)), i * 1.25);
        // The year counts from 1900, so 126 is 2026. The remainders keep months in 1..12 and days
        // in 1..28, which is valid in every month: i = 999 gives month 1 + 3 and day 1 + 19, the
        // 20.04.2026.
        Trm.Pos[i].Termin = rt::PackedDate(126, 1 + i % 12, 1 + i % 28);
    }
    Trm.PosAnz = 999;
    ASSERT_EQ(TrmFile("save", 1), 1);
    // One header record and 999 positions make 1000 records, 256000 bytes.
    EXPECT_EQ(QFileInfo(d.dat()).size(), 1000 * 256);
    const auto saved = Trm;
    // The list is cleared first, so that values left in memory cannot pass for loaded ones.
    Trm = TRMZAHL_F::TrmList();
    ASSERT_EQ(TrmFile("load", 1), 1);
    ASSERT_EQ(Trm.PosAnz, 999);
    for (int i : {1, 500, 999}) EXPECT_EQ(rt::encodeRecord(Trm.Pos[i]), rt::encodeRecord(saved.Pos[i])) << i;
    EXPECT_EQ(Trm.Pos[999].Text1.trimmed(), "Rechnung 999");
}

// Saving a shorter list overwrites the front of the file and leaves its length alone. The count in
// the header alone decides how many records are valid: after the delete the file still has four
// records, but only two positions are loaded.
TEST(TrmFileTest, ShrunkListIgnoresItsOldRecords)
{
    TrmDir d;
    setList({pos("01.04.2026", "A", "eins", 1), pos("02.04.2026", "B", "zwei", 2), pos("03.04.2026", "C", "drei", 3)});
    ASSERT_EQ(TrmFile("save", 1), 1);
    TRMZAHL_F::ListDelete(2);
    ASSERT_EQ(TrmFile("save", 1), 1);
    EXPECT_EQ(QFileInfo(d.dat()).size(), 4 * 256) << "the file is not shortened";
    ASSERT_EQ(TrmFile("load", 1), 1);
    ASSERT_EQ(Trm.PosAnz, 2);
    EXPECT_EQ(Trm.Pos[2].Text1.trimmed(), "drei");
    EXPECT_EQ(Trm.Pos[3].Text1.trimmed(), "") << "the old record after the last position is not read";
}

// A damaged list is reported once with its path, gives no list and is never written.
TEST(TrmFileTest, DamagedListsAreReportedAndKept)
{
    // Builds a list file whose header count need not fit its content. "records" includes the
    // header, so withCount(3, 3) holds two positions while its header claims three. The count goes
    // to both offsets, 4 and 6, so the damage is not merely a difference between the two.
    auto withCount = [](int count, int records) {
        QByteArray b = golden("TRMZAHL_golden.DAT").left(256);
        qToLittleEndian<qint16>(qint16(count), b.data() + 4);
        qToLittleEndian<qint16>(qint16(count), b.data() + 6);
        for (int i = 1; i < records; ++i) b += golden("TRMZAHL_golden.DAT").mid(256);
        return b;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"count 1000", withCount(1000, 1001)},
        {"count -1", withCount(-1, 3)},
        {"count beyond the records", withCount(3, 3)},
        {"truncated header", golden("TRMZAHL_golden.DAT").left(40)},
    };
    for (const auto& c : cases) {
        TrmDir d;
        rt::test::writeFile(d.dat(), c.bytes);
        setList({pos("01.01.2026", "X", "vorher", 1)});
        {
            // The path is compared in its native, absolute form, and done() then shows that the
            // expected message really came.
            MsgScript s{{QDir::toNativeSeparators(QFileInfo(d.dat()).absoluteFilePath()), Answer::Ok}};
            EXPECT_EQ(TrmFile("load", 1), -1) << c.what;
            EXPECT_TRUE(s.done()) << c.what;
        }
        EXPECT_EQ(Trm.PosAnz, 0) << c.what;
        // Even a new list in memory must not replace the damaged file: after the failed load, save
        // returns 0 and the bytes on disk stay as they were.
        setList({pos("01.01.2026", "X", "neu", 1)});
        EXPECT_EQ(TrmFile("save", 1), 0) << c.what;
        EXPECT_EQ(rt::test::readFile(d.dat()), c.bytes) << c.what;
    }
}

// Cancelling the message ends the load with -1, unlike the 0 for a missing file, and the earlier
// position is gone from memory.
TEST(TrmFileTest, CancelledOpenEndsTheLoad)
{
    TrmDir d;
    QDir().mkpath(d.dat());   // a folder in the file's place: every open is refused
    setList({pos("01.01.2026", "X", "vorher", 1)});
    {
        MsgScript s{{"Netzwerk", Answer::Cancel}};
        EXPECT_EQ(TrmFile("load", 1), -1);
        EXPECT_TRUE(s.done());
    }
    EXPECT_EQ(Trm.PosAnz, 0);
}

TEST(TrmFileTest, UnknownCommandDoesNothing)
{
    TrmDir d;
    EXPECT_UNKNOWN_COMMAND(TrmFile("open", 1), 0);
    // No file may appear, since a load run by mistake would have created the header.
    EXPECT_FALSE(QFile::exists(d.dat()));
}

// ---- settings ------------------------------------------------------------------------

namespace {

// A text in the settings file is a 16-bit little-endian length followed by the bytes, without a
// terminator: "UEB.TXT" becomes 07 00 and seven bytes. The length is taken after the conversion to
// CP1252, so it counts stored bytes.
QByteArray cfgText(const QString& s)
{
    QByteArray b;
    const QByteArray t = rt::toCp1252(s);
    b.resize(2);
    qToLittleEndian<qint16>(qint16(t.size()), b.data());
    return b + t;
}

// Numbers take two bytes, low byte first: 10307 is 0x2843 and is stored as 43 28.
QByteArray cfgInt(int v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<qint16>(qint16(v), b.data());
    return b;
}

// The fields as a file of the given version holds them: 1..6, 1..9 or all.
QByteArray cfgOfVersion(int version, int fields)
{
    // The version and the number of fields are independent, so a test can build a file that holds
    // more or fewer fields than its version promises.
    QByteArray b = "JX" + cfgInt(version);
    b += cfgText("UEB.TXT") + cfgText("HAUSBANK") + cfgInt(4) + cfgInt(10) + cfgInt(1) + cfgText("SAM.TXT");
    // The ninth field is a date, written as the length 3 and three raw bytes: 126, 2, 10 stand for
    // year 2026, month 2, day 10. The explicit size of the QByteArray makes the byte count
    // independent of a terminator.
    if (fields >= 9) b += cfgInt(0) + cfgInt(1) + cfgInt(3) + QByteArray("\x7e\x02\x0a", 3);
    if (fields >= 11) b += cfgText("C:\\FORMS\\") + cfgInt(0);
    return b;
}

} // namespace

// Checks both directions: the saved bytes against the golden file, then a load into fresh
// settings.
TEST(TrmParmsTest, SavedSettingsMatchTheGoldenBytes)
{
    TrmDir d;
    TRMZAHL_F::Parms("init");
    Prm.FormFileName = "UESW220S.TXT";
    Prm.AbsKenn = "BANK";
    Prm.AbsIdx = 3;
    Prm.Vorlauf = 5;
    Prm.SammlerB = 1;
    Prm.SamlFileName = "SMSW220S.TXT";
    Prm.ClgFlag = 1;
    Prm.BearbDatum = rt::PackedDate(130, 1, 31);
    Prm.TextFilePath = "DATA\\DOCU\\";
    Prm.TrmModus = 0;
    ASSERT_EQ(TRMZAHL_F::Parms("save"), 1);
    EXPECT_EQ(rt::test::readFile(d.cfg()), golden("TRMZAHL_10307.CFG"));

    // Without this reset the load could do nothing and the checks below would still pass.
    Prm = TRMZAHL_F::TrmParms();
    ASSERT_EQ(TRMZAHL_F::Parms("load"), 1);
    EXPECT_EQ(Prm.AbsKenn, "BANK");
    EXPECT_EQ(Prm.AbsIdx, 3);
    EXPECT_EQ(Prm.Vorlauf, 5);
    EXPECT_EQ(Prm.SammlerB, 1);
    EXPECT_EQ(Prm.ClgFlag, 1);
    EXPECT_EQ(QV_STD::PackedToTextLong(Prm.BearbDatum), "31.01.2030");
    EXPECT_EQ(Prm.TextFilePath, "DATA\\DOCU\\");
    EXPECT_EQ(Prm.TrmModus, 0);
}

// The version in the file decides how far it is read: 10100 gives the first six fields, 10306
// nine, 10307 all eleven, and 9000 none, although the file holds all eleven each time. A file that
// ends early keeps what was read and leaves defaults in the rest. Load returns 1 in all of these
// cases.
TEST(TrmParmsTest, VersionsReadTheirFieldsAndKeepTheDefaults)
{
    struct Case {
        const char* what;
        bool file;
        QByteArray bytes;
        bool first6, next3, last2;
    } cases[] = {
        {"10100", true, cfgOfVersion(10100, 11), true, false, false},
        {"10306", true, cfgOfVersion(10306, 11), true, true, false},
        {"10307", true, cfgOfVersion(10307, 11), true, true, true},
        {"9000", true, cfgOfVersion(9000, 11), false, false, false},
        {"10307 cut after field 6", true, cfgOfVersion(10307, 6), true, false, false},
        {"no file", false, {}, false, false, false},
    };
    for (const auto& c : cases) {
        TrmDir d;
        if (c.file) rt::test::writeFile(d.cfg(), c.bytes);
        TRMZAHL_F::Parms("init");
        // The default path lies in the data folder of this run, so it is taken from init instead
        // of being written out.
        const QString defaultPath = Prm.TextFilePath;
        ASSERT_EQ(TRMZAHL_F::Parms("load"), 1) << c.what;
        EXPECT_EQ(Prm.FormFileName, c.first6 ? "UEB.TXT" : "UESW220S.TXT") << c.what;
        EXPECT_EQ(Prm.AbsKenn, c.first6 ? "HAUSBANK" : "") << c.what;
        EXPECT_EQ(Prm.AbsIdx, c.first6 ? 4 : 0) << c.what;
        EXPECT_EQ(Prm.Vorlauf, c.first6 ? 10 : 0) << c.what;
        EXPECT_EQ(Prm.SammlerB, c.first6 ? 1 : 0) << c.what;
        EXPECT_EQ(Prm.SamlFileName, c.first6 ? "SAM.TXT" : "SMSW220S.TXT") << c.what;
        EXPECT_EQ(Prm.ClgFlag, c.next3 ? 1 : 0) << c.what;
        EXPECT_EQ(QV_STD::PackedToText(Prm.BearbDatum), c.next3 ? "10.02.26" : "") << c.what;
        EXPECT_EQ(Prm.TextFilePath, c.last2 ? "C:\\FORMS\\" : defaultPath) << c.what;
        EXPECT_EQ(Prm.TrmModus, c.last2 ? 0 : -1) << c.what;
        EXPECT_TRUE(QFile::exists(d.cfg())) << c.what;
        // Loading without a settings file leaves an empty one behind.
        if (!c.file) {
            EXPECT_EQ(QFileInfo(d.cfg()).size(), 0);
        }
    }
}

TEST(TrmParmsTest, InitSetsTheDefaultsAndCopiesTheFormTexts)
{
    TrmDir d;
    rt::test::writeFile(d.data("DOCU/UESW220S.TXT"), "eigene Vorlage");
    // Another group is set beforehand, so the check for "KRD" shows that init itself switches the
    // address group.
    ADR_F::AdrHead.Grp = "DBT";
    ASSERT_EQ(TRMZAHL_F::Parms("init"), 1);
    EXPECT_EQ(QV_STD::PackedToTextLong(Prm.StichDatum), "15.03.2026");
    EXPECT_EQ(Prm.TextFilePath, QV_FIL::PathSlash(QV_Sys::DataPath + "DOCU"));
    EXPECT_EQ(Prm.FormFileName, "UESW220S.TXT");
    EXPECT_EQ(Prm.SamlFileName, "SMSW220S.TXT");
    EXPECT_EQ(Prm.TrmModus, -1);
    EXPECT_EQ(ADR_F::AdrHead.Grp.str(), "KRD");
    EXPECT_EQ(rt::test::readFile(d.data("DOCU/UESW220S.TXT")), "eigene Vorlage") << "an existing form stays";
    const QByteArray shipped = rt::test::readFile(rt::test::sourceResourcesDir() + "/STDDOCU/SMSW220S.TXT");
    EXPECT_EQ(rt::test::readFile(d.data("DOCU/SMSW220S.TXT")), shipped);
}

// A variable may stand in either form text, so the two are searched as one.
TEST(TrmParmsTest, ShippedFormTextsHoldTheFormVariables)
{
    const char* names[] = {"ABSNAME", "ABSORT", "ABSBLZ", "ABSKTONR", "ABSBANK", "EMPNAME", "EMPORT",
                           "EMPBLZ", "EMPKTONR", "EMPBANK", "ZWECK1", "ZWECK2", "SKONTITEXT", "KDNR",
                           "RNR", "RDTM", "WSYM", "BETRAG", "SKT%", "SKTB", "DATUM", "SAMMLERART",
                           "SUMBTG", "SUMANZ", "ENAME", "EORT", "EBANK", "EBLZ", "EKTONR", "ZPFNAME",
                           "ZPFORT", "ZPFBLZ", "ZPFKTONR", "ZPFBANK"};
    const QByteArray both = rt::test::readFile(rt::test::sourceResourcesDir() + "/STDDOCU/UESW220S.TXT")
                            + rt::test::readFile(rt::test::sourceResourcesDir() + "/STDDOCU/SMSW220S.TXT");
    for (const char* n : names) EXPECT_TRUE(both.contains(QByteArray("$") + n)) << n;
    // The totals are checked in the collector form alone, since finding them in the other form
    // would not be enough.
    const QByteArray collector = rt::test::readFile(rt::test::sourceResourcesDir() + "/STDDOCU/SMSW220S.TXT");
    for (const char* n : {"SUMANZ", "SUMBTG", "SAMMLERART"}) EXPECT_TRUE(collector.contains(QByteArray("$") + n)) << n;
}

// Unlike the list, which a cancelled load empties, the settings stay as they were, including the 7
// set after init.
TEST(TrmParmsTest, CancelledOpenKeepsTheDefaults)
{
    TrmDir d;
    QDir().mkpath(d.cfg());
    TRMZAHL_F::Parms("init");
    Prm.Vorlauf = 7;
    {
        MsgScript s{{"Netzwerk", Answer::Cancel}};
        EXPECT_EQ(TRMZAHL_F::Parms("load"), 0);
        EXPECT_TRUE(s.done());
    }
    EXPECT_EQ(Prm.Vorlauf, 7);
    EXPECT_EQ(Prm.FormFileName, "UESW220S.TXT");
}

// ---- the lock between copies -----------------------------------------------------------

TEST(TrmLockTest, SecondCopyIsRefusedWhileTheFirstHoldsTheLock)
{
    TrmDir d;
    MDT_F::MdtDir(1);
    // The lock is held by a separate helper process, and ready() must be true before the attempt
    // below means anything.
    auto other = rt::test::spawnHelper("trm-lock", d.dir, 1);
    ASSERT_TRUE(other->ready());
    {
        MsgScript s{{"Daten in Bearbeitung!", Answer::Cancel}};
        EXPECT_EQ(TrmFile("lock", 1), 0);
        EXPECT_TRUE(s.done());
    }
    // Waiting for the reply makes sure the lock is free before this process asks for it.
    EXPECT_EQ(other->send("release"), "released");
    EXPECT_EQ(TrmFile("lock", 1), 1);
    // Unlock returns 0 on this normal path, so its result must not be read like that of lock,
    // where 0 is a refusal.
    EXPECT_EQ(TrmFile("unlock", 1), 0);
    other->finish();
}
