#include "Form.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "QV_WinAPI.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

namespace {
// A main window in normal state at 1500/1500 twips, 12000 by 9000 twips, and a work
// window to place over it.
struct Placement : ::testing::Test {
    void SetUp() override
    {
        main.show();   // shown first: the outer size then includes the frame
        rt::moveWindow(&main, 1500, 1500, 12000, 9000);
        rt::moveWindow(&work, 0, 0, 6000, 3000);
    }
    rt::Form main{nullptr, rt::Form::WorkWindow};
    rt::Form work{nullptr, rt::Form::WorkWindow};
};
} // namespace

TEST_F(Placement, FromTheMenuCoversAMaximisedMainWindowAndHidesIt)
{
    main.showMaximized();
    ASSERT_TRUE(main.isMaximized());
    qint16 mode = 10;
    QV_Sys::FormPlace(&work, &main, 11400, 8600, mode);
    EXPECT_TRUE(work.isMaximized());
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(mode, 10);
}

TEST_F(Placement, SizableWindowCoversTheParentAtLeastAtItsSize)
{
    qint16 mode = 11;
    QV_Sys::FormPlace(&work, &main, 11400, 8600, mode);
    work.show();   // the size asked for is the outer size the window shows
    const rt::TwipsRect r = rt::windowRect(&work);
    EXPECT_DOUBLE_EQ(r.left, 1500);
    EXPECT_DOUBLE_EQ(r.top, 1500);
    EXPECT_DOUBLE_EQ(r.width, 12000);   // raised to the parent's size
    EXPECT_DOUBLE_EQ(r.height, 9000);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(work.isEnabled());     // a separate window, not a child of the parent

    // Back from the unload handler: the parent takes the window's place and is enabled.
    rt::moveWindow(&work, 3000, 2250, 13500, 9750);
    QV_Sys::FormPlace2(&work, &main, 0, 0, mode);
    EXPECT_TRUE(main.isEnabled());
    const rt::TwipsRect p = rt::windowRect(&main);
    EXPECT_DOUBLE_EQ(p.left, 3000);
    EXPECT_DOUBLE_EQ(p.top, 2250);
    EXPECT_DOUBLE_EQ(p.width, 13500);
}

TEST_F(Placement, ModeZeroOverAMaximisedOrMinimisedParentDisablesInsteadOfHiding)
{
    for (bool maximise : {true, false}) {
        SCOPED_TRACE(maximise ? "maximised" : "minimised");
        main.setEnabled(true);
        if (maximise) main.showMaximized();
        else main.showMinimized();
        qint16 mode = 0;
        QV_Sys::FormPlace(&work, &main, 0, 0, mode);
        EXPECT_EQ(mode, 1);
        EXPECT_TRUE(main.isVisible());
        EXPECT_FALSE(main.isEnabled());
    }
}

TEST_F(Placement, WithoutSizeModeTwoCentresAndModeTwelveTakesTheParentsSize)
{
    qint16 mode = 2;
    QV_Sys::FormPlace(&work, &main, 0, 0, mode);
    rt::TwipsRect r = rt::windowRect(&work);
    EXPECT_DOUBLE_EQ(r.width, 6000);
    EXPECT_DOUBLE_EQ(r.height, 3000);
    EXPECT_DOUBLE_EQ(r.left, 1500 + (12000 - 6000) / 2);
    EXPECT_DOUBLE_EQ(r.top, 1500 + (9000 - 3000) / 2);
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.isEnabled());

    mode = 12;
    QV_Sys::FormPlace(&work, &main, 0, 0, mode);
    work.show();
    r = rt::windowRect(&work);
    EXPECT_DOUBLE_EQ(r.width, 12000);
    EXPECT_DOUBLE_EQ(r.height, 9000);
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.isEnabled());

    // A dialog with a fixed border is centred, never stretched over the parent.
    rt::Form dlg;
    rt::moveWindow(&dlg, 0, 0, 4500, 3000);
    mode = 11;
    QV_Sys::FormPlace(&dlg, &main, 0, 0, mode);
    dlg.show();
    r = rt::windowRect(&dlg);
    EXPECT_DOUBLE_EQ(r.width, 12000);
    EXPECT_DOUBLE_EQ(r.left, 1500);
}

