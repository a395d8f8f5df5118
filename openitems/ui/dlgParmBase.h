#pragma once
// What the receivables and payables parameter dialogs share: the own bank's address
// code looked up in the general address book (with its changed flag and re-entry
// guard), the Enter rules, the up-down focus and the restore of the opened values on
// every way out but Ok.
//
// A dialog builds its controls, then names the roles:
//
//   attachUpDown(UpDown1, txtData[3]);
//   finishBuild(owner, {"&Abbruch", 358, 214, txtData[5], chkParm[1], chkParm[1], 3, 1,
//                       {txtData[0], ..., cboWichtung}, 456, 394});
//
// and gives the values through ShowValues/TakeValues, the bank through SetBank, the
// owner's save through SaveValues and the restore through RestoreOpened. The buttons are
// the same in both: "&Ok" takes the values and saves them, the address search looks the
// bank up, the cancel button restores.
#include "Form.h"

#include <QString>

#include <vector>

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
    // "&Ok"'s work: takes the values and stores them through the owner ("save").
    virtual void SaveValues() = 0;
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

    // 1 "&Ok": take the values, save, close; 2: look the bank up; else cancel.
    void cmdKeys_Click(int index);

protected:
    // The dialog's frame: the main window's icon, title, no close or help button, and the
    // help topic.
    dlgParmBase(QWidget* owner, const QString& title, int helpContext);

    // The owner's bank address: its code (empty) and number (0).
    virtual void SetBank(const QString& code, int index) = 0;
    // Puts the owner's values (and the matching weight) back as the dialog opened, then
    // runs the owner's "load".
    virtual void RestoreOpened() = 0;

    // The whole number of a box's text, as the term, copies and lead-day boxes hold it.
    static int WholeNumber(const QString& text);
    // Enables the checks the DTA choice leaves open.
    virtual void applyDtaRule() = 0;
    // What tells the two dialogs' frames apart.
    struct Finish {
        QString cancel;                // the cancel button's caption
        int keysTop, keysWidth;        // "&Ok" and the cancel button side by side at top
        QLineEdit* bank;               // the bank box
        QWidget* afterChange;          // where Enter goes after a change of the bank box
        QWidget* afterLookup;          // where the focus goes after a look-up
        int lastCheck, dtaCheck;       // the checks 0..lastCheck under the Enter rules; the DTA check
        std::vector<QWidget*> tabs;    // the tab order up to the weight box; Ok and cancel follow
        int width, height;             // the client area
    };
    // Once the controls are built: the keys (Enter moves the focus, so there is no
    // default button; Escape cancels), the roles, the checks watched (a toggle of the
    // DTA check runs applyDtaRule), the tab order, the fixed size and the place over
    // the owner.
    void finishBuild(QWidget* owner, const Finish& f);
    // The matching weight's label and box in frame (editable: the box takes typed values).
    void buildWeight(QWidget* frame, bool editable);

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
