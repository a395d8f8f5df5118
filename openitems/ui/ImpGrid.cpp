// The bank-import grid that the receivables and the payables window share.
#include "ImpGrid.h"

#include "Busy.h"
#include "CMNDLG.h"
#include "CMNDLG_dialogs.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Fit.h"
#include "Globals.h"
#include "Grid.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace ImpGrid {

namespace {

// Loads bank turnovers into a grid, lets rows be deleted and runs a matching function over them.
// The window supplies its controls in a Frame, while titles, column count and row count live in
// the CMNDLG globals, which must agree with the grid. Layout rebuilds the grid from these globals;
// Reset zeroes them first, and Fill sets them from a loaded table. The last grid column is the
// status column: Run writes this text there and uses it to recognise finished rows.
const QString Imported = QStringLiteral("importiert!");
const QString NotImported = QStringLiteral("- - -");

// A frame without an Auto label is accepted.
void setAutoColour(QLabel* l, const QString& back)
{
    if (l) l->setStyleSheet(QStringLiteral("color: white; background: %1;").arg(back));
}

// Rows measured for the column widths.
constexpr int MeasuredRows = 500;

// The grid's rows for the globals: one empty row when there is none.
void sizeRows(rt::Grid* g) { g->setRows(CMNDLG::ImpRows < 1 ? 2 : CMNDLG::ImpRows + 1); }

} // namespace

QString Filter()
{
    return QStringLiteral("Importdateien (*.qvx;*.csv;*.tsv:*.sta)|*.qvx;*.csv;*.tsv;*.sta")
           + QStringLiteral("|Quorvane Import (*.qvx)|*.qvx|Textdatei TAB (*.tsv)|*.tsv")
           + QStringLiteral("|Textdatei Semikolon (*.csv)|*.csv") + QStringLiteral("|FTAM Datei (*.sta)|*.sta");
}

// Clears the cell texts as well, so callers that need rows must write them afterwards, as Fill
// does.
void Layout(const Frame& f)
{
    rt::Grid* g = f.grid;
    *f.blzCol = -1;
    *f.ktoCol = -1;
    g->setRedraw(false);
    g->clearTexts();
    // Without a loaded file the grid still gets three columns: two blank ones and the status
    // column.
    if (CMNDLG::ImpCols < 1) {
        CMNDLG::ImpTitles = QStringList{QString(), QString(), QString()};
        g->setCols(3);
    } else {
        // One more than the file's columns, for the status. A file with 6 columns gives 7, with
        // the status at index 6.
        g->setCols(CMNDLG::ImpCols + 1);
    }
    sizeRows(g);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setFontBold(false);
    g->setRowHeightMin(240);
    g->setRowHeight(0, 240);
    const int last = g->cols() - 1;
    for (int i = 0; i < last; ++i) {
        // Columns beyond the supplied titles get an empty one. Upper case is what ColumnOf is
        // asked with and what the header shows.
        const QString title = i < CMNDLG::ImpTitles.size() ? CMNDLG::ImpTitles[i].toUpper() : QString();
        const OfpImport::Column c = OfpImport::ColumnOf(title);
        g->setText(0, i, title);
        g->setColWidth(i, OfpImport::ColumnWidth(c));
        g->setColAlignment(i, OfpImport::ColumnRight(c) ? (Qt::AlignRight | Qt::AlignVCenter)
                                                        : (Qt::AlignLeft | Qt::AlignVCenter));
        // If two columns have the same meaning, the rightmost one wins.
        if (c == OfpImport::Column::BankCode) *f.blzCol = i;
        if (c == OfpImport::Column::Account) *f.ktoCol = i;
    }
    g->setText(0, last, QStringLiteral("Status"));
    g->setColWidth(last, rt::toTwips(g->width()));
    g->setColAlignment(last, Qt::AlignLeft | Qt::AlignVCenter);
    g->setRow(g->rows() > 1 ? 1 : 0);
    g->setCol(0);
    g->setColSel(last);
    // Tests the label's own flag, as the frame around it may be hidden during the layout.
    const bool autoShown = f.autoLabel && !f.autoLabel->isHidden();
    // One missing column is enough to leave the bank code to the user.
    if (*f.blzCol < 0 || *f.ktoCol < 0) {
        setAutoColour(f.autoLabel, QStringLiteral("rgb(128,0,0)"));
        if (f.bankCodes) f.bankCodes->setEnabled(true);
    } else {
        // The file names each turnover's account: while a house bank is known, the bank
        // code follows the account and the list is locked.
        setAutoColour(f.autoLabel, QStringLiteral("rgb(0,192,0)"));
        if (f.bankCodes) f.bankCodes->setEnabled(!autoShown);
    }
    rt::columnsToTexts(g, MeasuredRows);
    g->setRedraw(true);
}

