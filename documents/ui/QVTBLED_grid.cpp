/*
 * Carries out the table editor's rules on an rt::Grid: setting it up, changing its shape, and
 * working on the marked range. Data positions count from 1, because row 0 holds the letters and
 * column 0 the row numbers. The methods take the current cell and the selection end from the grid
 * itself at each call, so a caller sets these before calling. Changes of rows end by numbering the
 * rows and refitting the number column, while inserting or deleting a column ends in
 * ColWidthsFit(), which measures the texts through TextWidths.
 */
#include "QVTBLED_grid.h"

#include "Controls.h"
#include "Dialogs.h"
#include "Grid.h"
#include "TableText.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHeaderView>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace {

constexpr double NumberColWidth = 400, DataColWidth = 1600, FitMinWidth = 1000, FitExtra = 120;
constexpr double RowHeight = 320;

// Code 1 and any code not listed give left. CellAlignCode() is the way back, so a new code needs
// an entry in both.
Qt::Alignment alignOf(int code)
{
    switch (code) {
    case 4: return Qt::AlignCenter;
    case 7: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Redrawing off for the scope of a bulk change.
class NoRedraw {
public:
    // The destructor switches redrawing on whatever it was before, so an inner scope ends the
    // quiet of an outer one. ColInsert() and ColDelete() close their scope before they call
    // ColWidthsFit(), which opens its own.
    explicit NoRedraw(rt::Grid* g) : g_(g) { g_->setRedraw(false); }
    ~NoRedraw() { g_->setRedraw(true); }
    NoRedraw(const NoRedraw&) = delete;
    NoRedraw& operator=(const NoRedraw&) = delete;

private:
    rt::Grid* g_;
};

// Widths of texts in one font as the font lays them out. A text of plain characters
// (left to right, no marks, no controls) is as wide as its first character plus, for
// each further one, what it adds after the one before it (its width and the pair's
// kerning), each pair measured once; a text with a pair that the font joins into one
// glyph, and any other text, is measured whole. Laying out every text of a large table
// whole would cost far more than loading it.
class TextWidths {
public:
    explicit TextWidths(const QFont& font)
        : font_(font), fm_(font), chars_(Plain, Unknown), pairs_(size_t(Plain) * Plain, Unknown)
    {
    }

    // For "AV" the sum is the width of "A" plus what "V" adds after it, which is the width of "AV"
    // less that of "A", so the kerning is counted. An empty text gives 0. Half of a surrogate pair
    // is no plain character and sends the text to the whole measurement.
    double operator()(const QString& text)
    {
        double w = 0;
        int before = -1;
        for (const QChar ch : text) {
            const int i = plainIndex(ch.unicode());
            if (i < 0) return fm_.horizontalAdvance(text);
            const double add = before < 0 ? charWidth(i) : after(before, i);
            if (add == Joined) return fm_.horizontalAdvance(text);
            w += add;
            before = i;
        }
        return w;
    }

private:
    // The Windows-1252 characters beyond Latin-1, after the Latin characters up to 0x17F.
    static constexpr char16_t Extra[] = {0x0192, 0x02C6, 0x02DC, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C,
                                         0x201D, 0x201E, 0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A,
                                         0x20AC, 0x2122};
    static constexpr int Latin = 0x180, Plain = Latin + int(std::size(Extra));
    // NaN equals nothing, not even itself, so an entry still to be measured has to be found with
    // std::isnan; a comparison with Unknown would never be true. Joined is infinity, which does
    // compare equal to itself.
    static constexpr float Unknown = std::numeric_limits<float>::quiet_NaN();
    static constexpr float Joined = std::numeric_limits<float>::infinity();   // a ligature

    static int plainIndex(char16_t u)
    {
        // Controls, 0x7F to 0x9F and the soft hyphen 0xAD are left out, so a text that holds one
        // is measured whole.
        if (u < Latin) return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u != 0xAD) ? int(u) : -1;
        // The binary search needs Extra in ascending order. The euro sign 0x20AC stands at place
        // 18 there, so its index is 384 + 18 = 402, and charOf() turns 402 back into it.
        const auto* at = std::lower_bound(std::begin(Extra), std::end(Extra), u);
        return at != std::end(Extra) && *at == u ? Latin + int(at - std::begin(Extra)) : -1;
    }
    static QChar charOf(int i) { return QChar(i < Latin ? char16_t(i) : Extra[i - Latin]); }

    double charWidth(int i)
    {
        float& w = chars_[size_t(i)];
        if (std::isnan(w)) w = float(fm_.horizontalAdvance(QString(charOf(i))));
        return w;
    }
    // What character b adds after a: the pair's width less a's, or Joined.
    double after(int a, int b)
    {
        // The table has one row of Plain entries for each first character. With Plain = 404 that
        // is 163216 floats, set aside anew for each TextWidths object.
        float& k = pairs_[size_t(a) * Plain + size_t(b)];
        if (std::isnan(k)) {
            const QChar chars[2] = {charOf(a), charOf(b)};
            const QString pair(chars, 2);
            QTextLayout layout(pair, font_);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            qsizetype glyphs = 0;
            // The layout may split a pair into several glyph runs, for instance when the
            // characters come from different fonts, so the glyphs are added up over the runs. A
            // total other than two means that the pair cannot be taken as two single widths.
            for (const QGlyphRun& run : layout.glyphRuns()) glyphs += run.glyphIndexes().size();
            k = glyphs != 2 ? Joined : float(fm_.horizontalAdvance(pair) - charWidth(a));
        }
        return k;
    }

    QFont font_;
    QFontMetricsF fm_;
    // Widths are multiples of 1/64 pixel: a float holds them exactly.
    std::vector<float> chars_, pairs_;
};

} // namespace

