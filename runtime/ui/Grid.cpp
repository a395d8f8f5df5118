#include "Grid.h"

#include "Controls.h"
#include "Wheel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace rt {
namespace {
constexpr int RawText = Qt::UserRole;        // the text as stored where it holds a CR
constexpr int CustomBack = Qt::UserRole + 1; // back colour set by the program
constexpr int CustomAlign = Qt::UserRole + 2; // alignment set for the cell itself
// The alignment the views give a cell that has none of its own.
constexpr Qt::Alignment ViewAlign = Qt::AlignLeft | Qt::AlignVCenter;

// A cell takes its column's alignment. The views' own alignment needs no value in the
// cell: a cell of one value (its text) takes the least room, and is made fastest.
void followAlignment(QTableWidgetItem* it, Qt::Alignment a)
{
    const QVariant has = it->data(Qt::TextAlignmentRole);
    if (has.isValid() ? Qt::Alignment(has.toInt()) != a : a != ViewAlign) it->setTextAlignment(a);
}

// A blank cell of a style: texts empty, the flags, back colour (invalid: none) and
// alignment (-1 none) given. New cells start as copies of one: a copy shares its values
// until it sets one of its own, and a value set where one is held already takes no new
// room, where each value set anew grows the cell's list of values.
const QTableWidgetItem& blankCell(Qt::ItemFlags flags, const QVariant& back, int align)
{
    struct Blank {
        Qt::ItemFlags flags;
        QVariant back;
        int align;
        std::unique_ptr<QTableWidgetItem> item;
    };
    static std::vector<Blank> blanks;
    for (const Blank& b : blanks)
        if (b.flags == flags && b.align == align && b.back == back) return *b.item;
    if (blanks.size() >= 16) blanks.erase(blanks.begin());
    auto item = std::make_unique<QTableWidgetItem>();
    item->setText(QString());
    if (back.isValid()) item->setData(Qt::BackgroundRole, back);
    if (align >= 0) item->setTextAlignment(Qt::Alignment(align));
    item->setFlags(flags);
    blanks.push_back({flags, back, align, std::move(item)});
    return *blanks.back().item;
}
// A new default size resizes every column of both headers, each with a signal that has
// its view queue the column for drawing: the views hear of it once, as a change of the
// whole width, instead.
void defaultWidth(QTableView* grid, QTableView* strip, int px)
{
    strip->horizontalHeader()->setMinimumSectionSize(grid->horizontalHeader()->minimumSectionSize());
    for (QTableView* v : {grid, strip}) {
        const QSignalBlocker quiet(v->horizontalHeader());
        v->horizontalHeader()->setDefaultSectionSize(px);
    }
    for (QTableView* v : {grid, strip}) {
        QMetaObject::invokeMethod(v, "updateGeometries");
        v->viewport()->update();
    }
}
// A new cell of its style, not placed: a copy of the blank cell of that style, as
// styleItem would make it.
QTableWidgetItem* blankItem(const Grid* g, int row, int col)
{
    const bool fixed = row < g->fixedRows() || col < g->fixedCols();
    const Qt::Alignment align = g->colAlignment(col);
    return new QTableWidgetItem(blankCell(fixed ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsSelectable),
                                          fixed ? QVariant(g->palette().brush(QPalette::Button)) : QVariant(),
                                          col < g->cols() && align != ViewAlign ? int(align) : -1));
}

// The text a cell stores: a text with line breaks is kept as given beside the one shown,
// any other is the shown text itself, so that setting it costs one value.
QString storedText(const QTableWidgetItem* it)
{
    const QVariant raw = it->data(RawText);
    return raw.isValid() && !raw.toString().isNull() ? raw.toString() : it->text();
}
// Gives a cell its text: shown with line breaks as the views draw them, kept as given
// beside it where it holds a CR.
void storeText(QTableWidgetItem* it, const QString& text)
{
    const bool breaks = text.contains(QChar('\r'));
    QString shown = text;
    if (breaks) {
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        shown.replace(QChar('\r'), QChar('\n'));
    }
    if (breaks || it->data(RawText).isValid()) it->setData(RawText, breaks ? text : QString());
    it->setText(shown);
}
} // namespace

