/*
 * Turns wheel events over the hooked control into Alt+Up or Alt+Down for the widget with the
 * focus. One shared WheelFilter remembers the hooked control and its viewport; wheelHook installs
 * it on both and wheelUnhook takes it off again. A FocusHook calls these two as its control gains
 * and loses the focus.
 */
#include "Wheel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>

namespace rt {
namespace {

class WheelFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Wheel && hooked && (watched == hooked || watched == viewport))
            return wheelToKeys(static_cast<QWheelEvent*>(e));
        return QObject::eventFilter(watched, e);
    }
    // These become null when the widget is destroyed, so the filter never compares against a
    // dangling pointer.
    QPointer<QWidget> hooked;
    QPointer<QWidget> viewport;
};

WheelFilter& filter()
{
    static WheelFilter* f = new WheelFilter;   // lives as long as the program
    return *f;
}

class FocusHook : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) wheelHook(static_cast<QWidget*>(watched));
        else if (e->type() == QEvent::FocusOut) wheelUnhook(static_cast<QWidget*>(watched));
        // False lets the control still handle its own focus events.
        return false;
    }
};

} // namespace

void wheelHook(QWidget* control)
{
    WheelFilter& f = filter();
    if (f.hooked == control) return;
    // Must come before the new control is stored, since wheelUnhook clears both pointers.
    if (f.hooked) wheelUnhook(f.hooked);
    if (!control) return;
    f.hooked = control;
    control->installEventFilter(&f);
    // Scroll areas get the wheel on their viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
        f.viewport = area->viewport();
        f.viewport->installEventFilter(&f);
    }
}

void wheelUnhook(QWidget* control)
{
    WheelFilter& f = filter();
    // A focus-out that arrives after another control has hooked itself must not undo that newer
    // hook.
    if (!control || f.hooked != control) return;
    control->removeEventFilter(&f);
    if (f.viewport) f.viewport->removeEventFilter(&f);
    f.hooked = nullptr;
    f.viewport = nullptr;
}

QWidget* wheelHooked() { return filter().hooked; }

bool wheelToKeys(QWheelEvent* e)
{
    // Only the sign counts: 120 and 240 each give one key press.
    const int delta = e->angleDelta().y();
    if (delta == 0) return true;   // a sideways turn means nothing here
    const Qt::Key key = delta < 0 ? Qt::Key_Down : Qt::Key_Up;
    QWidget* target = QApplication::focusWidget();
    if (!target) target = filter().hooked;
    // False leaves the wheel event to the control, which then scrolls as usual.
    if (!target) return false;
    QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::AltModifier);
    QCoreApplication::sendEvent(target, &release);
    e->accept();
    return true;
}

void hookWheelOnFocus(QWidget* control)
{
    if (!control) return;
    control->installEventFilter(new FocusHook(control));
    // A control that already has the focus gets no focus-in event now, so it is hooked at once.
    if (control->hasFocus()) wheelHook(control);
}

} // namespace rt
