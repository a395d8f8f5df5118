// The receivables window's bank-turnover import as a user works it: switching the view
// on, opening a turnover file, deleting rows and transferring the turnovers, which mark
// the matched open items with the bank's amount and date.
#include "ADRFRD.h"

#include "FrdWindowSupport.h"
#include "../../addresses/AdrTestSupport.h"

#include "CMNDLG.h"
#include "Codec.h"
#include "Globals.h"
#include "Grid.h"
#include "RBX_F.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using frdtest::FrdWindow;
using rt::Answer;
using rt::DialogRequest;
using rt::test::Expect;
using rt::test::MsgScript;

namespace {

// Each test gets its own window on group DBT, with three addresses and one open receipt per
// address. The addresses are written before the book because a receipt names its person by record
// number, 1 to 3. Tests then go through openFile and the buttons, and read results from the two
// grids (imp, lst) or from the stored receipt (bit12).
struct ImportWindow : FrdWindow {
    ADRFRD* w = nullptr;
    ImportWindow()
    {
        ADR_F::AdrHead.Grp = "DBT";
        ADR_F::AdrFile("open");
        for (const char* n : {"Anton", "Berta", "Cäsar"}) adrtest::addAddress(QString("K") + n[0], n);
        ADR_F::AdrFile("close");
        frdtest::writeBook("DBT", {{"R-1", frdtest::day(1, 12), 1, 119},
                                   {"R-2", frdtest::day(5, 12), 2, 50},
                                   {"R-3", frdtest::day(7, 12), 3, 30}});
        w = open("DBT");
        w->activateWindow();
        // EXPECT rather than ASSERT, since a fatal gtest assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    QString file(const QString& name, const QString& text) const
    {
        const QString p = dir.data() + "/" + name;
        // Written in code page 1252, so an umlaut in a title or name reaches the import as a
        // single byte.
        rt::test::writeAll(p, rt::toCp1252(text));
        return p;
    }
    // "Bank&umsatz", then "&Öffnen.." on the file.
    void openFile(const QString& path, std::initializer_list<Expect> more = {})
    {
        // The view button is pressed only while another list is on, so a test can call openFile
        // several times.
        if (w->ListModus != 2) w->cmdKeys[5]->click();
        ASSERT_EQ(w->ListModus, 2);
        // The answers have to be in place before the click below, which brings up the file dialog.
        // Boxes passed in more are expected after it, in their order.
        MsgScript boxes{{"Import-Datei (BUB) öffnen", Answer::Ok, path, DialogRequest::FileOpen}};
        for (const Expect& e : more) boxes.add(e);
        w->cmdKeys[6]->click();
    }
    // Reads receipt n back from the book into RBX_F::Rb, so a test sees what was stored and not
    // what the grid shows.
    bool bit12(int n)
    {
        RBX_F::RbHead.Gruppe = "DBT";
        RBX_F::RbFile("get", 1, frdtest::Year, n);
        return QV_STD::BitTest(RBX_F::Rb.Status, RBX_F::RbPayReceived) != 0;
    }
    QString imp(int r, int c) const { return w->flxGImp->text(r, c); }
    QString lst(int r, int c) const { return w->flxgLst->text(r, c); }
};

TEST(AdrfrdImport, RoadOpenTransferAndTheMatchedItems)
{
    ImportWindow f;
    ADRFRD* w = f.w;
    // The three receipts lie in rows 1 to 3 in book order, so below the same number serves as grid
    // row and as record number.
    ASSERT_EQ(w->OfpAnzahl, 3);
    // R-3 is marked as paid by hand before the import.
    w->flxgLst->setRow(3);
    // This mark does not come from the import, which is what the last block needs: there R-3 must
    // keep it while R-1 and R-2 lose theirs.
    w->OfpStatus("ze", 3);
    ASSERT_TRUE(f.bit12(3));

    const QString csv = f.file("bank.csv", QStringLiteral("Buchungstag;Betrag;Empfänger;Verwendungszweck\r\n"
                                                          "15.12.10;119,00;Lastschrift;R-1 Rechnung\r\n"
                                                          "16.12.10;50,00;Kunde;Rechnung R-2\r\n"
                                                          "17.12.10;30.00;Kunde;Rechnung R-3\r\n"));
    f.openFile(csv);
    // ImpCols counts the columns of the file only. They take grid columns 0 to 3, and the status
    // follows in column 4. Titles are shown in capitals, so "Betrag" is found as "BETRAG".
    EXPECT_EQ(CMNDLG::ImpCols, 4);
    EXPECT_EQ(CMNDLG::ImpRows, 3);
    EXPECT_EQ(f.imp(0, 1), "BETRAG");
    EXPECT_EQ(f.imp(0, 4), "Status");
    EXPECT_EQ(f.imp(2, 4), "2");
    EXPECT_TRUE(w->cmdKeys[7]->isEnabled());
    EXPECT_TRUE(w->cmdKeys[8]->isEnabled());
    EXPECT_TRUE(w->fraImp->title().contains("bank.csv"));

    {
        // "30.00" is no amount: its row is logged and takes nothing.
        MsgScript boxes{{"Fehler-Log"}};
        w->cmdKeys[7]->click();
        EXPECT_TRUE(boxes.seen().front().text.contains("30.00"));
    }
    EXPECT_EQ(f.imp(1, 4), "importiert!");
    EXPECT_EQ(f.imp(2, 4), "importiert!");
    EXPECT_EQ(f.imp(3, 4), "- - -");
    // Checked in the grid and in the book, as a mark that only reached the list would be lost when
    // it is filled again.
    for (int r : {1, 2}) {
        EXPECT_EQ(f.lst(r, 7), "Z") << r;
        EXPECT_TRUE(f.bit12(r)) << r;
    }
    // Columns 9 to 11 take the amount and date of the bank row and the bank code; row 1 therefore
    // shows 15.12.10 and not the receipt's own 1 December.
    EXPECT_EQ(f.lst(1, 9), "119,00");
    EXPECT_EQ(f.lst(1, 10), "15.12.10");
    EXPECT_EQ(f.lst(1, 11), "BANK");
    EXPECT_EQ(f.lst(2, 9), "50,00");

    // A second transfer skips the imported rows and tries the others again.
    {
        MsgScript boxes{{"Fehler-Log"}};
        // Row 3 still carries "30.00" and fails again, which is why the log box is expected a
        // second time.
        w->cmdKeys[7]->click();
    }
    EXPECT_EQ(f.imp(1, 4), "importiert!");
    EXPECT_EQ(f.imp(3, 4), "- - -");

    // The list filled anew (as after a print) still shows the matched values.
    w->ListOfp();
    EXPECT_EQ(f.lst(1, 9), "119,00");
    EXPECT_EQ(f.lst(2, 10), "16.12.10");

    // A new evaluation takes back the marks of the matches not booked; the mark set by
    // hand stays.
    w->StartAuswertung();
    EXPECT_FALSE(f.bit12(1));
    EXPECT_FALSE(f.bit12(2));
    EXPECT_TRUE(f.bit12(3));
    EXPECT_EQ(f.lst(1, 9), "");
    EXPECT_EQ(f.lst(1, 7), "");
}

TEST(AdrfrdImport, ClosingTakesBackAnUnbookedMatch)
{
    ImportWindow f;
    // The row names no receipt. Its amount of 119,00 belongs to R-1 alone among 119, 50 and 30.
    f.openFile(f.file("bank.tsv", "Betrag\tName\r\n119,00\tLastschrift\r\n"));
    f.w->cmdKeys[7]->click();
    ASSERT_TRUE(f.bit12(1));
    // The mark is read after the window is gone but while the fixture still exists, as the book
    // lies in the fixture's directory.
    f.closeWindow();
    EXPECT_FALSE(f.bit12(1));
}

TEST(AdrfrdImport, DeletingAllRowsLeavesTheTitlesAndOneEmptyRow)
{
    ImportWindow f;
    ADRFRD* w = f.w;
    // Titles and values are quoted differently on purpose: the title is later found as BUCHUNGSTAG
    // without its quotes.
    f.openFile(f.file("bank.csv", "\"Buchungstag\";\"Betrag\";\"Empfänger\"\r\n01.12.10;1,00;A\r\n02.12.10;2,00;B\r\n"));
    ASSERT_EQ(w->flxGImp->rows(), 3);
    // colAlignment may carry vertical flags as well, so only the right-align bit is compared.
    EXPECT_EQ(w->flxGImp->colAlignment(1) & Qt::AlignRight, Qt::AlignRight);
    EXPECT_NEAR(w->flxGImp->colWidth(1), 1000, 20);
    // The selection runs from row 1 to row 2 with both ends counted, which gives the 2 positions
    // in the question below.
    w->flxGImp->setRow(1);
    w->flxGImp->setRowSel(2);
    {
        MsgScript boxes{{"Löschen von 2 Position(en)?", Answer::Yes}};
        w->cmdKeys[8]->click();
    }
    EXPECT_EQ(CMNDLG::ImpRows, 0);
    // ImpRows falls to 0 but the grid keeps two rows, the titles and a blank one, so the row count
    // of the grid does not tell whether there is data.
    EXPECT_EQ(w->flxGImp->rows(), 2);
    EXPECT_EQ(f.imp(0, 0), "BUCHUNGSTAG");
    EXPECT_EQ(f.imp(1, 0), "");
    EXPECT_FALSE(w->cmdKeys[7]->isEnabled());
    EXPECT_FALSE(w->cmdKeys[8]->isEnabled());
}

TEST(AdrfrdImport, FilesThatLoadNothing)
{
    ImportWindow f;
    ADRFRD* w = f.w;
    const QString empty = f.file("leer.csv", QString());
    f.openFile(empty, {{"Es wurden keine IMPORT-Daten gefunden!"}});
    // A file without data is reported and left on the disk.
    EXPECT_TRUE(QFile::exists(empty));
    EXPECT_EQ(CMNDLG::ImpRows, 0);

    // Refused by its kind in this mode; the last test sets StaMode to 1 and gets a .sta file
    // loaded.
    f.openFile(f.file("konto.sta", ":20:X\r\n"), {{"FÜr FTAM-Dateien benötigen Sie einen FTAM-Converter!"}});
    EXPECT_EQ(CMNDLG::ImpCols, 0);

    // A header alone: titles, one empty row, nothing to transfer.
    f.openFile(f.file("kopf.tsv", "BLZ\tKONTONR\tBETRAG\r\n"));
    EXPECT_EQ(CMNDLG::ImpCols, 3);
    EXPECT_EQ(w->flxGImp->rows(), 2);
    EXPECT_FALSE(w->cmdKeys[7]->isEnabled());
    // The bank code and account columns are found by their titles, BLZ in column 0 and KONTONR in
    // column 1, even though no data row follows.
    EXPECT_EQ(w->ImpBlzCol, 0);
    EXPECT_EQ(w->ImpKtoCol, 1);
    EXPECT_TRUE(w->lblAutoBC->styleSheet().contains("rgb(0,192,0)"));

    // Cancelling the dialog leaves an empty grid.
    {
        // Scripted here because openFile answers its dialog with Ok. The three columns of the
        // header file loaded before must be gone afterwards.
        MsgScript boxes{{"Import-Datei (BUB) öffnen", Answer::Cancel, QString(), DialogRequest::FileOpen}};
        w->cmdKeys[6]->click();
    }
    EXPECT_EQ(CMNDLG::ImpCols, 0);
    EXPECT_EQ(w->flxGImp->rows(), 2);
}

TEST(AdrfrdImport, StatementFileWhileStaModeIsSet)
{
    ImportWindow f;
    // StaMode is global; the guard gives it back at the end of the test, so later tests start with
    // the old value.
    rt::test::Restore<int> mode{StaMode, 1};
    f.openFile(rt::test::testData("statement.sta"));
    // The ten columns of a statement are numbered 0 to 9, so column 10, read below, is the one
    // behind them.
    EXPECT_EQ(CMNDLG::ImpCols, 10);
    EXPECT_EQ(CMNDLG::ImpRows, 3);
    EXPECT_EQ(f.imp(1, 3), "30.11.2007");
    EXPECT_EQ(f.imp(1, 10), "");
}

} // namespace
