// The credit clearing dialog's grids and print: the list of open receipts with the
// clearing amounts, the detail of the current receipt (Soll, Gezahlt, Rest), reading an
// input back, the recalculation shown, and the clearing list as the grid shows it.
#include "dlgAdrVrr.h"

#include "ADR_U_print.h"
#include "FBKNN_F.h"
#include "Fit.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QLineEdit>

namespace {

// Column titles and cell amounts must come in the same order, so 0, 0 is passed for each amount
// and the text stays readable for AmtParse in ListRead.
QString amount(double v) { return QV_STD::AmtFormat(0, 0, v); }

// The identifiers of group shares 1, 2 and 0 of the address group, as column titles.
QStringList shareTitles(const QString& group)
{
    // The variant is 9 when the tens digit of the edition number is 6 or the family digit is 4,
    // otherwise 0. Edition 162 gives 162 / 10 = 16, then 16 % 10 = 6, so 9.
    const int variant = (QV_Sys::EditionNo() / 10) % 10 == 6 || QV_Sys::FamilyDigit() == 4 ? 9 : 0;
    // The order 1, 2, 0 is the order of grid columns 4 to 6, which show Anteil[1], Anteil[2] and
    // Anteil[0]. Changing it here alone would put titles over the wrong amounts.
    return {FBKNN_F::GrpKenner(group, 1, variant), FBKNN_F::GrpKenner(group, 2, variant),
            FBKNN_F::GrpKenner(group, 0, variant)};
}

// One field per printed grid column 0 to 8: the width, then the alignment sign as its last
// character. VrrListPrint splits it at the bars, so the number of fields must match its column
// loops.
const char* PrintSpec = "8<|10<|32<|14>|14>|14>|14>|1<|14>";

} // namespace

