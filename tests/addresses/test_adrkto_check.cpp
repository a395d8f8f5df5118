// The balance check of a person account against the stored clearing-account record,
// with the record read back from its file after each case.
#include "ADRKTO_list.h"
#include "KtoTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace ktotest;

namespace {

// Element 0 is the carry-forward, 1 to 12 are the months and 13 is the total. The function changes
// shared state: AdrHead.Grp keeps the group passed in, and Vrr holds the record read last.
std::array<double, 14> storedVrr(const QString& grp, int n = 1)
{
    ADR_F::AdrHead.Grp = grp;
    // Closed before the read, so that the values compared come from the file and not from a record
    // still held in memory.
    ADR_F::VrrFile("close", Year);
    ADR_F::VrrFile("get", Year, n);
    return ADR_F::Vrr.Wert;
}

const char* NoDiff = "Es wurden keine Differenzen gefunden!";
const char* Diff = "Es wurden Differenzen gefunden. Sollen diese korrigiert werden?";

} // namespace

// Each case builds its own books, loads the account, optionally edits the loaded rows, runs the
// check with one scripted answer and compares all 14 elements. Months outside the range keep their
// stored value but still count in the total: May's 999 gives 100 + 50 + 200 + 999 = 1349. With a
// range from April, row 1 carries everything before it, 100 + 50 + 200 = 350; raising it to 360
// puts the difference of 10 on element 0, which becomes 110, and leaves January to March alone.
TEST(KtoCheck, MonthSumsAgainstTheClearingAccount)
{
    struct Case {
        const char* what;
        int from, to;
        // Pairs of element and amount, as in expected below. An element missing from expected must
        // be zero, except 13, which is worked out from the others.
        std::vector<std::pair<int, double>> stored;
        std::vector<RBX_F::RbRecord> extra;          // receipts besides January 50 and March 200
        std::function<void(KtoCalc&)> edit;          // changes made in the window
        const char* box;
        std::optional<rt::Answer> answer;
        std::vector<std::pair<int, double>> expected;  // the record after the check
    } cases[] = {
        {"no differences: nothing written", 1, 4, {{0, 100}, {1, 50}, {3, 200}, {5, 999}}, {}, {}, NoDiff, {},
         {{0, 100}, {1, 50}, {3, 200}, {5, 999}, {13, 1349}}},
        {"a March receipt missing from the record: Yes", 1, 4, {{0, 100}, {1, 50}, {3, 200}, {5, 999}},
         {receipt(1, day(3, 20), "R-9", "fehlt", 30, 0)}, {}, Diff, rt::Answer::Yes,
         {{0, 100}, {1, 50}, {3, 230}, {5, 999}, {13, 1379}}},
        {"No leaves the record", 1, 4, {{0, 100}, {1, 50}, {3, 200}, {5, 999}},
         {receipt(1, day(3, 20), "R-9", "fehlt", 30, 0)}, {}, Diff, rt::Answer::No,
         {{0, 100}, {1, 50}, {3, 200}, {5, 999}, {13, 1349}}},
        {"10.004 against 10.001 is equal", 1, 4, {{0, 100}, {1, 60.001}, {3, 200}}, {receipt(1, day(1, 5), "R-8", "", 10.004, 0)},
         {}, NoDiff, {}, {{0, 100}, {1, 60.001}, {3, 200}}},
        {"a dateless row counts with the carry-forward", 1, 4, {{0, 100}, {1, 50}, {3, 200}}, {},
         [](KtoCalc& k) {
             // Rows count from 1 and KtoLstAnz is the last one in use, so it is raised before the
             // row is filled. The 5 on this row turns the carry-forward of 100 into 105.
             k.KtoLst[++k.KtoLstAnz] = k.KtoLeerZeile;
             k.KtoLst[k.KtoLstAnz].Betrag = 5;
         },
         Diff, rt::Answer::Yes, {{0, 105}, {1, 50}, {3, 200}, {4, 0}}},
        {"a range from April keeps January to March", 4, 4, {{0, 100}, {1, 50}, {2, 0.004}, {3, 200}, {5, 9}},
         {receipt(1, day(4, 2), "R-7", "April", 70, 0)}, {}, Diff, rt::Answer::Yes,
         {{0, 100}, {1, 50}, {2, 0.004}, {3, 200}, {4, 70}, {5, 9}}},
        {"a range from April with a changed carry-forward", 4, 4, {{0, 100}, {1, 50}, {3, 200}, {4, 70}},
         {receipt(1, day(4, 2), "R-7", "April", 70, 0)}, [](KtoCalc& k) { k.KtoLst[1].Betrag = 360; }, Diff,
         rt::Answer::Yes, {{0, 110}, {1, 50}, {3, 200}, {4, 70}}},
    };
    for (const Case& c : cases) {
        KtoBooks b("MTR");
        std::vector<RBX_F::RbRecord> list = {receipt(1, day(1, 10), "R-1", "Januar", 50, 0),
                                             receipt(1, day(3, 10), "R-3", "März", 200, 0)};
        list.insert(list.end(), c.extra.begin(), c.extra.end());
        b.receipts(list);
        b.clearing(1, c.stored);
        KtoCalc k = b.account(c.from, c.to);
        ASSERT_EQ(k.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found) << c.what;
        // Edits come after the load because they change only the rows in memory; the receipt book
        // stays as written.
        if (c.edit) c.edit(k);
        {
            rt::test::MsgScript boxes{{QString::fromUtf8(c.box), c.answer.value_or(rt::Answer::Ok)}};
            k.reorgAdrKto(Year, 1);
            // Stops here unless exactly one box came up, since the next line reads the first
            // entry.
            ASSERT_EQ(boxes.seen().size(), 1u) << c.what;
            EXPECT_EQ(boxes.seen()[0].title, "Prüfung Kontensalden") << c.what;
        }
        std::array<double, 14> want{};
        for (auto [i, v] : c.expected) want[i] = v;
        if (std::none_of(c.expected.begin(), c.expected.end(), [](auto p) { return p.first == 13; })) {
            double s = 0;
            // Each element is rounded before it is added: a stored 0.004 stays in February but
            // adds nothing, so that case totals 100 + 50 + 200 + 70 + 9 = 429.
            for (int i = 0; i <= 12; ++i) s += QV_STD::AmtRound(want[i]);
            want[13] = s;
        }
        const auto got = storedVrr("MTR");
        // The tolerance is far below a cent, so a 0.004 rewritten as 0 would fail.
        for (int i = 0; i < 14; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << c.what << " element " << i;
        // The address lock is given back.
        EXPECT_EQ(ADR_F::AdrFile("lock", 1), 1) << c.what;
        ADR_F::AdrFile("unlock", 1);
    }
}

TEST(KtoCheck, NothingForACutAccountOrNoAddress)
{
    KtoBooks b("MTR");
    b.receipts({receipt(1, day(3, 10), "R-3", "März", 200, 0)});
    // The record lacks the March receipt of 200, so a check that did run would find a difference.
    b.clearing(1, {{0, 1}});
    const QByteArray before = fibutest::readAll(b.year(Year, "MTRVRR26.qvd"));
    // Without this, two failed reads would compare as equal and the test would pass on nothing.
    ASSERT_FALSE(before.isEmpty());
    KtoCalc k = b.account(1, 12);
    ASSERT_EQ(k.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found);
    // Set by hand after a complete load, so that the flag alone stops the check.
    k.KtoAbgeschnitten = true;
    {
        rt::test::MsgScript boxes{{"Das Konto ist unvollständig geladen – keine Prüfung möglich!"}};
        k.reorgAdrKto(Year, 1);
    }
    {
        rt::test::MsgScript none;
        // Cleared again so that the second call ends because of address number 0, which shows no
        // box, and not because of the flag.
        k.KtoAbgeschnitten = false;
        k.reorgAdrKto(Year, 0);
    }
    EXPECT_EQ(fibutest::readAll(b.year(Year, "MTRVRR26.qvd")), before);
}

// Another copy holds the address when the correction is to be written (the check
// compares and asks without a lock): Cancel in its box ends the check, nothing written,
// no further message.
TEST(KtoCheck, LockedAddressEndsTheCheck)
{
    KtoBooks b("MTR");
    b.receipts({receipt(1, day(3, 10), "R-3", "März", 200, 0)});
    // Differs from the March receipt, so the check reaches its question and then needs the lock.
    b.clearing(1, {{0, 1}});
    const QByteArray before = fibutest::readAll(b.year(Year, "MTRVRR26.qvd"));
    KtoCalc k = b.account(1, 12);
    ASSERT_EQ(k.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found);
    auto other = rt::test::spawnHelper("adr", b.dir, QStringList{"MTR"});
    ASSERT_TRUE(other->ready());
    // The lock must be held before the check starts; the helper's answer confirms it.
    ASSERT_EQ(other->send("lock 1"), "1");
    {
        rt::test::MsgScript boxes{{Diff, rt::Answer::Yes}, {"Datensatz ist in Bearbeitung!", rt::Answer::Cancel}};
        k.reorgAdrKto(Year, 1);
        EXPECT_TRUE(boxes.done());
    }
    // Compared while the other copy still holds the address, before anything is released.
    EXPECT_EQ(fibutest::readAll(b.year(Year, "MTRVRR26.qvd")), before);
    EXPECT_EQ(other->send("unlock"), "1");
    EXPECT_EQ(other->finish(), 0);
}
