// The year change: date test, chronological change with the statistics shifts, and the
// year carry-forward of balances, person accounts and open receipts.
#include "BWJW_U.h"
#include "LGR_F.h"
#include "PostingTestSupport.h"
#include "QVWSW.h"
#include "QV_STD.h"

#include "../addresses/AdrTestSupport.h"
#include "../receipts/RbxTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace FIBU_F;
using namespace fibutest;

namespace {

constexpr int NewYear = Year + 1;   // 2027
// Keys of the standard chart: 0630 loan 9, 1200 bank 17, 8400 revenue 110, 9000 balance account 119.
constexpr int Loan = 9, Bank = 17, Revenue = 110, Bkt = 119;

// Fixture for the tests below. The modules under test keep their state in globals (the current
// client company, today's date, open books), so both constructor and destructor reset them;
// otherwise one test would start with the books of the one before.
struct YearDir : FibuDir {
    rt::test::Restore<int> flags{BWJW_U::YearFlagWord};
    YearDir()
    {
        // Starts from a blank record with the booking period December of the old year, the one
        // from which a year change can fall due.
        MDT_F::Mdt = MDT_F::MdtRecord();
        MDT_F::Mdt.BuchJahr = Year;
        MDT_F::Mdt.BuchMonat = 12;
        Heute = "14.12.2026";
        rbxtest::reset();
        adrtest::AdrDir::reset();
    }
    ~YearDir()
    {
        // A destructor body runs before the members and the base class are torn down, so the books
        // and configuration files are closed while FibuDir still exists.
        rbxtest::reset();
        adrtest::AdrDir::reset();
        QVWSW::CfgGlobal("close");
        QVWSW::CfgMdt("close");
        KplFile("clear", 0, 0);
    }
};

// The old year's chart (positions 1..count) and its year-end balances per key.
struct OldYear {
    std::vector<KplRecord> list;
    // Indexed by account key, not by chart position: balances[17] is the bank wherever it stands
    // in the list. The extra element lets keys 1..KplMax be used directly; slot 0 stays unused.
    std::vector<double> balances = std::vector<double>(KplMax + 1, 0.0);
    // bktPos is the position of the balance account in list, not its key. It stays 0 when the
    // chart has no account with key 119.
    int count = 0, bktPos = 0;
    OldYear()
    {
        KplFile("load", 1, Year);
        count = KplHead.Anz;
        // Copies one element more than count, so that element 0 comes along and positions stay
        // 1-based. The copy is needed because the loaded chart is cleared a few lines below.
        list.assign(KplLst.begin(), KplLst.begin() + count + 1);
        for (int i = 1; i <= count; ++i)
            if (list[i].Index == Bkt) bktPos = i;
        KplFile("clear", 0, 0);
    }
    // The year-end balances as the balance file holds them: the sum of periods 0..13.
    void fromBalanceFile()
    {
        // Replaces every balance, including those set by hand before. Period 0 (opening) and
        // period 13 (closing entries) belong to the sum, so a carry-forward already in the old
        // year is passed on too.
        for (int key = 1; key <= KplMax; ++key) {
            double s = 0;
            for (int per = 0; per < SldPeriods; ++per) s += balance(per, key);
            balances[key] = s;
        }
    }
};

// Books one entry: amount is added to account per and taken from account an. The month also
// selects the period, so 0 gives an opening entry and 13 a closing entry. A failed ASSERT leaves
// just this helper; the calling test goes on.
void post(int month, int day, double amount, int per, int an, int year = Year, const QString& text = "Test")
{
    setEntry(month, day, amount, per, an, 0, 0, 0, year, text);
    ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
}

// The sum check: every balance of the period equals the sum of its entries.
void expectBalancesMatchEntries(int per, int year)
{
    // Rebuilds the balances from the journal alone, independently of the balance file: each entry
    // adds its amount to one account and subtracts it from the other.
    std::map<int, double> sums;
    for (int i = 1, n = entryCount(per, 1, year); i <= n; ++i) {
        const JrnRecord e = entryAt(per, i, 1, year);
        sums[e.Per] += e.Betrag;
        sums[e.An] -= e.Betrag;
    }
    // Runs over all keys, not just those with entries, so an amount left on an account without
    // entries is found as well. Half a cent of tolerance absorbs the rounding of doubles.
    for (int key = 1; key <= KplMax; ++key)
        EXPECT_NEAR(balance(per, key, 1, year), sums.count(key) ? sums[key] : 0.0, 0.005) << per << "/" << key;
}

} // namespace

// ---- Date test ------------------------------------------------------------------------------

