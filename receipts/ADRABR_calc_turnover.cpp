// SOLL and IST turnover of a settlement: receipts and payments of the range by group,
// the two group shares moved into their groups, payments by payment account,
// discounts and extraordinary items, totals and differences.
#include "ADRABR_calc.h"

#include "DamageWatch.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_person.h"
#include "RBX_F_who.h"

#include <algorithm>

namespace {

using QV_STD::AmtRound;

QString bookGroup() { return RBX_F::BookGroup(RBX_F::RbHead.Gruppe.str()); }

bool inRange(const rt::PackedDate& d, const rt::PackedDate& von, const rt::PackedDate& bis)
{
    // Year, month and day bytes in this order compare chronologically.
    return d.b >= von.b && d.b <= bis.b;
}

// VAT ratio of a receipt, two decimals; 0 without net.
double receiptRatio(const RBX_F::RbRecord& rb)
{
    return rb.Netto != 0 ? QV_STD::Round2(rb.USt / rb.Netto) : 0.0;
}

// The text without trailing blanks, as QV_STD::RTrim gives it, without a copy.
QStringView rtrimmed(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QChar(' ')) --n;
    return QStringView(s).left(n);
}

// VAT part of a gross amount at ratio r; 0 for a ratio of -1, which has none.
double vatPart(double r, double amount)
{
    return r + 1 != 0 ? AmtRound(r * (amount / (r + 1))) : 0.0;
}

// Whether receipt r is the one payment z names: its date, person and number, each where
// the payment carries it.
bool paysReceipt(const RBX_F::ZbRecord& z, const RBX_F::RbRecord& r)
{
    return (z.BelDatum.isNull() || r.BelDatum == z.BelDatum) && r.AdrIdx == z.AdrIdx
           && (z.BelNr.str().trimmed().isEmpty() || r.BelNr == z.BelNr);
}

// The place in book of the receipt payment z names: its link when the receipt there is
// that one, else the only receipt that is (a payment without the receipt's number is
// known by its link alone). -1 none; 0 more than one, none at the link.
int receiptPlace(const std::vector<RBX_F::RbRecord>& book, const RBX_F::ZbRecord& z)
{
    const int link = z.BelIdx;
    if (link >= 1 && link <= int(book.size()) && paysReceipt(z, book[std::size_t(link - 1)])) return link;
    if (z.BelNr.str().trimmed().isEmpty()) return -1;
    int found = -1;
    for (std::size_t i = 0; i < book.size(); ++i) {
        if (!paysReceipt(z, book[i])) continue;
        if (found > 0) return 0;
        found = int(i) + 1;
    }
    return found;
}

// A payment into a payment-account row or total.
void addPayment(AbrWert& w, double amount, double vat)
{
    w.Brutto = AmtRound(w.Brutto + AmtRound(amount));
    w.Ust = AmtRound(w.Ust + vat);
    w.Netto = AmtRound(w.Netto + AmtRound(amount) - vat);
}

bool isSpecialKey(QStringView key3)
{
    return key3 == u"SKT" || key3 == u"AFA" || key3 == u"AOA" || key3 == u"AOE";
}

// Counts one more entry of a record-number list; false when it is full.
bool append(RBX_F::RbGrpList& list, int n)
{
    if (list[0] >= RBX_F::RbGrpMax) return false;
    if (list.size() <= std::size_t(list[0]) + 1) list.resize(RBX_F::RbGrpMax + 1);   // made smaller by a book's list
    list[std::size_t(++list[0])] = n;
    return true;
}

} // namespace

// ---- group turnover -------------------------------------------------------------------

void AbrCalc::addTurnover(Book book, int h, const AbrWert& a)
{
    AbrWert& w = book == Book::Soll ? UmsSoll[std::size_t(h)] : UmsIst[std::size_t(h)];
    AbrWert& sum = book == Book::Soll ? SollSum : IstSum;
    for (AbrWert* t : {&w, &sum}) {
        if (book == Book::Soll) {
            t->Netto = AmtRound(t->Netto + a.Netto);
            t->Ust = AmtRound(t->Ust + a.Ust);
            t->Brutto = AmtRound(t->Brutto + a.Netto + a.Ust);
        } else {
            t->Brutto = AmtRound(t->Brutto + a.Brutto);
            t->Ust = AmtRound(t->Ust + a.Ust);
            t->Netto = AmtRound(t->Brutto - t->Ust);
        }
    }
    if (book == Book::Soll) w.Brutto = AmtRound(w.Netto + w.Ust);
}

