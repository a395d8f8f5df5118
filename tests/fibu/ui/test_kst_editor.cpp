// The cost-centre editor: the three-entry limit, index allocation (never an index that
// bookings still carry), the empty list, editing and saving, standard and discard.
#include "KnnKstTestSupport.h"
#include "TestSupport.h"

#include <QLineEdit>

using knntest::Env;
using knntest::Kst;
using knntest::open;
using knntest::row;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// Each test writes a cost-centre list through Env, opens dlgFbKstStl, drives it by buttons, hot
// keys and text boxes, and then checks the grid, the state flags or the stored bytes. Questions
// and refusals come as message boxes, so the MsgScript with the expected text and answer has to
// exist before the click that raises them. Grid row 0 is the header, and column 3 shows the index
// in brackets. That index belongs to the entry and not to its position, so the tests compare it
// after deleting, sorting and adding. FIBU_F holds a loaded list in globals, which is why some
// tests clear it before it is loaded again.
const std::vector<Kst> Three = {{"VERW", "Verwaltung", 1}, {"HAUS", "Haus Lindenweg", 2}, {"WERK", "Werkstatt", 3}};

// Adds a row with "&Neu" and leaves its code box with Esc, which gives the index and
// cancels the edit; returns the new row's index cell.
QString newRowIndex(dlgFbKstStl& dlg)
{
    dlg.cmdKeys[5]->click();
    EXPECT_EQ(dlg.EditState, ListEditor::StateEdit);
    QTest::keyClick(dlg.txtEdit[0], Qt::Key_Escape);
    EXPECT_EQ(dlg.EditState, ListEditor::StateList);
    // The new row is appended, and rows() includes the header, so the last row is rows() - 1.
    return dlg.flxgLst->text(dlg.flxgLst->rows() - 1, 3);
}

} // namespace

TEST(KstEditor, ShowsTheListWithIndexesAndCaption)
{
    Env env;
    env.writeKst(Three);
    auto dlg = open<dlgFbKstStl>();
    EXPECT_EQ(dlg->windowTitle(), "ZEPHANY - Kostenstellen Mandant Nr. 001");
    // The cells are row number, code, name, index and an empty fifth cell. Row number and index
    // agree here only because the list was written in index order.
    EXPECT_EQ(row(*dlg, 1), (QStringList{"001", "VERW", "Verwaltung", "(001)", ""}));
    EXPECT_EQ(row(*dlg, 3), (QStringList{"003", "WERK", "Werkstatt", "(003)", ""}));
    EXPECT_EQ(dlg->flxgLst->row(), 1);
    // Button 8 discards changes and stays disabled until there is one.
    EXPECT_FALSE(dlg->cmdKeys[8]->isEnabled());
    EXPECT_FALSE(dlg->cmdKeys[9]->isVisible()) << "no ninth button";
}

TEST(KstEditor, AFourthCostCentreIsRefused)
{
    Env env;
    env.writeKst(Three);
    auto dlg = open<dlgFbKstStl>();
    {
        MsgScript s{{"Es kann keine weitere Kostenstelle angelegt werden", Answer::Ok}};
        QTest::keyClick(dlg->flxgLst, Qt::Key_N);
        ASSERT_TRUE(s.done());
        // A script entry may be just a part of the box text, so the exact wording is compared
        // through seen(). The N key and the Insert key refuse with different texts.
        EXPECT_EQ(s.seen()[0].text, "Es kann keine weitere Kostenstelle angelegt werden");
        EXPECT_EQ(s.seen()[0].title, "Kostenstelle anlegen");
    }
    {
        MsgScript s{{"Es kann keine weiterere Kostenstelle angelegt werden!", Answer::Ok}};
        QTest::keyClick(dlg->flxgLst, Qt::Key_Insert);
        ASSERT_TRUE(s.done());
    }
    // A refusal leaves no trace: still the header and three rows, no open edit and no change flag.
    EXPECT_EQ(dlg->flxgLst->rows(), 4);
    EXPECT_EQ(dlg->EditState, ListEditor::StateList);
    EXPECT_EQ(dlg->ListChanged, 0);
    // After a delete a new one is allowed again.
    dlg->flxgLst->setRow(3);
    // setRow and setRowSel are the two ends of the range that the delete works on; equal values
    // mean one row.
    dlg->flxgLst->setRowSel(3);
    {
        MsgScript s{{"Soll(en) 1 Position(en) gelöscht werden?", Answer::Yes}};
        dlg->cmdKeys[3]->click();
        ASSERT_TRUE(s.done());
        // The question names the first and the last row of the range, so a single row appears
        // twice.
        EXPECT_EQ(s.seen()[0].text,
                  "Soll(en) 1 Position(en) gelöscht werden?\r\nAb Kostenstelle >WERK-Werkstatt<\r\nbis Kostenstelle "
                  ">WERK-Werkstatt<");
    }
    // Index 3 went with the deleted row and no booking carries it, so it is the lowest free one
    // again.
    EXPECT_EQ(newRowIndex(*dlg), "(003)");
}

