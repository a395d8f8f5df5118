// The posting rule: journal writer, carry-forward writer, deletion of a posted entry,
// search of the entry of a receipt or payment, and the test of the open journal month.
#include "BWJW_U.h"
#include "PostingTestSupport.h"
#include "QV_STD.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

using namespace FIBU_F;
using namespace fibutest;
using FIBU_U::JrnPostRec;

namespace {

// A client company with the standard chart for the year, loaded once so the chart file
// exists before a test looks at what a posting touches.
struct Books : FibuDir {
    Books()
    {
        // The load needs the chart file, while the clear afterwards empties the chart buffers, so
        // a test that reads accounts from them or calls BWJW_U::KtoTransfer loads the chart again
        // first.
        KplFile("load", 1, Year);
        KplFile("clear", 0, 0);
    }
};

} // namespace

// Month byte 0 is stored with month 1 but counts as period 0, and byte 13 is stored with month 12
// but counts as period 13. The third row, month 5, is the plain case where both numbers agree.
TEST(Posting, PeriodsWithoutAMonthOfTheirOwn)
{
    struct Case { int monthByte, storedMonth, period; } cases[] = {{0, 1, 0}, {13, 12, 13}, {5, 5, 5}};
    for (const Case& c : cases) {
        Books b;
        setEntry(c.monthByte, 20, 250.0, 5, 7);
        ASSERT_EQ(JrnPostRec(1), 1) << c.monthByte;
        EXPECT_EQ(Jrn.Datum.month(), c.storedMonth);
        EXPECT_EQ(entryCount(c.period), 1) << c.monthByte;
        const JrnRecord e = entryAt(c.period, 1);
        EXPECT_EQ(e.Datum, rt::PackedDate(Year, c.storedMonth, 20));
        EXPECT_DOUBLE_EQ(balance(c.period, 5), 250.0);
        EXPECT_DOUBLE_EQ(balance(c.period, 7), -250.0);
        // For month 5 the period is the month itself and does hold the entry, so this check
        // applies just to the rows for 0 and 13.
        if (c.period != c.storedMonth) {
            EXPECT_EQ(entryCount(c.storedMonth), 0) << "nothing lands in the month of the date";
            EXPECT_DOUBLE_EQ(balance(c.storedMonth, 5), 0.0);
        }
        EXPECT_EQ(bookings(5), 1);
        EXPECT_EQ(bookings(7), 1);
        EXPECT_FALSE(JrnIsOpen());
        EXPECT_FALSE(SldIsOpen());
    }
}

// A stored amount is not negative: -100 from Per 5 to An 7 becomes 100 with Per 7 and An 5. The
// balance adds the amount to the Per account and subtracts it from the An account, so the sums
// come out as if the sign had been kept.
TEST(Posting, NegativeAmountSwapsTheAccounts)
{
    Books b;
    setEntry(3, 1, -100.0, 5, 7);
    ASSERT_EQ(JrnPostRec(1), 1);
    const JrnRecord e = entryAt(3, 1);
    EXPECT_DOUBLE_EQ(e.Betrag, 100.0);
    EXPECT_EQ(e.Per, 7);
    EXPECT_EQ(e.An, 5);
    EXPECT_DOUBLE_EQ(balance(3, 7), 100.0);
    EXPECT_DOUBLE_EQ(balance(3, 5), -100.0);
}

// Each row breaks one condition and leaves the other values valid, so a refusal can be traced to
// that condition. The snapshot is compared as a whole, which also catches a posting that writes
// one file before it refuses.
TEST(Posting, RefusalsTouchNoFile)
{
    struct Case { const char* what; int mdt, month, day, per, an; } cases[] = {
        {"client 0", 0, 3, 1, 5, 7},       {"day 0", 1, 3, 0, 5, 7},
        {"Per = An", 1, 3, 1, 5, 5},       {"Per 0", 1, 3, 1, 0, 7},
        {"An 0", 1, 3, 1, 5, 0},           {"key without account", 1, 3, 1, 5, 240},
        {"period 14", 1, 14, 1, 5, 7},     {"client without directory", 1000, 3, 1, 5, 7},
    };
    for (const Case& c : cases) {
        Books b;
        const auto before = snapshot(b.data());
        setEntry(c.month, c.day, 10.0, c.per, c.an);
        EXPECT_EQ(JrnPostRec(c.mdt), 0) << c.what;
        EXPECT_EQ(snapshot(b.data()), before) << c.what;
        EXPECT_FALSE(JrnIsOpen()) << c.what;
    }
}