QString AbrCalc::shareKey(int k, const QString& receiptKey) const
{
    const QString g = bookGroup();
    if (g == "MTR") {
        const QString base = k == 1 ? QStringLiteral("BKV") : QStringLiteral("HKV");
        // A rent of a variant (MTE1, MTE2 ...) sends its shares to the groups of the variant.
        if (receiptKey.size() > 3 && receiptKey.contains("MTE")) {
            const QString variant = base + receiptKey.at(3);
            if (GrpIndex(variant) > 0) return variant;
        }
        return base;
    }
    if (g == "DBT") return k == 1 ? QStringLiteral("WVK") : QStringLiteral("UGR2");
    if (g == "VSA") return k == 1 ? QStringLiteral("STR") : QStringLiteral("UMS");
    if (g == "EGT") return k == 1 ? QStringLiteral("MSVH") : QStringLiteral("FIXK");
    if (g == "KRD") {
        if (k == 2) return QStringLiteral("AGR2");
        if (receiptKey.contains("PROV") && GrpIndex("PSTR") > 0) return QStringLiteral("PSTR");
        return QStringLiteral("AGR1");
    }
    return QString();
}

int AbrCalc::keyGroups(QStringView key)
{
    const QStringView k = key.trimmed();
    for (std::size_t i = 0; i < keyGroups_.size(); ++i)
        if (keyGroups_[i].key == k) return int(i);
    KeyGroups g;
    g.key = k.toString();
    g.h = GrpIndex(g.key);
    for (int s = 1; s <= 2; ++s) g.share[std::size_t(s)] = GrpIndex(shareKey(s, g.key));
    keyGroups_.push_back(g);
    return int(keyGroups_.size()) - 1;
}

void AbrCalc::moveShares(Book book, int h, int keyAt, double r, double share1, double share2)
{
    auto& table = book == Book::Soll ? UmsSoll : UmsIst;
    for (int k = 1; k <= 2; ++k) {
        const int f = keyGroups_[std::size_t(keyAt)].share[std::size_t(k)];
        if (f <= 0) continue;
        const double s = AmtRound(k == 1 ? share1 : share2);
        const double v = AmtRound(r * s);
        AbrWert& to = table[std::size_t(f)];
        to.Netto = AmtRound(to.Netto + s);
        to.Ust = AmtRound(to.Ust + v);
        to.Brutto = AmtRound(to.Netto + to.Ust);
        AbrWert& from = table[std::size_t(h)];
        from.Netto = AmtRound(from.Netto - s);
        from.Ust = AmtRound(from.Ust - v);
        from.Brutto = AmtRound(from.Netto + from.Ust);
    }
}

void AbrCalc::sumGroups(Book book)
{
    auto& groups = book == Book::Soll ? GrpSoll : GrpIst;
    const auto& table = book == Book::Soll ? UmsSoll : UmsIst;
    groups.fill({});
    for (int i = 1; i <= GrpAnz; ++i) {
        // A group number outside 0..9 has no group sum.
        const int g = GrpKnn[std::size_t(i)].Gruppe;
        if (g < 0 || g > 9) continue;
        groups[std::size_t(g)].Netto += table[std::size_t(i)].Netto;
        groups[std::size_t(g)].Ust += table[std::size_t(i)].Ust;
        groups[std::size_t(g)].Brutto += table[std::size_t(i)].Brutto;
    }
}

// ---- the books read ---------------------------------------------------------------------

void AbrCalc::notRead(bool held, const QString& why)
{
    if (!unreadWhy_.isEmpty()) return;
    unreadHeld_ = held;
    unreadWhy_ = why;
}

QV_STD::Read AbrCalc::bookRead(const QString& kind, int year, QByteArray& all)
{
    using QV_STD::Read;
    const QV_STD::DamageWatch damaged;
    const Read read = RBX_F::BookRead(kind, MDT_F::MdtNr, year, all);
    if (read == Read::Found || read == Read::NotThere) return read;
    // Named by the path its check told, else by the book's own.
    const QString path = damaged.path().isEmpty() ? BookPath(kind, year) : damaged.path();
    const QString book = kind == "RB" ? QStringLiteral("das Belegbuch ") : QStringLiteral("das Zahlungsbuch ");
    notRead(read == Read::Held, book + path + QStringLiteral(" ist ") + QV_STD::ReadWords(read));
    return read;
}

