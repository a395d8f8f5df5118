// The search dialog: the text travels with the focus, the answer in SrcFld, SrcTxt
// and RetKey, and the text of one search is offered to the next.
#include "dlgSrcParm.h"

#include "Globals.h"
#include "LayoutCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

// Shows a dialog with the given field captions (fields 0.. upwards) and runs act while
// it is open; act ends it through a button.
void runDialog(const QStringList& captions, const std::function<void(dlgSrcParm&)>& act)
{
    // Fields without a caption here stay hidden, apart from field 0, which is visible by design.
    dlgSrcParm dlg;
    for (int i = 0; i < captions.size(); ++i) dlg.setField(i, captions[i]);
    bool ran = false;
    // showModal blocks until the dialog closes, so act is queued beforehand and runs inside the
    // modal loop.
    QTimer::singleShot(0, [&] {
        dlg.activateWindow();
        // A field reports the focus only in the active window, and the tests depend on focus and
        // key input.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
        act(dlg);
        ran = true;
        if (dlg.isVisible()) dlg.cmdKey[0]->click();
    });
    // Cleared so that the answer of an earlier dialog cannot pass for this one. SrcFld and SrcTxt
    // are left alone, since they are the caller's presets and carry over from one run to the next.
    RetKey.clear();
    dlg.showModal();
    EXPECT_TRUE(ran);
}

// Gives -1 when the focus is on none of the five fields, for instance on a button.
int focused(dlgSrcParm& d)
{
    for (int i = 0; i <= 4; ++i)
        if (d.txtData[i]->hasFocus()) return i;
    return -1;
}

// Three captions show fields 0 to 2 and leave 3 and 4 hidden, which several tests rely on.
const QStringList Three{"Liefer.-Nr.", "Name", "Rechnungs-Nr."};

} // namespace

TEST(SrcParm, DesignState)
{
    dlgSrcParm d;
    EXPECT_EQ(d.windowTitle(), "Suche nach..");
    EXPECT_EQ(d.cmdKey[1]->text(), "&Start");
    EXPECT_EQ(d.cmdKey[0]->text(), "&Abbruch");
    EXPECT_EQ(d.defaultButton(), d.cmdKey[1]);
    EXPECT_EQ(d.cancelButton(), d.cmdKey[0]);
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(d.lblData[i]->text(), QString("Feld %1").arg(i));
        // The dialog is not shown yet, so isVisible would be false for every field; isHidden tells
        // the explicitly hidden ones apart.
        EXPECT_EQ(d.txtData[i]->isHidden(), i > 0) << i;
        EXPECT_TRUE(d.txtData[i]->text().isEmpty());
    }
}

TEST(SrcParm, PresetFieldHiddenOpensOnFieldZero)
{
    // Field 3 is hidden with three captions, so the dialog falls back to field 0 and the preset
    // text goes there.
    SrcFld = 3;
    SrcTxt = "abc";
    runDialog(Three, [](dlgSrcParm& d) {
        EXPECT_EQ(SrcFld, 0);
        EXPECT_EQ(d.txtData[0]->text(), "abc");
        EXPECT_EQ(focused(d), 0);
        d.cmdKey[1]->click();
    });
    EXPECT_EQ(RetKey, ChrCr);
    EXPECT_EQ(SrcFld, 0);
    EXPECT_EQ(SrcTxt, "abc");
}

TEST(SrcParm, TextMovesWithTheFocusAndTrailingBlanksAreCut)
{
    SrcFld = 0;
    SrcTxt.clear();
    runDialog(Three, [](dlgSrcParm& d) {
        QTest::keyClicks(d.txtData[0], "  Meier  ");
        QTest::keyClick(d.txtData[0], Qt::Key_Down);
        QTest::keyClick(d.txtData[1], Qt::Key_Down);
        EXPECT_EQ(focused(d), 2);
        // The text moves on unchanged, trailing blanks included, and each field left behind is
        // emptied. The blanks are missing only from the selection and from the final SrcTxt;
        // leading blanks survive in both.
        EXPECT_EQ(d.txtData[2]->text(), QString("  Meier  "));
        EXPECT_EQ(d.txtData[0]->text(), "");
        EXPECT_EQ(d.txtData[1]->text(), "");
        EXPECT_EQ(d.txtData[2]->selectedText(), QString("  Meier")) << "the text selected on entry";
        d.cmdKey[1]->click();
    });
    EXPECT_EQ(RetKey, ChrCr);
    EXPECT_EQ(SrcFld, 2);
    EXPECT_EQ(SrcTxt, QString("  Meier"));
}

