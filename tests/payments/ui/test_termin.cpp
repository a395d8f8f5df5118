// The due scheduled entries window: its list against a fixed today, starting and
// deleting an entry, the month change and the client check at activation.
#include "SllTestSupport.h"

#include "TERMIN.h"
#include "dlgMdtChg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace SLL_F;
using rt::Answer;
using rt::test::MsgScript;
using slltest::date;
using slltest::dues;
using slltest::termBits;

namespace {

// Client 1 current in March 2024, today 05.03.2024, unless given otherwise.
struct TerminEnv : slltest::SllDir {
    // Years count from 1900, so 124 is 2024 and 122 is 2022. Month and year are the client's
    // current ones and are independent of today: the tests for the month change set them apart.
    explicit TerminEnv(int month = 3, int year = 124, const char* today = "05.03.2024")
    {
        // The record is read before two of its fields are changed, because "put" writes the whole
        // of it back.
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.AktMonat = qint16(month);
        MDT_F::Mdt.AktJahr = qint16(year);
        MDT_F::MdtFile("put", 1);
        Heute = QString::fromLatin1(today);
    }
};

// Writes the date straight into the slot of its kind and leaves the bits that termBits() reads
// alone, unlike SllKindSet. An empty text clears the slot.
void setDue(int kind, const char* d)
{
    SllFile("get", 1, 0);
    SllHead.SllDue[kind] = date(d);
    SllFile("put", 1, 0);
}

// Shows the window and waits for its first activation, which sets it up and keeps it open.
void open(TERMIN& w)
{
    // The spy has to exist before show(), or a window closing at once would go unnoticed. Waiting
    // for either outcome ends the wait early when the window closes itself instead of using up the
    // 10 seconds.
    QSignalSpy finished(&w, &QDialog::finished);
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Initialised() || !finished.isEmpty(); }, 10000))
        << "the first activation did not run";
    EXPECT_TRUE(w.Initialised());
    EXPECT_TRUE(finished.isEmpty()) << "the window closed itself";
    EXPECT_TRUE(w.isVisible());
}

// Shows the window and waits for its first activation to close it without setting it up.
void openAndClose(TERMIN& w)
{
    QSignalSpy finished(&w, &QDialog::finished);
    w.show();
    // wait() counts signals that arrive after it has begun, so the window must close from the
    // event loop and not already within show().
    ASSERT_TRUE(finished.wait(10000)) << "the first activation did not close the window";
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    EXPECT_FALSE(w.Initialised());
    EXPECT_FALSE(w.isVisible());
}

void click(TERMIN& w, int row)
{
    QListWidgetItem* it = w.lstTerms->item(row);
    ASSERT_NE(it, nullptr);
    // Item rectangles are given in coordinates of the viewport, so the click has to go there and
    // not to the list widget itself.
    QTest::mouseClick(w.lstTerms->viewport(), Qt::LeftButton, {}, w.lstTerms->visualItemRect(it).center());
}

bool ticked(const TERMIN& w, int row) { return w.lstTerms->item(row)->checkState() == Qt::Checked; }
// isHidden() asks for the panel's own state. isVisible() would also be false whenever the window
// around it is not shown.
bool achtung(const TERMIN& w) { return !w.stbStatus->panel(2)->isHidden(); }

} // namespace

