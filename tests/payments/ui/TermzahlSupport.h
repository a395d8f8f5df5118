#pragma once
// The payment-dates window as the shell opens it, and its dialogs answered while they
// are shown.
#include "../TrmTestSupport.h"

#include "A_SW.h"
#include "ADR_U.h"
#include "TERMZAHL.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace trmtest {

// Acts on each dialog of type D once its modal loop runs; a step that leaves it open
// fails the test and cancels it.
template <class D>
class OnShow : public QObject {
public:
    using Step = std::function<void(D&)>;
    explicit OnShow(Step step) : step_(std::move(step)) { qApp->installEventFilter(this); }
    ~OnShow() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show) return false;
        auto* d = qobject_cast<D*>(o);
        if (!d) return false;
        ++shown;
        QPointer<D> p(d);
        QTimer::singleShot(0, d, [this, p] {
            if (!p) return;
            step_(*p);
            if (p && p->isVisible()) {
                ADD_FAILURE() << "a dialog was left open";
                p->close();
            }
        });
        return false;
    }

private:
    Step step_;
};

// The shown payment-dates window, nullptr when there is none.
inline TERMZAHL* shownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<TERMZAHL*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// Opens "TRMZAHL" as the shell does and waits for its first evaluation.
inline TERMZAHL* openByCode()
{
    EXPECT_EQ(A_SW::XStart("TRMZAHL"), 1);
    TERMZAHL* w = shownWindow();
    if (!w) return nullptr;
    EXPECT_TRUE(QTest::qWaitFor([w] { return w->Activated; }, 5000));
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    QApplication::processEvents();
    return w;
}

// Closes the window with its "Schließen" button and lets it go.
inline void closeWindow(TERMZAHL* w)
{
    QPointer<TERMZAHL> p(w);
    w->cmdKeys[0]->click();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull() || !p->isVisible());
}

// The window test's client company: suppliers with bank data and the firm itself.
struct TermzahlEnv : TrmMdtDir {
    rt::test::Restore<std::function<void()>> pick{ADR_U::AdrLstShow};
    int take = 0;   // what the pick list chooses (0 nothing)
    int eigen = 0, meier = 0, huber = 0;
    TermzahlEnv()
    {
        QV_STD::WhgModus = 0;
        eigen = bankAddress("EIGEN", "Eigene Firma", "Sparkasse Nord", "20050550", "123456");
        meier = bankAddress("MEIER", "Meier Bau", "Volksbank", "30060660", "777");
        huber = bankAddress("HUBER", "Huber Holz", "Raiffeisenbank", "40070770", "888");
        adrtest::sortBook();
        ADR_U::AdrLstShow = [this] {
            if (take == 0) return;
            ADR_U::AdrLstOk = 1;
            ADR_U::AdrLstAnz = take;
        };
    }
    static int bankAddress(const QString& code, const QString& name, const QString& bank, const QString& blz,
                           const QString& kto)
    {
        const int n = adrtest::addAddress(code, name);
        ADR_F::AdrFile("get", n);
        ADR_F::Adr.Ort = "12345 Kassel";
        ADR_F::AdrVal.BankName = bank;
        ADR_F::AdrVal.BankBLZ = blz;
        ADR_F::AdrVal.BankKtoNr = kto;
        ADR_F::AdrFile("put", n);
        return n;
    }
    ~TermzahlEnv()
    {
        if (TERMZAHL* w = shownWindow()) {
            w->Loaded = false;   // nothing written by a test that failed half-way
            w->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace trmtest