TEST(Posting, TheNinetiethIsPostedTheNinetyFirstRefused)
{
    Books b;
    for (int i = 1; i <= JrnMax; ++i) {
        // 1 + i % 28 keeps the day between 1 and 28, so it exists in any month: i = 27 gives 28, i
        // = 28 gives 1 again.
        setEntry(4, 1 + i % 28, i, 5, 7);
        ASSERT_EQ(JrnPostRec(1), 1) << i;
    }
    EXPECT_EQ(entryCount(4), 90);
    const auto before = snapshot(b.data());
    setEntry(4, 2, 1000.0, 5, 7);
    EXPECT_EQ(JrnPostRec(1), 0);
    EXPECT_EQ(snapshot(b.data()), before);
    // The amounts 1 to 90 add up to 4095; the refused 1000 would have made it 5095.
    EXPECT_DOUBLE_EQ(balance(4, 5), 90 * 91 / 2.0);
    EXPECT_EQ(bookings(5), 90);
}

TEST(Posting, AJournalHeldOpenForAnotherMonthTakesNoEntry)
{
    Books b;
    setEntry(3, 1, 10.0, 5, 7);
    ASSERT_EQ(JrnPostRec(1), 1);
    JrnFile("ot", 1, Year, 3, 0);   // a caller keeps March open
    setEntry(4, 1, 20.0, 5, 7);
    EXPECT_EQ(JrnPostRec(1), 0);
    JrnFile("ct", 1, Year, 3, 0);
    // March still counts one entry, so the refused April entry did not slip into the journal that
    // was open at the time.
    EXPECT_EQ(entryCount(3), 1);
    EXPECT_DOUBLE_EQ(balance(4, 5), 0.0);
    setEntry(3, 2, 20.0, 5, 7);     // the month held open itself is fine
    JrnFile("ot", 1, Year, 3, 0);
    EXPECT_EQ(JrnPostRec(1), 1);
    JrnFile("ct", 1, Year, 3, 0);
    EXPECT_EQ(entryCount(3), 2);
}

TEST(Posting, AnEmptyJournalHeldOpenForAnotherPeriodTakesNoEntry)
{
    // The journal window shows a period that has no entries yet, and keeps its file open.
    struct Case { const char* writer; int held, period; } cases[] = {
        {"journal writer", 0, 3}, {"journal writer", 13, 3}, {"carry-forward writer", 3, 0}};
    // In the last row the date lies in March and March is the held journal, yet the posting must
    // be refused, because the carry-forward writer targets period 0 whatever the month of the
    // date.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        Books b;
        JrnFile("ot", 1, Year, c.held, 0);
        setEntry(3, 1, 20.0, 5, 7);
        int posted = 0;
        if (c.period == 0) {
            // BWJW_U::KtoTransfer counts its bookings in the chart that the caller has loaded,
            // unlike JrnPostRec, which is called here without a loaded chart.
            KplFile("load", 1, Year);
            posted = BWJW_U::KtoTransfer(1);
        } else {
            posted = JrnPostRec(1);
        }
        EXPECT_EQ(posted, 0);
        JrnFile("close", 1, Year, c.held, 0);
        EXPECT_EQ(entryCount(c.held), 0) << "no entry of another period in the held file";
        EXPECT_EQ(entryCount(c.period), 0);
        EXPECT_DOUBLE_EQ(balance(c.period, 5), 0.0);
    }
}

