// The result grids of the period settlement window on fixture books: rows and totals,
// the IST view, currency mode 1, discounts, suppliers, the pop-up menu, copying and the
// scroll keys.
#include "../AbrTestSupport.h"

#include "ADRABR.h"
#include "DatePicker.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "Windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <cstring>

using abrtest::AbrDir;
using abrtest::beleg;
using abrtest::zahlung;
using rbxtest::BookYear;
using rt::PackedDate;
using rt::test::MsgScript;

namespace {

// Fixture books and a client record go to disk first, the real window is then opened and settled
// over March 2024, and the tests compare its cells as displayed text. Receipts and payments
// therefore have to be written before settle(), which enters the period and presses Return.
// PackedDate counts years from 1900, so 124 is the 2024 that settle() types as a QDate. The
// fixture replaces MainForm and SubCall, globals shared with the rest of the program, for its own
// lifetime.
const PackedDate Mar5{124, 3, 5}, Mar10{124, 3, 10};

struct Grids : AbrDir {
    rt::test::Restore<QWidget*> main{MainForm, nullptr};
    rt::test::Restore<int> sub{SubCall, 0};
    ADRABR* w = nullptr;
    explicit Grids(const QString& group = QStringLiteral("DBT"), int mode = 2) : AbrDir(group)
    {
        // Only a mode other than 2 gets a settings file. The value is a two-byte integer at offset
        // 7 * 8 + 3 * 2 = 62 of an otherwise zero block of 128 bytes.
        if (mode != 2) {
            QByteArray cfg(128, '\0');
            const qint16 m = qint16(mode);
            std::memcpy(cfg.data() + 7 * 8 + 3 * 2, &m, 2);
            rt::test::writeAll(dir.data() + "/FBSYS.CFG", cfg);
        }
        // The client file is closed and initialised anew so that it is read from this fixture's
        // directory. Client 1 is read, changed and put back, which keeps its other fields.
        MDT_F::MdtFile("close");
        MDT_F::MdtFile("init");
        MDT_F::MdtLast();
        MDT_F::MdtNr = 1;
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.AktJahr = BookYear;
        MDT_F::Mdt.AktMonat = 3;
        MDT_F::MdtFile("put", 1);
        MDT_F::MdtFile("close");
        // Five codes, which fill rows 1 to 5 of grid 0 in this order; the tests address the rows
        // by these positions.
        writeList("UMSK", {{"ERL", "Erlöse 19%", "8400", "8400", "1", "1"},
                           {"WVK", "Weiterverkauf", "8610", "8610", "1", "1"},
                           {"MTE", "Miete", "8105", "8105", "0", "2"},
                           {"BKV", "BK-Voraus", "8110", "8110", "0", "2"},
                           {"HKV", "HK-Voraus", "8115", "8115", "0", "2"}});
    }
    ~Grids()
    {
        // No event loop runs between tests, so the window's deferred deletion has to be delivered
        // by hand. It goes before the members restore MainForm and SubCall.
        if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MDT_F::MdtFile("close");
        MDT_F::MdtFile("init");
    }
    // Opens the window and settles March.
    ADRABR* settle()
    {
        EXPECT_TRUE(Windows::Open(Windows::Target::ADRABR, "Periodenabrechnung", group));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        // Open() reports only success, so the window is looked up among the visible top-level
        // widgets. Without a match the result is null, which the callers assert against.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* a = qobject_cast<ADRABR*>(t); a && a->isVisible()) w = a;
        if (!w) return nullptr;
        w->DTPicker[0]->setValue(QDate(2024, 3, 1));
        w->DTPicker[1]->setValue(QDate(2024, 3, 31));
        QTest::keyClick(w->DTPicker[1]->editor(), Qt::Key_Return);
        return w;
    }
    QStringList row(int grid, int r) const
    {
        // Trimming keeps the padding of cells out of the comparisons. Only columns 0 to 5 are
        // read.
        QStringList l;
        for (int c = 0; c < 6; ++c) l << w->flxGData[grid]->text(r, c).trimmed();
        return l;
    }
};

} // namespace

