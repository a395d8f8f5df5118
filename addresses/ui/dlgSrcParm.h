#pragma once
// The search dialog "Suche nach..": up to five labelled input fields of which the caller
// shows those it needs. It opens on field SrcFld with the text SrcTxt and carries the
// text along when the user moves into another field, which then becomes the field of
// the search. "&Start" confirms (RetKey Chr(13), SrcTxt the text without trailing
// blanks); "&Abbruch" cancels (RetKey Chr(27), SrcTxt ""). SrcFld names the field
// focused last either way.
//
//   dlgSrcParm dlg(this);
//   dlg.setField(1, "Betrag", 1000, 8);           // label, width (twips), maximum length
//   SrcFld = 1;
//   dlg.showModal();
//   if (RetKey == ChrCr) search(SrcFld, SrcTxt);
#include "Controls.h"
#include "Form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The search that every window shares: the field and the text of the last search. The
// text is offered again by the next search, whichever window asks.
inline int SrcFld = 0;
inline QString SrcTxt;

class dlgSrcParm : public rt::Form {
    Q_OBJECT
public:
    explicit dlgSrcParm(QWidget* parent = nullptr);

    // Shows input field i (0..4) with its label; a width (twips) and maximum length
    // above 0 replace the field's own.
    void setField(int i, const QString& label, double width = 0, int maxLength = 0);

    rt::ControlArray<QLineEdit> txtData;   // 0..4
    rt::ControlArray<QLabel> lblData;      // 0..4
    rt::ControlArray<QPushButton> cmdKey;  // 1 "&Start", 0 "&Abbruch"

    void cmdKey_Click(int index);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void arrange();
    bool answered_ = false;
};
