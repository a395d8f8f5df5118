// The address book's turnover grid (monthly net turnover of the working year and the
// year before, corrected cell by cell and stored under the record lock) and the information text
// (its first 256 characters in the value record, a longer text whole in a file).
#include "ADRBOOK.h"

#include "ADR_F.h"
#include "Dialogs.h"
#include "Grid.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys_window.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

using namespace ADR_F;

namespace {

QString amount(double stored) { return QV_STD::AmtFormat(0, 0, stored).trimmed(); }

} // namespace

// ---- the grid ----------------------------------------------------------------------------------

void ADRBOOK::ListDef()
{
    rt::Grid* g = flxG[0];
    QWidget* frame = fraData[4];
    g->setFontBold(false);
    g->setCols(3);
    g->setRows(14);
    g->setFixedRows(1);
    g->setFixedCols(1);
    double width = rt::toTwips(frame->width()) - 240;
    if (width < 2000) width = rt::toTwips(SSTab1->width()) - 480;   // not laid out yet
    const double height = 14 * (g->rowHeight(0) + 15);
    g->setGeometry(rt::toPx(120), rt::toPx(240), rt::toPx(width), rt::toPx(height));
    g->setColWidth(0, std::floor(0.14 * width));
    g->setColWidth(1, std::floor(0.43 * width));
    g->setColWidth(2, std::floor(0.43 * width));
    g->setColAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    g->setColAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    g->setColAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    g->setText(0, 0, QV_STD::CurrName(QV_STD::WhgModus).trimmed());
    for (int m = 1; m <= 12; ++m) g->setText(m, 0, QV_STD::MonthName(m).left(3));
    g->setText(13, 0, QStringLiteral("Sum"));
    const QColor fixed = palette().color(QPalette::Button);
    for (int c = 1; c <= 2; ++c) g->setCellBackColor(13, c, fixed);
    txtEdit->clear();
    txtEdit->resize(rt::toPx(g->colWidth(1)), rt::toPx(g->rowHeight(1)));
}

void ADRBOOK::ListShow()
{
    rt::Grid* g = flxG[0];
    g->setText(0, 1, QString::number(AdrHead.Jahr + 1900));
    g->setText(0, 2, QString::number(AdrHead.Jahr + 1899));
    double sum1 = 0, sum2 = 0;
    for (int m = 1; m <= 12; ++m) {
        g->setText(m, 1, amount(AdrVal.UmsJahr[m - 1]));
        g->setText(m, 2, amount(AdrVal.UmsVorjahr[m - 1]));
        sum1 += AdrVal.UmsJahr[m - 1];
        sum2 += AdrVal.UmsVorjahr[m - 1];
    }
    g->setText(13, 1, amount(sum1));
    g->setText(13, 2, amount(sum2));
}

void ADRBOOK::ListVals()
{
    rt::Grid* g = flxG[0];
    for (int m = 1; m <= 12; ++m) {
        AdrVal.UmsJahr[m - 1] = QV_STD::AmtParse(g->text(m, 1));
        AdrVal.UmsVorjahr[m - 1] = QV_STD::AmtParse(g->text(m, 2));
    }
}

void ADRBOOK::ListEdit(const QString& methode)
{
    rt::Grid* g = flxG[0];
    if (methode == "start") {
        if (AdrHead.anzd < 1) {
            rt::MsgBox(QStringLiteral("Es sind keine Daten angelegt!"), rt::OkOnly | rt::Information,
                       QStringLiteral("Keine Daten"));
            ListFocus();
            return;
        }
        // No lock is held while the user types: the store takes the address's lock for
        // its write and finds the address again then (ListStore).
        const int row = g->row(), col = g->col();
        AdrShow();
        g->setRow(row);
        g->setCol(col);
        SetEditState(2);
        placeEditor();
        return;
    }
    if (methode == "exit") {
        if (AdrHead.Changed != 0) {
            g->setText(g->row(), g->col(), amount(QV_STD::AmtParse(txtEdit->text())));
            ListStore();
            // Not stored (told): what was typed stays in the grid.
            if (AdrHead.Changed != 0) return;
        }
        EditState = 0;
        txtEdit->setVisible(false);
        AdrShow();
        SetEditState(0);
        setDefaultButton(cmdKeys[1]);
        ListFocus();
    }
}

