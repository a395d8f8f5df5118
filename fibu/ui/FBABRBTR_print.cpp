/*
 * Turns the evaluated figures of an AbrDaten, the month journals and the VAT grid into print jobs
 * written through QV_PRN. A print reads the current print options, begins a job with them, writes
 * the page header and then its rows, and passes the output on to QVPRNDOCU; that order matters,
 * because the job takes the options at its start. The account and journal prints share the label
 * and amount helpers and end in a main-account statement, while the two VAT prints built from
 * UstCalc share one line writer and differ in how columns are measured. The print options and the
 * current journal record are globals shared with the rest of the program.
 */
#include "FBABRBTR_print.h"

#include "ADR_U_print.h"
#include "Busy.h"
#include "FIBU_F.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_Sys.h"
#include "QV_PRN.h"
#include "QV_STD.h"

#include <QApplication>

#include <cmath>

using QV_PRN::Text;
using QV_STD::AmtFormat;
using QV_STD::AmtRound;

namespace {

QString dots(int width, const QString& label) { return QV_STD::StrFormat(QStringLiteral("p"), width, label); }
// Pads to two digits with a leading zero, so 3 becomes "03".
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }
// The year counts from 1900, so the remainder by 100 gives its last two digits: month 3 of AbrJahr
// 124 (2024) gives "Vortrag 01.03.24".
QString vortragLabel(const AbrDaten& d)
{
    return QStringLiteral("Vortrag 01.") + two(d.AbrVonMonat) + QChar('.') + two(d.AbrJahr % 100);
}
// Value of the main account in an array indexed by account key. A key outside 0..KeyMax yields 0
// instead of reading past the array, so the statements then show zero balances.
double haupt(const AbrDaten::ByKey& values, const AbrDaten& d)
{
    return d.KtoHaupt >= 0 && d.KtoHaupt <= AbrDaten::KeyMax ? values[std::size_t(d.KtoHaupt)] : 0;
}

// A label in type size code, then the amount, with or without line end.
void amountLine(int code, int labelWidth, const QString& label, int amountWidth, double amount, bool lineEnd)
{
    QV_PRN::PrnText(code, dots(labelWidth, label), 0);
    // Without a line end the row stays open, and the next amountLine call puts a second label and
    // amount beside the first.
    QV_PRN::PrnText(0, AmtFormat(amountWidth, 2, amount), lineEnd ? 1 : 0);
}

// Firm lines and list header; the client line unless the client company is the letterhead.
void pageHeader(const QString& title, bool clientLine, const QString& columns)
{
    int lines = 0;
    ADR_U::PrnPageHeader(lines);
    QV_PRN::PrnHeader(0, title, Heute, clientLine, columns, 3);
}

// Order matters: the buffered lines must be in the document before it is converted.
void toEngine()
{
    QV_PRN::BufToDocu();
    QVPRNDOCU::instance().DocuCVQV(true);
}

// Decides the client line for the first page of a job; the continuation pages of the account list
// pass false instead.
bool clientLine() { return QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8) == 0; }

// Fetches the configuration for the sake of PrnOptBits; the other five values land in locals and
// are dropped. It has to run before PrnBegin, which is given those bits.
void refreshOptions()
{
    int a = -1, b = -1, c = -1, month = -1, year = -1;
    QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
}

} // namespace

// The bar separates the kind of print from the period. A period of one month names that month
// once, a longer one names both ends, as in "ABRECHNUNG|<first> - <last> 2024" for AbrJahr 124.
QString AbrPrintTitle(const QString& kind, const AbrDaten& d)
{
    const QString year = QString::number(d.AbrJahr + 1900);
    if (d.AbrVonMonat == d.AbrBisMonat) return kind + QChar('|') + QV_STD::MonthName(d.AbrVonMonat) + QChar(' ') + year;
    return kind + QChar('|') + QV_STD::MonthName(d.AbrVonMonat) + QStringLiteral(" - ") + QV_STD::MonthName(d.AbrBisMonat)
           + QChar(' ') + year;
}

// ---- account sums ------------------------------------------------------------------------------

