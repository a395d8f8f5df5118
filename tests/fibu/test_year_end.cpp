// The settlement's year-end commands on the books of a closed year: the carry-forward with
// the result moved into equity, repeated runs, its refusals, and the year change.
#include "FBABRBTR_year.h"
#include "YearEndSupport.h"

#include "BWJW_U.h"
#include "QVWSW.h"

#include <gtest/gtest.h>

using namespace yearend;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// This text is expected both as the opening question and as the first status text. It spells out
// the year, so it has to change together with NewYear.
const QString Ask = QStringLiteral("Vortragsbuchung Bestandskonten für das Jahr 2026");
const QString PersonAsk = QStringLiteral("Sollen die Personenkonten fortgeschrieben werden?");
const QString OpAsk = QStringLiteral("Sollen die Offene-Posten-Belege fortgeschrieben werden?");

// A second copy may take the Fibu lock of the new year: none is left behind.
void expectNoFibuLock(const fibutest::FibuDir& d)
{
    // The global wait is put back when the function ends, so later lock tests start from the usual
    // value.
    rt::test::Restore<int> patience(QV_FIL::RecLockPatienceMs, 0);
    auto other = rt::test::spawnHelper("fibu-lock", d.dir, 1, NewYear);
    // A lock left over from the run would keep the helper from reporting ready; the exit code 0
    // then confirms that it also ended properly.
    EXPECT_TRUE(other->ready());
    EXPECT_EQ(other->finish(), 0);
}

// One carry-forward answered OK, the deletion questions as given, No to the person
// accounts and open receipts.
bool carryForward(AbrDaten& d, const QString& summary, std::vector<std::pair<QString, Answer>> deletion = {})
{
    // The order of the boxes is part of the check: the deletion questions come after the opening
    // question and before the summary. An empty summary means that no summary box is expected.
    MsgScript boxes{{Ask, Answer::Ok}};
    for (const auto& [text, answer] : deletion) boxes.add({text, answer});
    if (!summary.isEmpty()) boxes.add({summary});
    boxes.add({PersonAsk, Answer::No});
    boxes.add({OpAsk, Answer::No});
    const bool r = AbrJahrVortrag(d, 1);
    // Fails when a scripted box never came, which the return value alone would not show.
    EXPECT_TRUE(boxes.done());
    return r;
}

} // namespace

// The result of 1000 is a credit and lands on one account at most. Starting from Kapital -5000 and
// Verrw -300, a client that is no condominium gets Kapital -6000, a condominium Verrw -1300. Where
// the account for the client's kind is not set up (rows three and four), both keep their balances,
// even if the other account exists.
TEST(YearEnd, ResultMovesIntoTheEquityAccountOfTheClientKind)
{
    struct Case {
        bool condominium, kpt, vrrw;
        double kapital, verrw;   // carried forward
    } cases[] = {
        {false, true, true, -6000.0, -300.0},
        {true, true, true, -5000.0, -1300.0},
        {false, false, true, -5000.0, -300.0},
        {true, true, false, -5000.0, -300.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.condominium << c.kpt << c.vrrw);
        Books books(c.kpt, c.vrrw);
        if (c.condominium) QV_STD::BitSet(MDT_F::Mdt.Flags, 0);
        AbrDaten d = Books::evaluate();
        ASSERT_DOUBLE_EQ(d.AbrErgebnis, 1000.0);
        // The run shifts the result only for its own postings. The caller's balances must come
        // back unchanged, or a second run on the same data would start from shifted figures.
        const auto before = d.KtoEndbestand;
        std::vector<QString> status;
        MsgScript boxes{{Ask, Answer::Ok}, {"Es wurden 5 von 5 Buchungen durchgeführt."}, {PersonAsk, Answer::No},
                        {OpAsk, Answer::No}};
        EXPECT_TRUE(AbrJahrVortrag(d, 1, [&](const QString& t) { status.push_back(t); }));
        EXPECT_TRUE(boxes.done());
        // The closing "Abrechnung" replaces the question's text in the status once the run is
        // over; a cancelled run has to do the same.
        EXPECT_EQ(status, (std::vector<QString>{Ask, "Abrechnung"}));
        EXPECT_EQ(d.KtoEndbestand, before);

        const auto opening = openingBalances();
        EXPECT_DOUBLE_EQ(opening[Bank], 7100.0);
        EXPECT_DOUBLE_EQ(opening[Ford], 200.0);
        EXPECT_DOUBLE_EQ(opening[Darlehen], -1000.0);
        EXPECT_DOUBLE_EQ(opening[Kapital], c.kapital);
        EXPECT_DOUBLE_EQ(opening[Verrw], c.verrw);
        // The balance account takes the opposite of everything carried. With the result in equity
        // that is 0, for example 7100 + 200 - 1000 - 6000 - 300. In the two rows without a target
        // account the result stays open, and the account shows -1000.
        EXPECT_DOUBLE_EQ(opening[Vortrag], -(7100.0 + 200.0 - 1000.0 + c.kapital + c.verrw));
        // Revenue belongs to the closed year and must not open the new one.
        EXPECT_DOUBLE_EQ(opening[Erloese], 0.0);
        fibutest::expectBooksAgree(Accounts, 1, NewYear);
        // The closed year is checked too, since carrying forward must not disturb the books it
        // reads from.
        fibutest::expectBooksAgree(Accounts, 1, OldYear);
    }
}