TEST(KstEditor, NewIndexSkipsIndexesThatBookingsStillUse)
{
    // Rows (001) (002) (003); the row with (002) is deleted, then a row added.
    struct Case {
        const char* what;
        std::vector<int> booked2026, booked2025;
        // Entries behind the header count are not read: {1, 2} with a count of 1 leaves only index
        // 1 booked, so 2 can be given again.
        int anz;                // header count of the 2026 journal (-1: all entries)
        const char* expected;
        bool warned;
    } cases[] = {
        {"no bookings", {}, {}, -1, "(002)", false},
        {"booked this year", {0, 2, 1}, {}, -1, "(004)", true},
        {"booked in an older year", {}, {2}, -1, "(004)", true},
        {"booked 2 and 4", {2}, {4, 2}, -1, "(005)", true},
        {"only behind the entry count", {1, 2}, {}, 1, "(002)", false},
    };
    for (const Case& c : cases) {
        Env env;
        env.writeKst(Three);
        // Without bookings no journal file is written at all, so the first case also covers a
        // client with no journals.
        if (!c.booked2026.empty())
            fibutest::writeAll(env.year(1, 126, "FJRN2603.001"), knntest::journalFile(c.booked2026, c.anz));
        if (!c.booked2025.empty())
            fibutest::writeAll(env.year(1, 125, "FJRN2511.001"), knntest::journalFile(c.booked2025));
        auto dlg = open<dlgFbKstStl>();
        dlg->flxgLst->setRow(2);
        dlg->flxgLst->setRowSel(2);
        {
            MsgScript s{{"Soll(en) 1 Position(en) gelöscht werden?", Answer::Yes}};
            dlg->cmdKeys[3]->click();
            ASSERT_TRUE(s.done()) << c.what;
            const QString text = s.seen()[0].text;
            // The warning is part of the delete question and does not stop the delete; it only
            // says that the index stays reserved.
            EXPECT_EQ(text.contains("In Buchungen verwendet (der Index wird nicht neu vergeben):\r\n>HAUS-Haus Lindenweg<"),
                      c.warned)
                << c.what << ": " << text.toStdString();
        }
        // The index must be free in the remaining rows and in the journals of every year. The rows
        // hold 1 and 3, so bookings on 2 lead to 4, and bookings on 2 and 4 lead to 5.
        EXPECT_EQ(newRowIndex(*dlg), c.expected) << c.what;
        // The list is global, so it is cleared before the next case writes and opens its own.
        FIBU_F::KstFile("clear");
    }
}

