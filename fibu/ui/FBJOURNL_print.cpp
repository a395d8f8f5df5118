/*
 * Prints the month journal as fixed-width text lines. PrintDataJournal derives the text column
 * from the left margin, builds one JrnPrintLayout from it and uses that layout for header, rows
 * and closing rule, so that they line up. Entries pass one at a time through the shared
 * FIBU_F::Jrn buffer, which JrnPrintRow turns into a line. The print options and currency mode
 * must be read before the layout is built, and the buffered text goes to the document engine
 * before PrnEnd closes the job.
 */
#include "FBJOURNL_print.h"

#include "ADR_U_print.h"
#include "Controls.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_Sys.h"

using FIBU_F::JrnHead;

int JrnPrintTextWidth(int marginLeftMM)
{
    // Counts ten characters to the inch and drops the fraction: 25 mm is 0.98 inch, so 9
    // characters come off the 34.
    return 34 - int(QV_PRN::ToInch(marginLeftMM, QStringLiteral("mm")) * 10);
}

JrnPrintLayout JrnPrintColumns(int textWidth, int whgModus)
{
    JrnPrintLayout l;
    // The last character of each part is the alignment and the digits before it the width; the
    // loop below splits them on that rule.
    l.spec = QStringLiteral("5<|8<|%1<|15>|15<|6<|9<").arg(textWidth);
    l.titles = (QStringLiteral("BuNr|Datum|Text|Betrag ") + QV_STD::CurrName(whgModus) + QStringLiteral("|Per Konto|An| U-Kto"))
                   .split(QChar('|'));
    QStringList cells;
    for (const QString& col : l.spec.split(QChar('|'))) {
        l.widths << col.left(col.size() - 1).toInt();
        l.aligns << col.right(1);
    }
    for (int i = 0; i < l.titles.size(); ++i) {
        cells << QV_STD::StrFormat(l.aligns.value(i), l.widths.value(i), l.titles[i]);
        l.lineWidth += l.widths.value(i);
    }
    l.header = cells.join(QChar(' '));
    // Adds the blanks between the columns: with text width 27 the widths sum to 85, and six blanks
    // make 91.
    l.lineWidth += int(l.widths.size()) - 1;
    return l;
}

// The narrow "An" column holds the account number: the designation up to its first
// blank ("1200 Bank" gives "1200"); a designation without a blank is cut to the column.
static QString AccountNumber(const QString& designation)
{
    const QString d = designation.trimmed();
    const int blank = d.indexOf(QChar(' '));
    return blank > 0 ? d.left(blank) : d;
}

QString JrnPrintRow(const JrnPrintLayout& l, int number, const FIBU_F::JrnRecord& e)
{
    // The cells stand in the order of the layout's columns. The layout may not have more columns
    // than there are cells here, since the loop runs over its widths.
    QString letter, code;
    FIBU_U::SubAcctText(e.UTyp, e.UIdx, letter, code);
    const QString cells[] = {
        QString::number(number),
        QV_STD::PackedToText(e.Datum),
        e.Text.str(),
        QV_STD::AmtFormat(0, 0, e.Betrag) + QStringLiteral(" |"),
        FIBU_F::KplAcct(e.Per).KtoBez.str(),
        AccountNumber(FIBU_F::KplAcct(e.An).KtoBez.str()),
        QStringLiteral("|") + letter + QStringLiteral("-") + code,
    };
    QString row;
    for (int i = 0; i < l.widths.size(); ++i) row += QV_STD::StrFormat(l.aligns[i], l.widths[i], cells[i]) + QChar(' ');
    return row;
}

void PrintDataJournal(int buNrOffset)
{
    const int mdt = MDT_F::MdtNr, jahr = FIBU_U::FbJahr, per = FIBU_U::FbMonat;
    {
        rt::HourGlass wait;
        const QString title = QStringLiteral("Journal|") + QV_STD::MonthName(per) + QChar(' ') + QString::number(jahr + 1900);

        // The print options, and the currency mode as stored, before the titles name it:
        // title and amounts then speak of the same currency.
        int a = -1, b = -1, c = -1, month = -1, year = -1;
        QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
        const JrnPrintLayout l = JrnPrintColumns(JrnPrintTextWidth(QV_Sys::PrnPage[1]), QV_STD::WhgModus);

        QV_PRN::PrnBegin(QVWSW::PrnOptBits, QString(), false, false);
        int lines = 0;
        ADR_U::PrnPageHeader(lines);
        QV_PRN::PrnHeader(0, title, Heute, QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8) == 0, l.header, 3);

        // The window keeps its month journal open with the header it works on; without
        // the window the file is read.
        const bool own = !FIBU_F::JrnIsOpen();
        if (own) {
            FIBU_F::JrnFile(QStringLiteral("ot"), mdt, jahr, per, 0);
            FIBU_F::JrnFile(QStringLiteral("get"), mdt, jahr, per, 0);
        }
        // Record 0 is the header that carries the count, so entries start at 1. With an offset of
        // 40 the first line is numbered 41; an empty month prints just header and rule.
        const int count = JrnHead.Anz;
        for (int n = 1; n <= count; ++n) {
            FIBU_F::JrnFile(QStringLiteral("get"), mdt, jahr, per, n);
            QV_PRN::PrnText(3, QString(), 0);
            QV_PRN::PrnText(0, JrnPrintRow(l, buNrOffset + n, FIBU_F::Jrn), 0, QV_PRN::Text::Literal);
            QV_PRN::PrnText(0, QString(), 1);
            QV_PRN::PrnText(99, QStringLiteral(" "), 1);
        }
        // Closes the journal only if it was opened here; one the window holds open stays open.
        if (own) FIBU_F::JrnFile(QStringLiteral("ct"), mdt, jahr, per, 0);
        QV_PRN::PrnRule(3, l.lineWidth, QStringLiteral("-"));

        QV_PRN::BufToDocu();
        QVPRNDOCU::instance().DocuCVQV(true);
    }
    QV_PRN::PrnEnd(0);
}
