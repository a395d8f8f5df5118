// The account balances table: columns and amounts of a booked month in the currency
// modes, the selected account in and out of the chart header, keys, the copy to the
// clipboard, the empty chart, and the printed table read back from the PDF.
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrnTestSupport.h"
#include "../../documents/ui/PrintDialogScript.h"
#include "PrintBooksSupport.h"

#include "Grid.h"
#include "LayoutCheck.h"
#include "dlgFbSld.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace fibutest;
using FIBU_F::KplHead;
using FIBU_F::KplLst;

namespace {

class SldTable : public PrnTest {
protected:
    void book(int whgModus)
    {
        books.reset();   // the old books restore their directories first
        books = std::make_unique<PrintBooks>(whgModus);
        MDT_F::MdtNr = 1;
    }
    std::unique_ptr<dlgFbSld> open()
    {
        auto d = std::make_unique<dlgFbSld>(books->SldVor, books->SldMon);
        d->show();
        return d;
    }
    // Grid row of the account with that number.
    static int rowOf(const dlgFbSld& d, const QString& number)
    {
        for (int r = 1; r < d.flxgLst->rows(); ++r)
            if (d.flxgLst->text(r, 0).startsWith(number + " ")) return r;
        return -1;
    }
    static QStringList cells(const dlgFbSld& d, int r)
    {
        QStringList l;
        for (int c = 0; c < 5; ++c) l << d.flxgLst->text(r, c);
        return l;
    }
    // Only these accounts in the chart, in this order (the chart in memory).
    void chartOf(const QStringList& numbers)
    {
        std::vector<FIBU_F::KplRecord> keep;
        for (const QString& n : numbers) keep.push_back(KplLst[FIBU_F::KplPos[books->key(n)]]);
        for (std::size_t i = 0; i < keep.size(); ++i) KplLst[i + 1] = keep[i];
        KplHead.Anz = qint16(keep.size());
    }
    QString out() const { return tmp.filePath("out.pdf"); }
    // True when row r stands wholly in the grid's view.
    static bool inSight(const rt::Grid* g, int r)
    {
        const int y = g->rowViewportPosition(r);
        return y >= 0 && y + g->rowHeight(r) / rt::TwipsPerPixel <= g->viewport()->height();
    }

    std::unique_ptr<PrintBooks> books;
};

} // namespace

TEST_F(SldTable, ColumnsAndAmountsOfTheMonth)
{
    book(2);
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "ZEPHANY - Kontensalden");
    ASSERT_EQ(d->flxgLst->rows(), KplHead.Anz + 1);
    EXPECT_EQ(d->flxgLst->cols(), 5);
    EXPECT_EQ(cells(*d, 0), QStringList({"Konto", "Vortrag EUR", "Saldo EUR", "Bestand EUR", ""}));
    // The designed width, or wider where a designation needs it (LongAccountNamesShowWhole).
    EXPECT_GE(d->flxgLst->colWidth(0), 2400);
    // A long designation is never shortened to "0400-...".
    EXPECT_EQ(d->flxgLst->textElideMode(), Qt::ElideNone);
    EXPECT_FALSE(d->flxgLst->wordWrap());
    for (int c = 1; c <= 3; ++c) EXPECT_TRUE(d->flxgLst->colAlignment(c) & Qt::AlignRight) << c;
    EXPECT_TRUE(d->cmdPrint->isEnabled());

    // Brought in from January and February, March's movement, the balance after it.
    struct Case { const char* number; const char* vor; const char* mon; const char* bestand; } cases[] = {
        {"1000", "40,00", "1.472,66", "1.512,66"},
        {"1200", "190,00", "930,83", "1.120,83"},
        {"1410", "0,00", "650,00", "650,00"},
        {"4930", "70,00", "92,34", "162,34"},
        {"8400", "-300,00", "-3.145,83", "-3.445,83"},
        {"0027", "0,00", "0,00", "0,00"},
    };
    for (const Case& c : cases) {
        const int r = rowOf(*d, c.number);
        ASSERT_GT(r, 0) << c.number;
        EXPECT_EQ(r, FIBU_F::KplPos[books->key(c.number)]) << c.number;
        EXPECT_EQ(d->flxgLst->text(r, 0), KplLst[r].KtoBez.str()) << c.number;
        EXPECT_EQ(cells(*d, r).mid(1), QStringList({c.vor, c.mon, c.bestand, ""})) << c.number;
    }
}

