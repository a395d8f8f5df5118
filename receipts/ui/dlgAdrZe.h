#pragma once
// The payment entry: one payment of an address against one of its receipts, with the
// receipt and the address's open amounts beside it. The dialog books nothing: it fills
// the payment buffer RBX_F::Zb (date, account key, amount, group shares) and answers in
// RetKey, Chr(13) for "book" and Chr(27) for "cancel"; the opener books the payment.
//
// The opener leaves the mode in Tag before showing it:
//   "RB"  the receipt book window's current receipt (Rb, Zb prepared): date editable,
//         no stepping to other receipts;
//   "ADR" the journal's payment command (Zb cleared): the user first chooses the
//         address group and the address, then the address's last receipt is shown;
//   ""    a person payment of a journal entry (Rb, Zb prepared): the date stays.
// In both journal modes the user may step through the address's receipts.
//
// Shared state read and set: Rb, Zb, RbHead.Gruppe and AdrHead.Grp (the group),
// RBX_U::RbSktProz, RBX_U::ZbDatum and ZbKto (proposals, set from the payment on
// "&Buchen"), FIBU_U::FbMonat and FbJahr (the booking range), MDT_F::MdtNr.
//
//   dlgAdrZe dlg(journal);
//   dlg.Tag = "ADR";
//   dlg.PlaceInside(journal);
//   dlg.showModal();
//   if (RetKey == ChrCr) ADR_U::ZbBookPayment(MDT_F::MdtNr);
#include "Form.h"
#include "ReadAnswer.h"

#include <QPointer>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class dlgAdrZe : public rt::Form {
    Q_OBJECT
public:
    explicit dlgAdrZe(QWidget* parent = nullptr);
    ~dlgAdrZe() override;

    // Lower right corner 120 twips inside the caller's; kept there when the dialog
    // changes its size between the address choice and the payment.
    void PlaceInside(QWidget* caller);

    // What activating the dialog does by its Tag (showing it runs this once).
    void Form_Activate();

    // Leaving payment field i (0 date, 1 amount, 2 percentage, 5 and 6 shares 1 and 2):
    // the edit helper's check, the fields into Zb, then the checks and recomputation
    // of the field. Entering it keeps its text for a refused date.
    void FieldExit(int i);
    void FieldEnter(int i);

    // The receipt frame from Rb and the address's open amounts, and the split of the
    // amount over them; the payment frame from Zb; the payment frame into Zb.
    void BelShow();
    void ZeShow();
    void ZeVals();
    void ZeCheck(int field);

    // The address of the text in the group of cboAdrTyp and its last receipt, with the
    // payment of its open amount prepared; the receipt's position, 0 when none.
    int AdrWahl(const QString& text);

    // Buttons: 0 "&Abbruch", 1 "&Buchen", 2 next receipt, 3 previous receipt;
    // address choice 0 "&Abbruch", 1 "&Suche", 2 search with the text or all.
    void cmdKeys_Click(int i);
    void cmdAdrWahl_Click(int i);

    // The position of the receipt shown in the receipt book of FbJahr.
    int Position() const { return pos_; }
    // The address's open total and open group shares (0 rest, 1..14, 15 VAT).
    double OpenTotal() const { return openTotal_; }
    const std::array<double, 16>& OpenShares() const { return open_; }

    QGroupBox* fraBeleg = nullptr;
    QGroupBox* fraZahl = nullptr;
    QGroupBox* fraAdrWahl = nullptr;
    rt::ControlArray<QLineEdit> txtBel;        // 0..13, all locked
    rt::ControlArray<QLabel> lblBel;           // 7 "BelTyp ", 9 "UmsCode"/"AufwCode"
    rt::ControlArray<QLabel> lblBelUKto;       // share captions 0 rest, 1, 2
    rt::ControlArray<QLineEdit> txtData;       // 0 date, 1 amount, 2 %, 3 discount, 4 rest, 5..7 shares
    rt::ControlArray<QLabel> lblData;          // 5 "BelTyp "
    rt::ControlArray<QLabel> lblDataUKto;
    QLabel* lblCurr = nullptr;
    QComboBox* cboWahl = nullptr;              // payment account key
    rt::ControlArray<QPushButton> cmdKeys;
    QComboBox* cboAdrTyp = nullptr;
    QLineEdit* txtAdrName = nullptr;
    rt::ControlArray<QPushButton> cmdAdrWahl;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    void FormSetup();
    void FormArrange();
    // Inside the caller's lower right corner, or else where it stands, on the screen.
    void place();
    void ShareLabels();
    static int EditTyp(int field);
    void FocusFirst();
    void TabNext();
    void step(int direction);
    bool keyPress(QObject* watched, int key, Qt::KeyboardModifiers mods);
    QString group() const;

    QPointer<QWidget> placedIn_;
    int pos_ = 0;
    double openTotal_ = 0;
    std::array<double, 16> open_{};
    // Whether the open figures read; why not, for the box that refuses the payment.
    QV_STD::Read saldoRead_ = QV_STD::Read::Found;
    QString saldoUnread_;
    bool activated_ = false;
    bool booked_ = false;
    bool closing_ = false;
};