TEST(Termin, ListLinesAgainstTodayAndTheCurrentMonth)
{
    // Today is 05.03.24 in March 2024. Entries up to and including today are ticked from the
    // start, so 05.03. is and 10.03. is not. A click ticks 10.03. too, as it falls in the current
    // month, but not 10.04., for which Start stays disabled. A click never takes a tick away.
    struct Case {
        int kind;
        const char* due;
        const char* line;
        bool ticked, tickedAfterClick;
        const char* runFile;     // nullptr: Start stays disabled
    } cases[] = {
        {9, "10.03.24", "10.03.24 - KRD Zahlungstermine, Kreditoren", false, true, "KRDOFP"},
        {10, "20.02.24", "20.02.24 - LSD Lastschriften, Debitoren", true, true, "DBTOFP"},
        {8, "10.04.24", "10.04.24 - ZTR Zahlungstermine, allgemein", false, false, nullptr},
        {8, "05.03.24", "05.03.24 - ZTR Zahlungstermine, allgemein", true, true, "TRMZAHL"},
        {12, "01.01.24", "01.01.24 - LSE Lastschriften, Eigentümer", true, true, "EGTOFP"},
        {13, "01.03.24", "01.03.24 - LSV Lastschriften, Versicherer", true, true, ""},
        {6, "01.03.24", "01.03.24 - XXX inkompatibler Eintrag", true, true, ""},
        {14, "01.03.24", "", false, false, nullptr},      // not listed in this edition
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TerminEnv env;
        setDue(c.kind, c.due);
        TERMIN w;
        open(w);
        ASSERT_TRUE(w.Initialised());
        if (!*c.line) {
            EXPECT_EQ(w.lstTerms->count(), 0);
            continue;
        }
        ASSERT_EQ(w.lstTerms->count(), 1);
        EXPECT_EQ(w.lstTerms->item(0)->text(), QString::fromUtf8(c.line));
        // The line carries its kind, which is also the index of its slot in SllDue; the row number
        // says nothing about it.
        EXPECT_EQ(w.lstTerms->item(0)->data(Qt::UserRole).toInt(), c.kind);
        EXPECT_EQ(ticked(w, 0), c.ticked);
        EXPECT_EQ(achtung(w), c.ticked);
        EXPECT_FALSE(w.cmdKeys[1]->isEnabled());

        click(w, 0);
        EXPECT_EQ(ticked(w, 0), c.tickedAfterClick);
        EXPECT_EQ(w.cmdKeys[1]->isEnabled(), c.runFile != nullptr);
        EXPECT_EQ(w.menuArray(TERMIN::GTerms)->item(TERMIN::mnuStart)->isEnabled(), c.runFile != nullptr);
        if (!c.runFile) continue;
        EXPECT_EQ(w.defaultButton(), w.cmdKeys[1]);
        w.cmdKeys[1]->click();
        // RunFile names the function to be started next, and the window closes to hand over to it.
        // For kinds with an empty name Start can be pressed, but the window stays open and shows
        // the notice instead.
        EXPECT_EQ(w.RunFile, QString::fromLatin1(c.runFile));
        EXPECT_EQ(w.isVisible(), !*c.runFile);
        // The due date stays: the function handed to replaces it.
        EXPECT_EQ(dues(1)[c.kind], QString::fromLatin1(c.due).left(8));
        if (!*c.runFile) {
            EXPECT_EQ(w.stbStatus->panelText(1), QString::fromUtf8("Es liegen fällige Termine vor!"));
        }
    }
}

TEST(Termin, NoDueDatesGiveAnEmptyListAndTheClientLine)
{
    TerminEnv env;
    // Taken before the window is built: with nothing due there must be no beep during the
    // activation either.
    const int beeps = rt::beepCount();
    TERMIN w;
    open(w);
    EXPECT_EQ(w.windowTitle(), "Quorvane ZEPHANY - Termine");
    EXPECT_EQ(w.lstTerms->count(), 0);
    EXPECT_FALSE(achtung(w));
    EXPECT_EQ(rt::beepCount(), beeps);
    EXPECT_EQ(w.stbStatus->panelText(1), "Termine/Sollstellung");
    EXPECT_EQ(w.fraTerms->title(), QString::fromUtf8("Termine in MÄRZ 2024"));
    EXPECT_TRUE(w.txtInfo[0]->text().startsWith("001 - "));
    EXPECT_EQ(w.txtInfo[1]->text(), QString::fromUtf8("MÄRZ 2024"));
    EXPECT_FALSE(w.fraBuMethode->isVisible());
    // Start without a line only puts the focus.
    w.TrmCmd("trmstart");
    // No script is set up for this call: without a chosen line there is nothing to ask about, and
    // the window stays open.
    w.TrmCmd("del");
    EXPECT_TRUE(w.isVisible());
    w.cmdKeys[0]->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.RunFile, "");
}

