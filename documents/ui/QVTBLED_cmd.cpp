// The table editor's commands: the dispatcher of menus and toolbar, the row and column
// commands, the save question, the settings file, font, page and printer set-up.
#include "QVTBLED.h"

#include "CMNDLG.h"
#include "CMNDLG_dialogs.h"
#include "Codec.h"
#include "Dialogs.h"
#include "Globals.h"
#include "Grid.h"
#include "Paths.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "Windows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtEndian>

#include <exception>

namespace {

// Writes the low 16 bits, low byte first whatever the machine, as CfgReader::integer reads them
// back. Values must fit a signed 16-bit number: CfgVersion 10707 is 0x29D3 and goes out as D3 29.
void putInt(QByteArray& b, int v)
{
    const qint16 le = qToLittleEndian(qint16(v));
    b.append(reinterpret_cast<const char*>(&le), 2);
}

// The count ahead of the text is taken after conversion, since the reader steps over bytes, not
// characters. "*.csv" becomes 05 00 and five bytes. It is a signed 16-bit count, so a text must
// stay below 32768 bytes.
void putText(QByteArray& b, const QString& t)
{
    const QByteArray bytes = rt::toCp1252(t);
    putInt(b, int(bytes.size()));
    b.append(bytes);
}

// Reads the settings file's fields in order; false when it ends before the last one.
struct CfgReader {
    // Only a reference: the byte array has to outlive the reader.
    const QByteArray& b;
    qsizetype pos = 0;
    bool integer(int& v)
    {
        // Checked before the read, so a short file is never read past its end; on failure v and
        // pos stay as they were.
        if (pos + 2 > b.size()) return false;
        v = qFromLittleEndian<qint16>(b.constData() + pos);
        pos += 2;
        return true;
    }
    bool text(QString& t)
    {
        int n = 0;
        // A negative count or one reaching past the end counts as a damaged file. pos may already
        // stand behind the count then, so the caller must stop at the first false.
        if (!integer(n) || n < 0 || pos + n > b.size()) return false;
        t = rt::fromCp1252(b.mid(pos, n));
        pos += n;
        return true;
    }
};

} // namespace

// ---- dispatcher ---------------------------------------------------------------------------

void QVTBLED::Dispatch(int group, int item)
{
    // Numbers without a case do nothing, yet they still reach the status and paste update at the
    // end.
    switch (group) {
    case GDatei:
        switch (item) {
        case 0: TableNew(); break;
        case 1: TableOpenCmd(); break;
        case 2: TableSave(0); break;
        case 3: TableSave(1); break;
        case 5: PageSetupCmd(); break;
        case 6: PrinterSetupCmd(); break;
        case 7: PrintCmd(); break;
        // CellStatus and PasteEnable still run after close() returns, so the window object must
        // outlive this call.
        case 9: close(); break;
        default: break;
        }
        break;
    case GBearbeiten:
        switch (item) {
        case 0: Table.Copy(); break;
        case 1:
            // Cut changes the table like every other edit: closing then asks to save.
            Table.CellsCut();
            TableChanged = -1;
            break;
        case 2:
            // Unlike cut, a paste counts as a change only when the grid reports that it took
            // place.
            if (Table.Paste()) TableChanged = -1;
            break;
        case 4: case 5: case 6: case 8: case 9: case 10: rowColCmd(item); break;
        default: break;
        }
        break;
    case GFormat:
        if (item == 0) QV_STD::FocusSet(cboDruck);
        else if (item == 1) FontCmd();
        break;
    case GHilfe:
        if (item == 0)
            QV_Sys::ProgInfo(QStringLiteral("QVTBLED"), 3);
        else if (item == 1)
            CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), HelpContext);
        break;
    default: break;
    }
    CellStatus();
    PasteEnable();
}

void QVTBLED::rowColCmd(int item)
{
    // The edit box remembers its cell by row and column number, which an inserted or deleted line
    // would shift; so these commands do nothing while a cell is edited.
    if (EditState == 2) return;
    switch (item) {
    case 4: Table.RowAdd(); break;
    case 5: Table.RowInsert(); break;
    case 6: Table.RowDelete(); break;
    case 8: Table.ColAdd(); break;
    case 9: Table.ColInsert(); break;
    case 10: Table.ColDelete(); break;
    // Leaves before the change mark, so an unknown item does not raise the save question.
    default: return;
    }
    TableChanged = -1;
    CellStatus();
}

