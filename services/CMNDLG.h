#pragma once
// The hand-over variables and filters of the common dialogs and the writer of exported
// tables; the dialogs themselves are in CMNDLG_dialogs.h. Every dialog goes through the
// replaceable dialog handler (runtime/Dialogs.h): tests answer a file dialog with the
// full path chosen.
//
//   CMNDLG::ExpFile = "KPLDAT001" + year + ".tsv";  CMNDLG::ExpDir = QV_Sys::DataPath;
//   if (CMNDLG::ExportDlg(CMNDLG::ExpFile, CMNDLG::ExpDir) == 1) {
//       CMNDLG::ExpTitles = {"", "Konto", "Name"};  CMNDLG::ExpCols = 2;   // from index 1
//       CMNDLG::ExportWrite("init", CMNDLG::ExpDir + "\\" + CMNDLG::ExpFile, CMNDLG::ExpTitles, CMNDLG::ExpCols);
//       ... CMNDLG::ExportWrite("data", path, CMNDLG::ExpRow, CMNDLG::ExpCols); ...
//       CMNDLG::ExportWrite("clear", path, CMNDLG::ExpRow, 0);
//   }
#include <QString>
#include <QStringList>

#include <functional>

namespace CMNDLG {

// Hand-over variables of the dialogs.
inline QString ExpFile;         // export file name (preset by the caller, the choice after)
inline QString ExpDir;          // its folder
inline QStringList ExpTitles;   // column titles, used from index 1
inline QStringList ExpRow;      // one line's values, used from index 1
inline int ExpCols = 0;         // columns to write
inline QString ImpFile;         // import file name or pattern, the choice after
inline QString ImpDir;          // its folder
// The one import the program holds at a time (bank turnovers of the receivables and
// payables windows): the loaded file's column titles, the row being transferred, the
// number of titles (0: nothing loaded) and of rows, and the kind named in the open
// dialog's title.
inline QStringList ImpTitles;
inline QStringList ImpRow;
inline int ImpCols = 0;
inline int ImpRows = 0;
inline QString ImpKind;
inline QString TxtEdFile;       // document and folder handed to the document editor
inline QString TxtEdDir;
inline int TxtEdRet = 0;        // the editor's result: 1 saved or changed, 0 not
// The print font's styles (name and size are QV_Sys::PrnFontName, PrnFontSize).
inline bool PrnFontBold = false;
inline bool PrnFontItalic = false;
inline bool PrnFontUnderline = false;

// The filters as the dialogs get them.
QString OpenFilter(const QString& filter);
QString SaveFilter(const QString& filter);
inline const QString ExportFilter = QStringLiteral(
    "Exportdateien (*.qvx;*.tsv;*.csv)|*.qvx;*.tsv;*.csv|Quorvane Export (*.qvx)|*.qvx|"
    "Textdatei TAB (*.tsv)|*.tsv|Textdatei Semikolon (*.csv)|*.csv");

// "init" creates path (";" fields for ".csv", TAB otherwise) and writes the titles,
// "data" one line, "clear" closes. Fields 1..count of the array are written; ".csv"
// fields are quoted with inner quotes doubled. dosText: the fields are in the DOS
// code page and their umlauts are converted (in the array itself); text read by
// this program is never converted. 1 done, 0 not.
int ExportWrite(const QString& action, const QString& path, QStringList& fields, int count, bool dosText = false);
// The document editor registers how it is opened in template mode: it reads
// TxtEdFile and TxtEdDir, sets TxtEdRet, and runs modally with the help context.
inline std::function<void(int helpContext)> DocEditorRun;
} // namespace CMNDLG
