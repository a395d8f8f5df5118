// Helper-process command of the payables' payment-order tests: a copy held inside the
// issue of an order, for the test to act meanwhile and then end it.
#include "ADRVBL_eval.h"
#include "PayablesListSupport.h"
#include "ADR_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

// vbl-order-held SENDER WHERE: the payables list of client company 1 on 31 March 2024,
// every item marked, issued as collector items from sender address SENDER. The copy
// stops in its first order's issue, its note written: WHERE "noted" before the item is
// appended to the collector, "appended" after. READY comes from there, and the copy waits
// for a line (the test ends it meanwhile); without an end it answers the orders issued.
ZEPH_HELPER("vbl-order-held", vblOrderHeld)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    rt::setDialogHandler([](const rt::DialogRequest&) { return rt::DialogReply{rt::Answer::Ok, {}, {}}; });
    PayablesList p = vbltest::payablesOn(rt::PackedDate(124, 3, 31), 1, ctx.args.value(0).toInt());
    for (int i = 1; i <= p.OfpCount(); ++i) p.OfpListe[std::size_t(i)] = -p.OfpRec(i);
    const bool afterAppend = ctx.args.value(1) == QLatin1String("appended");
    bool held = false;
    auto hold = [&] {
        if (held) return;
        held = true;
        ctx.ready();
        QString line;
        ctx.readLine(line);
    };
    ADR_F::AdrHead.Grp = "KRD";
    const PayOrder::Party abs = PayOrder::Sender(p.AbsIdx);
    const PayablesList::PayRun run = p.PayOrders(
        abs,
        [&](const PayablesList::Payment& pay) {
            if (!afterAppend) hold();
            const int issued = p.ClgSatz(abs, pay);
            if (afterAppend) hold();
            return issued;
        },
        nullptr);
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(run.count));
    return 0;
}
