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

class dlgParmVbl : public dlgParmBase {
    Q_OBJECT
public:
    explicit dlgParmVbl(ADRVBL* owner);
    ~dlgParmVbl() override;

    void FillWeights();
    void LoadValues();
    void ShowValues() override;
    void TakeValues() override;
    void SaveValues() override;
    static int FieldType(int index);

    // Controls (dlgParmBase): txtData 0 bank code, 1 term, 2 lead days, 3 discount;
    // chkParm 0..5.

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void SetBank(const QString& code, int index) override;
    void RestoreOpened() override;
    void applyDtaRule() override;

private:
    ADRVBL* owner_;
    // The values as loaded when the dialog opened: what "load" does not find in the
    // settings file (a client company that never stored them) comes back from here.
    PayablesParams opened_;
    int openedWeight_ = 0;
};