TEST_F(SldTable, CurrencyModes)
{
    struct Case { int mode; const char* title; const char* vor; const char* mon; const char* bestand; } cases[] = {
        {0, "Vortrag DM ", "40,00", "1.472,66", "1.512,66"},   // DM as stored
        {1, "Vortrag EUR", "20,45", "752,96", "773,41"},        // DM shown in euros
    };
    for (const Case& c : cases) {
        book(c.mode);
        auto d = open();
        EXPECT_EQ(d->flxgLst->text(0, 1), c.title) << c.mode;
        EXPECT_EQ(d->flxgLst->text(0, 3).left(8), "Bestand ") << c.mode;
        EXPECT_EQ(cells(*d, rowOf(*d, "1000")).mid(1, 3), QStringList({c.vor, c.mon, c.bestand})) << c.mode;
    }
}

TEST_F(SldTable, BalanceAfterTheMonthIsRoundedToCents)
{
    book(2);
    const int k = books->key("1000");
    books->SldVor[k] = 100.0;
    books->SldMon[k] = -30.0;
    auto d = open();
    EXPECT_EQ(cells(*d, rowOf(*d, "1000")).mid(1, 3), QStringList({"100,00", "-30,00", "70,00"}));
    books->SldVor[k] = 0.1;
    books->SldMon[k] = 0.2;   // 0.30000000000000004
    d = open();
    EXPECT_EQ(d->flxgLst->text(rowOf(*d, "1000"), 3), "0,30");
}

