// Booking keys: a short key typed in the text field of the entry panel fills the working
// entry (JrnEntry[2]) from the entry before it (JrnEntry[1]), from the month's balances
// in memory, from the rental object or from fixed identifiers. Nothing is written here:
// the entry is saved when the user finishes it.
#include "FBJOURNL.h"

#include "Windows.h"
#include "ADR_F.h"
#include "Dialogs.h"
#include "FBKNN_F.h"
#include "FIBU_U.h"
#include "FIBU_U_person.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"

#include <cmath>

using namespace FIBU_F;
using FIBU_U::FbJahr;
using FIBU_U::FbMonat;

namespace {

// The four lists a key must occur in, as one text each.
const char* const keyLists[4] = {
    "v1 v2 v3 v4 v5 v6 v7 v8 u1 u2 u3 u4 u5 u6 u7 u8 va vaqua uaqub ubqsd sk su sv "
    "vc1vc2vc3vc4vc5vc6vc7vc8uc1uc2uc3uc4uc5uc6uc7uc8",
    "mdfwdfudfhkvbkvhksbks",
    "mz md mzdmzvms wz wd wzdwzvws pz pe ds dz dzvdzd",
    "vz vzvvzdvs ks kz kzvkzdas az azvazdls lz lzvlzd",
};

// An index outside UstSatz gives rate 0, so vat() then yields 0 and the label reads "0%" instead
// of the read running past the table.
double rate(int n) { return n >= 0 && n < int(QV_FIL::UstSatz.size()) ? QV_FIL::UstSatz[n] : 0; }

// The rate of VAT key n as the key texts show it ("19%").
QString rateLabel(int n) { return FBJOURNL::VatLabel(rate(n)); }

// The VAT share of a gross amount at a rate in percent.
double vat(double r, double gross) { return QV_STD::AmtRound(gross / (r + 100) * r); }

// A key below 0 or above KplMax falls back to slot 0, which keeps the balance arrays in bounds.
// Slot 0 can still hold a value, so callers that must not read it test the account for 0 first.
int slot(int key) { return key < 0 || key > KplMax ? 0 : key; }
// The amount brought forward plus the month's movement; the keys that clear a whole tax account
// need this sum, while mov() gives the month alone.
double bal(int key) { return SldVor[slot(key)] + SldMon[slot(key)]; }
double mov(int key) { return SldMon[slot(key)]; }

// Callers treat a result of 0 as "no account under this identifier" and then try another
// identifier or leave the amount at 0.
int fbk(const char* id) { return FIBU_U::FbkKonto(QString::fromLatin1(id)); }
int ums(const char* id) { return FIBU_U::UmsKonto(QString::fromLatin1(id)); }

// An identifier of list FBK whose account the user confirms: a missing identifier is
// reported and the account is then chosen in the chart.
int choose(const char* id)
{
    // Only per goes on to the chart as the proposed account; an is there because the lookup fills
    // two values.
    QString per, an;
    FBKNN_F::KnnLookup(QStringLiteral("FBK"), QString::fromLatin1(id), per, an, 1);
    return FBKNN_F::KtoChoose(per);
}

bool oneOf(const QString& key, std::initializer_list<const char*> keys)
{
    for (const char* k : keys)
        if (key == QLatin1String(k)) return true;
    return false;
}

// The text is cut to 40 characters. The keys put their own prefix in front of the copied text, so
// a long text loses its end and not the prefix.
void setText(JrnRecord& e, const QString& text) { e.Text = text.left(40); }

} // namespace