// Draws the cells of the fixed rows in the title strip from the texts and looks the grid
// keeps for them, like headers: the button colour unless a colour was set.
class FixedRowsPainter : public QStyledItemDelegate {
public:
    FixedRowsPainter(Grid* grid, QObject* parent) : QStyledItemDelegate(parent), g_(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* opt, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(opt, index);
        const int r = index.row(), c = index.column();
        if (!g_->inFixedRow(r, c)) return;
        const Grid::FixedLook look = g_->fixedLook(r, c);
        QString shown = g_->fixedText(r, c);
        if (!shown.isEmpty()) {
            shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            shown.replace(QChar('\r'), QChar('\n'));
            opt->text = displayText(shown, opt->locale);
            opt->features |= QStyleOptionViewItem::HasDisplay;
        }
        opt->displayAlignment = look.align >= 0 ? Qt::Alignment(look.align) : g_->colAlignment(c);
        opt->backgroundBrush = look.back.isValid() ? QBrush(look.back) : g_->palette().brush(QPalette::Button);
        if (look.fore.isValid()) opt->palette.setBrush(QPalette::Text, look.fore);
        if (look.bold) opt->font.setBold(true);
    }

private:
    Grid* g_;
};

Grid::Grid(QWidget* parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A cell too narrow for its text cuts it at the edge, without an ellipsis and without
    // wrapping, so codes and names keep their leading characters readable (line breaks
    // in a text still make lines).
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setTabKeyNavigation(false);
    setColumnCount(2);
    setRowCount(2);
    colAlign_.assign(2, Qt::AlignLeft | Qt::AlignVCenter);

    fixedView_ = new QTableView(this);
    fixedView_->setObjectName(QStringLiteral("fixedRows"));
    fixedView_->setModel(model());
    fixedView_->setItemDelegate(new FixedRowsPainter(this, fixedView_));
    fixedView_->setFocusPolicy(Qt::NoFocus);
    fixedView_->setFrameShape(QFrame::NoFrame);
    fixedView_->horizontalHeader()->hide();
    fixedView_->verticalHeader()->hide();
    fixedView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedView_->setSelectionMode(QAbstractItemView::NoSelection);
    fixedView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fixedView_->setWordWrap(false);
    fixedView_->setTextElideMode(Qt::ElideNone);
    fixedView_->hide();
    horizontalHeader()->setSectionsClickable(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int c, int, int w) { fixedView_->setColumnWidth(c, w); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, fixedView_->horizontalScrollBar(), &QScrollBar::setValue);
    styleAll();
    syncFixedRows();

    connect(this, &QTableWidget::currentCellChanged, this, [this](int r, int c, int, int) {
        if (syncing_ || r < 0 || c < 0) return;
        row_ = rowSel_ = r;
        col_ = colSel_ = c;
        emit rowColChanged();
    });
    connect(this, &QTableWidget::itemSelectionChanged, this, [this] { fromUserSelection(); });
}

// ---- shape ----------------------------------------------------------------------------

void Grid::setRows(int n)
{
    n = std::max(n, 0);
    setRowCount(n);
    dropFixedBeyond(n, cols());
    if (rowHeightMin_ > 0)
        for (int r = 0; r < n; ++r)
            if (rowHeight(r) < rowHeightMin_) setRowPx(r, toPx(rowHeightMin_));
    styleAll();
    syncFixedRows();
}

void Grid::setCols(int n)
{
    n = std::max(n, 0);
    setColumnCount(n);
    dropFixedBeyond(rows(), n);
    colAlign_.resize(n, Qt::AlignLeft | Qt::AlignVCenter);
    styleAll();
    syncFixedRows();
}

void Grid::setFixedRows(int n)
{
    n = std::clamp(n, 0, std::max(0, rows()));
    const int was = std::min(fixedRows_, rows());
    for (int r = n; r < was; ++r) rowFromFixed(r);
    for (int r = was; r < n; ++r) rowToFixed(r);
    fixedTexts_.resize(std::size_t(std::min(n, int(fixedTexts_.size()))));
    fixedRows_ = n;
    styleAll();
    syncFixedRows();
}