TEST(Posting, DeletionWithoutTheBalanceFileKeepsTheEntry)
{
    Books b;
    setEntry(6, 10, 10.0, 5, 7);
    ASSERT_EQ(JrnPostRec(1), 1);
    setEntry(6, 11, 20.0, 6, 7);
    ASSERT_EQ(JrnPostRec(1), 1);
    // The balance file cannot be opened and the user gives up.
    const QString sld = b.year(1, Year, "FSLD26.001");
    // A directory under the name of the balance file makes opening it fail, while the real file
    // keeps its bytes under the other name and can be put back for the checks.
    ASSERT_TRUE(QFile::rename(sld, sld + ".aside"));
    ASSERT_TRUE(QDir().mkdir(sld));
    {
        // Patience 0 keeps the test from waiting for a file that cannot become free, and the
        // scripted Cancel stands for the user who gives up on the box.
        rt::test::Restore patience(QV_STD::FileOpenPatienceMs, 0);
        rt::test::MsgScript boxes{{"ist gesperrt!", rt::Answer::Cancel}};
        EXPECT_EQ(FIBU_U::JrnDelEntry(1, rt::PackedDate(Year, 6, 10), 1), 0);
    }
    EXPECT_FALSE(JrnIsOpen());
    EXPECT_FALSE(SldIsOpen());
    // QDir::rmdir succeeds just for an empty directory, so this also shows that the failed
    // deletion left nothing inside it.
    ASSERT_TRUE(QDir().rmdir(sld));
    ASSERT_TRUE(QFile::rename(sld + ".aside", sld));
    // Entry, balances and booking counts still agree.
    EXPECT_EQ(entryCount(6), 2);
    EXPECT_DOUBLE_EQ(entryAt(6, 1).Betrag, 10.0);
    EXPECT_DOUBLE_EQ(balance(6, 5), 10.0);
    // Account 7 is the An side of both entries, -10 and -20. A deletion that had gone halfway
    // would show here as -20, or as a booking count of 1 below.
    EXPECT_DOUBLE_EQ(balance(6, 7), -30.0);
    EXPECT_EQ(bookings(5), 1);
    EXPECT_EQ(bookings(7), 2);
}

TEST(Posting, DeletingTheThirdOfFiveRestoresBalancesAndCounts)
{
    struct E { double amount; int per, an; } es[] = {{10, 5, 7}, {20, 6, 7}, {40, 8, 5}, {80, 5, 9}, {160, 9, 6}};
    Books b;
    for (const E& e : es) {
        setEntry(6, 10, e.amount, e.per, e.an);
        ASSERT_EQ(JrnPostRec(1), 1);
    }
    // Places count from 1, so this removes the 40 with Per 8 and An 5. The entries of 80 and 160
    // move up to places 3 and 4, account 5 goes from 50 to 90 and account 8 back to 0.
    ASSERT_EQ(FIBU_U::JrnDelEntry(1, rt::PackedDate(Year, 6, 10), 3), 1);
    EXPECT_EQ(entryCount(6), 4);
    const double kept[] = {10, 20, 80, 160};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(entryAt(6, i + 1).Betrag, kept[i]) << i;
    EXPECT_TRUE(entryAt(6, 5).Datum.isNull()) << "the old last place is emptied";

    // What the month shows without the third entry.
    Books without;
    // These are indexes into es, which count from 0; the missing 2 is the entry deleted above as
    // number 3.
    for (int i : {0, 1, 3, 4}) {
        setEntry(6, 10, es[i].amount, es[i].per, es[i].an);
        ASSERT_EQ(JrnPostRec(1), 1);
    }
    // The helpers read whichever books DataPath points to, so the path must be switched before
    // each pair of reads: first the books that never had the entry, then those it was deleted
    // from.
    for (int key : {5, 6, 7, 8, 9}) {
        QV_Sys::DataPath = rt::storedDir(without.dir.data());
        const double expected = balance(6, key);
        const int expectedCount = bookings(key);
        QV_Sys::DataPath = rt::storedDir(b.dir.data());
        EXPECT_DOUBLE_EQ(balance(6, key), expected) << key;
        EXPECT_EQ(bookings(key), expectedCount) << key;
    }
}

TEST(Posting, DeletionOfAClosingEntryNamesItsPeriod)
{
    Books b;
    setEntry(12, 31, 70.0, 5, 7);
    ASSERT_EQ(JrnPostRec(1), 1);
    setEntry(13, 31, 30.0, 5, 7);
    ASSERT_EQ(JrnPostRec(1), 1);
    const rt::PackedDate stored = entryAt(13, 1).Datum;
    EXPECT_EQ(stored.month(), 12);

    // The stored date says December, so the period has to be passed as well. December also has an
    // entry at place 1, so a deletion in the wrong journal would still return 1; the counts and
    // balances below tell the two apart.
    ASSERT_EQ(FIBU_U::JrnDelEntry(1, stored, 1, 13), 1);
    EXPECT_EQ(entryCount(13), 0);
    EXPECT_EQ(entryCount(12), 1) << "December keeps its own entry";
    EXPECT_DOUBLE_EQ(balance(13, 5), 0.0);
    EXPECT_DOUBLE_EQ(balance(12, 5), 70.0);
    // The date of the record the entry came from (month 13) names the period too.
    setEntry(13, 31, 30.0, 5, 7);
    ASSERT_EQ(JrnPostRec(1), 1);
    EXPECT_EQ(FIBU_U::JrnDelEntry(1, rt::PackedDate(Year, 13, 31), 1), 1);
    EXPECT_EQ(entryCount(13), 0);
}

