#include "DatePicker.h"

namespace rt {

namespace {
const QDate Earliest(1900, 1, 1);
const QDate Latest(2155, 12, 31);
} // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yy"));
    clearRange();
}

void DatePicker::setValue(const QDate& d)
{
    if (d.isValid()) setDate(d);
}

void DatePicker::setRange(const QDate& min, const QDate& max)
{
    setDateRange(min, max);
}

void DatePicker::clearRange()
{
    setDateRange(Earliest, Latest);
}

} // namespace rt
