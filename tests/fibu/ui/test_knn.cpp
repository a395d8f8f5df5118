// Identifier lists: loading with the standard fall-back, saving, lookups and their
// reports, group identifiers of receipts and the chart editor as account chooser.
#include "FBKNN_F.h"
#include "FIBU_U.h"
#include "FibuTestSupport.h"
#include "QV_STD.h"
#include "StandardData.h"
#include "dlgFbKpl.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace FBKNN_F;
using fibutest::FibuDir;
using fibutest::readAll;
using fibutest::writeAll;

namespace {

struct Lists : FibuDir {
    Lists() { KnnFile("clear", ""); }
    ~Lists() { KnnFile("clear", ""); }
    QString cfg(const QString& key) const { return mdt(1, key + ".cfg"); }
};

QByteArray list(std::initializer_list<QStringList> rows)
{
    return fibutest::listBytes(std::vector<QStringList>(rows));
}

} // namespace

TEST(KnnLists, FirstLookupCopiesTheStandardOfTheDataDirectory)
{
    Lists d;
    const QByteArray std = list({{"BANK", "Hausbank", "1210", "1210", "0", "0"}, {"PRV", "Privat", "1800", "1890", "0", "2"}});
    writeAll(d.data("FV_FBK.qvd"), std);
    QString per, an;
    EXPECT_EQ(KnnLookup("FBK", "PRV", per, an, -1), 2);
    EXPECT_EQ(per, "1800");
    EXPECT_EQ(an, "1890");
    EXPECT_EQ(readAll(d.cfg("FBK")), std);
    EXPECT_EQ(readAll(d.data("FV_FBK.qvd")), std) << "the standard stays as it was";
    EXPECT_EQ(KnnLoadedName(), "FBK.cfg");
}

TEST(KnnLists, TheShippedStandardServesWhenTheDataDirectoryHasNone)
{
    Lists d;
    QString per, an;
    EXPECT_GT(KnnLookup("ZEK", "BANK", per, an, -1), 0);
    EXPECT_EQ(per, "1200");
    EXPECT_TRUE(QFile::exists(d.cfg("ZEK")));
}

TEST(KnnLists, NoListAnywhere)
{
    Lists d;
    QTemporaryDir empty;
    {
        rt::test::ScopedResourcesDir noShippedLists(empty.path());
        EXPECT_EQ(KnnFile("load", "FBK"), 0);
    }
    EXPECT_EQ(KnnHead.Anz, 0);
    ASSERT_FALSE(KnnLst.empty());
    EXPECT_EQ(KnnLst[0].KnnBez.str().trimmed(), "Nicht kontiert");
    EXPECT_EQ(KnnLoadedName(), "");
    EXPECT_FALSE(QFile::exists(d.cfg("FBK")));
    EXPECT_TRUE(QDir(empty.path()).isEmpty()) << "no empty file is left behind";
}

TEST(KnnLists, SavingAnEmptyListDeletesTheClientCopy)
{
    Lists d;
    ASSERT_EQ(KnnFile("load", "FBK"), 1);
    ASSERT_TRUE(QFile::exists(d.cfg("FBK")));
    KnnHead.Anz = 0;
    EXPECT_EQ(KnnFile("save", "FBK"), 1);
    EXPECT_FALSE(QFile::exists(d.cfg("FBK")));
    EXPECT_EQ(KnnFile("load", "FBK"), 1);
    EXPECT_GT(KnnHead.Anz, 0) << "the standard is copied again";
    EXPECT_TRUE(QFile::exists(d.cfg("FBK")));
}

TEST(KnnLists, SaveStandardWritesTheDataDirectoryAndNeverAnEmptyList)
{
    Lists d;
    const QByteArray old = list({{"OLD", "alt", "1", "1", "0", "0"}});
    writeAll(d.data("FV_UMSK.qvd"), old);
    KnnFile("load", "UMSK");
    KnnHead.Anz = 0;
    EXPECT_EQ(KnnFile("savestd", "UMSK"), 1);
    EXPECT_EQ(readAll(d.data("FV_UMSK.qvd")), old);

    KnnFile("load", "EINK");
    const int n = KnnHead.Anz;
    ASSERT_GT(n, 0);
    EXPECT_EQ(KnnFile("savestd", "EINK"), 1);
    EXPECT_EQ(readAll(d.data("FV_EINK.qvd")), readAll(rt::test::sourceResourcesDir() + "/FV_EINK.qvd"));
}

