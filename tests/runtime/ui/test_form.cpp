/*
 * Drives rt::Form and its helpers the way a user would, with triggered menu items, typed keys,
 * clicks and wheel turns. Menu items and bound letters end in the form's virtual Dispatch as a
 * group and an item index, which TestForm records. Buttons, tool bars and control arrays are
 * followed through their signals instead. Key and wheel tests first need an active window and the
 * focus in the right control, since both decide where an event goes.
 */
#include "Form.h"
#include "Grid.h"
#include "TestSupport.h"
#include "Wheel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// A small work window with one dispatcher, as the windows of the program have.
class TestForm : public rt::Form {
public:
    // Builds menu group 1 with the indexes 0 to 2, where the caption "-" makes index 1 a separator
    // that still uses up its number. The controls sit in client(), which owns them as their
    // parent.
    TestForm() : rt::Form(nullptr, rt::Form::WorkWindow)
    {
        auto* m = addMenu("&Datei", 1);
        m->setCaption(0, "&Neu");
        m->setCaption(1, "-");
        m->setCaption(2, "&Ende");
        ok = new QPushButton("&Ok", client());
        cancel = new QPushButton("&Abbruch", client());
        cancel->move(100, 0);
        edit = new QLineEdit(client());
        edit->move(0, 40);
        setCancelButton(cancel);
    }
    void Dispatch(int group, int item) override { calls.push_back({group, item}); }
    std::vector<std::pair<int, int>> calls;
    QPushButton* ok;
    QPushButton* cancel;
    QLineEdit* edit;
};

// Records the key presses a widget receives.
class KeyRecorder : public QObject {
public:
    // Returns false so that each key press is only noted and still reaches the widget.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            keys.push_back({k->key(), k->modifiers()});
        }
        return false;
    }
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
};

// Waits until the window is really active, because focus and key handling depend on it. A failed
// ASSERT leaves only this helper, not the calling test.
void activate(QWidget* w)
{
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

} // namespace

TEST(Form, MenuItemsRouteToTheDispatcherWithGroupAndIndex)
{
    TestForm f;
    rt::MenuArray* m = f.menuArray(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->caption(1), "-");
    EXPECT_TRUE(m->item(1)->isSeparator());
    // The separator counts, so "&Ende" reports index 2 although it is the second item that can be
    // chosen.
    m->item(2)->trigger();
    m->trigger(0);
    ASSERT_EQ(f.calls.size(), 2u);
    EXPECT_EQ(f.calls[0], std::make_pair(1, 2));
    EXPECT_EQ(f.calls[1], std::make_pair(1, 0));

    // Items loaded at run time keep index order; disabled ones do not run.
    m->load(5, "Mandant &5");
    // Loaded after 5 but placed before it: the position follows the index, not the order of
    // loading.
    m->load(4, "Mandant &4");
    const auto actions = m->menu()->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[3]->text(), "Mandant &4");
    EXPECT_EQ(actions[4]->text(), "Mandant &5");
    m->setEnabled(4, false);
    m->trigger(4);
    EXPECT_EQ(f.calls.size(), 2u);
    // Removes index 3 and everything above it, here 4 and 5, and leaves the three items of the
    // constructor.
    m->unloadFrom(3);
    EXPECT_EQ(m->ubound(), 2);
    EXPECT_EQ(m->menu()->actions().size(), 3);

    // A pop-up menu has its own group.
    rt::MenuArray* pop = f.popupMenu(9);
    pop->setCaption(0, "&Kopieren");
    pop->trigger(0);
    EXPECT_EQ(f.calls.back(), std::make_pair(9, 0));
    EXPECT_EQ(f.menuBar()->actions().size(), 1);   // not in the menu bar
}

