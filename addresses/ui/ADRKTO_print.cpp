// The person account print: the shown rows in landscape with month sums between rules
// and a closing line with the balance word and the sums of the account.
#include "ADRKTO.h"

#include "ADR_F.h"
#include "ADR_U_print.h"
#include "Busy.h"
#include "Globals.h"
#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <array>

namespace {

// The texts of one account group, held as UTF-8 and decoded where they are used. columns is split
// at "|" into nine titles; the empty second one keeps the place of the text column, so dropping a
// bar would shift the titles after it.
struct GroupTexts {
    const char* group;
    const char* title;
    const char* label;
    const char* columns;
};

// The table is static, so the returned reference stays valid after the call. Group letters are
// compared with their case.
const GroupTexts& groupTexts(const QString& group)
{
    static const GroupTexts table[] = {
        {"DBT", "Kundenkonto, Belege", "Kunde: ", "Datum||Betrag|Allgem.|UmsGr1|UmsGr2|USt|Saldo|Konto"},
        {"KRD", "Kreditorenkonto, Belege", "Adresskonto: ", "Datum||Betrag|Allgem.|AufwGr1|AufwGr2|USt|Saldo|Konto"},
        {"ADR", "Adresskonto, Belege", "Person/Firma: ", "Datum||Betrag|Allgem.|AufwGr1|AufwGr2|USt|Saldo|Konto"},
        {"MTR", "Mieterkonto, Belege", "Mieter: ", "Datum||Betrag|Miete|BKV|HKV|USt|Saldo|Konto"},
        {"EGT", "Eigentümerkonto, Belege", "Eigentümer: ", "Datum||Betrag|Wohngeld|FixKst|Honorar|USt|Saldo|Konto"},
        {"VSA", "Versichererkonto, Belege", "Versicherer: ", "Datum||Betrag|Provision|StnoRes|Sonst|USt|Saldo|Konto"},
    };
    for (const GroupTexts& t : table)
        if (group == QLatin1String(t.group)) return t;
    return table[2];   // any other group prints as the general address book
}

// The nine cells fitted to their columns, each followed by one blank.
QString line(const KtoPrintLayout& l, const std::array<QString, 9>& cells)
{
    // The cells must come in the column order of KtoPrintColumns: position i takes width and
    // alignment i.
    QString out;
    for (int i = 0; i < 9; ++i) out += QV_STD::StrFormat(l.aligns[i], l.widths[i], cells[i]) + QChar(' ');
    return out;
}

QString amount(double v) { return QV_STD::AmtFormat(0, 0, v); }

} // namespace

// Each part of the spec is a width followed by an alignment sign, and lineWidth is the sum of the
// widths plus one blank between neighbours. Without a margin that is 8+40+14+12+12+12+10+12+8 =
// 128, plus 8 blanks, so 136. A margin of 20 mm is 0.787 inch, at ten characters per inch cut down
// to 7, which leaves 33 for the text column and 129 for the line.
KtoPrintLayout KtoPrintColumns(const QString& group, int marginLeftMM)
{
    KtoPrintLayout l;
    // The text column gives up the character columns that the left margin takes.
    const int reduction = int(QV_PRN::ToInch(marginLeftMM, QStringLiteral("mm")) * 10);
    l.spec = QStringLiteral("8<|%1<|14>|12>|12>|12>|10>|12>|8<").arg(40 - reduction);
    l.titles = QString::fromUtf8(groupTexts(group).columns).split(QChar('|'));
    QStringList cells;
    const QStringList cols = l.spec.split(QChar('|'));
    for (int i = 0; i < cols.size(); ++i) {
        l.widths << cols[i].left(cols[i].size() - 1).toInt();
        l.aligns << cols[i].right(1);
        cells << QV_STD::StrFormat(l.aligns[i], l.widths[i], l.titles.value(i));
        l.lineWidth += l.widths[i];
    }
    l.lineWidth += int(cols.size()) - 1;
    l.header = cells.join(QChar(' '));
    return l;
}

// A skip other than 0 ends the run with 0 and prints nothing; skip itself is not changed here.
int ADRKTO::PrintRun(int& skip)
{
    rt::HourGlass wait;
    int a = -1, b = -1, c = -1, month = -1, year = -1;
    QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
    return skip == 0 ? PrintKto() : 0;
}

