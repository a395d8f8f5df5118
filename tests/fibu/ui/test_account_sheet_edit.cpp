// The account sheet's own work on its entries as a user meets it: the booking text
// corrected in place (only the text bytes of the journal entry change, under the Fibu
// lock unless the journal of this copy holds it, never over an entry another copy
// changed), the export of the list, and the search for an entry.
#include "SheetTestSupport.h"

#include "CMNDLG.h"
#include "FBKONTO_export.h"
#include "FIBU_F.h"
#include "Grid.h"
#include "dlgSrcParm.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

using namespace fibutest;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// The sheet of 1200 over January to April, opened from the menu.
FBKONTO* sheet1200(SheetBooks& b)
{
    // Null when no visible sheet was found; it is passed on, so callers assert the result before
    // using it.
    FBKONTO* w = b.openFromMenu();
    if (!w) return nullptr;
    // K opens the choice of account, and enterAccount then goes through the fields with Enter up
    // to "&Ok". Without K first, the keys would reach fields that are not being edited.
    QTest::keyClick(w->flxgLst, Qt::Key_K);
    enterAccount(w, "1200");
    return w;
}

// The grid row of the first listed entry of month journal per, and its entry number there.
int rowOfMonth(FBKONTO* w, int per, int& nr)
{
    // The lists of the sheet count from 1, and entry i stands in grid row i + 1, because rows 0
    // and 1 hold no entries: entry 1 is in row 2, entry 5 in row 6.
    for (int i = 1; i <= Ktb.KtbAnzahl; ++i)
        if (w->Sheet.BelMonat[std::size_t(i)] == per) {
            nr = w->Sheet.BelNr[std::size_t(i)];
            return i + 1;
        }
    // Without an entry of that month nr keeps the caller's value, so the row has to be checked
    // (greater than 1) before nr is used.
    return -1;
}

// Sets a file's modification time back, so that any write shows.
QDateTime backdate(const QString& path)
{
    const QDateTime t = QFileInfo(path).lastModified().addSecs(-100);
    // Opened for reading and writing, because setFileTime needs an open file and opening for
    // writing alone would empty the journal.
    QFile f(path);
    if (f.open(QIODevice::ReadWrite)) f.setFileTime(t, QFileDevice::FileModificationTime);
    // The time is read back from the file instead of returning t: a file system may store it more
    // coarsely, and the tests compare for equality.
    return QFileInfo(path).lastModified();
}

// Makes row both the current row and the end of the selection, so that exactly one row is selected
// whatever was selected before.
void selectRow(FBKONTO* w, int row)
{
    w->flxgLst->setRow(row);
    w->flxgLst->setRowSel(row);
}

void doubleClickRow(FBKONTO* w, int row)
{
    selectRow(w, row);
    // Column 2 is the booking text. cellRectIn measures the current cell, so row and column are
    // set before the rectangle is taken, and it is taken relative to the viewport because the
    // click goes there.
    w->flxgLst->setCol(2);
    const QRect cell = w->flxgLst->cellRectIn(w->flxgLst->viewport());
    QTest::mouseDClick(w->flxgLst->viewport(), Qt::LeftButton, {}, cell.center());
}

// Whether another copy can take the Fibu lock of the booking year right now.
bool otherCopyGetsTheLock(SheetBooks& b)
{
    // The attempt runs in a process of its own, as a second copy of the program would; finish
    // waits for it, and exit code 0 counts as having got the lock.
    auto other = rt::test::spawnHelper("fibu-try", b.dir, 1, Year);
    return other->finish() == 0;
}

