#pragma once
// The person account window in tests: fixture books of one group with client company 1
// in 2026 (current month December), the shared window variables put back at the end,
// and helpers that act on a modal window once it is up.
#include "../KtoTestSupport.h"

#include "ADRKTO.h"
#include "Globals.h"
#include "MDT_F.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>

namespace ktowin {

using namespace ktotest;

struct KtoWinBooks : KtoBooks {
    rt::test::Restore<QWidget*> main{MainForm, nullptr};
    rt::test::Restore<QWidget*> caller{CallerForm, nullptr};
    rt::test::Restore<int> sub{SubCall, 0};
    explicit KtoWinBooks(const QString& grp, int addresses = 3, int bookingYear = Year) : KtoBooks(grp, addresses)
    {
        if (addresses > 0) adrtest::sortBook();
        reset();
        MDT_F::MdtNr = MDT_F::MdtLast();
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.Name = "Muster GmbH";
        MDT_F::Mdt.Ort = "12345 Musterstadt";
        MDT_F::Mdt.Strasse = "Hauptstr. 1";
        MDT_F::Mdt.AktMonat = 12;
        MDT_F::Mdt.AktJahr = Year;
        MDT_F::Mdt.BuchJahr = qint16(bookingYear);
        MDT_F::MdtFile("put", 1);
        MDT_F::MdtNr = 1;
        ADR_F::AdrHead.Grp = grp;
    }
};

// Runs `step` on the first modal widget of type W that is up (and, for the person
// account, past its first activation); polls so that it never waits on a box.
template <class W>
void whenModal(std::function<void(W*)> step)
{
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, step] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w) return;
        if constexpr (std::is_same_v<W, ADRKTO>) {
            if (!w->KtoAktiv) return;
        }
        t->stop();
        t->deleteLater();
        step(w);
    });
    t->start();
}

// A window opened as a calling window does, past its first activation.
inline void openDirect(ADRKTO& w, const QString& group, const QString& address)
{
    SubCall = 1;
    w.Open(group, address);
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    w.Form_Activate();
}

} // namespace ktowin
