// Helper-process commands that stop a cancellation of the person books inside the delete
// of its journal entries: a receipt's or a payment's cancellation as the lists run it,
// stopped at one write of the moves that take its entries out of the month journal.
#include "FIBU_F.h"
#include "PersonBookCopy.h"
#include "TestSupport.h"

// cancel-journal-and-stop KIND GROUP N WRITE: cancels receipt N (KIND "SR") or payment N
// (KIND "SZ") of the group in client company 1, 2024, as the lists do, and stops at the
// journal move's write WRITE, counted from 0 over every move the cancellation makes (a
// move's note, its entries, its header): READY comes from there, and the copy waits for
// a line (the test kills it meanwhile). A cancellation that ends before that write
// answers READY all the same and then each line with "done" and its result.
ZEPH_HELPER("cancel-journal-and-stop", cancelJournalAndStop)
{
    const QStringList& a = ctx.args;
    helpertest::personBooks(a.value(1));
    const int at = a.value(3).toInt();
    int made = 0;
    FIBU_F::OnJrnMoveWritten = [&](int) {
        if (made++ != at) return;
        ctx.ready();
        QString line;
        ctx.readLine(line);
    };
    const int done = helpertest::cancelAsTheListsDo(a.value(0), a.value(2).toInt());
    FIBU_F::OnJrnMoveWritten = nullptr;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply("done " + QString::number(done));
    return 0;
}
