// The clearing window's printing: slip and diskette label from their form texts, and
// the position list of the run just made.
#include "CLEARING.h"

#include "ADR_U_print.h"
#include "CLEARING_parms.h"
#include "CLEARING_run.h"
#include "CLG_F.h"
#include "Dialogs.h"
#include "Globals.h"
#include "QV_FIL.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "ZVX_U.h"

namespace CLEARING {

namespace {

// Length of the list handed to TextLines and the cap on FormAnz, so a form of 120 lines keeps its
// first 99.
constexpr int FormLinesMax = 99;
constexpr int Narrow = 3;   // print code of "$ENG"
constexpr int ListBreakLine = 60;

// The length of this text is also the length of the rules. Its column starts follow the widths
// used for the rows in DruckeListe: 3 plus 3 puts the BLZ at offset 6, and 8 plus 4 puts the
// account number at 18. Change both together.
const QString ListHeader = QStringLiteral(
    "Pos   BLZ         KontoNr     Bank                        Empf./Zahlgpfl.                   B e t r a g");

struct Field {
    QString value;
    bool right = false;
};

// The value of a form variable (upper case, without its "#" marks); false for a word
// that is no variable of the slip.
bool variable(const QString& name, Field& f)
{
    using QV_STD::NumFormat;
    // Names are compared whole, so a misspelt variable falls through to false and the caller
    // prints it as plain text. For $DATUM the first six and last two characters are joined:
    // 01.02.2026 becomes 01.02.26.
    if (name == QLatin1String("$DATEINAME")) f = {QStringLiteral("DTAUS1")};
    else if (name == QLatin1String("$AUFNAME")) f = {V.AufName};
    else if (name == QLatin1String("$AUFBANK")) f = {V.AufBank};
    else if (name == QLatin1String("$AUFBLZ")) f = {V.AufBlz};
    else if (name == QLatin1String("$AUFKTONR")) f = {V.AufKtoNr};
    else if (name == QLatin1String("$DATUM")) f = {Heute.left(6) + Heute.right(2)};
    else if (name == QLatin1String("$ZAHLART"))
        f = {V.ZahlArt == QLatin1String("L") ? QStringLiteral("Lastschriften") : QString::fromUtf8("Überweisungen")};
    else if (name == QLatin1String("$ANZDAT")) f = {QString::number(V.AnzDat), true};
    else if (name == QLatin1String("$SUMBTG")) f = {QStringLiteral("***") + NumFormat(V.SumBtg), true};
    else if (name == QLatin1String("$WSYM")) f = {QV_STD::CurrName(QV_STD::WhgModus)};
    else if (name == QLatin1String("$SUMBLZ")) f = {QString::number(V.SumBlz), true};
    else if (name == QLatin1String("$SUMKTONR")) f = {QString::number(V.SumKtoNr), true};
    else return false;
    return true;
}

// The blank line is wanted only at the start of the list; after a page break the caller has
// already printed three.
void listHeader(bool emptyLine)
{
    if (emptyLine) QV_PRN::PrnText(Narrow, QString(), 1);
    QV_PRN::PrnRule(Narrow, int(ListHeader.size()), QStringLiteral("-"));
    QV_PRN::PrnText(Narrow, ListHeader, 1);
    QV_PRN::PrnRule(Narrow, int(ListHeader.size()), QStringLiteral("-"));
}

} // namespace

// PrnFormStep walks through the form text and comes back with 2 for each "$" word to be filled in
// here, with 1 at the end. Any other answer ends the print with 0.
int Window::DruckeBeleg(int modus)
{
    const QString path = QV_FIL::PathSlash(F.FormPfad) + (modus == 1 ? F.BelegForm : F.EtikettForm);
    if (FormArt != modus) {
        // Read once; later copies print from the lines kept.
        QStringList lines;
        for (int i = 0; i < FormLinesMax; ++i) lines << QString();
        int count = 0;
        const int read = QV_STD::TextLines(1, path, lines, count);
        // A failed read counts as an empty form.
        FormAnz = read > 0 ? std::min(count, FormLinesMax) : 0;
        // The empty element in front makes form line n element n, as PrnFormStep is given the
        // lines counted from 1.
        FormZeilen = QStringList{QString()} + lines.mid(0, FormAnz);
        // An empty form is not marked as loaded, so the next call tries the file again.
        FormArt = FormAnz > 0 ? modus : 0;
    }
    if (FormAnz <= 0) {
        rt::MsgBox(QStringLiteral("Der Formulartext ") + path + QStringLiteral(" ist nicht eingerichtet!"),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Clearing - Formular"));
        return 0;
    }
    if (QV_PRN::PrnBegin(0, QString(), false, false) != 1) return 0;
    if (modus == 1) {
        int lines = 0;
        ADR_U::PrnPageHeader(lines);
        QV_PRN::PrnFillLines(lines);
    }
    // The position lies outside the window and would otherwise carry over from an earlier print.
    ADR_U::PrnFormPos = {};
    int code = 1;
    int result = 0;
    QString word;
    for (;;) {
        const int step = ADR_U::PrnFormStep(code, FormZeilen, FormAnz, word);
        if (step != 2) {
            result = step == 1 ? 1 : 0;
            break;
        }
        // A "$" word: its width is its whole length when it carries "#" marks.
        const QString upper = word.toUpper();
        // "$SUMBTG#####" gives the name "$SUMBTG" and the width 12.
        const qsizetype hash = upper.indexOf(QLatin1Char('#'));
        const QString name = hash < 0 ? upper : upper.left(hash);
        const int width = hash < 0 ? 0 : int(upper.size());
        // The list prints into the job already begun. If it breaks off, result is still 0 and the
        // loop ends.
        if (name == QLatin1String("$POSLISTE")) {
            if (DruckeListe() != 1) {
                ADR_U::PrnFormPos = {};
                break;
            }
            continue;
        }
        Field f;
        if (!variable(name, f)) {
            QV_PRN::PrnText(0, word, 0, QV_PRN::Text::Literal);
            continue;
        }
        // Values are the user's data: they print as typed.
        QV_PRN::PrnField(f.right ? -width : width, f.value, QV_PRN::Text::Literal);
    }
    // Reached from each exit of the loop, so a job that was begun is also ended after a failure.
    QV_PRN::PrnEnd(0);
    return result;
}

// Needs a print job already begun. Only orders with status bit 0 set are listed, numbered without
// gaps. The totals come from V and are not added up from the rows.
int Window::DruckeListe()
{
    listHeader(true);
    // Inside a run the collector is open (and a second open of it would be refused);
    // the header then reads. Otherwise the list opens it for itself.
    ZVX_U::ZvxHead.Anzahl = -1;
    // The -1 set before survives if the header cannot be read. Zero must not count as closed,
    // because an open collector may be empty.
    ZVX_U::ZvxGetHead();
    const bool ownOpen = ZVX_U::ZvxHead.Anzahl < 0;
    if (ownOpen) {
        if (ZVX_U::ZvxOpen() != 1) return 0;
        ZVX_U::ZvxGetHead();
    }
    const int count = ZVX_U::ZvxHead.Anzahl;
    int n = 0;
    int result = 1;
    for (int i = 1; i <= count; ++i) {
        ZVX_U::ZvxGet(i);
        const ZVX_U::ZvxRecord& z = ZVX_U::Zvx;
        if (QV_STD::BitTest(z.Status, 0) != 1) continue;
        if (QV_PRN::PrnLineNo() > ListBreakLine) {
            QV_PRN::PrnRule(Narrow, int(ListHeader.size()), QStringLiteral("-"));
            QV_PRN::PrnNewPage();
            int lines = 0;
            ADR_U::PrnPageHeader(lines);
            QV_PRN::PrnHeader(0, QString(), Heute, false, QString(), Narrow);
            for (int k = 0; k < 3; ++k) QV_PRN::PrnText(Narrow, QString(), 1);
            listHeader(false);
        }
        ++n;
        using QV_PRN::Pad;
        const QString line = Pad(-3, QString::number(n)) + QStringLiteral("   ") + Pad(8, z.EmpBlz.str())
                             + QStringLiteral("    ") + CLG_F::DtausNum(10, z.EmpKtoNr.str()) + QStringLiteral("  ")
                             + Pad(27, z.EmpBank.str()) + QStringLiteral(" ") + Pad(27, z.EmpName.str().left(27))
                             + QStringLiteral(" ")
                             + Pad(-17, QV_STD::NumFormat(QV_STD::AmtToView(z.Betrag)));
        QV_PRN::PrnText(Narrow, line, 1, QV_PRN::Text::Literal);
        // Leaves the loop instead of returning, so that a collector opened here is still closed.
        if (QV_PRN::PrnAbortAsk()) {
            result = 0;
            break;
        }
    }
    // A collector that was open beforehand belongs to the run and stays open.
    if (ownOpen) ZVX_U::ZvxClose();
    if (result != 1) return 0;
    using QV_PRN::Pad;
    QV_PRN::PrnRule(Narrow, int(ListHeader.size()), QStringLiteral("-"));
    // The widths 3, 11, 14, 50, 4 and 4 add up to 86, the offset at which the amount column of the
    // rows starts.
    const QString totals = Pad(-3, QString::number(V.AnzDat)) + Pad(-11, QString::number(V.SumBlz))
                           + Pad(-14, QString::number(V.SumKtoNr)) + QString(50, QLatin1Char(' ')) + QStringLiteral(" in ")
                           + QV_STD::CurrName(QV_STD::WhgModus).leftJustified(4, QLatin1Char(' '), true)
                           + Pad(-17, QV_STD::NumFormat(V.SumBtg));
    QV_PRN::PrnText(Narrow, totals, 1, QV_PRN::Text::Literal);
    QV_PRN::PrnRule(Narrow, int(ListHeader.size()), QStringLiteral("-"));
    return 1;
}

} // namespace CLEARING
