// The result grids of the period settlement: turnover by group with its totals line,
// payments by payment account with their totals line, discounts and extraordinary items;
// their keys, pop-up menu and the copy commands.
#include "ADRABR.h"

#include "Fit.h"
#include "Grid.h"
#include "QV_STD.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include <algorithm>

namespace {

// Builds the five result grids, writes the settlement's figures into them and handles their keys
// and clicks. InitGrids lays out rows from GrpAnz and ZeAnz and names them from the identifier
// tables; ListAbr later writes amounts by the same row numbers, so it relies on InitGrids having
// run with the same counts. Identifier i stands in row i, and element 0 of a result table belongs
// in the last row, "Nicht kontiert". Grids 1 and 3 hold the totals of grids 0 and 2 and share
// their column widths, while grid 4 has three rows of its own.
constexpr double ColWidths[7] = {600, 1700, 1500, 1200, 1500, 400, 1500};

QString amount(double stored) { return QV_STD::AmtFormat(0, 0, stored); }

// Fills the three amount columns 2 to 4 of a row. A sign of -1 turns the stored value round for
// display: -50 appears as 50.
void writeAmounts(rt::Grid* g, int row, const AbrWert& w, double sign = 1)
{
    g->setText(row, 2, amount(sign * w.Netto));
    g->setText(row, 3, amount(sign * w.Ust));
    g->setText(row, 4, amount(sign * w.Brutto));
}

void layoutGrid(rt::Grid* g, int rows, int fixedRows, const QColor& back)
{
    // Cleared before the new counts are set, so nothing of an earlier layout remains. All grids
    // get seven columns, filled or not, because InitGrids evens out the widths column by column.
    g->clear();
    g->setCols(7);
    g->setRows(rows);
    g->setFixedRows(fixedRows);
    g->setFixedCols(1);
    g->setRowHeightMin(240);
    g->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    g->setFontBold(false);
    for (int c = 0; c < 7; ++c) g->setColWidth(c, ColWidths[c]);
    for (int c = 2; c <= 4; ++c) g->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    g->setColAlignment(5, Qt::AlignCenter);
    QPalette p = g->palette();
    p.setColor(QPalette::Base, back);
    g->setPalette(p);
}

// A data grid: title row, one row per identifier, "Nicht kontiert" in red.
void identifierRows(rt::Grid* g, const std::vector<FBKNN_F::KnnRecord>& knn, int count, bool groups,
                    const QString& curr)
{
    const QString zero = QV_STD::AmtFormat(0, 2, 0);
    const char* const titles[6] = {"", "Art", "netto", "USt", "brutto", "Gr"};
    // The sixth title, "Gr", is left out where the rows carry no group.
    for (int c = 0; c < (groups ? 6 : 5); ++c) g->setText(0, c, QString::fromLatin1(titles[c]));
    for (int i = 1; i <= count; ++i) {
        // The table counts from 1, so it must hold at least count + 1 elements; element 0 is not
        // shown here.
        const FBKNN_F::KnnRecord& k = knn[std::size_t(i)];
        g->setText(i, 0, k.Kenner.str());
        g->setText(i, 1, k.KnnBez.str());
        for (int c = 2; c <= 4; ++c) g->setText(i, c, zero);
        if (groups) g->setText(i, 5, QStringLiteral("(%1)").arg(k.Gruppe));
    }
    // layoutGrid was given count + 2 rows: with 5 identifiers these are the title in row 0, rows 1
    // to 5 and "Nicht kontiert" in row 6.
    const int last = count + 1;
    g->setText(last, 1, QStringLiteral("Nicht kontiert"));
    for (int c = 2; c <= 4; ++c) g->setText(last, c, zero);
    g->setCellForeColor(last, 1, QColor(255, 0, 0));
    Q_UNUSED(curr);
    // Row 1 exists even without identifiers; it is then "Nicht kontiert".
    g->setRow(1);
}

} // namespace