TEST(KnnLists, SaveWritesTheFormatAndKeepsALongerTail)
{
    Lists d;
    writeAll(d.cfg("ZAK"), list({{"A", "a", "1", "1", "0", "0"}, {"B", "b", "2", "2", "0", "0"}, {"C", "c", "3", "3", "0", "0"}}));
    ASSERT_EQ(KnnFile("load", "ZAK.cfg"), 1);
    KnnHead.Anz = 1;
    KnnHead.Tag = QString();
    KnnHead.Format = 0;
    KnnLst[1].KnnBez = QStringLiteral("Kasse");
    EXPECT_EQ(KnnFile("save", "ZAK"), 1);
    const QByteArray bytes = readAll(d.cfg("ZAK"));
    EXPECT_EQ(bytes.size(), 6 + 3 * 32) << "the file is not shortened";
    EXPECT_EQ(bytes.left(6 + 32), list({{"A", "Kasse", "1", "1", "0", "0"}}));
    ASSERT_EQ(KnnFile("load", "ZAK"), 1);
    EXPECT_EQ(KnnHead.Anz, 1) << "the count alone decides";
}

TEST(KnnLists, LoadCutsAtNinetyNineAndRefusesForeignFiles)
{
    Lists d;
    std::vector<QStringList> rows;
    for (int i = 1; i <= 120; ++i) rows.push_back({QString("K%1").arg(i), "x", "1", "1", "0", "0"});
    writeAll(d.cfg("FBK"), fibutest::listBytes(rows));
    ASSERT_EQ(KnnFile("load", "FBK.CFG"), 1) << "a name with .cfg in any case";
    EXPECT_EQ(KnnHead.Anz, 99);
    EXPECT_EQ(KnnLst[99].Kenner.str(), "K99 ");

    QByteArray foreign = list({{"BANK", "Bank", "1200", "1200", "0", "0"}});
    foreign[2] = 0x11;   // another format number
    writeAll(d.cfg("ZEK"), foreign);
    EXPECT_EQ(KnnFile("load", "ZEK"), 0);
    EXPECT_EQ(KnnHead.Anz, 0);
    EXPECT_EQ(readAll(d.cfg("ZEK")), foreign) << "left as it is, not replaced by the standard";
    QString per, an;
    EXPECT_EQ(KnnLookup("ZEK", "BANK", per, an, -1), 0);
}

TEST(KnnLists, LookupComparesTrimmedKeysExactly)
{
    Lists d;
    writeAll(d.cfg("FBK"), list({{"UST", "USt", "1776", "1776", "1", "0"}, {"BANK", "Bank", "1200 ", "1200", "0", "0"}}));
    struct Case { const char* key; int pos; const char* per; } cases[] = {
        {"BANK", 2, "1200"}, {"BANK ", 2, "1200"}, {"bank", 0, ""}, {"BAN", 0, ""}, {"", 0, ""},
    };
    for (const Case& c : cases) {
        QString per = "x", an = "x";
        EXPECT_EQ(KnnLookup("FBK", c.key, per, an, -1), c.pos) << c.key;
        EXPECT_EQ(per, c.per) << c.key;
    }
    EXPECT_EQ(KnnIndex(KnnHead.Anz, KnnLst, "UST"), 1);
    EXPECT_EQ(KnnIndex(KnnHead.Anz, KnnLst, "VST"), 0);
    QString per = "keep", an = "keep";
    EXPECT_EQ(KnnFind(KnnHead.Anz, KnnLst, "VST", per, an), 0);
    EXPECT_EQ(per, "keep");
    EXPECT_EQ(KnnFind(KnnHead.Anz, KnnLst, "UST", per, an), 1);
    EXPECT_EQ(an, "1776");
}

TEST(KnnLists, LookupSeesChangesSavedMeanwhile)
{
    Lists d;
    writeAll(d.cfg("FBK"), list({{"BANK", "Bank", "1200", "1200", "0", "0"}}));
    QString per, an;
    KnnLookup("FBK", "BANK", per, an, -1);
    writeAll(d.cfg("FBK"), list({{"BANK", "Bank", "1210", "1210", "0", "0"}}));
    KnnLookup("FBK", "BANK", per, an, -1);
    EXPECT_EQ(per, "1210");
}

// A run holds the lists it looks up: lookups that go back and forth between two lists
// answer from each list, and the next run reads both anew, whatever changed in between.
TEST(KnnLists, EachRunReadsItsListsAnew)
{
    Lists d;
    struct Run {
        const char* how;
        std::function<void()> before;
        const char *fbk, *zek;
    } runs[] = {
        {"first run",
         [&] {
             writeAll(d.cfg("FBK"), list({{"BANK", "Bank", "1200", "1200", "0", "0"}}));
             writeAll(d.cfg("ZEK"), list({{"BANK", "Bank", "1800", "1800", "0", "0"}}));
         },
         "1200", "1800"},
        {"both lists saved anew by another copy",
         [&] {
             writeAll(d.cfg("FBK"), list({{"BANK", "Bank", "1210", "1210", "0", "0"}}));
             writeAll(d.cfg("ZEK"), list({{"BANK", "Bank", "1810", "1810", "0", "0"}}));
         },
         "1210", "1810"},
        {"one list saved with another identifier first",
         [&] {
             writeAll(d.cfg("FBK"), list({{"UST", "USt", "1776", "1776", "1", "0"}, {"BANK", "Bank", "1220", "1220", "0", "0"}}));
         },
         "1220", "1810"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.how);
        r.before();
        ListsHold hold;
        for (int i = 0; i < 3; ++i) {
            QString per, an;
            EXPECT_GT(KnnLookup("FBK", "BANK", per, an, -1), 0);
            EXPECT_EQ(per, r.fbk);
            EXPECT_EQ(KnnLoadedName(), "FBK.cfg");
            EXPECT_GT(KnnLookup("ZEK", "BANK", per, an, -1), 0);
            EXPECT_EQ(per, r.zek);
            EXPECT_EQ(KnnLoadedName(), "ZEK.cfg");
            EXPECT_EQ(KnnLst[1].PerKonto.str().trimmed(), r.zek) << "the shared buffers hold the list looked up";
        }
    }
}

