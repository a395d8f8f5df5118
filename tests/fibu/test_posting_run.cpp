// Posting runs: postings that hold the year's files open between them book exactly as
// single postings; the year's mark keeps the postings of two copies apart, so that two
// copies posting into one month at once lose and double nothing; a mark that a live
// posting holds is not taken for one left behind.
#include "ExportTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <map>

#include <algorithm>
#include <optional>
#include <vector>

#include <csignal>
#include <sys/resource.h>

using namespace FIBU_F;
using namespace fibutest;

namespace {

int post(int month, int day, double amount, int per, int an, int year = Year)
{
    setEntry(month, day, amount, per, an, 0, 0, 0, year);
    return FIBU_U::JrnPostRec(1);
}

// While it lives, no file of this process can grow beyond a few bytes: a write over
// more of them fails (EFBIG), as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    bool set() const { return set_; }

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
    bool set_ = false;
};

// Every file of the year's directory with its bytes.
std::map<QString, QByteArray> yearFiles(const FibuDir& b)
{
    std::map<QString, QByteArray> files;
    const QDir dir(b.year(1, Year));
    for (const QString& name : dir.entryList(QDir::Files)) files[name] = readAll(dir.filePath(name));
    return files;
}

} // namespace

// Between two postings of a run, other code may change the chart's buffers: a change it
// does not save is gone at the next posting's load, one it saves is in the chart, as
// between single postings. The year's files after the run are byte for byte those of
// the same postings one by one.
TEST(PostingRun, WritesTheYearsFilesOfTheSamePostingsOneByOneWhateverHappensToTheChartBetween)
{
    auto account = [](int key) -> KplRecord& { return KplLst[std::size_t(KplPos[std::size_t(key)])]; };
    const struct Case {
        const char* name;
        std::function<void()> between;
    } cases[] = {
        {"nothing", [] {}},
        {"a name changed, not saved", [&] { account(kKasse).KtoBez = QStringLiteral("1000 Handkasse"); }},
        {"a name changed and saved",
         [&] {
             account(kKasse).KtoBez = QStringLiteral("1000 Handkasse");
             KplFile("save", 1, Year);
         }},
        {"a contra account set and saved",
         [&] {
             account(k8400).GgKtoIdx = qint16(kUst);
             KplFile("save", 1, Year);
         }},
        {"the header changed, not saved", [] { KplHead.PosKey = 7; }},
        {"the header changed and saved",
         [] {
             KplHead.PosKey = 7;
             KplFile("save", 1, Year);
         }},
        {"the buffers cleared", [] { KplFile("clear", 0, 0); }},
    };
    for (const Case& c : cases) {
        std::map<QString, QByteArray> files[2];
        for (int asRun = 0; asRun < 2; ++asRun) {
            SmallBooks b;
            {
                std::optional<FIBU_U::PostRun> run;
                if (asRun == 1) {
                    ASSERT_TRUE(run.emplace(1, Year).ok());
                }
                ASSERT_EQ(post(3, 5, 1190.00, kBank, k8400), 1);
                ASSERT_EQ(post(3, 6, 30.50, kKasse, kBank), 1);
                ASSERT_EQ(post(4, 2, 7.00, kBank, kKasse), 1);
                c.between();
                ASSERT_EQ(post(4, 3, -12.00, k8400, kKasse), 1);
                ASSERT_EQ(post(3, 7, 5.25, kKasse, k8400), 1);
            }
            expectBooksAgree(int(SmallChart.size()));
            files[asRun] = yearFiles(b);
        }
        ASSERT_EQ(files[0].size(), files[1].size()) << c.name;
        for (const auto& [name, bytes] : files[0]) EXPECT_EQ(files[1][name], bytes) << c.name << ": " << qPrintable(name);
    }
}