void Grid::syncFixedRows()
{
    if (!fixedView_) return;
    int height = 0;
    for (int r = 0; r < rows(); ++r) {
        const bool fixed = r < fixedRows_;
        if (fixed && !isRowHidden(r)) {
            // The height is kept by the strip; the hidden row keeps it too.
            fixedView_->setRowHeight(r, QTableWidget::rowHeight(r));
            setRowHidden(r, true);
        } else if (!fixed && isRowHidden(r)) {
            setRowHidden(r, false);
        }
        if (fixed) height += fixedView_->rowHeight(r);
    }
    for (int c = 0; c < cols(); ++c) {
        fixedView_->setColumnWidth(c, columnWidth(c));
        fixedView_->setColumnHidden(c, isColumnHidden(c));
    }
    if (height > 0) {
        horizontalHeader()->setFixedHeight(height);
        horizontalHeader()->show();
        fixedView_->show();
    } else {
        horizontalHeader()->hide();
        fixedView_->hide();
    }
    updateGeometries();
}

void Grid::updateGeometries()
{
    QTableWidget::updateGeometries();
    if (!fixedView_ || !fixedView_->isVisibleTo(this)) return;
    fixedView_->setGeometry(horizontalHeader()->geometry());
    fixedView_->raise();
    fixedView_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    fixedView_->verticalScrollBar()->setValue(0);
}

void Grid::setFixedCols(int n)
{
    fixedCols_ = std::clamp(n, 0, std::max(0, cols()));
    styleAll();
}

// ---- texts ----------------------------------------------------------------------------

QTableWidgetItem* Grid::cell(int row, int col)
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols() || row < fixedRows_) return nullptr;
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = blankItem(this, row, col);
        setItem(row, col, it);
    }
    return it;
}

template <class Change>
void Grid::quietly(Change&& change)
{
    QAbstractItemModel* m = model();
    if (m->signalsBlocked()) {
        change();
        return;
    }
    m->blockSignals(true);
    change();
    m->blockSignals(false);
    itemsChanged_ = true;
    if (redraw_) announceItems();
}

void Grid::announceItems()
{
    if (!itemsChanged_) return;
    itemsChanged_ = false;
    if (rows() > 0 && cols() > 0) emit model()->dataChanged(model()->index(0, 0), model()->index(rows() - 1, cols() - 1));
}

const QTableWidgetItem* Grid::cellIf(int row, int col) const
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols()) return nullptr;
    return item(row, col);
}

void Grid::styleCell(int row, int col)
{
    if (QTableWidgetItem* it = item(row, col)) styleItem(it, row, col);
}

void Grid::styleItem(QTableWidgetItem* it, int row, int col)
{
    const bool fixed = isFixed(row, col);
    // Flags are set only when they change: setting them tells the views in any case.
    const Qt::ItemFlags flags = fixed ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (it->flags() != flags) it->setFlags(flags);
    if (!it->data(CustomBack).toBool()) {
        if (!fixed) {
            if (it->data(Qt::BackgroundRole).isValid()) it->setData(Qt::BackgroundRole, QVariant());
        } else if (const QBrush& back = palette().brush(QPalette::Button); it->background() != back) it->setBackground(back);
    }
    if (col < int(colAlign_.size()) && !it->data(CustomAlign).toBool()) followAlignment(it, colAlign_[col]);
}

void Grid::styleAll()
{
    // The fixed columns' cells of the scrolling rows need an item so they are drawn like
    // headers even when empty; the fixed rows are drawn by the title strip.
    quietly([this] {
        for (int r = fixedRows_; r < rows(); ++r)
            for (int c = 0; c < cols(); ++c) {
                if (isFixed(r, c) && !item(r, c)) cell(r, c);
                else styleCell(r, c);
            }
    });
}

QString Grid::text(int row, int col) const
{
    if (inFixedRow(row, col)) return fixedText(row, col);
    const QTableWidgetItem* it = cellIf(row, col);
    return it ? storedText(it) : QString();
}

void Grid::setText(int row, int col, const QString& text)
{
    if (inFixedRow(row, col)) {
        setFixedText(row, col, text);
        return;
    }
    if (row < 0 || col < 0 || row >= rows() || col >= cols()) return;
    // While drawing is off the views hear of the texts once, when it is on again.
    if (redraw_) putText(row, col, text);
    else quietly([&] { putText(row, col, text); });
}

void Grid::putText(int row, int col, const QString& text)
{
    if (QTableWidgetItem* it = item(row, col)) {
        storeText(it, text);
        return;
    }
    // A new cell gets its texts before it is placed: the views hear of it once.
    QTableWidgetItem* it = blankItem(this, row, col);
    storeText(it, text);
    setItem(row, col, it);
}