TEST(Posting, DeletionOfANumberThatIsNoEntryChangesNothing)
{
    Books b;
    setEntry(2, 3, 10.0, 5, 7);
    ASSERT_EQ(JrnPostRec(1), 1);
    const auto before = snapshot(b.data());
    // With one entry in the month just number 1 is valid: 0 and -1 lie before it, and 2 is the
    // first place past the end.
    for (int n : {0, 2, -1}) {
        EXPECT_EQ(FIBU_U::JrnDelEntry(1, rt::PackedDate(Year, 2, 3), n), 0) << n;
        EXPECT_EQ(snapshot(b.data()), before) << n;
    }
}

TEST(Posting, CarryForwardGoesIntoPeriodZero)
{
    Books b;
    KplFile("load", 1, Year);
    setEntry(3, 15, -500.0, 5, 7);
    ASSERT_EQ(BWJW_U::KtoTransfer(1), 1);
    EXPECT_EQ(Jrn.Datum, rt::PackedDate(Year, 3, 15)) << "the date stays";
    // The transfer changes the loaded chart and marks it as changed but leaves the saving to its
    // caller. Without the save below, the new booking count would stay in the buffers.
    EXPECT_EQ(KplHead.Chg, 1);
    EXPECT_EQ(KplAcct(5).AnzBu, 1);
    KplFile("save", 1, Year);
    EXPECT_EQ(entryCount(0), 1);
    EXPECT_EQ(entryCount(3), 0);
    const JrnRecord e = entryAt(0, 1);
    // The carry-forward writer swaps the accounts of a negative amount as JrnPostRec does: -500
    // from 5 to 7 is stored as 500 from 7 to 5.
    EXPECT_EQ(e.Per, 7);
    EXPECT_DOUBLE_EQ(balance(0, 7), 500.0);
    EXPECT_DOUBLE_EQ(balance(0, 5), -500.0);
    SldFile("get", 1, Year, 0, 0);
    EXPECT_EQ(SldHead.Anz, 1);
    EXPECT_FALSE(JrnIsOpen());
    EXPECT_FALSE(SldIsOpen());

    KplFile("load", 1, Year);
    const auto before = snapshot(b.data());
    setEntry(3, 15, 5.0, 5, 240);
    EXPECT_EQ(BWJW_U::KtoTransfer(1), 0) << "a key without account";
    setEntry(3, 15, 5.0, 5, 5);
    EXPECT_EQ(BWJW_U::KtoTransfer(1), 0);
    EXPECT_EQ(snapshot(b.data()), before);
}

TEST(Posting, DateOutOfMonth)
{
    // With FbMonat 3 both month and year must match. With 13 or 0 the rows expect 0 for months of
    // FbJahr other than FbMonat, and 1 as soon as the year differs.
    struct Case { int fbMonat, fbJahr, year, month, result; } cases[] = {
        {3, Year, Year, 3, 0},  {3, Year, Year, 4, 1},  {3, Year, Year - 1, 3, 1},
        {13, Year, Year, 1, 0}, {13, Year, Year, 12, 0}, {13, Year, Year - 1, 12, 1},
        {0, Year, Year, 7, 0},  {0, Year, Year + 1, 1, 1},
    };
    for (const Case& c : cases) {
        FIBU_U::FbMonat = c.fbMonat;
        FIBU_U::FbJahr = c.fbJahr;
        EXPECT_EQ(FIBU_U::DateOutOfMonth(rt::PackedDate(c.year, c.month, 9)), c.result)
            << c.fbMonat << " " << c.year << "/" << c.month;
        // The overload that takes the raw characters of the date must agree with the one that
        // takes the date itself.
        EXPECT_EQ(FIBU_U::DateOutOfMonth(rt::PackedDate(c.year, c.month, 9).chars()), c.result);
    }
}

