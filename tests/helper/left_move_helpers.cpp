// Helper-process commands that hold a copy inside a move of records at one write while
// other copies work on the same books: the removal of a payment under the payment book's
// header, and the next open of a receipt book, which finishes a move another copy left.
#include "PersonBookCopy.h"

#include "RBX_F.h"
#include "TestSupport.h"

namespace {

// The first time the move reaches write POINT (RBX_F::MovePoint) READY comes from there,
// and the copy waits until its input ends (the test's finish()); a copy that never
// reaches it says READY at its end.
struct StopOnce {
    rt::test::HelperContext& ctx;
    bool stopped = false;
    StopOnce(rt::test::HelperContext& c, int point) : ctx(c)
    {
        RBX_F::OnRecordsMoving = [this, point](int p) {
            if (p != point || stopped) return;
            stopped = true;
            ctx.ready();
            QString line;
            while (ctx.readLine(line)) ctx.reply(QStringLiteral("stopped"));
        };
    }
    ~StopOnce() { RBX_F::OnRecordsMoving = nullptr; }
    void end(int result)
    {
        RBX_F::OnRecordsMoving = nullptr;
        if (stopped) return;
        ctx.ready();
        QString line;
        while (ctx.readLine(line)) ctx.reply(QString::number(result));
    }
};

} // namespace

// zb-remove-and-stop POINT GROUP N: removes payment N of the group's payment book (client
// company 1, 2024) under the payment book's header, as a payment cancellation's last step
// does, stopping the first time its move reaches write POINT.
ZEPH_HELPER("zb-remove-and-stop", zbRemoveAndStop)
{
    helpertest::personBooks(ctx.args.value(1));
    StopOnce stop(ctx, ctx.args.value(0).toInt());
    int done = 0;
    if (RBX_F::ZbFile("lock", 1, 124, 0) == 1) {
        done = RBX_F::ZbFile("deldat", 1, 124, ctx.args.value(2).toInt());
        RBX_F::ZbHead.Gruppe = ctx.args.value(1);
        RBX_F::ZbFile("unlock", 1, 124, 0);
    }
    stop.end(done);
    return 0;
}

// rb-open-and-stop POINT GROUP: opens the group's receipt book (client company 1, 2024) and
// reads its header, as the next copy to open it does, stopping the first time a move it
// finishes reaches write POINT.
ZEPH_HELPER("rb-open-and-stop", rbOpenAndStop)
{
    helpertest::personBooks(ctx.args.value(1));
    StopOnce stop(ctx, ctx.args.value(0).toInt());
    const int done = RBX_F::RbFile("get", 1, 124, 0);
    RBX_F::RbFile("close", 1, 124, 0);
    stop.end(done);
    return 0;
}
