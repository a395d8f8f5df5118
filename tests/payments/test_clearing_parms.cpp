// The clearing window's parameters: defaults, "CLEARING.CFG" by version, the saved bytes,
// a refused open and the standard form texts.
#include "CLEARING_parms.h"
#include "PaymentsTestSupport.h"

#include <gtest/gtest.h>

using rt::Answer;
using rt::test::MsgScript;

namespace {

QString cfg(const PayEnv& env) { return env.dir.data() + "/CLEARING.CFG"; }

} // namespace

TEST(ClearingParms, InitGivesTheDefaultsTheEuroModeAndTheStandardForms)
{
    // The mode as the global parameter file stores it (record 8, fourth Integer).
    struct Case { int stored, after; } cases[] = {{0, 1}, {1, 1}, {2, 2}};
    for (const Case& c : cases) {
        PayEnv env;
        QByteArray global(128, '\0');
        // Only the low byte of the Integer is set; its high byte stays zero from the fill. The
        // file has to be in place before "init", because that command turns the stored mode into
        // WhgModus: 0 comes out as 1, while 1 and 2 pass unchanged.
        global[62] = char(c.stored);
        rt::test::writeFile(env.dir.data() + "/FBSYS.CFG", global);
        EXPECT_EQ(CLEARING::Parms("init"), 1);
        EXPECT_EQ(CLEARING::V.ZielPfad, QV_Sys::DataPath);
        EXPECT_EQ(CLEARING::V.DiskFlag, 1);
        EXPECT_EQ(CLEARING::F.FormPfad, QV_Sys::DataPath + "DOCU\\");
        EXPECT_EQ(CLEARING::F.BelegForm, "CLEARING.TXT");
        EXPECT_EQ(CLEARING::F.EtikettForm, "CLETK.TXT");
        EXPECT_EQ(QV_STD::WhgModus, c.after) << c.stored;
        // Reading the files back shows that "init" also leaves the form texts on disk; each is
        // recognised by one placeholder it must hold.
        EXPECT_TRUE(rt::test::readFile(env.dir.data() + "/DOCU/CLEARING.TXT").contains("$POSLISTE"));
        EXPECT_TRUE(rt::test::readFile(env.dir.data() + "/DOCU/CLETK.TXT").contains("$AUFNAME"));
    }
}

TEST(ClearingParms, StoredVersionsGiveTheirFields)
{
    // A false flag expects the default that "init" set. Version 10299, for example, gives BelegAnz
    // 2 from the file but keeps FormPfad at the DOCU folder.
    struct Case {
        const char* fixture;
        bool first;      // fields 3 to 8 read
        bool formPath;   // field 9 read
    } cases[] = {
        {"CLEARING_9000.CFG", false, false},
        {"CLEARING_10299.CFG", true, false},
        {"CLEARING_10300.CFG", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        PayEnv env;
        // The defaults must be set before the load, since a field that the file's version does not
        // give keeps the value it has here.
        CLEARING::Parms("init");
        rt::test::writeFile(cfg(env), rt::test::readFile(rt::test::testData(c.fixture)));
        EXPECT_EQ(CLEARING::Parms("load"), 1);
        EXPECT_EQ(CLEARING::V.ZielPfad, c.first ? "C:\\ZIEL\\" : QV_Sys::DataPath);
        EXPECT_EQ(CLEARING::V.DiskFlag, c.first ? 0 : 1);
        EXPECT_EQ(CLEARING::V.BelegAnz, c.first ? 2 : 0);
        EXPECT_EQ(CLEARING::V.EtikettFlag, c.first ? 1 : 0);
        EXPECT_EQ(CLEARING::F.BelegForm, c.first ? "BELEG.TXT" : "CLEARING.TXT");
        EXPECT_EQ(CLEARING::F.EtikettForm, c.first ? "ETIKETT.TXT" : "CLETK.TXT");
        EXPECT_EQ(CLEARING::F.FormPfad, c.formPath ? "C:\\FORMULARE\\" : QV_Sys::DataPath + "DOCU\\");
    }
}

TEST(ClearingParms, ImpossibleValuesStopTheReading)
{
    PayEnv env;
    CLEARING::Parms("init");
    // Version 10300, the target folder, DiskFlag 1, then 300 slip copies.
    const QByteArray b = QByteArray::fromHex("4a583c280300433a5c01002c01");
    // Numbers stand low byte first: 3c 28 is 0x283C = 10300, 03 00 is the length of the three path
    // bytes, and 2c 01 is 0x012C = 300.
    rt::test::writeFile(cfg(env), b);
    EXPECT_EQ(CLEARING::Parms("load"), 1);
    // The path stands before the impossible count and is kept, and the load still returns 1.
    EXPECT_EQ(CLEARING::V.ZielPfad, "C:\\");
    EXPECT_EQ(CLEARING::V.BelegAnz, 0) << "no 300 copies of the slip";
}

TEST(ClearingParms, SavedFileIsTheGoldenFixture)
{
    PayEnv env;
    CLEARING::Parms("init");
    // Each value set here differs from its default, so a field that the save skipped would show in
    // the bytes.
    CLEARING::V.ZielPfad = "C:\\ZIEL\\";
    CLEARING::V.DiskFlag = 0;
    CLEARING::V.BelegAnz = 2;
    CLEARING::V.EtikettFlag = 1;
    CLEARING::F.BelegForm = "BELEG.TXT";
    CLEARING::F.EtikettForm = "ETIKETT.TXT";
    CLEARING::F.FormPfad = "C:\\FORMULARE\\";
    EXPECT_EQ(CLEARING::Parms("save"), 1);
    // The load test reads this same fixture, which ties both directions to one layout.
    EXPECT_EQ(rt::test::readFile(cfg(env)), rt::test::readFile(rt::test::testData("CLEARING_10300.CFG")));
}

TEST(ClearingParms, CancelInTheRetryBoxReadsAndWritesNothing)
{
    PayEnv env;
    CLEARING::Parms("init");
    rt::test::writeFile(cfg(env), rt::test::readFile(rt::test::testData("CLEARING_10300.CFG")));
    const QByteArray before = rt::test::readFile(cfg(env));
    // The handle stays open across both commands, so that their own opens are refused and ask.
    const int blocker = QV_STD::FileOpen("o", CLEARING::ParmsPath());
    ASSERT_GT(blocker, 0);
    // The bytes are written again after the open, so the last comparison starts from known content
    // whatever the open did to the file.
    rt::test::writeFile(cfg(env), before);
    {
        MsgScript s{{"CLEARING.CFG", Answer::Cancel}, {"CLEARING.CFG", Answer::Cancel}};
        EXPECT_EQ(CLEARING::Parms("load"), 0);
        EXPECT_EQ(CLEARING::V.ZielPfad, QV_Sys::DataPath) << "the values stay";
        // The fixture holds 2 copies, so a save that got through with 5 would change the file.
        CLEARING::V.BelegAnz = 5;
        EXPECT_EQ(CLEARING::Parms("save"), 0);
        EXPECT_TRUE(s.done());
    }
    QV_STD::FileClose(blocker);
    EXPECT_EQ(rt::test::readFile(cfg(env)), before);
}
