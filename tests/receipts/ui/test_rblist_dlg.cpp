// The receipt list and the payment list as a user meets them: paging with the scroll
// bar, keys, clicks and resizing, the cancellations from the receipt book, and the hold
// on the payment book.
#include "../ListTestSupport.h"

#include "Globals.h"
#include "Grid.h"
#include "RbLists.h"
#include "dlgAdrReList.h"
#include "dlgAdrZaList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace RBX_F;
using namespace listtest;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// Drives the receipt list and the payment list against books written for each test: entries are
// stored, the shared list tables filled, the dialog shown, and keys, clicks or scroll values sent;
// then the grid, the globals and the books are read back. The dialogs share global state.
// RbListPos hands a position to the receipt list and holds its current one afterwards, while the
// static LastF and LastC of each dialog carry over to its next showing. ListEnv therefore starts
// them at 0 in each test. An expected message box has to be named in a MsgScript before the key or
// click that raises it.
struct ListEnv : ListDir {
    rt::test::Restore<QWidget*> main{MainForm, nullptr};
    rt::test::Restore<QWidget*> caller{CallerForm, nullptr};
    rt::test::Restore<int> reF{dlgAdrReList::LastF, 0}, reC{dlgAdrReList::LastC, 0};
    rt::test::Restore<int> zaF{dlgAdrZaList::LastF, 0}, zaC{dlgAdrZaList::LastC, 0};
    rt::test::Restore<QString> today{Heute, QStringLiteral("14.12.2026")};
};

// count receipts R-1.. of customers, unposted, in the book of the year.
void receipts(int count)
{
    setGroup("DBT");
    for (int i = 1; i <= count; ++i) {
        // Start from an empty record each time, so that no field of the receipt before is carried
        // into this one.
        Rb = RbRecord();
        Rb.BelNr = QString("R-%1").arg(i);
        // The day stays within 1 to 28 for any count: i = 27 gives the 28th, i = 28 the 1st again.
        Rb.BelDatum = rt::PackedDate(Y, 3, 1 + i % 28);
        Rb.Name = QString("Kunde %1").arg(i);
        Rb.Netto = i;
        RbFile("newdat", 1, Y, 0);
    }
    listAll("DBT");
}

// The receipt number shown in the grid row of list position p.
QString shownAt(const RbListDialog& d, int p)
{
    // Grid row 0 holds the column titles, hence the + 1: with F() = 2, list position 5 stands in
    // row 4.
    const int row = p - d.F() + 1;
    // A position outside the grid gives a text that equals no receipt number, so a comparison
    // fails instead of reading a cell that is not there.
    return row >= 1 && row < d.flxGLst->rows() ? d.flxGLst->text(row, 0).trimmed() : QString("<not shown>");
}

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }

