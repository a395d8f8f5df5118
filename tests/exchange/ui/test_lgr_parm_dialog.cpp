// The product parameters dialog: the lists from the header, the sort fields and the
// sort-mode list that follows them, the header written on "Ok" and kept on "Abbruch".
#include "dlgParmLgr.h"

#include "Globals.h"
#include "LgrTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace LGR_F;
using lgrtest::LgrDir;
using lgrtest::headInFile;

namespace {

// The caller's part: the header read, the titles and the year's VAT rates loaded; the
// dialog shown; the header written on retVal -1.
int runParm(const std::function<void(dlgParmLgr&)>& act)
{
    // The header has to be in the buffer before the dialog is constructed, because the constructor
    // fills the lists from it.
    LgrFile("get", 0);
    LgrFile("feld");
    dlgParmLgr dlg;
    // The timer is set first because showModal blocks; act runs inside its event loop.
    QTimer::singleShot(0, [&] {
        dlg.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
        act(dlg);
        if (dlg.isVisible()) dlg.cmdKeys[0]->click();
    });
    dlg.showModal();
    // The dialog itself changes only the header buffer. The file is written here, and only after
    // "Ok".
    if (dlg.retVal == -1) LgrFile("put", 0);
    return dlg.retVal;
}

QStringList items(QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
}

// Leaves a check box for a list, as the user moving on does.
void leave(dlgParmLgr& d, int box)
{
    // click() does not move the focus, so the box gets it first. Only then is the step to the list
    // a real change of focus, upon which the sort fields are taken over and the mode list is
    // rebuilt.
    d.chkFeld[box]->setFocus();
    d.cboWahl[1]->setFocus();
}

struct Fixture {
    LgrDir d;
    // The list of rates begins at index 1, so the 19 here becomes the entry "1 - 19,0 %" and the
    // 5.5 at index 4 the entry "4 - 5,5 %".
    rt::test::Restore<std::array<double, 10>> rates{QV_FIL::UstSatz, {0, 19, 7, 16, 5.5, 0, 0, 0, 0, 0}};
    // The product file is opened and closed once in the new directory, before a test reads the
    // header from it.
    Fixture() { LgrFile("open"); LgrFile("close"); }
};

} // namespace

TEST(LgrParmDialog, ListsShowTheHeader)
{
    Fixture f;
    runParm([](dlgParmLgr& d) {
        EXPECT_EQ(d.windowTitle(), "Parameter Produkte");
        EXPECT_EQ(items(d.cboWahl[0]), QStringList({"0", "1", "2"}));
        EXPECT_EQ(d.cboWahl[2]->count(), 13);
        EXPECT_EQ(d.cboWahl[2]->itemText(12), "12");
        EXPECT_EQ(items(d.cboWahl[5]), QStringList({"EK - 1", "EK - 2", "EK - 3", "EK - 4"}));
        EXPECT_EQ(items(d.cboWahl[3]), QStringList({"VK - 1", "VK - 2", "VK - 3", "VK - 4"}));
        EXPECT_EQ(d.cboWahl[4]->itemText(0), "1 - 19,0 %");
        EXPECT_EQ(d.cboWahl[4]->itemText(3), "4 - 5,5 %");
        EXPECT_EQ(d.cboWahl[4]->count(), 8);
        EXPECT_EQ(items(d.cboWahl[1]), QStringList({"Code", "Produkt Bez."}));
        EXPECT_EQ(d.chkFeld[4]->text(), "Produktgruppen");
        EXPECT_TRUE(d.chkFeld[0]->isChecked());
        EXPECT_TRUE(d.chkFeld[1]->isChecked());
        // Code and name are fixed sort fields: checked and locked, so the mode list has at least
        // two entries.
        EXPECT_FALSE(d.chkFeld[0]->isEnabled());
        EXPECT_FALSE(d.chkFeld[1]->isEnabled());
        EXPECT_FALSE(d.chkFeld[2]->isChecked());
        EXPECT_TRUE(d.cboWahl[0]->hasFocus());
    });
}

