// The second process of multi-user tests: zeph_testhelper [--root DIR] COMMAND ARGS...
#include "TestSupport.h"

#include "Paths.h"
#include "RBX_F_bookmark.h"
#include "Windows.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>

// Looks the first argument left after the options up in the command table and returns that
// command's result as the exit code; 2 stands for a missing or unknown command.
int main(int argc, char** argv)
{
    // Has to come before the QApplication, which loads its platform plugin while being
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // From "--root /t index M 5" the data folder becomes /t/DATA and args shrinks to "index M 5".
    if (args.size() >= 2 && args[0] == "--root") {
        const QString root = args[1];
        rt::setProgramDir(root + "/PROG");
        rt::setInstallDir(root + "/PROG");
        rt::setDataDirOverride(root + "/DATA");
        args = args.mid(2);
    }
    rt::setResourcesDir(rt::test::sourceResourcesDir());
    Windows::Install();
    RBX_F::InstallFibuRepairs();
    // A helper never shows a dialog: it answers Cancel and says so on stderr.
    rt::setDialogHandler([](const rt::DialogRequest& r) {
        std::fprintf(stderr, "helper dialog: %s %s\n", qPrintable(r.title), qPrintable(r.text));
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    });
    // Guards args[0] below, which needs a non-empty list.
    if (args.isEmpty()) return 2;
    auto& cmds = rt::test::helperCommands();
    auto it = cmds.find(args[0]);
    if (it == cmds.end()) {
        std::fprintf(stderr, "unknown helper command %s\n", qPrintable(args[0]));
        return 2;
    }
    rt::test::HelperContext ctx;
    ctx.args = args.mid(1);
    return it->second(ctx);
}
