// The payables window's prints: the list of liabilities and the payment orders (slips
// with the collective list, or collector items).
#include "ADRVBL.h"

#include "ADR_F.h"
#include "ADR_U_print.h"
#include "Busy.h"
#include "Dialogs.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "PayForm.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_Sys.h"

namespace {

// Prints the list of liabilities, or the marked part of it, and issues the payment orders.
// PrintStart reads the print options first, then picks the path by mode. The list is taken from
// the texts of the grid and ended by PrintStart; payment slips end their own print job in the
// callback given to PayOrders. ClgFlag decides whether payments become printed slips or collector
// items, and each payment passes through the same issue callback.
constexpr int Narrow = 3;   // print code "$ENG"

// The result of the read is not passed on; callers take an empty text to mean that no form is set
// up.
QString readTemplate(const QString& folder, const QString& file)
{
    QString text;
    QV_FIL::TextFileRead(QV_FIL::PathSlash(folder) + file, text);
    return text;
}

} // namespace

int ADRVBL::PrintStart(int mode)
{
    rt::HourGlass wait;
    // Placeholders for the settings that CfgParm handles besides the print options; they are not
    // used afterwards.
    int i1 = -1, i2 = -1, i3 = -1, month = -1, year = -1;
    QVWSW::CfgParm(QStringLiteral("get"), i1, i2, i3, QVWSW::PrnOptBits, month, year);
    switch (mode) {
    // Menu modes 0 and 1 become list modes 1, the full list, and 2, the marked receipts. The
    // result is 1 after an abort.
    case 0:
    case 1: {
        const bool stopped = PrintOfpListe(mode + 1);
        QV_PRN::PrnEnd(0);
        return stopped ? 1 : 0;
    }
    case 2: return PrintZahlungen();
    default: return 0;
    }
}

bool ADRVBL::PrintOfpListe(int mode)
{
    const QString title = (mode == 1 ? QStringLiteral("VERBINDLICHKEITEN zum ")
                                     : QStringLiteral("AUSZUG Verbindlichkeiten zum "))
                          + QV_STD::PackedToText(Stichtag) + QStringLiteral("\nKREDITOREN");
    // The name column gives up a character for each tenth of an inch of left margin.
    const int nameWidth = 42 - int(QV_Sys::PrnPage[1] * 567 / 1440);
    // With a margin value of 20, 20 * 567 / 1440 is 7.875, cut to 7, which leaves the name column
    // 35 characters.
    const PayForm::Cols cols = PayForm::Cols::parse(QStringLiteral("4<|8<|8<|%1<|8<|14>|5<|6<").arg(nameWidth));
    const QString heading = cols.line({QStringLiteral("Pos"), QStringLiteral("Beleg"), QStringLiteral("vom"),
                                       QStringLiteral("Name"), QStringLiteral("KredNr"), QStringLiteral("Betrag"),
                                       QStringLiteral("Art"), QStringLiteral("Status")});
    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QString(), false, false);
    int lines = 0;
    ADR_U::PrnPageHeader(lines);
    QV_PRN::PrnHeader(0, title, Heute, QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8) == 0, heading, Narrow);
    int n = 0;
    double total = 0;
    bool stopped = false;
    const rt::Grid& g = *flxgLst;
    for (int r = 1; r < g.rows() && !stopped; ++r) {
        // A negative entry in OfpListe means marked. The bounds are tested first, so an empty
        // list's blank row is not looked up.
        const bool marked = r < int(OfpListe.size()) && r <= OfpCount() && OfpListe[r] < 0;
        if (mode == 1 || marked) {
            ++n;
            // Counts printed lines, not grid rows: an extract of rows 4 and 9 is numbered 1 and 2.
            QStringList cells{QString::number(n)};
            for (int c = 1; c <= 7; ++c) cells << g.text(r, c);
            QV_PRN::PrnText(Narrow, QString(), 0);
            QV_PRN::PrnText(0, cols.line(cells), 1, QV_PRN::Text::Literal);
            // Summed from the displayed amounts, so the total agrees with the lines above it.
            // Rounding at each step keeps binary fractions from adding up over a long list.
            total = QV_STD::Round2(total + QV_STD::AmtParse(g.text(r, 5)));
        }
        // Asked for each grid row, including those an extract leaves out, so an abort also works
        // through a long unmarked stretch.
        if (QV_PRN::PrnAbortAsk()) stopped = true;
    }
    // After an abort the total would cover only part of the list, so it is left out.
    if (!stopped) {
        QV_PRN::PrnRule(Narrow, cols.total(), QStringLiteral("-"));
        QV_PRN::PrnText(0,
                        cols.line({QString(), QString(), QString(), QString(), QStringLiteral("Gesamt"),
                                   QV_STD::AmtFormat(0, 0, total), QV_STD::CurrName(QV_STD::WhgModus)}),
                        1, QV_PRN::Text::Literal);
        QV_PRN::PrnRule(Narrow, cols.total(), QStringLiteral("="));
    }
    QV_PRN::BufToDocu();
    QVPRNDOCU::instance().DocuCVQV(true);
    return stopped;
}

