// The chart of accounts: golden file, fall-backs of the load, saving and damage.
#include "FibuTestSupport.h"
#include "QV_STD.h"
#include "CommandWordCheck.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>

using namespace FIBU_F;
using fibutest::FibuDir;
using fibutest::readAll;
using fibutest::writeAll;
using rt::test::testData;

namespace {

// A small chart whose first account names where it came from.
QByteArray chart(const QString& first, int mdt, int jahr, int anzBu = 5, int count = 2)
{
    KplHeader h;
    h.Tag = "JX";
    h.Format = KplFormat;
    h.Anz = qint16(count);
    h.Mdt = qint16(mdt);
    h.Jahr = qint16(jahr);
    QByteArray out = rt::encodeRecord(h);
    KplRecord a;
    a.KtoBez = "1000-" + first;
    a.Index = 1;
    a.AnzBu = qint16(anzBu);
    out += rt::encodeRecord(a);
    a.KtoBez = "1200-Bank";
    // The second account has key 7 at position 2, so mixing up key and position shows in the
    // checks of KplPos.
    a.Index = 7;
    out += rt::encodeRecord(a);
    return out;
}

} // namespace

// KplLst is ordered by position, KplPos leads from a key to its position, and KplAcct combines the
// two. Key 5 is at position 2, which is where KplAcct(5) finds the bank account.
TEST(Chart, LoadsAndSavesTheGoldenFile)
{
    FibuDir d;
    // Year 107 appears in the file name as 07, and the ending is the client number in three
    // digits.
    const QString path = d.year(1, 107, "FKPL07.001");
    ASSERT_TRUE(writeAll(path, readAll(testData("FKPL07.001"))));
    EXPECT_EQ(KplFile("load", 1, 107), 1);
    EXPECT_EQ(KplHead.Anz, 3);
    EXPECT_EQ(KplHead.Pos, 2);
    EXPECT_EQ(KplHead.PosKey, 5);
    EXPECT_EQ(KplPos[5], 2);
    EXPECT_EQ(KplAcct(5).KtoBez.trimmed(), "1200-Bank");
    EXPECT_EQ(KplAcct(5).AnzBu, 7);
    EXPECT_EQ(KplAcct(5).WegVts, 3);
    EXPECT_EQ(KplAcct(2).KtoBez.trimmed(), "8400-Erlöse 19% USt");
    EXPECT_EQ(KplAcct(2).GgKtoIdx, 5);
    EXPECT_EQ(KplAcct(2).UStID, 1);
    EXPECT_EQ(KplAcct(9).KtoBez.trimmed(), "");   // no account: the blank entry 0

    // The changed flag is 1 in memory only.
    KplHead.Chg = 1;
    // The file is removed so that the comparison below can only succeed with bytes the save has
    // written.
    QFile::remove(path);
    EXPECT_EQ(KplFile("save", 1, 107), 1);
    EXPECT_EQ(KplHead.Chg, 0);
    EXPECT_EQ(readAll(path), readAll(testData("FKPL07.001")));
}

