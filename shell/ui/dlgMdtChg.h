#pragma once
// The client-company choice: lists the client companies of the table, proposes the
// current one and makes the chosen one current for this copy, refusing one that
// another copy works on. Callers read RetKey and the header's change mark:
//
//   dlgMdtChg dlg(MainForm);
//   dlg.showModal();
//   if (MDT_F::MdtHead.MdtChgFlag != 0) ... // a client company was chosen; the caller
//                                           // writes the header's last selected one
#include "Form.h"

class QComboBox;
class QLabel;
class QPushButton;

class dlgMdtChg : public rt::Form {
    Q_OBJECT
public:
    explicit dlgMdtChg(QWidget* owner = nullptr);

    QLabel* lblObjekt = nullptr;
    QComboBox* cboMdtChg = nullptr;   // item data: the client number
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdESC = nullptr;

    // Fills the list from the table (done when the dialog is shown).
    void ListFill();
    // Selects the entry of client company n, else the first one.
    void ListSelect(int n);
    void OkClick();

    void reject() override;           // "&Abbrechen", Esc

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool filled_ = false;
};
