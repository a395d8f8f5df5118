// The product catalogue dialog driven through keys and clicks: marking, searching by text
// and by letter, paging, the sort mode handed back, the details with the picture, the
// export of the marked products and the pop-up copy.
#include "dlgLgrLst.h"

#include "LgrCatalogSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace LGR_F;
using lgrtest::LgrDir;
using lgrtest::catalogueProducts;
using lgrtest::handOver;
using lgrtest::headInFile;
using rt::test::MsgScript;

namespace {

// The names stand in alphabetical order and are entered in that order, so a product's position
// sorted by name equals its record number: Birne is 2, Bohne 3, Feige 6. Two names begin with B
// and none with C, and the search cases depend on both. A new name in the middle would shift the
// positions expected in nearly all the tests below.
const QStringList Fruits{"Apfel", "Birne", "Bohne", "Dattel", "Erbse", "Feige"};

// Shows the catalogue modally and runs act while it is open; "Abbruch" ends it when act
// left it open.
void runCatalogue(const std::function<void(dlgLgrLst&)>& act)
{
    dlgLgrLst dlg;
    bool ran = false;
    // The timer is set before showModal because that call blocks; the lambda then runs inside the
    // modal event loop.
    QTimer::singleShot(0, [&] {
        dlg.activateWindow();
        // Keys and focus checks need an active window, so act must not start earlier.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
        act(dlg);
        // A failed ASSERT inside act leaves only act itself, so this line and the closing click
        // below still run.
        ran = true;
        // Without this click showModal would not return and the test would hang.
        if (dlg.isVisible()) dlg.cmdKeys[0]->click();
    });
    dlg.showModal();
    EXPECT_TRUE(ran);
}

QString status(dlgLgrLst& d) { return d.statusBar()->panelText(1); }

// Types a search text, moves on to the sort modes with Enter and starts with Enter.
void searchFor(dlgLgrLst& d, const QString& text, int mode)
{
    // The field is cleared because keyClicks types into whatever text is already there.
    d.txtSearch->setFocus();
    d.txtSearch->clear();
    QTest::keyClicks(d.txtSearch, text);
    // The first Enter leaves the text field, the second one, sent to the sort-mode list, starts
    // the search. The mode has to be chosen between the two.
    QTest::keyClick(d.txtSearch, Qt::Key_Return);
    d.cboSM->setCurrentIndex(mode);
    QTest::keyClick(d.cboSM, Qt::Key_Return);
}

} // namespace

TEST(LgrCatalogDialog, OpensOnTheStartPositionInTheActiveSortMode)
{
    LgrDir d;
    catalogueProducts(Fruits);
    // Sort mode 1 and start position 3 are handed over, which makes Bohne the current entry.
    handOver(1, 3);
    runCatalogue([](dlgLgrLst& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Produktkatalog");
        EXPECT_EQ(dlg.cboSM->count(), 2);
        EXPECT_EQ(dlg.cboSM->itemText(0), "Code");
        EXPECT_EQ(dlg.cboSM->itemText(1), "Produkt Bez.");
        EXPECT_EQ(dlg.cboSM->currentIndex(), 1);
        EXPECT_EQ(dlg.flxgLst->text(0, 0), "Produkt");
        EXPECT_EQ(dlg.flxgLst->text(0, 1), "ArtCode");
        // Row 0 holds the column titles, so the entry at position 3 appears in row 1 as the first
        // one shown.
        EXPECT_EQ(dlg.flxgLst->text(1, 0), "Bohne");
        EXPECT_EQ(dlg.Current(), 3);
        // The scroll bar carries the current position itself, not an offset: its value is 3 and
        // its maximum is the number of entries, 6.
        EXPECT_EQ(dlg.vscListe->value(), 3);
        EXPECT_EQ(dlg.vscListe->maximum(), 6);
        EXPECT_EQ(status(dlg), "Markiert: 0 von 6");
        EXPECT_TRUE(dlg.picDetails->isHidden());
        EXPECT_TRUE(dlg.vscListe->hasFocus());
    });
    // The dialog was left with "Abbruch", which gives result 0 but still hands back the position.
    // The index must be closed again by then.
    EXPECT_EQ(LgrSelResult, 0);
    EXPECT_EQ(LgrSelPos, 3);
    EXPECT_FALSE(IDX_F::IdxIsOpen());
}

