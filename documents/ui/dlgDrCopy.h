#pragma once
// The one print dialog of the program: which printer is current, what is about to be
// printed, how many further copies, preview or direct print, another printer or the
// page set-up, then start or cancel. The answer goes to the print globals: PrnDlgOk
// (-1 started), PrnCopies (copies minus one), QV_Sys::PrnStdFlag (preview) and RetKey.
//
//   if (!dlgDrCopy::Ask(this, "Druck..", "Kontenplan")) return;   // PrnCopies preset 0
//   QV_PRN::PrnBegin(QVWSW::PrnOptBits, "", false, false); ... QV_PRN::PrnEnd(0);
#include "Controls.h"
#include "Form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class UpDown;

class dlgDrCopy : public rt::Form {
    Q_OBJECT
public:
    explicit dlgDrCopy(QWidget* parent = nullptr);
    ~dlgDrCopy() override;

    // What every print command does: caption, info text, PrnCopies preset to copies,
    // the dialog shown modally; true when printing was started (PrnDlgOk = -1).
    static bool Ask(QWidget* owner, const QString& caption, const QString& info, int copies = 0);

    // Public variables: 1 after "&Start Ausdruck", 2 after cancelling; the first label
    // of a label sheet (at least 1; its box stays hidden).
    int retVal = 0;
    inline static int AbEtk = 1;

    rt::ControlArray<QLabel> lblInfo;        // 0 printer name, 1 "Drucker:"
    QPlainTextEdit* txtInfo = nullptr;       // what is printed, set by the caller
    QLabel* lblCopies = nullptr;
    rt::ControlArray<QLineEdit> txtData;     // 0 further copies, 1 label start (hidden)
    UpDown* UpDown1 = nullptr;
    UpDown* UpDown2 = nullptr;
    QLabel* lblEtkStart = nullptr;
    QCheckBox* chkPreview = nullptr;
    rt::ControlArray<QPushButton> cmdKeys;   // 0 "Abbrechen", 1 "&Start Ausdruck", 2 printer, 3 page set-up

    void ValuesShow();
    void ValuesRead();
    void PreviewStore();
    static int FieldType(int index);
    void cmdKeys_Click(int index);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Activate();
    bool copiesValid() const;
    void focusAfterChoice();
    bool previewClicked_ = false;
    int maxLen_ = 0;
};
