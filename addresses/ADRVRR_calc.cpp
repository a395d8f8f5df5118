// Credit clearing: the credit, the open receipts with their payments, the proposal, the
// recalculation after an input and the booking of the offsetting payments.
#include "ADRVRR_calc.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "DamageWatch.h"
#include "Busy.h"
#include "Dialogs.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_F_who.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_person.h"
#include "RBX_U.h"

#include <cmath>
#include <vector>

namespace {

using QV_STD::AmtRound;

double openOf(const RBX_F::RbRecord& r) { return AmtRound(r.Brutto - r.Bezahlt - r.Skonto); }

// A row of the receipt of row s with nothing but the receipt: index, date, number,
// subject and kind.
VrrRow receiptOf(const VrrRow& s)
{
    VrrRow r{};
    r.ReIdx = s.ReIdx;
    r.BelDatum = s.BelDatum;
    r.BelNr = s.BelNr;
    r.Betreff = s.Betreff;
    r.BelTyp = s.BelTyp;
    return r;
}

// Opens a book of the group nested ("ot"), its header read; closes it ("ct") when done.
struct ReceiptBook {
    int mdt, year;
    ReceiptBook(const QString& group, int m, int y) : mdt(m), year(y)
    {
        RBX_F::RbHead.Gruppe = group;
        RBX_F::RbFile("ot", mdt, year, 0);
        RBX_F::RbFile("get", mdt, year, 0);
    }
    ~ReceiptBook() { RBX_F::RbFile("ct", mdt, year, 0); }
    int count() const { return RBX_F::RbHead.AnzDat; }
};


} // namespace

double VrrClearing::CalcGuthaben(int mdt, int year, int adr)
{
    // Held: the person's receipts are found from the one check of the book.
    RBX_F::BookHold hold;
    double open = 0, credit = 0;
    ReceiptBook book(AdrTyp, mdt, year);
    const int n = book.count();
    const RBX_F::PersonRecords<RBX_F::RbRecord> records("RB", mdt, year, adr);
    RBX_F::RbRecord r;
    // A receipt beyond the file reads blank: nothing open, nothing credited.
    for (std::size_t k = 0; k < records.numbers().size() && records.numbers()[k] <= n; ++k) {
        RBX_F::RbDecode(records.bytes(k), r);
        const double x = openOf(r);
        if (x > 0) open = AmtRound(open + x);
        else if (x < 0) credit = AmtRound(credit - x);
    }
    // What can be cleared is never more than what is open.
    return credit <= open ? credit : open;
}

