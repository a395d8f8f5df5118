#pragma once
// A check of a shown window's layout at its own fonts: every visible button, check or
// radio box, label, frame title, read-only box and grid column title is at least as
// wide as its text (the font's advance plus the style's margins), every text box as high
// as a line of its font, a box one types a name into showing at least the beginning of
// what it holds, every grid column as wide as the data it shows, and every visible
// control lies inside
// its parent and over no visible sibling; no two usable actions of the window (buttons,
// labels of boxes, menu titles) and no two entries of one of its menus share an Alt
// letter; a click reaches every box one types into. Each offender is named with its
// path of object names or class names, so the test output says which control to mend.
//
//   const QStringList faults = rt::test::layoutFaults(window);
//   EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
#include "AltKeys.h"
#include "Grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <vector>

namespace rt::test {

// The pixels a region covers, as "W x H" of its bounds where it is one rectangle, else a count.
inline QString regionSize(const QRegion& r)
{
    if (r.rectCount() == 1)
        return QStringLiteral("%1x%2").arg(r.boundingRect().width()).arg(r.boundingRect().height());
    int n = 0;
    for (const QRect& x : r) n += x.width() * x.height();
    return QString::number(n);
}

namespace layout_detail {

// The text as shown: without the & of a mnemonic ("&&" shows one &).
inline QString shownText(QString t)
{
    t.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// Widest line of a text at a font (CR LF or LF between lines).
inline int textWidth(const QFont& font, const QString& text)
{
    QFontMetrics fm(font);
    int w = 0;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString& line : t.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

inline int lineCount(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return int(t.count(QLatin1Char('\n'))) + 1;
}

// A readable name of a control: its object name or class, with the text it shows,
// prefixed by the path of its parents below the window.
inline QString nameOf(const QWidget* w, const QWidget* top)
{
    auto one = [](const QWidget* x) {
        QString n = x->objectName();
        if (n.isEmpty()) n = QString::fromLatin1(x->metaObject()->className());
        return n;
    };
    QString path = one(w);
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (!p->objectName().isEmpty()) path = p->objectName() + QLatin1Char('/') + path;
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    else if (auto* e = qobject_cast<const QLineEdit*>(w)) text = e->text();
    if (!text.isEmpty())
        path += QStringLiteral(" \"") + (qobject_cast<const QLineEdit*>(w) ? text : shownText(text)) + QLatin1Char('"');
    return path;
}

// Width the control needs for its text; 0 where it shows none to measure.
inline int neededWidth(const QWidget* w)
{
    const QStyle* st = w->style();
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        const QString t = shownText(b->text());
        if (t.isEmpty()) return 0;
        QStyleOptionButton opt;
        opt.initFrom(b);
        int need = textWidth(b->font(), t) + st->pixelMetric(QStyle::PM_ButtonMargin, &opt, b)
                   + 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
        if (!b->icon().isNull()) need += b->iconSize().width() + 4;
        return need;
    }
    if (auto* b = qobject_cast<const QCheckBox*>(w)) {
        const QString t = shownText(b->text());
        if (t.isEmpty()) return 0;
        return textWidth(b->font(), t) + st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b)
               + st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    }
    if (auto* b = qobject_cast<const QRadioButton*>(w)) {
        const QString t = shownText(b->text());
        if (t.isEmpty()) return 0;
        return textWidth(b->font(), t) + st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b)
               + st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    }
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || l->wordWrap()) return 0;
        QString t = l->text();
        if (Qt::mightBeRichText(t) && l->textFormat() != Qt::PlainText) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(t);
            t = doc.toPlainText();
        }
        if (l->buddy() || l->textFormat() != Qt::PlainText) t = shownText(t);
        return textWidth(l->font(), t) + 2 * l->frameWidth() + 2 * std::max(0, l->margin())
               + std::max(0, l->indent());
    }
    if (auto* cb = qobject_cast<const QComboBox*>(w)) {
        // The chosen entry shows whole beside the arrow.
        const QString t = cb->currentText().trimmed();
        if (t.isEmpty()) return 0;
        // A box one types a name into may hold more than its width: at rest it shows the
        // beginning of what it holds, not its end.
        if (cb->isEditable() && cb->lineEdit() && cb->lineEdit()->cursorPosition() == 0) return 0;
        QStyleOptionComboBox opt;
        opt.initFrom(cb);
        opt.editable = cb->isEditable();
        opt.currentText = t;
        return st->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(textWidth(cb->font(), t), cb->height()), cb).width();
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        // A box that only shows a value shows it whole; one typed into scrolls.
        if (!e->isReadOnly() || e->text().isEmpty() || e->property("scale").toBool()) return 0;
        // One the screen leaves too little room shows its beginning and tells the whole
        // value by its tooltip.
        if (e->cursorPosition() == 0 && e->toolTip() == e->text()) return 0;
        const QMargins m = e->textMargins();
        return textWidth(e->font(), e->text()) + 4 + m.left() + m.right()
               + (e->hasFrame() ? 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0);
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        const QString t = shownText(g->title());
        if (t.isEmpty()) return 0;
        // The title sits inside the frame with a small inset on either side.
        return textWidth(g->font(), t) + 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, g) + 8
               + (g->isCheckable() ? st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, g) + 4 : 0);
    }
    return 0;
}