void PrintAbrKosten(const AbrDaten& d, int hauptKtoAlt)
{
    // With both class bounds equal there is no range of income accounts to go by. The print then
    // splits the accounts by the sign of their sums and takes the matching totals, SumEinnahmen
    // and SumAusgaben, instead of SumErtrag and SumAufwand.
    const bool ohneErtrag = d.KlasseAchtBis == d.KlasseSiebenBis;
    refreshOptions();
    const QString title = AbrPrintTitle(QStringLiteral("ABRECHNUNG"), d);
    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QString(), false, false);
    pageHeader(title, clientLine(), QString());
    QV_PRN::PrnFillLines(QV_PRN::PrnLineNo() + 3);

    // Takes a position in AbrLst, which is counted from 1 to AbrAnz, not an account key; the key
    // is what the list holds there.
    auto accountLine = [&](int i) {
        const int k = d.AbrLst[std::size_t(i)];
        const double s = d.KtoSumme[std::size_t(k)];
        // The sign is shown by position, not by a minus: a sum of 250 stands in the left amount
        // column, while -250 prints as 250 sixteen characters further right. The label width 52 of
        // the totals is 36 + 16, which puts them under the right column.
        const QString amount = s >= 0 ? AmtFormat(18, 2, s) : QString(16, QChar(' ')) + AmtFormat(18, 2, std::fabs(s));
        QV_PRN::PrnText(4, QV_STD::StrFormat(QStringLiteral("f"), 36, d.KtoBez(k)) + amount, 1, Text::Literal);
        // A full page breaks while further accounts follow; the new page has no client line.
        if (QV_PRN::PrnLineNo() > 47 && i < d.AbrAnz) {
            QV_PRN::PrnNewPage();
            pageHeader(title, false, QString());
            QV_PRN::PrnFillLines(QV_PRN::PrnLineNo() + 3);
        }
    };
    // Both loops below ask this one test, the second negated, so an account of the list is printed
    // in exactly one of the two blocks. In the split by sign a sum of 0 counts as expenditure.
    auto income = [&](int i) {
        const int k = d.AbrLst[std::size_t(i)];
        return ohneErtrag ? d.KtoSumme[std::size_t(k)] < 0 : d.Pos(k) > d.KlasseSiebenBis;
    };

    QV_PRN::PrnText(4, QStringLiteral("EINNAHMEN"), 1);
    QV_PRN::PrnRule(4, 9, QStringLiteral("-"));
    for (int i = 1; i <= d.AbrAnz; ++i)
        if (income(i)) accountLine(i);
    QV_PRN::PrnRule(4, 74, QStringLiteral("-"));
    QV_PRN::PrnText(4, QV_STD::StrFormat(QStringLiteral("f"), 52, QStringLiteral("Summe Einnahmen")), 0);
    // The total has to follow the same case as income(), otherwise it would not belong to the
    // accounts listed above it.
    QV_PRN::PrnText(0, AmtFormat(18, 2, ohneErtrag ? d.SumEinnahmen : d.SumErtrag), 1);
    QV_PRN::PrnFillLines(QV_PRN::PrnLineNo() + 2);

    QV_PRN::PrnText(4, QStringLiteral("AUSGABEN"), 1);
    QV_PRN::PrnRule(4, 8, QStringLiteral("-"));
    for (int i = 1; i <= d.AbrAnz; ++i)
        if (!income(i)) accountLine(i);
    QV_PRN::PrnText(4, QV_STD::StrFormat(QStringLiteral("f"), 52, QStringLiteral("Summe Ausgaben")), 0);
    // Expenditure is held with the opposite sign to the way it is shown here, hence the negation.
    QV_PRN::PrnText(0, AmtFormat(18, 2, -(ohneErtrag ? d.SumAusgaben : d.SumAufwand)), 1);
    QV_PRN::PrnRule(4, 74, QStringLiteral("-"));
    // A result of exactly 0 takes the same text as a negative one.
    QV_PRN::PrnText(4, QV_STD::StrFormat(QStringLiteral("f"), 52, ErgebnisText(d.AbrErgebnis > 0 ? 1 : 0)), 0);
    QV_PRN::PrnText(0, AmtFormat(18, 2, d.AbrErgebnis), 1);
    QV_PRN::PrnRule(4, 74, QStringLiteral("="));

    // The main-account statement at 200 mm, or on line 3 of a new page.
    if (QV_PRN::PrnNeedSpace(200) == 0) {
        QV_PRN::PrnNewPage();
        QV_PRN::PrnFillLines(3);
    }
    // The closing balance is the balance brought forward plus the period's sum of the main
    // account. Both branches below reach it from these two values.
    const double vortrag = haupt(d.KtoVortrag, d), summe = haupt(d.KtoSumme, d);
    QV_PRN::PrnText(2, QStringLiteral("ABRECHNUNG ") + d.KtoBez(d.KtoHaupt), 1, Text::Literal);
    // Zero or more is labelled a withdrawal, less than zero a deposit; the amount beside it is
    // printed with its sign reversed.
    const QString prvLabel = d.PrvSaldo >= 0 ? QStringLiteral("Entnahme") : QStringLiteral("Einlage");
    // The two forms differ in how they explain the movement. With 0 it is shown as additions and
    // disposals; otherwise as the result and the remaining transfers.
    if (hauptKtoAlt == 0) {
        QV_PRN::PrnText(4, QV_PRN::RuleText(0, 80, QStringLiteral("-")), 1);
        amountLine(4, 22, vortragLabel(d), 14, vortrag, true);
        amountLine(4, 22, QStringLiteral("Zugänge"), 14, d.HktoZugang, true);
        // The row stays open for the net movement in brackets, which the following two calls add
        // and end. Disposals carry their own sign, so the net is a plain sum: 900 and -600 give
        // 300.
        amountLine(4, 22, QStringLiteral("Abgänge"), 14, d.HktoAbgang, false);
        QV_PRN::PrnText(0, dots(21, QStringLiteral("  (Saldo Hauptkonto")), 0);
        QV_PRN::PrnText(0, AmtFormat(12, 2, AmtRound(d.HktoZugang + d.HktoAbgang)) + QChar(')'), 1);
        QV_PRN::PrnText(0, QV_PRN::RuleText(0, 43, QStringLiteral("-")), 1);
        // The subtotal leaves the private balance out of account, and the next row takes it off
        // again. With 1000 brought forward, a sum of 300 and PrvSaldo 200 it reads 1500, then
        // -200, then a new balance of 1300.
        amountLine(4, 22, QStringLiteral("Zwischensaldo"), 14, AmtRound(vortrag + summe + d.PrvSaldo), true);
        amountLine(4, 22, prvLabel, 14, 0.0 - d.PrvSaldo, false);
        amountLine(0, 21, QStringLiteral("  * Neuer Bestand"), 12, AmtRound(vortrag + summe), true);
        QV_PRN::PrnText(4, QV_PRN::RuleText(0, 80, QStringLiteral("=")), 1);
    } else {
        QV_PRN::PrnRule(4, 80, QStringLiteral("-"));
        amountLine(4, 22, vortragLabel(d), 14, vortrag, true);
        // What is left of the main account's movement once the result is taken out, as the result
        // has its own row below. Additions of 900, disposals of -600 and a result of 250 leave 50.
        amountLine(4, 22, QStringLiteral("Umbuchungen"), 14, AmtRound(d.HktoZugang + d.HktoAbgang - d.AbrErgebnis), true);
        amountLine(4, 22, ErgebnisText(d.AbrErgebnis > 0 ? 1 : 0), 14, AmtRound(d.AbrErgebnis), true);
        QV_PRN::PrnRule(4, 43, QStringLiteral("-"));
        amountLine(4, 22, QStringLiteral("Zwischensaldo"), 14, AmtRound(vortrag + summe + d.PrvSaldo), true);
        amountLine(4, 22, prvLabel, 14, 0.0 - d.PrvSaldo, false);
        amountLine(0, 23, QStringLiteral("  * Neuer Bestand"), 12, AmtRound(vortrag + summe), true);
        QV_PRN::PrnRule(4, 80, QStringLiteral("="));
    }
    toEngine();
}