TEST(Termin, DeletionAsksForTheLineAndRemovesOnlyThatSlot)
{
    TerminEnv env;
    // Kind 6 is entered with setDue and the other two with SllKindSet, so the bits checked later
    // are those of 9 and 13 alone: 512 + 8192 = 8704.
    setDue(6, "01.03.24");
    ASSERT_EQ(SllKindSet(1, 9, date("10.03.24")), 1);
    ASSERT_EQ(SllKindSet(1, 13, date("02.03.24")), 1);
    TERMIN w;
    open(w);
    ASSERT_EQ(w.lstTerms->count(), 3);     // kinds 6, 9 and 13 in that order
    ASSERT_TRUE(achtung(w));

    click(w, 2);
    {
        MsgScript s{{"Löschung Termineintrag LSV zum 02.03.24?", Answer::Ok}};
        w.cmdKeys[2]->click();
        EXPECT_EQ(s.seen().at(0).title, "Löschen Termin");
    }
    QStringList l = dues(1);
    EXPECT_EQ(l[13], "");
    EXPECT_EQ(l[9], "10.03.24");
    EXPECT_EQ(l[6], "01.03.24");
    // Deleting empties the date of the slot and nothing else; bit 13 is still set although its
    // date is gone.
    EXPECT_EQ(termBits(1), qint16((1 << 9) | (1 << 13)));    // the bits stay
    ASSERT_EQ(w.lstTerms->count(), 2);
    EXPECT_EQ(w.stbStatus->panelText(1), QString::fromUtf8("Es liegen fällige Termine vor!"));
    EXPECT_TRUE(achtung(w));

    // The placeholder line: asked, but nothing to remove; Start does nothing either.
    click(w, 0);
    {
        MsgScript s{{"Löschung Termineintrag XXX zum 01.03.24?", Answer::Ok}};
        w.TrmCmd("del");
    }
    // Clicked again because the command before it may have filled the list anew; the commands act
    // on the chosen line.
    click(w, 0);
    w.TrmCmd("trmstart");
    EXPECT_EQ(w.RunFile, "");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(dues(1)[6], "01.03.24");

    // Cancel keeps the date; deleting the last due one ends the notice.
    click(w, 1);
    {
        MsgScript s{{"Löschung Termineintrag KRD zum 10.03.24?", Answer::Cancel}};
        w.TrmCmd("del");
    }
    EXPECT_EQ(dues(1)[9], "10.03.24");
    // Clears the slot behind the window's back. The list still shows both lines, so KRD is still
    // row 1. Deleting it reads the slots again, and then both lines are gone.
    setDue(6, "");
    click(w, 1);
    {
        MsgScript s{{"Löschung Termineintrag KRD zum 10.03.24?", Answer::Ok}};
        w.TrmCmd("del");
    }
    EXPECT_EQ(w.lstTerms->count(), 0);
    EXPECT_EQ(w.stbStatus->panelText(1), QString::fromUtf8("Keine fälligen Termine"));
    EXPECT_FALSE(achtung(w));
}

TEST(Termin, MonthChangeInADecemberOfAPastYearOnlyPointsToTheYearChange)
{
    TerminEnv env(12, 122, "05.03.2024");
    setDue(9, "10.12.22");
    {
        // The script must exist before the window opens, since the question already comes with the
        // first activation.
        MsgScript s{{"Jahreswechsel 2022/2023! ", Answer::Ok}};
        TERMIN w;
        open(w);
        EXPECT_TRUE(s.done());
        ASSERT_EQ(w.lstTerms->count(), 1);
        EXPECT_TRUE(ticked(w, 0));

        // Once, from the menu; the activation that follows does not ask again.
        s.add({"Jahreswechsel 2022/2023! ", Answer::Ok});
        w.menuArray(TERMIN::GTerms)->trigger(TERMIN::mnuChangeMonth);
        EXPECT_TRUE(s.done());
        // One message from opening and one from the menu. A third would mean that the activation
        // after the message box had asked again.
        EXPECT_EQ(s.seen().size(), 2u);
        EXPECT_EQ(w.fraTerms->title(), "Termine in DEZEMBER 2022");
        EXPECT_EQ(w.lstTerms->count(), 1);
        EXPECT_EQ(w.stbStatus->panelText(1), "Termine/Sollstellung");
    }
    // Read back from the file, so that the check is on the stored client and not on what happens
    // to be in memory.
    MDT_F::MdtFile("get", 1);
    EXPECT_EQ(MDT_F::Mdt.AktMonat, 12);
    EXPECT_EQ(MDT_F::Mdt.AktJahr, 122);
}