// Height a text box needs for one line of its font inside its frame and margins: a lower
// box clips the line's top and its descenders. 0 for any other control.
inline int neededHeight(const QWidget* w)
{
    auto* e = qobject_cast<const QLineEdit*>(w);
    if (!e) return 0;
    // The contents rectangle as the box itself computes it before it draws its line.
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->contentsRect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (e->isReadOnly()) opt.state |= QStyle::State_ReadOnly;
    opt.features = QStyleOptionFrame::None;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    const int line = QFontMetrics(e->font()).height();
    return r.height() < line ? e->height() + line - r.height() : 0;
}

// Controls that count for the overlap check: not the scroll areas' own parts, the
// window's bars or children drawn over their parent on purpose.
inline bool isControl(const QWidget* w)
{
    if (w->isWindow()) return false;
    // A label without text or picture draws nothing.
    if (auto* l = qobject_cast<const QLabel*>(w); l && l->text().isEmpty() && l->pixmap().isNull() && !l->movie())
        return false;
    if (qobject_cast<const QMenuBar*>(w) || qobject_cast<const QStatusBar*>(w) || qobject_cast<const QToolBar*>(w))
        return false;
    return true;
}

// Column titles of a grid (its fixed rows) or of a view's horizontal header.
inline void checkColumnTitles(const QWidget* w, const QWidget* top, QStringList& faults)
{
    if (auto* g = qobject_cast<const rt::Grid*>(w)) {
        const QFontMetrics fm(g->font());
        const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        for (int c = 0; c < g->cols(); ++c) {
            const int width = g->columnWidth(c);
            if (width <= 0 || g->isColumnHidden(c)) continue;
            for (int r = 0; r < g->fixedRows() && r < g->rows(); ++r) {
                if (g->rowHeight(r) <= 0) continue;   // fixed rows are drawn above the list, not as its rows
                const QString t = g->text(r, c);
                if (t.trimmed().isEmpty()) continue;
                // A cell spanning further columns has their widths too.
                int span = width;
                for (int k = 1; k < g->columnSpan(r, c); ++k) span += g->columnWidth(c + k);
                const int need = textWidth(g->font(), t.trimmed()) + margin;
                if (span < need)
                    faults << QStringLiteral("%1: column %2 title \"%3\" is %4 px wide, needs %5")
                                  .arg(nameOf(g, top)).arg(c).arg(t.trimmed()).arg(span).arg(need);
            }
            // The data rows: the first cut text of the column is named. The first rows
            // stand for a long list, and its last row for the numbers that grow with it.
            const int last = std::min(g->rows(), g->fixedRows() + 500);
            std::vector<int> rows;
            for (int r = g->fixedRows(); r < last; ++r) rows.push_back(r);
            if (g->rows() > last) rows.push_back(g->rows() - 1);
            for (int r : rows) {
                const QString t = g->text(r, c).trimmed();
                if (t.isEmpty() || g->isRowHidden(r) || g->rowHeight(r) <= 0) continue;
                int span = width;
                for (int k = 1; k < g->columnSpan(r, c); ++k) span += g->columnWidth(c + k);
                const QTableWidgetItem* cell = g->item(r, c);
                const QVariant font = cell ? cell->data(Qt::FontRole) : QVariant();
                const int need = textWidth(font.isValid() ? font.value<QFont>() : g->font(), t) + margin;
                if (span < need) {
                    faults << QStringLiteral("%1: column %2 row %3 \"%4\" is %5 px wide, needs %6")
                                  .arg(nameOf(g, top)).arg(c).arg(r).arg(t).arg(span).arg(need);
                    break;
                }
            }
        }
        // Columns past the list's right edge are reached by its scroll bar; a list
        // without one shows them cut.
        if (g->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
            int right = 0;
            for (int c = 0; c < g->cols(); ++c)
                if (!g->isColumnHidden(c) && g->columnWidth(c) > 0 && !g->text(0, c).trimmed().isEmpty())
                    right = std::max(right, g->horizontalHeader()->sectionPosition(c) + g->columnWidth(c));
            if (right > g->viewport()->width())
                faults << QStringLiteral("%1: its columns end at %2 px in a list %3 px wide without a scroll bar")
                              .arg(nameOf(g, top)).arg(right).arg(g->viewport()->width());
        }
        return;
    }
    const QHeaderView* h = nullptr;
    if (auto* t = qobject_cast<const QTableView*>(w)) h = t->horizontalHeader();
    else if (auto* t = qobject_cast<const QTreeView*>(w)) h = t->header();
    if (!h || !h->isVisible() || !h->model()) return;
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int s = 0; s < h->count(); ++s) {
        if (h->isSectionHidden(s) || h->sectionSize(s) <= 0) continue;
        const QString t = h->model()->headerData(s, Qt::Horizontal).toString().trimmed();
        if (t.isEmpty()) continue;
        const int need = textWidth(h->font(), t) + margin;
        if (h->sectionSize(s) < need)
            faults << QStringLiteral("%1: column %2 title \"%3\" is %4 px wide, needs %5")
                          .arg(nameOf(w, top)).arg(s).arg(t).arg(h->sectionSize(s)).arg(need);
    }
}

