// The shared rules of the list editors, run on the chart editor: free index, delete
// with the in-use rule, row limit, prefix search, the row editor and the grid keys.
#include "ListEditTestSupport.h"
#include "TestSupport.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using kpltest::Acct;
using kpltest::KplEnv;
using kpltest::column;
using kpltest::openEditor;
using rt::Answer;
using rt::test::MsgScript;

// The tests write a small chart through KplEnv, open the chart editor on it and work it by buttons
// and keys, mostly reading the outcome from the grid. Row 0 is the header, so rows() is one more
// than the number of accounts. Columns 0 to 5 hold the row number, designation, contra account,
// VAT key, own index in brackets and index of the contra account. Adding or editing switches
// EditState from StateList to StateEdit, and the three text boxes lead back by Return on the last
// one or by Esc. Changes stay in the grid until saved, which is what discarding relies on.
TEST(ListEdit, FreeIndexTakesTheLowestKeyNoRowCarries)
{
    struct Case {
        std::vector<int> keys;
        int free;
    } cases[] = {
        {{1, 2, 4}, 3}, {{2, 3}, 1}, {{1, 2, 3}, 4}, {{250}, 1}, {{0, 7}, 1},
    };
    for (const Case& c : cases) {
        std::vector<Acct> accts;
        for (int k : c.keys) accts.push_back({QString("%1 Konto").arg(1000 + k), k});
        KplEnv env(accts);
        auto dlg = openEditor();
        // The search starts at 1 and takes the first number that no row has: {1, 2, 4} gives 3,
        // {1, 2, 3} gives 4, and a row with key 0 does not matter.
        EXPECT_EQ(dlg->FreeIndex(), c.free) << c.keys.size();
        dlg->KplEditFixed = 0;
        // The loaded chart is global, so it is cleared before the next case brings its own.
        FIBU_F::KplFile("clear", 0, 0);
    }
}

TEST(ListEdit, NewRowGetsTheFreeIndexWhenItsDesignationIsLeft)
{
    KplEnv env({{"1000 Kasse", 1}, {"1200 Bank", 2}, {"1800 Privat", 4}});
    auto dlg = openEditor();
    dlg->cmdKeys[5]->click();   // "&Neu"
    ASSERT_EQ(dlg->EditState, ListEditor::StateEdit);
    // The row number is there at once, but the index is given only when the first box is left.
    EXPECT_EQ(dlg->flxgLst->text(4, 0), "004");
    QTest::keyClick(dlg->txtEdit[0], Qt::Key_Return);   // leaves the designation box empty
    // Rows carry 1, 2 and 4, so the gap at 3 is filled. Leaving the box is enough, even with no
    // designation typed.
    EXPECT_EQ(dlg->flxgLst->text(4, 4), "(003)");
    // A row that has an index keeps it whatever is typed.
    dlg->txtEdit[0]->setText("1900 Neu");
    QTest::keyClick(dlg->txtEdit[1], Qt::Key_Return);
    QTest::keyClick(dlg->txtEdit[2], Qt::Key_Return);   // confirms the row
    EXPECT_EQ(dlg->EditState, ListEditor::StateList);
    EXPECT_EQ(dlg->flxgLst->text(4, 1), "1900 Neu");
    EXPECT_EQ(dlg->flxgLst->text(4, 4), "(003)");
    EXPECT_EQ(dlg->ListChanged, -1);
}

TEST(ListEdit, PrefixSearchFindsTheFirstRowFromTheTop)
{
    KplEnv env({{"0800 Kasse alt", 7}, {"1200 Bank", 2}, {"1210 Sparkasse", 3}, {"8400 Erlöse", 4}});
    auto dlg = openEditor();
    struct Case {
        const char* typed;
        int key;
        // The number comes back without leading zeros: "0800 Kasse alt" yields "800".
        const char* number;
    } cases[] = {
        {"12", 2, "1200"}, {"121", 3, "1210"}, {"08", 7, "800"}, {"84", 4, "8400"}, {"9", 0, ""}, {"", 0, ""},
        {"1200 bank", 0, ""},   // case counts
    };
    for (const Case& c : cases) {
        QString number;
        // The result is the index of the account found, not its row, and 0 means none. "12" fits
        // both 1200 and 1210 and the upper row wins, while an empty prefix finds nothing instead
        // of the first row.
        EXPECT_EQ(dlg->GridKtoFind(c.typed, number), c.key) << c.typed;
        EXPECT_EQ(number, c.number) << c.typed;
    }
}

