/*
 * An event filter on the whole application catches each dlgFrdZe as it is shown and hands it the
 * next queued step. The step runs from a zero timer, after the show event is done, so it works on
 * a prompt that is already up. Steps still queued at destruction are reported as a test failure.
 */
#pragma once
// Answers the payment-booking prompt: each step gets the prompt once it shows and must
// close it; without steps the prompt is started as it stands.
#include "dlgFrdZe.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace frdtest {

class FrdZeScript : public QObject {
public:
    using Step = std::function<void(dlgFrdZe&)>;
    FrdZeScript(std::initializer_list<Step> steps = {}) : steps_(steps) { qApp->installEventFilter(this); }
    ~FrdZeScript() override
    {
        qApp->removeEventFilter(this);
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " scripted prompt(s) did not come";
    }
    int shown = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show) return false;
        auto* d = qobject_cast<dlgFrdZe*>(o);
        if (!d) return false;
        ++shown;
        Step step;
        if (!steps_.empty()) {
            step = std::move(steps_.front());
            steps_.pop_front();
        }
        QPointer<dlgFrdZe> p(d);
        // With the prompt as context the timer is dropped if the prompt dies first; the QPointer
        // also covers a step that deletes it.
        QTimer::singleShot(0, d, [p, step] {
            if (!p) return;
            if (step) step(*p);
            else p->cmdKeys[1]->click();
            if (p && p->isVisible()) {
                ADD_FAILURE() << "the prompt was left open";
                p->cmdKeys[0]->click();
            }
        });
        return false;
    }

private:
    std::deque<Step> steps_;
};

} // namespace frdtest
