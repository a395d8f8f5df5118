// Damaged Fibu files: every reader checks what it reads, reports a damaged file once with
// its path and never writes into it; postings, deletes, saves and reorganisations refuse.
#include "ExportTestSupport.h"
#include "FBJOURNL_reorg.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace FIBU_F;
using namespace fibutest;

namespace {

// The year's books: three entries in March, one in April, all through the posting rule.
struct PostedBooks : SmallBooks {
    PostedBooks()
    {
        post(3, 5, 1190.00, kBank, k8400);
        post(3, 6, 30.50, kKasse, kBank);
        post(3, 9, 119.00, k3400, kBank);
        post(4, 1, 7.00, kBank, kKasse);
    }
    static void post(int month, int day, double amount, int per, int an)
    {
        setEntry(month, day, amount, per, an);
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
    QString journal(int per) const { return year(1, Year, JrnFileName(1, Year, per)); }
    QString chart() const { return year(1, Year, KplFileName(1, Year)); }
    QString balances() const { return year(1, Year, SldFileName(1, Year)); }
};

void putInt16(QByteArray& b, qint64 at, qint16 v) { std::memcpy(b.data() + at, &v, sizeof v); }
void putDouble(QByteArray& b, qint64 at, double v) { std::memcpy(b.data() + at, &v, sizeof v); }

using Damage = std::function<void(QByteArray&)>;
Damage truncate(int bytes) { return [bytes](QByteArray& b) { b.chop(bytes); }; }
Damage flipBit(qint64 at, int bit) { return [=](QByteArray& b) { b[at] = char(b[at] ^ (1 << bit)); }; }
Damage int16At(qint64 at, qint16 v) { return [=](QByteArray& b) { putInt16(b, at, v); }; }
Damage doubleAt(qint64 at, double v) { return [=](QByteArray& b) { putDouble(b, at, v); }; }
Damage grow(int bytes) { return [bytes](QByteArray& b) { b.append(QByteArray(bytes, '\0')); }; }

enum class File { Journal, Chart, Balances };

// Offsets: journal header count 4, entry n at n * 64 with amount at 44 and keys at 52, 54;
// chart header count 4, account i at i * 48 with its key at 32; balance record r at
// (r - 1) * 8, the period headers first.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const qint64 MarchBank = qint64(SldRecNo(kBank, 3) - 1) * 8;

struct Case {
    const char* what;
    File file;
    Damage damage;
};

const Case Cases[] = {
    {"journal truncated", File::Journal, truncate(10)},
    {"journal header bit", File::Journal, flipBit(0, 0)},
    {"journal period bit", File::Journal, flipBit(16, 2)},
    {"journal count 120 over 3 entries", File::Journal, int16At(4, 120)},
    {"journal count 32767", File::Journal, int16At(4, 32767)},
    {"journal count -1", File::Journal, int16At(4, -1)},
    {"journal NaN amount", File::Journal, doubleAt(2 * 64 + 44, NaN)},
    {"journal infinite amount", File::Journal, doubleAt(64 + 44, std::numeric_limits<double>::infinity())},
    {"journal key 300", File::Journal, int16At(3 * 64 + 54, 300)},
    {"chart truncated", File::Chart, truncate(20)},
    {"chart header bit", File::Chart, flipBit(2, 3)},
    {"chart count 251", File::Chart, int16At(4, 251)},
    {"chart count 32767", File::Chart, int16At(4, 32767)},
    {"chart count -1", File::Chart, int16At(4, -1)},
    {"chart key 300", File::Chart, int16At(48 + 32, 300)},
    {"chart key -1", File::Chart, int16At(2 * 48 + 32, -1)},
    {"chart contra key 251", File::Chart, int16At(2 * 48 + 34, 251)},
    {"balances truncated", File::Balances, truncate(3)},
    {"balances header bit", File::Balances, flipBit(3 * 8 + 1, 7)},
    {"balances count 32767", File::Balances, int16At(3 * 8, 32767)},
    {"balances NaN", File::Balances, doubleAt(MarchBank, NaN)},
    {"balances grown", File::Balances, grow(40000)},
    // Files cut to nothing: never read as empty and written back.
    {"journal emptied", File::Journal, truncate(1 << 20)},
    {"chart emptied", File::Chart, truncate(1 << 20)},
    {"balances emptied", File::Balances, truncate(1 << 20)},
    // Cut to whole records, ending before the row of an account the chart counts bookings for.
    {"balances cut by one account's row", File::Balances, truncate(14 * 8)},
};

QString pathOf(const PostedBooks& b, File f)
{
    switch (f) {
    case File::Journal: return b.journal(3);
    case File::Chart: return b.chart();
    case File::Balances: return b.balances();
    }
    return QString();
}

QString messageOf(File f)
{
    switch (f) {
    case File::Journal: return QStringLiteral("Journal beschädigt");
    case File::Chart: return QStringLiteral("Kontenplan beschädigt");
    case File::Balances: return QStringLiteral("Saldendatei beschädigt");
    }
    return QString();
}

// Every writer of the Fibu books tries its work on March.
void tryEveryWriter()
{
    setEntry(3, 20, 10.00, kBank, kKasse);
    EXPECT_EQ(FIBU_U::JrnPostRec(1), 0) << "posting";
    EXPECT_EQ(FIBU_U::JrnDelEntry(1, rt::PackedDate(Year, 3, 5), 1), 0) << "delete";
    FIBU_U::SldArray sld{};
    EXPECT_FALSE(FIBU_U::JrnReorgBuild(1, Year, 3, sld)) << "reorganisation";
    JrnFile("close", 1, Year, 3, 0);
    EXPECT_FALSE(FIBU_U::JrnReorgYear(1, Year)) << "reorganisation of the year";
    KplFile("load", 1, Year);
    KplHead.Chg = 1;
    KplFile("save", 1, Year);
    KplFile("clear", 0, 0);
    // Another month of the same year: its journal is sound, but the year's chart and
    // balance file are not when those are the damaged ones.
    setEntry(4, 2, 5.00, kKasse, kBank);
    FIBU_U::JrnPostRec(1);
}

// Names of the files that differ between two snapshots, for a readable failure.
QStringList changed(const std::map<QString, QByteArray>& a, const std::map<QString, QByteArray>& b)
{
    QStringList out;
    for (const auto& [path, bytes] : a)
        if (!b.count(path) || b.at(path) != bytes) out << QFileInfo(path).fileName();
    for (const auto& [path, bytes] : b)
        if (!a.count(path)) out << QFileInfo(path).fileName();
    return out;
}

} // namespace

TEST(Damage, EveryKindIsReportedOnceAndNeverWritten)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        PostedBooks b;
        const QString path = pathOf(b, c.file);
        QByteArray bytes = readAll(path);
        ASSERT_FALSE(bytes.isEmpty());
        c.damage(bytes);
        writeAll(path, bytes);
        ASSERT_EQ(FibuLock(1, 1, Year), 1);   // the books are opened: the lock file is made
        const auto before = snapshot(b.data());
        {
            rt::test::MsgScript boxes{{messageOf(c.file)}};
            // Both reorganisations offer to rebuild a damaged balance file; No keeps it.
            if (c.file == File::Balances)
                for (int reorg = 0; reorg < 2; ++reorg) boxes.add({"neu aufgebaut werden?", rt::Answer::No});
            tryEveryWriter();
            ASSERT_EQ(boxes.seen().size(), c.file == File::Balances ? 3u : 1u) << "reported once while the books are open";
            EXPECT_TRUE(boxes.seen()[0].text.contains(QFileInfo(path).fileName())) << qPrintable(boxes.seen()[0].text);
            FibuLock(0, 1, Year);
        }
        auto after = snapshot(b.data());
        if (c.file == File::Journal) {
            // Only April, whose journal is sound, took its entry.
            const QString april = b.journal(4);
            EXPECT_NE(after[april], before.at(april));
            EXPECT_NE(after[b.balances()], before.at(b.balances()));
            EXPECT_NE(after[b.chart()], before.at(b.chart()));
            after[april] = before.at(april);
            after[b.balances()] = before.at(b.balances());
            after[b.chart()] = before.at(b.chart());
        }
        EXPECT_EQ(changed(before, after).join(' ').toStdString(), "")
            << "the damaged file and the other books are untouched";
        EXPECT_EQ(readAll(path), bytes);
    }
}