const AbrCalc::YearReceipts& AbrCalc::receiptsOf(int year)
{
    auto it = years_.find(year);
    if (it != years_.end()) return it->second;
    YearReceipts& y = years_[year];
    QByteArray bytes;
    y.read = bookRead(QStringLiteral("RB"), year, bytes);
    const RBX_F::BookBytes<RBX_F::RbRecord> book(bytes);
    const int count = int(bytes.size() / rt::recordSize<RBX_F::RbRecord>());
    y.receipts.resize(std::size_t(count));
    for (int n = 1; n <= count; ++n) book.read(n, y.receipts[std::size_t(n - 1)]);
    return y;
}

// A payment is booked on its receipt as the receipt book of the payment's year holds it,
// and its link is a place in that book: a January payment of a December receipt that the
// year change carried links the carried copy. So the link is read in Jahr's book; for a
// receipt of an earlier year only when the receipt there (or the one receipt found by
// who it is) is the one the payment names. Else the payment links its receipt's own book,
// as a payment of an older build does, and is read there.
const RBX_F::RbRecord* AbrCalc::readReceipt(int Jahr, int& keyAt)
{
    using QV_STD::Read;
    const RBX_F::ZbRecord& z = RBX_F::Zb;
    static const RBX_F::RbRecord blank;
    const int link = z.BelIdx;
    // Receipt n of a book as read, blank beyond it.
    auto at = [&](const std::vector<RBX_F::RbRecord>& book, int n) {
        return n >= 1 && n <= int(book.size()) ? &book[std::size_t(n - 1)] : &blank;
    };
    const int own = z.BelDatum.isNull() ? Jahr : z.BelDatum.year();
    if (own == Jahr) {
        if (link >= 1 && link <= int(receipts_.size())) {
            keyAt = receiptKeys_[std::size_t(link - 1)];
            return &receipts_[std::size_t(link - 1)];
        }
        // Beyond what the SOLL pass read: the book as it stands now.
        const YearReceipts& y = receiptsOf(Jahr);
        if (y.read == Read::Damaged || y.read == Read::Held) return nullptr;
        const RBX_F::RbRecord* r = at(y.receipts, link);
        keyAt = keyGroups(r->UmsCode.str());
        return r;
    }
    const int carried = receiptPlace(receipts_, z);
    if (carried == 0) {
        notRead(false, RBX_F::RbAmbiguousText(RBX_F::RbWho(z.BelNr, z.BelDatum, z.AdrIdx)));
        return nullptr;
    }
    if (carried > 0) {
        keyAt = receiptKeys_[std::size_t(carried - 1)];
        return &receipts_[std::size_t(carried - 1)];
    }
    const YearReceipts& y = receiptsOf(own);
    if (y.read == Read::Damaged || y.read == Read::Held) return nullptr;
    // A year without receipt book gives a blank receipt: no key, no VAT.
    const RBX_F::RbRecord* r = at(y.receipts, link);
    keyAt = keyGroups(r->UmsCode.str());
    return r;
}

int AbrCalc::CalcRBUmsSoll(int& Jahr)
{
    using namespace RBX_F;
    // The keys' groups and the receipts read belong to this settlement alone.
    keyGroups_.clear();
    receipts_.clear();
    receiptKeys_.clear();
    years_.clear();
    // A book that does not read gives no figure: the settlement stops here.
    if (const QV_STD::Read read = bookRead(QStringLiteral("RB"), Jahr, receiptBytes_);
        read == QV_STD::Read::Damaged || read == QV_STD::Read::Held)
        return 0;
    const int count = int(receiptBytes_.size() / rt::recordSize<RbRecord>());
    // The records in one read of the book, each decoded once.
    const BookBytes<RbRecord> book(receiptBytes_);
    receipts_.reserve(std::size_t(count));
    receiptKeys_.reserve(std::size_t(count));
    int ok = 1;
    for (int n = 1; n <= count; ++n) {
        book.read(n, Rb);
        const int keyAt = keyGroups(Rb.UmsCode.str());
        receipts_.push_back(Rb);
        receiptKeys_.push_back(keyAt);
        if (inRange(Rb.BelDatum, AbrVon, AbrBis)) {
            append(RbGrpTab1, n);
            const int h = keyGroups_[std::size_t(keyAt)].h;
            const double r = receiptRatio(Rb);
            addTurnover(Book::Soll, h, AbrWert{AmtRound(Rb.Netto), AmtRound(Rb.USt), 0});
            moveShares(Book::Soll, h, keyAt, r, Rb.GrpBtg[1], Rb.GrpBtg[2]);
        }
        if (RbGrpTab1[0] >= RbGrpMax) {
            ok = 0;
            break;
        }
    }
    if (ok) sumGroups(Book::Soll);
    return ok;
}