TEST(ADRABRGrids, CustomerSettlementSollAndIst)
{
    Grids g;
    // XYZ is not among the fixture's codes, so its 10,00 must turn up under "Nicht kontiert" and
    // still count in the totals: 100 + 10 = 110 net, 19 + 1,90 = 20,90 tax.
    g.receipts(BookYear, {beleg(Mar5, "ERL", 100, 19), beleg(Mar5, "XYZ", 10, 1.9)});
    // At 19 % the payment of 59,50 splits into 50,00 and 9,50, the discount of 11,90 into 10,00
    // and 1,90.
    g.payments(BookYear, {zahlung(Mar10, 1, Mar5, 59.50), zahlung(Mar10, 1, Mar5, 11.90, "SKT")});
    ADRABR* w = g.settle();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->InputState, 0);
    EXPECT_EQ(w->fraData[0]->title(), "Erlöse und Aufteilung (SOLL)");
    EXPECT_EQ(w->fraData[1]->title(), "Zahlungsverkehr, Verrechnungen");
    // One heading row, five codes and the row for receipts without a known code.
    ASSERT_EQ(w->flxGData[0]->rows(), 7);
    EXPECT_EQ(g.row(0, 0), QStringList({"", "Art", "netto", "USt", "brutto", "Gr"}));
    EXPECT_EQ(g.row(0, 1), QStringList({"ERL", "Erlöse 19%", "100,00", "19,00", "119,00", "(1)"}));
    EXPECT_EQ(g.row(0, 2), QStringList({"WVK", "Weiterverkauf", "0,00", "0,00", "0,00", "(1)"}));
    EXPECT_EQ(g.row(0, 6), QStringList({"", "Nicht kontiert", "10,00", "1,90", "11,90", ""}));
    EXPECT_EQ(w->flxGData[0]->cellForeColor(6, 1), QColor(255, 0, 0));
    EXPECT_EQ(g.row(1, 0).mid(0, 5), QStringList({"EUR", "Summen", "110,00", "20,90", "130,90"}));
    ASSERT_EQ(w->flxGData[2]->rows(), 4);
    EXPECT_EQ(g.row(2, 1).mid(0, 5), QStringList({"BANK", "Bank", "50,00", "9,50", "59,50"}));
    // The discount stays out of this total: it is 50,00, not 40,00.
    EXPECT_EQ(g.row(3, 0).mid(0, 5), QStringList({"EUR", "Summen", "50,00", "9,50", "59,50"}));
    // The discount stored positive shows negative.
    EXPECT_EQ(g.row(4, 0).mid(0, 5), QStringList({"SKT", "Nachlässe", "-10,00", "-1,90", "-11,90"}));
    EXPECT_EQ(g.row(4, 1).mid(0, 2), QStringList({"AFA", "AfA / A.o.Aufwand"}));
    EXPECT_EQ(g.row(4, 2).mid(0, 2), QStringList({"AOE", "A.o.Ertrag"}));

    // The IST view changes grids 0 and 1 and the caption only.
    const QStringList pay = g.row(2, 1), skt = g.row(4, 0);
    {
        MsgScript boxes{{"Es wird eine neue Auswertung gestartet"}};
        w->menuArray(4)->trigger(0);
    }
    EXPECT_EQ(w->fraData[0]->title(), "Erlöse und Aufteilung (IST)");
    // IST counts what was paid: 50,00 of the 100,00 billed under ERL. The unassigned receipt has
    // no payment, so the total below is the same.
    EXPECT_EQ(g.row(0, 1).mid(2, 3), QStringList({"50,00", "9,50", "59,50"}));
    EXPECT_EQ(g.row(1, 0).mid(2, 3), QStringList({"50,00", "9,50", "59,50"}));
    EXPECT_EQ(g.row(2, 1), pay);
    EXPECT_EQ(g.row(4, 0), skt);
}

TEST(ADRABRGrids, CurrencyModeOneShowsEuro)
{
    Grids g("DBT", 1);
    // Divided by the fixed rate of 1.95583 per euro, 195,58 gives 100,00 and 37,16 gives 19,00
    // after rounding.
    g.receipts(BookYear, {beleg(Mar5, "ERL", 195.58, 37.16)});
    ADRABR* w = g.settle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(g.row(0, 1).mid(2, 3), QStringList({"100,00", "19,00", "119,00"}));
    EXPECT_EQ(g.row(1, 0).value(0), "EUR");
    EXPECT_EQ(g.row(3, 0).value(0), "EUR");
}

