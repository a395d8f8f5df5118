// Sender, payee, form variables and collector item of a payment order.
#include "PayOrder.h"

#include "ADR_F.h"
#include "CLEARING_run.h"
#include "Clock.h"
#include "Globals.h"
#include "QV_STD.h"
#include "ZVX_U.h"

namespace PayOrder {

namespace {

// The position is the link to VarValue, whose case numbers count from 0 in this order: "BETRAG" is
// 17, "EBANK" 26. Inserting or moving a name means renumbering the cases there.
const char* const Names[VarCount] = {
    "ABSNAME", "ABSORT",  "ABSBLZ",  "ABSKTONR",   "ABSBANK", "EMPNAME", "EMPORT", "EMPBLZ",   "EMPKTONR",
    "EMPBANK", "ZWECK1",  "ZWECK2",  "SKONTITEXT", "KDNR",    "RNR",     "RDTM",   "WSYM",     "BETRAG",
    "SKT%",    "SKTB",    "DATUM",   "SAMMLERART", "SUMBTG",  "SUMANZ",  "ENAME",  "EORT",     "EBANK",
    "EBLZ",    "EKTONR",  "ZPFNAME", "ZPFORT",     "ZPFBLZ",  "ZPFKTONR", "ZPFBANK"};

// The program's date in Heute goes first; the system clock steps in only while Heute is empty.
rt::PackedDate today()
{
    const QString text = Heute.isEmpty() ? rt::Today().toString(QStringLiteral("dd.MM.yyyy")) : Heute;
    return QV_STD::DateToPackedDate(text);
}

QString stars(double stored) { return QStringLiteral("***") + QV_STD::NumFormat(QV_STD::AmtToView(stored)); }

// A number as the general format writes it: no thousands, no trailing zeros.
QString general(double x)
{
    // Six fixed decimals guarantee a point, so the trimming stops there and cannot eat zeros of
    // the whole number: 10 becomes "10.000000", "10." and then "10"; 2.5 becomes "2,5".
    QString t = QString::number(x, 'f', 6);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Fills places 2 to 5 from the address record last read; the caller has to load it first and sets
// name and town in 0 and 1.
Party bankData(Party p)
{
    const ADR_F::AdrValRecord& v = ADR_F::AdrVal;
    p[2] = v.BankBLZ.str().trimmed();
    p[3] = v.BankKtoNr.str().trimmed();
    p[4] = v.BankName.str().trimmed();
    p[5] = v.xKdNr.str().trimmed();
    return p;
}

bool digitsZero(const QString& field) { return QV_STD::NumValue(field) == 0; }

} // namespace

QString FullName()
{
    // The outer trim removes the joining blank when either name is empty.
    return (ADR_F::Adr.Vorname.str().trimmed() + QLatin1Char(' ') + ADR_F::Adr.Name.str().trimmed()).trimmed();
}

Party Sender(int n)
{
    if (n < 1 || ADR_F::AdrFile(QStringLiteral("get"), n) != 1) return Party{};
    Party p;
    p[0] = FullName();
    p[1] = ADR_F::Adr.Ort.str().trimmed();
    return bankData(p);
}

Party Payee(int n)
{
    if (n < 1 || ADR_F::AdrFile(QStringLiteral("get"), n) != 1) {
        // Clears the shared address buffer, so that a later reader such as FullName does not meet
        // the previously loaded address. Sender leaves the buffer alone in this case.
        ADR_F::AdrFile(QStringLiteral("init"));
        return Party{};
    }
    Party p;
    const QString holder = ADR_F::AdrVal.BankInh.str().trimmed();
    // A separate account holder replaces the name, and the town stays empty because the address's
    // town belongs to the other name.
    if (!holder.isEmpty()) {
        p[0] = holder;
    } else {
        p[0] = FullName();
        p[1] = ADR_F::Adr.Ort.str().trimmed();
    }
    return bankData(p);
}

QStringList FormVarNames()
{
    QStringList l;
    for (const char* n : Names) l << QString::fromLatin1(n);
    return l;
}

// Several names share one value, hence the paired cases. An index outside the list gives an empty
// Var.
Var VarValue(int i, const Slip& s)
{
    switch (i) {
    // The "E" names mean what they say, as in the receivables' slips: "$EBANK" the
    // sender's bank name, "$EBLZ" its bank code, "$EKTONR" its account number.
    case 0: case 24: return {s.abs[0]};
    case 1: case 25: return {s.abs[1]};
    case 2: case 27: return {s.abs[2]};
    case 3: case 28: return {s.abs[3]};
    case 4: case 26: return {s.abs[4]};
    case 5: case 29: return {s.emp[0]};
    case 6: case 30: return {s.emp[1]};
    case 7: case 31: return {s.emp[2]};
    case 8: case 32: return {s.emp[3]};
    case 9: case 33: return {s.emp[4]};
    case 10: return {s.zweck[0]};
    case 11: case 12: return {s.zweck[1]};
    case 13: return {QV_STD::RTrim(s.emp[5])};
    case 14: return {s.rnr};
    case 15: return {s.rdtm};
    case 16: return {QV_STD::CurrName(QV_STD::WhgModus)};
    case 17: return {stars(s.amount), true};
    case 18: return {general(s.sktPct)};
    case 19: return {QV_STD::AmtFormat(0, 0, s.skonto) + QLatin1Char(' ') + QV_STD::CurrName(QV_STD::WhgModus)};
    case 20: return {QV_STD::PackedToText(today())};
    case 21: return {QStringLiteral("UEBERWEISUNGEN")};
    case 22: return {stars(s.sum), true};
    case 23: return {QString::number(s.count)};
    default: return {};
    }
}

void ClgFill(int absNr, const Party& abs, int empNr, const Party& emp, const Purpose& zweck, double amount)
{
    ZVX_U::ZvxRecord& z = ZVX_U::Zvx;
    // Starts from a fresh record, so nothing of the order handled before remains in the shared
    // item buffer.
    z = ZVX_U::ZvxRecord();
    z.Art = QStringLiteral("Z");
    z.Datum = today();
    // Bit 0 clear means unprocessed; the clearing run passes over items that have it set.
    z.Status = 0;
    z.Kz = QStringLiteral("K");
    z.AbsNr = qint16(absNr);
    z.AbsName = abs[0] + QLatin1Char(' ') + abs[1];
    z.AbsBlz = ZVX_U::ZvxDigits(abs[2]);
    z.AbsKtoNr = ZVX_U::ZvxDigits(abs[3]);
    z.AbsBank = abs[4];
    z.EmpNr = qint16(empNr);
    // The name is laid out to 27 characters so that the town starts at the 28th: the clearing run
    // takes only the first 27 for the payee.
    z.EmpName = QV_STD::StrFormat(QStringLiteral("f"), 27, emp[0]) + QV_STD::StrFormat(QStringLiteral("f"), 27, emp[1]);
    z.EmpBlz = ZVX_U::ZvxDigits(emp[2]);
    z.EmpKtoNr = ZVX_U::ZvxDigits(emp[3]);
    z.EmpBank = emp[4];
    z.Betrag = amount;
    // The lines run on after one blank, and MakeSatzC cuts the text again at 27 and 54. After
    // "Rechnung 4711" the second line starts at character 15, still within the first piece.
    z.Zweck = QV_STD::RTrim(zweck[0].trimmed() + QLatin1Char(' ') + zweck[1]);
    z.Reserve = QString();
}

int ClgSatz(int absNr, const Party& abs, int empNr, const Party& emp, const Purpose& zweck, double amount,
            QString* why)
{
    // Comes first because the checks read the item buffer, not the arguments. A refused order
    // therefore still replaces the buffer's content.
    ClgFill(absNr, abs, empNr, emp, zweck, amount);
    const ZVX_U::ZvxRecord& z = ZVX_U::Zvx;
    QString reason;
    // Tested apart from Refusal, whose length checks let "00000000" pass as having no significant
    // digits.
    if (digitsZero(z.AbsBlz.str()) || digitsZero(z.AbsKtoNr.str()) || digitsZero(z.EmpBlz.str())
        || digitsZero(z.EmpKtoNr.str()))
        reason = QStringLiteral("Bankverbindung fehlt");
    else
        // What the clearing run would refuse never goes into the collector.
        reason = CLEARING::Refusal();
    if (!reason.isEmpty()) {
        // The reason is written only with result 2; on 0 (added) and 1 (not added) the caller's
        // text stays untouched.
        if (why) *why = reason;
        return 2;
    }
    // The limit on the run's total is not tested here, so an order accepted now can still be left
    // out by MakeDisk.
    return ZVX_U::ZvxAdd() ? 0 : 1;
}

} // namespace PayOrder