void VrrClearing::VrrReadBelege()
{
    for (auto* t : {&VrrSoll, &VrrGezahlt, &VrrRest, &VrrVorschlag}) t->fill(VrrRow{});
    status(QStringLiteral("Forderungen werden verarbeitet"));
    BelAnz = 0;
    // Held: the person's receipts and payments are found from the one check of each book.
    RBX_F::BookHold hold;
    {
        ReceiptBook book(AdrTyp, VrrMdt, VrrJahr);
        const int n = book.count();
        const RBX_F::PersonRecords<RBX_F::RbRecord> records("RB", VrrMdt, VrrJahr, AdrIdx);
        RBX_F::RbRecord r;
        for (std::size_t k = 0; k < records.numbers().size() && BelAnz < VrrMax; ++k) {
            const int i = records.numbers()[k];
            if (i > n) break;
            RBX_F::RbDecode(records.bytes(k), r);
            if (openOf(r) <= 0) continue;
            VrrRow& s = VrrSoll[std::size_t(++BelAnz)];
            s.ReIdx = qint16(i);
            s.BelDatum = r.BelDatum;
            s.BelNr = r.BelNr;
            s.Betreff = r.Betreff;
            s.BelTyp = r.BelTyp;
            s.Brutto = r.Brutto;
            s.MwSt = r.USt;
            s.Netto = r.Netto;
            s.Anteil[0] = r.Brutto - r.GrpBtg[1] - r.GrpBtg[2];
            s.Anteil[1] = r.GrpBtg[1];
            s.Anteil[2] = r.GrpBtg[2];
            s.Gezahlt = r.Bezahlt;
            s.Skonto = r.Skonto;
        }
    }

    status(QStringLiteral("Zahlungen werden verarbeitet"));
    RBX_F::ZbHead.Gruppe = AdrTyp;
    RBX_F::ZbFile("ot", VrrMdt, VrrJahr, 0);
    RBX_F::ZbFile("get", VrrMdt, VrrJahr, 0);
    const int payments = RBX_F::ZbHead.AnzDat;
    const RBX_F::PersonRecords<RBX_F::ZbRecord> paid("ZB", VrrMdt, VrrJahr, AdrIdx);
    RBX_F::ZbRecord z;
    for (std::size_t k = 0; k < paid.numbers().size() && paid.numbers()[k] <= payments; ++k) {
        rt::decodeRecordAt(paid.bytes(k), z);
        // A payment on a receipt that is not listed (paid in full) changes no row.
        for (int i = 1; i <= BelAnz; ++i) {
            if (VrrSoll[std::size_t(i)].ReIdx != z.BelIdx) continue;
            VrrRow& g = VrrGezahlt[std::size_t(i)];
            g.ReIdx = z.BelIdx;
            g.BelDatum = z.ZahlDatum;
            g.BelNr = z.BelNr;
            g.Betreff = z.Text;
            g.BelTyp = z.BuArt;
            g.Brutto = AmtRound(g.Brutto + z.Betrag);
            g.Anteil[1] = AmtRound(g.Anteil[1] + z.GrpBtg[1]);
            g.Anteil[2] = AmtRound(g.Anteil[2] + z.GrpBtg[2]);
            g.Anteil[0] = AmtRound(z.Betrag + g.Anteil[0] - z.GrpBtg[1] - z.GrpBtg[2]);
            g.Gezahlt = 0;
            g.Skonto = 0;
            break;
        }
    }
    RBX_F::ZbFile("ct", VrrMdt, VrrJahr, 0);
    VrrKalk();
    Geaendert = 0;
}

void VrrClearing::VrrKalk()
{
    status(QStringLiteral("Kalkulation Vorschlag"));
    for (int i = 1; i <= BelAnz; ++i) {
        const VrrRow& s = VrrSoll[std::size_t(i)];
        const VrrRow& g = VrrGezahlt[std::size_t(i)];
        VrrRow& r = VrrRest[std::size_t(i)];
        r = receiptOf(s);
        r.Brutto = AmtRound(s.Brutto - g.Brutto);
        for (int j = 0; j <= 2; ++j) r.Anteil[std::size_t(j)] = AmtRound(s.Anteil[std::size_t(j)] - g.Anteil[std::size_t(j)]);
    }
    // Only that member of the family fills the group shares of a proposal first.
    const bool sharesFirst = QV_Sys::ProgTitle.contains(QLatin1String("MALDRONE"));
    double a = Guthaben;
    for (int i = 1; i <= BelAnz; ++i) {
        const VrrRow& s = VrrSoll[std::size_t(i)];
        const VrrRow& rest = VrrRest[std::size_t(i)];
        VrrRow& v = VrrVorschlag[std::size_t(i)];
        v = receiptOf(s);
        const double amount = a <= rest.Brutto ? a : rest.Brutto;
        v.Brutto = amount;
        v.Anteil[0] = amount;
        if (sharesFirst) {
            double c = amount;
            for (std::size_t j = 1; j <= 2; ++j) {
                v.Anteil[j] = c > rest.Anteil[j] ? rest.Anteil[j] : c;
                c -= v.Anteil[j];
                v.Anteil[0] -= v.Anteil[j];
            }
        }
        a -= amount;
        v.Gezahlt = a;
    }
}

