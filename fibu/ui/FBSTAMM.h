#pragma once
// The client-company master window: the list of the client companies of "MDTLIB.DAT",
// the master record of the current one (edited under its record lock), its house banks,
// the global booking-method switches of the table header, and from here the commands
// on client companies (choose, new, delete, restore the list), the master-data editors
// (chart, identifier lists, cost centres, Fibu parameters), the card print and the
// address book.
//
//   auto* w = new FBSTAMM;            // loads: settings, client list, frames, menus
//   w->show();                        // first activation: MdtCheck, house banks, record
//   w->MenuCmd(1, 2);                 // the dispatcher of menus, buttons and letter keys
//
// Windows that are not part of the program yet are reached through one small function
// each (FBSTAMM::Openers), so that they are easy to wire once they exist.
#include "Controls.h"
#include "QV_STD_widgets.h"
#include "Form.h"

#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class FBSTAMM : public rt::Form {
    Q_OBJECT
public:
    explicit FBSTAMM(QWidget* parent = nullptr);
    ~FBSTAMM() override;

    // ---- window variables ---------------------------------------------------------
    int EditState = 0;           // 0 viewing, 1 editing, 9 while the client choice is open
    bool Activated = false;      // the first activation has run
    bool BankTyped = false;      // a house-bank code was typed or changed while editing
    std::vector<int> MdtList;    // [0] count, [1..n] client numbers in list order

    // ---- client list, record, editing (FBSTAMM_data.cpp) ----------------------------
    int MdtListFill();
    void MdtShow();
    void MdtStore();
    void MdtEdit(const QString& cmd);          // "start", "exit"
    void BankListFill();
    void BankAdr(const QString& mode, int slot);   // "adr", "adrdel"
    bool MdtCheck();
    int NoMdtCreated();
    int NoMdtChosen();
    void GlobalSwitchesStore();                // header bits 0 and 1 from chkParm

    // ---- commands, menus, set-up (FBSTAMM_cmd.cpp, FBSTAMM_form.cpp) ---------------
    void MenuCmd(int group, int item);
    void Dispatch(int group, int item) override { MenuCmd(group, item); }
    void KeyCmd(int keyAscii);
    void FormSetup();
    void MenuInit();
    void ButtonStates();
    void FocusSet();
    int FocusNext();
    void FormArrange();
    void StatusShow(const QString& text);
    void MdtPrint();
    static void MdtDirDelete(int n);
    // Deletes client company n unless another copy has it selected: record freed and
    // the header's count and slots brought up to date in one step under the header lock.
    // 1 deleted, 0 not (refused lock, n <= 1, or in use: user gets that copy's slot).
    static int MdtDeleteFree(int n, int& user);

    // ---- windows opened from here -------------------------------------------------
    // The caller protocol's sub-call mark handed to windows opened from here.
    int SubCall = 0;
    // One opener per window that this window shows; a window not built yet tells the
    // user so. Tests and later windows replace them.
    struct Openers {
        std::function<void(FBSTAMM&)> MdtChoice;      // dlgMdtChg, modal
        std::function<void(FBSTAMM&)> KnnEditor;      // dlgFbKnn, modal (KnnTitel, KnnKey)
        std::function<void(FBSTAMM&)> KstEditor;      // dlgFbKstStl, modal
        std::function<void(FBSTAMM&)> FbParm;         // dlgFBParm, modal
        std::function<void(FBSTAMM&)> PrintCopies;    // dlgDrCopy, modal (PrnInfo)
        std::function<void(FBSTAMM&)> AddressBook;    // ADRBOOK "KRD", modeless
        // Pick list of the creditor book for a house-bank code: the record number, 0
        // when nothing was chosen.
        std::function<int(FBSTAMM&, const QString& text)> BankPick;
    };
    static Openers& Open();
    QString KnnTitel, KnnKey;    // list handed to the identifier-list editor
    QString PrnInfo;             // text of the print dialog's info box

    // ---- controls -----------------------------------------------------------------
    rt::ControlArray<QGroupBox> fraMdt;        // 0..5
    QListWidget* lstMdtList = nullptr;
    QLineEdit* txtMdtInfo = nullptr;
    rt::ControlArray<QLineEdit> txtData;       // 0..5 name, addition, street, town, tax nr, office
    rt::ControlArray<QComboBox> cboMonat;      // 0 booking period, 1 current month
    rt::ControlArray<QComboBox> cboJahr;       // 0 booking year, 1 current year
    rt::ControlArray<QCheckBox> chkParmM;      // 0..7, bits as in BitOfBox
    rt::ControlArray<QCheckBox> chkParm;       // 0..1 global switches
    rt::ControlArray<QLineEdit> txtBC;         // 0..2 house-bank address code
    rt::ControlArray<QPlainTextEdit> txtBCInfo;
    rt::ControlArray<QComboBox> cboBC;         // 0..2 payment key (ZEK identifier)
    rt::ControlArray<QPushButton> cmdAdrSearch;
    rt::ControlArray<QPushButton> cmdAdrDel;
    rt::ControlArray<QLabel> lblInfo;          // 0 global, 1 per client hint
    QLabel* lblAutoBC = nullptr;
    QWidget* picCmdBox = nullptr;
    rt::ControlArray<QPushButton> cmdKeys;     // 0..5
    rt::StatusBar* stbStatus = nullptr;

    // Parameter bit of chkParmM(i).
    static int BitOfBox(int i);
    // Tab order of the data controls (index 0..29); nullptr for an index not used.
    QWidget* TabControl(int tabIndex) const;

protected:
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    void buildControls();
    void Form_Activate();
    void Form_Unload();
    void cmdKeys_Click(int index);
    void dataFocusIn(QWidget* w);
    void dataFocusOut(QWidget* w);
    bool dataKey(QWidget* w, QKeyEvent* k);
    void dataChanged(QWidget* w);
    bool isDataControl(QWidget* w) const;
    void tabStops(bool editing);
    void yearSelClear();
    void chooseCmd();
    void newCmd();
    void deleteCmd();
    void restoreCmd();

    bool unloaded_ = false;
    bool starting_ = false;      // MdtEdit "start" is asking for the lock
    bool filling_ = false;       // controls are being filled by the program
    bool lockHeld_ = false;
    int lockedNr_ = 0;
};