// Returns 0 when the text is no key or the key is refused, 11 for ds, ks, as, ls and vs, 12 for
// hkv and bkv, and otherwise 1. PersMode is left set for PersBooking(), which has to run after
// this method.
int FBJOURNL::KeyExpand(const QString& text, int cursor)
{
    // Reset before the key is even checked, so that the mode of an earlier person key cannot carry
    // over to an entry that is not a payment.
    PersMode = 0;
    // A new key replaces whatever payment an earlier key of this entry prepared.
    PayPrepared = 0;
    // Only the part left of the cursor counts as the key: "v1 Miete" with the cursor at 2 gives
    // "v1". A text shorter than the cursor position is padded with blanks to that length.
    const QString key = cursor <= 0 ? text : text.left(cursor).leftJustified(cursor, QChar(' '));
    if (QV_STD::RTrim(key).isEmpty()) return 0;
    bool listed = false;
    for (const char* l : keyLists)
        if (QString::fromLatin1(l).contains(key)) listed = true;
    // The lists are searched as plain text, so keys may run together: "mdfwdfudf" holds mdf, wdf
    // and udf. A text found in none of them leaves the entry as it was.
    if (!listed) return 0;

    // e is the working entry itself and not a copy, so each assignment below takes effect at once.
    // The entry before it is only read.
    JrnRecord& e = JrnEntry[2];
    const JrnRecord& base = JrnEntry[1];
    const QString B = base.Text.str();
    const bool weg = MDT_F::MdtIsWeg(MDT_F::MdtNr) != 0;
    const QString month = QV_STD::MonthName(FbMonat);
    const QString mon = month.left(3);
    // FbJahr counts from 1900, so 125 is shown as 2025.
    const QString year = QString::number(FbJahr + 1900);
    const QString quarter = QV_STD::QuarterName(FbMonat);
    // Compares as text. Digits sort before letters, so "va" and "vc1" lie after "v8" and do not
    // fall into the range v1 to v8.
    auto inRange = [&key](const char* lo, const char* hi) {
        return key >= QLatin1String(lo) && key <= QLatin1String(hi);
    };
    // The rate number stands at position 1 in "v3" and at position 2 in "vc3"; a position behind
    // the end gives 0.
    auto digit = [&key](int pos) { return pos < key.size() ? int(QV_STD::NumValue(key.mid(pos, 1))) : 0; };
    auto refuse = [](const QString& title, const QString& msg) {
        rt::MsgBox(msg, rt::OkOnly | rt::Critical, title);
    };
    // The person keys: address group, mode, text, letter; the account is set by the caller.
    auto person = [&](const char* group, int mode, const QString& txt, char letter) {
        // PersBooking() hands PayPending and PersMode on to the data tier. The amount is set to 0
        // here, so nothing is left over from an earlier key.
        PayPending = -1;
        ADR_F::AdrHead.Grp = QString::fromLatin1(group);
        PersMode = mode;
        setText(e, txt);
        e.UTyp = qint16(letter);
        e.Betrag = 0;
    };

    // The keys that work a VAT share out or name a rate take nothing from rates that did
    // not read.
    if ((inRange("v1", "v8") || inRange("u1", "u8") || inRange("vc1", "vc8") || inRange("uc1", "uc8")
         || oneOf(key, {"ua", "uaq", "ub", "ubq", "su", "sv"}))
        && !QV_FIL::RatesUsable()) {
        // The check comes before the first assignment to e, so a refused key changes nothing in
        // the entry. Keys such as va, sd and sk are not checked because they use no rate.
        refuse(QStringLiteral("Steuersätze"),
               QStringLiteral("Die Steuersätze sind nicht lesbar (%1).\r\nDer Buchungsschlüssel braucht sie und wird nicht "
                              "ausgeführt.")
                   .arg(QV_FIL::RatesUnread()));
        return 0;
    }

    int result = 1;
    // Takes the input tax out of the account that was debited gross: 119.00 at 19 percent gives
    // 119 / 119 * 19 = 19.00, debited to VST and credited to the Per account of the entry before.
    if (inRange("v1", "v8")) {
        const int n = digit(1);
        setText(e, ">VSt" + rateLabel(n) + "," + B);
        e.Betrag = vat(rate(n), base.Betrag);
        e.Per = qint16(fbk("VST"));
        e.An = base.Per;
    } else if (inRange("u1", "u8")) {
        // The mirror image of the v keys: the share is debited to the account that was credited
        // gross and credited to UST.
        const int n = digit(1);
        setText(e, ">USt" + rateLabel(n) + "," + B);
        e.Betrag = vat(rate(n), base.Betrag);
        e.Per = base.An;
        e.An = qint16(fbk("UST"));
    } else if (oneOf(key, {"va", "vaq"})) {
        // va and vaq differ in the text only; both book the full balance of the VST account over
        // to VRRF.
        setText(e, "*Vorsteuern " + (key == "va" ? month : quarter) + "/" + year);
        const int v = fbk("VST");
        e.Betrag = bal(v);
        e.Per = qint16(fbk("VRRF"));
        e.An = qint16(v);
    } else if (oneOf(key, {"ua", "uaq"})) {
        setText(e, "*Umsatzsteuer " + rateLabel(1) + " " + (key == "ua" ? month : quarter) + "/" + year);
        // UST1 is preferred, and UST serves where no separate account is set up for the first
        // rate.
        int u = fbk("UST1");
        if (u == 0) u = fbk("UST");
        // A credit balance is negative in the balance arrays, so the sign is turned: -500 becomes
        // an amount of 500 debited to the tax account. A debit balance turns negative here and is
        // swapped at the end.
        e.Betrag = -bal(u);
        e.Per = qint16(u);
        e.An = qint16(fbk("VRRF"));
    } else if (oneOf(key, {"ub", "ubq"})) {
        setText(e, "*Umsatzsteuer " + rateLabel(2) + " " + (key == "ub" ? month : quarter) + "/" + year);
        const int u = fbk("UST2");
        e.Betrag = -bal(u);
        e.Per = qint16(u);
        e.An = qint16(fbk("VRRF"));
    } else if (key == "sd") {
        // The amount stays 0 for the user to enter; only the text and the two accounts are
        // proposed.
        setText(e, ">Skt/" + B);
        e.Betrag = 0;
        e.Per = qint16(choose("SKTA"));
        e.An = base.An;
    } else if (key == "sk") {
        setText(e, ">Skt/" + B);
        e.Betrag = 0;
        e.Per = base.Per;
        e.An = qint16(choose("SKTE"));
    } else if (key == "su") {
        setText(e, "*UStC./Skt.DEB " + rateLabel(1) + " " + QV_STD::NumZero(2, FbMonat) + "/" + year);
        e.Per = qint16(choose("UST"));
        // The account has to be chosen before the amount, which is the VAT share of this account's
        // movement in the month.
        const int a = choose("SKTA");
        e.Betrag = vat(rate(1), mov(a));
        e.An = qint16(a);
    } else if (key == "sv") {
        setText(e, "*VStC./Skt.KRED " + rateLabel(1) + " " + QV_STD::NumZero(2, FbMonat) + "/" + year);
        e.An = qint16(choose("VST"));
        const int p = choose("SKTE");
        // The movement of a credit account is negative, so the minus makes the amount positive:
        // -119 at 19 percent gives 19.
        e.Betrag = -vat(rate(1), mov(p));
        e.Per = qint16(p);
    } else if (inRange("vc1", "vc8")) {
        // Works like the v keys with the sides exchanged: VST is credited and the account credited
        // before is debited, which takes input tax back.
        const int n = digit(2);
        setText(e, ">VStC" + rateLabel(n) + "/" + B);
        e.Betrag = vat(rate(n), base.Betrag);
        e.Per = base.An;
        e.An = qint16(choose("VST"));
    } else if (inRange("uc1", "uc8")) {
        // Takes output tax back: UST is debited and the account debited in the entry before is
        // credited.
        const int n = digit(2);
        setText(e, ">UStC" + rateLabel(n) + "/" + B);
        e.Betrag = vat(rate(n), base.Betrag);
        e.Per = qint16(choose("UST"));
        e.An = base.Per;
    } else if (key == "pz") {
        setText(e, QStringLiteral("Auszahlung"));
        e.Betrag = 0;
        // In a WEG object the other side is VRRE, otherwise PRV; pe makes the same choice for the
        // credit side.
        e.Per = qint16(weg ? fbk("VRRE") : fbk("PRV"));
        e.An = qint16(FIBU_U::ZakKonto(QStringLiteral("BANK")));
    } else if (key == "pe") {
        setText(e, QStringLiteral("Einzahlung"));
        e.Betrag = 0;
        e.Per = qint16(FIBU_U::ZekKonto(QStringLiteral("BANK")));
        e.An = qint16(weg ? fbk("VRRE") : fbk("PRV"));
    } else if (oneOf(key, {"ms", "ws"})) {
        refuse(QStringLiteral("Sollbuchungen Miete und Wohngeld"),
               QStringLiteral("Sollstellungen zu Mieter und Eigentümer bitte per Einnahme-Dialog buchen!\r\n"
                              "(im Journal mit 'Forderung MTR/EGT' oder im Belegbuch Mieter/Eigentümer)"));
        result = 0;
    } else if (oneOf(key, {"mz", "md", "mzd", "mzv"})) {
        // The number tells PersBooking() which kind of payment follows; md and mzd share 12. Only
        // the An account is set here, and Per keeps the value it had.
        person("MTR", key == "mzv" ? 10 : key == "mz" ? 11 : 12, QStringLiteral("ZE/Miete"), 'M');
        e.An = qint16(fbk("VRRM"));
    } else if (oneOf(key, {"hkv", "bkv"})) {
        const bool hkv = key == "hkv";
        person("MTR", hkv ? 13 : 14, hkv ? QStringLiteral(">HKV/Miete") : QStringLiteral(">BKV/Miete"), 'M');
        // The person index comes from the entry before, so the share is booked to the same tenant
        // as that entry.
        e.UIdx = base.UIdx;
        e.Per = qint16(ums("MTE"));
        e.An = qint16(ums(hkv ? "HKV" : "BKV"));
        result = 12;
    } else if (oneOf(key, {"hks", "bks"})) {
        // Without a reader a default RentalObject stands in. When exists is false the key returns
        // 0 and leaves the entry alone.
        const RentalObject obj = ObjRead() ? ObjRead()(MDT_F::MdtNr) : RentalObject();
        if (!obj.exists) {
            result = 0;
        } else {
            const bool hks = key == "hks";
            double sum = 0;
            for (double v : hks ? obj.hkv : obj.bkv) sum += v;
            setText(e, (hks ? "*HKV " : "*BKV ") + mon + " " + year);
            e.Betrag = sum;
            e.Per = qint16(ums("MTE"));
            e.An = qint16(ums(hks ? "HKV" : "BKV"));
            // The sum covers the whole object, so the booking code and person letter of an earlier
            // key are cleared.
            e.BuchCode = 0;
            e.UTyp = 0;
        }
    } else if (key == "mdf") {
        const int c = weg ? fbk("MSVM") : fbk("VRRM");
        // Without an account the amount is 0, since mov(0) would read slot 0.
        e.Betrag = c == 0 ? 0 : mov(c);
        // The wording depends on the sign, so it must be chosen before the swap at the end makes
        // the amount positive: -50 gives "*Mietüberschuß" and is then booked as 50 with the
        // accounts exchanged.
        setText(e, (e.Betrag >= 0 ? "*Mietausfall " : "*Mietüberschuß ") + mon + " " + year);
        int per = weg ? fbk("MSVS") : ums("MTE");
        if (!weg && per == 0) per = fbk("MTE");
        e.Per = qint16(per);
        const int masf = fbk("MASF");
        // MASF, where set up, takes the place of the account whose movement supplied the amount.
        e.An = qint16(masf > 0 ? masf : c);
        e.BuchCode = 8;
    } else if (oneOf(key, {"wz", "wd", "wzd", "wzv"})) {
        if (!weg) {
            refuse(QStringLiteral("Wohngeldbuchung"),
                   QStringLiteral("Buchungsschlüssel der WEG (wz,wzd ...) sind nur in einem WEG-Objekt möglich!"));
            result = 0;
        } else {
            person("EGT", key == "wzv" ? 20 : key == "wz" ? 21 : 22, QStringLiteral("ZE/Wohngeld"), 'E');
            e.An = qint16(fbk("VRRE"));
        }
    } else if (key == "wdf") {
        if (!weg) {
            refuse(QStringLiteral("Wohngeldbuchung"),
                   QStringLiteral("Der Buchungsschlüssel >wdf< ist nur in einem WEG-Objekt möglich!"));
            result = 0;
        } else {
            const int v = fbk("VRRE");
            e.Betrag = v == 0 ? 0 : mov(v);
            setText(e, (e.Betrag >= 0 ? "*Zugang Forderungen " : "*Abgang Forderungen ") + mon + " " + year);
            int per = fbk("WGS");
            // The WEG chart is asked only when list FBK has no WGS account.
            if (per == 0) per = FIBU_U::WegKonto(QStringLiteral("WGS"));
            e.Per = qint16(per);
            e.An = qint16(v);
            e.BuchCode = 8;
        }
    } else if (key == "ds") {
        person("DBT", 0, QStringLiteral("R#"), 'D');
        // An invoice debits the receivable, so Per is set here, while the payment keys dz, dzv and
        // dzd set An.
        e.Per = qint16(fbk("VRRD"));
        result = 11;
    } else if (oneOf(key, {"dz", "dzv", "dzd"})) {
        person("DBT", key == "dzv" ? 30 : key == "dz" ? 31 : 32, QStringLiteral("ZE/"), 'D');
        e.An = qint16(fbk("VRRD"));
    } else if (key == "udf") {
        const int d = fbk("VRRD");
        e.Betrag = d == 0 ? 0 : mov(d);
        setText(e, (e.Betrag > 0 ? "*Forderungszugang " : "*Forderungsabgang ") + mon + " " + year);
        e.Per = qint16(ums("UMS1"));
        const int uasf = fbk("UASF");
        e.An = qint16(uasf > 0 ? uasf : d);
        e.BuchCode = 8;
    } else if (oneOf(key, {"ks", "as", "ls"})) {
        person("KRD", 0, QStringLiteral("R#"), 'K');
        e.An = qint16(fbk("VRRK"));
        result = 11;
    } else if (oneOf(key, {"kz", "kzv", "kzd", "az", "azv", "azd", "lz", "lzv", "lzd"})) {
        const int mode = oneOf(key, {"kzv", "azv"}) ? 40 : oneOf(key, {"kzd", "azd"}) ? 42 : 41;
        person("KRD", mode, QStringLiteral("ZA/"), 'K');
        e.Per = qint16(fbk("VRRK"));
    } else if (key == "vs") {
        person("VSA", 0, QStringLiteral("R#"), 'V');
        e.Per = qint16(fbk("VRRD"));
        result = 11;
    } else if (oneOf(key, {"vz", "vzv", "vzd"})) {
        person("VSA", key == "vzv" ? 50 : key == "vz" ? 51 : 52, QStringLiteral("ZE/"), 'V');
        e.An = qint16(fbk("VRRD"));
    }

    // A negative amount books the other way round.
    if (e.Betrag < 0) {
        // Per 100, An 200 and -30 become Per 200, An 100 and 30, so a filled entry leaves with an
        // amount of zero or more.
        QV_STD::SwapInt(e.Per, e.An);
        e.Betrag = -e.Betrag;
    }
    return result;
}