// The grid rows 2.. of a sheet written by hand: the search and the export work on the
// cells as listed.
void fillRows(FBKONTO* w, const std::vector<KtbView::Row>& rows)
{
    // Two rows precede the entries, so rows[0] lands in grid row 2. Ktb and the sheet's entry
    // lists are left as they were and no longer match the grid, so after this call only work that
    // reads the cells makes sense.
    w->flxgLst->setRows(2 + int(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < KtbView::Cols; ++c) w->flxgLst->setText(2 + int(i), c, rows[i][std::size_t(c)]);
    // The grid is filled past the window's own listing, so its empty mark has to be set by hand:
    // -1 for no entries, 0 otherwise.
    w->ListeLeer = rows.empty() ? -1 : 0;
}

// Runs the search with the dialog answered: field, text, and Start (or Abbruch).
void search(FBKONTO* w, int field, const QString& text, bool start = true)
{
    // The answer is queued before the menu command, because the dialog is modal: MenuCmd returns
    // only after it has closed, and the timer fires inside its event loop. The values are captured
    // by copy, so they stay valid even if the timer fires later. A failed ASSERT here leaves just
    // the lambda, not the test.
    QTimer::singleShot(0, [=] {
        auto* d = qobject_cast<dlgSrcParm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->lblData[1]->text(), "Betrag");
        // SrcFld and the box filled next must name the same field. In these tests 0 is the entry
        // number, 1 the amount, 2 the sub-account and 3 the booking text.
        SrcFld = field;
        d->txtData[field]->setText(text);
        d->cmdKey[start ? 1 : 0]->click();
    });
    w->MenuCmd(2, 1);
}

} // namespace

