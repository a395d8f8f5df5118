// The document editor's settings file.
#include "TextEditCfg.h"

#include "CfgFields.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

namespace TextEditCfg {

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

// The order of the fields is the file format: Decode reads them back in this same order, so a new
// field goes at the end, with a higher Version.
QByteArray Encode(const Settings& s)
{
    QByteArray out("JX");
    cfgPutInteger(out, Version);
    cfgPutText(out, s.DocuDir);
    cfgPutText(out, s.DocuName);
    cfgPutText(out, s.ExpDir);
    cfgPutText(out, s.ExpFile);
    cfgPutText(out, s.DocuFilter);
    cfgPutInteger(out, s.PrintType);
    return out;
}

bool Decode(const QByteArray& data, Settings& s)
{
    if (data.size() < 2) return false;
    CfgReader r(data, 2);   // the tag is not compared with anything
    const int version = r.integer();
    // Reading goes into a copy, so a failed read leaves s untouched, and a version without a print
    // type keeps the one s came with.
    Settings t = s;
    t.DocuDir = r.text();
    t.DocuName = r.text();
    t.ExpDir = r.text();
    t.ExpFile = r.text();
    t.DocuFilter = r.text();
    if (version >= VersionWithPrintType) {
        const int type = r.integer();
        // A print type outside 0 to 6, such as 7, becomes 0 and does not spoil the other fields.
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
    // With number 0 no file is open, so there is nothing to close.
    if (nr == 0) {
        s = Defaults();
        return LoadResult::Cancelled;
    }
    // A file just created has no bytes; Decode refuses fewer than 2, and the defaults follow.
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
    // Decode stops after its last field, so bytes left behind it by a longer old file are ignored.
    const bool ok = QV_STD::FilePutBytes(nr, 1, Encode(s));
    QV_STD::FileClose(nr);
    return ok;
}

} // namespace TextEditCfg