// Amounts are booked without a sign; the side carries it. A debit balance such as Bank 7100 stands
// in per against Vortrag in an, while Kapital -6000 becomes Vortrag per, Kapital an, 6000.
TEST(YearEnd, EntriesCarryEachBalanceAgainstTheBalanceAccount)
{
    Books books;
    AbrDaten d = Books::evaluate();
    ASSERT_TRUE(carryForward(d, "Es wurden 5 von 5 Buchungen durchgeführt."));
    const auto entries = carriedEntries();
    // Has to stop the test on a mismatch, because the loop below indexes five entries without a
    // further check.
    ASSERT_EQ(entries.size(), 5u);
    // Debit balances first, then credit balances, each in chart order.
    const struct { const char* text; int per, an; double amount; } want[] = {
        {"*Vtrg: Bank", Bank, Vortrag, 7100.0},
        {"*Vtrg: Forderungen", Ford, Vortrag, 200.0},
        {"*Vtrg: Kapital", Vortrag, Kapital, 6000.0},
        {"*Vtrg: Verrechnung WEG", Vortrag, Verrw, 300.0},
        {"*Vtrg: Darlehen", Vortrag, Darlehen, 1000.0},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(entries[i].text, want[i].text) << i;
        EXPECT_EQ(entries[i].per, want[i].per) << i;
        EXPECT_EQ(entries[i].an, want[i].an) << i;
        EXPECT_DOUBLE_EQ(entries[i].amount, want[i].amount) << i;
    }
    EXPECT_EQ(fibutest::entryAt(0, 1, 1, NewYear).Datum, rt::PackedDate(NewYear, 1, 1));
    expectNoFibuLock(books);
}