// One pass through correction, export, search and journal window on the same books. The order
// counts: the later steps look for the text that the correction wrote.
TEST(AccountSheetEdit, MainRoadCorrectExportAndSearch)
{
    SheetBooks b;
    FBKONTO* w = sheet1200(b);
    ASSERT_NE(w, nullptr);
    int nr = 0;
    const int row = rowOfMonth(w, 3, nr);
    ASSERT_GT(row, 1);
    const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
    const QString balances = b.year(1, Year, FIBU_F::SldFileName(1, Year));
    // Both files are read before the edit begins, so that the comparison afterwards covers
    // everything the edit does, including taking and returning the lock.
    const QByteArray journalBefore = readAll(journal), balancesBefore = readAll(balances);
    const QString sumSoll = w->flxgSum->text(0, 3), sumHaben = w->flxgSum->text(0, 4);
    // The opening balance stands in the debit or the credit column. Joining both cells catches a
    // change on either side, and the entry's amount below is read in the same way.
    const QString opening = w->flxgLst->text(1, 4) + w->flxgLst->text(1, 3);
    const QString amount = (w->flxgLst->text(row, 3) + w->flxgLst->text(row, 4)).trimmed();

    // Double-click the entry: the box lies over its text cell, the window is in the edit.
    doubleClickRow(w, row);
    ASSERT_EQ(w->Modus, 2);
    QLineEdit* box = w->txtEdit[0];
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), w->flxgLst->text(row, 2).trimmed());
    EXPECT_EQ(box->maxLength(), 40);
    EXPECT_EQ(w->cmdKeys[0]->text(), "&Abbrechen");
    EXPECT_EQ(w->cmdKeys[1]->text(), "&Ok");
    EXPECT_FALSE(w->cmdKeys[2]->isEnabled());
    EXPECT_FALSE(w->menuArray(1)->menu()->menuAction()->isEnabled());
    // The current cell is set to the text column again for cellRectIn. The rectangle is taken
    // relative to picListe this time, to compare it with the box's geometry, and two pixels of
    // play are allowed on each side.
    w->flxgLst->setCol(2);
    const QRect cell = w->flxgLst->cellRectIn(w->picListe);
    EXPECT_TRUE(cell.adjusted(-2, -2, 2, 2).contains(box->geometry())) << "over the text cell";
    EXPECT_FALSE(otherCopyGetsTheLock(b)) << "opened from the menu, the edit holds the Fibu lock";
    {
        // Closing during the edit is refused with this message. The edit goes on afterwards with
        // the same box, so the window must have survived the attempt.
        MsgScript boxes{{"Bitte beenden Sie zunächst die Eingabe!"}};
        w->close();
    }
    // insert replaces the selection; without selectAll the new text would be added to the old one.
    box->selectAll();
    box->insert(QString::fromUtf8("Büromaterial korrigiert"));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(w->Modus, 0);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(w->cmdKeys[1]->text(), "&Eingabe");
    EXPECT_TRUE(otherCopyGetsTheLock(b)) << "the lock is given back";

    // Only the 40 text bytes of the entry changed; balances, sums and opening stay.
    EXPECT_EQ(w->flxgLst->text(row, 2), "Büromaterial korrigiert");
    const QByteArray journalAfter = readAll(journal);
    // Entry nr begins at byte nr * 64, and its text at byte 4 of the entry. For nr = 1 the text
    // takes bytes 68 to 107, and the two comparisons below cover everything before 68 and
    // everything from 108 on.
    const int text = nr * 64 + 4;
    ASSERT_EQ(journalAfter.size(), journalBefore.size());
    EXPECT_EQ(journalAfter.left(text), journalBefore.left(text));
    EXPECT_EQ(journalAfter.mid(text + 40), journalBefore.mid(text + 40));
    EXPECT_EQ(readAll(balances), balancesBefore);
    EXPECT_EQ(w->flxgSum->text(0, 3), sumSoll);
    EXPECT_EQ(w->flxgSum->text(0, 4), sumHaben);
    EXPECT_EQ(w->flxgLst->text(1, 4) + w->flxgLst->text(1, 3), opening);
    // The sheet may still hold a month journal open; it is closed before entryAt reads the entry
    // from the file.
    FIBU_F::JrnFile("close", 0, 0, 0, 0);
    EXPECT_EQ(entryAt(3, nr).Text.str().trimmed(), "Büromaterial korrigiert");

    // X: the export proposes its name in the data directory and writes the list.
    const QString chosen = b.dir.path("export.tsv");
    {
        MsgScript boxes{{"Datenexport nach", Answer::Ok, chosen, rt::DialogRequest::FileSave}};
        QTest::keyClick(w->flxgLst, Qt::Key_X);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].defaultText, "BUCHDAT0012026-1200.tsv");
    }
    // The export is Latin-1 with CR LF line ends. Since the last line is ended too, split yields
    // one empty piece more: titles, KtbAnzahl entries and that piece.
    const QStringList lines = QString::fromLatin1(readAll(chosen)).split("\r\n");
    ASSERT_EQ(lines.size(), Ktb.KtbAnzahl + 2) << "titles, one line per entry, and the end of the last";
    EXPECT_EQ(lines[0], "AdrTyp\tAdrCode\tAdrName\tPerKtoNr\tAnKtoNr\tBuText\tBuDatum\tBetrag\tUId\tWKZ");
    EXPECT_TRUE(lines[row - 1].contains(QString::fromLatin1("\tB\xfcromaterial korrigiert\t")))
        << qPrintable(lines[row - 1]);
    EXPECT_TRUE(lines[row - 1].endsWith("\t" + amount + "\t0\tEUR"));

    // S: the entry found again by its amount, from the first row on.
    selectRow(w, 2);
    // Other entries may have the same amount, so the check is on the amount in the row found, not
    // on the row number.
    search(w, 1, amount);
    const QString found = w->flxgLst->text(w->flxgLst->row(), 3) + w->flxgLst->text(w->flxgLst->row(), 4);
    EXPECT_EQ(found.trimmed(), amount);
    EXPECT_EQ(w->flxgLst->rowSel(), w->flxgLst->row()) << "the whole row is selected";

    // The journal window shows the new text.
    w->close();
    // Objects marked with deleteLater go only when their DeferredDelete event is handled. Sending
    // these events now removes a sheet that deletes itself on closing before the journal window
    // opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FBJOURNL* j = b.open();
    // The list is moved to the corrected entry and refilled. The loop then looks through all rows
    // of the grid, so it does not depend on where the entry comes to stand.
    j->vscListe->setValue(nr);
    j->ListRefresh();
    bool shown = false;
    for (int r = 0; r < j->flxgLst->rows(); ++r) shown = shown || j->flxgLst->text(r, 2).trimmed() == "Büromaterial korrigiert";
    EXPECT_TRUE(shown);
}

