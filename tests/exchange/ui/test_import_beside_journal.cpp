// The import of journal lines while another copy has the journal window of the year open
// with a month it has not saved: the run asks once for the year and ends, and a later
// run posts every line once.
#include "ImportRun.h"

#include "FIBU_F.h"
#include "FIBU_U.h"
#include "FIBU_U_import.h"
#include "JournalTestSupport.h"

#include "BooksCheck.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <map>

using namespace fibutest;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// A journal table of `lines` lines dated in March 2026 ("Import 1" ...), loaded.
Import::Table journalLines(const JournalBooks& b, int lines)
{
    QByteArray file = "BUDATUM;BUTEXT;BETRAG;PERKTONR;ANKTONR\r\n";
    for (int i = 1; i <= lines; ++i)
        file += QStringLiteral("%1.03.2026;Import %2;%2,00;1200;8400\r\n").arg(1 + i % 28).arg(i).toLatin1();
    rt::test::writeAll(b.data("zeilen.csv"), file);
    Import::Table t;
    EXPECT_TRUE(Import::TableLoad(rt::storedDir(b.dir.data()) + "zeilen.csv", t));
    return t;
}

// The open journal month and the options of a run into it.
struct MarchRun {
    rt::test::Restore<int> month{FIBU_U::FbMonat, 3};
    rt::test::Restore<int> year{FIBU_U::FbJahr, Year};
    rt::test::Restore<int> adr{ImpAdrKto, 0};
    rt::test::Restore<int> dtm{ImpDtmChg, 0};
    rt::test::NoLockPatience quick;   // the other copy keeps the year until it is told
};

} // namespace

TEST(ImportBesideJournal, AnotherCopysOpenJournalIsAskedForOnceAndNoLineIsPostedTwice)
{
    JournalBooks b;   // booking month March
    constexpr int Lines = 40;
    Import::Table t = journalLines(b, Lines);
    MarchRun run;
    Import::RunContext c;
    c.typ = "JRN";

    auto other = rt::test::spawnHelper("journal-hold", b.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    const QString mark = b.year(1, Year, FIBU_F::PostMarkName(1, Year));
    ASSERT_FALSE(QFile::exists(mark)) << "the other window holds the Fibu lock, its writes' mark it gave back";
    {
        MsgScript boxes{{"Buchhaltung wird bearbeitet!", Answer::Cancel},
                        {QStringLiteral("Import abgebrochen: Buchhaltung wird bearbeitet! - nicht gebucht: Zeile 2-%1")
                             .arg(Lines + 1),
                         Answer::Ok}};
        Import::Run(t, c);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.seen().size(), 2u) << "one question for the whole run";
    }
    EXPECT_EQ(t.status.count(Import::Imported), 0);
    const QString held = other->send("close");
    EXPECT_EQ(other->finish(), 0);
    ASSERT_EQ(held, QString::number(b.marchCount + 1)) << "the other copy's entry is all the run left in March";

    // Run again once the other copy has closed its window, and once more: each line is
    // posted by the first of them.
    {
        MsgScript boxes{{QStringLiteral("%1 Zeilen gebucht, 0 Zeilen abgewiesen").arg(Lines), Answer::Ok}};
        Import::Run(t, c);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(t.status.count(Import::Imported), Lines);
    {
        MsgScript boxes{{"0 Zeilen gebucht, 0 Zeilen abgewiesen", Answer::Ok}};
        Import::Run(t, c);
        EXPECT_TRUE(boxes.done());
    }
    ASSERT_EQ(entryCount(3), b.marchCount + 1 + Lines);
    std::map<QString, int> times;
    for (int n = 1; n <= entryCount(3); ++n) ++times[entryAt(3, n).Text.str().trimmed()];
    for (int i = 1; i <= Lines; ++i) EXPECT_EQ(times[QStringLiteral("Import %1").arg(i)], 1) << i;
    EXPECT_FALSE(FIBU_F::FibuLockHeld(1, Year)) << "the run lets the lock go";
    bookscheck::expectBooksAgree(FIBU_F::KplMax, 1, Year);
}

// Another copy posting into the year without the Fibu lock holds the year's mark for
// longer than the run waits: the first row's refusal names that cause, and the user's
// Cancel ends the run at once, with the rows not posted listed.
TEST(ImportBesideJournal, TheFirstCancelOfAHeldYearEndsTheRunAndTheLogNamesTheCause)
{
    JournalBooks b;
    Import::Table t = journalLines(b, 5);
    MarchRun run;
    Import::RunContext c;
    c.typ = "JRN";
    auto other = rt::test::spawnHelper("post-mark-hold", b.dir, 1, Year, 3);
    ASSERT_TRUE(other->ready());
    {
        MsgScript boxes{{"ist gesperrt!", Answer::Cancel},
                        {"Zeile 2: Buchung abgewiesen (Buchungsjahr gesperrt, eine andere Kopie bucht): Import 1\r\n"
                         "Import abgebrochen: Buchungsjahr gesperrt, eine andere Kopie bucht - nicht gebucht: Zeile 2-6",
                         Answer::Ok}};
        Import::Run(t, c);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.seen().size(), 2u) << "one question for the whole run";
    }
    EXPECT_EQ(t.status.count(Import::Imported), 0);
    EXPECT_EQ(entryCount(3), b.marchCount);
    EXPECT_EQ(other->finish(), 0);
    {
        MsgScript boxes{{"5 Zeilen gebucht, 0 Zeilen abgewiesen", Answer::Ok}};
        Import::Run(t, c);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(entryCount(3), b.marchCount + 5);
    bookscheck::expectBooksAgree(FIBU_F::KplMax, 1, Year);
}
