#pragma once
// rt::Grid: the list grid of the windows, on QTableWidget, with the cell-addressed
// operations the windows' code uses. Rows and columns count from 0 and include the
// fixed (title) rows and columns, which are ordinary cells drawn like headers and never
// selected. The fixed rows stay in view above the scrolling rows. Widths and heights are
// in twips.
//
//   auto* g = new rt::Grid(client());
//   g->setCols(9); g->setRows(7); g->setFixedRows(1); g->setFixedCols(1);
//   g->setColWidth(2, 0.25 * gridWidth);  g->setColAlignment(5, Qt::AlignRight | Qt::AlignTop);
//   g->setText(0, 2, "Buchungstext");     g->setText(r, 4, code + "\r\n" + name);  // two lines
//   g->setRedraw(false); ... fill ...; g->setRedraw(true);   // around bulk changes
//   g->setRow(r); g->setCol(1); g->setColSel(8);              // select row r, columns 1..8
//   QString tsv = g->clip();                                   // selected cells as text
//   QRect box = g->cellRectIn(client());   // place an edit box over the current cell
//
// The fixed rows hold their cells' texts and looks in the grid itself, not as items of
// the table: a title row of many columns costs a text a column, and the title strip
// draws them from there.
//
// While the grid has the focus a wheel turn reaches the focused control as Alt+Up or
// Alt+Down (rt::wheelHook); the window's key handler gives those keys their meaning.
// setWheelAsKeys(false) leaves the wheel to the grid's own scrolling.
#include <QColor>
#include <QTableWidget>

#include <map>
#include <utility>
#include <vector>

namespace rt {

class FixedRowsPainter;

class Grid : public QTableWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    // Shape.
    int rows() const { return rowCount(); }
    int cols() const { return columnCount(); }
    void setRows(int n);
    void setCols(int n);
    int fixedRows() const { return fixedRows_; }
    int fixedCols() const { return fixedCols_; }
    void setFixedRows(int n);
    void setFixedCols(int n);

    // Cell texts. A CR LF inside a text shows as a second line; text() gives it back
    // as stored.
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    QString currentText() const { return text(row(), col()); }
    void setCurrentText(const QString& t) { setText(row(), col(), t); }
    // The texts of one row from column `col` on, one a cell, set in one go; the views
    // hear of them once (while drawing is off, when it is on again). An empty text makes
    // no cell where there is none: the grid reads a cell it never made as empty.
    void setTexts(int row, int col, const QStringList& texts);
    // Empties every cell, keeps shape, widths and titles' places (the titles too).
    void clearTexts();
    // Appends a row (or inserts it before `before`) with TAB-separated cell texts.
    void addItem(const QString& tabbedText, int before = -1);
    void removeItem(int row);

    // Sizes in twips.
    double colWidth(int col) const;
    void setColWidth(int col, double twips);
    // The width that columns added by setCols take; the columns there keep theirs.
    void setColWidthDefault(double twips);
    // The widths of the columns from `from` on, one a column, set as a whole: the time
    // grows with the columns, where one setColWidth a column would cost each column
    // in proportion to all the others.
    void setColWidths(int from, const std::vector<double>& twips);
    double rowHeight(int row) const;
    void setRowHeight(int row, double twips);
    void setRowHeightMin(double twips);
    double rowHeightMin() const { return rowHeightMin_; }

