#pragma once
// The receipt book of one address group for the booking year of the client company:
// one receipt at a time, browsed with the scroll bar, with the book's counts, the client
// company's data and the balance of the internal clearing account. A few fields of the
// current receipt are edited in place under the receipt's record lock.
//
//   auto* w = new ADRRB;
//   w->AdrTyp = "DBT";            // blank: customers
//   RBX_U::RbDatum = Heute; RBX_U::RbMonat = 0;
//   CallerForm = this; SubCall = 1;
//   w->Load();                    // set-up, opens the book
//   w->show();
//
// The window works on the shared buffers of RBX_F (RbHead, Rb, Zb) and ADR_F. The
// credit offset and the person account say "not available" while their windows are not
// in the window registry.
#include "Controls.h"
#include "Form.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace rt {
class Grid;
}

class ADRRB : public rt::Form {
    Q_OBJECT
public:
    explicit ADRRB(QWidget* parent = nullptr);
    ~ADRRB() override;

    QString AdrTyp;   // address group: "DBT", "KRD", "VSA", "MTR", "EGT"; blank = "DBT"

    // ---- controls ----------------------------------------------------------------------
    rt::ControlArray<QLineEdit> txtData;     // receipt fields 0..15
    rt::ControlArray<QLabel> lblData;
    rt::ControlArray<QLineEdit> txtInfo;     // 0..7
    rt::ControlArray<QLabel> lblInfo;
    rt::ControlArray<QGroupBox> fraInfo;     // 0 "Parameter", 1 "Mandant / Akt. Monat", 2 "VRR/Intern (Fibu)"
    rt::ControlArray<QCheckBox> chkStatus;   // 0..5
    rt::ControlArray<QPushButton> cmdKeys;   // 0..11
    QComboBox* cboKstStl = nullptr;
    rt::Grid* flxgGrpBtg = nullptr;
    QLabel* lblKtoVrr = nullptr;
    QLineEdit* txtKtoVrr = nullptr;
    QScrollBar* vscData = nullptr;
    rt::StatusBar* stbStatus = nullptr;

    static constexpr double MinWidth = 11400, MinHeight = 8600;
    // The widest the client line may grow inside the designed window.
    static constexpr double ClientLineMax = 6600;
    static constexpr int HelpContext = 61010;

    // ---- state ---------------------------------------------------------------------------
    int State = 0;        // 0 browse, 1 input, 9 busy
    int VrrKey = 0;       // account key of the identifier "VRRI", 0 or less: none
    bool Activated = false;

    // ---- procedures ------------------------------------------------------------------------
    void Load();
    void InitAdrTyp();
    void InitFields();
    void MenuInit();
    void MenuCmd(int group, int item);
    void HotKey(int keyAscii);
    void StateSet();
    void RbOpen();
    void RbClose();
    void RbShow();
    void RbFieldsShow();
    void InfoShow();
    void VrrShow();
    void RbEdit(const QString& command);
    void RbFieldsTake();
    void CfgFile(const QString& command);
    static int EditTyp(int index);
    void DataFocus();
    void StatusText(const QString& text);
    void Form_Activate();
    void cmdKeys_Click(int index);

    // ---- operations on receipts ------------------------------------------------------
    void RbNew(int copy);          // 0 empty, 1 copied from the current receipt
    void RbPay();
    void RbDelete();
    void RbFind();
    void RbToBelx();
    void Offset();                 // a person's credit against open receipts
    void PersonAccount();
    void AddressOfReceipt();
    void AddressBook();
    void ReceiptList();
    void PaymentList();
    // Places a dialog with its lower right corner 120 twips inside this window's.
    void PlaceDialog(QWidget* dialog);

    // ---- maintenance ----------------------------------------------------------------------
    void ReorgAsk();               // the menu's reorganisation after its question
    // The run; asked (from the menu) shows the retry box while another copy holds the
    // header, the window's activation skips the run quietly.
    void ReorgRun(bool asked = false);
    void RbRepair();
    void CarryForward();
    void PrintNote();
    void PrintPicture();
    void Dispatch(int group, int item) override;
    // The settings file of the group in the writable installation directory (native).
    QString CfgPath() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    void storePos();               // the position alone into the book's header
    void showPos(int pos);         // the scroll bar and the display at pos
    void noData();
    int busy_ = 0;                 // an operation runs: activation does not reorganise
    void unload();
    bool loaded_ = false;
    bool unloaded_ = false;
    QWidget* callerSaved_ = nullptr;
    int subCallSaved_ = 0;
};
