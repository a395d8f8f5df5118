// The table editor's print: the copies dialog, then the table through the line-print
// layer, column by column as wide as on screen, landscape when it is wider than the
// portrait page, the title row underlined, the firm's letterhead on every page with
// "Tabelle mit Firmenkopf".
#include "QVTBLED.h"

#include "ADR_U_print.h"
#include "Grid.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_PRN.h"
#include "dlgDrCopy.h"

#include <QComboBox>

#include <vector>

namespace {

constexpr int GapMM = 3;   // between two columns on paper

} // namespace

void QVTBLED::PrintCmd()
{
    if (EditState == 2) CellEdit(QStringLiteral("exit"));
    const QString info = cboDruck->itemText(PrintFormat) + ": " + TableName;
    const bool go = dlgDrCopy::Ask(this, QStringLiteral("Drucken.."), info, PrintCopies);
    rt::doEvents();
    PrintCopies = PrnCopies;
    if (go) {
        TablePrint(PrintFormat);
        QV_PRN::PrnEnd(0);
    }
    StatusText(QString());
}

int QVTBLED::TableWidthMM() const
{
    int total = 0;
    for (int c = 1; c <= Table.lastCol(); ++c) total += int(QV_PRN::ToMM(flxgLst->colWidth(c), QStringLiteral("twips")));
    return total + GapMM * std::max(0, Table.lastCol() - 1);
}

void QVTBLED::TablePrint(int format)
{
    rt::HourGlass wait;
    flxgLst->setRedraw(false);
    QVPRNDOCU& docu = QVPRNDOCU::instance();

    // Each column as wide as on screen, aligned as its title cell.
    const int cols = Table.lastCol();
    std::vector<QString> align(size_t(cols) + 1);
    std::vector<int> widthMM(size_t(cols) + 1);
    for (int c = 1; c <= cols; ++c) {
        const int code = Table.CellAlignCode(1, c);
        align[size_t(c)] = code == 7 ? QStringLiteral(">") : code == 4 ? QStringLiteral("^") : QStringLiteral("<");
        widthMM[size_t(c)] = int(QV_PRN::ToMM(flxgLst->colWidth(c), QStringLiteral("twips")));
    }

    int a = 0, b = 0, cc = 0, month = 0, year = 0;
    QVWSW::CfgParm(QStringLiteral("get"), a, b, cc, QVWSW::PrnOptBits, month, year);
    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QString(), false, false);
    const bool wide = QV_PRN::ToInch(TableWidthMM(), QStringLiteral("mm")) > docu.DocuParmWidth();
    QV_PRN::PrnBegin(QVWSW::PrnOptBits, wide ? QStringLiteral("quer") : QString(), false, false);
    StatusText(QStringLiteral("Es wird gedruckt..."));

    int headLines = 0;
    if (format == 1) {
        ADR_U::PrnPageHeader(headLines);
        QV_PRN::PrnFillLines(headLines);
    }
    for (int r = 1; r <= Table.lastRow(); ++r) {
        QV_PRN::PrnCtrl(1);
        if (r == 1) QV_PRN::PrnCtrl(21);
        for (int c = 1; c <= cols; ++c) {
            const QString fitted = docu.PrntTxtStrMM(align[size_t(c)], widthMM[size_t(c)], flxgLst->text(r, c).trimmed(), 6);
            // The cells are the user's own text: a "$" in them prints as typed.
            QV_PRN::PrnText(0, fitted + " ", 0, QV_PRN::Text::Literal);
        }
        QV_PRN::PrnText(0, QString(), 1);
        if (r == 1) QV_PRN::PrnCtrl(20);
        if (QV_PRN::PrnPageFull(-1) == -1 && format == 1) QV_PRN::PrnFillLines(headLines);
    }
    flxgLst->setRow(1);
    flxgLst->setCol(1);
    QV_PRN::BufToDocu();
    docu.DocuCVQV(true);
    flxgLst->setRedraw(true);
}
