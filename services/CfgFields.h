#pragma once
// The fields of the small binary settings files ("QVTEXT.CFG", "CLEARING.CFG", the
// address book's and the import's settings): 16-bit little-endian Integers and strings
// stored as an Integer length followed by that many Windows-1252 characters.
#include "Codec.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

// Reads the fields in order. A read past the end, or a length that cannot be, stops
// the reader: ok() is false from then on and every further read gives 0 or "".
class CfgReader {
public:
    explicit CfgReader(const QByteArray& data, qsizetype from = 0) : d_(data), pos_(from) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return !ok_ || pos_ >= d_.size(); }
    int integer()
    {
        if (!ok_ || pos_ + 2 > d_.size()) return fail();
        const qint16 v = qFromLittleEndian<qint16>(d_.constData() + pos_);
        pos_ += 2;
        return v;
    }
    QString text()
    {
        const int n = integer();
        if (!ok_ || n < 0 || pos_ + n > d_.size()) return fail(), QString();
        const QString s = rt::fromCp1252(d_.constData() + pos_, n);
        pos_ += n;
        return s;
    }

    // The next field into `field` only when it could be read (a short file keeps the
    // values it does not hold); false once the reader has stopped.
    bool take(int& field)
    {
        const int v = integer();
        if (ok_) field = v;
        return ok_;
    }
    bool take(QString& field)
    {
        const QString v = text();
        if (ok_) field = v;
        return ok_;
    }

private:
    int fail()
    {
        ok_ = false;
        return 0;
    }
    const QByteArray& d_;
    qsizetype pos_;
    bool ok_ = true;
};

inline void cfgPutInteger(QByteArray& out, int v)
{
    char b[2];
    qToLittleEndian<qint16>(qint16(v), b);
    out.append(b, 2);
}

inline void cfgPutText(QByteArray& out, const QString& s)
{
    const QByteArray bytes = rt::toCp1252(s.left(32767));
    cfgPutInteger(out, int(bytes.size()));
    out += bytes;
}