TEST(Posting, FindsTheEntryOfAReceiptOrPayment)
{
    Books b;
    rt::test::Restore currency(QV_STD::WhgModus, 2);   // amounts compared in euro cents
    KplFile("load", 1, Year);
    const int debtors = keyOf("1400"), revenue = keyOf("8400"), bank = keyOf("1200");
    ASSERT_GT(debtors, 0);
    ASSERT_GT(revenue, 0);
    ASSERT_GT(bank, 0);
    // An invoice and a credit note of equal amount for the same customer and day, then
    // a refund paid out to him.
    setEntry(5, 8, 50.0, debtors, revenue, 10, 'D', 3);
    ASSERT_EQ(JrnPostRec(1), 1);
    setEntry(5, 8, -50.0, debtors, revenue, 10, 'D', 3);
    ASSERT_EQ(JrnPostRec(1), 1);
    setEntry(5, 8, -50.0, bank, debtors, 70, 'D', 3);
    ASSERT_EQ(JrnPostRec(1), 1);
    setEntry(13, 31, 19.99, debtors, revenue, 10, 'D', 4);
    ASSERT_EQ(JrnPostRec(1), 1);

    // The column found is the place in the journal, 0 when nothing matches. 50.004 still finds the
    // invoice because both amounts come to 5000 cents, and month 13 leads the search to the
    // closing period, where the entry has place 1.
    struct Case { const char* what; int month, day; double amount; int index, found; } receipts[] = {
        {"invoice", 5, 8, 50.0, 3, 1},           {"credit note", 5, 8, -50.0, 3, 2},
        {"cents", 5, 8, 50.004, 3, 1},           {"other address", 5, 8, 50.0, 4, 0},
        {"other day", 5, 9, 50.0, 3, 0},         {"closing period", 13, 31, 19.99, 4, 1},
    };
    for (const Case& c : receipts) {
        RBX_F::RbRecord r;
        r.BelDatum = rt::PackedDate(Year, c.month, c.day);
        r.BelTyp = 10;
        r.Brutto = c.amount;
        r.AdrIdx = qint16(c.index);
        EXPECT_EQ(FIBU_U::JrnFindReceipt(1, r).place, c.found) << c.what;
        EXPECT_FALSE(JrnIsOpen());
    }
    RBX_F::ZbRecord p;
    p.ZahlDatum = rt::PackedDate(Year, 5, 8);
    p.BuArt = 70;
    p.Betrag = -50.0;
    p.AdrIdx = 3;
    EXPECT_EQ(FIBU_U::JrnFindPayment(1, p).place, 3);
    p.Betrag = 50.0;
    EXPECT_EQ(FIBU_U::JrnFindPayment(1, p).place, 0) << "no payment received, only one paid out";

    // Without a clearing account on either side the amounts count without sign.
    setEntry(7, 1, 12.0, bank, revenue, 20, 'D', 5);
    ASSERT_EQ(JrnPostRec(1), 1);
    RBX_F::RbRecord r;
    r.BelDatum = rt::PackedDate(Year, 7, 1);
    r.BelTyp = 20;
    // The entry was posted with 12.0 between bank and revenue, and the search for -12.0 must still
    // find it.
    r.Brutto = -12.0;
    r.AdrIdx = 5;
    EXPECT_EQ(FIBU_U::JrnFindReceipt(1, r).place, 1);
}