// Each case leaves out the sources that rank above the one expected, and most also supply a lower
// one that must not win. The name of account 1 tells which file was used.
TEST(Chart, LoadFallsBackInTheOrderOfItsSources)
{
    enum Place { ThisYear, LastYear, OldThisYear, OldLastYear, StdData, StdProgram };
    struct Case {
        const char* name;
        std::vector<Place> present;
        bool shippedStandard;      // the program's own standard chart is there
        int result;
        const char* first;         // designation of account 1 afterwards
        int anzBu;                 // its booking count after the load
    } cases[] = {
        {"this year", {ThisYear, LastYear, StdData}, true, 1, "1000-Y08", 5},
        {"last year", {LastYear, OldThisYear, StdData}, true, 1, "1000-Y07", 0},
        {"older layout, this year", {OldThisYear, OldLastYear, StdData}, true, 1, "1000-O08", 0},
        {"older layout, last year", {OldLastYear, StdData}, true, 1, "1000-O07", 0},
        {"standard of the data directory", {StdData, StdProgram}, true, 1, "1000-SD", 0},
        {"standard saved in the program directory", {StdProgram}, true, 1, "1000-SP", 0},
        {"standard shipped with the program", {}, true, 1, "0027 EDV-Software", 0},
        {"none", {}, false, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FibuDir d;
        QTemporaryDir noResources;
        // The optional keeps the changed resources directory in force until the end of the case,
        // which a local inside the if would not. It is declared after noResources and so is
        // destroyed first, before that directory goes.
        std::optional<rt::test::ScopedResourcesDir> withoutShipped;
        if (!c.shippedStandard) withoutShipped.emplace(noResources.path());
        for (Place p : c.present) {
            switch (p) {
            case ThisYear: writeAll(d.year(1, 108, "FKPL08.001"), chart("Y08", 1, 108)); break;
            case LastYear: writeAll(d.year(1, 107, "FKPL07.001"), chart("Y07", 1, 107)); break;
            case OldThisYear: writeAll(d.mdt(1, "FKPL08.001"), chart("O08", 1, 108)); break;
            case OldLastYear: writeAll(d.mdt(1, "FKPL07.001"), chart("O07", 1, 107)); break;
            case StdData: writeAll(d.data("FKPLSTD_FV.qvd"), chart("SD", 0, 0)); break;
            case StdProgram: writeAll(d.program("FKPLSTD_FV.qvd"), chart("SP", 0, 0)); break;
            }
        }
        // Taken before the load, so the comparison at the end of the case shows whether the load
        // wrote to the standard.
        const QByteArray stdData = readAll(d.data("FKPLSTD_FV.qvd"));

        EXPECT_EQ(KplFile("load", 1, 108), c.result);
        if (c.result == 1) {
            ASSERT_GE(KplHead.Anz, 1);
            EXPECT_EQ(KplLst[1].KtoBez.trimmed(), c.first);
            // Booking counts belong to one year's journals. Only this year's own chart keeps its
            // 5, and a chart taken from elsewhere starts at 0.
            EXPECT_EQ(KplLst[1].AnzBu, c.anzBu);
            // The sources carry other values, such as year 107 or client 0, so the load has to
            // stamp the header with the client and year asked for.
            EXPECT_EQ(KplHead.Mdt, 1);
            EXPECT_EQ(KplHead.Jahr, 108);
            // KplPos must be the exact inverse of the list: looking up the key found at place i
            // leads back to i.
            for (int i = 1; i <= KplHead.Anz; ++i) EXPECT_EQ(KplPos[KplLst[i].Index], i);
            // The year now has a chart of its own.
            KplHeader h = rt::decodeRecord<KplHeader>(readAll(d.year(1, 108, "FKPL08.001")));
            EXPECT_EQ(h.Anz, KplHead.Anz);
            EXPECT_EQ(h.Mdt, 1);
            EXPECT_EQ(h.Jahr, 108);
        } else {
            EXPECT_EQ(KplHead.Anz, 0);
            EXPECT_FALSE(QFile::exists(d.year(1, 108, "FKPL08.001")));
            EXPECT_FALSE(QFile::exists(d.program("FKPLSTD_FV.qvd")));
        }
        // A chart of the older layout that was used moves into the backup folder.
        if (QString(c.first) == "1000-O08") {
            EXPECT_FALSE(QFile::exists(d.mdt(1, "FKPL08.001")));
            EXPECT_TRUE(QFile::exists(d.mdt(1, "FIBUBackUp/FKPL08.001")));
        }
        // Carrying a chart forward from a client's source leaves the standard alone.
        EXPECT_EQ(readAll(d.data("FKPLSTD_FV.qvd")), stdData);
        FibuDir::reset();
    }
}

// Client 0 stands for the standard chart itself. With no saved standard present, the load takes
// the shipped one and stores it unchanged in both the data and the program directory.
TEST(Chart, LoadingTheStandardForClientZeroWritesItBack)
{
    FibuDir d;
    EXPECT_EQ(KplFile("load", 0, 0), 1);
    EXPECT_GT(KplHead.Anz, 100);
    const QByteArray shipped = readAll(rt::test::sourceResourcesDir() + "/FKPLSTD_FV.qvd");
    EXPECT_EQ(readAll(d.data("FKPLSTD_FV.qvd")), shipped);
    EXPECT_EQ(readAll(d.program("FKPLSTD_FV.qvd")), shipped);
}

TEST(Chart, DamagedCountIsReportedAndTheFileKept)
{
    // Valid counts run from 1 to 250, so these are the two values just outside and a negative one.
    for (int count : {0, -3, 251}) {
        SCOPED_TRACE(count);
        FibuDir d;
        const QString path = d.year(1, 108, "FKPL08.001");
        const QByteArray damaged = chart("Y08", 1, 108, 5, count);
        writeAll(path, damaged);
        // A sound chart of last year is present as bait. Falling back to it would hide the damage
        // and overwrite the year's file.
        writeAll(d.year(1, 107, "FKPL07.001"), chart("Y07", 1, 107));
        {
            rt::test::MsgScript boxes{{"Kontenplan beschädigt"}};
            EXPECT_EQ(KplFile("load", 1, 108), 0);
        }
        EXPECT_EQ(KplHead.Anz, 0);
        EXPECT_EQ(readAll(path), damaged);   // neither deleted nor replaced by last year's
    }
}

TEST(Chart, DamagedCountGoesToTheErrorLogOfABatchRun)
{
    FibuDir d;
    writeAll(d.year(1, 108, "FKPL08.001"), chart("Y08", 1, 108, 5, 0));
    // While the error log is open, the message is collected in ErrLogTxt. That is why no box is
    // scripted here, unlike in the test above.
    QV_STD::ErrLog("open");
    EXPECT_EQ(KplFile("load", 1, 108), 0);
    EXPECT_TRUE(QV_STD::ErrLogTxt.contains("Kontenplan beschädigt"));
    QV_STD::ErrLog("close");
    EXPECT_TRUE(QFile::exists(d.year(1, 108, "FKPL08.001")));
}

TEST(Chart, ForeignOrEmptyFiles)
{
    FibuDir d;
    // A file of another format (one bit of the tag flipped) is not used, is reported,
    // and stays as it is even when the empty chart is saved.
    QByteArray foreign = chart("Y08", 1, 108);
    // Count, client, year and records stay valid, so the tag alone must be what leads to the
    // refusal.
    foreign[0] = 'Q';
    writeAll(d.year(1, 108, "FKPL08.001"), foreign);
    {
        rt::test::MsgScript boxes{{"Kontenplan beschädigt"}};
        EXPECT_EQ(KplFile("load", 1, 108), 0);
        // After the failed load the count is 0, and saving that would normally delete the year's
        // file. The save has to refuse, or the foreign file would be lost.
        EXPECT_EQ(KplFile("save", 1, 108), 0);
    }
    EXPECT_EQ(readAll(d.year(1, 108, "FKPL08.001")), foreign);
    // A file of length 0 was cut: it is reported and kept, and no other chart takes
    // its place.
    writeAll(d.year(1, 109, "FKPL09.001"), QByteArray());
    {
        rt::test::MsgScript boxes{{"Kontenplan beschädigt"}};
        EXPECT_EQ(KplFile("load", 1, 109), 0);
    }
    EXPECT_TRUE(QFile::exists(d.year(1, 109, "FKPL09.001")));
    EXPECT_EQ(readAll(d.year(1, 109, "FKPL09.001")), QByteArray());
}

// An empty chart is not stored. The save removes the file, so the next load goes through the
// fall-backs again.
TEST(Chart, SaveWithoutAccountsDeletesTheYearsFile)
{
    FibuDir d;
    writeAll(d.year(1, 108, "FKPL08.001"), chart("Y08", 1, 108));
    ASSERT_EQ(KplFile("load", 1, 108), 1);
    KplHead.Anz = 0;
    EXPECT_EQ(KplFile("save", 1, 108), 1);
    EXPECT_FALSE(QFile::exists(d.year(1, 108, "FKPL08.001")));
}

TEST(Chart, SaveForClientZeroWritesTheStandardWithoutCounts)
{
    FibuDir d;
    writeAll(d.year(1, 108, "FKPL08.001"), chart("Y08", 1, 108, 5));
    ASSERT_EQ(KplFile("load", 1, 108), 1);
    // Client 0 decides the target: the loaded chart goes out as the standard, and the year 108 in
    // the call is not kept, as the expected header has 0 for both.
    EXPECT_EQ(KplFile("save", 0, 108), 1);
    // The counts are zeroed in the loaded chart too, not just in the file, so whoever needs the
    // year's counts afterwards must load it again.
    EXPECT_EQ(KplLst[1].AnzBu, 0);
    const QByteArray expected = chart("Y08", 0, 0, 0);
    EXPECT_EQ(readAll(d.data("FKPLSTD_FV.qvd")), expected);
    EXPECT_EQ(readAll(d.program("FKPLSTD_FV.qvd")), expected);
    // The year's own chart is untouched.
    EXPECT_EQ(readAll(d.year(1, 108, "FKPL08.001")), chart("Y08", 1, 108, 5));
}

TEST(Chart, InitClearAndInitHdr)
{
    FibuDir d;
    // "init", "inithdr" and "clear" answer 0 even when they have done their work, so their result
    // must not be taken for a failure.
    EXPECT_EQ(KplFile("init", 1, 108), 0);
    // Both tables have 251 slots, so keys and positions 1 to 250 index them directly. Slot 0 of
    // the list is the blank account that an unknown key leads to.
    ASSERT_EQ(KplLst.size(), 251u);
    ASSERT_EQ(KplPos.size(), 251u);
    for (int key = 0; key <= 250; ++key) EXPECT_EQ(KplPos[key], 0);
    EXPECT_EQ(KplLst[0].KtoBez.trimmed(), "");
    EXPECT_EQ(KplLst[0].Index, 0);
    EXPECT_EQ(KplHead.Tag.str(), "JX");
    EXPECT_EQ(KplHead.Mdt, 1);
    EXPECT_EQ(KplHead.Jahr, 108);

    KplHead.Anz = 4;
    // "inithdr" changes the client in the header but leaves the count alone, whereas "clear" below
    // also drops the accounts.
    EXPECT_EQ(KplFile("inithdr", 2, 109), 0);
    EXPECT_EQ(KplHead.Anz, 4);
    EXPECT_EQ(KplHead.Mdt, 2);

    EXPECT_EQ(KplFile("clear", 0, 0), 0);
    EXPECT_EQ(KplHead.Anz, 0);
    EXPECT_TRUE(KplLst.empty());
    EXPECT_EQ(KplAcct(5).Index, 0);   // safe without a loaded chart
    EXPECT_UNKNOWN_COMMAND(KplFile("nonsense", 1, 108), 0);
}