    // Alignment of a column's cells, kept for cells filled later.
    Qt::Alignment colAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment a);
    // Alignment of one cell; it stays when rows or columns change. A cell never set
    // follows its column.
    Qt::Alignment cellAlignment(int row, int col) const;
    void setCellAlignment(int row, int col, Qt::Alignment a);

    // Colours of a cell; an invalid colour restores the default.
    void setCellBackColor(int row, int col, const QColor& c);
    void setCellForeColor(int row, int col, const QColor& c);
    QColor cellBackColor(int row, int col) const;
    QColor cellForeColor(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);
    void setFontBold(bool bold);   // whole grid

    // Current cell and selection: the selection spans from (row, col) to
    // (rowSel, colSel); setting row or col moves both ends there.
    int row() const { return row_; }
    int col() const { return col_; }
    int rowSel() const { return rowSel_; }
    int colSel() const { return colSel_; }
    void setRow(int r);
    void setCol(int c);
    void setRowSel(int r);
    void setColSel(int c);
    // Selection highlighting on or off (the cells keep their selection).
    void setHighLight(bool on);
    bool highLight() const { return highLight_; }

    // First scrollable row shown at the top.
    int topRow() const;
    void setTopRow(int r);

    // Drawing off and on around bulk changes.
    void setRedraw(bool on);
    bool redraw() const { return redraw_; }

    // Selected cells as text: TAB between cells, CR between rows. setClip fills the
    // selection from such a text.
    QString clip() const;
    void setClip(const QString& text);
    void copyToClipboard() const;

    // Sorts rows from..to (inclusive) by a column's text, ascending, ignoring case.
    void sortRows(int from, int to, int col);

    // Geometry of the current cell in twips, relative to the grid's inner area.
    double cellLeft() const;
    double cellTop() const;
    double cellWidth() const;
    double cellHeight() const;
    // The current cell's rectangle in the coordinates of another widget (pixels).
    QRect cellRectIn(const QWidget* other) const;

    // Row and column under the mouse at the last press (-1 when outside the cells).
    int mouseRow() const { return mouseRow_; }
    int mouseCol() const { return mouseCol_; }

    void setWheelAsKeys(bool on) { wheelAsKeys_ = on; }

signals:
    // The current cell changed (by the program or the user).
    void rowColChanged();

protected:
    void updateGeometries() override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    friend class FixedRowsPainter;

    // A cell of a fixed row: its text, and the looks set for it alone.
    struct FixedLook {
        QColor back, fore;
        bool bold = false;
        int align = -1;   // -1: the column's
    };
    bool inFixedRow(int row, int col) const
    {
        return row >= 0 && row < fixedRows_ && row < rows() && col >= 0 && col < cols();
    }
    QString fixedText(int row, int col) const;
    void setFixedText(int row, int col, const QString& text);
    FixedLook fixedLook(int row, int col) const;
    template <class Change>
    void changeFixedLook(int row, int col, Change&& change);
    void fixedCellChanged(int row, int col);
    // Rows or columns dropped: what the fixed rows kept there goes with them.
    void dropFixedBeyond(int rows, int cols);
    // A row joins or leaves the fixed rows: its cells move from the items to the fixed
    // rows' texts, or back.
    void rowToFixed(int row);
    void rowFromFixed(int row);
    // A row inserted or removed at `row` among the fixed rows.
    void fixedRowInserted(int row);
    void fixedRowRemoved(int row);

    QTableWidgetItem* cell(int row, int col);
    // Sets the text of a scrolling row's cell, making the cell when there is none.
    void putText(int row, int col, const QString& text);
    const QTableWidgetItem* cellIf(int row, int col) const;
    void styleCell(int row, int col);
    void styleItem(QTableWidgetItem* it, int row, int col);
    void styleAll();
    // Item changes made in bulk reach the views as one change of the whole grid: the
    // change of each item would have every view place its cell anew. Made while drawing
    // is off, the one change follows when it is on again.
    template <class Change>
    void quietly(Change&& change);
    void announceItems();
    void applySelection();
    void fromUserSelection();
    bool isFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
    void setRowPx(int row, int px);
    // Moves the fixed rows out of the scrolling area into the title strip above it.
    void syncFixedRows();

    int fixedRows_ = 1, fixedCols_ = 1;
    int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
    int mouseRow_ = -1, mouseCol_ = -1;
    double rowHeightMin_ = 0;
    bool highLight_ = true, redraw_ = true, wheelAsKeys_ = true, syncing_ = false;
    bool itemsChanged_ = false; // items changed quietly, the views not yet told
    std::vector<Qt::Alignment> colAlign_;
    // The texts of a fixed row one after another in one string, each column's place
    // (start, length) beside it: a title row of many columns is one block of memory.
    struct FixedLine {
        QString chars;
        std::vector<std::pair<qsizetype, qsizetype>> at;
        qsizetype unused = 0;   // characters of texts since replaced or dropped
    };
    std::vector<FixedLine> fixedTexts_;                      // by row, of the fixed rows
    std::map<std::pair<int, int>, FixedLook> fixedLooks_;   // (row, col) set on their own
    bool fixedChanged_ = false;                              // fixed cells changed while drawing was off
    // Shows the fixed rows (same model) in the place of the hidden column header, so
    // they stay in view however the rows below scroll.
    QTableView* fixedView_ = nullptr;
};

} // namespace rt
