// Interrupted postings: a posting marks its year while it writes; a copy killed between
// the journal and the balances leaves the mark, and the next open of the year rebuilds
// the balances and booking counts from the journals.
#include "ExportTestSupport.h"
#include "FIBU_F_place.h"
#include "File.h"

#include <gtest/gtest.h>

#include <QFile>

#include <map>

using namespace FIBU_F;
using namespace fibutest;

namespace {

void post(int month, int day, double amount, int per, int an)
{
    setEntry(month, day, amount, per, an);
    ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
}

} // namespace

TEST(PostingRepair, KilledBetweenJournalAndBalancesIsRepairedOnTheNextOpen)
{
    SmallBooks b;
    post(3, 5, 1190.00, kBank, k8400);
    post(3, 6, 30.50, kKasse, kBank);
    post(4, 1, 7.00, kBank, kKasse);
    const QString mark = b.year(1, Year, PostMarkName(1, Year));
    EXPECT_FALSE(QFile::exists(mark)) << "a finished posting leaves no mark";

    auto copy = rt::test::spawnHelper("post-and-stop", b.dir, QStringList{"1", QString::number(Year), "3", "10",
                                                                           "123.45", QString::number(kBank),
                                                                           QString::number(k8300)});
    ASSERT_TRUE(copy->ready());
    EXPECT_TRUE(QFile::exists(mark));
    copy->kill();

    // The entry is in the journal, its balances and counts are not.
    ASSERT_EQ(entryCount(3), 3);
    EXPECT_DOUBLE_EQ(entryAt(3, 3).Betrag, 123.45);
    EXPECT_DOUBLE_EQ(balance(3, k8300), 0.0);
    EXPECT_EQ(bookings(k8300), 0);
    KplFile("clear", 0, 0);

    {
        rt::test::MsgScript boxes{{"MÄRZ 2026"}};
        ASSERT_EQ(FibuLock(1, 1, Year), 1);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_TRUE(boxes.seen()[0].text.contains("neu aufgebaut")) << qPrintable(boxes.seen()[0].text);
    }
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_DOUBLE_EQ(balance(3, k8300), -123.45);
    SldFile("get", 1, Year, 3, 0);
    EXPECT_EQ(SldHead.Anz, 3) << "the repaired month's entry count";
    expectBooksAgree(int(SmallChart.size()));

    // The books go on as usual; the next open finds nothing to repair.
    post(3, 11, 5.00, kKasse, kBank);
    FibuLock(0, 1, Year);
    ASSERT_EQ(FibuLock(1, 1, Year), 1);   // no box
    FibuLock(0, 1, Year);
    expectBooksAgree(int(SmallChart.size()));
}

TEST(PostingRepair, AMarkLeftBehindIsRepairedBeforeTheNextPosting)
{
    SmallBooks b;
    post(2, 5, 100.00, kBank, k8400);
    // What a copy killed after its journal write leaves: a second entry counted in the
    // journal, the balances without it, and the mark naming February.
    JrnFile("open", 1, Year, 2, 0);
    JrnFile("get", 1, Year, 2, 0);
    Jrn = entry(2, 6, "Kasse", 40.00, kKasse, kBank);
    JrnFile("put", 1, Year, 2, 2);
    JrnHead.Anz = 2;
    JrnFile("put", 1, Year, 2, 0);
    JrnFile("close", 1, Year, 2, 0);
    const QString mark = b.year(1, Year, PostMarkName(1, Year));
    writeAll(mark, "2\r\n");
    ASSERT_DOUBLE_EQ(balance(2, kKasse), 0.0);

    QV_STD::ErrLog("open");
    post(2, 7, 1.00, kBank, kKasse);
    const QString log = QV_STD::ErrLogTxt;
    QV_STD::ErrLog("close");
    QV_STD::ErrLogOn = 0;
    EXPECT_TRUE(log.contains("FEBRUAR 2026")) << qPrintable(log);
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_DOUBLE_EQ(balance(2, kKasse), 40.00 - 1.00);
    expectBooksAgree(int(SmallChart.size()));
}

