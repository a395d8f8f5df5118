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
#include "RBX_F_bookmark.h"

#include <cmath>

namespace RBX_U {

using namespace RBX_F;
using QV_STD::AmtRound;

namespace {

QString addressGroup() { return ADR_F::AdrHead.Grp.trimmed(); }

const QString StornoPrefix = QStringLiteral("*Storno:");
const QString DeleteTitle = QStringLiteral("Löschung Beleg");

QString cut(const QString& s, int len) { return s.left(len); }

bool isPaid(const RbRecord& r) { return std::fabs(r.Brutto - r.Bezahlt - r.Skonto) < 0.01; }

// Locks taken for one removal, given back in reverse order.
class Locks {
public:
    Locks(int mdt, int year) : mdt_(mdt), year_(year) {}
    ~Locks()
    {
        for (auto it = held_.rbegin(); it != held_.rend(); ++it)
            (it->first ? RbFile : ZbFile)("unlock", mdt_, year_, it->second);
    }
    bool rb(int n) { return take(true, n); }
    bool zb(int n) { return take(false, n); }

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
    if (at != n) {
        n = at;
        if (mark != nullptr) mark->step(n, SrStepBegun);
    }
    Rb.Netto = -Rb.Netto;
    Rb.USt = -Rb.USt;
    Rb.Brutto = -Rb.Brutto;
    for (double& v : Rb.GrpBtg) v = -v;
    Rb.Betreff = cut(StornoPrefix + Rb.Betreff.str(), 40);
    const int done = RbFile("deldat", mdt, y, n);
    RbFile("unlock", mdt, y, n);
    RbFile("ct", mdt, y, 0);
    if (done != 1) {
        Rb = kept;
        return 0;
    }
    finished(SrStepRemoved);

    // The payments of the receipts that moved up follow them. A run broken off here
    // leaves links one too high; ZbRelink (and the next reorganisation) finds them again
    // by receipt number and date.
    ZbFile("ot", mdt, y, 0);
    ZbFile("get", mdt, y, 0);
    const int count = ZbHead.AnzDat;
    const ZbRecord zbKept = Zb;
    for (int i = 1; i <= count; ++i) {
        ZbFile("get", mdt, y, i);
        if (Zb.BelIdx > n) {
            Zb.BelIdx = qint16(Zb.BelIdx - 1);
            ZbFile("put", mdt, y, i);
        }
    }
    Zb = zbKept;
    ZbFile("ct", mdt, y, 0);
    finished(SrStepRelinked);

    // Receipts of simple bookkeeping went to the person account unposted; that movement
    // goes with them. An unposted receipt of a posting client company (its posting
    // failed) never reached the person account.
    if (kept.AdrIdx >= 1 && RbSimpleBooks(g) && QV_STD::BitTest(kept.Status, RbPosted) == 0)
        PersonMove(mark, nullptr, SrStepSimple, g, kept.AdrIdx, kept.BelDatum, QString(), -kept.Brutto, -kept.Netto);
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

    RbFile("ot", mdt, y, 0);
    ZbFile("ot", mdt, y, 0);
    auto finish = [&](int result) {
        ZbFile("ct", mdt, y, 0);
        RbFile("ct", mdt, y, 0);
        if (result == 0) Zb = pay;
        RbHead.AktPos = aktPos;
        return result;
    };

    // The place was found before the lock: under it the payment is looked for again (at
    // its place first; another copy may have removed one before it), and the mark names
    // where it is cancelled.
    ZbFile("get", mdt, y, 0);
    const int payments = ZbHead.AnzDat;
    auto isPay = [&](int i) { return ZbFile("get", mdt, y, i) == 1 && ZbSamePayment(Zb, pay); };
    int at = n >= 1 && n <= payments && isPay(n) ? n : 0;
    for (int i = payments; i >= 1 && at == 0; --i)
        if (isPay(i)) at = i;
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

    // The receipt: at its link, else by number and date.
    RbFile("get", mdt, y, 0);
    const int count = RbHead.AnzDat;
    auto matches = [&pay] { return Rb.BelDatum == pay.BelDatum && Rb.BelNr == pay.BelNr; };
    int idx = 0;
    if (stored.BelIdx > 0 && stored.BelIdx <= count) {
        RbFile("get", mdt, y, stored.BelIdx);
        if (matches()) idx = stored.BelIdx;
    }
    if (idx == 0 && stored.BelIdx > 0) {
        for (int i = 1; i <= count && idx == 0; ++i) {
            RbFile("get", mdt, y, i);
            if (matches()) idx = i;
        }
    }
    if (idx > 0 && !locks.rb(idx)) return finish(0);

    // Every lock is held. The payment is marked first: a run broken off after this shows
    // as a payment with the "*Storno:" text still in the book, and its receipt's paid
    // amount against the sum of its other payments tells whether the receipt step ran.
    Zb = ZbStornoMarked(stored);
    const ZbRecord marked = Zb;
    if (mark != nullptr && idx > 0) {
        RbFile("get", mdt, y, idx);
        mark->value(1, idx);
        mark->value(2, qRound64(Rb.Bezahlt * 100));
    }
    ZbFile("put", mdt, y, n);
    finished(SzStepMarked);

    if (idx > 0) {
        RbFile("get", mdt, y, idx);
        const bool wasPaid = isPaid(Rb);
        Rb.Bezahlt = Rb.Bezahlt - pay.Betrag;
        if (isPaid(Rb))
            QV_STD::BitSet(Rb.Status, RbPaid);
        else
            QV_STD::BitClear(Rb.Status, RbPaid);
        // The header counts what a recount finds: open items by their open amount.
        const int dn = (wasPaid ? 0 : -1) + (isPaid(Rb) ? 0 : 1);
        RbFile("put", mdt, y, idx);
        if (mark != nullptr && OnBookingWritten) OnBookingWritten(SzStepReceipt);
        finished(SzStepReceipt);
        // The header's lock is held since the start (locks.rb(0) above): no other copy can
        // hold it now, so the move reaches the header without a box.
        HeaderMove(mark, nullptr, SzStepHeader, g, mdt, y, dn, pay.Betrag);
        finished(SzStepHeader);
    }

    Zb = marked;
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

int ZbFindForBeleg(int mdt, int year, int n)
{
    ZbHead.Gruppe = addressGroup();
    const ZbRecord kept = Zb;
    int found = 0;
    ZbFile("ot", mdt, year, 0);
    ZbFile("get", mdt, year, 0);
    for (int i = ZbHead.AnzDat; i >= 1 && found == 0; --i) {
        ZbFile("get", mdt, year, i);
        if (Zb.BelIdx == n) found = i;
    }
    ZbFile("ct", mdt, year, 0);
    if (found == 0) Zb = kept;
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
    const bool paid = AmtRound(rb.Bezahlt) != 0 || ZbFindForBeleg(mdt, year, n) > 0;
    Rb = rb;
    if (paid) {
        rt::MsgBox("Für den Beleg wurden bereits Zahlungen gebucht!\r\nStornieren Sie zunächst die Zahlungen.",
                   rt::OkOnly | rt::Exclamation, DeleteTitle);
        return 0;
    }
    return 1;
}

} // namespace RBX_U
