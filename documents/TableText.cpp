#include "TableText.h"

#include "QV_STD.h"

#include <QRegularExpression>

#include <cmath>

namespace TableText {

QString ColLetter(int col)
{
    // Letters as digits 1..26 of a number without a zero digit: 26 is "Z", 27 "AA".
    // Filled from the right, made once: a title row names every column this way.
    char16_t letters[8];
    int at = 8;
    for (int c = col; c > 0 && at > 0; c = (c - 1) / 26) letters[--at] = char16_t(u'A' + (c - 1) % 26);
    return QString(reinterpret_cast<const QChar*>(letters + at), 8 - at);
}

bool NumberRead(const QString& text, double& value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch()) return false;
    QString digits = t.startsWith('+') ? t.mid(1) : t;
    value = QV_STD::NumParse(digits);
    return true;
}

QString NumberText(double value)
{
    if (!std::isfinite(value)) return QString::number(value);
    // Fifteen significant digits, as a Double holds them; no exponent.
    const double a = std::fabs(value);
    const int whole = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 1;
    QString s = QString::number(value, 'f', std::max(0, 15 - whole));
    if (s.contains('.')) {
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith('.')) s.chop(1);
    }
    if (s == "-0") s = "0";
    return s.replace('.', ',');
}

} // namespace TableText
