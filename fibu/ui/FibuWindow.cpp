#include "FibuWindow.h"

#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace FibuWindow {

void ClientBoxes(QWidget* frame, rt::ControlArray<QLineEdit>& boxes, QObject* filter, const std::array<Place, 4>& at)
{
    for (int i = 0; i <= 3; ++i) {
        auto* t = new QLineEdit(frame);
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::ClickFocus);
        t->installEventFilter(filter);
        t->setGeometry(rt::toPx(at[i].left), rt::toPx(at[i].top), rt::toPx(at[i].width), rt::toPx(at[i].height));
        boxes.set(i, t);
    }
    for (int i : {0, 1, 2}) boxes[i]->setFrame(false);
    boxes[1]->setAlignment(Qt::AlignRight);
    boxes[3]->setAlignment(Qt::AlignCenter);
    boxes[3]->setFont(QFont(QStringLiteral("MS Sans Serif"), 18, QFont::Bold));
    boxes[3]->setStyleSheet(QStringLiteral("color: #80ffff; background: black"));
    // The three digits of the number show whole at the large font.
    boxes[3]->resize(std::max(boxes[3]->width(), QFontMetrics(boxes[3]->font()).horizontalAdvance(QStringLiteral("000")) + 12),
                     boxes[3]->height());
}

bool KeepMinimum(QWidget* w, double minWidth, double minHeight, bool& busy)
{
    if (w->isMinimized() || busy) return false;
    if (w->width() < rt::toPx(minWidth) || w->height() < rt::toPx(minHeight)) {
        busy = true;
        w->resize(qMax(w->width(), rt::toPx(minWidth)), qMax(w->height(), rt::toPx(minHeight)));
        busy = false;
    }
    return true;
}

} // namespace FibuWindow
