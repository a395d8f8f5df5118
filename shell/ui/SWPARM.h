#pragma once
// The software parameter window: the installation-wide letterhead lines (two name
// lines, three address lines, the sender line and three footer lines) laid out on a
// picture of an A4 sheet with the print font and margins, stored in "SYSVAR.PRG". From
// here the user also opens the document parameters and the data directory (followed by
// a restart of the program system) and prints a test page.
//
//   auto* w = new SWPARM;     // modeless; covers the main window while it is open
//   w->show();
#include "Controls.h"
#include "QV_STD_widgets.h"
#include "Form.h"

#include <array>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class SWPARM : public rt::Form {
    Q_OBJECT
public:
    SWPARM();
    ~SWPARM() override;

    // Window state: 0 idle, 1 input (the letterhead boxes are being edited), 99 busy.
    int State = 0;

    // ---- the window's own steps ---------------------------------------------------------
    void DataTextFormat();
    void DataTextSize() {}
    void PrintData();
    void PrintTestSide();
    void ReStartMain();
    void WinFormCmdShow();
    void WinFormDef();
    void WinFormFocusSet();
    void WinFormSize();
    void WinFormStatus(const QString& text);
    void DataLoad();
    void DataSave();
    void EditMode(const QString& action);   // "start", "exit"
    void MenuCmd(const QString& command);
    // Runs on every activation (the first one loads the data and covers the main window).
    void Activate();
    // Info text of box 0..8, or the general one for 99.
    static QString FieldInfo(int index);

    // ---- controls -----------------------------------------------------------------------
    rt::ControlArray<QLineEdit> txtData;     // letterhead boxes 0..8
    QPlainTextEdit* txtInfoHelp = nullptr;
    QWidget* picWorkspace = nullptr;
    QWidget* picPaper = nullptr;
    QWidget* picButtons = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    enum Group { GParameter = 1, GHilfe };

    // Where WinFormSize put the boxes, in twips on the sheet.
    std::array<rt::TwipsRect, 9> BoxTwips{};
    rt::TwipsRect PaperTwips{};

protected:
    void Dispatch(int group, int item) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void toolbarCommand(const QString& command);
    void Unload();

    bool activated_ = false;   // the first activation has run
    bool loaded_ = false;      // the boxes hold what "SYSVAR.PRG" holds
    bool keepFile_ = false;    // closing stores nothing (data directory changed)
    bool unloaded_ = false;
    std::array<int, 9> maxLen_{};
};