TEST(YearChange, DateTestTable)
{
    // The book year counts from 1900 here: the third row gives 0 on 31.12.2007 only if 107 is
    // taken as 2007. A change is due when the booking month is 12 and today lies in a later year;
    // with month 11 the old year is not finished and the result is 0.
    struct Case {
        const char* today;
        int bookYear, bookMonth;
        int result;
    } cases[] = {
        {"02.01.2008", 107, 12, 1}, {"02.01.2008", 107, 11, 0}, {"31.12.2007", 107, 12, 0}, {"05.05.2009", 107, 12, 1},
    };
    for (const Case& c : cases) {
        YearDir d;
        Heute = c.today;
        MDT_F::Mdt.BuchJahr = qint16(c.bookYear);
        MDT_F::Mdt.BuchMonat = qint16(c.bookMonth);
        // Starts at -1 so that the check for 0 proves DateTest writes the variable even when there
        // is no error.
        int dateError = -1;
        EXPECT_EQ(BWJW_U::DateTest(dateError), c.result) << c.today << " " << c.bookMonth;
        EXPECT_EQ(dateError, 0);
    }
    YearDir d;
    Heute = "";
    int dateError = -1;
    EXPECT_EQ(BWJW_U::DateTest(dateError), 0);
    // The date error comes back through the parameter while the result is 0, the same result as
    // for "no change due". A caller has to look at both.
    EXPECT_EQ(dateError, 2);
}

// ---- Chronological year change --------------------------------------------------------------

TEST(YearChange, StatisticsMoveToThePreviousYearOnce)
{
    YearDir d;
    ASSERT_EQ(MDT_F::MdtLast(), 1);
    MDT_F::MdtFile("get", 1);
    // Reading record 1 has replaced the values set by YearDir, so the booking period is set again
    // before the record is stored.
    MDT_F::Mdt.BuchJahr = Year;
    MDT_F::Mdt.BuchMonat = 12;
    MDT_F::MdtFile("put", 1);
    ADR_F::AdrHead.Grp = "DBT";
    const int n = adrtest::addAddress("10001", "Meier");
    ADR_F::AdrFile("get", n);
    // Each month gets a value of its own, 100 to 111, so a shift into the wrong month would show.
    // The 7 in last year's January must be replaced by 100, not added to it.
    for (int m = 0; m < 12; ++m) ADR_F::AdrVal.UmsJahr[m] = 100 + m;
    ADR_F::AdrVal.UmsVorjahr[0] = 7;
    ADR_F::AdrFile("put", n);
    ADR_F::AdrFile("close");
    adrtest::AdrDir::reset();

    Heute = "05.01.2027";
    int dateError = 0;
    ASSERT_EQ(BWJW_U::DateTest(dateError), 1);
    // One bit per book whose statistics still have to be shifted: bit 2 for DBT, bit 3 for KRD,
    // bit 4 for the products. A bit is cleared once its shift has succeeded, so what is left over
    // marks the open work.
    BWJW_U::YearFlagWord = 0b11100;
    BWJW_U::JahrWechsel();
    EXPECT_EQ(MDT_F::Mdt.BuchJahr, NewYear);
    EXPECT_EQ(MDT_F::Mdt.BuchMonat, 1);
    // DBT shifted (bit 2 cleared); the other books do not exist and keep their bits.
    EXPECT_EQ(BWJW_U::YearFlagWord, 0b11000);

    ADR_F::AdrHead.Grp = "DBT";
    ADR_F::AdrFile("get", 0);
    EXPECT_EQ(ADR_F::AdrHead.Jahr, NewYear);
    ADR_F::AdrFile("get", n);
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(ADR_F::AdrVal.UmsVorjahr[m], 100 + m) << m;
        EXPECT_EQ(ADR_F::AdrVal.UmsJahr[m], 0) << m;
    }
    ADR_F::AdrFile("close");
    adrtest::AdrDir::reset();

    // The client company's record and the latest period are stored.
    MDT_F::Mdt = MDT_F::MdtRecord();
    // Reads into a blank record, so the values checked next come from the file and not from what
    // JahrWechsel left in memory.
    MDT_F::MdtFile("get", 1);
    EXPECT_EQ(MDT_F::Mdt.BuchJahr, NewYear);
    EXPECT_EQ(MDT_F::Mdt.BuchMonat, 1);
    int i1 = 0, i2 = 0, i3 = 0, i4 = 0, month = 0, year = 0;
    // The second value is the flag word: the open bits are stored with the configuration and
    // outlast the program run. Month and year are the latest period, compared as 202701.
    QVWSW::CfgParm("get", i1, i2, i3, i4, month, year);
    EXPECT_EQ(i2, 0b11000);
    EXPECT_EQ(year * 100 + month, NewYear * 100 + 1);

    // A second change for the same year moves nothing.
    const auto before = snapshot(d.data("ADRBOOK"));
    // Sets the period back to December 2026 so that the change runs once more. The address book's
    // header already carries 2027; a second shift would overwrite last year's figures with the
    // zeros of the new year.
    MDT_F::Mdt.BuchJahr = Year;
    MDT_F::Mdt.BuchMonat = 12;
    BWJW_U::JahrWechsel();
    EXPECT_EQ(snapshot(d.data("ADRBOOK")), before);
}