// A person payment of the working entry: the data-tier routine completes the entry; in
// the dialog modes the payment dialog confirms the payment, which the end of the entry
// then records.
int FBJOURNL::PersBooking()
{
    bool confirmed = false;
    auto dialog = [this, &confirmed] {
        // Cleared first, so that a return key left from an earlier dialog cannot pass for a
        // confirmation. With no routine registered it stays empty and the payment counts as not
        // confirmed.
        RetKey.clear();
        auto it = Routines().find(Routine::PersPayment);
        if (it != Routines().end() && it->second) it->second(*this);
        confirmed = RetKey == ChrCr;
        return confirmed;
    };
    const int r = FIBU_U::PersBooking(PersMode, JrnEntry[2], PayPending, dialog);
    // The payment is marked as prepared only if the dialog ran, was confirmed and the routine
    // returned 1; a mode without a dialog leaves the mark alone.
    if (r == 1 && confirmed) PayPrepared = -1;
    return r;
}

QString FBJOURNL::VatLabel(double rate)
{
    // Two fixed decimals guarantee a point, where the removal of zeros stops: "10.00" becomes
    // "10%" and not "1%", and 5.5 becomes "5,5%".
    QString t = QString::number(rate, 'f', 2);
    while (t.endsWith('0')) t.chop(1);
    if (t.endsWith('.')) t.chop(1);
    return t.replace('.', ',') + "%";
}
