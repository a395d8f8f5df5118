#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace rt {

QString slashes(const QString& stored)
{
    QString s = stored;
    s.replace(QChar('\\'), QChar('/'));
    if (s.size() >= 2 && s[1] == QChar(':') && s[0].isLetter()) s = s.mid(2);
    return s;
}

// One component below dir: the exact name when it exists, else an entry whose name
// differs only in case, else the exact name; `found` tells whether it exists.
static QString resolveComponent(const QString& dir, const QString& name, bool& found)
{
    const QString exact = dir.isEmpty() ? name : (dir.endsWith('/') ? dir + name : dir + '/' + name);
    found = true;
    if (name == "." || name == ".." || QFileInfo::exists(exact)) return exact;
    QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.isEmpty() ? e : (dir.endsWith('/') ? dir + e : dir + '/' + e);
    found = false;
    return exact;
}

QString nativePath(const QString& stored, const QString& base)
{
    QString s = slashes(stored);
    QString cur;
    if (s.startsWith('/')) {
        cur = "/";
    } else if (!base.isEmpty()) {
        cur = slashes(base);
        if (cur.size() > 1 && cur.endsWith('/')) cur.chop(1);
    }
    const QStringList parts = s.split('/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return cur.isEmpty() ? (base.isEmpty() ? QString() : slashes(base)) : cur;

    // A path that exists as written is what the walk would give: each of its
    // components matches exactly. One look instead of one per component.
    const QString joined = parts.join('/');
    const QString exact = cur.isEmpty() ? joined : (cur.endsWith('/') ? cur + joined : cur + '/' + joined);
    if (QFileInfo::exists(exact)) return exact;

    bool missing = false;
    for (const QString& p : parts) {
        if (missing) {
            cur = cur.isEmpty() ? p : (cur.endsWith('/') ? cur + p : cur + '/' + p);
            continue;
        }
        bool found = false;
        cur = resolveComponent(cur, p, found);
        missing = !found;
    }
    return cur;
}

QString nativeIn(const QString& dir, const QString& name)
{
    return nativePath(name, dir);
}

QString storedDir(const QString& path)
{
    QString s = path;
    s.replace(QChar('/'), QChar('\\'));
    if (!s.endsWith('\\')) s += '\\';
    return s;
}

bool fileExists(const QString& p)
{
    QFileInfo fi(p);
    return fi.exists() && fi.isFile();
}

bool dirExists(const QString& p)
{
    QFileInfo fi(p);
    return fi.exists() && fi.isDir();
}

namespace {
struct Dirs {
    QString program, install, resources, dataOverride;
};
Dirs& dirs()
{
    static Dirs d;
    return d;
}
} // namespace

void setProgramDir(const QString& dir) { dirs().program = QDir::cleanPath(dir); }

QString programDir()
{
    if (dirs().program.isEmpty()) return QDir::currentPath();
    return dirs().program;
}

void setInstallDir(const QString& dir) { dirs().install = QDir::cleanPath(dir); }

QString installDir()
{
    if (!dirs().install.isEmpty()) return dirs().install;
    const QString prog = programDir();
    QFileInfo fi(prog);
    if (fi.isDir() && fi.isWritable()) return prog;
    QString loc = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (loc.isEmpty()) loc = QDir::homePath() + "/.local/share/QV/Zephany";
    QDir().mkpath(loc);
    return loc;
}

void setResourcesDir(const QString& dir) { dirs().resources = QDir::cleanPath(dir); }

QString resourcesDir()
{
    if (!dirs().resources.isEmpty()) return dirs().resources;
    return programDir() + "/resources";
}

void setDataDirOverride(const QString& dir) { dirs().dataOverride = dir.isEmpty() ? QString() : QDir::cleanPath(dir); }
QString dataDirOverride() { return dirs().dataOverride; }

} // namespace rt
