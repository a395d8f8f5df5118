// The fields, variables and clearing records of the receivables' debit and transfer
// orders.
#include "ADRFRD_slips.h"

#include "ADRFRD_letters.h"
#include "ADR_F.h"
#include "ADR_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "ZVX_U.h"

namespace ADRFRD_F {

namespace {

template <int N>
QString trimmed(const rt::Fixed<N>& f)
{
    return f.str().trimmed();
}

// The outer trim drops the joining blank when either name part is empty.
QString nameOf(const ADR_F::AdrRecord& a) { return (QV_STD::RTrim(a.Name.str()) + " " + a.Vorname.str()).trimmed(); }

// "***" and the amount right-aligned in the field; a narrower field loses the stars first.
QString starred(int width, double amount)
{
    // With an amount text of 5 characters the whole is 8 long: width 10 puts two blanks in front,
    // width 6 keeps the last six, one star and the amount. Width 0 means the variable carried no
    // "#" marks and gets the text as it is.
    const QString t = QStringLiteral("***") + QV_STD::AmtFormat(0, 0, amount);
    if (width <= 0) return t;
    return t.size() <= width ? t.rightJustified(width, QChar(' ')) : t.right(width);
}

} // namespace

void SlipOwnBank(const FrdData& d, SlipFields& f)
{
    f.AbsDaten = {trimmed(d.AbsAdr.Name), trimmed(d.AbsAdr.Ort), trimmed(d.AbsAdrVal.BankBLZ),
                  trimmed(d.AbsAdrVal.BankKtoNr), trimmed(d.AbsAdrVal.BankName)};
}

// Works on the receipt in RBX_F::Rb and overwrites the ADR_F address buffers. It must run before
// SlipPurpose, which takes EmpDaten[5] and AdrName from here.
void SlipParty(const FrdData& d, SlipFields& f)
{
    const RBX_F::RbRecord& rb = RBX_F::Rb;
    const int n = rb.AdrIdx;
    f.AdrNr = n;
    if (n < 1) {
        ADR_F::AdrFile("init");
        // Without an address only the receipt's own name is known. The blank bank fields make
        // SlipBankGiven false and ClgFill return 2.
        f.EmpDaten = {rb.Name.str(), QString(), QString(), QString(), QString(), QString(), QString()};
        f.AdrName.clear();
        return;
    }
    ADR_F::AdrHead.Grp = d.AdrTyp;
    ADR_F::AdrFile("get", n);
    // Name, code, town and the foreign number are taken now, because loading the paying address
    // below replaces the record in the same buffers.
    f.AdrName = nameOf(ADR_F::Adr);
    f.EmpDaten[6] = trimmed(ADR_F::Adr.Code);
    const QString ownTown = trimmed(ADR_F::Adr.Ort);
    const int foreign = ADR_F::AdrVal.FremdKtoNr;
    if (foreign > 0) {
        // The bank connection of another address of the general book pays.
        ADR_U::AdrName(foreign);
        ADR_F::AdrFile("close");
        f.EmpDaten[0] = nameOf(ADR_F::Adr);
        f.EmpDaten[1] = trimmed(ADR_F::Adr.Ort);
    } else if (!trimmed(ADR_F::AdrVal.BankInh).isEmpty()) {
        f.EmpDaten[0] = trimmed(ADR_F::AdrVal.BankInh);
        f.EmpDaten[1] = ownTown;
    } else {
        f.EmpDaten[0] = f.AdrName;
        f.EmpDaten[1] = ownTown;
    }
    // The buffers now hold the paying address: the foreign one if there is one, else the receipt's
    // own. So EmpDaten[5] can differ from EmpDaten[6] only in the foreign case.
    f.EmpDaten[2] = trimmed(ADR_F::AdrVal.BankBLZ);
    f.EmpDaten[3] = trimmed(ADR_F::AdrVal.BankKtoNr);
    f.EmpDaten[4] = trimmed(ADR_F::AdrVal.BankName);
    f.EmpDaten[5] = trimmed(ADR_F::Adr.Code);
}

void SlipPurpose(const FrdData& d, SlipFields& f)
{
    const RBX_F::RbRecord& rb = RBX_F::Rb;
    const QString g = d.AdrTyp.trimmed();
    if (g == QLatin1String("MTR") || g == QLatin1String("EGT")) {
        f.ZweckText[0] = trimmed(rb.BelNr) + " " + trimmed(rb.Betreff);
        // Both numbers are zero-padded to three digits: MdtNr 7 and unit 12 give "007012".
        f.ZweckText[1] = QStringLiteral("WohnungsNr. ") + QString::asprintf("%03d%03d", MDT_F::MdtNr, int(rb.WhgNr));
    } else {
        // This is the code of the address that pays, not necessarily the receipt's.
        f.ZweckText[0] = trimmed(rb.BelNr) + " " + f.EmpDaten[5];
        f.ZweckText[1] = QStringLiteral("vom ") + QV_STD::PackedToText(rb.BelDatum);
    }
    // A receipt without address has no name of its own to add.
    if (!f.AdrName.isEmpty() && f.EmpDaten[0] != f.AdrName) f.ZweckText[1] += " - " + f.AdrName;
}

bool SlipBankGiven(const SlipFields& f)
{
    return !f.EmpDaten[2].trimmed().isEmpty() && !f.EmpDaten[3].trimmed().isEmpty();
}

// Reads receipt number and date straight from RBX_F::Rb, so the item's receipt must still be
// there; count and sum are the caller's totals.
QString SlipVarValue(SlipKind kind, const SlipFields& f, int count, double sum, QString& v)
{
    QString name = v.toUpper();
    const qsizetype h = name.indexOf(QChar('#'));
    // The field width is the variable's whole length, with "$" and marks, so it is taken before
    // the cut: "$rnr###" gives width 7, v "$RNR" and the name RNR.
    const int w = h >= 0 ? int(name.size()) : 0;
    if (h >= 0) name = name.left(h);
    v = name;
    if (name.startsWith(QChar('$'))) name.remove(0, 1);
    const auto is = [&name](std::initializer_list<const char*> ns) {
        for (const char* n : ns)
            if (name == QLatin1String(n)) return true;
        return false;
    };
    const auto pad = [w](const QString& t) { return FieldPad(w, t); };
    const RBX_F::RbRecord& rb = RBX_F::Rb;

    if (is({"ABSNAME", "ENAME"})) return pad(f.AbsDaten[0]);
    if (is({"ABSORT", "EORT"})) return pad(f.AbsDaten[1]);
    if (is({"ABSBLZ", "EBLZ"})) return pad(f.AbsDaten[2]);
    if (is({"ABSKTONR", "EKTONR"})) return pad(f.AbsDaten[3]);
    if (is({"ABSBANK", "EBANK"})) return pad(f.AbsDaten[4]);
    if (is({"EMPNAME", "ZPFNAME"})) return pad(f.EmpDaten[0]);
    if (is({"EMPORT", "ZPFORT"})) return pad(f.EmpDaten[1]);
    if (is({"EMPBLZ", "ZPFBLZ"})) return pad(f.EmpDaten[2]);
    if (is({"EMPKTONR", "ZPFKTONR"})) return pad(f.EmpDaten[3]);
    if (is({"EMPBANK", "ZPFBANK"})) return pad(f.EmpDaten[4]);
    if (is({"ZWECK1"})) return pad(f.ZweckText[0]);
    if (is({"ZWECK2", "SKONTITEXT"})) return pad(f.ZweckText[1]);
    // A debit shows the code of the receipt's own address, a transfer that of the paying address.
    if (is({"KDNR"})) return pad(kind == SlipKind::Debit ? f.EmpDaten[6] : f.EmpDaten[5]);
    if (is({"RNR"})) return pad(rb.BelNr.str());
    if (is({"RDTM"})) return pad(QV_STD::PackedToText(rb.BelDatum));
    if (is({"WSYM"})) return pad(QV_STD::CurrName(QV_STD::WhgModus));
    if (is({"BETRAG"})) return starred(w, f.Betrag);
    if (is({"SKT%"})) return pad(QStringLiteral("0"));
    if (is({"SKTB"})) return pad(QV_STD::AmtFormat(0, 2, 0));
    if (is({"DATUM"})) return pad(Heute);
    if (is({"SAMMLERART"})) return pad(kind == SlipKind::Debit ? QStringLiteral("LASTSCHRIFT") : QStringLiteral("UEBERWEISUNGEN"));
    if (is({"SUMBTG"})) return starred(w, sum);
    if (is({"SUMANZ"})) return pad(QString::number(count));
    // An unknown name comes back in upper case with its "$", without marks or padding.
    return v;
}

int ClgSatz(const QString& kind, int absIdx, const SlipFields& f)
{
    // Anything but 0 ends here, so an order with bad bank data never reaches ZvxAdd.
    const int r = ClgFill(kind, absIdx, f);
    if (r != 0) return r;
    return ZVX_U::ZvxAdd() ? 0 : 1;
}

// Every field is filled before the checks, so after a 2 the buffer still holds the rejected order
// and must not be appended.
int ClgFill(const QString& kind, int absIdx, const SlipFields& f)
{
    ZVX_U::ZvxRecord& z = ZVX_U::Zvx;
    const QString absBlz = ZVX_U::ZvxDigits(f.AbsDaten[2]);
    const QString absKto = ZVX_U::ZvxDigits(f.AbsDaten[3]);
    const QString empBlz = ZVX_U::ZvxDigits(f.EmpDaten[2]);
    const QString empKto = ZVX_U::ZvxDigits(f.EmpDaten[3]);
    z.Art = kind;
    z.Datum = QV_STD::DateToPackedDate(Heute);
    z.Status = 0;
    z.Kz = "K";
    z.AbsNr = qint16(absIdx);
    z.AbsName = f.AbsDaten[0] + " " + f.AbsDaten[1];
    z.AbsBlz = absBlz;
    z.AbsKtoNr = absKto;
    z.AbsBank = f.AbsDaten[4];
    z.EmpNr = qint16(f.AdrNr);
    z.EmpName = QV_STD::StrFormat(QStringLiteral("f"), 27, f.EmpDaten[0]) + QV_STD::StrFormat(QStringLiteral("f"), 27, f.EmpDaten[1]);
    z.EmpBlz = empBlz;
    z.EmpKtoNr = empKto;
    z.EmpBank = f.EmpDaten[4];
    z.Betrag = f.Betrag;
    z.Zweck = QV_STD::RTrim(f.ZweckText[0].trimmed() + " " + f.ZweckText[1]);
    z.Reserve = QString();
    // A bank code has eight digits: a longer one is wrong, never cut to a valid-looking one.
    if (absBlz.size() > 8 || empBlz.size() > 8) return 2;
    // Reads the values back from the record. toULongLong yields 0 for empty, non-numeric and
    // overflowing text as well as for "00000000", so one test refuses them all.
    for (const QString& field : {z.AbsBlz.str(), z.AbsKtoNr.str(), z.EmpBlz.str(), z.EmpKtoNr.str()})
        if (field.trimmed().toULongLong() == 0) return 2;
    return 0;
}

} // namespace ADRFRD_F
