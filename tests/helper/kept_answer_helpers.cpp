// Helper-process commands that stop a payment between its writes, so that the test can
// end the copy there and damage or move the books before the next open repairs it.
#include "PersonBookCopy.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Dialogs.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_U.h"
#include "TestSupport.h"

// pay-part-and-stop GROUP PLACE AMOUNT DAY: pays AMOUNT of the receipt at PLACE of the
// group (client company 1, 2024) on DAY March with the key BANK, as the receipt window
// prepares it, and answers READY once the receipt is written, before its header step;
// it waits there for the test to end it. Boxes are answered Cancel. Let go by a line,
// it finishes the booking and answers "booked R".
ZEPH_HELPER("pay-part-and-stop", payPartAndStop)
{
    const QStringList& a = ctx.args;
    const QString g = a.value(0);
    const int n = a.value(1).toInt();
    helpertest::personBooks(g);
    rt::setDialogHandler([](const rt::DialogRequest&) { return rt::DialogReply{rt::Answer::Cancel, {}, {}}; });
    const rt::PackedDate date(124, 3, a.value(3).toInt());
    RBX_F::RbFile("get", 1, 124, n);
    RBX_U::RbPaidShare();
    RBX_U::ZbInitFromBeleg(date, "BANK", n);
    RBX_F::Zb.Betrag = a.value(2).toDouble();
    std::array<double, 16> open{};
    double total = 0;
    // Over a clearing file that does not read the shares stay 0: the booking tells it.
    if (ADR_U::AdrSaldo(1, RBX_F::Zb.AdrIdx, date.month(), 124, open, total) != QV_STD::Read::Found) open.fill(0);
    RBX_U::ZbSplitShares("calcgf", RBX_F::Zb.Betrag, open);
    RBX_F::RbFile("close", 1, 124, 0);
    RBX_F::OnBookingWritten = [&](int step) {
        if (step != RBX_F::ZbStepReceipt) return;
        ctx.ready();
        QString line;
        ctx.readLine(line);
    };
    ADR_F::AdrHead.Grp = g;
    const int booked = ADR_U::ZbBookPayment(1);
    RBX_F::OnBookingWritten = nullptr;
    const QString answer = "booked " + QString::number(booked);
    QString line;
    while (ctx.readLine(line)) ctx.reply(answer);
    return 0;
}
