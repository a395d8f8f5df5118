// The receivables window's two lists: the open items with their status steps and the
// settlement accounts of tenants and owners with their marks.
#include "ADRFRD.h"

#include "Grid.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_who.h"

#include <QApplication>
#include <QKeyEvent>

// ---- open items ------------------------------------------------------------------------------

void ADRFRD::ListOfp()
{
    // Each row reads its receipt afresh: held, a read is one record read.
    RBX_F::BookHold hold;
    picListe->setVisible(false);
    InitGrids(OfpAnzahl);
    flxgLst->setRedraw(false);
    for (int i = 1; i <= OfpAnzahl; ++i) {
        OfpRow(QStringLiteral("get"), i);
        // A matched turnover stays with its item until booked or taken back.
        showPayment(i, OfpLst[size_t(i)].Zahl);
    }
    listShown(OfpSumme);
}

void ADRFRD::OfpRow(const QString& cmd, int row)
{
    if (row < 1 || row > OfpAnzahl) return;
    if (cmd == "get") {
        const std::array<QString, 9> t = ADRFRD_F::OfpRowTexts(*this, row);
        for (int c = 1; c <= 6; ++c) flxgLst->setText(row, c, t[c]);
        flxgLst->setText(row, 0, t[0]);
        flxgLst->setText(row, 7, t[7]);
        flxgLst->setText(row, 8, t[8]);
    } else if (cmd == "put") {
        // The row's receipt as it stands now is written back under its record lock, found
        // by its number and date: never into a receipt that moved into the row's place.
        OfpItem& item = OfpLst[size_t(row)];
        RBX_F::RbHead.Gruppe = AdrTyp;
        const RBX_F::RbRecord who = RBX_F::RbWho(item.BelNr, item.BelDatum, item.AdrIdx);
        const QV_STD::Placed found = RBX_F::RbLockKept(MDT_F::MdtNr, OfpJahr, who, item.BelIdx);
        if (found.ambiguous) RBX_F::RbTellAmbiguous(who, QStringLiteral("Offene Posten"));
        if (const int at = found.found() ? found.place : 0; at > 0) {
            item.BelIdx = at;
            RBX_F::RbFile("put", MDT_F::MdtNr, OfpJahr, at);
            RBX_F::RbFile("unlock", MDT_F::MdtNr, OfpJahr, at);
        }
    }
}

void ADRFRD::OfpStatus(const QString& cmd, int row)
{
    if (ListModus == 1) {
        // The settlement-account list: only the mark acts, on the selected row.
        if (cmd == "set" && ADRFRD_F::VrrMark(*this, flxgLstV->rowSel())) {
            const int r = flxgLstV->rowSel();
            const VrrItem& v = VrrLst[r];
            flxgLstV->setText(r, 1, v.Markiert == 0 ? QString() : ADRFRD_F::MarkLetter(-1, v.LsFlag, v.Saldo > 0 ? 1 : -1));
        }
        if (cmd == "set") ListFocus();
        return;
    }
    if (OfpAnzahl < 1) return;
    // The current row into view, the selection to the last column.
    const int cur = flxgLst->row();
    if (cur < flxgLst->topRow()) flxgLst->setTopRow(cur);
    else flxgLst->scrollTo(flxgLst->model()->index(cur, 0));
    flxgLst->setColSel(flxgLst->cols() - 1);

    const ADRFRD_F::StepResult r = ADRFRD_F::OfpStep(*this, cmd, row);
    if (!r.done) return;
    if (r.clearPayment) {
        flxgLst->setText(row, 9, QString());
        flxgLst->setText(row, 10, QString());
    }
    OfpRow(QStringLiteral("get"), row);
    ParmShow();
    if (r.cursorDown) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(flxgLst, &down);
        // The grid's own key handling keeps the selection on the visible cells only.
        if (flxgLst->row() == cur && cur < flxgLst->rows() - 1) flxgLst->setRow(cur + 1);
        flxgLst->setColSel(flxgLst->cols() - 1);
    }
    ListFocus();
}

// ---- settlement accounts -----------------------------------------------------------------------

void ADRFRD::InitGridVrr()
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    flxgLstV->setRedraw(false);
    flxgLstV->clearTexts();
    flxgLstV->setCols(8);
    flxgLstV->setRows(VrrAnzahl + 2);
    flxgLstV->setFixedRows(1);
    flxgLstV->setFixedCols(0);
    flxgLstV->setFontBold(false);
    flxgLstV->setRowHeightMin(240);
    for (int c = 0; c < 8; ++c) flxgLstV->setColAlignment(c, left);
    flxgLstV->setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    const QString person = AdrTyp == "MTR"   ? QStringLiteral("Mieter")
                           : AdrTyp == "EGT" ? QStringLiteral("Eigentümer")
                                             : QStringLiteral("Person");
    const QString titles[] = {QStringLiteral("WNr"), QStringLiteral("X"), person, QStringLiteral("Forderung"),
                              QStringLiteral("BE"), QString(), QString(), QString()};
    for (int c = 0; c < 8; ++c) flxgLstV->setText(0, c, titles[c]);
    const int last = VrrAnzahl + 1;
    const QColor info = QApplication::palette().color(QPalette::ToolTipBase);
    for (int c = 0; c < 8; ++c) flxgLstV->setCellBackColor(last, c, info);
    flxgLstV->setRedraw(true);
}

void ADRFRD::ListVrr()
{
    flxgLstV->setVisible(false);
    InitGridVrr();
    flxgLstV->setRedraw(false);
    for (int i = 1; i <= VrrAnzahl; ++i) {
        const VrrItem& v = VrrLst[i];
        flxgLstV->setText(i, 0, QString::number(v.WNr).rightJustified(3, '0'));
        flxgLstV->setText(i, 2, v.Text.trimmed());
        flxgLstV->setText(i, 3, QV_STD::AmtFormat(0, 0, v.Saldo));
        const double shown = QV_STD::AmtParse(flxgLstV->text(i, 3));
        flxgLstV->setText(i, 1, v.Markiert == 0 ? QString() : ADRFRD_F::MarkLetter(-1, v.LsFlag, shown > 0 ? 1 : -1));
        flxgLstV->setText(i, 4, v.LsFlag != 0 ? QStringLiteral("BE") : QString());
    }
    const int last = VrrAnzahl + 1;
    flxgLstV->setText(last, 2, QStringLiteral("Gesamt (") + QString::number(VrrAnzahl) + QStringLiteral(" Konten)"));
    flxgLstV->setText(last, 3, QV_STD::AmtFormat(0, 0, VrrLst[0].Saldo));
    flxgLstV->setRedraw(true);
    flxgLstV->setRow(1);
    flxgLstV->setCol(0);
}

void ADRFRD::OfpMarkByVrr()
{
    rt::HourGlass wait;
    ADRFRD_F::OfpMarkByVrr(*this);
    for (int i = 1; i <= OfpAnzahl; ++i) {
        const OfpItem& item = OfpLst[i];
        const double shown = QV_STD::AmtParse(flxgLst->text(i, 5));
        flxgLst->setText(i, 0, ADRFRD_F::MarkLetter(item.Markiert, item.LsFlag, shown));
    }
    ParmShow();
}