void VrrClearing::VrrCalc()
{
    double a = Guthaben;
    for (int i = 1; i <= BelAnz; ++i) {
        VrrRow& v = VrrVorschlag[std::size_t(i)];
        if (i == BelAnz) {
            // The last row takes what is left of the credit, its group shares first.
            const VrrRow& rest = VrrRest[std::size_t(i)];
            double c = a <= rest.Brutto ? a : rest.Brutto;
            v.Anteil[0] = c;
            for (std::size_t j = 1; j <= 2; ++j) {
                v.Anteil[j] = c > rest.Anteil[j] ? rest.Anteil[j] : c;
                c = AmtRound(c - v.Anteil[j]);
                v.Anteil[0] = AmtRound(v.Anteil[0] - v.Anteil[j]);
            }
        }
        double b = 0;
        for (std::size_t j = 0; j <= 2; ++j) b = AmtRound(b + v.Anteil[j]);
        a = AmtRound(a - b);
        v.Brutto = b;
        v.Gezahlt = a;
    }
}

int VrrClearing::VrrBadRow() const
{
    for (int i = 1; i <= BelAnz; ++i) {
        const double v = AmtRound(VrrVorschlag[std::size_t(i)].Brutto);
        if (v < 0 || v > AmtRound(VrrRest[std::size_t(i)].Brutto)) return i;
    }
    return 0;
}

