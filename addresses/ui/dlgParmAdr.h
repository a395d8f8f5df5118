#pragma once
// "Parameter Adressbuch": the sort fields of an address book (up to four, always in
// field order, Code and Name always among them), the sort order the window shows and
// the working year. It edits the header buffer ADR_F::AdrHead in place; the opener
// writes the header when retVal is -1 ("Ok") and reads it back from the file otherwise.
//
//   dlgParmAdr dlg(this);
//   dlg.showModal();
//   if (dlg.retVal == -1) ADR_F::AdrFile("put", 0);
#include "Controls.h"
#include "Form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

class dlgParmAdr : public rt::Form {
    Q_OBJECT
public:
    explicit dlgParmAdr(QWidget* parent = nullptr);

    int retVal = 0;   // -1 "Ok", 0 "Abbruch"

    rt::ControlArray<QGroupBox> fraData;    // 0 "Sortierfelder", 1 "Ordnungsmodus", 2 "Statistik Jahr"
    rt::ControlArray<QCheckBox> chkFeld;    // 0..7, one per address field
    rt::ControlArray<QComboBox> cboWahl;    // 0 working year, 1 current sort order
    rt::ControlArray<QPushButton> cmdKeys;  // 1 "Ok", 0 "Abbruch"

    // Code and Name fixed; the sort orders of the header offered.
    void ParmInit();
    // Check boxes, year list and sort orders from the header.
    void ParmShow();
    // The current sort order clamped to the list and selected.
    void SortKeySelect();
    // The header from the controls: sort keys in field order (at most four, a fifth
    // checked box is unchecked), current sort order, working year.
    void ParmRead();
    void ParmRefresh();
    void cmdKeys_Click(int index);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool refreshing_ = false;
};
