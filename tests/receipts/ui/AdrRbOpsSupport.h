#pragma once
// The receipt book window over a client company that posts (client 1, March 2024),
// driving the modal dialogs it opens, and the checks that the books agree.
#include "../RbxPostingSupport.h"

#include "ADRRB.h"
#include "ADR_F.h"
#include "BooksCheck.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "RBX_U.h"
#include "RbEntry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

namespace rbops {

inline constexpr int Y = rbxtest::BookYear;   // 2024

// Client company 1 books March of Y (its current month aktMonat), amounts in euros with
// the settings' keys unset; name, when given, is the company's name.
inline void BookingClient(int aktMonat = 3, const char* name = nullptr)
{
    MDT_F::MdtNr = MDT_F::MdtLast();
    MDT_F::MdtFile("get", 1);
    if (name) MDT_F::Mdt.Name = name;
    MDT_F::Mdt.AktMonat = qint16(aktMonat);
    MDT_F::Mdt.AktJahr = Y;
    MDT_F::Mdt.BuchMonat = 3;
    MDT_F::Mdt.BuchJahr = Y;
    MDT_F::MdtFile("put", 1);
    MDT_F::MdtNr = 1;
    int k1 = -1, k2 = -1, k3 = -1, k4 = -1, k5 = -1, k6 = -1;
    QVWSW::CfgParm("get", k1, k2, k3, k4, k5, k6);
    k1 = k2 = k3 = k4 = k5 = k6 = -1;
    QV_STD::WhgModus = 2;
    QVWSW::CfgParm("put", k1, k2, k3, k4, k5, k6);
}

struct OpsEnv : rbxtest::PostDir {
    rt::test::Restore<QWidget*> main{MainForm, nullptr};
    rt::test::Restore<QWidget*> caller{CallerForm, nullptr};
    rt::test::Restore<int> sub{SubCall, 0};
    rt::test::Restore<QString> heute{Heute, QStringLiteral("20.03.2024")};
    rt::test::Restore<QString> retKey{RetKey, QString()};
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, 0};
    rt::test::Restore<int> fbMonat{FIBU_U::FbMonat, 0};
    rt::test::Restore<int> rbJahr{RBX_U::RbJahr, 0};
    rt::test::Restore<int> rbMonat{RBX_U::RbMonat, 0};
    rt::test::Restore<QString> rbDatum{RBX_U::RbDatum};
    rt::test::Restore<rt::PackedDate> zbDatum{RBX_U::ZbDatum};
    rt::test::Restore<QString> zbKto{RBX_U::ZbKto};
    rt::test::Restore<int> ltzMonat{RBX_U::RbLtzMonat, 0};
    rt::test::Restore<int> ltzJahr{RBX_U::RbLtzJahr, 0};
    QPointer<ADRRB> win;

    OpsEnv()
    {
        BookingClient(3, "Muster GmbH");
    }
    ~OpsEnv()
    {
        if (win) {
            win->setAttribute(Qt::WA_DeleteOnClose, false);
            win->close();
            delete win.data();
        }
        FIBU_F::FibuLock(0, 1, Y);
        MDT_F::MdtFile("close");
    }
    ADRRB* open(const QString& group = QStringLiteral("DBT"))
    {
        win = new ADRRB;
        win->AdrTyp = group;
        win->Load();
        win->show();
        QApplication::processEvents();
        return win;
    }
};

// Runs steps on the modal dialog of type D once the code under test shows it (looked
// for every few milliseconds while the returned watcher lives); a dialog the steps leave
// open is closed, so the opener returns.
template <class D>
[[nodiscard]] std::unique_ptr<QTimer> whenModal(bool& driven, std::function<void(D*)> steps)
{
    driven = false;
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, &driven, steps] {
        QPointer<D> d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        t->stop();
        driven = true;
        steps(d);
        if (d && d->isVisible()) d->close();
    });
    timer->start();
    return timer;
}

// A receipt of a customer booked as the entry books it: posted, in the person account.
inline int bookReceipt(const QString& nr, int adr, double net, double vat, const QString& code = "ERL",
                       const QString& group = "DBT")
{
    using namespace RBX_F;
    RbHead.Gruppe = group;
    Rb = RbRecord();
    Rb.BelNr = nr;
    Rb.BelDatum = rt::PackedDate(Y, 3, 10);
    Rb.UmsCode = code;
    Rb.AdrIdx = qint16(adr);
    Rb.AdrCode = "KD001";
    Rb.Name = "Kunde GmbH";
    Rb.Betreff = "Lieferung";
    Rb.Netto = net;
    Rb.USt = vat;
    Rb.Brutto = net + vat;
    Rb.BelTyp = 10;
    Rb.UStKey = vat != 0 ? 1 : 0;
    int v = Rb.UStKey;
    const int r = RbNewBeleg(group, 1, v);
    RbFile("close", 1, Y, 0);
    return r;
}

// The person's clearing account in a month.
inline double clearing(const QString& group, int adr, int month = 3)
{
    ADR_F::AdrHead.Grp = group;
    ADR_F::VrrFile("get", Y, adr);
    const double v = ADR_F::Vrr[month];
    ADR_F::VrrFile("close", Y);
    return v;
}

// The receipt book's header against a recount of its receipts.
inline void expectHeaderAgrees(const QString& group)
{
    using namespace RBX_F;
    RbHead.Gruppe = group;
    RbFile("ot", 1, Y, 0);
    RbFile("get", 1, Y, 0);
    const RbHeadRecord head = RbHead;
    int open = 0;
    double saldo = 0;
    for (int i = 1; i <= head.AnzDat; ++i) {
        RbFile("get", 1, Y, i);
        const double rest = Rb.Brutto - Rb.Bezahlt - Rb.Skonto;
        saldo += rest;
        if (std::fabs(rest) >= 0.01) ++open;
    }
    RbFile("ct", 1, Y, 0);
    EXPECT_EQ(head.AnzOP, open);
    EXPECT_NEAR(head.SaldoOP, saldo, 0.005);
}

inline void expectBooksAgree() { bookscheck::expectBooksAgree(int(rbxtest::ChartRows.size()), 1, Y); }

} // namespace rbops
