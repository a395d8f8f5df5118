// The list area of the payment-dates window: the grid over a fixture list, the scroll
// bar's keys, marking, inserting, deleting, sorting and editing positions in place.
#include "../TrmTestSupport.h"

#include "ADR_U.h"
#include "Grid.h"
#include "TERMZAHL.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace trmtest;
using rt::Answer;
using rt::test::MsgScript;
using TRMZAHL_F::Prm;
using TRMZAHL_F::Trm;

namespace {

struct WinEnv : TrmDir {
    rt::test::Restore<std::function<void()>> pick{ADR_U::AdrLstShow, nullptr};
    // The key date and currency are globals shared with the code under test, so they must be set
    // before a test builds its list and window.
    WinEnv()
    {
        Prm.StichDatum = date("15.03.2026");
        Prm.Vorlauf = 0;
        QV_STD::WhgModus = 0;
    }
};

// Shows the window over the list as it stands in Trm, evaluated, with the scroll bar
// holding the focus.
void open(TERMZAHL& w)
{
    // The window must be active before any key is sent, since focus checks and key events depend
    // on it. ASSERT_TRUE returns from the function it stands in, so this helper has to be void.
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.InitGrids();
    // The marks have to be set before ListInit, because the tests read column 0 and the sums
    // straight after opening without a further refresh.
    TRMZAHL_F::DueMark();
    w.ListInit();
    QApplication::processEvents();
}

// Sends one key and lets the queued events run, so that the checks after it see the finished
// state. List keys go to vscList, the holder of the focus, and not to the grid.
void key(QWidget* target, Qt::Key k, Qt::KeyboardModifiers m = {})
{
    QTest::keyClick(target, k, m);
    QApplication::processEvents();
}

// Takes the position number counted from 1. The stored text is trimmed, so a comparison does not
// depend on blanks around it.
QString text1(int i) { return Trm.Pos[i].Text1.trimmed(); }

// A list of n numbered positions due after the key date.
void numbered(int n)
{
    // The whole list is replaced first, so that no position or sum of an earlier test remains.
    // PosAnz is set by hand and has to match the highest position filled.
    Trm = TRMZAHL_F::TrmList();
    for (int i = 1; i <= n; ++i) Trm.Pos[i] = pos("01.06.2026", "", qPrintable(QString("P%1").arg(i)), 1);
    Trm.PosAnz = n;
}

} // namespace

TEST(TermzahlWindow, GridShowsTheFixtureList)
{
    WinEnv env;
    // The index returned ties position 2 to its address. Its date lies before the key date, but
    // the direct debit keeps it from being marked and puts BE into column 6.
    const int collects = supplier("STADTW", "Stadtwerke", true);
    setList({pos("01.03.2026", "MEIER", "Rechnung 17", 1234.5), pos("02.03.2026", "STADTW", "Strom", 80, collects),
             pos("01.09.2026", "", "später", 10)});
    Trm.Pos[1].Text2 = "Dach";
    QV_STD::BitSet(Trm.Pos[3].Status, TRMZAHL_F::StPaid);
    QV_STD::WhgModus = 0;   // the address book's set-up read the global parameters
    TERMZAHL w;
    open(w);
    const char* titles[] = {"", "Termin", "Empf", "Text", "Betrag", "Status", "BE", ""};
    ASSERT_EQ(w.flxgList->columnCount(), 8);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(w.flxgList->text(0, c), titles[c]) << c;
    EXPECT_EQ(w.flxgList->text(1, 0), "Z");
    EXPECT_EQ(w.flxgList->text(1, 1), "01.03.2026");
    // Both text lines share one cell, parted by a line break, hence the split before comparing.
    EXPECT_EQ(w.flxgList->text(1, 3).split('\n').value(0).trimmed(), "Rechnung 17");
    EXPECT_EQ(w.flxgList->text(1, 3).split('\n').value(1).trimmed(), "Dach");
    EXPECT_EQ(w.flxgList->text(1, 4), "1.234,50");
    EXPECT_EQ(w.flxgList->text(2, 0).trimmed(), "") << "a direct-debit payee is not marked";
    EXPECT_EQ(w.flxgList->text(2, 6), "BE");
    EXPECT_EQ(w.flxgList->text(3, 5), "Ü");
    EXPECT_EQ(w.flxgList->text(4, 1), "") << "the row after the list is empty";
    // 1234.50 + 80 + 10 = 1324.50: the sum row also counts the unmarked and the paid position.
    EXPECT_EQ(w.flxgSum->text(0, 4), "1.324,50");
    EXPECT_EQ(w.flxgSum->text(0, 5), "DM ");
    EXPECT_EQ(w.vscList->maximum(), 4) << "one empty row after the last position";
    EXPECT_EQ(QApplication::focusWidget(), w.vscList);
    // Down moves the current position; space toggles its mark and moves on.
    key(w.vscList, Qt::Key_Down);
    EXPECT_EQ(w.AktPos, 2);
    key(w.vscList, Qt::Key_Space);
    EXPECT_EQ(w.flxgList->text(2, 0), "Z");
    // The sum of the marks was 1234.50 and grows by the 80 of position 2, which can be marked by
    // hand despite its direct debit.
    EXPECT_DOUBLE_EQ(Trm.SumMarkiert, 1314.5);
    EXPECT_EQ(w.AktPos, 3);
    // Neither V nor R moves the current position, unlike space, so both act on row 3. It was paid
    // in the fixture already: V leaves its Ü, and R takes it away.
    key(w.vscList, Qt::Key_V);
    EXPECT_EQ(w.flxgList->text(3, 5), "Ü");
    key(w.vscList, Qt::Key_R);
    EXPECT_EQ(w.flxgList->text(3, 5), "");
    EXPECT_TRUE(Trm.Geaendert);
}

