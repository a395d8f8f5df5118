// An entry taken out of a month journal by the cancellation of a receipt or payment
// (FIBU_U::JrnDelEntry): the later entries move up one place. A copy killed at any write
// of the move leaves the month, after the next open of the year, with the entry gone and
// every other entry once, and the balances those of the entries. The note the move
// leaves in the year's mark counts only when it was written whole.
#include "ExportTestSupport.h"
#include "JournalMoveSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace FIBU_F;
using namespace fibutest;

namespace {

// Five entries in March; entry 4 and 5 alike, as two equal bookings of a day are.
struct MarchBooks : SmallBooks {
    MarchBooks()
    {
        const struct {
            int day;
            double amount;
            int per, an;
        } rows[] = {{2, 1190.00, kBank, k8400}, {3, 30.50, kKasse, kBank}, {4, 7.00, kBank, kKasse},
                    {5, 50.00, kBank, k8400}, {5, 50.00, kBank, k8400}};
        for (const auto& r : rows) {
            setEntry(3, r.day, r.amount, r.per, r.an);
            EXPECT_EQ(FIBU_U::JrnPostRec(1), 1);
        }
        journal = year(1, Year, JrnFileName(1, Year, 3));
        mark = year(1, Year, PostMarkName(1, Year));
    }
    // The next open of the year; the box it shows (one: the months rebuilt).
    QStringList reopen() const
    {
        QStringList told;
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            told << r.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        EXPECT_EQ(FibuLock(1, 1, Year), 1);
        FibuLock(0, 1, Year);
        return told;
    }
    QString journal, mark;
};

class EntryRemoveKilled : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(EntryRemoveKilled, EveryWriteIsFinishedByTheNextOpen)
{
    MarchBooks b;
    const int n = GetParam();
    const QList<QByteArray> before = monthEntries(b.journal);
    ASSERT_EQ(before.size(), 5);
    QList<QByteArray> expected = before;
    expected.removeAt(n - 1);
    const auto pristine = snapshot(b.dir.data());
    // The note, the places n..5, the header.
    const int writes = 1 + (5 - n + 1) + 1;
    for (int write = 0; write < writes; ++write) {
        SCOPED_TRACE(::testing::Message() << "entry " << n << ", killed after write " << write);
        restoreSnapshot(b.dir.data(), pristine);
        auto copy = rt::test::spawnHelper("entry-remove-and-stop", b.dir, QStringList{"3", QString::number(n), QString::number(write)});
        ASSERT_TRUE(copy->ready());
        copy->kill();
        ASSERT_TRUE(QFile::exists(b.mark));

        const QStringList told = b.reopen();
        ASSERT_EQ(told.size(), 1) << qPrintable(told.join("|"));
        EXPECT_TRUE(told[0].contains("MÄRZ 2026 wurden aus den Journalen neu aufgebaut")) << qPrintable(told[0]);
        EXPECT_FALSE(QFile::exists(b.mark));
        const QList<QByteArray> after = monthEntries(b.journal);
        EXPECT_EQ(after.size(), 4);
        EXPECT_TRUE(after == expected) << "no entry twice, none lost";
        expectBooksAgree(int(SmallChart.size()));
    }
    restoreSnapshot(b.dir.data(), pristine);
    auto copy = rt::test::spawnHelper("entry-remove-and-stop", b.dir, QStringList{"3", QString::number(n), QString::number(writes)});
    ASSERT_TRUE(copy->ready());
    EXPECT_EQ(copy->send("count"), "4") << "killed nowhere, the move ends after the last write";
    copy->finish();
    EXPECT_FALSE(QFile::exists(b.mark));
    EXPECT_TRUE(monthEntries(b.journal) == expected);
    expectBooksAgree(int(SmallChart.size()));
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryRemoveKilled, ::testing::Values(1, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& i) { return "Entry" + std::to_string(i.param); });

// A copy killed while it wrote its note had not begun to move: a note cut anywhere names
// no move, and the next open leaves the journal as it is. The whole note finishes it.
TEST(EntryRemoveNote, OnlyAWholeNoteFinishesTheMove)
{
    MarchBooks b;
    const QList<QByteArray> before = monthEntries(b.journal);
    auto copy = rt::test::spawnHelper("entry-remove-and-stop", b.dir, QStringList{"3", "2", "0"});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    const QByteArray written = rt::test::readFile(b.mark);
    const qsizetype line = written.indexOf('\n') + 1;
    const qsizetype note = written.size() - 256;
    ASSERT_GT(note, 64) << "the note stands behind the periods";
    ASSERT_EQ(written.left(line), "3\r\n");
    const auto pristine = snapshot(b.dir.data());

    const struct {
        const char* name;
        qsizetype length;   // of the mark as the cut left it
        bool finished;
    } cuts[] = {{"PeriodsOnly", line, false},
                {"InTheNotesHead", 256 + 10, false},
                {"InItsEntries", 256 + note / 2, false},
                {"LastByteMissing", written.size() - 1, false},
                {"Whole", written.size(), true}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        restoreSnapshot(b.dir.data(), pristine);
        rt::test::writeFile(b.mark, written.left(cut.length));
        const QStringList told = b.reopen();
        ASSERT_EQ(told.size(), 1) << qPrintable(told.join("|"));
        EXPECT_FALSE(QFile::exists(b.mark));
        QList<QByteArray> expected = before;
        if (cut.finished) expected.removeAt(1);
        EXPECT_TRUE(monthEntries(b.journal) == expected);
        // The killed copy had moved the balances already: the repair takes them back to
        // the entries the journal holds.
        expectBooksAgree(int(SmallChart.size()));
    }
}