namespace {

using RBX_F::BookingMark;
using RBX_F::BookingMarkData;

qint64 cents(double v) { return qRound64(AmtRound(v) * 100); }

// A clearing's payments and how far it got: the booking and the repair of a clearing
// that a copy left go the same road from where they stand.
struct ClearingRun {
    QString group;
    int mdt = 0, year = 0, adr = 0;
    rt::PackedDate date;
    QString key;
    int fibuYear = 0;                      // credit receipts of other years split by January
    std::vector<RBX_F::ZbRecord> first;    // the payments on the open receipts, in order
    BookingMark* mark = nullptr;
    QStringList refused;
};

int paymentCount(const ClearingRun& c)
{
    RBX_F::ZbHead.Gruppe = c.group;
    return RBX_F::ZbFile("get", c.mdt, c.year, 0) == 1 ? int(RBX_F::ZbHead.AnzDat) : 0;
}

// Why a receipt looked for by who it is was not found, in the words of the clearing's
// list of what it did not book.
QString notFoundWhy(const QV_STD::Placed& found)
{
    return found.notThere()   ? QStringLiteral("steht nicht mehr im Belegbuch")
           : found.ambiguous ? QStringLiteral("steht mehrfach im Belegbuch")
                             : QStringLiteral("Belegbuch ") + QV_STD::ReadWords(found.read);
}

// One line of that list: the receipt by its number and date, and why.
QString receiptLine(const rt::Fixed<10>& nr, const rt::PackedDate& date, const QString& why)
{
    return QStringLiteral("Beleg %1 vom %2: %3").arg(QV_STD::RTrim(nr.str()), QV_STD::PackedToText(date), why);
}

// A receipt the clearing passed over, named once however often it met it (two receipts
// alike are one line: which of them is meant cannot be told).
void passedOver(ClearingRun& c, const QString& line)
{
    if (!c.refused.contains(line)) c.refused << line;
}

// What became of a payment of the clearing.
enum class Paid {
    Booked,
    PassedOver,   // not booked; why is in the clearing's list (or told by the booking)
    Held,         // not booked: another copy holds the receipt, the wait was cancelled
    BookUnread,   // the receipt book did not read (damaged, or held): why is in unread
};

// Books the payment prepared in Zb for the receipt in Rb (the booking moves the book
// header with it). The receipt is looked for by who it is first, as the booking looks
// for it: one that is not there any more, or not the only one to answer, is passed over
// with its reason, and the booking is not asked to tell it a second time.
Paid payOne(ClearingRun& c, QString& unread)
{
    ADR_F::AdrHead.Grp = c.group;
    // The receipt the payment names by number, date and person, and by its gross where
    // Rb holds that receipt: the place the window loaded may hold another receipt by now.
    RBX_F::RbRecord who = RBX_F::RbWhoPaid(RBX_F::Zb);
    if (RBX_F::RbAnswersTo(RBX_F::Rb, who))
        who = RBX_F::RbWho(who.BelNr, who.BelDatum, who.AdrIdx, RBX_F::Rb.Netto + RBX_F::Rb.USt);
    RBX_F::RbHead.Gruppe = c.group;
    const QV_STD::Placed found = RBX_F::RbFindKept(c.mdt, c.year, who, RBX_F::Zb.BelIdx);
    if (found.notThere() || found.ambiguous) {
        passedOver(c, receiptLine(RBX_F::Zb.BelNr, RBX_F::Zb.BelDatum, notFoundWhy(found)));
        return Paid::PassedOver;
    }
    // A damaged book was told by its check; neither it nor a held one is a receipt gone.
    if (!found.found()) {
        unread = RBX_U::RbBookUnread(found.read, c.mdt, c.year);
        return Paid::BookUnread;
    }
    RBX_F::Zb.BelIdx = qint16(found.place);
    // A lock box answered Cancel is the only refusal the booking does not tell itself.
    const QString answered = RetKey;
    RetKey.clear();
    const int booked = ADR_U::ZbBookPayment(c.mdt);
    const bool lockCancelled = RetKey == ChrEsc;
    RetKey = answered;
    if (booked > 0) return Paid::Booked;
    if (lockCancelled) return Paid::Held;
    passedOver(c, receiptLine(RBX_F::Zb.BelNr, RBX_F::Zb.BelDatum, QV_STD::AmtFormat(0, 0, RBX_F::Zb.Betrag)));
    return Paid::PassedOver;
}

// The words for a receipt another copy holds.
QString heldText(const rt::Fixed<10>& nr, const rt::PackedDate& date)
{
    return QStringLiteral("der Beleg %1 vom %2 ist gesperrt!").arg(QV_STD::RTrim(nr.str()), QV_STD::PackedToText(date));
}

// The group's receipt and payment books read whole. A clearing goes on over neither: a
// count read from a book that does not read is no count of zero, and a payment refused
// by such a book is no payment refused for good. What does not read is named in why.
bool booksRead(const ClearingRun& c, QString& why)
{
    RBX_F::RbHead.Gruppe = c.group;
    if (RBX_F::RbFile("get", c.mdt, c.year, 0) != 1) {
        why = QStringLiteral("das Belegbuch ließ sich nicht lesen");
        return false;
    }
    RBX_F::ZbHead.Gruppe = c.group;
    if (RBX_F::ZbFile("get", c.mdt, c.year, 0) != 1) {
        why = QStringLiteral("das Zahlungsbuch ließ sich nicht lesen");
        return false;
    }
    return true;
}

// The clearing from payment `from` of the first set on (t booked so far), then the second
// set from credit receipt `credit` on, paying what the first set booked. Before each
// payment the mark names it with the payment book's count, after it the sum. Where a
// book does not read, the clearing stops before its next payment and the mark stays at
// the last step made (BookingMark::left): the next booking's repair goes on from there
// once the book reads again; false then, with the reason among the refusals. A receipt
// passed over (gone, not the only one to answer, held by another copy) is named in the
// refusals with its reason, and so is what the first set booked that no credit receipt
// paid for.
bool clearingRun(ClearingRun& c, int from, double t, int credit)
{
    auto stop = [&](const QString& why) {
        c.refused << QStringLiteral("Die Verrechnung wurde angehalten: ") + why
                         + QStringLiteral(" Sie bleibt vermerkt und wird bei der nächsten Buchung fortgesetzt.");
        c.mark->left();
        return true;
    };
    auto stopped = [&] {
        QString why;
        if (booksRead(c, why)) return false;
        c.refused << QStringLiteral("Die Verrechnung wurde angehalten, weil ") + why
                         + QStringLiteral("; sie bleibt vermerkt und wird bei der nächsten Buchung fortgesetzt.");
        c.mark->left();
        return true;
    };
    auto begin = [&](int n, int step) {
        c.mark->stage(RBX_F::VcMarkSpent, cents(t));
        c.mark->stage(RBX_F::VcMarkPayments, paymentCount(c));
        c.mark->step(n, step);
    };
    auto end = [&](int n, int step) {
        c.mark->stage(RBX_F::VcMarkSpent, cents(t));
        c.mark->finished(n, step);
    };
    QString unread;
    for (int i = from; i <= int(c.first.size()); ++i) {
        const RBX_F::ZbRecord pay = c.first[std::size_t(i - 1)];
        if (stopped()) return false;
        begin(i, RBX_F::VcStepPaying);
        RBX_F::RbHead.Gruppe = c.group;
        RBX_F::RbFile("get", c.mdt, c.year, pay.BelIdx);
        RBX_F::Zb = pay;
        const Paid paid = payOne(c, unread);
        if (paid == Paid::BookUnread) return !stop(unread);
        // An open receipt another copy holds is not paid, and no credit pays for it.
        if (paid == Paid::Held)
            passedOver(c, receiptLine(pay.BelNr, pay.BelDatum, QStringLiteral("der Datensatz ist gesperrt!")));
        if (paid == Paid::Booked) t = AmtRound(t + RBX_F::Zb.Betrag);
        else if (stopped()) return false;
        end(i, RBX_F::VcStepPaid);
    }
    // Only what was booked on the open receipts is paid for by the credit receipts.
    if (t > 0 && stopped()) return false;
    // The person's credit receipts as the book holds them now, each found again by who it
    // is just before its payment: another copy may remove receipts before them meanwhile,
    // and a place counted on from here would pass over the receipt that moved up.
    std::vector<std::pair<int, RBX_F::RbRecord>> credits;
    const int count = int(RBX_F::RbHead.AnzDat);
    for (int n = credit; t > 0 && n <= count; ++n) {
        RBX_F::RbHead.Gruppe = c.group;
        if (RBX_F::RbFile("get", c.mdt, c.year, n) != 1) {
            if (stopped()) return false;
            continue;
        }
        if (RBX_F::Rb.AdrIdx == c.adr && openOf(RBX_F::Rb) < 0) credits.emplace_back(n, RBX_F::Rb);
    }
    for (const auto& [listed, who] : credits) {
        if (t <= 0) break;
        RBX_F::RbHead.Gruppe = c.group;
        const QV_STD::Placed found = RBX_F::RbFindKept(c.mdt, c.year, who, listed);
        // Removed meanwhile, or alike to another so that which one holds the credit
        // cannot be told: its credit is not spent, and the user learns why.
        if (found.notThere() || found.ambiguous) {
            passedOver(c, receiptLine(who.BelNr, who.BelDatum, notFoundWhy(found)));
            continue;
        }
        // A damaged book was told by its check: it is no receipt gone.
        if (!found.found()) return !stop(RBX_U::RbBookUnread(found.read, c.mdt, c.year));
        const int n = found.place;
        const double x = openOf(RBX_F::Rb);
        if (x >= 0) continue;
        const RBX_F::RbRecord receipt = RBX_F::Rb;
        begin(n, RBX_F::VcStepCrediting);
        RBX_F::Rb = receipt;
        RBX_U::ZbInitFromBeleg(c.date, c.key, n);
        if (std::fabs(t) < std::fabs(x)) RBX_F::Zb.Betrag = -t;
        const int month = receipt.BelDatum.year() == c.fibuYear ? receipt.BelDatum.month() : 1;
        std::array<double, 16> balances{};
        double balance = 0;
        const QV_STD::DamageWatch damaged;
        if (const QV_STD::Read r = ADR_U::AdrSaldo(c.mdt, c.adr, month, c.year, balances, balance); r != QV_STD::Read::Found) {
            // No payment is split over shares the person's files did not give: the clearing
            // stops here as over a book that does not read.
            return !stop(ADR_U::ClearingUnread(r, damaged.path()));
        }
        RBX_U::ZbSplitShares(QStringLiteral("calcgf"), RBX_F::Zb.Betrag, balances);
        const Paid paid = payOne(c, unread);
        if (paid == Paid::BookUnread) return !stop(unread);
        // The credit a held receipt keeps is what the open receipts were paid from: the
        // clearing waits for it, noted, rather than leave them paid from nothing.
        if (paid == Paid::Held) return !stop(heldText(receipt.BelNr, receipt.BelDatum));
        if (paid == Paid::Booked) t = AmtRound(t + RBX_F::Zb.Betrag);
        else if (stopped()) return false;
        end(n, RBX_F::VcStepCredited);
    }
    // Paid on the open receipts and taken from no credit receipt: said with its amount.
    if (t > 0)
        c.refused << QStringLiteral("Von den Zahlungen auf offene Belege wurden %1 keinem Beleg mit Guthaben belastet")
                         .arg(QV_STD::AmtFormat(0, 0, t));
    return true;
}

// The person's credit receipts that answer alike with another receipt, when the credit
// the others hold does not cover what the first set pays; none else. No clearing can take
// the credit of such a receipt (which of the two holds it cannot be told): a clearing
// that needs it would pay the open receipts from credit it never takes, so it is not
// begun. A book that does not read gives none here: the run stops over it as ever.
QStringList creditsOutOfReach(const ClearingRun& c)
{
    double pays = 0;
    for (const RBX_F::ZbRecord& z : c.first) pays = AmtRound(pays + z.Betrag);
    RBX_F::BookHold hold;
    const ReceiptBook book(c.group, c.mdt, c.year);
    const RBX_F::PersonRecords<RBX_F::RbRecord> records("RB", c.mdt, c.year, c.adr);
    if (records.read() != QV_STD::Read::Found) return {};
    std::vector<RBX_F::RbRecord> whos;
    RBX_F::RbRecord r;
    for (std::size_t k = 0; k < records.numbers().size() && records.numbers()[k] <= book.count(); ++k) {
        RBX_F::RbDecode(records.bytes(k), r);
        if (openOf(r) < 0) whos.push_back(r);
    }
    std::vector<RBX_F::RbRecord> found;
    const std::vector<QV_STD::Placed> placed = RBX_F::RbFindKeptAll(c.mdt, c.year, whos, found);
    double credit = 0;
    QStringList alike;
    for (std::size_t i = 0; i < whos.size(); ++i) {
        if (placed[i].found()) credit = AmtRound(credit - openOf(found[i]));
        const QString line = receiptLine(whos[i].BelNr, whos[i].BelDatum, notFoundWhy(placed[i]));
        if (placed[i].ambiguous && !alike.contains(line)) alike << line;
    }
    return credit < pays ? alike : QStringList();
}

// The amount of the clearing's payment appended behind the payment book's count `after`:
// on the first set's payment `paid` (its receipt's number and date, its amount), or, with
// paid null, any credit payment of the clearing; NaN when none. The payments are known by
// who they are: a removal of another copy shifts the receipt places they name.
double appended(const ClearingRun& c, int after, const RBX_F::ZbRecord* paid)
{
    const int count = paymentCount(c);
    for (int i = after + 1; i <= count; ++i) {
        if (RBX_F::ZbFile("get", c.mdt, c.year, i) != 1) continue;
        const RBX_F::ZbRecord& z = RBX_F::Zb;
        if (z.AdrIdx != c.adr || !(z.ZahlDatum == c.date)) continue;
        if (paid ? z.BelNr == paid->BelNr && z.BelDatum == paid->BelDatum && std::fabs(z.Betrag - paid->Betrag) < 0.01
                 : z.Betrag < 0)
            return z.Betrag;
    }
    return std::nan("");
}

} // namespace