TEST(TermzahlWindow, SortAndDeleteByKeys)
{
    WinEnv env;
    setList({pos("10.05.2026", "", "B1", 1), pos("10.05.2026", "", "B2", 2), pos("01.05.2026", "", "A", 3)});
    TERMZAHL w;
    open(w);
    key(w.vscList, Qt::Key_S);
    EXPECT_EQ(w.flxgList->text(1, 3).split('\n').value(0).trimmed(), "A");
    // Sorting goes by date, and the two positions of 10.05. come out against their order of entry,
    // B2 before B1.
    EXPECT_EQ(text1(2), "B2");
    EXPECT_EQ(text1(3), "B1");

    // Deleting the current last position moves the current one up.
    key(w.vscList, Qt::Key_End);
    // End lands on the empty row 4 behind the three positions, so one step up is needed to reach
    // the last real one.
    key(w.vscList, Qt::Key_Up);
    ASSERT_EQ(w.AktPos, 3);
    {
        // The script has to exist before the key is sent, as the question is answered while the
        // key is still being handled.
        MsgScript s{{"Soll die Position 3 gelöscht werden?", Answer::Yes}};
        key(w.vscList, Qt::Key_Delete);
        EXPECT_TRUE(s.done());
        ASSERT_FALSE(s.seen().empty());
        EXPECT_EQ(s.seen()[0].title, "Löschen Position");
    }
    EXPECT_EQ(Trm.PosAnz, 2);
    // Position 3 no longer exists, so the current one becomes 2 and not the empty row.
    EXPECT_EQ(w.AktPos, 2);
    // A with 3 and B2 with 2 remain; the amount 1 of B1 has left the sum.
    EXPECT_DOUBLE_EQ(Trm.SumBetrag, 5);
    // "No" keeps the position.
    {
        MsgScript s{{"Soll die Position 2 gelöscht werden?", Answer::No}};
        key(w.vscList, Qt::Key_Delete);
    }
    EXPECT_EQ(Trm.PosAnz, 2);
}

TEST(TermzahlWindow, DeletingTheOnlyPositionLeavesOneEmptyRow)
{
    WinEnv env;
    setList({pos("10.05.2026", "", "allein", 7)});
    TERMZAHL w;
    open(w);
    {
        MsgScript s{{"Soll die Position 1 gelöscht werden?", Answer::Yes}};
        key(w.vscList, Qt::Key_Delete);
    }
    EXPECT_EQ(Trm.PosAnz, 0);
    // An empty list still has its one empty row, so the current position is 1 and the scroll range
    // 0 + 1 = 1.
    EXPECT_EQ(w.AktPos, 1);
    EXPECT_EQ(w.vscList->maximum(), 1);
    EXPECT_EQ(w.flxgList->text(1, 3), "");
    EXPECT_EQ(w.flxgSum->text(0, 4), "0,00");
    key(w.vscList, Qt::Key_Delete);   // nothing to delete: no question
    EXPECT_EQ(Trm.PosAnz, 0);
}

