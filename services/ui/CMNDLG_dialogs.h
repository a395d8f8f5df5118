#pragma once
// The common dialogs with the program's German titles and filters, the export dialog
// with its overwrite question and the opening of the document editor on a template.
#include "CMNDLG.h"

namespace CMNDLG {

// File dialogs. A folder with a trailing backslash loses it (the caller's variable
// too). On OK cancelled = 0, fileName = the name without folder, folder = the folder
// chosen; on cancel cancelled = -1 and both stay. options bit 0: a new name may be
// given (else the file must exist).
void FileOpenDlg(QString& fileName, QString& folder, const QString& filter, const QString& title, int options,
                 int& cancelled);
void FileSaveDlg(QString& fileName, QString& folder, const QString& filter, const QString& title, int ignored,
                 int& cancelled);
// 1 when a file was chosen (an existing one only after the overwrite question), 0 on cancel.
int ExportDlg(QString& fileName, QString& folder);
// Font dialog on the print-font variables: fixed-pitch scalable fonts of 5 to 14 points.
void FontDlg();
void HelpShow(const QString& helpFile, int context);
// mode 0 printer set-up, else print dialog; copies > 0 presets the copies, and mode 1
// gives back the copies chosen; result 0 on OK, -1 on cancel.
void PrinterDlg(int& mode, int& copies, int& result);

// Opens the document editor on a template (asking for the file when fileName is
// empty); the editor's result, 0 when cancelled.
int DocOpenDlg(QString& folder, QString& fileName, const QString& ignored, int& helpContext);

} // namespace CMNDLG
