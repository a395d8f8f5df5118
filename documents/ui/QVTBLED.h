#pragma once
// The table editor: one exchange table in a grid with letter row and number column,
// cells edited in a box laid over the cell, rows and columns added, inserted and
// deleted, cut, copy and paste, alignment and sums, the paper with the letterhead
// preview, the print format, font, page and printer set-up, and the settings file
// "QVTBLED.CFG" in the installation directory. The main window opens it modeless
// through the window registry; it hides the main window until it closes.
//
//   auto* w = new QVTBLED;   // loads: settings, letterhead, the empty "Tabelle.csv"
//   w->show();               // first activation hides the main window
//   w->Dispatch(2, 4);       // "Tabellenzeile hinzufügen"
#include "Controls.h"
#include "Form.h"
#include "QVTBLED_grid.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace rt {
class Grid;
}

class QVTBLED : public rt::Form {
    Q_OBJECT
public:
    explicit QVTBLED(QWidget* parent = nullptr);
    ~QVTBLED() override;

    // Menu groups of the dispatcher.
    enum Group { GDatei = 1, GBearbeiten = 2, GFormat = 3, GHilfe = 4 };
    static constexpr double MinWidth = 11400, MinHeight = 8600;
    static constexpr int CfgVersion = 10707;
    static constexpr int HelpContext = 71120;

    // ---- window variables -------------------------------------------------------------
    QString TableName;       // file name without folder
    QString TableDir;        // folder, stored form
    QString TablePath;       // folder with backslash and name
    QString TableFilter;     // "*" and the extension of the last opened name
    int TableChanged = 0;    // -1 while the grid holds unsaved changes
    int PrintFormat = 0;     // 0 "Tabelle ohne Firmenkopf", 1 "Tabelle mit Firmenkopf"
    int PrintCopies = 0;     // copies less one, kept from print to print
    int TableFileNo = 0;     // the held table file, 0 when none
    int EditState = 0;       // 0 the grid has the focus, 2 a cell is edited
    bool Activated = false;

    // ---- controls ---------------------------------------------------------------------
    rt::ToolBar* Toolbar1 = nullptr;
    QComboBox* cboDruck = nullptr;
    QWidget* picDocu = nullptr;
    QWidget* picPaper = nullptr;
    QWidget* picHeader = nullptr;
    rt::ControlArray<QPlainTextEdit> txtHeader;   // 0 firm lines, 1 address lines
    rt::Grid* flxgLst = nullptr;
    QLineEdit* txtEdit = nullptr;
    rt::StatusBar* stbStatus = nullptr;
    TableGrid Table;                              // the grid's rules on flxgLst

    // ---- procedures -------------------------------------------------------------------
    void FormInit();
    void PrintTypeFill();
    void FormRefresh();
    void FormArrange();
    void ListFocus();
    void PasteEnable();
    void StatusText(const QString& text);
    int SaveAsk();                          // -1 go on, 0 cancelled
    void CfgFile(const QString& command);   // "init", "load", "save"
    static QString CfgPath();
    void CellEdit(const QString& command);  // "start", "exit"
    void EditBoxPlace();
    void CellStatus();

    // Table files and print.
    void TableNew();
    void TableOpenCmd();                    // the open command: save question, then TableOpen
    void TableOpen();
    int TableLoad(const QString& path);     // lines read, 0 when the file gave none
    bool TableHold();                       // holds TablePath against other writers
    int TableSave(int mode);                // 0 plain, 1 save as; -1 saved, 0 not
    void PrintCmd();
    void TablePrint(int format);
    int TableWidthMM() const;               // columns on paper with 3 mm between them

    // Commands: menus (group, item) and toolbar keys.
    void Dispatch(int group, int item) override;
    void ToolCmd(const QString& key);
    void RangeInsert();
    void RangeDelete();
    void FontCmd();
    void PageSetupCmd();
    void PrinterSetupCmd();
    void Form_Activate();

protected:
    void onActivate() override { Form_Activate(); }
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    void buildMenus();
    void buildToolbar();
    bool gridKey(QKeyEvent* k, bool press);
    bool editKey(QKeyEvent* k);
    bool gridMouse(QObject* watched, QMouseEvent* m);
    void editMove(TableGrid::Move m);
    void editFollow();                      // the box to the current cell, its text to the old
    void rowColCmd(int item);               // the six row and column commands
    void setPrintFormat(int index);
    void Form_Unload();

    int editRow_ = -1, editCol_ = -1;       // the cell the box edits
    bool fromFile_ = false;                 // the table came from or went to TablePath
    int maxLen_ = 0;
    bool unloaded_ = false;
};
