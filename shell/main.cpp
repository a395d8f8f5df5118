// The program's entry point: sets up the directories and the application, then
// hands over to the main window, whose start-up runs the program.
#include "QVZep.h"

#include "Paths.h"
#include "Windows.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("QV");
    QApplication::setApplicationName("Zephany");

    // A German program whatever the system's locale: Qt's own texts (message-box
    // buttons, file dialogs) come from Qt's German translations, and dates, weekdays
    // and numbers are formatted the German way.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption dataOpt("data", "Data directory", "DIR");
    parser.addOption(dataOpt);
    parser.process(app);

    Windows::Install();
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