// Each way of ending the edit is checked for the same four things: the text in the grid, the text
// in the journal, whether the file was written, and whether the lock is free again.
TEST(AccountSheetEdit, EnterEscAndTheButtons)
{
    struct Case {
        const char* what;
        std::function<void(FBKONTO*, QLineEdit*)> act;
        QString expected;   // the text afterwards ("" unchanged)
        bool written;       // the journal was written
    } cases[] = {
        {"Esc discards", [](FBKONTO*, QLineEdit* box) { QTest::keyClicks(box, "xyz"); QTest::keyClick(box, Qt::Key_Escape); }, "", false},
        {"Abbrechen discards", [](FBKONTO* w, QLineEdit* box) { QTest::keyClicks(box, "xyz"); w->cmdKeys[0]->click(); }, "", false},
        {"Ok writes", [](FBKONTO* w, QLineEdit* box) { box->setText("Per Knopf"); w->cmdKeys[1]->click(); }, "Per Knopf", true},
        {"at most 40 characters",
         [](FBKONTO*, QLineEdit* box) {
             // The old text is cleared first so that it takes up none of the 40 places. Of the 45
             // typed characters the box accepts 40, and the last five are dropped.
             box->clear();
             QTest::keyClicks(box, QString(45, 'x'));
             QTest::keyClick(box, Qt::Key_Return);
         },
         QString(40, 'x'), true},
        {"Enter without typing writes the text back", [](FBKONTO*, QLineEdit* box) { QTest::keyClick(box, Qt::Key_Return); }, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New books and a new window for each case. This matters for Enter without typing: here
        // the box receives the entry's text for the first time and the journal is written, while a
        // box that already held the text writes nothing, as the next test shows.
        SheetBooks b;
        FBKONTO* w = sheet1200(b);
        ASSERT_NE(w, nullptr);
        int nr = 0;
        const int row = rowOfMonth(w, 3, nr);
        const QString before = w->flxgLst->text(row, 2);
        const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
        // Set back after the sheet is listed and before the edit starts, so that a later time can
        // come only from the edit.
        const QDateTime stamp = backdate(journal);
        selectRow(w, row);
        QTest::keyClick(w->flxgLst, Qt::Key_E);
        ASSERT_EQ(w->Modus, 2);
        c.act(w, w->txtEdit[0]);
        EXPECT_EQ(w->Modus, 0);
        const QString after = c.expected.isEmpty() ? before : c.expected;
        EXPECT_EQ(w->flxgLst->text(row, 2), after);
        FIBU_F::JrnFile("close", 0, 0, 0, 0);
        EXPECT_EQ(entryAt(3, nr).Text.str().trimmed(), after.trimmed());
        // Checked in both directions: a discarded edit must leave the time alone, and an accepted
        // one must change it even where the text is the same.
        EXPECT_EQ(QFileInfo(journal).lastModified() != stamp, c.written);
        EXPECT_TRUE(otherCopyGetsTheLock(b));
    }
}

TEST(AccountSheetEdit, LeadingBlanksAreDroppedAndAnUnchangedBoxWritesNothing)
{
    SheetBooks b;
    // Posted before the sheet is opened, so that the listing contains it: 12.00 from 1200 to 8400
    // on 9 March, with three blanks before the text.
    setEntry(3, 9, 12.0, b.k1200, b.k8400, 0, 0, 0, Year, QString::fromUtf8("   Eingerückt"));
    FIBU_U::JrnPostRec(1);
    FBKONTO* w = sheet1200(b);
    ASSERT_NE(w, nullptr);
    int row = -1, nr = 0;
    for (int r = 2; r < w->flxgLst->rows(); ++r)
        if (w->flxgLst->text(r, 2).trimmed() == "Eingerückt") row = r;
    ASSERT_GT(row, 1);
    // The reverse of rowOfMonth: the entry in grid row r has index r - 1 in the sheet's lists.
    nr = w->Sheet.BelNr[std::size_t(row - 1)];
    selectRow(w, row);
    QTest::keyClick(w->flxgLst, Qt::Key_E);
    EXPECT_EQ(w->txtEdit[0]->text(), "Eingerückt");
    QTest::keyClick(w->txtEdit[0], Qt::Key_Return);
    FIBU_F::JrnFile("close", 0, 0, 0, 0);
    // The ten letters now start at the first place of the field, followed by 30 blanks to fill its
    // 40.
    EXPECT_EQ(entryAt(3, nr).Text.str(), QString("Eingerückt").leftJustified(40, ' '));

    // The same row opened and left with Esc, then again with Enter without typing: the
    // box held that text already, so nothing is written.
    const QString journal = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 3));
    selectRow(w, row);
    QTest::keyClick(w->flxgLst, Qt::Key_E);
    QTest::keyClick(w->txtEdit[0], Qt::Key_Escape);
    FIBU_F::JrnFile("close", 0, 0, 0, 0);
    // The journal is closed before its time is set back, so that the time compared below is not
    // disturbed by closing it later.
    const QDateTime old = backdate(journal);
    selectRow(w, row);
    QTest::keyClick(w->flxgLst, Qt::Key_E);
    QTest::keyClick(w->txtEdit[0], Qt::Key_Return);
    EXPECT_EQ(QFileInfo(journal).lastModified(), old);
}