// A random run of postings and deletions: every balance stays the sum of the entries
// that remain, every booking count the number of entries naming the account, and no
// month ever holds more than 90 entries.
TEST(Posting, BalancesAreAlwaysTheSumOfTheRemainingEntries)
{
    // std::mt19937 yields the same numbers for the same seed on any platform, so a failing run can
    // be repeated from the seed in its message.
    for (unsigned seed : {1u, 7u, 42u}) {
        Books b;
        std::mt19937 rng(seed);
        const int keys[] = {1, 2, 3, 5, 8, 13, 21};
        const int periods[] = {0, 1, 2, 13};
        auto pick = [&](auto& arr) { return arr[rng() % std::size(arr)]; };
        for (int step = 0; step < 400; ++step) {
            const int per = pick(periods);
            if (rng() % 4 == 0) {
                const int n = entryCount(per);
                if (n > 0) {
                    // The period goes along as its own argument, so for period 0 any month will do
                    // in the date. The day is 1 whatever day the entry has, since the entry is
                    // picked by its number.
                    const int month = per == 0 ? 1 : per == 13 ? 13 : per;
                    ASSERT_EQ(FIBU_U::JrnDelEntry(1, rt::PackedDate(Year, month, 1), int(rng() % n) + 1, per), 1);
                }
                continue;
            }
            // This gives whole cents from -1000.00 to 1000.00, so swapped accounts and an amount
            // of 0 are part of the run.
            const double amount = (int(rng() % 200001) - 100000) / 100.0;
            // About one time in ten both accounts are made equal on purpose, besides the times
            // chance does it, so that refusals are mixed in with the postings.
            const int per1 = pick(keys), an1 = rng() % 10 == 0 ? per1 : pick(keys);
            setEntry(per, 1 + int(rng() % 28), amount, per1, an1);
            const int before = entryCount(per);
            const int r = JrnPostRec(1);
            // Equal accounts and a full month are the two reasons for refusal that this run can
            // meet; the count read beforehand decides which result is due.
            EXPECT_EQ(r, (per1 != an1 && before < JrnMax) ? 1 : 0);
            EXPECT_EQ(entryCount(per), before + r);
        }
        // Booking counts belong to the account over the whole year, so they are gathered across
        // the periods, while the sums start afresh for each period as the balances do.
        std::map<int, int> counts;
        for (int per : periods) {
            std::map<int, double> sums;
            const int n = entryCount(per);
            EXPECT_LE(n, JrnMax);
            for (int i = 1; i <= n; ++i) {
                const JrnRecord e = entryAt(per, i);
                EXPECT_GE(e.Betrag, 0.0);
                sums[e.Per] += e.Betrag;
                sums[e.An] -= e.Betrag;
                ++counts[e.Per];
                ++counts[e.An];
            }
            // The balance file got its sums by adding and subtracting in another order, deleted
            // entries included, so the doubles may differ in the last digits. A key without
            // entries gets 0 from sums.
            for (int key : keys) EXPECT_NEAR(balance(per, key), sums[key], 1e-6) << seed << " " << per << " " << key;
        }
        for (int key : keys) EXPECT_EQ(bookings(key), counts[key]) << seed << " " << key;
    }
}

// A posting reads the chart as the file holds it at that moment, also when another copy
// saved it since this copy's last posting, and keeps what the other copy saved.
TEST(Posting, AChartSavedByAnotherCopyBetweenTwoPostingsIsSeen)
{
    // The record of a key in the chart's bytes (48 bytes each, the header first).
    auto recordOf = [](const QByteArray& bytes, int key) {
        // The search starts at 48 to pass over the header and compares the 16-bit key at offset 32
        // of each record. It returns the record's byte offset, or -1 when the key is missing,
        // which the caller's check for more than 0 catches.
        for (qint64 at = 48; at + 48 <= bytes.size(); at += 48) {
            qint16 index = 0;
            std::memcpy(&index, bytes.constData() + at + 32, 2);
            if (index == key) return at;
        }
        return qint64(-1);
    };
    // The first posting leaves a count of 1 for account 5. In the last row the other copy sets it
    // to 41, so the second posting must reach 42; counting on from remembered buffers would give 2
    // and overwrite the 41.
    struct Case {
        const char* what;
        std::function<void(QByteArray&, qint64 rec5)> save;
        const char* text5;
        int count5;   // after the second posting
    } cases[] = {
        {"the same bytes again", [](QByteArray&, qint64) {}, nullptr, 2},
        {"account 5 renamed",
         [](QByteArray& b, qint64 rec5) { b.replace(rec5, 32, QByteArray("0999-Umbenannt").leftJustified(32, ' ')); },
         "0999-Umbenannt", 2},
        {"the booking count of account 5 set",
         [](QByteArray& b, qint64 rec5) { const qint16 n = 41; std::memcpy(b.data() + rec5 + 36, &n, 2); }, nullptr,
         42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Books b;
        const QString chart = b.year(1, Year, KplFileName(1, Year));
        setEntry(3, 1, 10.0, 5, 7);
        ASSERT_EQ(JrnPostRec(1), 1);
        QByteArray bytes = readAll(chart);
        const qint64 rec5 = recordOf(bytes, 5);
        ASSERT_GT(rec5, 0);
        c.save(bytes, rec5);
        writeAll(chart, bytes);
        setEntry(3, 2, 20.0, 5, 7);
        ASSERT_EQ(JrnPostRec(1), 1);
        if (c.text5) {
            EXPECT_EQ(KplAcct(5).KtoBez.str().trimmed(), c.text5) << "the buffers hold the saved text";
            EXPECT_EQ(readAll(chart).mid(rec5, 32).trimmed(), QByteArray(c.text5)) << "kept in the file";
        }
        EXPECT_EQ(bookings(5), c.count5);
        // None of the saves touches account 7, so its count is 2 in every row, one for each
        // posting.
        EXPECT_EQ(bookings(7), 2);
        KplFile("clear", 0, 0);
    }
}