void Reset(const Frame& f)
{
    // Zero columns make Layout replace the old titles too.
    CMNDLG::ImpCols = 0;
    CMNDLG::ImpRows = 0;
    Layout(f);
    f.grid->update();
}

void Fill(const Frame& f, const OfpImport::Table& t, bool numbered)
{
    rt::Grid* g = f.grid;
    CMNDLG::ImpTitles = t.titles;
    CMNDLG::ImpCols = int(t.titles.size());
    // Zero while laying out, so the grid starts with the title row and one empty row; the loop
    // then counts the rows in.
    CMNDLG::ImpRows = 0;
    Layout(f);
    g->setRedraw(false);
    for (const QStringList& cells : t.rows) {
        ++CMNDLG::ImpRows;
        // The first turnover uses the empty row already there; from the second on the grid grows
        // by one row each.
        if (g->rows() <= CMNDLG::ImpRows) g->setRows(CMNDLG::ImpRows + 1);
        // Rows shorter than the titles are padded with empty cells, and surplus cells are dropped.
        for (int i = 0; i < CMNDLG::ImpCols; ++i) g->setText(CMNDLG::ImpRows, i, i < cells.size() ? cells[i] : QString());
        // Table files show a running number in the status column until Run overwrites it; bank
        // statement files start blank.
        g->setText(CMNDLG::ImpRows, CMNDLG::ImpCols, numbered ? QString::number(CMNDLG::ImpRows) : QString());
    }
    // The bank's own titles and its dates and codes show whole; a long file by its first
    // rows.
    rt::columnsToTexts(g, MeasuredRows);
    g->setRedraw(true);
}

void LoadTable(const Frame& f, const QString& path)
{
    rt::HourGlass wait;
    OfpImport::Table t;
    // On failure the grid and the globals stay as they were.
    if (OfpImport::TableLoad(path, t) != 1) {
        rt::MsgBox(QStringLiteral("Es wurden keine IMPORT-Daten gefunden!"), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("IMPORT-Daten"));
        return;
    }
    Fill(f, t, true);
}

void LoadSta(const Frame& f, const QString& dir, const QString& file, const std::array<QString, 4>* houseKeys)
{
    rt::HourGlass wait;
    OfpImport::Table t;
    // Negative means the file could not be read, 0 that it held no statement data. A positive
    // result may still bring an empty table, which is reported after Fill has shown the titles.
    const int r = OfpImport::StaLoad(QV_FIL::PathSlash(dir) + file, houseKeys, t);
    if (r < 0) {
        rt::MsgBox(QStringLiteral("Fehler beim Datenzugriff!"), rt::OkOnly | rt::Critical, QStringLiteral("FTAM-Daten"));
        return;
    }
    if (r == 0) {
        rt::MsgBox(QStringLiteral("Es wurden keine STA-Daten gefunden!"), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("FTAM-Daten"));
        return;
    }
    Fill(f, t, false);
    if (t.rows.empty())
        rt::MsgBox(QStringLiteral("Keine Umsätze zu Betriebskonten gefunden!"), rt::OkOnly | rt::Information,
                   QStringLiteral("FTAM-Datei"));
}

