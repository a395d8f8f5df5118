// Helper-process command of the payables' payment-order tests, to be cut by write-kill.
#include "ADRVBL_eval.h"
#include "PayablesListSupport.h"
#include "ADR_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

// vbl-orders SENDER: the payables list of client company 1 on 31 March 2024, every item
// marked, issued as collector items from sender address SENDER, one order per receipt;
// answers the orders issued to every line.
ZEPH_HELPER("vbl-orders", vblOrders)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    rt::setDialogHandler([](const rt::DialogRequest&) { return rt::DialogReply{rt::Answer::Ok, {}, {}}; });
    PayablesList p = vbltest::payablesOn(rt::PackedDate(124, 3, 31), 1, ctx.args.value(0).toInt());
    for (int i = 1; i <= p.OfpCount(); ++i) p.OfpListe[std::size_t(i)] = -p.OfpRec(i);
    ADR_F::AdrHead.Grp = "KRD";
    const PayOrder::Party abs = PayOrder::Sender(p.AbsIdx);
    const PayablesList::PayRun run =
        p.PayOrders(abs, [&](const PayablesList::Payment& pay) { return p.ClgSatz(abs, pay); }, nullptr);
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(run.count));
    return 0;
}