TEST_F(Placement, GivingTheParentBack)
{
    qint16 mode = 0;
    QV_Sys::FormPlace(&work, &main, 0, 0, mode);
    ASSERT_FALSE(main.isVisible());
    QV_Sys::FormPlace2(&work, &main, 0, 0, mode);
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.isEnabled());
    // Centred over the window's area, position only.
    const rt::TwipsRect w = rt::windowRect(&work), p = rt::windowRect(&main);
    EXPECT_DOUBLE_EQ(p.left, w.left + (w.width - p.width) / 2);
    EXPECT_DOUBLE_EQ(p.width, 12000);

    // Mode 11 only enables: a hidden parent stays hidden.
    main.hide();
    main.setEnabled(false);
    mode = 11;
    QV_Sys::FormPlace2(&work, &main, 0, 0, mode);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(main.isVisible());
    // Mode 12 leaves it alone.
    main.setEnabled(false);
    mode = 12;
    QV_Sys::FormPlace2(&work, &main, 0, 0, mode);
    EXPECT_FALSE(main.isEnabled());
}

TEST(WinApi, CaretLineAndColumnOfAMultiLineBox)
{
    QPlainTextEdit box;
    box.setLineWrapMode(QPlainTextEdit::NoWrap);
    box.setPlainText("erste Zeile\nzweite\ndritte Zeile");
    box.resize(400, 200);
    box.show();
    QTextCursor c = box.textCursor();
    c.setPosition(box.document()->findBlockByNumber(2).position());
    box.setTextCursor(c);
    EXPECT_EQ(QV_WinAPI::EditLineNo(&box), 3);
    EXPECT_EQ(QV_WinAPI::EditColumn(&box), 1);
    c.setPosition(3);
    box.setTextCursor(c);
    EXPECT_EQ(QV_WinAPI::EditLineNo(&box), 1);
    EXPECT_EQ(QV_WinAPI::EditColumn(&box), 4);
    QWidget other;
    EXPECT_EQ(QV_WinAPI::EditLineNo(&other), 0);
}

TEST(WinApi, RedrawSwitchAndWheelProcedure)
{
    QWidget w;
    QV_WinAPI::RedrawSet(&w, true);
    EXPECT_FALSE(w.updatesEnabled());
    QV_WinAPI::RedrawSet(&w, false);
    EXPECT_TRUE(w.updatesEnabled());

    struct Keys : QWidget {
        void keyPressEvent(QKeyEvent* e) override { got.push_back({e->key(), e->modifiers()}); }
        std::vector<std::pair<int, Qt::KeyboardModifiers>> got;
    } target;
    QV_WinAPI::WheelHook(&target);
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QEvent other(QEvent::Enter);
    EXPECT_EQ(QV_WinAPI::WheelProc(&target, &other), 1);
    EXPECT_TRUE(target.got.empty());
    EXPECT_EQ(QV_WinAPI::WheelProc(&target, &wheel), 0);
    QV_WinAPI::WheelUnhook(&target);
    ASSERT_EQ(target.got.size(), 1u);
    EXPECT_EQ(target.got[0].first, Qt::Key_Down);
    EXPECT_EQ(target.got[0].second, Qt::AltModifier);
}

TEST_F(Placement, RoundTripsOfNewWorkWindowsKeepTheMainWindowsPlaceAndSizeExactly)
{
    const rt::TwipsRect before = rt::windowRect(&main);
    ASSERT_GT(main.frameGeometry().height(), main.height()) << "the test needs a frame";
    // Left visible (12) or hidden while the work window stands in its place (10): the
    // frame is added to no position and taken off no size on the way back.
    for (const qint16 placeMode : {qint16(12), qint16(10)}) {
        for (int trip = 0; trip < 3; ++trip) {
            SCOPED_TRACE(QStringLiteral("mode %1, trip %2").arg(placeMode).arg(trip).toStdString());
            // A new work window is placed before it is shown, so its frame is not known yet.
            rt::Form w{nullptr, rt::Form::WorkWindow};
            qint16 mode = placeMode;
            QV_Sys::FormPlace(&w, &main, 6000, 3000, mode);
            w.show();
            QCoreApplication::processEvents();
            const rt::TwipsRect r = rt::windowRect(&w);
            EXPECT_DOUBLE_EQ(r.left, before.left);
            EXPECT_DOUBLE_EQ(r.top, before.top);
            EXPECT_DOUBLE_EQ(r.width, before.width);
            EXPECT_DOUBLE_EQ(r.height, before.height);
            mode = 10;
            QV_Sys::FormPlace2(&w, &main, 0, 0, mode);
            w.hide();
            QCoreApplication::processEvents();
            ASSERT_TRUE(main.isVisible());
            const rt::TwipsRect after = rt::windowRect(&main);
            EXPECT_DOUBLE_EQ(after.left, before.left);
            EXPECT_DOUBLE_EQ(after.top, before.top);
            EXPECT_DOUBLE_EQ(after.width, before.width);
            EXPECT_DOUBLE_EQ(after.height, before.height);
        }
    }
}

