// The person account loader: carry-forward row, receipts, payments and the journal
// bookings on the person's clearing accounts, then the sort by date, the split of the
// negative rows, the sums and the running balances. It reads without locks and writes
// nothing.
#include "ADRKTO_list.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "DamageWatch.h"
#include "Dialogs.h"
#include "FBKNN_F.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_person.h"
#include "RBX_U.h"

#include <algorithm>
#include <vector>

namespace {

bool contains(const std::vector<int>& set, int key)
{
    return key > 0 && std::find(set.begin(), set.end(), key) != set.end();
}

void add(std::vector<int>& set, int key)
{
    if (key > 0) set.push_back(key);
}

// The account of each key of one identifier list, as FIBU_U's lookups give it, with the
// list loaded once for all its keys.
class ListAccounts {
public:
    explicit ListAccounts(const QString& list)
    {
        if (FBKNN_F::KnnFile("load", list) != 1) return;
        count_ = qBound(0, int(FBKNN_F::KnnHead.Anz), int(FBKNN_F::KnnLst.size()) - 1);
        lst_ = FBKNN_F::KnnLst;
    }
    int account(const QString& key) const
    {
        QString per, an;
        if (FBKNN_F::KnnFind(count_, lst_, key, per, an) <= 0 && QV_STD::ErrLogOn == -1)
            QV_STD::ErrLog("add", "Buchungskenner: " + key + " - nicht definiert");
        int mode = 1;
        return FIBU_U::KtoFind(mode, per);
    }

private:
    int count_ = 0;
    std::vector<FBKNN_F::KnnRecord> lst_;
};

// Identifier accounts of the journal pass: money accounts, clearing accounts and the
// narrower clearing set that decides for entries between two other accounts.
struct JournalSets {
    std::vector<int> money, clearing, clearingReduced;
    JournalSets()
    {
        const ListAccounts zek(QStringLiteral("ZEK")), ums(QStringLiteral("UMSK")), fbk(QStringLiteral("FBK"));
        for (const char* k : {"BANK", "KASS", "BNK2", "BNK3"}) add(money, zek.account(QString::fromLatin1(k)));
        int msvb = zek.account(QStringLiteral("MSVB"));
        if (msvb == 0) msvb = fbk.account(QStringLiteral("MSVB"));
        add(money, msvb);
        add(money, fbk.account(QStringLiteral("MSVV")));

        for (const char* k : {"VRRD", "VRRK", "VRRM", "VRRE", "VRRW", "VRRI", "VRRP", "PRV"}) {
            const QString key = QString::fromLatin1(k);
            const int acct = fbk.account(key);
            add(clearing, acct);
            if (key != QLatin1String("VRRW") && key != QLatin1String("VRRI")) add(clearingReduced, acct);
        }
        for (const char* k : {"MTE", "MTES"}) {
            const QString key = QString::fromLatin1(k);
            int acct = ums.account(key);
            if (acct == 0) acct = fbk.account(key);
            add(clearing, acct);
        }
    }
};

// The month journal that a calling window holds open (the journal window keeps its
// month open): closed for the journal pass, so every month is read from its own file,
// and opened again afterwards with the header and entry buffers as they were.
struct JournalKeep {
    FIBU_F::JrnHeader head = FIBU_F::JrnHead;
    FIBU_F::JrnRecord entry = FIBU_F::Jrn;
    int mdt = 0, year = 0, per = -1;
    explicit JournalKeep(int fallbackYear)
    {
        if (!FIBU_F::JrnIsOpen()) return;
        const QString name = FIBU_F::JrnOpenName();
        auto matches = [&](int m, int y, int p) { return FIBU_F::JrnFileName(m, y, p).compare(name, Qt::CaseInsensitive) == 0; };
        if (matches(head.Mdt, head.Jahr, head.Per)) {
            mdt = head.Mdt, year = head.Jahr, per = head.Per;
        } else {
            for (int p = 0; p <= 13 && per < 0; ++p)
                if (matches(MDT_F::MdtNr, fallbackYear, p)) mdt = MDT_F::MdtNr, year = fallbackYear, per = p;
        }
        if (per >= 0) FIBU_F::JrnFile("close", mdt, year, per, 0);
    }
    bool blocked() const { return FIBU_F::JrnIsOpen(); }
    ~JournalKeep()
    {
        if (per >= 0) FIBU_F::JrnFile("open", mdt, year, per, 0);
        FIBU_F::JrnHead = head;
        FIBU_F::Jrn = entry;
    }
};

// The chart of accounts that was loaded before the journal pass, given back after it,
// so a window that opened the account keeps its chart.
struct ChartKeep {
    FIBU_F::KplHeader head = FIBU_F::KplHead;
    std::vector<FIBU_F::KplRecord> lst = FIBU_F::KplLst;
    std::vector<qint16> pos = FIBU_F::KplPos;
    ~ChartKeep()
    {
        FIBU_F::KplHead = head;
        FIBU_F::KplLst = lst;
        FIBU_F::KplPos = pos;
    }
};


} // namespace