int TableGrid::lastRow() const { return g->rows() - 1; }
int TableGrid::lastCol() const { return g->cols() - 1; }

QString TableGrid::RowNumber(int row) { return row > 0 ? QString::number(row) : QString(); }

// The default of 8 columns is the number column and 7 data columns; the default of 3 rows is the
// letter row, the title row and one record. The fixed row and column are set only once the grid
// has rows and columns again.
void TableGrid::GridInit(int cols, int rows)
{
    NoRedraw off(g);
    // Dropping every row drops every cell with its text and alignment.
    g->setRows(0);
    g->setCols(cols > 0 ? cols + 1 : 8);
    g->setRows(rows > 0 ? rows + 1 : 3);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setFontBold(false);
    // Columns take the widths given, also the narrow number column.
    g->horizontalHeader()->setMinimumSectionSize(1);
    g->setRowHeightMin(RowHeight);
    g->setRowHeight(0, RowHeight);
    g->setText(0, 0, QString());
    g->setColWidth(0, NumberColWidth);
    g->setColAlignment(0, alignOf(1));
    for (int c = 1; c < g->cols(); ++c) {
        g->setText(0, c, TableText::ColLetter(c));
        g->setColWidth(c, DataColWidth);
        g->setColAlignment(c, alignOf(1));
    }
    numberRows(0);
    g->setRow(1);
    g->setCol(1);
}

void TableGrid::numberRows(int from)
{
    // From row 0 on, this also writes the empty text of the corner cell. Rows before the given one
    // keep their numbers, so a caller passes the first row whose position changed.
    for (int r = std::max(0, from); r < g->rows(); ++r) g->setText(r, 0, RowNumber(r));
    fitNumberCol();
}

void TableGrid::fitNumberCol()
{
    // The number column is as wide as the largest row number in the grid's font with the
    // cell's margins, and never narrower than its set width.
    const QFontMetrics fm(g->font());
    // An item view keeps the focus frame's margin and one pixel more free on both sides of a text,
    // hence twice that sum.
    const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    const int need = fm.horizontalAdvance(RowNumber(lastRow())) + margin + 2;
    // The need is in pixels and the set width in twips, so it is converted before the two are
    // compared.
    g->setColWidth(0, std::max(NumberColWidth, rt::toTwips(need)));
}

// ---- rows ---------------------------------------------------------------------------------

void TableGrid::RowAdd()
{
    // The new row goes to the end, but the current row moves just one down: with row 2 current in
    // a table of 5 rows, row 6 is made and row 3 becomes current.
    const int r = g->row();
    g->setRows(g->rows() + 1);
    g->setText(lastRow(), 0, RowNumber(lastRow()));
    fitNumberCol();
    g->setRow(std::min(r + 1, lastRow()));
}

void TableGrid::RowInsert()
{
    // Row 1 is the highest place for a new row, so the letter row stays on top. Inserting there
    // makes the new empty row the title row.
    const int r = std::max(1, g->row());
    const int c = g->col();
    NoRedraw off(g);
    // A new empty row at r: the rows from r on move down one with their texts.
    g->addItem(QString(), r);
    // The rows that moved down took their old numbers with them, so numbering starts again at the
    // new row.
    numberRows(r);
    g->setRow(r + 1);
    g->setCol(c);
}

