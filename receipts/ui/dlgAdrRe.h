#pragma once
// "Belegbuchung": enters and books one new receipt of the address group named by
// RBX_F::RbHead.Gruppe into the receipt book of RBX_U::RbJahr. It works on the shared
// receipt buffer RBX_F::Rb, which the opener hands over cleared ("init") or prefilled;
// RBX_U::RbMonat is the journal month receipt dates must lie in (0 any), RBX_U::RbDatum
// the proposed date ("" today), FIBU_U::FbMonat / FbJahr the range a typed date is
// checked against. Afterwards RetKey holds ChrCr when a receipt was booked, else ChrEsc.
//
//   RBX_F::RbHead.Gruppe = "DBT";  RBX_F::RbFile("init", 0, 0, 0);
//   dlgAdrRe dlg(opener);  dlg.showModal();
//   if (RetKey == ChrCr) ...
#include "Form.h"
#include "FBKNN_F.h"
#include "RbEntry.h"

#include <QString>

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class dlgAdrRe : public rt::Form {
    Q_OBJECT
public:
    explicit dlgAdrRe(QWidget* parent = nullptr);
    ~dlgAdrRe() override;

    // Lists: 0 kind, 1 month, 2 year, 3 identifier, 4 unit, 5 VAT rate, 6 cost centre.
    rt::ControlArray<QComboBox> cboParm;
    // Fields: 0 number, 1 date, 2 address code, 3 name, 4 subject, 5 net, 6 VAT, 7 total,
    // 8 share 1, 9 share 2, 10 share 0, 11..13 VAT of shares 1, 2 and 0.
    rt::ControlArray<QLineEdit> txtData;
    // Buttons: 0 "&Abbruch", 1 "&Buchen", 2 "&Ltz. Buchung", 3 previous, 4 next, 5 search.
    rt::ControlArray<QPushButton> cmdKeys;
    rt::ControlArray<QGroupBox> fraData;     // 0 receipt definition, 1 receipt data
    rt::ControlArray<QLabel> lblGrp;         // captions above shares 1, 2 and 0
    rt::ControlArray<QLabel> lblRate;        // rates of shares 1, 2 and 0
    QLabel* lblMonat = nullptr;
    QLabel* lblJahr = nullptr;
    QLabel* lblBelCode = nullptr;
    QLabel* lblInfoBel = nullptr;            // date and number of the template receipt
    QLabel* lblCurr = nullptr;
    QLabel* lblInfo = nullptr;               // the booking-kind note

    // The steps of the dialog, run by its events; tests drive them too.
    void FormSetup();
    void InitData();
    QString NrProposal() const;
    void GroupKeys();
    void DataVals();
    void DataShow();
    void FieldStep(int step);   // 1 date, 10 number and code, 11 amounts, 12 after a typed VAT
    void AdrLookup(int sortKey);
    void LastReceipt(int mode);
    bool Bookable() const;
    static int EditType(int index);
    void FocusNext();
    void cmdKeys_Click(int index);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Escape, "&Abbruch" and the close box: cancelled unless a receipt was booked.
    void reject() override;

private:
    void buildControls();
    void kindChosen();
    void periodChosen();
    void identifierChosen(bool leaving);
    bool fieldKey(int index, QKeyEvent* k);
    void fieldFocusIn(int index, QFocusEvent* e);
    void fieldFocusOut(int index, QFocusEvent* e);
    RbEntry::NrParts parts() const;
    int vatKey() const;
    void later(QWidget* w);     // gives w the focus once the current event is done

    QString group_;
    RbEntry::GroupSetup setup_;
    std::vector<FBKNN_F::KnnRecord> knn_;   // the identifier list of the group
    int knnCount_ = 0;
    std::vector<std::pair<int, QWidget*>> tabs_;   // controls by tab index
    bool firstActivate_ = true;
    bool ready_ = false;        // InitData done: the list handlers act
    bool edited_ = false;       // the address code (or the name of no address) was edited
    bool busy_ = false;         // an address look-up runs
    bool booked_ = false;
    bool closing_ = false;
    bool booking_ = false;      // "&Buchen" runs
    int counter_ = 0;           // receipt counter read at opening
    int maxLen_ = 0;
};
