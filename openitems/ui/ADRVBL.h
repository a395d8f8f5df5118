#pragma once
// The payables window of the supplier group KRD: its parameters (loaded when the
// window is made, stored when it closes), the key-date picker they come back from, and
// the list of open liabilities with its sums row and status commands.
//
//   ADRVBL w;                       // parameters "init" and "load", an empty list
//   w.BankKeysInit();  w.ReadOfp();  w.OfpPremark();   // an evaluation on Stichtag
//   w.ListOfp();                    // the list filled, row 1 current
//   w.OfpStatus("next", w.flxgLst->row());             // "Ü" on the current row
#include "ADRVBL_eval.h"
#include "Form.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

namespace rt {
class Grid;
}

class ADRVBL : public rt::Form, public PayablesList {
    Q_OBJECT
public:
    static constexpr int HelpContextID = 55000;

    explicit ADRVBL(QWidget* parent = nullptr);
    ~ADRVBL() override;

    // Takes the key date back from the date picker into Stichtag (packed).
    void ParmVals();

    // ---- the list of liabilities -------------------------------------------------------
    bool ListeLeer = true;   // the list shows no item
    // Lays out the list for n items (one empty row when there is none) and its sums row.
    void InitGrids(int n);
    // The bank-import grid's layout; the list calls it after its own.
    void ImportGrid();
    // Fills the list from the evaluation and puts the focus on it.
    void ListOfp();
    // "get": row i shows item i's receipt as the book holds it now.
    void OfpRow(const QString& cmd, int i);
    // A status command "set", "next", "back" or "ze" on row i, the current row.
    void OfpStatus(const QString& cmd, int i);
    // The key date, counts and sums of the status frame shown again.
    void ParmShow();
    // The focus on the list.
    void ListFocus();

    // Books the payments of the rows showing "Z" after the prompt for date and account;
    // the number of payments booked, 0 when cancelled or the Fibu lock was refused.
    int ZahlBuchen(int mdt);

    // ---- the bank-turnover import (ImpModus 2) ----------------------------------------
    int ImpModus = 0;        // 2 while the import frame shows below the list
    int ImpBlzCol = -1;      // import-grid columns of bank code and account, -1 none
    int ImpKtoCol = -1;
    // Switches the import state on (2) or off (0); the import grid starts empty.
    void ImportState(int modus);
    // Empties the import grid.
    void ImportClear();
    // Opens a turnover file (CMNDLG::ImpDir, CMNDLG::ImpFile; ImpFile "" afterwards when
    // the dialog was cancelled) into the import grid; the statement variant.
    void ImportOpen();
    void ImportSta(const QString& dir, const QString& file);
    // Deletes the selected import rows after the question.
    void ImportPosDelete();
    // Matches every row not yet imported against the list.
    void ImportRun();
    // Matches one row (titles and cells as CMNDLG::ImpTitles and ImpRow): 1 when a
    // liability took it.
    int ImportMatch(QStringList& titles, const QStringList& row);
    // The status bar's text.
    void StatusText(const QString& text);
    QString StatusTextShown() const;
    // Enabling of the import buttons by the rows loaded.
    void StateSet();

    QGroupBox* fraImp = nullptr;            // " Bankumsätze Import "
    rt::Grid* flxGImp = nullptr;
    QWidget* picCmdImp = nullptr;
    rt::ControlArray<QPushButton> cmdKeys;  // 6 "Öffnen..", 7 "&Transfer", 8 "Pos. &Löschen"
    QLabel* lblBankCode = nullptr;
    QLabel* lblAutoBC = nullptr;
    QComboBox* cboBankcode = nullptr;

    // ---- prints and payment orders (ADRVBL_print.cpp) -----------------------------------
    // Mode 0 the list of every row, 1 of the marked rows (each ended here), 2 the payment
    // orders; the result of the print that ran.
    int PrintStart(int mode);
    // The list of liabilities from the list grid: 1 every row, 2 the marked rows; true
    // when the user stopped it. The caller ends the job.
    bool PrintOfpListe(int mode);
    // The payment orders of the marked items: slips with the collective list, or
    // collector items with ClgFlag. 0 made or stopped; 1 no transfer template, or no
    // sender bank.
    int PrintZahlungen();

    rt::ControlArray<QDateEdit> DTPicker;   // 0 the key date
    QWidget* picListe = nullptr;            // holds the list and its sums row
    rt::Grid* flxgLst = nullptr;
    rt::Grid* flxgSum = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeList();
    void buildImport();
    OfpImport::Matcher* matcher_ = nullptr;   // during a transfer
    OfpImport::Setup setup_;
    int impRow_ = 0;                          // the import row being matched
};
