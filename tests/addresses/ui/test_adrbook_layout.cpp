// The address book's button row stays inside the window whatever changed the work area:
// the toolbar shown when the book opens, the book closed and opened again around a
// reorganisation, an activation that opens it.
#include "AdrBookTestSupport.h"

#include "Form.h"
#include "LayoutCheck.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace adrbooktest;

namespace {

// Lets the pending layout run, as the event loop does before the user sees the window.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

// Every button of the row that the window shows is visible and lies whole inside the
// work area below the toolbar.
void expectButtonRow(ADRBOOK* w, const char* when)
{
    settle();
    ASSERT_TRUE(w->toolBar()->isVisible()) << when;
    const QRect area = w->client()->rect();
    int shown = 0;
    for (int i = 0; i <= w->cmdKeys.ubound(); ++i) {
        QPushButton* b = w->cmdKeys[i];
        if (!b || b->isHidden()) continue;
        ++shown;
        const QRect r(b->mapTo(w->client(), QPoint(0, 0)), b->size());
        EXPECT_TRUE(b->isVisible()) << when << ": " << b->text().toStdString();
        EXPECT_TRUE(area.contains(r)) << when << ": \"" << b->text().toStdString() << "\" at " << r.y() << ".."
                                      << r.bottom() << " below the work area's bottom " << area.bottom();
    }
    EXPECT_GE(shown, 6) << when;
}

} // namespace

TEST(AdrBookLayout, ButtonRowStaysAfterOpening)
{
    BookEnv env("DBT");
    env.fill(2);
    ADRBOOK* w = openBook("DBT");
    expectButtonRow(w, "opened");
    closeBook(w);
}

TEST(AdrBookLayout, ButtonRowStaysAfterReorganisation)
{
    BookEnv env("DBT");
    env.fill(3, false);
    ScopedOpener sort(Windows::Target::dlgDSort, [](const QString&) { return QString(); });
    ADRBOOK* w = openBook("DBT");
    settle();
    w->Toolbar_Click("Sortieren");
    EXPECT_FALSE(w->ReorgPending);
    expectButtonRow(w, "reorganised");
    closeBook(w);
}

TEST(AdrBookLayout, ButtonRowStaysWhenTheActivationOpensTheBook)
{
    BookEnv env("DBT");
    env.fill(2);
    QWidget caller;
    caller.show();
    CallerForm = &caller;
    SubCall = 1;
    auto* w = new ADRBOOK("DBT");
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_TRUE(w->Activated);
    expectButtonRow(w, "activated");
    closeBook(w);
}

TEST(AdrBookLayout, OpenedByAnotherWindowOnASmallScreenLiesInsideWithItsButtons)
{
    for (const QRect& area : {QRect(0, 0, 1024, 768), QRect(0, 0, 800, 560)}) {
        BookEnv env("KRD");
        env.fill(2);
        rt::test::ScopedScreenArea screen(area);
        QWidget caller;   // the journal, say
        caller.show();
        CallerForm = &caller;
        SubCall = 1;
        ADRBOOK* w = openBook("KRD");
        settle();
        EXPECT_TRUE(area.contains(w->frameGeometry())) << area.width() << "x" << area.height();
        expectButtonRow(w, "opened by another window on a small screen");
        closeBook(w);
    }
}

// The opened book's record form shows whole (down to "Internet"), with the button row,
// on a large and on a small screen.
TEST(AdrBookLayout, TheOpenedBooksFormShowsWhole)
{
    for (const QRect& screen : {QRect(0, 0, 1600, 1000), QRect(0, 0, 1024, 768)}) {
        rt::test::ScopedScreenArea area(screen);
        BookEnv env("DBT");
        env.fill(2);
        ADRBOOK* w = openBook("DBT");
        settle();
        settle();   // the window grows to its least height once the toolbar has taken its share
        const QStringList faults = rt::test::layoutFaults(w);
        EXPECT_TRUE(faults.isEmpty()) << screen.width() << ":\n" << faults.join('\n').toStdString();
        EXPECT_TRUE(screen.contains(w->frameGeometry())) << screen.width();
        closeBook(w);
    }
}
