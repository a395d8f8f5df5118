// Helper-process commands that hold a copy right after it appended a receipt to its book,
// before the booking's mark names the receipt's place.
#include "FileWriteHook.h"
#include "File.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "TestSupport.h"

namespace {

rt::test::HelperContext* held = nullptr;
bool bookWritten = false;
bool stopped = false;

} // namespace

// rb-book-stop-appended GROUP NR ADR NET VAT: books receipt NR of address ADR (NET + VAT,
// 1 March 2024) into the group's book of client company 1 and stops before the first
// write after the receipt and the book's header are written: the receipt stands in the
// book and its lock is held, the booking's mark does not name its place yet. READY comes
// from there; the copy waits for a line (the test kills it meanwhile).
ZEPH_HELPER("rb-book-stop-appended", rbBookStopAppended)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    const QStringList& a = ctx.args;
    RBX_F::RbRecord r;
    r.BelNr = a.value(1);
    r.BelDatum = rt::PackedDate(124, 3, 1);
    r.UmsCode = "ERL";
    r.AdrIdx = qint16(a.value(2).toInt());
    r.Name = "Person";
    r.Betreff = "Rechnung";
    r.Netto = a.value(3).toDouble();
    r.USt = a.value(4).toDouble();
    r.Brutto = r.Netto + r.USt;
    r.BelTyp = 10;
    r.UStKey = r.USt != 0 ? 1 : 0;
    held = &ctx;
    const QString book = RBX_F::BookFileName("RB", a.value(0), 1, 124).toUpper();
    static QString bookName;
    bookName = book;
    rt::OnFileWrite = [](const rt::File& f) {
        const bool toBook = f.path().toUpper().endsWith(bookName);
        if (toBook) bookWritten = true;
        else if (bookWritten && !stopped) {
            stopped = true;
            held->ready();
            QString line;
            held->readLine(line);
        }
    };
    RBX_F::Rb = r;
    int vat = r.UStKey;
    const int booked = RBX_F::RbNewBeleg(a.value(0), 1, vat);
    rt::OnFileWrite = nullptr;
    if (!stopped) ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(booked));
    return 0;
}

// rb-lock-try GROUP MDT YEAR: holds nothing; each line "try N" tries the lock of record N
// of the group's receipt book (0 the header) once, without waiting, lets it go again and
// answers 1 when it was free, 0 when another copy holds it.
ZEPH_HELPER("rb-lock-try", rbLockTry)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const int mdt = ctx.args.value(1).toInt(), year = ctx.args.value(2).toInt();
    QV_FIL::RecLockPatienceMs = 0;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        const int n = line.mid(4).toInt();
        RBX_F::RbHead.Gruppe = ctx.args.value(0);
        const int got = RBX_F::RbFile("lock", mdt, year, n);
        if (got == 1) RBX_F::RbFile("unlock", mdt, year, n);
        ctx.reply(QString::number(got));
    }
    return 0;
}
