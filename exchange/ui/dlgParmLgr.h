#pragma once
// "Parameter Produkte": edits the parameters of the product header in LGR_F::LgrHead --
// decimals of quantities, standard purchase and sales levels, standard VAT key, the
// months of the stock optimisation, the sort fields and the current sort mode. It neither
// reads nor writes the file: the caller reads the header, the sort titles and the year's
// VAT rates first and writes the header when retVal is -1 ("Ok"). "Abbruch" (retVal 0)
// leaves the header buffer as it was.
//
//   LGR_F::LgrFile("get", 0); LGR_F::LgrFile("feld");
//   dlgParmLgr dlg;  dlg.showModal();
//   if (dlg.retVal == -1) LGR_F::LgrFile("put", 0);
#include "Controls.h"
#include "Form.h"
#include "LGR_F.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class dlgParmLgr : public rt::Form {
    Q_OBJECT
public:
    explicit dlgParmLgr(QWidget* parent = nullptr);

    int retVal = 0;   // -1 "Ok", 0 "Abbruch"

    void ListsFill();
    void SortFieldsShow();
    void ParmShow();
    void ParmTake();
    // What moving between the lists and the boxes does: take, show the fields, show.
    void ParmRefresh();
    void cmdKeys_Click(int index);

    rt::ControlArray<QComboBox> cboWahl;    // 0 decimals, 1 sort mode, 2 months, 3 VK, 4 VAT, 5 EK
    rt::ControlArray<QCheckBox> chkFeld;    // 0..4 sort fields
    rt::ControlArray<QLabel> lblWahl;       // captions of the lists
    rt::ControlArray<QPushButton> cmdKeys;  // 1 "Ok", 0 "Abbruch"
    QGroupBox* fraData = nullptr;           // "Sortierfelder"
    QGroupBox* fraOptima = nullptr;         // "Optimierung Produktbestand"

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    LGR_F::LgrHeadRecord saved_;
    bool refreshing_ = false;
};
