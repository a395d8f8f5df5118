#pragma once
// The print preview: the document engine's window, shown modally by
// QVPRNDOCU::Show() once a document is complete. It shows the sheets as the printer
// will print them -- painted by the same code that prints them -- one under the
// other on the grey workspace, scrolled with vscDocu (Alt+Up / Alt+Down and the mouse
// wheel step it, Page Up / Page Down go a sheet at a time); a sheet wider than the
// workspace (landscape on a small screen) scrolls sideways with hscDocu. " Drucken" prints and
// leaves the preview open ("Schließen" then closes it); " Abbruch" or the close box
// closes it, discarding whatever the printer holds unprinted of the job.
//
// Positions are laid out in twips, as the window was designed.
#include "Form.h"

#include <memory>

class DocuSheets;
class QLabel;
class QPushButton;
class QScrollBar;
class QVPRNDOCU;

class QVPRNDOCUWindow : public rt::Form {
public:
    explicit QVPRNDOCUWindow(QVPRNDOCU& docu);
    ~QVPRNDOCUWindow() override;

    // Window events of the engine.
    void Load();                 // caption, icon, placement; the sheets laid out
    void PaperLayout();          // places workspace, paper, scroll bar, buttons and label
    void AfterPrint();           // the Close button becomes "Schließen"

    // Sheets of the shown document and the one at the top of the workspace.
    int SheetCount() const;
    int VisibleSheet() const;
    // Top of a sheet on the paper, in twips (the scroll value that brings it up).
    int SheetTop(int sheet) const;

    QWidget* picWorkSpace = nullptr;
    QWidget* picPaper = nullptr;
    QScrollBar* vscDocu = nullptr;
    QScrollBar* hscDocu = nullptr;   // shown only where the sheet is wider than the workspace
    QWidget* picCmdBox = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* lblInfo = nullptr;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class DocuPaper;
    void scrolled(int value);
    void cmdPrint_Click();
    void cmdClose_Click();
    double sheetWidth() const;    // twips on the screen
    double sheetHeight() const;

    QVPRNDOCU& docu_;
    std::unique_ptr<DocuSheets> sheets_;
};