// ---- journal entries ---------------------------------------------------------------------------

bool PrintAbrBelege(const AbrDaten& d, const std::function<void(const QString&)>& status)
{
    // The callback is optional, and calling an empty std::function would throw.
    auto say = [&](const QString& text) {
        if (status) status(text);
    };
    const QString year = QString::number(d.AbrJahr + 1900);
    const QString title = AbrPrintTitle(QStringLiteral("AUFWAND/ERTRAG"), d);
    const AbrBelegSpalten l = AbrBelegLayout();
    refreshOptions();
    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QStringLiteral("quer"), false, false);
    pageHeader(title, clientLine(), l.header);

    // Runs on through all months and also counts the condensed rows, so the numbers are those of
    // this print and not of the journal entries.
    int nr = 0;
    bool stop = false;
    QV_PRN::PrnCtrl(3);
    // Shared by single entries and condensed rows, which keeps their numbering in one sequence.
    auto row = [&](const FIBU_F::JrnRecord& e) {
        ++nr;
        QV_PRN::PrnText(3, QString(), 0);
        QV_PRN::PrnText(0, AbrBelegZeile(d, nr, e), 0, Text::Literal);
        QV_PRN::PrnText(0, QString(), 2);
    };

    int m = d.AbrVonMonat;
    // The bound is tested at the end, so the first month is always processed. A stop ends the loop
    // only after the month has been closed and handed over.
    do {
        const QString month = QStringLiteral("Drucke Journal ") + QString::number(m) + QChar('/') + year;
        say(month + QStringLiteral(".."));
        // A fresh collector for each month keeps sales and payments from being condensed across
        // month ends.
        AbrMonatSummen sums;
        FIBU_F::JrnFile(QStringLiteral("open"), MDT_F::MdtNr, d.AbrJahr, m, 0);
        // Entry number 0 reads the journal's head, which supplies the count; numbers from 1 read
        // an entry into FIBU_F::Jrn.
        FIBU_F::JrnFile(QStringLiteral("get"), MDT_F::MdtNr, d.AbrJahr, m, 0);
        // The count is copied because event handlers run inside the loop, and the loop's bound
        // must not depend on a global they could reload.
        const int n = FIBU_F::JrnHead.Anz;
        if (n > 0) {
            for (int k = 1; k <= n; ++k) {
                say(month + QStringLiteral(": ") + QString::number(k));
                QApplication::processEvents();
                // The read comes after processEvents and is copied at once, so nothing that ran in
                // the event loop can replace the record before it is used.
                FIBU_F::JrnFile(QStringLiteral("get"), MDT_F::MdtNr, d.AbrJahr, m, k);
                const FIBU_F::JrnRecord e = FIBU_F::Jrn;
                // Add returns true for an entry that gets its own row. The others stay in sums and
                // appear in the rows that Zeilen delivers after the month's last entry.
                if (sums.Add(d, e.Betrag, e.Per, e.An)) row(e);
                if (QV_PRN::PrnAbortAsk() != 0) {
                    // Leaves only the entry loop. The condensed rows, covering the entries read so
                    // far, and the rule are still printed, and the journal file is still closed
                    // below.
                    stop = true;
                    break;
                }
            }
            for (const FIBU_F::JrnRecord& e : sums.Zeilen(d, m, FIBU_F::Jrn)) {
                // The shared record takes on each condensed row, so it no longer holds the last
                // entry read from the file once such rows were printed.
                FIBU_F::Jrn = e;
                row(e);
            }
            QV_PRN::PrnRule(3, 104, QStringLiteral("-"));
        }
        FIBU_F::JrnFile(QStringLiteral("close"), MDT_F::MdtNr, d.AbrJahr, m, 0);
        // Each month goes to the engine as soon as it is done.
        toEngine();
        QApplication::processEvents();
        ++m;
    } while (m <= d.AbrBisMonat && !stop);

    say(QStringLiteral("Drucke Endabrechnung.."));
    // A stopped print gets no closing statement, since its figures cover the whole period and not
    // just the rows printed. What was printed is still handed over, and the false result tells the
    // caller of the stop.
    if (!stop) {
        if (QV_PRN::PrnNeedSpace(120) == 0) {
            QV_PRN::PrnNewPage();
            QV_PRN::PrnFillLines(4);
        }
        const double vortrag = haupt(d.KtoVortrag, d), summe = haupt(d.KtoSumme, d);
        QV_PRN::PrnText(2, QStringLiteral("ABRECHNUNG ") + d.KtoBez(d.KtoHaupt), 1, Text::Literal);
        QV_PRN::PrnRule(4, 84, QStringLiteral("-"));
        amountLine(4, 25, QStringLiteral("Summe Erlöse"), 14, d.SumErtrag, true);
        // Left open so that the result follows on the same row.
        amountLine(4, 25, QStringLiteral("Summe Ausgaben"), 14, 0.0 - d.SumAufwand, false);
        amountLine(0, 23, QStringLiteral("  * ") + ErgebnisText(d.AbrErgebnis > 0 ? 1 : 0), 14, d.AbrErgebnis, true);
        QV_PRN::PrnRule(4, 84, QStringLiteral("="));
        amountLine(4, 25, vortragLabel(d), 14, vortrag, true);
        amountLine(4, 25, QStringLiteral("Zugänge"), 14, d.HktoZugang, true);
        amountLine(4, 25, QStringLiteral("Abgänge"), 14, d.HktoAbgang, true);
        QV_PRN::PrnRule(4, 43, QStringLiteral("-"));
        amountLine(4, 25, QStringLiteral("Zwischensaldo"), 14, AmtRound(vortrag + summe + d.PrvSaldo), true);
        amountLine(4, 25, d.PrvSaldo >= 0 ? QStringLiteral("Entnahme") : QStringLiteral("Einlage"), 14, 0.0 - d.PrvSaldo,
                   false);
        amountLine(0, 23, QStringLiteral("  * Neuer Bestand"), 14, AmtRound(vortrag + summe), true);
        QV_PRN::PrnRule(4, 84, QStringLiteral("="));
    }
    say(QStringLiteral("Formatiere Ausdruck.."));
    toEngine();
    return !stop;
}

