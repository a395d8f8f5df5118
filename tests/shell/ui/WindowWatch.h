#pragma once
// Watches the windows a test opens: each top-level window, once shown and its event
// loop running, has its layout checked and its Alt letters listed, and is then closed,
// so that a modal one returns to its opener. Messages on the way are answered with
// Cancel (or No) and kept, as the point of the watch is what the windows look like.
#include "AltKeys.h"
#include "Dialogs.h"
#include "Form.h"
#include "Globals.h"
#include "LayoutCheck.h"
#include "TestSupport.h"
#include "Windows.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

class WindowWatch : public QObject {
public:
    struct Seen {
        QString name;                  // class name and title
        QRect frame;                   // where it lay on the screen (shownArea)
        QStringList faults;
        std::vector<rt::AltKey> keys;
    };

    WindowWatch() { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }

    // Windows that stay open (the main window) are not closed.
    void keep(QWidget* w) { kept_.push_back(w); }

    std::vector<Seen> seen;
    QStringList messages;
    // Run on each window looked at, before it is closed; what it returns is kept.
    std::function<QStringList(QWidget*)> probe;
    QStringList probed;

    // Checks a window that is already shown, without closing it.
    void look(QWidget* w) { seen.push_back(lookAt(w)); }

    static Seen lookAt(QWidget* w)
    {
        return {QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" [") + w->windowTitle()
                    + QLatin1Char(']'),
                shownArea(w), rt::test::layoutFaults(w), rt::altKeys(w)};
    }

    // Where a window is seen on the screen: its frame, or for a maximised window its
    // inside. A maximised window's frame is the window manager's to lay out: some put its
    // borders (or the invisible edges one drags to resize) past the screen's edges, where
    // there is nothing to see.
    static QRect shownArea(const QWidget* w) { return w->isMaximized() ? w->geometry() : w->frameGeometry(); }

    // Looks at every shown window not kept, then closes it.
    void sweep()
    {
        for (QWidget* t : QApplication::topLevelWidgets()) {
            if (!t->isVisible() || qobject_cast<QMenu*>(t) || t->windowType() == Qt::ToolTip) continue;
            bool kept = false;
            for (const auto& k : kept_) kept = kept || k == t;
            if (kept) continue;
            seen.push_back(lookAt(t));
            if (probe) probed << probe(t);
            t->close();
        }
    }

    // Opens each window of the registry up to `last` in this build as `caller` opens it,
    // and looks at and closes each; settle lets the windows (and the window system) answer.
    void openEach(QWidget* caller, Windows::Target last, const std::function<void()>& settle)
    {
        for (int t = 0; t <= int(last); ++t) {
            const auto target = Windows::Target(t);
            if (!Windows::Has(target)) continue;
            CallerForm = caller;
            SubCall = 0;
            Windows::Open(target, Windows::Name(target));
            settle();
            sweep();
            settle();
            CallerForm = nullptr;
            SubCall = 0;
        }
    }

    bool saw(const QString& className) const
    {
        for (const Seen& s : seen)
            if (s.name.startsWith(className + QStringLiteral(" ["))) return true;
        return false;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWindow() || qobject_cast<QMenu*>(w) || w->windowType() == Qt::ToolTip) return false;
        for (const auto& k : kept_)
            if (k == w) return false;
        QPointer<QWidget> p(w);
        QTimer::singleShot(0, w, [this, p] {
            // Modeless windows are looked at by sweep() once their opener has returned.
            if (!p || !p->isVisible() || QApplication::activeModalWidget() != p) return;
            seen.push_back(lookAt(p));
            if (probe && p) probed << probe(p);
            if (!p) return;
            p->close();
            if (p && p->isVisible()) {
                if (auto* d = qobject_cast<QDialog*>(p.data())) d->reject();
            }
        });
        return false;
    }

private:
    std::vector<QPointer<QWidget>> kept_;
    rt::test::ScopedDialogHandler answers_{[this](const rt::DialogRequest& r) {
        messages << r.text;
        return rt::DialogReply{(r.style & 0x7) == rt::YesNo || (r.style & 0x7) == rt::YesNoCancel ? rt::Answer::No
                                                                                                   : rt::Answer::Cancel,
                               {}, {}};
    }};
};
