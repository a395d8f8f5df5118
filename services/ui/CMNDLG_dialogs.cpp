// The common dialogs with the program's German titles and filters, the export dialog
// and the opening of the document editor on a template.
#include "CMNDLG_dialogs.h"

#include "CommonDialogs.h"
#include "Controls.h"
#include "Help.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace CMNDLG {

namespace {
// The dialog's start folder: the caller's folder without one trailing backslash.
QString startFolder(QString& folder)
{
    // Only one backslash goes, and the caller's folder is already changed if the dialog is then
    // cancelled. A folder of just "\" becomes empty and so starts in the program directory.
    if (folder.endsWith('\\')) folder.chop(1);
    return folder.isEmpty() ? rt::programDir() : rt::nativePath(folder, rt::programDir());
}

// Shared body of the open and save dialogs. Apart from the trimmed backslash, the caller's name
// and folder are written only after an accepted, non-empty reply, so a cancel keeps the old
// choice.
void fileDialog(bool save, QString& fileName, QString& folder, const QString& filter, const QString& title,
                int flags, int& cancelled)
{
    const QString dir = startFolder(folder);
    const rt::DialogReply r = save ? rt::fileSaveDialog(title, dir, fileName, filter, flags)
                                   : rt::fileOpenDialog(title, dir, fileName, filter, flags);
    // An OK without any text counts as a cancel, so cancelled = 0 guarantees a reply to work on.
    if (r.answer != rt::Answer::Ok || r.text.isEmpty()) {
        cancelled = -1;
        return;
    }
    // A reply without a folder is resolved against the folder the dialog started in, before it is
    // split into name and absolute folder.
    const QFileInfo fi(rt::nativePath(r.text, dir));
    cancelled = 0;
    fileName = fi.fileName();
    folder = fi.absolutePath();
}

} // namespace

void FileOpenDlg(QString& fileName, QString& folder, const QString& filter, const QString& title, int options,
                 int& cancelled)
{
    const int flags = (options & 1) ? rt::DialogRequest::PromptCreate : rt::DialogRequest::MustExist;
    fileDialog(false, fileName, folder, OpenFilter(filter), title.isEmpty() ? QStringLiteral("Öffnen") : title, flags,
               cancelled);
}

void FileSaveDlg(QString& fileName, QString& folder, const QString& filter, const QString& title, int,
                 int& cancelled)
{
    fileDialog(true, fileName, folder, SaveFilter(filter), title.isEmpty() ? QStringLiteral("Sichern als ...") : title,
               0, cancelled);
}

int ExportDlg(QString& fileName, QString& folder)
{
    // Answering No to the overwrite question shows the dialog again. FileSaveDlg has stored the
    // refused name and folder in the caller's variables by then, so the next round starts from
    // them.
    for (;;) {
        int cancelled = 0;
        FileSaveDlg(fileName, folder, ExportFilter, QStringLiteral("Datenexport nach"), 0, cancelled);
        if (cancelled != 0) return 0;
        if (!rt::fileExists(rt::nativeIn(folder, fileName))) return 1;
        // The second button, No, is the default, so pressing Enter without reading does not
        // overwrite the export.
        const rt::Answer a = rt::MsgBox(QStringLiteral("Die Export-Datei %1 existiert!\r\nSoll die Datei überschrieben werden?")
                                            .arg(fileName),
                                        rt::YesNo | rt::DefaultButton2, QStringLiteral("Datei speichern"));
        if (a == rt::Answer::Yes) return 1;
    }
}

void FontDlg()
{
    // The dialog works on a copy of the five print-font variables. They are written back together
    // after OK, so a cancel leaves all of them as they were.
    rt::FontChoice f{QV_Sys::PrnFontName, QV_Sys::PrnFontSize, PrnFontBold, PrnFontItalic, PrnFontUnderline};
    if (!rt::fontDialog(f, 5, 14, rt::DialogRequest::FixedPitchOnly | rt::DialogRequest::ScalableOnly)) return;
    QV_Sys::PrnFontName = f.name;
    QV_Sys::PrnFontSize = f.size;
    PrnFontBold = f.bold;
    PrnFontItalic = f.italic;
    PrnFontUnderline = f.underline;
}

void HelpShow(const QString& helpFile, int context) { rt::showHelp(helpFile, context); }

void PrinterDlg(int& mode, int& copies, int& result)
{
    // The dialog gets a copy of the count, so that a cancel or any mode other than 1 leaves the
    // caller's copies unchanged.
    int c = copies;
    const bool ok = rt::printerDialog(mode == 0, c);
    QCoreApplication::processEvents();
    if (ok && mode == 1) copies = c;
    result = ok ? 0 : -1;
}

int DocOpenDlg(QString& folder, QString& fileName, const QString&, int& helpContext)
{
    if (folder.isEmpty()) folder = rt::programDir();
    if (fileName.isEmpty()) {
        int cancelled = 0;
        // Option 1 lets the user type the name of a document that does not exist yet.
        FileOpenDlg(fileName, folder, QString(), QStringLiteral("Document öffnen"), 1, cancelled);
        if (cancelled != 0) return 0;
    }
    rt::HourGlass wait;
    // The editor takes its file, folder and result through the shared TxtEd variables, so they
    // must be set before DocEditorRun and read back after it.
    TxtEdFile = fileName;
    TxtEdDir = folder;
    // Cleared first, so an earlier result is not returned when DocEditorRun is not set.
    TxtEdRet = 0;
    if (DocEditorRun) DocEditorRun(helpContext);
    fileName = TxtEdFile;
    folder = TxtEdDir;
    return TxtEdRet;
}

} // namespace CMNDLG