TEST(Damage, ReportedAgainWhenTheBooksAreOpenedAgain)
{
    PostedBooks b;
    QByteArray bytes = readAll(b.journal(3));
    putInt16(bytes, 4, 120);
    writeAll(b.journal(3), bytes);
    for (int open = 0; open < 2; ++open) {
        rt::test::MsgScript boxes{{"Journal beschädigt"}};
        ASSERT_EQ(FibuLock(1, 1, Year), 1);
        tryEveryWriter();
        FibuLock(0, 1, Year);
    }
}

TEST(Damage, BatchRunWritesOneLineToTheErrorLog)
{
    PostedBooks b;
    QByteArray bytes = readAll(b.balances());
    putDouble(bytes, MarchBank, NaN);
    writeAll(b.balances(), bytes);
    QV_STD::ErrLog("open");
    tryEveryWriter();
    const QString log = QV_STD::ErrLogTxt;
    QV_STD::ErrLog("close");
    QV_STD::ErrLogOn = 0;
    EXPECT_EQ(log.count(QStringLiteral("Saldendatei beschädigt")), 1) << qPrintable(log);
    EXPECT_TRUE(log.contains(SldFileName(1, Year))) << qPrintable(log);
    EXPECT_EQ(readAll(b.balances()), bytes);
}

