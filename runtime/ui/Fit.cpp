/*
 * Works out how many pixels the texts of controls and grids need in their real font and style, and
 * adjusts sizes and places to match. textWidthNeeded() is the measure for single controls;
 * growToText() widens by it, and rowToText() then pushes the neighbours along. The grid functions
 * do the same for columns, in pixels or in twips at 15 per pixel. A needed width of 0 means no
 * demand, so callers leave such a control as it is.
 */
#include "Fit.h"

#include "Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace rt {

namespace {

QString shown(QString t)
{
    // A doubled ampersand is parked as a control character while the single ones, which mark
    // access keys, are removed: "Save && E&xit" is measured as "Save & Exit".
    t.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// The widest single line counts, not the sum, so a caption of several lines asks for no more than
// its longest one.
int widest(const QFont& font, QString text)
{
    const QFontMetrics fm(font);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

} // namespace

int textWidthNeeded(const QWidget* w)
{
    if (!w) return 0;
    // A box one types into keeps its width; its entries are only proposals.
    if (auto* cb = qobject_cast<const QComboBox*>(w)) return cb->isEditable() ? 0 : comboWidthNeeded(cb);
    const QStyle* st = w->style();
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        const QString t = shown(b->text());
        if (t.isEmpty()) return 0;
        QStyleOptionButton opt;
        opt.initFrom(b);
        int need = widest(b->font(), t) + st->pixelMetric(QStyle::PM_ButtonMargin, &opt, b)
                   + 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
        if (!b->icon().isNull()) need += b->iconSize().width() + 4;
        return need;
    }
    if (auto* b = qobject_cast<const QCheckBox*>(w)) {
        const QString t = shown(b->text());
        return t.isEmpty() ? 0
                           : widest(b->font(), t) + st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b)
                                 + st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    }
    if (auto* b = qobject_cast<const QRadioButton*>(w)) {
        const QString t = shown(b->text());
        return t.isEmpty() ? 0
                           : widest(b->font(), t) + st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b)
                                 + st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    }
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        // A wrapping label can use more lines instead of more width, so it makes no demand.
        if (l->text().isEmpty() || l->wordWrap()) return 0;
        QString t = l->text();
        // Markup must not count as text: "<b>Sum</b>" is measured as "Sum".
        if (Qt::mightBeRichText(t) && l->textFormat() != Qt::PlainText) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setHtml(t);
            t = doc.toPlainText();
        }
        if (l->buddy() || l->textFormat() != Qt::PlainText) t = shown(t);
        // An indent below zero is Qt's mark for an automatic one and must not shorten the result.
        return widest(l->font(), t) + 2 * l->frameWidth() + 2 * std::max(0, l->margin()) + std::max(0, l->indent());
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        // A box that only shows a value shows it whole; one typed into scrolls.
        if (!e->isReadOnly() || e->text().isEmpty()) return 0;
        const QMargins m = e->textMargins();
        return widest(e->font(), e->text()) + 4 + m.left() + m.right()
               + (e->hasFrame() ? 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0);
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        const QString t = shown(g->title());
        if (t.isEmpty()) return 0;
        return widest(g->font(), t) + 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, g) + 8
               + (g->isCheckable() ? st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, g) + 4 : 0);
    }
    return 0;
}

int comboWidthNeeded(const QComboBox* box)
{
    if (!box) return 0;
    int text = 0;
    for (int i = 0; i < box->count(); ++i) text = std::max(text, widest(box->font(), box->itemText(i).trimmed()));
    if (text == 0) return 0;
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    // The style adds its frame and arrow to the text width; the height is passed only to fill the
    // size.
    return box->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(text, box->height()), box).width();
}

double titleTwips(const QWidget* list, const QString& title)
{
    if (!list || title.trimmed().isEmpty()) return 0;
    // The item delegate keeps a margin of the focus frame plus one pixel on either side.
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    // With a focus margin of 2 pixels, margin is 2 * (2 + 1) = 6, so a title 80 pixels wide gives
    // 86 * 15 = 1290 twips.
    return double(widest(list->font(), title.trimmed()) + margin) * 15;
}

