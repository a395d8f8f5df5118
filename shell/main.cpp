// The program's entry point: sets up the directories and the application, then
// hands over to the main window, whose start-up runs the program.
#include "QVZep.h"

#include "CommonDialogs.h"
#include "Paths.h"
#include "RBX_F_bookmark.h"
#include "Windows.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("QV");
    QApplication::setApplicationName("Zephany");

    rt::useGerman();

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption dataOpt("data", "Data directory", "DIR");
    parser.addOption(dataOpt);
    parser.process(app);

    Windows::Install();
    // The person books' repair runs with every repair and take of the Fibu lock.
    RBX_F::InstallFibuRepairs();
    rt::setProgramDir(QCoreApplication::applicationDirPath());
    // A relative --data is meant from where the program was called, as any path
    // typed in a shell; once absolute, no later change of directory can move it.
    if (parser.isSet(dataOpt) && !parser.value(dataOpt).isEmpty())
        rt::setDataDirOverride(QFileInfo(parser.value(dataOpt)).absoluteFilePath());

    // The main window decides when the program ends, also while dialogs are open.
    QApplication::setQuitOnLastWindowClosed(false);
    QVZep w;
    QObject::connect(&w, &QVZep::ended, &app, &QApplication::quit, Qt::QueuedConnection);
    if (!w.Load()) return 1;
    return app.exec();
}