// A second process holds the lock while the shift is tried. Cancelling the message must leave the
// book unchanged and bit 3 set, so that the shift can be made up later.
TEST(YearChange, ABookLockedByAnotherCopyKeepsItsStatisticsAndFlag)
{
    YearDir d;
    ADR_F::AdrHead.Grp = "KRD";
    const int n = adrtest::addAddress("70001", "Lieferant");
    ADR_F::AdrFile("get", n);
    ADR_F::AdrVal.UmsJahr[0] = 50;
    ADR_F::AdrFile("put", n);
    adrtest::AdrDir::reset();
    auto other = rt::test::spawnHelper("adr", d.dir, QStringList{"KRD"});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("lock 0"), "1");
    // Taken after the helper has confirmed its lock, so whatever the helper did to the files
    // beforehand is part of the comparison.
    const auto before = snapshot(d.data("ADRBOOK"));
    BWJW_U::YearFlagWord = 0b1000;
    {
        rt::test::MsgScript boxes{{"Datei ist in Bearbeitung!", rt::Answer::Cancel}};
        BWJW_U::AdrStatShift("KRD", NewYear);
    }
    EXPECT_EQ(BWJW_U::YearFlagWord, 0b1000);
    EXPECT_EQ(snapshot(d.data("ADRBOOK")), before);
    EXPECT_EQ(other->finish(), 0);
}

// ---- Balance carry-forward ------------------------------------------------------------------

TEST(YearChange, BalanceCarryForwardBooksDebitsFirstThenCredits)
{
    YearDir d;
    OldYear old;
    ASSERT_GT(old.bktPos, 0);
    old.balances[Bank] = 1000.0;
    old.balances[Loan] = -500.0;
    old.balances[Revenue] = 777.0;        // not a balance-sheet account: behind count
    old.balances[Bank + 1] = 0.004;       // rounds to 0,00
    const int count = 40;                 // classes 0 and 1 of the standard chart
    // Scripts the message boxes the call is expected to show, in this order, each with a piece of
    // its text and, where needed, the answer to give.
    rt::test::MsgScript boxes{{"Es wurden 2 von 2 Buchungen durchgeführt."}};
    // The list is read up to position count only, which is how the revenue account stays out
    // although it has a balance. Result 1 means that all the bookings wanted were made.
    EXPECT_EQ(BWJW_U::BilanzVortrag(1, NewYear, old.balances, old.list, count, old.bktPos), 1);
    ASSERT_EQ(entryCount(0, 1, NewYear), 2);
    // The loan (0630) stands before the bank (1200) in the chart, yet the bank is booked first:
    // the sign of the balance decides. A positive balance puts the account in Per and the balance
    // account in An; a negative one swaps the sides and books the amount as positive, so -500
    // becomes 500.
    const JrnRecord a = entryAt(0, 1, 1, NewYear), b = entryAt(0, 2, 1, NewYear);
    EXPECT_EQ(a.Text.str().trimmed(), "*Vtrg: Bank");
    EXPECT_EQ(a.Per, Bank);
    EXPECT_EQ(a.An, Bkt);
    EXPECT_DOUBLE_EQ(a.Betrag, 1000.0);
    EXPECT_EQ(a.Datum, rt::PackedDate(NewYear, 1, 1));
    EXPECT_EQ(b.Text.str().trimmed(), "*Vtrg: Verbindl. Kreditinstitute");
    EXPECT_EQ(b.Per, Bkt);
    EXPECT_EQ(b.An, Loan);
    EXPECT_DOUBLE_EQ(b.Betrag, 500.0);
    EXPECT_EQ(bookings(Bank, 1, NewYear), 1);
    // The balance account is the other side of both entries, hence two bookings against one for
    // the bank.
    EXPECT_EQ(bookings(Bkt, 1, NewYear), 2);
}

