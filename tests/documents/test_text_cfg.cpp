// The document editor's settings file "QVTEXT.CFG": versions, short files, the saved
// bytes and a refused open.
#include "TestSupport.h"

#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TextEditCfg.h"

#include <gtest/gtest.h>

using rt::Answer;
using rt::test::MsgScript;

namespace {

class TextCfgTest : public ::testing::Test {
protected:
    void SetUp() override { QV_Sys::DataPath = rt::storedDir(dir.data()); }
    QString cfg() const { return dir.program() + "/QVTEXT.CFG"; }

    rt::test::TempDataDir dir;
    rt::test::ScopedProgramSettings settings;
};

} // namespace

TEST_F(TextCfgTest, StoredVersionsGiveTheirFieldsAndShortFilesTheDefaults)
{
    struct Case {
        const char* fixture;
        TextEditCfg::LoadResult result;
        bool stored;      // the file's fields, else the defaults
        int printType;    // the window's print type was 4 before
    } cases[] = {
        {"QVTEXT_9807.CFG", TextEditCfg::LoadResult::Read, true, 4},   // no print type stored: it stays
        {"QVTEXT_9808.CFG", TextEditCfg::LoadResult::Read, true, 3},
        {"QVTEXT_cut.CFG", TextEditCfg::LoadResult::Defaults, false, 0},   // ends after the name
        {nullptr, TextEditCfg::LoadResult::Defaults, false, 0},           // no file yet
    };
    for (const Case& c : cases) {
        QFile::remove(cfg());
        if (c.fixture) rt::test::writeFile(cfg(), rt::test::readFile(rt::test::testData(c.fixture)));
        TextEditCfg::Settings s;
        s.PrintType = 4;
        s.DocuName = "vorher.txt";
        EXPECT_EQ(TextEditCfg::Load(s), c.result) << (c.fixture ? c.fixture : "none");
        if (c.stored) {
            EXPECT_EQ(s.DocuDir, "C:\\DATA\\DOCU\\");
            EXPECT_EQ(s.DocuName, "Brief.rtf");
            EXPECT_EQ(s.ExpDir, "C:\\EXPORT");
            EXPECT_EQ(s.ExpFile, "LISTE.QVX");
            EXPECT_EQ(s.DocuFilter, "*.rtf");
        } else {
            EXPECT_EQ(s.DocuDir, QV_Sys::DataPath + "DOCU\\");
            EXPECT_EQ(s.DocuName, "Unbenannt.txt");
            EXPECT_EQ(s.ExpFile, "ADRESSEN.QVX");
            EXPECT_EQ(s.DocuFilter, "*.txt");
        }
        EXPECT_EQ(s.PrintType, c.printType) << (c.fixture ? c.fixture : "none");
    }
}

TEST_F(TextCfgTest, DamagedLengthsGiveTheDefaults)
{
    // A negative string length and one beyond the end of the file.
    for (const QByteArray& bytes : {QByteArray::fromHex("4a5850260000ffff41"), QByteArray::fromHex("4a58502605004142")}) {
        rt::test::writeFile(cfg(), bytes);
        TextEditCfg::Settings s;
        EXPECT_EQ(TextEditCfg::Load(s), TextEditCfg::LoadResult::Defaults);
        EXPECT_EQ(s.DocuName, "Unbenannt.txt");
    }
}

TEST_F(TextCfgTest, SavedFileHasTheStoredLayoutAndKeepsALongerTail)
{
    TextEditCfg::Settings s{"C:\\DATA\\DOCU\\", QString::fromUtf8("Grüße.txt"), "C:\\EXPORT", "ADRESSEN.QVX", "*.txt", 2};
    ASSERT_TRUE(TextEditCfg::Save(s));
    const QByteArray golden = rt::test::readFile(rt::test::testData("QVTEXT_saved.CFG"));
    EXPECT_EQ(rt::test::readFile(cfg()), golden);

    // An older, longer file keeps its tail behind the new fields.
    rt::test::writeFile(cfg(), QByteArray(golden.size() + 5, 'x'));
    ASSERT_TRUE(TextEditCfg::Save(s));
    EXPECT_EQ(rt::test::readFile(cfg()), golden + "xxxxx");
    TextEditCfg::Settings back;
    EXPECT_EQ(TextEditCfg::Load(back), TextEditCfg::LoadResult::Read);
    EXPECT_EQ(back.DocuName, QString::fromUtf8("Grüße.txt"));
    EXPECT_EQ(back.PrintType, 2);
}

TEST_F(TextCfgTest, CancelInTheRetryBoxEndsTheAttempt)
{
    rt::test::Restore<int> patience(QV_STD::FileOpenPatienceMs, 0);
    rt::test::writeFile(cfg(), rt::test::readFile(rt::test::testData("QVTEXT_9808.CFG")));
    const QByteArray before = rt::test::readFile(cfg());
    // An open that denies every other one: the settings file cannot be opened meanwhile.
    const int blocker = QV_STD::FileOpen("o", TextEditCfg::Path());
    ASSERT_GT(blocker, 0);
    rt::test::writeFile(cfg(), before);   // "o" emptied it; the bytes go back under the hold
    {
        MsgScript script{{"QVTEXT.CFG", Answer::Cancel}, {"QVTEXT.CFG", Answer::Cancel}};
        TextEditCfg::Settings s;
        s.DocuName = "Brief.rtf";
        EXPECT_EQ(TextEditCfg::Load(s), TextEditCfg::LoadResult::Cancelled);
        EXPECT_EQ(s.DocuName, "Unbenannt.txt");
        EXPECT_FALSE(TextEditCfg::Save(s));
        EXPECT_TRUE(script.done());
    }
    QV_STD::FileClose(blocker);
    EXPECT_EQ(rt::test::readFile(cfg()), before);
}
