#pragma once
// The person account window: the account of one address of one address group, shown
// page by page in the grid flxgLst with the sums row in flxgSum below it, the person
// line above, and in-place editing of one row at a time with edit boxes laid over the
// cells. The rows and their arithmetic, the loader, the write-back and the balance
// check are the window's own through KtoCalc (ADRKTO_list.h).
//
//   ADRKTO w;
//   w.AdrTyp = "MTR";
//   w.KtoMdt = 1; w.KtoJahr = w.KtoJahrBis = 126; w.KtoMntAb = 1; w.KtoMntBis = 12;
//   w.KtoAdrIdx = 7;
//   w.KtoLoad(w.KtoMdt, w.KtoJahr, w.KtoAdrIdx);
//   w.InitGrids(); w.ListInit(); w.ListShow(); w.SumShow();
//
// Buttons cmdKeys: 0 "&Schließen" ("&Abbruch" while a row is open), 1 "&Parameter"
// ("&Ok"), 2 "&Eingabe" (default), 3 "&Druck..".
#include "ADRKTO_list.h"
#include "Form.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace rt {
class Grid;
}

// The print columns of a person account for a left margin in millimetres: the column
// format ("8<|33<|14>|..."), widths, alignments, the heading line and its width.
struct KtoPrintLayout {
    QString spec;
    QList<int> widths;
    QStringList aligns;
    QStringList titles;
    QString header;
    int lineWidth = 0;
};
KtoPrintLayout KtoPrintColumns(const QString& group, int marginLeftMM);

class ADRKTO : public rt::Form, public KtoCalc {
    Q_OBJECT
public:
    explicit ADRKTO(QWidget* parent = nullptr);
    ~ADRKTO() override;

    // ---- controls -------------------------------------------------------------------
    QComboBox* cboAdress = nullptr;
    QWidget* picTable = nullptr;
    QLineEdit* txtMtrInfo = nullptr;
    QWidget* picListe = nullptr;
    rt::Grid* flxgLst = nullptr;
    rt::Grid* flxgSum = nullptr;
    QScrollBar* vscListe = nullptr;
    rt::ControlArray<QLineEdit> txtEdit;       // 0..6 over the grid cells
    rt::ControlArray<QPushButton> cmdKeys;     // 0..3

    // ---- state ----------------------------------------------------------------------
    int KtoTopZeile = 1;       // account row shown in grid row 1
    int KtoEditModus = 0;      // 0 none, 1 an existing row open, 2 a new row open
    int KtoGeaendert = 0;      // an edit box changed since the row was opened
    int KtoStatus = 0;         // 0 list, 11 a row is open

    // ---- the list panel ---------------------------------------------------------------
    void InitGrids();
    void ListInit();
    void ListShow();
    void RowShow(int k);
    void ListScroll();
    void ListRowSelect();
    void SumShow();
    void ListEdit(const QString& mode, int r);
    void RowInsert(int p);
    void RowDelete(int& row);
    int EditFieldType(int box) const;
    // The tenants or owners of the rental object into cboAdress (MTR and EGT only).
    void AdrListFill();

    // ---- window state ---------------------------------------------------------------
    // Buttons and menus by the input state.
    void MenuEnable();
    // The focus to the control of the current state: the scroll bar in the list.
    void ListFocus();
    void cmdKeys_Click(int index);

    // ---- print ------------------------------------------------------------------------
    // Reads the print options and the currency mode, then prints the account unless
    // skip is set; the result of PrintKto, 0 when skipped. The caller ends the job
    // (QV_PRN::PrnEnd).
    int PrintRun(int& skip);
    // The shown account in landscape into the line-print layer: title, heading, one
    // line per row, month sums between rules, the closing line. 1.
    int PrintKto();

    // Grid rows of flxgLst (heading row included).
    int gridRows() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void arrange();
    int rowPixels() const;   // height of a grid row on this screen
    bool shown_ = false;   // the account table is shown (ListInit ran)
};