int AbrCalc::overPayments(int& Jahr, const std::function<bool(int)>& each)
{
    using namespace RBX_F;
    const int mdt = MDT_F::MdtNr;
    {
        // Refused by the user, or by a move noted beside the book that does not read
        // (told with its path by its check).
        const QV_STD::DamageWatch damaged;
        if (ZbFile("lock", mdt, Jahr, -1) < 1) {
            if (damaged.path().isEmpty()) lockRefused_ = true;
            else notRead(false, QStringLiteral("das Zahlungsbuch ") + damaged.path() + QStringLiteral(" ist beschädigt"));
            return 0;
        }
    }
    if (const QV_STD::Read read = bookRead(QStringLiteral("ZB"), Jahr, paymentsRead_);
        read == QV_STD::Read::Damaged || read == QV_STD::Read::Held) {
        ZbFile("unlock", mdt, Jahr, -1);
        return 0;
    }
    const int count = int(paymentsRead_.size() / rt::recordSize<ZbRecord>());
    // Each payment is decoded once per settlement: the passes find the same bytes.
    if (!paymentsValid_ || paymentsRead_ != paymentBytes_ || int(payments_.size()) < count) {
        paymentBytes_.swap(paymentsRead_);
        const BookBytes<ZbRecord> book(paymentBytes_);
        payments_.resize(std::size_t(count));
        for (int n = 1; n <= count; ++n) book.read(n, payments_[std::size_t(n - 1)]);
        paymentsValid_ = true;
    }
    for (int n = 1; n <= count; ++n) {
        Zb = payments_[std::size_t(n - 1)];
        if (!each(n)) break;
    }
    ZbFile("unlock", mdt, Jahr, -1);
    // A receipt of a payment that did not read stops the pass.
    return unreadWhy_.isEmpty() ? 1 : 0;
}

int AbrCalc::CalcZBUmsIst(int& Jahr)
{
    using namespace RBX_F;
    const int done = overPayments(Jahr, [&](int) {
        if (!inRange(Zb.ZahlDatum, AbrVon, AbrBis) || Zb.BelIdx <= 0) return true;
        if (isSpecialKey(rtrimmed(Zb.ZahlKonto.str()))) return true;
        int keyAt = 0;
        const RbRecord* rb = readReceipt(Jahr, keyAt);
        if (!rb) return false;
        const int h = keyGroups_[std::size_t(keyAt)].h;
        const double r = receiptRatio(*rb);
        addTurnover(Book::Ist, h, AbrWert{0, vatPart(r, Zb.Betrag), AmtRound(Zb.Betrag)});
        moveShares(Book::Ist, h, keyAt, r, Zb.GrpBtg[1], Zb.GrpBtg[2]);
        return true;
    });
    if (done) sumGroups(Book::Ist);
    return done;
}

// ---- payments -------------------------------------------------------------------------

int AbrCalc::CalcRBZe(int& Jahr)
{
    using namespace RBX_F;
    // The receipts of the year's book as the SOLL pass read them, each decoded once.
    (void)Jahr;
    const int count = int(receipts_.size());
    int ok = 1;
    for (int n = 1; n <= count; ++n) {
        const RbRecord& rb = receipts_[std::size_t(n - 1)];
        if (rb.Bezahlt != 0 && inRange(rb.ZahlDatum, AbrVon, AbrBis)) {
            // With a payment record the payment is counted from the payment book.
            if (QV_STD::BitTest(rb.Status, RbPaidHasRecord) == 0) {
                const QStringView zak = rtrimmed(rb.ZahlKonto.str());
                int k = 0;
                for (int i = 1; i <= ZeAnz && k == 0; ++i)
                    if (rtrimmed(ZeKnn[std::size_t(i)].Kenner.str()) == zak) k = i;
                if (append(RbGrpTab2, n)) RbGrpTab3[std::size_t(RbGrpTab2[0])] = 0;
                const double v = vatPart(receiptRatio(rb), rb.Bezahlt);
                addPayment(ZeWerte[std::size_t(k)], rb.Bezahlt, v);
                addPayment(ZeSum, rb.Bezahlt, v);
            }
            SktSum.Brutto = AmtRound(SktSum.Brutto + AmtRound(rb.Skonto));
            const double netPerVat = AmtRound(rb.USt) != 0 ? rb.Netto / rb.USt + 1 : 0.0;
            if (netPerVat != 0) SktSum.Ust = AmtRound(SktSum.Ust + AmtRound(rb.Skonto / netPerVat));
        }
        if (RbGrpTab2[0] >= RbGrpMax) {
            ok = 0;
            break;
        }
    }
    return ok;
}