TEST(LgrCatalogDialog, BlankKeyTogglesAndMovesOnExceptOnTheLastEntry)
{
    struct Case { int start; int after; };
    // From 3 the position moves to 4; from 6 there is no next entry, so it stays at 6 although the
    // entry is marked.
    const Case cases[] = {{3, 4}, {1, 2}, {6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        LgrDir d;
        catalogueProducts(Fruits);
        handOver(1, c.start);
        runCatalogue([&](dlgLgrLst& dlg) {
            QTest::keyClick(dlg.vscListe, Qt::Key_Space);
            EXPECT_EQ(dlg.Current(), c.after);
            // A marked entry has a value above 0 in LgrSel. It is looked up by the start position
            // because the current position has already moved on.
            EXPECT_TRUE(LgrSel[std::size_t(c.start)] > 0);
            EXPECT_EQ(status(dlg), "Markiert: 1 von 6");
            // The marked row shows in the highlight colours.
            const int row = c.start - dlg.Top() + 1;
            // The grid row is the position less the first one shown, plus 1 for the title row:
            // position 3 with Top 3 is row 1.
            EXPECT_EQ(dlg.flxgLst->cellForeColor(row, 0), QColor(Qt::white));
            // Enter takes the selection over, which gives result 1 and the number of marked
            // products.
            QTest::keyClick(dlg.vscListe, Qt::Key_Return);
        });
        EXPECT_EQ(LgrSelResult, 1);
        EXPECT_EQ(LgrSelPos, c.after);
        EXPECT_EQ(LgrSelMarked, 1);
    }
}

TEST(LgrCatalogDialog, AllMarkedThenOneToggle)
{
    LgrDir d;
    catalogueProducts(Fruits);
    handOver(1, 2);
    runCatalogue([](dlgLgrLst& dlg) {
        dlg.cmdKeys[3]->click();
        EXPECT_EQ(status(dlg), "Markiert: 6 von 6");
        // This button works like the blank key: it turns the mark of entry 2 off, leaving 5, and
        // moves on to entry 3.
        dlg.cmdKeys[4]->click();
        EXPECT_EQ(status(dlg), "Markiert: 5 von 6");
        EXPECT_EQ(dlg.Current(), 3);
        // This button removes all marks at once, whatever the current position.
        dlg.cmdKeys[2]->click();
        EXPECT_EQ(status(dlg), "Markiert: 0 von 6");
    });
}

TEST(LgrCatalogDialog, SearchByText)
{
    struct Case { const char* text; int count; int current; QString firstRow; int beeps; };
    // Current counts within the list the search leaves behind. "bo" leaves one entry, so Bohne is
    // 1 there and not 3; "c" finds nothing and keeps all six, so the next name in order, Dattel,
    // is at its usual position 4.
    const Case cases[] = {
        {"bo", 1, 1, "Bohne", 1},    // a match: only the matching entries, with a beep
        {"b", 2, 1, "Birne", 1},
        {"c", 6, 4, "Dattel", 0},    // none: the whole index from the nearest entry, silently
        {"", 6, 1, "Apfel", 1},      // empty: the whole index from the first entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LgrDir d;
        catalogueProducts(Fruits);
        // Starting in mode 0 at position 5 makes the results differ from the start: no case ends
        // at 5, and a stored mode of 1 can only come from the search.
        handOver(0, 5);
        runCatalogue([&](dlgLgrLst& dlg) {
            // The beep counter runs on across the cases, so the difference is compared.
            const int before = rt::beepCount();
            searchFor(dlg, c.text, 1);
            EXPECT_EQ(rt::beepCount() - before, c.beeps);
            // Slot 0 of LgrSel holds the number of entries; the entries themselves begin at 1.
            EXPECT_EQ(LgrSel[0], c.count);
            EXPECT_EQ(dlg.Current(), c.current);
            EXPECT_EQ(dlg.flxgLst->text(0, 0), "Produkt");
            EXPECT_EQ(dlg.flxgLst->text(1, 0), c.firstRow);
            EXPECT_EQ(status(dlg), QString("Markiert: 0 von %1").arg(c.count));
        });
        // The search wrote the sort mode into the file header.
        EXPECT_EQ(headInFile(d.products("LGRSTM.qvd")).SortAktiv, 1);
    }
}

TEST(LgrCatalogDialog, LetterSearch)
{
    struct Case { int start; const char* keys; int after; };
    // The current entry is examined last or not at all: from 3 the search passes 4, 5 and 6,
    // starts again at the top and stops at Birne, although Bohne at 3 begins with B too.
    const Case cases[] = {
        {6, "a", 1},    // on the last entry the first is examined first
        {1, "b", 2},
        {3, "b", 2},    // past the Bs the search begins again at the top
        {2, "c", 2},    // no entry starts with C: the position stays
        {1, "f", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        LgrDir d;
        catalogueProducts(Fruits);
        handOver(1, c.start);
        runCatalogue([&](dlgLgrLst& dlg) {
            QTest::keyClicks(dlg.vscListe, c.keys);
            EXPECT_EQ(dlg.Current(), c.after);
            // Unlike the text search, a letter only moves the position: the list keeps its six
            // entries and nothing is marked.
            EXPECT_EQ(status(dlg), "Markiert: 0 von 6");
            EXPECT_EQ(dlg.cancelButton(), dlg.cmdKeys[0]);
            EXPECT_TRUE(dlg.cmdKeys[5]->isEnabled());
        });
        // The dialog is closed with "Abbruch" here, and the position reached is handed back all
        // the same.
        EXPECT_EQ(LgrSelPos, c.after);
    }
}

TEST(LgrCatalogDialog, TakingOverKeepsTheSortModeInMemoryOnly)
{
    LgrDir d;
    catalogueProducts(Fruits);
    handOver(0, 1);
    runCatalogue([](dlgLgrLst& dlg) {
        dlg.cboSM->setCurrentIndex(1);
        dlg.cmdKeys[5]->click();
    });
    EXPECT_EQ(LgrSelResult, 1);
    // Taking over changes the mode in the header buffer, while the file keeps 0 until someone
    // writes the header. The text search differs in that it writes the file at once.
    EXPECT_EQ(LgrHead.SortAktiv, 1);
    EXPECT_EQ(headInFile(d.products("LGRSTM.qvd")).SortAktiv, 0);

    // Cancelling hands back 0 and leaves the header alone.
    handOver(0, 2);
    runCatalogue([](dlgLgrLst& dlg) {
        dlg.cboSM->setCurrentIndex(1);
        QTest::keyClick(dlg.vscListe, Qt::Key_Escape);
    });
    EXPECT_EQ(LgrSelResult, 0);
    EXPECT_EQ(LgrSelPos, 2);
    EXPECT_EQ(LgrHead.SortAktiv, 0);
}

TEST(LgrCatalogDialog, PagingMovesTheGridByOneRowAndReadsOneProduct)
{
    LgrDir d;
    QStringList names;
    // Padding to three digits makes text order equal number order; without it P10 would sort
    // before P2.
    for (int i = 1; i <= 60; ++i) names << QString("P%1").arg(i, 3, 10, QChar('0'));
    catalogueProducts(names);
    handOver(1, 1);
    runCatalogue([](dlgLgrLst& dlg) {
        const int shown = dlg.flxgLst->rows() - 1;
        // The number of visible rows depends on the grid's size, so the test computes with it.
        // There must be fewer rows than products, with some left over, or the steps below could
        // not scroll.
        ASSERT_GE(shown, 5);
        ASSERT_LT(shown, 59);
        // One press fewer than there are rows leads from entry 1 to the last visible row: with 20
        // rows, 19 presses reach entry 20 and Top is still 1.
        for (int i = 1; i < shown; ++i) QTest::keyClick(dlg.vscListe, Qt::Key_Down);
        EXPECT_EQ(dlg.Current(), shown);
        EXPECT_EQ(dlg.Top(), 1);
        // The counter is noted just before the step that scrolls. Rows already on the page are
        // kept and moved, so one more product is read and not a whole page.
        const long long reads = dlg.page().reads();
        QTest::keyClick(dlg.vscListe, Qt::Key_Down);
        EXPECT_EQ(dlg.Top(), 2);
        EXPECT_EQ(dlg.page().reads(), reads + 1);
        EXPECT_EQ(dlg.flxgLst->text(1, 0), "P002");
        EXPECT_EQ(dlg.flxgLst->text(shown, 0), QString("P%1").arg(shown + 1, 3, 10, QChar('0')));
        // The grid's own cursor stays on the bottom row while the entries move up beneath it.
        EXPECT_EQ(dlg.flxgLst->row(), shown);
        // The wheel arrives as Alt+Up and Alt+Down.
        QTest::keyClick(dlg.vscListe, Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(dlg.Current(), shown);
        QTest::keyClick(dlg.vscListe, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(dlg.Current(), shown + 1);
        // Page Down leaves the rows and starts the page anew below.
        QTest::keyClick(dlg.vscListe, Qt::Key_End);
        EXPECT_EQ(dlg.Current(), 60);
        EXPECT_EQ(dlg.flxgLst->text(shown, 0), "P060");
        // A click on a row makes it current.
        const QRect cell = dlg.flxgLst->visualItemRect(dlg.flxgLst->item(2, 0));
        // The click goes to the viewport because a Qt item view receives its mouse events there
        // and visualItemRect gives viewport coordinates.
        QTest::mouseClick(dlg.flxgLst->viewport(), Qt::LeftButton, {}, cell.center());
        // After End the first row shows entry 60 - shown + 1, and row 2 the one after it: with 20
        // rows, 41 and 42.
        EXPECT_EQ(dlg.Current(), 60 - shown + 2);
    });
}

TEST(LgrCatalogDialog, DetailsShowPricesAndThePictureInItsFrame)
{
    LgrDir d;
    rt::test::Restore rates(QV_FIL::UstSatz, std::array<double, 10>{0, 19, 7, 0, 0, 0, 0, 0, 0, 0});
    const auto recs = catalogueProducts(Fruits);
    // recs counts from 0, so recs[1] is the record of the second product, Birne. The record is
    // read into the buffers, changed there and written back before the dialog opens.
    LgrFile("get", recs[1]);
    LgrVal.Preis[4] = 10;   // EKStufen 4, StdVK 0: the first sales level
    LgrVal.ArtText = "Saftig\r\nSüß";
    LgrFile("put", recs[1]);
    QImage img(400, 100, QImage::Format_RGB32);   // 6000 x 1500 twips
    img.fill(Qt::red);
    // The file name carries the record number in five digits, which is how the dialog finds the
    // picture of record 2.
    ASSERT_TRUE(img.save(rt::nativePath(LGR_F::LgrImageDir()) + "/PrdPic00002.jpg", "JPG"));
    handOver(1, 2);
    runCatalogue([](dlgLgrLst& dlg) {
        QTest::keyClick(dlg.vscListe, Qt::Key_Right);
        EXPECT_FALSE(dlg.picDetails->isHidden());
        EXPECT_TRUE(dlg.toolBar()->button("Eigenschaften")->isChecked());
        EXPECT_EQ(dlg.txtData[0]->toPlainText(), "[00100002]");
        EXPECT_EQ(dlg.txtData[1]->toPlainText(), "Birne");
        // The stored line break CR LF comes back from the text box as a single LF.
        EXPECT_EQ(dlg.txtData[2]->toPlainText(), "Saftig\nSüß");
        EXPECT_EQ(dlg.lblFeld[1]->text(), "USt 19,00 %");
        // The net price is 10,00; 19 % of it is 1,90, and the sum is 11,90.
        EXPECT_EQ(dlg.lblFeld[3]->text(), "10,00");
        EXPECT_EQ(dlg.lblFeld[4]->text(), "1,90");
        EXPECT_EQ(dlg.lblFeld[5]->text(), "11,90");
        // The picture is scaled into the room of the frame and centred.
        EXPECT_EQ(rt::toTwips(dlg.picPrdRahmen->width()), 2685);
        EXPECT_EQ(rt::toTwips(dlg.picPrdRahmen->height()), 2805);
        EXPECT_FALSE(dlg.picPrdBild->pixmap().isNull());
        // The frame leaves 2685 - 2 * 120 = 2445 twips of width. The picture, 6000 wide, is scaled
        // by 0.4075, which turns its height of 1500 into 611.25.
        EXPECT_EQ(dlg.picPrdBild->geometry(), QRect(rt::toPx(120), rt::toPx((2805 - 611.25) / 2 + 120),
                                                    rt::toPx(2445), rt::toPx(611.25)));
        // A product without a picture shows the empty frame.
        QTest::keyClick(dlg.vscListe, Qt::Key_Down);
        dlg.cmdKeys[6]->click();
        EXPECT_EQ(dlg.txtData[1]->toPlainText(), "Bohne");
        EXPECT_TRUE(dlg.picPrdBild->pixmap().isNull());
        // With no picture the label fills the frame except for a margin of 60 twips on each side,
        // so the geometry of the picture shown before must not remain.
        EXPECT_EQ(dlg.picPrdBild->geometry(), QRect(rt::toPx(60), rt::toPx(60), rt::toPx(2685 - 120), rt::toPx(2805 - 120)));
        // The picture sizes of the frame.
        struct Case { double w, h, fitW, fitH; };
        // The tighter side sets the scale within 2445 x 2325 twips. For 4000 x 1000 it is the
        // width, factor 0.61125; for 1000 x 4000 the height, factor 0.58125, giving 581.25 x 2325.
        for (const Case& c : {Case{4000, 1000, 2445, 611.25}, Case{1000, 4000, 581.25, 2325},
                              Case{5000, 10000, 1162.5, 2325}}) {
            const LgrCatalog::PicBox b = dlg.placePicture(c.w, c.h);
            EXPECT_DOUBLE_EQ(b.width, c.fitW);
            EXPECT_DOUBLE_EQ(b.height, c.fitH);
            // Across, the centre is that of the frame, 1342.5; down, it lies 120 twips below the
            // middle, at 1522.5.
            EXPECT_DOUBLE_EQ(b.left + b.width / 2, 2685.0 / 2);
            EXPECT_DOUBLE_EQ(b.top + b.height / 2, 2805.0 / 2 + 120);
        }
        QTest::keyClick(dlg.vscListe, Qt::Key_Left);
        EXPECT_TRUE(dlg.picDetails->isHidden());
        EXPECT_TRUE(dlg.toolBar()->button("Listenansicht")->isChecked());
    });
}

TEST(LgrCatalogDialog, BrokenPictureShowsTheEmptyFrame)
{
    LgrDir d;
    catalogueProducts(Fruits);
    // The file has the right name for record 1 but cannot be decoded, so loading fails only after
    // the file has been found.
    ASSERT_TRUE(lgrtest::writeAll(rt::nativePath(LGR_F::LgrImageDir()) + "/PrdPic00001.jpg", "not a picture"));
    handOver(1, 1);
    runCatalogue([](dlgLgrLst& dlg) {
        dlg.CmdExec(9);
        EXPECT_TRUE(dlg.picPrdBild->pixmap().isNull());
        EXPECT_TRUE(dlg.picPrdBild->isVisible());
    });
}

TEST(LgrCatalogDialog, ExportOfThreeMarkedProductsReadsBack)
{
    LgrDir d;
    catalogueProducts(Fruits);
    handOver(1, 2);
    const QString target = d.data("katalog.tsv");
    runCatalogue([&](dlgLgrLst& dlg) {
        // Each blank marks and moves on, so three presses from position 2 mark 2, 3 and 4: Birne,
        // Bohne and Dattel.
        for (int i = 0; i < 3; ++i) QTest::keyClick(dlg.vscListe, Qt::Key_Space);
        EXPECT_EQ(status(dlg), "Markiert: 3 von 6");
        // The script must exist before the click, because the click opens the file dialog and
        // waits for the answer given here.
        MsgScript s{{"Datenexport nach", rt::Answer::Ok, target, rt::DialogRequest::FileSave}};
        dlg.cmdKeys[1]->click();
    });
    const QString path = rt::storedDir(d.dir.data()) + "katalog.tsv";
    QList<QStringList> rows;
    // Mode 1 reads the first line and mode 2 the following ones; each call leaves its line in
    // TxtLine, and a result other than 1 ends the loop.
    for (int r = QV_FIL::LineRead(path, 1); r == 1; r = QV_FIL::LineRead(path, 2))
        rows << QV_FIL::FieldSplit(QV_FIL::TxtLine, QV_FIL::FieldSep(path));
    // One title line and three products. The titles must match LgrFieldNames, so exported columns
    // and field names stay in step.
    ASSERT_EQ(rows.size(), 4);
    QStringList titles;
    int count = 0;
    LGR_U::LgrFieldNames(titles, count);
    EXPECT_EQ(rows[0], titles);
    EXPECT_EQ(rows[0].size(), 20);
    EXPECT_EQ(rows[1][1], "Birne");
    EXPECT_EQ(rows[2][1], "Bohne");
    EXPECT_EQ(rows[3][1], "Dattel");
}

TEST(LgrCatalogDialog, PopupCopiesTheCurrentRow)
{
    LgrDir d;
    catalogueProducts(Fruits);
    handOver(1, 4);
    runCatalogue([](dlgLgrLst& dlg) {
        dlg.mnuSub->trigger(0);
        const QString clip = QApplication::clipboard()->text();
        // The columns are separated by tabs and begin with the name and the code, as in the grid.
        EXPECT_TRUE(clip.startsWith("Dattel\t00100004\t")) << clip.toStdString();
    });
}

TEST(LgrCatalogDialog, EmptySelectionShowsEmptyRows)
{
    LgrDir d;
    catalogueProducts(Fruits);
    handOver(1, 1);
    // This replaces the selection set up by handOver. Only slot 0 with the count 0 remains, so
    // there is no entry 1 to read.
    LgrSel = {0};
    LgrSelRec = {0};
    runCatalogue([](dlgLgrLst& dlg) {
        EXPECT_TRUE(dlg.flxgLst->text(1, 0).isEmpty());
        EXPECT_EQ(status(dlg), "Markiert: 0 von 0");
        // Marking, letter search and details all work on the current entry; with an empty list
        // they must do nothing and leave the mark count at 0.
        QTest::keyClick(dlg.vscListe, Qt::Key_Space);
        QTest::keyClicks(dlg.vscListe, "a");
        dlg.CmdExec(9);
        EXPECT_EQ(dlg.txtData[1]->toPlainText(), "");
    });
    EXPECT_EQ(LgrSelMarked, 0);
}
