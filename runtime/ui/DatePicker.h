#pragma once
// rt::DatePicker: a date editor with a drop-down calendar. It shows day, month and
// two-digit year joined by points; the allowed range can be narrowed while the user
// picks a date and opened again afterwards, so a date set by the program outside the
// range is shown as it is rather than moved into the range.
//
//   auto* dt = new rt::DatePicker(frame);
//   dt->setValue(QDate(2010, 12, 31));
//   dt->setRange(QDate(2000, 1, 1), QDate(2010, 12, 31));   // while the user picks
//   dt->clearRange();
//   QDate d = dt->value();
#include <QDateEdit>

namespace rt {

class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    QDate value() const { return date(); }
    // An invalid date leaves the shown date unchanged.
    void setValue(const QDate& d);
    // Dates outside min..max are refused while the range is set; the shown date is
    // moved into it.
    void setRange(const QDate& min, const QDate& max);
    // Any date of the years 1900 to 2155 (what a packed date holds).
    void clearRange();
};

} // namespace rt
