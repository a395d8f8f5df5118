// Helper-process command of a copy that books receipts beside a reader of the side files.
#include "Dialogs.h"
#include "PaymentTestSupport.h"
#include "PersonBookCopy.h"
#include "TestSupport.h"

#include <QStringList>

// receipt-booking GRP: a copy of the program booking receipts of group GRP into client
// company 1, 2024, as the receipt window books them. One command a line:
//   book NR ADR NET VAT -> books receipt NR of address ADR (net NET, VAT VAT, 1 March,
//                          identifier ERL) whole: its last receipt, its person account
//                          and the address's values; answers the receipt book's count
//                          afterwards and every box shown, joined by "|"
ZEPH_HELPER("receipt-booking", receiptBooking)
{
    helpertest::personBooks(ctx.args.value(0));
    QStringList boxes;
    rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
        boxes << r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    });
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        const QStringList w = line.split(' ');
        if (w.value(0) != "book" || w.size() != 5) {
            ctx.reply("?");
            continue;
        }
        boxes.clear();
        const int n = paytest::book(ctx.args.value(0), paytest::receipt(w[1], w[2].toInt(), w[3].toDouble(),
                                                                        w[4].toDouble()));
        ctx.reply((QStringList(QString::number(n)) << boxes).join('|'));
    }
    ADR_F::AdrReset();
    return 0;
}
