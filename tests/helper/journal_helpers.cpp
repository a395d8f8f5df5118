// Helper-process commands of the journal window tests.
#include "FBJOURNL.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

// journal-open: opens the journal window of client company 1 on its booking month as
// a user would; "state" answers the state word and the texts of the boxes shown, joined
// by "|".
ZEPH_HELPER("journal-open", journalOpen)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    Heute = QStringLiteral("14.12.2026");
    MDT_F::MdtNr = 1;
    QStringList boxes;
    rt::setDialogHandler([&](const rt::DialogRequest& r) {
        boxes << r.text;
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    });
    auto* w = new FBJOURNL;
    w->show();
    w->MonthChoose("monatexit");
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply((QStringList(w->Tag) << boxes).join('|'));
    w->close();
    return 0;
}