TEST(Form, LetterKeysReachDispatcherOrUsableButtonsOnly)
{
    TestForm f;
    int clicks = 0;
    QObject::connect(f.ok, &QPushButton::clicked, [&] { ++clicks; });
    // A letter is bound either to a group and item for Dispatch or directly to a button.
    f.bindLetter('M', 1, 0);
    f.bindLetter('U', f.ok);
    activate(&f);

    // Letters typed into a routed control act as hot keys, small letters as capitals.
    f.routeLetters(f.cancel);
    // The key goes to the cancel button, yet M runs the dispatcher: routeLetters makes that
    // control pass its letters on.
    f.cancel->setFocus();
    QTest::keyClick(f.cancel, Qt::Key_M, Qt::NoModifier);
    ASSERT_EQ(f.calls.size(), 1u);
    EXPECT_EQ(f.calls[0], std::make_pair(1, 0));

    QTest::keyClicks(f.cancel, "u");
    EXPECT_EQ(clicks, 1);
    f.ok->setEnabled(false);
    EXPECT_TRUE(f.hotKey('U'));       // the letter is bound ...
    EXPECT_EQ(clicks, 1);            // ... but a disabled button is not pressed
    f.ok->setEnabled(true);
    f.ok->setVisible(false);
    f.hotKey('u');
    EXPECT_EQ(clicks, 1);
    // False means nobody bound the letter, unlike the true above for a bound but disabled button.
    EXPECT_FALSE(f.hotKey('Q'));

    // A text box keeps its letters.
    f.edit->setFocus();
    // Both letters are bound, but the edit was never routed, so they stay text and the dispatcher
    // count does not move.
    QTest::keyClicks(f.edit, "mu");
    EXPECT_EQ(f.edit->text(), "mu");
    EXPECT_EQ(f.calls.size(), 1u);
}

TEST(Form, EscapePressesTheCancelButtonWhichCanBeSwitched)
{
    TestForm f;
    int cancels = 0, oks = 0;
    QObject::connect(f.cancel, &QPushButton::clicked, [&] { ++cancels; });
    QObject::connect(f.ok, &QPushButton::clicked, [&] { ++oks; });
    activate(&f);
    f.ok->setFocus();
    // Sent to the form while another button has the focus; the cancel button is pressed all the
    // same.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(f.isVisible());   // Escape alone never closes the window
    f.setCancelButton(f.ok);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(oks, 1);
    f.setCancelButton(nullptr);
    QTest::keyClick(&f, Qt::Key_Escape);
    // Without a cancel button Escape presses nothing: the sum stays at one cancel and one ok.
    EXPECT_EQ(cancels + oks, 2);
    EXPECT_TRUE(f.isVisible());

    f.setDefaultButton(f.ok);
    EXPECT_TRUE(f.ok->isDefault());
    f.setDefaultButton(f.cancel);
    // Naming a new default button takes the mark from the former one.
    EXPECT_FALSE(f.ok->isDefault());
    EXPECT_TRUE(f.cancel->isDefault());
}

TEST(Form, StatusBarPanelsCountFromOne)
{
    TestForm f;
    f.statusBar()->setPanelCount(2);
    f.statusBar()->setPanelText(1, "Bereit");
    f.statusBar()->setPanelText(2, "MDT 001");
    EXPECT_EQ(f.statusBar()->panelText(1), "Bereit");
    EXPECT_EQ(f.statusBar()->panel(2)->text(), "MDT 001");
    // Reading a panel beyond the last gives an empty text, not an error.
    EXPECT_EQ(f.statusBar()->panelText(3), "");
    f.statusBar()->setPanelText(3, "x");   // grows as needed
    EXPECT_EQ(f.statusBar()->panelCount(), 3);
}

TEST(Form, ToolBarDropDownReportsItemIndex)
{
    TestForm f;
    QString clicked;
    std::pair<QString, int> item;
    QObject::connect(f.toolBar(), &rt::ToolBar::buttonClicked, [&](const QString& k) { clicked = k; });
    QObject::connect(f.toolBar(), &rt::ToolBar::menuItemClicked, [&](const QString& k, int i) { item = {k, i}; });
    f.toolBar()->addButton("print", "Drucken");
    QToolButton* dd = f.toolBar()->addDropDown("export", "Export", {"TAB", "CSV", "DATEV"});
    f.toolBar()->button("print")->click();
    EXPECT_EQ(clicked, "print");
    // The entry at position 2, DATEV, is reported with the key of its drop-down and an index
    // counted from zero.
    dd->menu()->actions()[2]->trigger();
    EXPECT_EQ(item.first, "export");
    EXPECT_EQ(item.second, 2);
    f.toolBar()->setButtonEnabled("print", false);
    EXPECT_FALSE(f.toolBar()->button("print")->isEnabled());
}

