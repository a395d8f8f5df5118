// The payables window's list of liabilities: its layout, its rows and the status
// commands on a row.
#include "ADRVBL.h"
#include "Fit.h"

#include "Grid.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "RBX_F.h"

// Lays out the grid of liabilities with its sums row and keeps its rows in step with the receipts.
// ListOfp rebuilds everything: it calls InitGrids for the layout, then writes columns 0 to 8 from
// the receipt texts and the payment columns from OfpZahl. OfpStatus applies a command to one
// receipt and rewrites that row through OfpRow. Grid row i stands for receipt i, since row 0 holds
// the titles.
void ADRVBL::InitGrids(int n)
{
    static const char* titles[] = {"",     "Beleg",   "vom",    "Name * Betreff", "AdrCode", "Betrag", "Art",
                                   "Status", "BE",    "ZBetrag", "ZDatum",         "BankCode", "VWZ"};
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The flexible columns share what is left after 2000 is set aside. At a grid width of 9090, w
    // is 7090, so the name column asks for about 2269 and the status column for about 567.
    const double w = rt::toTwips(flxgLst->width()) - 2000;
    const double widths[] = {250, 1200, 800, 0.32 * w, 1000, 0.12 * w, 0.06 * w, 0.08 * w, 300, 0.12 * w, 800, 600,
                             rt::toTwips(picListe->contentsRect().width())};
    const Qt::Alignment aligns[] = {left, left, left, left, left, right, Qt::AlignCenter, left, left, right,
                                    left, left, left};

    listGridStart(n);
    ListeLeer = n < 1;
    for (int c = 0; c <= 12; ++c) {
        flxgLst->setText(0, c, QString::fromUtf8(titles[c]));
        // The sums row copies the resulting width below, not the wished one, so a column altered
        // here still lines up.
        flxgLst->setColWidth(c, rt::columnTwips(flxgLst, QString::fromUtf8(titles[c]), widths[c]));
        flxgLst->setColAlignment(c, aligns[c]);
    }
    flxgLst->setRedraw(true);

    flxgSum->clearTexts();
    flxgSum->setCols(13);
    flxgSum->setRows(1);
    flxgSum->setFixedRows(0);
    flxgSum->setFixedCols(0);
    flxgSum->setFontBold(false);
    for (int c = 0; c <= 12; ++c) {
        flxgSum->setColWidth(c, flxgLst->colWidth(c));
        flxgSum->setColAlignment(c, aligns[c]);
    }
    // Placed from the list's current geometry, in pixels; FormArrange positions it again on the
    // next arrangement.
    flxgSum->setGeometry(flxgLst->x(), flxgLst->y() + flxgLst->height() + rt::toPx(20), flxgLst->width(),
                         rt::toPx(flxgSum->rowHeight(0) + 40) + 1);
    ImportGrid();
}

void ADRVBL::ListOfp()
{
    // Every row's receipt as the book stands now, found with one read of the book.
    RBX_F::BookHold hold;
    const int n = OfpCount();
    picListe->setVisible(false);
    ListeLeer = n <= 0;
    InitGrids(n);
    // InitGrids ended by switching redrawing on, so it has to go off again before the rows are
    // filled.
    flxgLst->setRedraw(false);
    const std::vector<std::array<QString, 9>> texts = OfpListTexts();
    for (int i = 1; i <= n && i <= int(texts.size()); ++i) {
        // The texts count from 0 and the grid rows from 1, hence i - 1.
        for (int c = 0; c <= 8; ++c) flxgLst->setText(i, c, texts[std::size_t(i - 1)][std::size_t(c)]);
        // A matched turnover stays with its receipt until booked or taken back.
        const auto z = OfpZahl.find(OfpRec(i));
        // A receipt without a stored payment gets an empty one.
        showPayment(i, z != OfpZahl.end() ? z->second : OfpImport::Payment());
    }
    listShown(SumOffen);
}

void ADRVBL::OfpRow(const QString& cmd, int i)
{
    // Any other command, or a row outside 1 to OfpCount(), does nothing.
    if (cmd != "get" || i < 1 || i > OfpCount()) return;
    const std::array<QString, 9> t = OfpRowTexts(i);
    for (int c = 0; c <= 8; ++c) flxgLst->setText(i, c, t[c]);
}

void ADRVBL::OfpStatus(const QString& cmd, int i)
{
    if (OfpCount() < 1 || i < 1 || i > OfpCount()) return;
    // The current row into view, the selection over the whole row.
    const int cur = flxgLst->row();
    // The view follows the grid's current row, which need not be the row i that the command works
    // on.
    if (cur < flxgLst->topRow()) flxgLst->setTopRow(cur);
    else flxgLst->scrollTo(flxgLst->model()->index(cur, 0));
    flxgLst->setColSel(flxgLst->cols() - 1);

    const StepResult r = OfpStep(cmd, i);
    // A refused step leaves texts and marks alone; scrolling and selection have already happened.
    if (!r.done) return;
    if (r.clearPayment)
        for (int c : {9, 10, 11}) flxgLst->setText(i, c, QString());
    OfpRow(QStringLiteral("get"), i);
    // Every command may change the marks, and with them "markiert".
    ParmShow();
    // On the last row the cursor stays. With 10 receipts the grid has 11 rows, and 10 < 10 fails.
    if (r.cursorDown && cur < flxgLst->rows() - 1) {
        flxgLst->setRow(cur + 1);
        flxgLst->setRowSel(cur + 1);
        flxgLst->setCol(0);
        flxgLst->setColSel(flxgLst->cols() - 1);
        flxgLst->scrollTo(flxgLst->model()->index(cur + 1, 0));
    }
    ListFocus();
}
