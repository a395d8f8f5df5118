#pragma once
// The address book window's tests: a data directory with client company 1 and the
// globals the window reads, and opening and closing the window as an opener does.
#include "../AdrTestSupport.h"
#include "WindowTestSupport.h"

#include "ADRBOOK.h"
#include "ADR_U.h"
#include "CMNDLG.h"
#include "Windows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

namespace adrbooktest {

using namespace ADR_F;
using adrtest::AdrDir;
using rt::Answer;
using rt::test::MsgScript;

constexpr int Year = 126;   // the client company's current year

// A data directory with client company 1 (current year 2026) and the globals the
// window reads; the shared window variables are put back at the end.
struct BookEnv : AdrDir {
    rt::test::Restore<QWidget*> main{MainForm};
    rt::test::Restore<QWidget*> caller{CallerForm};
    rt::test::Restore<int> sub{SubCall};
    rt::test::Restore<QString> expFile{CMNDLG::ExpFile}, expDir{CMNDLG::ExpDir};
    rt::test::Restore<QString> impFile{CMNDLG::ImpFile}, impDir{CMNDLG::ImpDir};
    explicit BookEnv(const QString& grp = "KRD") : AdrDir(grp)
    {
        MDT_F::Mdt.AktJahr = Year;
        MDT_F::Mdt.Name = "Muster GmbH";
        MainForm = nullptr;
        CallerForm = nullptr;
        SubCall = 0;
        ADR_U::AdrLstMax = 0;
    }
    // count addresses "A01".."Ann" with names, in sorted order.
    void fill(int count, bool sorted = true)
    {
        AdrFile("open");
        for (int i = 1; i <= count; ++i)
            adrtest::addAddress(QString("A%1").arg(i, 2, 10, QChar('0')), QString("Name %1").arg(i));
        AdrFile("close");
        if (sorted) adrtest::sortBook();
        reset();
    }
    static void setBalance(int n, double vrr0)
    {
        VrrFile("init", Year);
        Vrr[0] = vrr0;
        VrrFile("put", Year, n);
        VrrFile("close", Year);
    }
};

// The window as an opener shows it, after its first activation.
inline ADRBOOK* openBook(const QString& group)
{
    auto* w = new ADRBOOK(group);
    w->show();
    w->Form_Activate();
    return w;
}

// Closes the window and lets its deletion run.
inline void closeBook(ADRBOOK* w)
{
    QPointer<ADRBOOK> p(w);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}

// A registry row for the length of a scope (an empty opener: the window is missing).
struct ScopedOpener {
    Windows::Target target;
    Windows::Opener previous;
    ScopedOpener(Windows::Target t, Windows::Opener o) : target(t), previous(Windows::Register(t, std::move(o))) {}
    ~ScopedOpener() { Windows::Register(target, previous); }
};

inline QString panel(ADRBOOK* w, int i) { return w->stbStatus->panelText(i); }


} // namespace adrbooktest
