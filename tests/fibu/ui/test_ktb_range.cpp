// The range dialog of the account-sheet batch print: the lists, the preselection from
// the account-sheet parameters, and the range and answer handed back by either button.
#include "PostingTestSupport.h"

#include "Globals.h"
#include "Ktb.h"
#include "dlgKtbDStp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace fibutest;
using FIBU_F::KplHead;
using FIBU_F::KplLst;

namespace {

// Every test starts with the standard chart loaded, a default Ktb and an empty RetKey. The dialog
// talks to its caller through these globals: on construction it preselects its four boxes from
// Ktb, either button writes the choice back, and RetKey says whether to print (ChrCr) or not
// (ChrEsc). Account positions in Ktb count from 1 but box entries from 0, while periods have the
// same number in both. The helper chosen() reads the box side and range() the global side, so
// expected values differ by one for accounts.
struct KtbRange : ::testing::Test {
    FibuDir dir;
    void SetUp() override
    {
        FIBU_F::KplFile("load", 1, Year);   // the standard chart
        Ktb = KtbRecord();
        RetKey.clear();
    }
    static QList<int> chosen(const dlgKtbDStp& d)
    {
        QList<int> l;
        for (int i = 0; i < 4; ++i) l << d.cboAuswahl[i]->currentIndex();
        return l;
    }
    static QList<int> range() { return {Ktb.KtbStapelVon, Ktb.KtbStapelBis, Ktb.KtbVonMonat, Ktb.KtbBisMonat}; }
};

} // namespace

TEST_F(KtbRange, ListsOfTheChartAndThePeriods)
{
    // Set before the dialog is built, because the preselection is made on construction.
    Ktb.KtbVonMonat = 3;
    Ktb.KtbBisMonat = 5;
    dlgKtbDStp d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "Auswahl Kontenblattdruck");
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    const QString labels[] = {"Ab Konto:", "Bis Konto:", "Ab Monat:", "Bis Monat:"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.lblAuswahl[i]->text(), labels[i]);
    EXPECT_EQ(d.cmdKeys[1]->text(), "&Drucken");
    EXPECT_EQ(d.cmdKeys[0]->text(), "&Abbrechen");
    for (int box = 0; box < 2; ++box) {
        QComboBox* c = d.cboAuswahl[box];
        ASSERT_EQ(c->count(), KplHead.Anz) << box;
        for (int p = 1; p <= KplHead.Anz; ++p) {
            EXPECT_EQ(c->itemText(p - 1), KplLst[p].KtoBez.str()) << p;
            // The item data is the box index, one less than the chart position: position 1 has
            // data 0.
            EXPECT_EQ(c->itemData(p - 1).toInt(), p - 1) << p;
        }
    }
    for (int box = 2; box < 4; ++box) {
        QComboBox* c = d.cboAuswahl[box];
        // Carry-over is 0, the months are 1 to 12 and the closing period is 13, so the box index
        // is the period number itself.
        ASSERT_EQ(c->count(), 14);
        EXPECT_EQ(c->itemText(0), "VORTRAG");
        EXPECT_EQ(c->itemText(2), "FEBRUAR");
        EXPECT_EQ(c->itemText(13), "ABSCHLUSS");
        EXPECT_EQ(c->itemData(13).toInt(), 13);
    }
    // First call: the whole chart, the periods the account-sheet window set.
    EXPECT_EQ(chosen(d), QList<int>({0, KplHead.Anz - 1, 3, 5}));
}

TEST_F(KtbRange, EitherButtonHandsTheRangeBack)
{
    struct Case { int button; QString answer; } cases[] = {{1, ChrCr}, {0, ChrEsc}};
    for (const Case& c : cases) {
        Ktb = KtbRecord();
        dlgKtbDStp d;
        d.show();
        d.cboAuswahl[0]->setCurrentIndex(2);
        d.cboAuswahl[1]->setCurrentIndex(6);
        d.cboAuswahl[2]->setCurrentIndex(2);   // FEBRUAR
        d.cboAuswahl[3]->setCurrentIndex(4);   // APRIL
        d.cmdKeys[c.button]->click();
        EXPECT_FALSE(d.isVisible()) << c.button;
        EXPECT_EQ(RetKey, c.answer) << c.button;
        // Boxes 2 and 6 become positions 3 and 7, while months 2 and 4 stay as they are.
        // Cancelling writes the range too, so only RetKey tells the caller not to print.
        EXPECT_EQ(range(), QList<int>({3, 7, 2, 4})) << c.button;

        // The range is the default of the next call, after either button.
        dlgKtbDStp again;
        EXPECT_EQ(chosen(again), QList<int>({2, 6, 2, 4})) << c.button;
    }
}

TEST_F(KtbRange, EnterPrintsEscapeCancelsAndAReversedRangeGoesAsChosen)
{
    Ktb.KtbStapelVon = 9;
    Ktb.KtbStapelBis = 4;
    Ktb.KtbVonMonat = 12;
    Ktb.KtbBisMonat = 1;
    {
        dlgKtbDStp d;
        d.show();
        QTest::keyClick(d.cboAuswahl[0], Qt::Key_Return);
        EXPECT_EQ(RetKey, ChrCr);
        // The dialog neither swaps nor rejects a start behind its end, so the code that uses the
        // range has to cope with 9 to 4.
        EXPECT_EQ(range(), QList<int>({9, 4, 12, 1}));
    }
    {
        dlgKtbDStp d;
        d.show();
        QTest::keyClick(d.cboAuswahl[3], Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(RetKey, ChrEsc);
    }
    {
        // Closed by the window system: cancelled, range kept.
        RetKey = ChrCr;
        dlgKtbDStp d;
        d.show();
        d.close();
        // RetKey held ChrCr before, so this value can only come from closing.
        EXPECT_EQ(RetKey, ChrEsc);
        EXPECT_EQ(range(), QList<int>({9, 4, 12, 1}));
    }
}

TEST_F(KtbRange, RememberedRangeBeyondASmallerChartTakesTheNearestAccount)
{
    Ktb.KtbStapelVon = 200;
    Ktb.KtbStapelBis = 300;
    Ktb.KtbVonMonat = -1;
    Ktb.KtbBisMonat = 20;
    dlgKtbDStp d;
    // Each value is limited to its list: 200 and 300 fall back to the last account, month -1
    // becomes 0 and 20 becomes 13. This needs a standard chart of fewer than 200 accounts.
    EXPECT_EQ(chosen(d), QList<int>({KplHead.Anz - 1, KplHead.Anz - 1, 0, 13}));

    // No chart: empty account lists, and positions 0 handed back (nothing to print).
    FIBU_F::KplFile("clear", 0, 0);
    dlgKtbDStp empty;
    EXPECT_EQ(empty.cboAuswahl[0]->count(), 0);
    empty.cmdKeys[1]->click();
    // An empty combo box has the current index -1, and the step to 1-based positions turns that
    // into 0.
    EXPECT_EQ(Ktb.KtbStapelVon, 0);
    EXPECT_EQ(Ktb.KtbStapelBis, 0);
}

TEST_F(KtbRange, OpensOverItsCallerAndLeavesItInSight)
{
    QWidget caller;
    caller.resize(800, 600);
    caller.show();
    {
        dlgKtbDStp d(&caller);
        d.show();
        // The dialog must neither hide nor disable the window it was opened from.
        EXPECT_TRUE(caller.isVisible());
        EXPECT_TRUE(caller.isEnabled());
        d.cmdKeys[0]->click();
    }
    EXPECT_TRUE(caller.isVisible());
}
