/*
 * Sets up a client record on disk and in the shared file modules, then opens the ADRFRD window on
 * it for a test to drive. The constructor writes the record before open() creates a window, so the
 * window finds it when it sets itself up. The window is tracked by a QPointer, and the destructor
 * closes it before the base class ends the data directory.
 */
#pragma once
// The receivables window over a fresh data directory, for the window tests.
#include "ADRFRD.h"

#include "../FrdTestSupport.h"

#include "../../addresses/AdrTestSupport.h"
#include "ADR_F.h"
#include "Globals.h"
#include "MDT_F.h"
#include "OBJ_F.h"

#include <QPointer>

namespace frdtest {

// Client company 1 in the client table, current year 2010, booking year and month as
// given; today 15.05.2011.
struct FrdWindow : frdtest::FrdDir {
    rt::test::Restore<QWidget*> caller{CallerForm, nullptr};
    rt::test::Restore<int> subCall{SubCall, 0};

    explicit FrdWindow(int aktJahr = 110, int buchJahr = 110, int buchMonat = 5, qint16 headBits = 0,
                       qint16 parmBits = 0)
    {
        MDT_F::MdtNr = MDT_F::MdtLast();
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.Name = "Muster GmbH";
        MDT_F::Mdt.Ort = "12345 Musterstadt";
        MDT_F::Mdt.Strasse = "Hauptstr. 1";
        MDT_F::Mdt.AktMonat = 5;
        MDT_F::Mdt.AktJahr = qint16(aktJahr);
        MDT_F::Mdt.BuchJahr = qint16(buchJahr);
        MDT_F::Mdt.BuchMonat = qint16(buchMonat);
        MDT_F::Mdt.ParmBits = parmBits;
        MDT_F::MdtFile("put", 1);
        // headBits go into the header of the client table, parmBits into the client's own record,
        // so a test can set either place alone.
        MDT_F::MdtHeadChange([headBits](MDT_F::MdtHeader& h) { h.OptBits = headBits; });
        MDT_F::MdtNr = 1;
    }
    ~FrdWindow() { closeWindow(); }

    template <class W = ADRFRD>
    W* open(const QString& group)
    {
        auto* w = new W;
        // The group has to be set before show(), because set-up and the first evaluation go by it.
        w->AdrTyp = group;
        w->show();
        win = w;
        return w;
    }
    void closeWindow()
    {
        if (win) {
            // Without this, close() could delete the window and the delete below would free it
            // twice. The QPointer is null afterwards, so a second call does nothing.
            win->setAttribute(Qt::WA_DeleteOnClose, false);
            win->close();
            delete win.data();
        }
    }
    QPointer<ADRFRD> win;
};

// Tenant 1 in unit 1 with a settlement balance and one open receipt.
struct Tenants : FrdWindow {
    Tenants()
    {
        ADR_F::AdrHead.Grp = "MTR";
        ADR_F::AdrFile("open");
        tenant = adrtest::addAddress("M1", "Mieter", "Max");
        ADR_F::AdrFile("close");
        OBJ_F::ObjFile("open", 1);
        OBJ_F::ObjHead.Anzahl = 1;
        OBJ_F::ObjFile("put", 1, 0);
        OBJ_F::ObjFile("init", 1);
        OBJ_F::ObjUnit.MtrNr[0] = qint16(tenant);
        OBJ_F::ObjFile("put", 1, 1);
        OBJ_F::ObjFile("close", 1);
        // Year 110 is 2010, counted from 1900. The balance of 80 equals the receipt below.
        ADR_F::VrrFile("init", 110);
        ADR_F::Vrr[0] = 80;
        ADR_F::VrrFile("put", 110, tenant);
        ADR_F::VrrFile("close", 110);
        frdtest::writeBook("MTR", {{"M-1", frdtest::day(1, 1), tenant, 80}});
    }
    int tenant = 0;
};

} // namespace frdtest