TEST(Termin, ADueMonthIsOfferedAtTheFirstActivationAndTheListFollowsIt)
{
    TerminEnv env(2, 124, "05.03.2024");
    setDue(9, "10.03.24");
    // Ok moves the client from February to March during the activation, before the list is
    // checked. The entry of 10.03. then lies in the current month, but is unticked because today
    // is 05.03.
    MsgScript s{{"Monatswechsel! - Soll der aktuelle Monat FEBRUAR 2024 des Mandanten", Answer::Ok}};
    TERMIN w;
    open(w);
    EXPECT_TRUE(s.done());
    EXPECT_EQ(w.txtInfo[1]->text(), QString::fromUtf8("MÄRZ 2024"));
    EXPECT_EQ(w.fraTerms->title(), QString::fromUtf8("Termine in MÄRZ 2024"));
    ASSERT_EQ(w.lstTerms->count(), 1);
    EXPECT_FALSE(ticked(w, 0));
}

TEST(Termin, WithoutAClientTheWindowSaysSoAndCloses)
{
    TerminEnv env;
    // Set after TerminEnv, which has stored month and year for client 1.
    MDT_F::MdtNr = 0;
    MsgScript s{{"Bitte wählen Sie zunächst einen Mandanten.", Answer::Ok}};
    TERMIN w;
    openAndClose(w);
    EXPECT_TRUE(s.done());
    EXPECT_EQ(s.seen().at(0).title, "Terminverwaltung");
    EXPECT_FALSE(w.isVisible());
}

TEST(Termin, OpenedByAnotherWindowItClosesWhenNothingIsDue)
{
    TerminEnv env;
    setDue(9, "10.03.24");      // listed, not due yet
    {
        TERMIN w;
        // Has to be set before the window is shown, because the first activation decides by it
        // whether to stay open. An entry that is merely listed does not count: 10.03. lies after
        // today, while 01.03. below keeps the second window open.
        w.SubCall = 1;
        openAndClose(w);
    }
    setDue(10, "01.03.24");
    TERMIN w;
    w.SubCall = 1;
    open(w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.lstTerms->count(), 2);
}

TEST(Termin, HelpAndInformation)
{
    TerminEnv env;
    TERMIN w;
    open(w);
    {
        // Help runs through the same script as the messages, with its own kind of request, so the
        // test can read the context number without a help viewer.
        MsgScript s{{"", Answer::Ok, QString(), rt::DialogRequest::Help}};
        w.cmdKeys[3]->click();
        EXPECT_EQ(s.seen().at(0).helpContext, 10100);
    }
    {
        MsgScript s{{"Software Information", Answer::Ok}};
        w.menuArray(TERMIN::GHelp)->trigger(TERMIN::mnuInfoSw);
    }
}

TEST(Termin, ClientChoiceFromTheMenuFillsTheWindowAgain)
{
    TerminEnv env;
    setDue(10, "01.03.24");
    TERMIN w;
    open(w);
    ASSERT_EQ(w.lstTerms->count(), 1);
    setDue(9, "02.03.24");      // entered meanwhile by another window
    int chosen = 0;
    // Queued before the menu is triggered, since trigger() does not return until the dialog is
    // closed; the timer fires inside the dialog's own loop. Without a dlgMdtChg on top it does
    // nothing, and chosen stays 0.
    QTimer::singleShot(0, [&chosen] {
        if (auto* d = qobject_cast<dlgMdtChg*>(QApplication::activeModalWidget())) {
            ++chosen;
            d->cmdESC->click();
        }
    });
    w.menuArray(TERMIN::GTerms)->trigger(TERMIN::mnuMdtChange);
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(w.Initialised());
    // The dialog was left with cmdESC and the client is the same, yet the list is read again: it
    // now has the entry stored after the window was opened.
    EXPECT_EQ(w.lstTerms->count(), 2);
    EXPECT_TRUE(w.txtInfo[0]->text().startsWith("001 - "));
    EXPECT_EQ(w.stbStatus->panelText(1), "Termine/Sollstellung");
}