// Empties and lays out both grids before ListShow fills them. The list takes its size from BelAnz,
// so the receipts must be loaded first.
void dlgAdrVrr::ListDef()
{
    flxgLst->setRedraw(false);
    flxgLst->clearTexts();
    flxgLst->setCols(Cols);
    // Row 0 holds the titles and at least one row follows, so row 1 can be selected even without
    // receipts. BelAnz 0 gives 2 rows, BelAnz 5 gives 6.
    flxgLst->setRows(std::max(2, BelAnz + 1));
    flxgLst->setFixedRows(1);
    flxgLst->setFixedCols(0);
    ListLeer = BelAnz < 1 ? -1 : 0;
    flxgLst->setFontBold(false);
    flxgLst->setRowHeightMin(240);
    flxgLst->setRowHeight(0, 240);
    const QStringList shares = shareTitles(AdrTyp);
    // A null title marks a share column, filled from the address group's identifiers below. Column
    // 7 has an empty title instead of null, because shares[c - 4] would run past the three entries
    // there.
    const struct { const char* title; double width; bool right; } cols[Cols] = {
        {"Datum", 800, false}, {"Beleg", 900, false},  {"Betreff", 2000, false}, {"VRR/Sum", 1000, true},
        {nullptr, 1000, true}, {nullptr, 1000, true},  {nullptr, 1000, true},    {"", 60, true},
        {"VRR/Rest", 1000, true}, {"ReIdx", 6000, true}};
    for (int c = 0; c < Cols; ++c) {
        flxgLst->setColWidth(c, cols[c].width);
        flxgLst->setColAlignment(c, (cols[c].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        flxgLst->setText(0, c, cols[c].title ? QString::fromUtf8(cols[c].title) : shares[c - 4]);
    }
    flxgLst->setRedraw(true);

    // The input boxes lie over the list cells, so they take the grid's font and are raised above
    // it.
    for (int i = 0; i <= 2; ++i) {
        QLineEdit* e = txtEdit[i];
        e->setFont(flxgLst->font());
        e->raise();
        e->setMaxLength(16);
    }

    flxgBel->setRedraw(false);
    flxgBel->clearTexts();
    flxgBel->setCols(8);
    flxgBel->setRows(4);
    flxgBel->setFixedRows(1);
    flxgBel->setFixedCols(1);
    // The detail has the list's first eight columns at the same widths, so amounts stand under
    // each other. List columns 8 and 9 have no counterpart.
    for (int c = 0; c < 8; ++c) {
        flxgBel->setColWidth(c, flxgLst->colWidth(c));
        flxgBel->setColAlignment(c, (c <= 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
    const QStringList titles = {QString(), QStringLiteral("Beleg"), QStringLiteral("Betreff"), QStringLiteral("Gesamt"),
                                shares[0], shares[1], shares[2], QString()};
    for (int c = 0; c < 8; ++c) flxgBel->setText(0, c, titles[c]);
    flxgBel->setRedraw(true);
}

void dlgAdrVrr::ListShow()
{
    ListDef();
    flxgLst->setRedraw(false);
    // Grid row i shows VrrVorschlag[i], both counted from 1. ListRead and BelShow rely on this
    // match, so the rows must not be sorted or shifted in the grid alone.
    for (int i = 1; i <= BelAnz; ++i) {
        const VrrRow& v = VrrVorschlag[std::size_t(i)];
        flxgLst->setText(i, 0, QV_STD::PackedToText(v.BelDatum));
        flxgLst->setText(i, 1, v.BelNr.str().trimmed());
        flxgLst->setText(i, 2, v.Betreff.str().trimmed());
        flxgLst->setText(i, 3, amount(v.Brutto));
        flxgLst->setText(i, 4, amount(v.Anteil[1]));
        flxgLst->setText(i, 5, amount(v.Anteil[2]));
        flxgLst->setText(i, 6, amount(v.Anteil[0]));
        flxgLst->setText(i, 8, amount(v.Gezahlt));
        flxgLst->setText(i, 9, QString::number(v.ReIdx));
    }
    flxgLst->setRedraw(true);
    columnsToTexts();
    AktZeile = 1;
    flxgLst->setRow(1);
    flxgLst->setRowSel(1);
    flxgLst->setCol(0);
    // Column 0 to the last column is selected, which marks the whole row.
    flxgLst->setColSel(Cols - 1);
    if (flxgLst->topRow() > 1) flxgLst->setTopRow(1);
    BelShow();
}

// Shows the current list row in the detail grid. The row number is also the index into VrrSoll,
// VrrGezahlt and VrrRest, so it is checked against BelAnz first; with an empty list the blank row
// 1 clears the detail.
void dlgAdrVrr::BelShow()
{
    const int r = flxgLst->row();
    if (r < 1 || r > BelAnz) {
        for (int row = 1; row <= 3; ++row)
            for (int c = 0; c < 8; ++c) flxgBel->setText(row, c, QString());
        flxgBel->setText(0, 0, QString());
        return;
    }
    // The receipt date stands in the title row's corner, since column 0 of the rows below holds
    // their labels.
    flxgBel->setText(0, 0, QV_STD::PackedToText(VrrSoll[std::size_t(r)].BelDatum));
    const struct { const char* label; const VrrRow* row; } rows[3] = {
        {"Soll", &VrrSoll[std::size_t(r)]}, {"Gezahlt", &VrrGezahlt[std::size_t(r)]}, {"Rest", &VrrRest[std::size_t(r)]}};
    for (int k = 0; k < 3; ++k) {
        const VrrRow& v = *rows[k].row;
        flxgBel->setText(k + 1, 0, QString::fromUtf8(rows[k].label));
        flxgBel->setText(k + 1, 1, v.BelNr.str().trimmed());
        flxgBel->setText(k + 1, 2, v.Betreff.str().trimmed());
        flxgBel->setText(k + 1, 3, amount(v.Brutto));
        flxgBel->setText(k + 1, 4, amount(v.Anteil[1]));
        flxgBel->setText(k + 1, 5, amount(v.Anteil[2]));
        flxgBel->setText(k + 1, 6, amount(v.Anteil[0]));
    }
    columnsToTexts();
}

// Fits each grid by itself, then gives each shared column the wider of the two widths: 90 in the
// list and 120 in the detail make both 120. The rt:: prefix is needed because this method's name
// hides the free function.
void dlgAdrVrr::columnsToTexts()
{
    rt::columnsToTexts(flxgLst);
    rt::columnsToTexts(flxgBel);
    for (int c = 0; c < flxgBel->cols() && c < flxgLst->cols(); ++c) {
        const int w = std::max(flxgLst->columnWidth(c), flxgBel->columnWidth(c));
        flxgLst->setColumnWidth(c, w);
        flxgBel->setColumnWidth(c, w);
    }
}

// Takes the date and the three shares from the cells back into the proposal row. Brutto, Gezahlt
// and the other fields stay as they are, and a row outside 1 to BelAnz changes nothing.
void dlgAdrVrr::ListRead(int row)
{
    if (row < 1 || row > BelAnz) return;
    VrrRow& v = VrrVorschlag[std::size_t(row)];
    v.BelDatum = QV_STD::DateToPackedDate(flxgLst->text(row, 0));
    v.Anteil[1] = QV_STD::AmtParse(flxgLst->text(row, 4));
    v.Anteil[2] = QV_STD::AmtParse(flxgLst->text(row, 5));
    v.Anteil[0] = QV_STD::AmtParse(flxgLst->text(row, 6));
}

void dlgAdrVrr::VrrCalcShow()
{
    // The recalculation has to run before the loop, which only copies its results into the cells.
    VrrCalc();
    for (int i = 1; i <= BelAnz; ++i) {
        const VrrRow& v = VrrVorschlag[std::size_t(i)];
        // Only the last receipt's share cells are written anew; in the rows above, columns 4 to 6
        // keep the text they have.
        if (i == BelAnz) {
            flxgLst->setText(i, 4, amount(v.Anteil[1]));
            flxgLst->setText(i, 5, amount(v.Anteil[2]));
            flxgLst->setText(i, 6, amount(v.Anteil[0]));
        }
        flxgLst->setText(i, 3, amount(v.Brutto));
        flxgLst->setText(i, 8, amount(v.Gezahlt));
    }
}

// Prints the texts in the grid and not the records, so the paper matches the screen. Headings and
// cells are padded to the same widths.
void dlgAdrVrr::VrrListPrint()
{
    // Titles and column formats of grid columns 0..8; the record number is not printed.
    QStringList titles;
    for (int c = 0; c <= 8; ++c) titles << flxgLst->text(0, c);
    const QStringList spec = QString::fromLatin1(PrintSpec).split(QLatin1Char('|'));
    QList<int> widths;
    QStringList aligns, heads;
    int total = 0;
    for (int c = 0; c < spec.size(); ++c) {
        // A field such as "32<" splits into width 32 and sign "<".
        widths << spec[c].left(spec[c].size() - 1).toInt();
        aligns << spec[c].right(1);
        heads << QV_STD::StrFormat(aligns[c], widths[c], titles.value(c));
        total += widths[c];
    }
    // Adds the single blanks between the columns, so the closing rule spans the full line: the
    // widths sum to 121, and 8 gaps make 129.
    total += int(spec.size()) - 1;

    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QStringLiteral("quer"), false, false);
    int lines = 0;
    ADR_U::PrnPageHeader(lines);
    QV_PRN::PrnHeader(0, QStringLiteral("Verrechnungen"), Heute, QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8) == 0,
                      heads.join(QLatin1Char(' ')), 3);
    for (int r = 1; r < flxgLst->rows(); ++r) {
        QV_PRN::PrnText(3, QString(), 0);
        for (int c = 0; c <= 8; ++c) {
            QString cell = QV_STD::StrFormat(aligns[c], widths[c], flxgLst->text(r, c).trimmed());
            // The blank after each cell but the last matches the blanks joining the headings,
            // which keeps both aligned.
            if (c < 8) cell += QLatin1Char(' ');
            // Subjects and numbers are the user's own text: a "$" in them prints as typed.
            QV_PRN::PrnText(0, cell, 0, QV_PRN::Text::Literal);
        }
        QV_PRN::PrnText(0, QString(), 2);
    }
    QV_PRN::PrnRule(3, total, QStringLiteral("="));
    QV_PRN::BufToDocu();
    QVPRNDOCU::instance().DocuCVQV(true);
}
