// Helper-process commands of the receipt-file tests.
#include "ADR_F.h"
#include "ADR_U.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "QV_FIL.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_U.h"
#include "RbLists.h"
#include "TestSupport.h"
#include "BookingStops.h"
#include "PersonBookCopy.h"

namespace {

using BookFn = int (*)(const QString&, int, int, int);

BookFn bookOf(const QString& kind)
{
    if (kind == "ZB") return &RBX_F::ZbFile;
    if (kind == "OP") return &RBX_F::OpFile;
    return &RBX_F::RbFile;
}

void setGroup(const QString& kind, const QString& group)
{
    if (kind == "ZB")
        RBX_F::ZbHead.Gruppe = group;
    else if (kind == "OP")
        RBX_F::OpHead.Gruppe = group;
    else
        RBX_F::RbHead.Gruppe = group;
}

using helpertest::stopAt;
using helpertest::stopNowhere;

} // namespace

// rbx-lock KIND GROUP MDT YEAR REC: holds the lock of record REC (0 the header, -1 the
// whole file) of a book; the line "release" gives it back, "try N" answers whether
// record N can be locked.
ZEPH_HELPER("rbx-lock", rbxLock)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const QString kind = ctx.args.value(0);
    const int mdt = ctx.args.value(2).toInt(), year = ctx.args.value(3).toInt();
    const int rec = ctx.args.value(4).toInt();
    setGroup(kind, ctx.args.value(1));
    BookFn book = bookOf(kind);
    if (book("lock", mdt, year, rec) != 1) return 3;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        if (line == "release") {
            book("unlock", mdt, year, rec);
            ctx.reply("released");
        } else if (line.startsWith("try ")) {
            // Tries another record once (the box is answered Cancel) and lets it go.
            const int n = line.mid(4).toInt();
            const int got = book("lock", mdt, year, n);
            if (got == 1) book("unlock", mdt, year, n);
            ctx.reply(QString::number(got));
        } else {
            ctx.reply("ok");
        }
    }
    return 0;
}

// rbx-newdat GROUP MDT YEAR COUNT PREFIX: appends COUNT receipts numbered PREFIX1 ...
// to the receipt book, at once after READY; the next input line is answered with the
// number of appends that failed.
ZEPH_HELPER("rbx-newdat", rbxNewdat)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    RBX_F::RbHead.Gruppe = ctx.args.value(0);
    const int mdt = ctx.args.value(1).toInt(), year = ctx.args.value(2).toInt();
    const int count = ctx.args.value(3).toInt();
    const QString prefix = ctx.args.value(4);
    QV_FIL::RecLockPatienceMs = 20000;   // waits for the other copy's short locks
    ctx.ready();
    int failed = 0;
    for (int i = 1; i <= count; ++i) {
        RBX_F::RbFile("init", mdt, year, 0);
        RBX_F::Rb.BelNr = prefix + QString::number(i);
        RBX_F::Rb.Netto = 1.0;
        if (RBX_F::RbFile("newdat", mdt, year, 0) <= 0) ++failed;
    }
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(failed));
    return 0;
}

// book-append KIND GROUP MDT YEAR COUNT ADR SHARE: appends COUNT receipts (KIND "RB") or
// payments ("ZB") of address ADR, each dated 2 January of the year with SHARE as its
// first group share (and as a receipt's net amount), at once after READY; the next
// input line is answered with the number of appends that failed.
ZEPH_HELPER("book-append", bookAppend)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const QStringList& a = ctx.args;
    const QString kind = a.value(0);
    setGroup(kind, a.value(1));
    const int mdt = a.value(2).toInt(), year = a.value(3).toInt(), count = a.value(4).toInt();
    const qint16 adr = qint16(a.value(5).toInt());
    const double share = a.value(6).toDouble();
    BookFn book = bookOf(kind);
    ctx.ready();
    int failed = 0;
    for (int i = 1; i <= count; ++i) {
        book("init", mdt, year, 0);
        if (kind == "ZB") {
            RBX_F::Zb.AdrIdx = adr;
            RBX_F::Zb.ZahlDatum = rt::PackedDate(year, 1, 2);
            RBX_F::Zb.Betrag = share;
            RBX_F::Zb.GrpBtg[1] = share;
        } else {
            RBX_F::Rb.BelNr = "A" + QString::number(i);
            RBX_F::Rb.AdrIdx = adr;
            RBX_F::Rb.BelDatum = rt::PackedDate(year, 1, 2);
            RBX_F::Rb.Netto = share;
            RBX_F::Rb.GrpBtg[1] = share;
        }
        if (book("newdat", mdt, year, 0) <= 0) ++failed;
    }
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(failed));
    return 0;
}

