#pragma once
// The prompt of a batch payment booking: the payment date and the account key. The
// caller presets both in the payment buffer RBX_F::Zb and the address group in
// ADR_F::AdrHead.Grp (the keys offered are those of the outgoing-payment list ZAK for
// KRD, else of the incoming-payment list ZEK); the prompt writes the choice back into
// Zb on either button.
//
//   RBX_F::ZbFile("init", ...);  RBX_F::Zb.ZahlDatum = today;  RBX_F::Zb.ZahlKonto = "BANK";
//   dlgFrdZe dlg;  dlg.showModal();
//   if (dlg.retVal == 2) return 0;                       // "&Abbruch" or Esc
//   ... RBX_F::Zb.ZahlDatum, RBX_F::Zb.ZahlKonto ...
#include "Form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class dlgFrdZe : public rt::Form {
    Q_OBJECT
public:
    explicit dlgFrdZe(QWidget* parent = nullptr);
    ~dlgFrdZe() override;

    int retVal = 2;                            // 1 "&Start", 2 "&Abbruch"

    QGroupBox* fraZahl = nullptr;
    rt::ControlArray<QLabel> lblData;          // 1 "Datum", 2 "Konto"
    rt::ControlArray<QLineEdit> txtData;       // 0 the payment date
    QComboBox* cboWahl = nullptr;
    rt::ControlArray<QPushButton> cmdKeys;     // 0 "&Abbruch", 1 "&Start"

    void cmdKeys_Click(int index);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    void takeValues();
};
