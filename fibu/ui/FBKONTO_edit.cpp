// The account-sheet window's own work on the listed entries: correcting the booking text
// of one entry in place, the search for an entry, and the export of the list.
#include "FBKONTO.h"

#include "CMNDLG.h"
#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "FBKONTO_export.h"
#include "FBKONTO_view.h"
#include "FIBU_F.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "dlgSrcParm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

void tabStop(QWidget* w, bool on) { w->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

} // namespace

// ---- booking-text correction -----------------------------------------------------------------

void FBKONTO::TextEdit(const QString& action)
{
    QLineEdit* box = txtEdit[0];
    if (action == "start") {
        if (Ktb.KtbAnzahl < 1) return;
        // The lock is one per copy: under a window that holds it (the journal) the
        // correction works under that lock and leaves it alone.
        editLock_ = !FIBU_F::LockHeldByWindow();
        if (editLock_ && FIBU_F::FibuLock(1, MDT_F::MdtNr, Ktb.KtbJahr) == 0) {
            editLock_ = false;
            ListFocus();
            return;
        }
        flxgLst->setHighLight(false);
        Zeile = flxgLst->rowSel() - (KopfZeilen - 1);
        if (Sheet.JournalRec(QStringLiteral("get"), Zeile) != 1) {
            editFailed(QStringLiteral("Die Buchung kann nicht gelesen werden"));
            return;
        }
        const int r = KopfZeilen + Zeile - 1;
        placeEditBox();
        tabStop(box, true);
        box->setVisible(true);
        box->setEnabled(true);
        box->raise();
        box->setText(flxgLst->text(r, 2).trimmed());
        Modus = 2;
        QV_STD::FocusSet(box);
        StateSet();
        inputKeys(true);
        for (int i = 2; i <= 6; ++i) cmdKeys[i]->setEnabled(false);
        return;
    }
    if (action != "exit" || Modus != 2) return;

    QApplication::processEvents();
    const int r = KopfZeilen + Zeile - 1;
    tabStop(box, false);
    box->setVisible(false);
    box->setEnabled(false);
    int result = 1;
    if (Ktb.KtbTextGeaendert != 0) {
        Sheet.PutText = box->text();
        // Under the year's posting mark: no other copy moves the month's entries (a
        // cancellation, a run) between the check of the listed entry and the write.
        const int monat = Sheet.BelMonat[std::size_t(qBound(0, Zeile, KtbSheet::BelLimit))];
        const FIBU_F::PostMark mark(MDT_F::MdtNr, Ktb.KtbJahr, monat);
        result = mark.ok() ? Sheet.JournalRec(QStringLiteral("put"), Zeile) : 0;
        // The grid shows the new text only when the journal holds it.
        if (result == 1 && Ktb.KtbTextGeaendert > 0) flxgLst->setText(r, 2, box->text());
    }
    if (editLock_) FIBU_F::FibuLock(0, MDT_F::MdtNr, Ktb.KtbJahr);
    editLock_ = false;
    Modus = 0;
    StateSet();
    inputKeys(false);
    for (int i = 2; i <= 6; ++i) cmdKeys[i]->setEnabled(true);
    tabStop(cmdKeys[2], true);
    tabStop(cmdKeys[3], true);
    flxgLst->setHighLight(true);
    if (result == -1) {
        // Another copy changed or removed the entry since the sheet was listed: the text
        // is not written, and the sheet is listed again as the journal now holds it.
        rt::MsgBox(QStringLiteral("Die Buchung wurde inzwischen geändert. Der Buchungstext wurde nicht gespeichert."),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Kontenblatt"));
        Ktb.KtbErstellt = 0;
        ShowKTB();
        ListFocus();
        return;
    }
    if (result == 0) {
        rt::MsgBox(QStringLiteral("Der Buchungstext konnte nicht gespeichert werden: ")
                       + QV_STD::FileNative(QV_FIL::FibuYearDir(MDT_F::MdtNr, Ktb.KtbJahr)
                                            + FIBU_F::JrnFileName(MDT_F::MdtNr, Ktb.KtbJahr, Sheet.BelMonat[std::size_t(qBound(0, Zeile, KtbSheet::BelLimit))])),
                   rt::OkOnly | rt::Critical, QStringLiteral("Kontenblatt"));
    }
    selectRow(r);
    ListFocus();
}

// The entry could not be read at the start: said, and the window stays as it was.
void FBKONTO::editFailed(const QString& text)
{
    if (editLock_) FIBU_F::FibuLock(0, MDT_F::MdtNr, Ktb.KtbJahr);
    editLock_ = false;
    flxgLst->setHighLight(true);
    rt::MsgBox(text + QChar('.'), rt::OkOnly | rt::Exclamation, QStringLiteral("Kontenblatt"));
    ListFocus();
}

// The edit box lies over the text cell of the edited row, also when the grid scrolls.
void FBKONTO::placeEditBox()
{
    QLineEdit* box = txtEdit[0];
    const int r = KopfZeilen + Zeile - 1;
    const int row = flxgLst->row(), col = flxgLst->col();
    const bool redraw = flxgLst->redraw();
    flxgLst->setRow(r);
    flxgLst->setCol(2);
    const QRect cell = flxgLst->cellRectIn(picListe);
    flxgLst->setRow(row);
    flxgLst->setCol(col);
    flxgLst->setRedraw(redraw);
    box->setGeometry(cell.x() + rt::toPx(40), cell.y() + rt::toPx(20), qMax(1, cell.width() - rt::toPx(40)),
                     qMax(1, cell.height() - rt::toPx(40)));
}

bool FBKONTO::txtEdit_KeyPress(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        TextEdit(QStringLiteral("exit"));
        return true;
    }
    if (key == Qt::Key_Escape) {
        Ktb.KtbTextGeaendert = 0;
        TextEdit(QStringLiteral("exit"));
        return true;
    }
    return false;   // plain text: every other key passes
}