TEST(ListEdit, ContraAccountBoxShowsTheFoundNumberAndKeepsItsIndexOnCancel)
{
    KplEnv env({{"1000 Kasse", 1}, {"1200 Bank", 2}, {"8400 Erlöse", 3}});
    auto dlg = openEditor();
    dlg->selectPos(3);
    dlg->cmdKeys[1]->click();   // "&Eingabe"
    ASSERT_EQ(dlg->EditState, ListEditor::StateEdit);
    dlg->txtEdit[1]->setFocus();
    QTest::keyClicks(dlg->txtEdit[1], "12");
    QTest::keyClick(dlg->txtEdit[1], Qt::Key_Return);
    // Leaving the box completes "12" to the number of the first matching account, and column 5
    // takes that account's index, 2.
    EXPECT_EQ(dlg->txtEdit[1]->text(), "1200");
    EXPECT_EQ(dlg->flxgLst->text(3, 5), "2");
    // Esc: the visible cells stay, the derived index written on leaving the box stays too.
    QTest::keyClick(dlg->txtEdit[2], Qt::Key_Escape);
    EXPECT_EQ(dlg->EditState, ListEditor::StateList);
    // Column 2 gets the box text only when the row is confirmed, so it is still blank after Esc.
    EXPECT_EQ(dlg->flxgLst->text(3, 2), "");
    EXPECT_EQ(dlg->flxgLst->text(3, 5), "2");
}

TEST(ListEdit, VatKeyBoxTable)
{
    KplEnv env({{"1000 Kasse", 1}});
    auto dlg = openEditor();
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {{"-", "0"}, {"9", "9"}, {"5", "5"}, {".", "0"}, {",", "0"}};
    for (const Case& c : cases) {
        // Return on the last box ended the edit of the previous case, so each case has to open the
        // row again.
        dlg->cmdKeys[1]->click();
        dlg->txtEdit[2]->setFocus();
        // The row still has the key from the previous case, which must not mix with the typed
        // character.
        dlg->txtEdit[2]->clear();
        QTest::keyClicks(dlg->txtEdit[2], c.typed);
        QTest::keyClick(dlg->txtEdit[2], Qt::Key_Return);   // last box: confirms
        // A sign or a separator without digits counts as 0, while a digit is taken as typed.
        EXPECT_EQ(dlg->flxgLst->text(1, 3), c.shown) << c.typed;
    }
}

TEST(ListEdit, DeleteKeepsAccountsWithBookingsAndNamesThem)
{
    // The fourth value is the booking count. Only 1200 has one above zero, which the grid marks
    // with a star behind the index.
    KplEnv env({{"1000 Kasse", 1, 0, 0}, {"1200 Bank", 2, 0, 5}, {"8400 Erlöse", 3, 0, 0}});
    auto dlg = openEditor();
    EXPECT_EQ(dlg->flxgLst->text(2, 4), "(002)*");
    dlg->selectPos(1);
    // The range covers rows 1 to 3, so the account in use lies between two that can go.
    dlg->flxgLst->setRowSel(3);
    {
        MsgScript s{{"Soll(en) 3 Position(en) im Kontenplan gelöscht werden?\r\nAb Konto >1000 Kasse<\r\nbis Konto >8400 Erlöse<",
                     Answer::Yes},
                    {"Folgende Konten konnten  nicht gelöscht werden,\r\nda sie benutzt werden:\r\n1200 Bank\r\n", Answer::Ok}};
        dlg->cmdKeys[3]->click();
        ASSERT_TRUE(s.done());
        EXPECT_EQ(s.seen()[1].title, "Löschung Konten");
    }
    // The free accounts are deleted although one in the range is refused, and the remaining row is
    // renumbered from 002 to 001.
    EXPECT_EQ(column(*dlg, 1), QStringList{"1200 Bank"});
    EXPECT_EQ(column(*dlg, 0), QStringList{"001"});
    // The last row with bookings stays too and is named.
    {
        MsgScript s{{"Soll(en) 1 Position(en)", Answer::Yes}, {"1200 Bank", Answer::Ok}};
        // No row is selected anew here: after the first delete the selection rests on the one that
        // is left.
        dlg->cmdKeys[3]->click();
    }
    EXPECT_EQ(column(*dlg, 1), QStringList{"1200 Bank"});
    // The refused row is a real entry, so the list must not count as empty.
    EXPECT_EQ(dlg->ListEmpty, 0);
}

