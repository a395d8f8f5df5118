// Helper-process commands of the batch payment booking of the open-item lists.
#include "FIBU_F.h"
#include "MDT_F.h"
#include "OfpPay.h"
#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

// ofp-pay-book GROUP REC...: books the payments of the receipts REC of the group (client
// company 1, 2024) as the lists' batch booking does, on 20 March with the key BANK, under
// the Fibu lock; READY comes once the batch is booked, and every line is answered with
// the number of payments booked.
ZEPH_HELPER("ofp-pay-book", ofpPayBook)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    const QStringList& a = ctx.args;
    OfpPay::Run run;
    run.mdt = 1;
    run.year = 124;
    run.group = a.value(0);
    run.date = rt::PackedDate(124, 3, 20);
    run.key = "BANK";
    std::vector<OfpPay::Row> rows;
    for (int i = 1; i < a.size(); ++i) rows.push_back({a.value(i).toInt(), {}, {}, {}, {}});
    if (FIBU_F::FibuLock(1, 1, 124) != 1) return 3;
    QV_STD::ErrLog("open");
    const int booked = OfpPay::Book(run, rows);
    QV_STD::ErrLog("close");
    FIBU_F::FibuLock(0, 1, 124);
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(booked));
    return 0;
}
