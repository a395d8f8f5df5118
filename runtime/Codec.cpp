/*
 * Converts between Windows-1252 bytes and UTF-16, one character per byte, so a text keeps its
 * length both ways. The string functions run the single-character ones over each position, and
 * both directions share the table kHigh, one by index, the other by search.
 */
#include "Codec.h"

#include <array>

namespace rt {
namespace {

// Bytes 0x80..0x9F; the rest of the range is Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QChar fromCp1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0) return QChar(kHigh[byte - 0x80]);
    return QChar(char16_t(byte));
}

char toCp1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return char(u);
    // Reached for U+0080 to U+009F and above U+00FF: U+20AC is entry 0 and gives 0x80, while
    // U+0085 has no entry.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return char(0x80 + i);
    return '?';
}

QString fromCp1252(const char* data, qsizetype len)
{
    QString s(len, Qt::Uninitialized);
    QChar* out = s.data();
    for (qsizetype i = 0; i < len; ++i) out[i] = fromCp1252(static_cast<unsigned char>(data[i]));
    return s;
}

QString fromCp1252(const QByteArray& bytes) { return fromCp1252(bytes.constData(), bytes.size()); }

QByteArray toCp1252(const QString& text)
{
    QByteArray b(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) b[i] = toCp1252(text[i]);
    return b;
}

} // namespace rt
