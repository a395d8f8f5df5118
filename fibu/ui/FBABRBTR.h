#pragma once
// The settlement window "Betriebsabrechnung (Einnahme/Überschuß)": asks for a period of
// one Fibu year and a main account, runs the evaluation (AbrDaten, under the Fibu lock
// only while it reads), shows the expense/income list with its sums and the main-account
// statement, switches to the VAT evaluation, copies the lists, prints, and hands over to
// the period settlement, the account sheet and the Fibu parameters.
//
//   auto* w = new FBABRBTR;  w->show();          // opens in the parameter input
//   w->ParmInput("exit");                         // evaluates the period of the combos
//   w->MenuCmd(1, 5);                             // the VAT view
//
// The options live in "FBABRBTR.CFG" of the client company: read when the window opens,
// written when it closes.
#include "FBABRBTR_data.h"
#include "Form.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rt {
class Grid;
}

class FBABRBTR : public rt::Form {
    Q_OBJECT
public:
    explicit FBABRBTR(QWidget* parent = nullptr);
    ~FBABRBTR() override;

    // ---- window variables ----
    int FormAktiviert = 0;
    int AbrEingabe = 0;        // 0 results shown, 1 parameter input, 2 evaluation starting
    int AbrAnsicht = 0;        // 0 expense/income list, 2 VAT evaluation
    AbrOptionenRecord AbrOptionen;
    AbrDaten Abr;              // parameters and results of the last evaluation

    // ---- procedures ----
    void MenuCmd(int group, int item);
    void Dispatch(int group, int item) override { MenuCmd(group, item); }
    void ParmInput(const QString& cmd);
    void StateSet();
    void FormArrange();
    void ListFocus();
    void MenuInit();
    void StatusText(const QString& text);
    void CfgData(const QString& cmd);
    void NoOp() {}
    void InitParms();
    void ShowMandant();
    void StartAuswertung();
    void ShowHauptKto();
    void InitGrids();
    void ListAbr();
    void ListUSt();
    // A typed character: the letter commands, only while results are shown.
    void HotKey(int keyAscii);
    void cmdKeys_Click(int index);
    // The year carry-forward of the evaluation shown (true when every balance was booked)
    // and the year change of the client company (always false; the year is not used).
    // Neither refreshes the window.
    bool JahrVortrag(int mdt, int jahr);
    bool JahrWechsel(int mdt, int jahr);
    // The print entry: kind 0 or 2 the settlement, 3 the VAT evaluation.
    int PrintAbr(int kind);

    // ---- controls ----
    QGroupBox* fraParm = nullptr;
    QGroupBox* fraMandant = nullptr;
    QGroupBox* fraOption = nullptr;
    QGroupBox* fraList = nullptr;
    QGroupBox* fraAbrKto = nullptr;
    QGroupBox* fraUSt = nullptr;
    QFrame* picCmdUst = nullptr;
    QFrame* picCmdbox = nullptr;
    rt::ControlArray<QLabel> lblParm;
    rt::ControlArray<QComboBox> cboParm;
    rt::ControlArray<QLineEdit> txtInfo;
    QCheckBox* chkAbrArt = nullptr;
    QCheckBox* chkAbrHArt = nullptr;
    QCheckBox* chkAutoIst = nullptr;
    rt::Grid* flxgLst = nullptr;
    rt::Grid* flxgSum = nullptr;
    rt::Grid* flxgUSt = nullptr;
    rt::ControlArray<QLabel> lblFeld;
    rt::ControlArray<QLineEdit> txtData;
    rt::ControlArray<QPushButton> cmdKeys;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    void Form_Activate();
    void optionChecks();
    void cboParm_Click(int index);
    void cboParm_KeyPress(int index);
    void chkAbrArt_Click();
    void chkAbrHArt_Click();
    void chkAutoIst_Click();
    void copyGrid();
    void kontenblatt();
    bool unloaded_ = false;
    bool arranging_ = false;
};
