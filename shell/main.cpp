// The program's entry point: sets up the directories and the application, then
// hands over to the main window.
#include "Paths.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("QV");
    QApplication::setApplicationName("Zephany");

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption dataOpt("data", "Data directory", "DIR");
    parser.addOption(dataOpt);
    parser.process(app);

    rt::setProgramDir(QCoreApplication::applicationDirPath());
    if (parser.isSet(dataOpt)) rt::setDataDirOverride(parser.value(dataOpt));

    QMainWindow w;
    w.setWindowTitle("ZEPHANY");
    w.resize(800, 600);
    w.show();
    return app.exec();
}