TEST(AccountSheetEdit, OpenedByTheJournalTheLockIsLeftToIt)
{
    // The journal window works in May while the client's current month is December. The entry
    // posted next gives 1200 a booking in the open month.
    SheetBooks b(5, 12);
    b.post(5, 3, 30, b.k1200, b.k8400);
    FBJOURNL* j = b.open();
    ASSERT_TRUE(j->LockHeld());
    // Opened from the journal, the sheet takes its account from this key, so no account has to be
    // typed.
    FIBU_F::KplHead.PosKey = qint16(b.k1200);
    bool edited = false;
    // The sheet runs modally inside CmdExec, so its whole use is queued beforehand. It must close
    // itself at the end, otherwise CmdExec would not return. If no sheet appears, edited stays
    // false and the test fails below.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<FBKONTO*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        selectRow(w, 2);
        QTest::keyClick(w->flxgLst, Qt::Key_E);
        // Noted while the edit is open, because Enter sets Modus back to 0.
        edited = w->Modus == 2;
        w->txtEdit[0]->setText("Vom Journal aus");
        QTest::keyClick(w->txtEdit[0], Qt::Key_Return);
        w->close();
    });
    j->CmdExec(1, 3);
    EXPECT_TRUE(edited);
    EXPECT_TRUE(j->LockHeld());
    EXPECT_FALSE(otherCopyGetsTheLock(b)) << "the journal still holds the lock";
}

TEST(AccountSheetEdit, AnotherCopyHoldingTheLockStopsTheEdit)
{
    SheetBooks b;
    FBKONTO* w = sheet1200(b);
    ASSERT_NE(w, nullptr);
    auto other = rt::test::spawnHelper("fibu-lock", b.dir, 1, Year);
    // The key may be pressed only after the helper reports that it is ready; otherwise the edit
    // could get the lock first.
    ASSERT_TRUE(other->ready());
    selectRow(w, 3);
    {
        MsgScript boxes{{"Buchhaltung wird bearbeitet!", Answer::Cancel}};
        QTest::keyClick(w->flxgLst, Qt::Key_E);
    }
    // A refused lock must leave the window as it was before E: no edit mode, no box, and the
    // buttons with their usual captions.
    EXPECT_EQ(w->Modus, 0);
    EXPECT_FALSE(w->txtEdit[0]->isVisible());
    EXPECT_EQ(w->cmdKeys[1]->text(), "&Eingabe");
    other->finish();
}

