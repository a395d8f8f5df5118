// Helper-process commands of a copy that chose a receipt or a payment from what its
// window or list showed and is held before it writes, while the test moves the records
// of the book under it: the receipt window's payment (its dialog open), the receipt
// list's and the payment list's cancellation (the question answered), and the open-item
// list's batch row (the run not begun).
#include "PersonBookCopy.h"

#include "Dialogs.h"
#include "FIBU_U.h"
#include "OfpPay.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_who.h"
#include "RBX_U.h"
#include "RbLists.h"
#include "TestSupport.h"

#include <array>

namespace {

// The receipt window's payment of the receipt it shows at place n, prepared as the window
// prepares it before its dialog: the receipt found again by who it is, its lock let go,
// the open amount paid on date with the key BANK, split over the person's open amounts.
// The place the payment names (the window's current place).
int windowPaymentPrepared(int n, const rt::PackedDate& date)
{
    RBX_F::RbFile("get", 1, 124, n);
    const RBX_F::RbRecord shown = RBX_F::Rb;
    const QV_STD::Placed kept = RBX_F::RbLockKept(1, 124, shown, n);
    if (!kept.found()) return 0;
    RBX_F::RbFile("unlock", 1, 124, kept.place);
    RBX_U::ZbInitFromBeleg(date, "BANK", kept.place);
    std::array<double, 16> open{};
    double total = 0;
    if (ADR_U::AdrSaldo(1, RBX_F::Zb.AdrIdx, date.month(), 124, open, total) != QV_STD::Read::Found) open.fill(0);
    RBX_U::ZbSplitShares("calcgf", RBX_F::Zb.Betrag, open);
    return kept.place;
}

} // namespace

// chosen-and-stop OP GROUP N: in client company 1, 2024, chooses receipt N of the group
// (payment N for "cancel-payment") as its window or list shows it and prepares OP as they
// do: "pay" the receipt window's payment of the open amount on 20 March with the key BANK
// (READY while its dialog stands; confirmed, the window books it); "cancel" the receipt
// list's cancellation and "cancel-payment" the payment list's (READY once the question is
// answered Yes); "window-cancel" the receipt window's delete of the receipt it shows
// (READY while it shows it; the answer names the receipt its question asked for, up to
// the date); "batch" the open-item list's batch booking of the receipt's row on 28
// December, the receipt marked received (READY before the run). A line lets it go on;
// then each line is answered with the result, and the boxes and run-log lines it was
// shown, each after " | ". Lock boxes are answered Cancel.
ZEPH_HELPER("chosen-and-stop", chosenAndStop)
{
    const QStringList& a = ctx.args;
    const QString op = a.value(0), g = a.value(1);
    const int n = a.value(2).toInt();
    helpertest::personBooks(g);
    QStringList boxes;
    QString asked;   // the cancellation's question, up to the receipt's date
    bool held = false;
    auto holdHere = [&] {
        held = true;
        ctx.ready();
        QString line;
        ctx.readLine(line);
    };
    rt::setDialogHandler([&](const rt::DialogRequest& r) {
        const QString text = QString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        if (text.startsWith(QStringLiteral("Löschen (Storno)"))) {
            asked = text.section(QStringLiteral(" vom "), 0, 0);
            return rt::DialogReply{rt::Answer::Yes, {}, {}};
        }
        boxes << text;
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    });
    int result = 0;
    if (op == "pay") {
        const int pos = windowPaymentPrepared(n, rt::PackedDate(124, 3, 20));
        RBX_F::RbFile("close", 1, 124, 0);
        holdHere();
        // Confirmed: the window books the payment of the receipt it prepared.
        ADR_F::AdrHead.Grp = g;
        RBX_F::RbHead.Gruppe = g;
        RBX_F::ZbHead.Gruppe = g;
        result = pos > 0 ? ADR_U::ZbBookPaymentWithPaid(1) : 0;
    } else if (op == "cancel") {
        // The list's row read into Rb, then the list's delete of that row.
        RBX_F::RbFile("get", 1, 124, n);
        result = RbLists::RbDeleteAsk(1, 124, n, false, [&] {
            RBX_F::RbFile("close", 1, 124, 0);
            RBX_F::ZbFile("close", 1, 124, 0);
            holdHere();
            ADR_F::AdrHead.Grp = g;
        });
    } else if (op == "window-cancel") {
        // The receipt window shows receipt n (its current place) until the user deletes it.
        RBX_F::RbFile("get", 1, 124, n);
        const RBX_F::RbRecord shown = RBX_F::Rb;
        RBX_F::RbFile("close", 1, 124, 0);
        holdHere();
        ADR_F::AdrHead.Grp = g;
        RBX_F::Rb = shown;
        result = RbLists::RbDeleteAsk(1, 124, n, true);
    } else if (op == "cancel-payment") {
        RBX_F::ZbFile("get", 1, 124, n);
        const RBX_F::ZbRecord shown = RBX_F::Zb;
        const int entry = FIBU_U::JrnFindPayment(1, shown);
        if (rt::MsgBox(RbLists::ZbStornoQuestion(shown, entry), rt::YesNo | rt::Question, QStringLiteral("Löschung Beleg"))
            == rt::Answer::Yes) {
            RBX_F::RbFile("close", 1, 124, 0);
            RBX_F::ZbFile("close", 1, 124, 0);
            holdHere();
            ADR_F::AdrHead.Grp = g;
            RBX_F::Zb = shown;
            result = RbLists::ZbCancel(1, n);
        }
    } else if (op == "batch") {
        RBX_F::RbFile("get", 1, 124, n);
        const RBX_F::RbRecord r = RBX_F::Rb;
        OfpPay::Row row;
        row.rec = n;
        row.BelNr = r.BelNr;
        row.BelDatum = r.BelDatum;
        row.shown = QV_STD::AmtRound(r.Brutto - r.Bezahlt - r.Skonto);
        row.AdrIdx = r.AdrIdx;
        row.Brutto = r.Brutto;
        OfpPay::Run run;
        run.mdt = 1;
        run.year = 124;
        run.group = g;
        run.date = rt::PackedDate(124, 12, 28);
        run.key = "BANK";
        run.clearBits = {RBX_F::RbPayReceived};
        RBX_F::RbFile("close", 1, 124, 0);
        holdHere();
        QV_STD::ErrLog("open");
        result = OfpPay::Book(run, {row});
        for (const QString& l : QV_STD::ErrLogTxt.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) boxes << l;
        QV_STD::ErrLog("close");
    }
    RBX_F::RbFile("close", 1, 124, 0);
    RBX_F::ZbFile("close", 1, 124, 0);
    if (!held) ctx.ready();
    QString answer = QString::number(result);
    if (!asked.isEmpty() && op == "window-cancel") answer += " | " + asked;
    for (const QString& b : boxes) answer += " | " + b;
    QString line;
    if (held) ctx.reply(answer);
    while (ctx.readLine(line)) ctx.reply(answer);
    return 0;
}
