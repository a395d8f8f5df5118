#pragma once
// The search dialog "Suche nach..": up to five labelled input fields of which the caller
// shows those it needs. It opens with the text of the field it is given and carries the
// text along when the user moves into another field, which then becomes the field of the
// search. "&Start" confirms (RetKey Chr(13), the text without trailing blanks);
// "&Abbruch" cancels (RetKey Chr(27), the text "").
//
//   dlgSrcParm dlg(this);
//   dlg.setField(1, "Betrag", 1000, 8);           // label, width (twips), maximum length
//   dlg.SrcFld = 1;  dlg.SrcTxt = "150";
//   dlg.showModal();
//   if (RetKey == ChrCr) search(dlg.SrcFld, dlg.SrcTxt);
#include "Controls.h"
#include "Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class dlgSrcParm : public rt::Form {
    Q_OBJECT
public:
    explicit dlgSrcParm(QWidget* parent = nullptr);

    // Shows input field i (0..4) with its label, width in twips and maximum length.
    void setField(int i, const QString& label, double width, int maxLength);

    int SrcFld = 0;          // field of the search
    QString SrcTxt;          // text of the search

    rt::ControlArray<QLineEdit> txtData;   // 0..4
    rt::ControlArray<QLabel> lblData;      // 0..4
    rt::ControlArray<QPushButton> cmdKeys; // 0 "&Start", 1 "&Abbruch"

    void cmdKeys_Click(int index);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool answered_ = false;
};