TEST(KstEditor, BookedIndexesOfTheClientCompany)
{
    Env env;
    // The year argument counts from 1900, so 126 goes with the 26 in the file name, and the
    // extension is the client number. The entry with 0 must not show up as a used index.
    fibutest::writeAll(env.year(1, 126, "FJRN2601.001"), knntest::journalFile({3, 0, 250}));
    fibutest::writeAll(env.year(1, 124, "fjrn2413.001"), knntest::journalFile({7}));   // any case
    fibutest::writeAll(env.year(1, 126, "FJRN2601.002"), knntest::journalFile({9}));   // another client
    fibutest::writeAll(env.mdt(1, "FJRN2205.001"), knntest::journalFile({11}));        // older layout
    const std::vector<bool> used = KstBookedIndexes(1);
    std::vector<int> on;
    for (int i = 0; i < int(used.size()); ++i)
        if (used[i]) on.push_back(i);
    EXPECT_EQ(on, (std::vector<int>{3, 7, 11, 250}));
    // The result is addressed by index and ends at the highest one booked: 250 gives 251 elements.
    // A caller has to compare with size() before it looks up a larger index.
    EXPECT_EQ(int(used.size()), 251);
}

TEST(KstEditor, EmptyListFillsThePlaceholderRowAndSavesIt)
{
    Env env;
    env.writeKst({});   // an existing list without entries: no fall-back
    auto dlg = open<dlgFbKstStl>();
    // The flags use -1 for yes and 0 for no. An empty list still shows one blank row, which is not
    // an entry.
    EXPECT_EQ(dlg->ListEmpty, -1);
    EXPECT_EQ(row(*dlg, 1), (QStringList{"", "", "", "", ""}));
    for (int b : {3, 4, 6, 7}) EXPECT_FALSE(dlg->cmdKeys[b]->isEnabled()) << b;
    dlg->cmdKeys[1]->click();   // "Eingabe" does nothing on the empty list
    EXPECT_EQ(dlg->EditState, ListEditor::StateList);

    QTest::keyClick(dlg->flxgLst, Qt::Key_E);   // "&Einfügen" takes the placeholder row
    ASSERT_EQ(dlg->EditState, ListEditor::StateEdit);
    // The count stays at header plus one row, because the blank row becomes the first entry.
    EXPECT_EQ(dlg->flxgLst->rows(), 2);
    EXPECT_EQ(dlg->flxgLst->text(1, 0), "001");
    QTest::keyClicks(dlg->txtEdit[0], "verw1x");   // capitals, at most 6 characters
    // The box already holds six characters, so this seventh one is dropped.
    QTest::keyClicks(dlg->txtEdit[0], "z");
    EXPECT_EQ(dlg->txtEdit[0]->text(), "VERW1X");
    QTest::keyClick(dlg->txtEdit[0], Qt::Key_Return);
    EXPECT_EQ(dlg->flxgLst->text(1, 3), "(001)");
    QTest::keyClicks(dlg->txtEdit[1], "Verwaltung Nord");
    QTest::keyClick(dlg->txtEdit[1], Qt::Key_Return);
    EXPECT_EQ(row(*dlg, 1), (QStringList{"001", "VERW1X", "Verwaltung Nord", "(001)", ""}));
    dlg->cmdKeys[0]->click();

    const QByteArray file = env.kstBytes();
    // The file is a 6-byte header followed by 48 bytes for each entry, so the only record starts
    // at offset 6.
    ASSERT_EQ(file.size(), 6 + 48);
    FIBU_F::KstStlRecord k;
    rt::decodeRecord(file.mid(6, 48), k);
    EXPECT_EQ(k.Code.str(), "VERW1X");
    EXPECT_EQ(k.Name.str().trimmed(), "Verwaltung Nord");
    EXPECT_EQ(k.Nr, 1);
}

TEST(KstEditor, CancelledNewRowKeepsItsIndexAndIsSaved)
{
    Env env;
    env.writeKst({{"VERW", "Verwaltung", 4}});
    auto dlg = open<dlgFbKstStl>();
    // Only 4 is taken, so the search from 1 gives an index below the existing one. Indexes need
    // not rise with the rows.
    EXPECT_EQ(newRowIndex(*dlg), "(001)");
    EXPECT_EQ(row(*dlg, 2), (QStringList{"002", "", "", "(001)", ""}));
    EXPECT_TRUE(dlg->cmdKeys[8]->isEnabled());
    dlg->close();
    // Clearing first makes the load read what closing wrote, not what is still in memory.
    FIBU_F::KstFile("clear");
    ASSERT_EQ(FIBU_F::KstFile("load"), 1);
    ASSERT_EQ(FIBU_F::KstHead.Anz, 2);
    EXPECT_EQ(FIBU_F::KstLst[1].Nr, 4);
    EXPECT_EQ(FIBU_F::KstLst[2].Nr, 1);
    EXPECT_EQ(FIBU_F::KstLst[2].Code.str().trimmed(), "");
}

