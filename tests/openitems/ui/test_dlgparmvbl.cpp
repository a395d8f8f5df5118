// The payables parameter dialog: shown values, typed discount, the DTA switch, the bank
// look-up in the general address book, Ok and Abbruch.
#include "../VblTestSupport.h"

#include "ADRVBL.h"
#include "ADR_U.h"
#include "UpDown.h"
#include "dlgParmVbl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using vbltest::VblDir;

namespace {

// The general address book with two banks; the pick list answers with `take`
// (0: nothing chosen) and counts how often it is shown.
struct Env : VblDir {
    rt::test::Restore<std::function<void()>> pick{ADR_U::AdrLstShow};
    int shown = 0;
    int take = 0;
    Env()
    {
        ADR_F::AdrHead.Grp = "KRD";
        adrtest::addAddress("SPK", "Sparkasse");
        adrtest::addAddress("VOBA", "Volksbank");
        adrtest::sortBook();
        ADR_U::AdrLstShow = [this] {
            ++shown;
            if (take == 0) return;
            ADR_U::AdrLstOk = 1;
            ADR_U::AdrLstAnz = take;
        };
    }
};

// Clicks a check box on its box, which a click into the empty right part of a wide box misses.
void clickBox(QCheckBox* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2)); }

void showActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Types into box i (replacing its text) and leaves it for `next`.
QString typeInto(dlgParmVbl& d, int i, const QString& typed, QWidget* next)
{
    d.txtData[i]->setFocus();
    d.txtData[i]->selectAll();
    QTest::keyClicks(d.txtData[i], typed);
    next->setFocus();
    QApplication::processEvents();
    return d.txtData[i]->text();
}

} // namespace

TEST(DlgParmVbl, NewClientCompanyShowsTheDefaults)
{
    Env env;
    ADRVBL w;
    dlgParmVbl d(&w);
    EXPECT_EQ(d.windowTitle(), "Parameter Verbindlichkeiten");
    EXPECT_EQ(d.txtData[0]->text(), "");
    EXPECT_EQ(d.txtData[1]->text(), "14");
    EXPECT_EQ(d.txtData[2]->text(), "0");
    EXPECT_EQ(d.txtData[3]->text(), "0,00");
    EXPECT_TRUE(d.chkParm[4]->isChecked());
    for (int i : {0, 1, 2, 3, 5}) EXPECT_FALSE(d.chkParm[i]->isChecked()) << i;
    EXPECT_TRUE(d.chkParm[0]->isEnabled());
    EXPECT_TRUE(d.chkParm[1]->isEnabled());
    ASSERT_EQ(d.cboWichtung->count(), 10);
    EXPECT_EQ(d.cboWichtung->itemText(0), "0");
    EXPECT_EQ(d.cboWichtung->itemText(9), "9");
    EXPECT_EQ(d.cboWichtung->currentText(), "5");
    EXPECT_FALSE(d.cboWichtung->isEditable());
    EXPECT_EQ(d.HelpContextId, 55000);
}

TEST(DlgParmVbl, TypedDiscountIsShownWithTwoDecimalsAndStored)
{
    struct Case {
        const char* typed;
        const char* shown;
        double stored;
    } cases[] = {{"2,5", "2,50", 2.5}, {"-5", "5,00", 5}, {"12", "12,00", 12}, {"2,55", "2,50", 2.5},
                 {"150", "100,00", 100}, {"0", "0,00", 0}};
    for (const Case& c : cases) {
        Env env;
        ADRVBL w;
        dlgParmVbl d(&w);
        showActive(d);
        EXPECT_EQ(typeInto(d, 3, QString::fromUtf8(c.typed), d.txtData[1]), c.shown) << c.typed;
        d.cmdKeys[1]->click();
        EXPECT_EQ(w.ZaSktp, c.stored) << c.typed;
        // Stored: a fresh load gives it back.
        PayablesParams p;
        p.Parms("init");
        p.Parms("load");
        EXPECT_EQ(p.ZaSktp, c.stored) << c.typed;
    }
}

TEST(DlgParmVbl, DtaSwitchDisablesBothCollectorBoxes)
{
    Env env;
    {
        ADRVBL w;
        dlgParmVbl d(&w);
        showActive(d);
        clickBox(d.chkParm[2]);
        EXPECT_TRUE(d.chkParm[2]->isChecked());
        EXPECT_FALSE(d.chkParm[0]->isEnabled());
        EXPECT_FALSE(d.chkParm[1]->isEnabled());
        clickBox(d.chkParm[2]);
        EXPECT_TRUE(d.chkParm[0]->isEnabled());
        EXPECT_TRUE(d.chkParm[1]->isEnabled());
        clickBox(d.chkParm[2]);
        d.cmdKeys[1]->click();
        EXPECT_EQ(w.ClgFlag, 1);
    }
    // Stored checked: both are disabled from the start.
    ADRVBL w;
    dlgParmVbl d(&w);
    EXPECT_TRUE(d.chkParm[2]->isChecked());
    EXPECT_FALSE(d.chkParm[0]->isEnabled());
    EXPECT_FALSE(d.chkParm[1]->isEnabled());
}

