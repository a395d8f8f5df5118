#pragma once
// The account-sheet window "Fibu Kontenblatt/Kontenauszug": lists the entries of one
// Fibu account over a range of periods of one year, optionally narrowed to a person, a
// rental unit or a search text, with opening balance, sums and closing balance; steps
// through the chart of accounts, copies the list and opens the Fibu parameters.
//
// Opened from the menu it is modeless over the hidden main window, chooses its own year
// and periods and starts without an account. Opened by another window (SubCall not 0,
// CallerForm that window) it is modal over its caller and shows the account, year and
// periods the caller put into Ktb; the year cannot be changed then.
//
//   auto* w = new FBKONTO;  w->show();                  // from the menu
//   w->MenuCmd(1, 0);                                    // "&Konto": the parameter input
//   w->txtParm[0]->setText("1200");  w->ParmEdit("parmtest");
//   w->MenuCmd(3, 0);                                    // print the sheet shown
//
// The sheet itself (KtbSheet) is built and kept in Sheet; the window keeps no copy.
#include "FBKONTO_sheet.h"
#include "Form.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rt {
class Grid;
}

class FBKONTO : public rt::Form {
    Q_OBJECT
public:
    explicit FBKONTO(QWidget* parent = nullptr);
    ~FBKONTO() override;

    // ---- window state ----
    KtbSheet Sheet;          // the sheet and its filters
    int Modus = 0;           // 0 sheet, 1 parameter input, 2 booking-text edit, 3 year input
    int Zeile = 0;           // current sheet entry (list-grid row - 1)
    int KopfZeilen = 2;      // rows above the first entry: titles and opening balance
    int SichtZeilen = 0;     // whole rows that fit into the list grid
    int ListeLeer = 0;       // -1 when the listed sheet has no entries
    int PruefFlag = 0;       // set while an account, type or unit check runs
    int UKtoFlag = 0;        // set while an address is looked up
    int Aktiviert = 0;       // set at the first activation
    int EditArt = 0;         // field type of the text box that has the focus

    // How the window was opened: 0 from the menu, else by CallerForm.
    int CallMode() const { return callMode_; }

    // ---- procedures ----
    void MenuCmd(int group, int item);
    void Dispatch(int group, int item) override { MenuCmd(group, item); }
    void ShowKTB();
    void InitGrid(int rowsAbove, int count);
    void ListKTB(int count);
    void InitParms();
    void StateSet();
    void ListFocus();
    void ListEnable(const QString& word);
    void FormArrange();
    void StatusText(const QString& text);
    void MenuInit();
    // "parmedit", "parmtest", "parmexit", "yearedit", "yearexit".
    void ParmEdit(const QString& cmd);
    // "utyp" or "uidx": 1 handled, 0 not.
    int UKtoParm(const QString& cmd);
    // A typed character: the letter commands, in state 0 only.
    void HotKey(int keyAscii);
    void cmdKeys_Click(int index);
    void cmdSearch_Click();
    // 0 prints the sheet the window shows (preview or print as the print dialog chose),
    // 1 the batch over the chart positions Ktb.KtbStapelVon..KtbStapelBis, each sheet with
    // entries printed at once as a job of its own; other values print nothing.
    void PrintKTB(int mode);
    // The booking-text correction of the selected entry: "start" opens the edit box over
    // its text cell, "exit" closes it and writes the text into the journal entry when
    // Ktb.KtbTextGeaendert is not 0 (Enter, "&Ok"); Esc and "&Abbrechen" discard it.
    void TextEdit(const QString& action);
    // The search dialog on booking number, amount, address code or booking text; the
    // first matching row above the current one (then from the last row) becomes current.
    void SearchKTB();
    // Writes the listed entries as an exchange table to path (".csv": ";" and quotes).
    void ExportBuchungen(const QString& path);

    // ---- controls ----
    QGroupBox* fraParm = nullptr;
    QGroupBox* fraInfo = nullptr;
    rt::ControlArray<QLabel> lblParm;
    rt::ControlArray<QLineEdit> txtParm;      // 0 account, 1 search text, 2 description, 3 code
    rt::ControlArray<QComboBox> cboWahl;      // 0 sub-account type, 1 year
    rt::ControlArray<QComboBox> cboMonat;     // 0 first, 1 last period
    QPushButton* cmdSearch = nullptr;         // chart help
    rt::ControlArray<QLineEdit> txtInfo;
    QFrame* picListe = nullptr;
    rt::Grid* flxgLst = nullptr;
    rt::Grid* flxgSum = nullptr;
    rt::ControlArray<QLineEdit> txtEdit;      // booking-text edit box (hidden)
    QFrame* picCmdBox = nullptr;
    QFrame* picCmdBox2 = nullptr;
    rt::ControlArray<QPushButton> cmdKeys;

protected:
    void onActivate() override { Form_Activate(); }
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    void showMandant();
    // The first two keys: during an input "&Abbrechen" and "&Ok", out of the tab order
    // and no default; else "&Schließen" and "&Eingabe", the default.
    void inputKeys(bool input);
    void Form_Activate();
    void placeWindow();
    void stepAccount(int step);
    void copyClip();
    void printCurrent();
    void printBatch();
    void selectRow(int row);
    void placeEditBox();
    void editFailed(const QString& text);
    bool txtEdit_KeyPress(int key);
    void exportStep();
    // Events of the parameter controls.
    bool txtParm_KeyPress(int index, int key);
    void txtParm_GotFocus(int index);
    void txtParm_LostFocus(int index);
    bool cboWahl_KeyPress(int index, int key);
    void cboWahl_GotFocus(int index);
    void cboWahl_LostFocus(int index);
    void cboMonat_Click(int index);
    bool cboMonat_KeyPress(int index, int key);
    // Events of the list grid.
    bool flxgLst_KeyPress(QKeyEvent* k);
    void flxgLst_Scroll();
    void flxgLst_DblClick();

    int callMode_ = 0;
    QWidget* parent_ = nullptr;   // the window the sheet covers and gives its place back to
    bool unloaded_ = false;
    bool arranging_ = false;
    bool scrolling_ = false;
    bool editLock_ = false;       // the correction took the Fibu lock and gives it back
};