TEST(LgrParmDialog, LevelListsOfOtherHeaders)
{
    struct Case { int ek, levels; QStringList ekItems, vkItems; };
    // Sales levels are the price levels less the purchase levels, and both lists show at least one
    // entry. 8 - 4 gives four sales levels; 0 purchase levels still show "EK - 1" beside three
    // sales levels; 3 - 3 gives none but still shows "VK - 1".
    const Case cases[] = {
        {4, 8, {"EK - 1", "EK - 2", "EK - 3", "EK - 4"}, {"VK - 1", "VK - 2", "VK - 3", "VK - 4"}},
        {0, 3, {"EK - 1"}, {"VK - 1", "VK - 2", "VK - 3"}},
        {3, 3, {"EK - 1", "EK - 2", "EK - 3"}, {"VK - 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ek);
        Fixture f;
        LgrFile("get", 0);
        // The changed levels stay in the buffer and are not written, as the constructor takes them
        // from there.
        LgrHead.EKStufen = qint16(c.ek);
        LgrHead.PreisStufen = qint16(c.levels);
        LgrFile("feld");
        dlgParmLgr d;
        EXPECT_EQ(items(d.cboWahl[5]), c.ekItems);
        EXPECT_EQ(items(d.cboWahl[3]), c.vkItems);
    }
}

TEST(LgrParmDialog, AllFiveFieldsCheckedKeepFour)
{
    Fixture f;
    const int r = runParm([](dlgParmLgr& d) {
        // Together with the two fixed fields this checks five, but the header has room for four.
        // The field with the highest number is dropped, not the one checked last: 4 goes although
        // it was clicked first.
        for (int j : {4, 2, 3}) {
            d.chkFeld[j]->setFocus();
            d.chkFeld[j]->click();
        }
        leave(d, 3);
        EXPECT_FALSE(d.chkFeld[4]->isChecked());
        EXPECT_EQ(items(d.cboWahl[1]), QStringList({"Code", "Produkt Bez.", "Lieferant", "Mandant"}));
        d.cmdKeys[1]->click();
    });
    EXPECT_EQ(r, -1);
    EXPECT_EQ(RetKey, ChrCr);
    const LgrHeadRecord h = headInFile(f.d.products("LGRSTM.qvd"));
    EXPECT_EQ(h.SortAnzahl, 4);
    EXPECT_EQ(h.SortFeld, (std::array<qint16, 4>{0, 1, 2, 3}));
}

TEST(LgrParmDialog, FieldsAreStoredInFieldOrder)
{
    Fixture f;
    runParm([](dlgParmLgr& d) {
        // Field 4 is checked before field 2, yet the list and the header hold them as 0, 1, 2, 4.
        d.chkFeld[4]->click();
        leave(d, 4);
        d.chkFeld[2]->click();
        leave(d, 2);
        EXPECT_EQ(items(d.cboWahl[1]), QStringList({"Code", "Produkt Bez.", "Lieferant", "Produktgruppen"}));
        d.cmdKeys[1]->click();
    });
    const LgrHeadRecord h = headInFile(f.d.products("LGRSTM.qvd"));
    EXPECT_EQ(h.SortAnzahl, 4);
    EXPECT_EQ(h.SortFeld, (std::array<qint16, 4>{0, 1, 2, 4}));
}

TEST(LgrParmDialog, UncheckingAFieldKeepsTheModeAtItsPlaceLimitedToTheLast)
{
    struct Case { std::array<qint16, 4> fields; int count, mode, uncheck; QStringList list; int modeAfter; };
    // The mode is a place in the list, not a field. Removing field 3 from three fields leaves
    // places 0 and 1, so mode 2 becomes 1. Mode 1 stays as it is, and mode 3 of four becomes 2,
    // which here is still "Produktgruppen".
    const Case cases[] = {
        {{0, 1, 3, 0}, 3, 2, 3, {"Code", "Produkt Bez."}, 1},
        {{0, 1, 2, 4}, 4, 1, 2, {"Code", "Produkt Bez.", "Produktgruppen"}, 1},
        {{0, 1, 2, 4}, 4, 3, 2, {"Code", "Produkt Bez.", "Produktgruppen"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uncheck);
        Fixture f;
        LgrFile("get", 0);
        LgrHead.SortFeld = c.fields;
        LgrHead.SortAnzahl = qint16(c.count);
        LgrHead.SortAktiv = qint16(c.mode);
        // The header must be written, since runParm begins by reading it from the file and would
        // overwrite the buffer.
        LgrFile("put", 0);
        runParm([&](dlgParmLgr& d) {
            EXPECT_EQ(d.cboWahl[1]->currentIndex(), c.mode);
            d.chkFeld[c.uncheck]->click();
            leave(d, c.uncheck);
            EXPECT_EQ(items(d.cboWahl[1]), c.list);
            EXPECT_EQ(d.cboWahl[1]->currentIndex(), c.modeAfter);
            d.cmdKeys[1]->click();
        });
        EXPECT_EQ(headInFile(f.d.products("LGRSTM.qvd")).SortAktiv, c.modeAfter);
    }
}

TEST(LgrParmDialog, OkTakesEveryList)
{
    Fixture f;
    runParm([](dlgParmLgr& d) {
        d.cboWahl[0]->setCurrentIndex(2);
        d.cboWahl[2]->setCurrentIndex(6);
        d.cboWahl[3]->setCurrentIndex(3);
        d.cboWahl[4]->setCurrentIndex(1);
        d.cboWahl[5]->setCurrentIndex(2);
        d.cboWahl[1]->setCurrentIndex(1);
        // Enter in a list acts as "Ok", so no button is clicked.
        QTest::keyClick(d.cboWahl[0], Qt::Key_Return);
    });
    const LgrHeadRecord h = headInFile(f.d.products("LGRSTM.qvd"));
    EXPECT_EQ(h.NK, 2);
    EXPECT_EQ(h.OptMonate, 6);
    EXPECT_EQ(h.StdVK, 3);
    // Entry 1 of the rate list stands for rate 2, because that list starts at rate 1. The other
    // lists store their index unchanged.
    EXPECT_EQ(h.StdUSt, 2);
    EXPECT_EQ(h.StdEK, 2);
    EXPECT_EQ(h.SortAktiv, 1);
}

TEST(LgrParmDialog, CancelLeavesTheHeaderBufferAsItWas)
{
    Fixture f;
    LgrHeadRecord before;
    const int r = runParm([&](dlgParmLgr& d) {
        // The copy is taken while the dialog is open but before the first change, so it is the
        // state "Abbruch" has to bring back.
        before = LgrHead;
        d.cboWahl[0]->setCurrentIndex(2);
        d.chkFeld[3]->click();
        leave(d, 3);
        d.cboWahl[0]->setFocus();   // the move takes the lists into the buffer meanwhile
        QTest::keyClick(d.cboWahl[0], Qt::Key_Escape);
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(RetKey, ChrEsc);
    // Comparing the encoded records covers the whole header, not just the fields changed here.
    EXPECT_EQ(rt::encodeRecord(LgrHead), rt::encodeRecord(before));
    // If the header had held 2 from the start, the comparison above would not show that the change
    // was undone.
    EXPECT_NE(before.NK, 2);
    // Checking field 3 would have made it three sort fields; two remain.
    EXPECT_EQ(LgrHead.SortAnzahl, 2);
}