TEST(PostingRun, BooksAsSinglePostingsAcrossMonthsAndLeavesNothingOpen)
{
    SmallBooks b;
    ASSERT_EQ(post(4, 1, 5.00, kKasse, kBank), 1);
    const QString mark = b.year(1, Year, PostMarkName(1, Year));
    {
        FIBU_U::PostRun run(1, Year);
        ASSERT_TRUE(run.ok());
        EXPECT_TRUE(QFile::exists(mark)) << "the run marks its year from the start";
        ASSERT_EQ(post(3, 5, 1190.00, kBank, k8400), 1);
        EXPECT_TRUE(JrnRunHeld()) << "March stays open for the next posting";
        ASSERT_EQ(post(3, 6, 30.50, kKasse, kBank), 1);
        ASSERT_EQ(post(4, 2, 7.00, kBank, kKasse), 1);
        ASSERT_EQ(post(3, 7, -12.00, k8400, kKasse), 1);   // swapped to Kasse / 8400
        EXPECT_EQ(readAll(mark).trimmed(), "3;4");
    }
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_FALSE(JrnIsOpen());
    EXPECT_FALSE(SldIsOpen());
    EXPECT_EQ(entryCount(3), 3);
    EXPECT_EQ(entryCount(4), 2);
    EXPECT_DOUBLE_EQ(balance(3, kBank), 1190.00 - 30.50);
    EXPECT_DOUBLE_EQ(balance(3, kKasse), 30.50 + 12.00);
    EXPECT_DOUBLE_EQ(balance(4, kKasse), 5.00 - 7.00);
    expectBooksAgree(int(SmallChart.size()));
}

TEST(PostingRun, AnotherMonthAskedForMeanwhileIsThatMonth)
{
    SmallBooks b;
    ASSERT_EQ(post(4, 1, 5.00, kKasse, kBank), 1);
    FIBU_U::PostRun run(1, Year);
    ASSERT_TRUE(run.ok());
    ASSERT_EQ(post(3, 5, 100.00, kBank, k8400), 1);
    // Code between the run's postings reads April and March as usual.
    EXPECT_EQ(entryCount(4), 1);
    EXPECT_DOUBLE_EQ(entryAt(4, 1).Betrag, 5.00);
    EXPECT_EQ(entryCount(3), 1);
    JrnFile("open", 1, Year, 5, 0);
    EXPECT_EQ(JrnOpenName(), JrnFileName(1, Year, 5));
    JrnFile("close", 1, Year, 5, 0);
    ASSERT_EQ(post(3, 6, 1.00, kBank, kKasse), 1);
    EXPECT_EQ(entryCount(3), 2);
}

TEST(PostingRun, RefusesAnEntryOfAnotherYear)
{
    SmallBooks b;
    FIBU_U::PostRun run(1, Year);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(post(3, 5, 100.00, kBank, k8400, Year + 1), 0);
    EXPECT_FALSE(QFile::exists(b.year(1, Year + 1, JrnFileName(1, Year + 1, 3))));
    EXPECT_EQ(post(3, 5, 100.00, kBank, k8400), 1);
}

TEST(PostingRun, AMarkALivePostingHoldsIsNotRepairedUntilItsCopyIsGone)
{
    SmallBooks b;
    ASSERT_EQ(post(3, 5, 10.00, kBank, k8400), 1);
    auto copy = rt::test::spawnHelper("post-and-stop", b.dir, QStringList{"1", QString::number(Year), "3", "10",
                                                                           "123.45", QString::number(kBank),
                                                                           QString::number(k8300)});
    ASSERT_TRUE(copy->ready());
    const QString mark = b.year(1, Year, PostMarkName(1, Year));
    ASSERT_TRUE(QFile::exists(mark));
    // The other copy is still writing: its entry is in, its balances are to follow.
    EXPECT_EQ(PostRepair(1, Year), 0);
    EXPECT_TRUE(QFile::exists(mark));
    EXPECT_DOUBLE_EQ(balance(3, k8300), 0.0);

    copy->kill();
    rt::test::ScopedDialogHandler quiet([](const rt::DialogRequest&) { return rt::DialogReply{rt::Answer::Ok, {}, {}}; });
    EXPECT_EQ(PostRepair(1, Year), 1);
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_DOUBLE_EQ(balance(3, k8300), -123.45);
    expectBooksAgree(int(SmallChart.size()));
}