// rb-book-and-stop STEP GROUP NR ADR NET VAT: books receipt NR of address ADR (net NET,
// VAT VAT, dated 1 March 2024, identifier ERL) into client company 1, stopping after
// the booking step STEP (100 + STEP: after its write, before its record; -K: inside the
// Fibu posting, once its K-th entry is written and before that entry's balances): READY
// comes from there, and the copy waits for a line (the test kills it meanwhile). Without
// a kill it ends the booking and answers "1".
ZEPH_HELPER("rb-book-and-stop", rbBookAndStop)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    const QStringList& a = ctx.args;
    const int stop = a.value(0).toInt();
    RBX_F::RbRecord r;
    r.BelNr = a.value(2);
    r.BelDatum = rt::PackedDate(124, 3, 1);
    r.UmsCode = "ERL";
    r.AdrIdx = qint16(a.value(3).toInt());
    r.Name = "Person";
    r.Betreff = "Rechnung";
    r.Netto = a.value(4).toDouble();
    r.USt = a.value(5).toDouble();
    r.Brutto = r.Netto + r.USt;
    r.BelTyp = 10;
    r.UStKey = r.USt != 0 ? 1 : 0;
    stopAt(ctx, stop);
    int written = 0;
    if (stop < 0) {
        FIBU_U::OnJournalWritten = [&ctx, &written, stop] {
            if (++written != -stop) return;
            ctx.ready();
            QString line;
            ctx.readLine(line);
        };
    }
    RBX_F::Rb = r;
    int vat = r.UStKey;
    const int booked = RBX_F::RbNewBeleg(a.value(1), 1, vat);
    stopNowhere();
    FIBU_U::OnJournalWritten = nullptr;
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(booked));
    return 0;
}

// zb-pay-and-stop STEP GROUP REC DAY: books the payment of the open amount of receipt
// REC of the group (client company 1, 2024) on DAY March with the key BANK, stopping
// after the booking step STEP (-1: inside the Fibu posting of its journal entry, after
// the entry and before its balances): READY comes from there, and the copy waits for a
// line (the test kills it meanwhile). Without a kill it ends the booking and answers its
// result.
ZEPH_HELPER("zb-pay-and-stop", zbPayAndStop)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    const QStringList& a = ctx.args;
    const int stop = a.value(0).toInt();
    const QString g = a.value(1);
    const int n = a.value(2).toInt();
    const rt::PackedDate date(124, 3, a.value(3).toInt());
    ADR_F::AdrHead.Grp = g;
    RBX_F::RbHead.Gruppe = g;
    helpertest::paymentPrepared(n, date);
    stopAt(ctx, stop);
    if (stop == -1) {
        FIBU_U::OnJournalWritten = [&ctx] {
            ctx.ready();
            QString line;
            ctx.readLine(line);
        };
    }
    ADR_F::AdrHead.Grp = g;
    const int booked = ADR_U::ZbBookPayment(1);
    stopNowhere();
    FIBU_U::OnJournalWritten = nullptr;
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(booked));
    return 0;
}

// st-cancel-and-stop STEP KIND GROUP N: cancels receipt N (KIND "SR") or payment N
// (KIND "SZ") of the group in client company 1, 2024, as the lists do, stopping after
// the step STEP: READY comes from there, and the copy waits for a line (the test kills
// it meanwhile). Without a kill it ends the cancellation and answers its result.
ZEPH_HELPER("st-cancel-and-stop", stCancelAndStop)
{
    const QStringList& a = ctx.args;
    helpertest::personBooks(a.value(2));
    stopAt(ctx, a.value(0).toInt());
    const int done = helpertest::cancelAsTheListsDo(a.value(1), a.value(3).toInt());
    stopNowhere();
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(done));
    return 0;
}

// rb-repair-and-stop STEP GROUP: repairs the unfinished bookings of the group's book in
// client company 1, 2024 (as the next booking does), stopping at STEP of the repair as
// the booking helpers do; without a kill it answers the number repaired.
ZEPH_HELPER("rb-repair-and-stop", rbRepairAndStop)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    const int stop = ctx.args.value(0).toInt();
    const QString g = ctx.args.value(1);
    ADR_F::AdrHead.Grp = g;
    RBX_F::RbHead.Gruppe = g;
    RBX_F::ZbHead.Gruppe = g;
    stopAt(ctx, stop);
    const int repaired = RBX_F::RbRepairBookings(g, 1, 124);
    stopNowhere();
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(repaired));
    return 0;
}
