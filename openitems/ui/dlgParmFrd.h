#pragma once
// "Parameter Forderungen": edits the parameters of the receivables window (dunning
// fees, payment term, print copies, own bank, payment-order switches, booking text of
// imported turnovers) and the matching weight. Ok stores them (ADRFRD::Parms "save");
// Abbruch puts back the values the dialog opened with and reloads the stored ones.
//
//   dlgParmFrd dlg(&window);
//   dlg.showModal();
#include "dlgParmBase.h"

#include "ADR_F.h"

#include <QString>

#include <array>

class ADRFRD;

class dlgParmFrd : public dlgParmBase {
    Q_OBJECT
public:
    explicit dlgParmFrd(ADRFRD* owner);
    ~dlgParmFrd() override;

    void ShowValues() override;
    void TakeValues() override;
    void SaveValues() override;
    static int FieldType(int index);

    // Controls (dlgParmBase): txtData 0..2 fees, 3 term, 4 copies, 5 bank code;
    // chkParm 0 collective list, 1 DTA, 2 no appointment, 3 purpose.

protected:
    void SetBank(const QString& code, int index) override;
    void RestoreOpened() override;
    void applyDtaRule() override;

private:
    ADRFRD* owner_;
    // The values as the dialog opened: what "load" does not find in the settings file
    // (a client company that never stored them) comes back from here.
    struct Opened {
        std::array<double, 4> MahnGeb{};
        int ZIEL = 0, PrnCopies = 0, GlobalCopies = 0, AbsIdx = 0, SammlerB = 0, ClgFlag = 0, TrmModus = 0,
            zvFbVwzOrg = 0, Wichtung = 0;
        QString AbsKenn;
        ADR_F::AdrRecord AbsAdr;
        ADR_F::AdrValRecord AbsAdrVal;
    } opened_;
};