TEST(PostingRepair, ADamagedJournalKeepsTheMarkAndWritesNothing)
{
    SmallBooks b;
    post(3, 5, 100.00, kBank, k8400);
    const QString mark = b.year(1, Year, PostMarkName(1, Year));
    writeAll(mark, "3\r\n");
    const QString march = b.year(1, Year, JrnFileName(1, Year, 3));
    QByteArray bytes = readAll(march);
    bytes.chop(1);
    writeAll(march, bytes);
    const auto before = snapshot(b.data());
    {
        rt::test::MsgScript boxes{{"Journal beschädigt"}};
        ASSERT_EQ(FibuLock(1, 1, Year), 1);
        setEntry(4, 1, 1.00, kBank, kKasse);
        EXPECT_EQ(FIBU_U::JrnPostRec(1), 0) << "no posting while the year cannot be repaired";
        FibuLock(0, 1, Year);
    }
    auto after = snapshot(b.data());
    after.erase(b.data(FibuLockName(1, Year)));   // made by taking the lock
    EXPECT_TRUE(after == before);
    EXPECT_EQ(readAll(mark), "3\r\n");
}

TEST(PostingRepair, NestedMarksClearWithTheOutermost)
{
    SmallBooks b;
    const QString mark = b.year(1, Year, PostMarkName(1, Year));
    {
        const PostMark outer(1, Year, 3);
        ASSERT_TRUE(outer.ok());
        post(4, 1, 10.00, kBank, kKasse);   // marks April inside
        ASSERT_TRUE(QFile::exists(mark)) << "the outer posting is still writing";
        EXPECT_EQ(readAll(mark).trimmed(), "3;4");
    }
    EXPECT_FALSE(QFile::exists(mark));
}

// A copy killed inside the reorganisation of the year, after the balances and before the
// booking counts: the year's mark names every period, and the next open finishes it.
TEST(PostingRepair, AKilledYearReorganisationIsRepairedOnTheNextOpen)
{
    SmallBooks b;
    post(3, 5, 100.00, kBank, k8400);
    post(4, 1, 7.00, kBank, kKasse);
    // March holds an entry that neither the balances nor the counts know yet: the
    // reorganisation is to take it in.
    JrnFile("open", 1, Year, 3, 0);
    JrnFile("get", 1, Year, 3, 0);
    Jrn = entry(3, 6, "Kasse", 40.00, kKasse, kBank);
    JrnFile("put", 1, Year, 3, 2);
    JrnHead.Anz = 2;
    JrnFile("put", 1, Year, 3, 0);
    JrnFile("close", 1, Year, 3, 0);
    const QString mark = b.year(1, Year, PostMarkName(1, Year));

    auto copy = rt::test::spawnHelper("reorg-and-stop", b.dir, QStringList{"1", QString::number(Year)});
    ASSERT_TRUE(copy->ready());
    EXPECT_EQ(readAll(mark).trimmed(), "0;1;2;3;4;5;6;7;8;9;10;11;12;13");
    copy->kill();
    // The balances are rebuilt, the chart's counts are not.
    EXPECT_DOUBLE_EQ(balance(3, kKasse), 40.00);
    EXPECT_EQ(bookings(kKasse), 1);
    KplFile("clear", 0, 0);

    {
        rt::test::MsgScript boxes{{"neu aufgebaut"}};
        ASSERT_EQ(FibuLock(1, 1, Year), 1);
        EXPECT_TRUE(boxes.seen()[0].text.contains("MÄRZ")) << qPrintable(boxes.seen()[0].text);
    }
    FibuLock(0, 1, Year);
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_EQ(bookings(kKasse), 2);
    expectBooksAgree(int(SmallChart.size()));
}

// Entries the journal window had begun and left empty are taken out by the repair of
// their month, and named; entries with anything in them stay.
TEST(PostingRepair, EmptyEntriesOfTheMarkedMonthsAreTakenOut)
{
    SmallBooks b;
    post(3, 5, 100.00, kBank, k8400);
    post(4, 1, 7.00, kBank, kKasse);
    JrnRecord begun;   // as the window begins an entry: a date and a blank text
    begun.Datum = rt::PackedDate(Year, 3, 5);
    begun.Text = QString(40, QChar(' '));
    JrnRecord noAccounts = entry(3, 6, "Nur Text", 0.0, 0, 0);
    writeMonth(3, {entryAt(3, 1), begun, noAccounts, entry(3, 7, "Kasse", 40.00, kKasse, kBank), begun});
    writeMonth(4, {entryAt(4, 1), begun});   // not marked: stays as it is
    const QByteArray april = readAll(b.year(1, Year, JrnFileName(1, Year, 4)));
    writeAll(b.year(1, Year, PostMarkName(1, Year)), "3\r\n");
    {
        rt::test::MsgScript boxes{{"Leere Buchungen wurden entfernt: MÄRZ Nr. 2, MÄRZ Nr. 5."}};
        ASSERT_EQ(FibuLock(1, 1, Year), 1);
    }
    FibuLock(0, 1, Year);
    ASSERT_EQ(entryCount(3), 3);
    EXPECT_EQ(entryAt(3, 2).Text.str().trimmed(), "Nur Text");
    EXPECT_EQ(entryAt(3, 3).Text.str().trimmed(), "Kasse");
    EXPECT_TRUE(entryAt(3, 4).Datum.isNull()) << "the places behind the entries are blank";
    EXPECT_EQ(readAll(b.year(1, Year, JrnFileName(1, Year, 4))), april);
    EXPECT_DOUBLE_EQ(balance(3, kKasse), 40.00);
}