TEST(YearChange, NothingToCarryReportsZeroOfZero)
{
    YearDir d;
    OldYear old;
    rt::test::MsgScript boxes{{"Es wurden 0 von 0 Buchungen durchgeführt."}};
    // No booking wanted and none made counts as success, so the result is 1 and not 0.
    EXPECT_EQ(BWJW_U::BilanzVortrag(1, NewYear, old.balances, old.list, 40, old.bktPos), 1);
    EXPECT_EQ(entryCount(0, 1, NewYear), 0);
}

TEST(YearChange, NinetyOfNinetyFiveAreBooked)
{
    YearDir d;
    OldYear old;
    // Gives the first 95 accounts the balances 11 to 105, none of which rounds to zero, so 95
    // bookings are wanted.
    for (int i = 1; i <= 95; ++i) old.balances[old.list[i].Index] = 10.0 + i;
    rt::test::MsgScript boxes{{"Es wurden 90 von 95 Buchungen durchgeführt."}};
    // One run makes at most 90 bookings. The 90 stay in the journal although the result is 0, so a
    // 0 does not mean that nothing was written.
    EXPECT_EQ(BWJW_U::BilanzVortrag(1, NewYear, old.balances, old.list, 95, old.bktPos), 0);
    EXPECT_EQ(entryCount(0, 1, NewYear), 90);
}

TEST(YearChange, AnAccountMissingInTheNewChartIsToldAndSkipped)
{
    YearDir d;
    OldYear old;
    old.balances[Bank] = 10.0;
    // Changes only the copy of the old chart; the key in Index stays valid. That the account is
    // then not found shows that the new chart is searched by the account's text and not by its
    // key.
    old.list[1].KtoBez = "0001 Gibt es nicht";
    old.balances[old.list[1].Index] = 20.0;
    rt::test::MsgScript boxes{{"sind nicht im Ziel-Kontenplan enthalten!"},
                              {"Es wurden 1 von 2 Buchungen durchgeführt."}};
    // A missing account does not stop the run: the bank is still booked, and 1 of 2 gives the
    // result 0.
    EXPECT_EQ(BWJW_U::BilanzVortrag(1, NewYear, old.balances, old.list, 40, old.bktPos), 0);
    EXPECT_EQ(entryCount(0, 1, NewYear), 1);
}

TEST(YearChange, CarryForwardFromTheBalanceFileKeepsBothYearsInBalance)
{
    YearDir d;
    // The entries leave the bank at 5000 + 1200 - 300 - 50 = 5850, the loan at -1200 + 300 = -900
    // and account 1 at 50. Revenue ends at -5000 but lies behind position 40 and is not carried.
    post(3, 1, 5000.0, Bank, Revenue);
    post(5, 2, 1200.0, Bank, Loan);
    post(7, 3, 300.0, Loan, Bank);
    post(13, 31, 50.0, 1, Bank);          // a closing entry on the first account
    OldYear old;
    old.fromBalanceFile();
    rt::test::MsgScript boxes{{"Es wurden 3 von 3 Buchungen durchgeführt."}};
    EXPECT_EQ(BWJW_U::BilanzVortrag(1, NewYear, old.balances, old.list, 40, old.bktPos), 1);
    // Opening balances of the new year = closing balances of the old year's balance-sheet accounts.
    for (int key : {Bank, Loan, 1}) EXPECT_NEAR(balance(0, key, 1, NewYear), old.balances[key], 0.005) << key;
    // The balance account takes the opposite of the carried sum: -(5850 - 900 + 50) = -5000. That
    // equals the revenue balance, since all the balances of a year add up to zero.
    EXPECT_NEAR(balance(0, Bkt, 1, NewYear), -(old.balances[Bank] + old.balances[Loan] + old.balances[1]), 0.005);
    for (int per : {3, 5, 7, 13}) expectBalancesMatchEntries(per, Year);
    expectBalancesMatchEntries(0, NewYear);
}

TEST(YearChange, NewPeriodZeroIsCreatedWithoutAQuestion)
{
    YearDir d;
    // No message boxes are scripted here, as an empty period has nothing to ask about. The call
    // still creates the journal file, 64 bytes long and without entries.
    EXPECT_EQ(BWJW_U::VortragDelete(1, NewYear), 1);
    EXPECT_EQ(readAll(d.year(1, NewYear, JrnFileName(1, NewYear, 0))).size(), 64);
    EXPECT_EQ(entryCount(0, 1, NewYear), 0);
}

