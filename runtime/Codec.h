#pragma once
// Windows-1252 on disk, QString in memory. The mapping is a bijection on all 256 byte
// values: the five bytes that Windows-1252 leaves undefined map to U+0081, U+008D,
// U+008F, U+0090 and U+009D, so any file reads and writes back byte for byte.
#include <QByteArray>
#include <QString>

namespace rt {

QString fromCp1252(const QByteArray& bytes);
QString fromCp1252(const char* data, qsizetype len);
// Characters without a Windows-1252 byte become '?'.
QByteArray toCp1252(const QString& text);
char toCp1252(QChar c);
QChar fromCp1252(unsigned char byte);

} // namespace rt