// ---- VAT evaluation ----------------------------------------------------------------------------

int UstLabelWidth(int leftMarginMm) { return 40 - int(10 * QV_PRN::ToInch(leftMarginMm, QStringLiteral("mm"))); }

namespace {

// The lines of a VAT print in the type size code: labels and rules after the code, the
// heading and the sums bold off after their row. The result row of the character layout
// has the code before and after its label; the millimetre layout only after it.
void writeUst(const std::vector<UstDruckZeile>& lines, int code, int ruleLength, bool codeBeforeResult)
{
    for (const UstDruckZeile& z : lines) {
        const auto& f = z.felder;
        // The three amount fields of a row; the last one ends the line, so the label must be
        // written before this is called.
        auto amounts = [&] {
            QV_PRN::PrnText(0, f[1], 0, Text::Literal);
            QV_PRN::PrnText(0, f[2], 0, Text::Literal);
            QV_PRN::PrnText(0, f[3], 1, Text::Literal);
        };
        switch (z.art) {
        case UstDruckZeile::Kopf:
            QV_PRN::PrnCtrl(code);
            QV_PRN::PrnText(0, f[0], 0, Text::Literal);
            QV_PRN::PrnCtrl(code);
            amounts();
            QV_PRN::PrnCtrl(10);
            break;
        case UstDruckZeile::Konto:
        case UstDruckZeile::Summe:
            QV_PRN::PrnText(code, f[0], 0, Text::Literal);
            amounts();
            if (z.art == UstDruckZeile::Summe) QV_PRN::PrnCtrl(10);
            break;
        case UstDruckZeile::Ergebnis:
            if (codeBeforeResult) QV_PRN::PrnCtrl(code);
            QV_PRN::PrnText(0, f[0], 0, Text::Literal);
            QV_PRN::PrnCtrl(code);
            amounts();
            QV_PRN::PrnCtrl(10);
            break;
        // The rule is drawn with the first character of the line's first field.
        case UstDruckZeile::Linie: QV_PRN::PrnRule(code, ruleLength, f[0].left(1)); break;
        case UstDruckZeile::Leer: QV_PRN::PrnText(0, QString(), 1); break;
        }
    }
    QV_PRN::PrnTabsSet(QString());
    QVPRNDOCU::instance().DocuCVQV(true);
}

// Begins the job and writes its header. Callers refresh the options beforehand, and must call this
// before they write a line or switch the type.
void ustJob(const AbrDaten& d)
{
    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QString(), false, false);
    pageHeader(AbrPrintTitle(QStringLiteral("Umsatzsteuerauswertung "), d), clientLine(), QString());
}

} // namespace