TEST(YearChange, RerunDeletesOldCarryForwardsAsAnswered)
{
    struct Case {
        // Answer::None means that the second question must not appear. Of the three entries, No
        // keeps all; Yes then No removes the two carry-forwards and keeps the manual one; Yes
        // twice empties the period.
        rt::Answer first, second;
        int result;
        int left;   // entries of period 0 after the deletion
    } cases[] = {
        {rt::Answer::No, rt::Answer::None, 0, 3},
        {rt::Answer::Yes, rt::Answer::No, 1, 1},
        {rt::Answer::Yes, rt::Answer::Yes, 1, 0},
    };
    for (const Case& c : cases) {
        YearDir d;
        OldYear old;
        old.balances[Bank] = 1000.0;
        old.balances[Loan] = -500.0;
        {
            rt::test::MsgScript boxes{{"Es wurden 2 von 2 Buchungen durchgeführt."}};
            ASSERT_EQ(BWJW_U::BilanzVortrag(1, NewYear, old.balances, old.list, 40, old.bktPos), 1);
        }
        // A manual opening entry of period 0.
        post(0, 1, 25.0, Revenue, Bkt, NewYear, "Eröffnung manuell");
        ASSERT_EQ(entryCount(0, 1, NewYear), 3);
        {
            rt::test::MsgScript boxes{{"Es liegen bereits Vortragsbuchungen vor.", c.first}};
            if (c.second != rt::Answer::None) boxes.add({"Sollen alle Vortragsbuchungen gelöscht werden?", c.second});
            EXPECT_EQ(BWJW_U::VortragDelete(1, NewYear), c.result);
        }
        EXPECT_EQ(entryCount(0, 1, NewYear), c.left);
        if (c.left == 1) {
            EXPECT_EQ(entryAt(0, 1, 1, NewYear).Text.str().trimmed(), "Eröffnung manuell");
        }
        // Deleting has to take the amounts out of the balance file as well, otherwise the next
        // carry-forward would be added on top of the old one.
        expectBalancesMatchEntries(0, NewYear);
        // Only a result of 1 allows a new carry-forward. The bank must then stand at 1000 again,
        // not at 2000.
        if (c.result == 1) {
            rt::test::MsgScript boxes{{"Es wurden 2 von 2 Buchungen durchgeführt."}};
            EXPECT_EQ(BWJW_U::BilanzVortrag(1, NewYear, old.balances, old.list, 40, old.bktPos), 1);
            EXPECT_EQ(entryCount(0, 1, NewYear), c.left + 2);
            EXPECT_NEAR(balance(0, Bank, 1, NewYear), 1000.0, 0.005);
        }
    }
}

// ---- Person-account carry-forward -------------------------------------------------------------

TEST(YearChange, PersonBalanceBecomesTheCarryForwardOverwritingAnEarlierOne)
{
    YearDir d;
    ADR_F::AdrHead.Grp = "DBT";
    const int mine = adrtest::addAddress("10001", "Meier");
    const int other = adrtest::addAddress("10002", "Fremd");
    ADR_F::AdrFile("get", other);
    ADR_F::AdrVal.Mandant = 2;   // another client company's address
    ADR_F::AdrFile("put", other);
    // Element 0 of Vrr is the carry-forward, the later ones are the months. The old year adds up
    // to 100 + 30 - 6.55 = 123.45, and this sum becomes element 0 of the new year.
    for (int n : {mine, other}) {
        ADR_F::VrrFile("init", Year, n);
        ADR_F::Vrr[0] = 100.0;
        ADR_F::Vrr[3] = 30.0;
        ADR_F::Vrr[11] = -6.55;
        ADR_F::VrrFile("put", Year, n);
        ADR_F::VrrFile("init", NewYear, n);
        ADR_F::Vrr[0] = 999.0;   // a former run's carry-forward
        ADR_F::Vrr[1] = 5.0;
        ADR_F::VrrFile("put", NewYear, n);
    }
    adrtest::AdrDir::reset();
    BWJW_U::PersKtoVortrag("DBT", NewYear, 1);
    ADR_F::AdrHead.Grp = "DBT";
    ADR_F::VrrFile("get", NewYear, mine);
    EXPECT_DOUBLE_EQ(ADR_F::Vrr[0], 123.45);
    // Only the carry-forward is replaced; the new year's own January movement of 5.0 stays.
    EXPECT_DOUBLE_EQ(ADR_F::Vrr[1], 5.0);
    ADR_F::VrrFile("get", NewYear, other);
    // The address of client company 2 has the same old-year figures, but the call was for company
    // 1, so its 999.0 must survive.
    EXPECT_DOUBLE_EQ(ADR_F::Vrr[0], 999.0);
}

// ---- Open-item carry-forward ----------------------------------------------------------------

