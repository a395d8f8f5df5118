// Booking a payment against its receipt: the journal entry, the person's clearing
// account, the payment record, the receipt's paid amount and status, the book header;
// the repair of a payment booking broken off on the way; and the payment whose journal
// entry the journal window writes itself.
//
// The booking keeps a mark beside the receipt book (RBX_F::BookingMark) from before its
// first write to after its last, naming the last finished step.
#include "ADR_U.h"

#include "ADR_F.h"
#include "Busy.h"
#include "DamageWatch.h"
#include "Dialogs.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_who.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_chart.h"
#include "RBX_F_run.h"
#include "RBX_U.h"
#include "RbLists.h"

#include <cmath>
#include <optional>
#include <tuple>

namespace ADR_U {

namespace {

using namespace RBX_F;
using QV_STD::AmtRound;
using QV_STD::RTrim;

// The figures of a payment booking's mark: the journal's outcome, the payments the book
// held when the booking began, the receipt status bits the payment clears, and where the
// payment record goes: the place noted before each append of it (by the booking or a
// repair), -1 while no append was begun; 0 in a mark kept before that was noted. With
// the place, how many payments alike to it (a customer paying the same part twice on one
// day) stood before it, plus 1; 0 in a mark kept before they were counted. And the journal
// entries alike to the payment's that the month held before its own was written, plus 1
// (0 in a mark kept before they were counted): an alike entry alone does not say that its
// own was written.
enum ZbMarkFigure {
    ZbMarkOutcome = 0,
    ZbMarkPayments = 1,
    ZbMarkClearStatus = 2,
    ZbMarkRecordAt = 3,
    ZbMarkAlikeBefore = 4,
    ZbMarkJournalAlike = 5
};

const QString Title = QStringLiteral("Zahlungsbuchung");
const QString CrLf = QStringLiteral("\r\n");

QString group() { return ADR_F::AdrHead.Grp.str().trimmed(); }

// The groups whose payments have a booking code of their own; another keeps Zb's.
bool personGroup(const QString& g) { return g == "MTR" || g == "EGT" || g == "DBT" || g == "VSA" || g == "KRD"; }

// Packed dates compare byte by byte: year, month, day.
bool notEarlier(const rt::PackedDate& a, const rt::PackedDate& b)
{
    return std::tie(a.b[0], a.b[1], a.b[2]) >= std::tie(b.b[0], b.b[1], b.b[2]);
}

// A finding about the payment: a line in the error log while a batch run keeps one,
// else a box.
void report(const QString& text, const QString& logLine)
{
    if (QV_STD::ErrLogOn == -1) QV_STD::ErrLog(QStringLiteral("add"), logLine);
    else rt::MsgBox(text, rt::OkOnly | rt::Exclamation, Title);
}

QString paymentName()
{
    const QString text = RTrim(Zb.Text.str()).trimmed();
    return QStringLiteral("Zahlung ") + QV_STD::PackedToText(Zb.ZahlDatum) + " " + QV_STD::AmtFormat(0, 0, Zb.Betrag)
           + (text.isEmpty() ? QString() : " " + text);
}

// Tells that the receipt the payment names is not in the receipt book of the payment's
// year: a receipt of another year, or one that left its book meanwhile.
void tellNotInBook(int year)
{
    const QString nr = Zb.BelNr.str().trimmed();
    const QString receipt = nr.isEmpty() ? QStringLiteral("vom ") + QV_STD::PackedToText(Zb.BelDatum) : nr;
    if (Zb.BelDatum.year() == year) {
        // The receipt's year is the book's: it left the book (another copy removed it).
        report(QStringLiteral("Der Beleg %1 steht nicht mehr im Belegbuch.").arg(receipt) + CrLf
                   + QStringLiteral(" - Zahlung nicht gebucht - "),
               paymentName() + QStringLiteral(": Beleg ") + receipt
                   + QStringLiteral(" steht nicht mehr im Belegbuch - nicht gebucht"));
    } else {
        report(QStringLiteral("Das Zahlungsdatum %1 liegt nicht im Belegbuchjahr des Belegs %2!")
                       .arg(QV_STD::PackedToText(Zb.ZahlDatum), receipt)
                   + CrLf + QStringLiteral(" - Zahlung nicht gebucht - "),
               paymentName() + QStringLiteral(": Beleg ") + receipt
                   + QStringLiteral(" nicht im Belegbuch des Zahlungsjahres - nicht gebucht"));
    }
}

// Tells that a payment of the receipt the payment names is left unfinished (or being
// finished by another copy's repair), so this one was not booked.
void tellUnderWay()
{
    const QString nr = RTrim(Zb.BelNr.str());
    report(QStringLiteral("Die Zahlung zum Beleg %1 wurde nicht gebucht: ").arg(nr) + RbReceiptStepLeftText()
               + QStringLiteral("; prüfen Sie danach, ob Ihre Zahlung noch zu buchen ist."),
           paymentName() + QStringLiteral(": Beleg ") + nr
               + QStringLiteral(" - unterbrochene Zahlung noch nicht abgeschlossen - nicht gebucht"));
}

// The payment book's header lock, then the receipt the payment names (Zb.BelNr,
// Zb.BelDatum) in the receipt book of the payment's year, found by who it is (at
// Zb.BelIdx first) and locked: the receipt's place, with the receipt as it stands now in
// stored, Zb.BelIdx following it. The caller gives both locks back (the payment book's
// once its record is in, the receipt's once it is written). 0 when that book holds no
// such receipt (told) or a lock box was cancelled; nothing is locked then, and no book
// or lock file is made. RbHead and Rb keep the caller's contents.
int receiptLocked(int mdt, int year, RbRecord& stored)
{
    if (RbFile("exist", mdt, year, 0) != 1) {
        tellNotInBook(year);
        return 0;
    }
    // The payment book first, then the receipt: the order in which a removal takes them.
    if (ZbFile("lock", mdt, year, 0) != 1) return 0;
    const RbHeadRecord head = RbHead;
    const RbRecord rb = Rb;
    // The receipt as the payment names it: number, date and person, and the gross of the
    // receipt the caller prepared it from, when that is the receipt it names.
    RbRecord who = RbWhoPaid(Zb);
    if (rb.BelNr == who.BelNr && rb.BelDatum == who.BelDatum && rb.AdrIdx == who.AdrIdx)
        who = RbWho(who.BelNr, who.BelDatum, who.AdrIdx, rb.Netto + rb.USt);
    const QV_STD::Placed found = RbLockKept(mdt, year, who, Zb.BelIdx);
    int n = found.found() ? found.place : 0;
    // A payment of this receipt that a copy left before it wrote the receipt, or that a
    // living copy's repair is finishing, is still to add to the receipt as its mark holds
    // it, and to tell its own payment record from one alike by what its mark noted (the
    // place and the payments alike before it): no payment of the receipt is booked
    // beside it, so none alike comes or goes meanwhile.
    const bool underWay = n > 0 && RbReceiptStepLeft(group(), mdt, year, Rb);
    if (underWay) {
        RbFile("unlock", mdt, year, n);
        n = 0;
    }
    if (n > 0) {
        stored = Rb;
        Zb.BelIdx = qint16(n);
    }
    RbHead = head;
    Rb = rb;
    if (n <= 0) ZbFile("unlock", mdt, year, 0);
    // A damaged book was told by its check, a cancelled wait by the user's own answer.
    if (found.notThere()) tellNotInBook(year);
    else if (found.ambiguous) RbTellAmbiguous(who, QStringLiteral("Zahlungsbuchung"));
    else if (underWay) tellUnderWay();
    return n;
}

// The receipt a payment adds to: the receipt as stored (read under its lock), with what
// the paying window lets the user change on it: the discount granted with the payment,
// and the mark of a paid amount whose payment record was just written for it.
RbRecord payingOn(const RbRecord& stored, const RbRecord& callers)
{
    RbRecord r = stored;
    // Only from the caller's copy of this receipt, never from another one it holds.
    if (!(callers.BelNr == stored.BelNr && callers.BelDatum == stored.BelDatum)) return r;
    r.Skonto = callers.Skonto;
    if (QV_STD::BitTest(callers.Status, RbPaidHasRecord) && callers.Bezahlt == stored.Bezahlt)
        QV_STD::BitSet(r.Status, RbPaidHasRecord);
    return r;
}

// The payment's amount into the receipt: paid amount, and the payment date and account
// unless the receipt already has a later payment.
void addToReceipt(RbRecord& r, const ZbRecord& z)
{
    r.Bezahlt += z.Betrag;
    if (notEarlier(z.ZahlDatum, r.ZahlDatum)) {
        r.ZahlDatum = z.ZahlDatum;
        r.ZahlKonto = z.ZahlKonto.str();
    }
}
void addToReceipt() { addToReceipt(Rb, Zb); }

double openOf(const RbRecord& r) { return AmtRound(r.Brutto - r.Bezahlt - r.Skonto); }

// The receipt as the payment booking writes it back: the caller's receipt (mine) with
// bit 7 by the journal's outcome (1 posted, -1 no accounts, 0 refused) and, unless
// refused, the payment's amount, bit 8, the paid mark and the bits of clearStatus cleared.
RbRecord paidReceipt(const RbRecord& mine, const ZbRecord& z, int outcome, quint16 clearStatus)
{
    RbRecord r = mine;
    if (outcome > 0) QV_STD::BitSet(r.Status, RbPayPosted);
    else if (outcome == 0) QV_STD::BitClear(r.Status, RbPayPosted);
    if (outcome != 0) {
        r.Status = qint16(quint16(r.Status) & quint16(~clearStatus));
        QV_STD::BitSet(r.Status, RbPaidHasRecord);
        addToReceipt(r, z);
        if (openOf(r) == 0) {
            QV_STD::BitSet(r.Status, RbPaid);
            for (int bit = RbDun1; bit <= RbDun3; ++bit) QV_STD::BitClear(r.Status, bit);
        }
    }
    // The open-item count follows the open amount, as a recount counts it: an
    // overpayment leaves the receipt open, a payment back to exactly 0 settles it.
    if (openOf(r) != 0) QV_STD::BitClear(r.Status, RbPaid);
    return r;
}

// The person account moved by the payment z of group g, once (see RBX_F::PersonMove);
// false when it could not be written (the mark is left there).
bool paymentClearing(const QString& g, const ZbRecord& z, BookingMark* mark, const BookingMarkData* left,
                     int step = ZbStepClearing)
{
    ADR_F::AdrHead.Grp = g;
    if (g == "KRD") return PersonMove(mark, left, step, g, z.AdrIdx, z.ZahlDatum, QString(), z.Betrag, 0);
    if (g == "MTR" || g == "EGT" || g == "DBT" || g == "VSA")
        return PersonMove(mark, left, step, g, z.AdrIdx, z.ZahlDatum, QString(), -z.Betrag, 0);
    return true;
}

// The payment booking stopped after its journal entry: what it has not written yet stays
// in its mark, and the next booking of the book finishes it from there.
void tellLeft(const QString& done, const QString& left)
{
    const QString nr = RTrim(Zb.BelNr.str());
    report(QStringLiteral("Die Zahlung zum Beleg \"%1\" über %2 %3; %4. Das bleibt vermerkt und wird bei der nächsten "
                          "Buchung des Belegbuchs nachgeholt.")
               .arg(nr, QV_STD::AmtFormat(0, 0, Zb.Betrag), done, left),
           paymentName() + QStringLiteral(": Beleg ") + nr + " - " + left + QStringLiteral(" - bleibt vermerkt"));
}

// The header's open count and balance follow the receipt from before to after, once.
QV_STD::Read headerFollows(int mdt, int year, const RbRecord& before, const RbRecord& after, BookingMark* mark,
                           const BookingMarkData* left)
{
    const int dn = (openOf(after) != 0 ? 1 : 0) - (openOf(before) != 0 ? 1 : 0);
    const double db = AmtRound(openOf(after) - openOf(before));
    RBX_U::RbArg = dn;
    return HeaderMove(mark, left, ZbStepHeader, group(), mdt, year, dn, db);
}

// The payment record of the paid amount typed on the receipt stored, which stands at
// place n under its lock (RBX_U::ZbFromPaidBeleg): its link names that place, not one a
// window found before its dialog. Rb and Zb keep the caller's contents. False when the
// record could not be written.
bool paidAmountRecorded(int n, int year, const RbRecord& stored)
{
    const RbRecord callers = Rb;
    const ZbRecord pay = Zb;
    Rb = stored;
    const bool written = RBX_U::ZbFromPaidBeleg(n, year) == 1;
    Rb = callers;
    Zb = pay;
    return written;
}

int bookPayment(int mdt, quint16 clearStatus, bool paidFirst);

} // namespace

int ZbBookPayment(int mdt)
{
    return bookPayment(mdt, 0, false);
}

int ZbBookPayment(int mdt, quint16 clearStatus)
{
    return bookPayment(mdt, clearStatus, false);
}

int ZbBookPaymentWithPaid(int mdt)
{
    return bookPayment(mdt, 0, true);
}

namespace {

int bookPayment(int mdt, quint16 clearStatus, bool paidFirst)
{
    BookHold hold;
    RBX_U::RbArg = 0;
    const QString g = group();
    RbHead.Gruppe = g;
    ZbHead.Gruppe = g;
    if (personGroup(g)) Zb.BuArt = qint16(RBX_U::ZbBookingCode(g));
    if (Zb.Text.str().trimmed().isEmpty()) RBX_U::ZbMakeText();

    // Without a date or a client company there is no book to write into.
    if (Zb.ZahlDatum.isNull() || mdt <= 0) return 0;
    const int year = Zb.ZahlDatum.year();
    // The year's posting mark comes before the books' header and record locks (the lock
    // order in QV_FIL.h): the payment never holds its receipt while it waits for another
    // copy's posting, which may be a cancellation waiting for this payment's books.
    std::optional<FIBU_F::PostMark> yearMark;
    yearMark.emplace(mdt, year, -1);
    if (!yearMark->ok()) {
        const QString nr = RTrim(Zb.BelNr.str());
        report(QStringLiteral("Die Zahlung zum Beleg %1 wurde nicht gebucht: die Buchhaltung %2 ist gerade gesperrt.")
                   .arg(nr)
                   .arg(year + 1900),
               paymentName() + QStringLiteral(": Beleg ") + nr + QStringLiteral(" - Buchhaltung gesperrt - nicht gebucht"));
        return 0;
    }
    // A booking of this book that a copy left unfinished is finished first.
    RbRepairBookings(g, mdt, year);
    // A year without receipt book holds no receipt to pay: nothing is taken or made.
    if (RbFile("exist", mdt, year, 0) != 1) {
        tellNotInBook(year);
        return 0;
    }
    // The year's chart, which the journal entry reads and counts in, is taken before the
    // books' locks and held to the entry's end.
    ChartHold chart(mdt, year, yearMark ? &*yearMark : nullptr);
    // The receipt stays locked from here to its write, so that no removal or
    // reorganisation moves it meanwhile; the payment book is let go once the payment
    // record is in.
    ZbHead.Gruppe = g;
    RbRecord before;
    const int n = receiptLocked(mdt, year, before);
    if (n == 0) return 0;
    bool payBookHeld = true, receiptHeld = true;
    auto payBookFree = [&] {
        if (!payBookHeld) return;
        payBookHeld = false;
        ZbHead.Gruppe = g;
        ZbFile("unlock", mdt, year, 0);
    };
    auto receiptFree = [&] {
        if (!receiptHeld) return;
        receiptHeld = false;
        RbHead.Gruppe = g;
        RbFile("unlock", mdt, year, n);
    };
    RbRecord mine = payingOn(before, Rb);

    // A rest below half a shown cent would leave the receipt open for good.
    const double rest = mine.Brutto - mine.Bezahlt - Zb.Betrag - mine.Skonto;
    if (std::fabs(QV_STD::AmtToView(rest)) <= 0.005) Zb.Betrag += rest;

    rt::HourGlass wait;
    const ZbRecord pay = Zb;
    // The payment book, read under its header lock before the first write: one that does
    // not read (damaged, or held by another copy) takes no payment, and nothing is written.
    auto payBookUnread = [&](const QV_STD::DamageWatch& damaged) {
        payBookFree();
        receiptFree();
        Zb = pay;
        const QString path = damaged.path().isEmpty()
            ? QV_STD::FileNative(QV_FIL::FibuYearDir(mdt, year) + BookFileName("ZB", g, mdt, year))
            : damaged.path();
        const QString nr = RTrim(Zb.BelNr.str());
        report(QStringLiteral("Die Zahlung zum Beleg %1 wurde nicht gebucht: das Zahlungsbuch %2 %3.")
                   .arg(nr, path,
                        damaged.path().isEmpty() ? QStringLiteral("ließ sich nicht öffnen") : QStringLiteral("ist beschädigt")),
               paymentName() + QStringLiteral(": Zahlungsbuch ") + path + QStringLiteral(" - nicht gebucht"));
        return 0;
    };
    {
        QV_STD::DamageWatch damaged;
        ZbHead.Gruppe = g;
        if (ZbFile("get", mdt, year, 0) != 1) return payBookUnread(damaged);
    }
    // A paid amount typed on the receipt gets its own payment record first, before the
    // payment's mark counts the book's payments.
    if (paidFirst && before.Bezahlt != 0 && !QV_STD::BitTest(before.Status, RbPaidHasRecord)) {
        ZbHead.Gruppe = g;
        if (!paidAmountRecorded(n, year, before) || ZbFile("get", mdt, year, 0) != 1) {
            payBookFree();
            receiptFree();
            Zb = pay;
            const QString nr = RTrim(Zb.BelNr.str());
            report(QStringLiteral("Die Zahlung zum Beleg %1 wurde nicht gebucht: der als bezahlt erfasste Betrag des "
                                  "Belegs ließ sich nicht in das Zahlungsbuch schreiben.")
                       .arg(nr),
                   paymentName() + QStringLiteral(": Beleg ") + nr
                       + QStringLiteral(" - bezahlter Betrag nicht ins Zahlungsbuch geschrieben - nicht gebucht"));
            return 0;
        }
        QV_STD::BitSet(mine.Status, RbPaidHasRecord);
    }
    const int payments = ZbHead.AnzDat;
    // The payments alike to this one that stand before its record, counted for its mark
    // under the header lock held up to the append: the place alone does not tell the
    // record from theirs once a removal has moved the records up.
    int alikeBefore = 0;
    {
        QV_STD::DamageWatch damaged;
        ZbHead.Gruppe = g;
        const QV_STD::Read counted = ZbAlikeCount(mdt, year, pay, alikeBefore);
        if (counted != QV_STD::Read::Found && counted != QV_STD::Read::NotThere) return payBookUnread(damaged);
    }
    // The journal entries alike to the payment's, counted under the year's posting mark,
    // which no other copy's posting passes before this one's entry is in: a repair tells
    // its own entry from theirs by the count. A month that cannot be counted here now
    // (not made yet, or held open by this copy) leaves the count out of the mark.
    int journalAlike = -1;
    if (FIBU_U::JrnCountPayments(mdt, pay, journalAlike) != QV_STD::Read::Found) journalAlike = -1;
    ZbHead.Gruppe = g;
    Zb = pay;
    // The mark holds the payment, the receipt it adds to and the receipt as stored, so
    // that a booking broken off can be finished from them.
    BookingMark mark(g, mdt, year, QStringLiteral("ZB"),
                     {rt::encodeRecord(pay), rt::encodeRecord(mine), rt::encodeRecord(before)});
    mark.stage(ZbMarkClearStatus, clearStatus);
    mark.stage(ZbMarkRecordAt, -1);
    mark.stage(ZbMarkAlikeBefore, alikeBefore + 1);
    mark.stage(ZbMarkJournalAlike, journalAlike + 1);
    mark.value(ZbMarkPayments, payments);
    mark.finished(n, ZbStepBegun);

    Rb = mine;
    int result = ZbJournalLine(mdt, Zb.WhgNr, Zb.AdrIdx, year);
    // The posting is written whole: the chart and the year are free for the next copy's.
    chart.release();
    yearMark.reset();
    const int outcome = result;
    mark.value(ZbMarkOutcome, outcome);
    mark.finished(n, ZbStepJournal);
    // A later step that is not written stops the booking there: its locks go, and its mark
    // stays for the next booking, which goes on from the last step recorded.
    auto stopped = [&](const QString& left) {
        payBookFree();
        receiptFree();
        Zb = pay;
        Rb = mine;
        tellLeft(QStringLiteral("ist im Journal gebucht"), left);
        return ZbBookedLeft;
    };
    if (result > 0) {
        const ZbRecord booked = Zb;
        const bool moved = paymentClearing(g, booked, &mark, nullptr);
        Zb = booked;
        if (!moved) return stopped(QStringLiteral("das Personenkonto, der Zahlungssatz und der Beleg sind noch nicht geschrieben"));
    } else if (result < 0) {
        // No accounts to post to: the payment still counts, without journal entry.
        result = 1;
        const QString key = RTrim(Zb.ZahlKonto.str());
        report(QStringLiteral("Der Zahlungskenner '%1' hat keine Buchungskonten:").arg(key) + CrLf
                   + QStringLiteral("die Zahlung ist ohne Fibu-Buchung erfasst."),
               paymentName() + QStringLiteral(": Zahlungskenner '") + key
                   + QStringLiteral("' ohne Konten - ohne Fibu-Buchung erfasst"));
    }
    mark.finished(n, ZbStepClearing);

    if (result > 0) {
        // The record goes right behind the payments counted: the book's header has been
        // held since. The mark notes that place (with the payments alike before it, noted
        // at its start) before the append, so that a repair tells this record from
        // payments alike to it.
        mark.value(ZbMarkRecordAt, payments + 1);
        ZbHead.Gruppe = g;
        Zb = pay;
        if (ZbFile("newdat", mdt, year, 0) != 1) {
            mark.value(ZbMarkRecordAt, -1);
            mark.left();
            return stopped(QStringLiteral("der Zahlungssatz konnte nicht in das Zahlungsbuch geschrieben werden, der Beleg ist "
                                          "noch nicht geschrieben"));
        }
        if (OnBookingWritten) OnBookingWritten(ZbStepRecord);
    }
    payBookFree();
    mark.finished(n, ZbStepRecord);

    Rb = paidReceipt(mine, pay, outcome, clearStatus);
    const RbRecord after = Rb;
    RbHead.Gruppe = g;
    RbFile("ot", mdt, year, 0);
    const int written = RbFile("put", mdt, year, n);
    RbFile("ct", mdt, year, 0);
    if (written != 1) {
        mark.left();
        return stopped(QStringLiteral("der Beleg konnte nicht in das Belegbuch geschrieben werden"));
    }
    // The step is recorded before the receipt's lock goes: a copy that takes the lock
    // next finds the payment's amount in the receipt and its mark past the receipt, never
    // a payment that still has to write it.
    if (OnBookingWritten) OnBookingWritten(ZbStepReceipt);
    mark.step(n, ZbStepReceipt);
    receiptFree();
    if (OnBookingStep) OnBookingStep(ZbStepReceipt);

    // The header takes off the amount paid and a discount granted with it, and counts
    // the receipt open or settled as a recount would.
    RbHead.Gruppe = g;
    const QV_STD::Read headerMoved = headerFollows(mdt, year, before, after, &mark, nullptr);
    Rb = after;
    RbHead.Changed = 1;
    if (headerMoved != QV_STD::Read::Found) {
        // The header was not written: the payment stands, and its mark stays for the
        // next booking of the book, whose repair moves the header from it.
        mark.keep();
        Zb = pay;
        tellLeft(result > 0 ? QStringLiteral("ist gebucht") : QStringLiteral("wurde nicht gebucht"),
                 QStringLiteral("der Kopf des Belegbuchs (offene Posten und Saldo) ist noch nicht nachgeführt, weil ")
                     + (headerMoved == QV_STD::Read::Held
                            ? QStringLiteral("er an einem anderen Arbeitsplatz gesperrt war")
                            : QStringLiteral("das Belegbuch beschädigt ist")));
        return result > 0 ? ZbBookedLeft : result;
    }
    mark.finished(n, ZbStepHeader);
    return result;
}

// The place of a left payment's own record in its payment book, looked for under the
// book's header lock (the caller holds it) by who the payment is, across the whole book
// as the header counts it: the killed booking appended it right behind the payments its
// mark counted, a cancellation of an earlier payment moves it up, payments booked while
// the mark waited stand before it, and a repair cut after its append put it wherever the
// book ended then. Payments alike to it (a customer paying the same part twice on one
// day) are told apart by the mark alone: a record alike while no append was begun is
// another payment's; once an append was begun, the mark's count of those alike before
// the place noted decides (ZbFindNoted): a removal may have moved them, and its own, up
// since, even to that place. A mark kept before that count stands for the record at the
// place noted, one kept before the place was noted for the place behind the payments it
// counted. Found: its place, with Zb. NotThere: the book, read whole, does not hold it.
// Found and ambiguous: which of the payments alike is its own cannot be told. Damaged or
// Held: the book did not read.
QV_STD::Placed ownRecord(const BookingMarkData& m, const ZbRecord& pay)
{
    const qint64 noted = m.value(ZbMarkRecordAt);
    const int place = noted > 0 ? int(noted) : int(m.value(ZbMarkPayments)) + 1;
    const int alikeBefore = noted > 0 ? int(m.value(ZbMarkAlikeBefore)) - 1 : -1;
    ZbHead.Gruppe = m.group;
    const QV_STD::Placed at = ZbFindNoted(m.mdt, m.year, pay, place, alikeBefore);
    const bool whole = at.read == QV_STD::Read::Found || at.read == QV_STD::Read::NotThere;
    if (noted < 0 && whole) return {QV_STD::Read::NotThere};
    return at;
}

// Payments alike to the left one stand in its book, and its mark does not tell which of
// them is its own: nothing is written, and its mark stays. undone: what could not be
// done with it.
void tellAlike(const QString& what, const ZbRecord& pay, const QString& undone)
{
    RBX_F::RepairTell(what + QStringLiteral(" vom %1 konnte nicht %2 werden: eine gleiche Zahlung steht mehrfach im "
                                            "Zahlungsbuch, und welcher der Sätze ihrer ist, lässt sich nicht sagen. Es "
                                            "wurde nichts geändert; sie bleibt vermerkt.")
                                 .arg(QV_STD::PackedToText(pay.ZahlDatum), undone));
}

bool alike(const QV_STD::Placed& at) { return at.read == QV_STD::Read::Found && at.ambiguous; }

// Takes back the payment of a left booking whose receipt left the book before the
// payment reached it (removed by a copy that did not look for its payments, or a receipt
// book put back from an older state): finished, it would stand paid to no receipt, and
// its link would name whichever receipt comes to that place. Its record leaves the
// payment book, its journal entry is deleted and the person account moves back, each
// once, from the step reached (the mark's, or the one this repair recorded): a repair
// that ends on the way is gone on with by the next one, which only takes back.
int takePaymentBack(const BookingMarkData& m, BookingMark* progress, int reached, const ZbRecord& pay, int outcome,
                    const RbRecord& receipt, const QString& what)
{
    const QString g = m.group;
    const int mdt = m.mdt, year = m.year, n = pay.BelIdx;
    if (reached < ZbStepBackRecord) {
        // Found as the record step finds it, under the header lock under which it leaves
        // the book.
        ZbHead.Gruppe = g;
        if (ZbFile("lock", mdt, year, 0) != 1) return -1;
        const QV_STD::Placed own = ownRecord(m, pay);
        bool out = own.notThere();
        if (own.found()) {
            ZbHead.Gruppe = g;
            const bool opened = ZbFile("ot", mdt, year, 0) == 1;
            out = opened && ZbFile("deldat", mdt, year, own.place) == 1;
            ZbHead.Gruppe = g;
            if (opened) ZbFile("ct", mdt, year, 0);
        }
        ZbHead.Gruppe = g;
        ZbFile("unlock", mdt, year, 0);
        if (alike(own)) tellAlike(what, pay, QStringLiteral("zurückgenommen"));
        if (!out) return -1;
        progress->step(n, ZbStepBackRecord);
    }
    if (outcome > 0 && reached < ZbStepBackJournal) {
        // No entry is deleted while the journal is being repaired or a window of this copy
        // holds its month: the next repair goes on from here.
        if (RbRepairKeepsJournal()) return RBX_F::RepairLater;
        const int deleted = RbLists::ZbJournalDelete(mdt, pay);
        if (deleted < 0) {
            RBX_F::RepairTell(what + QStringLiteral(" konnte nicht zurückgenommen werden: ")
                              + RbLists::JournalNotDeleted(mdt, pay.ZahlDatum, deleted)
                              + QStringLiteral(". Der Beleg steht nicht mehr im Belegbuch; die Zahlung bleibt vermerkt."));
            return -1;
        }
        progress->step(n, ZbStepBackJournal);
    }
    if (outcome > 0 && reached < ZbStepBackClearing) {
        ZbRecord back = pay;
        back.Betrag = -pay.Betrag;
        if (!paymentClearing(g, back, progress, &m, ZbStepBackClearing)) return -1;
        progress->step(n, ZbStepBackClearing);
    }
    RBX_F::RepairTell(what + QStringLiteral(" vom %1 wurde zurückgenommen: der Beleg \"%2\" vom %3 über %4 steht nicht mehr im "
                                            "Belegbuch. Die Zahlung ist nicht gebucht; was von ihr geschrieben war (%5), wurde "
                                            "entfernt. Buchen Sie sie bei Bedarf neu.")
                                 .arg(QV_STD::PackedToText(pay.ZahlDatum), RTrim(receipt.BelNr.str()),
                                      QV_STD::PackedToText(receipt.BelDatum),
                                      QV_STD::AmtFormat(0, 0, receipt.Netto + receipt.USt),
                                      outcome > 0 ? QStringLiteral("Zahlungssatz, Journalbuchung, Personenkonto")
                                                  : QStringLiteral("Zahlungssatz")));
    return 1;
}

// Finishes the payment booking a mark names where the journal holds its entry (or where
// the mark names the journal's outcome), and takes it back where nothing was written or
// where its receipt left the book before the payment reached it.
int repairPayment(const RBX_F::BookingMarkData& m, BookingMark* progress)
{
    if (m.records.size() < 3) return 0;   // ended before its first write
    const ZbRecord pay = rt::decodeRecord<ZbRecord>(m.records[0]);
    const RbRecord mine = rt::decodeRecord<RbRecord>(m.records[1]);
    const RbRecord before = rt::decodeRecord<RbRecord>(m.records[2]);
    const QString g = m.group;
    const int mdt = m.mdt, year = m.year, n = pay.BelIdx;
    ADR_F::AdrHead.Grp = g;
    RbHead.Gruppe = g;
    ZbHead.Gruppe = g;
    const QString what = QStringLiteral("Die unterbrochene Zahlungsbuchung zum Beleg \"%1\" (%2) über %3")
                             .arg(RTrim(pay.BelNr.str()), g, QV_STD::AmtFormat(0, 0, pay.Betrag));

    // The journal entry is the first write: where the mark does not name it, the journal
    // tells whether it was written.
    int outcome = int(m.value(ZbMarkOutcome));
    // A payment being taken back goes on being taken back.
    if (m.step >= ZbStepTakingBack) return takePaymentBack(m, progress, m.step, pay, outcome, before, what);
    if (m.step < ZbStepJournal) {
        // A month held open here would be read in its place.
        if (!FIBU_F::JrnMonthReadable(mdt, pay.ZahlDatum.year(), pay.ZahlDatum.month())) return RBX_F::RepairLater;
        // Its entry was written when the month holds more entries alike to it than the
        // mark counted before it; a mark kept before that count takes any alike entry.
        // A booking cut before it recorded its beginning (its mark names no receipt yet)
        // wrote no entry, which comes after that step, whatever alike entries other
        // payments have.
        if (m.n == 0) {
            RBX_F::RepairTell(what + QStringLiteral(" wurde zurückgenommen: die Zahlung ist nicht gebucht."));
            return 1;
        }
        const qint64 alikeBefore = m.value(ZbMarkJournalAlike) - 1;
        int alike = 0;
        const QV_STD::Read month = alikeBefore >= 0 ? FIBU_U::JrnCountPayments(mdt, pay, alike)
                                                    : FIBU_U::JrnFindPayment(mdt, pay).read;
        // A month that does not read says neither that the entry was written nor that it
        // was not: the mark waits for it.
        if (month != QV_STD::Read::Found && month != QV_STD::Read::NotThere) return RBX_F::RepairLater;
        const bool written = alikeBefore >= 0 ? alike > alikeBefore : month == QV_STD::Read::Found;
        if (!written) {
            RBX_F::RepairTell(what + QStringLiteral(" wurde zurückgenommen: die Zahlung ist nicht gebucht."));
            return 1;
        }
        outcome = 1;
        progress->value(ZbMarkOutcome, outcome);
        progress->step(n, ZbStepJournal);
    }
    if (outcome > 0 && m.step < ZbStepClearing) {
        if (!paymentClearing(g, pay, progress, &m)) return -1;
        progress->step(n, ZbStepClearing);
    }

    // The payment record: looked for (ownRecord) and appended as one step under the
    // payment book's header lock, so that no other copy appends or moves payments between
    // the two. A record behind the count was cut before its header: the append writes
    // over that place. A book that does not read, or is held, says neither: the mark
    // stays and nothing is appended; so it does where payments alike stand and which is
    // its own cannot be told.
    if (outcome != 0 && m.step < ZbStepRecord) {
        ZbHead.Gruppe = g;
        if (ZbFile("lock", mdt, year, 0) != 1) return -1;
        auto payBookFree = [&] {
            ZbHead.Gruppe = g;
            ZbFile("unlock", mdt, year, 0);
        };
        const QV_STD::Placed stands = ownRecord(m, pay);
        if (!stands.found() && !stands.notThere()) {
            payBookFree();
            if (alike(stands)) tellAlike(what, pay, QStringLiteral("abgeschlossen"));
            return -1;
        }
        if (stands.notThere()) {
            // Its link names the receipt where it stands now: found by who it is under its
            // lock, beneath the payment book's header lock, as the booking takes them, so
            // that no removal moves the receipt before the record is in (a removal after
            // it relinks the record with the others).
            RbHead.Gruppe = g;
            const QV_STD::Placed found = RbLockKept(mdt, year, before, n);
            const int at = found.found() ? found.place : 0;
            if (found.notThere()) {
                // The receipt left a book read whole: no record goes in, linked to a place
                // another receipt takes; what the payment wrote is taken back.
                payBookFree();
                progress->step(n, ZbStepBackRecord);
                return takePaymentBack(m, progress, ZbStepBackRecord, pay, outcome, before, what);
            }
            // The place it goes to, behind the book as the header counts it, is noted
            // before the append with the payments alike before it; an append refused
            // leaves none noted.
            ZbHead.Gruppe = g;
            bool appended = false;
            int alikeBefore = 0;
            if (found.found() && ZbFile("get", mdt, year, 0) == 1
                && ZbAlikeCount(mdt, year, pay, alikeBefore) == QV_STD::Read::Found) {
                progress->stage(ZbMarkAlikeBefore, alikeBefore + 1);
                progress->value(ZbMarkRecordAt, ZbHead.AnzDat + 1);
                Zb = pay;
                if (at > 0) Zb.BelIdx = qint16(at);
                ZbHead.Gruppe = g;
                appended = ZbFile("newdat", mdt, year, 0) == 1;
                if (!appended) progress->value(ZbMarkRecordAt, -1);
            }
            RbHead.Gruppe = g;
            if (at > 0) RbFile("unlock", mdt, year, at);
            if (!appended) {
                payBookFree();
                return -1;
            }
            if (OnBookingWritten) OnBookingWritten(ZbStepRecord);
        }
        payBookFree();
        progress->step(n, ZbStepRecord);
    }

    // The receipt, found by its number and date under its lock (another copy may have
    // moved it since the mark named its place); written once.
    const RbRecord after = paidReceipt(mine, pay, outcome, quint16(m.value(ZbMarkClearStatus)));
    bool gone = false;
    if (m.step < ZbStepHeader) {
        // The receipt as it stood when the payment began: its person, number, date and gross.
        const RbRecord& who = before;
        const QV_STD::Placed found = RbLockKept(mdt, year, who, n);
        // Only a book read whole says the receipt left it: a damaged book, a wait given
        // up or two receipts answering to it leave the mark for the next open.
        if (!found.found() && !found.notThere()) {
            if (found.ambiguous)
                RBX_F::RepairTell(what + QStringLiteral(" konnte nicht abgeschlossen werden: ") + RbAmbiguousText(who)
                                  + QStringLiteral(". Es wurde nichts geändert; sie bleibt vermerkt."));
            return -1;
        }
        const int at = found.found() ? found.place : 0;
        gone = at == 0;
        // Gone before the payment reached it: its record names a place that another
        // receipt takes, so the payment is taken back rather than finished.
        if (gone && outcome != 0) {
            progress->step(n, ZbStepTakingBack);
            return takePaymentBack(m, progress, ZbStepTakingBack, pay, outcome, before, what);
        }
        if (!gone) {
            if (m.step < ZbStepReceipt && rt::encodeRecord(Rb) != rt::encodeRecord(after)) {
                Rb = after;
                // Not written: the step is not recorded, and the mark stays.
                if (RbFile("put", mdt, year, at) != 1) {
                    RbFile("unlock", mdt, year, at);
                    return -1;
                }
            }
        }
        // Recorded under the receipt's lock, as the booking records it.
        if (m.step < ZbStepReceipt) progress->step(n, ZbStepReceipt);
        if (!gone) RbFile("unlock", mdt, year, at);
        RbHead.Gruppe = g;
        if (!gone && headerFollows(mdt, year, before, after, progress, &m) != QV_STD::Read::Found) return -1;
        progress->step(n, ZbStepHeader);
    }
    RBX_F::RepairTell(what + (outcome != 0 ? QStringLiteral(" wurde abgeschlossen.")
                                           : QStringLiteral(" wurde zurückgenommen: die Zahlung ist nicht gebucht.")));
    return 1;
}

} // namespace

int ZbJournalLine(int mdt, int unit, int address, int year)
{
    using ADR_F::Adr;
    const QString g = group();
    const bool dwelling = g == "MTR" || g == "EGT";
    if (address <= 0) {
        ADR_F::AdrFile("init");
        if (dwelling) {
            Adr.Code = QStringLiteral("WHN");
            Adr.Name = QStringLiteral("Wohnung ") + QString::number(unit).rightJustified(3, QChar('0'));
        } else {
            Adr.Code = QStringLiteral("*CpD");
            Adr.Name = Rb.Name.str();
        }
    } else {
        ADR_F::AdrFile("get", address);
    }

    if (Zb.Betrag == 0 || Zb.ZahlDatum.isNull() || mdt <= 0) return 0;

    QString per, an;
    RBX_U::ZbAccounts(mdt, per, an);
    if (per.trimmed().isEmpty() || an.trimmed().isEmpty()) return -1;
    // A refused entry names its receipt and why: a batch run's log keeps one line per
    // receipt, and a line already there is not added again.
    const int period = Zb.ZahlDatum.month();
    auto refused = [&](const QString& why) {
        const QString month = QV_STD::MonthName(period) + " " + QString::number(year + 1900);
        const QString nr = RTrim(Zb.BelNr.str());
        report(QStringLiteral("Die Zahlung konnte nicht in das Journal %1 gebucht werden.").arg(month) + CrLf
                   + (why.isEmpty() ? QString() : why + "." + CrLf) + QStringLiteral(" - Buchung in Fibu nicht möglich - "),
               QStringLiteral("Beleg ") + (nr.isEmpty() ? QStringLiteral("vom ") + QV_STD::PackedToText(Zb.BelDatum) : nr)
                   + ", " + paymentName() + QStringLiteral(" ins Journal ") + month
                   + (why.isEmpty() ? QString() : ": " + why) + QStringLiteral(" - nicht gebucht"));
    };
    int perKey = 0, anKey = 0;
    if (FIBU_U::KtoCheck(mdt, year, per, an, perKey, anKey) != 3) {
        // KtoCheck has told the account's fault; a batch run's log names the receipt too.
        if (QV_STD::ErrLogOn == -1) refused(FIBU_U::RefusalText(FIBU_U::Refusal::Account));
        return 0;
    }

    using FIBU_F::Jrn;
    FIBU_F::JrnFile("init", mdt, year, period, 0);
    Jrn.Datum = Zb.ZahlDatum;
    Jrn.Betrag = Zb.Betrag;
    Jrn.Per = qint16(perKey);
    Jrn.An = qint16(anKey);
    Jrn.BuchCode = Zb.BuArt;
    const QString text = Zb.Text.str().trimmed();
    if (address > 0) {
        static const QString letters[][2] = {{"MTR", "M"}, {"EGT", "E"}, {"DBT", "D"}, {"VSA", "V"}, {"KRD", "K"}};
        for (const auto& l : letters)
            if (g == l[0]) Jrn.UTyp = qint16(l[1][0].unicode());
        Jrn.UIdx = qint16(address);
        Jrn.Text = text;
    } else {
        Jrn.UTyp = dwelling ? qint16('W') : qint16(0);
        Jrn.UIdx = 0;
        Jrn.Text = (text + " " + RTrim(Adr.Name.str()) + "," + RTrim(Adr.Vorname.str())).left(40);
    }
    const int posted = FIBU_U::JrnPostRec(mdt);
    if (posted != 1) {
        // A month without room refuses as a file that takes no entry: its count tells.
        QString why = FIBU_U::RefusalText(FIBU_U::JrnRefused);
        if (FIBU_U::JrnRefused == FIBU_U::Refusal::Files) {
            FIBU_F::JrnFile("ot", mdt, year, period, 0);
            if (FIBU_F::JrnOpenName() == FIBU_F::JrnFileName(mdt, year, period) && !FIBU_F::JrnDamaged()
                && FIBU_F::JrnFile("get", mdt, year, period, 0) == 1 && FIBU_F::JrnHead.Anz >= FIBU_F::JrnMax)
                why = QStringLiteral("voll, %1 von %1 Buchungen belegt").arg(FIBU_F::JrnMax);
            FIBU_F::JrnFile("ct", mdt, year, period, 0);
        }
        refused(why);
    }
    return posted;
}

int ZbBookNoJournal(int mdt)
{
    BookHold hold;
    const QString g = group();
    RbHead.Gruppe = g;
    ZbHead.Gruppe = g;
    if (Zb.ZahlDatum.isNull() || mdt <= 0) return 0;
    const int year = Zb.ZahlDatum.year();
    RbRecord stored;
    const int n = receiptLocked(mdt, year, stored);
    if (n == 0) return 0;

    // A paid amount entered on the receipt gets its own record first.
    if (paidAmountRecorded(n, year, stored)) QV_STD::BitSet(stored.Status, RbPaidHasRecord);
    ZbHead.Gruppe = g;
    const int recorded = ZbFile("newdat", mdt, year, 0);
    ZbFile("unlock", mdt, year, 0);
    const RbHeadRecord callerHead = RbHead;
    RbHead.Gruppe = g;
    if (recorded != 1) {
        RbFile("unlock", mdt, year, n);
        RbHead = callerHead;
        return 0;
    }

    Rb = stored;
    const double before = openOf(Rb);
    QV_STD::BitSet(Rb.Status, RbPayPosted);
    QV_STD::BitSet(Rb.Status, RbPaidHasRecord);
    addToReceipt();
    const double after = openOf(Rb);
    RBX_U::RbArg = before != 0 && after == 0 ? -1 : (before == 0 && after != 0 ? 1 : 0);
    if (after == 0) {
        const int change = RBX_U::RbArg;
        RBX_U::RbSetPaid();
        RBX_U::RbArg = change;
    }
    // Open again: the receipt no longer counts as paid, as the header counts it open.
    if (RBX_U::RbArg == 1) QV_STD::BitClear(Rb.Status, RbPaid);
    RbFile("ot", mdt, year, 0);
    RbFile("put", mdt, year, n);
    RbFile("ct", mdt, year, 0);
    RbFile("unlock", mdt, year, n);

    // The header changes under its lock, so another copy's change is not lost; one that
    // was not written is told: the payment and its receipt stand without it.
    if (Zb.Betrag != 0 || RBX_U::RbArg != 0) {
        const QV_STD::Read head = RbHeadAdjust(mdt, year, 0, RBX_U::RbArg, -Zb.Betrag);
        if (head != QV_STD::Read::Found)
            report(QStringLiteral("Die Zahlung zum Beleg \"%1\" ist gebucht; der Kopf des Belegbuchs (offene Posten und Saldo) "
                                  "wurde nicht nachgeführt: das Belegbuch ist %2.")
                       .arg(RTrim(Zb.BelNr.str()), QString::fromUtf8(QV_STD::ReadWords(head))),
                   paymentName() + QStringLiteral(": Kopf des Belegbuchs nicht nachgeführt"));
    }
    RbHead = callerHead;
    return 1;
}

} // namespace ADR_U

int RBX_F::RepairPaymentMark(const BookingMarkData& m, BookingMark* progress)
{
    return ADR_U::repairPayment(m, progress);
}
