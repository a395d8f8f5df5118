// Helper-process commands that stop a copy between the writes of a move of records: the
// removal of a receipt or a payment ("deldat", inside the cancellation the lists run),
// the reorganisation of a receipt book and the purge of the payment-order collector.
#include "PersonBookCopy.h"

#include "ADR_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_U.h"
#include "RbLists.h"
#include "TestSupport.h"
#include "ZVX_U.h"

namespace {

// After write POINT of a move (RBX_F::MovePoint) READY comes from there, and the copy
// waits for a line (the test kills it meanwhile).
void stopAt(rt::test::HelperContext& ctx, int point)
{
    RBX_F::OnRecordsMoving = [&ctx, point](int p) {
        if (p != point) return;
        ctx.ready();
        QString line;
        ctx.readLine(line);
    };
}

void answer(rt::test::HelperContext& ctx, int result)
{
    RBX_F::OnRecordsMoving = nullptr;
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(result));
}

} // namespace

// move-cancel-and-stop POINT KIND GROUP N: cancels receipt N (KIND "SR") or payment N
// (KIND "SZ") of the group as the lists do, stopping after write POINT of the removal's
// move. Without a kill it answers the cancellation's result.
ZEPH_HELPER("move-cancel-and-stop", moveCancelAndStop)
{
    const QStringList& a = ctx.args;
    helpertest::personBooks(a.value(2));
    const int n = a.value(3).toInt();
    stopAt(ctx, a.value(0).toInt());
    answer(ctx, helpertest::cancelAsTheListsDo(a.value(1), n));
    return 0;
}

// move-reorg-and-stop POINT GROUP: reorganises the group's receipt book, stopping after
// write POINT of its move. Without a kill it answers RbReorg's result.
ZEPH_HELPER("move-reorg-and-stop", moveReorgAndStop)
{
    helpertest::personBooks(ctx.args.value(1));
    stopAt(ctx, ctx.args.value(0).toInt());
    const int done = RBX_U::RbReorg(1, 124);
    answer(ctx, done);
    return 0;
}

// zvx-purge-and-stop: purges the payment-order collector of the data directory under
// its whole-file lock, as the clearing window does, stopping when the new collector is
// written beside the old one. Without a kill it answers the items left.
ZEPH_HELPER("zvx-purge-and-stop", zvxPurgeAndStop)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 0;
    if (ZVX_U::ZvxLock(-1) != 1) return 3;
    if (ZVX_U::ZvxOpen() != 1) return 3;
    ZVX_U::OnPurgeWritten = [&ctx] {
        ctx.ready();
        QString line;
        ctx.readLine(line);
    };
    ZVX_U::ZvxPurge();
    ZVX_U::OnPurgeWritten = nullptr;
    ZVX_U::ZvxClose();
    ZVX_U::ZvxUnlock(-1);
    answer(ctx, ZVX_U::ZvxHead.Anzahl);
    return 0;
}