TEST(Damage, ADamagedJournalReadsAsAnEmptyMonth)
{
    PostedBooks b;
    QByteArray bytes = readAll(b.journal(3));
    putInt16(bytes, 4, 32767);
    writeAll(b.journal(3), bytes);
    rt::test::MsgScript boxes{{"Journal beschädigt"}};
    EXPECT_EQ(entryCount(3), 0);
    EXPECT_EQ(entryAt(3, 1).Betrag, 0.0);
    JrnFile("open", 1, Year, 3, 0);
    EXPECT_TRUE(JrnDamaged());
    Jrn = JrnRecord();
    EXPECT_EQ(JrnFile("put", 1, Year, 3, 1), 0);
    EXPECT_EQ(JrnFile("put", 1, Year, 3, 0), 0);
    JrnFile("close", 1, Year, 3, 0);
    EXPECT_EQ(readAll(b.journal(3)), bytes);
}

// A month journal is never empty once written: one of 0 bytes was cut. It is reported
// once with its path and kept; its month takes no entry until the user deals with it.
TEST(Damage, AnEmptyJournalIsReportedOnceAndKept)
{
    PostedBooks b;
    writeAll(b.journal(5), QByteArray());
    ASSERT_EQ(FibuLock(1, 1, Year), 1);
    {
        rt::test::MsgScript boxes{{"Journal beschädigt: " + rt::slashes(QV_FIL::FibuYearDir(1, Year))}};
        setEntry(5, 2, 12.00, kBank, kKasse);
        EXPECT_EQ(FIBU_U::JrnPostRec(1), 0);
        EXPECT_EQ(entryCount(5), 0);
        setEntry(5, 3, 12.00, kBank, kKasse);
        EXPECT_EQ(FIBU_U::JrnPostRec(1), 0);
        // The other months' books are as they were; the cut month reads as empty.
        expectBooksAgree(int(SmallChart.size()));
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_TRUE(boxes.seen()[0].text.contains(JrnFileName(1, Year, 5))) << qPrintable(boxes.seen()[0].text);
    }
    FibuLock(0, 1, Year);
    EXPECT_TRUE(QFileInfo::exists(b.journal(5)));
    EXPECT_EQ(QFileInfo(b.journal(5)).size(), 0);
}

// What has never been written reads as empty: a month without a journal, and a balance
// file of 0 bytes in a year whose journals hold nothing yet.
TEST(Damage, FilesWithoutEntriesStillReadAsEmpty)
{
    SmallBooks b;
    writeAll(b.year(1, Year, SldFileName(1, Year)), QByteArray());
    setEntry(5, 2, 12.00, kBank, kKasse);
    EXPECT_EQ(FIBU_U::JrnPostRec(1), 1);   // no box
    EXPECT_EQ(entryCount(5), 1);
    EXPECT_DOUBLE_EQ(balance(5, kBank), 12.00);
    EXPECT_EQ(entryCount(6), 0);
    EXPECT_FALSE(QFileInfo::exists(b.year(1, Year, JrnFileName(1, Year, 6)))) << "reading leaves no file";
}

