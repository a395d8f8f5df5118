// The standard chart and identifier lists that a new client company starts from.
#include "FibuTestSupport.h"
#include "FBKNN_F.h"
#include "FIBU_U.h"
#include "QV_STD.h"
#include "StandardData.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

using namespace FIBU_F;
using fibutest::FibuDir;
using fibutest::readAll;

namespace {

// These are the resources in the source tree, where the tables under src lie beside the files
// built from them.
const QString Resources = rt::test::sourceResourcesDir();

std::vector<QStringList> table(const QString& name) { return fibutest::readTable(Resources + "/src/" + name); }

} // namespace

// The expected bytes are built from the tables while the test runs, so editing a table without
// rebuilding its shipped file fails here, and the message gives the command that rebuilds it.
TEST(StandardData, ShippedFilesAreBuiltFromTheirTables)
{
    for (const fibutest::StdFile& f : fibutest::standardFiles(Resources))
        EXPECT_EQ(readAll(Resources + "/" + f.name), f.bytes)
            << qPrintable(f.name) << ": rebuild with zeph_testhelper write-standard-data "
            << qPrintable(Resources);
}

// Every member of the family finds the standard chart and lists under the names it reads.
TEST(StandardData, EveryMemberFindsItsStandardChartAndLists)
{
    struct Member { int family, edition; } members[] = {
        {5, 91}, {5, 60}, {5, 65}, {5, 66}, {5, 70}, {5, 75}, {5, 50}, {1, 10}, {2, 10}, {3, 60}, {4, 10}, {4, 91},
    };
    const QByteArray chart = readAll(Resources + "/FKPLSTD_FV.qvd");
    // An empty reference would equal any other file that reads as empty, so the chart must have
    // content before it is compared.
    ASSERT_FALSE(chart.isEmpty());
    for (const Member& m : members) {
        SCOPED_TRACE(testing::Message() << m.family << "/" << m.edition);
        // The file name depends on family and edition, but the content must be the same bytes for
        // all of them. A change to the standard chart therefore has to reach every copy.
        EXPECT_EQ(readAll(Resources + "/" + KplStdName(m.family, m.edition)), chart);
        for (const QString& key : fibutest::StdListKeys) {
            const QString name = FBKNN_F::KnnStdPrefix(m.family, m.edition) + key + ".qvd";
            EXPECT_EQ(readAll(Resources + "/" + name), readAll(Resources + "/FV_" + key + ".qvd")) << name.toStdString();
        }
    }
}

TEST(StandardData, ChartIsAValidSkr03StyleChart)
{
    const auto rows = table("FKPLSTD_FV.tsv");
    ASSERT_GE(rows.size(), 50u);
    // 250 is the highest account count a chart may have; a chart file whose header counts 251 is
    // treated as damaged.
    ASSERT_LE(rows.size(), 250u);
    QString previous;
    for (const QStringList& r : rows) {
        ASSERT_EQ(r.size(), 3) << r.join('|').toStdString();
        EXPECT_TRUE(QRegularExpression("^[0-9]{4}$").match(r[0]).hasMatch()) << r[0].toStdString();
        EXPECT_NE(r[0], "0000");
        // Comparing as text gives number order because every number has exactly four digits. The
        // strict comparison also rejects an account listed twice.
        EXPECT_GT(r[0], previous) << "accounts are held in number order";
        previous = r[0];
        // Number, blank and name share one field of 32 characters, so after four digits and the
        // blank 27 remain for the name.
        EXPECT_LE(r[0].size() + 1 + r[1].size(), 32) << r[1].toStdString();
        const int vat = r[2].toInt();
        EXPECT_TRUE(vat >= 0 && vat <= 9);
    }
}

TEST(StandardData, ListsHoldEveryIdentifierTheProgramLooksUp)
{
    // Each list names the least it must hold; a table may carry further identifiers, but dropping
    // one of these would make a lookup fail.
    const std::map<QString, QStringList> needed = {
        {"FBK", {"BANK", "KASS", "PRV", "UST", "UST1", "UST2", "VST", "VST1", "VST2", "SKTA", "SKTE",
                 "VRR", "VRRD", "VRRK", "VRRM", "VRRE", "VRRF", "VRRW", "VRRI", "VRRP", "MSVB", "MSVM",
                 "MSVS", "MSVV", "MASF", "UASF", "MTE", "WGS", "BKT", "KPT"}},
        {"UMSK", {"UMS", "UMS1", "UMSP", "STR", "WVK", "UGR2", "UG1", "UG2", "MTE", "MTES", "BKV",
                  "HKV", "MSVU", "MSVH", "FIXK", "WGS"}},
        {"EINK", {"AUFW", "AGR1", "AGR2", "WARE", "LOHN", "PROV", "PSTR"}},
        {"ZEK", {"BANK", "KASS", "BNK2", "BNK3", "MSVB", "SKT", "VRR", "VRRI", "AOE"}},
        {"ZAK", {"BANK", "KASS", "BNK2", "BNK3", "SKT", "VRR", "VRRI", "AFA", "AOA"}},
        {"WEGK", {"WGS", "MSVH", "FIXK"}},
    };
    QSet<QString> accounts;
    for (const QStringList& r : table("FKPLSTD_FV.tsv")) accounts.insert(r[0]);
    for (const auto& [list, keys] : needed) {
        SCOPED_TRACE(list.toStdString());
        const auto rows = table("FV_" + list + ".tsv");
        ASSERT_LE(rows.size(), 99u);
        QSet<QString> present;
        for (const QStringList& r : rows) {
            ASSERT_EQ(r.size(), 6) << r.join('|').toStdString();
            EXPECT_LE(r[0].size(), 4);
            EXPECT_LE(r[1].size(), 16) << r[1].toStdString();
            // A repeated identifier would make a lookup by name ambiguous, so each may occur once
            // in its list, though the same one may stand in several lists.
            EXPECT_FALSE(present.contains(r[0])) << "twice: " << r[0].toStdString();
            present.insert(r[0]);
            // Both accounts of every identifier exist in the standard chart.
            EXPECT_TRUE(accounts.contains(r[2])) << r[0].toStdString() << " Per " << r[2].toStdString();
            EXPECT_TRUE(accounts.contains(r[3])) << r[0].toStdString() << " An " << r[3].toStdString();
        }
        for (const QString& k : keys) EXPECT_TRUE(present.contains(k)) << k.toStdString();
    }
}

