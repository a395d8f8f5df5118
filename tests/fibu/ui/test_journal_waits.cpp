// The journal window waits for a file or the year's posting mark that another copy
// holds, half way through a command (the month load, an entry's write). Window events
// that arrive meanwhile (a resize, a field losing the focus, an activation) must not run
// the window's code inside that wait: they reach the window once the command is done,
// and the month the window lists is the file's. The same holds while the Retry/Cancel box
// that ends a long wait is shown.
#include "Busy.h"
#include "DialogBoxes.h"
#include "JournalListSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>

#include <optional>
#include <utility>

using namespace fibutest;

namespace {

// Window events of the journal window, counted apart inside and outside the copy's waits.
class WindowEvents : public QObject {
public:
    explicit WindowEvents(QWidget* w) : w_(w)
    {
        QCoreApplication::instance()->installEventFilter(this);
        prev_ = rt::setEventsHook([this] {
            ++waits_;
            if (waits_ == 1 && atFirstWait) atFirstWait();
            inside_ = true;
            if (prev_) prev_();
            inside_ = false;
        });
    }
    ~WindowEvents() override
    {
        rt::setEventsHook(prev_);
        QCoreApplication::instance()->removeEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const auto t = e->type();
        const bool watched = t == QEvent::Resize || t == QEvent::FocusIn || t == QEvent::FocusOut
                             || t == QEvent::ActivationChange || t == QEvent::WindowActivate;
        const bool ofWindow = o->isWidgetType() && (o == w_ || w_->isAncestorOf(static_cast<QWidget*>(o)));
        if (watched && ofWindow) ++(inside_ || boxUp ? inWait : afterWait);
        if (t == QEvent::Paint && inside_) ++paintedInWait;
        if (t == QEvent::Paint && boxUp && ofWindow) ++paintedInWait;
        return false;
    }
    std::function<void()> atFirstWait;   // runs once, when the copy first waits
    int waits() const { return waits_; }
    int inWait = 0, afterWait = 0, paintedInWait = 0;
    bool boxUp = false;   // the wait's Retry/Cancel box is shown

private:
    QWidget* w_;
    rt::EventsHook prev_;
    int waits_ = 0;
    bool inside_ = false;
};

// What reaches a window while a copy waits: it is to be painted again, the window system
// makes it the active window again (its focus control gets the focus back) and reports a
// new size; in an entry, a click of the user moves the focus out of a field.
void windowEventsDuringTheWait(FBJOURNL* w, QWidget* field)
{
    w->update();   // the window is to be painted again
    w->activateWindow();   // a request: the window system answers it with events
    QCoreApplication::postEvent(w, new QResizeEvent(w->size() + QSize(40, 60), w->size()));
    if (field) QCoreApplication::postEvent(field, new QFocusEvent(QEvent::FocusOut, Qt::MouseFocusReason));
}

// Runs steps once, when a message box shows, and then presses Enter on it (its default
// button) as a user would.
class WhenBoxShows : public QObject {
public:
    explicit WhenBoxShows(std::function<void()> steps) : steps_(std::move(steps))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~WhenBoxShows() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<QMessageBox*>(o) && steps_) {
            std::exchange(steps_, nullptr)();
            QCoreApplication::postEvent(o, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        }
        return false;
    }

private:
    std::function<void()> steps_;
};

struct WaitCase {
    const char* name;
    const char* during;   // "load": the month load waits for the client table; "entry": an entry's
                          // write waits for the year's posting mark; "box": the month load
                          // shows the Retry/Cancel box of a file another copy holds
};

class JournalWaits : public ::testing::TestWithParam<WaitCase> {};

} // namespace