TEST(ListEdit, DeletingTheLastRowLeavesThePlaceholderAndDisablesListButtons)
{
    KplEnv env({{"1000 Kasse", 1}, {"1200 Bank", 2}});
    auto dlg = openEditor();
    dlg->selectPos(1);
    dlg->flxgLst->setRowSel(2);
    {
        MsgScript s{{"Soll(en) 2 Position(en)", Answer::Yes}};
        QTest::keyClick(dlg->flxgLst, Qt::Key_Delete);
        ASSERT_TRUE(s.done());
    }
    EXPECT_EQ(dlg->ListEmpty, -1);
    // The header and one blank row remain, so the grid never shrinks to the header alone.
    EXPECT_EQ(dlg->flxgLst->rows(), 2);
    EXPECT_EQ(dlg->flxgLst->text(1, 0), "");
    EXPECT_EQ(dlg->flxgLst->text(1, 1), "");
    for (int b : {3, 4, 6, 7}) EXPECT_FALSE(dlg->cmdKeys[b]->isEnabled()) << b;
    EXPECT_TRUE(dlg->cmdKeys[8]->isEnabled()) << "Verwerfen after a change";
    // "&Eingabe" does nothing on the placeholder; "&Neu" reuses it as row 001.
    dlg->cmdKeys[1]->click();
    EXPECT_EQ(dlg->EditState, ListEditor::StateList);
    dlg->cmdKeys[5]->click();
    EXPECT_EQ(dlg->EditState, ListEditor::StateEdit);
    // Still two rows: the new account takes the blank row instead of being added below it.
    EXPECT_EQ(dlg->flxgLst->rows(), 2);
    EXPECT_EQ(dlg->flxgLst->text(1, 0), "001");
}

TEST(ListEdit, AnsweringNoStillRenumbersAndMarksTheListChanged)
{
    KplEnv env({{"1000 Kasse", 1}, {"1200 Bank", 2}});
    auto dlg = openEditor();
    EXPECT_FALSE(dlg->cmdKeys[8]->isEnabled());
    MsgScript s{{"Soll(en) 1 Position(en)", Answer::No}};
    dlg->cmdKeys[3]->click();
    // The header and both accounts are still there, so the change flag below comes from the delete
    // command itself and not from a missing row.
    EXPECT_EQ(dlg->flxgLst->rows(), 3);
    EXPECT_EQ(dlg->ListChanged, -1);
    EXPECT_TRUE(dlg->cmdKeys[8]->isEnabled());
}

TEST(ListEdit, RowLimitIsTheChartFilesCapacity)
{
    struct Case {
        // The limit is 250 accounts: with 249 one more fits, with 250 both adding (button 5) and
        // inserting (button 2) are refused.
        int rows;
        int button;
        const char* refusal;   // nullptr: the row is added
    } cases[] = {
        {99, 5, nullptr},
        {121, 2, nullptr},   // the size of the shipped standard chart
        {249, 5, nullptr},
        {250, 5, "Es kann kein weiteres Konto angelegt werden"},
        {250, 2, "Es kann kein weiteres Konto angelegt werden!"},
    };
    for (const Case& c : cases) {
        KplEnv env(kpltest::numbered(c.rows));
        auto dlg = openEditor();
        EXPECT_EQ(dlg->flxgLst->rows(), c.rows + 1) << "a larger chart is shown in full";
        if (c.refusal) {
            MsgScript s{{c.refusal, Answer::Ok}};
            dlg->cmdKeys[c.button]->click();
            ASSERT_TRUE(s.done());
            // The two refusals differ only in the final exclamation mark. The shorter text is
            // contained in the longer one, so only this full comparison tells them apart.
            EXPECT_EQ(s.seen()[0].text, c.refusal);
            EXPECT_EQ(s.seen()[0].title, "Konto anlegen");
            EXPECT_EQ(dlg->flxgLst->rows(), c.rows + 1);
            EXPECT_EQ(dlg->EditState, ListEditor::StateList);
        } else {
            dlg->selectPos(1);
            dlg->cmdKeys[c.button]->click();
            // The header, the old accounts and the new one: 99 accounts give 101 rows.
            EXPECT_EQ(dlg->flxgLst->rows(), c.rows + 2);
            EXPECT_EQ(dlg->EditState, ListEditor::StateEdit);
        }
        FIBU_F::KplFile("clear", 0, 0);
    }
}

TEST(ListEdit, InsertPutsAnEmptyRowAtTheSelectionAndRenumbers)
{
    KplEnv env({{"1000 Kasse", 1}, {"1200 Bank", 2}, {"8400 Erlöse", 3}});
    auto dlg = openEditor();
    dlg->selectPos(2);
    QTest::keyClick(dlg->flxgLst, Qt::Key_Insert);
    EXPECT_EQ(dlg->EditState, ListEditor::StateEdit);
    // The new row takes position 2 and pushes 1200 Bank down to 3, so inserting goes before the
    // selected row.
    EXPECT_EQ(column(*dlg, 1), (QStringList{"1000 Kasse", "", "1200 Bank", "8400 Erlöse"}));
    EXPECT_EQ(column(*dlg, 0), (QStringList{"001", "002", "003", "004"}));
    // Cancelling leaves the new row in the grid.
    QTest::keyClick(dlg->txtEdit[0], Qt::Key_Escape);
    // The header, three accounts and the inserted row make 5.
    EXPECT_EQ(dlg->flxgLst->rows(), 5);
}

