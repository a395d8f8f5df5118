#pragma once
// The receivables window: the open receipts of one address group (DBT customers, VSA
// insurers, MTR tenants, EGT condominium owners) on a key date, and the frame in which
// that group's dunning, debits, transfers, payment booking and bank import run.
//
// The journal opens it as a modeless child window:
//
//   CallerForm = journal;  SubCall = 1;
//   auto* w = new ADRFRD;  w->AdrTyp = "DBT";  w->show();   // Load, then the first Activate
//
// Load sets the window up for the group (captions, parameters of <grp>OFP.CFG); the
// first activation places the window over its caller, hides the caller and evaluates
// at the key date of the parameters. Closing ends the evaluation, saves the parameters
// and gives the caller its place back and shows it again.
//
// The window's variables (public ones and those its procedures share) are those of
// FrdData; the parameter file and its header mirror are ADRFRD_F::Parms.
#include "ADRFRD_data.h"
#include "OfpForm.h"
#include "OfpWindow.h"

class QRadioButton;

class ADRFRD : public OfpForm, public FrdData {
    Q_OBJECT
public:
    explicit ADRFRD(QWidget* parent = nullptr);
    ~ADRFRD() override;

    static constexpr int HelpContext = 73061;   // HelpContextId of the four groups

    // ---- operations ----------------------------------------------------------------------
    // The steps the commands hand their work to are virtual, so that a test can watch
    // which of them a command runs and in what order.
    virtual void Parms(const QString& modus);
    void InitAdrTyp();
    void MenuInit();
    void InitGrids(int count);
    void StateSet() override;
    void FormArrange() override;
    void ListFocus() override;
    void InfoShow() override;
    void ParmShow() override;
    void ParmGet();
    void ParmInput(const QString& cmd) override;
    void StartAuswertung() override;
    void EndAuswertung();
    void OptionSet();
    // The option buttons' events.
    void chkOption_Click(int index);
    void chkOption_LostFocus(int index);
    void chkOption_MouseUp(int index);
    // The open-item list and its status steps.
    virtual void ListOfp();
    void OfpRow(const QString& cmd, int row);
    void OfpStatus(const QString& cmd, int row) override;
    // The settlement-account list.
    void InitGridVrr();
    virtual void ListVrr();
    virtual void OfpMarkByVrr();
    // The prints and payment runs by mode: 0 receivables list, 1 dunning list, 2 dunning
    // letters, 3 debits, 4 transfers; 10..12 the lists and letters of the settlement
    // accounts. 0 when the run completed.
    virtual int PrintMahnungen(int mode);
    // The lists (1 receivables, 2 dunning list; 10 settlement accounts, 11 their dunning
    // list), left in the print job for the caller's PrnEnd; 0.
    int PrintOfpListe(int modus);
    int PrintVrrListe(int modus);
    // The debit and transfer runs: slips or clearing records of the marked items.
    int PrintLastschriften();
    int PrintGutschriften();
    // Books the payments marked as received; the number of payments booked.
    int ZahlBuchen(int mdt) override;
    // The bank-turnover import: open a file (CMNDLG::ImpDir, CMNDLG::ImpFile; ImpFile
    // empty afterwards when nothing was opened), transfer, delete a row, reset the grid.
    void ImportOpen() override;
    void ImportRun() override;
    void ImportPosDelete() override;
    virtual void ImportReset();
    // Lays the import grid out from the import globals; a statement file into the grid.
    void ImportGrid();
    void ImportSta(const QString& dir, const QString& file);
    void TrmLastschrift(int mdt);

    // ---- controls of this window alone ---------------------------------------------------
    QGroupBox* fraOption = nullptr;
    QWidget* picOption = nullptr;
    rt::ControlArray<QRadioButton> chkOption;  // 0..2
    QLabel* lblLedraMVW = nullptr;
    rt::Grid* flxgLstV = nullptr;              // the settlement accounts

protected:
    void showEvent(QShowEvent* e) override;
    void onActivate() override
    {
        if (!unloaded_) Form_Activate();
    }
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    void Form_Load();
    void Form_Activate();
    void Form_Unload() override;
    void notAvailable(const QString& caption);
    void firstActivation() override;
    // The shared commands' names for this window's state.
    const Traits& traits() const override;
    void importEmpty() override { ImportReset(); }
    // The commands behind the menus, by group.
    void cmdParameters() override;
    void cmdEdit(int item) override;
    void cmdPrint(int item) override;
    void cmdJump(int item) override;
    void cmdPrintList(int item);
    void cmdPaymentOrders(int item);
    void cmdTemplate(int item);
    void cmdPerson(int item);
    // Columns 0..8 of open-item row `row`.
    void rowShow(int row, const std::array<QString, 9>& texts);
    bool loaded_ = false;
};
