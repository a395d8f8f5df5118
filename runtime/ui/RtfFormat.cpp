#include "RtfFormat.h"

#include <QTextCursor>

#include <cmath>

namespace rt {

int docToTwips(double units)
{
    return int(std::lround(units * kTwipsPerDocUnit));
}

int charRaise(const QTextCharFormat& fmt)
{
    return fmt.hasProperty(kRaiseProperty) ? fmt.intProperty(kRaiseProperty) : 0;
}

void setCharRaise(QTextCharFormat& fmt, int twips, double pointSize)
{
    if (twips == 0) {
        fmt.clearProperty(kRaiseProperty);
        fmt.clearProperty(QTextFormat::TextBaselineOffset);
        return;
    }
    fmt.setProperty(kRaiseProperty, twips);
    if (pointSize <= 0) pointSize = fmt.fontPointSize();
    if (pointSize <= 0) pointSize = 12;
    // Qt takes the offset as a percentage of the font height.
    fmt.setBaselineOffset(100.0 * (twips / 20.0) / pointSize);
}

void insertPlainText(QTextCursor& cursor, const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    cursor.insertText(t);   // each LF becomes a new paragraph
}

} // namespace rt
