// Path helpers: completing, trailing backslashes, existence and the check of a
// directory name typed by the user.
#include "QV_FIL.h"
#include "QV_STD.h"

#include "Paths.h"

#include <QFileInfo>

namespace QV_FIL {

// The program works from its program directory, so that stands for the current
// directory; it is given in stored form (backslashes) and carries no drive letter here.
static QString currentDir()
{
    QString c = rt::programDir();
    c.replace('/', '\\');
    return PathUnslash(c);
}

static QString driveOf(const QString& current)
{
    return current.size() >= 2 && current[1] == QChar(':') ? current.left(2) : QString();
}

QString PathFull(const QString& path)
{
    const QString cur = currentDir();
    if (path.isEmpty()) return cur;
    if (path == "\\") return driveOf(cur) + "\\";
    if (path.size() == 1) return cur + "\\" + path;
    if (path.startsWith("\\\\") || path[1] == QChar(':') || path.startsWith('/')) return path;
    if (path.startsWith('\\')) return driveOf(cur) + path;
    return cur + "\\" + path;
}

bool PathFindExe(const QString& path)
{
    bool exists = false;
    if (!path.isEmpty()) rt::nativePath(path, rt::programDir(), exists);
    return exists;
}

bool PathExists(const QString& path)
{
    return !path.isEmpty() && PathFindExe(PathFull(path));
}

QString PathSlash(const QString& path)
{
    return path.isEmpty() || path.endsWith('\\') ? path : path + "\\";
}

QString PathUnslash(const QString& path)
{
    return path.endsWith('\\') ? path.left(path.size() - 1) : path;
}

int DirNameCheck(QString& name, int& flags)
{
    flags = 0;
    name = name.toUpper();
    if (name.isEmpty() || name.contains(".EXE") || name.contains(".COM")) return 1;
    static const QString plain = QStringLiteral(" @#$%&!-_");
    bool point = false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || plain.contains(c)) continue;
        if (u == '\\' || u == ':') {
            flags |= 2;
        } else if (u == '*' || u == '?') {
            flags |= 1;
        } else if (u == '.' && !point) {
            point = true;
        } else {
            return 1;
        }
    }
    return 0;
}

} // namespace QV_FIL
