// Dates and periods: German date texts with points, packed dates of three characters,
// the 30-day-month arithmetic of due dates and the names of the Fibu periods.
#include "QV_STD.h"

#include "Globals.h"

#include <QDate>

#include <cmath>

namespace QV_STD {

namespace {

// Pads to at least two digits: 7 gives "07"; a longer number passes through uncut.
QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, QChar('0'));
}

// Each part is cut to its low eight bits. The year counts from 1900, so 15.03.2024 is stored as
// the character codes 124, 3, 15.
QString packed(int yearValue, int month, int day)
{
    const QChar c[3] = {QChar(char16_t(yearValue & 0xFF)), QChar(char16_t(month & 0xFF)),
                        QChar(char16_t(day & 0xFF))};
    return QString(c, 3);
}

// The packed form of a date given in either form: three characters are a packed date,
// eight or more a date text, anything else no date.
QString packedOf(const QString& dateOrPacked)
{
    // The length alone decides: "01.01.24" is parsed, while "1.1.24" with six characters yields
    // DtmNull.
    if (dateOrPacked.size() >= 8) return DateToPacked(dateOrPacked);
    if (dateOrPacked.size() == 3) return dateOrPacked;
    return DtmNull;
}

QString dateText(int yearValue, int month, int day, bool longYear)
{
    // The short form keeps only the year within the century: 124 gives "24". Adding 100 before the
    // second remainder keeps a negative year in 0 to 99, so -1 gives "99".
    const QString year = longYear ? QString::number(yearValue + 1900).rightJustified(4, QChar('0'))
                                  : twoDigits(((yearValue % 100) + 100) % 100);
    // A zero day leaves month and year, as in "03.24"; a zero month leaves no text.
    if (month * day <= 0) {
        if (month <= 0) return QString();
        return twoDigits(month) + "." + year;
    }
    return twoDigits(day) + "." + twoDigits(month) + "." + year;
}

} // namespace

// Returns 0 for a valid date, 2 for blank input and 1 for anything else. The three results are set
// together: the date with its year counted from 1900, or zeros on failure.
int DateParse(const QString& text, int& yearValue, int& month, int& day)
{
    QString s = text;
    if (s.size() == 3) {
        const rt::PackedDate p = rt::PackedDate::fromChars(s);
        // A packed date passes through the short text, so its century is chosen anew below: a
        // packed year of 30 becomes "30" and then 130.
        s = DateText(p.year(), p.month(), p.day());
    }
    s = RTrim(s);

    auto fail = [&]() {
        yearValue = month = day = 0;
        return s.trimmed().isEmpty() ? 2 : 1;
    };

    const qsizetype p1 = s.indexOf(QChar('.'));
    if (p1 < 1) return fail();
    const qsizetype p2 = s.indexOf(QChar('.'), p1 + 1);
    // At least one character must stand between the points; a missing second point gives -1 and
    // fails here too.
    if (p2 < p1 + 2) return fail();

    const double d = std::round(NumValue(s.left(p1)));
    if (d < 1 || d > 31) return fail();
    const double m = NumValue(s.mid(p1 + 1, p2 - p1 - 1));
    double y = NumValue(s.mid(p2 + 1));

    // Two-digit years cover 1950 to 2049: 24 becomes 124, 75 stays 75. Full years up to 2049 lose
    // 1900; 100 to 1900 are refused.
    if (y < 50) y += 100;
    else if (y > 1900) {
        if (y > 2049) return fail();
        y -= 1900;
    } else if (y >= 100) return fail();

    // Month and year are whole numbers as typed; a fraction is rounded to the nearest
    // whole number.
    const int mi = int(std::round(m));
    const int yi = int(std::round(y));
    if (mi < 1 || mi > 12) return fail();
    // Needs the final month and year: 29.02.24 passes because year 124 is a leap year, 29.02.23
    // fails.
    if (d > DaysInMonth(mi, yi)) return fail();

    yearValue = yi;
    month = mi;
    day = int(d);
    return 0;
}

int DateParse(const QString& text, qint16& yearValue, qint16& month, qint16& day)
{
    int y = 0, m = 0, d = 0;
    const int rc = DateParse(text, y, m, d);
    yearValue = qint16(y);
    month = qint16(m);
    day = qint16(d);
    return rc;
}