bool TableGrid::RowDelete()
{
    const int first = std::max(1, std::min(g->row(), g->rowSel()));
    const int last = std::max(g->row(), g->rowSel());
    const int n = last - first + 1;
    const int selRow = g->rowSel();
    const rt::Answer a = rt::MsgBox("Löschen von " + QString::number(n) + " Zeile(n)?",
                                    rt::YesNo | rt::Question | rt::DefaultButton2, QStringLiteral("Löschen"));
    if (a == rt::Answer::Yes) {
        rt::HourGlass wait;
        NoRedraw off(g);
        // One row below the letters has to remain. With 3 rows, all marked, rows() is 4 and n is
        // 3, so 2 rows are removed and row 1 is emptied. With 2 of them marked, both go. Fewer
        // than n are removed only when all the rows were marked, so the row emptied is one of
        // those the user chose.
        const int removed = std::clamp(g->rows() - 2, 0, n);
        g->model()->removeRows(first, removed);
        // Deleting every row leaves one, and it is empty, as asked.
        if (removed < n)
            for (int c = 1; c < g->cols(); ++c) g->setText(1, c, QString());
        numberRows(1);
    }
    const int c = g->col();
    // The selection end was read before the deletion and may now lie beyond the last row, hence
    // the clamp. This also runs after "No".
    g->setRow(std::clamp(selRow, 1, lastRow()));
    g->setCol(c);
    g->setFocus();
    return a == rt::Answer::Yes;
}

// ---- columns ------------------------------------------------------------------------------

void TableGrid::ColAdd()
{
    const int c = g->col();
    const double width = g->colWidth(c);
    g->setCols(g->cols() + 1);
    g->setText(0, lastCol(), TableText::ColLetter(lastCol()));
    g->setColWidth(lastCol(), width);
    g->setColAlignment(lastCol(), alignOf(1));
    g->setCol(std::min(c + 1, lastCol()));
}

void TableGrid::ColInsert()
{
    // The position is read before ColAdd(), which makes the room at the right edge and moves the
    // current column one on.
    const int c = std::max(1, g->col());
    ColAdd();
    {
        NoRedraw off(g);
        // The texts move from right to left, so that each is read before its cell is written over.
        // A new column at 2 in a table of 4 copies 4 to 5, 3 to 4 and 2 to 3, then empties 2.
        for (int i = lastCol(); i > c; --i)
            for (int r = 1; r < g->rows(); ++r) g->setText(r, i, g->text(r, i - 1));
        for (int r = 1; r < g->rows(); ++r) g->setText(r, c, QString());
    }
    ColWidthsFit();
}

bool TableGrid::ColDelete()
{
    const int first = std::min(g->col(), g->colSel());
    const int last = std::max(g->col(), g->colSel());
    const int n = last - first + 1;
    const int selRow = g->rowSel();
    const rt::Answer a = rt::MsgBox("Löschen von " + QString::number(n) + " Spalte(n)?",
                                    rt::YesNo | rt::Question | rt::DefaultButton2, QStringLiteral("Löschen"));
    if (a == rt::Answer::Yes) {
        rt::HourGlass wait;
        {
            NoRedraw off(g);
            const int cols = lastCol();
            // The texts close up from left to right. With 6 columns and 2 to 3 marked, n is 2:
            // columns 2, 3 and 4 take the texts of 4, 5 and 6, columns 5 and 6 are emptied and
            // then cut off.
            for (int i = first; i <= cols; ++i)
                for (int r = 1; r < g->rows(); ++r) g->setText(r, i, i + n <= cols ? g->text(r, i + n) : QString());
            // Two columns are the least: the number column and one data column, which is left
            // empty when all were deleted.
            g->setCols(std::max(2, g->cols() - n));
        }
        ColWidthsFit();
    }
    const int c = std::min(g->col(), lastCol());
    g->setRow(std::clamp(selRow, 1, lastRow()));
    g->setCol(std::max(1, c));
    return a == rt::Answer::Yes;
}

TableGrid::Marked TableGrid::marked() const
{
    return {std::min(g->row(), g->rowSel()), std::min(g->col(), g->colSel()), std::max(g->row(), g->rowSel()),
            std::max(g->col(), g->colSel())};
}

TableGrid::Range TableGrid::RangeKind() const
{
    const Marked m = marked();
    // Rows are tested first, so a marking of the whole table counts as rows, and so does any
    // marking in a table with one data column.
    if (m.right == lastCol() && m.left == 1) return Range::Rows;
    if (m.bottom == lastRow() && m.top == 1) return Range::Cols;
    rt::MsgBox(QStringLiteral("Markieren Sie komplette Spalten- oder Zeilenbereiche"), rt::OkOnly | rt::Exclamation,
               QStringLiteral("Einfügen von Spalten und Zeilen"));
    return Range::None;
}

// ---- clipboard, alignment, sums -----------------------------------------------------------

void TableGrid::Copy() const
{
    QClipboard* cb = QApplication::clipboard();
    if (!cb) return;
    cb->clear();
    cb->setText(g->clip());
}

void TableGrid::CellsCut()
{
    // The copy has to come first, because the clip text is taken from the cells that are emptied
    // next.
    Copy();
    const int r0 = g->row(), c0 = g->col(), rs = g->rowSel(), cs = g->colSel();
    const Marked m = marked();
    {
        NoRedraw off(g);
        for (int r = m.top; r <= m.bottom; ++r)
            for (int c = m.left; c <= m.right; ++c) g->setText(r, c, QString());
    }
    g->setRow(r0);
    g->setCol(c0);
    g->setRowSel(rs);
    g->setColSel(cs);
}