void Grid::setTexts(int row, int col, const QStringList& texts)
{
    if (row < 0 || col < 0 || row >= rows()) return;
    const int end = int(std::min<qsizetype>(cols(), col + texts.size()));
    if (row < fixedRows_) {
        for (int c = col; c < end; ++c) setFixedText(row, c, texts[c - col]);
        return;
    }
    quietly([&] {
        for (int c = col; c < end; ++c)
            if (const QString& t = texts[c - col]; !t.isEmpty() || item(row, c)) putText(row, c, t);
    });
}

void Grid::clearTexts()
{
    for (FixedLine& line : fixedTexts_) line = FixedLine();
    fixedCellChanged(-1, -1);
    for (int r = fixedRows_; r < rows(); ++r)
        for (int c = 0; c < cols(); ++c)
            if (item(r, c)) setText(r, c, QString());
}

void Grid::addItem(const QString& tabbedText, int before)
{
    const int r = (before < 0 || before > rows()) ? rows() : before;
    insertRow(r);
    if (r < fixedRows_) fixedRowInserted(r);
    if (rowHeightMin_ > 0) setRowPx(r, toPx(rowHeightMin_));
    const QStringList parts = tabbedText.split(QChar('\t'));
    for (int c = 0; c < cols(); ++c) {
        if (c < parts.size()) setText(r, c, parts[c]);
        else if (isFixed(r, c)) cell(r, c);
    }
    if (r < fixedRows_) syncFixedRows();
}

void Grid::removeItem(int row)
{
    if (row < 0 || row >= rows()) return;
    removeRow(row);
    if (row < fixedRows_) {
        fixedRowRemoved(row);
        syncFixedRows();
    }
}

// ---- the fixed rows' cells --------------------------------------------------------------

QString Grid::fixedText(int row, int col) const
{
    if (std::size_t(row) >= fixedTexts_.size()) return QString();
    const FixedLine& line = fixedTexts_[std::size_t(row)];
    if (std::size_t(col) >= line.at.size()) return QString();
    const auto [from, length] = line.at[std::size_t(col)];
    return length > 0 ? QString(line.chars.constData() + from, length) : QString();
}

void Grid::setFixedText(int row, int col, const QString& text)
{
    if (fixedTexts_.size() <= std::size_t(row)) {
        if (text.isEmpty()) return;
        fixedTexts_.resize(std::size_t(row) + 1);
    }
    FixedLine& line = fixedTexts_[std::size_t(row)];
    if (line.at.size() <= std::size_t(col)) {
        if (text.isEmpty()) return;
        // Titles come column by column: room for all the columns at once.
        line.at.resize(std::max(std::size_t(col) + 1, std::size_t(cols())));
    }
    auto& [from, length] = line.at[std::size_t(col)];
    if (text.size() <= length) {
        // In its old place; what is left over there stays unused.
        std::copy(text.cbegin(), text.cend(), line.chars.begin() + from);
        line.unused += length - text.size();
        length = text.size();
    } else {
        line.unused += length;
        from = line.chars.size();
        length = text.size();
        line.chars += text;
    }
    if (line.unused > 4096 && line.unused > line.chars.size() / 2) {
        // Texts replaced over and over: the line is written anew without the gaps.
        QString packed;
        packed.reserve(line.chars.size() - line.unused);
        for (auto& [f, n] : line.at) {
            const qsizetype to = packed.size();
            packed.append(line.chars.constData() + f, n);
            f = to;
        }
        line.chars = packed;
        line.unused = 0;
    }
    fixedCellChanged(row, col);
}

Grid::FixedLook Grid::fixedLook(int row, int col) const
{
    const auto it = fixedLooks_.find({row, col});
    return it == fixedLooks_.end() ? FixedLook() : it->second;
}

template <class Change>
void Grid::changeFixedLook(int row, int col, Change&& change)
{
    FixedLook& look = fixedLooks_[{row, col}];
    change(look);
    if (!look.back.isValid() && !look.fore.isValid() && !look.bold && look.align < 0) fixedLooks_.erase({row, col});
    fixedCellChanged(row, col);
}

void Grid::fixedCellChanged(int row, int col)
{
    if (!redraw_) {
        fixedChanged_ = true;
        return;
    }
    if (row < 0) fixedView_->viewport()->update();
    else fixedView_->update(model()->index(row, col));
}

