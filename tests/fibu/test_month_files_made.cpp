// The files of a Fibu year made by postings: a copy killed while it made one leaves
// nothing behind once the next posting is through, and where the file system has
// neither links nor a rename that must not replace, the first posting of a month still
// makes its files whole and two copies posting at once lose nothing.
#include "ExportTestSupport.h"

#include "FileWhole.h"

#include <QDir>

#include <gtest/gtest.h>

#include <set>

using namespace fibutest;

namespace {

int post(int month, double amount)
{
    setEntry(month, 2, amount, kBank, k8400, 0, 0, 0, Year, QStringLiteral("Miete"));
    return FIBU_U::JrnPostRec(1);
}

} // namespace

// Another copy is killed as it makes April's journal or the year's balance file, with the
// file written beside its name and not yet linked: the next posting into April makes
// both, and the year's folder then holds no hidden file.
TEST(YearFilesMade, ACopyKilledBeforeTheLinkLeavesNothingAfterTheNextPosting)
{
    for (const QString& name : {FIBU_F::JrnFileName(1, Year, 4), FIBU_F::SldFileName(1, Year)}) {
        SCOPED_TRACE(name.toStdString());
        SmallBooks b;
        QDir().mkpath(b.year(1, Year));
        const QByteArray bytes = name.startsWith("FJRN") ? QByteArray("JX killed") : QByteArray();
        auto other = rt::test::spawnHelper("make-whole-held", b.dir,
                                           QStringList{rt::storedDir(b.year(1, Year)) + name, QString::fromLatin1(bytes)});
        ASSERT_TRUE(other->ready());
        other->kill();
        ASSERT_EQ(QDir(b.year(1, Year)).entryList({".*.new"}, QDir::Files | QDir::Hidden).size(), 1);
        EXPECT_EQ(post(4, 75.00), 1);
        EXPECT_EQ(QDir(b.year(1, Year)).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList())
            << "nothing hidden left";
        ASSERT_EQ(entryCount(4), 1);
        EXPECT_DOUBLE_EQ(entryAt(4, 1).Betrag, 75.00);
        EXPECT_DOUBLE_EQ(balance(4, kBank), 75.00);
    }
}

// On a file system without links: this copy and another post the first entries of
// every month of several years at once, each without the Fibu lock. Every posting is
// taken without a box, each entry is in its month once, the books agree, and nothing is
// left beside the files.
TEST(YearFilesMade, WithoutLinksTwoCopiesPostingFirstEntriesLoseNothing)
{
    rt::test::Restore<bool> noLinks(QV_STD::MakeWithoutLinks, true);
    SmallBooks b;
    constexpr int Years = 6;
    for (int y = Year; y < Year + Years; ++y)
        writeAll(b.year(1, y, FIBU_F::KplFileName(1, y)), chartBytes(SmallChart));
    auto other = rt::test::spawnHelper("month-poster", b.dir,
                                       QStringList{"1", QString::number(Year), QString::number(Year + Years - 1), "500",
                                                   "12", "nolinks"});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("go"), "started");
    int posted = 0, amount = 100;
    for (int y = Year; y < Year + Years; ++y) {
        for (int m = 1; m <= 12; ++m) {
            setEntry(m, 2, amount++, kBank, k8400, 0, 0, 0, y, QStringLiteral("Diese Kopie"));
            if (FIBU_U::JrnPostRec(1) == 1) ++posted;
        }
    }
    const QStringList state = other->send("state").split('|');
    EXPECT_EQ(other->finish(), 0);
    EXPECT_EQ(posted, Years * 12);
    EXPECT_EQ(state, QStringList{QString::number(Years * 12)}) << "all posted, no box";
    for (int y = Year; y < Year + Years; ++y) {
        for (int m = 1; m <= 12; ++m) {
            SCOPED_TRACE(QString("%1/%2").arg(m).arg(y + 1900).toStdString());
            const int k = (y - Year) * 12 + m - 1;
            std::multiset<double> amounts;
            const int n = entryCount(m, 1, y);
            for (int i = 1; i <= n; ++i) amounts.insert(entryAt(m, i, 1, y).Betrag);
            EXPECT_EQ(amounts, (std::multiset<double>{100.0 + k, 500.0 + k}));
        }
        expectBooksAgree(int(SmallChart.size()), 1, y);
        EXPECT_EQ(QDir(b.year(1, y)).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList());
    }
}
