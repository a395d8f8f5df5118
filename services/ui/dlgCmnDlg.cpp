/*
 * Chooses the application's widget style by whether a manifest file lies in the installation
 * directory, and writes or removes that file. The file's existence is the switch; its content is
 * not read here. InitManifest and ClearManifest therefore affect the style only when InitCommon
 * runs afterwards.
 */
#include "dlgCmnDlg.h"

#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStyleFactory>

namespace dlgCmnDlg {

// Only the last extension is dropped, so "prog.v2.exe" gives "prog.v2".
QString ProgramName() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

QString ManifestPath() { return rt::installDir() + "/" + ProgramName() + ".exe.manifest"; }

bool ManifestExist() { return rt::fileExists(ManifestPath()); }

QString StyleName() { return ManifestExist() ? QStringLiteral("Fusion") : QStringLiteral("Windows"); }

void InitCommon()
{
    // A style needs a widget application; with a plain QCoreApplication, or none yet, nothing is
    // done.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // The factory gives null for a style it does not know, and the current style then stays.
    // QApplication takes ownership of the new one.
    if (QStyle* s = QStyleFactory::create(StyleName())) QApplication::setStyle(s);
}

QString ManifestText(const QString& programName, int major, int minor, int revision)
{
    const QString mm = QStringLiteral("%1").arg(minor, 2, 10, QChar('0'));
    const QString version = QStringLiteral("%1.%2.%3.%4")
                                .arg(major)
                                .arg(QString(mm[0]).toInt())
                                .arg(QString(mm[1]).toInt())
                                .arg(revision);
    const QStringList lines = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"),
        QStringLiteral("<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">"),
        QStringLiteral("<assemblyIdentity  type=\"win32\" processorArchitecture=\"*\" version=\"%1\" name=\"%2\" />")
            .arg(version, programName),
        QStringLiteral("<dependency>"),
        QStringLiteral("<dependentAssembly>"),
        QStringLiteral("<assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" "
                       "language=\"*\" processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\"/>"),
        QStringLiteral("</dependentAssembly>"),
        QStringLiteral("</dependency>"),
        QStringLiteral("</assembly>"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

QString ManifestText()
{
    return ManifestText(ProgramName(), QV_Sys::VerMajor, QV_Sys::VerMinor, QV_Sys::VerRevision);
}

void InitManifest() { QV_FIL::TextFileWrite(ManifestPath(), ManifestText()); }

void ClearManifest()
{
    if (ManifestExist()) QV_STD::FileKill(ManifestPath());
}

} // namespace dlgCmnDlg
