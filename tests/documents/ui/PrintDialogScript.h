#pragma once
// Answers the print dialog while it lives. Each time the dialog is shown, once its modal
// loop runs, the next scripted step acts on it (fills the boxes, clicks); without a step
// left it is started as Enter would start it. A step that leaves the dialog open fails
// the test and cancels it, so a test never hangs on it. What each showing displayed is
// kept for the checks afterwards.
//
//   PrintDialogScript d{[](dlgDrCopy& w) { w.txtData[0]->setText("2"); w.cmdKeys[1]->click(); }};
//   window->CmdExec(3, 0);
//   ASSERT_EQ(d.shown(), 1);  EXPECT_EQ(d.seen[0].info, "Journal");
#include "dlgDrCopy.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

class PrintDialogScript : public QObject {
public:
    using Step = std::function<void(dlgDrCopy&)>;
    struct Shown {
        QString caption, info, printer, copies;
        bool preview = false;
    };

    PrintDialogScript(std::initializer_list<Step> steps = {}) : steps_(steps) { qApp->installEventFilter(this); }
    ~PrintDialogScript() override
    {
        qApp->removeEventFilter(this);
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " scripted print dialog(s) did not come";
    }
    void add(Step s) { steps_.push_back(std::move(s)); }
    int shown() const { return int(seen.size()); }

    std::vector<Shown> seen;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show) return false;
        auto* d = qobject_cast<dlgDrCopy*>(o);
        if (!d) return false;
        Step step;
        if (!steps_.empty()) {
            step = std::move(steps_.front());
            steps_.pop_front();
        }
        QPointer<dlgDrCopy> p(d);
        QTimer::singleShot(0, d, [this, p, step] {
            if (!p) return;
            seen.push_back({p->windowTitle(), p->txtInfo->toPlainText(), p->lblInfo[0]->text(),
                            p->txtData[0]->text(), p->chkPreview->isChecked()});
            if (step) step(*p);
            else p->cmdKeys[1]->click();
            if (p && p->isVisible()) {
                ADD_FAILURE() << "the print dialog was left open";
                p->cmdKeys[0]->click();
            }
        });
        return false;
    }

private:
    std::deque<Step> steps_;
};
