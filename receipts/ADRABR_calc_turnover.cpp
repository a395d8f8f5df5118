// SOLL and IST turnover of a settlement: receipts and payments of the range by group,
// the two group shares moved into their groups, payments by payment account,
// discounts and extraordinary items, totals and differences.
#include "ADRABR_calc.h"

#include "MDT_F.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_person.h"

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

// The receipt book of the year a loop over payments reads receipts from: opened at the
// first receipt read and held until the loop ends, so that each read is one record read
// and not an open with the check of the whole book. A year whose payments read no
// receipt leaves the book untouched, as before.
class ReceiptBookHold {
public:
    ReceiptBookHold(int mdt, int jahr) : mdt_(mdt), jahr_(jahr) { current = this; }
    ~ReceiptBookHold()
    {
        current = nullptr;
        if (held_) RBX_F::RbFile("ct", mdt_, jahr_, 0);
    }
    ReceiptBookHold(const ReceiptBookHold&) = delete;
    ReceiptBookHold& operator=(const ReceiptBookHold&) = delete;
    // Called before a receipt of the year is read.
    static void beforeRead(int mdt, int jahr)
    {
        ReceiptBookHold* h = current;
        if (h == nullptr || h->held_ || h->mdt_ != mdt || h->jahr_ != jahr) return;
        h->held_ = RBX_F::RbFile("ot", mdt, jahr, 0) == 1;
    }

private:
    static inline ReceiptBookHold* current = nullptr;
    int mdt_, jahr_;
    bool held_ = false;
};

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

// The receipt of the payment in Zb, from the book of the receipt's own year (year code
// of its receipt date): a January payment of a December receipt reads the December
// receipt, not the record of that number in this year's book. A receipt the SOLL pass
// read comes from receipts_; any other is read into Rb, cleared when that year keeps no
// receipt book.
const RBX_F::RbRecord& AbrCalc::readReceipt(int Jahr, int& keyAt)
{
    const RBX_F::ZbRecord& z = RBX_F::Zb;
    const int year = z.BelDatum.isNull() ? Jahr : z.BelDatum.year();
    if (year == Jahr && z.BelIdx >= 1 && z.BelIdx <= int(receipts_.size())) {
        keyAt = receiptKeys_[std::size_t(z.BelIdx - 1)];
        return receipts_[std::size_t(z.BelIdx - 1)];
    }
    if (year == Jahr) {
        ReceiptBookHold::beforeRead(MDT_F::MdtNr, Jahr);
        RBX_F::RbFile("get", MDT_F::MdtNr, Jahr, z.BelIdx);
    } else {
        RBX_F::RbGetYear(MDT_F::MdtNr, year, z.BelIdx);
    }
    keyAt = keyGroups(RBX_F::Rb.UmsCode.str());
    return RBX_F::Rb;
}

int AbrCalc::CalcRBUmsSoll(int& Jahr)
{
    using namespace RBX_F;
    const int mdt = MDT_F::MdtNr;
    // The keys' groups and the receipts read belong to this settlement alone.
    keyGroups_.clear();
    receipts_.clear();
    receiptKeys_.clear();
    RbFile("ot", mdt, Jahr, 0);
    // A book that cannot be opened has no records, whatever the header buffer held.
    const int count = RbFile("get", mdt, Jahr, 0) == 1 ? int(RbHead.AnzDat) : 0;
    // The records in one read of the book, each decoded once.
    if (count > 0) BookRecordsInto("RB", mdt, Jahr, receiptBytes_);
    else receiptBytes_.resize(0);
    const BookBytes<RbRecord> book(receiptBytes_);
    receipts_.reserve(std::size_t(std::max(count, 0)));
    receiptKeys_.reserve(std::size_t(std::max(count, 0)));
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
    RbFile("ct", mdt, Jahr, 0);
    if (ok) sumGroups(Book::Soll);
    return ok;
}

int AbrCalc::overPayments(int& Jahr, const std::function<bool(int)>& each)
{
    using namespace RBX_F;
    const int mdt = MDT_F::MdtNr;
    if (ZbFile("lock", mdt, Jahr, -1) < 1) {
        lockRefused_ = true;
        return 0;
    }
    ZbFile("ot", mdt, Jahr, 0);
    ReceiptBookHold receipts(mdt, Jahr);
    const int count = ZbFile("get", mdt, Jahr, 0) == 1 ? int(ZbHead.AnzDat) : 0;
    if (count > 0) BookRecordsInto("ZB", mdt, Jahr, paymentsRead_);
    else paymentsRead_.resize(0);
    // Each payment is decoded once per settlement: the passes find the same bytes.
    if (!paymentsValid_ || paymentsRead_ != paymentBytes_ || int(payments_.size()) < count) {
        paymentBytes_.swap(paymentsRead_);
        const BookBytes<ZbRecord> book(paymentBytes_);
        payments_.resize(std::size_t(std::max(count, 0)));
        for (int n = 1; n <= count; ++n) book.read(n, payments_[std::size_t(n - 1)]);
        paymentsValid_ = true;
    }
    for (int n = 1; n <= count; ++n) {
        Zb = payments_[std::size_t(n - 1)];
        if (!each(n)) break;
    }
    ZbFile("ct", mdt, Jahr, 0);
    ZbFile("unlock", mdt, Jahr, -1);
    return 1;
}

int AbrCalc::CalcZBUmsIst(int& Jahr)
{
    using namespace RBX_F;
    const int done = overPayments(Jahr, [&](int) {
        if (!inRange(Zb.ZahlDatum, AbrVon, AbrBis) || Zb.BelIdx <= 0) return true;
        if (isSpecialKey(rtrimmed(Zb.ZahlKonto.str()))) return true;
        int keyAt = 0;
        const RbRecord& rb = readReceipt(Jahr, keyAt);
        const int h = keyGroups_[std::size_t(keyAt)].h;
        const double r = receiptRatio(rb);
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
                    r = receiptRatio(readReceipt(Jahr, keyAt));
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
        // Read like every other receipt of a payment: from the book of its own year.
        int keyAt = 0;
        const RbRecord& rb = readReceipt(Jahr, keyAt);
        q = rb.Netto != 0 ? rb.USt / rb.Netto : 0.0;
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
