/*
 * Keeps one date behind an edit box and a drop-down calendar. Typed text is read by parse() and
 * taken in commit(), when editing ends or value() is asked for; calendar clicks and the program's
 * own dates go through setValue(). Both ways end in show(), which rewrites the text from the
 * stored date.
 */
#include "Clock.h"
#include "DatePicker.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>

namespace rt {

namespace {
const QDate Earliest(1900, 1, 1);
const QDate Latest(2155, 12, 31);

int fullYear(int y, int digits)
{
    // The count of typed digits decides, not the number: "0025" stays the year 25, which the
    // default range refuses, while "25" gives 2025 and "50" gives 1950.
    if (digits > 2) return y;
    return y < 50 ? 2000 + y : 1900 + y;
}
} // namespace

DatePicker::DatePicker(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    edit_ = new QLineEdit(this);
    edit_->setMaxLength(10);
    drop_ = new QToolButton(this);
    drop_->setArrowType(Qt::DownArrow);
    drop_->setFocusPolicy(Qt::NoFocus);
    drop_->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(edit_, 1);
    row->addWidget(drop_);
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);

    popup_ = new QMenu(this);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setGridVisible(true);
    auto* action = new QWidgetAction(popup_);
    action->setDefaultWidget(calendar_);
    popup_->addAction(action);
    drop_->setMenu(popup_);
    connect(popup_, &QMenu::aboutToShow, this, [this] { calendar_->setSelectedDate(value()); });
    connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        popup_->close();
        setValue(d);
        edit_->setFocus();
    });
    connect(edit_, &QLineEdit::editingFinished, this, [this] { commit(); });
    // The range has to come first: setValue() clamps to it, and between two null dates today's
    // date would be lost.
    clearRange();
    setValue(rt::Today());
}

QDate DatePicker::parse(const QString& text)
{
    const QString t = text.trimmed();
    static const QRegularExpression withPoints(QStringLiteral("^(\\d{1,2})[.,](\\d{1,2})[.,](\\d{2}|\\d{4})$"));
    static const QRegularExpression digitsOnly(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    QRegularExpressionMatch m = withPoints.match(t);
    if (!m.hasMatch()) m = digitsOnly.match(t);
    if (!m.hasMatch()) return QDate();
    const QString y = m.captured(3);
    // The patterns check only how the digits are laid out; QDate rejects impossible days, so
    // "31.02.25" comes out invalid.
    return QDate(fullYear(y.toInt(), int(y.size())), m.captured(2).toInt(), m.captured(1).toInt());
}

void DatePicker::commit()
{
    const QDate d = parse(edit_->text());
    if (d.isValid() && d >= min_ && d <= max_ && d != value_) {
        // Stored before the signal goes out, so a slot that calls value() finds the typed date
        // equal to value_ and causes no second signal.
        value_ = d;
        emit dateChanged(d);
    }
    show(value_);
}

QDate DatePicker::value()
{
    commit();
    return value_;
}

void DatePicker::setValue(const QDate& d)
{
    if (!d.isValid()) return;
    const QDate v = std::clamp(d, min_, max_);
    const bool changed = v != value_;
    value_ = v;
    show(v);
    if (changed) emit dateChanged(v);
}

QString DatePicker::text() const { return edit_->text(); }

void DatePicker::show(const QDate& d) { edit_->setText(d.toString(QStringLiteral("dd.MM.yy"))); }

// min must not lie after max, because setValue() hands both to std::clamp. Text typed but not yet
// committed is replaced by the stored date.
void DatePicker::setRange(const QDate& min, const QDate& max)
{
    min_ = min;
    max_ = max;
    calendar_->setDateRange(min, max);
    if (value_.isValid()) setValue(value_);
}

void DatePicker::clearRange() { setRange(Earliest, Latest); }

void DatePicker::setTabStop(bool on)
{
    setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
    edit_->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace rt