TEST(AccountSheetEdit, AnEntryChangedByAnotherCopyIsNotWrittenAndTheSheetIsListedAgain)
{
    SheetBooks b;
    FBKONTO* w = sheet1200(b);
    ASSERT_NE(w, nullptr);
    int nr = 0;
    const int row = rowOfMonth(w, 3, nr);
    ASSERT_GT(row, 1);
    // Another copy moves the listed entry to another day after the sheet was listed.
    auto other = rt::test::spawnHelper("jrn-redate", b.dir, QStringList{"1", QString::number(Year), "3", QString::number(nr), "27"});
    // The helper must have ended before the snapshot, so that its own change belongs to the state
    // compared. The edit still opens on the outdated row; the difference is noticed when the text
    // is to be written.
    ASSERT_EQ(other->finish(), 0);
    const auto before = snapshot(b.data());
    selectRow(w, row);
    QTest::keyClick(w->flxgLst, Qt::Key_E);
    ASSERT_EQ(w->Modus, 2);
    w->txtEdit[0]->setText("Darf nicht landen");
    {
        MsgScript boxes{{"Die Buchung wurde inzwischen geändert."}};
        QTest::keyClick(w->txtEdit[0], Qt::Key_Return);
    }
    EXPECT_EQ(w->Modus, 0);
    EXPECT_EQ(snapshot(b.data()), before) << "nothing written";
    // The redated entry keeps its row, so the same row now shows the helper's day 27.
    EXPECT_EQ(w->flxgLst->text(row, 1), "27.03.26") << "the sheet is listed anew";
    EXPECT_NE(w->flxgLst->text(row, 2), "Darf nicht landen");
    EXPECT_TRUE(otherCopyGetsTheLock(b));
}

// Another copy is inside a posting into the year (it holds the posting mark, as a
// cancellation does while it moves the month's entries) when the corrected text is to be
// written: the text waits for it, and a user who gives up is told that nothing was saved.
TEST(AccountSheetEdit, ATextWaitsForAnotherCopysPostingMark)
{
    SheetBooks b;
    FBKONTO* w = sheet1200(b);
    ASSERT_NE(w, nullptr);
    int nr = 0;
    const int row = rowOfMonth(w, 3, nr);
    ASSERT_GT(row, 1);
    selectRow(w, row);
    // The edit begins before the helper takes the mark, so that it is the writing of the text that
    // meets it and not the start of the edit.
    QTest::keyClick(w->flxgLst, Qt::Key_E);
    ASSERT_EQ(w->Modus, 2);
    w->txtEdit[0]->setText("Darf nicht landen");
    auto other = rt::test::spawnHelper("post-mark-hold", b.dir, QStringList{"1", QString::number(Year), "3"});
    ASSERT_TRUE(other->ready());
    // Taken once the helper is ready, so that whatever it wrote to set its mark is on both sides
    // of the comparison.
    const auto before = snapshot(b.data());
    {
        rt::test::NoLockPatience quick;
        // The order is part of the check: first the question about the mark, answered with Cancel,
        // then the message that the text was not saved.
        MsgScript boxes{{"FPOST26.001", Answer::Cancel}, {"Der Buchungstext konnte nicht gespeichert werden"}};
        QTest::keyClick(w->txtEdit[0], Qt::Key_Return);
    }
    EXPECT_EQ(w->Modus, 0);
    EXPECT_EQ(snapshot(b.data()), before) << "nothing written beside the other copy's posting";
    EXPECT_NE(w->flxgLst->text(row, 2), "Darf nicht landen");
    other.reset();
}