int VrrClearing::VrrBuchen(const rt::PackedDate& date, const QString& key)
{
    // A negative clearing amount would take money from an open receipt, one above its
    // rest would overpay it: nothing is booked while such a row exists.
    if (const int bad = VrrBadRow()) {
        rt::MsgBox(QStringLiteral("Zeile %1: Der Verrechnungsbetrag muss zwischen 0 und dem Rest liegen!").arg(bad),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Buchen"));
        return 0;
    }
    rt::HourGlass wait;
    // The rows rest on the books as they were read: a booking that a copy left unfinished
    // and that is finished now may have paid them, so they are read anew and nothing is
    // booked from the old ones.
    if (RBX_F::RbRepairBookings(AdrTyp, VrrMdt, VrrJahr) > 0) {
        RBX_F::BookHold hold;
        Guthaben = CalcGuthaben(VrrMdt, VrrJahr, AdrIdx);
        VrrReadBelege();
        rt::MsgBox(QStringLiteral("Eine unterbrochene Buchung wurde abgeschlossen; die Belege wurden neu eingelesen.\r\n"
                                  "Bitte prüfen Sie die Verrechnung und buchen Sie erneut."),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Buchen"));
        return 0;
    }
    ADR_F::AdrHead.Grp = AdrTyp;
    ReceiptBook book(AdrTyp, VrrMdt, VrrJahr);

    ClearingRun c;
    c.group = AdrTyp;
    c.mdt = VrrMdt;
    c.year = VrrJahr;
    c.adr = AdrIdx;
    c.date = date;
    c.key = key;
    c.fibuYear = FIBU_U::FbJahr;
    // The payments on the open receipts, all made before the first is booked, so that
    // the mark holds them: the repair of a clearing cut short books the same ones.
    for (int i = 1; i <= BelAnz; ++i) {
        const VrrRow& v = VrrVorschlag[std::size_t(i)];
        if (v.Brutto == 0) continue;
        // The row's receipt by its number and date: another copy may have moved it, or
        // another receipt into its place, since the window loaded the rows.
        RBX_F::RbHead.Gruppe = AdrTyp;
        // Its person, number, date and gross, as the window read it.
        const RBX_F::RbRecord who = RBX_F::RbWho(v.BelNr, v.BelDatum, AdrIdx, VrrSoll[std::size_t(i)].Brutto);
        const QV_STD::Placed found = RBX_F::RbFindKept(VrrMdt, VrrJahr, who, v.ReIdx);
        if (!found.found()) {
            c.refused << receiptLine(v.BelNr, v.BelDatum, notFoundWhy(found));
            continue;
        }
        const int at = found.place;
        RBX_U::ZbInitFromBeleg(date, key, at);
        RBX_F::Zb.Betrag = v.Brutto;
        const VrrRow& s = VrrSoll[std::size_t(i)];
        // A receipt without gross amount has no VAT ratio: its payment carries no VAT.
        const double vat = s.Brutto != 0 ? AmtRound(v.Brutto / s.Brutto * s.MwSt) : 0.0;
        RBX_F::Zb.GrpBtg.fill(0);
        RBX_F::Zb.GrpBtg[15] = vat;
        RBX_F::Zb.GrpBtg[1] = v.Anteil[1];
        RBX_F::Zb.GrpBtg[2] = v.Anteil[2];
        RBX_F::Zb.GrpBtg[0] = v.Anteil[0] - vat;
        c.first.push_back(RBX_F::Zb);
    }

    if (const QStringList alike = creditsOutOfReach(c); !alike.isEmpty()) {
        rt::MsgBox(QStringLiteral("Die Verrechnung wurde nicht gebucht: das Guthaben folgender Belege lässt sich nicht "
                                  "verrechnen:\r\n")
                       + alike.join(QStringLiteral("\r\n")),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Buchen"));
        return 0;
    }

    // The whole clearing is one booking under one mark: the next open finishes it from the
    // payment it names, so that it is never half done nor spent twice.
    RBX_F::ZbRecord named{};
    named.ZahlDatum = date;
    named.ZahlKonto = key;
    named.AdrIdx = qint16(AdrIdx);
    QList<QByteArray> records{rt::encodeRecord(named)};
    for (const RBX_F::ZbRecord& z : c.first) records << rt::encodeRecord(z);
    {
        BookingMark mark(AdrTyp, VrrMdt, VrrJahr, QStringLiteral("VC"), records);
        c.mark = &mark;
        mark.stage(RBX_F::VcMarkAddress, AdrIdx);
        mark.finished(0, RBX_F::VcStepBegun);
        RBX_F::ZbHead.Gruppe = AdrTyp;
        RBX_F::ZbFile("ot", VrrMdt, VrrJahr, 0);
        clearingRun(c, 1, 0.0, 1);
        RBX_F::ZbFile("ct", VrrMdt, VrrJahr, 0);
    }
    if (c.refused.isEmpty()) return 1;
    rt::MsgBox(QStringLiteral("Folgende Verrechnungen wurden nicht gebucht:\r\n") + c.refused.join(QStringLiteral("\r\n")),
               rt::OkOnly | rt::Exclamation, QStringLiteral("Buchen"));
    return 0;
}

int RBX_F::RepairClearingMark(const BookingMarkData& m, BookingMark* progress)
{
    if (m.records.isEmpty()) return 0;   // ended before its first write
    const RBX_F::ZbRecord named = rt::decodeRecord<RBX_F::ZbRecord>(m.records[0]);
    ClearingRun c;
    c.group = m.group;
    c.mdt = m.mdt;
    c.year = m.year;
    c.adr = int(m.value(VcMarkAddress));
    c.date = named.ZahlDatum;
    c.key = named.ZahlKonto.str().trimmed();
    c.fibuYear = m.year;
    c.mark = progress;
    for (int i = 1; i < m.records.size(); ++i) c.first.push_back(rt::decodeRecord<RBX_F::ZbRecord>(m.records[i]));
    ADR_F::AdrHead.Grp = c.group;
    RbHead.Gruppe = c.group;
    ZbHead.Gruppe = c.group;
    const QString what = QStringLiteral("Die unterbrochene Guthabenverrechnung der Adresse %1 (%2)").arg(c.adr).arg(c.group);
    // Where it stood is read from the books: over a book that does not read nothing is
    // decided, and the mark stays for the next booking.
    {
        QString why;
        if (!booksRead(c, why)) return -1;
    }

    // Where the clearing stood: the payment it was booking (whose own booking was
    // finished or taken back before) counts when it stands in the payment book.
    double t = double(m.value(VcMarkSpent)) / 100.0;
    const int first = int(c.first.size());
    int from = first + 1, credit = 1;
    const int n = m.n;
    const int after = int(m.value(VcMarkPayments));
    switch (m.step) {
    case VcStepPaying: {
        const double booked = n >= 1 && n <= first ? appended(c, after, &c.first[std::size_t(n - 1)]) : std::nan("");
        if (std::isnan(booked) && n <= 1) {
            RepairTell(what + QStringLiteral(" wurde zurückgenommen: es wurde nichts gebucht."));
            return 1;
        }
        if (!std::isnan(booked)) t = AmtRound(t + booked);
        from = n + 1;
        break;
    }
    case VcStepPaid: from = n + 1; break;
    case VcStepCrediting: {
        const double booked = appended(c, after, nullptr);
        if (!std::isnan(booked)) t = AmtRound(t + booked);
        credit = 1;
        break;
    }
    // The credit receipts are gone through again from the first: the place the mark
    // noted may have shifted, and those already spent hold no credit any more.
    case VcStepCredited: credit = 1; break;
    default:
        RepairTell(what + QStringLiteral(" wurde zurückgenommen: es wurde nichts gebucht."));
        return 1;
    }
    bool whole = false;
    {
        ReceiptBook book(c.group, c.mdt, c.year);
        ZbHead.Gruppe = c.group;
        ZbFile("ot", c.mdt, c.year, 0);
        whole = clearingRun(c, from, t, credit);
        ZbFile("ct", c.mdt, c.year, 0);
    }
    // Stopped over a book that does not read: the mark stays where the clearing got to,
    // and the repair's caller says that it could not be finished.
    if (!whole) return -1;
    QString text = what + QStringLiteral(" wurde abgeschlossen.");
    if (!c.refused.isEmpty())
        text += QStringLiteral(" Nicht gebucht: ") + c.refused.join(QStringLiteral("; ")) + ".";
    RepairTell(text);
    return 1;
}
