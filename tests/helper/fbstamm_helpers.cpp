// Helper-process commands of the client-company window tests: a second copy that edits
// a client record, has a client company selected, or changes the table header.
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"

namespace {

void useTestData()
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    Heute = "15.03.2026";
}

// Answers "release" (gives up what it holds) and "quit" until its input closes.
int serve(rt::test::HelperContext& ctx, const std::function<void()>& release)
{
    QString line;
    while (ctx.readLine(line)) {
        if (line == "release") {
            release();
            ctx.reply("ok");
        } else {
            ctx.reply("?");
        }
    }
    return 0;
}

} // namespace

// fbstamm-edit N: a copy editing client company N holds its record lock.
ZEPH_HELPER("fbstamm-edit", fbstammEdit)
{
    useTestData();
    const int n = ctx.args.value(0).toInt();
    if (MDT_F::MdtFile("lock", n) != 1) return 1;
    ctx.ready();
    return serve(ctx, [n] { MDT_F::MdtFile("unlock", n); });
}

// fbstamm-select SLOT N: a copy in user slot SLOT has client company N selected;
// "release" gives the slot up as the copy's end does.
ZEPH_HELPER("fbstamm-select", fbstammSelect)
{
    useTestData();
    UsrSlot = ctx.args.value(0).toInt();
    int user = 0;
    if (MDT_F::MdtSelect(ctx.args.value(1).toInt(), user) != 1) return 1;
    ctx.ready();
    return serve(ctx, [] { MDT_F::MdtHeadChange([](MDT_F::MdtHeader& h) { h.UsrMdt[UsrSlot] = 0; }); });
}

// fbstamm-header: a copy holds the header lock of the table (byte 1 of "MDTLIB.FLR");
// "release" first sets the last chosen client company to 4 and the slot 5 entry to 2
// inside that lock, as a copy changing the header does, then lets it go.
ZEPH_HELPER("fbstamm-header", fbstammHeader)
{
    useTestData();
    const int f = QV_FIL::FileOpenShared(QV_FIL::PathSlash(QV_Sys::DataPath) + "MDTLIB.FLR");
    if (f == 0 || QV_FIL::RecLock(1, f, -1, QString()) != 1) return 1;
    ctx.ready();
    return serve(ctx, [f] {
        MDT_F::MdtFile("get", 0);
        MDT_F::MdtHead.MdtLast = 4;
        MDT_F::MdtHead.UsrMdt[5] = 2;
        MDT_F::MdtFile("put", 0);
        QV_FIL::RecLock(0, f, 1, QString());
        QV_STD::FileClose(f);
    });
}
