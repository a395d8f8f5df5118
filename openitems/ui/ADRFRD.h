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

#include <QString>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QComboBox;
class QKeyEvent;

namespace rt {
class DatePicker;
class Grid;
} // namespace rt

class ADRFRD : public OfpForm, public FrdData {
    Q_OBJECT
public:
    explicit ADRFRD(QWidget* parent = nullptr);
    ~ADRFRD() override;

    // Minimum (and least size over the caller), twips.
    static constexpr double MinWidth = 11400;
    static constexpr double MinHeight = 8600;
    static constexpr int HelpContext = 73061;

    QWidget* AufrufForm = nullptr;   // CallerForm at load
    int AufrufModus = 0;             // SubCall at load
    int HelpContextId = 0;           // 73061 for the four groups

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
    void StatusText(const QString& text);
    QString StatusTextShown() const;
    void InfoShow() override;
    virtual void ParmShow();
    void ParmGet();
    void ParmInput(const QString& cmd) override;
    void StartAuswertung() override;
    void EndAuswertung();
    void OptionSet();
    // The option buttons' events.
    void chkOption_Click(int index);
    void chkOption_LostFocus(int index);
    void chkOption_MouseUp(int index);
    void MenuCmd(int group, int item);
    void Dispatch(int group, int item) override { MenuCmd(group, item); }
    void HotKey(int keyAscii);
    void cmdKeys_Click(int index);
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
    virtual void ImportPosDelete();
    virtual void ImportReset();
    // Lays the import grid out from the import globals; a statement file into the grid.
    void ImportGrid();
    void ImportSta(const QString& dir, const QString& file);
    int ImpBlzCol = -1;              // import-grid columns of bank code and account, -1 none
    int ImpKtoCol = -1;
    void TrmLastschrift(int mdt);

    // How many evaluations ran (StartAuswertung), for the window's callers and tests.
    int EvaluationCount() const { return evaluations_; }

    // ---- controls --------------------------------------------------------------------------
    QGroupBox* fraParm = nullptr;
    rt::ControlArray<QLabel> lblParm;          // 0..6
    rt::DatePicker* DTPicker0 = nullptr;       // DTPicker(0): the key date
    rt::ControlArray<QLineEdit> txtParm;       // 1..6
    QGroupBox* fraMandant = nullptr;
    rt::ControlArray<QLineEdit> txtInfo;       // 0..3
    QGroupBox* fraOption = nullptr;
    QWidget* picOption = nullptr;
    rt::ControlArray<QRadioButton> chkOption;  // 0..2
    QLabel* lblLedraMVW = nullptr;
    QWidget* picListe = nullptr;
    rt::Grid* flxGLst = nullptr;
    rt::Grid* flxGSum = nullptr;
    rt::Grid* flxgLstV = nullptr;
    QGroupBox* fraImp = nullptr;
    rt::Grid* flxGImp = nullptr;
    QWidget* picCmdImp = nullptr;
    QLabel* lblBankCode = nullptr;
    QLabel* lblAutoBC = nullptr;
    QComboBox* cboBankCode = nullptr;
    QWidget* picCmdAbr = nullptr;
    QWidget* picCmdBox = nullptr;
    rt::ControlArray<QPushButton> cmdKeys;     // 0..10
    rt::StatusBar* stbStatus = nullptr;
    rt::MenuArray* mnuSub1 = nullptr;
    rt::MenuArray* mnuSub2 = nullptr;
    rt::MenuArray* mnuSub3 = nullptr;
    rt::MenuArray* mnuSub4 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void onActivate() override
    {
        if (!unloaded_) Form_Activate();
    }
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void notAvailable(const QString& caption);
    // The shared commands' names for this window's state and controls.
    int& listMode() override { return ListModus; }
    bool keyDateInput() const override { return EingabeModus == 1; }
    void importEmpty() override { ImportReset(); }
    rt::Grid* openItems() const override { return flxGLst; }
    QGroupBox* importFrame() const override { return fraImp; }
    QPushButton* key(int index) const override { return cmdKeys[index]; }
    QString& importDir() override { return ImportPfad; }
    QString& importFile() override { return ImportDatei; }
    // The commands behind the menus, by group.
    void cmdForderungen(int item);
    void cmdBearbeiten(int item);
    void cmdDruck(int item);
    void cmdPrintList(int item);
    void cmdPaymentOrders(int item);
    void cmdTemplate(int item);
    void cmdSprung(int item);
    void cmdPerson(int item);
    // Runs a field's reaction once the event is done; a click brings both the focus and
    // the press, which must not run it twice.
    void fieldAction(std::function<void()> action);
    OfpWindow::Deferred fieldAction_;
    bool loaded_ = false;
    bool unloaded_ = false;
    int evaluations_ = 0;
    bool bookOpen_ = false;
};