void Open(const Frame& f, const QString& kind, const QString& defaultFile,
          const std::function<void(const QString& dir, const QString& file)>& sta)
{
    if (CMNDLG::ImpDir.isEmpty()) CMNDLG::ImpDir = QV_Sys::DataPath;
    if (CMNDLG::ImpFile.isEmpty()) CMNDLG::ImpFile = defaultFile;
    // Emptied before the dialog opens, so cancelling also leaves an empty grid.
    Reset(f);
    int cancelled = 0;
    CMNDLG::FileOpenDlg(CMNDLG::ImpFile, CMNDLG::ImpDir, Filter(),
                        QStringLiteral("Import-Datei (") + kind + QStringLiteral(") öffnen"), 0, cancelled);
    rt::doEvents();
    if (cancelled != 0) {
        // With the name cleared, the next call offers defaultFile again.
        CMNDLG::ImpFile.clear();
        return;
    }
    // The callback takes directory and file apart; LoadTable gets the joined path.
    if (QV_STD::FileExt(CMNDLG::ImpFile).toLower() == QLatin1String("sta")) {
        if (StaMode == 0)
            rt::MsgBox(QStringLiteral("FÜr FTAM-Dateien benötigen Sie einen FTAM-Converter!"),
                       rt::OkOnly | rt::Exclamation, QStringLiteral("FTAM-Datei"));
        else if (sta)
            sta(CMNDLG::ImpDir, CMNDLG::ImpFile);
        return;
    }
    LoadTable(f, QV_FIL::PathSlash(CMNDLG::ImpDir) + CMNDLG::ImpFile);
}

bool PosDelete(const Frame& f)
{
    rt::Grid* g = f.grid;
    // The selection may run upwards, and the title row must not be deleted. With row 5 and rowSel
    // 3, from is 3 and n is 3.
    const int from = std::max(1, std::min(g->row(), g->rowSel()));
    const int n = std::abs(g->rowSel() - g->row()) + 1;
    bool gone = false;
    if (rt::MsgBox(QStringLiteral("Löschen von ") + QString::number(n) + QStringLiteral(" Position(en)?"),
                   rt::YesNo | rt::Question | rt::DefaultButton2, QStringLiteral("Löschen"))
        == rt::Answer::Yes) {
        rt::HourGlass wait;
        g->setRedraw(false);
        for (int k = 0; k < n; ++k) {
            // Fewer than three rows means titles plus one row, and removing that would leave no
            // data row at all.
            if (g->rows() < 3) {
                // The last turnover: the grid keeps its titles and one empty row.
                CMNDLG::ImpRows = 0;
                const QStringList titles = CMNDLG::ImpTitles;
                Layout(f);
                CMNDLG::ImpTitles = titles;
                break;
            }
            // The same index each time, because the rows below move up: deleting 3 to 5 removes
            // row 3 three times.
            g->removeItem(from);
            --CMNDLG::ImpRows;
        }
        g->setRedraw(true);
        gone = true;
    }
    // Shrinks the selection to the current row, also after a No.
    g->setRowSel(g->row());
    return gone;
}

void Run(const Frame& f, const std::function<void(const QString&)>& status, const std::function<int(int row)>& match)
{
    rt::Grid* g = f.grid;
    const int cols = std::max(0, CMNDLG::ImpCols);
    const int statusCol = g->cols() - 1;
    QV_STD::ErrLog(QStringLiteral("open"));
    {
        // The block ends the hourglass before the log is shown.
        rt::HourGlass wait;
        for (int r = 1; r < g->rows(); ++r) {
            // A second run tries only the rows not yet matched, so a finished turnover is not
            // assigned twice.
            if (g->text(r, statusCol) == Imported) continue;
            if (status) status(QStringLiteral("Datensatz ") + QString::number(r) + QStringLiteral(" von ")
                               + QString::number(g->rows() - 1));
            // match reads its cells from this global, so it is rebuilt for each row, without the
            // status column and without trailing blanks.
            CMNDLG::ImpRow = QStringList();
            for (int i = 0; i < cols; ++i) CMNDLG::ImpRow << QV_STD::RTrim(g->text(r, i));
            g->setText(r, statusCol, match(r) > 0 ? Imported : NotImported);
        }
    }
    QV_STD::ErrLog(QStringLiteral("show"));
    QV_STD::ErrLog(QStringLiteral("close"));
}

} // namespace ImpGrid
