#pragma once
// The payables window "Verbindlichkeiten/Fälligkeiten (Lieferanten)": the open
// liabilities of the supplier group KRD on a key date, their marks and payment states,
// the payment orders, the bank-turnover import and the batch payment booking.
//
// The journal opens it as a modeless child window:
//
//   CallerForm = journal;  SubCall = 1;
//   auto* w = new ADRVBL;  w->show();   // made: parameters loaded; shown: evaluated
//
// Made, the window loads its parameters ("init", "load") and shows an empty list; at
// its first activation it takes its caller's place, hides the caller and evaluates on
// the default key date. Closing is refused during the key-date input; otherwise it
// saves the parameters, ends the evaluation and shows the caller again at its place.
//
// Without being shown it serves as the list alone:
//
//   ADRVBL w;
//   w.BankKeysInit();  w.ReadOfp();  w.OfpPremark();   // an evaluation on Stichtag
//   w.ListOfp();                    // the list filled, row 1 current
//   w.OfpStatus("next", w.flxgLst->row());             // "Ü" on the current row
#include "ADRVBL_eval.h"
#include "OfpForm.h"
#include "OfpWindow.h"

class ADRVBL : public OfpForm, public PayablesList {
    Q_OBJECT
public:
    static constexpr int HelpContext = 55000;   // HelpContextId

    explicit ADRVBL(QWidget* parent = nullptr);
    ~ADRVBL() override;

    // ---- the window's state ----------------------------------------------------------
    int ParmModus = 0;              // 0 a list state, 1 the key-date input
    int ImpModus = 0;               // 2 while the import frame shows below the list
    bool Aktiviert = false;         // the first activation has run
    bool NeuLaden = false;          // the next activation evaluates anew

    // ---- the window's life (ADRVBL.cpp) ----------------------------------------------
    // "start" opens the key-date input; any other action checks the key date of the
    // picker and evaluates.
    void ParmInput(const QString& action) override;
    // Runs an evaluation on Stichtag and shows its list.
    void StartAuswertung() override;
    // Takes back unbooked matches, closes the book and writes the payment appointment.
    void EndAuswertung();
    // The client company and the sender bank into the info and status frames.
    void InfoShow() override;
    // The key date, the last payment date, the count and the sums.
    void ParmShow() override;
    // Takes the key date back from the date picker into Stichtag (packed).
    void ParmVals();

    // ---- controls, states and layout (ADRVBL_form.cpp) ------------------------------
    void MenuInit();
    // Menus, buttons, panels, the picker and the status text by ParmModus and ImpModus.
    void StateSet() override;
    void FormArrange() override;
    // The focus on the import grid in the bank import, else on the list.
    void ListFocus() override;

    // ---- commands (ADRVBL_cmd.cpp) ---------------------------------------------------
    // The buttons and letters are the shared ones; letters act only in the list states.

    // ---- the list of liabilities (ADRVBL_list.cpp) -----------------------------------
    bool ListeLeer = true;   // the list shows no item
    // Lays out the list for n items (one empty row when there is none) and its sums row.
    void InitGrids(int n);
    // Fills the list from the evaluation and puts the focus on it.
    void ListOfp();
    // "get": row i shows item i's receipt as the book holds it now.
    void OfpRow(const QString& cmd, int i);
    // A status command "set", "next", "back" or "ze" on row i, the current row.
    void OfpStatus(const QString& cmd, int i) override;

    // Books the payments of the rows showing "Z" after the prompt for date and account;
    // the number of payments booked, 0 when cancelled or the Fibu lock was refused.
    int ZahlBuchen(int mdt) override;

    // ---- the bank-turnover import (ADRVBL_import.cpp) ---------------------------------
    // The import grid's layout; the list calls it after its own.
    void ImportGrid();
    // Switches the import state on (2) or off (0); the import grid starts empty.
    void ImportState(int modus);
    // Empties the import grid.
    void ImportClear();
    // Opens a turnover file (CMNDLG::ImpDir, CMNDLG::ImpFile; ImpFile "" afterwards when
    // the dialog was cancelled) into the import grid; the statement variant.
    void ImportOpen() override;
    void ImportSta(const QString& dir, const QString& file);
    // Deletes the selected import rows after the question.
    void ImportPosDelete() override;
    // Matches every row not yet imported against the list.
    void ImportRun() override;
    // Matches one row (titles and cells as CMNDLG::ImpTitles and ImpRow): 1 when a
    // liability took it.
    int ImportMatch(QStringList& titles, const QStringList& row);

    // ---- prints and payment orders (ADRVBL_print.cpp) -----------------------------------
    // Mode 0 the list of every row, 1 of the marked rows (each ended here), 2 the payment
    // orders; the result of the print that ran.
    virtual int PrintStart(int mode);
    // The list of liabilities from the list grid: 1 every row, 2 the marked rows; true
    // when the user stopped it. The caller ends the job.
    bool PrintOfpListe(int mode);
    // The payment orders of the marked items: slips with the collective list, or
    // collector items with ClgFlag. 0 made or stopped; 1 no transfer template, or no
    // sender bank.
    int PrintZahlungen();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    // Refused during the key-date input, with the message.
    bool closeRefused() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    void buildImport();
    void FormInit();
    void Form_Activate();
    void Form_Unload() override;
    // The commands by group.
    void cmdParameters() override;
    void cmdEdit(int index) override;
    void cmdPrint(int index) override;
    void cmdJump(int index) override;
    void cmdTemplate(QString& fileName);
    // The shared commands' names for this window's state.
    const Traits& traits() const override;
    void importEmpty() override { ImportClear(); }
    OfpImport::Matcher* matcher_ = nullptr;   // during a transfer
    OfpImport::Setup setup_;
    int impRow_ = 0;                          // the import row being matched
};
