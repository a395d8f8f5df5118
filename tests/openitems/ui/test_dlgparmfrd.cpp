// The receivables parameter dialog: shown values, fees in the display currency, the DTA
// switch, the bank look-up in the general address book, Ok and Abbruch, and the window's
// "&Parameter" that opens it.
#include "ADRFRD.h"
#include "dlgParmFrd.h"

#include "FrdWindowSupport.h"
#include "../../addresses/AdrTestSupport.h"

#include "ADR_U.h"
#include "LayoutCheck.h"
#include "OfpShared.h"
#include "PrnGlobals.h"
#include "UpDown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using frdtest::FrdWindow;

namespace {

// The general address book with two banks; the pick list answers with `take`
// (0: nothing chosen) and counts how often it is shown.
struct Env : FrdWindow {
    // The hook installed below captures this object, so the former one has to come back when Env
    // ends; otherwise a later look-up would call into a destroyed object.
    rt::test::Restore<std::function<void()>> pick{ADR_U::AdrLstShow};
    rt::test::Restore<int> copies{::PrnCopies, 0};
    int shown = 0;
    int take = 0;
    Env()
    {
        ADR_F::AdrHead.Grp = "KRD";
        ADR_F::AdrFile("open");
        // The tests rely on the record numbers that result here: SPK is 1 and VOBA is 2.
        adrtest::addAddress("SPK", "Sparkasse");
        adrtest::addAddress("VOBA", "Volksbank");
        adrtest::sortBook();
        ADR_F::AdrFile("close");
        reset();
        ADR_U::AdrLstShow = [this] {
            ++shown;
            // With nothing to take, the result variables stay untouched, which the dialog has to
            // treat as no choice.
            if (take == 0) return;
            ADR_U::AdrLstOk = 1;
            ADR_U::AdrLstAnz = take;
        };
    }
    QString cfg() const { return client("DBTOFP.CFG"); }
    // The stored parameters of DBT.
    static FrdData stored()
    {
        // Reads the file into a new record, independent of what a window or dialog holds. "init"
        // comes first so that fields have their defaults if the file is missing. Loading also sets
        // the shared weight in OfpShared, which a test below relies on.
        FrdData p;
        p.AdrTyp = "DBT";
        ADRFRD_F::Parms(p, "init");
        ADRFRD_F::Parms(p, "load");
        return p;
    }
};

// Clicks near the left edge at half the height, on the box itself. The centre of a wide check box
// can lie beyond its caption, where Qt ignores the click.
void clickBox(QCheckBox* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2)); }

// Focus moves between controls only in an active window, and several fields are evaluated when the
// focus leaves them. A dialog that is merely shown would miss these steps.
void showActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Replaces the text of a field and moves on to another, because the dialog formats or looks up the
// entry on leaving the field. The result is the text after that: "5" in field 0 comes back as
// "5,00 EUR".
QString typeInto(dlgParmFrd& d, int i, const QString& typed, QWidget* next)
{
    d.txtData[i]->setFocus();
    d.txtData[i]->selectAll();
    QTest::keyClicks(d.txtData[i], typed);
    next->setFocus();
    QApplication::processEvents();
    return d.txtData[i]->text();
}

// The dialog works on the values of its window, so a window that is not shown is enough as long as
// it has its group.
struct Owner {
    ADRFRD w;
    Owner() { w.AdrTyp = "DBT"; }
};

TEST(DlgParmFrd, OpensWithTheDefaults)
{
    Env env;
    Owner o;
    dlgParmFrd d(&o.w);
    EXPECT_EQ(d.windowTitle(), "Parameter Forderungen");
    EXPECT_EQ(d.HelpContextId, 73061);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.txtData[i]->text(), "0,00 EUR") << i;
    EXPECT_EQ(d.txtData[3]->text(), "30");
    EXPECT_EQ(d.txtData[4]->text(), "0");
    EXPECT_EQ(d.txtData[5]->text(), "");
    for (int i = 0; i <= 3; ++i) EXPECT_FALSE(d.chkParm[i]->isChecked()) << i;
    ASSERT_EQ(d.cboWichtung->count(), 10);
    EXPECT_EQ(d.cboWichtung->currentText(), "5");
    EXPECT_TRUE(d.cboWichtung->isEditable());
}