TEST(StandardData, NewClientCompanyStartsWithTheStandardChart)
{
    FibuDir d;
    // The fresh directory holds no chart for client 4, so the load falls back to the standard
    // chart and stores it as that year's own file.
    ASSERT_EQ(KplFile("load", 4, 126), 1);
    EXPECT_EQ(KplHead.Anz, int(table("FKPLSTD_FV.tsv").size()));
    EXPECT_TRUE(QFile::exists(d.year(4, 126, "FKPL26.004")));
    // The fixed accounts of the Fibu identifiers are accounts of the loaded chart, and
    // the VAT identifiers name tax accounts.
    for (const QStringList& r : table("FV_FBK.tsv")) {
        int found = 0;
        // Accounts are held from position 1. The blank after the number makes the match cover the
        // whole number, and what is kept is the account's key from Index, not its position i,
        // because KplAcct looks up by key.
        for (int i = 1; i <= KplHead.Anz; ++i)
            if (KplLst[i].KtoBez.str().startsWith(r[2] + " ")) found = KplLst[i].Index;
        EXPECT_GT(found, 0) << r[0].toStdString();
        if (r[0].startsWith("UST") || r[0].startsWith("VST")) {
            EXPECT_EQ(KplAcct(found).UStID, 9) << r[0].toStdString();
        }
    }
    // A chart made from the standard must start without counted bookings, as the new year has no
    // journal entries behind it.
    EXPECT_EQ(KplAcct(KplLst[1].Index).AnzBu, 0);
}

// Another copy reading the shipped standards at the same moment locks nobody out: a new
// client company still loads its chart and its identifier list from them, with no box.
TEST(StandardData, ACopyReadingTheStandardsAtTheSameMomentLocksNobodyOut)
{
    FibuDir d;
    // With no patience, an open that meets a conflict fails at once instead of waiting for the
    // other copy, so a conflict cannot be hidden by a retry. The old value returns at the end of
    // the test.
    rt::test::Restore<int> patience(QV_STD::FileOpenPatienceMs, 0);
    auto other = rt::test::spawnHelper("files", d.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    // The helper answers 0 when it could not open the file. Without this check the loads below
    // could succeed simply because nobody else was reading.
    ASSERT_NE(other->send("open rr " + rt::resourcesDir() + "/" + KplStdName()), "0");
    ASSERT_NE(other->send("open rr " + rt::resourcesDir() + "/" + FBKNN_F::KnnStdName("ZEK")), "0");
    EXPECT_EQ(KplFile("load", 4, 126), 1);
    EXPECT_EQ(KplHead.Anz, int(table("FKPLSTD_FV.tsv").size()));
    EXPECT_EQ(FBKNN_F::KnnFile("load", "ZEK"), 1);
    EXPECT_EQ(FBKNN_F::KnnHead.Anz, int(table("FV_ZEK.tsv").size()));
}

TEST(StandardData, ChartDesignationsAreNumberBlankName)
{
    const QByteArray chart = readAll(Resources + "/FKPLSTD_FV.qvd");
    // The search runs over the raw file bytes, so it checks the designation as stored and not as
    // some reader might reformat it.
    for (const char* d : {"0027 EDV-Software", "1000 Kasse", "1200 Bank", "8400 Erl"})
        EXPECT_TRUE(chart.contains(d)) << d;
    EXPECT_FALSE(chart.contains("1200-Bank"));
    // The number is still found in front of the name.
    EXPECT_EQ(FIBU_U::KtoNrLen("1200 Bank"), 4);
    // Counting stops at the blank after the digits, so the hyphen inside the name plays no part
    // and the result is again 4.
    EXPECT_EQ(FIBU_U::KtoNrLen("0027 EDV-Software"), 4);
}