TEST(ADRABRGrids, SupplierSettlement)
{
    Grids g("KRD");
    g.receipts(BookYear, {beleg(Mar5, "WARE", 100, 19)});
    ADRABR* w = g.settle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Periodenabrechnung (Lieferanten) - LEDRA Finanzbuchhaltung");
    EXPECT_EQ(w->fraData[0]->title(), "Aufwand und Aufteilung (SOLL)");
    // WARE is not in the list the fixture writes, so the supplier window takes its codes from
    // another one.
    EXPECT_EQ(g.row(0, 1).mid(0, 2), QStringList({"WARE", "Wareneingang"}));
    EXPECT_EQ(g.row(4, 0).mid(0, 2), QStringList({"SKT", "Nachlässe"}));
    EXPECT_EQ(g.row(4, 1).mid(0, 2), QStringList({"AOA", "A.o.Aufwand"}));
    EXPECT_EQ(g.row(4, 2).mid(0, 2), QStringList({"AOE", "A.o.Ertrag"}));
    // This button posts the Soll/Ist re-posting, which is not offered for suppliers.
    EXPECT_FALSE(w->cmdKeys[5]->isVisible());
}

TEST(ADRABRGrids, PopupCopyAndScrollKeys)
{
    Grids g;
    g.receipts(BookYear, {beleg(Mar5, "ERL", 100, 19)});
    // Pays the receipt in full, so the payment row reads 100,00, 19,00 and 119,00 in columns 2 to
    // 4.
    g.payments(BookYear, {zahlung(Mar10, 1, Mar5, 119)});
    ADRABR* w = g.settle();
    ASSERT_NE(w, nullptr);
    rt::MenuArray* edit = w->menuArray(2);
    // A click into grid 4 changes no menu item.
    const bool before6 = edit->item(6)->isVisible(), before7 = edit->item(7)->isVisible();
    QTest::mouseClick(w->flxGData[4]->viewport(), Qt::LeftButton);
    EXPECT_EQ(edit->item(6)->isVisible(), before6);
    EXPECT_EQ(edit->item(7)->isVisible(), before7);

    // The right button in the payments grid: the pop-up offers copying the payments.
    rt::Grid* pay = w->flxGData[2];
    // Selects the three amounts of the first data row; the copy is expected to take exactly this
    // range, separated by tabs.
    pay->setRow(1);
    pay->setCol(2);
    pay->setRowSel(1);
    pay->setColSel(4);
    // Emptied first, so the text compared at the end can only come from the menu command.
    QApplication::clipboard()->clear();
    QStringList offered;
    // Queued before the click, because an open menu holds the click until it is closed. The timer
    // fires inside the menu's own event loop, notes the visible items, triggers the copy and
    // closes the menu so that the test goes on.
    QTimer::singleShot(0, [&] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : m->actions())
                if (a->isVisible() && !a->isSeparator()) offered << a->text();
            for (QAction* a : m->actions())
                if (a->text() == "Kopieren Zahlungen(&Clip)") a->trigger();
            m->close();
        }
    });
    // The click lands on a cell inside the selection made above.
    QTest::mouseClick(pay->viewport(), Qt::RightButton, {}, pay->visualItemRect(pay->item(1, 2)).center());
    // Its K is taken by "&Kopieren Umsatz(Clip)" of the same menu, its Z by "&Zahlungsliste".
    EXPECT_TRUE(offered.contains("Kopieren Zahlungen(&Clip)")) << offered.join(" | ").toStdString();
    EXPECT_FALSE(offered.contains("&Kopieren Umsatz(Clip)"));
    EXPECT_EQ(QApplication::clipboard()->text(), "100,00\t19,00\t119,00");

    // Alt+Up with the first data row at the top does nothing.
    rt::Grid* g0 = w->flxGData[0];
    // Row 0 is the heading, so 1 is the smallest top row and there is nothing left to scroll to.
    g0->setTopRow(1);
    QTest::keyClick(g0, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(g0->topRow(), 1);
    // End selects the last row from the current column on; Home row 1.
    g0->setCol(2);
    QTest::keyClick(g0, Qt::Key_End);
    EXPECT_EQ(g0->row(), g0->rows() - 1);
    EXPECT_EQ(g0->colSel(), 6);
    QTest::keyClick(g0, Qt::Key_Home);
    EXPECT_EQ(g0->row(), 1);
    EXPECT_EQ(g0->topRow(), 1);
}
