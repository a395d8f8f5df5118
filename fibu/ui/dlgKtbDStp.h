#pragma once
// The range of a batch print of account sheets: first and last account of the loaded
// chart and first and last period. The dialog reads the range the account-sheet
// parameters Ktb hold, and on either button writes the chosen one back (so it is the
// default of the next call, also after "&Abbrechen"); RetKey tells which button.
//
//   dlgKtbDStp dlg(this);
//   dlg.showModal();
//   if (RetKey == ChrCr) ...print chart positions Ktb.KtbStapelVon..KtbStapelBis,
//                           periods Ktb.KtbVonMonat..KtbBisMonat
#include "Controls.h"
#include "Form.h"

class QComboBox;
class QLabel;
class QPushButton;

class dlgKtbDStp : public rt::Form {
    Q_OBJECT
public:
    explicit dlgKtbDStp(QWidget* parent = nullptr);
    ~dlgKtbDStp() override;

    rt::ControlArray<QComboBox> cboAuswahl;   // 0 "Ab Konto:", 1 "Bis Konto:", 2 "Ab Monat:", 3 "Bis Monat:"
    rt::ControlArray<QLabel> lblAuswahl;
    rt::ControlArray<QPushButton> cmdKeys;    // 0 "&Abbrechen", 1 "&Drucken"

    void cmdKeys_Click(int index);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void leave(int index);   // the chosen range into Ktb, the answer into RetKey
    bool left_ = false;
};
