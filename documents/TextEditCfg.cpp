// The document editor's settings file.
#include "TextEditCfg.h"

#include "Codec.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QtEndian>

namespace TextEditCfg {

namespace {

// Reads the little-endian fields in order; any read past the end marks the data short.
class Reader {
public:
    explicit Reader(const QByteArray& d) : d_(d) {}
    bool ok() const { return ok_; }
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
        // A negative length, or one beyond the data, is no field of ours.
        if (!ok_ || n < 0 || pos_ + n > d_.size()) return fail(), QString();
        const QString s = rt::fromCp1252(d_.constData() + pos_, n);
        pos_ += n;
        return s;
    }

private:
    int fail()
    {
        ok_ = false;
        return 0;
    }
    const QByteArray& d_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

void putInteger(QByteArray& out, int v)
{
    char b[2];
    qToLittleEndian<qint16>(qint16(v), b);
    out.append(b, 2);
}

void putText(QByteArray& out, const QString& s)
{
    const QByteArray bytes = rt::toCp1252(s.left(32767));
    putInteger(out, int(bytes.size()));
    out += bytes;
}

} // namespace

QString Path() { return rt::storedDir(rt::installDir()) + QStringLiteral("QVTEXT.CFG"); }

QString DocuFolder() { return QV_FIL::PathSlash(QV_Sys::DataPath + QStringLiteral("DOCU")); }

Settings Defaults()
{
    Settings s;
    s.DocuDir = DocuFolder();
    s.DocuName = QStringLiteral("Unbenannt.txt");
    // The program's working directory is the program directory.
    s.ExpDir = QV_FIL::PathUnslash(rt::storedDir(rt::programDir()));
    s.ExpFile = QStringLiteral("ADRESSEN.QVX");
    s.DocuFilter = QStringLiteral("*.txt");
    s.PrintType = 0;
    return s;
}

QByteArray Encode(const Settings& s)
{
    QByteArray out("JX");
    putInteger(out, Version);
    putText(out, s.DocuDir);
    putText(out, s.DocuName);
    putText(out, s.ExpDir);
    putText(out, s.ExpFile);
    putText(out, s.DocuFilter);
    putInteger(out, s.PrintType);
    return out;
}

bool Decode(const QByteArray& data, Settings& s)
{
    if (data.size() < 2) return false;
    Reader r(data.mid(2));   // the tag is not compared with anything
    const int version = r.integer();
    Settings t = s;
    t.DocuDir = r.text();
    t.DocuName = r.text();
    t.ExpDir = r.text();
    t.ExpFile = r.text();
    t.DocuFilter = r.text();
    if (version >= VersionWithPrintType) {
        const int type = r.integer();
        t.PrintType = type >= 0 && type <= 6 ? type : 0;
    }
    if (!r.ok()) return false;
    s = t;
    return true;
}

LoadResult Load(Settings& s)
{
    // The open creates a missing file empty, which then gives the defaults.
    const int nr = QV_STD::FileOpen(QStringLiteral("bs"), Path());
    if (nr == 0) {
        s = Defaults();
        return LoadResult::Cancelled;
    }
    const QByteArray data = QV_STD::FileGetBytes(nr, 1, QV_STD::FileLof(nr));
    QV_STD::FileClose(nr);
    if (Decode(data, s)) return LoadResult::Read;
    s = Defaults();
    return LoadResult::Defaults;
}

bool Save(const Settings& s)
{
    const int nr = QV_STD::FileOpen(QStringLiteral("bs"), Path());
    if (nr == 0) return false;
    const bool ok = QV_STD::FilePutBytes(nr, 1, Encode(s));
    QV_STD::FileClose(nr);
    return ok;
}

} // namespace TextEditCfg