void Grid::dropFixedBeyond(int rowCount, int colCount)
{
    if (fixedTexts_.size() > std::size_t(rowCount)) fixedTexts_.resize(std::size_t(rowCount));
    for (FixedLine& line : fixedTexts_)
        while (line.at.size() > std::size_t(colCount)) {
            line.unused += line.at.back().second;
            line.at.pop_back();
        }
    std::erase_if(fixedLooks_, [&](const auto& kv) { return kv.first.first >= rowCount || kv.first.second >= colCount; });
}

void Grid::rowToFixed(int row)
{
    for (int c = 0; c < cols(); ++c) {
        QTableWidgetItem* it = takeItem(row, c);
        if (!it) continue;
        FixedLook look;
        if (it->data(CustomBack).toBool()) look.back = it->background().color();
        if (it->data(Qt::ForegroundRole).isValid()) look.fore = it->foreground().color();
        if (it->data(Qt::FontRole).isValid()) look.bold = it->font().bold();
        if (it->data(CustomAlign).toBool()) look.align = it->textAlignment();
        const QString t = storedText(it);
        delete it;
        if (look.back.isValid() || look.fore.isValid() || look.bold || look.align >= 0) fixedLooks_[{row, c}] = look;
        setFixedText(row, c, t);
    }
}

void Grid::rowFromFixed(int row)
{
    FixedLine line;
    if (std::size_t(row) < fixedTexts_.size()) std::swap(line, fixedTexts_[std::size_t(row)]);
    std::vector<std::pair<int, FixedLook>> looks;
    for (auto it = fixedLooks_.lower_bound({row, 0}); it != fixedLooks_.end() && it->first.first == row;) {
        looks.emplace_back(it->first.second, it->second);
        it = fixedLooks_.erase(it);
    }
    // The row is no longer fixed while its items are made.
    const int keep = fixedRows_;
    fixedRows_ = row;
    for (std::size_t c = 0; c < line.at.size(); ++c)
        if (const auto [from, length] = line.at[c]; length > 0)
            setText(row, int(c), QString(line.chars.constData() + from, length));
    for (const auto& [c, look] : looks) {
        if (look.back.isValid()) setCellBackColor(row, c, look.back);
        if (look.fore.isValid()) setCellForeColor(row, c, look.fore);
        if (look.bold) setCellFontBold(row, c, true);
        if (look.align >= 0) setCellAlignment(row, c, Qt::Alignment(look.align));
    }
    fixedRows_ = keep;
}

void Grid::fixedRowInserted(int row)
{
    // The new row is empty; the fixed rows below it move down one, and the last of them
    // leaves the fixed rows.
    if (std::size_t(row) < fixedTexts_.size()) fixedTexts_.insert(fixedTexts_.begin() + row, FixedLine());
    std::map<std::pair<int, int>, FixedLook> moved;
    for (const auto& [at, look] : fixedLooks_) moved[{at.first >= row ? at.first + 1 : at.first, at.second}] = look;
    fixedLooks_.swap(moved);
    if (fixedRows_ < rows()) rowFromFixed(fixedRows_);
    fixedTexts_.resize(std::min(fixedTexts_.size(), std::size_t(fixedRows_)));
}

void Grid::fixedRowRemoved(int row)
{
    // The fixed rows below it move up one, and the first scrolling row joins them.
    if (std::size_t(row) < fixedTexts_.size()) fixedTexts_.erase(fixedTexts_.begin() + row);
    std::map<std::pair<int, int>, FixedLook> moved;
    for (const auto& [at, look] : fixedLooks_)
        if (at.first != row) moved[{at.first > row ? at.first - 1 : at.first, at.second}] = look;
    fixedLooks_.swap(moved);
    if (fixedRows_ - 1 < rows()) rowToFixed(fixedRows_ - 1);
}

// ---- sizes ----------------------------------------------------------------------------

double Grid::colWidth(int col) const { return toTwips(columnWidth(col)); }
void Grid::setColWidth(int col, double twips) { setColumnWidth(col, std::max(0, toPx(twips))); }

