#include "Controls.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using rt::test::MsgScript;

namespace {

// A small window with two boxes: `box` under test, `next` to leave it for.
struct EditForm : ::testing::Test {
    void SetUp() override
    {
        win.resize(300, 120);
        box = new QLineEdit(&win);
        next = new QLineEdit(&win);
        next->move(0, 40);
        win.show();
        win.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    }

    // Enters the box, types, leaves it; gives the text the box shows afterwards.
    QString edit(int type, const QString& initial, const QString& typed, bool clear = false)
    {
        next->setFocus();
        box->setText(initial);
        QV_Sys::TxtEditAttach(box, type, &maxLen);
        box->setFocus();
        if (clear) QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, typed);
        next->setFocus();
        QApplication::processEvents();   // a refused value takes the focus back
        return box->text();
    }

    QWidget win;
    QLineEdit* box = nullptr;
    QLineEdit* next = nullptr;
    int maxLen = 0;
    rt::test::Restore<int> mode{QV_STD::WhgModus, 2};   // EUR
};

} // namespace

TEST_F(EditForm, FieldTypesByKeySequence)
{
    struct Case {
        int type;
        const char* initial;
        const char* typed;
        const char* text;   // after leaving the box
        int beeps;
        bool focusKept;     // the box takes the focus back
    } cases[] = {
        {1, "", "abc1", "ABC1", 0, false},
        {0, "", "abc", "abc", 0, false},
        {2, "", "12a-3", "12-3", 1, false},
        {21, "", "31999", "31999", 0, false},
        {21, "", "40000", "32000", 1, true},
        {21, "", "-40000", "-32000", 1, true},    // the limit keeps the sign
        {22, "", "1234,5", "1.234,50 EUR", 0, false},
        {22, "", "", "0,00 EUR", 0, false},
        {220, "", "-12,345", "-12,35", 0, false},
        {23, "", "12,5", "12,50", 0, false},
        {24, "", "3", "3,0", 0, false},
        {25, "", "1,5", "1,500", 0, false},
        {3, "", "1,2,24", "01.02.24", 0, false},
        {310, "", "1,2,24", "01.02.2024", 0, false},
        {3, "", "", "", 0, false},
        {3, "05.05.24", "31.02.24", "05.05.24", 1, true},
        {3, "", "1.2x.24", "01.02.24", 1, false},
        {4, "", "12.30", "12:30", 0, false},
        {41, "", "8-15", "8:15", 0, false},
        {5, "2000", "2100", "2100", 0, false},
        {5, "2000", "2101", "2000", 1, true},
        {5, "2000", "1899", "2000", 1, true},
        {51, "2000", "1950", "1950", 0, false},
        {51, "2000", "2049", "2049", 0, false},
        {51, "2000", "1949", "2000", 1, true},
        {51, "2000", "2050", "2000", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("type %1 typed \"%2\"").arg(c.type).arg(c.typed).toStdString());
        const int before = rt::beepCount();
        EXPECT_EQ(edit(c.type, c.initial, c.typed), c.text);
        EXPECT_EQ(rt::beepCount() - before, c.beeps);
        EXPECT_EQ(box->hasFocus(), c.focusKept);
        if (c.focusKept) EXPECT_EQ(box->selectedText(), box->text());   // entered again
        else EXPECT_EQ(box->cursorPosition(), 0);
        // A fresh box for the next case: the hook belongs to the box.
        next->setFocus();
        QApplication::processEvents();
        delete box;
        box = new QLineEdit(&win);
        box->show();
    }
}

TEST_F(EditForm, RequiredDateRefusesAnEmptyBox)
{
    const int before = rt::beepCount();
    EXPECT_EQ(edit(31, "05.05.24", "", true), "05.05.24");
    EXPECT_EQ(rt::beepCount() - before, 1);
    EXPECT_TRUE(box->hasFocus());
}

TEST_F(EditForm, YearTooLargeForTheTestShowsEingabefehlerAndEmptiesTheBox)
{
    MsgScript s{{"Eingabefehler", rt::Answer::Ok}};
    EXPECT_EQ(edit(5, "2000", "99999"), "");
    EXPECT_EQ(s.seen()[0].title, "Editor");
}

TEST_F(EditForm, StartMarksTheBoxAndSelectsUpToTheLastNonBlank)
{
    box->setText("Meier   ");
    int key = 0, len = 0;
    QV_Sys::TxtEdit("start", key, 0, len, box);
    EXPECT_EQ(rt::tag(box), "Meier   ");
    EXPECT_EQ(box->selectedText(), "Meier");
    EXPECT_EQ(box->selectionStart(), 0);
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(len, box->maxLength());   // a limit of 0 takes the box's own
    QV_Sys::TxtEdit("nonsense", key, 0, len, box);
    EXPECT_EQ(box->text(), "Meier   ");
}

TEST_F(EditForm, LengthLimitDropsKeysSilentlyAndCutsPastedText)
{
    int len = 2;
    box->setText("12");
    box->setCursorPosition(2);
    const int before = rt::beepCount();
    int key = '3';
    QV_Sys::TxtEdit("key", key, 2, len, box);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(rt::beepCount(), before);   // no beep for the limit
    // Keys beyond plain ASCII pass unchanged and are not held back.
    key = 0xE4;   // ä
    QV_Sys::TxtEdit("key", key, 1, len, box);
    EXPECT_EQ(key, 0xE4);
    key = 8;      // backspace
    QV_Sys::TxtEdit("key", key, 2, len, box);
    EXPECT_EQ(key, 8);

    box->setText("98765");
    box->setCursorPosition(1);
    key = 0;
    QV_Sys::TxtEdit("change", key, 2, len, box);
    EXPECT_EQ(box->text(), "98");
    EXPECT_EQ(box->cursorPosition(), 1);

    // Through the hook: typing stops at the window's limit, a paste is cut.
    box->setText("");
    int windowLimit = 3;
    QV_Sys::TxtEditAttach(box, 2, &windowLimit);
    box->setFocus();
    QTest::keyClicks(box, "123456");
    EXPECT_EQ(box->text(), "123");
    box->setText("");
    box->insert("98765");
    EXPECT_EQ(box->text(), "987");
}

// A window that closes while its hooked box has the focus: the box is being destroyed
// when its focus-out arrives, and the hook leaves it alone.
TEST(TxtEditHook, BoxDestroyedWithItsWindowWhileFocused)
{
    for (int type : {2, 3, 22}) {
        SCOPED_TRACE(type);
        auto* win = new QWidget;
        win->resize(200, 80);
        auto* box = new QLineEdit(win);
        int maxLen = 0;
        QV_Sys::TxtEditAttach(box, type, &maxLen);
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win));
        box->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(box->hasFocus());
        box->setText("31.02.");
        MsgScript none;   // the box is gone: nothing is checked, nothing is asked
        delete win;
        QApplication::processEvents();
    }
}

TEST_F(EditForm, ClickIntoTheBoxSelectsItsWholeTextAsTabDoes)
{
    next->setFocus();
    box->setText("0,00");
    QV_Sys::TxtEditAttach(box, 23, &maxLen);
    // The click lands in the middle of the text: the caret must not stay there.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), "0,00");
    QTest::keyClicks(box, "125");
    next->setFocus();
    EXPECT_EQ(box->text(), "125,00");
    // A second click into the focused box places the caret as usual.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, box->height() / 2));
    EXPECT_FALSE(box->hasSelectedText());
    EXPECT_EQ(box->cursorPosition(), 0);
}