// The outer rectangle is the inner one with the frame the window system reports around
// it, whatever Qt's own copy of the frame says; a hidden window keeps the frame it had.
TEST(WindowFrame, OuterRectangleIsTheInnerOneWithTheFrame)
{
    rt::Form w{nullptr, rt::Form::WorkWindow};
    EXPECT_TRUE(rt::windowFrame(&w).isNull()) << "never shown: no frame known";
    w.show();
    rt::moveWindow(&w, 1500, 1200, 9000, 6000);
    QCoreApplication::processEvents();
    const QMargins f = rt::windowFrame(&w);
    ASSERT_FALSE(f.isNull()) << "the test needs a frame";
    EXPECT_EQ(rt::outerGeometry(&w), w.geometry().marginsAdded(f));
    EXPECT_EQ(rt::outerGeometry(&w), QRect(100, 80, 600, 400));
    w.hide();
    rt::moveWindow(&w, 3000, 1500, 7500, 4500);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(rt::outerGeometry(&w), QRect(200, 100, 500, 300));
    QWidget parent;
    auto* b = new QPushButton(&parent);
    b->setGeometry(10, 20, 80, 30);
    EXPECT_EQ(rt::outerGeometry(b), QRect(10, 20, 80, 30)) << "a control has no frame";
}

// ---- placements fitted into the screen area -----------------------------------------------

TEST(ScreenFit, RectanglesComeOutInsideTheArea)
{
    rt::test::ScopedScreenArea screen(QRect(0, 0, 1024, 768));   // 15360 x 11520 twips
    struct Case {
        rt::TwipsRect in, out;
        const char* what;
    } cases[] = {
        {{900, 900, 12000, 9000}, {900, 900, 12000, 9000}, "inside: unchanged"},
        {{900, 900, 23880, 14400}, {0, 0, 15360, 11520}, "stored on a larger screen: the whole area"},
        {{9000, 6000, 12000, 9000}, {3360, 2520, 12000, 9000}, "off right and bottom: moved back"},
        {{-3000, -450, 6000, 3000}, {0, 0, 6000, 3000}, "off left and top: moved back"},
    };
    for (const Case& c : cases) {
        const rt::TwipsRect r = rt::fitToScreen(c.in);
        EXPECT_DOUBLE_EQ(r.left, c.out.left) << c.what;
        EXPECT_DOUBLE_EQ(r.top, c.out.top) << c.what;
        EXPECT_DOUBLE_EQ(r.width, c.out.width) << c.what;
        EXPECT_DOUBLE_EQ(r.height, c.out.height) << c.what;
    }
    // A frame still to come is kept free: 4 pixels across, 24 down.
    const rt::TwipsRect f = rt::fitToScreen({0, 0, 23880, 14400}, QMargins(2, 20, 2, 4));
    EXPECT_DOUBLE_EQ(f.width, 15360 - 4 * 15);
    EXPECT_DOUBLE_EQ(f.height, 11520 - 24 * 15);
}

TEST(ScreenFit, WindowsPlacedOverALargerMainWindowStayOnTheScreen)
{
    rt::Form main{nullptr, rt::Form::WorkWindow};
    rt::Form work{nullptr, rt::Form::WorkWindow};
    main.show();
    rt::moveWindow(&main, 60, 60, 23880, 14400);   // as on a 1600x1000 screen
    rt::test::ScopedScreenArea screen(QRect(0, 0, 1024, 768));
    rt::moveWindow(&main, 60, 60, 23880, 14400);
    const QRect area = rt::screenArea();
    EXPECT_TRUE(area.contains(main.frameGeometry())) << "main window";
    qint16 mode = 10;
    QV_Sys::FormPlace(&work, &main, 11400, 8600, mode);
    work.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(work.frameGeometry())) << "work window";
    qint16 back = 10;
    QV_Sys::FormPlace2(&work, &main, 0, 0, back);
    EXPECT_TRUE(area.contains(main.frameGeometry())) << "main window given back";
}

TEST(ScreenFit, LeastSizeOfAWindowIsNoLargerThanTheScreen)
{
    // A window whose least size is more than the screen holds the screen's size and
    // still lays out.
    struct Big : rt::Form {
        Big() : rt::Form(nullptr, rt::Form::WorkWindow) {}
        int arranged = 0;
        void resizeEvent(QResizeEvent* e) override
        {
            rt::Form::resizeEvent(e);
            if (keepMinimumSize(30000, 20000)) ++arranged;
        }
    };
    rt::test::ScopedScreenArea screen(QRect(0, 0, 1024, 768));
    Big w;
    w.show();
    rt::moveWindow(&w, 0, 0, 6000, 3000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rt::screenArea().contains(w.frameGeometry()));
    EXPECT_GE(w.frameGeometry().width(), 1024 - 1);
    EXPECT_GE(w.frameGeometry().height(), 768 - 1);
    EXPECT_GT(w.arranged, 0);
}