TEST(DlgParmFrd, OpeningAndCancellingLeavesTheFileAsItWas)
{
    Env env;
    {
        FrdData p;
        p.AdrTyp = "DBT";
        ADRFRD_F::Parms(p, "init");
        p.MahnGeb = {0, 2.5, 5, 10};
        p.ZIEL = 21;
        p.AbsIdx = 2;
        p.SammlerB = 1;
        ADRFRD_F::Parms(p, "save");
    }
    const QByteArray before = adrtest::readAll(env.cfg());
    Owner o;
    dlgParmFrd d(&o.w);
    showActive(d);
    // The fee fields begin with MahnGeb[1], so field 1 shows MahnGeb[2], the 5 set above.
    EXPECT_EQ(d.txtData[1]->text(), "5,00 EUR");
    EXPECT_EQ(d.txtData[5]->text(), "VOBA");
    typeInto(d, 3, "7", d.txtData[4]);
    // Hands the typed 7 over before the cancel. Abbruch therefore has to bring back 21 in the
    // window, not merely skip the saving.
    d.TakeValues();
    d.cmdKeys[0]->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(adrtest::readAll(env.cfg()), before);
    EXPECT_EQ(o.w.ZIEL, 21);
    EXPECT_EQ(o.w.AbsIdx, 2);
    EXPECT_EQ(o.w.MahnGeb[3], 10);
}

TEST(DlgParmFrd, CancelAfterALookUpWithoutAFileLeavesNoBank)
{
    Env env;
    ASSERT_FALSE(QFile::exists(env.cfg()));
    {
        Owner o;
        o.w.Parms("init");
        {
            dlgParmFrd d(&o.w);
            showActive(d);
            typeInto(d, 5, "SPK", d.txtData[3]);
            // The look-up enters the bank in the window at once, before Ok. Abbruch must take it
            // out again even though there is no stored file to read the old value from.
            EXPECT_EQ(o.w.AbsIdx, 1);
            d.cmdKeys[0]->click();
        }
        EXPECT_EQ(o.w.AbsIdx, 0);
        EXPECT_EQ(o.w.AbsKenn, "");
        // Closing the window's evaluation stores what the window holds.
        o.w.Parms("save");
    }
    EXPECT_EQ(Env::stored().AbsIdx, 0);
}

TEST(DlgParmFrd, FeesInTheDisplayCurrency)
{
    struct Case {
        int mode;
        // The field shows euros in both modes, but the stored amount differs: mode 2 keeps 5, mode
        // 1 stores 5 * 1.95583 = 9.77915. The window and the file must agree on it.
        double stored;
    } cases[] = {{2, 5}, {1, 5 * 1.95583}};
    for (const Case& c : cases) {
        Env env;
        rt::test::Restore<int> mode{QV_STD::WhgModus, c.mode};
        Owner o;
        dlgParmFrd d(&o.w);
        showActive(d);
        EXPECT_EQ(typeInto(d, 0, "5", d.txtData[1]), "5,00 EUR") << c.mode;
        d.cmdKeys[1]->click();
        EXPECT_NEAR(o.w.MahnGeb[1], c.stored, 1e-9) << c.mode;
        EXPECT_NEAR(Env::stored().MahnGeb[1], c.stored, 1e-9) << c.mode;
    }
}

