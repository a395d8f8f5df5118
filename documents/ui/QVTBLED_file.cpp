// The table editor's files: new table, open, load, save and save as, and the table file
// held while it is edited.
#include "QVTBLED.h"

#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "Grid.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "TableText.h"

#include <QComboBox>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString TableFilterText = QStringLiteral(
    "Tabellen (*.qvx;*.csv;*.tsv)|*.qvx;*.csv;*.tsv|Textdatei TAB (*.tsv)|*.tsv|Textdatei Semikolon (*.csv)|*.csv");

// One line of a table file as its fields: a ";" table through the exchange-table reader,
// which reads quoted fields whole; a TAB table split at every TAB, as it is written.
QStringList fieldsOf(const QString& line, const QString& sep)
{
    return sep == ";" ? QV_FIL::FieldSplit(line, sep) : line.split(QChar('\t'));
}

} // namespace

void QVTBLED::TableNew()
{
    if (SaveAsk() == 0) return;
    CfgFile(QStringLiteral("load"));
    PrintFormat = std::clamp(cboDruck->currentIndex(), 0, 1);
    TableName = QStringLiteral("Tabelle.csv");
    TablePath = QV_FIL::PathSlash(TableDir) + TableName;
    Table.GridInit();
    TableChanged = 0;
    fromFile_ = false;
    FormRefresh();
}

void QVTBLED::TableOpenCmd()
{
    if (EditState == 2) CellEdit(QStringLiteral("exit"));
    if (SaveAsk() == 0) return;
    CfgFile(QStringLiteral("load"));
    TableOpen();
}

void QVTBLED::TableOpen()
{
    if (SaveAsk() == 0) {
        FormRefresh();
        return;
    }
    QString name = TableName, folder = TableDir;
    int cancelled = 0;
    CMNDLG::FileOpenDlg(name, folder, TableFilterText, QStringLiteral("Tabelle öffnen"), 1, cancelled);
    rt::doEvents();
    if (cancelled != 0) {
        FormRefresh();
        return;
    }
    {
        rt::HourGlass wait;
        TableName = name;
        TableDir = rt::storedDir(folder);
        if (name.contains('.')) TableFilter = "*" + name.mid(name.indexOf('.'));
        Table.GridInit();
        TableChanged = 0;
        TablePath = QV_FIL::PathSlash(TableDir) + TableName;
        TableLoad(TablePath);
        fromFile_ = true;
        if (TableHold()) TableChanged = 0;
    }
    FormRefresh();   // fits the column widths to the texts loaded
}

