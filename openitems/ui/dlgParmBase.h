#pragma once
// What the receivables and payables parameter dialogs share: the own bank's address
// code looked up in the general address book (with its changed flag and re-entry
// guard), the Enter rules, the up-down focus and the restore of the opened values on
// every way out but Ok.
//
// A dialog builds its controls, then names the roles:
//
//   bankBox_ = txtData[5];  afterChange_ = chkParm[1];  okButton_ = cmdKeys[1];
//   attachUpDown(UpDown1, txtData[3]);
//
// and gives the values through ShowValues/TakeValues, the bank through SetBank and the
// restore through RestoreOpened.
#include "Form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDown;

class dlgParmBase : public rt::Form {
    Q_OBJECT
public:
    virtual void ShowValues() = 0;
    virtual void TakeValues() = 0;
    // Looks the bank box's text up in the general address book and takes what it finds
    // (nothing found: no bank).
    void BankLookup();

    // ---- controls both dialogs have ------------------------------------------------------
    rt::ControlArray<QLineEdit> txtData;
    rt::ControlArray<QLabel> lblData;
    rt::ControlArray<QCheckBox> chkParm;
    rt::ControlArray<QPushButton> cmdKeys;   // 0 "Abbruch", 1 "&Ok", 2 address search
    rt::ControlArray<QGroupBox> fraParm;
    QComboBox* cboWichtung = nullptr;
    QLabel* lblWichtung = nullptr;
    UpDown* UpDown1 = nullptr;
    UpDown* UpDown2 = nullptr;
    int HelpContextId = 0;

protected:
    explicit dlgParmBase(QWidget* owner);

    // The owner's bank address: its code (empty) and number (0).
    virtual void SetBank(const QString& code, int index) = 0;
    // Puts the owner's values (and the matching weight) back as the dialog opened, then
    // runs the owner's "load".
    virtual void RestoreOpened() = 0;

    virtual void cmdKeys_Click(int index) = 0;
    // The matching weight's label and box in frame (editable: the box takes typed values).
    void buildWeight(QWidget* frame, bool editable);
    // "&Ok" and the cancel button side by side at top, each width wide; Enter moves the
    // focus, so there is no default button; Escape cancels.
    void buildKeys(QWidget* client, const QString& cancel, int top, int width);

    // A step of the up-down moves the focus to its box with the whole text selected.
    void attachUpDown(UpDown* upDown, QLineEdit* box);
    // Enter: after a change of the bank code from a text box to afterChange_ (which
    // leaves the bank box and so looks it up), otherwise to Ok. Leaving the changed bank
    // box looks it up.
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Every way out but Ok (Abbruch, Escape, the window manager) restores.
    void reject() override;

    QLineEdit* bankBox_ = nullptr;
    QWidget* afterChange_ = nullptr;   // where Enter goes while the bank code is changed
    QWidget* afterLookup_ = nullptr;   // where the focus goes after a look-up
    QPushButton* okButton_ = nullptr;
    bool changed_ = false;             // the bank box was edited since the last look-up

private:
    void lookup(bool leaving);
    bool inLookup_ = false;            // re-entry guard of the look-up
};
