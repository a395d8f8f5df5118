// Removing a receipt or a payment from its book, the status text and paid mark of a
// receipt, and the delete check.
//
// A removal takes every lock it needs before it changes anything, so a refused lock
// leaves receipt, header, payment links and person account as they were.
#include "RBX_U.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Dialogs.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_who.h"
#include "RBX_F_links.h"
#include "RBX_F_bookmark.h"

#include <cmath>

namespace RBX_U {

using namespace RBX_F;
using QV_STD::AmtRound;

namespace {

QString addressGroup() { return ADR_F::AdrHead.Grp.trimmed(); }

const QString StornoPrefix = QStringLiteral("*Storno:");
const QString DeleteTitle = QStringLiteral("Löschung Beleg");
const QString PaidText = QStringLiteral("Für den Beleg wurden bereits Zahlungen gebucht!\r\nStornieren Sie zunächst die Zahlungen.");

QString cut(const QString& s, int len) { return s.left(len); }

// A receipt is removed only where the payment book tells whether a payment refers to
// it and can follow the places that move up.
QString paymentsUnread(const RbRecord& rb)
{
    return "Der Beleg Nr. " + QV_STD::RTrim(rb.BelNr.str())
           + QStringLiteral(" wurde nicht gelöscht: das Zahlungsbuch ließ sich nicht lesen. Der Beleg und seine Buchung "
                            "bleiben unverändert.");
}

QString bookingUnderWay(const RbRecord& rb)
{
    return "Der Beleg Nr. " + QV_STD::RTrim(rb.BelNr.str())
           + QStringLiteral(" wurde nicht gelöscht: seine Buchung wird an einem anderen Arbeitsplatz abgeschlossen oder ist "
                            "noch nicht abgeschlossen. Der Beleg und seine Buchung bleiben unverändert.");
}

QString paymentUnderWay(const RbRecord& rb)
{
    return "Der Beleg Nr. " + QV_STD::RTrim(rb.BelNr.str())
           + QStringLiteral(" wurde nicht gelöscht: eine Zahlung zu diesem Beleg wird an einem anderen Arbeitsplatz gebucht "
                            "oder ist noch nicht abgeschlossen. Der Beleg und seine Buchung bleiben unverändert.");
}

bool isPaid(const RbRecord& r) { return std::fabs(r.Brutto - r.Bezahlt - r.Skonto) < 0.01; }

// Locks taken for one removal, given back in reverse order.
class Locks {
public:
    Locks(int mdt, int year) : mdt_(mdt), year_(year) {}
    ~Locks() { release(); }
    bool rb(int n) { return take(true, n); }
    bool zb(int n) { return take(false, n); }
    // Gives every lock back now (before a box, which no lock waits on).
    void release()
    {
        for (auto it = held_.rbegin(); it != held_.rend(); ++it)
            (it->first ? RbFile : ZbFile)("unlock", mdt_, year_, it->second);
        held_.clear();
    }

private:
    bool take(bool rb, int n)
    {
        if ((rb ? RbFile : ZbFile)("lock", mdt_, year_, n) != 1) return false;
        held_.emplace_back(rb, n);
        return true;
    }
    int mdt_, year_;
    std::vector<std::pair<bool, int>> held_;
};

} // namespace

bool ZbSamePayment(const ZbRecord& a, const ZbRecord& b)
{
    // The link to the receipt's place follows the receipts when another copy removes or
    // closes up one before it: it tells nothing of who the payment is.
    ZbRecord x = a, y = b;
    x.BelIdx = y.BelIdx = 0;
    return rt::encodeRecord(x) == rt::encodeRecord(y);
}

int RbStorno(int mdt, int n, BookingMark* mark)
{
    auto finished = [&](int step) {
        if (mark != nullptr) mark->finished(n, step);
    };
    const QString g = addressGroup();
    RbHead.Gruppe = g;
    // The payment links are those of the book of the same group, whatever ZbHead held.
    ZbHead.Gruppe = g;
    const int y = Rb.BelDatum.isNull() ? RbJahr : Rb.BelDatum.year();
    const RbRecord kept = Rb;

    // The payment book's header before the receipt book's (the lock order in QV_FIL.h).
    Locks locks(mdt, y);
    if (!locks.zb(0) || !locks.rb(0)) return 0;

    RbFile("ot", mdt, y, 0);
    // The place was found before the lock: under it the receipt is looked for again (by
    // number and date, at its place first), and the mark names where it is removed.
    const QV_STD::Placed found = RbLockKept(mdt, y, kept, n);
    const int at = found.found() ? found.place : 0;
    const RbRecord stands = Rb;   // the receipt as it stands under its lock, when found
    Rb = kept;
    if (found.ambiguous) RbTellAmbiguous(kept, DeleteTitle);
    // A damaged book was told by its check, a cancelled wait by the user's own answer.
    if (!found.found() && !found.notThere()) {
        RbFile("ct", mdt, y, 0);
        return 0;
    }
    if (at == 0) {
        RbFile("ct", mdt, y, 0);
        rt::MsgBox("Der Beleg Nr. " + QV_STD::RTrim(kept.BelNr.str()) + QStringLiteral(" steht nicht mehr im Belegbuch. Es wurde nichts gelöscht."),
                   rt::OkOnly | rt::Exclamation, DeleteTitle);
        return 0;
    }
    // A booking of this receipt that another copy is finishing, or that no repair could
    // finish yet, still makes its steps from its own mark: its person account may not have
    // moved yet. Removed now, the receipt's cancellation would take back a movement not
    // made, and that booking's repair, finding the receipt gone, would never make it. The
    // receipt stays until its booking is done.
    if (RbReceiptUnderWay(g, mdt, y, stands)) {
        Rb = kept;
        RbFile("unlock", mdt, y, at);
        RbFile("ct", mdt, y, 0);
        locks.release();
        rt::MsgBox(bookingUnderWay(kept), rt::OkOnly | rt::Exclamation, DeleteTitle);
        return 0;
    }
    // Payments are looked for here, under the locks of the removal and after the repairs
    // the caller ran first: a payment another copy left half booked is finished by those
    // repairs, and no payment reaches the receipt while these locks hold. A receipt with a
    // payment stays, and so do its payments.
    const QV_STD::Placed payment = AmtRound(stands.Bezahlt) != 0 ? QV_STD::Placed{} : ZbFindForBeleg(mdt, y, at);
    const bool unread = !payment.found() && !payment.notThere();
    // A payment whose mark another copy holds (booking it, or finishing it in its repair),
    // or that no repair could finish yet, may still write its record, linked to this place:
    // the receipt stays until that payment is done.
    const bool underWay = AmtRound(stands.Bezahlt) == 0 && payment.notThere() && RbPaymentUnderWay(g, mdt, y, stands);
    if (AmtRound(stands.Bezahlt) != 0 || !payment.notThere() || underWay) {
        Rb = kept;
        RbFile("unlock", mdt, y, at);
        RbFile("ct", mdt, y, 0);
        locks.release();
        rt::MsgBox(unread ? paymentsUnread(kept) : underWay ? paymentUnderWay(kept) : PaidText, rt::OkOnly | rt::Exclamation,
                   DeleteTitle);
        return 0;
    }
    n = at;
    // The mark names the place removed and says that the payments' links move with the
    // receipts, before the move is noted.
    if (mark != nullptr) {
        mark->stage(SrMarkLinksInMove, 1);
        mark->step(n, SrStepBegun);
    }
    Rb.Netto = -Rb.Netto;
    Rb.USt = -Rb.USt;
    Rb.Brutto = -Rb.Brutto;
    for (double& v : Rb.GrpBtg) v = -v;
    Rb.Betreff = cut(StornoPrefix + Rb.Betreff.str(), 40);
    // The payments of the receipts that move up follow them in the same move of records:
    // each link as it will stand is noted with it, and a move cut on the way is finished
    // by whoever takes the book's header next, every link moved once.
    const int done = RbDelFollowed(mdt, y, n);
    RbFile("unlock", mdt, y, n);
    RbFile("ct", mdt, y, 0);
    if (done != 1 && done != 2) {
        Rb = kept;
        if (done < 0) {
            locks.release();
            rt::MsgBox(paymentsUnread(kept), rt::OkOnly | rt::Exclamation, DeleteTitle);
        }
        return 0;
    }
    finished(SrStepRemoved);
    // A link not written is no step made: the mark stays, and so does the move's note,
    // which the next taker of the book's header finishes.
    if (done == 2) {
        if (mark != nullptr) mark->keep();
        locks.release();
        rt::MsgBox("Die Löschung des Belegs Nr. " + QV_STD::RTrim(kept.BelNr.str())
                       + QStringLiteral(" konnte nicht abgeschlossen werden: die Zahlungen der folgenden Belege ließen sich "
                                        "nicht nachführen. Die Löschung bleibt vermerkt und wird bei der nächsten Buchung "
                                        "fortgesetzt."),
                   rt::OkOnly | rt::Exclamation, DeleteTitle);
        return 0;
    }
    finished(SrStepRelinked);

    // Receipts of simple bookkeeping went to the person account unposted; that movement
    // goes with them. An unposted receipt of a posting client company (its posting
    // failed) never reached the person account.
    // Not written: the mark stays (left) for the next booking, which finishes the removal.
    if (kept.AdrIdx >= 1 && RbSimpleBooks(g) && QV_STD::BitTest(kept.Status, RbPosted) == 0
        && !PersonMove(mark, nullptr, SrStepSimple, g, kept.AdrIdx, kept.BelDatum, QString(), -kept.Brutto, -kept.Netto))
        return 1;
    finished(SrStepSimple);
    return 1;
}

int ZbStorno(int mdt, int n, BookingMark* mark)
{
    auto finished = [&](int step) {
        if (mark != nullptr) mark->finished(n, step);
    };
    const QString g = addressGroup();
    ZbHead.Gruppe = g;
    RbHead.Gruppe = g;
    const int y = Zb.ZahlDatum.year();
    const ZbRecord pay = Zb;
    const qint16 aktPos = RbHead.AktPos;

    Locks locks(mdt, y);
    if (!locks.zb(0) || !locks.rb(0)) return 0;

    // Nothing is written unless both books read whole: over a book that does not (told
    // with its path by its check) the payment keeps its record, its journal entry and its
    // person-account movement, and the user learns that it stays.
    const bool rbOpen = RbFile("ot", mdt, y, 0) == 1;
    const bool zbOpen = rbOpen && ZbFile("ot", mdt, y, 0) == 1;
    int idx = 0;   // the receipt's place, locked by the search
    auto finish = [&](int result) {
        RbHead.Gruppe = g;
        ZbHead.Gruppe = g;
        if (idx > 0) RbFile("unlock", mdt, y, idx);
        if (zbOpen) ZbFile("ct", mdt, y, 0);
        if (rbOpen) RbFile("ct", mdt, y, 0);
        if (result == 0) Zb = pay;
        RbHead.AktPos = aktPos;
        return result;
    };
    auto unread = [&](const QString& book) {
        rt::MsgBox("Die Zahlung zum Beleg Nr. " + QV_STD::RTrim(pay.BelNr.str())
                       + QStringLiteral(" wurde nicht gelöscht: das %1 ließ sich nicht lesen. Die Zahlung und ihre Buchung "
                                        "bleiben unverändert.")
                             .arg(book),
                   rt::OkOnly | rt::Exclamation, DeleteTitle);
        return finish(0);
    };
    const QString rbName = QStringLiteral("Belegbuch"), zbName = QStringLiteral("Zahlungsbuch");
    if (!zbOpen) return unread(rbOpen ? zbName : rbName);

    // The place was found before the lock: under it the payment is looked for again (at
    // its place first; another copy may have removed one before it), and the mark names
    // where it is cancelled.
    if (ZbFile("get", mdt, y, 0) != 1) return unread(zbName);
    const int payments = ZbHead.AnzDat;
    bool cut = false;
    auto isPay = [&](int i) {
        if (ZbFile("get", mdt, y, i) != 1) cut = true;
        return !cut && ZbSamePayment(Zb, pay);
    };
    int at = n >= 1 && n <= payments && isPay(n) ? n : 0;
    for (int i = payments; i >= 1 && at == 0 && !cut; --i)
        if (isPay(i)) at = i;
    if (cut) return unread(zbName);
    if (at == 0) {
        rt::MsgBox("Die Zahlung zum Beleg Nr. " + QV_STD::RTrim(pay.BelNr.str())
                       + QStringLiteral(" steht nicht mehr im Zahlungsbuch. Es wurde nichts gelöscht."),
                   rt::OkOnly | rt::Exclamation, DeleteTitle);
        return finish(0);
    }
    if (at != n) {
        n = at;
        if (mark != nullptr) mark->step(n, SzStepBegun);
    }
    // The payment as it stands now: its link follows its receipt's place.
    const ZbRecord stored = Zb;
    Zb = pay;

    // The receipt it is linked to, found by who the payment names (number, date, person)
    // under its lock; one that left a book read whole leaves the payment to go alone.
    RbRecord receipt;
    if (stored.BelIdx > 0) {
        const RbRecord who = RbWhoPaid(stored);
        RbHead.Gruppe = g;
        const QV_STD::Placed found = RbLockKept(mdt, y, who, stored.BelIdx);
        if (found.found()) {
            idx = found.place;
            receipt = Rb;
        } else if (found.ambiguous) {
            RbTellAmbiguous(who, DeleteTitle);
            return finish(0);
        } else if (found.read == QV_STD::Read::Damaged) {
            return unread(rbName);
        } else if (!found.notThere()) {
            return finish(0);   // a wait given up: nothing written
        }
    }

    // A payment of the receipt that has still to write its amount into it (left by a
    // copy that ended, or being finished by another copy's repair) writes the receipt as
    // its mark holds it: a paid amount taken off here would be written over. So with the
    // cancellation of another of its payments, whose repair judges its receipt step by
    // the paid amount it noted. Nothing is changed until that booking is done. This
    // cancellation's own mark names no receipt yet (its place is noted below), so the
    // check passes over it.
    if (idx > 0 && RbReceiptStepLeft(g, mdt, y, receipt)) {
        const int result = finish(0);
        locks.release();
        rt::MsgBox("Die Zahlung zum Beleg Nr. " + QV_STD::RTrim(pay.BelNr.str()) + QStringLiteral(" wurde nicht gelöscht: ")
                       + RbReceiptStepLeftText() + QStringLiteral(". Die Zahlung und ihre Buchung bleiben unverändert."),
                   rt::OkOnly | rt::Exclamation, DeleteTitle);
        return result;
    }

    // Every lock is held. The payment is marked first: a run broken off after this shows
    // as a payment with the "*Storno:" text still in the book, and its receipt's paid
    // amount against the sum of its other payments tells whether the receipt step ran.
    Zb = ZbStornoMarked(stored);
    const ZbRecord marked = Zb;
    if (mark != nullptr && idx > 0) {
        mark->value(1, idx);
        mark->value(2, qRound64(receipt.Bezahlt * 100));
    }
    ZbHead.Gruppe = g;
    if (ZbFile("put", mdt, y, n) != 1) return unread(zbName);
    finished(SzStepMarked);

    if (idx > 0) {
        Rb = receipt;
        const bool wasPaid = isPaid(Rb);
        Rb.Bezahlt = Rb.Bezahlt - pay.Betrag;
        if (isPaid(Rb))
            QV_STD::BitSet(Rb.Status, RbPaid);
        else
            QV_STD::BitClear(Rb.Status, RbPaid);
        // The header counts what a recount finds: open items by their open amount.
        const int dn = (wasPaid ? 0 : -1) + (isPaid(Rb) ? 0 : 1);
        RbHead.Gruppe = g;
        if (RbFile("put", mdt, y, idx) != 1) {
            // The payment stands marked: its mark stays, and the next booking of the book
            // finishes the removal from it.
            if (mark != nullptr) mark->keep();
            rt::MsgBox("Die Löschung der Zahlung zum Beleg Nr. " + QV_STD::RTrim(pay.BelNr.str())
                           + QStringLiteral(" konnte nicht abgeschlossen werden: der Beleg ließ sich nicht schreiben. Die "
                                            "Löschung bleibt vermerkt und wird bei der nächsten Buchung fortgesetzt."),
                       rt::OkOnly | rt::Exclamation, DeleteTitle);
            return finish(0);
        }
        if (mark != nullptr && OnBookingWritten) OnBookingWritten(SzStepReceipt);
        finished(SzStepReceipt);
        // The header's lock is held since the start (locks.rb(0) above): no other copy can
        // hold it now, so the move reaches the header without a box.
        if (HeaderMove(mark, nullptr, SzStepHeader, g, mdt, y, dn, pay.Betrag) != QV_STD::Read::Found) {
            // Not written (the book did not read back): its mark stays for the next booking.
            rt::MsgBox("Die Löschung der Zahlung zum Beleg Nr. " + QV_STD::RTrim(pay.BelNr.str())
                           + QStringLiteral(" konnte nicht abgeschlossen werden: der Kopf des Belegbuchs ließ sich nicht "
                                            "schreiben. Die Löschung bleibt vermerkt und wird bei der nächsten Buchung "
                                            "fortgesetzt."),
                       rt::OkOnly | rt::Exclamation, DeleteTitle);
            return finish(0);
        }
        finished(SzStepHeader);
    }

    Zb = marked;
    ZbHead.Gruppe = g;
    const int done = ZbFile("deldat", mdt, y, n);
    Zb = marked;
    if (done == 1) finished(SzStepRemoved);
    return finish(done == 1 ? 1 : 0);
}

ZbRecord ZbStornoMarked(const ZbRecord& pay)
{
    ZbRecord z = pay;
    z.Text = cut(StornoPrefix + pay.Text.str(), 40);
    z.Betrag = -pay.Betrag;
    return z;
}

QString RbStatusText(int status)
{
    const bool supplier = BookGroup(RbHead.Gruppe.str()) == "KRD";
    QString s;
    for (int bit = 0; bit <= 7; ++bit) {
        const bool set = (status >> bit & 1) != 0;
        QChar c = '.';
        if (set) {
            switch (bit) {
            case 0: c = 'Z'; break;
            case 1:
            case 2:
            case 3: c = supplier ? QChar(0x00DC) : QChar('M'); break;
            case 5: c = 'a'; break;
            case 6: c = 'r'; break;
            case 7: c = 'z'; break;
            default: break;
            }
        }
        s += c;
    }
    return s;
}

void RbSetPaid()
{
    RbArg = QV_STD::BitTest(Rb.Status, RbPaid) == 0 ? -1 : 0;
    QV_STD::BitSet(Rb.Status, RbPaid);
    for (int bit = RbDun1; bit <= RbDun3; ++bit) QV_STD::BitClear(Rb.Status, bit);
}

QV_STD::Placed ZbFindForBeleg(int mdt, int year, int n)
{
    ZbHead.Gruppe = addressGroup();
    const ZbRecord kept = Zb;
    QV_STD::Placed found;
    if (ZbFile("ot", mdt, year, 0) != 1) {
        found.read = QV_STD::Read::Damaged;
        Zb = kept;
        return found;
    }
    bool whole = ZbFile("get", mdt, year, 0) == 1;
    for (int i = ZbHead.AnzDat; whole && i >= 1 && found.place == 0; --i) {
        whole = ZbFile("get", mdt, year, i) == 1;
        if (whole && Zb.BelIdx == n) found = {QV_STD::Read::Found, i};
    }
    ZbFile("ct", mdt, year, 0);
    if (!whole) found = {QV_STD::Read::Damaged, 0};
    if (!found.found()) Zb = kept;
    return found;
}

int RbCanDelete(int mdt, int year, int n)
{
    RbHead.Gruppe = addressGroup();
    RbFile("get", mdt, year, n);
    if (!Rb.BelDatum.isNull() && Rb.BelDatum.year() != year) {
        rt::MsgBox("Nur Belege des laufenden Belegbuchjahres können gelöscht werden.", rt::OkOnly | rt::Exclamation,
                   DeleteTitle);
        return 0;
    }
    const RbRecord rb = Rb;
    const QV_STD::Placed payment = AmtRound(rb.Bezahlt) != 0 ? QV_STD::Placed{} : ZbFindForBeleg(mdt, year, n);
    Rb = rb;
    if (!payment.found() && !payment.notThere()) {
        rt::MsgBox(paymentsUnread(rb), rt::OkOnly | rt::Exclamation, DeleteTitle);
        return 0;
    }
    if (AmtRound(rb.Bezahlt) != 0 || payment.found()) {
        rt::MsgBox(PaidText, rt::OkOnly | rt::Exclamation, DeleteTitle);
        return 0;
    }
    return 1;
}

} // namespace RBX_U