// A header resizes one section in time proportional to all sections (it places every
// section anew), so many columns are never resized one by one. The header's default
// size is the width that most columns take: changing it moves, in one pass, every
// column that had the old one; only the few others are resized on their own.
void Grid::setColWidthDefault(double twips)
{
    const int px = std::max(1, toPx(twips));
    if (horizontalHeader()->defaultSectionSize() == px) return;
    std::vector<int> keep(static_cast<std::size_t>(cols()));
    for (int c = 0; c < cols(); ++c) keep[std::size_t(c)] = columnWidth(c);
    defaultWidth(this, fixedView_, px);
    for (int c = 0; c < cols(); ++c) {
        if (columnWidth(c) != keep[std::size_t(c)]) setColumnWidth(c, keep[std::size_t(c)]);
        if (fixedView_->columnWidth(c) != keep[std::size_t(c)]) fixedView_->setColumnWidth(c, keep[std::size_t(c)]);
    }
}

void Grid::setColWidths(int from, const std::vector<double>& twips)
{
    from = std::max(from, 0);
    std::vector<int> want(static_cast<std::size_t>(cols()));
    std::map<int, int> often;
    for (int c = 0; c < cols(); ++c) {
        const std::size_t i = std::size_t(c - from);
        const bool given = c >= from && i < twips.size();
        want[std::size_t(c)] = given ? std::max(0, toPx(twips[i])) : columnWidth(c);
        if (given) ++often[want[std::size_t(c)]];
    }
    if (often.empty()) return;
    const int most = std::max_element(often.begin(), often.end(), [](const auto& a, const auto& b) {
                         return a.second < b.second;
                     })->first;
    if (most >= 1 && horizontalHeader()->defaultSectionSize() != most) defaultWidth(this, fixedView_, most);
    for (int c = 0; c < cols(); ++c) {
        const int w = want[std::size_t(c)];
        if (columnWidth(c) != w) setColumnWidth(c, w);
        if (fixedView_->columnWidth(c) != w) fixedView_->setColumnWidth(c, w);
    }
}

double Grid::rowHeight(int row) const
{
    return toTwips(row >= 0 && row < fixedRows_ ? fixedView_->rowHeight(row) : QTableWidget::rowHeight(row));
}

void Grid::setRowHeight(int row, double twips) { setRowPx(row, std::max(0, toPx(twips))); }

void Grid::setRowPx(int row, int px)
{
    QTableWidget::setRowHeight(row, px);
    if (row >= 0 && row < fixedRows_) {
        fixedView_->setRowHeight(row, px);
        syncFixedRows();
    }
}