TEST(TermzahlWindow, InsertKeyAddsAnEmptyPositionAtTheCurrentOne)
{
    WinEnv env;
    setList({pos("10.05.2026", "", "eins", 1), pos("11.05.2026", "", "zwei", 2)});
    TERMZAHL w;
    open(w);
    key(w.vscList, Qt::Key_Down);
    key(w.vscList, Qt::Key_Insert);
    EXPECT_EQ(Trm.PosAnz, 3);
    // The new position takes number 2 and pushes "zwei" to 3. A null date is what tells it from a
    // filled one.
    EXPECT_TRUE(Trm.Pos[2].Termin.isNull());
    EXPECT_EQ(text1(3), "zwei");
    EXPECT_EQ(w.vscList->maximum(), 4);
}

// With 998 positions a new one can be added; with 999 the last is edited and an
// insertion is refused.
TEST(TermzahlWindow, FullListEditsTheLastAndRefusesAnInsert)
{
    WinEnv env;
    numbered(998);
    TERMZAHL w;
    open(w);
    // This button adds a position and opens it for editing in one step: the count is 999 while the
    // edit is still running.
    w.cmdKeys[4]->click();
    EXPECT_EQ(w.State, 11);
    EXPECT_EQ(w.AktPos, 999);
    EXPECT_EQ(Trm.PosAnz, 999);
    QTest::keyClicks(w.txtEdit[2], "neu");
    // The same button starts an edit when State is 0 and confirms it when State is 11.
    w.cmdKeys[3]->click();   // Ok
    EXPECT_EQ(w.State, 0);
    EXPECT_EQ(text1(999), "neu");
    // The empty row after the list is dropped here: 999 positions give a maximum of 999, not 1000.
    EXPECT_EQ(w.vscList->maximum(), 999);

    w.cmdKeys[4]->click();
    EXPECT_EQ(w.AktPos, 999) << "the full list edits its last position";
    EXPECT_EQ(Trm.PosAnz, 999);
    EXPECT_EQ(w.txtEdit[2]->text(), "neu");
    w.cmdKeys[0]->click();   // Abbruch
    EXPECT_EQ(Trm.PosAnz, 999) << "the position edited was no new one";
    EXPECT_EQ(text1(999), "neu");
    {
        MsgScript s{{"Die Terminliste ist voll - es sind keine weiteren Positionen mehr möglich", Answer::Ok}};
        key(w.vscList, Qt::Key_Insert);
        EXPECT_TRUE(s.done());
    }
    EXPECT_EQ(Trm.PosAnz, 999);
}

TEST(TermzahlWindow, AbbruchGivesThePositionBack)
{
    WinEnv env;
    setList({pos("10.05.2026", "MEIER", "Miete", 500)});
    // Cleared by hand, so that the check after Abbruch shows whether the edit alone set it.
    Trm.Geaendert = false;
    TERMZAHL w;
    open(w);
    // Comparing the encoded record covers the stored fields at once, not just the two that are
    // typed over.
    const QByteArray before = rt::encodeRecord(Trm.Pos[1]);
    w.cmdKeys[3]->click();   // Eingabe
    ASSERT_EQ(w.State, 11);
    EXPECT_EQ(w.txtEdit[0]->text(), "10.05.2026");
    w.txtEdit[2]->selectAll();
    QTest::keyClicks(w.txtEdit[2], "Pacht");
    // Moving the focus makes the text box run its leaving step, so Abbruch has to undo more than
    // text still being typed.
    w.txtEdit[4]->setFocus();
    w.txtEdit[4]->selectAll();
    QTest::keyClicks(w.txtEdit[4], "9,99");
    w.cmdKeys[0]->click();   // Abbruch
    EXPECT_EQ(w.State, 0);
    EXPECT_EQ(rt::encodeRecord(Trm.Pos[1]), before);
    EXPECT_FALSE(Trm.Geaendert);
    EXPECT_FALSE(w.txtEdit[0]->isVisible());

    // A position added for the edit goes again.
    w.cmdKeys[4]->click();
    ASSERT_EQ(Trm.PosAnz, 2);
    QTest::keyClicks(w.txtEdit[2], "entfaellt");
    w.cmdKeys[0]->click();
    EXPECT_EQ(Trm.PosAnz, 1);

    // Ok stores what was typed and evaluates again.
    EXPECT_EQ(w.AktPos, 2) << "the current row stays the empty one after the list";
    key(w.vscList, Qt::Key_Up);
    ASSERT_EQ(w.AktPos, 1);
    w.cmdKeys[3]->click();
    w.txtEdit[0]->selectAll();
    // The short form is completed when the box is left: 1.3.26 is stored as 01.03.2026.
    QTest::keyClicks(w.txtEdit[0], "1.3.26");
    w.txtEdit[2]->setFocus();
    w.txtEdit[2]->selectAll();
    QTest::keyClicks(w.txtEdit[2], "Pacht");
    w.cmdKeys[3]->click();
    EXPECT_EQ(text1(1), "Pacht");
    EXPECT_EQ(QV_STD::PackedToTextLong(Trm.Pos[1].Termin), "01.03.2026");
    EXPECT_EQ(w.flxgList->text(1, 0), "Z") << "due now, so marked";
}