void PrintUSt(const AbrDaten& d, int vorzeichen)
{
    // The label column depends on the left margin set for the page, so the width is worked out
    // afresh for each print.
    const int w0 = UstLabelWidth(QV_Sys::PrnPage[1]);
    refreshOptions();
    const std::vector<UstDruckZeile> lines = UstDruckZeilen(d.UstCalc(QV_FIL::UstSatz), vorzeichen, w0);
    ustJob(d);
    QV_PRN::PrnFillLines(QV_PRN::PrnLineNo() + 3);
    // The rule spans the label column plus 52 characters for the amounts: 85 with a margin of 20
    // mm.
    writeUst(lines, 3, w0 + 52, true);
}

void PrintUSt2(const AbrDaten& d, int vorzeichen)
{
    refreshOptions();
    ustJob(d);
    QV_PRN::PrnFillLines(QV_PRN::PrnLineNo() + 3);
    // The fields are measured in the 9-point type they print in.
    QV_PRN::PrnCtrl(9);
    const QVPRNDOCU& docu = QVPRNDOCU::instance();
    const int widths[4] = {60, 30, 30, 30};
    // Column 0 is set left and the amounts right. Labels may be shortened to fit, but amounts may
    // not.
    auto fit = [&](int c, const QString& t, bool amount) {
        // The fitted text is padded to the column, so both sides are trimmed before comparing; a
        // remaining difference means characters were lost. The replacement offers two asterisks
        // per millimetre, 60 for a 30 mm column, and is itself fitted to the width.
        const QString fitted = docu.PrntTxtStrMM(c == 0 ? QStringLiteral("<") : QStringLiteral(">"), widths[c], t, 6);
        // An amount that does not fit whole is shown as "*" across its column, never cut.
        if (amount && fitted.trimmed() != t.trimmed())
            return docu.PrntTxtStrMM(QStringLiteral(">"), widths[c], QString(2 * widths[c], QChar('*')), 6);
        return fitted;
    };
    // The lines are built only here because building them calls fit, which needs the job begun and
    // the type already set.
    writeUst(UstDruckZeilen(d.UstCalc(QV_FIL::UstSatz), vorzeichen, fit, 87), 9, 87, false);
}

