// The payables window's bank-turnover import on an evaluated list: the import frame, a
// turnover file opened and transferred, the matched liabilities and what becomes of
// their marks.
#include "../VblEvalSupport.h"

#include "ADRVBL.h"
#include "CMNDLG.h"
#include "Codec.h"
#include "Globals.h"
#include "Grid.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace vbleval;
using rt::Answer;
using rt::DialogRequest;
using rt::test::Expect;
using rt::test::MsgScript;

namespace {

// Fixture for the import tests: it writes the receipts to a book, builds the payables window on
// it, runs one evaluation and then shows the import frame. The book has to be written first,
// because evaluateWindow() reads the items from it.
struct ImpWin : EvalDir {
    std::unique_ptr<ADRVBL> w;
    explicit ImpWin(const std::vector<Receipt>& book)
    {
        writeBook(book);
        w = std::make_unique<ADRVBL>();
        w->ZahlZiel = 14;
        w->Vorlauf = 0;
        w->Stichtag = packed(15, 3);
        evaluateWindow();
        w->ImportState(2);
    }
    // CloseBook() is a call on the window, so it must come before the reset. The data folder
    // belongs to the base class and therefore outlives the window.
    ~ImpWin()
    {
        w->CloseBook();
        w.reset();
    }
    // Runs the evaluation again in the same window. Tests call it after changing the bank data or
    // after a transfer, to see what a new run makes of the book.
    void evaluateWindow()
    {
        w->BankKeysInit();
        w->ReadOfp();
        w->OfpPremark();
        w->ListOfp();
    }
    // The text is stored as code page 1252, so an umlaut in a title is one byte on disk, as the
    // import is expected to read it.
    QString file(const QString& name, const QString& text) const
    {
        const QString p = dir.data() + "/" + name;
        rt::test::writeAll(p, rt::toCp1252(text));
        return p;
    }
    // The file dialog is scripted before the click, since the click opens it at once. Boxes
    // expected after the dialog are passed in more and join the same script.
    void openFile(const QString& path, std::initializer_list<Expect> more = {})
    {
        MsgScript boxes{{"Import-Datei (BUB) öffnen", Answer::Ok, path, DialogRequest::FileOpen}};
        for (const Expect& e : more) boxes.add(e);
        w->cmdKeys[6]->click();
    }
    QString imp(int r, int c) const { return w->flxGImp->text(r, c); }
    QString lst(int r, int c) const { return w->flxgLst->text(r, c); }
};

TEST(AdrvblImport, RoadOpenTransferAndTheMatchedLiability)
{
    ImpWin f({{"E-100", day(3, 3), 2, 100}, {"E-200", day(4, 3), 2, 40}});
    ADRVBL* w = f.w.get();
    ASSERT_EQ(w->OfpCount(), 2);
    EXPECT_TRUE(w->fraImp->isVisibleTo(w));
    EXPECT_FALSE(w->cmdKeys[7]->isEnabled());

    // Row 1 names E-100 and pays 97,00 on a receipt of 100. Row 2 names E-200 but writes its
    // amount with a point. Row 3 has exactly the 40 of E-200, but as incoming money.
    const QString csv = f.file("bub.csv", QStringLiteral("Empfänger;Verwendungszweck;Buchungsdatum;Betrag\r\n"
                                                         "Lieferant GmbH;E-100 vom 03.03.26 Rechnung;20.03.26;-97,00\r\n"
                                                         "Lieferant GmbH;Rechnung E-200;21.03.26;-119.00\r\n"
                                                         "Kunde;Gutschrift;22.03.26;40,00\r\n"));
    f.openFile(csv);
    EXPECT_EQ(CMNDLG::ImpRows, 3);
    EXPECT_EQ(f.imp(0, 0), QStringLiteral("EMPFÄNGER"));
    // The file has four columns, 0 to 3, so column 4 is the status column the grid adds. Until the
    // transfer it holds the row's number.
    EXPECT_EQ(f.imp(3, 4), "3");
    EXPECT_TRUE(w->cmdKeys[7]->isEnabled());
    {
        MsgScript boxes{{"Fehler-Log"}};
        w->cmdKeys[7]->click();
        EXPECT_TRUE(boxes.seen().front().text.contains("-119.00"));
    }
    EXPECT_EQ(f.imp(1, 4), "importiert!");
    EXPECT_EQ(f.imp(2, 4), "- - -");   // no German amount
    EXPECT_EQ(f.imp(3, 4), "- - -");   // incoming money pays no liability
    const int row = 1;
    EXPECT_EQ(f.lst(row, 1), "E-100");
    EXPECT_TRUE(f.lst(row, 7).contains("Z"));
    EXPECT_EQ(f.lst(row, 9), "97,00");
    EXPECT_EQ(f.lst(row, 10), "20.03.26");
    EXPECT_EQ(f.lst(row, 11), "BANK");
    // The mark is read from the stored receipt, not from the grid: the transfer has already
    // written it to the book.
    EXPECT_TRUE(QV_STD::BitTest(stored(1).Status, RBX_F::RbPayReceived));
    EXPECT_FALSE(QV_STD::BitTest(stored(2).Status, RBX_F::RbPayReceived));

    // The list filled anew (as after a payment-order run) shows the values again.
    w->ListOfp();
    EXPECT_EQ(f.lst(row, 9), "97,00");
    EXPECT_EQ(f.lst(row, 10), "20.03.26");

    // A new evaluation takes the unbooked match's mark back.
    f.evaluateWindow();
    EXPECT_FALSE(QV_STD::BitTest(stored(1).Status, RBX_F::RbPayReceived));
    EXPECT_EQ(f.lst(row, 9), "");
}

TEST(AdrvblImport, TitlesWidthsAndAuto)
{
    ImpWin f({{"E-100", day(3, 3), 2, 100}});
    ADRVBL* w = f.w.get();
    f.openFile(f.file("bub.tsv", "Blz\tKontonr\tBetrag\r\n1\t2\t3\r\n"));
    EXPECT_EQ(f.imp(0, 0), "BLZ");
    EXPECT_EQ(f.imp(0, 1), "KONTONR");
    // Titles from the file are shown in capitals. "Status" keeps its spelling because the window
    // adds that column itself, behind the three of the file.
    EXPECT_EQ(f.imp(0, 3), "Status");
    EXPECT_EQ(w->ImpBlzCol, 0);
    EXPECT_EQ(w->ImpKtoCol, 1);
    EXPECT_NEAR(w->flxGImp->colWidth(1), 1100, 20);
    EXPECT_TRUE(w->lblAutoBC->styleSheet().contains("rgb(0,192,0)"));

    // "$" titles keep their "$" in the grid, at the width of any other title.
    f.openFile(f.file("bub.csv", "\"$Betrag\";Name;\"Zweck; lang\"\r\n\"-1,00\";A;\"x;y\";zuviel\r\n"));
    EXPECT_EQ(f.imp(0, 0), "$BETRAG");
    EXPECT_LT(w->flxGImp->colWidth(0), 900);
    // A semicolon inside quotes belongs to the field, in titles as in data.
    EXPECT_EQ(f.imp(0, 2), "ZWECK; LANG");
    EXPECT_EQ(f.imp(1, 2), "x;y");
    // The data row has four fields under three titles. The surplus "zuviel" is dropped, and column
    // 3 stays the status column with the row number.
    EXPECT_EQ(f.imp(1, 3), "1");
}

TEST(AdrvblImport, TwoEqualTurnoversSettleTwoLiabilities)
{
    ImpWin f({{"E-1", day(3, 3), 2, 50}, {"E-2", day(4, 3), 2, 50}});
    // Neither row names a receipt, so the amount has to decide. The second row must pass over the
    // liability the first one took: 10.03. goes to E-1 and 11.03. to E-2.
    f.openFile(f.file("bub.csv", "Name;Betrag;Buchungstag\r\nLieferant;-50,00;10.03.26\r\nLieferant;-50,00;11.03.26\r\n"));
    f.w->cmdKeys[7]->click();
    EXPECT_EQ(f.imp(1, 3), "importiert!");
    EXPECT_EQ(f.imp(2, 3), "importiert!");
    EXPECT_EQ(f.lst(1, 10), "10.03.26");
    EXPECT_EQ(f.lst(2, 10), "11.03.26");
}

TEST(AdrvblImport, DeleteAndEmptyFile)
{
    ImpWin f({{"E-1", day(3, 3), 2, 50}});
    ADRVBL* w = f.w.get();
    f.openFile(f.file("bub.csv", "Name;Betrag\r\nA;-1,00\r\nB;-2,00\r\n"));
    w->flxGImp->setRow(1);
    w->flxGImp->setRowSel(2);
    {
        MsgScript boxes{{"Löschen von 2 Position(en)?", Answer::Yes}};
        w->cmdKeys[8]->click();
    }
    EXPECT_EQ(CMNDLG::ImpRows, 0);
    // With all data rows deleted the grid still has two rows, the titles and one blank row.
    EXPECT_EQ(w->flxGImp->rows(), 2);
    EXPECT_EQ(f.imp(0, 0), "NAME");

    const QString empty = f.file("leer.csv", QString());
    f.openFile(empty, {{"Es wurden keine IMPORT-Daten gefunden!"}});
    EXPECT_TRUE(QFile::exists(empty));
    f.openFile(f.file("k.sta", ":20:X\r\n"), {{"FÜr FTAM-Dateien benötigen Sie einen FTAM-Converter!"}});
}

} // namespace

