#pragma once
// Acts on the print preview once it shows and its modal loop runs (closes it, prints
// from it); a preview the step leaves open is closed and fails the test.
//
//   OnPreview closed{[](QVPRNDOCUWindow* p) { p->cmdClose->click(); }};
//   window->PrintStart(2);
//   EXPECT_EQ(closed.shown, 1);
#include "QVPRNDOCUWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

class OnPreview : public QObject {
public:
    explicit OnPreview(std::function<void(QVPRNDOCUWindow*)> step) : step_(std::move(step))
    {
        qApp->installEventFilter(this);
    }
    ~OnPreview() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* w = dynamic_cast<QVPRNDOCUWindow*>(o);
        if (!w || e->type() != QEvent::Show) return false;
        ++shown;
        QPointer<QVPRNDOCUWindow> p(w);
        QTimer::singleShot(0, w, [this, p] {
            if (p) step_(p.data());
            if (p && p->isVisible()) {
                ADD_FAILURE() << "the preview was left open";
                p->close();
            }
        });
        return false;
    }

private:
    std::function<void(QVPRNDOCUWindow*)> step_;
};
