#pragma once
// Typing into the receipt entry as a user does, and driving it while an opener shows it
// modally.
#include "dlgAdrRe.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace entrytest {

// Types text into field (selected first) and leaves it with Tab unless leave is false.
inline void enter(dlgAdrRe* d, int field, const QString& text, bool leave = true)
{
    QLineEdit* box = d->txtData[field];
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
    if (leave) QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
}

// Runs steps on the receipt entry once an opener shows it modally; a dialog the steps
// leave open is closed, so the opener returns. driven tells whether it was shown.
inline void whenShown(bool& driven, std::function<void(dlgAdrRe*)> steps)
{
    driven = false;
    QTimer::singleShot(0, [&driven, steps] {
        QPointer<dlgAdrRe> d = qobject_cast<dlgAdrRe*>(QApplication::activeModalWidget());
        if (!d) return;
        driven = true;
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        steps(d);
        if (d && d->isVisible()) d->close();
    });
}

} // namespace entrytest