namespace {

// Builds a receipt in memory without storing it. The paid bit is set only when the payment covers
// the full amount, so 10.0 paid on 10.004 leaves the receipt open.
RBX_F::RbRecord openReceipt(const QString& nr, const rt::PackedDate& date, double gross, double paid,
                            const rt::PackedDate& paidOn = rt::PackedDate())
{
    RBX_F::RbRecord r;
    r.BelNr = nr;
    r.BelDatum = date;
    r.Netto = gross;
    r.Bezahlt = paid;
    r.ZahlDatum = paidOn;
    r.AdrIdx = 1;
    if (paid >= gross) QV_STD::BitSet(r.Status, RBX_F::RbPaid);
    return r;
}

// RbFile works on the globals: the group in RbHead selects the book and Rb holds the record to
// append. Receipts get their positions in the order of recs, and the tests refer to them by those
// positions.
void appendReceipts(const QString& group, int year, const std::vector<RBX_F::RbRecord>& recs)
{
    RBX_F::RbHead.Gruppe = group;
    for (const auto& r : recs) {
        RBX_F::Rb = r;
        ASSERT_GT(RBX_F::RbFile("newdat", 1, year, 0), 0);
    }
    RBX_F::RbFile("close", 1, year, 0);
}

QStringList bookNumbers(const QString& group, int year)
{
    QStringList l;
    RBX_F::RbHead.Gruppe = group;
    // Record 0 is the header and supplies the number of receipts; the receipts themselves start at
    // 1.
    RBX_F::RbFile("get", 1, year, 0);
    for (int i = 1, n = RBX_F::RbHead.AnzDat; i <= n; ++i) {
        RBX_F::RbFile("get", 1, year, i);
        l << RBX_F::Rb.BelNr.str().trimmed();
    }
    RBX_F::RbFile("close", 1, year, 0);
    return l;
}

const rt::PackedDate Old(Year, 11, 15), Dec20(Year, 12, 20), Jan5(NewYear, 1, 5), Feb1(NewYear, 2, 1);

// One receipt for each case: OFFEN is unpaid and carried; BEZ-DEZ was paid within the old year and
// is left behind; BEZ-JAN was paid on 5 January, so it was still open at the year's end and is
// carried; REST has 0.004 open, which rounds to nothing.
void oldBook()
{
    appendReceipts("DBT", Year, {openReceipt("OFFEN", Old, 100.0, 0.0),
                                 openReceipt("BEZ-DEZ", Old, 50.0, 50.0, Dec20),
                                 openReceipt("BEZ-JAN", Old, 60.0, 60.0, Jan5),
                                 openReceipt("REST", Old, 10.004, 10.0, Dec20)});
}

} // namespace

TEST(YearChange, OpenReceiptsAreCarriedIntoTheNewBook)
{
    YearDir d;
    oldBook();
    {
        rt::test::MsgScript boxes{{"Sollen die Offene-Posten-Belege aus 2026 vorgetragen werden?", rt::Answer::Yes}};
        BWJW_U::OpBelegVortrag(1, "DBT", NewYear);
    }
    EXPECT_EQ(bookNumbers("DBT", NewYear), QStringList({"OFFEN", "BEZ-JAN"}));
    RBX_F::RbHead.Gruppe = "DBT";
    RBX_F::RbFile("get", 1, NewYear, 0);
    // Both carried receipts count as items, but the open sum is 100 from OFFEN alone, because the
    // 60 of BEZ-JAN are already paid.
    EXPECT_EQ(RBX_F::RbHead.AnzOP, 2);
    EXPECT_NEAR(RBX_F::RbHead.SaldoOP, 100.0, 0.005);
    // Position 4 of the old book is REST. The carry-forward also writes to the old book, here the
    // paid bit.
    RBX_F::RbFile("get", 1, Year, 4);
    EXPECT_EQ(QV_STD::BitTest(RBX_F::Rb.Status, RBX_F::RbPaid), 1);   // 0,004 open: marked paid
    RBX_F::RbFile("close", 1, Year, 0);
    EXPECT_FALSE(QFile::exists(d.year(1, NewYear, RBX_F::BookFileName("OP", "DBT", 1, NewYear))));
}

