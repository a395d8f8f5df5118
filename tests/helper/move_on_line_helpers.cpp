// Helper-process command that moves the records of a receipt book on request, as another
// copy's lists and receipt window do, so that a test can run the move at the moment its
// own copy is held inside a write.
#include "PersonBookCopy.h"

#include "RBX_F.h"
#include "RBX_U.h"
#include "TestSupport.h"

// move-on-line MOVE GROUP [N]: READY at once; each input line runs MOVE once on the
// group's receipt book (client company 1, 2024) and answers its result: "cancel"
// cancels receipt N as the lists do (the receipts behind it move up, their payments'
// links with them), "reorg" reorganises the book as the receipt window does (emptied
// places closed up, the payments relinked). A lock another copy holds is met with the
// "Daten in Bearbeitung!" box, which a helper answers Cancel.
ZEPH_HELPER("move-on-line", moveOnLine)
{
    const QStringList& a = ctx.args;
    const QString move = a.value(0), g = a.value(1);
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        helpertest::personBooks(g);
        int done = 0;
        if (move == QLatin1String("cancel")) {
            done = helpertest::cancelAsTheListsDo(QStringLiteral("SR"), a.value(2).toInt());
        } else if (move == QLatin1String("reorg")) {
            done = RBX_U::RbReorg(1, 124);
        }
        RBX_F::RbFile("close", 1, 124, 0);
        RBX_F::ZbFile("close", 1, 124, 0);
        ctx.reply(QString::number(done));
    }
    return 0;
}