// The second run meets the five entries of the first. A plain second booking would leave ten
// entries and Bank at 14200 instead of 7100. Both answers to the question about all entries must
// end in the same five entries here, and a No to the first question must leave them as they are.
TEST(YearEnd, RepeatedRunNeverDoublesTheOpeningBalances)
{
    const QString exists = QStringLiteral("Es liegen bereits Vortragsbuchungen vor.");
    const QString all = QStringLiteral("Sollen alle Vortragsbuchungen gelöscht werden?");
    struct Case {
        Answer first, second;
        bool booked;
    } cases[] = {
        {Answer::Yes, Answer::No, true},
        {Answer::Yes, Answer::Yes, true},
        {Answer::No, Answer::None, false},
    };
    for (const Case& c : cases) {
        // Puts both answers into one number, so that a failure names its row.
        SCOPED_TRACE(int(c.first) * 10 + int(c.second));
        Books books;
        AbrDaten d = Books::evaluate();
        ASSERT_TRUE(carryForward(d, "Es wurden 5 von 5 Buchungen durchgeführt."));
        // Taken after the first run as the yardstick for the second, so the figures need not be
        // repeated here.
        const auto once = openingBalances();
        const auto before = d.KtoEndbestand;

        std::vector<std::pair<QString, Answer>> deletion{{exists, c.first}};
        // The question about all entries follows only a Yes to the first one; Answer::None in the
        // table stands for a question that must not come.
        if (c.second != Answer::None) deletion.push_back({all, c.second});
        if (c.booked) {
            EXPECT_TRUE(carryForward(d, "Es wurden 5 von 5 Buchungen durchgeführt.", deletion));
        } else {
            // Kept: nothing is booked and nothing further is asked.
            MsgScript boxes{{Ask, Answer::Ok}, {exists, Answer::No}};
            EXPECT_FALSE(AbrJahrVortrag(d, 1));
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(openingBalances(), once);
        EXPECT_EQ(carriedEntries().size(), 5u);
        EXPECT_EQ(d.KtoEndbestand, before);
        fibutest::expectBooksAgree(Accounts, 1, NewYear);
        expectNoFibuLock(books);
    }
}

// The refusal comes before the opening question, so the script holds this one box and an Ask would
// already be a failure.
TEST(YearEnd, WithoutBalanceAccountNothingIsBooked)
{
    Books books(true, true, false);
    AbrDaten d = Books::evaluate();
    ASSERT_EQ(d.KtoBkt, 0);
    MsgScript boxes{{"Ohne Definition eines Bilanzkonto (Fibukenner=BKT, Standardkonto=9000)"}};
    EXPECT_FALSE(AbrJahrVortrag(d, 1));
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(boxes.seen()[0].title, "Jahresvortrag");
    EXPECT_EQ(fibutest::entryCount(0, 1, NewYear), 0);
}

// After Cancel neither the person accounts nor the open receipts are asked about, unlike after a
// missing chart.
TEST(YearEnd, CancelAtTheQuestionBooksNothing)
{
    Books books;
    AbrDaten d = Books::evaluate();
    std::vector<QString> status;
    MsgScript boxes{{Ask, Answer::Cancel}};
    EXPECT_FALSE(AbrJahrVortrag(d, 1, [&](const QString& t) { status.push_back(t); }));
    EXPECT_EQ(status, (std::vector<QString>{Ask, "Abrechnung"}));
    EXPECT_EQ(fibutest::entryCount(0, 1, NewYear), 0);
}

// The second copy runs "fibu-lock" of tests/helper/fibu_helpers.cpp.
TEST(YearEnd, FibuLockOfAnotherCopyRefusesTheRun)
{
    Books books;
    AbrDaten d = Books::evaluate();
    std::map<QString, QByteArray> before;
    {
        // Without any patience the refused run reports the lock at once instead of waiting for the
        // helper, which holds it until finish().
        rt::test::Restore<int> patience(QV_FIL::RecLockPatienceMs, 0);
        auto other = rt::test::spawnHelper("fibu-lock", books.dir, 1, NewYear);
        ASSERT_TRUE(other->ready());
        // Taken only once the helper is ready, so that anything it does to the year's files while
        // locking is not mistaken for a change made by the run.
        before = fibutest::snapshot(books.year(1, NewYear));
        MsgScript boxes{{Ask, Answer::Ok}, {"Buchhaltung wird bearbeitet!", Answer::Cancel},
                        {"Die Buchhaltung ist gesperrt"}};
        EXPECT_FALSE(AbrJahrVortrag(d, 1));
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(other->finish(), 0);
    }
    EXPECT_EQ(fibutest::snapshot(books.year(1, NewYear)), before);
    expectNoFibuLock(books);
}

// The return value is false although the two later questions are still asked: a failed balance
// carry-forward does not end the command, but it does decide its result.
TEST(YearEnd, MissingChartOfTheNewYearIsReportedAndTheQuestionsStillCome)
{
    Books books;
    AbrDaten d = Books::evaluate();
    // Compared at the end, because the caller's balances must also survive a run that breaks off
    // at the chart.
    const auto before = d.KtoEndbestand;
    // No chart for 2026 anywhere: neither the year's, the last year's nor a standard one.
    ASSERT_TRUE(QFile::remove(books.year(1, NewYear, "FKPL26.001")));
    ASSERT_TRUE(QFile::remove(books.year(1, OldYear, "FKPL25.001")));
    rt::test::ScopedResourcesDir noStandard(books.dir.program());
    MsgScript boxes{{Ask, Answer::Ok},
                    {"Die Bilanz-Vortragsbuchungen konnten nicht durchgeführt werden!\r\n- Fehlender Kontenplan2026 -"},
                    {PersonAsk, Answer::No},
                    {OpAsk, Answer::No}};
    EXPECT_FALSE(AbrJahrVortrag(d, 1));
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(boxes.seen()[1].title, "Jahresvortrag - Fehler Kontenplan");
    EXPECT_EQ(fibutest::entryCount(0, 1, NewYear), 0);
    EXPECT_EQ(d.KtoEndbestand, before);
    expectNoFibuLock(books);
}

// ---- Year change ---------------------------------------------------------------------------

TEST(YearEnd, YearChangeTable)
{
    const QString ready = QStringLiteral("JAHRESWECHSEL 2025/2026 vorbereitet!");
    // Each row sets the date and booking period, then names the boxes and the period expected on
    // disk. Answer::None means the question must not come, a null message that no box follows it.
    // Only a date in the new year together with December of the old one leads to the question.
    struct Case {
        const char* today;
        int month, year;   // the client company's booking period
        Answer answer;     // to the question, when it comes
        const char* message;
        int newMonth, newYear;
    } cases[] = {
        {"05.01.2026", 12, OldYear, Answer::Ok, "Der Jahreswechsel wurde durchgeführt!\r\n\r\nDas laufende Jahr ist jetzt: 2026",
         1, NewYear},
        {"05.01.2026", 12, OldYear, Answer::Cancel, nullptr, 12, OldYear},
        {"05.01.2026", 11, OldYear, Answer::None,
         "Eine Durchführung des chronologischen Jahreswechsel kann erst ab 1.1.2026 erfolgen,\r\nwenn DEZEMBER 2025 der "
         "aktuelle Monat des Mandanten ist.",
         11, OldYear},
        {"31.12.2025", 12, OldYear, Answer::None,
         "Eine Durchführung des chronologischen Jahreswechsel kann erst ab 1.1.2026 erfolgen,", 12, OldYear},
        {"", 12, OldYear, Answer::None, "Fehler im Datumtest...", 12, OldYear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.today << " " << c.month << " " << int(c.answer));
        Books books;
        // Saves the global flag word for the row, so that a year change in one row cannot
        // influence the next.
        rt::test::Restore<int> flags(BWJW_U::YearFlagWord);
        // Reads the record before changing it, so that the write back alters the booking period
        // and keeps the other fields.
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.BuchMonat = qint16(c.month);
        MDT_F::Mdt.BuchJahr = qint16(c.year);
        MDT_F::MdtFile("put", 1);
        Heute = c.today;
        {
            MsgScript boxes;
            if (c.answer != Answer::None) boxes.add({ready, c.answer});
            if (c.message) boxes.add({c.message});
            // False is expected even for the row in which the change is carried out. Success shows
            // in the message and the stored period, not in the return value.
            EXPECT_FALSE(AbrJahrWechsel(1));
            EXPECT_TRUE(boxes.done());
            for (const auto& seen : boxes.seen())
                EXPECT_EQ(seen.title, seen.text.startsWith("Der Jahreswechsel") ? "FibuBilanz" : "Jahreswechsel");
        }
        // Emptied first, so that the period checked below can only come from the file and not from
        // what the run left in memory.
        MDT_F::Mdt = MDT_F::MdtRecord();
        MDT_F::MdtFile("get", 1);
        EXPECT_EQ(MDT_F::Mdt.BuchMonat, c.newMonth);
        EXPECT_EQ(MDT_F::Mdt.BuchJahr, c.newYear);
        // The record lock is free again for another copy.
        auto other = rt::test::spawnHelper("fbstamm-edit", books.dir, 1);
        EXPECT_TRUE(other->ready());
        EXPECT_EQ(other->finish(), 0);
        // Both are closed while this row's books still exist; the next row sets up its own.
        QVWSW::CfgGlobal("close");
        QVWSW::CfgMdt("close");
    }
}

// The second copy runs "fbstamm-edit" of tests/helper/fbstamm_helpers.cpp.
TEST(YearEnd, ClientRecordLockedByAnotherCopyChangesNothing)
{
    Books books;
    MDT_F::MdtFile("get", 1);
    MDT_F::Mdt.BuchMonat = 12;
    MDT_F::Mdt.BuchJahr = OldYear;
    MDT_F::MdtFile("put", 1);
    // With this date and December 2025 the change would be allowed, as in the first row of the
    // table above, so the lock alone stops it.
    Heute = "05.01.2026";
    rt::test::Restore<int> patience(QV_FIL::RecLockPatienceMs, 0);
    auto other = rt::test::spawnHelper("fbstamm-edit", books.dir, 1);
    ASSERT_TRUE(other->ready());
    {
        // The question whether to change the year is not scripted: the locked record has to be
        // noticed before it.
        MsgScript boxes{{"Daten in Bearbeitung!", Answer::Cancel}};
        EXPECT_FALSE(AbrJahrWechsel(1));
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(other->finish(), 0);
    // Read back from the file after the helper has ended, to check the stored period.
    MDT_F::MdtFile("get", 1);
    EXPECT_EQ(MDT_F::Mdt.BuchMonat, 12);
    EXPECT_EQ(MDT_F::Mdt.BuchJahr, OldYear);
}
