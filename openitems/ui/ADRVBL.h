#pragma once
// The payables window of the supplier group KRD: so far its parameters (loaded when
// the window is made, stored when it closes) and the key-date picker they come back
// from.
#include "ADRVBL_parms.h"
#include "Form.h"

class QDateEdit;

class ADRVBL : public rt::Form, public PayablesParams {
    Q_OBJECT
public:
    static constexpr int HelpContextID = 55000;

    explicit ADRVBL(QWidget* parent = nullptr);
    ~ADRVBL() override;

    // Takes the key date back from the date picker into Stichtag (packed).
    void ParmVals();

    rt::ControlArray<QDateEdit> DTPicker;   // 0 the key date

protected:
    void closeEvent(QCloseEvent* e) override;
};