// Blank and invalid input both end as DtmNull; callers needing to tell them apart use DateParse.
QString DateToPacked(const QString& text)
{
    int y = 0, m = 0, d = 0;
    if (DateParse(text, y, m, d) != 0) return DtmNull;
    if (y <= 0) y += 100;
    return packed(y, m, d);
}

rt::PackedDate DateToPackedDate(const QString& text)
{
    return rt::PackedDate::fromChars(DateToPacked(text));
}

QString PackedToText(const QString& dateOrPacked)
{
    const rt::PackedDate p = rt::PackedDate::fromChars(packedOf(dateOrPacked));
    return DateText(p.year(), p.month(), p.day());
}

QString PackedToTextLong(const QString& dateOrPacked)
{
    const rt::PackedDate p = rt::PackedDate::fromChars(packedOf(dateOrPacked));
    return DateTextLong(p.year(), p.month(), p.day());
}

QString PackedToText(const rt::PackedDate& date)
{
    return PackedToText(date.chars());
}

QString PackedToTextLong(const rt::PackedDate& date)
{
    return PackedToTextLong(date.chars());
}

QString DateText(int yearValue, int month, int day)
{
    return dateText(yearValue, month, day, false);
}

QString DateTextLong(int yearValue, int month, int day)
{
    return dateText(yearValue, month, day, true);
}

// The caller's variable changes too: passing -30 leaves -29 in it.
QString PackedAddDays(const QString& date, int& days)
{
    if (days < 0) ++days;   // -30 moves 29 days back, as due dates always counted
    const rt::PackedDate p = rt::PackedDate::fromChars(date);
    int y = p.year(), m = p.month(), d = p.day() + days;
    if (d < 1) {
        // Days are settled before months, since borrowing can push the month below 1. 15.03. with
        // -30 gives day -14, then 16.02.
        while (d < 1) { --m; d += 30; }
        while (m < 1) { --y; m += 12; }
    } else {
        while (d > 30) { ++m; d -= 30; }
        while (m > 12) { ++y; m -= 12; }
    }
    // February ends at 28 here even in leap years: 30.01. plus 30 days gives 30.02., cut to 28.02.
    if (m == 2 && d > 28) d = 28;
    return packed(y, m, d);
}

rt::PackedDate PackedAddDays(const rt::PackedDate& date, int& days)
{
    return rt::PackedDate::fromChars(PackedAddDays(date.chars(), days));
}

qint32 PackedDaysBetween(const QString& from, const QString& to)
{
    return PackedDaysBetween(rt::PackedDate::fromChars(from), rt::PackedDate::fromChars(to));
}

// Counts real calendar days with both ends included: the same day gives 1, 01.03. to 31.03. gives
// 31. An invalid date gives 0, as does an end one day before the start.
qint32 PackedDaysBetween(const rt::PackedDate& from, const rt::PackedDate& to)
{
    const QDate a(from.year() + 1900, from.month(), from.day());
    const QDate b(to.year() + 1900, to.month(), to.day());
    if (!a.isValid() || !b.isValid()) return 0;
    return qint32(a.daysTo(b) + 1);
}

int DaysInMonth(int month, int year)
{
    switch (month) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2: {
        // Accepts both year forms: up to 148 counts from 1900, anything above is taken as a full
        // year.
        const int full = year > 148 ? year : year + 1900;
        return QDate::isLeapYear(full) ? 29 : 28;
    }
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    default:
        return 0;
    }
}

QString MonthName(int period)
{
    // Indexed by period: 0 is the carry-forward, 1 to 12 the months, 13 the closing.
    static const char* const names[14] = {
        "VORTRAG", "JANUAR", "FEBRUAR", "MÄRZ", "APRIL", "MAI", "JUNI", "JULI",
        "AUGUST", "SEPTEMBER", "OKTOBER", "NOVEMBER", "DEZEMBER", "ABSCHLUSS",
    };
    if (period < 0 || period > 13) return QString();
    return QString::fromUtf8(names[period]);
}

// Period 0 falls into the first quarter and 13 into the fourth.
QString QuarterName(int period)
{
    if (period < 0 || period > 13) return QString();
    if (period <= 3) return "I";
    if (period <= 6) return "II";
    if (period <= 9) return "III";
    return "IV";
}

} // namespace QV_STD