TEST(YearChange, RerunKeepsAReceiptPaidInTheNewYear)
{
    YearDir d;
    oldBook();
    {
        rt::test::MsgScript boxes{{"vorgetragen werden?", rt::Answer::Yes}};
        BWJW_U::OpBelegVortrag(1, "DBT", NewYear);
    }
    // The new year goes on: a receipt of its own and a payment on the carried "OFFEN".
    appendReceipts("DBT", NewYear, {openReceipt("NEU", Feb1, 70.0, 0.0)});
    RBX_F::ZbHead.Gruppe = "DBT";
    RBX_F::Zb = RBX_F::ZbRecord();
    // A payment points to its receipt by position in the book, not by number. After the first run
    // OFFEN is 1 and BEZ-JAN is 2; the appended NEU is 3.
    RBX_F::Zb.BelIdx = 1;
    RBX_F::Zb.BelNr = "OFFEN";
    RBX_F::Zb.ZahlDatum = Feb1;
    RBX_F::Zb.Betrag = 40.0;
    ASSERT_GT(RBX_F::ZbFile("newdat", 1, NewYear, 0), 0);
    RBX_F::Zb = RBX_F::ZbRecord();
    RBX_F::Zb.BelIdx = 3;   // on "NEU"
    RBX_F::Zb.ZahlDatum = Feb1;
    RBX_F::Zb.Betrag = 10.0;
    ASSERT_GT(RBX_F::ZbFile("newdat", 1, NewYear, 0), 0);
    RBX_F::ZbFile("close", 1, NewYear, 0);

    {
        // The rerun finds a book for 2027 and asks before correcting it. OFFEN has a payment in
        // the new year and cannot be replaced by a fresh copy, which is the one item reported.
        rt::test::MsgScript boxes{{"vorgetragen werden?", rt::Answer::Yes},
                                  {"Das Belegbuch für 2027 existiert bereits!", rt::Answer::Yes},
                                  {"Es konnte(n) 1 offene(r) Posten nicht korrigiert werden,"}};
        BWJW_U::OpBelegVortrag(1, "DBT", NewYear);
    }
    // The fresh copy of "BEZ-JAN" first, then the kept "OFFEN" and the year's own "NEU".
    EXPECT_EQ(bookNumbers("DBT", NewYear), QStringList({"BEZ-JAN", "OFFEN", "NEU"}));
    RBX_F::ZbHead.Gruppe = "DBT";
    RBX_F::ZbFile("get", 1, NewYear, 1);
    // OFFEN moved from position 1 to 2, so its payment has to follow. NEU keeps position 3 and its
    // payment stays as it was. Without this renumbering the 40.0 would count for BEZ-JAN.
    EXPECT_EQ(RBX_F::Zb.BelIdx, 2);
    RBX_F::ZbFile("get", 1, NewYear, 2);
    EXPECT_EQ(RBX_F::Zb.BelIdx, 3);
    RBX_F::ZbFile("close", 1, NewYear, 0);
}

// The correction rewrites the new year's book from its receipts and payments: a book
// that cannot be read is told and left byte for byte, the old book likewise.
TEST(YearChange, ACorrectionOfADamagedNewBookLeavesBothBooksAsTheyAre)
{
    for (const QString& kind : {QStringLiteral("RB"), QStringLiteral("ZB")}) {
        SCOPED_TRACE(kind.toStdString());
        YearDir d;
        oldBook();
        {
            rt::test::MsgScript boxes{{"vorgetragen werden?", rt::Answer::Yes}};
            BWJW_U::OpBelegVortrag(1, "DBT", NewYear);
        }
        // The carry-forward alone brings no payments, so one is stored first to have a payment
        // book to damage.
        if (kind == "ZB") {
            RBX_F::ZbHead.Gruppe = "DBT";
            RBX_F::Zb = RBX_F::ZbRecord();
            RBX_F::Zb.BelIdx = 1;
            RBX_F::Zb.ZahlDatum = Feb1;
            RBX_F::Zb.Betrag = 40.0;
            ASSERT_GT(RBX_F::ZbFile("newdat", 1, NewYear, 0), 0);
            RBX_F::ZbFile("close", 1, NewYear, 0);
        }
        // The header's tag overwritten: no reader takes the book.
        const QString damaged = d.year(1, NewYear, RBX_F::BookFileName(kind, "DBT", 1, NewYear));
        {
            QFile f(damaged);
            // ReadWrite keeps the existing content; WriteOnly would empty the file. Only the first
            // two bytes change.
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.write("XX", 2);
        }
        // Taken after the damage, so the damaged file itself must also stay exactly as it is.
        const auto oldBefore = snapshot(d.year(1, Year));
        const auto newBefore = snapshot(d.year(1, NewYear));
        {
            rt::test::MsgScript boxes{{"vorgetragen werden?", rt::Answer::Yes},
                                      {"Das Belegbuch für 2027 existiert bereits!", rt::Answer::Yes},
                                      {" beschädigt: "}};
            BWJW_U::OpBelegVortrag(1, "DBT", NewYear);
        }
        // Walks the files that existed before, which finds changed and deleted ones but not new
        // ones. The OP file is therefore checked separately below.
        for (const auto& before : {oldBefore, newBefore})
            for (const auto& [path, bytes] : before)
                if (!path.endsWith(".FLR", Qt::CaseInsensitive)) {
                    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
                    QFile f(path);
                    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                    EXPECT_EQ(f.readAll(), bytes) << path.toStdString();
                }
        EXPECT_FALSE(QFile::exists(d.year(1, NewYear, RBX_F::BookFileName("OP", "DBT", 1, NewYear))));
    }
}

