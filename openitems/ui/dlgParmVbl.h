#pragma once
// "Parameter Verbindlichkeiten": edits the parameters of the payables window and the
// matching weight. Ok stores them (ADRVBL::Parms "save"); Abbruch reloads the stored
// values, undoing a bank address taken by a look-up as well.
//
//   dlgParmVbl dlg(&window);
//   dlg.showModal();
#include "ADRVBL_parms.h"
#include "dlgParmBase.h"

class ADRVBL;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDown;

class dlgParmVbl : public dlgParmBase {
    Q_OBJECT
public:
    explicit dlgParmVbl(ADRVBL* owner);
    ~dlgParmVbl() override;

    void FillWeights();
    void LoadValues();
    void ShowValues() override;
    void TakeValues() override;
    void SaveValues();
    static int FieldType(int index);

    rt::ControlArray<QLineEdit> txtData;     // 0 bank code, 1 term, 2 lead days, 3 discount
    rt::ControlArray<QLabel> lblData;
    rt::ControlArray<QCheckBox> chkParm;     // 0..5
    rt::ControlArray<QPushButton> cmdKeys;   // 0 "Abbruch", 1 "&Ok", 2 address search
    rt::ControlArray<QGroupBox> fraParm;
    QComboBox* cboWichtung = nullptr;
    QLabel* lblWichtung = nullptr;
    UpDown* UpDown1 = nullptr;
    UpDown* UpDown2 = nullptr;

    int HelpContextID = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void SetBank(const QString& code, int index) override;
    void RestoreOpened() override;

private:
    void cmdKeys_Click(int index);
    void applyDtaRule();

    ADRVBL* owner_;
    // The values as loaded when the dialog opened: what "load" does not find in the
    // settings file (a client company that never stored them) comes back from here.
    PayablesParams opened_;
    int openedWeight_ = 0;
};