TEST(KnnLists, AMissingIdentifierIsReportedAsAsked)
{
    Lists d;
    QString per, an;
    {
        rt::test::MsgScript boxes{
            {"Der Buchungskenner XYZ ist nicht in der\r\nKennerliste 'FBK' enthalten!"},
            {"Der Buchungskenner XYZ"}};
        EXPECT_EQ(KnnLookup("FBK", "XYZ", per, an, 1), 0);
        EXPECT_EQ(KnnLookup("FBK", "XYZ", per, an, 1), 0);
        EXPECT_EQ(boxes.seen().front().title, "Buchungsautomation: Fehler");
    }
    EXPECT_EQ(KnnLookup("FBK", "XYZ", per, an, 0), 0);   // no box
    QV_STD::ErrLog("open");
    for (int i = 0; i < 3; ++i) KnnLookup("FBK", "XYZ", per, an, 1);
    KnnLookup("FBK", "ABC", per, an, -1);
    EXPECT_EQ(QV_STD::ErrLogTxt, "Buchungskenner: XYZ - nicht definiert\r\n");
    QV_STD::ErrLog("close");
}

TEST(KnnLists, GroupIdentifiersOfReceipts)
{
    struct Case { const char* grp; int group, variant; const char* key; } cases[] = {
        {"EGT", 2, 0, "FIXK"}, {"KRD", 1, 9, "PSTR"}, {"KRD", 1, 0, "AGR1"}, {"KRD", 0, 2, "AUFW"},
        {"DBT", 3, 0, ""},     {"DBT", 0, 0, "UMS"},  {"VSA", 1, 0, "STR"},  {"MTR", 2, 0, "HKVx"},
        {"ADR", 1, 0, "WARE"}, {"KRD", -1, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrpKenner(c.grp, c.group, c.variant), c.key) << c.grp << c.group << " " << c.variant;
}

TEST(KnnLists, StandardPrefixFollowsTheBuild)
{
    struct Case { int family, edition; const char* prefix; } cases[] = {
        {1, 91, "HV_"}, {4, 91, "FW_"}, {5, 60, "HV_"}, {5, 66, "HV_"}, {5, 70, "FW_"},
        {5, 75, "FW_"}, {5, 91, "FV_"}, {3, 60, "FV_"},
    };
    for (const Case& c : cases) EXPECT_EQ(KnnStdPrefix(c.family, c.edition), c.prefix);
    EXPECT_EQ(KnnStdName("FBK"), "FV_FBK.qvd");
}

namespace {

// Answers the chart editor once it shows: picks account position pos (1-based) and
// presses its first button.
void answerChartEditor(int pos, QString* caption)
{
    QTimer::singleShot(0, [pos, caption] {
        auto* dlg = qobject_cast<dlgFbKpl*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        *caption = dlg->cmdKeys[0]->text();
        dlg->selectPos(pos);
        dlg->cmdKeys[0]->click();
    });
}

} // namespace

TEST(KnnLists, KtoChooseFindsOrLetsTheUserChoose)
{
    Lists d;
    writeAll(d.year(1, 126, "FKPL26.001"),
             fibutest::chartBytes({{"1000", "Kasse", "0"}, {"1200", "Bank", "0"}, {"8400", "Erlöse", "1"}}));
    ASSERT_EQ(FIBU_F::KplFile("load", 1, 126), 1);
    FIBU_F::KplFile("save", 1, 126);   // the header now names client company and year
    ASSERT_EQ(FIBU_F::KplFile("load", 1, 126), 1);
    EXPECT_EQ(KtoChoose("1200"), 2);
    EXPECT_EQ(KtoChoose("erl"), 3);

    QString caption;
    answerChartEditor(1, &caption);
    EXPECT_EQ(KtoChoose("Porto"), 1);
    EXPECT_EQ(caption, "Übernehmen");
    EXPECT_EQ(FIBU_F::KplHead.Anz, 3) << "the chart stays loaded";
    EXPECT_EQ(KplHelp.Titel.str().trimmed(), "Kontenplan Mandant 001");
}