int ADRVBL::PrintZahlungen()
{
    // Slips need a form text, a print job and the collective list; collector items skip all three.
    const bool slips = ClgFlag == 0;
    QString form;
    if (slips) {
        form = readTemplate(TextFilePath, FormFileName);
        if (form.isEmpty()) {
            rt::MsgBox(QStringLiteral("Es ist kein Überweisungsformular eingerichtet!"), rt::OkOnly | rt::Critical,
                       QStringLiteral("Druck"));
            return 1;
        }
    }
    // Both checks stand before PrnBegin, so an early return leaves no print job open.
    if (AbsIdx < 1) {
        rt::MsgBox(QStringLiteral("Es wurde keine Absenderbank eingetragen!"), rt::OkOnly | rt::Critical,
                   QStringLiteral("Druck"));
        return 1;
    }
    if (slips) {
        QV_PRN::PrnBegin(QVWSW::PrnOptBits, QString(), false, false);
        QVPRNDOCU::instance().DocuParmsSet(QStringLiteral("5;5;5;5"), false, false, 15, 12);
    }
    ADR_F::AdrHead.Grp = "KRD";
    const PayOrder::Party abs = PayOrder::Sender(AbsIdx);
    // Captures by reference, which holds because PayOrders is called before this function returns.
    const PayIssue issue = [&](const Payment& pay) {
        if (slips) {
            PayForm::Fill(form, pay.slip);
            return 0;
        }
        const int r = ClgSatz(abs, pay);
        // Code 2 gets a message here; like any other result it is still returned to PayOrders.
        if (r == 2)
            rt::MsgBox(QStringLiteral("Eine der Bankverbindungen ist unvollständig oder falsch!"),
                       rt::OkOnly | rt::Exclamation, QStringLiteral("Zahlungsdruck"));
        return r;
    };
    // Printed slips: the collective list after two or more, then the print; their
    // receipts are ordered only once it was printed, not when the preview was closed
    // unprinted or the print failed.
    const auto print = [&](const PayRun& run) {
        // A stopped run, a single slip or SammlerB at 0 gets no collective list, but PrnEnd below
        // runs in each case.
        if (!run.stopped && SammlerB > 0 && run.count >= 2) {
            const QString saml = readTemplate(TextFilePath, SamlFileName);
            if (saml.isEmpty()) {
                rt::MsgBox(QStringLiteral("Es ist kein Sammlerformular eingerichtet!"), rt::OkOnly | rt::Critical);
            } else {
                // The last slip supplies the fields that stay the same; count and sum are replaced
                // by those of the whole run.
                PayOrder::Slip s = run.last.slip;
                s.count = run.count;
                s.sum = run.sum;
                PayForm::Fill(saml, s);
            }
        }
        // This result is what tells PayOrders how the print ended.
        return QV_PRN::PrnEnd(0);
    };
    if (slips) PayOrders(abs, issue, [] { return QV_PRN::PrnAbortAsk() != 0; }, print);
    else PayOrders(abs, issue, nullptr);
    return 0;
}
