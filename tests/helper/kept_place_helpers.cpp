// Helper-process commands that keep a receipt's place across a wait, as the paying
// windows and lists do, and are held there while the test moves the book under them.
#include "PersonBookCopy.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Dialogs.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_U.h"
#include "TestSupport.h"


namespace {

// The boxes the copy is shown, answered Cancel, kept for its answer.
struct SeenBoxes {
    QStringList texts;
    SeenBoxes()
    {
        rt::setDialogHandler([this](const rt::DialogRequest& r) {
            texts << QString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            return rt::DialogReply{rt::Answer::Cancel, {}, {}};
        });
    }
};

void waitForLine(rt::test::HelperContext& ctx)
{
    QString line;
    ctx.readLine(line);
}

} // namespace

// pay-kept-and-stop STOP GROUP PLACE DAY: pays the open amount of the receipt at PLACE
// of the group (client company 1, 2024) on DAY March with the key BANK, without the Fibu
// lock, as the receipt window prepares it from the place it shows. STOP "found": READY
// once the payment is prepared from the place, before it books; "locked": READY after
// the payment's journal step. A line lets it go on; once it has written the receipt it
// answers "written" and waits for another line. At its end every line is answered with
// "booked R" (the booking's result) and the boxes it was shown, each after " | ".
ZEPH_HELPER("pay-kept-and-stop", payKeptAndStop)
{
    const QStringList& a = ctx.args;
    const QString stop = a.value(0), g = a.value(1);
    const int n = a.value(2).toInt();
    const rt::PackedDate date(124, 3, a.value(3).toInt());
    helpertest::personBooks(g);
    SeenBoxes boxes;
    helpertest::paymentPrepared(n, date);
    RBX_F::RbFile("close", 1, 124, 0);
    if (stop == "found") {
        ctx.ready();
        waitForLine(ctx);
    }
    RBX_F::OnBookingStep = [&](int step) {
        if (stop == "locked" && step == RBX_F::ZbStepJournal) {
            ctx.ready();
            waitForLine(ctx);
        }
    };
    RBX_F::OnBookingWritten = [&](int step) {
        if (step != RBX_F::ZbStepReceipt) return;
        ctx.reply("written");
        waitForLine(ctx);
    };
    ADR_F::AdrHead.Grp = g;
    const int booked = ADR_U::ZbBookPayment(1);
    RBX_F::OnBookingStep = nullptr;
    RBX_F::OnBookingWritten = nullptr;
    QString answer = "booked " + QString::number(booked);
    for (const QString& b : boxes.texts) answer += " | " + b;
    ctx.reply(answer);
    QString line;
    while (ctx.readLine(line)) ctx.reply(answer);
    return 0;
}
