#pragma once
// rt::DatePicker: a date box with a drop-down calendar. The box shows day, month and
// two-digit year joined by points and takes typed dates the way the program's date
// fields do ("1.2.25", "01.02.2025", "010225"; two-digit years below 50 are 20yy, the
// others 19yy). While a range is set, dates outside it are refused and the shown date
// is moved into it; without a range any date of the years 1900 to 2155 (what a packed
// date holds) is taken.
//
//   auto* dt = new rt::DatePicker(frame);
//   dt->setValue(QDate(2010, 12, 31));
//   dt->setRange(QDate(2000, 1, 1), QDate(2010, 12, 31));   // while the user picks
//   dt->clearRange();
//   QDate d = dt->value();          // the typed text is taken first
#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QMenu;
class QToolButton;

namespace rt {

class DatePicker : public QWidget {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    // The date shown; a typed text that is no date (or lies outside the range) gives
    // the last date back and is shown again as that date.
    QDate value();
    // An invalid date leaves the shown date unchanged.
    void setValue(const QDate& d);
    QString text() const;
    void setRange(const QDate& min, const QDate& max);
    void clearRange();
    QDate minimumDate() const { return min_; }
    QDate maximumDate() const { return max_; }
    // Joins (true) or leaves the tab order; a click still reaches the box.
    void setTabStop(bool on);
    QLineEdit* editor() const { return edit_; }
    // The date of a typed text, invalid when it is none.
    static QDate parse(const QString& text);

signals:
    void dateChanged(const QDate& date);

private:
    void commit();
    void show(const QDate& d);
    QLineEdit* edit_ = nullptr;
    QToolButton* drop_ = nullptr;
    QMenu* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    QDate value_;
    QDate min_, max_;
};

} // namespace rt
