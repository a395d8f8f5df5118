// Posting a new receipt to the Fibu journal: the main entry of the gross, the VAT entry
// and the entries of the group shares.
#include "RBX_F.h"
#include "RBX_F_bookmark.h"

#include "ADR_F.h"
#include "Dialogs.h"
#include "FBKNN_F.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"

#include <vector>

namespace RBX_F {

namespace {

using QV_STD::RTrim;

const QString CrLf = QStringLiteral("\r\n");
const QString Title = QStringLiteral("Belegbuchung");

// One journal entry of a receipt, before it is written.
struct Entry {
    QString per, an;       // account texts (numbers) of the debit and credit side
    QString text;
    double amount = 0;
    int code = 0;          // booking code
    int perKey = 0, anKey = 0;
};

// Account texts of an identifier; mode as FBKNN_F::KnnLookup's report mode.
struct Pair {
    QString per, an;
    int pos = 0;
};
Pair lookup(const QString& list, const QString& key, int mode = 0)
{
    Pair p;
    p.pos = FBKNN_F::KnnLookup(list, key, p.per, p.an, mode);
    return p;
}
bool holds(const QString& list, const QString& key) { return lookup(list, key, -1).pos > 0; }

QString trim(const QString& s) { return s.trimmed(); }

// A finding about this receipt: a line in the error log while that is open, else a box.
void report(const QString& text, const QStringList& logLines)
{
    if (QV_STD::ErrLogOn == -1) {
        for (const QString& l : logLines) QV_STD::ErrLog("add", l);
        return;
    }
    rt::MsgBox(text, rt::OkOnly | rt::Exclamation, Title);
}

QString receiptName(const RbRecord& rb)
{
    const QString nr = trim(rb.BelNr.str());
    return nr.isEmpty() ? "vom " + QV_STD::PackedToText(rb.BelDatum) : nr;
}

// Entries the month journal of the receipt holds now; -1 when the open journal is
// another one (the writer then refuses the entries itself).
int entriesInMonth(int mdt, int year, int per)
{
    using namespace FIBU_F;
    JrnFile("ot", mdt, year, per, 0);
    int n = -1;
    if (JrnIsOpen() && JrnOpenName() == JrnFileName(mdt, year, per)) {
        JrnFile("get", mdt, year, per, 0);
        n = JrnHead.Anz;
    }
    JrnFile("ct", mdt, year, per, 0);
    return n;
}

} // namespace

int RbBookFibu(const QString& group, int mdt, int unit, int address, int year, int vatKey)
{
    using ADR_F::Adr;
    const QString grp = trim(group);
    const bool mtr = grp == "MTR", egt = grp == "EGT", krd = grp == "KRD";

    // 1. Tenants and owners of a client company with simple bookkeeping stay out of the Fibu.
    const int parm = MDT_F::Mdt.ParmBits, opt = MDT_F::MdtHead.OptBits;
    if (mtr && (QV_STD::BitTest(qint16(parm), 0) || QV_STD::BitTest(qint16(opt), 0))) return 0;
    if (egt && (QV_STD::BitTest(qint16(parm), 1) || QV_STD::BitTest(qint16(opt), 1))) return 0;

    // 2. Period and address.
    const int period = Rb.BelDatum.month();
    ADR_F::AdrHead.Grp = grp;
    if (address >= 1) {
        ADR_F::AdrFile("get", address);
    } else {
        ADR_F::AdrFile("init");
        Adr.Name = Rb.Name.str();
    }

    // 3. Accounts of the main entry from the receipt's identifier.
    const QString code = RTrim(Rb.UmsCode.str());
    const bool weg = MDT_F::MdtIsWeg(mdt) != 0;
    Entry main;
    if (grp == "DBT" || grp == "VSA") {
        const Pair p = lookup("UMSK", code);
        main.per = p.per;
        main.an = p.an;
        if (main.per == main.an) main.per = lookup("FBK", "VRRD").per;
    } else if (krd) {
        const Pair p = lookup("EINK", code);
        main.per = p.per;
        main.an = p.an;
        if (main.per == main.an) main.an = lookup("FBK", "VRRK").an;
    } else if (mtr) {
        const Pair p = lookup("UMSK", code);
        main.per = p.per;
        main.an = p.an;
        if (main.per == main.an) main.per = lookup("FBK", weg ? "MSVM" : "VRRM").per;
    } else if (egt) {
        const Pair p = lookup("WEGK", code);
        main.per = p.per;
        main.an = p.an;
        if (main.per == main.an) main.per = lookup("FBK", "VRRE").per;
    } else {
        main.per = lookup("FBK", "VRR").per;
        main.an = lookup("FBK", code).an;
    }
    if (main.per.isEmpty() || main.an.isEmpty()) return 0;

    // 4. The main entry needs an amount and both accounts in the year's chart.
    if (Rb.Brutto == 0) return 0;
    if (FIBU_U::KtoCheck(mdt, year, main.per, main.an, main.perKey, main.anKey) != 3) return 0;

    // Who the entries belong to: the person, or the unit of a tenant or owner without address.
    int subType = 0, subIdx = 0;
    if (address >= 1) {
        subType = grp == "ADR" ? 'A' : grp.isEmpty() ? 0 : grp[0].unicode();
        subIdx = address;
    } else if (mtr || egt) {
        subType = 'W';
        subIdx = unit;
    }

    if (mtr || egt)
        main.text = RTrim(trim(Rb.Betreff.str()) + " " + trim(Adr.Name.str()) + "," + trim(Adr.Vorname.str()));
    else
        main.text = trim(trim(Rb.BelNr.str()) + " " + trim(trim(Rb.Betreff.str()) + " " + trim(Rb.Name.str())));
    main.text = main.text.left(40);
    main.amount = Rb.Brutto;
    main.code = Rb.BelTyp;

    // 6. VAT account names; tenants' identifiers may name a variant by their fourth character.
    QString v = krd ? "VST" : "UST";
    QString b = "BKV", h = "HKV";
    if (mtr && code.size() > 3) {
        const QString s = code.mid(3, 1);
        if (code.contains("MTE")) {
            if (holds("FBK", "UST" + s)) v = "UST" + s;
            if (holds("UMSK", "BKV" + s)) b = "BKV" + s;
            if (holds("UMSK", "HKV" + s)) h = "HKV" + s;
        } else if (code.contains("BKA") || code.contains("HKA")) {
            if (holds("FBK", "UST" + s)) v = "UST" + s;
        }
    }

    // 7. and 8.: the further entries, planned before anything is written.
    std::vector<Entry> further;
    if (Rb.USt != 0 && v != code) {
        Entry e;
        const QString keyed = v + QString::number(vatKey);
        if (!krd) {
            e.per = main.an;
            const Pair p = lookup("FBK", keyed, -1);
            e.an = p.pos > 0 ? p.an : lookup("FBK", v).an;
        } else {
            e.an = main.per;
            const Pair p = lookup("FBK", keyed, -1);
            e.per = p.pos > 0 ? p.per : lookup("FBK", v).per;
        }
        const double rate = vatKey >= 0 && vatKey < int(QV_FIL::UstSatz.size()) ? QV_FIL::UstSatz[vatKey] : 0.0;
        e.text = (krd ? ">VSt" : ">USt") + QString::number(rate) + "%," + RTrim(main.text);
        e.amount = Rb.USt;
        e.code = 9;
        further.push_back(e);
    }

    const QString m = QV_STD::MonthName(period).left(3);
    const QString y4 = QString::number(year + 1900).rightJustified(4, QChar('0'));
    const QString n = RTrim(Adr.Name.str()) + "," + RTrim(Adr.Vorname.str());
    auto share = [&](double amount, const QString& perList, const QString& perKey, const QString& anList,
                     const QString& anKey, bool anFromPer, const QString& text, int bookingCode) {
        if (amount == 0) return;
        Entry e;
        e.per = lookup(perList, perKey).per;
        const Pair a = lookup(anList, anKey);
        e.an = anFromPer ? a.per : a.an;
        e.text = text;
        e.amount = amount;
        e.code = bookingCode;
        further.push_back(e);
    };
    if (grp == "VSA") {
        const QString tail = trim(Rb.BelNr.str()) + " " + RTrim(Adr.Code.str()) + " " + trim(Rb.Betreff.str());
        if (code != "STR") share(Rb.GrpBtg[1], "UMSK", code, "UMSK", "STR", false, ">STR " + tail, 0);
        if (code != "UMS") share(Rb.GrpBtg[2], "UMSK", code, "UMSK", "UMS", false, ">UMS " + tail, 0);
    } else if (mtr) {
        const QString tail = " " + m + " " + y4 + " " + n;
        if (b != code) share(Rb.GrpBtg[1], "UMSK", code, "UMSK", weg ? "MSVU" : b, false, ">BKV" + tail, 41);
        if (h != code) share(Rb.GrpBtg[2], "UMSK", code, "UMSK", weg ? "MSVU" : h, false, ">HKV" + tail, 42);
    } else if (egt) {
        const QString tail = " " + m + " " + y4 + " " + n;
        if (code != "MSVH") share(Rb.GrpBtg[1], "UMSK", code, "UMSK", "MSVH", false, ">MSV-Honorar" + tail, 82);
        if (code != "FIXK") share(Rb.GrpBtg[2], "UMSK", code, "UMSK", "FIXK", false, ">Fixkosten" + tail, 83);
    } else {
        for (int i = 1; i <= 14; ++i) {
            const QString key = trim(Rb.GrpKenner[i].str());
            if (key.isEmpty() || key == code) continue;
            const QString text = ">" + key + " " + trim(Rb.BelNr.str()) + "/" + trim(Rb.AdrCode.str());
            if (krd) share(Rb.GrpBtg[i], "EINK", key, "EINK", code, true, text, 0);
            else share(Rb.GrpBtg[i], "UMSK", code, "UMSK", key, false, text, Rb.BelTyp);
        }
    }

    // An entry without both accounts in the chart is not written; it is reported below.
    QStringList faults;
    std::vector<Entry> postable;
    for (Entry& e : further) {
        e.text = e.text.left(40);
        if (e.per.isEmpty() || e.an.isEmpty()) {
            faults << RTrim(e.text) + " (Buchungskenner fehlt)";
            continue;
        }
        if (FIBU_U::KtoCheck(mdt, year, e.per, e.an, e.perKey, e.anKey) != 3) {
            faults << RTrim(e.text) + " (Konto fehlt)";
            continue;
        }
        postable.push_back(e);
    }

    // All entries of a receipt go into its month or none: a receipt posted only in part
    // would count as posted with its VAT or shares missing.
    const int held = entriesInMonth(mdt, year, period);
    const int wanted = 1 + int(postable.size());
    if (held >= 0 && held + wanted > FIBU_F::JrnMax) {
        const QString what = "Beleg " + receiptName(Rb);
        report("Das Journal " + QV_STD::MonthName(period) + " " + y4 + " hat keinen Platz für die "
                   + QString::number(wanted) + " Buchungen von " + what + " (" + QString::number(held) + " von "
                   + QString::number(FIBU_F::JrnMax) + " belegt)." + CrLf + " - Buchung in Fibu nicht möglich - ",
               {what + ": Journal " + QV_STD::MonthName(period) + " " + y4 + " voll - nicht gebucht"});
        return 0;
    }

    auto post = [&](const Entry& e) {
        using FIBU_F::Jrn;
        FIBU_F::JrnFile("init", mdt, year, period, 0);
        Jrn.Kst[0] = quint8(Rb.KstStl);
        Jrn.Datum = Rb.BelDatum;
        Jrn.Text = e.text;
        Jrn.Betrag = e.amount;
        Jrn.Per = qint16(e.perKey);
        Jrn.An = qint16(e.anKey);
        Jrn.BuchCode = qint16(e.code);
        Jrn.UTyp = qint16(subType);
        Jrn.UIdx = qint16(subIdx);
        return FIBU_U::JrnPostRec(mdt);
    };

    // The receipt's entries go in as one run: the year's files stay open between them.
    const FIBU_U::PostRun run(mdt, Rb.BelDatum.year());
    // A booking's mark learns where the entries go before the first is written; no other
    // copy posts into the year while the run holds it.
    if (ReceiptPostingMark != nullptr) {
        const int at = entriesInMonth(mdt, year, period);
        ReceiptPostingMark->value(RbMarkEntries, wanted);
        ReceiptPostingMark->value(RbMarkPostedAt, at >= 0 ? at + 1 : -1);
    }
    // The main entry decides; the others follow only when it was posted.
    if (post(main) != 1) return 0;
    for (const Entry& e : postable)
        if (post(e) != 1) faults << RTrim(e.text) + " (nicht geschrieben)";

    if (!faults.isEmpty()) {
        const QString what = "Beleg " + receiptName(Rb);
        QStringList lines;
        for (const QString& f : faults) lines << what + ": " + f + " - nicht gebucht";
        report(what + " ist in die Fibu gebucht, ohne diese Buchungen:" + CrLf + faults.join(CrLf), lines);
    }
    return 1;
}

} // namespace RBX_F