TEST(SrcParm, ArrowsStopAtTheEnds)
{
    SrcFld = 0;
    SrcTxt = "x";
    runDialog(Three, [](dlgSrcParm& d) {
        QTest::keyClick(d.txtData[0], Qt::Key_Up);
        EXPECT_EQ(focused(d), 0);
        // Setting the focus directly jumps over field 1, and the text follows here as well: the Up
        // key below then brings "x" from field 2 to field 1.
        d.txtData[2]->setFocus();
        EXPECT_EQ(focused(d), 2);
        QTest::keyClick(d.txtData[2], Qt::Key_Down);
        EXPECT_EQ(focused(d), 2) << "field 3 is hidden";
        QTest::keyClick(d.txtData[2], Qt::Key_Up);
        EXPECT_EQ(focused(d), 1);
        EXPECT_EQ(d.txtData[1]->text(), "x");
        d.cmdKey[1]->click();
    });
    EXPECT_EQ(SrcFld, 1);
    EXPECT_EQ(SrcTxt, "x");
}

TEST(SrcParm, CancelGivesEmptyTextAndKeepsTheField)
{
    SrcFld = 1;
    SrcTxt = "Name";
    runDialog(Three, [](dlgSrcParm& d) {
        EXPECT_EQ(d.txtData[1]->text(), "Name");
        // Moves to field 2 before Escape, which shows that cancelling empties the text but still
        // reports the last field used, not the preset 1.
        QTest::keyClick(d.txtData[1], Qt::Key_Down);
        QTest::keyClick(d.txtData[2], Qt::Key_Escape);
    });
    EXPECT_EQ(RetKey, ChrEsc);
    EXPECT_EQ(SrcTxt, "");
    EXPECT_EQ(SrcFld, 2);
}

TEST(SrcParm, LastSearchTextIsOfferedByTheNextWindow)
{
    SrcFld = 0;
    SrcTxt.clear();
    runDialog({"Code", "Name", "Info/Tel"}, [](dlgSrcParm& d) {
        QTest::keyClicks(d.txtData[0], "4711");
        // Return in a text field works through the default button, so the answer is the same as
        // for a click on Start.
        QTest::keyClick(d.txtData[0], Qt::Key_Return);
    });
    EXPECT_EQ(RetKey, ChrCr);
    EXPECT_EQ(SrcTxt, "4711");
    // Another window's dialog, SrcTxt not preset.
    runDialog({"Buchungsnr.", "Betrag"}, [](dlgSrcParm& d) {
        // The field is filled from SrcTxt, which still holds the previous answer because nobody
        // cleared it in between.
        EXPECT_EQ(d.txtData[0]->text(), "4711");
        d.cmdKey[1]->click();
    });
    EXPECT_EQ(SrcTxt, "4711");
}

// Each caller's captions and field widths: every caption whole, the fields beside the
// widest and the buttons beside the fields, all inside the dialog.
TEST(SrcParm, EveryCallersCaptionsShowWhole)
{
    struct Field {
        QString label;
        double width;
        int maxLength;
    };
    // The last row uses all five fields, the most the dialog has.
    const std::vector<std::vector<Field>> callers = {
        {{"Buchungsnr.", 600, 5}, {"Betrag", 1000, 8}, {"AdrCode", 1000, 8}, {"Buchungstext", 1000, 8}},
        {{"Buchungsnr.", 600, 5}, {"Betrag", 1000, 8}, {"AdrCode", 1000, 8}, {"Buchungstext", 2000, 16}},
        {{"Rechnungs-Nr.", 0, 0}, {"Name", 0, 0}, {"Abrech.-Nr.", 0, 0}},
        {{"Liefer.-Nr.", 0, 0}, {"Name", 0, 0}, {"Abrech.-Nr.", 0, 0}},
        {{"Code", 0, 0}, {"Name", 0, 0}, {"Zusatz", 0, 0}, {"Straße", 0, 0}, {"Info/Tel", 0, 0}},
    };
    for (const auto& fields : callers) {
        dlgSrcParm d;
        for (int i = 0; i < int(fields.size()); ++i) d.setField(i, fields[i].label, fields[i].width, fields[i].maxLength);
        d.show();
        // Positions are reliable only once the window has been shown and laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        const QStringList faults = rt::test::layoutFaults(&d);
        EXPECT_TRUE(faults.isEmpty()) << fields[0].label.toStdString() << ":\n" << faults.join('\n').toStdString();
        for (int i = 0; i < int(fields.size()); ++i) {
            // In Qt right() is x + width - 1, the last pixel inside. A label at x 10 with width 50
            // ends at 59, so a field starting at 60 passes and one starting at 59 overlaps and
            // fails.
            EXPECT_LT(d.lblData[i]->geometry().right(), d.txtData[i]->x()) << fields[i].label.toStdString();
            EXPECT_LT(d.txtData[i]->geometry().right(), d.cmdKey[1]->x()) << fields[i].label.toStdString();
        }
        d.close();
    }
}