TEST(AccountSheetEdit, ExportColumns)
{
    // cells: Nr, Datum, Text, Soll, Haben, GgKto, UKto, Kst, (beyond)
    struct Case {
        const char* what;
        KtbView::Row cells;
        int mode;
        QString line;
    } cases[] = {
        {"no sub-account", {"1", "05.01.26", "Miete ", "100,00", "", "8400 Erlöse", "", "", ""}, 2,
         "\t\t\t1200\t8400\tMiete\t05.01.26\t100,00\t0\tEUR"},
        {"rental unit", {"2", "06.01.26", "Wohnung", "", "-50,00", "8400 Erlöse", "W-007", "", ""}, 2,
         "W\t007\t\t8400\t1200\tWohnung\t06.01.26\t-50,00\t0\tEUR"},
        {"customer, credit", {"3", "07.01.26", "Zahlung Müller", "", "1.234,56", "1000 Kasse", "D-MUELLER Müller GmbH", "", ""}, 2,
         "D\tMUELLER\tMüller GmbH\t1000\t1200\tZahlung Müller\t07.01.26\t1.234,56\t0\tEUR"},
        {"code with a blank", {"4", "08.01.26", "x", "0,00", "", "8400 Erlöse", "K-AB CD Name", "", ""}, 0,
         "K\tAB\tCD Name\t1200\t8400\tx\t08.01.26\t0,00\t0\tDM "},
        {"no number in the counter account", {"5", "09.01.26", "y", "1,00", "", "Ohne Nummer", "", "", ""}, 2,
         "\t\t\t1200\t\ty\t09.01.26\t1,00\t0\tEUR"},
    };
    // The currency mode is global and the loop changes it; the old value is put back when the test
    // ends, also after a failure.
    rt::test::Restore<int> mode(QV_STD::WhgModus);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QV_STD::WhgModus = c.mode;
        // A debit entry gives the sheet's account first, a credit entry the counter account first,
        // whatever the sign: -50,00 in the credit column becomes 8400 to 1200. The sub-account is
        // split at its first hyphen and the first blank after it, so "K-AB CD Name" gives K, AB
        // and "CD Name". Mode 2 writes EUR, mode 0 "DM " with its blank.
        EXPECT_EQ(KtbExport::Values(c.cells, "1200").join('\t'), c.line);
    }
    // The client number is filled to three digits and the year counts from 1900: 7 and 104 give
    // 007 and 2004.
    EXPECT_EQ(KtbExport::FileName(7, 104, "1200"), "BUCHDAT0072004-1200.tsv");
    EXPECT_EQ(KtbExport::AccountNumber("1200 Bank"), "1200");
    EXPECT_EQ(KtbExport::AccountNumber("Bank"), "");
}