int QVTBLED::TableLoad(const QString& path)
{
    rt::HourGlass wait;
    flxgLst->setRedraw(false);
    if (QV_FIL::LineRead(path, 1) == 0) {
        QV_FIL::LineRead(path, 0);
        flxgLst->setRedraw(true);
        rt::MsgBox(QStringLiteral("Es wurden keine Tabellen-Daten gefunden!"), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("Tabelle laden"));
        return 0;
    }
    const QString sep = QV_FIL::FieldSep(path);
    std::vector<QStringList> lines;
    lines.push_back(fieldsOf(QV_FIL::TxtLine, sep));
    qsizetype cols = lines.front().size();
    while (QV_FIL::LineRead(path, 2) == 1) {
        lines.push_back(fieldsOf(QV_FIL::TxtLine, sep));
        cols = std::max(cols, lines.back().size());
    }
    QV_FIL::LineRead(path, 0);

    // Every data column as wide as the first one was; a line longer than the title
    // line widens the grid, a shorter one leaves its last cells empty. The new columns
    // take that width as they are made (one width a column would cost each column in
    // proportion to all the others).
    // The columns are made while only the title row stands, the rows after them: a
    // column inserted among the rows' cells would move every cell to a new place, and
    // the grid would search for each one it writes afterwards. Each change of shape
    // styles every cell there is, so the old table's rows go first.
    const double width = flxgLst->colWidth(1);
    flxgLst->setColWidthDefault(width);
    flxgLst->setRows(1);
    flxgLst->setCols(int(cols) + 1);
    flxgLst->setRows(int(lines.size()) + 1);
    for (int c = 1; c <= int(cols); ++c) {
        flxgLst->setText(0, c, TableText::ColLetter(c));
        flxgLst->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // An empty field makes no cell of its own, so a line of separators alone stays as
    // small as its file. Each line's list goes once its cells hold the texts: the
    // room it took serves the next cells.
    for (int k = 1; k <= int(lines.size()); ++k) {
        flxgLst->setText(k, 0, TableGrid::RowNumber(k));
        flxgLst->setTexts(k, 1, std::exchange(lines[size_t(k - 1)], QStringList()));
    }
    flxgLst->setRedraw(true);
    return int(lines.size());
}

bool QVTBLED::TableHold()
{
    // The hold keeps other copies from writing the table while it is edited here; it
    // takes no write access of its own, so they may still read it. A name that does not
    // exist yet is made as an empty file first.
    if (!QV_STD::FileExists(TablePath)) QV_STD::FileClose(QV_STD::FileOpen(QStringLiteral("b"), TablePath));
    TableFileNo = QV_STD::FileExists(TablePath) ? QV_STD::FileOpen(QStringLiteral("i"), TablePath) : 0;
    return TableFileNo > 0;
}

int QVTBLED::TableSave(int mode)
{
    if (EditState == 2) CellEdit(QStringLiteral("exit"));
    QString target, dir;
    for (;;) {
        TablePath = QV_FIL::PathSlash(TableDir) + TableName;
        target = TableName;
        dir = TableDir;
        if (mode == 1) {
            QString folder = dir;
            int cancelled = 0;
            CMNDLG::FileSaveDlg(target, folder, TableFilterText, QStringLiteral("Tabelle speichern"), 0, cancelled);
            rt::doEvents();
            if (cancelled != 0) {
                FormRefresh();
                return 0;
            }
            dir = rt::storedDir(folder);
            if (QV_STD::FileExt(target).isEmpty()) target += ".csv";
        }
        // Another file of that name is replaced only when the user agrees; so is the
        // file under the table's own name while the table did not come from it.
        const QString targetPath = QV_FIL::PathSlash(dir) + target;
        const bool own = fromFile_ && targetPath.compare(TablePath, Qt::CaseInsensitive) == 0;
        if (own || !QV_STD::FileExists(targetPath)) break;
        const rt::Answer a = rt::MsgBox("Datei " + target + " existiert!\r\nüberschreiben?",
                                        rt::OkCancel | rt::Question, QStringLiteral("Tabelle speichern"));
        if (a == rt::Answer::Ok) break;
        if (mode != 1) {
            FormRefresh();
            return 0;
        }
    }

    rt::HourGlass wait;
    const QString oldName = TableName, oldDir = TableDir;
    TableName = target;
    TableDir = dir;
    TablePath = QV_FIL::PathSlash(TableDir) + TableName;
    QV_STD::FileClose(TableFileNo);
    TableFileNo = 0;

    const int cols = Table.lastCol();
    auto rowFields = [&](int r) {
        QStringList f;
        f.reserve(cols);
        for (int c = 1; c <= cols; ++c) f << flxgLst->text(r, c);
        return f;
    };
    bool written = QV_FIL::TableWrite(QStringLiteral("init"), TablePath, rowFields(1)) == 1;
    for (int r = 2; written && r <= Table.lastRow(); ++r)
        written = QV_FIL::TableWrite(QStringLiteral("data"), TablePath, rowFields(r)) == 1;
    QV_FIL::TableWrite(QStringLiteral("clear"), TablePath, {});

    if (!written) {
        // Nothing is reported as saved that is not: the changes stay to be saved, under
        // the name the table had, whose file is held again.
        const QString failed = TablePath;
        TableName = oldName;
        TableDir = oldDir;
        TablePath = QV_FIL::PathSlash(TableDir) + TableName;
        if (fromFile_) TableHold();
        rt::MsgBox("Die Tabelle konnte nicht gespeichert werden:\r\n" + failed, rt::OkOnly | rt::Critical,
                   QStringLiteral("Tabelle speichern"));
        FormRefresh();
        return 0;
    }
    CfgFile(QStringLiteral("save"));
    TableChanged = 0;
    fromFile_ = true;
    rt::doEvents();
    // Without the hold the grid keeps the table: it is saved, only not kept from others.
    TableHold();
    FormRefresh();
    return -1;
}
