// Build constants of the family and the family configuration file "ZEPHANY.CFG".
#include "QV_Sys.h"

#include "Command.h"
#include "Paths.h"
#include "QV_STD.h"

#ifndef ZEPH_PRODUCT_CODE
#define ZEPH_PRODUCT_CODE "500910000001"
#endif

namespace QV_Sys {

const QString ProductCode = QStringLiteral(ZEPH_PRODUCT_CODE);

namespace {

// Value of the leading digits of a text, 0 when there are none.
int leadingValue(const QString& text)
{
    int v = 0;
    for (QChar c : text) {
        if (!c.isDigit() || c.unicode() > 127) break;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

const char* const CfgName = "ZEPHANY.CFG";
constexpr qint16 CfgVersion = 9900;

// Binary layout of "ZEPHANY.CFG": tag, format, 124 option bytes, 8-byte mark.
struct FamilyCfg {
    rt::Fixed<2> Tag = "JX";
    qint16 Version = CfgVersion;
    rt::Raw<124> Opt;
    rt::Fixed<8> Mark;
};
RT_RECORD(FamilyCfg, Tag, Version, Opt, Mark);
static_assert(rt::recordSize<FamilyCfg>() == 136);

int writeCfg(const QString& path, const FamilyCfg& cfg)
{
    const int f = QV_STD::FileOpen("b", path);
    if (f == 0) return 0;
    // Written from the first byte without shortening: a longer older file keeps its tail.
    QV_STD::FilePutBytes(f, 1, rt::encodeRecord(cfg));
    QV_STD::FileClose(f);
    return 1;
}

} // namespace

int FamilyDigit() { return leadingValue(ProductCode.left(1)); }
int EditionNo() { return leadingValue(ProductCode.mid(3, 2)); }
QString FamilyName() { return FamilyNameSet.isEmpty() ? FamilyNameOf(ProductCode) : FamilyNameSet; }
QString EditionName() { return EditionNameOf(ProductCode); }
bool HvVariant(int familyDigit, int editionNo) { return familyDigit == 1 || (familyDigit == 5 && editionNo == 60); }
bool HvVariant() { return HvVariant(FamilyDigit(), EditionNo()); }
// "ZEPHANY SW LEDRA" for edition 91, "ZEPHANY SW KANTAR" for edition 60: the title of
// the boxes that name the program.
QString ProductName() { return QStringLiteral("ZEPHANY SW ") + EditionName(); }

QString FamilyNameOf(const QString& code)
{
    switch (leadingValue(code.left(1))) {
    case 1: return QStringLiteral("ARVELO");
    case 2: return QStringLiteral("BRISANT");
    case 3: return QStringLiteral("CORVANT");
    case 4: return QStringLiteral("MALDRONE");
    case 5: return QStringLiteral("ZEPHANY");
    case 6: return QStringLiteral("TESSIRA");
    case 8: return QStringLiteral("VOLKAN");
    default: return QStringLiteral("Software");
    }
}

QString EditionNameOf(const QString& code)
{
    struct Ed { int no; const char* name; };
    static const Ed table[] = {
        {10, "BASIS"}, {20, "PLUS"}, {50, "ORIO"}, {60, "KANTAR"}, {70, "SELVA"},
        {90, "MIRA"}, {91, "LEDRA"}, {92, "NOVA"},
    };
    const int no = leadingValue(code.mid(3, 2));
    for (const Ed& e : table)
        if (e.no == no) return QString::fromLatin1(e.name);
    return QStringLiteral("UNKNOWN");
}

namespace {
// The program's title names the edition this build makes ("LEDRA Finanzbuchhaltung" for
// edition 91). The title, defined in the header, is set up before this line runs.
const bool titled = (ProgTitle = EditionNameOf(ProductCode) + QStringLiteral(" Finanzbuchhaltung"), true);
} // namespace

int CfgFile(const QString& action, QString& mark)
{
    if (action == "load") {
        const QString path = DataPath + CfgName;
        if (!QV_STD::FileExists(path)) {
            mark.clear();
            return 0;
        }
        const int f = QV_STD::FileOpen("b", path);
        if (f == 0) return 0;
        const QByteArray bytes = QV_STD::FileGetBytes(f, 1, qMin<qint64>(136, QV_STD::FileLof(f)));
        QV_STD::FileClose(f);
        FamilyCfg cfg;
        rt::decodeRecord(bytes, cfg);       // bytes beyond the end read as zero
        // A mark the file does not reach reads as empty, not as zero characters.
        mark = bytes.size() > 128 ? cfg.Mark.trimmed() : QString();
        FamilyFlag = cfg.Opt[0] != 0;
        return (cfg.Tag == QString("JX") && cfg.Version == CfgVersion) ? 1 : 0;
    }
    if (action == "save") {
        FamilyCfg cfg;
        cfg.Opt[0] = FamilyFlag ? 1 : 0;
        cfg.Mark = mark;
        writeCfg(rt::storedDir(rt::installDir()) + CfgName, cfg);
        writeCfg(DataPath + CfgName, cfg);
        return 1;
    }
    return rt::UnknownCommand("QV_Sys::CfgFile", action, 0);
}

} // namespace QV_Sys