// The panels of a status line: each as wide as its text, as high as its lines of text
// inside its frame (a lower one cuts the descenders and leaves a strip of its frame
// beneath), and inside the status line.
inline void checkStatusBar(const QStatusBar* bar, const QWidget* top, QStringList& faults)
{
    for (const QLabel* l : bar->findChildren<const QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (!l->isVisible() || l->text().isEmpty()) continue;
        const int high = lineCount(l->text()) * QFontMetrics(l->font()).height() + 2 * l->frameWidth()
                         + 2 * std::max(0, l->margin());
        if (l->height() < high)
            faults << QStringLiteral("%1 is %2 px high, needs %3").arg(nameOf(l, top)).arg(l->height()).arg(high);
        if (!bar->rect().contains(l->geometry()))
            faults << QStringLiteral("%1 lies outside its status line (%2,%3 %4x%5 in %6x%7)")
                          .arg(nameOf(l, top)).arg(l->x()).arg(l->y()).arg(l->width()).arg(l->height())
                          .arg(bar->width()).arg(bar->height());
    }
}

inline void walk(const QWidget* parent, const QWidget* top, QStringList& faults)
{
    QList<const QWidget*> shown;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<const QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible()) continue;
        shown << w;
    }
    // Inside a scroll area the viewport and scroll bars are the view's own business.
    const auto* area = parent->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    const bool ownParts = qobject_cast<const QAbstractScrollArea*>(parent) || qobject_cast<const QComboBox*>(parent)
                          || qobject_cast<const QHeaderView*>(parent) || (area && area->viewport() == parent);
    for (const QWidget* w : shown) {
        if (!ownParts && isControl(w)) {
            const int need = neededWidth(w);
            if (need > 0 && w->width() < need)
                faults << QStringLiteral("%1 is %2 px wide, needs %3").arg(nameOf(w, top)).arg(w->width()).arg(need);
            if (const int high = neededHeight(w); high > 0)
                faults << QStringLiteral("%1 is %2 px high, needs %3").arg(nameOf(w, top)).arg(w->height()).arg(high);
            if (!parent->rect().contains(w->geometry()))
                faults << QStringLiteral("%1 lies outside its window (%2,%3 %4x%5 in %6x%7)")
                              .arg(nameOf(w, top)).arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                              .arg(parent->width()).arg(parent->height());
        }
        checkColumnTitles(w, top, faults);
    }
    if (!ownParts) {
        for (int i = 0; i < shown.size(); ++i) {
            if (!isControl(shown[i])) continue;
            for (int j = i + 1; j < shown.size(); ++j) {
                if (!isControl(shown[j])) continue;
                // A box laid over a list to edit its current cell is in its place.
                auto overlay = [](const QWidget* under, const QWidget* over) {
                    return qobject_cast<const QAbstractItemView*>(under) && under->geometry().contains(over->geometry());
                };
                if (overlay(shown[i], shown[j]) || overlay(shown[j], shown[i])) continue;
                if (shown[i]->geometry().intersects(shown[j]->geometry()))
                    faults << QStringLiteral("%1 overlaps %2 (%3)")
                                  .arg(nameOf(shown[i], top), nameOf(shown[j], top))
                                  .arg(QStringLiteral("%1,%2 %3x%4 / %5,%6 %7x%8")
                                           .arg(shown[i]->x()).arg(shown[i]->y()).arg(shown[i]->width())
                                           .arg(shown[i]->height()).arg(shown[j]->x()).arg(shown[j]->y())
                                           .arg(shown[j]->width()).arg(shown[j]->height()));
            }
        }
    }
    for (const QWidget* w : shown)
        if (isControl(w) && !qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QComboBox*>(w))
            walk(w, top, faults);
    for (const QWidget* w : shown)
        if (auto* bar = qobject_cast<const QStatusBar*>(w)) checkStatusBar(bar, top, faults);
}

