// Helper-process commands that stop a move of entries inside a month journal at one of
// its writes: the journal window's delete and insert, and the data tier's delete of an
// entry that the cancellation of a receipt or payment makes.
#include "ADR_U.h"
#include "FBJOURNL.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "JournalCopy.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QScrollBar>

namespace {

// Stops the copy once the delete or insert has made write `at`, counted from 0 over
// the writes of the move (the mark's note, each entry, the header) and of a person
// account, in the order they come: READY, and the copy waits for a line (the test kills
// it meanwhile).
void stopAtMoveWrite(rt::test::HelperContext& ctx, int at)
{
    static int made = 0;
    made = 0;
    auto written = [&ctx, at] {
        if (made++ != at) return;
        ctx.ready();
        QString line;
        ctx.readLine(line);
    };
    FIBU_F::OnJrnMoveWritten = [written](int) { written(); };
    ADR_U::OnSaldoWritten = written;
}

// A move that ran to its end without the stop: READY all the same, then every line
// is answered with the month's entry count.
int answerCount(rt::test::HelperContext& ctx, int count)
{
    FIBU_F::OnJrnMoveWritten = nullptr;
    ADR_U::OnSaldoWritten = nullptr;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(count));
    return 0;
}

} // namespace

// journal-move-and-stop OP N WRITE: opens the journal window of client company 1 on its
// booking month (today 14.12.2026), makes entry N current and deletes it (OP "delete",
// answering Yes to the question) or inserts a new entry before it (OP "insert"); stops
// at WRITE of the move.
ZEPH_HELPER("journal-move-and-stop", journalMoveAndStop)
{
    bool failed = false;
    FBJOURNL* w = helpertest::openJournal(QStringLiteral("14.12.2026"), QStringLiteral("wirklich gelöscht"), failed);
    if (!w) return 3;
    w->vscListe->setValue(1);
    w->vscListe->setValue(ctx.args.value(1).toInt());
    if (FIBU_F::JrnHead.Akt != ctx.args.value(1).toInt()) return 5;
    stopAtMoveWrite(ctx, ctx.args.value(2).toInt());
    w->CmdExec(2, ctx.args.value(0) == "insert" ? 3 : 2);
    if (failed) return 4;
    return answerCount(ctx, FIBU_F::JrnHead.Anz);
}

// entry-remove-and-stop PER N WRITE: takes entry N out of month PER of client company 1,
// 2026, as the cancellation of a receipt or payment does (FIBU_U::JrnDelEntry, which
// moves the balances with it); stops at WRITE of the move.
ZEPH_HELPER("entry-remove-and-stop", entryRemoveAndStop)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    const int per = ctx.args.value(0).toInt();
    stopAtMoveWrite(ctx, ctx.args.value(2).toInt());
    if (FIBU_U::JrnDelEntry(1, rt::PackedDate(126, per, 1), ctx.args.value(1).toInt(), per) != 1) return 4;
    FIBU_F::JrnFile("ot", 1, 126, per, 0);
    FIBU_F::JrnFile("get", 1, 126, per, 0);
    const int count = FIBU_F::JrnHead.Anz;
    FIBU_F::JrnFile("ct", 1, 126, per, 0);
    return answerCount(ctx, count);
}