// The payment book of the year is open in this process.
bool paymentBookOpen()
{
    const QString name = QStringLiteral("ZBDBT26.001");
    // Each open descriptor of the process is a link under /proc/self/fd, so this works on Linux
    // only. The name looked for is fixed to one group and year; a test with another book would get
    // false here even while that book is open.
    for (const QFileInfo& f : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (QFileInfo(f.symLinkTarget()).fileName().compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

// The main road: a paid invoice of 119,00; its payment cancelled in the payment list,
// then the invoice in the receipt list.
TEST(RbListScenario, PaymentThenInvoiceCancelledFromTheLists)
{
    ListEnv env;
    const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
    bookReceipt("DBT", "R-1", "ERL", kd, 100, 19);
    bookReceipt("DBT", "R-2", "ERL", kd, 50, 9.5);
    payReceipt("DBT", 1, 119);
    setGroup("DBT");
    RbFile("get", 1, Y, 0);
    const int openBefore = RbHead.AnzOP;
    // R-1 (100 + 19 = 119) is paid, so only R-2 with 50 + 9,50 = 59,50 is left on the account.
    ASSERT_DOUBLE_EQ(vrr("DBT", kd, 3), 59.5);
    listAll("DBT");

    {
        dlgAdrZaList za;
        za.BereichTxt = "2026";
        za.modus = 1;
        za.show();
        EXPECT_EQ(za.windowTitle(), "Zahlungsverkehr (Kunden) 2026");
        EXPECT_TRUE(za.cmdKeys[2]->isVisible());
        EXPECT_FALSE(za.cmdKeys[1]->isVisible());
        EXPECT_EQ(za.N(), 1);
        EXPECT_EQ(za.flxGLst->text(0, 4), "Re-Btg (" + QV_STD::CurrName(QV_STD::WhgModus) + ")");
        EXPECT_EQ(za.flxGLst->text(1, 4), "119,00");
        // The script must stand before the key press, because the question comes up while the key
        // is being handled.
        MsgScript boxes{{"Löschen (Storno) der Zahlungsbuchung vom 20.03.26 per BANK", Answer::Yes}};
        QTest::keyClick(za.vscListe, Qt::Key_L);
        EXPECT_TRUE(boxes.done());
        EXPECT_TRUE(boxes.seen().at(0).text.contains("--- die zugehörende Buchung wird ebenfalls gelöscht ---"));
        EXPECT_EQ(za.N(), 0);
        EXPECT_EQ(za.flxGLst->text(1, 0), "");
        za.reject();
    }
    // The payment is dated 20.03.26, so its entry would stand in the journal of month 3.
    for (const QString& t : journalTexts(3)) EXPECT_FALSE(t.startsWith("ZE/")) << t.toStdString();
    setGroup("DBT");
    // Cancelling the payment has to clear the lowest status bit of the receipt and count it as
    // open again in the book's header; the account rises to 119 + 59,50 = 178,50.
    EXPECT_EQ(receiptAt(1).Status & 1, 0);
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzOP, openBefore + 1);
    EXPECT_DOUBLE_EQ(vrr("DBT", kd, 3), 178.5);
    EXPECT_DOUBLE_EQ(vrr("DBT", kd, 3) - 59.5, 119.0);   // back to the invoice's 119,00
    expectBooksAgree("DBT");

    // The list tables are shared by both dialogs and were last used for the payments, so they are
    // filled again before the receipts are shown.
    listAll("DBT");
    {
        dlgAdrReList re;
        re.BereichTxt = "2026";
        re.modus = 1;
        RbListPos = 1;
        re.show();
        EXPECT_EQ(re.windowTitle(), "Rechnungsausgang (Kunden) 2026");
        ASSERT_EQ(re.N(), 2);
        MsgScript boxes{{"Löschen (Storno) des Belegs Nr. R-1 vom 10.03.26", Answer::Yes}};
        re.cmdKeys[2]->click();
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(re.N(), 1);
        // R-2 moves up into the first row, and the row it leaves must be blank rather than keep
        // the old text.
        EXPECT_EQ(re.flxGLst->text(1, 0).trimmed(), "R-2");
        EXPECT_EQ(re.flxGLst->text(2, 0), "");
        re.reject();
        EXPECT_EQ(re.modus, 0);
    }
    const QStringList j = journalTexts(3);
    ASSERT_EQ(j.size(), 2) << j.join(" | ").toStdString();
    EXPECT_TRUE(j[0].startsWith("R-2"));
    EXPECT_DOUBLE_EQ(vrr("DBT", kd, 3), 59.5);
    expectBooksAgree("DBT");
}

TEST(RbListPaging, StartPositionFromTheHandOverOrTheLastShowing)
{
    ListEnv env;
    receipts(30);
    struct Case {
        int listPos;
        int expected;
    } cases[] = {{0, 1}, {12, 12}, {99, 30}, {0, 30}, {-1, 30}, {5, 5}};
    // The order of the cases matters, as each showing leaves its last position to the next. The
    // first 0 finds nothing remembered and gives 1; 99 is cut to the 30 receipts; the second 0 and
    // the -1 then take up that 30.
    for (const Case& c : cases) {
        // Set anew in every round, because the dialog writes its own position back into it.
        RbListPos = c.listPos;
        dlgAdrReList d;
        d.show();
        EXPECT_EQ(d.C(), c.expected) << c.listPos;
        EXPECT_EQ(d.vscListe->value(), c.expected) << c.listPos;
        EXPECT_EQ(RbListPos, c.expected) << c.listPos;
        EXPECT_EQ(shownAt(d, c.expected), QString("R-%1").arg(c.expected)) << c.listPos;
        d.reject();
    }
    // The payment list starts at its own last position whatever the hand-over holds.
    setGroup("DBT");
    for (int i = 1; i <= 8; ++i) {
        Zb = ZbRecord();
        Zb.BelIdx = qint16(i);
        Zb.ZahlDatum = rt::PackedDate(Y, 4, i);
        Zb.Betrag = i;
        ZbFile("newdat", 1, Y, 0);
    }
    listAll("DBT");
    {
        dlgAdrZaList z;
        z.show();
        EXPECT_EQ(z.C(), 1);
        z.vscListe->setValue(6);
        z.reject();
    }
    // A hand-over that differs from the remembered 6, so that a payment list which followed it
    // would show up as 2.
    RbListPos = 2;
    dlgAdrZaList z;
    z.show();
    EXPECT_EQ(z.C(), 6);
    EXPECT_EQ(z.flxGLst->text(z.C() - z.F() + 1, 9), "6");
}

TEST(RbListPaging, LastRowRedrawsTheSamePageAndTheNextStepMovesIt)
{
    ListEnv env;
    // The test goes as far as position 2 * R() - 1, so 60 receipts are enough up to R() = 30.
    receipts(60);
    RbListPos = 1;
    dlgAdrReList d;
    d.show();
    const int r = d.R();
    // With less than 4, the value r - 2 below would be the start position 1 or lower, and setting
    // it would move nothing.
    ASSERT_GE(r, 4);
    EXPECT_EQ(d.vscListe->pageStep(), r - 1);
    EXPECT_EQ(d.F(), 1);
    d.vscListe->setValue(r - 2);   // F + R - 3
    EXPECT_EQ(d.F(), 1);
    d.vscListe->setValue(r - 1);   // F + R - 2: the last shown row
    EXPECT_EQ(d.F(), 1);
    EXPECT_EQ(d.flxGLst->row(), r - 1);
    key(d.vscListe, Qt::Key_Down, Qt::AltModifier);   // one step further
    // With R() = 10: position 9 still stood in row 9 of the unmoved page; position 10 moves the
    // page by one, so that it starts at R-2 and R-10 takes row 9.
    EXPECT_EQ(d.C(), r);
    EXPECT_EQ(d.F(), 2);
    EXPECT_EQ(shownAt(d, 2), "R-2");
    EXPECT_EQ(shownAt(d, r), QString("R-%1").arg(r));
    EXPECT_EQ(d.flxGLst->row(), r - 1);
    key(d.vscListe, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(d.C(), r - 1);
    EXPECT_EQ(RbListPos, r - 1);
    // Paging passes over no row: a page step moves by the shown rows, so the new page
    // starts right behind the rows seen before.
    const int lastShown = d.F() + r - 2;
    // With R() = 10 the page shows 2 to 10 and the position is 9. The page step of 9 leads to 18
    // in the bottom row, and the new page starts at 10, the row that was the last one shown.
    key(d.vscListe, Qt::Key_PageDown);
    EXPECT_EQ(d.C(), r - 1 + r - 1);
    EXPECT_EQ(d.F(), lastShown);
    // The mouse wheel on the scroll bar moves by one entry.
    const int before = d.C();
    QApplication::setActiveWindow(&d);
    d.vscListe->setFocus();
    // An angle of -120 is one notch downwards. Qt scrolls several lines per notch by default, so a
    // move by exactly one entry has to be brought about by the list.
    QWheelEvent wheel(QPointF(5, 5), d.vscListe->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(d.vscListe, &wheel);
    EXPECT_EQ(d.C(), before + 1);
}

TEST(RbListPaging, AShrunkWindowMovesTheCurrentRowOntoTheLastShownRow)
{
    ListEnv env;
    receipts(40);
    RbListPos = 1;
    dlgAdrReList d;
    d.show();
    d.resize(d.width(), d.height() + rt::toPx(2400));
    const int bigR = d.R();
    d.vscListe->setValue(bigR - 1);   // the last shown row of the tall window
    ASSERT_EQ(d.F(), 1);
    d.resize(d.width(), d.height() - rt::toPx(2400));
    const int r = d.R();
    ASSERT_LT(r, bigR);
    // With R() falling from 20 to 10, position 19 no longer fits. The position becomes 10 and the
    // page moves on by one, to start at 2, which puts position 10 into the bottom row 9.
    EXPECT_EQ(d.C(), 1 + r - 1);   // F + R - 1 of the old F
    EXPECT_EQ(d.F(), 2);
    EXPECT_EQ(d.flxGLst->row(), r - 1);
    EXPECT_EQ(shownAt(d, d.C()), QString("R-%1").arg(d.C()));
}

TEST(RbListPaging, AClickBelowTheEndKeepsThePosition)
{
    ListEnv env;
    receipts(3);
    RbListPos = 2;
    dlgAdrReList d;
    d.show();
    ASSERT_GE(d.R(), 6);
    // Row 5 would be position 5 of only 3 receipts, so the click has to leave both the position
    // and the marked row alone. The check of R() above makes sure that the grid has this row.
    d.GridClick(5);   // an empty row
    EXPECT_EQ(d.C(), 2);
    EXPECT_EQ(d.flxGLst->row(), 2);
    d.GridClick(3);
    EXPECT_EQ(d.C(), 3);
    EXPECT_EQ(d.flxGLst->text(4, 0), "");
    EXPECT_EQ(d.flxGLst->text(3, 8), "3");
}

TEST(RbListCancel, PositionThreeOfTen)
{
    ListEnv env;
    receipts(10);
    RbListPos = 3;
    dlgAdrReList d;
    d.modus = 1;
    d.show();
    {
        // Answering No first shows that the question alone removes nothing; the same entry is then
        // cancelled with the other key.
        MsgScript boxes{{"R-3", Answer::No}};
        key(d.vscListe, Qt::Key_Delete);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(d.N(), 10);
    {
        MsgScript boxes{{"R-3", Answer::Yes}};
        QTest::keyClick(d.vscListe, Qt::Key_L);
        ASSERT_TRUE(boxes.done());
        // An unposted receipt: no journal search, no second paragraph.
        EXPECT_FALSE(boxes.seen().at(0).text.contains("Buchung"));
    }
    EXPECT_EQ(d.N(), 9);
    // The entries behind the cancelled one move up, and the place freed at the end is set to 0.
    // The position stays 3 and so now means R-4.
    EXPECT_EQ(RbGrpTab1[10], 0);
    EXPECT_EQ(d.C(), 3);
    EXPECT_EQ(shownAt(d, 3), "R-4");
    EXPECT_EQ(d.vscListe->maximum(), 9);
    setGroup("DBT");
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzDat, 9);
}

TEST(RbListCancel, APaymentOfAnotherYearIsRefused)
{
    ListEnv env;
    receipts(1);
    setGroup("DBT");
    Zb = ZbRecord();
    Zb.BelIdx = 1;
    Zb.ZahlDatum = rt::PackedDate(Y - 1, 12, 30);
    Zb.Betrag = 5;
    ZbFile("newdat", 1, Y, 0);
    listAll("DBT");
    // Taken before the dialog opens and compared after reject(), so that a write on opening or
    // closing would be noticed as well as one by the button.
    const auto before = fibutest::snapshot(env.dir.data());
    dlgAdrZaList z;
    z.modus = 1;
    z.show();
    {
        MsgScript boxes{{"Nur Belege des laufenden Zahlungsbuchjahres können gelöscht werden.", Answer::Ok}};
        z.cmdKeys[2]->click();
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.seen().at(0).title, "Löschung Zahlungsbeleg");
    }
    EXPECT_EQ(z.N(), 1);
    z.reject();
    EXPECT_TRUE(fibutest::snapshot(env.dir.data()) == before);
}

TEST(RbListKeys, LettersAndButtonsByMode)
{
    ListEnv env;
    receipts(5);
    dlgAdrReList d;
    d.show();
    EXPECT_TRUE(d.cmdKeys[1]->isVisible());
    EXPECT_FALSE(d.cmdKeys[2]->isVisible());
    EXPECT_EQ(d.windowTitle(), "Rechnungsausgang (Kunden) ");
    // "L" and Delete do nothing while "&Löschen" is hidden (a question would fail the test).
    QTest::keyClick(d.vscListe, Qt::Key_L);
    key(d.vscListe, Qt::Key_Delete);
    EXPECT_EQ(d.N(), 5);
    d.HotKey('x');
    d.reject();
    EXPECT_EQ(d.modus, 0);
}

TEST(RbListHold, ThePaymentBookIsHeldWhileShownAndClosedAfter)
{
    ListEnv env;
    receipts(2);
    setGroup("DBT");
    for (int i = 1; i <= 2; ++i) {
        Zb = ZbRecord();
        Zb.BelIdx = qint16(i);
        Zb.ZahlDatum = rt::PackedDate(Y, 4, i);
        Zb.Betrag = i;
        ZbFile("newdat", 1, Y, 0);
    }
    listAll("DBT");
    // Both books are closed first; with the payment book still open from the writes above, finding
    // it open later would prove nothing about the dialog.
    ZbFile("close", 1, Y, 0);
    RbFile("close", 1, Y, 0);
    ASSERT_FALSE(paymentBookOpen());
    {
        dlgAdrZaList z;
        z.modus = 1;
        z.show();
        EXPECT_TRUE(z.BooksHeld());
        EXPECT_TRUE(paymentBookOpen());
        z.vscListe->setValue(2);
        z.reject();
        EXPECT_FALSE(z.BooksHeld());
    }
    EXPECT_FALSE(paymentBookOpen());
}
