#pragma once
// "Parameter Zahlungstermine": the sender of the payments (an address of the supplier
// book), the notice lead in days, and the switches of the payment orders and the
// due-date notice of the payment-dates window. It works on the window's settings
// (TRMZAHL_F::Prm): "&Ok" stores them, "&Abbruch" reads the stored ones back, undoing a
// sender taken by a search as well.
//
//   dlgParmTrmZahl dlg(&window);
//   dlg.showModal();
#include "Controls.h"
#include "Form.h"
#include "TRMZAHL_F.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class UpDown;

class dlgParmTrmZahl : public rt::Form {
    Q_OBJECT
public:
    explicit dlgParmTrmZahl(QWidget* owner = nullptr);
    ~dlgParmTrmZahl() override;

    // "load" the stored settings and "show"; "show" the settings in the boxes; "vals"
    // the boxes into the settings; "save" "vals" and store.
    void ParmData(const QString& cmd);
    // The sender search on the code in box 0.
    void AbsSearch();

    rt::ControlArray<QLineEdit> txtData;     // 0 "&AbsenderCode", 1 "&Meldevorlauf in Tagen"
    // 0 "&Banksammler ausdrucken", 1 "Keine &Terminmeldung", 2 "&DTA-Datei statt Zahlungsformular"
    rt::ControlArray<QCheckBox> chkParm;
    rt::ControlArray<QPushButton> cmdKeys;   // 0 "&Abbruch", 1 "&Ok", 2 sender search
    UpDown* UpDown1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    void cmdKeysClick(int i);
    void search(bool leaving);
    TRMZAHL_F::TrmParms opened_;   // the settings as the dialog loaded them
    bool changed_ = false;     // box 0 was edited since the last search
    bool searching_ = false;   // guard of the search
};
