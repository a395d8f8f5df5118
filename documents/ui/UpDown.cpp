/*
 * Both arrows and outside callers of stepUp and stepDown end in one private step, which parses the
 * box's text, checks it against the range and writes the clamped result back.
 */
#include "UpDown.h"

#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

UpDown::UpDown(QWidget* parent, QLineEdit* buddy, int min, int max)
    : QWidget(parent), buddy_(buddy), up_(new QToolButton(this)), down_(new QToolButton(this)), min_(min), max_(max)
{
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
    }
    connect(up_, &QToolButton::clicked, this, [this] {
        if (buddy_) buddy_->setFocus();
        stepUp();
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        if (buddy_) buddy_->setFocus();
        stepDown();
    });
    setFocusPolicy(Qt::NoFocus);
}

void UpDown::setRange(int min, int max)
{
    min_ = min;
    max_ = max;
}

int UpDown::value() const
{
    if (!buddy_) return min_;
    const QString t = buddy_->text().trimmed();
    int i = 0;
    // Parsing stops at the first other character: "7x" gives 7, while an empty box or a lone sign
    // gives 0.
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    while (i < t.size() && t[i].isDigit()) ++i;
    return t.left(i).toInt();
}

void UpDown::stepUp() { step(step_); }
void UpDown::stepDown() { step(-step_); }

void UpDown::step(int delta)
{
    if (!buddy_) return;
    const int v = value();
    // A value outside the range only moves inward: with 0 to 9 and 15 in the box, up does nothing
    // and down gives 14, clamped to 9.
    if ((delta > 0 && v >= max_) || (delta < 0 && v <= min_)) return;
    buddy_->setText(QString::number(std::clamp(v + delta, min_, max_)));
}

void UpDown::resizeEvent(QResizeEvent*)
{
    const int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    down_->setGeometry(0, h, width(), height() - h);
}