void QVTBLED::ToolCmd(const QString& key)
{
    // Ends the edit before any button acts; otherwise rowColCmd would refuse the deletion that
    // DeleteElement asks for.
    if (EditState == 2) CellEdit(QStringLiteral("exit"));
    // A fault inside one button's command ends that command; the window goes on.
    try {
        if (key == "New") Dispatch(GDatei, 0);
        else if (key == "Open") Dispatch(GDatei, 1);
        else if (key == "Save") Dispatch(GDatei, 2);
        else if (key == "Print") Dispatch(GDatei, 7);
        else if (key == "Cut") Dispatch(GBearbeiten, 1);
        else if (key == "Copy") Dispatch(GBearbeiten, 0);
        else if (key == "Paste") Dispatch(GBearbeiten, 2);
        else if (key == "AlignLeft") Table.CellsAlign(1);
        else if (key == "AlignCenter") Table.CellsAlign(4);
        else if (key == "AlignRight") Table.CellsAlign(7);
        else if (key == "DeleteElement") RangeDelete();
        else if (key == "Sum") {
            // The sum writes into the table, so it is a change to be saved.
            if (Table.RangeSum()) TableChanged = -1;
        } else if (key == "DocuParms") PageSetupCmd();
        else if (key == "Help" || key == "HelpTheme") Dispatch(GHilfe, 1);
        else if (key == "HelpInfo") Dispatch(GHilfe, 0);
    } catch (const std::exception&) {
    }
    // Also reached after a caught exception, so the display follows whatever the command got done.
    CellStatus();
    PasteEnable();
}

void QVTBLED::RangeInsert()
{
    // Goes through Dispatch rather than straight to the grid, so the edit check and the change
    // mark of rowColCmd apply here too.
    switch (Table.RangeKind()) {
    case TableGrid::Range::Rows: Dispatch(GBearbeiten, 5); break;
    case TableGrid::Range::Cols: Dispatch(GBearbeiten, 9); break;
    case TableGrid::Range::None: break;
    }
}

void QVTBLED::RangeDelete()
{
    switch (Table.RangeKind()) {
    case TableGrid::Range::Rows: Dispatch(GBearbeiten, 6); break;
    case TableGrid::Range::Cols: Dispatch(GBearbeiten, 10); break;
    case TableGrid::Range::None: break;
    }
}

// ---- save question and settings file ------------------------------------------------------

int QVTBLED::SaveAsk()
{
    if (TableChanged) {
        const rt::Answer a = rt::MsgBox(QStringLiteral("Das Dokument wurde geändert! Abspeichern?"), rt::YesNoCancel,
                                        QStringLiteral("Dokument sichern"));
        // A box left without an answer counts as Cancel: the change mark and the held file stay.
        if (a == rt::Answer::Cancel || a == rt::Answer::None) return 0;
        if (a == rt::Answer::Yes) {
            // A save that failed or was cancelled stops the caller as well, so the unsaved table
            // is not given up.
            if (TableSave(0) == 0) return 0;
        } else {
            // "No" gives the changes up; with the mark cleared, a second call does not ask again.
            TableChanged = 0;
        }
    }
    // The hold on the old file is released only once the caller may go on. Zeroing the number
    // keeps it from being closed twice.
    if (TableFileNo > 0) {
        QV_STD::FileClose(TableFileNo);
        TableFileNo = 0;
    }
    return -1;
}

QString QVTBLED::CfgPath() { return rt::installDir() + "/QVTBLED.CFG"; }