TEST(YearChange, ABookHeldByAnotherCopyLeavesItsGroupAndTheOthersAreCarried)
{
    YearDir d;
    oldBook();
    appendReceipts("KRD", Year, {openReceipt("K-OFFEN", Old, 80.0, 0.0)});
    auto other = rt::test::spawnHelper("rbx-lock", d.dir, QStringList{"RB", "DBT", "1", QString::number(Year), "-1"});
    ASSERT_TRUE(other->ready());
    const auto before = snapshot(d.year(1, Year));
    {
        // The groups are handled one after the other, DBT before KRD. Cancelling the wait for DBT
        // ends that group with a message, and KRD still gets its own question.
        rt::test::MsgScript boxes{{"Fortschreibung Offene Posten DBT", rt::Answer::Yes},
                                  {"Daten in Bearbeitung!", rt::Answer::Cancel},
                                  {"Die Offenen Posten DBT wurden nicht vorgetragen."},
                                  {"Fortschreibung Offene Posten KRD", rt::Answer::Yes}};
        BWJW_U::OpVortrag(1, NewYear);
    }
    EXPECT_EQ(other->send("release"), "released");
    EXPECT_EQ(other->finish(), 0);
    EXPECT_FALSE(QFile::exists(d.year(1, NewYear, RBX_F::BookFileName("RB", "DBT", 1, NewYear))));
    // Walks the files found afterwards, so a file added to the old year fails the test as well as
    // a changed one.
    for (const auto& [path, bytes] : snapshot(d.year(1, Year)))
        if (!path.endsWith(".FLR", Qt::CaseInsensitive)) {
            ASSERT_TRUE(before.count(path)) << path.toStdString();
            EXPECT_EQ(bytes, before.at(path)) << path.toStdString();
        }
    EXPECT_EQ(bookNumbers("KRD", NewYear), QStringList({"K-OFFEN"}));
}

TEST(YearChange, ProductSalesMoveToThePreviousYearOnce)
{
    YearDir d;
    // Declared after d and so run before d is destroyed, also when an ASSERT leaves the test
    // early: the product files are closed before the directory goes.
    rt::test::OnScopeExit closeProducts([] { LGR_F::LgrReset(); });
    LGR_F::LgrHead.Praefix.setChars("LGR");
    int pos = 0;
    const int n = LGR_F::LgrNewRec(1, pos, 1);
    ASSERT_GT(n, 0);
    LGR_F::LgrFile("get", n);
    for (int m = 0; m < 12; ++m) LGR_F::LgrVal.AbsatzLfJ[m] = 1000 * (m + 1);
    LGR_F::LgrFile("put", n);
    LGR_F::LgrFile("get", 0);
    // The header's year tells which year the current figures belong to. It is set to the old year
    // so that a shift to 2027 is due.
    LGR_F::LgrHead.Jahr = Year;
    LGR_F::LgrFile("put", 0);
    LGR_F::LgrReset();

    // Bit 4 alone, the one for the products, so the word must be 0 after a successful shift.
    BWJW_U::YearFlagWord = 0b10000;
    BWJW_U::LgrStatShift("", NewYear);
    EXPECT_EQ(BWJW_U::YearFlagWord, 0);
    LGR_F::LgrHead.Praefix.setChars("LGR");
    LGR_F::LgrFile("get", 0);
    EXPECT_EQ(LGR_F::LgrHead.Jahr, NewYear);
    LGR_F::LgrFile("get", n);
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(LGR_F::LgrVal.AbsatzVrJ[m], 1000 * (m + 1)) << m;
        EXPECT_EQ(LGR_F::LgrVal.AbsatzLfJ[m], 0) << m;
    }
    LGR_F::LgrReset();
    const auto before = snapshot(d.data("PRODUKTE"));
    // The header now carries 2027, so the same call must leave the files byte for byte as they
    // are. Another shift would replace last year's sales with zeros.
    BWJW_U::LgrStatShift("LGR", NewYear);
    EXPECT_EQ(snapshot(d.data("PRODUKTE")), before);
}
