// A main window stored on a larger screen, and the work windows it opens, come back
// inside a smaller one.
#include "ShellTestSupport.h"

#include "Form.h"
#include "QVTBLED.h"
#include "WindowTestSupport.h"

#include <QApplication>

namespace {

QVTBLED* shownEditor()
{
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<QVTBLED*>(t); e && e->isVisible()) return e;
    return nullptr;
}

} // namespace

TEST(ScreenSize, PlacesStoredOnALargeScreenLieInsideASmallOne)
{
    ShellEnv env;
    // As the window was left on a 1600x1000 screen: 1592 by 960 pixels.
    rt::SaveSetting("Settings", "MainLeft", "60");
    rt::SaveSetting("Settings", "MainTop", "60");
    rt::SaveSetting("Settings", "MainWidth", QString::number(1592 * 15));
    rt::SaveSetting("Settings", "MainHeight", QString::number(960 * 15));
    rt::test::ScopedScreenArea screen(QRect(0, 0, 1024, 768));
    const QRect area = rt::screenArea();

    QVZep w;
    ASSERT_TRUE(w.Load());
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(w.frameGeometry())) << "main window";
    EXPECT_TRUE(w.client()->rect().contains(QRect(w.picCmdMenu->mapTo(w.client(), QPoint()), w.picCmdMenu->size())))
        << "the client panel lies inside the window";

    w.Dispatch(QVZep::GExtra, 1);   // the table editor covers the main window
    QVTBLED* ed = shownEditor();
    ASSERT_NE(ed, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(ed->frameGeometry())) << "work window";
    ed->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.contains(w.frameGeometry())) << "main window after the work window";
    w.close();
}
