#pragma once
// The product catalogue "Produktkatalog": a modal dialog that pages through the selection
// list of LGR_F (LgrSel, LgrSelRec) in one of the header's sort modes, searches by text
// or by a typed letter, marks and exports products, copies a row, shows a product's
// details with its standard sales price, VAT and picture, and hands the current position
// back.
//
//   LGR_F::LgrFile("feld"); LGR_F::LgrFile("get", 0);
//   LGR_F::LgrSel = {n, -1, -2, ...}; LGR_F::LgrSelRec = {n, rec1, rec2, ...};
//   LGR_F::LgrSelMarked = 0; LGR_F::LgrSelPos = 1;
//   dlgLgrLst dlg(callingWindow);
//   dlg.showModal();
//   if (LGR_F::LgrSelResult == 1) take(LGR_F::LgrSelRec[LGR_F::LgrSelPos]);
#include "Controls.h"
#include "Form.h"
#include "Grid.h"
#include "LgrCatalog.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

class dlgLgrLst : public rt::Form {
    Q_OBJECT
public:
    // The dialog takes its position and size from the calling window when one is given.
    explicit dlgLgrLst(QWidget* caller = nullptr);
    ~dlgLgrLst() override;

    // The command dispatcher: 0 Abbruch, 1 export, 2 none marked, 3 all marked, 4 mark,
    // 5 Übernehmen, 6 previous, 7 next, 8 list view, 9 details view, 10 copy, 11 sort
    // mode and search.
    void CmdExec(int cmd);
    void Dispatch(int group, int item) override;

    // Window state.
    int SortMode() const { return sortMode_; }
    int Current() const { return page_.current(); }
    int Top() const { return page_.top(); }
    const LgrCatalog::Page& page() const { return page_; }

    // Controls.
    QLineEdit* txtSearch = nullptr;
    QComboBox* cboSM = nullptr;
    QWidget* picListe = nullptr;
    rt::Grid* flxgLst = nullptr;
    QScrollBar* vscListe = nullptr;
    QWidget* picDetails = nullptr;
    rt::ControlArray<QPlainTextEdit> txtData;   // 0 code, 1 name, 2 info text
    QGroupBox* fraPreise = nullptr;
    rt::ControlArray<QLabel> lblFeld;           // 0..2 captions, 3..5 net, VAT, gross
    QWidget* picPrdRahmen = nullptr;
    QLabel* picPrdBild = nullptr;
    QWidget* picCmdTools = nullptr;
    QWidget* picCmdBox = nullptr;
    rt::ControlArray<QPushButton> cmdKeys;      // 0..6
    rt::MenuArray* mnuSub = nullptr;            // pop-up "&Produkt-Position"

    // The picture box placed for a picture of picW x picH twips (tests and layout).
    LgrCatalog::PicBox placePicture(double picW, double picH);

    void cmdKeys_Click(int index);
    void Toolbar1_ButtonClick(const QString& key);
    // A key typed in the list (character code after the key's own handling).
    void listKeyPress(int keyAscii);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void layOut();
    void setupGrid();
    void openList();
    void fillGrid();
    void showRow(int r);
    void rowColours(int r);
    void setCursor();
    void keepVisible(int position);
    void moveTo(int position);
    void fillDetails();
    void showPicture(int rec);
    void toolsState();
    void letterSearch(QChar c);
    void finish(int result);
    int gridRowsFor() const;

    bool initialised_ = false;
    bool filesOpen_ = false;
    bool closing_ = false;
    bool syncing_ = false;
    int sortMode_ = 0;
    LgrCatalog::Page page_;
    std::function<void()> previousBeep_;
};
