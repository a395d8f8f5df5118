// The rules of the receipt entry: kinds, numbers, amounts, templates, checks, booking.
#include "RbEntry.h"

#include "ADR_F.h"
#include "Dialogs.h"
#include "FIBU_F.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "RBX_F_chart.h"
#include "RBX_U.h"

#include <optional>

namespace RbEntry {

using QV_STD::AmtRound;
using RBX_F::RbRecord;

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString trimmed(const QString& s) { return s.trimmed(); }

double rateOf(const Rates& rates, int key) { return key >= 0 && key < int(rates.size()) ? rates[std::size_t(key)] : 0.0; }

// Simple rent (bit 0) or house-money (bit 1) bookkeeping: such receipts stay out of the Fibu.
bool simple(int bit)
{
    return QV_STD::BitTest(qint16(MDT_F::Mdt.ParmBits), bit) != 0 || QV_STD::BitTest(MDT_F::MdtHead.OptBits, bit) != 0;
}

} // namespace

GroupSetup Setup(const QString& group)
{
    const QString g = group.trimmed();
    if (g == "DBT")
        return {QStringLiteral("Belegbuchung (Kunden)"), {{"Rechnung", 10}, {"Gutschrift (-)", 10}}, false, false, true,
                QStringLiteral("UMSK")};
    if (g == "VSA")
        return {QStringLiteral("Belegbuchung (Versicherer)"), {{"Abrechnung", 10}, {"Storno (-)", 10}}, true, false, true,
                QStringLiteral("UMSK")};
    if (g == "MTR")
        return {QStringLiteral("Belegbuchung (Mieter)"),
                {{"Forderung", 49}, {"Gutschrift (-)", 49}, {"Betriebskosten", 41}, {"Heizkosten", 42}, {"Miete", 40}},
                true, true, true, QStringLiteral("UMSK")};
    if (g == "EGT")
        return {QString::fromUtf8("Belegbuchung (Eigentümer WEG)"),
                {{"Forderung", 81}, {"Gutschrift", 81}, {"MSV Honorar", 82}, {"Fixkosten", 83}, {"Wohngeld", 80}},
                true, true, true, QStringLiteral("WEGK")};
    if (g == "KRD")
        return {QStringLiteral("Belegbuchung (Lieferanten)"),
                {{"Verbindlichkeit", 20}, {"Retoure (-)", 21}, {"Provision", 20}, {"StornoProvision (-)", 21}},
                true, false, true, QStringLiteral("EINK")};
    return {QStringLiteral("Belegbuchung"), {{"Forderung", 10}, {"Gutschrift", 10}}, false, false, false,
            QStringLiteral("UMSK")};
}

int KindVariant(int kindIndex) { return kindIndex >= 2 ? 9 : 0; }

bool PeriodsShown(const QString& group, int kindIndex)
{
    if (group.trimmed() == "KRD") return KindVariant(kindIndex) == 9;
    return Setup(group).periods;
}

QString NrProposal(const NrParts& p, int counter)
{
    QString nr = p.kindText.left(1);
    const QString yy = QString::number((p.year + 1900) % 100).rightJustified(2, QChar('0'));
    if (p.year >= 0 && p.month > 0)
        nr += yy + QString::number(p.month).rightJustified(2, QChar('0'));
    else if (p.year >= 0)
        nr += yy;
    else
        nr += QString::number(counter + 1).rightJustified(5, QChar('0'));
    if (p.unit > 0) nr += QString::number(p.unit).rightJustified(3, QChar('0'));
    return nr;
}

int CounterRead(const QString& group)
{
    int invoice = 0, note = 0, order = 0;
    QVWSW::CfgRec78("get", invoice, note, order);
    return group.trimmed() == "KRD" ? order : invoice;
}

double Share0(const RbRecord& rb)
{
    double s = 0;
    for (int i = 1; i <= 14; ++i) s += AmtRound(rb.GrpBtg[std::size_t(i)]);
    return rb.Netto - s;
}

void Amounts(RbRecord& rb, const Rates& rates)
{
    rb.GrpBtg[0] = Share0(rb);
    rb.USt = AmtRound(rb.GrpBtg[0] / 100 * rateOf(rates, rb.GrpUStKey[0])
                      + rb.GrpBtg[1] / 100 * rateOf(rates, rb.GrpUStKey[1])
                      + rb.GrpBtg[2] / 100 * rateOf(rates, rb.GrpUStKey[2]));
    rb.GrpBtg[15] = rb.USt;
    rb.Brutto = rb.USt + rb.Netto;
}

void TypedVat(RbRecord& rb)
{
    rb.GrpBtg[0] = Share0(rb);
    rb.Brutto = rb.Netto + rb.USt;
}

std::array<double, 3> ShareVats(const RbRecord& rb, const Rates& rates)
{
    const double v1 = rb.GrpBtg[1] / 100 * rateOf(rates, rb.GrpUStKey[1]);
    const double v2 = rb.GrpBtg[2] / 100 * rateOf(rates, rb.GrpUStKey[2]);
    return {AmtRound(v1), AmtRound(v2), AmtRound(rb.USt - v1 - v2)};
}

double GrossToNet(double gross, double rate) { return AmtRound(gross / (rate / 100 + 1)); }

