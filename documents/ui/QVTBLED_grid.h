#pragma once
// The table editor's grid: a letter row ("A", "B", ...), a number column, the title row
// 1 and one record per further row. TableGrid holds the grid's own rules -- its set-up,
// rows and columns added, inserted and deleted, cut, copy and paste as clip text,
// alignment, sums over a marked range, column widths fitted to the texts, the cell
// position text and the moves of the cell editor's keys -- on an rt::Grid that need not
// be shown, so that they run alike in the window and in tests.
//
//   rt::Grid g;  TableGrid t(&g);
//   t.GridInit();                                  // A..G, title row 1, record row 2
//   g.setRow(2); g.setCol(2); g.setRowSel(5);      // B2:B5
//   t.RangeSum();                                  // B2..B4 added up into B5
//
// Questions and warnings go through rt::MsgBox; the caller decides what a change means
// for its changed flag.
#include <QFont>
#include <QString>

namespace rt {
class Grid;
}

class TableGrid {
public:
    explicit TableGrid(rt::Grid* grid) : g(grid) {}

    rt::Grid* grid() const { return g; }
    // Texts are measured in this font when widths are fitted (the paper's font).
    QFont measureFont;

    int lastRow() const;
    int lastCol() const;

    // Empties the grid and sets it up: cols data columns and rows lines (title line
    // included), 0 for the default of 7 columns and 2 lines; the current cell is A1.
    void GridInit(int cols = 0, int rows = 0);
    // The number text of the number column ("" for row 0).
    static QString RowNumber(int row);

    // Rows: appended (current row one down), inserted before the current row (which
    // moves down with its texts), deleted after the question "Löschen von n Zeile(n)?".
    // The delete functions give true when the user said Yes.
    void RowAdd();
    void RowInsert();
    bool RowDelete();
    // Columns likewise; letters stay with the positions, texts move.
    void ColAdd();
    void ColInsert();
    bool ColDelete();

    // What a marking means for the Insert and Delete keys; None after the warning
    // "Markieren Sie komplette Spalten- oder Zeilenbereiche".
    enum class Range { Rows, Cols, None };
    Range RangeKind() const;

    // Clip text of the marked range: TAB between cells, CR between rows.
    void Copy() const;
    // Copies, then empties the marked cells.
    void CellsCut();
    // Fills the marked cells from the clipboard's text; false when it holds none.
    bool Paste();
    // Alignment code 1 left, 4 centred, 7 right, of the marked cells.
    void CellsAlign(int code);
    // The alignment code of a cell (1, 4 or 7).
    int CellAlignCode(int row, int col) const;
    // Adds up the marked part of a column (or row) but its last (bottom or right) cell
    // and writes the sum into that cell; false after a warning.
    bool RangeSum();

    // Every data column at least 1000 twips and as wide as its widest text + 120.
    void ColWidthsFit();
    // "Zelle B3 : D5": the marked rectangle's top left and bottom right cells.
    QString CellStatusText() const;

    // Moves of the cell editor's keys: Tab right and Shift+Tab left (wrapping within the
    // row), Up (not above the title row), Down (not below the last row), Shift+Down
    // (appends a row on the last row, else nothing). True when the current cell moved.
    enum class Move { Right, Left, Up, Down, DownAppend };
    bool MoveKey(Move m);

    // The marked rectangle, whichever corner the marking started from: the current
    // cell is one corner and the selection end the other.
    struct Marked {
        int top, left, bottom, right;
    };
    Marked marked() const;

private:
    void numberRows(int from);
    // Widens the number column to the largest row number.
    void fitNumberCol();
    rt::Grid* g;
};