void ADRBOOK::flxG_Click(int row, int col)
{
    rt::Grid* g = flxG[0];
    if (EditState == 0) {
        // The header and the sum row start no entry.
        if (row < 1 || row > 12) return;
        g->setRow(row);
        g->setCol(std::clamp(col, 1, 2));
        ListEdit(QStringLiteral("start"));
    } else if (EditState == 2) {
        g->setRow(std::clamp(row, 1, 12));
        g->setCol(std::clamp(col, 1, 2));
        placeEditor();
    }
}

void ADRBOOK::placeEditor()
{
    rt::Grid* g = flxG[0];
    if (g->row() < 1 || g->row() > 12) g->setRow(std::clamp(g->row(), 1, 12));
    if (g->col() < 1 || g->col() > 2) g->setCol(std::clamp(g->col(), 1, 2));
    const QRect r = g->cellRectIn(fraData[4]);
    const int inset = rt::toPx(8);
    txtEdit->setGeometry(r.x(), r.y() + inset, std::max(1, r.width() - inset), std::max(1, r.height() - inset));
    editRow_ = g->row();
    editCol_ = g->col();
    txtEdit->setText(g->currentText());
    txtEdit->setVisible(true);
    txtEdit->raise();
    QV_STD::FocusSet(txtEdit);
}

// The cell that the editor leaves takes its text as an amount; the editor is hidden.
void ADRBOOK::editorToCell()
{
    if (!txtEdit->isVisible()) return;
    flxG[0]->setText(editRow_, editCol_, amount(QV_STD::AmtParse(txtEdit->text())));
    txtEdit->setVisible(false);
}

bool ADRBOOK::editorEvent(QEvent* e)
{
    rt::Grid* g = flxG[0];
    int len = 16;
    if (e->type() == QEvent::FocusIn) {
        int key = 0;
        QV_Sys::TxtEdit(QStringLiteral("start"), key, 21, len, txtEdit);
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (EditState != 2) return false;
    switch (k->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        g->setCol(g->col() == 1 ? 2 : 1);
        placeEditor();
        return true;
    case Qt::Key_Up:
        if (g->row() >= 2) {
            g->setRow(g->row() - 1);
            placeEditor();
        }
        return true;
    case Qt::Key_Down:
        if (g->row() <= 11) {
            g->setRow(g->row() + 1);
            placeEditor();
        }
        return true;
    case Qt::Key_Escape:
        // The typed text stays in the editor until it is placed on a cell again.
        txtEdit->setVisible(false);
        QV_STD::FocusSet(g);
        return true;
    default: break;
    }
    const QString t = k->text();
    if (t.size() != 1 || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    int key = t[0].unicode();
    QV_Sys::TxtEdit(QStringLiteral("key"), key, 21, len, txtEdit);
    return key == 0;
}

// ---- the information text ------------------------------------------------------------------------

void ADRBOOK::InfoLoad(int recNo)
{
    const QString own = QV_STD::RTrim(AdrVal.Info.str());
    if (recNo > 0) {
        const QString path = AdrInfoPath(recNo);
        if (QV_STD::FileExists(path)) {
            QString text;
            QV_FIL::TextFileRead(path, text);
            txtInfo->setPlainText(text);
            return;
        }
        // A file of the older name is this address's only when the shared folder can
        // hold no other book's file of that name and the text begins as the address's
        // own short text does; then it moves to the current name.
        const QString legacy = AdrInfoLegacyPath(recNo);
        if (!legacy.isEmpty() && !own.isEmpty()) {
            QString text;
            QV_FIL::TextFileRead(legacy, text);
            if (QV_STD::RTrim(text.left(256)) == own) {
                txtInfo->setPlainText(text);
                InfoSave(recNo);
                const bool kept = txtInfo->toPlainText().size() <= 256 || QV_STD::FileExists(path);
                if (kept) QV_STD::FileKill(legacy);
                return;
            }
        }
    }
    txtInfo->setPlainText(own);
}

void ADRBOOK::InfoSave(int recNo)
{
    if (recNo <= 0) return;
    const QString path = AdrInfoPath(recNo);
    const QString text = txtInfo->toPlainText();
    if (text.size() > 256) QV_FIL::TextFileWrite(path, text);
    else if (QV_STD::FileExists(path)) QV_STD::FileKill(path);
}