// Columns only get wider here, never narrower. A negative rowLimit measures all rows; otherwise
// just the first ones count, which bounds the work on a long list, and wider texts further down
// may stay cut off.
void columnsToTexts(Grid* list, int rowLimit)
{
    if (!list) return;
    const int rows = rowLimit < 0 ? list->rows() : std::min(list->rows(), rowLimit);
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int c = 0; c < list->cols(); ++c) {
        // A width of 0 is a way of hiding a column too, so it must not be widened back into view.
        if (list->columnWidth(c) <= 0 || list->isColumnHidden(c)) continue;
        int need = 0;
        for (int r = 0; r < rows; ++r) {
            // A cell spanning further columns is not held to this one's width.
            if (list->columnSpan(r, c) > 1) continue;
            const QString t = list->text(r, c).trimmed();
            if (t.isEmpty()) continue;
            const QTableWidgetItem* cell = list->item(r, c);
            const QVariant font = cell ? cell->data(Qt::FontRole) : QVariant();
            // A cell with a font of its own, bold for instance, is measured in that font.
            need = std::max(need, widest(font.isValid() ? font.value<QFont>() : list->font(), t) + margin);
        }
        if (list->columnWidth(c) < need) list->setColumnWidth(c, need);
    }
}

int gridWidthNeeded(const Grid* list)
{
    if (!list) return 0;
    int w = 2 * list->frameWidth();
    for (int c = 0; c < list->cols(); ++c)
        if (!list->isColumnHidden(c)) w += list->columnWidth(c);
    // Room for the scroll bar is kept even while it is not showing, unless the policy rules it
    // out.
    if (list->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) w += list->verticalScrollBar()->sizeHint().width();
    return w;
}

double columnTwips(const QWidget* list, const QString& title, double designed)
{
    // A column designed with no width stays hidden, whatever its title needs.
    if (designed <= 0) return designed;
    return std::max(designed, titleTwips(list, title));
}

void showStart(QLineEdit* box)
{
    if (!box) return;
    box->setCursorPosition(0);
    // Only a read-only box can get the tool tip, since textWidthNeeded() gives 0 for one typed
    // into. The empty string clears a tip left from an earlier, longer text.
    box->setToolTip(box->width() < textWidthNeeded(box) ? box->text() : QString());
}

void growToText(std::initializer_list<QWidget*> controls)
{
    for (QWidget* w : controls) {
        if (!w) continue;
        const int need = textWidthNeeded(w);
        // A control a layout places asks the layout for the room.
        const QLayout* placed = w->parentWidget() ? w->parentWidget()->layout() : nullptr;
        // indexOf() sees a layout's direct items only, so nested layouts are searched as well. A
        // control found in none of them is free-standing although its parent has a layout, and is
        // resized directly.
        if (placed && placed->indexOf(w) < 0) {
            bool inside = false;
            for (const QLayout* l : w->parentWidget()->findChildren<const QLayout*>())
                inside = inside || l->indexOf(w) >= 0;
            if (!inside) placed = nullptr;
        }
        if (need <= 0) continue;
        if (placed) w->setMinimumWidth(std::max(w->minimumWidth(), need));
        else if (w->width() < need) w->resize(need, w->height());
    }
}

// The controls must be given from left to right. With gap 10, a first control at 0 that grew from
// 50 to 80 pixels pushes a second one from 60 to 90; one already far enough away stays put. Where
// a layout places the controls, it sets the positions again itself.
void rowToText(std::initializer_list<QWidget*> controls, int gap)
{
    growToText(controls);
    int right = -1;
    for (QWidget* w : controls) {
        if (!w) continue;
        if (right >= 0 && w->x() < right + gap) w->move(right + gap, w->y());
        right = w->x() + w->width();
    }
}

QSize fitExtent(const QWidget* parent, QSize designed, int margin)
{
    QSize s = designed;
    if (!parent) return s;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Before the parent is first shown, its children count as hidden too; only those hidden by
        // an explicit call are left out.
        if (!w || w->isWindow() || (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))) continue;
        // Grows, never shrinks: from 400 designed, a child at 350 that is 90 wide with margin 10
        // gives 450.
        s = s.expandedTo(QSize(w->x() + w->width() + margin, w->y() + w->height() + margin));
    }
    return s;
}

void showWhereItFits(QWidget* w, int slack)
{
    if (!w || !w->parentWidget()) return;
    const QRect area = w->parentWidget()->rect();
    QRect r = w->geometry();
    // In a parent 200 wide, a widget at 150 that is 55 wide sticks out by 5: with slack 8 it is
    // cut to 50 and shown, with slack 3 it keeps its size and is hidden below. A cut size stays,
    // since the next call starts from the current geometry.
    if (r.right() > area.right() && r.right() - area.right() <= slack) r.setRight(area.right());
    if (r.bottom() > area.bottom() && r.bottom() - area.bottom() <= slack) r.setBottom(area.bottom());
    if (r != w->geometry()) w->setGeometry(r);
    w->setVisible(!r.isEmpty() && area.contains(r));
}

} // namespace rt
