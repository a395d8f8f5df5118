// The balance file read without a lock beside a copy that posts into the year: a posting
// to an account without bookings lengthens the balance file and counts the booking in
// the chart, two files written one after the other. A reader that meets the posting
// between its writes sees no damage; a balance file that really ends before the records
// of a counted account is reported and left as it is.
#include "ExportTestSupport.h"

#include "File.h"
#include "FIBU_F_check.h"
#include "FileWriteHook.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace fibutest;

namespace {

int post(int month, double amount, int per, int an)
{
    setEntry(month, 2, amount, per, an, 0, 0, 0, Year, QStringLiteral("Provision"));
    return FIBU_U::JrnPostRec(1);
}

// The posting is held at the first write into the file named `at` and the reader reads
// there, once.
struct HoldAt {
    static inline QString at;
    static inline rt::test::Helper* reader = nullptr;
    static inline QString answer;
    static void onWrite(const rt::File& f)
    {
        if (!reader || QFileInfo(f.path()).fileName().compare(at, Qt::CaseInsensitive) != 0) return;
        rt::test::Helper* r = reader;
        reader = nullptr;
        answer = r->send("read");
    }
};

} // namespace

// A posting into March books commission (key 10), which had no booking: its balance
// records lie behind the end of the balance file, which reaches key 3 only. A reader in
// a second process reads the balance file while the posting is held before its first
// write into the balance file (chart and balances both as before) and before its write
// into the chart (the balances lengthened, the chart's count not yet): it sees a sound
// file and shows no box either way; the posting ends as always.
TEST(ReaderBalances, AReaderBetweenThePostingsWritesSeesNoDamage)
{
    const QString cases[] = {FIBU_F::SldFileName(1, Year), FIBU_F::KplFileName(1, Year)};
    for (const QString& at : cases) {
        SCOPED_TRACE(at.toStdString());
        SmallBooks b;
        ASSERT_EQ(post(3, 100.00, kBank, k8400), 1);
        const QString sld = b.year(1, Year, FIBU_F::SldFileName(1, Year));
        const qint64 before = QFileInfo(sld).size();
        ASSERT_LT(before, qint64(FIBU_F::SldRecNo(k8500, 0)) * 8) << "key 10 lies behind the file's end";

        auto reader = rt::test::spawnHelper("balances-read", b.dir, 1, Year);
        ASSERT_TRUE(reader->ready());
        HoldAt::at = at;
        HoldAt::reader = reader.get();
        HoldAt::answer.clear();
        rt::test::Restore<void (*)(const rt::File&)> keep(rt::OnFileWrite, &HoldAt::onWrite);
        EXPECT_EQ(post(3, 50.00, kBank, k8500), 1);
        rt::OnFileWrite = nullptr;
        EXPECT_EQ(HoldAt::reader, nullptr) << "the posting wrote the file it was held at";
        EXPECT_EQ(HoldAt::answer.toStdString(), "1") << "read without a box";
        EXPECT_EQ(reader->send("read").toStdString(), "1") << "and after the posting";
        EXPECT_EQ(reader->finish(), 0);
        EXPECT_GE(QFileInfo(sld).size(), qint64(FIBU_F::SldRecNo(k8500, 3)) * 8);
    }
}

// A reader reads the balance file, reaching key 3, and is held before it reads anything
// else; meanwhile a posting books commission (key 10, no booking yet): it lengthens the
// balance file and counts the booking in the chart. The reader goes on and finds a chart
// that counts an account behind the end of what it read: it reads the balance file again
// and, the posting being whole, shows no box. Were the posting's balances cut off again
// (the file as before, the chart counting key 10), the file stays cut and is reported.
TEST(ReaderBalances, AReaderThatReadTheBalancesBeforeAPostingReadsThemAgain)
{
    struct Case {
        const char* what;
        bool cut;
        QString answer;   // the reader's open, then its boxes
    } cases[] = {
        {"posting whole", false, "1"},
        {"the posting's balances cut off", true, "1|Saldendatei beschädigt: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallBooks b;
        ASSERT_EQ(post(3, 100.00, kBank, k8400), 1);
        FIBU_F::SldFile("close", 0, 0, 0, 0);
        const QString sld = b.year(1, Year, FIBU_F::SldFileName(1, Year));
        const QByteArray before = rt::test::readFile(sld);
        ASSERT_LT(before.size(), qint64(FIBU_F::SldRecNo(k8500, 0)) * 8) << "key 10 lies behind the file's end";

        auto reader = rt::test::spawnHelper("balances-read-held", b.dir, 1, Year);
        ASSERT_TRUE(reader->ready());
        ASSERT_EQ(post(3, 50.00, kBank, k8500), 1);
        FIBU_F::SldFile("close", 0, 0, 0, 0);
        if (c.cut) rt::test::writeFile(sld, before);
        const QByteArray now = rt::test::readFile(sld);
        EXPECT_EQ(reader->send("go"), "going");
        const QString answer = reader->send("state");
        EXPECT_EQ(reader->finish(), 0);
        EXPECT_TRUE(c.cut ? answer.startsWith(c.answer) : answer == c.answer) << answer.toStdString();
        EXPECT_EQ(rt::test::readFile(sld), now) << "the reader wrote nothing";
    }
}

// A balance file cut before the records of an account the chart counts bookings for,
// with no posting on its way, is damage: the reader reports it with its path and leaves
// it as it is.
TEST(ReaderBalances, ABalanceFileCutBeforeACountedAccountIsReported)
{
    SmallBooks b;
    ASSERT_EQ(post(3, 100.00, kBank, k8400), 1);
    ASSERT_EQ(post(1, 50.00, kBank, k8500), 1);
    const QString sld = b.year(1, Year, FIBU_F::SldFileName(1, Year));
    const QByteArray whole = rt::test::readFile(sld);
    const qint64 keep = qint64(FIBU_F::SldRecNo(k8500, 0) - 1) * 8;
    ASSERT_GT(whole.size(), keep);
    rt::test::writeFile(sld, whole.left(keep));

    auto reader = rt::test::spawnHelper("balances-read", b.dir, 1, Year);
    ASSERT_TRUE(reader->ready());
    const QString answer = reader->send("read");
    EXPECT_EQ(reader->finish(), 0);
    EXPECT_TRUE(answer.startsWith("1|Saldendatei beschädigt: ")) << answer.toStdString();
    EXPECT_TRUE(answer.contains(FIBU_F::SldFileName(1, Year), Qt::CaseInsensitive)) << answer.toStdString();
    EXPECT_EQ(rt::test::readFile(sld), whole.left(keep)) << "the reader wrote nothing";

    // The report names the check the file failed to whoever listens for it (the soak's
    // readers print it beside the box).
    static QString told;
    told.clear();
    FIBU_F::check::OnReport = [](FIBU_F::check::Kind kind, const QString& path, const QString& reason) {
        if (kind == FIBU_F::check::Kind::Balances) told = reason + "|" + path;
    };
    FIBU_F::check::forgetReports();
    {
        rt::test::MsgScript boxes{{"Saldendatei beschädigt: "}};
        FIBU_F::SldFile("open", 1, Year, 0, 0);
        FIBU_F::SldFile("close", 1, Year, 0, 0);
    }
    FIBU_F::check::OnReport = nullptr;
    EXPECT_TRUE(told.startsWith(QStringLiteral("gekürzt|")) && told.endsWith(FIBU_F::SldFileName(1, Year), Qt::CaseInsensitive))
        << told.toStdString();
}