TEST(AccountSheetEdit, ExportFilesTsvCsvAndEmpty)
{
    SheetBooks b;
    FBKONTO* w = sheet1200(b);
    ASSERT_NE(w, nullptr);
    rt::test::Restore<int> mode(QV_STD::WhgModus, 0);
    fillRows(w, {{"1", "05.01.26", "Miete", "100,00", "", "8400 Erlöse", "", "", ""},
                 {"2", "06.01.26", "Büro", "", "-50,00", "1000 Kasse", "W-007", "", ""}});
    const QString tsv = b.dir.path("k.tsv"), csv = b.dir.path("k.csv"), empty = b.dir.path("e.tsv");
    // The file extension decides the form: tabs and bare values for .tsv, semicolons and quoted
    // values for .csv. The rows are the same, so the two results differ in nothing else.
    w->ExportBuchungen(tsv);
    w->ExportBuchungen(csv);
    EXPECT_EQ(readAll(tsv), QByteArray("AdrTyp\tAdrCode\tAdrName\tPerKtoNr\tAnKtoNr\tBuText\tBuDatum\tBetrag\tUId\tWKZ\r\n"
                                       "\t\t\t1200\t8400\tMiete\t05.01.26\t100,00\t0\tDM \r\n"
                                       "W\t007\t\t1000\t1200\tB\xfcro\t06.01.26\t-50,00\t0\tDM \r\n"));
    EXPECT_EQ(readAll(csv), QByteArray("\"AdrTyp\";\"AdrCode\";\"AdrName\";\"PerKtoNr\";\"AnKtoNr\";\"BuText\";\"BuDatum\";\"Betrag\";\"UId\";\"WKZ\"\r\n"
                                       "\"\";\"\";\"\";\"1200\";\"8400\";\"Miete\";\"05.01.26\";\"100,00\";\"0\";\"DM \"\r\n"
                                       "\"W\";\"007\";\"\";\"1000\";\"1200\";\"B\xfcro\";\"06.01.26\";\"-50,00\";\"0\";\"DM \"\r\n"));
    // An empty sheet: the title line alone.
    w->flxgLst->setRows(3);
    for (int c = 0; c < KtbView::Cols; ++c) w->flxgLst->setText(2, c, QString());
    w->ListeLeer = -1;
    w->ExportBuchungen(empty);
    EXPECT_EQ(readAll(empty), QByteArray("AdrTyp\tAdrCode\tAdrName\tPerKtoNr\tAnKtoNr\tBuText\tBuDatum\tBetrag\tUId\tWKZ\r\n"));
}

TEST(AccountSheetEdit, SearchCases)
{
    SheetBooks b;
    FBKONTO* w = sheet1200(b);
    ASSERT_NE(w, nullptr);
    auto row = [](const QString& nr, const QString& text, const QString& soll, const QString& haben, const QString& sub) {
        return KtbView::Row{nr, "01.01.26", text, soll, haben, "8400 Erlöse", sub, "", ""};
    };
    // Nine entries in rows 2..10; entries 2 and 7 (rows 3 and 8) hold the text "Treffer".
    std::vector<KtbView::Row> rows;
    // Entry i comes to stand in row i + 1. The odd ones out are number "120" in row 4, "012" in
    // row 5, debit 100,00 in row 6, credit -100,00 in row 7 and the sub-account in row 9; the
    // other entries have a credit of 1,00.
    for (int i = 1; i <= 9; ++i)
        rows.push_back(row(i == 3 ? "120" : i == 4 ? "012" : QString::number(i),
                           i == 2 || i == 7 ? "Ein Treffer hier" : "Buchung", i == 5 ? "100,00" : "",
                           i == 6 ? "-100,00" : i == 5 ? "" : "1,00", i == 8 ? "D-MÜLLER" : ""));
    fillRows(w, rows);
    struct Case {
        const char* what;
        int from, field;
        QString text;
        int expected;
        bool start = true;
    } cases[] = {
        {"upwards to entry 2", 6, 3, "treffer", 3},
        {"again: after the wrap, entry 7", 3, 3, "treffer", 8},
        {"only the current row matches", 6, 1, "100", 6},
        {"12 is not 120 or 012", 10, 0, "12", 10},
        {"012 exactly", 10, 0, "012", 5},
        {"100 not -100,00", 10, 1, "100", 6},
        {"1,0 is the amount 1,00", 10, 1, "1,0", 9},
        {"mü finds MÜLLER", 2, 2, "mü", 9},
        {"text anywhere", 2, 3, "hier", 8},
        {"a cancelled dialog leaves the row", 5, 3, "treffer", 5, false},
    };
    // The search goes upwards from the row above the current one, wraps to the last row and tries
    // the current row last. From row 3 it passes 2, 10 and 9 and stops at 8; from row 6 the amount
    // 100 comes round to row 6 itself. Without a match, as for number 12, the row stays. Numbers
    // must match as a whole, amounts by value and sign, texts in part and regardless of case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        selectRow(w, c.from);
        search(w, c.field, c.text, c.start);
        EXPECT_EQ(w->flxgLst->row(), c.expected);
    }
}