namespace {

struct HeldNoteCase {
    const char* name;
    const char* note;     // the window's place note: its months' line
    const char* places;   // what it names behind them ("" none, as an older copy writes it)
    bool held;            // a living copy holds it
    const char* told;     // what the repair box says it took out ("" nothing)
    int left;             // March's entries after the repair
};

class PostingRepairBesideAWindow : public ::testing::TestWithParam<HeldNoteCase> {};

} // namespace

// A repair of March beside a journal window's place note: a place a living window holds
// stays when the note names it and it is empty; where the note cannot tell which empty
// entry is the window's, none goes; a note nobody holds, or one of another month, takes
// nothing away from the repair.
TEST_P(PostingRepairBesideAWindow, LeavesThePlaceALivingWindowHolds)
{
    const HeldNoteCase c = GetParam();
    SmallBooks b;
    post(3, 5, 100.00, kBank, k8400);
    JrnRecord begun;   // as the window begins an entry: a date and a blank text
    begun.Datum = rt::PackedDate(Year, 3, 5);
    begun.Text = QString(40, QChar(' '));
    writeMonth(3, {entryAt(3, 1), begun, entry(3, 7, "Kasse", 40.00, kKasse, kBank), begun});
    writeAll(b.year(1, Year, PostMarkName(1, Year)), "3\r\n");
    const QString note = b.year(1, Year, PlaceNoteName(1, Year));
    const QByteArray line = QByteArray(c.note) + "\r\n";
    QByteArray bytes = line;
    if (*c.places) bytes += QByteArray(256 - line.size(), '\0') + c.places + "\r\n";
    writeAll(note, bytes);
    // Held as the window holds it, through an open of its own.
    rt::File holder;
    if (c.held) {
        ASSERT_TRUE(holder.open(note, rt::File::ReadWrite));
        ASSERT_TRUE(holder.lock(0, 1));
    }
    {
        rt::test::MsgScript boxes{{"MÄRZ 2026 wurden aus den Journalen neu aufgebaut."}};
        ASSERT_EQ(FibuLock(1, 1, Year), 1);
        ASSERT_TRUE(boxes.done());
        const QString text = boxes.seen()[0].text;
        if (*c.told) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.told))) << qPrintable(text);
        } else {
            EXPECT_FALSE(text.contains("Leere Buchungen")) << qPrintable(text);
        }
    }
    FibuLock(0, 1, Year);
    ASSERT_EQ(entryCount(3), c.left);
    EXPECT_EQ(entryAt(3, c.left == 4 ? 3 : 2).Text.str().trimmed(), "Kasse");
    EXPECT_EQ(QFile::exists(note), c.held) << "a held note stays its window's; a left one goes with the repair";
    expectBooksAgree(int(SmallChart.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Notes, PostingRepairBesideAWindow,
    ::testing::Values(
        HeldNoteCase{"TheNotedEmptyPlaceStays", "3", "3:4", true, "Leere Buchungen wurden entfernt: MÄRZ Nr. 2.", 3},
        HeldNoteCase{"ANoteOfMonthsAloneKeepsEveryEmptyEntry", "3", "", true, "", 4},
        HeldNoteCase{"ANotedPlaceNoLongerEmptyKeepsEveryEmptyEntry", "3", "3:3", true, "", 4},
        HeldNoteCase{"ANoteNobodyHoldsKeepsNothing", "3", "3:4", false, "MÄRZ Nr. 2, MÄRZ Nr. 4.", 2},
        HeldNoteCase{"ANoteOfAnotherMonthKeepsNothingInThisOne", "4", "4:2", true, "MÄRZ Nr. 2, MÄRZ Nr. 4.", 2}),
    [](const ::testing::TestParamInfo<HeldNoteCase>& i) { return std::string(i.param.name); });
