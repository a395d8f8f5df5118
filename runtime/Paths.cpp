#include "Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstring>
#include <unordered_map>

#include <dirent.h>
#include <sys/stat.h>

namespace rt {

QString slashes(const QString& stored)
{
    QString s = stored;
    s.replace(QChar('\\'), QChar('/'));
    if (s.size() >= 2 && s[1] == QChar(':') && s[0].isLetter()) s = s.mid(2);
    return s;
}

QString shownPath(const QString& path) { return QDir::toNativeSeparators(slashes(path)); }

// The names in a directory, kept per directory with the directory's change stamp: a
// name created or removed by any process changes the stamp, so a listing is only used
// while it is still the directory's. Looking up a missing name then costs one stat
// instead of reading the whole directory.
struct Listing {
    qint64 stampNs = -1;
    QStringList names;
};

static bool dirStamp(const QString& dir, qint64& stampNs)
{
    struct stat st;
    if (::stat(QFile::encodeName(dir.isEmpty() ? QStringLiteral(".") : dir).constData(), &st) != 0) return false;
    stampNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// A name equal to another but for case, as QString compares them ignoring case: for
// names of ASCII characters only that is ASCII case folding, byte by byte.
static bool asciiSameButCase(const char* a, const QByteArray& b)
{
    for (qsizetype i = 0; i < b.size(); ++i) {
        char x = a[i], y = b[i];
        if (x == 0) return false;
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return a[b.size()] == 0;
}

static bool isAscii(const char* s)
{
    for (; *s; ++s)
        if (static_cast<unsigned char>(*s) >= 0x80) return false;
    return true;
}

// One pass over the entries of dir: how many are named name but for case (0 too when
// the directory cannot be read), and the first of them in directory order.
static int caseMatches(const QString& dir, const QString& name, QString& first)
{
    DIR* d = ::opendir(QFile::encodeName(dir.isEmpty() ? QStringLiteral(".") : dir).constData());
    if (!d) return 0;
    bool asciiName = true;
    for (QChar c : name)
        if (c.unicode() >= 0x80) asciiName = false;
    const QByteArray plain = asciiName ? name.toLatin1() : QByteArray();
    int n = 0;
    while (const dirent* e = ::readdir(d)) {
        const char* s = e->d_name;
        if (std::strcmp(s, ".") == 0 || std::strcmp(s, "..") == 0) continue;
        const bool same = asciiName && isAscii(s) ? asciiSameButCase(s, plain)
                                                  : QFile::decodeName(s).compare(name, Qt::CaseInsensitive) == 0;
        if (same && ++n == 1) first = QFile::decodeName(s);
    }
    ::closedir(d);
    return n;
}

// The names in dir for a look for `name`. A listing still the directory's is used as
// it is. One changed so lately that its listing would not be kept is not listed for a
// single look: one pass over it tells whether any entry bears the name but for case;
// the listing is read only when one does (its order decides among several).
static const QStringList& namesIn(const QString& dir, const QString& name)
{
    static std::unordered_map<QString, Listing> cache;
    static const QStringList none;
    static QStringList single;
    qint64 stamp = -1;
    if (!dirStamp(dir, stamp)) return none;
    auto it = cache.find(dir);
    if (it != cache.end() && it->second.stampNs == stamp) return it->second.names;
    if (QDateTime::currentMSecsSinceEpoch() * 1000000 - stamp < 200000000) {
        QString first;
        const int n = caseMatches(dir, name, first);
        if (n == 0) return none;
        if (n == 1) {
            single = QStringList{first};
            return single;
        }
    }
    if (cache.size() > 256) cache.clear();
    Listing& l = cache[dir];
    l.stampNs = stamp;
    QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    l.names = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // File times advance in coarse ticks: a name added in the tick of the stamp would
    // leave it as it is. A listing is kept only once its stamp lies well in the past.
    qint64 after = -1;
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
    if (!dirStamp(dir, after) || after != stamp || nowNs - stamp < 200000000) l.stampNs = -1;
    return l.names;
}

// One component below dir: the exact name when it exists, else an entry whose name
// differs only in case, else the exact name; `found` tells whether it exists.
// knownMissing: the exact name was just looked for and not found; an entry created
// since is found by the look through the directory all the same.
static QString resolveComponent(const QString& dir, const QString& name, bool& found, bool knownMissing = false)
{
    const QString exact = dir.isEmpty() ? name : (dir.endsWith('/') ? dir + name : dir + '/' + name);
    found = true;
    if (name == "." || name == ".." || (!knownMissing && QFileInfo::exists(exact))) return exact;
    for (const QString& e : namesIn(dir, name))
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.isEmpty() ? e : (dir.endsWith('/') ? dir + e : dir + '/' + e);
    found = false;
    return exact;
}

QString nativePath(const QString& stored, const QString& base)
{
    bool exists = false;
    return nativePath(stored, base, exists);
}

// Where a stored path starts (its root, the base or nothing) and its components.
static QString startOf(const QString& s, const QString& base)
{
    if (s.startsWith('/')) return QStringLiteral("/");
    if (base.isEmpty()) return QString();
    QString cur = slashes(base);
    if (cur.size() > 1 && cur.endsWith('/')) cur.chop(1);
    return cur;
}

static QString joinedPath(const QString& cur, const QStringList& parts)
{
    const QString joined = parts.join('/');
    return cur.isEmpty() ? joined : (cur.endsWith('/') ? cur + joined : cur + '/' + joined);
}

QString directPath(const QString& stored, const QString& base)
{
    const QString s = slashes(stored);
    const QString cur = startOf(s, base);
    const QStringList parts = s.split('/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return cur.isEmpty() ? (base.isEmpty() ? QString() : slashes(base)) : cur;
    return joinedPath(cur, parts);
}

QString nativePath(const QString& stored, const QString& base, bool& exists)
{
    exists = false;
    const QString s = slashes(stored);
    QString cur = startOf(s, base);
    const QStringList parts = s.split('/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        const QString p = cur.isEmpty() ? (base.isEmpty() ? QString() : slashes(base)) : cur;
        exists = !p.isEmpty() && QFileInfo::exists(p);
        return p;
    }

    // A path that exists as written is what the walk would give: each of its
    // components matches exactly. One look instead of one per component.
    const QString exact = joinedPath(cur, parts);
    if (QFileInfo::exists(exact)) {
        exists = true;
        return exact;
    }

    // A name missing from a directory that exists as written: the walk would give that
    // directory as it is written (each of its components matches exactly), so only the
    // last name is looked for. One look for the directory instead of one per component.
    if (parts.size() > 1) {
        const QString parent = joinedPath(cur, parts.mid(0, parts.size() - 1));
        if (QFileInfo::exists(parent)) {
            bool found = false;
            const QString path = resolveComponent(parent, parts.last(), found, true);
            exists = found;
            return path;
        }
    }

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
    exists = !missing;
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