// Works on the rows already in KtoLst: entries 1 to KtoLstAnz are printed one by one, entry 0
// supplies the account's sums. A missing start date makes calcZeitraum run first, because the
// title shows both ends of the period.
int ADRKTO::PrintKto()
{
    if (KtoDatAb.isNull()) calcZeitraum();
    const GroupTexts& g = groupTexts(AdrTyp);
    const ADR_F::AdrRecord& adr = ADR_F::Adr;
    const QString title = QString::fromUtf8(g.title) + "|" + QV_STD::PackedToText(KtoDatAb) + " - "
        + QV_STD::PackedToText(KtoDatBis) + QChar(10) + QString::fromUtf8(g.label) + QV_STD::RTrim(adr.Code.str())
        + " - " + (QV_STD::RTrim(adr.Vorname.str()) + " " + QV_STD::RTrim(adr.Name.str())).trimmed();
    const KtoPrintLayout l = KtoPrintColumns(AdrTyp, QV_Sys::PrnPage[1]);

    // The print options are the fourth value of the client company's parameters.
    int a = -1, b = -1, c = -1, month = -1, year = -1;
    QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QStringLiteral("quer"), false, false);
    int lines = 0;
    ADR_U::PrnPageHeader(lines);
    QV_PRN::PrnHeader(0, title, Heute, QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8) == 0, l.header, 9);

    const QString curr = QV_STD::CurrName(QV_STD::WhgModus);
    std::array<double, 5> sums{};
    int m = KtoLstAnz >= 1 ? KtoLst[1].Datum.month() : 0;
    // The loop makes one pass more than there are rows, so that the last month gets its sum block
    // too; the break further down ends that pass before a row is read. With rows from January,
    // January and February, blocks are printed at i = 3 and i = 4. An empty list gives a single
    // block of zeros.
    for (int i = 1; i <= KtoLstAnz + 1; ++i) {
        if (i > KtoLstAnz || KtoLst[i].Datum.month() != m) {
            if (i <= KtoLstAnz) m = KtoLst[i].Datum.month();
            QV_PRN::PrnRule(9, l.lineWidth, QStringLiteral("-"));
            QV_PRN::PrnText(9, QString(), 0);
            QV_PRN::PrnText(0,
                            line(l, {QString(), QStringLiteral("Monatssaldo ") + curr, amount(sums[0]), amount(sums[1]),
                                     amount(sums[2]), amount(sums[3]), amount(sums[4]), QString(), QString()}),
                            0, QV_PRN::Text::Literal);
            QV_PRN::PrnText(0, QString(), 2);
            QV_PRN::PrnRule(9, l.lineWidth, QStringLiteral("-"));
            // Cleared only after the block is printed; the row that opened the new month is added
            // below and so counts for its own month.
            sums = {};
        }
        if (i > KtoLstAnz) break;
        const KtoLstRow& r = KtoLst[i];
        QV_PRN::PrnText(9, QString(), 0);
        QV_PRN::PrnText(0,
                        line(l, {QV_STD::PackedToText(r.Datum), QV_STD::RTrim(r.Text.str()), amount(r.Betrag),
                                 amount(r.Grp1), amount(r.Grp2), amount(r.Grp3), amount(r.USt), amount(r.SaldBetrag),
                                 r.Konto.str() + QString(r.AusglKz.str()).remove(QChar(' '))}),
                        0, QV_PRN::Text::Literal);
        QV_PRN::PrnText(0, QString(), 2);
        const double v[5] = {r.Betrag, r.Grp1, r.Grp2, r.Grp3, r.USt};
        // Each amount is rounded before it is added, so the month sum agrees with the rounded
        // amounts of its rows and gathers no hidden fractions.
        for (int k = 0; k < 5; ++k) sums[k] += QV_STD::AmtRound(v[k]);
    }

    // Row 0 carries the sums of the account, so they are not added up from the month blocks. The
    // running balance cell stays empty and the last cell takes the currency name.
    const KtoLstRow& s = KtoLst[0];
    QV_PRN::PrnText(9, QString(), 0);
    QV_PRN::PrnText(0,
                    line(l, {KtoLstAnz >= 1 ? QV_STD::PackedToText(KtoLst[KtoLstAnz].Datum) : QString(), SaldoWort(),
                             amount(s.Betrag), amount(s.Grp1), amount(s.Grp2), amount(s.Grp3), amount(s.USt), QString(),
                             curr}),
                    0, QV_PRN::Text::Literal);
    QV_PRN::PrnText(0, QString(), 1);
    QV_PRN::PrnRule(9, l.lineWidth, QStringLiteral("-"));

    QV_PRN::BufToDocu();
    QVPRNDOCU::instance().DocuCVQV(true);
    return 1;
}