// The chart of a year that is there with 0 bytes is not replaced by the year before's or
// the standard chart.
TEST(Damage, AnEmptyChartIsNotReplaced)
{
    PostedBooks b;
    writeAll(b.year(1, Year - 1, KplFileName(1, Year - 1)), readAll(b.chart()));
    writeAll(b.chart(), QByteArray());
    rt::test::MsgScript boxes{{"Kontenplan beschädigt"}};
    EXPECT_EQ(KplFile("load", 1, Year), 0);
    EXPECT_EQ(KplHead.Anz, 0);
    KplFile("load", 1, Year);
    KplHead.Chg = 1;
    EXPECT_EQ(KplFile("save", 1, Year), 0);
    KplFile("clear", 0, 0);
    EXPECT_TRUE(QFileInfo::exists(b.chart()));
    EXPECT_EQ(QFileInfo(b.chart()).size(), 0);
}

// Every amount is bounded: the posting writer refuses one beyond the bound and writes
// nothing, and says so in an error log that is open, naming the amount as the program
// shows it (short where it is too wide for that).
TEST(Damage, AmountsBeyondTheBoundAreNotPosted)
{
    struct Case {
        double amount;
        int posted;
        const char* shown = nullptr;
    } cases[] = {
        {999999999.99, 1},
        {-999999999.99, 1},
        {1000000000.00, 0, "1.000.000.000,00"},
        {-1000000000.00, 0, "-1.000.000.000,00"},
        {1e300, 0, "Betrag zu groß: 1e+300 ("},
        {1e308, 0, "Betrag zu groß: 1e+308 ("},
    };
    for (const Case& c : cases) {
        PostedBooks b;
        const auto before = snapshot(b.data());
        QV_STD::ErrLog("open");
        setEntry(3, 20, c.amount, kBank, kKasse);
        EXPECT_EQ(FIBU_U::JrnPostRec(1), c.posted) << c.amount;
        const QString log = QV_STD::ErrLogTxt;
        QV_STD::ErrLog("close");
        QV_STD::ErrLogOn = 0;
        if (c.posted == 0) {
            EXPECT_EQ(changed(before, snapshot(b.data())).join(' ').toStdString(), "") << c.amount;
            EXPECT_TRUE(log.contains("Betrag zu groß")) << c.amount << qPrintable(log);
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.shown))) << c.amount << qPrintable(log);
        }
        expectBooksAgree(int(SmallChart.size()));
    }
    // Two of the largest amounts on one account stay a finite balance.
    PostedBooks b;
    for (int i = 0; i < 2; ++i) {
        setEntry(3, 21, 999999999.99, kKasse, kBank);
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
    EXPECT_DOUBLE_EQ(balance(3, kKasse), 30.50 + 2 * 999999999.99);
    expectBooksAgree(int(SmallChart.size()));
}

TEST(Damage, NonFiniteAmountIsNotPosted)
{
    PostedBooks b;
    const auto before = snapshot(b.data());
    for (double v : {NaN, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        setEntry(3, 20, v, kBank, kKasse);
        EXPECT_EQ(FIBU_U::JrnPostRec(1), 0);
    }
    EXPECT_EQ(changed(before, snapshot(b.data())).join(' ').toStdString(), "");
}

TEST(Damage, CostCentreListIsReportedAndKept)
{
    struct KCase { const char* what; Damage damage; } cases[] = {
        {"count over the file", int16At(4, 40)},
        {"header bit", flipBit(1, 1)},
        {"count -1", int16At(4, -1)},
        {"number 300", int16At(6 + 38, 300)},
    };
    for (const KCase& c : cases) {
        SCOPED_TRACE(c.what);
        FibuDir d;
        ListFileHead h;
        h.Tag = "JX";
        h.Format = KstFormat;
        h.Anz = 2;
        KstStlRecord r;
        r.Code = "K1";
        r.Nr = 1;
        QByteArray bytes = rt::encodeRecord(h) + rt::encodeRecord(r);
        r.Code = "K2";
        r.Nr = 2;
        bytes += rt::encodeRecord(r);
        c.damage(bytes);
        const QString path = d.mdt(1, "KSTSTL.qvd");
        writeAll(path, bytes);
        rt::test::MsgScript boxes{{"Kostenstellen beschädigt"}};
        EXPECT_EQ(KstFile("load"), 0);
        EXPECT_EQ(KstFile("save"), 0);
        EXPECT_EQ(readAll(path), bytes);
    }
}
