/*
 * Shows help pages, HTML files named by context number, in a single reused window. showHelp only
 * builds a request and hands it to the dialog handler, while openHelpWindow finds the page through
 * helpPagePath, creates the window if there is none and loads the page. The window, its browser
 * and the last context live in one function-local state that the accessors at the end read.
 */
#include "Help.h"

#include "Dialogs.h"
#include "Paths.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace rt {
namespace {
struct HelpState {
    // Closing deletes the dialog and its child browser (WA_DeleteOnClose). Both QPointers then
    // read null, which is how openHelpWindow knows that it must build them again.
    QPointer<QDialog> window;
    QPointer<QTextBrowser> browser;
    int context = -1;
};
HelpState& state()
{
    static HelpState s;
    return s;
}
} // namespace

void showHelp(const QString& helpFile, int context)
{
    DialogRequest r;
    r.kind = DialogRequest::Help;
    r.title = QStringLiteral("Hilfe");
    r.text = helpFile;
    r.helpContext = context;
    showDialog(r);
}

QString helpPagePath(int context)
{
    if (context < 0) return {};
    // Context 62000 gives help/62000.html below the resources folder.
    const QString p = nativeIn(resourcesDir() + "/help", QString::number(context) + ".html");
    return fileExists(p) ? p : QString();
}

bool openHelpWindow(const QString& helpFile, int context)
{
    const QString page = helpPagePath(context);
    if (page.isEmpty()) {
        MsgBox(QStringLiteral("Zu diesem Thema gibt es keine Hilfeseite (%1).").arg(context), Information,
               QStringLiteral("Hilfe"));
        return false;
    }
    HelpState& s = state();
    if (!s.window) {
        s.window = new QDialog(nullptr, Qt::Window);
        s.window->setAttribute(Qt::WA_DeleteOnClose);
        auto* lay = new QVBoxLayout(s.window);
        lay->setContentsMargins(0, 0, 0, 0);
        s.browser = new QTextBrowser(s.window);
        // Pages link to each other by file name; nothing outside the help folder runs.
        s.browser->setOpenExternalLinks(false);
        s.browser->setSearchPaths({QFileInfo(page).absolutePath()});
        lay->addWidget(s.browser);
        s.window->resize(640, 520);
    }
    const QString name = helpFile.isEmpty() ? QStringLiteral("Hilfe") : helpFile;
    s.window->setWindowTitle(QStringLiteral("Hilfe - %1").arg(name));
    s.browser->setSource(QUrl::fromLocalFile(page));
    s.context = context;
    s.window->show();
    s.window->raise();
    return true;
}

QWidget* helpWindow() { return state().window; }
QTextBrowser* helpBrowser() { return state().browser; }
// The stored number outlives a closed window, so the window pointer decides whether it counts.
int helpWindowContext() { return state().window ? state().context : -1; }

} // namespace rt
