#pragma once
// The bank-import grid of the receivables and the payables window: its layout from the
// program's import globals (CMNDLG::ImpTitles, ImpCols, ImpRows), opening a turnover
// file into it, deleting rows and the transfer run over its rows. Each window keeps the
// controls of its import frame and says how a row is matched.
//
//   ImpGrid::Frame f{flxGImp, lblAutoBC, cboBankCode, &ImpBlzCol, &ImpKtoCol};
//   ImpGrid::Layout(f);                                       // titles, widths, "Auto"
//   ImpGrid::Open(f, "BUB", "Import.qvx", [&](dir, file) { ImportSta(dir, file); });
//   ImpGrid::Run(f, statusText, [&](int r) { return ImportMatch(CMNDLG::ImpTitles, CMNDLG::ImpRow); });
#include "OfpImport.h"

#include <QString>

#include <functional>

class QComboBox;
class QLabel;

namespace rt {
class Grid;
}

namespace ImpGrid {

struct Frame {
    rt::Grid* grid = nullptr;
    QLabel* autoLabel = nullptr;       // "Auto": shown while a house bank exists
    QComboBox* bankCodes = nullptr;    // the import's bank code
    int* blzCol = nullptr;             // the grid columns of bank code and account, -1 none
    int* ktoCol = nullptr;
};

// The filter of the open dialog.
QString Filter();

// Lays the grid out from the import globals and clears its cells: titles in upper case
// with their widths, the last column "Status"; the bank columns, the colour of "Auto"
// and the enabling of the bank-code list.
void Layout(const Frame& f);
// Empties the import globals and the grid.
void Reset(const Frame& f);
// Puts a loaded table into the globals and the grid; numbered: the status cells get
// the row numbers.
void Fill(const Frame& f, const OfpImport::Table& t, bool numbered);
// The open dialog ("Import-Datei (<kind>) öffnen") in CMNDLG::ImpDir with
// CMNDLG::ImpFile proposed, then the file loaded; a ".sta" file goes to sta while
// StaMode is not 0. CMNDLG::ImpFile is "" afterwards when the dialog was cancelled.
void Open(const Frame& f, const QString& kind, const QString& defaultFile,
          const std::function<void(const QString& dir, const QString& file)>& sta);
// A loaded table file into the grid, or the box that it holds nothing.
void LoadTable(const Frame& f, const QString& path);
// The statement variant: houseKeys given while "Auto" shows.
void LoadSta(const Frame& f, const QString& dir, const QString& file, const std::array<QString, 4>* houseKeys);
// Deletes the selected rows after the question; true when rows went.
bool PosDelete(const Frame& f);
// The transfer: every row not yet "importiert!" gets CMNDLG::ImpRow and match(r); its
// status becomes "importiert!" for a result above 0, else "- - -". The error log is
// open meanwhile and shown at the end.
void Run(const Frame& f, const std::function<void(const QString&)>& status, const std::function<int(int row)>& match);

} // namespace ImpGrid
