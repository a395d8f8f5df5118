#pragma once
// "Quorvane ZEPHANY - Clearing": the modal window that turns the payment-order collector
// into the bank clearing file. It shows the ordering account and kind the next run
// takes, steps to the next account ("&Wählen"), edits the run's parameters, chooses the
// target folder and starts the run (CLEARING_run.h). It prints the accompanying slip
// and the diskette label from form texts with "$" variables, and the position list.
//
// The window holds the collector's whole-file lock from Start() until it closes, so
// that other copies add no orders meanwhile.
//
//   CLEARING::Window w(MainForm);
//   if (w.Start()) w.showModal();
#include "Controls.h"
#include "Form.h"

#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace CLEARING {

class Window : public rt::Form {
    Q_OBJECT
public:
    explicit Window(QWidget* owner = nullptr);
    ~Window() override;

    // The start steps: parameters, collector lock, first account. false when the lock
    // was refused; the window is then not to be shown.
    bool Start();

    // Menu groups and items (MenuCmd).
    enum Group { GClearing = 1, GEdit = 2, GHelp = 4 };
    void Dispatch(int group, int item) override;   // MenuCmd
    void CmdExec(const QString& word);
    void DataCmd(const QString& word);
    void StateShow();
    void FocusStart();
    // Slip (1) or label (2) from its form text; 1 printed to the end, 0 not.
    int DruckeBeleg(int modus);
    // The position list of the run just made; 1 printed to the end, 0 stopped.
    int DruckeListe();
    // Double click on "Währung".
    void CurrencySwitch();

    int FormModus = 0;           // 0 normal, 1 parameter input, 9 run in progress
    int FormArt = 0;             // form text loaded: 0 none, 1 slip, 2 label
    QStringList FormZeilen;      // lines 1..FormAnz (element 0 unused)
    int FormAnz = 0;
    static constexpr int HelpContext = 12103;

    // ---- controls -----------------------------------------------------------------------
    QGroupBox* fraParm = nullptr;               // "Parameter"
    QGroupBox* fraData = nullptr;               // "Kontodaten"
    rt::ControlArray<QLineEdit> txtParm;        // 0 folder, 1 slip form, 2 copies, 3 label form
    rt::ControlArray<QCheckBox> chkParm;        // 0 "Disk erstellen", 1 "Begleitzettel", 2 "Disketikett"
    rt::ControlArray<QLineEdit> txtData;        // 0 bank name .. 5 currency
    rt::ControlArray<QLabel> lblData;
    rt::ControlArray<QPushButton> cmdKeys;      // 0 Schließen/Abbruch, 1 Start/Ok, 2 Parameter, 3 Zieldatei, 4 Wählen
    QLabel* lblStatus = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
    void fitTexts();
    void buttonClick(int i);
    void status(const QString& text);
    void tabStops(bool on);
    void formEdit(int item);
    bool locked_ = false;
};

} // namespace CLEARING