bool TakeTemplate(int mode, int mdt, int year, int address, RbRecord& rb, QString& info)
{
    if (address < 1) return false;
    RbRecord result = rb;   // rb may be the shared buffer that the search fills
    const RBX_F::RbHeadRecord head = RBX_F::RbHead;

    bool found = false;
    RbRecord from;
    if (mode == 0) {
        RbRecord last;
        ADR_F::BelxFile("get", address, last);
        // An address without a stored last receipt gives a blank record: the book's own
        // last receipt of the address stands in for it.
        if (!last.BelDatum.isNull()) {
            found = true;
            from = last;
        }
    }
    if (!found) {
        int m = mode;
        const QV_STD::Placed last = RBX_U::RbFindByAdr(m, mdt, year, address);
        if (!last.found() && !last.notThere()) {
            // A book that did not read gives no template, and does not blank the receipt.
            rt::MsgBox(QStringLiteral("Der letzte Beleg wird nicht übernommen: ") + RBX_U::RbBookUnread(last.read, mdt, year),
                       rt::OkOnly | rt::Exclamation, QStringLiteral("Belegerfassung"));
            RBX_F::RbHead = head;
            info.clear();
            return false;
        }
        found = last.found();
        from = RBX_F::Rb;
    }

    if (found) {
        result.Name = trimmed(from.Name.str());
        result.Betreff = trimmed(from.Betreff.str());
        result.UmsCode = from.UmsCode;
        result.Netto = from.Netto;
        result.USt = from.USt;
        result.Brutto = from.Brutto;
        result.GrpBtg = from.GrpBtg;
        info = QV_STD::PackedToText(from.BelDatum) + "\n" + trimmed(from.BelNr.str());
    } else {
        result.Betreff = QString();
        result.UmsCode = QString();
        result.Netto = result.USt = result.Brutto = 0;
        result.GrpBtg.fill(0);
        info.clear();
    }
    RBX_F::RbHead = head;
    rb = result;
    return found;
}

QString DateRefusal(const rt::PackedDate& date, int bookYear, int journalMonth)
{
    if (date.year() != bookYear) return QStringLiteral("Das Buchungsdatum liegt nicht im Belegbuchjahr!");
    if (journalMonth != 0 && date.month() != journalMonth)
        return QStringLiteral("Das Buchungsdatum liegt nicht im Journalmonat!");
    return QString();
}

Outcome Book(const QString& group, int mdt, int bookYear, int journalMonth, const NrParts& parts, int opened,
             QString& message)
{
    using RBX_F::Rb;
    using RBX_F::RbFile;
    message = DateRefusal(Rb.BelDatum, bookYear, journalMonth);
    if (!message.isEmpty()) return Outcome::DateRefused;

    const QString g = group.trimmed();
    const int y = Rb.BelDatum.year();
    const QString notBooked = QStringLiteral("Der Beleg wurde nicht gebucht!");
    ADR_F::AdrHead.Grp = g;
    RBX_F::RbHead.Gruppe = g;

    // The year's posting mark comes before the book's header and the receipt's place (the
    // lock order in QV_FIL.h); the posting of the receipt below takes it again inside.
    std::optional<FIBU_F::PostMark> yearMark;
    if (!RBX_F::RbSimpleBooks(g)) {
        yearMark.emplace(mdt, y, -1);
        if (!yearMark->ok()) {
            message = notBooked;
            return Outcome::NotBooked;
        }
    }
    // So is the year's chart, which the posting reads (RBX_F::ChartHold).
    std::optional<RBX_F::ChartHold> chart;
    if (yearMark) chart.emplace(mdt, y, &*yearMark);
    // The header lock is held from before the counter is raised until the receipt is
    // appended: a refused lock leaves book and counter as they were.
    if (RbFile("lock", mdt, y, 0) != 1) {
        message = notBooked;
        return Outcome::NotBooked;
    }
    // So is the place the receipt will take: the counter counts receipts appended, and a
    // place another copy holds is refused before a number is drawn.
    const RBX_F::RbHeadRecord head = RBX_F::RbHead;
    RbFile("get", mdt, y, 0);
    const int place = RBX_F::RbHead.AnzDat + 1;
    RBX_F::RbHead = head;
    if (RbFile("lock", mdt, y, place) != 1) {
        RbFile("unlock", mdt, y, 0);
        message = notBooked;
        return Outcome::NotBooked;
    }
    const int number = QVWSW::CfgRec78Next(g == "KRD" ? 2 : 0);
    if (number == 0) {
        RbFile("unlock", mdt, y, place);
        RbFile("unlock", mdt, y, 0);
        if (CounterRead(g) >= 32767) {
            message = QStringLiteral("Der Belegzähler steht auf 32767 und kann nicht weiterzählen!") + CrLf + notBooked;
            return Outcome::CounterFull;
        }
        message = notBooked;
        return Outcome::NotBooked;
    }
    // A receipt numbered by the counter takes the number just given, which is higher
    // than the one proposed when another copy booked meanwhile.
    if (parts.year < 0 && trimmed(Rb.BelNr.str()) == NrProposal(parts, opened)) Rb.BelNr = NrProposal(parts, number - 1);

    int vatKey = Rb.UStKey;
    const int appended = RBX_F::RbNewBeleg(g, mdt, vatKey);
    RBX_F::RbHead.Gruppe = g;
    RbFile("unlock", mdt, y, place);
    RbFile("unlock", mdt, y, 0);
    if (appended == 0) {
        message = notBooked;
        return Outcome::NotBooked;
    }

    const bool staysOut = (g == "MTR" && simple(0)) || (g == "EGT" && simple(1));
    if (!staysOut && QV_STD::BitTest(Rb.Status, RBX_F::RbPosted) == 0) {
        message = "Der Beleg " + trimmed(Rb.BelNr.str()) + " steht im Belegbuch, aber nicht im Journal!" + CrLf
                  + "Bitte buchen Sie ihn im Journal nach.";
        return Outcome::Unposted;
    }
    message.clear();
    return Outcome::Booked;
}

} // namespace RbEntry
