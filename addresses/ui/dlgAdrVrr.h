#pragma once
// The credit clearing dialog of a person: the person's credit, the open receipts with a
// proposal how much of the credit goes to each, the detail of the current receipt, the
// user's changes row by row, the booking of the clearing and the clearing list print.
// The rows, the proposal and the booking are the dialog's own through VrrClearing
// (ADRVRR_calc.h).
//
// Callers set the shared hand-over (RBX_F::RbHead group, ADR_F::AdrHead record number,
// RBX_U::RbJahr, RbMonat, RbDatum) and open it through the window registry
// (Target::dlgAdrVrr), which holds the Fibu lock of the year while it is open.
//
// Buttons cmdKeys: 0 "Schließen" ("&Abbruch" during an input), 1 "Eingabe" ("&Ok"),
// 2 "&Buchen", 3 "&Verwerfen", 4 "&Drucken".
#include "ADRVRR_calc.h"
#include "Controls.h"
#include "Form.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rt {
class Grid;
class StatusBar;
}

class dlgAdrVrr : public rt::Form, public VrrClearing {
    Q_OBJECT
public:
    explicit dlgAdrVrr(QWidget* parent = nullptr);
    ~dlgAdrVrr() override;

    static constexpr int Cols = 10;

    // ---- controls -------------------------------------------------------------------
    rt::ControlArray<QGroupBox> fraData;      // 0 person, 1 list, 2 detail
    rt::ControlArray<QLabel> lblData;         // 0..4
    rt::ControlArray<QLineEdit> txtParm;      // 0 code, 1 name, 2 credit, 3 booking date
    QComboBox* cboParm = nullptr;             // payment identifiers
    rt::Grid* flxgBel = nullptr;
    rt::Grid* flxgLst = nullptr;
    rt::ControlArray<QLineEdit> txtEdit;      // 0..2 over columns 4..6
    QWidget* picCmdBox = nullptr;
    rt::ControlArray<QPushButton> cmdKeys;    // 0..4
    rt::StatusBar* stbStatus = nullptr;

    // ---- state ----------------------------------------------------------------------
    int ListLeer = -1;         // -1 no open receipt loaded
    int EditModus = 0;         // 0 idle, 1 input of a row, -1 while an input is cancelled
    int AktZeile = 1;          // grid row under input, the current row while idle
    int ErstAktiv = 0;         // -1 once the first activation loaded the data

    // ---- the grids (list and detail) --------------------------------------------------
    void ListDef();
    void ListShow();
    void BelShow();
    void ListRead(int row);
    // The recalculation after an input, its cells shown anew.
    void VrrCalcShow();
    // The list grid as it stands, landscape, into the line-print layer and the engine.
    void VrrListPrint();

    // ---- the dialog ---------------------------------------------------------------------
    void FormSetup();
    void AdrShow();
    void VrrLoad();
    void ListEdit(const QString& mode);
    // The booking date against the book year and month; true when it may be booked.
    bool ParmCheck();
    void KeysEnable();
    void KeyCmd(int keyAscii);
    void ListFocus();
    void FormArrange();
    void StatusText(const QString& text);
    QString StatusTextShown() const;
    static int EditFieldType(int box);
    void cmdKeys_Click(int index);
    // The first activation: address, load, frames shown.
    void Form_Activate();

    // Least size: the caller's width and height less 2700 twips.
    double MinWidth = 11280;
    double MinHeight = 8085;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    void Form_Load();
    void cmdBuchen();
    void cmdVerwerfen();
    void cmdDrucken();
    void showCell(int row, int col, double v);
    bool gridKey(rt::Grid* grid, QKeyEvent* k);
    // Widens the columns of the list and of the detail under it to the texts they show,
    // each column of the two as wide as the wider.
    void columnsToTexts();
    bool arranging_ = false;
    bool activating_ = false;
};