QString KtoCalc::PaymentText() const
{
    const RBX_F::ZbRecord& z = RBX_F::Zb;
    const QString key = z.ZahlKonto.str().trimmed();
    QString prefix;
    static const QStringList own = {"VRR", "VRRI", "SKT", "AFA", "AOA", "AOE"};
    if (own.contains(key)) prefix = key + "/";
    else if (key == QLatin1String("MSVV")) prefix = QStringLiteral("VRR/");
    else if (z.Betrag > 0) prefix = isKrd() ? QStringLiteral("ZA/") : QStringLiteral("ZE/");
    else prefix = QStringLiteral("GS/");

    const QString text = z.Text.str();
    QString out;
    if (text.contains(QChar(0))) out = prefix + "/" + z.BelNr.str();
    else if (text.contains(prefix)) out = QV_STD::RTrim(text);
    else out = prefix + QV_STD::RTrim(text) + "/" + z.BelNr.str();
    return out.left(40);
}

QV_STD::Read KtoCalc::KtoLoad(int mdt, int year, int adrIdx)
{
    KtoGeladen = QV_STD::Read::NotThere;
    // The books stay open for the whole load: the carry-forward and the receipt and
    // payment passes find the person's records from one check of each book.
    RBX_F::BookHold hold;
    const bool krd = isKrd();
    const double sign = krd ? -1.0 : 1.0;
    const bool remainderGroup = AdrTyp == QLatin1String("MTR") || AdrTyp == QLatin1String("EGT");

    // Step 1: address, clearing account, carry-forward; a fresh list.
    ADR_F::AdrHead.Grp = AdrTyp;
    if (adrIdx < 1) {
        ADR_F::AdrFile("init");
        ADR_F::VrrFile("init", year);
        ADR_F::VtrgFile("init", year);
    } else {
        ADR_F::AdrFile("get", adrIdx);
        ADR_F::VrrFile("get", year, adrIdx);
        ADR_F::VtrgFile("get", year, adrIdx);
    }
    KtoLeerZeile = KtoLstRow();
    KtoLeerZeile.Art = " ";
    KtoLst.fill(KtoLeerZeile);
    KtoLstAnz = 0;
    KtoAbgeschnitten = false;
    // A file that did not read: told once, and the list stays empty, so that no row,
    // sum or balance stands on the part of the account that was read.
    auto unread = [this](QV_STD::Read r, const QString& why) {
        KtoLst.fill(KtoLeerZeile);
        KtoLstAnz = 0;
        KtoAktZeile = 0;
        KtoAbgeschnitten = false;
        rt::MsgBox(QStringLiteral("Der Kontoauszug wird nicht erstellt: ") + why, rt::OkOnly | rt::Exclamation,
                   QStringLiteral("Kontoauszug"));
        KtoGeladen = r;
        return r;
    };

    // Step 2: the carry-forward row.
    {
        std::array<double, 16> g{};
        KtoLstRow v;
        v.Datum = rt::PackedDate(year, KtoMntAb, 1);
        v.Text = QStringLiteral("Vortrag");
        v.Art = "V";
        const QV_STD::DamageWatch damaged;
        // A statement whose carry-forward did not read shows no figure at all: every
        // balance of its rows would stand on it.
        if (const QV_STD::Read r = ADR_U::AdrSaldo(mdt, adrIdx, KtoMntAb - 1, year, g, v.Betrag); r != QV_STD::Read::Found)
            return unread(r, ADR_U::ClearingUnread(r, damaged.path()));
        if (krd) {
            v.Betrag = -v.Betrag;
            for (double& x : g) x = -x;
        }
        v.Grp1 = g[0];
        v.Grp2 = g[1];
        v.Grp3 = g[2];
        v.USt = g[15];
        appendRow(v);
    }
    const QString group = ADR_F::AdrHead.Grp.str();
    // Receipts, payments and journal entries without an address belong to nobody:
    // an account without an address shows its empty carry-forward row alone.
    if (adrIdx < 1) {
        AddAbrPos(1);
        calcSald(KtoLstAnz);
        KtoAktZeile = 1;
        KtoGeladen = QV_STD::Read::Found;
        return KtoGeladen;
    }

    // Step 3: receipts of the year dated in the range.
    RBX_F::RbHead.Gruppe = group;
    RBX_F::RbFile("open", mdt, year, 0);
    RBX_F::RbFile("get", mdt, year, 0);
    {
        const int count = RBX_F::RbHead.AnzDat;
        const RBX_F::PersonRecords<RBX_F::RbRecord> book("RB", mdt, year, adrIdx);
        // A book that did not read is no book without the person's receipts; a year
        // without a receipt book has none.
        if (const QV_STD::Read r = book.read(); r == QV_STD::Read::Damaged || r == QV_STD::Read::Held) {
            RBX_F::RbFile("close", mdt, year, 0);
            return unread(r, RBX_U::RbBookUnread(r, mdt, year));
        }
        // Only the person's receipts are decoded, each once, into the receipt buffer.
        for (std::size_t k = 0; k < book.numbers().size() && !KtoAbgeschnitten; ++k) {
            const int n = book.numbers()[k];
            if (n > count) break;
            RBX_F::RbDecode(book.bytes(k), RBX_F::Rb);
            const RBX_F::RbRecord& rb = RBX_F::Rb;
            const int m = rb.BelDatum.month();
            if (rb.BelDatum.year() != year || m < KtoMntAb || m > KtoMntBis) continue;
            KtoLstRow r;
            r.Datum = rb.BelDatum;
            r.Art = "R";
            r.SatzNr = n;
            r.BelNr = rb.BelNr;
            r.Text = (rb.BelNr.str().trimmed() + "/" + rb.Betreff.str().trimmed()).left(40);
            r.Konto = rb.UmsCode.str();
            r.Betrag = sign * rb.Brutto;
            r.Grp1 = sign * rb.GrpBtg[0];
            r.Grp2 = sign * rb.GrpBtg[1];
            r.Grp3 = sign * rb.GrpBtg[2];
            r.USt = sign * rb.USt;
            if (!appendRow(r)) break;
            if (QV_STD::AmtRound(r.Betrag) == 0) calcBetrag(KtoLstAnz);
            if (remainderGroup) calcMTE(KtoLstAnz);
        }
    }
    RBX_F::RbFile("close", mdt, year, 0);

    // Step 4: payments of the year's book whose payment month lies in the range.
    RBX_F::ZbHead.Gruppe = group;
    RBX_F::ZbFile("open", mdt, year, 0);
    RBX_F::ZbFile("get", mdt, year, 0);
    {
        const int count = RBX_F::ZbHead.AnzDat;
        const RBX_F::PersonRecords<RBX_F::ZbRecord> book("ZB", mdt, year, adrIdx);
        if (const QV_STD::Read r = book.read(); r == QV_STD::Read::Damaged || r == QV_STD::Read::Held) {
            RBX_F::ZbFile("close", mdt, year, 0);
            return unread(r, RBX_U::RbBookUnread(r, mdt, year, QStringLiteral("ZB")));
        }
        for (std::size_t k = 0; k < book.numbers().size() && !KtoAbgeschnitten; ++k) {
            const int n = book.numbers()[k];
            if (n > count) break;
            rt::decodeRecordAt(book.bytes(k), RBX_F::Zb);
            const RBX_F::ZbRecord& zb = RBX_F::Zb;
            const int m = zb.ZahlDatum.month();
            if (m < KtoMntAb || m > KtoMntBis) continue;
            KtoLstRow r;
            r.Datum = zb.ZahlDatum;
            r.Art = "Z";
            r.SatzNr = n;
            r.BelNr = zb.BelNr;
            r.Zahlung = rt::encodeRecord(zb);
            r.Konto = zb.ZahlKonto.str();
            r.Text = PaymentText();
            r.Betrag = -sign * zb.Betrag;
            r.Grp1 = -sign * zb.GrpBtg[0];
            r.Grp2 = -sign * zb.GrpBtg[1];
            r.Grp3 = -sign * zb.GrpBtg[2];
            r.USt = -sign * zb.GrpBtg[15];
            if (!appendRow(r)) break;
        }
    }
    RBX_F::ZbFile("close", mdt, year, 0);

    // Step 5: journal bookings of the person on its clearing accounts that no receipt or
    // payment covers (those carry a booking code).
    if (!KtoAbgeschnitten) {
        const int fibuMdt = MDT_F::MdtNr;
        ChartKeep keep;
        const JournalKeep journal(year);
        FIBU_F::KplFile("load", fibuMdt, year);
        const JournalSets sets;
        const QChar letter = AdrTyp.isEmpty() ? QChar() : AdrTyp.at(0).toUpper();
        // A journal that is open and could not be put aside would answer for every month.
        for (int month = KtoMntAb; month <= KtoMntBis && !KtoAbgeschnitten && !journal.blocked(); ++month) {
            FIBU_F::JrnFile("open", fibuMdt, year, month, 0);
            FIBU_F::JrnFile("get", fibuMdt, year, month, 0);
            // The month's entries in one read.
            const std::vector<FIBU_F::JrnRecord> entries = FIBU_F::JrnEntries(FIBU_F::JrnHead.Anz);
            for (int e = 1; e <= int(entries.size()); ++e) {
                const FIBU_F::JrnRecord& j = entries[std::size_t(e - 1)];
                QChar sub = QChar(char16_t(j.UTyp & 0xFF));
                if (sub == QLatin1Char('A')) sub = QLatin1Char('K');
                if (j.UTyp <= 0 || sub != letter || j.UIdx != adrIdx || j.BuchCode != 0) continue;
                int acct = 0;
                double amount = 0;
                if (contains(sets.money, j.Per)) {
                    if (!contains(sets.clearing, j.An)) continue;
                    acct = j.Per;
                    amount = -j.Betrag;
                } else if (contains(sets.clearing, j.Per)) {
                    acct = j.An;
                    amount = j.Betrag;
                } else if (contains(sets.clearingReduced, j.An)) {
                    acct = j.Per;
                    amount = -j.Betrag;
                } else {
                    continue;
                }
                KtoLstRow r;
                r.Datum = j.Datum;
                r.Art = "J";
                r.SatzNr = e;
                r.Text = j.Text.str();
                r.Konto = "#" + FIBU_F::KplAcct(acct).KtoBez.str().left(4);
                r.Betrag = amount;
                if (!appendRow(r)) break;
            }
            FIBU_F::JrnFile("close", fibuMdt, year, month, 0);
        }
        FIBU_F::KplFile("clear", fibuMdt, year);
    }

    // Step 6: order, split of the negative rows, sums and balances.
    SortKtoLst();
    for (int i = 1; i <= KtoLstAnz; ++i) {
        KtoLstRow& r = KtoLst[i];
        if (r.Betrag < 0) {
            if (r.Grp2 != 0 || r.Grp3 != 0 || AutoAusgleich != -1) {
                if (remainderGroup) calcMTE(i);
                r.AusglKz = " ";
            } else {
                calcMTZ(i);
                r.AusglKz = "*";
            }
        }
        AddAbrPos(i);
    }
    calcSald(KtoLstAnz);
    KtoAktZeile = 1;
    KtoGeladen = QV_STD::Read::Found;
    return KtoGeladen;
}
