// The system variables file "SYSVAR.PRG": 80-byte lines in the installation directory.
#include "QV_Sys.h"

#include "Clock.h"
#include "Command.h"
#include "Dialogs.h"
#include "Globals.h"
#include "Paths.h"
#include "QV_STD.h"

#include <QFileInfo>

#include <cstring>

namespace QV_Sys {

namespace {

constexpr int LineLen = 80;
const char* const SysVarName = "SYSVAR.PRG";
const char* const Tag2005 = "SVC2005";

// Letterhead name lines for a new file or blank stored lines; the installation has no
// owner data of its own, so they start empty.
const QString DefaultName1;
const QString DefaultName2;

// The data path as the file holds it, full; kept so that a --data run does not store
// its command-line directory.
QString fileDataPath;

QString sysVarPath(const QString& dir)
{
    if (dir.isEmpty()) return rt::storedDir(rt::installDir()) + SysVarName;
    return (dir.endsWith('\\') ? dir : dir + '\\') + SysVarName;
}

bool isAbsolute(const QString& p)
{
    return p.startsWith('\\') || p.startsWith('/') || (p.size() >= 2 && p[1] == QChar(':'));
}

// A relative data path lies below the installation directory, where the data folder sits
// by default; the result is in stored form with one trailing backslash.
QString fullDataPath(QString p)
{
    p.replace('/', '\\');
    if (p.endsWith('\\')) p.chop(1);
    if (!isAbsolute(p)) p = rt::storedDir(rt::installDir()) + p;
    return rt::storedDir(p);
}

void applyOverride()
{
    const QString over = rt::dataDirOverride();
    if (!over.isEmpty()) DataPath = rt::storedDir(over);
}

QString lineText(const QByteArray& bytes)
{
    QString s = rt::fromCp1252(bytes);
    qsizetype n = s.size();
    while (n > 0 && (s[n - 1] == QChar(' ') || s[n - 1] == QChar(0))) --n;
    return s.left(n);
}

QByteArray lineBytes(const QString& text)
{
    QByteArray b = rt::toCp1252(text.left(LineLen));
    b.append(QByteArray(LineLen - b.size(), ' '));
    return b;
}

void readPrnPage(const QByteArray& line)
{
    for (int i = 0; i < 10; ++i) {
        qint16 v = 0;
        std::memcpy(&v, line.constData() + 2 * i, 2);
        PrnPage[i] = v;
    }
}

QString tagOf(const QByteArray& line1)
{
    return lineText(rt::toCp1252(StrCutFF(rt::fromCp1252(line1.left(8)))));
}

// Lines a file of each known format must hold for its reader.
int linesNeeded(const QString& tag)
{
    if (tag == Tag2005) return 20;
    if (tag == "SVC93") return 9;
    if (tag == "SVC200") return 3;
    return 0;
}

// A file of a known format, long enough for its reader and with a data path of
// printable characters; an empty file counts as none.
bool soundBytes(const QByteArray& all)
{
    if (all.isEmpty()) return true;
    const QString tag = tagOf(all.left(LineLen));
    const int need = linesNeeded(tag);
    if (need == 0 || all.size() < qint64(need) * LineLen) return false;
    const QByteArray path = tag == "SVC200" ? all.mid(16, 8) : all.mid(16, 64);
    for (char c : path)
        if (uchar(c) < 0x20 && c != 0) return false;
    return true;
}

// The file is there with at least one byte; an empty file counts as none.
bool holdsBytes(const QString& path) { return QFileInfo(QV_STD::FileNative(path)).size() > 0; }

void reportDamaged(const QString& path) { QV_STD::FileDamaged(QStringLiteral("Systemvariablen"), path); }

// A damaged file is not written over: it may hold the only record of the data path
// and the letterhead. Missing and empty files and files of a known format may be.
bool mayWrite(const QString& path)
{
    if (!QV_STD::FileExists(path)) return true;
    const int f = QV_STD::FileOpen("rr", path, LineLen);
    if (f == 0) return false;
    const bool sound = soundBytes(QV_STD::FileGetBytes(f, 1, QV_STD::FileLof(f)));
    QV_STD::FileClose(f);
    if (!sound) reportDamaged(path);
    return sound;
}

int save(const QString& path);

int load(const QString& path)
{
    SysVar.fill(QString());
    PrnPage.fill(0);
    PrnStdFlag = true;
    PrnFrame = true;
    PrnFontName = "Lucida Console";
    PrnFontSize = 9;

    int f = 0;
    if (QV_STD::FileExists(path)) {
        f = QV_STD::FileOpen("rr", path, LineLen);
        if (f == 0) return 0;          // the user gave up the refused open
    }
    if (f == 0 || QV_STD::FileLof(f) == 0) {
        // An empty file counts as none and is left as it is; the start-up writes a new
        // one, and the write says that the file was empty.
        if (f != 0) QV_STD::FileClose(f);
        PrnPage[1] = PrnPage[2] = PrnPage[4] = 20;
        PrnPage[5] = 16;
        PrnPage[7] = PrnStdFlag ? 1 : 0;
        SysVar[1] = DefaultName1;
        SysVar[2] = DefaultName2;
        SysVar[9] = SysVar[2] + " " + SysVar[1];
        applyOverride();
        return 0;
    }

    if (!soundBytes(QV_STD::FileGetBytes(f, 1, QV_STD::FileLof(f)))) {
        // Told and kept; the caller goes on with the defaults (and --data, when given).
        QV_STD::FileClose(f);
        reportDamaged(path);
        applyOverride();
        return 0;
    }
    auto line = [f](int n) { return QV_STD::FileGet(f, n); };
    const QByteArray line1 = line(1);
    const QString tag = tagOf(line1);
    int result = 0;
    bool convert = false;
    if (tag == Tag2005) {
        DataPath = lineText(line1.mid(16, 64));
        readPrnPage(line(2));
        PrnStdFlag = PrnPage[7] != 0;
        PrnFrame = PrnPage[8] != 0;
        PrnFontSize = qBound(8, int(PrnPage[9]), 14);
        for (int i = 3; i <= 8; ++i) SysVar[i] = lineText(line(i));
        SysVar[0] = lineText(line(9));
        SysVar[1] = lineText(line(10));
        SysVar[2] = lineText(line(11));
        SysVar[9] = lineText(line(12));
        FamilyFlag = line(19).at(0) != 0;
        PrnFontName = lineText(line(20));
        if (PrnFontName == "0") PrnFontName = "Lucida Console";
        if (SysVar[1].trimmed().isEmpty()) SysVar[1] = DefaultName1;
        if (SysVar[2].trimmed().isEmpty()) SysVar[2] = DefaultName2;
        if (SysVar[9].trimmed().isEmpty())
            SysVar[9] = SysVar[2] + " " + SysVar[1] + ", " + SysVar[3] + ", " + SysVar[4];
        result = 1;
    } else if (tag == "SVC93") {
        DataPath = lineText(line1.mid(16, 64));
        readPrnPage(line(2));
        for (int i = 3; i <= 8; ++i) SysVar[i] = lineText(line(i));
        SysVar[0] = lineText(line(9));
        result = 1;
        convert = true;
    } else if (tag == "SVC200") {
        DataPath = lineText(rt::toCp1252(StrCutFF(rt::fromCp1252(line1.mid(16, 8)))));
        readPrnPage(line(3));
        result = 1;
        convert = true;
    }
    QV_STD::FileClose(f);

    DataPath = fullDataPath(DataPath);
    fileDataPath = DataPath;
    if (convert)
        save(path);                    // older formats exist no more after their first load
    else
        applyOverride();
    return result;
}

int save(const QString& path)
{
    if (!DataPath.isEmpty() && !DataPath.endsWith('\\')) DataPath += '\\';

    // What goes into the file: the loaded path while --data stands in for it; a path
    // below the installation directory relative to it, as a new installation keeps it.
    QString stored = DataPath;
    const QString over = rt::dataDirOverride();
    if (!over.isEmpty() && DataPath == rt::storedDir(over))
        stored = fileDataPath.isEmpty() ? QStringLiteral("DATA\\") : fileDataPath;
    const QString inst = rt::storedDir(rt::installDir());
    if (stored.startsWith(inst) && stored.size() > inst.size()) stored = stored.mid(inst.size());
    if (stored.size() > DataPathMax) {
        rt::MsgBox("Der Pfad des Datenverzeichnisses ist zu lang:" + ChrCr + ChrLf + ChrCr + ChrLf + stored
                       + ChrCr + ChrLf + ChrCr + ChrLf + "Es sind höchstens " + QString::number(DataPathMax)
                       + " Zeichen möglich. Die Einstellungen wurden nicht gespeichert.",
                   rt::Critical, "Datenverzeichnis");
        return 0;
    }
    if (!mayWrite(path)) return 0;

    const bool wasEmpty = QV_STD::FileExists(path) && !holdsBytes(path);
    const int f = QV_STD::FileOpen("r", path, LineLen);
    if (f == 0) return 0;
    QString l1 = QString(LineLen, ' ');
    l1.replace(0, 7, Tag2005);
    l1.replace(16, 64, stored.leftJustified(64, ' '));
    QV_STD::FilePut(f, 1, lineBytes(l1));

    PrnPage[7] = PrnStdFlag ? 1 : 0;
    PrnPage[8] = PrnFrame ? 1 : 0;
    PrnPage[9] = qint16(PrnFontSize);
    QByteArray page(20, '\0');
    for (int i = 0; i < 10; ++i) std::memcpy(page.data() + 2 * i, &PrnPage[i], 2);
    QV_STD::FilePutBytes(f, LineLen + 1, page);   // bytes 20..79 of line 2 stay as they are

    static const int lineOf[] = {9, 10, 11, 3, 4, 5, 6, 7, 8, 12};   // SysVar i -> line
    for (int i = 0; i <= 9; ++i) QV_STD::FilePut(f, lineOf[i], lineBytes(SysVar[i]));
    for (int n = 13; n <= 18; ++n) QV_STD::FilePut(f, n, lineBytes(QString()));
    QByteArray l19 = lineBytes(QString());
    l19[0] = FamilyFlag ? 1 : 0;
    QV_STD::FilePut(f, 19, l19);
    QV_STD::FilePut(f, 20, lineBytes(PrnFontName));
    QV_STD::FileClose(f);
    // What the empty file held may be lost: say so.
    if (wasEmpty) QV_STD::FileEmptyRenewed(QStringLiteral("Systemvariablen"), path);

    fileDataPath = fullDataPath(stored);
    DataPath = fullDataPath(DataPath);
    applyOverride();
    return 1;
}

} // namespace

int SysVarFile(const QString& action, const QString& dir)
{
    const QString path = sysVarPath(dir);
    if (action == "exist") return QV_STD::FileExists(path) && holdsBytes(path) ? 1 : 0;
    if (action == "load") return load(path);
    if (action == "save") return save(path);
    return rt::UnknownCommand("QV_Sys::SysVarFile", action, 0);
}

QString StrCutFF(const QString& text)
{
    const qsizetype i = text.indexOf(QChar(255));
    return i < 0 ? text : text.left(i);
}

QDate FileDate(const QString& path)
{
    const QFileInfo fi(QV_STD::FileNative(path));
    if (!fi.exists()) return rt::Today();
    return fi.lastModified().date();
}

} // namespace QV_Sys