// ---- search ----------------------------------------------------------------------------------

void FBKONTO::SearchKTB()
{
    dlgSrcParm dlg(this);
    dlg.setField(0, QStringLiteral("Buchungsnr."), 600, 5);
    dlg.setField(1, QStringLiteral("Betrag"), 1000, 8);
    dlg.setField(2, QStringLiteral("AdrCode"), 1000, 8);
    dlg.setField(3, QStringLiteral("Buchungstext"), 2000, 16);
    RetKey.clear();
    dlg.showModal();
    // A cancelled dialog leaves the current row where it was.
    if (RetKey != ChrCr) return;

    const int field = SrcFld;
    QString key = SrcTxt;
    if (field == 1)
        key = QV_STD::AmtFormat(0, 0, QV_STD::AmtParse(SrcTxt));
    else if (field >= 2)
        key = SrcTxt.toUpper();
    auto matches = [&](int row) {
        switch (field) {
        case 0: return flxgLst->text(row, 0) == key;
        case 1: return flxgLst->text(row, 4) == key || flxgLst->text(row, 3) == key;
        case 2: return flxgLst->text(row, 6).toUpper().contains(key);
        case 3: return flxgLst->text(row, 2).toUpper().contains(key);
        default: return false;
        }
    };
    const int fixed = flxgLst->fixedRows();
    const int start = flxgLst->row();
    // Upwards from the row above the current one, then on from the last row down to the
    // start row, which is tested last.
    for (int row = start - 1; row >= fixed; --row) {
        if (matches(row)) {
            flxgLst->setRow(row);
            return;
        }
    }
    for (int row = flxgLst->rows() - 1; row >= start && row >= fixed; --row) {
        if (matches(row)) {
            flxgLst->setRow(row);
            return;
        }
    }
    flxgLst->setRow(start);
}

// ---- export ----------------------------------------------------------------------------------

void FBKONTO::exportStep()
{
    const QString konto = KtbExport::AccountNumber(txtParm[0]->text());
    CMNDLG::ExpFile = KtbExport::FileName(MDT_F::MdtNr, Ktb.KtbJahr, konto);
    CMNDLG::ExpDir = QV_FIL::PathSlash(QV_Sys::DataPath);
    if (CMNDLG::ExportDlg(CMNDLG::ExpFile, CMNDLG::ExpDir) >= 1) {
        rt::HourGlass wait;
        ExportBuchungen(QV_FIL::PathSlash(CMNDLG::ExpDir) + CMNDLG::ExpFile);
    }
    ListFocus();
}

void FBKONTO::ExportBuchungen(const QString& path)
{
    CMNDLG::ExpCols = KtbExport::Cols;
    CMNDLG::ExpTitles = QStringList{QString()} + KtbExport::Titles();
    CMNDLG::ExpRow = QStringList();
    for (int i = 0; i <= KtbExport::Cols; ++i) CMNDLG::ExpRow << QString();
    const QString konto = KtbExport::AccountNumber(txtParm[0]->text());
    if (CMNDLG::ExportWrite(QStringLiteral("init"), path, CMNDLG::ExpTitles, CMNDLG::ExpCols) != 0) {
        // An empty sheet lists one empty row: it exports the title line alone.
        const int last = ListeLeer == -1 ? KopfZeilen - 1 : flxgLst->rows() - 1;
        for (int row = KopfZeilen; row <= last; ++row) {
            KtbView::Row cells;
            for (int col = 0; col < KtbView::Cols; ++col) cells[std::size_t(col)] = flxgLst->text(row, col);
            const QStringList values = KtbExport::Values(cells, konto);
            for (int i = 0; i < KtbExport::Cols; ++i) CMNDLG::ExpRow[i + 1] = values[i];
            CMNDLG::ExportWrite(QStringLiteral("data"), path, CMNDLG::ExpRow, CMNDLG::ExpCols);
        }
        CMNDLG::ExportWrite(QStringLiteral("clear"), path, CMNDLG::ExpRow, 0);
    }
    CMNDLG::ExpTitles.clear();
    CMNDLG::ExpRow.clear();
    CMNDLG::ExpCols = 0;
}
