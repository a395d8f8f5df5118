// Amounts and number formatting: cent rounding, the DM/EUR display conversion, the
// German number pattern "###,###,##0.00" built by hand (point for thousands, comma for
// decimals, whatever the system locale), typed amounts, and column fitting of texts.
#include "QV_STD.h"

#include "Codec.h"
#include "Dialogs.h"

#include <charconv>
#include <cmath>
#include <string>

namespace QV_STD {

namespace {

constexpr double DmPerEur = 1.95583;

// x * 100 without the binary noise of decimal amounts: 1.995 is stored as
// 1.99499999..., which must still count as a half cent. Noise below a millionth of a
// cent is dropped; beyond the exact range of doubles nothing is dropped.
double cents(double x)
{
    const double c = x * 100.0;
    if (std::fabs(c) < 1e9) return std::nearbyint(c * 1e6) / 1e6;
    return c;
}

// Cuts the text to its first n characters, n >= 0.
QString leftOf(const QString& s, qsizetype n) { return s.left(std::max<qsizetype>(0, n)); }

QString padRight(const QString& s, int width)
{
    return s.leftJustified(width, QChar(' '), true);
}

// A text too long for the width keeps its head and its tail around "....". Widths
// below 4 leave no room for the points: the text is then cut to the width.
QString shorten(const QString& s, int width)
{
    if (width < 4) return leftOf(s, width);
    const int k = width / 2 - 2;
    return s.left(k) + "...." + s.right(k);
}

// Keeps the points (removed) and every character above "9" (removed, with "%" where
// asked) out; a comma becomes the decimal point.
QString cleanNumber(const QString& text, bool dropPercent)
{
    QString s = text;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        const QChar c = s[i];
        if (c == QChar('.') || c > QChar('9') || (dropPercent && c == QChar('%'))) s.remove(i, 1);
        else if (c == QChar(',')) s[i] = QChar('.');
    }
    return s;
}

} // namespace

double NumValue(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QChar(' ')) ++i;
    bool negative = false;
    if (i < n && (text[i] == QChar('-') || text[i] == QChar('+'))) {
        negative = text[i] == QChar('-');
        ++i;
    }
    std::string digits;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == QChar(' ')) continue;
        if (c >= QChar('0') && c <= QChar('9')) digits += char(c.unicode());
        else if (c == QChar('.') && !point) {
            point = true;
            digits += '.';
        } else break;
    }
    if (digits.empty() || digits == ".") return 0;
    double v = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // Beyond the range of doubles the text's own conversion says what the number is.
    if (error != std::errc() || end != digits.data() + digits.size())
        v = QString::fromLatin1(digits.data(), qsizetype(digits.size())).toDouble();
    return negative ? -v : v;
}

double Round2(double x)
{
    return std::floor(cents(x) + 0.5) / 100.0;
}

double AmtToView(double stored)
{
    return WhgModus == 1 ? stored / DmPerEur : stored;
}

double AmtFromView(double shown)
{
    return WhgModus == 1 ? shown * DmPerEur : shown;
}

double AmtRound(double stored)
{
    return AmtFromView(Round2(AmtToView(stored)));
}

QString CurrName(int mode)
{
    switch (mode) {
    case 0: return "DM ";
    case 1:
    case 2: return "EUR";
    default: return QString();
    }
}

QString NumFormat(double x)
{
    // A number that is none, or too large for whole cents, is shown short ("1e+300",
    // "inf"): written out it would be hundreds of digits that nobody reads.
    if (!std::isfinite(x) || std::fabs(x) >= 1e15) return QString::number(x, 'g', 6);
    // Halves of a cent go away from zero, as on printed lists; an amount that rounds to
    // zero shows no sign.
    const double c = std::floor(std::fabs(cents(x)) + 0.5);
    const QString plain = QString::number(c / 100.0, 'f', 2);   // C locale: "1234567.50"
    const qsizetype dot = plain.indexOf(QChar('.'));
    const QString whole = plain.left(dot);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += QChar('.');
        grouped += whole[i];
    }
    const QString text = grouped + QChar(',') + plain.mid(dot + 1);
    return (x < 0 && c > 0) ? QChar('-') + text : text;
}

QString AmtFormat(int width, int currPos, double stored)
{
    QString text = NumFormat(AmtToView(stored));
    if (width > 0) {
        // A field too narrow for the amount is filled with "*": cutting leading digits
        // would print a wrong amount.
        text = text.size() <= width ? text.rightJustified(width, QChar(' ')) : QString(width, QChar('*'));
    }
    const QString name = RTrim(CurrName(WhgModus));
    if (currPos == 1) return name + text;
    if (currPos == 2) return text + " " + name;
    return text;
}

double AmtParse(const QString& typed)
{
    return AmtFromView(NumValue(cleanNumber(typed, false)));
}

