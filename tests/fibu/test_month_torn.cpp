// A month journal read without a lock while another copy appends to it: a read that
// caught the append half-done is read again and never taken for damage; a month that
// stays cut is still reported.
#include "ExportTestSupport.h"

#include "FIBU_F_check.h"

#include <QFile>

#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

using namespace fibutest;

namespace {

int post(int month, double amount)
{
    setEntry(month, 2, amount, kBank, k8400, 0, 0, 0, Year, QStringLiteral("Miete"));
    return FIBU_U::JrnPostRec(1);
}

constexpr int JrnLen = rt::recordSize<FIBU_F::JrnRecord>();

} // namespace

// A reader opens March and is held right after its first read, which saw the header
// count an entry whose record it did not get (as a read racing an append sees it: the
// count already written, the file's new end not yet). Then the record is in place, or
// it never comes (the month was cut). The reader goes on: a month that was only being
// written reads with all its entries and no box; a cut month is reported, and neither
// is changed by the reader.
TEST(MonthReadTorn, AReadThatCaughtAnAppendHalfDoneIsReadAgainACutMonthIsStillReported)
{
    struct Case {
        const char* what;
        bool recordComes;
        QString answer;   // entry count the reader read, then its boxes
    } cases[] = {
        {"append finished", true, "3"},
        {"month cut", false, "0|Journal beschädigt: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallBooks b;
        ASSERT_EQ(post(3, 10.00), 1);
        ASSERT_EQ(post(3, 20.00), 1);
        ASSERT_EQ(post(3, 30.00), 1);
        FIBU_F::JrnFile("close", 0, 0, 0, 0);
        const QString path = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
        const QByteArray whole = rt::test::readFile(path);
        ASSERT_EQ(whole.size(), 4 * JrnLen);
        // What the reader's first read gets: the count of 3, two records.
        rt::test::writeFile(path, whole.left(3 * JrnLen));
        auto reader = rt::test::spawnHelper("month-read-held", b.dir, 1, Year, 3);
        ASSERT_TRUE(reader->ready());
        if (c.recordComes) rt::test::writeFile(path, whole);
        const QByteArray before = rt::test::readFile(path);
        EXPECT_EQ(reader->send("go"), "going");
        const QString answer = reader->send("state");
        EXPECT_EQ(reader->finish(), 0);
        EXPECT_TRUE(answer.startsWith(c.answer)) << answer.toStdString();
        EXPECT_EQ(rt::test::readFile(path), before) << "the reader wrote nothing";
    }
}

// Two copies post into the months of year after year, entry after entry without the
// Fibu lock, while the readers that take no lock (account sheet, person account,
// settlement sums, journal export) walk the year being posted into again and again: no
// reader takes a month being written for damage, and every entry of both copies is in
// its month once.
TEST(MonthReadTorn, ReadersBesideTwoPostersSeeNoDamage)
{
    SmallBooks b;
    constexpr int Years = 12;
    constexpr int PerYear = 240;   // entries each copy posts into a year, 20 a month
    for (int y = Year; y < Year + Years; ++y)
        writeAll(b.year(1, y, FIBU_F::KplFileName(1, y)), chartBytes(SmallChart));
    writeAll(b.data("round-year"), QByteArray::number(Year));
    auto readers = rt::test::spawnHelper("month-readers", b.dir, 1, Year, Year + Years - 1);
    auto other = rt::test::spawnHelper("month-poster", b.dir, 1, Year, Year + Years - 1, 50000, PerYear);
    ASSERT_TRUE(readers->ready());
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(readers->send("go"), "started");
    ASSERT_EQ(other->send("go"), "started");
    int posted = 0, amount = 10000;
    for (int y = Year; y < Year + Years; ++y) {
        writeAll(b.data("round-year"), QByteArray::number(y));
        for (int i = 0; i < PerYear; ++i) {
            writeAll(b.data("round-month"), QByteArray::number(i % 12 + 1));
            setEntry(i % 12 + 1, 2, amount++, kBank, k8400, 0, 0, 0, y, QStringLiteral("Diese Kopie"));
            if (FIBU_U::JrnPostRec(1) == 1) ++posted;
        }
    }
    const QStringList otherState = other->send("state").split('|');
    EXPECT_EQ(other->finish(), 0);
    writeAll(b.data("readers-stop"), QByteArray());
    const QStringList state = readers->send("state").split('|');
    EXPECT_EQ(readers->finish(), 0);
    EXPECT_EQ(posted, Years * PerYear);
    EXPECT_EQ(otherState, QStringList{QString::number(Years * PerYear)}) << "all posted, no box";
    ASSERT_FALSE(state.isEmpty());
    EXPECT_GT(state[0].toInt(), 0) << "the readers read";
    RecordProperty("reader_rounds", state[0].toInt());
    EXPECT_EQ(state.mid(1), QStringList()) << "no box";
    for (int y = Year; y < Year + Years; ++y) {
        for (int m = 1; m <= 12; ++m) {
            SCOPED_TRACE(QString("%1/%2").arg(m).arg(y + 1900).toStdString());
            std::multiset<double> amounts, expected;
            for (int i = 0; i < PerYear; ++i) {
                if (i % 12 + 1 != m) continue;
                const int k = (y - Year) * PerYear + i;
                expected.insert({10000.0 + k, 50000.0 + k});
            }
            const int n = entryCount(m, 1, y);
            for (int k = 1; k <= n; ++k) amounts.insert(entryAt(m, k, 1, y).Betrag);
            EXPECT_EQ(amounts, expected);
        }
        expectBooksAgree(int(SmallChart.size()), 1, y);
    }
}

// A file that reads differently each time (a writer busy with it) is read again only
// after a pause, each pause at least as long as the one before, and the reader gives up
// after a bounded number of reads; a read that repeats itself ends the reads at once.
TEST(MonthReadTorn, EachFurtherReadWaitsForTheWriterFirst)
{
    struct Case {
        const char* what;
        bool changesEachRead;
        int reads;   // at most, for a file that changes under every read
    } cases[] = {
        {"changes under every read", true, 200},
        {"damaged, reads the same", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> pauses;
        rt::test::Restore<void (*)(int)> keep(FIBU_F::check::SettlePause, nullptr);
        static std::vector<int>* seen = nullptr;
        seen = &pauses;
        FIBU_F::check::SettlePause = [](int us) { seen->push_back(us); };
        int reads = 0;
        QByteArray bytes;
        const QString reason = FIBU_F::check::settled(
            bytes, [&] { return QByteArray::number(c.changesEachRead ? ++reads : (++reads, 0)); },
            [](const QByteArray&) { return QStringLiteral("Kennung"); });
        EXPECT_EQ(reason, "Kennung");
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(int(pauses.size()), reads - 1) << "a pause before every further read";
        EXPECT_TRUE(std::is_sorted(pauses.begin(), pauses.end()));
        for (int us : pauses) EXPECT_GT(us, 0);
    }
}
