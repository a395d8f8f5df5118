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
#include "RBX_F_bookmark.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QScrollBar>

namespace {

// Stops the copy once the delete or insert has made write `at`, counted from 0 over
// the writes of the move (the mark's note, each entry, the header), of the marks of its
// person steps (each named, then its step noted) and of a person account, in the order
// they come: READY, and the copy waits for a line (the test kills it meanwhile).
// The writes made so far.
int made = 0;

void stopAtMoveWrite(rt::test::HelperContext& ctx, int at)
{
    made = 0;
    auto written = [&ctx, at] {
        if (made++ != at) return;
        ctx.ready();
        QString line;
        ctx.readLine(line);
    };
    FIBU_F::OnJrnMoveWritten = [written](int) { written(); };
    ADR_U::OnSaldoWritten = written;
    // A person step's own mark: named, then the step about to be booked noted.
    RBX_F::OnBookingNoted = [written](int) { written(); };
}

// A move that ran to its end without the stop: READY all the same, then every line
// is answered with count (the month's entry count, or the writes made).
int answerCount(rt::test::HelperContext& ctx, int count)
{
    FIBU_F::OnJrnMoveWritten = nullptr;
    ADR_U::OnSaldoWritten = nullptr;
    RBX_F::OnBookingNoted = nullptr;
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

// journal-person-and-stop OP WRITE: opens the journal window of client company 1 on its
// booking month (today 14.12.2026, tenants 3 and 5 in the book, tenant 3's entries the
// last two) and works as a user would: OP "sort" orders the month by date; "new" enters
// 200,00 VRRM / BANK for tenant 3 at the end; "insert" enters the same before the entry
// one before the last; "change" turns that entry (tenant 3's) into 300,00 for tenant 5.
// Stops at write WRITE, counted from 0 over the writes of the journal moves (each note,
// entry and header) and of the person accounts; with WRITE -1 it runs through, says
// READY, and answers every line with the number of writes made.
ZEPH_HELPER("journal-person-and-stop", journalPersonAndStop)
{
    bool failed = false;
    FBJOURNL* w = helpertest::openJournal(QStringLiteral("14.12.2026"), QStringLiteral("\x01"), failed);
    if (!w) return 3;
    const QString op = ctx.args.value(0);
    stopAtMoveWrite(ctx, ctx.args.value(1).toInt());
    const int count = FIBU_F::JrnHead.Anz;
    const qint16 vrrm = qint16(FIBU_U::FbkKonto(QStringLiteral("VRRM")));
    const qint16 bank = qint16(FIBU_U::FbkKonto(QStringLiteral("BANK")));
    // The working entry as the field checks leave it; the date, text and amount typed.
    auto type = [w](qint16 per, qint16 an, int tenant, const QString& date, const QString& text, const QString& amount) {
        FIBU_F::JrnRecord& e = w->JrnEntry[2];
        e.Per = per;
        e.An = an;
        e.UTyp = 'M';
        e.UIdx = qint16(tenant);
        w->txtData[1]->setText(date);
        w->txtData[2]->setText(text);
        w->txtData[3]->setText(amount);
        FIBU_F::JrnHead.Chg = 1;
        w->ContEntry = 0;   // no further new entry after this one
        w->EntryEdit(QStringLiteral("exit"));
    };
    if (op == "sort") {
        w->CmdExec(2, 5);
    } else if (op == "new") {
        w->CmdExec(2, 1);
        if (w->State() != FBJOURNL::JState::Entry) return 5;
        type(vrrm, bank, 3, QStringLiteral("27.03.26"), QStringLiteral("Miete Nachzahlung"), QStringLiteral("200,00"));
    } else if (op == "insert" || op == "change") {
        w->vscListe->setValue(1);
        w->vscListe->setValue(count - 1);
        if (FIBU_F::JrnHead.Akt != count - 1) return 5;
        w->CmdExec(2, op == "insert" ? 3 : 0);
        if (w->State() != FBJOURNL::JState::Entry) return 5;
        if (op == "insert")
            type(vrrm, bank, 3, QStringLiteral("24.03.26"), QStringLiteral("Miete Nachzahlung"), QStringLiteral("200,00"));
        else
            type(w->JrnEntry[2].Per, w->JrnEntry[2].An, 5, w->txtData[1]->text(), w->txtData[2]->text(),
                 QStringLiteral("300,00"));
    } else {
        return 2;
    }
    if (failed || w->State() != FBJOURNL::JState::List) return 4;
    return answerCount(ctx, made);
}
