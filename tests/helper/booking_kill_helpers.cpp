// Helper-process commands that stop a person booking between its writes: the journal
// window's delete of a receipt's or payment's entry, and the credit clearing.
#include "ADRVRR_calc.h"
#include "ADR_F.h"
#include "FBJOURNL.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_U.h"
#include "TestSupport.h"
#include "BookingStops.h"
#include "JournalCopy.h"

#include <QScrollBar>

#include <cstdio>

namespace {

using helpertest::stopAt;
using helpertest::stopNowhere;

} // namespace

// journal-delete-and-stop STEP K: opens the journal window of client company 1 on its
// booking month, makes entry K current and deletes it, answering Yes to the question
// that names the receipt or payment going with it; stops at STEP of the cancellation.
// Without a kill it answers the journal's entry count.
ZEPH_HELPER("journal-delete-and-stop", journalDeleteAndStop)
{
    bool failed = false;
    FBJOURNL* w = helpertest::openJournal(QStringLiteral("12.03.2024"), QStringLiteral("Automatische Löschung"), failed);
    if (!w) return 3;
    w->vscListe->setValue(1);
    w->vscListe->setValue(ctx.args.value(1).toInt());
    stopAt(ctx, ctx.args.value(0).toInt());
    w->CmdExec(2, 2);
    stopNowhere();
    if (failed) return 4;
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(FIBU_F::JrnHead.Anz));
    return 0;
}

// vrr-clear-and-stop STEP ADR: clears the credit of customer ADR in client company 1,
// 2024, as the clearing dialog books its proposal (on 20.03.2024 with the key "VRR",
// under the Fibu lock); stops at STEP. Without a kill it answers VrrBuchen's result.
ZEPH_HELPER("vrr-clear-and-stop", vrrClearAndStop)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    FIBU_U::FbJahr = 124;
    RBX_U::RbJahr = 124;
    ADR_F::AdrHead.Grp = "DBT";
    if (FIBU_F::FibuLock(1, 1, 124) != 1) return 3;
    VrrClearing c;
    c.AdrTyp = "DBT";
    c.AdrIdx = ctx.args.value(1).toInt();
    c.VrrMdt = 1;
    c.VrrJahr = 124;
    c.Guthaben = c.CalcGuthaben(1, 124, c.AdrIdx);
    c.VrrReadBelege();
    stopAt(ctx, ctx.args.value(0).toInt());
    const int booked = c.VrrBuchen(rt::PackedDate(124, 3, 20), QStringLiteral("VRR"));
    stopNowhere();
    FIBU_F::FibuLock(0, 1, 124);
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(booked));
    return 0;
}