void ADRABR::InitGrids()
{
    const QString curr = QV_STD::CurrName(QV_STD::WhgModus);
    const QPalette pal = QApplication::palette();
    const QColor tip = pal.color(QPalette::ToolTipBase), menu = pal.color(QPalette::Window);
    const double rowH = 240;

    // The grids with titles have one fixed row, the others none, since their row 0 already holds
    // figures.
    layoutGrid(flxGData[0], GrpAnz + 2, 1, Qt::white);
    layoutGrid(flxGData[1], 1, 0, tip);
    layoutGrid(flxGData[2], ZeAnz + 2, 1, Qt::white);
    layoutGrid(flxGData[3], 1, 0, tip);
    layoutGrid(flxGData[4], 3, 0, menu);

    identifierRows(flxGData[0], GrpKnn, GrpAnz, true, curr);
    identifierRows(flxGData[2], ZeKnn, ZeAnz, false, curr);
    for (int t : {1, 3}) {
        rt::Grid* g = flxGData[t];
        g->setText(0, 0, curr);
        g->setText(0, 1, QStringLiteral("Summen"));
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    flxGData[4]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxGData[4]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const QString g = Gruppe();
    if (g == "DBT" || g == "MTR" || g == "EGT" || g == "VSA" || g == "KRD") {
        const bool krd = g == "KRD";
        // The row order is fixed: ListAbr writes SktSum, AoaSum and AoeSum into rows 0, 1 and 2.
        const QString rows[3][2] = {
            {QStringLiteral("SKT"), QString::fromUtf8("Nachlässe")},
            {krd ? QStringLiteral("AOA") : QStringLiteral("AFA"),
             krd ? QStringLiteral("A.o.Aufwand") : QStringLiteral("AfA / A.o.Aufwand")},
            {QStringLiteral("AOE"), QStringLiteral("A.o.Ertrag")},
        };
        for (int r = 0; r < 3; ++r) {
            flxGData[4]->setText(r, 0, rows[r][0]);
            flxGData[4]->setText(r, 1, rows[r][1]);
        }
    }

    // Each column as wide as the widest text any of the five grids shows in it, the same
    // in all of them so that the totals stand under their figures; each grid shows all
    // its columns side by side.
    for (int i = 0; i <= 4; ++i) rt::columnsToTexts(flxGData[i]);
    for (int c = 0; c < 7; ++c) {
        int widest = 0;
        for (int i = 0; i <= 4; ++i) widest = std::max(widest, flxGData[i]->columnWidth(c));
        for (int i = 0; i <= 4; ++i) flxGData[i]->setColumnWidth(c, widest);
    }
    // All grids now have equal columns, so the width of the first one serves for every grid.
    const int gridPx = rt::gridWidthNeeded(flxGData[0]);

    // Heights: seven rows of turnover, five of payments, one per totals line, three below.
    const int frameW = gridPx + rt::toPx(180);
    flxGData[0]->resize(gridPx, rt::toPx(7 * rowH + 60));
    flxGData[2]->resize(gridPx, rt::toPx(5 * rowH + 60));
    for (int t : {1, 3}) flxGData[t]->resize(gridPx, rt::toPx(rowH + 30));
    flxGData[4]->setGeometry(rt::toPx(90), rt::toPx(240), gridPx, rt::toPx(3 * rowH + 30));
    fraData[0]->setTitle(g == "KRD" ? QStringLiteral("Aufwand (Soll)") : QString::fromUtf8("Umsatzerlöse (Soll)"));
    fraData[0]->resize(frameW, fraData[0]->height());
    fraData[1]->resize(frameW, fraData[1]->height());
    // 3 * 240 + 30 + 360 gives 1110. Grid 4 starts at 240 and is 750 high, so it ends at 990 and
    // 120 stay free below it.
    fraData[2]->resize(frameW, rt::toPx(3 * rowH + 30 + 360));
    FormArrange();
}

void ADRABR::ListAbr(const QString& command)
{
    if (command != "out") return;
    const bool ist = IstOption == -1;
    const QString g = Gruppe();
    QString base;
    if (g == "DBT" || g == "VSA" || g == "MTR") base = QString::fromUtf8("Erlöse und Aufteilung");
    else if (g == "EGT") base = QStringLiteral("Einnahmen und Aufteilung");
    else if (g == "KRD") base = QStringLiteral("Aufwand und Aufteilung");
    // A group without a text here keeps the title InitGrids gave the frame.
    if (!base.isEmpty()) fraData[0]->setTitle(base + (ist ? QStringLiteral(" (IST)") : QStringLiteral(" (SOLL)")));

    // Books that did not read give no figures, not even zeros: the cells stay empty.
    const bool unread = !AbrUnread.isEmpty();
    // Empty texts are written, not merely skipped, so that figures of an earlier calculation
    // disappear as well.
    auto write = [unread](rt::Grid* g, int row, const AbrWert& w, double sign = 1) {
        if (!unread) return writeAmounts(g, row, w, sign);
        for (int c = 2; c <= 4; ++c) g->setText(row, c, QString());
    };
    const auto& ums = ist ? UmsIst : UmsSoll;
    for (int i = 1; i <= GrpAnz; ++i) write(flxGData[0], i, ums[std::size_t(i)]);
    // Element 0 collects what has no identifier: with GrpAnz 5 it goes to row 6. The payments
    // below follow the same pattern.
    write(flxGData[0], GrpAnz + 1, ums[0]);
    write(flxGData[1], 0, ist ? IstSum : SollSum);
    for (int i = 1; i <= ZeAnz; ++i) write(flxGData[2], i, ZeWerte[std::size_t(i)]);
    write(flxGData[2], ZeAnz + 1, ZeWerte[0]);
    write(flxGData[3], 0, ZeSum);
    // These three sums are shown with their sign reversed.
    write(flxGData[4], 0, SktSum, -1);
    write(flxGData[4], 1, AoaSum, -1);
    write(flxGData[4], 2, AoeSum, -1);
}

void ADRABR::CopyGrid(int index)
{
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(flxGData[index]->clip());
}

// Keys and mouse buttons of the five grids; true when the event was taken.
bool ADRABR::gridEvent(rt::Grid* g, int index, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool alt = k->modifiers() & Qt::AltModifier;
        if (alt && k->key() == Qt::Key_Up) {
            const int top = g->topRow();
            // Stops at the first row below the title. The key counts as taken even at the limit,
            // so the grid does not act on it as well.
            if (top - 1 >= g->fixedRows()) g->setTopRow(top - 1);
            return true;
        }
        if (alt && k->key() == Qt::Key_Down) {
            const int top = g->topRow();
            // With 7 rows the top row goes no further than 5, so the last two rows stay in view.
            if (top + 1 < g->rows() - 1) g->setTopRow(top + 1);
            return true;
        }
        if (k->key() == Qt::Key_Home && !alt) {
            // The one-row totals lines have no row 1.
            if (g->rows() < 2) return true;
            // The column is kept while the row changes; the selection then runs from it to the
            // last column.
            const int c = g->col();
            g->setRow(1);
            g->setCol(c);
            g->setRowSel(1);
            g->setColSel(g->cols() - 1);
            g->setTopRow(1);
            return true;
        }
        if (k->key() == Qt::Key_End && !alt) {
            const int c = g->col();
            // Works for the one-row grids too, where the last row is 0.
            g->setRow(g->rows() - 1);
            g->setCol(c);
            g->setRowSel(g->rows() - 1);
            g->setColSel(g->cols() - 1);
            return true;
        }
        // Plain letters, with or without Shift, are commands; with Alt or Ctrl they are left to
        // menus and shortcuts.
        if (!k->text().isEmpty() && k->text().at(0).isLetter() && !alt && !(k->modifiers() & Qt::ControlModifier)) {
            HotKey(k->text().at(0).unicode());
            return true;
        }
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress && (index == 0 || index == 2)) {
        auto* m = static_cast<QMouseEvent*>(e);
        rt::MenuArray* edit = menuArray(2);
        // Set on every mouse button, so the copy item also fits when the menu is opened from the
        // menu bar afterwards. A left click is not taken, and the grid still selects the cell.
        edit->setVisible(6, index == 0);
        edit->setVisible(7, index == 2);
        if (m->button() == Qt::RightButton) {
            edit->popup(m->globalPosition().toPoint());
            return true;
        }
    }
    return false;
}