TEST(Form, ControlArrayLoadsMembersLikeTheFirst)
{
    QWidget parent;
    rt::ControlArray<QPushButton> cmdKeys;
    auto* b0 = new QPushButton("&Neu", &parent);
    b0->setGeometry(10, 20, 90, 30);
    cmdKeys.set(0, b0);
    std::vector<int> clicked;
    // Set before member 3 exists: the callback also has to run for members loaded later, or the
    // click on b3 below would go unrecorded.
    cmdKeys.onEach([&](QPushButton* b, int i) { QObject::connect(b, &QPushButton::clicked, [&, i] { clicked.push_back(i); }); });
    QPushButton* b3 = cmdKeys.load(3);
    ASSERT_NE(b3, nullptr);
    EXPECT_EQ(b3->parentWidget(), &parent);
    EXPECT_EQ(b3->geometry(), b0->geometry());
    EXPECT_EQ(b3->text(), "&Neu");
    EXPECT_FALSE(b3->isVisibleTo(&parent));   // loaded members start hidden
    EXPECT_EQ(cmdKeys.ubound(), 3);
    // Indexes may have gaps: after 0 and 3, the upper bound is 3 and slot 1 is null.
    EXPECT_EQ(cmdKeys[1], nullptr);
    // Loading an index that exists returns the same button. It is not connected again either, as
    // its one click is recorded once.
    EXPECT_EQ(cmdKeys.load(3), b3);
    b3->click();
    b0->click();
    EXPECT_EQ(clicked, (std::vector<int>{3, 0}));
    EXPECT_EQ(cmdKeys.indexOf(b3), 3);
    cmdKeys.unload(3);
    EXPECT_FALSE(cmdKeys.exists(3));
}

TEST(Form, WindowPositionInTwips)
{
    TestForm f;
    rt::moveWindow(&f, 1500, 3000, 11400, 8600);
    const rt::TwipsRect r = rt::windowRect(&f);
    EXPECT_DOUBLE_EQ(r.left, 1500);
    EXPECT_DOUBLE_EQ(r.top, 3000);
    EXPECT_DOUBLE_EQ(r.width, 11400);
    // A pixel is 15 twips: 8600 / 15 is 573.3, so 573 pixels read back as 8595, within the half
    // pixel of 7.5 allowed.
    EXPECT_NEAR(r.height, 8600, rt::TwipsPerPixel / 2);   // whole pixels
    EXPECT_TRUE(rt::isSizable(&f));
    rt::Form dlg;   // dialogs have a fixed border
    EXPECT_FALSE(rt::isSizable(&dlg));
    rt::moveWindow(&dlg, 0, 0, 3000, 1500);
    // 3000 by 1500 twips at 15 per pixel. Equal minimum and maximum sizes keep the border fixed,
    // so moveWindow must set both along with the size.
    EXPECT_EQ(dlg.size(), QSize(200, 100));
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
}

TEST(Form, WheelOverFocusedGridArrivesAsAltArrowKeys)
{
    rt::Form f(nullptr, rt::Form::WorkWindow);
    auto* grid = new rt::Grid(f.client());
    // More rows than fit into 200 pixels, so the grid could scroll if the wheel reached it.
    grid->setRows(50);
    grid->setCols(3);
    grid->resize(300, 200);
    auto* other = new QLineEdit(f.client());
    other->move(0, 220);
    KeyRecorder rec;
    grid->installEventFilter(&rec);
    activate(&f);

    grid->setFocus();
    // Taking the focus is enough to hook the wheel; the test makes no call for it.
    ASSERT_EQ(rt::wheelHooked(), grid);
    const int top = grid->verticalScrollBar()->value();
    // Sends one wheel event to the viewport, where a scroll area receives them. A delta of 120 is
    // one notch, negative towards the user.
    auto wheel = [&](int delta) {
        const QPointF pos(20, 20);
        QWheelEvent ev(pos, grid->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &ev);
    };
    wheel(-120);   // towards the user
    wheel(120);
    // One notch gives exactly one key press: Alt+Down for the first, Alt+Up for the second.
    ASSERT_EQ(rec.keys.size(), 2u);
    EXPECT_EQ(rec.keys[0].first, Qt::Key_Down);
    EXPECT_EQ(rec.keys[0].second, Qt::AltModifier);
    EXPECT_EQ(rec.keys[1].first, Qt::Key_Up);
    EXPECT_EQ(grid->verticalScrollBar()->value(), top);   // the grid did not scroll itself

    // Losing the focus unhooks: the wheel is the grid's own again, no keys are sent.
    other->setFocus();
    EXPECT_EQ(rt::wheelHooked(), nullptr);
    wheel(-120);
    EXPECT_EQ(rec.keys.size(), 2u);
}