// Every box one types into takes a click: it takes the focus by the mouse, and a click
// at its middle reaches it, not a control lying over it.
inline void checkClickable(const QWidget* window, QStringList& faults)
{
    QList<QWidget*> boxes;
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        if (!e->isReadOnly() && !qobject_cast<QComboBox*>(e->parentWidget())) boxes << e;
    for (QComboBox* c : window->findChildren<QComboBox*>()) boxes << c;
    for (QWidget* b : boxes) {
        if (b->window() != window || !b->isVisible() || !b->isEnabled() || b->width() <= 0 || b->height() <= 0) continue;
        const bool combo = qobject_cast<QComboBox*>(b) != nullptr;
        // A combo box taken by click or not at all is a list to choose from: its
        // popup opens on the click whatever the focus.
        if (!combo && !(b->focusPolicy() & Qt::ClickFocus))
            faults << QStringLiteral("%1 does not take the focus by a click").arg(nameOf(b, window));
        const QPoint mid = b->mapTo(window, b->rect().center());
        const QWidget* hit = window->childAt(mid);
        bool reached = false;
        for (const QWidget* w = hit; w; w = w->parentWidget()) reached = reached || w == b;
        if (!reached)
            faults << QStringLiteral("%1 is covered by %2 at its middle")
                          .arg(nameOf(b, window), hit ? nameOf(hit, window) : QStringLiteral("nothing"));
    }
}

} // namespace layout_detail

// The faults of a shown window's layout, one line each; empty when it has none.
inline QStringList layoutFaults(const QWidget* window)
{
    QStringList faults;
    if (!window || !window->isVisible()) return {QStringLiteral("the window is not shown")};
    layout_detail::walk(window, window, faults);
    // A message box is at least as wide as its title in the title bar, beside the
    // window's icon and buttons there.
    if (qobject_cast<const QMessageBox*>(window) && !window->windowTitle().isEmpty()) {
        const int need = layout_detail::textWidth(QApplication::font(), window->windowTitle())
                         + 3 * window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        if (window->width() < need)
            faults << QStringLiteral("the message box \"%1\" is %2 px wide, its title needs %3")
                          .arg(window->windowTitle()).arg(window->width()).arg(need);
    }
    layout_detail::checkClickable(window, faults);
    for (const rt::AltKey& k : rt::altKeys(window))
        if (!k.clashes.isEmpty())
            faults << QStringLiteral("Alt+%1: %2 shares its letter with %3")
                          .arg(k.letter).arg(k.winner, k.clashes.join(QStringLiteral(", ")));
    for (const QStringList& c : rt::menuClashes(window))
        faults << QStringLiteral("Alt+%1: %2 share their letter").arg(c.value(0), c.mid(1).join(QStringLiteral(", ")));
    return faults;
}

// The controls a user needs in the state a window is in now: each shown, at least as
// large as its least usable size, inside the window and seen whole (no parent's edge and
// no control lying over it hides a part). One line for each that is not; empty when all are.
inline QStringList controlsShownWhole(const QWidget* window, const QList<const QWidget*>& controls)
{
    QStringList faults;
    for (const QWidget* c : controls) {
        const QString name = layout_detail::nameOf(c, window);
        if (!c->isVisibleTo(window) || !window->isVisible()) {
            faults << QStringLiteral("%1 is not shown").arg(name);
            continue;
        }
        const QSize least = c->minimumSizeHint().expandedTo(c->minimumSize());
        if (c->width() < least.width() || c->height() < least.height())
            faults << QStringLiteral("%1 is %2x%3, needs %4x%5")
                          .arg(name).arg(c->width()).arg(c->height()).arg(least.width()).arg(least.height());
        const QRect r(c->mapTo(window, QPoint()), c->size());
        if (r.isEmpty() || !window->rect().contains(r))
            faults << QStringLiteral("%1 lies outside the window (%2,%3 %4x%5 in %6x%7)")
                          .arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                          .arg(window->width()).arg(window->height());
        const QRegion seen = c->visibleRegion();
        if (seen.isEmpty())
            faults << QStringLiteral("%1 is hidden: no part of it is seen").arg(name);
        else if (seen != QRegion(c->rect()))
            faults << QStringLiteral("%1 is cut: %2 of its %3x%4 px are seen")
                          .arg(name).arg(regionSize(seen)).arg(c->width()).arg(c->height());
    }
    return faults;
}

} // namespace rt::test
