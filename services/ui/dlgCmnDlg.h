#pragma once
// Common-control start-up and the program's style switch. A manifest file beside the
// program ("<program>.exe.manifest" in the installation directory) selects the themed
// style; without it the program runs in the plain style. The switch is read once at
// start (InitCommon), so writing or deleting the file takes effect at the next start.
//
//   dlgCmnDlg::InitCommon();                       // first thing of the main window
//   caption = dlgCmnDlg::ManifestExist() ? "Design: &Windows Standard" : "Design: &Windows XP";
//   dlgCmnDlg::ManifestExist() ? dlgCmnDlg::ClearManifest() : dlgCmnDlg::InitManifest();
#include <QString>

namespace dlgCmnDlg {

// Applies the style the manifest selects: themed ("Fusion") or plain ("Windows").
void InitCommon();
QString StyleName();               // the style InitCommon chooses now
bool ManifestExist();
void InitManifest();               // writes the manifest, replacing an existing one
void ClearManifest();              // deletes it when it exists
QString ManifestText();            // for this program
QString ManifestText(const QString& programName, int major, int minor, int revision);
QString ManifestPath();
QString ProgramName();             // the program file's name without extension

} // namespace dlgCmnDlg