TEST_F(SldTable, OpensOnTheChartPositionAndHandsTheSelectionBack)
{
    book(2);
    struct Case { int pos, row; } cases[] = {{12, 12}, {0, 1}, {-3, 1}, {KplHead.Anz + 1, 1}, {KplHead.Anz, KplHead.Anz}};
    for (const Case& c : cases) {
        KplHead.Pos = qint16(c.pos);
        auto d = open();
        EXPECT_EQ(d->SelRow, c.row) << c.pos;
        EXPECT_EQ(d->flxgLst->row(), c.row) << c.pos;
        EXPECT_EQ(d->flxgLst->col(), 0) << c.pos;
        EXPECT_EQ(d->flxgLst->colSel(), 4) << c.pos;
        EXPECT_TRUE(inSight(d->flxgLst, c.row)) << c.pos;
    }

    // A row chosen by the user goes back as position and account key; Escape closes.
    auto d = open();
    d->flxgLst->setFocus();
    d->flxgLst->setRow(5);
    EXPECT_EQ(d->SelRow, 5);
    QTest::keyClick(d->flxgLst, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(KplHead.Pos, 5);
    EXPECT_EQ(KplHead.PosKey, KplLst[5].Index);

    // The close button does the same.
    d = open();
    d->flxgLst->setRow(7);
    d->cmdClose->click();
    EXPECT_EQ(KplHead.Pos, 7);
    EXPECT_EQ(KplHead.PosKey, KplLst[7].Index);
}

TEST_F(SldTable, HomeEndAndAltArrows)
{
    book(2);
    const int last = KplHead.Anz;
    ASSERT_GT(last, 40);
    KplHead.Pos = 20;
    auto d = open();
    rt::Grid* g = d->flxgLst;
    g->setFocus();
    QTest::keyClick(g, Qt::Key_End);
    EXPECT_EQ(g->row(), last);
    EXPECT_EQ(d->SelRow, last);
    EXPECT_EQ(g->colSel(), 4);
    EXPECT_TRUE(inSight(g, last));
    QTest::keyClick(g, Qt::Key_Home);
    EXPECT_EQ(g->row(), 1);
    EXPECT_TRUE(inSight(g, 1));
    // Alt+Down and Alt+Up scroll by one row and leave the selection.
    const int top = g->topRow();
    QTest::keyClick(g, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(g, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(g->topRow(), top + 2);
    QTest::keyClick(g, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(g->topRow(), top + 1);
    EXPECT_EQ(g->row(), 1);

    // A table of ten accounts: End selects the tenth, all of them in sight.
    chartOf({"0027", "0050", "0090", "0200", "0320", "0400", "0420", "0480", "0630", "0800"});
    d = open();
    QTest::keyClick(d->flxgLst, Qt::Key_End);
    EXPECT_EQ(d->flxgLst->row(), 10);
    for (int r = 1; r <= 10; ++r) EXPECT_TRUE(inSight(d->flxgLst, r)) << r;
}

TEST_F(SldTable, CopiesTheSelectedRowsAsTabText)
{
    book(2);
    auto d = open();
    const int r = rowOf(*d, "1000");
    ASSERT_EQ(rowOf(*d, "1010"), r + 1);
    d->flxgLst->setRow(r);
    d->flxgLst->setCol(0);
    d->flxgLst->setColSel(4);
    QApplication::clipboard()->setText("alt");
    d->mnuEdit->trigger(0);
    const QString kasse = KplLst[r].KtoBez.str();
    EXPECT_EQ(kasse.size(), 32);
    EXPECT_EQ(QApplication::clipboard()->text(), kasse + "\t40,00\t1.472,66\t1.512,66\t");

    d->flxgLst->setRowSel(r + 1);
    d->flxgLst->setColSel(3);
    d->mnuEdit->trigger(0);
    EXPECT_EQ(QApplication::clipboard()->text(),
              kasse + "\t40,00\t1.472,66\t1.512,66\r" + KplLst[r + 1].KtoBez.str() + "\t0,00\t0,00\t0,00");
    EXPECT_EQ(d->mnuEdit->caption(0), "Kopieren (Clip)");
}

TEST_F(SldTable, EmptyChartShowsOneEmptyRowAndRefusesToPrint)
{
    book(2);
    FIBU_F::KplFile("clear", 0, 0);
    auto d = open();
    EXPECT_EQ(d->NoData, -1);
    EXPECT_EQ(d->flxgLst->rows(), 2);
    EXPECT_EQ(d->flxgLst->text(0, 0), "Konto");
    EXPECT_EQ(d->flxgLst->text(1, 0), "");
    EXPECT_FALSE(d->cmdPrint->isEnabled());
    {
        rt::test::MsgScript boxes{{"Es sind keine Daten angelegt!", rt::Answer::Ok}};
        d->flxgLst->setFocus();
        QTest::keyClick(d->flxgLst, Qt::Key_D);
        ASSERT_TRUE(boxes.done());
        EXPECT_EQ(boxes.seen()[0].title, "Drucken Kennerliste");
        EXPECT_EQ(boxes.seen()[0].style & rt::Information, rt::Information);
    }
    EXPECT_EQ(pdf::pages(out()), 0);
    d->close();
    EXPECT_EQ(KplHead.Pos, 1);
    EXPECT_EQ(KplHead.PosKey, 0);
}

TEST_F(SldTable, PrintedTableOfThreeAccounts)
{
    book(2);
    chartOf({"1000", "1200", "8400"});
    auto d = open();
    ASSERT_EQ(d->flxgLst->rows(), 4);
    {
        PrintDialogScript dialog;   // started as shown: one copy, printed at once
        d->cmdPrint->click();
        ASSERT_EQ(dialog.shown(), 1);
        EXPECT_EQ(dialog.seen[0].caption, "Druck..");
        EXPECT_EQ(dialog.seen[0].info, "Kontensalden Tabelle");
        EXPECT_EQ(dialog.seen[0].copies, "0");
        EXPECT_FALSE(dialog.seen[0].preview);
    }
    EXPECT_EQ(PrnDlgOk, -1);
    ASSERT_EQ(pdf::pages(out()), 1);
    const QString raw = pdf::text(out(), 1);
    QStringList lines;
    for (const QString& l : raw.split('\n')) lines << l.simplified();
    const QString t = lines.join('\n');
    for (const char* s : {"Holzbau Ackermann GmbH", "Kontensalden MÄRZ 2026", "Mandant 001: Hausverwaltung Brenner",
                          "14.03.2026", "Konto Vortrag EUR Saldo EUR Bestand EUR",
                          "\n1000 Kasse 40,00 1.472,66 1.512,66\n", "\n1200 Bank 190,00 930,83 1.120,83\n",
                          "\n8400 Erlöse 19% USt -300,00 -3.145,83 -3.445,83\n"})
        EXPECT_TRUE(t.contains(s)) << s << "\n" << raw.toStdString();
    EXPECT_FALSE(t.contains("1010 "));
    // The closing rule is one line wide, 76 characters, and comes after the rows.
    const QRegularExpression rule(QStringLiteral("(^|\\n)\\s*-{76}\\s*(\\n|$)"));
    EXPECT_GE(raw.count(rule), 1) << raw.toStdString();
    EXPECT_GT(raw.lastIndexOf(QString(76, '-')), raw.indexOf("8400 Erl"));
    EXPECT_TRUE(d->flxgLst->hasFocus() || !d->isActiveWindow());
}

TEST_F(SldTable, PrintDataLeavesTheEndOfTheJobToTheCaller)
{
    book(2);
    chartOf({"1000"});
    auto d = open();
    d->PrintData();
    EXPECT_EQ(pdf::pages(out()), 0);   // not printed yet
    QV_PRN::PrnEnd(0);
    ASSERT_EQ(pdf::pages(out()), 1);
    EXPECT_TRUE(pdf::text(out(), 1).simplified().contains("1000 Kasse 40,00 1.472,66 1.512,66"));
}

TEST_F(SldTable, OpensOverItsCallerAndLeavesItInSight)
{
    book(2);
    QWidget caller;
    caller.resize(800, 600);
    caller.show();
    {
        dlgFbSld d(books->SldVor, books->SldMon, &caller);
        d.show();
        EXPECT_TRUE(caller.isVisible());
        EXPECT_TRUE(caller.isEnabled());
        d.cmdClose->click();
    }
    EXPECT_TRUE(caller.isVisible());
}

// Account names as long as the chart holds them show whole in the table, whose window
// cannot be widened to read them: it is as wide as its names and amounts need, and lies
// on the screen.
TEST_F(SldTable, LongAccountNamesShowWhole)
{
    book(2);
    for (int i = 1; i <= KplHead.Anz && i < 4; ++i) {
        const QString number = KplLst[i].KtoBez.str().section(' ', 0, 0);
        KplLst[i].KtoBez = number + QStringLiteral(" Techn. Anlagen, Maschinen WWW");
    }
    auto d = open();
    QApplication::processEvents();
    const QStringList faults = rt::test::layoutFaults(d.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    EXPECT_TRUE(rt::screenArea().contains(rt::outerGeometry(d.get())));
}

TEST_F(SldTable, NothingToScrollSidewaysWhenTheAmountsGrow)
{
    // The table as it opens and after its amounts grew (another copy's postings read
    // when the user comes back to it): its columns fit the grid, the empty last one
    // fills what is left.
    book(2);
    auto d = open();
    QApplication::processEvents();
    EXPECT_EQ(d->flxgLst->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(d->flxgLst->columnWidth(4), 0);
    books->SldMon[books->key("1200")] = 98765.43;
    d->Reread = [] { return true; };
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    QApplication::setActiveWindow(d.get());
    QApplication::processEvents();
    const int r = rowOf(*d, "1200");
    ASSERT_GT(r, 0);
    EXPECT_EQ(d->flxgLst->text(r, 2), "98.765,43");
    EXPECT_EQ(d->flxgLst->horizontalScrollBar()->maximum(), 0);
    const QStringList faults = rt::test::layoutFaults(d.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}