bool AmtReadGerman(const QString& text, double& value)
{
    value = 0;
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool negative = false;
    if (i < n && (t[i] == QChar('-') || t[i] == QChar('+'))) negative = t[i++] == QChar('-');
    auto digit = [&](qsizetype j) { return j < n && t[j] >= QChar('0') && t[j] <= QChar('9'); };
    // The number in C notation, gathered as bytes: an import reads one amount per line,
    // and building it as a text would cost more than the whole check around it.
    std::string number;
    // The whole part: plain digits, or a first group of one to three digits followed by
    // groups of three, each after a point.
    qsizetype run = 0;
    while (digit(i)) number += char(t[i++].unicode()), ++run;
    if (run == 0) return false;
    if (i < n && t[i] == QChar('.')) {
        if (run > 3) return false;
        while (i < n && t[i] == QChar('.')) {
            ++i;
            qsizetype group = 0;
            while (digit(i)) number += char(t[i++].unicode()), ++group;
            if (group != 3) return false;
        }
    }
    if (i < n && t[i] == QChar(',')) {
        ++i;
        number += '.';
        qsizetype decimals = 0;
        while (digit(i)) number += char(t[i++].unicode()), ++decimals;
        if (decimals == 0 || decimals > 2) return false;
    }
    if (i != n) return false;
    // from_chars reads the C notation whatever the process's locale says.
    double v = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), v);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(v)) return false;
    value = negative ? -v : v;
    return true;
}

bool AmtInBound(double amount) { return std::isfinite(amount) && std::fabs(amount) <= AmtMax; }

QString AmtBoundText(const QString& amount)
{
    return QStringLiteral("Betrag zu groß: ") + amount.trimmed() + QStringLiteral(" (höchstens ") + NumFormat(AmtMax)
        + ")";
}

bool AmtBoundCheck(double amount, const QString& typed)
{
    if (AmtInBound(amount)) return true;
    rt::MsgBox(AmtBoundText(typed), rt::OkOnly | rt::Exclamation, QStringLiteral("Betrag"));
    return false;
}

double NumParse(QString& text)
{
    text = cleanNumber(text, true);
    return NumValue(text);
}

QString NumZero(int width, int n)
{
    const QString digits = QString::number(std::abs(qint64(n))).rightJustified(5, QChar('0'));
    const QString s = n < 0 ? QChar('-') + digits : digits;
    return s.right(std::max(0, width));
}

QString StrFormat(const QString& mode, int width, const QString& text)
{
    const int w = std::max(0, width);
    if (mode == "left" || mode == "l" || mode == "f" || mode == "<")
        return w == 0 ? text : padRight(text, w);
    if (mode == "right" || mode == "r" || mode == ">") {
        if (w == 0) return text;
        return text.size() <= w ? text.rightJustified(w, QChar(' ')) : text.right(w);
    }
    if (mode == "cntr" || mode == "c" || mode == "^") {
        if (text.size() > w) return padRight(shorten(text, w), w);
        return padRight(QString((w - text.size()) / 2, QChar(' ')) + text, w);
    }
    if (mode == "punkt" || mode == "p") return (text + QString(w, QChar('.'))).left(w);
    if (mode == "short" || mode == "s") {
        if (text.size() > w) return shorten(text, w);
        return padRight(text, w);
    }
    if (mode == "zero" || mode == "z") {
        const qsizetype nul = text.indexOf(QChar(0));
        return nul >= 0 ? text.left(nul) : RTrim(text);
    }
    if (mode == "vgl" || mode == "v" || mode == "<>") {
        // A compare key: one character for each kept one (no "SS" for "ß"), and only
        // upper-case letters that the files can hold.
        QString key;
        for (const QChar c : text) {
            if (c.unicode() <= 32 || c == QChar('-') || c == QChar('/')) continue;
            const QChar u = c.toUpper();
            key += (u == c || rt::toCp1252(u) != '?') ? u : c;
        }
        return key;
    }
    if (mode == "line") return QString(text).remove(QChar('-'));
    if (mode == "txtcrlf") {
        QString s = text;
        s.replace(QChar('\r'), QChar('|')).replace(QChar('\n'), QChar('|'));
        return s;
    }
    if (mode == "txtcut") return QString(text).replace("||", "\r\n");
    return padRight(text, w);
}

int MaxInt(int a, int b)
{
    return b < a ? a : b;
}

int MinInt(int a, int b)
{
    return a < b ? a : b;
}

void SwapInt(int& a, int& b)
{
    std::swap(a, b);
}

void SwapInt(qint16& a, qint16& b)
{
    std::swap(a, b);
}

void SwapStr(QString& a, QString& b)
{
    std::swap(a, b);
}

} // namespace QV_STD
