// Month journals that several copies meet in: readers that take no lock never make or
// remove a month, and a month is made once, whole, so that the first entry another copy
// posts into it is neither lost, nor hidden behind a count of 0, nor refused for a file
// that looked cut.
#include "ExportTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace fibutest;

namespace {

struct MonthBooks : SmallBooks {
    QString journal(int per, int year = Year) const { return this->year(1, year, FIBU_F::JrnFileName(1, year, per)); }
    // The year's chart, for a year other than the one the books start with.
    void chartFor(int year) { writeAll(this->year(1, year, FIBU_F::KplFileName(1, year)), chartBytes(SmallChart)); }
};

// Posts one entry of the bank to revenue, as the import does (no lock) or as the
// windows do under the Fibu lock; 1 when it was posted.
int post(int month, double amount, bool locked, int year = Year)
{
    if (locked && FIBU_F::FibuLock(1, 1, year) != 1) return 0;
    setEntry(month, 2, amount, kBank, k8400, 0, 0, 0, year, QStringLiteral("Erste des Monats"));
    const int posted = FIBU_U::JrnPostRec(1);
    if (locked) FIBU_F::FibuLock(0, 1, year);
    return posted;
}

} // namespace

// Another copy is held at the worst moment of its work on a month it found without a
// file, while this copy posts the month's first entry; then it goes on. Each row: the
// helper command and its arguments, and what the held copy then answers.
TEST(MonthMadeOnce, ACopyHeldAtAMissingMonthNeitherLosesNorHidesNorRefusesThePosting)
{
    struct Case {
        const char* what;
        const char* command;
        QStringList args;
        int month;
        bool locked;   // the poster holds the Fibu lock
        QString answer;
    };
    const Case cases[] = {
        // A reader (the account sheet) lets the month go after it saw it empty.
        {"sheet, poster without lock", "month-sheet-held", {"1", "126", "4"}, 4, false, "0"},
        {"sheet, poster under the lock", "month-sheet-held", {"1", "126", "4"}, 4, true, "0"},
        // A writer looked at the month, found it empty, and writes its header after the
        // posting: its write for an empty month is refused, the entry stays counted.
        {"header after its look", "month-header-held", {"1", "126", "5", "look"}, 5, false, "0"},
        // A writer that makes the month is held between its header written and its file
        // in place: the posting makes the month meanwhile and sees no cut file.
        {"header being made", "month-header-held", {"1", "126", "6", "make"}, 6, false, "0"},
        {"header being made, poster under the lock", "month-header-held", {"1", "126", "6", "make"}, 6, true, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MonthBooks b;
        auto other = rt::test::spawnHelper(c.command, b.dir, c.args);
        ASSERT_TRUE(other->ready());
        EXPECT_FALSE(QFile::exists(b.journal(c.month))) << "the held copy made no month";
        // Any box ("Journal beschädigt ...") fails the test.
        EXPECT_EQ(post(c.month, 50.00, c.locked), 1);
        EXPECT_EQ(other->send("go"), "going");
        EXPECT_EQ(other->send("state"), c.answer);
        EXPECT_EQ(other->finish(), 0);

        ASSERT_EQ(entryCount(c.month), 1);
        EXPECT_DOUBLE_EQ(entryAt(c.month, 1).Betrag, 50.00);
        EXPECT_DOUBLE_EQ(balance(c.month, kBank), 50.00);
        expectBooksAgree(int(SmallChart.size()));
        // Nothing the makers wrote beside the month is left.
        EXPECT_EQ(QDir(b.year(1, Year)).entryList({"*FJRN*"}, QDir::Files | QDir::Hidden),
                  QStringList{FIBU_F::JrnFileName(1, Year, c.month)});
    }
}

// The readers that take no lock (account sheet, person account, settlement sums, journal
// export) walk the year again and again while this copy posts the first entry of month
// after month, without and with the Fibu lock: every posting is taken, each entry is in
// its journal once, the books agree, and no reader saw anything it took for damage.
TEST(MonthMadeOnce, ReadersInALoopBesideFirstPostingsLoseHideAndRefuseNothing)
{
    MonthBooks b;
    constexpr int Years = 17;   // 204 months, each posted into first
    for (int y = Year; y < Year + Years; ++y) b.chartFor(y);
    auto readers = rt::test::spawnHelper("month-readers", b.dir, 1, Year, Year + Years - 1);
    ASSERT_TRUE(readers->ready());
    ASSERT_EQ(readers->send("go"), "started");
    int refused = 0;
    for (int y = Year; y < Year + Years; ++y) {
        writeAll(b.data("round-year"), QByteArray::number(y));
        for (int m = 1; m <= 12; ++m) {
            writeAll(b.data("round-month"), QByteArray::number(m));
            if (post(m, 10.00 + m, (y + m) % 2 == 0, y) != 1) ++refused;
        }
    }
    writeAll(b.data("readers-stop"), QByteArray());
    const QStringList state = readers->send("state").split('|');
    EXPECT_EQ(readers->finish(), 0);
    EXPECT_EQ(refused, 0);
    ASSERT_FALSE(state.isEmpty());
    EXPECT_GT(state[0].toInt(), 0) << "the readers read";
    RecordProperty("reader_rounds", state[0].toInt());
    EXPECT_EQ(state.mid(1), QStringList()) << "no box";
    for (int y = Year; y < Year + Years; ++y) {
        SCOPED_TRACE(y);
        for (int m = 1; m <= 12; ++m) {
            ASSERT_EQ(entryCount(m, 1, y), 1) << "month " << m;
            EXPECT_DOUBLE_EQ(entryAt(m, 1, 1, y).Betrag, 10.00 + m);
        }
        expectBooksAgree(int(SmallChart.size()), 1, y);
    }
}

// A copy loading the chart of a year that has none makes it from the year before; held
// with that chart written beside its name, it meets this copy's posting, which made the
// year's chart first and counted its bookings in it: the held copy takes that chart as it
// is, and no count goes back to 0.
TEST(MonthMadeOnce, AChartMadeFromTheYearBeforeNeverReplacesOneAnotherCopyMade)
{
    MonthBooks b;
    b.chartFor(Year - 1);
    QFile::remove(b.year(1, Year, FIBU_F::KplFileName(1, Year)));
    auto other = rt::test::spawnHelper("chart-load-held", b.dir, 1, Year);
    ASSERT_TRUE(other->ready());
    EXPECT_FALSE(QFile::exists(b.year(1, Year, FIBU_F::KplFileName(1, Year))));
    EXPECT_EQ(post(3, 20.00, false), 1);
    EXPECT_EQ(other->send("go"), "going");
    EXPECT_EQ(other->send("count"), "1") << "the held copy loaded the chart the posting made";
    EXPECT_EQ(other->finish(), 0);
    EXPECT_EQ(bookings(kBank), 1);
    EXPECT_EQ(bookings(k8400), 1);
    expectBooksAgree(int(SmallChart.size()));
}

// A copy loading the rates of a year that has no rate file makes it from the year before;
// held with that file written beside its name, it meets this copy's load of the same
// rates: this copy finds the file missing or whole, never begun, and shows no box.
TEST(MonthMadeOnce, ARateFileBeingMadeIsNeverReadHalfWritten)
{
    MonthBooks b;
    const QString rates = b.year(1, Year, QStringLiteral("FbParm.qvd"));
    const QString before = b.year(1, Year - 1, QStringLiteral("FbParm.qvd"));
    QV_FIL::FbParmRecord parm;
    parm.Ust[1] = 19.0;
    parm.Ust[2] = 7.0;
    writeAll(before, rt::encodeRecord(parm));
    QFile::remove(rates);
    auto other = rt::test::spawnHelper("rates-load-held", b.dir, 1, Year);
    ASSERT_TRUE(other->ready()) << "the other copy is held with the year's rate file written beside its name";
    EXPECT_FALSE(QFile::exists(rates)) << "nothing stands under the name before it is whole";
    QStringList boxes;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            boxes << r.text;
            return rt::DialogReply{rt::Answer::Cancel, {}, {}};
        });
        EXPECT_EQ(QV_FIL::FbParmFile("load", 1, Year), 1);
    }
    EXPECT_EQ(boxes, QStringList()) << "no box";
    EXPECT_DOUBLE_EQ(QV_FIL::UstSatz[2], 7.0);
    EXPECT_EQ(other->send("go"), "going");
    EXPECT_EQ(other->send("state"), "1") << "the held copy loaded the rates, no box";
    EXPECT_EQ(other->finish(), 0);
    EXPECT_EQ(QDir(b.year(1, Year)).entryList({"*FbParm*"}, QDir::Files | QDir::Hidden), QStringList{"FbParm.qvd"});
}
