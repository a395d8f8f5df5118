// Helper-process commands of the batch payment booking of the open-item lists, whole and
// cut on its way.
#include "BookingStops.h"

#include "FIBU_F.h"
#include "MDT_F.h"
#include "OfpPay.h"
#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "TestSupport.h"

#include <QStringList>

namespace {

// A run of the group in client company 1, 2024, on 20 March with the key BANK.
OfpPay::Run marchRun(const QString& group)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    OfpPay::Run run;
    run.mdt = 1;
    run.year = 124;
    run.group = group;
    run.date = rt::PackedDate(124, 3, 20);
    run.key = "BANK";
    return run;
}

// Books the rows under the Fibu lock as the lists do; READY comes once they are booked,
// and every line is answered with the number of payments booked.
int bookAndAnswer(rt::test::HelperContext& ctx, const OfpPay::Run& run, const std::vector<OfpPay::Row>& rows)
{
    if (FIBU_F::FibuLock(1, 1, 124) != 1) return 3;
    QV_STD::ErrLog("open");
    const int booked = OfpPay::Book(run, rows);
    helpertest::stopNowhere();
    QV_STD::ErrLog("close");
    FIBU_F::FibuLock(0, 1, 124);
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(booked));
    return 0;
}

} // namespace

// ofp-pay-book GROUP REC...: books the payments of the receipts REC of the group (client
// company 1, 2024) as the lists' batch booking does, on 20 March with the key BANK, under
// the Fibu lock; READY comes once the batch is booked, and every line is answered with
// the number of payments booked.
ZEPH_HELPER("ofp-pay-book", ofpPayBook)
{
    const QStringList& a = ctx.args;
    const OfpPay::Run run = marchRun(a.value(0));
    std::vector<OfpPay::Row> rows;
    for (int i = 1; i < a.size(); ++i) rows.push_back({a.value(i).toInt(), {}, {}, {}, {}});
    return bookAndAnswer(ctx, run, rows);
}

// ofp-pay-rows-and-stop GROUP STOP ROW REC:AMOUNT...: books the rows of a batch list with
// their amounts (client company 1, 2024, on 20 March with the key BANK, under the Fibu
// lock, clearing the "payment received" and "debit issued" marks), as the open-item
// lists do; stops in the payment of the ROW-th row (1 = the first; 0 none) at STOP (see
// helpertest::stopAt), says READY there and waits to be killed. Without a stop
// READY comes once the list is booked, and every line is answered with the number booked.
ZEPH_HELPER("ofp-pay-rows-and-stop", ofpPayRowsAndStop)
{
    const QStringList& a = ctx.args;
    OfpPay::Run run = marchRun(a.value(0));
    run.clearBits = {RBX_F::RbDebitIssued, RBX_F::RbPayReceived};
    const int stop = a.value(1).toInt();
    const int stopRow = a.value(2).toInt();
    int row = 0;
    run.progress = [&](const QString&) {
        ++row;
        if (row == stopRow) helpertest::stopAt(ctx, stop);
        else helpertest::stopNowhere();
    };
    std::vector<OfpPay::Row> rows;
    for (int i = 3; i < a.size(); ++i) {
        const QStringList r = a.value(i).split(QChar(':'));
        rows.push_back({r.value(0).toInt(), r.value(1), {}, {}, {}});
    }
    return bookAndAnswer(ctx, run, rows);
}
