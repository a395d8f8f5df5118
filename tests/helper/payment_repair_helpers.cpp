// Helper-process commands that hold the repair of a left payment booking at two of its
// points: another copy books between them, and the test kills the copy at the second.
#include "ADR_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "TestSupport.h"
#include "BookingStops.h"

namespace {

// Calls at when the repair reaches stop, numbered as helpertest::stopAt numbers them.
void onStop(int stop, const std::function<void()>& at)
{
    const auto step = RBX_F::OnBookingStep, written = RBX_F::OnBookingWritten, noted = RBX_F::OnBookingNoted;
    RBX_F::OnBookingStep = [=](int s) {
        if (step) step(s);
        if (s == stop) at();
    };
    RBX_F::OnBookingWritten = [=](int s) {
        if (written) written(s);
        if (s + 100 == stop) at();
    };
    RBX_F::OnBookingNoted = [=](int s) {
        if (noted) noted(s);
        if (s + 200 == stop) at();
    };
}

} // namespace

// zb-repair-two-stops FIRST SECOND GROUP: repairs the left bookings of the group's book in
// client company 1, 2024, as the next booking does. At FIRST it prints READY and waits
// for a line (the test books beside it meanwhile); at SECOND it answers that line with
// "STOPPED" and waits again (the test kills it there). A repair that ends without
// reaching SECOND answers "ENDED" and its result, and then each further line.
ZEPH_HELPER("zb-repair-two-stops", zbRepairTwoStops)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    const int first = ctx.args.value(0).toInt(), second = ctx.args.value(1).toInt();
    const QString g = ctx.args.value(2);
    ADR_F::AdrHead.Grp = g;
    RBX_F::RbHead.Gruppe = g;
    RBX_F::ZbHead.Gruppe = g;
    QString line;
    onStop(first, [&] {
        ctx.ready();
        ctx.readLine(line);
    });
    onStop(second, [&] {
        ctx.reply(QStringLiteral("STOPPED"));
        ctx.readLine(line);
    });
    const int repaired = RBX_F::RbRepairBookings(g, 1, 124);
    helpertest::stopNowhere();
    ctx.reply(QStringLiteral("ENDED %1").arg(repaired));
    while (ctx.readLine(line)) ctx.reply(QString::number(repaired));
    return 0;
}