bool TableGrid::Paste()
{
    QClipboard* cb = QApplication::clipboard();
    const QString text = cb ? cb->text() : QString();
    if (text.isEmpty()) return false;
    g->setClip(text);
    return true;
}

void TableGrid::CellsAlign(int code)
{
    const int r0 = g->row(), c0 = g->col(), rs = g->rowSel(), cs = g->colSel();
    const Marked m = marked();
    {
        NoRedraw off(g);
        for (int r = m.top; r <= m.bottom; ++r)
            for (int c = m.left; c <= m.right; ++c) g->setCellAlignment(r, c, alignOf(code));
    }
    g->setRow(r0);
    g->setCol(c0);
    g->setRowSel(rs);
    g->setColSel(cs);
}

int TableGrid::CellAlignCode(int row, int col) const
{
    // The results of alignOf() all centre the text vertically, so only the horizontal flags tell
    // them apart. An alignment with neither flag counts as left.
    const Qt::Alignment a = g->cellAlignment(row, col);
    if (a & Qt::AlignRight) return 7;
    if (a & Qt::AlignHCenter) return 4;
    return 1;
}

// The range has to be one column or one row of at least 3 cells. The loops stop before the last
// cell, whose old text is not counted and is replaced by the sum. Texts that NumberRead() does not
// accept add nothing: 1, 2 and "x" above the last cell give 3.
bool TableGrid::RangeSum()
{
    const QString title = QStringLiteral("Summieren von Spalten oder Zeilen");
    auto warn = [&](const char* text) {
        rt::MsgBox(QString::fromUtf8(text), rt::OkOnly | rt::Exclamation, title);
        return false;
    };
    auto add = [](const QString& text, double& sum) {
        double v = 0;
        if (TableText::NumberRead(text, v)) sum += v;
    };
    const Marked m = marked();
    double sum = 0;
    if (m.left == m.right) {
        if (m.bottom - m.top + 1 <= 2) return warn("Markieren Sie mindestens 3 Zeilen einer Spalte");
        for (int r = m.top; r < m.bottom; ++r) add(g->text(r, m.left), sum);
    } else if (m.top == m.bottom) {
        if (m.right - m.left + 1 <= 2) return warn("Markieren Sie mindestens 3 Spalten einer Zeile");
        for (int c = m.left; c < m.right; ++c) add(g->text(m.top, c), sum);
    } else {
        return warn("Markieren Sie mindestens 3 Spalten- oder Zeilenbereiche");
    }
    g->setText(m.bottom, m.right, TableText::NumberText(sum));
    return true;
}

// ---- widths, status, editor moves ---------------------------------------------------------

void TableGrid::ColWidthsFit()
{
    NoRedraw off(g);
    TextWidths width(measureFont);
    // The list has an entry for the number column too, so that a column's number is its index;
    // that entry is dropped before the widths are set.
    std::vector<double> widths(size_t(g->cols()), FitMinWidth);
    for (int r = 1; r < g->rows(); ++r)
        for (int c = 1; c < g->cols(); ++c) {
            const QString t = g->text(r, c);
            if (t.isEmpty()) continue;
            // A text of 2000 twips asks for 2120. One of 500 asks for 620, and the column keeps
            // the 1000 it started with.
            const double w = std::round(width(t) * rt::TwipsPerPixel + FitExtra);
            widths[size_t(c)] = std::max(widths[size_t(c)], w);
        }
    if (widths.size() > 1) g->setColWidths(1, std::vector<double>(widths.begin() + 1, widths.end()));
    fitNumberCol();
}

QString TableGrid::CellStatusText() const
{
    const Marked m = marked();
    return "Zelle " + TableText::ColLetter(m.left) + QString::number(m.top) + " : " +
           TableText::ColLetter(m.right) + QString::number(m.bottom);
}

// Sideways moves wrap within the row: with 7 columns, Right from 7 goes to 1 of the same row. At
// the edges Up and Down give false before anything is set. DownAppend works on the last row alone
// and keeps the column.
bool TableGrid::MoveKey(Move m)
{
    int r = g->row(), c = g->col();
    switch (m) {
    case Move::Right: c = c >= lastCol() ? 1 : c + 1; break;
    case Move::Left: c = c <= 1 ? lastCol() : c - 1; break;
    case Move::Up:
        if (r <= 1) return false;
        --r;
        break;
    case Move::Down:
        if (r >= lastRow()) return false;
        ++r;
        break;
    case Move::DownAppend:
        if (r != lastRow()) return false;
        RowAdd();
        r = lastRow();
        break;
    }
    g->setRow(r);
    g->setCol(c);
    return true;
}