void Grid::setRowHeightMin(double twips)
{
    rowHeightMin_ = twips;
    const int px = toPx(twips);
    verticalHeader()->setMinimumSectionSize(std::min(px, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(std::max(px, 1));
    for (int r = 0; r < rows(); ++r)
        if (toPx(rowHeight(r)) < px) setRowPx(r, px);
}

// ---- alignment, colours, fonts --------------------------------------------------------

Qt::Alignment Grid::colAlignment(int col) const
{
    return col >= 0 && col < int(colAlign_.size()) ? colAlign_[col] : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void Grid::setColAlignment(int col, Qt::Alignment a)
{
    if (col < 0 || col >= cols()) return;
    colAlign_[col] = a;
    fixedCellChanged(-1, -1);
    auto set = [&] {
        for (int r = fixedRows_; r < rows(); ++r)
            if (QTableWidgetItem* it = item(r, col); it && !it->data(CustomAlign).toBool()) followAlignment(it, a);
    };
    if (redraw_) set();
    else quietly(set);
}

Qt::Alignment Grid::cellAlignment(int row, int col) const
{
    if (inFixedRow(row, col)) {
        const int a = fixedLook(row, col).align;
        return a >= 0 ? Qt::Alignment(a) : colAlignment(col);
    }
    const QTableWidgetItem* it = cellIf(row, col);
    if (it && it->data(CustomAlign).toBool()) return Qt::Alignment(it->textAlignment());
    return colAlignment(col);
}

void Grid::setCellAlignment(int row, int col, Qt::Alignment a)
{
    if (inFixedRow(row, col)) return changeFixedLook(row, col, [a](FixedLook& l) { l.align = int(a); });
    if (QTableWidgetItem* it = cell(row, col)) {
        it->setData(CustomAlign, true);
        it->setTextAlignment(a);
    }
}

void Grid::setCellBackColor(int row, int col, const QColor& c)
{
    if (inFixedRow(row, col)) return changeFixedLook(row, col, [&c](FixedLook& l) { l.back = c; });
    QTableWidgetItem* it = cell(row, col);
    if (!it) return;
    it->setData(CustomBack, c.isValid());
    if (c.isValid()) it->setBackground(c);
    else styleCell(row, col);
}

void Grid::setCellForeColor(int row, int col, const QColor& c)
{
    if (inFixedRow(row, col)) return changeFixedLook(row, col, [&c](FixedLook& l) { l.fore = c; });
    QTableWidgetItem* it = cell(row, col);
    if (!it) return;
    if (c.isValid()) it->setForeground(c);
    else it->setData(Qt::ForegroundRole, QVariant());
}

QColor Grid::cellBackColor(int row, int col) const
{
    if (inFixedRow(row, col)) {
        const QColor back = fixedLook(row, col).back;
        return back.isValid() ? back : palette().color(QPalette::Button);
    }
    const QTableWidgetItem* it = cellIf(row, col);
    if (it && it->data(Qt::BackgroundRole).isValid()) return it->background().color();
    return palette().color(isFixed(row, col) ? QPalette::Button : QPalette::Base);
}

QColor Grid::cellForeColor(int row, int col) const
{
    if (inFixedRow(row, col)) {
        const QColor fore = fixedLook(row, col).fore;
        return fore.isValid() ? fore : palette().color(QPalette::Text);
    }
    const QTableWidgetItem* it = cellIf(row, col);
    if (it && it->data(Qt::ForegroundRole).isValid()) return it->foreground().color();
    return palette().color(QPalette::Text);
}

void Grid::setCellFontBold(int row, int col, bool bold)
{
    if (inFixedRow(row, col)) return changeFixedLook(row, col, [bold](FixedLook& l) { l.bold = bold; });
    if (QTableWidgetItem* it = cell(row, col)) {
        QFont f = it->font();
        f.setBold(bold);
        it->setFont(f);
    }
}

void Grid::setFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

// ---- current cell and selection -------------------------------------------------------

void Grid::setRow(int r)
{
    row_ = rowSel_ = r;
    applySelection();
}

void Grid::setCol(int c)
{
    col_ = colSel_ = c;
    applySelection();
}

void Grid::setRowSel(int r)
{
    rowSel_ = r;
    applySelection();
}

void Grid::setColSel(int c)
{
    colSel_ = c;
    applySelection();
}

void Grid::applySelection()
{
    syncing_ = true;
    clearSelection();
    if (row_ >= 0 && col_ >= 0 && row_ < rows() && col_ < cols()) {
        setCurrentCell(row_, col_, QItemSelectionModel::NoUpdate);
        // The fixed rows have no items to refuse a selection: the range starts below them.
        const int r1 = std::clamp(std::min(row_, rowSel_), std::min(fixedRows_, rows() - 1), rows() - 1);
        const int r2 = std::clamp(std::max(row_, rowSel_), 0, rows() - 1);
        const int c1 = std::clamp(std::min(col_, colSel_), 0, cols() - 1);
        const int c2 = std::clamp(std::max(col_, colSel_), 0, cols() - 1);
        // Cells without an item cannot carry a selection: create the scrollable ones.
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                if (!isFixed(r, c)) cell(r, c);
        if (r1 >= fixedRows_) setRangeSelected(QTableWidgetSelectionRange(r1, c1, r2, c2), true);
    }
    syncing_ = false;
    emit rowColChanged();
}

void Grid::fromUserSelection()
{
    if (syncing_) return;
    const auto ranges = selectedRanges();
    if (ranges.isEmpty()) return;
    const QTableWidgetSelectionRange& s = ranges.first();
    // The current cell is one corner of the selection; the other is rowSel/colSel.
    rowSel_ = (row_ == s.topRow()) ? s.bottomRow() : s.topRow();
    colSel_ = (col_ == s.leftColumn()) ? s.rightColumn() : s.leftColumn();
}

void Grid::setHighLight(bool on)
{
    if (highLight_ == on) return;
    highLight_ = on;
    QPalette p = palette();
    if (on) {
        const QPalette std = QApplication::palette(this);
        p.setColor(QPalette::Highlight, std.color(QPalette::Highlight));
        p.setColor(QPalette::HighlightedText, std.color(QPalette::HighlightedText));
    } else {
        p.setColor(QPalette::Highlight, p.color(QPalette::Base));
        p.setColor(QPalette::HighlightedText, p.color(QPalette::Text));
    }
    setPalette(p);
}

int Grid::topRow() const
{
    const int r = rowAt(0);
    return r < 0 ? 0 : r;
}

void Grid::setTopRow(int r)
{
    if (r < 0 || r >= rows()) return;
    scrollTo(model()->index(r, std::max(0, std::min(col_, cols() - 1))), QAbstractItemView::PositionAtTop);
}

void Grid::setRedraw(bool on)
{
    redraw_ = on;
    if (on) announceItems();
    setUpdatesEnabled(on);
    if (on) viewport()->update();
    if (on && fixedChanged_) {
        fixedChanged_ = false;
        fixedView_->viewport()->update();
    }
}

// ---- clip text and sorting ------------------------------------------------------------

QString Grid::clip() const
{
    const int r1 = std::min(row_, rowSel_), r2 = std::max(row_, rowSel_);
    const int c1 = std::min(col_, colSel_), c2 = std::max(col_, colSel_);
    QStringList lines;
    for (int r = r1; r <= r2; ++r) {
        QStringList cells;
        for (int c = c1; c <= c2; ++c) cells << text(r, c);
        lines << cells.join(QChar('\t'));
    }
    return lines.join(QChar('\r'));
}

void Grid::setClip(const QString& t)
{
    const int r1 = std::min(row_, rowSel_), r2 = std::max(row_, rowSel_);
    const int c1 = std::min(col_, colSel_), c2 = std::max(col_, colSel_);
    QString norm = t;
    norm.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    const QStringList lines = norm.split(QChar('\r'));
    for (int r = r1; r <= r2 && r - r1 < lines.size(); ++r) {
        const QStringList cells = lines[r - r1].split(QChar('\t'));
        for (int c = c1; c <= c2 && c - c1 < cells.size(); ++c) setText(r, c, cells[c - c1]);
    }
}

void Grid::copyToClipboard() const
{
    if (QClipboard* cb = QApplication::clipboard()) cb->setText(clip());
}

void Grid::sortRows(int from, int to, int col)
{
    from = std::max(from, fixedRows_);
    to = std::min(to, rows() - 1);
    if (from >= to || col < 0 || col >= cols()) return;
    struct Row {
        QString key;
        std::vector<QTableWidgetItem*> items;
        int height;
    };
    std::vector<Row> taken;
    for (int r = from; r <= to; ++r) {
        Row row{text(r, col).toLower(), {}, QTableWidget::rowHeight(r)};
        for (int c = 0; c < cols(); ++c) row.items.push_back(takeItem(r, c));
        taken.push_back(std::move(row));
    }
    std::stable_sort(taken.begin(), taken.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    for (int i = 0; i < int(taken.size()); ++i) {
        for (int c = 0; c < cols(); ++c)
            if (taken[i].items[c]) setItem(from + i, c, taken[i].items[c]);
        QTableWidget::setRowHeight(from + i, taken[i].height);
    }
}

// ---- cell geometry --------------------------------------------------------------------

double Grid::cellLeft() const
{
    const QRect r = visualRect(model()->index(row_, col_));
    return toTwips(r.x() + viewport()->x());
}

double Grid::cellTop() const
{
    const QRect r = visualRect(model()->index(row_, col_));
    return toTwips(r.y() + viewport()->y());
}

double Grid::cellWidth() const { return toTwips(columnWidth(col_)); }
double Grid::cellHeight() const { return toTwips(QTableWidget::rowHeight(row_)); }

QRect Grid::cellRectIn(const QWidget* other) const
{
    const QRect r = visualRect(model()->index(row_, col_));
    const QPoint topLeft = viewport()->mapTo(window(), r.topLeft());
    const QPoint inOther = other ? other->mapFrom(window(), topLeft) : topLeft;
    return QRect(inOther, r.size());
}

// ---- events ---------------------------------------------------------------------------

void Grid::focusInEvent(QFocusEvent* e)
{
    if (wheelAsKeys_) wheelHook(this);
    QTableWidget::focusInEvent(e);
}

void Grid::focusOutEvent(QFocusEvent* e)
{
    wheelUnhook(this);
    QTableWidget::focusOutEvent(e);
}

void Grid::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    mouseRow_ = rowAt(p.y());
    mouseCol_ = columnAt(p.x());
    QTableWidget::mousePressEvent(e);
}

} // namespace rt