void QVTBLED::CfgFile(const QString& command)
{
    if (command == "init") {
        TableName = QStringLiteral("Tabelle.csv");
        TableDir = QV_FIL::PathSlash(QV_Sys::DataPath + "DOCU");
        TableFilter = QStringLiteral("*.csv");
        PrintFormat = 0;
        TableChanged = 0;
    } else if (command == "load") {
        // Cancel in the retry box ends the attempt: the defaults stand in for the file.
        const int nr = QV_STD::FileOpen(QStringLiteral("bs"), CfgPath());
        if (nr == 0) {
            CfgFile(QStringLiteral("init"));
        } else {
            // Read whole and closed before parsing, so no exit below can leave the file open.
            const QByteArray bytes = QV_STD::FileGetBytes(nr, 1, QV_STD::FileLof(nr));
            QV_STD::FileClose(nr);
            CfgReader in{bytes};
            int version = 0, format = 0;
            QString tag, dir, name, filter;
            bool whole = bytes.size() >= 2;
            if (whole) {
                tag = rt::fromCp1252(bytes.left(2));
                in.pos = 2;
            }
            // The version is not compared: every version keeps these fields in this order.
            whole = whole && in.integer(version) && in.text(dir) && in.text(name) && in.text(filter)
                    && in.integer(format);
            // The fields were read into locals, so a file that breaks off halfway changes no
            // setting; the defaults replace them all together.
            if (!whole || tag != "JX") {
                CfgFile(QStringLiteral("init"));
            } else {
                // An empty folder or name gets its default, while an empty filter is taken as it
                // stands.
                TableDir = dir.isEmpty() ? QV_FIL::PathSlash(QV_Sys::DataPath + "DOCU") : dir;
                TableName = name.isEmpty() ? QStringLiteral("Tabelle.csv") : name;
                TableFilter = filter;
                // Anything but 1 falls back to 0, so a stray number cannot select a format that
                // does not exist.
                PrintFormat = (format == 1) ? 1 : 0;
            }
        }
    } else if (command == "save") {
        // Cancel writes nothing; the next close tries again.
        const int nr = QV_STD::FileOpen(QStringLiteral("bs"), CfgPath());
        if (nr != 0) {
            // Tag and field order must match the reading in "load". Bytes left behind the last
            // field would do no harm, as the reader stops after the print format.
            QByteArray b("JX");
            putInt(b, CfgVersion);
            putText(b, TableDir);
            putText(b, TableName);
            putText(b, TableFilter);
            putInt(b, PrintFormat);
            QV_STD::FilePutBytes(nr, 1, b);
            QV_STD::FileClose(nr);
        }
    }
    // Runs after every command, so TablePath always follows the folder and name just set.
    TablePath = QV_FIL::PathSlash(TableDir) + TableName;
}

// ---- font, page and printer set-up --------------------------------------------------------

void QVTBLED::FontCmd()
{
    {
        // Lives only to the end of this block, so the wait cursor is gone before the font dialog
        // opens.
        rt::HourGlass wait;
        QV_Sys::SysVarFile(QStringLiteral("load"));
        int a = 0, b = 0, c = 0, month = 0, year = 0;
        // Only PrnOptBits is kept; the other values are fetched because the call demands them.
        QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
        CMNDLG::PrnFontBold = QV_STD::BitTest(qint16(QVWSW::PrnOptBits), 14) == 1;
        CMNDLG::PrnFontItalic = QV_STD::BitTest(qint16(QVWSW::PrnOptBits), 13) == 1;
    }
    CMNDLG::FontDlg();
    rt::HourGlass wait;
    // Sets or clears just the bold and italic bits, so the other print options packed into
    // PrnOptBits survive.
    if (CMNDLG::PrnFontBold) QV_STD::BitSet(QVWSW::PrnOptBits, 14);
    else QV_STD::BitClear(QVWSW::PrnOptBits, 14);
    if (CMNDLG::PrnFontItalic) QV_STD::BitSet(QVWSW::PrnOptBits, 13);
    else QV_STD::BitClear(QVWSW::PrnOptBits, 13);
    // Only PrnOptBits carries a real value into "put"; the other five go in as -1, not as the
    // zeros used for "get".
    int keep = -1, keep2 = -1, keep3 = -1, keepM = -1, keepY = -1;
    QVWSW::CfgParm(QStringLiteral("put"), keep, keep2, keep3, QVWSW::PrnOptBits, keepM, keepY);
    QV_Sys::SysVarFile(QStringLiteral("save"));
    FormRefresh();
}

void QVTBLED::PageSetupCmd()
{
    Windows::Open(Windows::Target::dlgDrParm, QStringLiteral("Formular einrichten"));
    int a = 0, b = 0, c = 0, month = 0, year = 0;
    // Fetched again once Open returns, so that the arranging and redrawing below work with the
    // current options.
    QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
    FormArrange();
    FormRefresh();
}

void QVTBLED::PrinterSetupCmd()
{
    // All three are locals dropped afterwards: a copy count set in this dialog does not reach
    // PrintCopies.
    int mode = 0, copies = 1, result = 0;
    CMNDLG::PrinterDlg(mode, copies, result);
    int a = 0, b = 0, c = 0, month = 0, year = 0;
    QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
}