TEST_P(JournalWaits, WindowEventsWaitUntilTheCommandIsDone)
{
    const WaitCase c = GetParam();
    const QString during = QString::fromLatin1(c.during);
    const bool box = during == "box";
    JournalBooks b(3);
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->State(), JState::List);
    QCoreApplication::processEvents();
    const int before = storedCount(3);
    // The month is chosen again from the menu: the month box has the focus.
    if (during == "load" || box) w->CmdExec(1, 0);
    // Another window is the active one.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QCoreApplication::processEvents();

    // The other copy holds what the command will wait for.
    auto other = rt::test::spawnHelper("files", b.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    // The month load writes the month chosen into the client table; an entry's write
    // takes the year's mark.
    const QString held = during != "entry" ? b.data("MDTLIB.DAT") : b.year(1, Year, FIBU_F::PostMarkName(1, Year));
    if (during != "entry") ASSERT_TRUE(QFile::exists(held)) << "the window's first load wrote the client table";
    const QString nr = other->send((during != "entry" ? "open rw " : "open bs ") + held);
    ASSERT_NE(nr, "0");
    if (during == "entry") {
        ASSERT_EQ(other->send("lock " + nr + " 1"), "1");
    }

    WindowEvents events(w);
    // In the wait the window system tells of the window; then the other copy lets go.
    events.atFirstWait = [&] {
        windowEventsDuringTheWait(w, during == "load" ? nullptr : w->txtData[7]);
        if (during == "entry") {
            EXPECT_EQ(other->send("unlock " + nr + " 1"), "0");
        }
        EXPECT_EQ(other->send("close " + nr), "ok");
    };
    // The box comes at once; while it is up the window system tells of the window, the
    // other copy lets go and the user presses Enter ("Wiederholen").
    std::optional<rt::test::NoLockPatience> quick;
    std::optional<rt::test::ScopedDialogHandler> realBoxes;
    std::optional<WhenBoxShows> driver;
    int boxes = 0;
    if (box) {
        quick.emplace();
        realBoxes.emplace([&](const rt::DialogRequest& r) {
            ++boxes;
            EXPECT_TRUE(r.text.contains("ist gesperrt!")) << qPrintable(r.text);
            events.boxUp = true;
            const rt::DialogReply reply = rt::defaultDialogHandler(r);
            events.boxUp = false;
            return reply;
        });
        driver.emplace([&] {
            windowEventsDuringTheWait(w, nullptr);
            EXPECT_EQ(other->send("close " + nr), "ok");
        });
    }
    if (during == "load" || box) {
        ASSERT_EQ(w->State(), JState::MonthChoice);
        w->cmdKeys[1]->click();   // "Ok": the month is loaded
        EXPECT_EQ(w->State(), JState::List);
    } else {
        w->CmdExec(2, 1);
        ASSERT_EQ(w->State(), JState::Entry);
        fill(w, "02.03.26", "Tankstelle", "119,00", "4530", "1200");
        w->cmdKeys[1]->click();   // "Ok": the next new entry opens
        ASSERT_EQ(w->State(), JState::Entry);
    }
    realBoxes.reset();
    if (box) {
        ASSERT_EQ(boxes, 1) << "the load showed the box once";
    } else {
        ASSERT_GT(events.waits(), 0) << "the command waited for the other copy";
    }
    EXPECT_EQ(events.inWait, 0) << "window events ran the window's code inside the wait";
    EXPECT_GT(events.paintedInWait, 0) << "the windows stay painted in the wait";
    QCoreApplication::processEvents();
    EXPECT_GT(events.afterWait, 0) << "the events held back reach the window after the command";
    if (during == "entry") w->cmdKeys[0]->click();   // the new entry left empty

    EXPECT_EQ(w->State(), JState::List);
    EXPECT_EQ(storedCount(3), before + (during == "entry" ? 1 : 0));
    expectListIsFile(w, 3);
    other->finish();
}

INSTANTIATE_TEST_SUITE_P(Commands, JournalWaits,
                         ::testing::Values(WaitCase{"MonthLoadWaitsForTheClientTable", "load"},
                                           WaitCase{"EntryWaitsForThePostingMark", "entry"},
                                           WaitCase{"LockBoxInTheMonthLoad", "box"}),
                         [](const auto& info) { return std::string(info.param.name); });