TEST(KstEditor, SortMovesIndexesWithTheirRowsAndDeletingAllLeavesThePlaceholder)
{
    Env env;
    env.writeKst(Three);
    auto dlg = open<dlgFbKstStl>();
    QTest::keyClick(dlg->flxgLst, Qt::Key_S);
    // Sorting goes by code: HAUS moves up to row 1 and brings index 2 along, while the first
    // column is numbered afresh.
    EXPECT_EQ(row(*dlg, 1), (QStringList{"001", "HAUS", "Haus Lindenweg", "(002)", ""}));
    EXPECT_EQ(row(*dlg, 3), (QStringList{"003", "WERK", "Werkstatt", "(003)", ""}));
    dlg->flxgLst->setRow(1);
    dlg->flxgLst->setRowSel(3);
    {
        MsgScript s{{"Soll(en) 3 Position(en) gelöscht werden?", Answer::Yes}};
        QTest::keyClick(dlg->flxgLst, Qt::Key_L);
        ASSERT_TRUE(s.done());
    }
    EXPECT_EQ(dlg->ListEmpty, -1);
    EXPECT_EQ(dlg->flxgLst->rows(), 2);
    dlg->close();
    EXPECT_FALSE(QFile::exists(env.mdt(1, "KSTSTL.qvd"))) << "an empty list removes the client's file";
}

TEST(KstEditor, AsStandardWritesTheStandardListOnly)
{
    Env env;
    env.writeKst(Three);
    // Taken before the dialog opens, so that the comparison at the end shows any write to the
    // client's own file.
    const QByteArray before = env.kstBytes();
    auto dlg = open<dlgFbKstStl>();
    {
        MsgScript s{{"Sollen die aktuellen Kostenstellen als Standard gespeichert werden?", Answer::Ok}};
        QTest::keyClick(dlg->flxgLst, Qt::Key_A);
        ASSERT_TRUE(s.done());
        EXPECT_EQ(s.seen()[0].title, "Als Standard ...");
    }
    // The standard list lies in the data directory and the client's list in the client directory.
    // Three entries make 6 + 144 = 150 bytes.
    EXPECT_EQ(fibutest::readAll(env.data("KSTSTL.qvd")).size(), 6 + 3 * 48);
    dlg->close();
    EXPECT_EQ(env.kstBytes(), before) << "unchanged: not written on close";
}

TEST(KstEditor, DiscardReloadsTheSavedList)
{
    Env env;
    env.writeKst(Three);
    auto dlg = open<dlgFbKstStl>();
    dlg->flxgLst->setRow(1);
    dlg->flxgLst->setRowSel(1);
    {
        MsgScript s{{"Soll(en) 1 Position(en)", Answer::No}};
        dlg->cmdKeys[3]->click();
    }
    EXPECT_EQ(dlg->ListChanged, -1) << "No still counts as a change";
    {
        MsgScript s{{"Sollen die bisherigen Änderungen verworfen werden?", Answer::Ok}};
        dlg->cmdKeys[8]->click();
        ASSERT_TRUE(s.done());
        EXPECT_EQ(s.seen()[0].title, "Wiederherstellen Kostenstellenliste");
    }
    // Reloading also resets the change flag, which in turn disables the discard button.
    EXPECT_EQ(dlg->ListChanged, 0);
    EXPECT_FALSE(dlg->cmdKeys[8]->isEnabled());
    EXPECT_EQ(dlg->windowTitle(), "ZEPHANY - Kostenstellen Mandant Nr. 001");
}