int AbrCalc::CalcZBZe(int& Jahr)
{
    using namespace RBX_F;
    int ok = 1;
    const int done = overPayments(Jahr, [&](int n) {
        if (inRange(Zb.ZahlDatum, AbrVon, AbrBis)) {
            if (append(RbGrpTab2, n)) RbGrpTab3[std::size_t(RbGrpTab2[0])] = 1;
            const QStringView key3 = QStringView(Zb.ZahlKonto.str()).left(3);
            if (isSpecialKey(key3)) {
                CalcSKT(Jahr);
            } else {
                int k = 0;
                for (int i = 1; i <= ZeAnz && k == 0; ++i)
                    if (QStringView(ZeKnn[std::size_t(i)].Kenner.str()).left(3) == key3) k = i;
                double r = 0;
                if (Zb.BelIdx > 0) {
                    int keyAt = 0;
                    const RbRecord* rb = readReceipt(Jahr, keyAt);
                    if (!rb) return false;
                    r = receiptRatio(*rb);
                }
                const double v = vatPart(r, Zb.Betrag);
                addPayment(ZeWerte[std::size_t(k)], Zb.Betrag, v);
                addPayment(ZeSum, Zb.Betrag, v);
            }
        }
        if (RbGrpTab2[0] >= RbGrpMax) ok = 0;
        return ok == 1;
    });
    return done == 1 ? ok : 0;
}

void AbrCalc::CalcSKT(int& Jahr)
{
    using namespace RBX_F;
    double q = 0;
    if (Zb.BelIdx > 0) {
        // Read like every other receipt of a payment; one that cannot be read counts
        // nothing (the settlement stops, noted).
        int keyAt = 0;
        const RbRecord* rb = readReceipt(Jahr, keyAt);
        if (!rb) return;
        q = rb->Netto != 0 ? rb->USt / rb->Netto : 0.0;
    }
    const double v = q + 1 != 0 ? AmtRound(q * (Zb.Betrag / (q + 1))) : 0.0;
    const double a = AmtRound(Zb.Betrag);
    const QString key = Zb.ZahlKonto.str().trimmed();
    const bool supplier = bookGroup() == "KRD";
    AbrWert* sum = nullptr;
    int sign = 1;
    if (key == "SKT") {
        sum = &SktSum;
    } else if (key == "AFA" || key == "AOA") {
        sum = &AoaSum;
        sign = supplier ? -1 : 1;
    } else if (key == "AOE") {
        sum = &AoeSum;
        sign = supplier ? 1 : -1;
    }
    if (!sum) return;
    sum->Brutto = AmtRound(sum->Brutto + sign * a);
    sum->Ust = AmtRound(sum->Ust + sign * v);
}

// ---- totals ---------------------------------------------------------------------------

void AbrCalc::CalcEndWerte()
{
    SollSum.Brutto = AmtRound(SollSum.Netto + SollSum.Ust);
    for (AbrWert* w : {&SktSum, &AoaSum, &AoeSum}) w->Netto = AmtRound(w->Brutto - w->Ust);
    KorrSum.Netto = AmtRound(SollSum.Netto - SktSum.Netto - AoaSum.Netto - AoeSum.Netto);
    KorrSum.Ust = AmtRound(SollSum.Ust - SktSum.Ust - AoaSum.Ust - AoeSum.Ust);
    KorrSum.Brutto = AmtRound(SollSum.Brutto - SktSum.Brutto - AoaSum.Brutto - AoeSum.Brutto);

    // With the simple rent bookkeeping nothing of the SOLL is in the books, so the
    // difference to post is the IST itself.
    const bool simple = QV_STD::BitTest(MDT_F::Mdt.ParmBits, 0) || QV_STD::BitTest(MDT_F::MdtHead.OptBits, 0);
    auto diff = [simple](const AbrWert& soll, const AbrWert& ist) {
        if (simple) return AbrWert{AmtRound(-ist.Netto), AmtRound(-ist.Ust), AmtRound(-ist.Brutto)};
        return AbrWert{AmtRound(soll.Netto - ist.Netto), AmtRound(soll.Ust - ist.Ust),
                       AmtRound(soll.Brutto - ist.Brutto)};
    };
    for (int i = 0; i <= GrpAnz; ++i) UmsDiff[std::size_t(i)] = diff(UmsSoll[std::size_t(i)], UmsIst[std::size_t(i)]);
    DiffSum = diff(SollSum, IstSum);
}