TEST(DlgParmFrd, BankLookUpTakesOrClearsTheBank)
{
    Env env;
    Owner o;
    dlgParmFrd d(&o.w);
    showActive(d);
    d.txtData[5]->setFocus();
    QTest::keyClicks(d.txtData[5], "vo");
    EXPECT_EQ(d.txtData[5]->text(), "VO");
    QTest::mouseClick(d.cmdKeys[2], Qt::LeftButton);
    EXPECT_EQ(o.w.AbsKenn, "VOBA");
    EXPECT_EQ(o.w.AbsIdx, 2);
    EXPECT_EQ(d.txtData[5]->text(), "VOBA");

    // An unknown code: nothing picked from the list, the bank is gone.
    typeInto(d, 5, "XYZ", d.txtData[3]);
    // One showing in total: "VO" was enough to find VOBA without the list, and the list came up
    // just for the unknown code.
    EXPECT_EQ(env.shown, 1);
    EXPECT_EQ(o.w.AbsKenn, "");
    EXPECT_EQ(o.w.AbsIdx, 0);
    EXPECT_EQ(d.txtData[5]->text(), "");
}

TEST(DlgParmFrd, EnterAfterAChangedCodeGoesToTheDtaBoxAndLooksItUp)
{
    Env env;
    Owner o;
    dlgParmFrd d(&o.w);
    showActive(d);
    d.txtData[5]->setFocus();
    QTest::keyClicks(d.txtData[5], "SP");
    // Enter on a changed code does two things, the look-up and the step to the DTA box. The focus
    // is checked after the events are processed, when both have finished.
    QTest::keyClick(d.txtData[5], Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(o.w.AbsIdx, 1);
    EXPECT_EQ(d.txtData[5]->text(), "SPK");
    EXPECT_TRUE(d.chkParm[1]->hasFocus());
    EXPECT_TRUE(d.isVisible());
    // Nothing changed: Enter goes to Ok without pressing it.
    d.txtData[3]->setFocus();
    QTest::keyClick(d.txtData[3], Qt::Key_Return);
    EXPECT_TRUE(d.cmdKeys[1]->hasFocus());
    EXPECT_TRUE(d.isVisible());
}

TEST(DlgParmFrd, SwitchesWeightAndCopies)
{
    Env env;
    {
        Owner o;
        dlgParmFrd d(&o.w);
        showActive(d);
        clickBox(d.chkParm[1]);
        EXPECT_FALSE(d.chkParm[0]->isEnabled());
        clickBox(d.chkParm[2]);   // "Keine Terminmeldung"
        clickBox(d.chkParm[3]);
        typeInto(d, 4, "3", d.txtData[3]);
        // Clearing the selection makes Ok store -1 as the weight. The 5 expected below appears
        // because Env::stored() loads the file again, so that call must come before the check.
        d.cboWichtung->setCurrentIndex(-1);
        d.cmdKeys[1]->click();
        EXPECT_EQ(::PrnCopies, 3);
    }
    FrdData p = Env::stored();
    EXPECT_EQ(p.ClgFlag, 1);
    // This switch is stored inverted: checked gives 0, unchecked gives -1.
    EXPECT_EQ(p.TrmModus, 0);
    EXPECT_EQ(p.zvFbVwzOrg, 1);
    EXPECT_EQ(p.PrnCopies, 3);
    EXPECT_EQ(OfpShared::OfpWichtung, 5);   // none selected stores -1, which loads as 5

    // Stored checked: "&Banksammler drucken" is disabled from the start; unchecking
    // "Keine Terminmeldung" stores -1 again; a typed weight out of the list stores -1.
    Owner o;
    dlgParmFrd d(&o.w);
    EXPECT_TRUE(d.chkParm[1]->isChecked());
    EXPECT_FALSE(d.chkParm[0]->isEnabled());
    EXPECT_TRUE(d.chkParm[2]->isChecked());
    showActive(d);
    clickBox(d.chkParm[2]);
    d.cboWichtung->setEditText("12");
    d.TakeValues();
    // TakeValues alone already sets the shared weight to -1, as 12 is not among the ten entries.
    // It turns into 5 again through the load in Env::stored() below, not through Ok.
    EXPECT_EQ(OfpShared::OfpWichtung, -1);
    d.cmdKeys[1]->click();
    EXPECT_EQ(Env::stored().TrmModus, -1);
    EXPECT_EQ(OfpShared::OfpWichtung, 5);
}

TEST(DlgParmFrd, UpDownsMoveTheFocusToTheirBox)
{
    Env env;
    Owner o;
    dlgParmFrd d(&o.w);
    showActive(d);
    QTest::mouseClick(d.UpDown1->upButton(), Qt::LeftButton);
    EXPECT_EQ(d.txtData[3]->text(), "31");
    EXPECT_TRUE(d.txtData[3]->hasFocus());
    EXPECT_EQ(d.txtData[3]->selectedText(), "31");
    d.txtData[4]->setText("9");
    QTest::mouseClick(d.UpDown2->upButton(), Qt::LeftButton);
    // 9 is the highest number of copies, so another step up leaves it unchanged.
    EXPECT_EQ(d.txtData[4]->text(), "9");
}

TEST(DlgParmFrd, ParameterButtonOfTheWindow)
{
    Env env;
    ASSERT_FALSE(QFile::exists(env.cfg()));
    auto* w = env.open("DBT");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const int evaluations = w->EvaluationCount();
    bool seen = false;
    // The click on the button does not return until the dialog is closed, so the input has to run
    // from a timer started beforehand. The function looks for the visible dialog and starts itself
    // again after 10 ms until it finds one. It needs a name for that, and must live until the
    // click has returned.
    std::function<void()> edit = [&] {
        dlgParmFrd* d = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<dlgParmFrd*>(t); p && p->isVisible()) d = p;
        if (!d) {
            QTimer::singleShot(10, edit);
            return;
        }
        seen = true;
        typeInto(*d, 0, "5", d->txtData[1]);
        typeInto(*d, 3, "14", d->txtData[4]);
        typeInto(*d, 5, "SPK", d->txtData[3]);
        d->cmdKeys[1]->click();
    };
    QTimer::singleShot(10, edit);
    w->cmdKeys[9]->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(w->EvaluationCount(), evaluations + 1);
    EXPECT_EQ(w->ZIEL, 14);
    EXPECT_EQ(w->AbsKenn, "SPK");
    FrdData p = Env::stored();
    EXPECT_DOUBLE_EQ(p.MahnGeb[1], 5);
    EXPECT_EQ(p.ZIEL, 14);
    EXPECT_EQ(p.AbsIdx, 1);
    // Ok writes the term and the bank to the header of the address book as well as to the
    // parameter file, and both have to match.
    const ADR_F::AdrHeadRecord h = frdtest::headOf("DBT");
    EXPECT_EQ(h.Ziel, 14);
    EXPECT_EQ(h.AbsIdx, 1);
}

// Opened by the window's "&Parameter" button: every caption whole, every control in place.
TEST(DlgParmFrd, EveryControlShowsWhole)
{
    for (const char* group : {"DBT", "MTR"}) {
        Env env;
        auto* w = env.open(group);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QStringList faults;
        bool seen = false;
        std::function<void()> look = [&] {
            dlgParmFrd* d = nullptr;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<dlgParmFrd*>(t); p && p->isVisible()) d = p;
            if (!d) {
                QTimer::singleShot(10, look);
                return;
            }
            seen = true;
            // The faults are collected here and reported after the dialog has closed, so that a
            // finding cannot leave the modal dialog open and block the test.
            faults = rt::test::layoutFaults(d);
            d->cmdKeys[0]->click();
        };
        QTimer::singleShot(10, look);
        w->cmdKeys[9]->click();
        EXPECT_TRUE(seen) << group;
        EXPECT_TRUE(faults.isEmpty()) << group << ":\n" << faults.join('\n').toStdString();
    }
}

} // namespace