namespace {

TEST(AdrvblImport, StatementTakesTheHouseBankLinesWhileAutoShows)
{
    ImpWin f({{"E-1", day(3, 3), 2, 50}});
    // The house bank is address 2. The record is read before it is changed, so its other fields
    // survive the write, and HausBank[0] then points to it.
    ADR_F::AdrHead.Grp = "KRD";
    ADR_F::AdrFile("get", 2);
    ADR_F::AdrVal.BankBLZ = "76050101";
    ADR_F::AdrVal.BankKtoNr = "0012345678";
    ADR_F::AdrFile("put", 2);
    ADR_F::AdrFile("close");
    MDT_F::Mdt.HausBank[0] = 2;
    // The constructor evaluated before the house bank existed. Closing the book and evaluating
    // again lets BankKeysInit() run with the new bank data.
    f.w->CloseBook();
    f.evaluateWindow();
    f.w->ImportState(2);
    ASSERT_TRUE(f.w->AutoBC);
    EXPECT_FALSE(f.w->lblAutoBC->isHidden());
    // Puts StaMode to 1 for this test and restores the old value at its end.
    rt::test::Restore<int> mode{StaMode, 1};
    f.openFile(rt::test::testData("statement.sta"));
    EXPECT_EQ(CMNDLG::ImpCols, 10);
    EXPECT_EQ(CMNDLG::ImpRows, 2);   // the third line is of another account
    EXPECT_EQ(f.imp(1, 3), "30.11.2007");
    EXPECT_EQ(f.imp(1, 10), "");
}

} // namespace