TEST(DlgParmVbl, OkStoresEverySwitchAndTheWeight)
{
    Env env;
    {
        ADRVBL w;
        dlgParmVbl d(&w);
        showActive(d);
        typeInto(d, 1, "30", d.txtData[2]);
        typeInto(d, 2, "3", d.txtData[3]);
        for (int i : {0, 1, 3, 4, 5}) clickBox(d.chkParm[i]);
        d.cboWichtung->setCurrentIndex(8);
        d.cmdKeys[1]->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    PayablesParams p;
    p.Parms("init");
    OfpShared::OfpWichtung = 5;
    p.Parms("load");
    EXPECT_EQ(p.ZahlZiel, 30);
    EXPECT_EQ(p.Vorlauf, 3);
    EXPECT_EQ(p.SammlerB, 1);
    EXPECT_EQ(p.SammlerK, 1);
    EXPECT_EQ(p.TrmModus, 0);       // "Keine Terminmeldung" checked
    EXPECT_EQ(p.zvRbTextFlag, 0);
    EXPECT_EQ(p.zvFbVwzOrg, 1);
    EXPECT_EQ(OfpShared::OfpWichtung, 8);
}

TEST(DlgParmVbl, UpDownStepsTheTermWithinZeroToNinetyNine)
{
    Env env;
    ADRVBL w;
    dlgParmVbl d(&w);
    showActive(d);
    QTest::mouseClick(d.UpDown1->upButton(), Qt::LeftButton);
    EXPECT_EQ(d.txtData[1]->text(), "15");
    EXPECT_TRUE(d.txtData[1]->hasFocus());
    EXPECT_EQ(d.txtData[1]->selectedText(), "15");
    d.txtData[1]->setText("99");
    QTest::mouseClick(d.UpDown1->upButton(), Qt::LeftButton);
    EXPECT_EQ(d.txtData[1]->text(), "99");
    QTest::mouseClick(d.UpDown2->downButton(), Qt::LeftButton);
    EXPECT_EQ(d.txtData[2]->text(), "0");
}

TEST(DlgParmVbl, LookUpTakesTheBankAndAbbruchRestoresTheStoredOne)
{
    Env env;
    ADRVBL w;
    w.AbsKenn = "SPK";
    w.AbsIdx = 1;
    w.Parms("save");
    dlgParmVbl d(&w);
    showActive(d);
    EXPECT_EQ(d.txtData[0]->text(), "SPK");
    d.txtData[0]->setFocus();
    d.txtData[0]->selectAll();
    QTest::keyClicks(d.txtData[0], "vo");
    EXPECT_EQ(d.txtData[0]->text(), "VO");   // upper case
    QTest::mouseClick(d.cmdKeys[2], Qt::LeftButton);
    EXPECT_EQ(w.AbsKenn, "VOBA");
    EXPECT_EQ(w.AbsIdx, 2);
    EXPECT_EQ(d.txtData[0]->text(), "VOBA");
    EXPECT_TRUE(d.txtData[0]->hasFocus());
    EXPECT_EQ(env.shown, 0);

    d.cmdKeys[0]->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(w.AbsKenn, "SPK");
    EXPECT_EQ(w.AbsIdx, 1);
}

TEST(DlgParmVbl, ClosingOtherThanByOkRestoresTheStoredValues)
{
    Env env;
    ADRVBL w;
    dlgParmVbl d(&w);
    showActive(d);
    typeInto(d, 1, "45", d.txtData[2]);
    d.TakeValues();
    EXPECT_EQ(w.ZahlZiel, 45);
    d.close();
    EXPECT_EQ(w.ZahlZiel, 14);
    PayablesParams p;
    p.Parms("init");
    p.Parms("load");
    EXPECT_EQ(p.ZahlZiel, 14);
}

TEST(DlgParmVbl, UnknownCodeClearsTheBankAddress)
{
    Env env;
    ADRVBL w;
    w.AbsKenn = "SPK";
    w.AbsIdx = 1;
    w.Parms("save");
    dlgParmVbl d(&w);
    showActive(d);
    // Leaving the edited box looks the code up; no match goes to the pick list, where
    // nothing is chosen.
    typeInto(d, 0, "XYZ", d.txtData[2]);
    EXPECT_EQ(env.shown, 1);
    EXPECT_EQ(w.AbsKenn, "");
    EXPECT_EQ(w.AbsIdx, 0);
    EXPECT_EQ(d.txtData[0]->text(), "");
    d.cmdKeys[1]->click();
    PayablesParams p;
    p.Parms("init");
    p.Parms("load");
    EXPECT_EQ(p.AbsKenn, "");
    EXPECT_EQ(p.AbsIdx, 0);
}

TEST(DlgParmVbl, EnterMovesTheFocusAndLooksUpAChangedCode)
{
    Env env;
    ADRVBL w;
    dlgParmVbl d(&w);
    showActive(d);
    // A changed bank code: Enter leaves the bank box for the term box, which looks the
    // code up; the focus comes back to the bank box with the code found.
    d.txtData[0]->setFocus();
    QTest::keyClicks(d.txtData[0], "SP");
    QTest::keyClick(d.txtData[0], Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w.AbsIdx, 1);
    EXPECT_EQ(d.txtData[0]->text(), "SPK");
    EXPECT_TRUE(d.txtData[0]->hasFocus());
    EXPECT_TRUE(d.isVisible());
    // Nothing changed: Enter goes to Ok without pressing it.
    QTest::keyClick(d.txtData[0], Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(d.cmdKeys[1]->hasFocus());
    EXPECT_TRUE(d.isVisible());
    d.chkParm[5]->setFocus();
    QTest::keyClick(d.chkParm[5], Qt::Key_Return);
    EXPECT_TRUE(d.cmdKeys[1]->hasFocus());
    EXPECT_FALSE(d.chkParm[5]->isChecked());
}