void PrintUStDocu(const AbrDaten& d, rt::Grid& grid)
{
    rt::HourGlass wait;
    // Repainting stays off until the last statement; an early return added in between would have
    // to switch it on again.
    grid.setRedraw(false);
    const QString title = AbrPrintTitle(QStringLiteral("Umsatzsteuerauswertung "), d);
    // One column width in millimetres for each grid column; the alignment is the grid's.
    const int widths[4] = {50, 35, 35, 35};
    // Keeps the index within the four widths. A grid with fewer columns prints those it has, and
    // columns beyond the fourth are left out.
    const int cols = std::min(grid.cols(), 4);
    QString align[4];
    for (int c = 0; c < cols; ++c) {
        const Qt::Alignment a = grid.colAlignment(c);
        const bool vcentre = a.testFlag(Qt::AlignVCenter);
        // Right and centred count only together with vertical centring; any other alignment prints
        // left.
        align[c] = vcentre && a.testFlag(Qt::AlignRight)     ? QStringLiteral(">")
                   : vcentre && a.testFlag(Qt::AlignHCenter) ? QStringLiteral("^")
                                                              : QStringLiteral("<");
    }
    refreshOptions();
    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QString(), false, false);
    pageHeader(title, clientLine(), QString());
    QV_PRN::PrnFillLines(3);
    const QVPRNDOCU& docu = QVPRNDOCU::instance();
    for (int r = 0; r < grid.rows(); ++r) {
        // Set again for each row, as the page check after the previous row may have begun a new
        // page.
        QV_PRN::PrnCtrl(3);
        for (int c = 0; c < cols; ++c)
            QV_PRN::PrnText(0, docu.PrntTxtStrMM(align[c], widths[c], grid.text(r, c).trimmed(), 6), 0, Text::Literal);
        // The cells leave the row open, so it is ended here. The page check follows the finished
        // row, which keeps a break from falling between its cells.
        QV_PRN::PrnText(0, QString(), 1);
        QV_PRN::PrnPageFull(-1);
    }
    grid.setRow(grid.fixedRows());
    grid.setCol(grid.fixedCols());
    QV_PRN::BufToDocu();
    QVPRNDOCU::instance().DocuCVQV(true);
    grid.setRedraw(true);
}