TEST(TermzahlWindow, InvalidDateCannotBeLeft)
{
    WinEnv env;
    setList({pos("10.05.2026", "", "x", 1)});
    TERMZAHL w;
    open(w);
    w.cmdKeys[3]->click();
    ASSERT_EQ(QApplication::focusWidget(), w.txtEdit[0]);
    // Both inputs are refused in the same way: the focus stays and the former date comes back.
    // 31.02.26 is no calendar day, and the empty text shows that a date is required.
    for (const char* typed : {"31.02.26", ""}) {
        w.txtEdit[0]->selectAll();
        // Typing an empty string sends no key at all, so the selected text has to be removed with
        // Backspace.
        if (*typed) QTest::keyClicks(w.txtEdit[0], typed);
        else key(w.txtEdit[0], Qt::Key_Backspace);
        key(w.txtEdit[0], Qt::Key_Return);
        // Gives a delayed change of focus time to happen before the focus is checked.
        QTest::qWait(20);
        EXPECT_EQ(QApplication::focusWidget(), w.txtEdit[0]) << typed;
        EXPECT_EQ(w.txtEdit[0]->text(), "10.05.2026") << typed;
    }
    // Nothing is selected beforehand, yet the new date replaces the restored one. Commas serve as
    // separators, and the box shows the year with two digits.
    QTest::keyClicks(w.txtEdit[0], "7,6,26");
    key(w.txtEdit[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.txtEdit[1]);
    EXPECT_EQ(w.txtEdit[0]->text(), "07.06.26");
}

// A typed payee code is looked up in the supplier book when the box is left.
TEST(TermzahlWindow, TypedPayeeCodeOpensTheSearch)
{
    WinEnv env;
    const int meier = supplier("MEIER", "Meier Bau");
    supplier("SCHULZ", "Schulz GmbH");
    adrtest::sortBook();
    setList({pos("10.05.2026", "", "Dach", 100)});
    int picks = 0;
    ADR_U::AdrLstShow = [&] { ++picks; };   // nothing is chosen
    TERMZAHL w;
    open(w);
    w.cmdKeys[3]->click();
    key(w.txtEdit[0], Qt::Key_Return);
    QTest::keyClicks(w.txtEdit[1], "xyz");
    EXPECT_EQ(w.txtEdit[1]->text(), "XYZ");
    key(w.txtEdit[1], Qt::Key_Return);
    EXPECT_EQ(picks, 1) << "no match opens the pick list";
    EXPECT_EQ(w.txtEdit[1]->text(), "XYZ");
    // Index 0 means that no address is tied to the position.
    EXPECT_EQ(Trm.Pos[1].KredIdx, 0);
    w.cmdKeys[3]->click();
    EXPECT_EQ(Trm.Pos[1].KredNr.trimmed(), "XYZ") << "the typed code stays, without address";
    EXPECT_EQ(Trm.Pos[1].KredIdx, 0);

    w.cmdKeys[3]->click();
    key(w.txtEdit[0], Qt::Key_Return);
    w.txtEdit[1]->selectAll();
    QTest::keyClicks(w.txtEdit[1], "meier");
    key(w.txtEdit[1], Qt::Key_Return);
    EXPECT_EQ(picks, 1) << "one match needs no pick list";
    // The index is set as soon as the box is left, before Ok confirms the edit.
    EXPECT_EQ(Trm.Pos[1].KredIdx, meier);
    w.cmdKeys[3]->click();
    EXPECT_EQ(Trm.Pos[1].KredNr.trimmed(), "MEIER");
    EXPECT_EQ(Trm.Pos[1].KredIdx, meier);
}
