#pragma once
// Presses Esc as a user does while a print runs. The key can only come in where the print
// lets the window system's queue in, at its stop checks; at each such chance `when` is
// asked, and once it says yes Esc goes to the target widget (once).
//
//   EscDuringPrint esc{&window, [] { return formsSoFar() == 2; }};
//   window.Print();            // Esc comes in at the first stop check after the second form
//   EXPECT_TRUE(esc.pressed());
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <functional>

class EscDuringPrint : public QObject {
public:
    EscDuringPrint(QWidget* target, std::function<bool()> when) : target_(target), when_(std::move(when)) { again(); }
    bool pressed() const { return pressed_; }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != kind()) return QObject::event(e);
        if (pressed_) return true;
        if (target_ && when_()) {
            pressed_ = true;
            QTest::keyClick(target_.data(), Qt::Key_Escape);
        } else {
            again();
        }
        return true;
    }

private:
    static QEvent::Type kind()
    {
        static const QEvent::Type t = QEvent::Type(QEvent::registerEventType());
        return t;
    }
    // Posted events that come in while the queue is let in wait for the next time.
    void again() { QCoreApplication::postEvent(this, new QEvent(kind())); }

    QPointer<QWidget> target_;
    std::function<bool()> when_;
    bool pressed_ = false;
};