TEST(ListEdit, SortKeepsTheRowNumberSelected)
{
    KplEnv env({{"8400 Erlöse", 1}, {"1200 Bank", 2}, {"1000 kasse", 3}});
    auto dlg = openEditor();
    dlg->selectPos(1);
    dlg->cmdKeys[4]->click();   // "&Sortieren"
    EXPECT_EQ(column(*dlg, 1), (QStringList{"1000 kasse", "1200 Bank", "8400 Erlöse"}));
    // The index moves with its account: 8400 had index 1 in the first row and still has it in the
    // last.
    EXPECT_EQ(column(*dlg, 4), (QStringList{"(003)", "(002)", "(001)"}));
    // The selection keeps its position and not its account, so row 1 now means 1000 kasse instead
    // of 8400 Erlöse.
    EXPECT_EQ(dlg->flxgLst->row(), 1);
    EXPECT_EQ(dlg->ListChanged, -1);
}

TEST(ListEdit, EndAndHomeKeys)
{
    KplEnv env(kpltest::numbered(30));
    auto dlg = openEditor();
    QTest::keyClick(dlg->flxgLst, Qt::Key_End);
    EXPECT_EQ(dlg->flxgLst->row(), 30);
    // End also stretches the selection across the row up to column 10.
    EXPECT_EQ(dlg->flxgLst->colSel(), 10);
    QTest::keyClick(dlg->flxgLst, Qt::Key_Home);
    EXPECT_EQ(dlg->flxgLst->row(), 1);
    // Home must scroll back as well, since End on 30 accounts can move the first row out of view.
    EXPECT_EQ(dlg->flxgLst->topRow(), 1);
}

TEST(ListEdit, EnterMovesThroughTheBoxesAndConfirmsOnTheLast)
{
    KplEnv env({{"1000 Kasse", 1}});
    auto dlg = openEditor();
    dlg->cmdKeys[1]->click();
    EXPECT_EQ(QApplication::focusWidget(), dlg->txtEdit[0]);
    // With the old text selected, typing replaces "1000 Kasse" instead of adding to it.
    dlg->txtEdit[0]->selectAll();
    QTest::keyClicks(dlg->txtEdit[0], "1001 Kasse 2");
    QTest::keyClick(dlg->txtEdit[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dlg->txtEdit[1]);
    QTest::keyClick(dlg->txtEdit[1], Qt::Key_Return);
    // Return in the second box only moves on; the row is confirmed by the third.
    EXPECT_EQ(dlg->EditState, ListEditor::StateEdit);
    QTest::keyClick(dlg->txtEdit[2], Qt::Key_Return);
    EXPECT_EQ(dlg->EditState, ListEditor::StateList);
    EXPECT_EQ(dlg->flxgLst->text(1, 1), "1001 Kasse 2");
}

TEST(ListEdit, HotKeysActOnlyInTheListState)
{
    KplEnv env({{"1000 Kasse", 1}, {"1200 Bank", 2}});
    auto dlg = openEditor();
    QTest::keyClick(dlg->flxgLst, Qt::Key_E);
    EXPECT_EQ(dlg->EditState, ListEditor::StateEdit);
    // Letters typed now go into the box, not to the buttons.
    QTest::keyClick(dlg->txtEdit[0], Qt::Key_N);
    // E opened an existing row without adding one, so the count is the header plus two accounts. A
    // letter N that reached the button would make it 4, as it does below once the edit is
    // cancelled.
    EXPECT_EQ(dlg->flxgLst->rows(), 3);
    QTest::keyClick(dlg->txtEdit[0], Qt::Key_Escape);
    QTest::keyClick(dlg->flxgLst, Qt::Key_N);
    EXPECT_EQ(dlg->flxgLst->rows(), 4);
}

TEST(ListEdit, DiscardReloadsTheSavedList)
{
    KplEnv env({{"1000 Kasse", 1}, {"1200 Bank", 2}});
    auto dlg = openEditor();
    {
        MsgScript s{{"Soll(en) 1 Position(en)", Answer::Yes}};
        dlg->cmdKeys[3]->click();
    }
    // The header and one account are left in the grid; the chart file still has both, and the
    // reload brings them back.
    EXPECT_EQ(dlg->flxgLst->rows(), 2);
    {
        MsgScript s{{"Sollen die bisherigen Änderungen verworfen werden?", Answer::Ok}};
        dlg->cmdKeys[8]->click();
        ASSERT_TRUE(s.done());
        EXPECT_EQ(s.seen()[0].title, "Wiederherstellen Kontenplan");
    }
    EXPECT_EQ(column(*dlg, 1), (QStringList{"1000 Kasse", "1200 Bank"}));
    // The reloaded grid equals the file, so the change flag is cleared and there is nothing more
    // to discard.
    EXPECT_EQ(dlg->ListChanged, 0);
    EXPECT_FALSE(dlg->cmdKeys[8]->isEnabled());
}