TEST(PostingRun, TwoCopiesPostingIntoOneMonthAtOnceLoseAndDoubleNothing)
{
    SmallBooks b;
    ASSERT_EQ(post(3, 1, 1.00, kBank, k8400), 1);
    constexpr int Each = 44;
    const QString y = QString::number(Year);
    // One copy posts in runs of five, the other in runs of three; the first to write an
    // entry waits inside its posting until the other has found the year's mark taken.
    const QString n = QString::number(Each);
    auto first = rt::test::spawnHelper("post-many", b.dir, QStringList{"1", y, "3", n, "5", "100", "200"});
    auto second = rt::test::spawnHelper("post-many", b.dir, QStringList{"1", y, "3", n, "3", "200", "100"});
    ASSERT_TRUE(first->ready());
    ASSERT_TRUE(second->ready());
    ASSERT_EQ(first->send("go"), "started");
    ASSERT_EQ(second->send("go"), "started");
    EXPECT_EQ(first->send("count", 60000), n);
    EXPECT_EQ(second->send("count", 60000), n);
    const int met = first->send("met").toInt() + second->send("met").toInt();
    EXPECT_EQ(met, 1) << "one copy was inside a posting while the other waited for it";
    first->finish();
    second->finish();

    ASSERT_EQ(entryCount(3), 1 + 2 * Each);
    std::vector<double> amounts;
    for (int i = 1; i <= 1 + 2 * Each; ++i) amounts.push_back(entryAt(3, i).Betrag);
    std::vector<double> expected{1.00};
    for (int base : {100, 200})
        for (int i = 0; i < Each; ++i) expected.push_back(base + i / 100.0);
    std::sort(amounts.begin(), amounts.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(amounts, expected) << "every entry once";
    EXPECT_FALSE(QFile::exists(b.year(1, Year, PostMarkName(1, Year))));
    expectBooksAgree(int(SmallChart.size()));
}

TEST(PostingRun, AChartThatCannotBeWrittenAtTheEndFailsTheRunAndKeepsTheMarkForTheRepair)
{
    SmallBooks b;
    const QString mark = b.year(1, Year, PostMarkName(1, Year));
    const QString chart = b.year(1, Year, KplFileName(1, Year));
    const QByteArray chartBefore = readAll(chart);
    {
        FIBU_U::PostRun run(1, Year);
        ASSERT_TRUE(run.ok());
        ASSERT_EQ(post(3, 5, 1190.00, kBank, k8400), 1);
        ASSERT_EQ(post(4, 2, 7.00, kBank, kKasse), 1);
        {
            FileSizeLimit full(16);
            ASSERT_TRUE(full.set());
            EXPECT_FALSE(run.finish()) << "the booking counts were not written";
        }
        EXPECT_FALSE(run.finish()) << "asked again, the run still failed";
    }
    EXPECT_EQ(readAll(chart).mid(16), chartBefore.mid(16)) << "no count of the run reached the chart";
    ASSERT_TRUE(QFile::exists(mark)) << "the mark stays for the repair";
    EXPECT_EQ(readAll(mark).trimmed(), "3;4");
    EXPECT_FALSE(JrnIsOpen());
    EXPECT_FALSE(SldIsOpen());

    // The next posting into the year finds the mark nobody holds and recounts first:
    // without the recount the chart would miss the run's four bookings.
    rt::test::ScopedDialogHandler quiet([](const rt::DialogRequest&) { return rt::DialogReply{rt::Answer::Ok, {}, {}}; });
    ASSERT_EQ(post(3, 6, 30.50, kKasse, kBank), 1);
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_EQ(entryCount(3), 2);
    EXPECT_EQ(entryCount(4), 1);
    expectBooksAgree(int(SmallChart.size()));
}
