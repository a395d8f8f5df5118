/*
 * Hands documents and web addresses to the desktop and starts sibling programs, after checks on
 * what was passed in. shellOpen sorts its input by scheme first and then by what the path is on
 * disk; startSibling looks for the code in the program directory. Both end in a replaceable
 * function kept in a static, and fall back on QDesktopServices or QProcess while it is empty.
 */
#include "Shell.h"

#include "Paths.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace rt {
namespace {
UrlOpener& opener()
{
    static UrlOpener o;
    return o;
}
ProgramStarter& starter()
{
    static ProgramStarter s;
    return s;
}
bool openUrl(const QUrl& u) { return opener() ? opener()(u) : QDesktopServices::openUrl(u); }
} // namespace

UrlOpener setUrlOpener(UrlOpener o)
{
    UrlOpener prev = opener();
    opener() = std::move(o);
    return prev;
}

ProgramStarter setProgramStarter(ProgramStarter s)
{
    ProgramStarter prev = starter();
    starter() = std::move(s);
    return prev;
}

int shellOpen(const QString& fileOrAddress)
{
    const QString target = fileOrAddress.trimmed();
    if (target.isEmpty()) return ShellNotFound;
    // At least two characters must stand before the colon, so a drive letter as in "C:\x" counts
    // as a path and not as a scheme.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const auto m = scheme.match(target);
    if (m.hasMatch()) {
        const QString s = m.captured(1).toLower();
        if (s == "http" || s == "https" || s == "mailto") {
            const QUrl url(target, QUrl::StrictMode);
            if (!url.isValid()) return ShellRefused;
            return openUrl(url) ? ShellDone : ShellNoAssoc;
        }
        // The local path goes through this function again, so the checks on files below hold for
        // file addresses too.
        if (s == "file") return shellOpen(QUrl(target).toLocalFile());
        // Any other scheme could start a program through the desktop.
        return ShellRefused;
    }
    const QString path = nativePath(target);
    const QFileInfo fi(path);
    if (!fi.exists()) return ShellNotFound;
    // Documents only: opening a program or a desktop launcher would run it.
    if (!fi.isFile() || fi.isExecutable() || fi.suffix().compare("desktop", Qt::CaseInsensitive) == 0)
        return ShellRefused;
    return openUrl(QUrl::fromLocalFile(fi.absoluteFilePath())) ? ShellDone : ShellNoAssoc;
}

bool isPlainProgramCode(const QString& code)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    return plain.match(code).hasMatch();
}

bool startSibling(const QString& code, const QStringList& args)
{
    if (!isPlainProgramCode(code)) return false;
    QString program;
    for (const QString& name : {code + ".EXE", code}) {
        const QString p = nativeIn(programDir(), name);
        const QFileInfo fi(p);
        // Directories often carry the executable bit as well, hence the test for a file.
        if (fi.isFile() && fi.isExecutable()) {
            program = fi.absoluteFilePath();
            break;
        }
    }
    if (program.isEmpty()) return false;
    if (starter()) return starter()(program, args);
    // True means only that the process was started, not that it ran well.
    return QProcess::startDetached(program, args, programDir());
}

} // namespace rt
